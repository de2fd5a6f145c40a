// The charts' points, ranges and labels, without any widget: the redraw rules
// for the edge cases of a record, the logarithmic axis's treatment of time 0,
// label steps and the numeric label patterns.
#include "AxisLabels.h"
#include "ChartPoints.h"
#include "ChartsOfMeasurement.h"
#include "MeasurementFixture.h"

#include <QTest>

// Registers TAxisRange so it can be a column type in the data-driven tests.
Q_DECLARE_METATYPE(TAxisRange)

namespace {

// Keeps only the times of the points, for checks that care where points lie on the time axis and
// not about their values.
QList<double> Xs(const QList<QPointF> &points)
{
    QList<double> xs;
    for (const QPointF &p : points)
        xs.append(p.x());
    return xs;
}

} // namespace

class TestChartPoints : public QObject {
    Q_OBJECT
private slots:
    void heatingLength_data();
    void heatingLength();
    void leaderAndScaling();
    void sampleZeroIsNeverPlotted();
    void logarithmicAxisLeavesOutTimeZero();
    void fittedRanges_data();
    void fittedRanges();
    void emptyCharts();
    void labelStep_data();
    void labelStep();
    void labelValues_data();
    void labelValues();
    void everyFifthLabel();
    void patternText_data();
    void patternText();
};

void TestChartPoints::heatingLength_data()
{
    // Each row sets the heating time and expects one point per second up to it, plus the point at
    // 0: 240 seconds give 241 points, ending at 240.
    QTest::addColumn<int>("measureTime");
    QTest::addColumn<int>("points");
    QTest::addColumn<double>("lastTime");
    QTest::newRow("0: time 0 only") << 0 << 1 << 0.0;
    QTest::newRow("1") << 1 << 2 << 1.0;
    QTest::newRow("240") << 240 << 241 << 240.0;
    QTest::newRow("1000: every sample place") << 1000 << 1001 << 1000.0;
    // Longer than the record holds: the samples that exist, no more.
    QTest::newRow("1001") << 1001 << 1001 << 1000.0;
    // The largest uint16 heating time is cut to the same 1001 points as 1001 seconds is.
    QTest::newRow("65535") << 65535 << 1001 << 1000.0;
}

void TestChartPoints::heatingLength()
{
    QFETCH(int, measureTime);
    QFETCH(int, points);
    QFETCH(double, lastTime);
    TMeasurement m = MakeMeasurement(1);
    m.settings.RamSettings.SetupSettings.measure_time = uint16_t(measureTime);
    // Only the current of sample 1 is set here, so the point at time 0 can be seen to reuse it.
    m.sample[1].i = 4321;
    for (int t = 2; t < MAX_SAMPLES; ++t)
        m.sample[t] = {uint16_t(t), uint16_t(1000 + t)};

    const TChartPoints chart = ChartPointsOf(m);
    QCOMPARE(chart.signal.size(), points);
    QCOMPARE(chart.heaterCurrent.size(), points);
    // At time 0 the signal is 0, whatever the samples hold.
    QCOMPARE(chart.signal.first(), QPointF(0, 0));
    QCOMPARE(chart.heaterCurrent.first(), QPointF(0, 43.21)); // the first second's current
    QCOMPARE(chart.signal.last().x(), lastTime);
    QCOMPARE(chart.heaterCurrent.last().x(), lastTime);
    // The comparison rejects any point earlier than the one before it, so the points run in
    // non-decreasing time.
    QVERIFY(std::is_sorted(chart.signal.begin(), chart.signal.end(),
                           [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); }));
}

