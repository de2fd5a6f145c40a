/*
 * Holds one fixed TChartStyle for each chart kind and hands it out by kind, so a chart of a given
 * kind looks the same on screen and in the report.
 */
#include "ChartStyle.h"

namespace {

// Fields follow TChartStyle's order: title, value title, label pattern, smallest value step, line
// colour and width, margins, grid on every fifth time label, dotted grid, minor value ticks.
const TChartStyle Leader{
    QStringLiteral("Temperature interval versus time during stabilisation before the measurement interval"),
    QStringLiteral("Temperature [°C]"),
    QStringLiteral("0.0##"),
    0.001,
    QColor(0, 0, 255),
    2,
    QMargins(12, 0, 1, 0),
    true,
    false,
    0,
};

// The only style with minor value ticks, so its pattern has fixed decimals and no '#', as the
// chart asserts.
const TChartStyle Signal{
    QStringLiteral("Temperature interval versus time during the measurement interval, i.e. from the moment that the "
                   "heater is on (linear or logarithmic)"),
    QStringLiteral("Temperature change [°C]"),
    QStringLiteral("0.000"),
    0.001,
    QColor(0, 128, 0),
    2,
    QMargins(12, 0, 2, 0),
    false,
    true,
    5,
};

const TChartStyle HeaterCurrent{
    QStringLiteral("Heating current versus time during the measurement interval, i.e. from the moment that the "
                   "heater is on"),
    QStringLiteral("Current [mA]"),
    QStringLiteral("##0.00"),
    0.01,
    QColor(0, 0, 255),
    2,
    QMargins(12, 0, 2, 0),
    true,
    false,
    0,
};

} // namespace

const TChartStyle &ChartStyleOf(TChartKind kind)
{
    switch (kind) {
    case TChartKind::Signal:
        return Signal;
    case TChartKind::HeaterCurrent:
        return HeaterCurrent;
    // Leader falls out of the switch to the return below, and so would any value outside the
    // enumeration.
    case TChartKind::Leader:
        break;
    }
    return Leader;
}
