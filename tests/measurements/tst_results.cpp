// Derived results and the forty summary rows: scaling, unit systems, the
// out-of-range rule, number texts and the user's formats.
#include "DateTimeText.h"
#include "MeasurementFixture.h"
#include "MeasurementSummary.h"
#include "NumberText.h"
#include "ResultRows.h"
#include "SummaryModel.h"

#include <QTest>

#include "SummaryKeys.h"

// Lets a whole record be a column of rowValue's test data.
Q_DECLARE_METATYPE(TMeasurement)

namespace {

const QLocale Dot(QLocale::English, QLocale::UnitedKingdom); // dd/MM/yyyy, decimal point
const QLocale Comma(QLocale::Dutch, QLocale::Netherlands);   // dd-MM-yyyy, decimal comma

// Record 1 with only its measurand changed. The measurand picks the unit system of the result
// rows, and 7 stands for a value with no unit system of its own.
TMeasurement InUnits(uint16_t measurand)
{
    TMeasurement m = MakeMeasurement(1);
    m.settings.RamSettings.SetupSettings.measurand = measurand;
    return m;
}

// The expected keys in SI units. The BTU cases copy this list and change only the rows that carry
// a unit.
const QStringList &SiKeys = SiSummaryKeys;

QStringList KeysOf(const QList<TSummaryRow> &rows)
{
    QStringList keys;
    for (const TSummaryRow &row : rows)
        keys << row.key;
    return keys;
}

} // namespace

// Table-driven tests of the result functions: each _data slot fills the rows that the slot of the
// same name then checks one by one.
class TestResults : public QObject {
    Q_OBJECT
private slots:
    void numberText_data();
    void numberText();
    void siKeys();
    void btuKeys_data();
    void btuKeys();
    void outOfRange_data();
    void outOfRange();
    void rowValue_data();
    void rowValue();
    void withheldRowsKeepTheirNumber();
    void summaryModel();
    void dateTimeValues_data();
    void dateTimeValues();
};

void TestResults::numberText_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");
    // These rows fix NumberText's rules: no exponent, no thousands separator, trailing zeros
    // dropped, at most 15 significant digits, and negative zero written as 0. For example, 2/3
    // becomes 0.666666666666667, 0.9999999999999999 rounds up to 1, and 123456789012345678 keeps
    // 15 digits followed by zeros.
    QTest::newRow("zero") << 0.0L << Dot << "0";
    QTest::newRow("negative zero") << -0.0L << Dot << "0";
    QTest::newRow("whole") << 3.0L << Dot << "3";
    QTest::newRow("trailing zero dropped") << 21.50L << Dot << "21.5";
    QTest::newRow("negative") << -1.25L << Dot << "-1.25";
    QTest::newRow("decimal comma") << 1.2345L << Comma << "1,2345";
    QTest::newRow("no thousands separator") << 743000.5L << Comma << "743000,5";
    QTest::newRow("small stays plain") << 0.00005779L << Dot << "0.00005779";
    QTest::newRow("15 digits, rounded") << 2.0L / 3.0L << Dot << "0.666666666666667";
    QTest::newRow("rounding carries") << 0.9999999999999999L << Dot << "1";
    QTest::newRow("large stays plain") << 123456789012345678.0L << Dot << "123456789012346000";
}

void TestResults::numberText()
{
    QFETCH(long double, value);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(NumberText(value, locale), expected);
}

void TestResults::siKeys()
{
    // Both SI measurands and the unknown 7 give exactly the SI keys, in the same order.
    for (uint16_t measurand : {L_W_MK, R_W_MK, uint16_t(7)}) {
        const QList<TSummaryRow> rows = SummaryRows(InUnits(measurand), Dot);
        QCOMPARE(KeysOf(rows), SiKeys);
    }
}

void TestResults::btuKeys_data()
{
    QTest::addColumn<uint16_t>("measurand");
    QTest::newRow("conductivity in BTU") << L_BTU_HRFTF;
    QTest::newRow("resistivity in BTU") << R_BTU_HRFTF;
}

