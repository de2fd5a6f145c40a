#include "ResponsiveWait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <exception>
#include <thread>

bool RunsOnMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void RunResponsive(const std::function<void()> &work)
{
    QAbstractEventDispatcher *dispatcher = RunsOnMainThread() ? QAbstractEventDispatcher::instance() : nullptr;
    if (!dispatcher) {
        work();
        return;
    }
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    std::thread helper([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done.store(true, std::memory_order_release);
        dispatcher->wakeUp(); // latched: a wake-up before the main thread sleeps is not lost
    });
    // processEvents rather than a nested QEventLoop: it sleeps until an
    // event or the wake-up also while a quit is pending.
    while (!done.load(std::memory_order_acquire))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    helper.join();
    if (failure)
        std::rethrow_exception(failure);
}
