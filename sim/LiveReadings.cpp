#include "LiveReadings.h"

#include "InstrumentProfile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Callendar-Van Dusen coefficients of a platinum sensor above 0 degC.
constexpr double R0 = 1000.0; // Ohm at 0 degC
constexpr double A = 3.9083e-3;
constexpr double B = -5.775e-7;

double sensorResistance(double celsius)
{
    return R0 * (1 + A * celsius + B * celsius * celsius);
}

double sensorTemperature(double ohm)
{
    // Clamped so that absurd adjustment factors give an absurd reading, not NaN.
    const double discriminant = std::max(0.0, A * A - 4 * B * (1 - ohm / R0));
    return (-A + std::sqrt(discriminant)) / (2 * B);
}

// The converters as built: close to, but not exactly, what the factory
// calibration points say, so that a calibration has something to correct.
constexpr double ResistanceCountsPerOhm = 4000.8;
constexpr double ResistanceCountsOffset = 1150;
constexpr double ResistanceCountsNoise = 4; // one sigma, about 1 mOhm
constexpr double CurrentCountsPerMilliamp = 160.2;
constexpr double CurrentCountsOffset = -40;
constexpr double HeaterMillivoltsPerPwm = 10.03;
// The voltage set-point holds the heater supply a little above itself.
constexpr double SupplyHeadroom = 1.05;
constexpr double BatteryCountsPerVolt = 4500;
constexpr double HeaterSupplyCountsPerMillivolt = 16.384;
constexpr double BatteryInternalOhm = 0.8;

// Straight line through two calibration points; a degenerate pair yields the
// first point's value rather than a division by zero.
double throughPoints(double x, double x0, double x1, double y0, double y1)
{
    return x1 == x0 ? y0 : y0 + (x - x0) * (y1 - y0) / (x1 - x0);
}

template <class T> T rounded(double value)
{
    return static_cast<T>(std::llround(value));
}

} // namespace

void TLiveReadings::setPwm(uint16_t pwm)
{
    FPwm = std::min(pwm, MaxPwm);
}

TBenchTruth TLiveReadings::heaterTruth() const
{
    TBenchTruth truth;
    truth.heaterMillivolts = std::min(FPwm * HeaterMillivoltsPerPwm, FVoltage * 100.0 * SupplyHeadroom);
    truth.heaterMilliamps = truth.heaterMillivolts / FBench.heaterLoadOhm.value_or(SimProfile::HeaterResistance(0));
    return truth;
}

TRealtime TLiveReadings::read(double seconds, const TCalibrationData &calibration)
{
    using std::numbers::pi;
    TRealtime r{};

    // Heater: the PWM sets the voltage, the voltage set-point limits it.
    const TBenchTruth heater = heaterTruth();
    const double heaterMv = heater.heaterMillivolts;
    const double heaterMa = heater.heaterMilliamps;
    const TCalibrate_h &h = calibration.heater;
    const double reportedMv =
        std::min(throughPoints(FPwm, h.pwm_low, h.pwm_high, h.v_low, h.v_high), FVoltage * 100.0);
    r.pwm = FPwm;
    r.pwm_voltage = rounded<uint16_t>(std::max(reportedMv, 0.0) / 100);
    r.adc_voltage = rounded<uint32_t>(heaterMv * HeaterSupplyCountsPerMillivolt);
    r.voltage = rounded<uint32_t>(heaterMv);

    const TCalibrate_i &ci = calibration.current;
    r.adc_current =
        rounded<int32_t>(CurrentCountsOffset + CurrentCountsPerMilliamp * heaterMa + FRandom.normal(0, 3));
    r.current = rounded<uint32_t>(
        std::max(0.0, throughPoints(r.adc_current, ci.adc_low, ci.adc_high, ci.i_low, ci.i_high)));

    // The needle follows the room: slow swings of a few hundredths of a
    // degree. A bench resistor is steady; the converter adds its own noise.
    const double celsius = 21.5 + 0.04 * std::sin(2 * pi * seconds / 1800) +
                           0.015 * std::sin(2 * pi * seconds / 437 + 1) + FRandom.normal(0, 0.002);
    const double sensorOhm = FBench.resistorOhm.value_or(sensorResistance(celsius));
    const TCalibrate_r &cr = calibration.resistance;
    r.adc_resistance = rounded<uint32_t>(ResistanceCountsOffset + ResistanceCountsPerOhm * sensorOhm +
                                         FRandom.normal(0, ResistanceCountsNoise));
    const double milliohm = throughPoints(r.adc_resistance, cr.adc_low, cr.adc_high, cr.r_low, cr.r_high);
    r.resistance = rounded<uint32_t>(std::max(milliohm, 0.0));
    r.temperature = rounded<int32_t>(1000 * sensorTemperature(milliohm / 1000));

    // A battery that discharges very slowly and sags under the heater's load.
    const double volts =
        std::max(6.0, 7.22 - seconds * 2e-6 - heaterMa / 1000 * BatteryInternalOhm + FRandom.normal(0, 0.01));
    r.adc_battery = rounded<uint32_t>(volts * BatteryCountsPerVolt);
    r.battery = rounded<uint32_t>(r.adc_battery / BatteryCountsPerVolt * 10);
    return r;
}
