// Stored measurements that look like the instrument's own: a slowly drifting
// leader, a temperature rise that follows the line-source law, a heater
// current that wobbles around its mean, and results computed from that curve.
// Pure code without the pseudo-terminal, so that tests and benchmarks can
// create measurements directly.
#pragma once

#include "PeltaTypes.h"

#include <QList>

#include <cstdint>

inline constexpr int MaxStoredMeasurements = 255;

// Measurements for slots 1..count (count 0..255). The same count and seed
// always give the same bytes. With count >= 1 exactly one measurement is out
// of range and one heats for 1000 s; from 12 measurements on the set holds all
// four measurands, both needle types and full-length text fields.
QList<TMeasurement> GenerateMeasurements(int count, uint64_t seed);
