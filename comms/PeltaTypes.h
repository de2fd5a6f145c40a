// The records that the instrument sends and accepts over the serial link.
// Every record is the exact byte image of the wire: packed, little-endian,
// fixed-point integers. TMeasurement is also the record of measurement files.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "the records are byte images of a little-endian wire format");

inline constexpr int MAX_LEADER = 60;
inline constexpr int MAX_SAMPLES = 1001;

// Measurand codes of TSetupSettings::measurand.
inline constexpr uint16_t L_W_MK = 0;
inline constexpr uint16_t L_BTU_HRFTF = 1;
inline constexpr uint16_t R_W_MK = 2;
inline constexpr uint16_t R_BTU_HRFTF = 3;

// W/(m·K) to BTU/(hr·ft·°F), a four-decimal constant.
inline constexpr double BTUFACT = 0.5779;

inline constexpr int NEEDLE_TYPE_COUNT = 2;
inline constexpr const char *NEEDLE_TYPE_NAME[NEEDLE_TYPE_COUNT] = {"KV31", "KV33"};

// Length of every text field; a shorter text ends at the first zero byte.
inline constexpr int TEXT_FIELD_SIZE = 22;
using TTextField = char[TEXT_FIELD_SIZE];

#pragma pack(push, 1)

struct TPeltaTimeDate {
    uint8_t seconds;
    uint8_t minutes;
    uint8_t hours;
    uint8_t date; // day of the month
    uint8_t month;
    uint8_t dummy_byte;
    uint16_t year;
};

struct TPersonality {
    uint32_t product_id;
    uint16_t hwversion;
    uint16_t hwconfig;
};

struct TUserSettings {
    TTextField project_name;
    TTextField operator_id;
};

struct TSetupSettings {
    uint8_t needle_type;
    uint8_t dummy;
    uint32_t neelde_nr;
    uint16_t r_heater;     // 0.01 Ohm/m
    uint16_t measure_time; // s
    uint8_t display_bl;
    uint8_t voltage;       // 0.1 V
    uint16_t measurand;
};

struct TRamSettings {
    TUserSettings UserSettings;
    TSetupSettings SetupSettings;
    uint16_t crc; // the instrument's own checksum; carried, never evaluated
};

struct TCalibrate_r {
    uint32_t adc_low;
    uint32_t adc_high;
    uint32_t r_low;  // 0.001 Ohm
    uint32_t r_high; // 0.001 Ohm
};

// Physical values first, counts second: the reverse of TCalibrate_r.
struct TCalibrate_i {
    uint32_t i_low;  // 0.01 mA
    uint32_t i_high; // 0.01 mA
    uint32_t adc_low;
    uint32_t adc_high;
};

struct TCalibrate_h {
    uint16_t pwm_low;
    uint16_t pwm_high;
    uint16_t v_low;  // mV
    uint16_t v_high; // mV
};

struct TCalibrationData {
    TCalibrate_r resistance;
    TCalibrate_i current;
    TCalibrate_h heater;
    TPeltaTimeDate last_c_date;
    TPeltaTimeDate next_c_date;
};

struct TServiceSettings {
    TCalibrationData cd;
    uint32_t serialnum;
};

struct TFlashSettings {
    TServiceSettings ServiceSettings;
    uint16_t crc; // the instrument's own checksum; carried, never evaluated
};

struct TStartupWarnings {
    uint8_t h_r_high;
    uint8_t h_r_low;
    uint8_t memory_full;
    uint8_t battery_low;
    uint8_t calibration_exp;
    uint8_t dummy_byte;
};

struct TStatus {
    uint16_t software_nr;
    TStartupWarnings su_warnings;
    uint8_t available_for_pc; // 0: the instrument is busy away from its home screen
    uint8_t total_slots;      // stored measurements occupy slots 1..total_slots
};

struct TSettings {
    TPersonality Personality;
    TRamSettings RamSettings;
    TFlashSettings FlashSettings;
    TPeltaTimeDate timedate;
    TStatus status;
};

struct TRealtime {
    uint32_t adc_resistance;
    uint32_t resistance; // 0.001 Ohm
    int32_t temperature; // 0.001 degC
    int32_t adc_current;
    uint32_t current;    // 0.01 mA
    uint32_t adc_battery;
    uint32_t battery;    // 0.1 V
    uint32_t adc_voltage;
    uint32_t voltage;
    uint16_t pwm_voltage; // 0.1 V
    uint16_t pwm;
};

struct TPWM {
    uint16_t pwm;
};

struct TVoltage {
    uint8_t voltage; // 0.1 V
};

struct TWarnings {
    uint8_t low_power;
    uint8_t high_power;
    uint8_t high_sd;
    uint8_t k_unstable;
    uint8_t i_unstable;
    uint8_t env_unstable;
    uint8_t out_of_range;
    uint8_t dummy;
};

struct TRemarks {
    TTextField depth;
    TTextField location;
    TTextField remark1;
    TTextField remark2;
    TTextField remark3;
};

struct TSample {
    uint16_t k; // temperature change since heating began, 0.001 degC
    uint16_t i; // heater current, 0.01 mA
};

inline constexpr uint8_t SLOT_ENABLED = 0x0F;

