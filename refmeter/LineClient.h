// A small TCP client for a line-oriented text protocol: connect with a
// time-out, send a line, read lines with a time-out, and report its status.
// Sockets are plain POSIX sockets, non-blocking, waited on with poll():
// nothing spins, and a wait sleeps in the kernel until data, the peer's
// close or the deadline.
//
// Not thread-safe: its owner serialises every call (the meter connection's
// lock), except IsOpen(), which any thread may ask.
#pragma once

#include "LineBuffer.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>

// Every failure of the client.
class ELineClientError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The system refused: a name that does not resolve, a refused or
// unreachable host, a connection reset or lost.
class ESocketError : public ELineClientError {
public:
    using ELineClientError::ELineClientError;
};

// A read or connect that did not finish within its time-out.
class ETimeoutError : public ELineClientError {
public:
    using ELineClientError::ELineClientError;
};

// The peer closed the connection.
class EConnectionClosed : public ELineClientError {
public:
    using ELineClientError::ELineClientError;
};

enum class TClientStatus { Resolving, Connecting, Connected, Disconnecting, Disconnected };

class TLineClient {
public:
    using Milliseconds = std::chrono::milliseconds;

    TLineClient() = default;
    ~TLineClient(); // closes without a report
    TLineClient(const TLineClient &) = delete;
    TLineClient &operator=(const TLineClient &) = delete;

    // Called on the calling thread: Resolving and Connecting when an attempt
    // starts, Connected once open (nothing more when it fails);
    // Disconnecting then Disconnected when an open connection is closed;
    // Disconnected alone when the peer's close or a lost connection is noticed.
    std::function<void(TClientStatus)> OnStatus;

    Milliseconds ConnectTimeout{5000};
    Milliseconds ReadTimeout{5000};

    // Tries each address of `host` until one answers, all within
    // ConnectTimeout. Nagle's algorithm is off.
    void Connect(const QString &host, uint16_t port);
    // Closes an open connection and drops what was received; nothing when closed.
    void Disconnect();

    // Whether the connection is open, as last seen; never touches the socket.
    bool IsOpen() const { return FSocket.load() >= 0; }
    // Whether the connection is open, after taking in what has arrived, so
    // that a close by the peer is noticed (and reported) here.
    bool CheckConnected();

    // Sends `line` and CR LF.
    void WriteLn(const QByteArray &line);
    // One line without its LF and a CR before it. When ReadTimeout passes
    // without a line: an empty line, with `timedOut` set.
    QByteArray ReadLn(bool *timedOut = nullptr);
    // The next line that is not empty once blanks are trimmed, trimmed.
    // Throws ETimeoutError when a read times out and ELineClientError after
    // `maxEmptyLines` empty lines.
    QByteArray ReadNonEmptyLn(int maxEmptyLines);

    // Whether received bytes wait in the client's buffer.
    bool HasBufferedInput() const { return !FBuffer.IsEmpty(); }
    // Drops the buffer and what the system has received, without waiting.
    void DiscardInput();
    // Whether data (or the peer's close) arrives on the socket within `wait`.
    bool Readable(Milliseconds wait);

private:
    using Clock = std::chrono::steady_clock;

    void Report(TClientStatus status);
    // Waits until the socket is readable or the deadline passes, then takes
    // what arrived into the buffer. False at the deadline.
    bool Fill(Clock::time_point deadline);
    // Takes what the system holds now; throws on the peer's close or an error.
    void TakeAvailable();
    // Closes after the peer's close or a lost connection and throws.
    [[noreturn]] void Lost(int error);
    void CloseSocket();

    std::atomic<int> FSocket{-1};
    TLineBuffer FBuffer; // received, not yet read
    QString FPeer;      // "host:port", for messages
};
