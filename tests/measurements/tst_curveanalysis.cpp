// The line-source analysis: conductivity recovered from curves of known
// conductivity, the drift correction, the window, the verdicts and their
// reasons, the figures as texts, the thresholds from the settings file, and
// the simulator's measurements.
#include "AnalysisReasons.h"
#include "AnalysisSettings.h"
#include "CurveAnalysis.h"
#include "LineSourceCurve.h"
#include "MeasurementGenerator.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// These declarations let QTest data columns carry these types through QFETCH.
Q_DECLARE_METATYPE(TLineSourceCurve)
Q_DECLARE_METATYPE(TAnalysisWindow)
Q_DECLARE_METATYPE(TAnalysisThresholds)
Q_DECLARE_METATYPE(TVerdict)

namespace {

// How far rounding the rise to whole mK may move the fitted slope over
// [from, to]: the rounding acts as noise of 0.5 mK / sqrt(3) standard
// deviation, and four of the slope's standard errors are allowed.
double RoundingSlopeBound(int from, int to)
{
    // Treats the fit as temperature against ln t. The slope's standard error is the noise standard
    // deviation divided by the square root of the sum of squared deviations of ln t. Rounding to
    // whole mK is uniform over ±0.5 mK, which gives 0.5 mK / sqrt(3). For 150..300 s the sum is
    // about 5.9, which gives a bound near 0.00048 K.
    double mean = 0;
    for (int t = from; t <= to; ++t)
        mean += std::log(t);
    mean /= to - from + 1;
    double squares = 0;
    for (int t = from; t <= to; ++t)
        squares += (std::log(t) - mean) * (std::log(t) - mean);
    return 4 * 0.0005 / std::sqrt(3.0) / std::sqrt(squares);
}

// The conductivity that a slope off by the rounding bound would give, as a
// share of the true one.
double RelativeBound(const TLineSourceCurve &curve, int from, int to)
{
    const double slope = curve.slope();
    // Conductivity varies inversely with the slope. A slope low by the bound b therefore raises
    // the conductivity by b / (slope − b), the larger of the two sides.
    return RoundingSlopeBound(from, to) / (slope - RoundingSlopeBound(from, to));
}

// For the BTU measurands the analysis reports in BTU units. Dividing by BTUFACT brings the value
// back to W/mK so it can be compared with curve.conductivity.
double InSi(double value, TUnitSystem units) { return units == TUnitSystem::BTU ? value / BTUFACT : value; }

// A missing key yields a marker text naming it, not an empty string. The isEmpty checks in
// verdicts therefore cannot pass on a misspelt key.
QString Figure(const TCurveAnalysis &analysis, const QString &key, const QLocale &locale = QLocale::c())
{
    for (const auto &[name, value] : AnalysisFigures(analysis, locale))
        if (name == key)
            return value;
    return QStringLiteral("<no key %1>").arg(key);
}

} // namespace

// Each pair of a *_data slot and its test slot runs once per row.
class TestCurveAnalysis : public QObject {
    Q_OBJECT
private slots:
    void recoversConductivity_data();
    void recoversConductivity();
    void driftIsRemoved_data();
    void driftIsRemoved();
    void windowLeavesOutBadContact_data();
    void windowLeavesOutBadContact();
    void verdicts_data();
    void verdicts();
    void figureTexts();
    void powerOverTheWindowOnly();
    void figureAgainstThreshold_data();
    void figureAgainstThreshold();
    void thresholdsFromSettings_data();
    void thresholdsFromSettings();
    void simulatorMeasurements_data();
    void simulatorMeasurements();
};

