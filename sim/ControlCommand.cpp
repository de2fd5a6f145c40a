/*
 * Parses one control line into a TControlCommand. The first word picks the kind, and each kind
 * checks its own arguments and fills only its own fields. A failure returns nothing with a message
 * in `error`, which tells an unknown name apart from a bad argument.
 */
#include "ControlCommand.h"

#include "MeasurementGenerator.h"
#include "Bench.h"
#include "ReplyDelays.h"

#include <QStringList>

std::optional<TControlCommand> ParseControlLine(const QString &line, QString &error)
{
    using TKind = TControlCommand::TKind;
    // simplified() collapses runs of whitespace, so "fault   x " splits into two words; value()
    // below yields an empty string for a word that is not there.
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString name = words.value(0);
    const QString argument = words.value(1);
    TControlCommand command;
    // Most commands take exactly one argument; those with none or with two replace this test
    // themselves.
    bool ok = words.size() == 2;

    if (name == QLatin1String("fault")) {
        const auto fault = FaultFromName(argument);
        ok = ok && fault;
        command.kind = TKind::Fault;
        command.fault = fault.value_or(TFault::None);
    } else if (name == QLatin1String("fault-code")) {
        command.kind = TKind::FaultCode;
        // "any" leaves `code` empty and still succeeds, given two words.
        if (argument != QLatin1String("any")) {
            command.code = ParseCommandCode(argument);
            ok = ok && command.code;
        }
    } else if (name == QLatin1String("occupied")) {
        command.kind = TKind::Occupied;
        ok = ok && (argument == QLatin1String("0") || argument == QLatin1String("1"));
        command.value = argument == QLatin1String("1");
    } else if (name == QLatin1String("measurements")) {
        command.kind = TKind::Measurements;
        command.value = argument.toInt(&ok);
        ok = ok && words.size() == 2 && command.value >= 0 && command.value <= MaxStoredMeasurements;
    } else if (name == QLatin1String("unused")) {
        command.kind = TKind::Unused;
        // With "none" the value stays 0, which the header gives as no slot.
        if (argument != QLatin1String("none")) {
            command.value = argument.toInt(&ok);
            ok = ok && words.size() == 2 && command.value >= 1 && command.value <= MaxStoredMeasurements;
        }
    } else if (name == QLatin1String("delay")) {
        command.kind = TKind::Delay;
        command.code = ParseCommandCode(argument);
        // Needs three words: "delay CODE 250" gives a 250 ms delay for that code, which must lie
        // within 0 to MaxReplyDelayMs.
        command.value = words.value(2).toInt(&ok);
        ok = ok && words.size() == 3 && command.code && command.value >= 0 && command.value <= MaxReplyDelayMs;
    } else if (name == QLatin1String("loader")) {
        command.kind = TKind::Loader; // a question: the reply tells the loader's state
        ok = words.size() == 1;
    } else if (name == QLatin1String("resistor") || name == QLatin1String("heater-load")) {
        command.kind = name == QLatin1String("resistor") ? TKind::Resistor : TKind::HeaterLoad;
        const auto ohms = ParseBenchOhms(argument);
        ok = ok && ohms;
        // The outer optional says whether the text parsed, the inner one whether a resistor is
        // fitted: "none" keeps ok true but leaves ohms empty, and "abc" fails.
        command.ohms = ohms.value_or(std::nullopt);
    } else if (name == QLatin1String("bench")) {
        command.kind = TKind::Bench;
        ok = words.size() == 1;
    } else if (name == QLatin1String("drop") || name == QLatin1String("quit")) {
        command.kind = name == QLatin1String("drop") ? TKind::Drop : TKind::Quit;
        ok = words.size() == 1;
    } else {
        error = QStringLiteral("unknown command '%1'").arg(name);
        return std::nullopt;
    }
    if (!ok) {
        error = QStringLiteral("bad argument for '%1'").arg(name);
        return std::nullopt;
    }
    return command;
}
