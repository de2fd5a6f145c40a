/*
 * Turns one control line from stdin into a TMeterControl, or into an error text saying what was
 * wrong. The line is split into words on whitespace: the first picks the command, and at most one
 * argument may follow, either a fault name or a number.
 */
#include "MeterControl.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

std::optional<TMeterControl> ParseMeterControlLine(const QString &line, QString &error)
{
    using TKind = TMeterControl::TKind;
    // An empty line gives no words and so an empty name, which ends as an unknown command.
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString name = words.value(0);
    TMeterControl control;
    if (name == QLatin1String("drop") || name == QLatin1String("quit")) {
        control.kind = name == QLatin1String("drop") ? TKind::Drop : TKind::Quit;
        if (words.size() == 1)
            return control;
        error = QStringLiteral("'%1' takes no argument").arg(name);
        return std::nullopt;
    }
    if (name == QLatin1String("fault")) {
        // A missing name reads as an empty string, which MeterFaultFromName rejects.
        const auto fault = MeterFaultFromName(words.value(1));
        if (words.size() == 2 && fault) {
            control.kind = TKind::Fault;
            control.fault = *fault;
            return control;
        }
        error = QStringLiteral("'fault' takes one of %1").arg(MeterFaultNames());
        return std::nullopt;
    }
    const struct {
        const char *name;
        TKind kind;
    } numeric[] = {{"voltage", TKind::Voltage},   {"current", TKind::Current},     {"resistance", TKind::Resistance},
                   {"frequency", TKind::Frequency}, {"noise", TKind::Noise},       {"measure-ms", TKind::MeasureMs},
                   {"slow-ms", TKind::SlowMs}};
    for (const auto &entry : numeric) {
        if (name != QLatin1String(entry.name))
            continue;
        bool ok = false;
        control.kind = entry.kind;
        // The C locale parses a decimal point whatever the system locale, so "2.5" always reads as
        // 2.5.
        control.value = QLocale::c().toDouble(words.value(1), &ok);
        // Times and the noise cannot be negative; a quantity can.
        const bool quantity = entry.kind == TKind::Voltage || entry.kind == TKind::Current
                              || entry.kind == TKind::Resistance || entry.kind == TKind::Frequency;
        // Needs exactly one argument, a finite number, and a non-negative one unless it is one of
        // the four quantities: "noise -1" fails, "voltage -1" passes.
        if (words.size() == 2 && ok && std::isfinite(control.value) && (quantity || control.value >= 0))
            return control;
        error = QStringLiteral("bad argument for '%1'").arg(name);
        return std::nullopt;
    }
    error = QStringLiteral("unknown command '%1'").arg(name);
    return std::nullopt;
}
