// The instrument simulator: its stored measurements, its answers, and the
// line itself with faults switched on through the control channel.
#include "ClockSetting.h"
#include "Instrument.h"
#include "MeasurementGenerator.h"
#include "RawLineClient.h"
#include "SimProcess.h"

#include <QDateTime>
#include <QSet>
#include <QTest>

#include <array>

#include <cmath>
#include <cstring>
#include <numbers>

using namespace std::chrono_literals;

namespace {

// Each int is cut to one byte, so values are meant to lie in 0..255.
QByteArray block(std::initializer_list<int> bytes)
{
    QByteArray result;
    for (int b : bytes)
        result.append(static_cast<char>(b));
    return result;
}

// The object's raw bytes, padding included. Records travel the line in this layout, so replies can
// be compared byte for byte.
template <class T> QByteArray bytesOf(const T &record)
{
    return QByteArray(reinterpret_cast<const char *>(&record), sizeof record);
}

// Skips the reply code at byte 0 and copies at most sizeof(T) bytes. A shorter reply leaves the
// rest zero. The reply must hold at least the code byte.
template <class T> T payloadOf(const QByteArray &reply)
{
    T record{};
    std::memcpy(&record, reply.constData() + 1, std::min<size_t>(sizeof record, reply.size() - 1));
    return record;
}

// i_avg is in 0.01 mA, so multiplying by 1e-5 gives amperes: 10000 becomes 0.1 A, and its square
// 0.01 is multiplied by r_heater / 100.
double heaterPower(const TMeasurement &m) // W/m
{
    const double current = m.i_avg * 1e-5;
    return current * current * m.settings.RamSettings.SetupSettings.r_heater / 100.0;
}

// Conductivity from the curve alone: least-squares slope of the rise over
// ln(t) on the late part of the heating, where the line-source law holds.
double conductivityOfCurve(const TMeasurement &m)
{
    // For a 100 s measurement the fit uses t = 25 to 80, which is 56 samples. The early part of
    // the heating is left out.
    const int time = m.settings.RamSettings.SetupSettings.measure_time;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int n = 0;
    for (int t = time / 4; t <= time * 4 / 5; ++t, ++n) {
        const double x = std::log(t), y = m.sample[t].k / 1000.0;
        sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    // The ordinary least-squares slope of y over ln t; λ = q / (4π · slope) is the line-source
    // result.
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return heaterPower(m) / (4 * std::numbers::pi * slope);
}

// The sample standard deviation of four readings, dividing by n − 1 = 3.
void meanAndSd(const uint32_t (&values)[4], double &mean, double &sd)
{
    mean = (values[0] + values[1] + values[2] + values[3]) / 4.0;
    double squares = 0;
    for (uint32_t v : values)
        squares += (v - mean) * (v - mean);
    sd = std::sqrt(squares / 3);
}

// True when the field holds no zero byte, meaning the text runs to its last byte with no
// terminator.
bool fillsField(const TTextField &field)
{
    return std::memchr(field, 0, sizeof field) == nullptr;
}

// Out-of-range fields give an invalid QDateTime, which the validity checks in recordsAreCredible
// reject.
QDateTime dateTimeOf(const TPeltaTimeDate &t)
{
    return QDateTime(QDate(t.year, t.month, t.date), QTime(t.hours, t.minutes, t.seconds));
}

// Platinum sensor, for checking resistance against temperature.
double pt1000(double celsius)
{
    // At 21.5 °C this gives about 1083.76 Ω.
    return 1000.0 * (1 + 3.9083e-3 * celsius - 5.775e-7 * celsius * celsius);
}

} // namespace

class TestSim : public QObject {
    Q_OBJECT

private slots:
    void measurementsFollowTheirCurves_data();
    void measurementsFollowTheirCurves();
    void recordsAreCredible_data() { measurementsFollowTheirCurves_data(); }
    void recordsAreCredible();
    void setHoldsTheMix_data();
    void setHoldsTheMix();
    void sameSeedSameBytes();

    void instrumentAnswers_data();
    void instrumentAnswers();
    void writtenSettingsAreKept_data();
    void writtenSettingsAreKept();
    void clockRunsFromWhereItWasSet();
    void clearingEmptiesTheMemory();
    void liveReadingsFollowTheSetPoints_data();
    void liveReadingsFollowTheSetPoints();
    void benchCalibrationRemovesTheError_data();
    void benchCalibrationRemovesTheError();