void TestResults::btuKeys()
{
    QFETCH(uint16_t, measurand);
    const QStringList keys = KeysOf(SummaryRows(InUnits(measurand), Dot));
    // The row count stays ResultRowCount in either unit system.
    QCOMPARE(keys.size(), ResultRowCount);
    QStringList expected = SiKeys;
    // Indexes here are 0-based, so 4 and 6 are rows 5 and 7, average conductivity and average
    // resistivity.
    expected[4] = "Thermal conductivity in [BTU/(hr·ft·°F)]";
    expected[6] = "Thermal resistivity in [(hr·ft·°F)/BTU]";
    // n runs from 0 to 3 for 50, 60, 70 and 80 percent. Indexes 25 to 28 are conductivity and 29
    // to 32 are resistivity, which are rows 26 to 33.
    for (int n = 0; n < 4; ++n) {
        const int percent = 50 + 10 * n;
        expected[25 + n] = QString("Thermal conductivity in [BTU/(hr·ft·°F)] at %1% heating time").arg(percent);
        expected[29 + n] = QString("Thermal resistivity in [(hr·ft·°F)/BTU] at %1% heating time").arg(percent);
    }
    QCOMPARE(keys, expected);
}

void TestResults::outOfRange_data()
{
    QTest::addColumn<uint16_t>("measurand");
    QTest::newRow("SI") << L_W_MK;
    QTest::newRow("BTU") << R_BTU_HRFTF;
}

void TestResults::outOfRange()
{
    QFETCH(uint16_t, measurand);
    TMeasurement m = InUnits(measurand);
    // The flag is set on a record in each unit system in turn.
    m.warnings.out_of_range = 1;
    // Nonzero values in l_avg and r[3] make sure a withheld row cannot pass by showing a real
    // number.
    m.l_avg = 12345;
    m.r[3] = 8100;
    const QList<TSummaryRow> rows = SummaryRows(m, Dot);
    QCOMPARE(rows.size(), ResultRowCount);

    // Withheld rows lose the unit from their key and show -out of range- as their value. Each text
    // is fixed exactly here.
    const QStringList withheld = {
        "Thermal conductivity=-out of range-",
        "Thermal conductivity standard deviation=-out of range-",
        "Thermal resistivity=-out of range-",
        "Thermal resistivity standard deviation=-out of range-",
        "Thermal conductivity at 50% heating time=-out of range-",
        "Thermal conductivity at 60% heating time=-out of range-",
        "Thermal conductivity at 70% heating time=-out of range-",
        "Thermal conductivity at 80% heating time=-out of range-",
        "Thermal resistivity at 50% heating time=-out of range-",
        "Thermal resistivity at 60% heating time=-out of range-",
        "Thermal resistivity 70% heating time=-out of range-",
        "Thermal resistivity 80% heating time=-out of range-",
    };
    QStringList lines;
    // Row numbers here are 1-based, hence row - 1. These are the rows the BTU test relabels, plus
    // 6 and 8, the standard deviations.
    for (int row : {5, 6, 7, 8, 26, 27, 28, 29, 30, 31, 32, 33})
        lines << SummaryLine(rows[row - 1]);
    QCOMPARE(lines, withheld);
    // The rest of the summary is untouched by the flag.
    for (int row : {1, 4, 9, 14, 19, 20, 25, 34, 40})
        QCOMPARE(rows[row - 1].key, SiKeys[row - 1]);
}

