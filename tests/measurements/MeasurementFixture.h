// Small hand-made measurement records for the tests: only the fields a test
// names are set, so that a failure points at them.
#pragma once

#include "PeltaClock.h"
#include "PeltaTypes.h"

#include <algorithm>
#include <cstring>

// An occupied slot measured at `when`, with a current reading at time 1 s
// and none at time 0, as the instrument stores it.
inline TMeasurement MakeMeasurement(int slot, const TPeltaTimeDate &when)
{
    TMeasurement m{};
    m.enabled = SLOT_ENABLED;
    m.slot = static_cast<uint8_t>(slot);
    m.settings.timedate = when;
    m.settings.RamSettings.SetupSettings.measure_time = 2;
    m.sample[1] = {100, static_cast<uint16_t>(5000 + slot)};
    m.sample[2] = {150, static_cast<uint16_t>(5010 + slot)};
    return m;
}

inline TMeasurement MakeMeasurement(int slot)
{
    return MakeMeasurement(slot, ClockAt(2014, 5, 14, 10, slot % 60, 0));
}

inline void SetText(TTextField &field, const char *text)
{
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text, std::min(std::strlen(text), sizeof field));
}
