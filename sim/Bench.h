// What the service bench connects to the simulated instrument during a
// calibration: a resistor in place of the Pt-1000 sensor, and a load
// resistor in place of the needle's heater. The readings are computed from
// these true values, so a reference meter set to the same values agrees
// with the instrument as far as its calibration is right.
#pragma once

#include <QString>

#include <optional>

struct TBench {
    std::optional<double> resistorOhm;   // none: the needle's own sensor
    std::optional<double> heaterLoadOhm; // none: the needle's own heater
};

// "882.2" (ohms, above 0 and up to 10 MOhm) or "none"; nothing when it is neither.
std::optional<std::optional<double>> ParseBenchOhms(const QString &text);

// The true heater voltage and current that the bench's meter would read.
struct TBenchTruth {
    double heaterMillivolts = 0;
    double heaterMilliamps = 0;
};

// "resistor=882.2 heater-load=10 heater-mv=1003 heater-ma=100.3", "none"
// for what is not connected; numbers with up to 9 significant digits.
QString BenchText(const TBench &bench, const TBenchTruth &truth);
