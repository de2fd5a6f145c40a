// Measurements whose temperature rise follows the line-source law with a
// known conductivity, stored as the instrument stores it (whole mK, whole
// 0.01 mA), with an optional drift of the sample and a bad-contact start.
#pragma once

#include "PeltaTypes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

struct TLineSourceCurve {
    double conductivity = 1.0;  // W/(m·K)
    uint16_t current = 12000;   // 0.01 mA
    uint16_t rHeater = 20000;   // 0.01 Ω/m
    uint16_t measureTime = 300; // s
    uint16_t measurand = L_W_MK;
    double offset = 0.4;      // K at 1 s
    double driftPerSecond = 0; // K/s, in the leader and in the rise alike
    // A poor contact holds the rise back early on: this much less, fading
    // with a time constant of contactSeconds.
    double contactLag = 0;
    double contactSeconds = 12;
    double instrumentConductivity = -1; // W/(m·K) stored as l_avg; < 0: the true value

    double powerPerMetre() const
    {
        const double amperes = current * 1e-5;
        return amperes * amperes * rHeater / 100.0;
    }
    double slope() const { return powerPerMetre() / (4 * std::numbers::pi * conductivity); }

    TMeasurement measurement() const
    {
        TMeasurement m{};
        m.enabled = SLOT_ENABLED;
        m.slot = 1;
        TSetupSettings &setup = m.settings.RamSettings.SetupSettings;
        setup.r_heater = rHeater;
        setup.measure_time = measureTime;
        setup.measurand = measurand;
        for (int n = 0; n < MAX_LEADER; ++n)
            m.leader[n] = static_cast<int32_t>(std::lround(1000 * (20 + driftPerSecond * (n - MAX_LEADER))));
        m.start_temperature = 20000;
        for (int t = 1; t <= std::min<int>(measureTime, MAX_SAMPLES - 1); ++t) {
            const double rise = slope() * std::log(t) + offset + driftPerSecond * t -
                                contactLag * std::exp(-t / contactSeconds);
            m.sample[t] = {static_cast<uint16_t>(std::clamp(std::lround(1000 * rise), 0L, 65535L)), current};
        }
        const double stored = instrumentConductivity < 0 ? conductivity : instrumentConductivity;
        m.l_avg = static_cast<uint32_t>(std::lround(stored * 1e4));
        return m;
    }
};
