#include "ExchangeLock.h"

#include "MainThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace {
// The loop the main thread runs while it waits for the lock; main thread only.
QEventLoop *mainThreadWait = nullptr;
}

void TExchangeLock::lock()
{
    if (!IsMainThread()) {
        FMutex.lock();
        return;
    }
    while (!FMutex.try_lock()) {
        {
            std::lock_guard guard(FWaitersLock);
            FMainThreadWaiting = true;
        }
        if (FMutex.try_lock())
            break; // released between the two attempts
        QEventLoop loop;
        QEventLoop *outer = mainThreadWait;
        mainThreadWait = &loop;
        // The release posts a wake-up; the timer only guards against a lost one.
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
        mainThreadWait = outer;
    }
    std::lock_guard guard(FWaitersLock);
    FMainThreadWaiting = false;
}

void TExchangeLock::unlock()
{
    FMutex.unlock();
    if (IsMainThread())
        return;
    std::lock_guard guard(FWaitersLock);
    if (FMainThreadWaiting) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { if (mainThreadWait) mainThreadWait->quit(); }, Qt::QueuedConnection);
    }
}
