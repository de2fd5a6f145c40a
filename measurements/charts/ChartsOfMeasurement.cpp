/*
 * Builds the three freshly fitted chart states for a measurement, with no zoom.
 */
#include "ChartsOfMeasurement.h"

#include "ChartPoints.h"

TChartsSnapshot FittedCharts(const TMeasurement *measurement, bool logarithmic)
{
    // A null measurement gives empty point lists, so each axis gets its default span.
    const TChartPoints points = measurement ? ChartPointsOf(*measurement) : TChartPoints{};
    return {
        FittedState(TChartKind::Leader, points.leader),
        FittedState(TChartKind::Signal, points.signal, logarithmic),
        FittedState(TChartKind::HeaterCurrent, points.heaterCurrent),
    };
}
