/*
 * Writes sentences explaining why a curve analysis did or did not yield a curve, and why its fit
 * passes or fails the thresholds. IsGoodFit uses the same two tests, R² at or above its minimum
 * and an absolute difference at or below its maximum, that FitReasons reports on. Figures compared
 * with a threshold are printed by FigureAgainst, so the rounded text never appears to be on the
 * other side of the threshold.
 */
#include "AnalysisReasons.h"

#include <QLocale>

#include <cmath>

namespace {

QString Plain(double value)
{
    // Thresholds as they were set: 0.99 and 5, not 0.990000.
    return QLocale::c().toString(value, 'g', 15);
}

// No fit counts as not good.
bool RSquaredGood(const TCurveAnalysis &a, const TAnalysisThresholds &thresholds)
{
    return a.fit && a.fit->rSquared >= thresholds.minRSquared; // false for NaN
}

bool DifferenceGood(const TCurveAnalysis &a, const TAnalysisThresholds &thresholds)
{
    // No difference to compare counts as not good; the difference is checked by absolute size.
    return a.differencePercent && std::abs(*a.differencePercent) <= thresholds.maxDifferencePercent;
}

} // namespace

// Starts at `decimals` and adds more until the rounded figure agrees with the value: same side of
// the threshold, equal to it only if the value is, and same whole-number part. For example,
// 0.98996 against 0.99 rounds to 0.9900 at 4 decimals, which would look like a pass, so it is
// shown as 0.98996. The loop stops at 15 decimals.
QString FigureAgainst(double value, double threshold, int decimals)
{
    const QLocale c = QLocale::c();
    for (; decimals < 15; ++decimals) {
        const double shown = c.toString(value, 'f', decimals).toDouble();
        // Nor may rounding reach the next whole number: 0.99997 is not 1.0000.
        if ((shown >= threshold) == (value >= threshold) && (shown == threshold) == (value == threshold) &&
            std::floor(shown) == std::floor(value))
            break;
    }
    return c.toString(value, 'f', decimals);
}

QStringList NoCurveReasons(bool outOfRange, int measureTime, const TCurveAnalysis &a, int minSamples)
{
    QStringList reasons;
    // The out-of-range reason can stand alongside one of the sample reasons below. Those sample
    // reasons are exclusive and checked in order: no samples, an empty window, then too few
    // samples.
    if (outOfRange)
        reasons << QStringLiteral("The instrument marked its result as out of range.");
    if (measureTime < 1)
        reasons << QStringLiteral("The measurement holds no heating samples.");
    else if (a.windowFrom > a.windowTo)
        reasons << QStringLiteral("The window from %1 s to %2 s is empty.").arg(a.windowFrom).arg(a.windowTo);
    else if (a.sampleCount < minSamples)
        reasons << QStringLiteral("The window from %1 s to %2 s holds %3 sample%4, fewer than %5.")
                       .arg(a.windowFrom)
                       .arg(a.windowTo)
                       .arg(a.sampleCount)
                       .arg(a.sampleCount == 1 ? "" : "s")
                       .arg(minSamples);
    return reasons;
}

QStringList FitReasons(const TCurveAnalysis &a, const TAnalysisThresholds &thresholds)
{
    QStringList reasons;
    const std::optional<TLineFit> &fit = a.fit;
    // With no fit or a NaN R², this one reason is returned and nothing else is checked.
    if (!fit || std::isnan(fit->rSquared)) {
        reasons << QStringLiteral("The temperature does not change over the window.");
        return reasons;
    }
    const QString rSquared = FigureAgainst(fit->rSquared, thresholds.minRSquared, 4);
    const QString minimum = Plain(thresholds.minRSquared);
    if (!RSquaredGood(a, thresholds))
        reasons << QStringLiteral("The fit's coefficient of determination is %1, below %2.").arg(rSquared, minimum);
    // Only one conductivity reason is given: missing conductivity first, then a missing instrument
    // value, then a difference that is too large.
    if (!a.conductivity)
        reasons << QStringLiteral("The temperature falls over the window, so it gives no conductivity.");
    else if (!a.differencePercent)
        reasons << QStringLiteral("The instrument gave no conductivity to compare with.");
    else if (!DifferenceGood(a, thresholds))
        reasons << QStringLiteral("The conductivity is %1 % %2 the instrument's result, more than %3 %.")
                       .arg(FigureAgainst(std::abs(*a.differencePercent), thresholds.maxDifferencePercent, 1),
                            *a.differencePercent > 0 ? QStringLiteral("above") : QStringLiteral("below"),
                            Plain(thresholds.maxDifferencePercent));
    // This is reached only with no failures above, so the conductivity and the difference both
    // exist and can be dereferenced.
    if (reasons.isEmpty())
        reasons << QStringLiteral("The fit's coefficient of determination is %1 (at least %2) and the conductivity "
                                  "is within %3 % of the instrument's result (at most %4 %).")
                       .arg(rSquared, minimum,
                            FigureAgainst(std::abs(*a.differencePercent), thresholds.maxDifferencePercent, 1),
                            Plain(thresholds.maxDifferencePercent));
    return reasons;
}

bool IsGoodFit(const TCurveAnalysis &a, const TAnalysisThresholds &thresholds)
{
    return RSquaredGood(a, thresholds) && DifferenceGood(a, thresholds);
}
