// Waits on the main thread keep its event loop running: received bytes, the
// pollers' notifications and painting go on while a command waits.
//
// The wait runs the event dispatcher itself rather than a nested QEventLoop:
// once the application has been asked to quit, every new QEventLoop::exec()
// returns at once, and a wait built on it would spin and stop delivering
// bytes. So a quit requested during a wait takes effect when the outermost
// wait has returned, and the wait sleeps as usual until then.
#pragma once

#include <chrono>
#include <functional>

// Runs the main thread's events until `done()` is true or `deadline` passes;
// returns `done()`. `done` is checked after every batch of events, so it must
// become true on the main thread or be followed by WakeMainThreadWait().
bool WaitOnMainThread(const std::function<bool()> &done, std::chrono::steady_clock::time_point deadline);

// The same without a deadline.
void WaitOnMainThread(const std::function<bool()> &done);

// Called from any thread after it made a main-thread wait's condition true.
void WakeMainThreadWait();
