/*
 * Turns a curve analysis into fixed key and text pairs, in a fixed order. A figure that is absent
 * or not finite becomes an empty text. Fit figures are empty when there is no fit, and the window
 * bounds are empty when no window was set.
 */
#include "CurveAnalysis.h"

#include "NumberText.h"

#include <cmath>

namespace {

// Not-a-number and infinite values become an empty text rather than being formatted.
QString Number(const std::optional<double> &value, const QLocale &locale)
{
    return value && std::isfinite(*value) ? NumberText(*value, locale) : QString();
}

} // namespace

QList<QPair<QString, QString>> AnalysisFigures(const TCurveAnalysis &a, const QLocale &locale)
{
    // A window counts as set when it holds samples or starts after 0 s. So an analysis with no
    // samples and windowFrom 0 leaves both window fields empty.
    const bool windowSet = a.sampleCount > 0 || a.windowFrom > 0;
    // Reads one TLineFit member through a pointer-to-member, or gives nullopt when there is no
    // fit.
    const auto fitted = [&](auto member) -> std::optional<double> {
        return a.fit ? std::optional<double>((*a.fit).*member) : std::nullopt;
    };
    return {
        {QStringLiteral("power_per_metre"), Number(a.powerPerMetre, locale)},
        {QStringLiteral("window_from"), windowSet ? QString::number(a.windowFrom) : QString()},
        {QStringLiteral("window_to"), windowSet ? QString::number(a.windowTo) : QString()},
        {QStringLiteral("slope"), Number(fitted(&TLineFit::slope), locale)},
        {QStringLiteral("conductivity"), Number(a.conductivity, locale)},
        {QStringLiteral("conductivity_drift_corrected"), Number(a.conductivityDriftCorrected, locale)},
        {QStringLiteral("slope_standard_error"), Number(fitted(&TLineFit::slopeStandardError), locale)},
        {QStringLiteral("r_squared"), Number(fitted(&TLineFit::rSquared), locale)},
        {QStringLiteral("instrument_conductivity"), Number(a.instrumentConductivity, locale)},
        {QStringLiteral("difference_percent"), Number(a.differencePercent, locale)},
        {QStringLiteral("verdict"), VerdictText(a.verdict)},
    };
}
