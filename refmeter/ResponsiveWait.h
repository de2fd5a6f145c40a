// Blocking work that the main thread asks for without freezing the window.
#pragma once

#include <functional>

// True on the thread that runs the application's event loop. (Named apart
// from the device link's IsMainThread: both libraries link into the window.)
bool RunsOnMainThread();

// Runs `work` to its end and throws again what it throws. Called on the
// main thread, the work runs on a helper thread while the main thread keeps
// handling its events (painting, timers, queued calls) and sleeps between
// them; it returns the moment the work ends. Elsewhere the work runs in place.
//
// The wait keeps running after the application was told to quit (a fresh
// QEventLoop::exec() would then return at once and the wait would spin);
// the quit takes effect when control is back in the outer loop.
void RunResponsive(const std::function<void()> &work);
