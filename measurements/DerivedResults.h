// A measurement's stored integers as physical quantities: the scaling, the
// unit system chosen by the measurand and the out-of-range flag. The
// summary, the workbook and the report all take their values from here.
#pragma once

#include "PeltaTypes.h"

#include <array>

// The BTU factor as the decimal constant it is, in extended precision.
inline constexpr long double BtuFactor = 0.5779L;
static_assert(static_cast<double>(BtuFactor) == BTUFACT);

inline constexpr int ResultPointCount = 4;
// l[n] and r[n] belong to these shares of the heating time.
inline constexpr std::array<int, ResultPointCount> HeatingTimePercent = {50, 60, 70, 80};

// The measurand only chooses the units; both quantities are always given.
enum class TUnitSystem { SI, BTU };
TUnitSystem UnitSystemOf(uint16_t measurand);

struct TDerivedResults {
    TUnitSystem units = TUnitSystem::SI;
    // The instrument flagged the conductivity and resistivity results as
    // out of range: they are computed below but must not be shown as numbers.
    bool outOfRange = false;

    long double conductivity = 0; // W/(m·K) or BTU/(hr·ft·°F)
    long double conductivitySd = 0;
    std::array<long double, ResultPointCount> conductivityAt{};
    long double resistivity = 0; // m·K/W or (hr·ft·°F)/BTU
    long double resistivitySd = 0;
    std::array<long double, ResultPointCount> resistivityAt{};

    long double heatingVoltage = 0;   // V
    int heatingInterval = 0;          // s
    long double startTemperature = 0; // °C
    long double currentMin = 0;       // mA
    long double currentMax = 0;
    long double currentAvg = 0;
    long double heaterResistance = 0; // Ω/m

    double measuredAt = 0;      // date-time value; 0 for an invalid clock record
    double lastCalibration = 0; // date-time value
};

TDerivedResults DeriveResults(const TMeasurement &measurement);
