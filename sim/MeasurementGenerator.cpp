/*
 * Builds a reproducible set of stored measurements from a count and a seed. GenerateMeasurements
 * draws the set's roles once. Then, for each slot, it advances a working-hours timestamp, splits
 * off a generator and passes it through makePlan and makeMeasurement. makeMeasurement fills a
 * zeroed record in a fixed order: settings, texts, leader and heating curve, then the
 * instrument-style evaluation and warnings, which read back the curve and settings written before
 * them. The shared TRoles picks the slots that get special treatment, and its text offset rotates
 * every text table, so different seeds give different combinations.
 */
#include "MeasurementGenerator.h"

#include "ClockSetting.h"
#include "InstrumentProfile.h"
#include "SimRandom.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

using namespace SimProfile;

// One material's conductivity range; makePlan draws the measurement's true lambda uniformly
// between the two bounds.
struct TMaterial {
    const char *name;
    double lambdaLow; // W/(m K)
    double lambdaHigh;
};

// The needle reads 0.1 to 6 W/(m K); a stone against the needle reads far
// beyond that, which is how the one out-of-range measurement comes about.
constexpr TMaterial Materials[] = {
    {"Dry sand", 0.25, 0.40},   {"Saturated sand", 2.0, 2.6},
    {"Clay, moist", 1.1, 1.6},  {"Peat, high water table", 0.40, 0.60},
    {"Granite core", 2.8, 3.6}, {"Agar reference", 0.58, 0.62},
};
// Used only for the slot chosen as out of range, in place of a draw from Materials; its whole
// range lies above the needle's 6 W/(m K) limit.
constexpr TMaterial StoneContact{"Probe touched stone", 7.0, 9.0};

// Several texts fill all 22 characters and so carry no terminating zero.
constexpr const char *Projects[] = {"Dike Reinforcement A12", "Geothermal Field Study", "Cable Route North",
                                    "Backfill Trial 3"};
constexpr const char *Operators[] = {"J. Verhoeven", "M. Okafor", "S. Lindqvist-Haraldsen", "A. Rossi"};
constexpr const char *Depths[] = {"0.50 m", "1.00 m", "2.00 m below surface", "Surface", "1.50 m"};
constexpr const char *Locations[] = {"Borehole 3, north side", "Trench T2", "Test pit 7", "Lab bench",
                                     "Km 14.2 embankment"};
// 0xB0 is the degree sign in the instrument's single-byte character set.
constexpr const char *Notes[] = {"", "Probe inserted by hand", "Pre-drilled hole", "Slope 12\xB0, compacted",
                                 "Repeat of previous"};
// Three of the five entries are empty, so most measurements carry no weather remark in remark3.
constexpr const char *Weather[] = {"", "", "Weather: overcast, 8 C", "", "Sunny"};

// Normal heating times in seconds; every slot but the long-heating one gets one of these.
constexpr std::array<uint16_t, 7> MeasureTimes = {30, 60, 90, 120, 180, 240, 300};
constexpr uint16_t LongMeasureTime = 1000;
// End points of the four evaluation windows as fractions of the heating time, one per entry of l
// and r.
constexpr double ResultFractions[4] = {0.5, 0.6, 0.7, 0.8};

// Thresholds at which the instrument raises its warnings.
constexpr double LowPower = 1.0;  // W/m
constexpr double HighPower = 3.5; // W/m
// high_sd is set when the standard deviation of the four conductivities exceeds 2 % of their mean,
// e.g. more than 100 for a mean of 5000.
constexpr double HighRelativeSd = 0.02;
constexpr double UnstableCurrent = 0.02; // relative spread of the heater current

// Wraps the index around the table, so callers can add offsets freely: index 7 into a five-entry
// table gives entry 2.
template <class T, size_t N> const T &pick(const T (&list)[N], int index)
{
    return list[static_cast<size_t>(index) % N];
}

// What one measurement is about; everything else follows from it.
struct TPlan {
    int slot = 0;
    uint16_t measurand = L_W_MK;
    uint8_t needleType = 0;
    uint16_t measureTime = 0;
    uint8_t voltage = 0; // 0.1 V
    TMaterial material{};
    double lambda = 0;
    double leaderDrift = 0;   // degC/s
    double currentWobble = 0; // relative amplitude
    bool outOfRange = false;
    bool batteryLow = false;
    bool drifting = false;
    QDateTime when;
};

