// The connection to the reference meter: the site's meter list, the host
// to connect to, the connection state with its change notice, the text of
// the meter's second display and the four measurement queries.
//
// Two threads share it: the main thread connects, disconnects and writes the
// display text; the poller's thread runs the queries. One re-entrant lock
// serialises all traffic. When the main thread has to wait (connecting, or
// for a query that holds the lock), it keeps handling its events, so the
// window keeps painting; asking Connected() never waits.
#pragma once

#include "AgilentTypes.h"
#include "LineClient.h"

#include <QList>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>

class QObject;

using TNewStateNotification = std::function<void(Agilent::TConnectionState NewState)>;

// The line the window puts on the meter's second display.
inline const QString ReferenceDisplayText = QStringLiteral("reference");

class TAgilentConnection {
public:
    // Reads the meter list from `agilentIniPath`. Construct and destroy on
    // the main thread.
    explicit TAgilentConnection(const QString &agilentIniPath);
    TAgilentConnection(); // the list of the common data folder
    ~TAgilentConnection(); // disconnects; drops state notices still queued

    // Always called on the main thread, with the state at the time of the
    // report, in the order of the reports. Assign before connecting.
    TNewStateNotification OnStateChange;

    int NumberOfAgilents() const { return static_cast<int>(FAgilents.size()); }
    // Throws std::out_of_range outside 0 .. NumberOfAgilents() - 1.
    TAgilent Agilent(int index) const { return FAgilents.at(index); }

    QString Hostname() const { return FHostname; }
    // Refused with EAgilentConnectionException while connecting or connected.
    void SetHostname(const QString &value);
    QString DisplayLine() const { return FDisplayLine; }
    // Stored; sent at once when connected, otherwise after the next connect.
    void SetDisplayLine(const QString &value);

    Agilent::TConnectionState ConnectionState() const { return FConnectionState.load(); }
    // Whether the connection is open. Notices a close by the meter. On the
    // main thread while a query holds the lock, it answers from what was last
    // seen instead of waiting.
    bool Connected();

    // Opens the connection to Hostname() (port 5024 unless the name carries
    // one), sets the frequency voltage range and sends the display line.
    // A failed attempt ends in csConnectFailed and throws the reason; when the
    // meter itself closes during it, the state is csDisconnected. While
    // connected it throws EAgilentConnectionException and changes nothing.
    void Connect();
    // Closes the connection, after a running query has finished; the host name stays.
    void Disconnect();

    // One reading each: mV, mA, mOhm, Hz. Throw ELineClientError,
    // EConvertError or EAgilentConnectionException.
    double GetDCVoltage();
    double GetDCCurrent();
    double GetResistance();
    double GetFrequency();
    double Query(TAgilentMeasurementType type);

    // 5000 ms each unless changed; tools and tests shorten them.
    void SetConnectTimeout(std::chrono::milliseconds value) { FClient.ConnectTimeout = value; }
    void SetReadTimeout(std::chrono::milliseconds value) { FClient.ReadTimeout = value; }

private:
    // Runs `exchange` under the lock. On the main thread it runs in place
    // when the lock is free and `mayWait` is false, otherwise beside a
    // running event loop; the state notices it caused are delivered before
    // it returns.
    void Exchange(const std::function<void()> &exchange, bool mayWait);
    void ConnectMe(const QString &hostname);
    void RefreshDisplayLine();
    void SendDisplayLine(const QByteArray &command);
    void ClientStateChange(TClientStatus status);
    void DoOnStateChange();
    // The echo of `command`, with the lines before it dropped; plain line
    // reads, or non-empty line reads when `skipEmpty`. False when a plain
    // read times out first.
    bool ReadEcho(const char *command, bool skipEmpty);
    double PlainQuery(const char *command, double scale);
    double NonEmptyQuery(const char *command, double scale);

    std::atomic<Agilent::TConnectionState> FConnectionState{Agilent::csDisconnected};
    std::recursive_mutex FLock; // serialises all use of FClient (the socket and its buffer)
    TLineClient FClient;
    QString FHostname;    // main thread only
    QList<TAgilent> FAgilents;
    QString FDisplayLine; // main thread only
    // Lives on the main thread; its destruction drops the queued state notices.
    QObject *FMainThreadContext;
};