void TestCurveAnalysis::recoversConductivity_data()
{
    QTest::addColumn<TLineSourceCurve>("curve");
    // Sets only the fields a row varies; the rest keep TLineSourceCurve's defaults. Together the
    // rows cover all four measurand constants and heating times from 30 to 1000 s.
    auto curve = [](double conductivity, uint16_t current, uint16_t rHeater, uint16_t time, uint16_t measurand) {
        TLineSourceCurve c;
        c.conductivity = conductivity;
        c.current = current;
        c.rHeater = rHeater;
        c.measureTime = time;
        c.measurand = measurand;
        return c;
    };
    QTest::newRow("agar, 300 s") << curve(0.6, 12000, 20000, 300, L_W_MK);
    QTest::newRow("dry sand, 60 s") << curve(0.15, 9000, 31000, 60, L_W_MK);
    QTest::newRow("granite, 1000 s, BTU") << curve(3.2, 15000, 20000, 1000, L_BTU_HRFTF);
    QTest::newRow("upper end, 30 s, resistivity in BTU") << curve(6.0, 16000, 31000, 30, R_BTU_HRFTF);
    QTest::newRow("resistivity in SI, 120 s") << curve(1.4, 11000, 25000, 120, R_W_MK);
}

void TestCurveAnalysis::recoversConductivity()
{
    QFETCH(TLineSourceCurve, curve);
    const TCurveAnalysis a = AnalyseCurve(curve.measurement());

    // The default window runs from measureTime / 2 (integer division) to measureTime inclusive.
    // For 300 s that is 150..300, which is 151 samples.
    QCOMPARE(a.windowFrom, curve.measureTime / 2);
    QCOMPARE(a.windowTo, curve.measureTime);
    QCOMPARE(a.sampleCount, curve.measureTime - curve.measureTime / 2 + 1);
    QVERIFY(a.powerPerMetre);
    // Power per metre is compared exactly, not within a tolerance.
    QCOMPARE(*a.powerPerMetre, curve.powerPerMetre());
    QVERIFY(a.conductivity && a.fit);
    const double bound = RelativeBound(curve, a.windowFrom, a.windowTo);
    const double error = InSi(*a.conductivity, a.units) / curve.conductivity - 1;
    QVERIFY2(std::abs(error) <= bound, qPrintable(QStringLiteral("off by %1, bound %2").arg(error).arg(bound)));
    // The fit's actual standard error must be under half the bound. The bound already allows four
    // rounding standard errors.
    QVERIFY(a.fit->slopeStandardError < RoundingSlopeBound(a.windowFrom, a.windowTo) / 2);
    QVERIFY(a.fit->rSquared > 0.999);
    // A steady leader: the correction changes nothing.
    QCOMPARE(*a.driftPerSecond, 0.0);
    QCOMPARE(*a.conductivityDriftCorrected, *a.conductivity);
    QCOMPARE(a.verdict, TVerdict::Good);
    QCOMPARE(a.units, curve.measurand == L_BTU_HRFTF || curve.measurand == R_BTU_HRFTF ? TUnitSystem::BTU
                                                                                        : TUnitSystem::SI);

    // The fitted line runs through the stored rise, one point a second.
    const QList<QPointF> line = FitLinePoints(a);
    // One point per second across the inclusive window, so the point count equals sampleCount.
    QCOMPARE(line.size(), a.sampleCount);
    QCOMPARE(line.first().x(), double(a.windowFrom));
    QCOMPARE(line.last().x(), double(a.windowTo));
    const TMeasurement m = curve.measurement();
    for (const QPointF &p : line)
        QVERIFY(std::abs(p.y() - m.sample[int(p.x())].k / 1000.0) < 0.0015);
}

void TestCurveAnalysis::driftIsRemoved_data()
{
    QTest::addColumn<double>("drift");
    QTest::addColumn<uint16_t>("measureTime");
    // Whole mK per second, so that the drift itself adds no rounding.
    QTest::newRow("warming, 300 s") << 0.001 << uint16_t(300);
    QTest::newRow("cooling, 300 s") << -0.001 << uint16_t(300);
    QTest::newRow("warming, 1000 s") << 0.003 << uint16_t(1000);
}

