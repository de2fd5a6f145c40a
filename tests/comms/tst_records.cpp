// Record layouts and the clock record's conversion to a date-time value.
#include "PeltaClock.h"
#include "PeltaTypes.h"

#include <QDate>
#include <QTest>

#include <cstring>

namespace {

// The same date-time value computed independently from Qt's calendar.
double expectedDateTime(int y, int mo, int d, int h, int mi, int s)
{
    // Counts whole days from 30 December 1899 and adds the time as a fraction of a day, e.g.
    // 10:23:45 is 37425 / 86400 ≈ 0.4332.
    return QDate(1899, 12, 30).daysTo(QDate(y, mo, d)) + (h * 3600 + mi * 60 + s) / 86400.0;
}

// Overwrites the spare byte after ClockAt, so a row can show that its content does not change the
// result.
TPeltaTimeDate record(int y, int mo, int d, int h, int mi, int s, int spare = 0)
{
    TPeltaTimeDate r = ClockAt(y, mo, d, h, mi, s);
    r.dummy_byte = static_cast<uint8_t>(spare);
    return r;
}

} // namespace

// Needed so TPeltaTimeDate can serve as a QTest data column.
Q_DECLARE_METATYPE(TPeltaTimeDate)

class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void dateTime_data();
    void dateTime();
    void measurementFromBytes();
    void setupSettingsLayout();
};

// Every impossible date or time, and the all-zero record, is expected to convert to 0.0 rather
// than to a nearby valid day.
void TestRecords::dateTime_data()
{
    QTest::addColumn<TPeltaTimeDate>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("14 May 2014 10:23:45") << record(2014, 5, 14, 10, 23, 45) << expectedDateTime(2014, 5, 14, 10, 23, 45);
    QTest::newRow("spare byte ignored") << record(2014, 5, 14, 10, 23, 45, 0xA5)
                                        << expectedDateTime(2014, 5, 14, 10, 23, 45);
    QTest::newRow("29 Feb of a leap year") << record(2016, 2, 29, 0, 0, 0) << expectedDateTime(2016, 2, 29, 0, 0, 0);
    // 2015 is not divisible by 4, so its February has 28 days.
    QTest::newRow("29 Feb of a common year") << record(2015, 2, 29, 0, 0, 0) << 0.0;
    QTest::newRow("2000 is a leap year") << record(2000, 2, 29, 23, 59, 59) << expectedDateTime(2000, 2, 29, 23, 59, 59);
    // 1900 is divisible by 100 but not by 400, unlike 2000 above.
    QTest::newRow("1900 is not") << record(1900, 2, 29, 0, 0, 0) << 0.0;
    QTest::newRow("31 April") << record(2014, 4, 31, 0, 0, 0) << 0.0;
    QTest::newRow("month 0") << record(2014, 0, 1, 0, 0, 0) << 0.0;
    QTest::newRow("month 13") << record(2014, 13, 1, 0, 0, 0) << 0.0;
    QTest::newRow("hour 24") << record(2014, 5, 14, 24, 0, 0) << 0.0;
    QTest::newRow("minute 60") << record(2014, 5, 14, 0, 60, 0) << 0.0;
    QTest::newRow("second 60") << record(2014, 5, 14, 0, 0, 60) << 0.0;
    QTest::newRow("year 0") << record(0, 1, 1, 0, 0, 0) << 0.0;
    QTest::newRow("all zero") << TPeltaTimeDate{} << 0.0;
}

void TestRecords::dateTime()
{
    QFETCH(TPeltaTimeDate, value);
    QFETCH(double, expected);
    QCOMPARE(DateTimeOfPeltaTimeDate(value), expected);
}

// Writes values at fixed byte offsets of a raw block and copies it into TMeasurement, pinning the
// layout: start_temperature at 4512, r_sd at 4572, measure_time at 62, total_slots at byte 149 and
// the battery_low flag in byte 145.
void TestRecords::measurementFromBytes()
{
    QByteArray block(sizeof(TMeasurement), '\0');
    const int32_t start = -21500;
    const uint32_t rsd = 0x01020304;
    const uint16_t measureTime = 0x0123;
    std::memcpy(block.data() + 4512, &start, 4);
    std::memcpy(block.data() + 4572, &rsd, 4);
    std::memcpy(block.data() + 62, &measureTime, 2);
    block[149] = 7;
    block[145] = 1;

    TMeasurement m;
    // A raw byte copy, as the records are filled from device data.
    std::memcpy(&m, block.constData(), sizeof m);
    QCOMPARE(m.start_temperature, start);
    QCOMPARE(m.r_sd, rsd);
    QCOMPARE(m.settings.RamSettings.SetupSettings.measure_time, measureTime);
    QCOMPARE(int(m.settings.status.total_slots), 7);
    QCOMPARE(int(m.settings.status.su_warnings.battery_low), 1);
}

void TestRecords::setupSettingsLayout()
{
    // Read on a little-endian host: bytes 2–5 give 0x12345678, bytes 6–7 (0x10, 0x27) give 10000
    // and bytes 8–9 give 60.
    const uint8_t bytes[14] = {1, 0, 0x78, 0x56, 0x34, 0x12, 0x10, 0x27, 60, 0, 0, 40, 3, 0};
    TSetupSettings s;
    std::memcpy(&s, bytes, sizeof s);
    // Only holds if the record has no alignment padding after its first two bytes.
    QCOMPARE(s.neelde_nr, 0x12345678u); // at offset 2, not 4
    QCOMPARE(s.r_heater, 10000);
    QCOMPARE(s.measure_time, 60);
    QCOMPARE(s.voltage, 40);
    QCOMPARE(s.measurand, R_BTU_HRFTF);
}

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
