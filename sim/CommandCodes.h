// The instrument's command and reply codes. A write uses its read code plus
// 0x40 and both are answered with the read code plus 0x80, except that
// clearing the memory answers with the status and the heater set-points
// answer with the live readings.
#pragma once

#include <cstdint>

namespace PeltaCode {

enum : uint8_t {
    ReadClock = 0x00,
    Personality = 0x01,
    ReadServiceSettings = 0x02,
    ReadSetupSettings = 0x03,
    ReadUserSettings = 0x04,
    Status = 0x05,
    MemorySlot = 0x06,
    LiveReadings = 0x07,
    WriteClock = 0x40,
    WriteServiceSettings = 0x42,
    WriteSetupSettings = 0x43,
    WriteUserSettings = 0x44,
    ClearMemory = 0x45,
    SetPwm = 0x48,
    SetVoltage = 0x49,
};

inline constexpr uint8_t ReplyFlag = 0x80;
inline constexpr uint16_t ClearMemoryToken = 0x6B2E;

} // namespace PeltaCode
