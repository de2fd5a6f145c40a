#include "Ticks.h"

#include "MainThreadWait.h"

bool DelayTicks(uint32_t ticks, std::chrono::milliseconds tick, const std::function<bool()> &stop)
{
    using Clock = std::chrono::steady_clock;
    const auto now = Clock::now().time_since_epoch();
    const auto startTick = now / tick;
    // The moment the tick number first exceeds startTick + ticks.
    const Clock::time_point end((startTick + ticks + 1) * tick);
    return !WaitOnMainThread(stop, end);
}
