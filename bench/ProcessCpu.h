// CPU time used so far, for the benchmarks' CPU figures.
#pragma once

#include <sys/resource.h>

// User and system seconds of this process (RUSAGE_SELF) or of its finished
// children (RUSAGE_CHILDREN).
inline double CpuSeconds(int who = RUSAGE_SELF)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
