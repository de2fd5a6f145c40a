// The three charts as the measurement view shows them right after a
// measurement was selected: every point, axes fitted, nothing zoomed.
#pragma once

#include "ChartState.h"
#include "PeltaTypes.h"

// Without a measurement the charts are empty. The logarithmic time axis
// applies to the temperature-rise chart only.
TChartsSnapshot FittedCharts(const TMeasurement *measurement, bool logarithmic);
