#include "AgilentConnection.h"

#include "AgilentList.h"
#include "MeterAddress.h"
#include "ResponsiveWait.h"
#include "ScpiText.h"

#include <QCoreApplication>
#include <QObject>

namespace {

// Limit of the non-empty line reads.
constexpr int MaxEmptyLines = 1000;
// Lines that may come before a query's echo.
constexpr int MaxLinesBeforeEcho = 1000;

} // namespace

using namespace Agilent;

TAgilentConnection::TAgilentConnection(const QString &agilentIniPath)
    : FAgilents(ReadAgilents(agilentIniPath)), FMainThreadContext(new QObject)
{
    FClient.OnStatus = [this](TClientStatus status) { ClientStateChange(status); };
}

TAgilentConnection::TAgilentConnection() : TAgilentConnection(AgilentIniPath()) {}

TAgilentConnection::~TAgilentConnection()
{
    OnStateChange = nullptr; // nobody to tell any more
    try {
        Disconnect();
    } catch (...) {
        // Closing a socket does not fail in a way that matters here.
    }
    delete FMainThreadContext;
}

void TAgilentConnection::SetHostname(const QString &value)
{
    const TConnectionState state = FConnectionState.load();
    if (state == csConnecting || state == csConnected)
        throw EAgilentConnectionException("Unable to set host name when not disconnected.");
    FHostname = value;
}

void TAgilentConnection::SetDisplayLine(const QString &value)
{
    FDisplayLine = value;
    RefreshDisplayLine();
}

void TAgilentConnection::RefreshDisplayLine()
{
    if (!Connected())
        return;
    const QByteArray command = DisplayCommand(FDisplayLine);
    Exchange([&] { SendDisplayLine(command); }, false);
}

void TAgilentConnection::SendDisplayLine(const QByteArray &command)
{
    FClient.WriteLn(command); // the meter answers with its echo only
}

bool TAgilentConnection::Connected()
{
    std::unique_lock lock(FLock, std::defer_lock);
    if (!RunsOnMainThread())
        lock.lock();
    else if (!lock.try_lock())
        return FClient.IsOpen(); // a query is running: never wait for it here
    return FClient.CheckConnected();
}

void TAgilentConnection::Exchange(const std::function<void()> &exchange, bool mayWait)
{
    if (!RunsOnMainThread()) {
        std::lock_guard lock(FLock);
        exchange();
        return;
    }
    // The notices this exchange caused reach the window before it returns.
    struct Deliver {
        QObject *context;
        ~Deliver() { QCoreApplication::sendPostedEvents(context, QEvent::MetaCall); }
    } deliver{FMainThreadContext};

    std::unique_lock lock(FLock, std::try_to_lock);
    if (lock.owns_lock() && !mayWait) {
        exchange();
        return;
    }
    if (lock.owns_lock())
        lock.unlock();
    RunResponsive([&] {
        std::lock_guard guard(FLock);
        exchange();
    });
}

void TAgilentConnection::Connect()
{
    const QString hostname = FHostname;
    const QByteArray display = DisplayCommand(FDisplayLine);
    Exchange(
        [&] {
            ConnectMe(hostname);
            if (FClient.CheckConnected()) {
                FConnectionState = csConnected;
                SendDisplayLine(display);
            } else {
                FConnectionState = csConnectFailed;
                DoOnStateChange();
            }
        },
        true);
}

void TAgilentConnection::ConnectMe(const QString &hostname)
{
    // An open connection is no failed attempt: it stays as it is.
    if (FClient.CheckConnected())
        throw EAgilentConnectionException("The meter is already connected.");
    try {
        const TMeterAddress address = ParseMeterAddress(hostname);
        FClient.Connect(address.host, address.port);
    } catch (...) {
        // A meter that cannot be reached must leave the host free to change.
        FConnectionState = csConnectFailed;
        DoOnStateChange();
        throw;
    }
    if (!FClient.CheckConnected())
        return;
    try {
        FClient.WriteLn(Scpi::FrequencyVoltageRange);
        FClient.ReadNonEmptyLn(MaxEmptyLines); // its echo
    } catch (...) {
        // A meter that does not answer is no connection; one that closed it
        // has already reported the close.
        if (FClient.IsOpen()) {
            FClient.Disconnect();
            FConnectionState = csConnectFailed;
            DoOnStateChange();
        }
        throw;
    }
}

