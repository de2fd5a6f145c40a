// The adjustment factor rules without an instrument: what get shows, what
// default fills in, what put writes, and the command line's key=value form.
#include "AdjustmentFactors.h"
#include "FactorLines.h"
#include "PeltaClock.h"

#include <QTest>

namespace {

// A fixed locale, so shown dates match the expected texts whatever the machine's locale is.
const QLocale English(QLocale::English, QLocale::UnitedStates);
// A leap day, so the next calibration date has to fall back to 28 February of the following year.
const QDate Today(2024, 2, 29);

// A record whose every factor differs from the others, so a field mixed up
// with another shows.
TServiceSettings Distinct()
{
    // Value-initialised, so fields not set below, such as the spare date byte, start at zero.
    TServiceSettings s{};
    s.serialnum = 20417;
    s.cd.resistance = TCalibrate_r{4001200, 5601200, 1000000, 1400000};
    s.cd.current = TCalibrate_i{1000, 20000, 1560, 31960};
    s.cd.heater = TCalibrate_h{101, 402, 1003, 4004};
    // This date has a time other than midnight, which get shows. next_c_date is at midnight, which
    // get shows as a date only.
    s.cd.last_c_date = ClockAt(2021, 12, 6, 14, 32, 10);
    s.cd.next_c_date = ClockAt(2023, 12, 6);
    return s;
}

// The page texts that show s unchanged: QString::number of each factor value, in FactorTable
// order. Used both as a starting page and as expected values.
TFactorTexts TextsOf(const TServiceSettings &s)
{
    TFactorTexts texts;
    for (const TFactorInfo &info : FactorTable())
        texts[info.factor] = QString::number(FactorValue(s, info.factor));
    return texts;
}

// The English short date form that the page uses; 2025-02-28, for example, gives 2/28/25.
QString Date(QDate d) { return English.toString(d, English.dateFormat(QLocale::ShortFormat)); }

} // namespace

// Lets QTest data columns hold a clock value.
Q_DECLARE_METATYPE(TPeltaTimeDate)

class TestAdjustmentFactors : public QObject {
    Q_OBJECT
private slots:
    void getShowsEveryFieldInItsPlace();
    void getWithADateThatIsNone_data();
    void getWithADateThatIsNone();
    void defaultThenPutWritesTheFactoryPoints();
    void putReadsEachText_data();
    void putReadsEachText();
    void putTakesReferencesAndKeepsCounts();
    void rangeErrorStopsPartWay();
    void nextCalibrationDate_data();
    void nextCalibrationDate();
    void commandLineLinesAndChanges();
    void commandLineRefusals_data();
    void commandLineRefusals();
};

void TestAdjustmentFactors::getShowsEveryFieldInItsPlace()
{
    const TServiceSettings s = Distinct();
    TFactorTexts texts;
    // A reference text set before get, so the test can check that get leaves the reference column
    // alone.
    texts[TCalPoint::ILow] = QStringLiteral("kept");
    ShowServiceSettings(texts, s, English);
    // The order follows the factor indices, not the struct: each value comes before its counts.
    // Index 1 is r_low 1000000 and index 2 its counts 4001200, although the struct holds the
    // counts first.
    const QStringList expected{"20417", "1000000", "4001200", "1400000", "5601200", "1000", "1560",
                               "20000", "31960", "1003", "101", "4004", "402"};
    for (int n = 0; n < FactorCount; ++n)
        QCOMPARE(texts.values[n], expected[n]);
    // A time other than midnight is shown; midnight is not.
    QCOMPARE(texts.lastCalibration, QStringLiteral("12/6/21 2:32:10 PM"));
    QCOMPARE(texts.nextCalibration, QStringLiteral("12/6/23"));
    QCOMPARE(texts[TCalPoint::ILow], QStringLiteral("kept")); // the reference column is not touched
}

