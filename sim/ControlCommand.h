// The control channel: one command per line on stdin, so that a test can
// change the instrument's behaviour while it runs.
#pragma once

#include "ReplyFaults.h"

#include <QString>

#include <cstdint>
#include <optional>

struct TControlCommand {
    enum class TKind {
        Fault, FaultCode, Occupied, Measurements, Unused, Delay, Loader, Resistor, HeaterLoad, Bench, Drop, Quit
    };
    TKind kind = TKind::Quit;
    TFault fault = TFault::None; // Fault
    std::optional<uint8_t> code; // FaultCode (nothing for "any"), Delay
    int value = 0;               // Occupied (0 or 1), Measurements (count), Unused (slot; 0 for none), Delay (ms)
    std::optional<double> ohms;  // Resistor, HeaterLoad (nothing for "none")
};

// The command of one line, or nothing with `error` set.
std::optional<TControlCommand> ParseControlLine(const QString &line, QString &error);
