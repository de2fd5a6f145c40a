// The lock that makes exchanges with the instrument strictly one after another.
// Recursive, so a command may call another while it holds it.
//
// A worker thread waiting for it simply blocks. The main thread never blocks
// on it: the holder is then a worker whose reply can only be parsed by the
// main thread, so the main thread keeps its event loop running until the lock
// is free.
#pragma once

#include <mutex>

class TExchangeLock {
public:
    void lock();
    void unlock();
    bool try_lock() { return FMutex.try_lock(); }

private:
    std::recursive_mutex FMutex; // guards one request/reply exchange on the link
    std::mutex FWaitersLock;     // guards FMainThreadWaiting
    bool FMainThreadWaiting = false;
};