void TestAdjustmentFactors::getWithADateThatIsNone_data()
{
    // Each row spoils one date so it is no valid date. lastShown says whether the last date was
    // already shown when the next one failed.
    QTest::addColumn<TPeltaTimeDate>("last");
    QTest::addColumn<TPeltaTimeDate>("next");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("lastShown");
    // Month 0, 31 April and hour 24 are each out of range for the last date, while the next date
    // stays valid.
    QTest::newRow("last month 0") << ClockAt(2021, 0, 6) << ClockAt(2023, 12, 6) << InvalidLastCalibrationMessage << false;
    QTest::newRow("last 31 April") << ClockAt(2021, 4, 31) << ClockAt(2023, 12, 6) << InvalidLastCalibrationMessage << false;
    QTest::newRow("last hour 24") << ClockAt(2021, 4, 30, 24) << ClockAt(2023, 12, 6) << InvalidLastCalibrationMessage << false;
    // 2023 is no leap year, so 29 February does not exist in it.
    QTest::newRow("next 29 Feb 2023") << ClockAt(2021, 4, 30) << ClockAt(2023, 2, 29) << InvalidNextCalibrationMessage << true;
    QTest::newRow("next year 0") << ClockAt(2021, 4, 30) << ClockAt(0, 1, 1) << InvalidNextCalibrationMessage << true;
}

void TestAdjustmentFactors::getWithADateThatIsNone()
{
    QFETCH(TPeltaTimeDate, last);
    QFETCH(TPeltaTimeDate, next);
    QFETCH(QString, message);
    QFETCH(bool, lastShown);
    TServiceSettings s = Distinct();
    s.cd.last_c_date = last;
    s.cd.next_c_date = next;
    TFactorTexts texts;
    texts.lastCalibration = QStringLiteral("old last");
    texts.nextCalibration = QStringLiteral("old next");
    // Get throws at the first date it cannot show; the checks after the catch show what it filled
    // before throwing.
    try {
        ShowServiceSettings(texts, s, English);
        QFAIL("a date that is none was shown");
    } catch (const EInvalidCalibrationDate &e) {
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }
    QCOMPARE(texts.values, TextsOf(s).values); // the numbers are filled all the same
    // The last date is shown before the next one is read, so only a bad last date leaves its old
    // text in place.
    QCOMPARE(texts.lastCalibration, lastShown ? Date(QDate(2021, 4, 30)) : QStringLiteral("old last"));
    QCOMPARE(texts.nextCalibration, QStringLiteral("old next"));
}

void TestAdjustmentFactors::defaultThenPutWritesTheFactoryPoints()
{
    TFactorTexts texts;
    // Default resets the serial number too: the typed text is replaced, and put then writes 0.
    texts[TFactor::SerialNumber] = QStringLiteral("typed");
    SetDefaultFactors(texts, Today, English);
    QCOMPARE(texts[TCalPoint::RLow], QStringLiteral("886930"));
    QCOMPARE(texts[TCalPoint::UHigh], QStringLiteral("4000"));
    QCOMPARE(texts.lastCalibration, Date(Today));
    // One year on from 29 February 2024 falls back to 28 February 2025.
    QCOMPARE(texts.nextCalibration, Date(QDate(2025, 2, 28)));

    // Put with the defaulted texts writes the factory points, and both dates are written at
    // midnight.
    const TServiceSettings s = ServiceSettingsToWrite(texts, Today, English);
    QCOMPARE(s.serialnum, 0u);
    QCOMPARE(s.cd.resistance.adc_low, 800000u);
    QCOMPARE(s.cd.resistance.adc_high, 16000000u);
    QCOMPARE(s.cd.resistance.r_low, 886930u);
    QCOMPARE(s.cd.resistance.r_high, 1299300u);
    QCOMPARE(s.cd.current.i_low, 0u);
    QCOMPARE(s.cd.current.i_high, 40000u);
    QCOMPARE(s.cd.current.adc_low, 8388607u);
    QCOMPARE(s.cd.current.adc_high, 11000000u);
    QCOMPARE(s.cd.heater.pwm_low, 100);
    QCOMPARE(s.cd.heater.pwm_high, 400);
    QCOMPARE(s.cd.heater.v_low, 1000);
    QCOMPARE(s.cd.heater.v_high, 4000);
    QCOMPARE(CalibrationDateTime(s.cd.last_c_date), QDateTime(Today, QTime(0, 0)));
    QCOMPARE(CalibrationDateTime(s.cd.next_c_date), QDateTime(QDate(2025, 2, 28), QTime(0, 0)));
}

