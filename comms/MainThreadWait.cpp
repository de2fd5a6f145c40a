#include "MainThreadWait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>

#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

// One pass: sleeps in the dispatcher until at least one event came, then
// handles what is pending. The timer only makes sure the dispatcher wakes at
// the deadline.
void handleEventsUntil(QTimer &deadlineTimer, std::optional<Clock::time_point> deadline)
{
    if (deadline) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
        deadlineTimer.start(std::max(left, std::chrono::milliseconds(0)));
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

bool wait(const std::function<bool()> &done, std::optional<Clock::time_point> deadline)
{
    QTimer deadlineTimer;
    deadlineTimer.setSingleShot(true);
    deadlineTimer.setTimerType(Qt::PreciseTimer);
    while (!done()) {
        if (deadline && Clock::now() >= *deadline)
            return done();
        handleEventsUntil(deadlineTimer, deadline);
    }
    return true;
}

} // namespace

bool WaitOnMainThread(const std::function<bool()> &done, Clock::time_point deadline)
{
    return wait(done, deadline);
}

void WaitOnMainThread(const std::function<bool()> &done)
{
    wait(done, std::nullopt);
}

void WakeMainThreadWait()
{
    // An event posted to the main thread ends its dispatcher's sleep; one
    // posted while it is not asleep makes its next sleep end at once.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] {}, Qt::QueuedConnection);
}
