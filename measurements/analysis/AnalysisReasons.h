// The verdict's reasons: one plain sentence per condition, with the figure
// and the threshold it was held against.
#pragma once

#include "CurveAnalysis.h"

// Why there is no curve to fit (out of range, no samples, an empty or too
// short window); empty when there is one.
QStringList NoCurveReasons(bool outOfRange, int measureTime, const TCurveAnalysis &analysis, int minSamples);

// For a fitted curve: each failed condition, or for a good fit why it is good.
QStringList FitReasons(const TCurveAnalysis &analysis, const TAnalysisThresholds &thresholds);

bool IsGoodFit(const TCurveAnalysis &analysis, const TAnalysisThresholds &thresholds);

// A figure beside its threshold, with `decimals` decimals or as many more as
// keep it on the same side as the figure itself: 0.98996 against 0.99 with
// four decimals reads 0.98996, not 0.9900, and 0.99997 not 1.0000.
QString FigureAgainst(double value, double threshold, int decimals);