void TestCurveAnalysis::driftIsRemoved()
{
    QFETCH(double, drift);
    QFETCH(uint16_t, measureTime);
    TLineSourceCurve curve;
    curve.conductivity = 0.8;
    curve.measureTime = measureTime;
    curve.driftPerSecond = drift;
    curve.offset = 1.0;
    const TCurveAnalysis a = AnalyseCurve(curve.measurement());

    QVERIFY(a.driftPerSecond);
    // The drift comes back almost exactly because the leader's steps are whole mK.
    QVERIFY(std::abs(*a.driftPerSecond - drift) < 1e-12);
    const double bound = RelativeBound(curve, a.windowFrom, a.windowTo);
    QVERIFY(std::abs(*a.conductivityDriftCorrected / curve.conductivity - 1) <= bound);
    // Without the correction a warming sample reads too low, a cooling one
    // too high, far beyond the rounding; the verdict follows the uncorrected fit.
    QVERIFY(a.conductivity);
    const double bias = *a.conductivity / curve.conductivity - 1;
    // A warming drift adds to the rise and steepens the slope. The uncorrected conductivity is
    // then too low, hence the requirement that (bias < 0) == (drift > 0).
    QVERIFY2(std::abs(bias) > 0.05 && (bias < 0) == (drift > 0), qPrintable(QString::number(bias)));
    // The uncorrected result differs from the instrument's by more than the default 5 %. The
    // reason names the direction of the difference.
    QCOMPARE(a.verdict, TVerdict::Check);
    QVERIFY(a.reasons.join(' ').contains(drift > 0 ? "below the instrument's result" : "above the instrument's result"));
}

void TestCurveAnalysis::windowLeavesOutBadContact_data()
{
    QTest::addColumn<TAnalysisWindow>("window");
    QTest::addColumn<bool>("recovered");
    QTest::addColumn<TVerdict>("verdict");
    // The second field left empty means the window runs to the end of heating. The contactLag of
    // 0.8 spoils the early part of the rise, so only windows that start late recover the
    // conductivity.
    QTest::newRow("default: second half") << TAnalysisWindow{} << true << TVerdict::Good;
    QTest::newRow("from 100 s") << TAnalysisWindow{100, {}} << true << TVerdict::Good;
    QTest::newRow("whole heating") << TAnalysisWindow{1, {}} << false << TVerdict::Check;
    QTest::newRow("first minute") << TAnalysisWindow{5, 60} << false << TVerdict::Check;
}

void TestCurveAnalysis::windowLeavesOutBadContact()
{
    QFETCH(TAnalysisWindow, window);
    QFETCH(bool, recovered);
    QFETCH(TVerdict, verdict);
    TLineSourceCurve curve;
    curve.conductivity = 1.2;
    curve.offset = 1.0;
    curve.contactLag = 0.8;
    const TCurveAnalysis a = AnalyseCurve(curve.measurement(), window);

    const double error = std::abs(*a.conductivity / curve.conductivity - 1);
    if (recovered)
        QVERIFY2(error <= RelativeBound(curve, a.windowFrom, a.windowTo), qPrintable(QString::number(error)));
    else
        QVERIFY2(error > 0.05, qPrintable(QString::number(error)));
    QCOMPARE(a.verdict, verdict);
}

