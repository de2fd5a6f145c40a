/*
 * Builds the simulated instrument's fixed records: identity, factory calibration, and the default
 * setup and user settings. It also gives the heater resistance from the needle table and the
 * records' checksum.
 */
#include "InstrumentProfile.h"

#include "ClockSetting.h"
#include "Crc.h"

#include <algorithm>
#include <cstring>

namespace SimProfile {

double HeaterResistance(uint8_t needleType)
{
    // The modulo keeps any needle type inside the table; needle 0 gives 420 Ohm/m times 0.07 m,
    // which is 29.4 Ohm.
    const TNeedle &needle = Needles[needleType % NEEDLE_TYPE_COUNT];
    return needle.rHeater / 100.0 * needle.lengthM;
}

TPersonality Personality()
{
    return TPersonality{3103, 3, 1};
}

TServiceSettings FactoryServiceSettings(uint64_t seed)
{
    TServiceSettings service{};
    TCalibrationData &cd = service.cd;
    // Resistance channel: 1000 and 1400 Ohm reference resistors.
    cd.resistance = TCalibrate_r{4001200, 5601200, 1000000, 1400000};
    // Current channel: 10 mA and 200 mA.
    cd.current = TCalibrate_i{1000, 20000, 1560, 31960};
    // Heater: PWM 100 gives 1 V, PWM 400 gives 4 V.
    cd.heater = TCalibrate_h{100, 400, 1000, 4000};
    const QDateTime calibrated(QDate(2021, 12, 6), QTime(14, 32, 10));
    cd.last_c_date = PeltaTimeDateOf(calibrated);
    cd.next_c_date = PeltaTimeDateOf(calibrated.addYears(2));
    // Serial numbers fall in 20400 to 20999; seed 1234 gives 20434.
    service.serialnum = 20400 + static_cast<uint32_t>(seed % 600);
    return service;
}

TSetupSettings DefaultSetupSettings()
{
    TSetupSettings setup{};
    setup.needle_type = 0;
    setup.neelde_nr = Needles[0].serial;
    setup.r_heater = Needles[0].rHeater;
    setup.measure_time = 120;
    setup.display_bl = 80;
    setup.voltage = 25;
    setup.measurand = L_W_MK;
    return setup;
}

TUserSettings DefaultUserSettings()
{
    TUserSettings user{};
    SetText(user.project_name, "Site survey");
    SetText(user.operator_id, "Service");
    return user;
}

template <class T> uint16_t RecordCrc(const T &record)
{
    // Covers every byte except the trailing 16-bit checksum field.
    return CalcCRC(reinterpret_cast<const uint8_t *>(&record), sizeof record - sizeof(uint16_t));
}
// Only these two record types get a definition here, so using another type from another file will
// not link.
template uint16_t RecordCrc(const TRamSettings &);
template uint16_t RecordCrc(const TFlashSettings &);

void SetText(TTextField &field, const char *text)
{
    // Zeroing first leaves shorter texts padded with zeros: "Site survey" fills 11 bytes and the
    // rest stay 0.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text, std::min(std::strlen(text), sizeof field));
}

} // namespace SimProfile
