// The live readings during a calibration: the filter of the instrument's
// readings, what lands in which field in which step, the reference meter's
// readings rounded into the page's units, and the result record read back
// from the fields.
#include "CalibrationProcedure.h"
#include "RecordingPage.h"

#include <QTest>

#include <limits>

namespace {

// Reference readings and typed fields are written and read in this locale, so a time base is shown
// as "1,0004" and a typed "4012,5" is read as 4012.5.
const QLocale German(QLocale::German, QLocale::Germany);

// Puts the engine into `state` the way a technician would get there.
void GoTo(TCalibrationEngine &engine, int state)
{
    // Start leaves the engine in state 1, and each Next moves it one state on. State 4 therefore
    // takes Start and three Next calls; peltaReadingsByState checks that the state reached is the
    // one asked for.
    engine.Start();
    for (int n = 1; n < state; ++n)
        engine.Next();
}

} // namespace

class TestLiveReadings : public QObject {
    Q_OBJECT
private slots:
    void filterCourse_data();
    void filterCourse();
    void filterJumps();
    void peltaReadingsByState_data();
    void peltaReadingsByState();
    void referenceReadingsByState_data();
    void referenceReadingsByState();
    void resultsFromTheFields();
};

void TestLiveReadings::filterCourse_data()
{
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("input");
    QTest::addColumn<QList<qint64>>("firstShown");
    QTest::addColumn<qint64>("settles");
    // Each row starts the filter at `from`, feeds it the same input again and again, and lists the
    // first five values shown and the value it comes to rest at. Going up, each step covers about
    // a tenth of what is left: 0 to 100 is a tenth of 1000, and 100 to 190 is a tenth of 900.
    QTest::newRow("0 towards 1000") << 0ll << 1000ll << QList<qint64>{100, 190, 271, 344, 410} << 996ll;
    // Coming down, the filter rests at 1014, above the input, just as going up it rests at 996,
    // below it. Neither row ever reaches 1000.
    QTest::newRow("2000 towards 1000") << 2000ll << 1000ll << QList<qint64>{1901, 1812, 1732, 1660, 1595} << 1014ll;
}

void TestLiveReadings::filterCourse()
{
    QFETCH(qint64, from);
    QFETCH(qint64, input);
    QFETCH(QList<qint64>, firstShown);
    QFETCH(qint64, settles);
    // Both the unsigned and the signed variant take these steps; 996 is
    // reached after 50 readings and kept.
    auto old32 = static_cast<uint32_t>(from);
    auto signed32 = static_cast<int32_t>(from / 100); // within the signed step limit of 100
    QList<qint64> shown;
    // Sixty readings run, ten more than the point at which the value must already have settled, so
    // the final check proves that it also stays put.
    for (int n = 1; n <= 60; ++n) {
        AddFiltered(old32, static_cast<uint32_t>(input));
        if (n <= firstShown.size())
            shown << old32;
        if (n == 50)
            QCOMPARE(qint64(old32), settles);
    }
    QCOMPARE(shown, firstShown);
    QCOMPARE(qint64(old32), settles);
    for (int n = 0; n < 60; ++n)
        AddFiltered(signed32, static_cast<int32_t>(input / 100));
    // After sixty readings the signed value need only lie in a band around the scaled input, from
    // 4 below it to 14 above it. Its exact resting point is not pinned down.
    QVERIFY(signed32 - input / 100 >= -4 && signed32 - input / 100 <= 14);
}

void TestLiveReadings::filterJumps()
{
    struct TCase {
        qint64 old, fresh, shown;
    };
    // unsigned 32 bits: a jump of more than 5000 is taken at once
    for (const TCase c : {TCase{0, 5000, 500}, TCase{0, 5001, 5001}, TCase{10000, 4999, 4999},
                          TCase{0, 4294967295, 4294967295}, TCase{4294967295, 4294967290, 4294967295}}) {
        // Each case feeds one reading into a fresh copy of `old`. A jump of 5000 from 0 is still
        // filtered to a tenth, 500, while 5001 and larger jumps are taken as they are, downwards
        // too (10000 to 4999). A drop of 5 at the very top of the range moves nothing.
        auto old = static_cast<uint32_t>(c.old);
        AddFiltered(old, static_cast<uint32_t>(c.fresh));
        QCOMPARE(qint64(old), c.shown);
    }
    // signed 32 bits: the limit is 100, and the step truncates toward zero
    for (const TCase c : {TCase{0, 100, 10}, TCase{0, 101, 101}, TCase{0, -50, -4}, TCase{-200, -300, -209},
                          TCase{0, -101, -101}, TCase{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                                                      std::numeric_limits<int32_t>::max()}}) {
        // Here a jump of 100 from 0 is filtered to 10, and 101 is taken at once. The widest
        // possible jump, from the least int32 to the greatest, lands exactly on the new value.
        auto old = static_cast<int32_t>(c.old);
        AddFiltered(old, static_cast<int32_t>(c.fresh));
        QCOMPARE(qint64(old), c.shown);
    }
    // The 16-bit variant takes a drop of 300 at once.
    uint16_t pwm = 400;
    AddFiltered(pwm, uint16_t(100));
    QCOMPARE(pwm, uint16_t(100));
}