void TestCurveAnalysis::verdicts_data()
{
    QTest::addColumn<TMeasurement>("measurement");
    QTest::addColumn<TAnalysisWindow>("window");
    QTest::addColumn<TAnalysisThresholds>("thresholds");
    QTest::addColumn<TVerdict>("verdict");
    QTest::addColumn<QStringList>("reasons");

    const TLineSourceCurve clean;
    // Copies the clean curve, applies one change and returns its measurement. All other rows
    // therefore differ from "good" in a single field.
    auto curve = [&](auto change) {
        TLineSourceCurve c = clean;
        change(c);
        return c.measurement();
    };
    const TMeasurement good = clean.measurement();
    const TAnalysisThresholds defaults;
    const TAnalysisWindow whole;

    // A rough rise: every other second 20 mK higher.
    TMeasurement rough = good;
    // 20 mK added on odd seconds makes the rise jagged. This lowers r² to 0.9541, still above
    // 0.95.
    for (int t = 1; t <= 300; t += 2)
        rough.sample[t].k += 20;
    TMeasurement outOfRange = good;
    outOfRange.warnings.out_of_range = 1;
    TMeasurement flat = good;
    for (int t = 1; t <= 300; ++t)
        flat.sample[t].k = 1500;
    TMeasurement falling = good;
    for (int t = 1; t <= 300; ++t)
        falling.sample[t].k = static_cast<uint16_t>(3000 - good.sample[t].k);

    QTest::newRow("good") << good << whole << defaults << TVerdict::Good
                          << QStringList{"The fit's coefficient of determination is 0.99996 (at least 0.99) and the "
                                         "conductivity is within 0.0 % of the instrument's result (at most 5 %)."};
    // The difference is taken relative to the instrument's result. 1.0 / 0.92 − 1 = 8.7 %, above
    // the default 5 %.
    QTest::newRow("instrument 8 % lower")
        << curve([](TLineSourceCurve &c) { c.instrumentConductivity = 0.92; }) << whole << defaults
        << TVerdict::Check << QStringList{"The conductivity is 8.7 % above the instrument's result, more than 5 %."};
    // The braces give minRSquared first, then maxDifferencePercent.
    QTest::newRow("instrument 8 % lower, 10 % allowed")
        << curve([](TLineSourceCurve &c) { c.instrumentConductivity = 0.92; }) << whole
        << TAnalysisThresholds{0.99, 10} << TVerdict::Good << QStringList();
    // An instrument result of 0 leaves nothing to divide by, so no difference is computed.
    QTest::newRow("instrument gave 0")
        << curve([](TLineSourceCurve &c) { c.instrumentConductivity = 0; }) << whole << defaults << TVerdict::Check
        << QStringList{"The instrument gave no conductivity to compare with."};
    QTest::newRow("rough rise") << rough << whole << defaults << TVerdict::Check
                                << QStringList{"The fit's coefficient of determination is 0.9541, below 0.99."};
    QTest::newRow("rough rise, r² 0.95 allowed")
        << rough << whole << TAnalysisThresholds{0.95, 5} << TVerdict::Good << QStringList();
    QTest::newRow("flat") << flat << whole << defaults << TVerdict::Check
                          << QStringList{"The temperature does not change over the window."};
    QTest::newRow("falling") << falling << whole << defaults << TVerdict::Check
                             << QStringList{"The temperature falls over the window, so it gives no conductivity."};
    QTest::newRow("out of range") << outOfRange << whole << defaults << TVerdict::NoCurve
                                  << QStringList{"The instrument marked its result as out of range."};
    // Both reasons are listed. The window 295..300 holds 295, 296, ..., 300, which is 6 samples.
    QTest::newRow("out of range, window too short")
        << outOfRange << TAnalysisWindow{295, {}} << defaults << TVerdict::NoCurve
        << QStringList{"The instrument marked its result as out of range.",
                       "The window from 295 s to 300 s holds 6 samples, fewer than 10."};
    // 16 s gives the window 8..16, 9 samples. 17 s gives 8..17 (17 / 2 = 8), 10 samples, exactly
    // the minimum.
    QTest::newRow("heating 16 s: 9 samples")
        << curve([](TLineSourceCurve &c) { c.measureTime = 16; }) << whole << defaults << TVerdict::NoCurve
        << QStringList{"The window from 8 s to 16 s holds 9 samples, fewer than 10."};
    QTest::newRow("heating 17 s: 10 samples")
        << curve([](TLineSourceCurve &c) { c.measureTime = 17; }) << whole << defaults << TVerdict::Good
        << QStringList();
    QTest::newRow("no heating") << curve([](TLineSourceCurve &c) { c.measureTime = 0; }) << whole << defaults
                                << TVerdict::NoCurve << QStringList{"The measurement holds no heating samples."};
    QTest::newRow("reversed window") << good << TAnalysisWindow{200, 100} << defaults << TVerdict::NoCurve
                                     << QStringList{"The window from 200 s to 100 s is empty."};
    QTest::newRow("window past the end, clipped")
        << good << TAnalysisWindow{200, 5000} << defaults << TVerdict::Good << QStringList();
    // Both ends are clipped to the last second, 300. That leaves one sample rather than an empty
    // window.
    QTest::newRow("window past the end, one sample")
        << good << TAnalysisWindow{400, 5000} << defaults << TVerdict::NoCurve
        << QStringList{"The window from 300 s to 300 s holds 1 sample, fewer than 10."};
}