    void exchangesOverTheLine();
    void faultsFromTheControlChannel_data();
    void faultsFromTheControlChannel();
    void slowReplyStartsLate();
    void lineVanishes_data();
    void lineVanishes();
    void unusedSlots_data();
    void unusedSlots();
    void benchFromTheControlChannel();
};

// ---- Stored measurements ----

void TestSim::measurementsFollowTheirCurves_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<int>("outOfRange");
    QTest::newRow("empty memory") << 0 << quint64(1) << 0;
    // Every non-empty set, whatever its size or seed, holds exactly one out-of-range measurement.
    QTest::newRow("one measurement") << 1 << quint64(3) << 1;
    QTest::newRow("default set") << 12 << quint64(1) << 1;
    QTest::newRow("seed 42") << 12 << quint64(42) << 1;
    QTest::newRow("seed 2024") << 12 << quint64(2024) << 1;
    QTest::newRow("full memory") << 255 << quint64(9) << 1;
}

void TestSim::measurementsFollowTheirCurves()
{
    QFETCH(int, count);
    QFETCH(quint64, seed);
    QFETCH(int, outOfRange);
    const QList<TMeasurement> set = GenerateMeasurements(count, seed);
    QCOMPARE(set.size(), count);
    int outOfRangeSeen = 0;
    for (const TMeasurement &m : set) {
        const QByteArray where = QByteArray("slot ") + QByteArray::number(m.slot);
        const int time = m.settings.RamSettings.SetupSettings.measure_time;
        QCOMPARE(m.sample[0].k, 0); // no reading at time 0
        QCOMPARE(m.sample[0].i, 0);

        uint32_t low = UINT32_MAX, high = 0;
        double sum = 0;
        // The statistics cover samples 1 to measure_time, so they skip the empty sample 0.
        for (int t = 1; t <= time; ++t) {
            low = std::min<uint32_t>(low, m.sample[t].i);
            high = std::max<uint32_t>(high, m.sample[t].i);
            sum += m.sample[t].i;
        }
        QCOMPARE(m.i_min, low);
        QCOMPARE(m.i_max, high);
        // i_avg is rounded, so it lies within 0.5 of the exact mean.
        QVERIFY2(std::abs(m.i_avg - sum / time) <= 0.5, where);

        double lMean, lSd, rMean, rSd;
        meanAndSd(m.l, lMean, lSd);
        meanAndSd(m.r, rMean, rSd);
        QVERIFY2(std::abs(m.l_avg - lMean) <= 0.5 && std::abs(m.l_sd - lSd) <= 0.5, where);
        QVERIFY2(std::abs(m.r_avg - rMean) <= 0.5 && std::abs(m.r_sd - rSd) <= 0.5, where);
        // For example, l = 12345 gives 1e8 / 12345 = 8100.45, stored as 8100. Then 12345 × 8100 =
        // 99 994 500, which is 5500 off and inside 0.5 × 12345 = 6172.5.
        for (int j = 0; j < 4; ++j) // r = 1/l in the fixed-point units, r rounded
            QVERIFY2(std::abs(double(m.l[j]) * m.r[j] - 1e8) <= 0.5 * m.l[j], where);

        // An out-of-range measurement is only counted; its curve is not checked against its
        // conductivity.
        if (m.warnings.out_of_range) {
            ++outOfRangeSeen;
            continue;
        }
        // l_avg and l_sd are in units of 1e-4. The curve must agree within 5% plus three standard
        // deviations.
        const double lambda = m.l_avg / 1e4;
        const double tolerance = 0.05 * lambda + 3 * m.l_sd / 1e4;
        QVERIFY2(std::abs(conductivityOfCurve(m) - lambda) <= tolerance,
                 where + " conductivity " + QByteArray::number(lambda) + " curve " +
                     QByteArray::number(conductivityOfCurve(m)));
    }
    QCOMPARE(outOfRangeSeen, outOfRange);
}

void TestSim::recordsAreCredible()
{
    QFETCH(int, count);
    QFETCH(quint64, seed);
    const QList<TMeasurement> set = GenerateMeasurements(count, seed);
    QDateTime previous;
    for (const TMeasurement &m : set) {
        const QByteArray where = QByteArray("slot ") + QByteArray::number(m.slot);
        QCOMPARE(m.enabled, SLOT_ENABLED);
        // Slots are numbered from 1 in list order, and each record's status counts the slots up to
        // and including its own.
        QCOMPARE(int(m.slot), int(&m - set.constData()) + 1);
        QCOMPARE(m.settings.status.total_slots, m.slot);
        QVERIFY(m.settings.status.available_for_pc != 0);

        const QDateTime when = dateTimeOf(m.settings.timedate);
        const TCalibrationData &cd = m.settings.FlashSettings.ServiceSettings.cd;
        // Dates must be valid, in the past, strictly rising from slot to slot, and between the
        // last and next calibration dates.
        QVERIFY2(when.isValid() && when < QDateTime::currentDateTime(), where);
        QVERIFY2(!previous.isValid() || when > previous, where);
        QVERIFY2(dateTimeOf(cd.last_c_date) < when && when < dateTimeOf(cd.next_c_date), where);
        previous = when;

        // The leader drifts slowly and runs into the start temperature.
        for (int n = 1; n < MAX_LEADER; ++n)
            QVERIFY2(std::abs(m.leader[n] - m.leader[n - 1]) < 20, where);
        QVERIFY2(std::abs(m.start_temperature - m.leader[MAX_LEADER - 1]) < 20, where);
    }
}

