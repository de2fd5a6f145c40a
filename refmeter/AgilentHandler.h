// The reference meter poller: a thread that reads one quantity from the
// meter every SCANINTERVAL ms while it is on line, and hands each reading
// and each change of its own state to the main thread as a queued call
// carrying a copy. Calls still queued when the poller is destroyed are dropped.
#pragma once

#include "AgilentTypes.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class TAgilentConnection;

enum TAgilentStatus : uint8_t { htIdle = 0, htReading = 1, htNoContact = 2, htUnexpectedDisconnect = 3 };

using TNewAgilentDataNotification = std::function<void(const TAgilentRealtime &RealtimeData)>;
using TNewAgilentStatusNotification = std::function<void(TAgilentStatus AgilentStatus)>;

class TAgilentHandler {
public:
    // Milliseconds from the start of one cycle to the start of the next.
    static constexpr int SCANINTERVAL = 500;

    // Starts the thread at once, off line, reading DC voltage. Construct and
    // destroy on the main thread, and destroy before the connection.
    explicit TAgilentHandler(TAgilentConnection &AgilentConnection);
    ~TAgilentHandler(); // goes off line, requests termination and joins

    bool Online() const { return FOnLine.load(); }
    // Stays false while the meter is not connected. Not cleared when the
    // connection drops later.
    void SetOnline(bool Value);

    // The quantity of the next cycle; a cycle that has started keeps its own.
    TAgilentMeasurementType AgilentMeasurementType() const { return FAgilentMeasurementType.load(); }
    void SetAgilentMeasurementType(TAgilentMeasurementType value) { FAgilentMeasurementType = value; }

    // Both run on the main thread. Assign before setting Online.
    TNewAgilentDataNotification OnNewRealtimeData;
    TNewAgilentStatusNotification OnNewAgilentStatus;

    void Terminate();
    void WaitFor();

private:
    void Execute();
    void Cycle();
    void DoNewRealtimeData();
    void DoNewAgilentStatus();
    bool Terminated() const { return FTerminated.load(); }

    std::atomic<bool> FOnLine{false};
    TAgilentRealtime FRealtimeData{};          // poller thread only
    TAgilentStatus FAgilentStatus = htIdle;    // poller thread only
    TAgilentConnection &FAgilentConnection;
    std::atomic<TAgilentMeasurementType> FAgilentMeasurementType{tamVoltage};

    // Lives on the main thread; its destruction drops the queued notifications.
    QObject *FMainThreadContext;
    std::atomic<bool> FTerminated{false};
    std::mutex FSleepLock;           // guards the sleep between cycles
    std::condition_variable FWakeUp; // ends the sleep on termination
    std::thread FThread;
};