void TestLiveReadings::peltaReadingsByState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QList<int>>("counts"); // TFactor of the counts and the value field filled
    // States 3 and 18 leave page.factors empty. Each listed state between them fills exactly one
    // counts field and one value field.
    QTest::newRow("3 fills nothing") << 3 << QList<int>{};
    QTest::newRow("4 R low") << 4 << QList<int>{int(TFactor::RCountsLow), int(TFactor::RLow)};
    QTest::newRow("8 R high") << 8 << QList<int>{int(TFactor::RCountsHigh), int(TFactor::RHigh)};
    QTest::newRow("10 I low") << 10 << QList<int>{int(TFactor::ICountsLow), int(TFactor::ILow)};
    QTest::newRow("12 I high") << 12 << QList<int>{int(TFactor::ICountsHigh), int(TFactor::IHigh)};
    QTest::newRow("14 U low") << 14 << QList<int>{int(TFactor::UCountsLow), int(TFactor::ULow)};
    QTest::newRow("16 U high") << 16 << QList<int>{int(TFactor::UCountsHigh), int(TFactor::UHigh)};
    QTest::newRow("18 fills nothing") << 18 << QList<int>{};
}

void TestLiveReadings::peltaReadingsByState()
{
    QFETCH(int, state);
    QFETCH(QList<int>, counts);
    TRecordingPage page;
    // The engine writes into the recording page, whose live, factors, references and timebase
    // members the checks below read back.
    TCalibrationEngine engine(page, {QLocale::c(), {}});
    GoTo(engine, state);
    // Confirms that GoTo landed in the state the row names before any reading arrives.
    QCOMPARE(int(engine.CalibrationProcedureState()), state);

    // Zero-initialised, so every field not set below enters as 0.
    TRealtime r{};
    r.resistance = 1000000;
    r.adc_resistance = 4001200;
    r.temperature = -1250;
    r.current = 10000;
    r.adc_current = -3; // enters the filter as 0
    r.battery = 72;
    r.adc_battery = 32400;
    r.pwm_voltage = 10;
    r.pwm = 100;
    engine.NewPeltaRealtime(r); // the large values jump from 0, the battery's creeps up
    // The second reading moves both resistance and current by 100. Each shows only a tenth of
    // that, 1000010 and 10010, because the step is small enough to be filtered.
    r.resistance = 1000100;
    r.current = 10100;
    engine.NewPeltaRealtime(r);

    // The live texts are checked in every state the rows visit, including those that fill no
    // factor. The resistance text equals SlowRealtimedata, so the page shows the filtered value
    // and not the raw one.
    const TLiveTexts expected{"1000010", "4001200", "-1250", "1000", "100", "10010", "0", "14", "32400"};
    QCOMPARE(page.live, expected);
    QCOMPARE(engine.SlowRealtimedata.resistance, 1000010u);

    // The text each factor would take from these two readings. Low and high of a quantity read
    // alike, so only the state decides which of the two is written.
    const QMap<TFactor, QString> values{
        {TFactor::RCountsLow, "4001200"}, {TFactor::RLow, "1000010"}, {TFactor::RCountsHigh, "4001200"},
        {TFactor::RHigh, "1000010"},      {TFactor::ICountsLow, "0"}, {TFactor::ILow, "10010"},
        {TFactor::ICountsHigh, "0"},      {TFactor::IHigh, "10010"},   {TFactor::UCountsLow, "100"},
        {TFactor::ULow, "1000"},          {TFactor::UCountsHigh, "100"}, {TFactor::UHigh, "1000"}};
    // Builds the expected map from the row's factors alone, so a field written outside them makes
    // the comparison fail.
    QMap<TFactor, QString> filled;
    for (int f : counts)
        filled[TFactor(f)] = values[TFactor(f)];
    QCOMPARE(page.factors, filled);
}