void TestSim::setHoldsTheMix_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::newRow("seed 1") << quint64(1);
    QTest::newRow("seed 42") << quint64(42);
    QTest::newRow("seed 2024") << quint64(2024);
}

void TestSim::setHoldsTheMix()
{
    QFETCH(quint64, seed);
    QSet<int> measurands, needles;
    int longHeating = 0, usualHeating = 0, warned = 0;
    bool fullProject = false, fullOperator = false, fullRemark = false;
    // Each seed's twelve measurements must cover all four measurands and both needle types, so a
    // reader meets every case.
    for (const TMeasurement &m : GenerateMeasurements(12, seed)) {
        const TSetupSettings &setup = m.settings.RamSettings.SetupSettings;
        measurands << setup.measurand;
        needles << setup.needle_type;
        longHeating += setup.measure_time == 1000;
        usualHeating += setup.measure_time >= 30 && setup.measure_time <= 300;
        const TWarnings &w = m.warnings;
        warned += (w.low_power || w.high_power || w.high_sd || w.k_unstable || w.i_unstable) ? 1 : 0;
        fullProject |= fillsField(m.settings.RamSettings.UserSettings.project_name);
        fullOperator |= fillsField(m.settings.RamSettings.UserSettings.operator_id);
        const TRemarks &r = m.remarks;
        fullRemark |= fillsField(r.depth) || fillsField(r.location) || fillsField(r.remark1) ||
                      fillsField(r.remark2) || fillsField(r.remark3);
    }
    QCOMPARE(measurands, (QSet<int>{L_W_MK, L_BTU_HRFTF, R_W_MK, R_BTU_HRFTF}));
    QCOMPARE(needles, (QSet<int>{0, 1}));
    // 1 + 11 = 12, so every measurement either heats for 1000 s or for 30 to 300 s.
    QCOMPARE(longHeating, 1);
    QCOMPARE(usualHeating, 11);
    QVERIFY(warned >= 2);
    // At least one project name, operator id and remark fill their fields entirely, where a reader
    // cannot rely on a terminating zero.
    QVERIFY(fullProject && fullOperator && fullRemark);
}

void TestSim::sameSeedSameBytes()
{
    const auto bytes = [](int count, quint64 seed) {
        QByteArray all;
        for (const TMeasurement &m : GenerateMeasurements(count, seed))
            all += bytesOf(m);
        return all;
    };
    // The same seed must give identical bytes, and another seed must give different ones.
    QCOMPARE(bytes(12, 5), bytes(12, 5));
    QVERIFY(bytes(12, 5) != bytes(12, 6));
}

// ---- The instrument's answers ----

void TestSim::instrumentAnswers_data()
{
    QTest::addColumn<QByteArray>("request");
    // A read's reply code is the request code with the top bit set (0x05 → 0x85). The clock write
    // 0x40 answers with 0x80. The PWM and voltage set-points answer with live readings, and
    // clearing answers with the status. Sizes are one code byte plus the record, so a slot reply
    // is 4577 bytes.
    QTest::addColumn<int>("replyCode"); // -1: no reply
    QTest::addColumn<int>("replySize");
    QTest::newRow("clock") << block({0x00}) << 0x80 << 9;
    QTest::newRow("set clock") << block({0x40, 0x2D, 0x17, 0x0A, 0x0E, 0x05, 0x00, 0xDE, 0x07}) << 0x80 << 9;
    QTest::newRow("personality") << block({0x01}) << 0x81 << 9;
    QTest::newRow("service settings") << block({0x02}) << 0x82 << 61;
    QTest::newRow("setup settings") << block({0x03}) << 0x83 << 15;
    QTest::newRow("user settings") << block({0x04}) << 0x84 << 45;
    QTest::newRow("status") << block({0x05}) << 0x85 << 11;
    QTest::newRow("memory slot 1") << block({0x06, 0x01}) << 0x86 << 4577;
    QTest::newRow("live readings") << block({0x07}) << 0x87 << 41;
    QTest::newRow("set PWM") << block({0x48, 0x64, 0x00}) << 0x87 << 41;
    QTest::newRow("set voltage") << block({0x49, 0x28}) << 0x87 << 41;
    QTest::newRow("clear memory") << block({0x45, 0x2E, 0x6B}) << 0x85 << 11;
    // A reversed token, an unknown code or a wrong request length gets no reply at all.
    QTest::newRow("clear memory, token reversed") << block({0x45, 0x6B, 0x2E}) << -1 << 0;
    QTest::newRow("unknown code") << block({0x11}) << -1 << 0;
    QTest::newRow("status with a stray byte") << block({0x05, 0x00}) << -1 << 0;
    QTest::newRow("memory slot without number") << block({0x06}) << -1 << 0;
}

