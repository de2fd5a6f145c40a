/*
 * Turns the curve analysis figures into captioned rows. Each key from AnalysisFigures is mapped to
 * a caption by CaptionOf, where the conductivity keys take a label in the measurement's unit
 * system. AnalysisReportRows then appends the reasons for the printed page.
 */
#include "AnalysisRows.h"

#include "ResultRows.h"

#include <QHash>

namespace {

QString CaptionOf(const QString &key, TUnitSystem units)
{
    // Built on each call because it depends on the unit system, while the fixed captions are built
    // once.
    const QString conductivity = ConductivityLabel(units);
    static const QHash<QString, QString> fixed{
        {QStringLiteral("power_per_metre"), QStringLiteral("Heating power per metre in [W/m]")},
        {QStringLiteral("window_from"), QStringLiteral("Fit window from [s]")},
        {QStringLiteral("window_to"), QStringLiteral("Fit window to [s]")},
        {QStringLiteral("slope"), QStringLiteral("Slope of the rise against ln(t) in [K]")},
        {QStringLiteral("slope_standard_error"), QStringLiteral("Standard error of the slope in [K]")},
        {QStringLiteral("r_squared"), QStringLiteral("Coefficient of determination of the fit")},
        {QStringLiteral("difference_percent"), QStringLiteral("Difference of the fit from the Pelta in [%]")},
        {QStringLiteral("verdict"), QStringLiteral("Verdict")},
    };
    if (key == QLatin1String("conductivity"))
        return conductivity + QStringLiteral(" from the fit");
    if (key == QLatin1String("conductivity_drift_corrected"))
        return conductivity + QStringLiteral(" from the fit, drift corrected");
    if (key == QLatin1String("instrument_conductivity"))
        return conductivity + QStringLiteral(" by the Pelta");
    // A figure added later still shows, under its own name.
    return fixed.value(key, key);
}

} // namespace

QList<TSummaryRow> AnalysisRows(const TCurveAnalysis &analysis, const QLocale &locale)
{
    QList<TSummaryRow> rows;
    // The rows keep the order in which AnalysisFigures yields the figures.
    for (const auto &[key, value] : AnalysisFigures(analysis, locale))
        rows.append({CaptionOf(key, analysis.units), value});
    return rows;
}

QList<TSummaryRow> AnalysisReportRows(const TCurveAnalysis &analysis, const QLocale &locale)
{
    QList<TSummaryRow> rows = AnalysisRows(analysis, locale);
    for (qsizetype n = 0; n < analysis.reasons.size(); ++n)
        rows.append({n == 0 ? QStringLiteral("Reasons") : QString(), analysis.reasons.at(n)});
    return rows;
}