void TestAdjustmentFactors::putReadsEachText_data()
{
    QTest::addColumn<int>("factor");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("written"); // -1: a range error
    auto row = [](const char *name, TFactor f, const char *text, qint64 written) {
        QTest::newRow(name) << static_cast<int>(f) << QString::fromUtf8(text) << written;
    };
    // Texts that are no integer, decimals included, take a fixed fallback for their field rather
    // than being rounded: 882200.5 for r_low writes 882200, and 4.5 for u_high writes 4500.
    row("decimal number, r_low fallback", TFactor::RLow, "882200.5", 882200);
    row("empty, r_high fallback", TFactor::RHigh, "", 1309000);
    row("text, i_high fallback", TFactor::IHigh, "abc", 4000);
    // Blanks around the number and a leading plus sign are both accepted.
    row("blanks around", TFactor::ICountsLow, " 42 ", 42);
    row("plus sign", TFactor::ILow, "+7", 7);
    // A leading $ is not read as hexadecimal; the text takes the counts fallback 32767 like any
    // other non-integer.
    row("hex is no integer here", TFactor::RCountsHigh, "$10", 32767);
    row("u_high fallback", TFactor::UHigh, "4.5", 4500);
    row("u_counts_high fallback", TFactor::UCountsHigh, "x", 32767);
    // 4294967295 is accepted for a 32-bit field and 65535 for a heater field. One above the 32-bit
    // limit, or 70000 for a heater field, is a range error.
    row("largest 32-bit", TFactor::SerialNumber, "4294967295", 4294967295);
    row("largest heater", TFactor::UHigh, "65535", 65535);
    row("32-bit overflow", TFactor::SerialNumber, "4294967296", -1);
    row("beyond 64 bits", TFactor::RCountsLow, "99999999999999999999999", -1);
    row("heater 70000", TFactor::UHigh, "70000", -1);
    // Negative integers are range errors, but "-0" reads as 0.
    row("negative counts", TFactor::RCountsLow, "-1", -1);
    row("negative pwm", TFactor::UCountsLow, "-5", -1);
    row("minus zero", TFactor::ULow, "-0", 0);
}

void TestAdjustmentFactors::putReadsEachText()
{
    QFETCH(int, factor);
    QFETCH(QString, text);
    QFETCH(qint64, written);
    const auto f = static_cast<TFactor>(factor);
    // Starts from the texts that show Distinct, so only the one changed field differs from the
    // expected record.
    TFactorTexts texts = TextsOf(Distinct());
    texts[f] = text;
    if (written < 0) {
        try {
            ServiceSettingsToWrite(texts, Today, English);
            QFAIL("no range error");
        } catch (const EFactorRangeError &e) {
            QCOMPARE(e.Factor(), f);
            // The message quotes the factor's key and the trimmed text, as in "u_high=70000: value
            // out of range.".
            QCOMPARE(QString::fromUtf8(e.what()),
                     QLatin1String(InfoOf(f).key) + u'=' + text.trimmed() + QStringLiteral(": value out of range."));
        }
        return;
    }
    TServiceSettings expected = Distinct();
    SetFactorValue(expected, f, static_cast<uint32_t>(written));
    const TServiceSettings s = ServiceSettingsToWrite(texts, Today, English, Distinct());
    // Every factor is compared, so a text written into the wrong field shows up as two mismatches.
    for (const TFactorInfo &info : FactorTable())
        QCOMPARE(FactorValue(s, info.factor), FactorValue(expected, info.factor));
}