void TestSim::instrumentAnswers()
{
    QFETCH(QByteArray, request);
    QFETCH(int, replyCode);
    QFETCH(int, replySize);
    // The first argument is the number of stored measurements, as clearingEmptiesTheMemory shows
    // with slots 3 and 4.
    TInstrument instrument(4, 1);
    const std::optional<QByteArray> reply = instrument.answer(request);
    QCOMPARE(reply.has_value(), replyCode >= 0);
    if (reply) {
        QCOMPARE(static_cast<uint8_t>(reply->at(0)), replyCode);
        QCOMPARE(reply->size(), replySize);
    }
}

void TestSim::writtenSettingsAreKept_data()
{
    QTest::addColumn<int>("writeCode");
    QTest::addColumn<int>("size");
    QTest::newRow("service settings") << 0x42 << int(sizeof(TServiceSettings));
    QTest::newRow("setup settings") << 0x43 << int(sizeof(TSetupSettings));
    QTest::newRow("user settings") << 0x44 << int(sizeof(TUserSettings));
}

void TestSim::writtenSettingsAreKept()
{
    QFETCH(int, writeCode);
    QFETCH(int, size);
    TInstrument instrument(0, 1);
    QByteArray record;
    // The pattern n × 7 + 3, cut to a byte, makes neighbouring bytes differ, so a shifted copy
    // would not compare equal.
    for (int n = 0; n < size; ++n)
        record.append(static_cast<char>(n * 7 + 3));
    const auto written = instrument.answer(char(writeCode) + record);
    // The read code is the write code less 0x40, so 0x42 writes what 0x02 reads.
    const auto read = instrument.answer(block({writeCode - 0x40}));
    QVERIFY(written && read);
    // A write answers with its read's reply code (0x42 + 0x40 = 0x82), followed by the stored
    // bytes.
    QCOMPARE(*written, char(writeCode + 0x40) + record);
    QCOMPARE(*read, *written);
}

void TestSim::clockRunsFromWhereItWasSet()
{
    const auto clockOf = [](TInstrument &instrument) {
        return dateTimeOf(payloadOf<TPeltaTimeDate>(*instrument.answer(block({0x00}))));
    };
    TInstrument instrument(0, 1);
    // Left alone, the instrument keeps roughly the PC's time.
    QVERIFY(std::abs(QDateTime::currentDateTime().secsTo(clockOf(instrument))) < 600);

    const QDateTime set(QDate(2014, 5, 14), QTime(10, 23, 45));
    const auto reply = instrument.answer(char(0x40) + bytesOf(PeltaTimeDateOf(set)));
    QVERIFY(reply);
    // Both the reply to the set and a later read must lie within a second of the set time. The
    // clock is then taken from the set value, not from the PC.
    QVERIFY(std::abs(set.secsTo(dateTimeOf(payloadOf<TPeltaTimeDate>(*reply)))) <= 1);
    QVERIFY(std::abs(set.secsTo(clockOf(instrument))) <= 1);
}

void TestSim::clearingEmptiesTheMemory()
{
    TInstrument instrument(3, 1);
    // With three stored, slot 3 is in use and slot 4 is empty.
    QCOMPARE(payloadOf<TMeasurement>(*instrument.answer(block({0x06, 3}))).enabled, SLOT_ENABLED);
    QCOMPARE(payloadOf<TMeasurement>(*instrument.answer(block({0x06, 4}))).enabled, 0);

    const auto cleared = instrument.answer(block({0x45, 0x2E, 0x6B}));
    QVERIFY(cleared);
    // Clearing answers with the status, which already shows no slots.
    QCOMPARE(payloadOf<TStatus>(*cleared).total_slots, 0);
    QCOMPARE(payloadOf<TMeasurement>(*instrument.answer(block({0x06, 1}))).enabled, 0);
}

