// The results of one calibration pass: what the Pelta and the reference
// meter read at each calibration point.
#pragma once

#include <array>

struct TCalResult {
    bool Completed = false; // set when the record is filled; nothing reads it
    double PeltaRLow = 0, AgilentRLow = 0;   // low resistance, Ω
    double PeltaRHigh = 0, AgilentRHigh = 0; // high resistance, Ω
    double PeltaILow = 0, AgilentILow = 0;   // small heater current, mA
    double PeltaIHigh = 0, AgilentIHigh = 0; // full-scale heater current, mA
    double PeltaULow = 0, AgilentULow = 0;   // low heater voltage, V
    double PeltaUHigh = 0, AgilentUHigh = 0; // full-scale heater voltage, V
    double AgilentFHigh = 0;                 // time-base frequency, Hz

    bool operator==(const TCalResult &) const = default;
};

// The thirteen numbers by name, in record order, for files and messages.
struct TCalResultField {
    const char *name;
    double TCalResult::*value;
};
inline constexpr std::array<TCalResultField, 13> CalResultFields{{
    {"PeltaRLow", &TCalResult::PeltaRLow},
    {"AgilentRLow", &TCalResult::AgilentRLow},
    {"PeltaRHigh", &TCalResult::PeltaRHigh},
    {"AgilentRHigh", &TCalResult::AgilentRHigh},
    {"PeltaILow", &TCalResult::PeltaILow},
    {"AgilentILow", &TCalResult::AgilentILow},
    {"PeltaIHigh", &TCalResult::PeltaIHigh},
    {"AgilentIHigh", &TCalResult::AgilentIHigh},
    {"PeltaULow", &TCalResult::PeltaULow},
    {"AgilentULow", &TCalResult::AgilentULow},
    {"PeltaUHigh", &TCalResult::PeltaUHigh},
    {"AgilentUHigh", &TCalResult::AgilentUHigh},
    {"AgilentFHigh", &TCalResult::AgilentFHigh},
}};
