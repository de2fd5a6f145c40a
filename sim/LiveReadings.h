// The instrument's live readings: a needle at about 21.5 degC drifting slowly,
// a Pt1000-like sensor, a heater driven by the PWM and voltage set-points and
// a 7.2 V battery. The hardware's converter counts are reported as they are;
// the physical values are computed from those counts with the calibration
// points the instrument currently holds, so written adjustment factors show.
// On the service bench a resistor replaces the sensor and a load the heater.
#pragma once

#include "Bench.h"
#include "PeltaTypes.h"
#include "SimRandom.h"

#include <cstdint>

class TLiveReadings {
public:
    static constexpr uint16_t MaxPwm = 400;

    explicit TLiveReadings(uint64_t seed)
        : FRandom(seed)
    {
    }

    void setPwm(uint16_t pwm);
    void setVoltage(uint8_t voltage) { FVoltage = voltage; } // 0.1 V
    uint16_t pwm() const { return FPwm; }
    uint8_t voltage() const { return FVoltage; }
    void setBench(const TBench &bench) { FBench = bench; }
    const TBench &bench() const { return FBench; }
    // What a reference meter on the heater's wires reads now.
    TBenchTruth heaterTruth() const;

    // The readings `seconds` after the instrument was switched on.
    TRealtime read(double seconds, const TCalibrationData &calibration);

private:
    TSimRandom FRandom;
    uint16_t FPwm = 0;
    uint8_t FVoltage = 25;
    TBench FBench;
};