void TestSim::liveReadingsFollowTheSetPoints_data()
{
    QTest::addColumn<int>("pwm");
    QTest::addColumn<int>("voltage");     // set-point, 0.1 V
    QTest::addColumn<int>("heaterVolts"); // expected pwm_voltage, 0.1 V
    // In these rows pwm_voltage equals the PWM value read as tenths of a volt, capped at the
    // voltage set-point. PWM 200 under 4.0 V gives 2.0 V, and PWM 400 under 1.0 V gives 1.0 V.
    QTest::newRow("heater off") << 0 << 25 << 0;
    QTest::newRow("PWM 100 at 1 V") << 100 << 10 << 10;
    QTest::newRow("PWM 200 at 4 V") << 200 << 40 << 20;
    QTest::newRow("PWM 400 at 4 V") << 400 << 40 << 40;
    QTest::newRow("PWM 400 held to 1 V") << 400 << 10 << 10;
}

void TestSim::liveReadingsFollowTheSetPoints()
{
    QFETCH(int, pwm);
    QFETCH(int, voltage);
    QFETCH(int, heaterVolts);
    TInstrument instrument(0, 1);
    const TCalibrationData cd = payloadOf<TServiceSettings>(*instrument.answer(block({0x02}))).cd;
    instrument.answer(block({0x49, voltage}));
    // The PWM value goes low byte first, so 400 is sent as 0x90, 0x01.
    const TRealtime r = payloadOf<TRealtime>(*instrument.answer(block({0x48, pwm & 0xFF, pwm >> 8})));

    QCOMPARE(int(r.pwm), pwm);
    QCOMPARE(int(r.pwm_voltage), heaterVolts);
    // Ohm's law through the heater, whatever its resistance, within noise.
    const double milliamps = r.current / 100.0;
    // current is in 0.01 mA. At 1.0 V the check wants about 34 mA within 10%, and a heater that is
    // off must draw under 0.2 mA.
    if (heaterVolts == 0)
        QVERIFY(milliamps < 0.2);
    else
        QVERIFY(milliamps > 10 && std::abs(milliamps / heaterVolts * 10 / 34.0 - 1) < 0.1);
    // Reported values are the converter counts through the calibration points.
    const auto through = [](double x, double x0, double x1, double y0, double y1) {
        // Maps counts linearly through the two calibration points (x0, y0) and (x1, y1).
        return y0 + (x - x0) * (y1 - y0) / (x1 - x0);
    };
    const TCalibrate_r &cr = cd.resistance;
    const TCalibrate_i &ci = cd.current;
    QVERIFY(std::abs(through(r.adc_resistance, cr.adc_low, cr.adc_high, cr.r_low, cr.r_high) -
                     r.resistance) <= 1);
    // Negative interpolated currents are reported as 0, so the value is clamped before comparing.
    QVERIFY(std::abs(std::max(0.0, through(r.adc_current, ci.adc_low, ci.adc_high, ci.i_low, ci.i_high)) -
                     r.current) <= 1);

    // temperature is in thousandths of a degree and resistance in mΩ. The platinum curve must tie
    // them within 0.01 Ω.
    const double celsius = r.temperature / 1000.0;
    QVERIFY2(celsius > 21.3 && celsius < 21.7, QByteArray::number(celsius));
    QVERIFY(std::abs(pt1000(celsius) - r.resistance / 1000.0) < 0.01);
    QVERIFY(r.battery >= 68 && r.battery <= 74);
}

// A two-point calibration as the procedure makes it: at each point the
// counts the instrument reports and the true value. Before it the readings
// are a little off; after it they are right within the converter's noise.
void TestSim::benchCalibrationRemovesTheError_data()
{
    QTest::addColumn<bool>("resistance"); // else the heater current
    QTest::addColumn<double>("factoryErrorAtLeast");
    QTest::addColumn<double>("calibratedErrorBelow");
    QTest::newRow("resistance, mOhm") << true << 100.0 << 5.0;
    QTest::newRow("heater current, 0.01 mA") << false << 5.0 << 3.0;
}

