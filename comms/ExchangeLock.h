// The lock that makes exchanges with the instrument strictly one after another.
// Recursive, so a command may call another while it holds it.
//
// A worker thread waiting for it sleeps. The main thread never blocks on it:
// the holder may be a worker whose reply only the main thread can parse, so
// the main thread keeps handling events until the lock is free.
//
// Fair to the main thread: while the main thread waits, a released lock goes
// to it, never back to a worker, so a user command waits at most for the one
// exchange under way however often the poller cycles.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

class TExchangeLock {
public:
    void lock();
    void unlock();
    bool try_lock();

private:
    bool TakeIfFree(std::thread::id me); // with FStateLock held

    std::mutex FStateLock;             // guards FOwner, FDepth and FMainThreadWaiters
    std::condition_variable FReleased; // signalled under FStateLock when the lock goes free
    std::thread::id FOwner;            // the holder; default-constructed when free
    int FDepth = 0;                    // how often the holder has taken it
    int FMainThreadWaiters = 0;        // main-thread waits for it under way (nested ones count)
};
