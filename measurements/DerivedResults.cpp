/*
 * Turns one measurement's stored integers into physical quantities. Conductivity and resistivity
 * are the raw value over 10000, converted to BTU units when the measurand asks for them. The
 * heating and current values each have a fixed divisor of their own, and the two clock records
 * become date-time values.
 */
#include "DerivedResults.h"

namespace {

long double Conductivity(uint32_t raw, TUnitSystem units)
{
    const long double si = raw / 10000.0L;
    // Conductivity multiplies by the factor: raw 10000 is 1.0 W/(m·K), or 0.5779 in BTU units.
    return units == TUnitSystem::BTU ? si * BtuFactor : si;
}

long double Resistivity(uint32_t raw, TUnitSystem units)
{
    const long double si = raw / 10000.0L;
    // Resistivity is the reciprocal quantity, so it divides by the factor: raw 10000 is 1.0 m·K/W,
    // about 1.7304 in BTU units.
    return units == TUnitSystem::BTU ? si * (1.0L / BtuFactor) : si;
}

} // namespace

TUnitSystem UnitSystemOf(uint16_t measurand)
{
    // Only the two BTU measurands switch units; every other value, known or not, gives SI.
    return measurand == L_BTU_HRFTF || measurand == R_BTU_HRFTF ? TUnitSystem::BTU : TUnitSystem::SI;
}

TDerivedResults DeriveResults(const TMeasurement &m)
{
    const TSetupSettings &setup = m.settings.RamSettings.SetupSettings;
    TDerivedResults d;
    d.units = UnitSystemOf(setup.measurand);
    d.outOfRange = m.warnings.out_of_range != 0;

    d.conductivity = Conductivity(m.l_avg, d.units);
    d.conductivitySd = Conductivity(m.l_sd, d.units);
    d.resistivity = Resistivity(m.r_avg, d.units);
    d.resistivitySd = Resistivity(m.r_sd, d.units);
    for (int n = 0; n < ResultPointCount; ++n) {
        d.conductivityAt[n] = Conductivity(m.l[n], d.units);
        d.resistivityAt[n] = Resistivity(m.r[n], d.units);
    }

    // Fixed-point fields: voltage in tenths, start temperature in thousandths, currents and heater
    // resistance in hundredths.
    d.heatingVoltage = setup.voltage / 10.0L;
    d.heatingInterval = setup.measure_time;
    d.startTemperature = m.start_temperature / 1000.0L;
    d.currentMin = m.i_min / 100.0L;
    d.currentMax = m.i_max / 100.0L;
    d.currentAvg = m.i_avg / 100.0L;
    d.heaterResistance = setup.r_heater / 100.0L;

    d.measuredAt = DateTimeOfPeltaTimeDate(m.settings.timedate);
    d.lastCalibration = DateTimeOfPeltaTimeDate(m.settings.FlashSettings.ServiceSettings.cd.last_c_date);
    return d;
}