void TestSim::benchCalibrationRemovesTheError()
{
    QFETCH(bool, resistance);
    QFETCH(double, factoryErrorAtLeast);
    QFETCH(double, calibratedErrorBelow);
    TInstrument instrument(0, 1);
    TServiceSettings service = payloadOf<TServiceSettings>(*instrument.answer(block({0x02})));

    struct TPoint {
        double truth;   // mOhm or 0.01 mA
        double counts;  // mean of the converter counts
        double reading; // mean of the reported value
    };
    // Sets the bench to point n (0 low, 1 high) and averages 20 readings.
    auto measure = [&](int n) {
        if (resistance) {
            // The two resistor points are 882.2 Ω and 1309.0 Ω. For the current, the points are 1
            // V with PWM 100 and 4 V with PWM 400.
            instrument.setBench({std::array{882.2, 1309.0}[n], 10.0});
        } else {
            instrument.setBench({std::nullopt, 10.0});
            instrument.answer(block({0x49, std::array{10, 40}[n]}));
            instrument.answer(block({0x48, std::array{100, 400}[n] & 0xFF, std::array{100, 400}[n] >> 8}));
        }
        // The true value is converted to the reported units: Ω × 1000 gives mΩ, and mA × 100 gives
        // 0.01 mA.
        TPoint p{resistance ? *instrument.bench().resistorOhm * 1000 : instrument.heaterTruth().heaterMilliamps * 100,
                 0, 0};
        for (int i = 0; i < 20; ++i) {
            const TRealtime r = payloadOf<TRealtime>(*instrument.answer(block({0x07})));
            p.counts += (resistance ? double(r.adc_resistance) : double(r.adc_current)) / 20;
            p.reading += (resistance ? double(r.resistance) : double(r.current)) / 20;
        }
        return p;
    };
    const TPoint low = measure(0), high = measure(1);
    // At least one point must first be off by the threshold, so the test cannot pass on a factory
    // state that is already exact.
    QVERIFY2(std::abs(low.reading - low.truth) >= factoryErrorAtLeast ||
                 std::abs(high.reading - high.truth) >= factoryErrorAtLeast,
             "the factory state is already exact");

    // The brace order must follow each struct's declared fields: the counts come first for
    // resistance and last for current.
    if (resistance)
        service.cd.resistance = TCalibrate_r{uint32_t(std::lround(low.counts)), uint32_t(std::lround(high.counts)),
                                             uint32_t(std::lround(low.truth)), uint32_t(std::lround(high.truth))};
    else
        service.cd.current = TCalibrate_i{uint32_t(std::lround(low.truth)), uint32_t(std::lround(high.truth)),
                                          uint32_t(std::lround(low.counts)), uint32_t(std::lround(high.counts))};
    // The whole service record, carrying its new calibration, is written back with code 0x42
    // before measuring again.
    QByteArray write = block({0x42});
    write += bytesOf(service);
    QVERIFY(instrument.answer(write));
    for (const TPoint &p : {measure(0), measure(1)})
        QVERIFY2(std::abs(p.reading - p.truth) < calibratedErrorBelow,
                 qPrintable(QStringLiteral("%1 read as %2").arg(p.truth).arg(p.reading)));
}

// ---- Over the pseudo-terminal ----

void TestSim::exchangesOverTheLine()
{
    SimProcess sim;
    // With three measurements and seed 11, slot 2 on the line must equal GenerateMeasurements(3,
    // 11)[1] byte for byte.
    QVERIFY2(sim.start({QStringLiteral("--measurements"), QStringLiteral("3"), QStringLiteral("--seed"),
                        QStringLiteral("11")}),
             qPrintable(sim.errorString()));
    RawLineClient line;
    QVERIFY(line.open(sim.devicePath()));

    QVERIFY(line.send(block({0x05})));
    QList<QByteArray> replies = line.receive(2s);
    QCOMPARE(replies.size(), 1);
    QCOMPARE(payloadOf<TStatus>(replies[0]).total_slots, 3);
    QCOMPARE(payloadOf<TStatus>(replies[0]).available_for_pc, 1);

    QVERIFY(line.send(block({0x06, 2})));
    // The window is longer here for the 4577-byte slot reply.
    replies = line.receive(3s);
    QCOMPARE(replies.size(), 1);
    QCOMPARE(replies[0], char(0x86) + bytesOf(GenerateMeasurements(3, 11)[1]));

    // A clear with the wrong token must get no reply within 300 ms.
    QVERIFY(line.send(block({0x45, 0x00, 0x00})));
    QVERIFY(line.receive(300ms).isEmpty());

    // "occupied 1" clears available_for_pc and "measurements 5" changes the count, both while the
    // simulator keeps running.
    QVERIFY(sim.control(QStringLiteral("occupied 1")).startsWith(QLatin1String("ok")));
    QVERIFY(sim.control(QStringLiteral("measurements 5")).startsWith(QLatin1String("ok")));
    QVERIFY(line.send(block({0x05})));
    replies = line.receive(2s);
    QCOMPARE(replies.size(), 1);
    QCOMPARE(payloadOf<TStatus>(replies[0]).total_slots, 5);
    QCOMPARE(payloadOf<TStatus>(replies[0]).available_for_pc, 0);

    // An unknown fault name is refused with "error".
    QVERIFY(sim.control(QStringLiteral("fault sideways")).startsWith(QLatin1String("error")));
}

