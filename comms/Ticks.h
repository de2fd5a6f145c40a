// Waits counted in ticks, the clock the instrument's loader was built
// against. The tick number is the millisecond clock divided by the tick
// length, and a wait of n ticks ends as soon as the tick number exceeds its
// value at the start plus n: it lasts more than n ticks and at most n + 1.
// The loader's timing depends on exactly that, so the transfer keeps it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

// The length of a tick in the instrument's world. Tests may shorten it.
inline constexpr std::chrono::milliseconds FlashTick{55};

// Waits on the main thread: events are handled meanwhile and the thread
// sleeps between them until the tick comes. Ends early and returns false
// once `stop()` is true.
bool DelayTicks(uint32_t ticks, std::chrono::milliseconds tick, const std::function<bool()> &stop);
