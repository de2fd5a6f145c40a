// Faults that the meter simulator can put into its answers, so that the
// program's handling of a misbehaving meter can be tried without one.
#pragma once

#include <QString>

#include <optional>

enum class TMeterFault {
    None,
    Close,      // closes the connection after a query's echo, before its reply
    NotANumber, // replies with a text that is no number
    NoReply,    // echoes a query and never replies
    Slow,       // replies after the slow delay instead of the measuring time
    BlankLines, // sends blank lines before the reply
    Overload,   // replies 9.9E+37, the meter's overload mark
    Silent,     // neither echoes nor replies to anything
    LateEcho,   // echoes a display command only once the next command arrives
};

std::optional<TMeterFault> MeterFaultFromName(const QString &name);
QString MeterFaultName(TMeterFault fault);
// Every name MeterFaultFromName accepts, for help and error texts.
QString MeterFaultNames();
