// The value of each upper-case hexadecimal digit, for the firmware image's
// readers: they look a character up rather than compare it, since they run
// over every byte of the file. Every other character maps to NoHexDigit.
#pragma once

#include <array>
#include <cstdint>

inline constexpr uint8_t NoHexDigit = 0x10;

inline constexpr std::array<uint8_t, 256> UpperHexValues = [] {
    std::array<uint8_t, 256> values{};
    values.fill(NoHexDigit);
    for (int c = '0'; c <= '9'; ++c)
        values[c] = static_cast<uint8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c)
        values[c] = static_cast<uint8_t>(c - 'A' + 10);
    return values;
}();