void TestChartPoints::leaderAndScaling()
{
    TMeasurement m = MakeMeasurement(1);
    // Leader entry i sits at second i - 60 and is divided by 1000. So leader[0] = -2500 gives
    // (-60, -2.5) and leader[59] = 20059 gives (-1, 20.059), while the point at 0 comes from
    // start_temperature.
    for (int i = 0; i < MAX_LEADER; ++i)
        m.leader[i] = 20000 + i;
    m.leader[0] = -2500;
    m.start_temperature = 21234;
    m.settings.RamSettings.SetupSettings.measure_time = 3;
    // The two sample fields are scaled differently. The first is divided by 1000 (65535, the top
    // of uint16, gives 65.535) and the second by 100 (4321 gives 43.21). Sample 3 checks the
    // smallest step of each, 0.001 and 0.01.
    m.sample[1] = {65535, 4321};
    m.sample[3] = {1, 1};

    const TChartPoints chart = ChartPointsOf(m);
    // One point per leader entry, plus the one for the start temperature at time 0.
    QCOMPARE(chart.leader.size(), MAX_LEADER + 1);
    QCOMPARE(chart.leader.first(), QPointF(-60, -2.5));
    QCOMPARE(chart.leader.at(59), QPointF(-1, 20.059));
    QCOMPARE(chart.leader.last(), QPointF(0, 21.234));
    QCOMPARE(chart.signal.at(1), QPointF(1, 65.535));
    QCOMPARE(chart.heaterCurrent.at(1), QPointF(1, 43.21));
    QCOMPARE(chart.signal.at(3), QPointF(3, 0.001));
    QCOMPARE(chart.heaterCurrent.at(3), QPointF(3, 0.01));
}

void TestChartPoints::sampleZeroIsNeverPlotted()
{
    TMeasurement m = MakeMeasurement(1);
    // Sample 0 gets marked values; the loops fail if either value shows up on its chart at any
    // time.
    m.sample[0] = {9999, 8888};
    const TChartPoints chart = ChartPointsOf(m);
    for (const QPointF &p : chart.signal)
        QVERIFY(p.y() != 9.999);
    for (const QPointF &p : chart.heaterCurrent)
        QVERIFY(p.y() != 88.88);
}

void TestChartPoints::logarithmicAxisLeavesOutTimeZero()
{
    // On a logarithmic axis PointsOnAxis drops the point at time 0 and, as the last check shows,
    // negative times too. On a linear axis the list passes through unchanged.
    const QList<QPointF> rise = {{0, 0}, {1, 0.5}, {2, 0.8}};
    QCOMPARE(PointsOnAxis(rise, false), rise);
    QCOMPARE(PointsOnAxis(rise, true), QList<QPointF>({{1, 0.5}, {2, 0.8}}));
    QVERIFY(PointsOnAxis({{-60, 1}, {0, 1}}, true).isEmpty());

    TMeasurement m = MakeMeasurement(1);
    // The snapshot keeps the full series, time 0 included, while ShownPoints and the time range,
    // here 1 to 2, leave it out.
    const TChartsSnapshot logarithmic = FittedCharts(&m, true);
    QCOMPARE(logarithmic.signal.points.first(), QPointF(0, 0)); // kept for the linear axis
    QCOMPARE(Xs(ShownPoints(logarithmic.signal)), QList<double>({1, 2}));
    QCOMPARE(logarithmic.signal.time, TAxisRange({1, 2}));
    // Only the temperature rise has the switch.
    QVERIFY(!logarithmic.leader.logarithmic);
    QVERIFY(!logarithmic.heaterCurrent.logarithmic);
}

void TestChartPoints::fittedRanges_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<bool>("logarithmic");
    QTest::addColumn<TAxisRange>("range");
    // Linear ranges span the values exactly. A single repeated value is widened by 1 each way
    // (43.21 gives 42.21 to 44.21), and no values give 0 to 1.
    QTest::newRow("spread") << QList<double>{3, -1, 2} << false << TAxisRange{-1, 3};
    QTest::newRow("flat line") << QList<double>{43.21, 43.21} << false << TAxisRange{42.21, 44.21};
    QTest::newRow("none") << QList<double>{} << false << TAxisRange{0, 1};
    QTest::newRow("log spread") << QList<double>{1, 1000} << true << TAxisRange{1, 1000};
    // On a logarithmic axis a lone value v gets v/2 to 2v, so 1 gives 0.5 to 2. No values give 1
    // to 10, which keeps the lower end above 0.
    QTest::newRow("log single") << QList<double>{1} << true << TAxisRange{0.5, 2};
    QTest::newRow("log none") << QList<double>{} << true << TAxisRange{1, 10};
}

void TestChartPoints::fittedRanges()
{
    QFETCH(QList<double>, values);
    QFETCH(bool, logarithmic);
    QFETCH(TAxisRange, range);
    const TAxisRange fitted = FittedRange(values, logarithmic);
    QCOMPARE(fitted.min, range.min);
    QCOMPARE(fitted.max, range.max);
    // A logarithmic axis cannot start at or below 0, so every logarithmic row also checks that the
    // lower end is positive.
    if (logarithmic)
        QVERIFY(fitted.min > 0);
}