// Which measurement of a set gets which special role.
struct TRoles {
    // Each field except textOffset names one slot index, and two roles may name the same slot;
    // textOffset shifts every text table and the measurand cycle.
    int outOfRange, longHeating, drifting, wobbly, lowPower, batteryLow, textOffset;
};

TRoles chooseRoles(int count, TSimRandom &random)
{
    TRoles roles{};
    const int last = std::max(count - 1, 0);
    roles.outOfRange = random.between(0, last);
    // The offset added to outOfRange lies between 1 and count - 1, so modulo count the
    // long-heating slot never equals the out-of-range one: with count 5, outOfRange 3 and a draw
    // of 2 it is (3 + 1 + 2) % 5 = 1. With a single slot both roles fall on slot 0.
    roles.longHeating = count > 1 ? (roles.outOfRange + 1 + random.between(0, count - 2)) % count : 0;
    roles.drifting = random.between(0, last);
    roles.wobbly = random.between(0, last);
    roles.lowPower = random.between(0, last);
    roles.batteryLow = random.between(0, last);
    roles.textOffset = random.between(0, 19);
    return roles;
}

// Voltage in 0.1 V: the low-power slot always gets 12, i.e. 1.2 V; otherwise the row is chosen by
// needle type, and type 1 never gets 2.0 V and has 2.5 V in two of its three entries.
uint8_t chooseVoltage(const TPlan &plan, bool lowPower, TSimRandom &random)
{
    if (lowPower)
        return 12;
    static constexpr uint8_t choices[2][3] = {{20, 25, 30}, {25, 25, 30}};
    return choices[plan.needleType][random.between(0, 2)];
}

// Fixes everything about slot index + 1 that the record is later built from; the draws happen in a
// fixed order, so reordering them changes every generated value for a given seed.
TPlan makePlan(int index, const TRoles &roles, const QDateTime &when, TSimRandom &random)
{
    TPlan plan;
    plan.slot = index + 1;
    // The measurand cycles through four values with the slot, shifted by textOffset: index 4 with
    // offset 7 gives 11 % 4 = 3.
    plan.measurand = static_cast<uint16_t>((index + roles.textOffset) % 4);
    // Indices 1, 4, 7 and so on use needle type 1, the rest type 0; only 0 and 1 occur, which
    // chooseVoltage's two rows depend on.
    plan.needleType = index % 3 == 1 ? 1 : 0;
    plan.measureTime =
        index == roles.longHeating
            ? LongMeasureTime
            : MeasureTimes[static_cast<size_t>(random.between(0, static_cast<int>(MeasureTimes.size()) - 1))];
    plan.voltage = chooseVoltage(plan, index == roles.lowPower, random);
    plan.outOfRange = index == roles.outOfRange;
    plan.material = plan.outOfRange ? StoneContact : pick(Materials, random.between(0, 5));
    plan.lambda = random.uniform(plan.material.lambdaLow, plan.material.lambdaHigh);
    plan.drifting = index == roles.drifting;
    // The drifting slot gets a steady plus or minus 0.0015 degC/s, i.e. 0.15 degC over 100 s of
    // leader; every other slot gets a tiny random drift around zero.
    plan.leaderDrift =
        plan.drifting ? (random.uniform() < 0.5 ? -0.0015 : 0.0015) : random.normal(0, 0.00005);
    // Relative amplitude of the heater current's sine: 0.02 gives a peak-to-peak spread of up to
    // about 4 % of the mean, above the 2 % UnstableCurrent limit, while 0.002 stays well below it.
    plan.currentWobble = index == roles.wobbly ? 0.02 : 0.002;
    plan.batteryLow = index == roles.batteryLow;
    plan.when = when;
    return plan;
}

