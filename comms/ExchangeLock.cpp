/*
 * Keeps the exchange lock's state under FStateLock: TakeIfFree grants or deepens ownership, a
 * worker sleeps on FReleased, and the main thread counts itself in FMainThreadWaiters and runs the
 * event loop until it can take the lock. A release wakes both kinds of waiter once the depth falls
 * to zero.
 */
#include "ExchangeLock.h"

#include "MainThread.h"
#include "MainThreadWait.h"

bool TExchangeLock::TakeIfFree(std::thread::id me)
{
    // A repeated take by the holder only deepens it; each take needs its own unlock.
    if (FOwner == me) {
        ++FDepth;
        return true;
    }
    if (FOwner != std::thread::id())
        return false;
    FOwner = me;
    FDepth = 1;
    return true;
}

bool TExchangeLock::try_lock()
{
    std::lock_guard guard(FStateLock);
    // A worker does not slip in ahead of a waiting main thread.
    if (!IsMainThread() && FMainThreadWaiters > 0 && FOwner != std::this_thread::get_id())
        return false;
    return TakeIfFree(std::this_thread::get_id());
}

void TExchangeLock::lock()
{
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock state(FStateLock);
    if (!IsMainThread()) {
        // Waiting also for FMainThreadWaiters to reach zero lets a freed lock go to the main
        // thread first.
        FReleased.wait(state, [&] { return FOwner == me || (FMainThreadWaiters == 0 && FOwner == std::thread::id()); });
        TakeIfFree(me);
        return;
    }
    if (TakeIfFree(me))
        return;
    ++FMainThreadWaiters;
    state.unlock();
    bool taken = false;
    WaitOnMainThread([&] {
        std::lock_guard guard(FStateLock);
        taken = TakeIfFree(me);
        if (taken)
            --FMainThreadWaiters;
        return taken;
    });
}

void TExchangeLock::unlock()
{
    bool wakeMainThread = false;
    {
        std::lock_guard guard(FStateLock);
        if (FOwner != std::this_thread::get_id() || FDepth <= 0)
            return; // not ours to release
        if (--FDepth > 0)
            return;
        FOwner = std::thread::id();
        wakeMainThread = FMainThreadWaiters > 0 && !IsMainThread();
    }
    FReleased.notify_all();
    if (wakeMainThread)
        WakeMainThreadWait();
}
