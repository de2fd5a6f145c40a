/*
 * Turns bench values into and out of text: one resistance for the control channel, and the whole
 * bench with the heater's true readings for a report.
 */
#include "Bench.h"

#include <cmath>

std::optional<std::optional<double>> ParseBenchOhms(const QString &text)
{
    if (text == QLatin1String("none"))
        return std::optional<double>();
    bool ok = false;
    const double ohms = text.toDouble(&ok);
    // Rejects non-numbers, NaN, infinities, zero, negatives and anything above 10 MOhm, so "0" or
    // "2e7" give nothing.
    if (!ok || !std::isfinite(ohms) || ohms <= 0 || ohms > 1e7)
        return std::nullopt;
    return std::optional<double>(ohms);
}

QString BenchText(const TBench &bench, const TBenchTruth &truth)
{
    auto ohms = [](const std::optional<double> &value) {
        return value ? QString::number(*value, 'g', 9) : QStringLiteral("none");
    };
    return QStringLiteral("resistor=%1 heater-load=%2 heater-mv=%3 heater-ma=%4")
        .arg(ohms(bench.resistorOhm), ohms(bench.heaterLoadOhm), QString::number(truth.heaterMillivolts, 'g', 9),
             QString::number(truth.heaterMilliamps, 'g', 9));
}