void TestLiveReadings::referenceReadingsByState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("quantity"); // of the reading; never looked at
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("point");    // -1: the time base field, -2: nothing
    QTest::addColumn<QString>("text");
    // Resistance and voltage readings are written unscaled and current readings times 100, each
    // rounded half to even: 1012.5 becomes 1012, 20037.5 becomes 20038, 1000.5 becomes 1000 and
    // 3999.5 becomes 4000.
    QTest::newRow("2, a half to even below") << 2 << int(tamResistance) << 882500.5 << int(TCalPoint::RLow) << "882500";
    QTest::newRow("6, a half to even above") << 6 << int(tamResistance) << 1309001.5 << int(TCalPoint::RHigh) << "1309002";
    QTest::newRow("10, mA times 100") << 10 << int(tamCurrent) << 10.125 << int(TCalPoint::ILow) << "1012";
    // 882.2 times 100 gives 88220: the state, not the reading's quantity, decides the field and
    // the scale.
    QTest::newRow("10, a resistance queued before the change") << 10 << int(tamResistance) << 882.2
                                                              << int(TCalPoint::ILow) << "88220";
    QTest::newRow("12") << 12 << int(tamCurrent) << 200.375 << int(TCalPoint::IHigh) << "20038";
    QTest::newRow("14") << 14 << int(tamVoltage) << 1000.5 << int(TCalPoint::ULow) << "1000";
    QTest::newRow("16") << 16 << int(tamVoltage) << 3999.5 << int(TCalPoint::UHigh) << "4000";
    QTest::newRow("18, the user's decimal comma") << 18 << int(tamFrequency) << 1.0004 << -1 << "1,0004";
    QTest::newRow("4 fills nothing") << 4 << int(tamResistance) << 882.2 << -2 << "";
}

void TestLiveReadings::referenceReadingsByState()
{
    QFETCH(int, state);
    QFETCH(int, quantity);
    QFETCH(double, value);
    QFETCH(int, point);
    QFETCH(QString, text);
    TRecordingPage page;
    TCalibrationEngine engine(page, {German, {}});
    GoTo(engine, state);
    // The quantity from the row goes into the reading, yet the expected field and text depend on
    // the state alone.
    engine.NewAgilentData(TAgilentRealtime{TAgilentMeasurementType(quantity), value});
    // Each row expects the time base or one reference to be filled, or neither. Anything written
    // to the other one fails the test.
    if (point == -1)
        QCOMPARE(page.timebase, text);
    else
        QVERIFY(page.timebase.isEmpty());
    if (point >= 0)
        QCOMPARE(page.references, (QMap<TCalPoint, QString>{{TCalPoint(point), text}}));
    else
        QVERIFY(page.references.isEmpty());
}

void TestLiveReadings::resultsFromTheFields()
{
    TRecordingPage page;
    TCalibrationEngine engine(page, {German, {}});
    // These are fields as a technician might leave them. Resistance and voltage texts are divided
    // by 1000 (882310 gives 882.31, 4012,5 gives 4.0125), current texts by 100 (1002 gives 10.02),
    // and the time base is read unscaled.
    page.factors = {{TFactor::RLow, "882310"}, {TFactor::RHigh, "1309000"}, {TFactor::ILow, "1002"},
                    {TFactor::IHigh, "20010"}, {TFactor::ULow, "abc"},      {TFactor::UHigh, "4012,5"}};
    page.references = {{TCalPoint::RLow, "882200"}, {TCalPoint::RHigh, ""}, {TCalPoint::ILow, "1000"},
                       {TCalPoint::IHigh, "20000"}, {TCalPoint::ULow, "1000"}, {TCalPoint::UHigh, "inf"}};
    page.timebase = "1,0004";
    const TCalResult r = engine.CopyResults();
    // Completed holds even though three of the fields yield 0.
    QVERIFY(r.Completed);
    QCOMPARE(r.PeltaRLow, 882.31);
    QCOMPARE(r.AgilentRLow, 882.2);
    QCOMPARE(r.PeltaRHigh, 1309.0);
    QCOMPARE(r.AgilentRHigh, 0.0); // empty
    QCOMPARE(r.PeltaILow, 10.02);
    QCOMPARE(r.AgilentILow, 10.0);
    QCOMPARE(r.PeltaIHigh, 200.1);
    QCOMPARE(r.AgilentIHigh, 200.0);
    QCOMPARE(r.PeltaULow, 0.0); // unreadable
    QCOMPARE(r.AgilentULow, 1.0);
    QCOMPARE(r.PeltaUHigh, 4.0125); // typed by hand, in the user's format
    QCOMPARE(r.AgilentUHigh, 0.0);  // no finite number
    QCOMPARE(r.AgilentFHigh, 1.0004);
}

QTEST_GUILESS_MAIN(TestLiveReadings)
#include "tst_livereadings.moc"
