// The line-source analysis of a measurement's temperature rise: a straight
// line of the rise against the natural logarithm of time over a window of
// the heating interval gives the conductivity, k = q / (4 π · slope), and
// the fit says whether the result can be trusted. No widgets: the Memory
// page, the report and peltactl all show what this computes.
#pragma once

#include "DerivedResults.h"
#include "PeltaTypes.h"

#include <QList>
#include <QLocale>
#include <QPair>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

// The seconds of the heating interval that the fit uses, both ends included.
// An unset end takes its default: from half the heating interval, rounded
// down to whole seconds, to the end of heating.
struct TAnalysisWindow {
    std::optional<int> from;
    std::optional<int> to;
};

// When a fit counts as good; kept in the settings.
struct TAnalysisThresholds {
    double minRSquared = 0.99;
    double maxDifferencePercent = 5.0;
};

enum class TVerdict { Good, Check, NoCurve };

// "good", "check", "no curve"
QString VerdictText(TVerdict verdict);

// A least-squares line y = intercept + slope · x with its quality.
struct TLineFit {
    double slope = 0;
    double intercept = 0;
    double slopeStandardError = 0;
    double rSquared = 0; // NaN when the rise does not vary: nothing to explain
};

struct TCurveAnalysis {
    TVerdict verdict = TVerdict::NoCurve;
    QStringList reasons; // why the verdict is what it is, one sentence each
    TUnitSystem units = TUnitSystem::SI;

    // The window actually used, in seconds, and the samples it holds.
    int windowFrom = 0;
    int windowTo = 0;
    int sampleCount = 0;

    // Empty when the verdict is "no curve".
    std::optional<double> powerPerMetre;       // W/m, mean of I² · R' over the window
    std::optional<TLineFit> fit;               // rise in K against ln(t / 1 s)
    std::optional<TLineFit> driftCorrectedFit; // the same with the leader's trend removed
    std::optional<double> driftPerSecond;      // K/s, the leader's slope
    std::optional<double> conductivity;        // in the measurement's unit
    std::optional<double> conductivityDriftCorrected;
    std::optional<double> instrumentConductivity; // l_avg in the measurement's unit
    std::optional<double> differencePercent;      // uncorrected fit against l_avg
};

// The default window of a measurement: [measure_time / 2, measure_time].
TAnalysisWindow DefaultAnalysisWindow(const TMeasurement &measurement);

TCurveAnalysis AnalyseCurve(const TMeasurement &measurement, const TAnalysisWindow &window = {},
                            const TAnalysisThresholds &thresholds = {});

// The fitted straight line (uncorrected) as chart points over the window,
// in seconds and °C, for drawing over the temperature-rise chart.
QList<QPointF> FitLinePoints(const TCurveAnalysis &analysis);

// The figures as key and value texts, in this order: power_per_metre,
// window_from, window_to, slope, conductivity, conductivity_drift_corrected,
// slope_standard_error, r_squared, instrument_conductivity,
// difference_percent, verdict. Numbers have at most 15 significant digits in
// the given locale's notation; an absent figure is an empty text.
QList<QPair<QString, QString>> AnalysisFigures(const TCurveAnalysis &analysis, const QLocale &locale);
