// The bench multimeter without any I/O: what it does with one command line.
// It echoes every line, measures the four quantities with a little noise,
// keeps its display text and frequency voltage range, and applies a fault.
#pragma once

#include "MeterFaults.h"
#include "SimRandom.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>

struct TMeterSettings {
    // What the meter measures, in V, A, ohm and Hz.
    double voltage = 1.0;
    double current = 0.1;
    double resistance = 100.0;
    double frequency = 1.0;
    double noise = 1e-6; // relative standard deviation of each reading
    std::chrono::milliseconds measuringTime{100};
    TMeterFault fault = TMeterFault::None;
    std::chrono::milliseconds slowTime{3000};
    int blankLines = 3;
    int faultAfter = 0; // measurements answered before the fault starts
    uint64_t seed = 1;
};

// What the meter does for one command line, in this order.
struct TMeterAnswer {
    bool echo = true;
    bool holdEcho = false; // the echo goes out just before the next command's
    bool close = false;    // the connection closes after the echo
    bool replies = false;
    std::chrono::milliseconds delay{0}; // before the reply
    QList<QByteArray> reply;            // lines, without their line ends
};

class TMeter {
public:
    explicit TMeter(const TMeterSettings &settings);

    // The answer to one line (without its line end).
    TMeterAnswer Answer(const QByteArray &line);

    TMeterSettings &Settings() { return FSettings; }
    QString DisplayText() const { return FDisplayText; }
    double FrequencyVoltageRange() const { return FFrequencyVoltageRange; }
    int Measurements() const { return FMeasurements; }

private:
    QByteArray Reading(double value);

    TMeterSettings FSettings;
    TSimRandom FRandom;
    QString FDisplayText;
    double FFrequencyVoltageRange = 0;
    int FMeasurements = 0; // measurement queries answered so far
};