void TestResults::rowValue_data()
{
    QTest::addColumn<TMeasurement>("measurement");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("line");

    // The locale defaults to Dot. Each row names a 1-based summary row and the whole line expected
    // for it.
    auto add = [](const char *name, const TMeasurement &m, int row, const QString &line, const QLocale &locale = Dot) {
        QTest::newRow(name) << m << locale << row << line;
    };
    TMeasurement m = InUnits(L_W_MK);
    // Conductivity counts in steps of 0.0001 W/(m·K), so 12345 is 1.2345.
    m.l_avg = 12345;
    add("SI conductivity", m, 5, "Thermal conductivity in [W/(m·K)]=1.2345");
    add("SI conductivity, decimal comma", m, 5, "Thermal conductivity in [W/(m·K)]=1,2345", Comma);

    m = InUnits(L_BTU_HRFTF);
    // 10000 is 1 W/(m·K), which shows the BTU factor 0.5779. 12345 then gives 1.2345 × 0.5779 =
    // 0.71341755.
    m.l_avg = 10000;
    add("BTU conductivity 1", m, 5, "Thermal conductivity in [BTU/(hr·ft·°F)]=0.5779");
    m.l_avg = 12345;
    add("BTU conductivity", m, 5, "Thermal conductivity in [BTU/(hr·ft·°F)]=0.71341755");
    m.l[2] = 12345;
    add("BTU conductivity at 70%", m, 28, "Thermal conductivity in [BTU/(hr·ft·°F)] at 70% heating time=0.71341755");
    // The standard deviation is scaled the same way, and the key of row 6 carries no unit.
    m.l_sd = 10000;
    add("BTU conductivity deviation", m, 6, "Thermal conductivity standard deviation=0.5779");

    m = InUnits(R_BTU_HRFTF);
    // Resistivity is divided by the same factor. 5779 is 0.5779 in SI, which is exactly 1 in BTU.
    // 8100 is 0.81 / 0.5779 = 1.40162657899291, cut to 15 significant digits.
    m.r_avg = 5779;
    add("BTU resistivity of the factor", m, 7, "Thermal resistivity in [(hr·ft·°F)/BTU]=1");
    m.r_avg = 8100;
    add("BTU resistivity", m, 7, "Thermal resistivity in [(hr·ft·°F)/BTU]=1.40162657899291");
    add("BTU resistivity, decimal comma", m, 7, "Thermal resistivity in [(hr·ft·°F)/BTU]=1,40162657899291", Comma);
    m.r_sd = 8100;
    add("BTU resistivity deviation", m, 8, "Thermal resistivity standard deviation=1.40162657899291");
    m.r[0] = 8100;
    add("BTU resistivity at 50%", m, 30, "Thermal resistivity in [(hr·ft·°F)/BTU] at 50% heating time=1.40162657899291");

    m = InUnits(R_W_MK);
    m.r_avg = 8100;
    // The largest 32-bit value, 4294967295, must show as 429496.7295 in SI, without overflow or an
    // exponent.
    m.l_avg = 4294967295u;
    add("SI resistivity", m, 7, "Thermal resistivity in [m·K/W]=0.81");
    add("largest conductivity", m, 5, "Thermal conductivity in [W/(m·K)]=429496.7295");

    m = InUnits(7);
    m.l_avg = 12345;
    add("unknown measurand is SI", m, 5, "Thermal conductivity in [W/(m·K)]=1.2345");

    m = MakeMeasurement(1);
    auto &setup = m.settings.RamSettings.SetupSettings;
    // Each field has its own scale, as the lines below show: voltage 35 is 3.5 V, start
    // temperature -1250 is -1.25 °C, currents 11999 and 12000 are 119.99 and 120 mA, and heater
    // resistance 4250 is 42.5. The interval of 1000 is shown as it is.
    setup.voltage = 35;
    setup.measure_time = 1000;
    setup.r_heater = 4250;
    // This value and the module serial are above the signed 32-bit range, so they must be shown as
    // unsigned numbers.
    setup.neelde_nr = 4294967295u;
    m.start_temperature = -1250;
    m.i_min = 11999;
    m.i_avg = 12000;
    // The warning is shown as the stored number, 2, not as yes or no.
    m.warnings.i_unstable = 2;
    m.settings.status.su_warnings.battery_low = 1;
    m.settings.status.software_nr = 112;
    m.settings.FlashSettings.ServiceSettings.serialnum = 3000000000u;
    add("heating voltage", m, 14, "Heating voltage in [V]=3.5");
    add("heating voltage, decimal comma", m, 14, "Heating voltage in [V]=3,5", Comma);
    add("heating interval", m, 15, "Heating interval in [s]=1000");
    add("starting temperature", m, 16, "Starting temperature in [°C]=-1.25");
    add("minimum current", m, 17, "Minimum current during measurement in [mA]=119.99");
    add("average current", m, 19, "Average current during measurement in [mA]=120");
    add("warning stored as 2", m, 24, "Warning \"Current unstable\"=2");
    add("battery warning", m, 25, "Warning \"Battery voltage low\"=1");
    add("needle serial, unsigned", m, 35, "Needle serial number=4294967295");
    add("heater resistance", m, 36, "Heater resistance  in [Ω/m]=42.5");
    add("module serial, unsigned", m, 37, "Pelta module serial number=3000000000");
    add("firmware", m, 38, "Firmware version=112");
    // Needle types 0 and 1 have names; type 2 is shown as its number.
    add("needle type 0", m, 34, "Needle type=KV31");
    setup.needle_type = 1;
    add("needle type 1", m, 34, "Needle type=KV33");
    setup.needle_type = 2;
    add("needle type without a name", m, 34, "Needle type=2");

    // In the Dutch locale dates read day-month-year with dashes. A calibration at 00:00:00 still
    // shows its time.
    m = MakeMeasurement(1, ClockAt(2014, 5, 14, 10, 23, 45));
    m.settings.FlashSettings.ServiceSettings.cd.last_c_date = ClockAt(2013, 11, 2, 0, 0, 0);
    add("date", m, 3, "Date of measurement=14-05-2014", Comma);
    add("time", m, 4, "Time of measurement=10:23:45", Comma);
    add("calibration date", m, 39, "Date of last Pelta calibration=02-11-2013", Comma);
    add("calibration at midnight", m, 40, "Time of last Pelta calibration=00:00:00", Comma);
    // 29 February 2015 is not a real date, so both the date and the time fall back to day zero, 30
    // December 1899 at midnight.
    m.settings.timedate = ClockAt(2015, 2, 29, 10, 0, 0);
    add("invalid clock: date of day zero", m, 3, "Date of measurement=30-12-1899", Comma);
    add("invalid clock: midnight", m, 4, "Time of measurement=00:00:00", Comma);
    // An empty clock also gives day zero, here written with the Dot locale's slashes.
    m.settings.timedate = TPeltaTimeDate{};
    add("empty clock: date of day zero", m, 3, "Date of measurement=30/12/1899");

    m = MakeMeasurement(1);
    // 26 letters go into the project name but the row shows only the first 22. When no zero byte
    // ends the text, it ends at the end of the field.
    SetText(m.settings.RamSettings.UserSettings.project_name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    SetText(m.remarks.remark3, "pH=7 [wet]");
    // A zero first byte makes the operator empty even though a letter follows it.
    m.settings.RamSettings.UserSettings.operator_id[0] = 0;
    m.settings.RamSettings.UserSettings.operator_id[1] = 'X';
    // Two bytes above 127 are expected to come out as µ and €, so text fields are read one byte
    // per character, not as UTF-8.
    m.remarks.depth[0] = char(0xB5);
    m.remarks.depth[1] = char(0x80);
    add("text of 22 bytes without zero", m, 1, "Project=ABCDEFGHIJKLMNOPQRSTUV");
    add("text that starts with zero", m, 2, "Operator=");
    add("text with '=' and brackets", m, 13, "Remark 3=pH=7 [wet]");
    add("ANSI characters", m, 9, "Depth of measurement=µ€");
}

void TestResults::rowValue()
{
    QFETCH(TMeasurement, measurement);
    QFETCH(QLocale, locale);
    QFETCH(int, row);
    QFETCH(QString, line);
    const QList<TSummaryRow> rows = SummaryRows(measurement, locale);
    // The size is checked first, so a short list fails here before rows[row - 1] is read.
    QCOMPARE(rows.size(), ResultRowCount);
    QCOMPARE(SummaryLine(rows[row - 1]), line);
}

void TestResults::withheldRowsKeepTheirNumber()
{
    // The workbook shows the unit-system label with "out of range", so the
    // shared rows must keep labels, and mark the values as withheld.
    TMeasurement m = InUnits(L_BTU_HRFTF);
    // The value is 3 here and 1 in outOfRange; both values mark the record.
    m.warnings.out_of_range = 3;
    m.l_avg = 12345;
    // ResultRows, unlike SummaryRows, keeps the unit label and the number on a withheld row. It
    // only marks the row and leaves its text empty.
    const QList<TResultRow> rows = ResultRows(m, Dot);
    QCOMPARE(rows[4].label, "Thermal conductivity in [BTU/(hr·ft·°F)]");
    QVERIFY(rows[4].withheld);
    QVERIFY(rows[4].text.isEmpty());
    // The number is still 1.2345 × 0.5779, with 4 decimals kept beside it. Index 13, heating
    // voltage, is not withheld.
    QCOMPARE(double(rows[4].number), 0.71341755);
    QCOMPARE(rows[4].decimals, 4);
    QVERIFY(!rows[13].withheld);
}

void TestResults::summaryModel()
{
    // The model is built with the Dutch locale, so its value column uses the decimal comma.
    TSummaryModel model(Comma);
    TMeasurementClass shown;
    shown.Measurement = InUnits(L_W_MK);
    shown.Measurement.l_avg = 12345;
    // ShowMemorySlot takes the record by pointer, and the nullptr call below empties the model
    // again.
    model.ShowMemorySlot(&shown);
    QCOMPARE(model.rowCount(), ResultRowCount);
    QCOMPARE(model.columnCount(), 2);
    // Index 4 is summary row 5. KeyColumn holds the key and ValueColumn holds the value text.
    QCOMPARE(model.data(model.index(4, TSummaryModel::KeyColumn)).toString(), "Thermal conductivity in [W/(m·K)]");
    QCOMPARE(model.data(model.index(4, TSummaryModel::ValueColumn)).toString(), "1,2345");
    // Value looks a row up by its full key; record 1's heating interval is 2.
    QCOMPARE(model.Value("Heating interval in [s]"), "2");
    // Rows() must be the same list that SummaryRows builds for this record and locale.
    QCOMPARE(model.Rows(), SummaryRows(shown.Measurement, Comma));

    model.ShowMemorySlot(nullptr);
    QCOMPARE(model.rowCount(), 0);
}

void TestResults::dateTimeValues_data()
{
    // Values count days from 30 December 1899 at midnight, and the fraction is the time of day, so
    // 41773.5 is 14 May 2014 at noon.
    QTest::addColumn<double>("value");
    QTest::addColumn<QDate>("date"); // invalid: no day
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    const QTime midnight(0, 0);
    // At day zero the text holds only the date; the later values also show a time. -1.25 is one
    // whole day back and a quarter day forward: 29 December at 06:00.
    QTest::newRow("day zero") << 0.0 << QDate(1899, 12, 30) << midnight << "30/12/1899";
    QTest::newRow("a measurement") << 41773.5 << QDate(2014, 5, 14) << QTime(12, 0) << "14/05/2014 12:00:00";
    // Before day zero the whole days count back, the fraction still forward.
    QTest::newRow("before day zero") << -1.25 << QDate(1899, 12, 29) << QTime(6, 0) << "29/12/1899 06:00:00";
    // Values no record holds: each has a defined answer, no day.
    QTest::newRow("past the calendar") << 3e12 << QDate() << midnight << "";
    // Huge, infinite and NaN values all give an invalid date, midnight and an empty text.
    QTest::newRow("past the calendar, at noon") << 3e12 + 0.5 << QDate() << QTime(12, 0) << "";
    QTest::newRow("past 64-bit integers") << 1e19 << QDate() << midnight << "";
    QTest::newRow("far negative") << -1e19 << QDate() << midnight << "";
    QTest::newRow("largest double") << std::numeric_limits<double>::max() << QDate() << midnight << "";
    QTest::newRow("infinite") << qInf() << QDate() << midnight << "";
    QTest::newRow("not a number") << qQNaN() << QDate() << midnight << "";
}

void TestResults::dateTimeValues()
{
    QFETCH(double, value);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(QString, text);
    // All three functions are checked on each value, so they must agree on which values have no
    // day.
    QCOMPARE(DateOfValue(value), date);
    QCOMPARE(TimeOfValue(value), time);
    QCOMPARE(DateTimeText(value, Dot), text);
}

QTEST_GUILESS_MAIN(TestResults)
#include "tst_results.moc"