void TestAdjustmentFactors::putTakesReferencesAndKeepsCounts()
{
    TFactorTexts texts = TextsOf(Distinct());
    // Filled reference texts take the place of the value fields of the same points when put
    // writes.
    texts[TCalPoint::RLow] = QStringLiteral("882250");
    texts[TCalPoint::IHigh] = QStringLiteral("20010");
    texts[TCalPoint::UHigh] = QStringLiteral("4012");
    // Put overwrites both date texts with today and the next date, whatever was typed in them.
    texts.lastCalibration = QStringLiteral("typed over");
    const TServiceSettings s = ServiceSettingsToWrite(texts, Today, English);
    QCOMPARE(s.cd.resistance.r_low, 882250u);
    QCOMPARE(s.cd.current.i_high, 20010u);
    QCOMPARE(s.cd.heater.v_high, 4012);
    QCOMPARE(s.cd.resistance.r_high, 1400000u); // empty reference: the value field as it was
    // The page shows what was written; the counts stay as they were.
    QCOMPARE(texts[TFactor::RLow], QStringLiteral("882250"));
    QCOMPARE(texts[TFactor::UHigh], QStringLiteral("4012"));
    // The expected page values: Distinct's texts with just the three referenced value fields
    // replaced.
    QCOMPARE(texts.values, [] {
        TFactorTexts t = TextsOf(Distinct());
        t[TFactor::RLow] = "882250";
        t[TFactor::IHigh] = "20010";
        t[TFactor::UHigh] = "4012";
        return t.values;
    }());
    QCOMPARE(texts.lastCalibration, Date(Today));
    QCOMPARE(texts.nextCalibration, Date(QDate(2025, 2, 28)));
}

void TestAdjustmentFactors::rangeErrorStopsPartWay()
{
    TFactorTexts texts = TextsOf(Distinct());
    texts.lastCalibration = QStringLiteral("old last");
    // References are copied in factor order until the first range error. The field after the
    // culprit keeps its old text, and the dates are not updated.
    texts[TCalPoint::RHigh] = QStringLiteral("1309100");
    texts[TCalPoint::IHigh] = QStringLiteral("-3");
    texts[TCalPoint::ULow] = QStringLiteral("999");
    QVERIFY_THROWS_EXCEPTION(EFactorRangeError, ServiceSettingsToWrite(texts, Today, English));
    QCOMPARE(texts[TFactor::RHigh], QStringLiteral("1309100")); // copied before the error
    QCOMPARE(texts[TFactor::IHigh], QStringLiteral("-3"));      // the culprit, copied
    QCOMPARE(texts[TFactor::ULow], QStringLiteral("1003"));     // after it: not reached
    QCOMPARE(texts.lastCalibration, QStringLiteral("old last"));
}

void TestAdjustmentFactors::nextCalibrationDate_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("next");
    // One year on, with 29 February falling back to 28 February when the next year has none.
    QTest::newRow("29 February") << QDate(2024, 2, 29) << QDate(2025, 2, 28);
    // 28 February stays 28 February even when the next year is a leap year.
    QTest::newRow("28 February before a leap year") << QDate(2023, 2, 28) << QDate(2024, 2, 28);
    QTest::newRow("31 December") << QDate(2025, 12, 31) << QDate(2026, 12, 31);
    QTest::newRow("1 March") << QDate(2026, 3, 1) << QDate(2027, 3, 1);
}

void TestAdjustmentFactors::nextCalibrationDate()
{
    QFETCH(QDate, today);
    QFETCH(QDate, next);
    QCOMPARE(NextCalibrationDate(today), next);
}

