/*
 * Implements the seeded generator: next() advances the state by a fixed step and mixes it, and
 * every other draw is built only from next().
 */
#include "SimRandom.h"

#include <cmath>
#include <numbers>

// splitmix64: tiny, fast and statistically good enough for simulated data.
uint64_t TSimRandom::next()
{
    uint64_t z = (FState += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double TSimRandom::uniform()
{
    // The top 53 bits times 2^-53 give a double in [0, 1).
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

int TSimRandom::between(int low, int high)
{
    // For between(1, 6), span is 6, so next() % 6 adds 0 to 5 to low.
    const auto span = static_cast<uint64_t>(high - low) + 1;
    return low + static_cast<int>(next() % span);
}

double TSimRandom::normal(double mean, double sd)
{
    const double u1 = 1.0 - uniform(); // (0, 1]: the logarithm stays finite
    const double u2 = uniform();
    return mean + sd * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}