void TestCurveAnalysis::verdicts()
{
    QFETCH(TMeasurement, measurement);
    QFETCH(TAnalysisWindow, window);
    QFETCH(TAnalysisThresholds, thresholds);
    QFETCH(TVerdict, verdict);
    QFETCH(QStringList, reasons);
    const TCurveAnalysis a = AnalyseCurve(measurement, window, thresholds);
    QCOMPARE(a.verdict, verdict);
    // A row with an empty list skips the exact comparison. Even then the analysis must give at
    // least one reason; a good verdict has its summary sentence.
    if (!reasons.isEmpty())
        QCOMPARE(a.reasons, reasons);
    QCOMPARE(a.reasons.isEmpty(), false);

    // "no curve" leaves every computed figure empty.
    const bool noCurve = verdict == TVerdict::NoCurve;
    // The figures are checked only for no-curve rows. Other verdicts may leave some figures empty,
    // such as the difference when the instrument gave 0.
    for (const char *key : {"power_per_metre", "slope", "conductivity", "conductivity_drift_corrected",
                            "slope_standard_error", "r_squared", "difference_percent"})
        if (noCurve)
            QVERIFY2(Figure(a, key).isEmpty(), key);
    QCOMPARE(Figure(a, "verdict"), VerdictText(verdict));
    // The instrument's conductivity is empty exactly when the instrument marked its result out of
    // range.
    QCOMPARE(Figure(a, "instrument_conductivity").isEmpty(), measurement.warnings.out_of_range != 0);
}

void TestCurveAnalysis::figureTexts()
{
    TLineSourceCurve curve;
    curve.measurand = L_BTU_HRFTF;
    curve.instrumentConductivity = 1.2345;
    const TCurveAnalysis a = AnalyseCurve(curve.measurement());

    QStringList keys;
    for (const auto &figure : AnalysisFigures(a, QLocale::c()))
        keys << figure.first;
    QCOMPARE(keys, QStringList({"power_per_metre", "window_from", "window_to", "slope", "conductivity",
                                "conductivity_drift_corrected", "slope_standard_error", "r_squared",
                                "instrument_conductivity", "difference_percent", "verdict"}));
    // The instrument's result in BTU as the summary writes it; W/m stays W/m.
    QCOMPARE(Figure(a, "instrument_conductivity"), QStringLiteral("0.71341755"));
    QCOMPARE(Figure(a, "power_per_metre"), QStringLiteral("2.88"));
    QCOMPARE(Figure(a, "window_from"), QStringLiteral("150"));
    QCOMPARE(Figure(a, "verdict"), QStringLiteral("check"));
    const QString conductivity = Figure(a, "conductivity");
    QVERIFY(std::abs(conductivity.toDouble() - BTUFACT) < 0.001);
    // The conductivity text carries at most 15 digits once the sign and point are removed.
    QVERIFY(QString(conductivity).remove(QLatin1Char('-')).remove(QLatin1Char('.')).size() <= 15);
    // A comma locale writes a comma, never a thousands separator.
    const QLocale german(QLocale::German, QLocale::Germany);
    // Only the decimal separator changes with the locale; the digits stay the same.
    QCOMPARE(Figure(a, "conductivity", german), Figure(a, "conductivity").replace('.', ','));
    QCOMPARE(Figure(a, "power_per_metre", german), QStringLiteral("2,88"));
}

// The mean of I² over the window, not the square of the mean current, and
// nothing from outside the window.
void TestCurveAnalysis::powerOverTheWindowOnly()
{
    TMeasurement m = TLineSourceCurve().measurement();
    for (int t = 1; t <= 300; ++t)
        m.sample[t].i = t < 151 ? 30000 : t % 2 ? 10000 : 14000;
    const TCurveAnalysis a = AnalyseCurve(m, {151, 300});
    QCOMPARE(Figure(a, "power_per_metre"), QStringLiteral("2.96"));
}

void TestCurveAnalysis::figureAgainstThreshold_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("threshold");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    // FigureAgainst normally rounds to the given decimals. It gives more digits when rounding
    // would make the value look like the threshold: 0.989996 would read 0.9900, 5.04 and 4.96
    // would read 5.0. An exact 0.99 keeps four decimals.
    QTest::newRow("far below") << 0.97312 << 0.99 << 4 << "0.9731";
    QTest::newRow("just below") << 0.989996 << 0.99 << 4 << "0.989996";
    QTest::newRow("exactly") << 0.99 << 0.99 << 4 << "0.9900";
    QTest::newRow("just above") << 5.04 << 5.0 << 1 << "5.04";
    QTest::newRow("just below 5") << 4.96 << 5.0 << 1 << "4.96";
}

