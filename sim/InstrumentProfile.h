// The simulated instrument's identity and hardware: what stays the same for
// one instrument however often its memory is regenerated or cleared.
#pragma once

#include "PeltaTypes.h"

#include <cstdint>

namespace SimProfile {

inline constexpr uint16_t SoftwareNr = 112;

// Needle heater: resistance per metre as stored in the setup record, and the
// heated length, which together give the heater's total resistance.
struct TNeedle {
    uint16_t rHeater; // 0.01 Ohm/m
    double lengthM;
    uint32_t serial;
};
inline constexpr TNeedle Needles[NEEDLE_TYPE_COUNT] = {
    {42000, 0.07, 31207},
    {28000, 0.10, 33118},
};
double HeaterResistance(uint8_t needleType); // Ohm

TPersonality Personality();
// Calibration points and dates as the factory left them; the module's serial
// number depends on the seed so that two simulated instruments differ.
TServiceSettings FactoryServiceSettings(uint64_t seed);
TSetupSettings DefaultSetupSettings();
TUserSettings DefaultUserSettings();

// The records carry the instrument's own checksum of the bytes before it.
template <class T> uint16_t RecordCrc(const T &record);

// Copies `text` into a fixed text field: a text of 22 characters or more
// fills the field and has no terminating zero, as on the instrument.
void SetText(TTextField &field, const char *text);

} // namespace SimProfile