// Measurements happen during working hours: now and then another one the
// same day, otherwise on one of the next two days.
QDateTime nextMeasurementTime(const QDateTime &previous, TSimRandom &random)
{
    // Drawn every time, whether or not it is used: 20 min to 3 h after the previous measurement.
    const QDateTime sameDay = previous.addSecs(random.between(20 * 60, 3 * 3600));
    // A same-day time is taken with probability 0.3 and only before 17:30; earlier times end by
    // 17:30 at the latest, so adding up to 3 h never crosses midnight.
    if (random.uniform() < 0.3 && sameDay.time() < QTime(17, 30))
        return sameDay;
    // Otherwise one or two days later, at a time from 08:00 to 17:00 UTC drawn afresh, independent
    // of the previous time of day.
    return QDateTime(previous.date().addDays(random.between(1, 2)),
                     QTime(8, 0).addSecs(random.between(0, 9 * 3600)), QTimeZone::utc());
}

// Writes the settings block and the status as the instrument would hold them; computeResults later
// reads measure_time and r_heater from here, so this must run first.
void fillSettings(TMeasurement &m, const TPlan &plan, const TServiceSettings &service)
{
    TSettings &s = m.settings;
    s.Personality = Personality();
    TSetupSettings &setup = s.RamSettings.SetupSettings;
    setup.needle_type = plan.needleType;
    setup.neelde_nr = Needles[plan.needleType].serial;
    setup.r_heater = Needles[plan.needleType].rHeater;
    setup.measure_time = plan.measureTime;
    setup.display_bl = 80;
    setup.voltage = plan.voltage;
    setup.measurand = plan.measurand;
    s.RamSettings.crc = RecordCrc(s.RamSettings);
    s.FlashSettings.ServiceSettings = service;
    s.FlashSettings.crc = RecordCrc(s.FlashSettings);
    s.timedate = PeltaTimeDateOf(plan.when);
    // The status as it stood right after this measurement was stored.
    s.status.software_nr = SoftwareNr;
    s.status.su_warnings.battery_low = plan.batteryLow ? 1 : 0;
    s.status.available_for_pc = 1;
    // Slots are filled in order, so the count of slots in use equals this slot's number: slot 5
    // records 5.
    s.status.total_slots = static_cast<uint8_t>(plan.slot);
}

// Every text table is indexed from n = index + textOffset with its own step: with offset 7 at
// index 4, the operator is 11 % 4 = 3, the depth 11 % 5 = 1 and the location 13 % 5 = 3.
void fillTexts(TMeasurement &m, int index, const TRoles &roles, TSimRandom &random)
{
    const int n = index + roles.textOffset;
    TUserSettings &user = m.settings.RamSettings.UserSettings;
    // The project changes only every third slot, so neighbouring measurements share a project.
    SetText(user.project_name, pick(Projects, (index / 3 + roles.textOffset)));
    SetText(user.operator_id, pick(Operators, n));
    SetText(m.remarks.depth, pick(Depths, n));
    SetText(m.remarks.location, pick(Locations, n + 2));
    // Adds 0 or 1 to the index, so two neighbouring slots can get the same note.
    SetText(m.remarks.remark2, pick(Notes, n + random.between(0, 1)));
    SetText(m.remarks.remark3, pick(Weather, n));
}

// Leader temperatures in mdegC, for the seconds just before heating starts.
void fillLeader(TMeasurement &m, const TPlan &plan, TSimRandom &random)
{
    const double ambient = random.uniform(8.0, 24.0);
    for (int n = 0; n < MAX_LEADER; ++n) {
        // t runs from -MAX_LEADER to -1 s, so the drift converges on the ambient at the start of
        // heating: with ambient 20.0 and drift 0.0015 degC/s, t = -100 gives 19.85 degC, stored as
        // 19850.
        const double t = n - MAX_LEADER;
        m.leader[n] = static_cast<int32_t>(
            std::lround(1000 * (ambient + plan.leaderDrift * t + random.normal(0, 0.0008))));
    }
    // The start temperature is the ambient with fresh noise, not the last leader value.
    m.start_temperature = static_cast<int32_t>(std::lround(1000 * (ambient + random.normal(0, 0.0008))));
}