struct TMeasurement {
    uint8_t enabled; // SLOT_ENABLED marks an occupied slot
    uint8_t slot;
    TSettings settings;
    TWarnings warnings;
    TRemarks remarks;
    int32_t leader[MAX_LEADER]; // element n at n - 60 s, 0.001 degC
    TSample sample[MAX_SAMPLES]; // element n at n s after heating began
    int32_t start_temperature;   // 0.001 degC
    uint32_t i_min;              // 0.01 mA
    uint32_t i_max;
    uint32_t i_avg;
    uint32_t l[4]; // at 50, 60, 70, 80 % of the heating time, 0.0001 W/(m K)
    uint32_t r[4]; // same, 0.0001 m K/W
    uint32_t l_avg;
    uint32_t l_sd;
    uint32_t r_avg;
    uint32_t r_sd;
};

#pragma pack(pop)

// Owns one measurement so that a list can hold it as an object.
class TMeasurementClass {
public:
    TMeasurement Measurement{};
};

// Days since 30 December 1899 00:00 with the time of day as the fraction;
// 0 for a record that is no valid Gregorian date and time.
double DateTimeOfPeltaTimeDate(const TPeltaTimeDate &Value);

// ---- Layout checks: the wire format depends on every one of these. ----
static_assert(sizeof(TPeltaTimeDate) == 8);
static_assert(sizeof(TPersonality) == 8);
static_assert(sizeof(TUserSettings) == 44);
static_assert(sizeof(TSetupSettings) == 14);
static_assert(offsetof(TSetupSettings, neelde_nr) == 2);
static_assert(offsetof(TSetupSettings, measurand) == 12);
static_assert(sizeof(TRamSettings) == 60);
static_assert(sizeof(TCalibrate_r) == 16);
static_assert(sizeof(TCalibrate_i) == 16);
static_assert(sizeof(TCalibrate_h) == 8);
static_assert(sizeof(TCalibrationData) == 56);
static_assert(offsetof(TCalibrationData, last_c_date) == 40);
static_assert(offsetof(TCalibrationData, next_c_date) == 48);
static_assert(sizeof(TServiceSettings) == 60);
static_assert(sizeof(TFlashSettings) == 62);
static_assert(sizeof(TStartupWarnings) == 6);
static_assert(sizeof(TStatus) == 10);
static_assert(offsetof(TStatus, available_for_pc) == 8);
static_assert(sizeof(TSettings) == 148);
static_assert(offsetof(TSettings, RamSettings) == 8);
static_assert(offsetof(TSettings, FlashSettings) == 68);
static_assert(offsetof(TSettings, timedate) == 130);
static_assert(offsetof(TSettings, status) == 138);
static_assert(sizeof(TRealtime) == 40);
static_assert(offsetof(TRealtime, pwm_voltage) == 36);
static_assert(sizeof(TPWM) == 2);
static_assert(sizeof(TVoltage) == 1);
static_assert(sizeof(TWarnings) == 8);
static_assert(sizeof(TRemarks) == 110);
static_assert(sizeof(TSample) == 4);
static_assert(sizeof(TMeasurement) == 4576);
static_assert(offsetof(TMeasurement, settings) == 2);
static_assert(offsetof(TMeasurement, warnings) == 150);
static_assert(offsetof(TMeasurement, remarks) == 158);
static_assert(offsetof(TMeasurement, leader) == 268);
static_assert(offsetof(TMeasurement, sample) == 508);
static_assert(offsetof(TMeasurement, start_temperature) == 4512);
static_assert(offsetof(TMeasurement, l) == 4528);
static_assert(offsetof(TMeasurement, r) == 4544);
static_assert(offsetof(TMeasurement, l_avg) == 4560);
static_assert(offsetof(TMeasurement, r_sd) == 4572);

// Nested fields that the measurement view, files and export address directly.
namespace PeltaLayout {
constexpr size_t settings = offsetof(TMeasurement, settings);
constexpr size_t ram = settings + offsetof(TSettings, RamSettings);
constexpr size_t setup = ram + offsetof(TRamSettings, SetupSettings);
constexpr size_t calib = settings + offsetof(TSettings, FlashSettings)
                         + offsetof(TFlashSettings, ServiceSettings);
constexpr size_t status = settings + offsetof(TSettings, status);
static_assert(ram + offsetof(TUserSettings, project_name) == 10);
static_assert(ram + offsetof(TUserSettings, operator_id) == 32);
static_assert(setup + offsetof(TSetupSettings, needle_type) == 54);
static_assert(setup + offsetof(TSetupSettings, neelde_nr) == 56);
static_assert(setup + offsetof(TSetupSettings, r_heater) == 60);
static_assert(setup + offsetof(TSetupSettings, measure_time) == 62);
static_assert(setup + offsetof(TSetupSettings, voltage) == 65);
static_assert(setup + offsetof(TSetupSettings, measurand) == 66);
static_assert(calib + offsetof(TCalibrationData, last_c_date) == 110);
static_assert(calib + offsetof(TCalibrationData, next_c_date) == 118);
static_assert(calib + offsetof(TServiceSettings, serialnum) == 126);
static_assert(settings + offsetof(TSettings, timedate) == 132);
static_assert(status + offsetof(TStatus, software_nr) == 140);
static_assert(status + offsetof(TStatus, su_warnings) + offsetof(TStartupWarnings, battery_low) == 145);
static_assert(status + offsetof(TStatus, available_for_pc) == 148);
static_assert(status + offsetof(TStatus, total_slots) == 149);
} // namespace PeltaLayout
