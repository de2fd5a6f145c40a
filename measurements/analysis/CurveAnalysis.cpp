/*
 * Fits the temperature rise against ln t over a clipped window and turns the slope into a
 * conductivity. AnalyseCurve derives the instrument's results, clips the window and stops with a
 * "no curve" verdict when NoCurveReasons gives any reason. Otherwise Fit fills in the power, the
 * plain and drift-corrected fits and both conductivities, and FitReasons and IsGoodFit choose
 * between good and check. FitLinePoints uses the same ln table to redraw the fitted line one
 * second at a time.
 */
#include "CurveAnalysis.h"

#include "AnalysisReasons.h"
#include "LineFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int LastSample = MAX_SAMPLES - 1;
constexpr int MinWindowSamples = 10;

// ln t for every second a record can hold; ln 0 is never used.
const std::array<double, MAX_SAMPLES> &LogOfSeconds()
{
    // Built once on the first call and shared afterwards; entry t holds ln t.
    static const std::array<double, MAX_SAMPLES> table = [] {
        std::array<double, MAX_SAMPLES> logs{};
        for (int t = 1; t < MAX_SAMPLES; ++t)
            logs[t] = std::log(static_cast<double>(t));
        return logs;
    }();
    return table;
}

// The leader's trend in K/s: leader[n] was taken n - 60 s before heating.
std::optional<double> LeaderDrift(const TMeasurement &m)
{
    std::array<double, MAX_LEADER> time{}, temperature{};
    for (int n = 0; n < MAX_LEADER; ++n) {
        // The first leader reading sits at -MAX_LEADER s and the last at -1 s, so the slope is in
        // kelvin per second once the values are divided by 1000.
        time[n] = n - MAX_LEADER;
        temperature[n] = m.leader[n] / 1000.0;
    }
    const std::optional<TLineFit> fit = FitLine(time, temperature);
    return fit ? std::optional(fit->slope) : std::nullopt;
}

// W/m: the mean over the window of I² · R', I from 0.01 mA, R' from 0.01 Ω/m.
double PowerPerMetre(const TMeasurement &m, int from, int to)
{
    double sumOfSquares = 0;
    for (int t = from; t <= to; ++t) {
        // The current is stored in 0.01 mA, so a stored 5000 gives 50 mA, which is 0.05 A.
        const double current = m.sample[t].i * 1e-5;
        sumOfSquares += current * current;
    }
    return sumOfSquares / (to - from + 1) * (m.settings.RamSettings.SetupSettings.r_heater / 100.0);
}

std::optional<double> ConductivityOf(double powerPerMetre, const std::optional<TLineFit> &fit, TUnitSystem units)
{
    // A negated comparison also rejects a NaN slope, so a flat or falling rise gives no
    // conductivity.
    if (!fit || !(fit->slope > 0))
        return std::nullopt;
    // For example, q = 2 W/m with a slope of 0.5 K gives 2 / (4π · 0.5) ≈ 0.318.
    const double si = powerPerMetre / (4 * std::numbers::pi * fit->slope);
    return units == TUnitSystem::BTU ? si * static_cast<double>(BtuFactor) : si;
}

// The window clipped to the samples the record holds; sampleCount 0 when
// nothing is left of it.
void ClipWindow(const TMeasurement &m, const TAnalysisWindow &window, TCurveAnalysis &a)
{
    const TAnalysisWindow defaults = DefaultAnalysisWindow(m);
    const int last = std::min<int>(m.settings.RamSettings.SetupSettings.measure_time, LastSample);
    // With no heating seconds the window stays 0 to 0 with sampleCount 0, which NoCurveReasons
    // reports.
    if (last < 1)
        return;
    a.windowFrom = std::clamp(window.from.value_or(*defaults.from), 1, last);
    a.windowTo = std::clamp(window.to.value_or(*defaults.to), 1, last);
    // A start past the end gives 0 samples. For example, with measure_time 120 and from set to
    // 200, both ends clamp to 120, leaving 1 sample.
    a.sampleCount = std::max(0, a.windowTo - a.windowFrom + 1);
}