// Line-source law: dT(t) = q / (4 pi lambda) * ln(t) + C, with q = I^2 R'.
void fillHeating(TMeasurement &m, const TPlan &plan, TSimRandom &random)
{
    // voltage is in 0.1 V, so 25 means 2.5 V across the resistance HeaterResistance gives for this
    // needle type.
    const double current = plan.voltage / 10.0 / HeaterResistance(plan.needleType); // A
    const double q = current * current * Needles[plan.needleType].rHeater / 100.0;  // W/m
    // Slope of the rise over ln(t): for q = 2 W/m and lambda = 0.5 W/(m K) it is 2 / (4 pi 0.5),
    // about 0.318 degC, so at t = 100 s the rise is 0.318 * 4.605, about 1.47 degC, plus the
    // offset.
    const double slope = q / (4 * std::numbers::pi * plan.lambda);
    const double offset = slope * random.uniform(0.3, 1.2); // probe size and contact
    const double period = random.uniform(25.0, 70.0);
    const double phase = random.uniform(0.0, 2 * std::numbers::pi);
    // Heater current in counts of 0.01 mA, so 1 A is 100000 counts.
    const double counts = current * 1e5; // 0.01 mA
    // Writes samples 1 to measureTime, so sample must hold at least measureTime + 1 entries, 1001
    // for the long heating.
    for (int t = 1; t <= plan.measureTime; ++t) {
        const double rise = slope * std::log(t) + offset + random.normal(0, 0.001);
        // The rise is stored in mdegC and clamped to the uint16_t range, so it is never negative
        // and at most 65.535 degC.
        m.sample[t].k = static_cast<uint16_t>(std::clamp(std::lround(rise * 1000), 0L, 65535L));
        // The heater warms up and its current sags a little before settling.
        const double sag = 1 - 0.004 * (1 - std::exp(-t / 60.0));
        const double wobble = 1 + plan.currentWobble * std::sin(2 * std::numbers::pi * t / period + phase);
        m.sample[t].i =
            static_cast<uint16_t>(std::lround(counts * sag * wobble + random.normal(0, counts * 0.0005)));
    }
    // Time 0 holds no reading: the instrument records from the first second
    // on, and the program fills in the current at time 0 when it reads the slot.
    m.sample[0] = TSample{0, 0};
}

