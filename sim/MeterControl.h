// The meter simulator's control channel: one command per line on stdin, so
// that a test can change the meter's behaviour while it runs.
#pragma once

#include "MeterFaults.h"

#include <QString>

#include <optional>

struct TMeterControl {
    enum class TKind { Fault, Voltage, Current, Resistance, Frequency, Noise, MeasureMs, SlowMs, Drop, Quit };
    TKind kind = TKind::Quit;
    TMeterFault fault = TMeterFault::None; // Fault
    double value = 0;                      // the quantities, noise and times
};

// The command of one line, or nothing with `error` set.
std::optional<TMeterControl> ParseMeterControlLine(const QString &line, QString &error);
