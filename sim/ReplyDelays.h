// How long the instrument takes before it answers a request, per command
// code, so that a slow instrument can be stood in for: the live readings
// late by one delay, the status by another.
#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>

struct TReplyDelays {
    std::map<uint8_t, std::chrono::milliseconds> byCode;

    std::chrono::milliseconds delayFor(uint8_t requestCode) const;
    // A delay of 0 ms removes the code's delay.
    void set(uint8_t requestCode, std::chrono::milliseconds delay);
};

// The longest delay that may be set: one hour.
inline constexpr int MaxReplyDelayMs = 3'600'000;

// "CODE=MS" (0x07=320, 7=320); nothing when either part is no valid value.
std::optional<std::pair<uint8_t, std::chrono::milliseconds>> ParseReplyDelay(const QString &text);