void TAgilentConnection::Disconnect()
{
    Exchange([this] { FClient.Disconnect(); }, false);
}

void TAgilentConnection::ClientStateChange(TClientStatus status)
{
    switch (status) {
    case TClientStatus::Connecting:
        FConnectionState = csConnecting;
        break;
    case TClientStatus::Connected:
        FConnectionState = csConnected;
        break;
    case TClientStatus::Disconnecting:
        FConnectionState = csDisConnecting;
        break;
    case TClientStatus::Disconnected:
        FConnectionState = csDisconnected;
        break;
    case TClientStatus::Resolving:
        break;
    }
    DoOnStateChange();
}

void TAgilentConnection::DoOnStateChange()
{
    const TConnectionState state = FConnectionState.load();
    if (!QCoreApplication::instance()) {
        if (OnStateChange)
            OnStateChange(state);
        return;
    }
    QMetaObject::invokeMethod(
        FMainThreadContext,
        [this, state] {
            if (OnStateChange)
                OnStateChange(state);
        },
        Qt::QueuedConnection);
}

bool TAgilentConnection::ReadEcho(const char *command, bool skipEmpty)
{
    // What arrived before the query has been dropped, but a display
    // command's echo may still be on its way: the query's own echo is the
    // line that repeats the query. So no query needs to wait for late lines
    // before it asks.
    for (int n = 0; n < MaxLinesBeforeEcho; ++n) {
        QByteArray line;
        if (skipEmpty) {
            line = FClient.ReadNonEmptyLn(MaxEmptyLines);
        } else {
            bool timedOut = false;
            line = FClient.ReadLn(&timedOut);
            if (timedOut)
                return false;
        }
        if (IsEchoOf(line, command))
            return true;
    }
    throw ELineClientError(QStringLiteral("The meter did not echo %1.").arg(QLatin1String(command)).toStdString());
}

double TAgilentConnection::PlainQuery(const char *command, double scale)
{
    double result = 0;
    Exchange(
        [&] {
            FClient.DiscardInput();
            FClient.WriteLn(command);
            // A read that times out gives an empty line, which is no number.
            const QByteArray reply = ReadEcho(command, false) ? FClient.ReadLn() : QByteArray();
            result = ReplyValue(reply) * scale;
        },
        true);
    return result;
}

double TAgilentConnection::NonEmptyQuery(const char *command, double scale)
{
    double result = 0;
    Exchange(
        [&] {
            FClient.DiscardInput();
            FClient.WriteLn(command);
            ReadEcho(command, true);
            result = ReplyValue(FClient.ReadNonEmptyLn(MaxEmptyLines)) * scale;
        },
        true);
    return result;
}

double TAgilentConnection::GetDCVoltage()
{
    return PlainQuery(Scpi::MeasureDCVoltage, 1000);
}

double TAgilentConnection::GetDCCurrent()
{
    return NonEmptyQuery(Scpi::MeasureDCCurrent, 1000);
}

double TAgilentConnection::GetResistance()
{
    return NonEmptyQuery(Scpi::MeasureResistance, 1000);
}

double TAgilentConnection::GetFrequency()
{
    return NonEmptyQuery(Scpi::MeasureFrequency, 1);
}

double TAgilentConnection::Query(TAgilentMeasurementType type)
{
    switch (type) {
    case tamVoltage:
        return GetDCVoltage();
    case tamCurrent:
        return GetDCCurrent();
    case tamResistance:
        return GetResistance();
    case tamFrequency:
        return GetFrequency();
    }
    throw EAgilentConnectionException("Unknown measurement type.");
}