void TestAdjustmentFactors::commandLineLinesAndChanges()
{
    TServiceSettings read = Distinct();
    // A spare byte set so the test can check that FactorsToWrite passes it through.
    read.cd.last_c_date.dummy_byte = 0x5A;
    // Month 13 gives a next date that cannot be shown; FactorLines writes it as invalid instead of
    // throwing.
    read.cd.next_c_date = ClockAt(2023, 13, 1);
    const QStringList lines = FactorLines(read);
    // The lines follow the same factor order as the page, followed by both dates in ISO form with
    // seconds.
    QCOMPARE(lines, (QStringList{"serial_number=20417", "r_low=1000000", "r_counts_low=4001200", "r_high=1400000",
                                 "r_counts_high=5601200", "i_low=1000", "i_counts_low=1560", "i_high=20000",
                                 "i_counts_high=31960", "u_low=1003", "u_counts_low=101", "u_high=4004",
                                 "u_counts_high=402", "last_calibration=2021-12-06T14:32:10",
                                 "next_calibration=invalid"}));

    // Named fields change, a text that is no integer takes the fallback, the
    // rest and the spare bytes stay, the dates move on.
    const TServiceSettings changed = FactorsToWrite(
        read, {ParseFactorChange("r_low=882100"), ParseFactorChange("i_high=1.5"), ParseFactorChange("u_low=")},
        false, Today);
    // The empty u_low text gives 0, not the 1003 that was read, and i_high=1.5 gives the fallback
    // 4000.
    QCOMPARE(changed.cd.resistance.r_low, 882100u);
    QCOMPARE(changed.cd.current.i_high, 4000u);
    QCOMPARE(changed.cd.heater.v_low, 0);
    QCOMPARE(changed.cd.resistance.adc_high, read.cd.resistance.adc_high);
    QCOMPARE(changed.serialnum, read.serialnum);
    QCOMPARE(changed.cd.last_c_date.dummy_byte, 0x5A);
    // From index 13 on are the two date lines. With the defaults flag false, the dates still move
    // to today and one year later.
    QCOMPARE(FactorLines(changed).mid(13),
             (QStringList{"last_calibration=2024-02-29T00:00:00", "next_calibration=2025-02-28T00:00:00"}));

    // Defaults keep the instrument's serial number unless one is given.
    QCOMPARE(FactorsToWrite(read, {}, true, Today).serialnum, 20417u);
    // With the defaults flag set, the factory values replace what was read; r_low, for example,
    // becomes 886930.
    QCOMPARE(FactorsToWrite(read, {}, true, Today).cd.resistance.r_low, 886930u);
    // Named changes are applied after the defaults, so both the given serial number and the given
    // r_low win.
    const TServiceSettings renamed = FactorsToWrite(read, {ParseFactorChange("serial_number=7"),
                                                           ParseFactorChange("r_low=5")}, true, Today);
    QCOMPARE(renamed.serialnum, 7u);
    QCOMPARE(renamed.cd.resistance.r_low, 5u); // not overwritten by the factory value
}

void TestAdjustmentFactors::commandLineRefusals_data()
{
    QTest::addColumn<QString>("argument");
    // Each row breaks one rule: no equals sign, a key not in the table, or one of the two date
    // keys, which cannot be set from the command line.
    QTest::newRow("no equals sign") << "r_low";
    QTest::newRow("unknown key") << "r_lo=1";
    QTest::newRow("a date") << "last_calibration=2020-01-01";
    QTest::newRow("the other date") << "next_calibration=2020-01-01";
}

void TestAdjustmentFactors::commandLineRefusals()
{
    QFETCH(QString, argument);
    QVERIFY_THROWS_EXCEPTION(EFactorKeyError, ParseFactorChange(argument));
}

QTEST_GUILESS_MAIN(TestAdjustmentFactors)
#include "tst_adjustmentfactors.moc"