// Least-squares slope of the temperature rise (degC) over ln(t), t in [first, last].
double riseSlope(const TMeasurement &m, int first, int last)
{
    // Ordinary least squares of y on x = ln t.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const int n = last - first + 1;
    for (int t = first; t <= last; ++t) {
        const double x = std::log(t);
        const double y = m.sample[t].k / 1000.0;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double denominator = n * sxx - sx * sx;
    // The denominator is zero when the window holds a single point; the slope is then 0, which
    // computeResults turns into lambda 0.
    return denominator > 0 ? (n * sxy - sx * sy) / denominator : 0;
}

// Mean and sample standard deviation (divisor 3) of four values, both rounded: {10, 12, 14, 16}
// gives mean 13 and sd sqrt(20 / 3), about 2.58, stored as 3.
void meanAndSd(const uint32_t (&values)[4], uint32_t &mean, uint32_t &sd)
{
    double sum = 0;
    for (uint32_t v : values)
        sum += v;
    const double average = sum / 4;
    double squares = 0;
    for (uint32_t v : values)
        squares += (v - average) * (v - average);
    mean = static_cast<uint32_t>(std::lround(average));
    sd = static_cast<uint32_t>(std::lround(std::sqrt(squares / 3)));
}

// The instrument's evaluation: conductivity from the slope over the second
// half of the heating time up to 50, 60, 70 and 80 %, with the mean heater power.
void computeResults(TMeasurement &m)
{
    const int time = m.settings.RamSettings.SetupSettings.measure_time;
    // Under two seconds there is no window to fit, and all results stay at zero as in the
    // zero-initialised record from makeMeasurement.
    if (time < 2)
        return;
    uint32_t low = UINT32_MAX, high = 0;
    double sum = 0;
    // The current statistics cover samples 1 to time; sample 0 holds no reading and is left out.
    for (int t = 1; t <= time; ++t) {
        low = std::min<uint32_t>(low, m.sample[t].i);
        high = std::max<uint32_t>(high, m.sample[t].i);
        sum += m.sample[t].i;
    }
    m.i_min = low;
    m.i_max = high;
    m.i_avg = static_cast<uint32_t>(std::lround(sum / time));

    // i_avg goes from 0.01 mA counts back to A, then to the power per metre as fillHeating
    // computes it, so the evaluation uses the measured mean current rather than the planned
    // voltage.
    const double current = m.i_avg * 1e-5;
    const double q = current * current * m.settings.RamSettings.SetupSettings.r_heater / 100.0;
    for (int j = 0; j < 4; ++j) {
        // Each window ends at 50 to 80 % of the time and starts at half its end: for 120 s the
        // windows are 30-60, 36-72, 42-84 and 48-96 s.
        const int last = std::max(2, static_cast<int>(std::lround(ResultFractions[j] * time)));
        const double slope = riseSlope(m, std::max(1, last / 2), last);
        const double lambda = slope > 0 ? q / (4 * std::numbers::pi * slope) : 0;
        // Conductivity is stored in 0.0001 W/(m K) and r as 1e8 / l, i.e. 1e4 / lambda: lambda 0.5
        // gives l = 5000 and r = 20000; a non-positive slope gives 0 for both.
        m.l[j] = static_cast<uint32_t>(std::lround(lambda * 1e4));
        m.r[j] = m.l[j] ? static_cast<uint32_t>(std::lround(1e8 / m.l[j])) : 0;
    }
    meanAndSd(m.l, m.l_avg, m.l_sd);
    meanAndSd(m.r, m.r_avg, m.r_sd);
}

// The power, spread and deviation warnings follow from the computed results, while drift and
// out-of-range come straight from the plan.
void setWarnings(TMeasurement &m, const TPlan &plan)
{
    const double current = m.i_avg * 1e-5;
    const double q = current * current * m.settings.RamSettings.SetupSettings.r_heater / 100.0;
    TWarnings &w = m.warnings;
    w.low_power = q < LowPower;
    w.high_power = q > HighPower;
    w.high_sd = m.l_sd > HighRelativeSd * m.l_avg;
    w.k_unstable = plan.drifting;
    w.env_unstable = plan.drifting;
    // Flags a spread above 2 % of the mean: with i_avg 50000 counts, a spread above 1000.
    w.i_unstable = m.i_max - m.i_min > UnstableCurrent * m.i_avg;
    w.out_of_range = plan.outOfRange;
}

TMeasurement makeMeasurement(const TPlan &plan, const TRoles &roles, const TServiceSettings &service,
                             TSimRandom &random)
{
    // Starts from an all-zero record; every field not set below stays zero.
    TMeasurement m{};
    m.enabled = SLOT_ENABLED;
    m.slot = static_cast<uint8_t>(plan.slot);
    fillSettings(m, plan, service);
    // The text fills take the 0-based index back from the 1-based slot.
    fillTexts(m, plan.slot - 1, roles, random);
    // remark1 names the material, so the stone-contact slot can be recognised from its remarks.
    SetText(m.remarks.remark1, plan.material.name);
    fillLeader(m, plan, random);
    fillHeating(m, plan, random);
    // Results must follow the heating samples and settings they are computed from, and the
    // warnings must follow the results.
    computeResults(m);
    setWarnings(m, plan);
    return m;
}

} // namespace

QList<TMeasurement> GenerateMeasurements(int count, uint64_t seed)
{
    // Counts outside 0 to 255 are clamped, so a negative count yields an empty list.
    count = std::clamp(count, 0, MaxStoredMeasurements);
    TSimRandom random(seed);
    const TRoles roles = chooseRoles(count, random);
    // The service settings come from the seed alone and are shared by all records of the set.
    const TServiceSettings service = FactoryServiceSettings(seed);
    QDateTime when(QDate(2022, 1, 10), QTime(8, 40, 12), QTimeZone::utc());

    QList<TMeasurement> measurements;
    measurements.reserve(count);
    for (int index = 0; index < count; ++index) {
        when = nextMeasurementTime(when, random);
        // Each measurement draws from its own generator split off the main one, while the main one
        // supplies only the roles, the times and the splits.
        TSimRandom own = random.split();
        measurements.append(makeMeasurement(makePlan(index, roles, when, own), roles, service, own));
    }
    return measurements;
}