void TestSim::faultsFromTheControlChannel_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QList<int>>("replyCodes");
    QTest::addColumn<QList<int>>("replySizes");
    // The fault code is given as "any", as hex or as decimal. "no-reply" and "bad-checksum" leave
    // nothing valid to receive.
    QTest::newRow("no reply") << "no-reply"
                              << "any" << QList<int>{} << QList<int>{};
    QTest::newRow("bad checksum") << "bad-checksum"
                                  << "any" << QList<int>{} << QList<int>{};
    // An unasked live-readings frame arrives before the status reply.
    QTest::newRow("foreign frame first") << "foreign-frame"
                                         << "0x05" << QList<int>{0x87, 0x85} << QList<int>{41, 11};
    // The status reply arrives one byte short, 10 instead of 11.
    QTest::newRow("short reply") << "short-reply"
                                 << "5" << QList<int>{0x85} << QList<int>{10};
    // A fault set for 0x07 leaves the status reply intact.
    QTest::newRow("fault on another code") << "bad-checksum"
                                           << "0x07" << QList<int>{0x85} << QList<int>{11};
}

void TestSim::faultsFromTheControlChannel()
{
    QFETCH(QString, fault);
    QFETCH(QString, code);
    QFETCH(QList<int>, replyCodes);
    QFETCH(QList<int>, replySizes);
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--no-pacing")}), qPrintable(sim.errorString()));
    QVERIFY(sim.control(QStringLiteral("fault ") + fault).startsWith(QLatin1String("ok")));
    QVERIFY(sim.control(QStringLiteral("fault-code ") + code).startsWith(QLatin1String("ok")));
    RawLineClient line;
    QVERIFY(line.open(sim.devicePath()));

    QVERIFY(line.send(block({0x05})));
    // With no reply expected, the shorter window is waited out in full. expected stays at least 1,
    // since receive with 0 would return before reading.
    const QList<QByteArray> replies =
        line.receive(replyCodes.isEmpty() ? 500ms : 2s, qMax(1, replyCodes.size()));
    QCOMPARE(replies.size(), replyCodes.size());
    for (qsizetype n = 0; n < replies.size(); ++n) {
        QCOMPARE(static_cast<uint8_t>(replies[n][0]), replyCodes[n]);
        QCOMPARE(replies[n].size(), replySizes[n]);
    }
}

void TestSim::slowReplyStartsLate()
{
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--no-pacing"), QStringLiteral("--fault"),
                        QStringLiteral("slow-reply"), QStringLiteral("--slow-ms"), QStringLiteral("800")}),
             qPrintable(sim.errorString()));
    RawLineClient line;
    QVERIFY(line.open(sim.devicePath()));
    QVERIFY(line.send(block({0x05})));
    // With the reply delayed 800 ms, nothing arrives in the first 300 ms; the reply then comes
    // within the next 3 s.
    QVERIFY(line.receive(300ms).isEmpty());
    const QList<QByteArray> replies = line.receive(3s);
    QCOMPARE(replies.size(), 1);
    QCOMPARE(static_cast<uint8_t>(replies[0][0]), 0x85);
}

void TestSim::lineVanishes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("dropByControl");
    QTest::newRow("drop command") << QStringList{QStringLiteral("--no-pacing")} << true;
    QTest::newRow("after one exchange")
        << QStringList{QStringLiteral("--drop-after"), QStringLiteral("1")} << false;
}

void TestSim::lineVanishes()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, dropByControl);
    SimProcess sim;
    QVERIFY2(sim.start(arguments), qPrintable(sim.errorString()));
    RawLineClient line;
    QVERIFY(line.open(sim.devicePath()));
    QVERIFY(line.send(block({0x05})));
    QCOMPARE(line.receive(2s).size(), 1); // the last reply still arrives whole
    if (dropByControl)
        QVERIFY(sim.control(QStringLiteral("drop")).startsWith(QLatin1String("ok")));
    // The far end must hang up within 3 s, and the simulator must then exit with code 0.
    QVERIFY(line.waitForHangUp(3s));
    QVERIFY(sim.waitForExit());
    QCOMPARE(sim.exitCode(), 0);
}