void Fit(const TMeasurement &m, TCurveAnalysis &a)
{
    const std::array<double, MAX_SAMPLES> &logs = LogOfSeconds();
    // The x values are read straight from the table starting at windowFrom; ClipWindow keeps that
    // index at 1 or above, so ln 0 is never read.
    const std::span<const double> x(logs.data() + a.windowFrom, static_cast<size_t>(a.sampleCount));
    std::array<double, MAX_SAMPLES> rise{}, corrected{};
    a.driftPerSecond = LeaderDrift(m);
    const double drift = a.driftPerSecond.value_or(0);
    for (int t = a.windowFrom, n = 0; t <= a.windowTo; ++t, ++n) {
        rise[n] = m.sample[t].k / 1000.0;
        // t counts seconds since switch-on. A drift of 0.001 K/s removes 0.1 K at t = 100.
        corrected[n] = rise[n] - drift * t;
    }
    const std::span<const double> y(rise.data(), x.size()), yCorrected(corrected.data(), x.size());

    a.powerPerMetre = PowerPerMetre(m, a.windowFrom, a.windowTo);
    a.fit = FitLine(x, y);
    a.driftCorrectedFit = FitLine(x, yCorrected);
    a.conductivity = ConductivityOf(*a.powerPerMetre, a.fit, a.units);
    a.conductivityDriftCorrected = ConductivityOf(*a.powerPerMetre, a.driftCorrectedFit, a.units);
    // A conductivity of 1.05 against an instrument value of 1.00 gives 5 %. An instrument value of
    // zero or out of range leaves the difference empty.
    if (a.conductivity && a.instrumentConductivity && *a.instrumentConductivity != 0)
        a.differencePercent = (*a.conductivity - *a.instrumentConductivity) / *a.instrumentConductivity * 100;
}

} // namespace

QString VerdictText(TVerdict verdict)
{
    switch (verdict) {
    case TVerdict::Good:
        return QStringLiteral("good");
    case TVerdict::Check:
        return QStringLiteral("check");
    case TVerdict::NoCurve:
        break;
    }
    // NoCurve and any value the switch does not name both end here.
    return QStringLiteral("no curve");
}

TAnalysisWindow DefaultAnalysisWindow(const TMeasurement &measurement)
{
    const int time = measurement.settings.RamSettings.SetupSettings.measure_time;
    // Integer division rounds the start down: measure_time 121 gives a window from 60 to 121.
    return {time / 2, time};
}

TCurveAnalysis AnalyseCurve(const TMeasurement &measurement, const TAnalysisWindow &window,
                            const TAnalysisThresholds &thresholds)
{
    const TDerivedResults results = DeriveResults(measurement);
    TCurveAnalysis a;
    a.units = results.units;
    // This has to run before NoCurveReasons, which judges the clipped window and its sample count.
    ClipWindow(measurement, window, a);
    // An out-of-range result is not shown as a number anywhere.
    if (!results.outOfRange)
        a.instrumentConductivity = static_cast<double>(results.conductivity);

    QStringList noCurve = NoCurveReasons(results.outOfRange, measurement.settings.RamSettings.SetupSettings.measure_time,
                                         a, MinWindowSamples);
    // Returning early leaves every fitted figure empty, as the header promises for "no curve".
    if (!noCurve.isEmpty()) {
        a.verdict = TVerdict::NoCurve;
        a.reasons = noCurve;
        return a;
    }
    Fit(measurement, a);
    a.reasons = FitReasons(a, thresholds);
    // The reasons and the verdict are judged against the same thresholds, so the two cannot
    // disagree.
    a.verdict = IsGoodFit(a, thresholds) ? TVerdict::Good : TVerdict::Check;
    return a;
}

QList<QPointF> FitLinePoints(const TCurveAnalysis &analysis)
{
    QList<QPointF> points;
    if (!analysis.fit)
        return points;
    // One point a second, so that the line is right on a linear time axis
    // as well as a straight one on the logarithmic axis.
    const std::array<double, MAX_SAMPLES> &logs = LogOfSeconds();
    points.reserve(analysis.sampleCount);
    // x is in seconds while y comes from ln t, so on a logarithmic time axis the points lie on a
    // straight line.
    for (int t = analysis.windowFrom; t <= analysis.windowTo; ++t)
        points.append(QPointF(t, analysis.fit->intercept + analysis.fit->slope * logs[t]));
    return points;
}
