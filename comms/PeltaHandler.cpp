/*
 * Runs the poller's thread: each cycle reads the live values while on line, turns a failed read
 * into csUnexpectedDisconnect and off line, posts each reading and each reported state as a queued
 * call to FMainThreadContext, then sleeps until SCANINTERVAL ms after the cycle began. SetOnline
 * and Terminate steer the loop from the main thread; the destructor stops the thread before
 * freeing the context.
 */
#include "PeltaHandler.h"

#include "CommsData.h"

#include <QDebug>
#include <QMetaObject>

#include <chrono>
#include <pthread.h>

TPeltaHandler::TPeltaHandler(TCommsData &PeltaConnection)
    : FPeltaConnection(PeltaConnection), FMainThreadContext(new QObject)
{
    FThread = std::thread(&TPeltaHandler::Execute, this);
    pthread_setname_np(FThread.native_handle(), "Pelta handler");
}

TPeltaHandler::~TPeltaHandler()
{
    SetOnline(false);
    Terminate();
    // Joining before the delete means no cycle can post to the context after it is gone.
    WaitFor();
    delete FMainThreadContext;
}

void TPeltaHandler::SetOnline(bool value)
{
    // Any SetOnline answers a pending failure, so the next off-line cycle may report csIdle again.
    FFailureUnanswered = false;
    FOnLine = value && FPeltaConnection.Connected();
}

void TPeltaHandler::Terminate()
{
    {
        std::lock_guard guard(FSleepLock);
        FTerminated = true;
    }
    FWakeUp.notify_all();
}

void TPeltaHandler::WaitFor()
{
    if (FThread.joinable())
        FThread.join();
}

void TPeltaHandler::Execute()
{
    using Clock = std::chrono::steady_clock;
    while (!Terminated()) {
        // Taken before the poll, so its time counts against the interval: a 100 ms read leaves a
        // 200 ms sleep.
        const auto StartTime = Clock::now();
        try {
            const TPeltaStatus OldPeltaStatus = FPeltaStatus;
            // A failure stays on show until the window has answered it, by
            // switching polling on again or leaving it off: an idle report in
            // between would hide that the instrument does not answer.
            if (!Online() && !FFailureUnanswered.load())
                FPeltaStatus = csIdle;
            bool HadData = false;
            bool Failed = false;
            if (Online()) {
                try {
                    if (FPeltaConnection.Connected()) {
                        FRealtimeData = FPeltaConnection.GetPeltaRealtime();
                        FPeltaStatus = csReading;
                        HadData = true;
                    } else {
                        Failed = true;
                    }
                } catch (const std::exception &e) {
                    qDebug("Pelta handler: %s", e.what());
                    Failed = true;
                }
            }
            if (Failed) {
                FPeltaStatus = csUnexpectedDisconnect;
                FFailureUnanswered = true;
                FOnLine = false;
            }
            if (HadData)
                DoNewRealtimeData();
            // Every failure is reported, so that the window re-arms polling
            // after each one while "On line" stays ticked.
            if (FPeltaStatus != OldPeltaStatus || Failed)
                DoNewPeltaStatus();
        } catch (...) {
            continue; // the next cycle starts at once
        }
        std::unique_lock lock(FSleepLock);
        // The predicate makes Terminate end the sleep at once and lets a spurious wake-up sleep
        // on.
        FWakeUp.wait_until(lock, StartTime + std::chrono::milliseconds(SCANINTERVAL), [this] { return Terminated(); });
    }
}

void TPeltaHandler::DoNewRealtimeData()
{
    if (!OnNewRealtimeData || Terminated())
        return;
    // Copied here because FRealtimeData belongs to the poller thread and may change before the
    // main thread runs the call.
    const TRealtime copy = FRealtimeData;
    QMetaObject::invokeMethod(
        FMainThreadContext, [this, copy] { OnNewRealtimeData(copy); }, Qt::QueuedConnection);
}

void TPeltaHandler::DoNewPeltaStatus()
{
    if (!OnNewPeltaStatus || Terminated())
        return;
    const TPeltaStatus copy = FPeltaStatus;
    QMetaObject::invokeMethod(
        FMainThreadContext, [this, copy] { OnNewPeltaStatus(copy); }, Qt::QueuedConnection);
}
