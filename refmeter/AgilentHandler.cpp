#include "AgilentHandler.h"

#include "AgilentConnection.h"
#include "LineClient.h"

#include <QLoggingCategory>
#include <QMetaObject>

#include <chrono>
#include <cmath>
#include <pthread.h>

namespace {

// Failed readings are written here; QT_LOGGING_RULES="pelta.refmeter.debug=true" shows them.
Q_LOGGING_CATEGORY(lcAgilentHandler, "pelta.refmeter", QtInfoMsg)

// Readings beyond this are the meter's overload and "not a number" marks.
constexpr double HandOverLimit = 1e40;

// A thread name holds at most 15 bytes.
QByteArray threadName(const QString &hostname)
{
    const QByteArray name = hostname.isEmpty() ? QByteArray("Agilent handler") : hostname.toUtf8();
    return name.left(15);
}

} // namespace

TAgilentHandler::TAgilentHandler(TAgilentConnection &AgilentConnection)
    : FAgilentConnection(AgilentConnection), FMainThreadContext(new QObject)
{
    FThread = std::thread(&TAgilentHandler::Execute, this);
    pthread_setname_np(FThread.native_handle(), threadName(AgilentConnection.Hostname()).constData());
}

TAgilentHandler::~TAgilentHandler()
{
    FOnLine = false;
    Terminate();
    WaitFor();
    delete FMainThreadContext;
}

void TAgilentHandler::SetOnline(bool Value)
{
    FOnLine = Value && FAgilentConnection.Connected();
}

void TAgilentHandler::Terminate()
{
    {
        std::lock_guard guard(FSleepLock);
        FTerminated = true;
    }
    FWakeUp.notify_all();
}

void TAgilentHandler::WaitFor()
{
    if (FThread.joinable())
        FThread.join();
}

void TAgilentHandler::Execute()
{
    using Clock = std::chrono::steady_clock;
    while (!Terminated()) {
        const auto StartTime = Clock::now();
        try {
            Cycle();
        } catch (...) {
            // A failed hand-over ends the cycle; the pace stays, so that a
            // failure that repeats cannot make the thread spin.
        }
        std::unique_lock lock(FSleepLock);
        FWakeUp.wait_until(lock, StartTime + std::chrono::milliseconds(SCANINTERVAL), [this] { return Terminated(); });
    }
}

void TAgilentHandler::Cycle()
{
    const TAgilentStatus OldAgilentStatus = FAgilentStatus;
    const bool online = Online();
    bool HadData = false;
    if (!online)
        FAgilentStatus = htIdle;
    else {
        try {
            if (FAgilentConnection.Connected()) {
                const TAgilentMeasurementType type = FAgilentMeasurementType.load();
                FRealtimeData.MeasuredResult = FAgilentConnection.Query(type);
                FRealtimeData.MeasuredType = type;
                HadData = true;
                FAgilentStatus = htReading;
            } else {
                FAgilentStatus = htUnexpectedDisconnect;
            }
        } catch (const ESocketError &e) {
            qCDebug(lcAgilentHandler, "%s", e.what());
            FAgilentStatus = htUnexpectedDisconnect;
        } catch (const EAgilentConnectionException &e) {
            qCDebug(lcAgilentHandler, "%s", e.what());
            FAgilentStatus = htNoContact;
        } catch (...) {
            // A time-out, the meter's close, a reply that is no number: the
            // state says something only when the connection has gone.
            qCDebug(lcAgilentHandler, "Agilent read exception");
            if (!FAgilentConnection.Connected())
                FAgilentStatus = htUnexpectedDisconnect;
        }
    }
    // Within a cycle the reading is queued before the change of state.
    if (HadData)
        DoNewRealtimeData();
    if (FAgilentStatus != OldAgilentStatus)
        DoNewAgilentStatus();
}

void TAgilentHandler::DoNewRealtimeData()
{
    const double value = FRealtimeData.MeasuredResult;
    // A value that is no number fails this test as well.
    if (!OnNewRealtimeData || Terminated() || !(value > -HandOverLimit && value < HandOverLimit))
        return;
    const TAgilentRealtime copy = FRealtimeData;
    QMetaObject::invokeMethod(
        FMainThreadContext, [this, copy] { OnNewRealtimeData(copy); }, Qt::QueuedConnection);
}

void TAgilentHandler::DoNewAgilentStatus()
{
    if (!OnNewAgilentStatus || Terminated())
        return;
    const TAgilentStatus copy = FAgilentStatus;
    QMetaObject::invokeMethod(
        FMainThreadContext, [this, copy] { OnNewAgilentStatus(copy); }, Qt::QueuedConnection);
}