void TestChartPoints::emptyCharts()
{
    // A null measurement still yields three charts with their kinds set and no points.
    const TChartsSnapshot empty = FittedCharts(nullptr, false);
    QVERIFY(empty.leader.points.isEmpty());
    QVERIFY(empty.signal.points.isEmpty());
    QVERIFY(empty.heaterCurrent.points.isEmpty());
    QCOMPARE(empty.signal.kind, TChartKind::Signal);
    // Even with nothing to show, the logarithmic time range starts above 0.
    QVERIFY(FittedCharts(nullptr, true).signal.time.min > 0);
}

void TestChartPoints::labelStep_data()
{
    QTest::addColumn<double>("span");
    QTest::addColumn<double>("pixels");
    QTest::addColumn<double>("minPixels");
    QTest::addColumn<double>("minStep");
    QTest::addColumn<double>("step");
    // LabelStep picks the smallest step of 1, 2 or 5 times a power of ten that keeps labels at
    // least minPixels apart. 60 s over 950 px at 60 px apart needs 60 × 60 / 950 ≈ 3.8 s, giving
    // 5. Over 400 px it needs 9 s, giving 10. 1000 s over 950 px needs about 63 s, giving 100.
    QTest::newRow("leader time, wide") << 60.0 << 950.0 << 60.0 << 1.0 << 5.0;
    QTest::newRow("leader time, narrow") << 60.0 << 400.0 << 60.0 << 1.0 << 10.0;
    QTest::newRow("heating time") << 1000.0 << 950.0 << 60.0 << 1.0 << 100.0;
    // A needed step of exactly 2 is kept; 2.1 already goes up to 5.
    QTest::newRow("just a 2") << 2.0 << 100.0 << 100.0 << 0.001 << 2.0;
    QTest::newRow("just above 2 gives 5") << 2.1 << 100.0 << 100.0 << 0.001 << 5.0;
    // A nearly flat leader asks for labels closer than the smallest step.
    QTest::newRow("flat leader") << 0.002 << 600.0 << 30.0 << 0.001 << 0.001;
    QTest::newRow("flat current") << 0.02 << 600.0 << 30.0 << 0.01 << 0.01;
    // With no span the needed step is 0, so minStep is returned.
    QTest::newRow("no span") << 0.0 << 600.0 << 30.0 << 0.001 << 0.001;
    // Broken inputs end with a step of 0 (no labels) or the least step there is.
    QTest::newRow("spacing not a number") << 1.0 << 600.0 << qQNaN() << 0.001 << 0.0;
    QTest::newRow("span beyond doubles") << 1e308 << 1e-10 << 30.0 << 0.001 << 0.0;
    QTest::newRow("no positive step") << 0.0 << 0.0 << 30.0 << -1.0 << 0.0;
    // A positive minStep is honoured however small; denorm_min is the least positive double.
    QTest::newRow("smallest double as step") << 0.0 << 0.0 << 30.0 << std::numeric_limits<double>::denorm_min()
                                             << std::numeric_limits<double>::denorm_min();
    // With no pixels to spread the labels over, the step is still minStep.
    QTest::newRow("no pixels") << 5.0 << 0.0 << 30.0 << 0.01 << 0.01;
}

void TestChartPoints::labelStep()
{
    QFETCH(double, span);
    QFETCH(double, pixels);
    QFETCH(double, minPixels);
    QFETCH(double, minStep);
    QFETCH(double, step);
    QCOMPARE(LabelStep(span, pixels, minPixels, minStep), step);
}