void TestCurveAnalysis::figureAgainstThreshold()
{
    QFETCH(double, value);
    QFETCH(double, threshold);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(FigureAgainst(value, threshold, decimals), text);
}

void TestCurveAnalysis::thresholdsFromSettings_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<double>("minRSquared");
    QTest::addColumn<double>("maxDifferencePercent");
    // With no file the defaults are 0.99 and 5 %. Section and key names match regardless of case.
    // Keys outside [Analysis] are ignored.
    QTest::newRow("no file") << QByteArray() << 0.99 << 5.0;
    QTest::newRow("both set") << QByteArray("[Window]\nTop=3\n[analysis]\nminrsquared=0.95\nMaxDifferencePercent=7.5\n")
                              << 0.95 << 7.5;
    QTest::newRow("in other sections only") << QByteArray("[Other]\nMinRSquared=0.5\n") << 0.99 << 5.0;
    // Text, a decimal comma, r² above 1, a negative percent, nan and inf each fall back to the
    // default. Blanks around a value are allowed, and 0 is accepted.
    QTest::newRow("not numbers") << QByteArray("[Analysis]\nMinRSquared=high\nMaxDifferencePercent=0,5\n") << 0.99
                                 << 5.0;
    QTest::newRow("out of sense") << QByteArray("[Analysis]\nMinRSquared=1.5\nMaxDifferencePercent=-1\n") << 0.99
                                  << 5.0;
    QTest::newRow("not a number at all") << QByteArray("[Analysis]\nMinRSquared=nan\nMaxDifferencePercent=inf\n")
                                         << 0.99 << 5.0;
    QTest::newRow("blanks, zero") << QByteArray("[Analysis]\nMinRSquared = 0 \nMaxDifferencePercent=0\n") << 0.0
                                  << 0.0;
}

void TestCurveAnalysis::thresholdsFromSettings()
{
    QFETCH(QByteArray, file);
    QFETCH(double, minRSquared);
    QFETCH(double, maxDifferencePercent);
    QTemporaryDir dir;
    const QString path = dir.filePath("Pelta.ini");
    // For the empty row no file is written, so the path does not exist when it is read.
    if (!file.isEmpty()) {
        QFile ini(path);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(file);
    }
    const TAnalysisThresholds t = ReadAnalysisThresholds(path);
    QCOMPARE(t.minRSquared, minRSquared);
    QCOMPARE(t.maxDifferencePercent, maxDifferencePercent);
}

void TestCurveAnalysis::simulatorMeasurements_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::newRow("seed 1") << quint64(1);
    QTest::newRow("seed 19") << quint64(19);
    QTest::newRow("seed 2026") << quint64(2026);
}

// The simulator evaluates its curves the way the instrument does (several
// windows, the power from the mean current); the analysis must agree with
// it on every curve it can judge.
void TestCurveAnalysis::simulatorMeasurements()
{
    QFETCH(quint64, seed);
    int good = 0;
    // Each seed generates the maximum number of stored measurements. Out-of-range ones must be no
    // curve. Every other one must get a verdict, be within 10 % of the instrument's result, and
    // more than 80 % of the set must be good.
    for (const TMeasurement &m : GenerateMeasurements(MaxStoredMeasurements, seed)) {
        const TCurveAnalysis a = AnalyseCurve(m);
        const QString where = QStringLiteral("slot %1: %2").arg(m.slot).arg(a.reasons.join(' '));
        if (m.warnings.out_of_range) {
            QCOMPARE(a.verdict, TVerdict::NoCurve);
            continue;
        }
        QVERIFY2(a.verdict != TVerdict::NoCurve, qPrintable(where));
        QVERIFY2(std::abs(*a.differencePercent) < 10, qPrintable(where));
        good += a.verdict == TVerdict::Good;
    }
    QVERIFY2(good > MaxStoredMeasurements * 0.8, qPrintable(QString::number(good)));
}

QTEST_GUILESS_MAIN(TestCurveAnalysis)
#include "tst_curveanalysis.moc"
