// A small seeded random source whose sequence is the same on every compiler
// and standard library, so that a seed always yields the same instrument
// (std::*_distribution is free to differ between implementations).
#pragma once

#include <cstdint>

class TSimRandom {
public:
    explicit TSimRandom(uint64_t seed)
        : FState(seed)
    {
    }

    uint64_t next();
    // Uniform in [0, 1).
    double uniform();
    double uniform(double low, double high) { return low + (high - low) * uniform(); }
    // Uniform integer in [low, high], both included.
    int between(int low, int high);
    // Normally distributed; one Box-Muller pair per call, the second value unused.
    double normal(double mean, double sd);
    // A new independent source, for example one per measurement.
    TSimRandom split() { return TSimRandom(next()); }

private:
    uint64_t FState;
};
