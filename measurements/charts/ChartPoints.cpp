#include "ChartPoints.h"

#include <algorithm>

int LastSampleSecond(const TMeasurement &measurement)
{
    return std::min<int>(measurement.settings.RamSettings.SetupSettings.measure_time, MAX_SAMPLES - 1);
}

TChartPoints ChartPointsOf(const TMeasurement &m)
{
    TChartPoints points;
    points.leader.reserve(MAX_LEADER + 1);
    for (int i = 0; i < MAX_LEADER; ++i)
        points.leader.append({double(i - MAX_LEADER), m.leader[i] / 1000.0});
    points.leader.append({0.0, m.start_temperature / 1000.0});

    const int last = LastSampleSecond(m);
    points.signal.reserve(last + 1);
    points.heaterCurrent.reserve(last + 1);
    // sample[0] holds no reading: the rise starts at zero and the current at
    // time 0 is taken to be that of the first second.
    points.signal.append({0.0, 0.0});
    points.heaterCurrent.append({0.0, m.sample[1].i / 100.0});
    for (int t = 1; t <= last; ++t) {
        points.signal.append({double(t), m.sample[t].k / 1000.0});
        points.heaterCurrent.append({double(t), m.sample[t].i / 100.0});
    }
    return points;
}
