// An instrument clock record from its fields, for tests.
#pragma once

#include "PeltaTypes.h"

inline TPeltaTimeDate ClockAt(int year, int month, int day, int hours = 0, int minutes = 0, int seconds = 0)
{
    TPeltaTimeDate t{};
    t.year = static_cast<uint16_t>(year);
    t.month = static_cast<uint8_t>(month);
    t.date = static_cast<uint8_t>(day);
    t.hours = static_cast<uint8_t>(hours);
    t.minutes = static_cast<uint8_t>(minutes);
    t.seconds = static_cast<uint8_t>(seconds);
    return t;
}