void TestSim::benchFromTheControlChannel()
{
    SimProcess sim;
    QVERIFY2(sim.start({"--no-pacing", "--heater-load", "10"}), qPrintable(sim.errorString()));
    // A fresh simulator reports no resistor and no heater current until the set-points arrive.
    QCOMPARE(sim.control("bench"), QStringLiteral("ok bench resistor=none heater-load=10 heater-mv=0 heater-ma=0"));
    QCOMPARE(sim.control("resistor 882.2"), QStringLiteral("ok resistor 882.2"));
    // Each refused control line is answered with a reply starting "error".
    for (const char *refused : {"resistor 0", "resistor -5", "heater-load ohm", "resistor", "bench now"})
        QVERIFY2(sim.control(refused).startsWith("error"), refused);

    // The heater follows the set-points; the line's live readings follow the bench.
    RawLineClient line;
    QVERIFY(line.open(sim.devicePath()));
    // Each of the three requests is answered with a live-readings frame, so three replies are
    // awaited; the last belongs to 0x07.
    QVERIFY(line.send(block({0x49, 10})));
    QVERIFY(line.send(block({0x48, 100, 0})));
    QVERIFY(line.send(block({0x07})));
    const QList<QByteArray> replies = line.receive(2s, 3);
    QCOMPARE(replies.size(), 3);
    const TRealtime r = payloadOf<TRealtime>(replies.last());
    // resistance is in mΩ, so 882.2 Ω reads as 882200.
    QVERIFY2(std::abs(r.resistance - 882200.0) < 1000, QByteArray::number(r.resistance));
    const QString bench = sim.control("bench");
    // 1003 mV across the 10 Ω load gives 100.3 mA, which r.current carries in 0.01 mA as 10030.
    QVERIFY2(bench.startsWith("ok bench resistor=882.2 heater-load=10 heater-mv=1003 heater-ma=100.3"),
             qPrintable(bench));
    QVERIFY2(std::abs(r.current - 10030.0) < 100, QByteArray::number(r.current));
    // "none" removes the resistor from the bench.
    QCOMPARE(sim.control("resistor none"), QStringLiteral("ok resistor none"));
}

void TestSim::unusedSlots_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("controls");
    QTest::addColumn<QString>("controlReply");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QList<int>>("unused"); // of the five stored slots
    const QStringList five{QStringLiteral("--measurements"), QStringLiteral("5")};
    const QString unused2 = QStringLiteral("--unused-slot=2");
    QTest::newRow("none marked") << five << QStringList{} << QString() << true << QList<int>{};
    QTest::newRow("two options") << five + QStringList{unused2, QStringLiteral("--unused-slot=4")}
                                 << QStringList{} << QString() << true << QList<int>{2, 4};
    QTest::newRow("option and control line")
        << five + QStringList{unused2} << QStringList{QStringLiteral("unused 5")} << "ok" << true << QList<int>{2, 5};
    // "unused none" clears every mark, including those from options.
    QTest::newRow("none ends every mark")
        << five + QStringList{unused2} << QStringList{QStringLiteral("unused 3"), QStringLiteral("unused none")}
        << "ok" << true << QList<int>{};
    // A slot outside 1..255, trailing text or a second number is refused with "error".
    QTest::newRow("control lines out of range refused")
        << five
        << QStringList{QStringLiteral("unused 0"), QStringLiteral("unused 256"), QStringLiteral("unused 3x"),
                       QStringLiteral("unused 3 4")}
        << "error" << true << QList<int>{};
    // An out-of-range option stops the simulator at start with exit code 2.
    QTest::newRow("option out of range refused") << five + QStringList{QStringLiteral("--unused-slot=256")}
                                                 << QStringList{} << QString() << false << QList<int>{};
}

void TestSim::unusedSlots()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, controls);
    QFETCH(QString, controlReply);
    QFETCH(bool, starts);
    QFETCH(QList<int>, unused);
    SimProcess sim;
    // --no-pacing is appended to every row's arguments.
    const bool started = sim.start(arguments + QStringList{QStringLiteral("--no-pacing")});
    if (!starts) {
        QVERIFY(!started);
        QVERIFY(sim.waitForExit());
        QCOMPARE(sim.exitCode(), 2);
        return;
    }
    QVERIFY2(started, qPrintable(sim.errorString()));
    for (const QString &line : controls)
        QVERIFY2(sim.control(line).startsWith(controlReply), qPrintable(line));
    RawLineClient line;
    QVERIFY(line.open(sim.devicePath()));

    // The status still counts every slot; a marked slot keeps its record
    // except for the mark of a slot in use.
    QVERIFY(line.send(block({0x05})));
    QList<QByteArray> replies = line.receive(2s);
    QCOMPARE(replies.size(), 1);
    QCOMPARE(payloadOf<TStatus>(replies[0]).total_slots, 5);
    // No --seed is given, and the records must equal the generator's output for seed 1.
    const QList<TMeasurement> stored = GenerateMeasurements(5, 1);
    for (int slot = 1; slot <= 5; ++slot) {
        TMeasurement expected = stored[slot - 1];
        // A marked slot differs from its record only in enabled, which is set to 0.
        if (unused.contains(slot))
            expected.enabled = 0;
        QVERIFY(line.send(block({0x06, slot})));
        replies = line.receive(2s);
        QCOMPARE(replies.size(), 1);
        QVERIFY2(replies[0] == char(0x86) + bytesOf(expected), qPrintable(QStringLiteral("slot %1").arg(slot)));
    }
}

QTEST_GUILESS_MAIN(TestSim)
#include "tst_sim.moc"