void TestChartPoints::labelValues_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("step");
    QTest::addColumn<QList<double>>("labels");
    const double inf = qInf();
    // LabelValues gives each multiple of the step inside the range, ends included: -60 to 0 by 10
    // gives seven labels.
    QTest::newRow("leader time") << -60.0 << 0.0 << 10.0 << QList<double>({-60, -50, -40, -30, -20, -10, 0});
    // Ends that miss a multiple by a rounding error still get their label.
    QTest::newRow("rounding error at the end") << 0.1 << 0.30000000000000004 << 0.1
                                               << QList<double>({0.1, 0.2, 0.30000000000000004});
    // Neither end is a multiple of 0.001, so the labels start at the first multiple above 10.4001
    // and stop at the last one below 10.4049.
    QTest::newRow("short range") << 10.4001 << 10.4049 << 0.001
                                 << QList<double>({10.401, 10.402, 10.403, 10.404});
    // These cases all give no labels: a step of 0, infinity or NaN; a reversed, infinite or NaN
    // range; and a range that would need more than a thousand labels, such as 1e300 in steps of
    // 1e-300.
    QTest::newRow("no step") << 0.0 << 1.0 << 0.0 << QList<double>();
    QTest::newRow("reversed range") << 1.0 << 0.0 << 0.1 << QList<double>();
    QTest::newRow("step not finite") << 0.0 << 1.0 << inf << QList<double>();
    // Past 2^53 steps a counter of doubles stops counting.
    QTest::newRow("far beyond 2^53 steps") << 1e16 << 1e16 << 0.001 << QList<double>({1e16});
    QTest::newRow("infinite ends") << inf << inf << 0.001 << QList<double>();
    QTest::newRow("infinite span") << -inf << inf << 1.0 << QList<double>();
    QTest::newRow("not a number") << qQNaN() << 1.0 << 0.1 << QList<double>();
    QTest::newRow("more than a thousand") << 0.0 << 1e300 << 1e-300 << QList<double>();
}

void TestChartPoints::labelValues()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, step);
    QFETCH(QList<double>, labels);
    const QList<double> values = LabelValues({min, max}, step);
    QCOMPARE(values.size(), labels.size());
    // Compared fuzzily, because multiples of steps such as 0.1 are not exact in binary; the
    // failure message shows the value produced.
    for (qsizetype i = 0; i < values.size(); ++i)
        QVERIFY2(qFuzzyCompare(values.at(i), labels.at(i)), qPrintable(QString::number(values.at(i))));
}

void TestChartPoints::everyFifthLabel()
{
    // IsEveryNthLabel holds where the value is a multiple of n steps. With a step of 5, -50 and
    // -25 are multiples of 25 and -45 is not. With a step of 100, 500 is a multiple of 500 and 400
    // is not.
    QVERIFY(IsEveryNthLabel(0, 2, 5));
    QVERIFY(IsEveryNthLabel(-50, 5, 5));
    QVERIFY(IsEveryNthLabel(-25, 5, 5));
    QVERIFY(!IsEveryNthLabel(-45, 5, 5));
    QVERIFY(IsEveryNthLabel(500, 100, 5));
    QVERIFY(!IsEveryNthLabel(400, 100, 5));
}

void TestChartPoints::patternText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    const QLocale dot(QLocale::English, QLocale::UnitedStates);
    const QLocale comma(QLocale::German, QLocale::Germany);
    // 0.0## writes at least one and at most three decimals, while 0.000 and ##0.00 write a fixed
    // count. Neither groups thousands, and the locale supplies only the decimal sign.
    QTest::newRow("0.0## one decimal") << 21.5 << "0.0##" << dot << "21.5";
    QTest::newRow("0.0## keeps one zero") << 21.0 << "0.0##" << dot << "21.0";
    QTest::newRow("0.0## three decimals") << 21.505 << "0.0##" << dot << "21.505";
    QTest::newRow("0.0## two decimals") << 10.45 << "0.0##" << dot << "10.45";
    // 10.40049 rounds to 10.400, and the zeros beyond the first decimal are dropped.
    QTest::newRow("0.0## rounds") << 10.40049 << "0.0##" << dot << "10.4";
    QTest::newRow("0.0## negative") << -2.5 << "0.0##" << dot << "-2.5";
    // -0.0004 rounds to zero and is written without a minus sign.
    QTest::newRow("no minus zero") << -0.0004 << "0.0##" << dot << "0.0";
    QTest::newRow("0.000") << 2.5 << "0.000" << dot << "2.500";
    QTest::newRow("##0.00") << 43.2 << "##0.00" << dot << "43.20";
    QTest::newRow("##0.00 below one") << 0.5 << "##0.00" << dot << "0.50";
    QTest::newRow("no group separator") << 1234.5 << "##0.00" << dot << "1234.50";
    QTest::newRow("decimal comma") << 21.5 << "0.0##" << comma << "21,5";
    QTest::newRow("decimal comma, no group separator") << 1234.5 << "##0.00" << comma << "1234,50";
}

void TestChartPoints::patternText()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QCOMPARE(PatternText(value, pattern, locale), text);
}

QTEST_GUILESS_MAIN(TestChartPoints)
#include "tst_chartpoints.moc"
