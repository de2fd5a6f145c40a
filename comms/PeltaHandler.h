// The device poller: a thread that reads the instrument's live values every
// SCANINTERVAL ms while it is on line, and hands each reading and each change
// of its own state to the main thread as a queued call carrying a copy.
// Calls still queued when the poller is destroyed are dropped.
//
// A failed poll switches polling off and is reported every time, also after
// another failure; the state stays csUnexpectedDisconnect until the next
// SetOnline, so that the window can switch polling on again without the
// state passing through csIdle.
#pragma once

#include "PeltaTypes.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class TCommsData;

enum TPeltaStatus { csIdle = 0, csReading = 1, csNoContact = 2, csUnexpectedDisconnect = 3 };

using TNewRealtimeDataNotification = std::function<void(const TRealtime &)>;
using TNewPeltaStatusNotification = std::function<void(TPeltaStatus)>;

inline constexpr int SCANINTERVAL = 300;

class TPeltaHandler {
public:
    // Starts the thread at once, off line. Construct and destroy on the main thread.
    explicit TPeltaHandler(TCommsData &PeltaConnection);
    ~TPeltaHandler(); // requests termination and joins

    bool Online() const { return FOnLine.load(); }
    // Stays false while the link is not connected.
    void SetOnline(bool value);

    // Both run on the main thread. Assign before setting Online.
    TNewRealtimeDataNotification OnNewRealtimeData;
    TNewPeltaStatusNotification OnNewPeltaStatus;

    void Terminate();
    void WaitFor();

private:
    void Execute();
    void DoNewRealtimeData();
    void DoNewPeltaStatus();
    bool Terminated() const { return FTerminated.load(); }

    std::atomic<bool> FOnLine{false};
    // A failed poll that SetOnline has not answered yet; until then the
    // poller stays at the failure instead of turning idle.
    std::atomic<bool> FFailureUnanswered{false};
    TRealtime FRealtimeData{};          // poller thread only
    TPeltaStatus FPeltaStatus = csIdle; // poller thread only
    TCommsData &FPeltaConnection;

    // Lives on the main thread; its destruction drops the queued notifications.
    QObject *FMainThreadContext;
    std::atomic<bool> FTerminated{false};
    std::mutex FSleepLock;              // guards the sleep between cycles
    std::condition_variable FWakeUp;    // ends the sleep on termination
    std::thread FThread;
};
