/*
 * Implements the line client on non-blocking POSIX sockets, where every wait goes through waitFor:
 * a poll on one descriptor until an event or a steady-clock deadline. Connect resolves the host
 * and tries each address in turn under one shared deadline. Reads pull what the kernel holds into
 * the TLineBuffer through TakeAvailable and take lines out of it. A close by the peer or a socket
 * error met while reading or writing goes through Lost, which closes the socket, reports
 * Disconnected and throws. FSocket is atomic so that IsOpen may be asked from any thread.
 */
#include "LineClient.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Milliseconds left until `deadline`, rounded up so that a wait never ends
// just before it.
int millisecondsUntil(Clock::time_point deadline)
{
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    // Rounding up means 0.3 ms left gives 1, not 0, which would make poll return at once.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// Sleeps until `events` (or a hang-up or error) on `fd`, or the deadline.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int ready = ::poll(&p, 1, millisecondsUntil(deadline));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return true; // the read or write that follows reports the error
        if (ready == 0 && Clock::now() >= deadline)
            return false;
        // Interrupted, or woken a moment before the deadline: wait on.
    }
}

// The outcome of a connect in progress: 0, ETIMEDOUT or the system's error.
int finishConnect(int fd, Clock::time_point deadline)
{
    if (!waitFor(fd, POLLOUT, deadline))
        return ETIMEDOUT;
    int error = 0;
    socklen_t size = sizeof error;
    // Once the socket is writable, SO_ERROR holds the outcome of the non-blocking connect.
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) < 0)
        return errno;
    return error;
}

} // namespace

TLineClient::~TLineClient()
{
    CloseSocket();
}

void TLineClient::Report(TClientStatus status)
{
    if (OnStatus)
        OnStatus(status);
}

void TLineClient::Connect(const QString &host, uint16_t port)
{
    if (IsOpen())
        throw ELineClientError("Already connected.");
    // An IPv6 literal gets brackets, as in "[fe80::7]:5024". FPeer is set before any throw so that
    // every message below can name it.
    FPeer = (host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host)
            + QLatin1Char(':') + QString::number(port);
    Report(TClientStatus::Resolving);
    // Checked after Resolving is reported, so a listener sees Resolving with no Connected after
    // it.
    if (host.isEmpty())
        throw ESocketError("No host name given for the meter.");

    // One deadline covers all addresses, so a slow first address shortens the wait for the next
    // ones.
    const auto deadline = Clock::now() + ConnectTimeout;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo *found = nullptr;
    const int resolved =
        ::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found);
    if (resolved != 0)
        throw ESocketError(QStringLiteral("Unable to find the meter %1: %2.")
                               .arg(host, QString::fromLocal8Bit(::gai_strerror(resolved)))
                               .toStdString());
    // Frees the address list on every exit, the throws below included.
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);

    Report(TClientStatus::Connecting);
    int error = 0;
    for (const addrinfo *a = found; a; a = a->ai_next) {
        // Non-blocking, so connect returns at once and the wait happens in finishConnect. CLOEXEC
        // keeps the descriptor out of child processes.
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            error = errno;
            continue;
        }
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on); // short lines leave at once
        error = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0 ? 0 : errno;
        if (error == EINPROGRESS)
            error = finishConnect(fd, deadline);
        if (error == 0) {
            FBuffer.Clear();
            FSocket = fd;
            Report(TClientStatus::Connected);
            return;
        }
        ::close(fd);
        // A time-out means the shared deadline has passed, so a further address would get no time
        // to answer.
        if (error == ETIMEDOUT)
            break;
    }
    // Only the last address's error is reported.
    if (error == ETIMEDOUT)
        throw ETimeoutError(QStringLiteral("Unable to connect to %1: no answer within %2 ms.")
                                .arg(FPeer)
                                .arg(ConnectTimeout.count())
                                .toStdString());
    throw ESocketError(
        QStringLiteral("Unable to connect to %1: %2.").arg(FPeer, systemError(error)).toStdString());
}

void TLineClient::Disconnect()
{
    if (!IsOpen())
        return;
    Report(TClientStatus::Disconnecting);
    CloseSocket();
    Report(TClientStatus::Disconnected);
}

void TLineClient::CloseSocket()
{
    // exchange sets -1 before the close, so another thread's IsOpen never sees a closed descriptor
    // as open, and the descriptor is closed only once.
    const int fd = FSocket.exchange(-1);
    if (fd >= 0)
        ::close(fd);
    FBuffer.Clear();
}

void TLineClient::Lost(int error)
{
    CloseSocket();
    Report(TClientStatus::Disconnected);
    // Zero stands for an orderly close by the peer, when recv returned 0.
    if (error == 0)
        throw EConnectionClosed(QStringLiteral("%1 closed the connection.").arg(FPeer).toStdString());
    throw ESocketError(
        QStringLiteral("Connection to %1 lost: %2.").arg(FPeer, systemError(error)).toStdString());
}

bool TLineClient::CheckConnected()
{
    if (!IsOpen())
        return false;
    pollfd p{FSocket.load(), POLLIN, 0};
    // A zero time-out only looks and never waits. Data or the peer's close is taken in, and a
    // close found there is reported through Lost.
    if (::poll(&p, 1, 0) > 0) {
        try {
            TakeAvailable();
        } catch (const ELineClientError &) {
            return false; // closed and reported
        }
    }
    return IsOpen();
}

void TLineClient::TakeAvailable()
{
    char chunk[4096];
    for (;;) {
        const ssize_t count = ::recv(FSocket.load(), chunk, sizeof chunk, MSG_DONTWAIT);
        if (count > 0) {
            FBuffer.Append(chunk, count);
            // A short read means the kernel held no more at that moment. A full chunk may leave
            // more waiting, so the loop reads again.
            if (static_cast<size_t>(count) < sizeof chunk)
                return;
        } else if (count == 0) {
            // Lost throws, so none of these branches falls back into the loop.
            Lost(0);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return;
        } else if (errno != EINTR) {
            Lost(errno);
        }
    }
}

bool TLineClient::Fill(Clock::time_point deadline)
{
    if (!waitFor(FSocket.load(), POLLIN, deadline))
        return false;
    TakeAvailable();
    return true;
}

void TLineClient::WriteLn(const QByteArray &line)
{
    if (!IsOpen())
        throw ELineClientError("Not connected to the meter.");
    const QByteArray data = line + "\r\n";
    const char *next = data.constData();
    size_t left = static_cast<size_t>(data.size());
    // One deadline covers the whole line, not each send.
    const auto deadline = Clock::now() + ReadTimeout;
    while (left > 0) {
        // MSG_NOSIGNAL makes a closed peer give EPIPE here instead of a SIGPIPE that would end the
        // process.
        const ssize_t sent = ::send(FSocket.load(), next, left, MSG_NOSIGNAL);
        if (sent >= 0) {
            next += sent;
            left -= static_cast<size_t>(sent);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitFor(FSocket.load(), POLLOUT, deadline))
                throw ETimeoutError(QStringLiteral("%1 takes no more data.").arg(FPeer).toStdString());
        } else if (errno != EINTR) {
            Lost(errno);
        }
    }
}

QByteArray TLineClient::ReadLn(bool *timedOut)
{
    if (!IsOpen())
        throw ELineClientError("Not connected to the meter.");
    if (timedOut)
        *timedOut = false;
    for (;;) {
        // Lines already buffered are returned without touching the socket.
        if (std::optional<QByteArray> line = FBuffer.TakeLine())
            return *line;
        // The time-out starts again whenever bytes arrive.
        if (!Fill(Clock::now() + ReadTimeout)) {
            if (timedOut)
                *timedOut = true;
            // An empty line is also a real reply, so only timedOut tells a time-out apart.
            return {};
        }
    }
}

QByteArray TLineClient::ReadNonEmptyLn(int maxEmptyLines)
{
    for (int empty = 0;;) {
        bool timedOut = false;
        // Trimming makes a line of blanks, or a lone CR, count as empty.
        const QByteArray line = ReadLn(&timedOut).trimmed();
        if (timedOut)
            throw ETimeoutError(QStringLiteral("Read timed out: no line from %1 within %2 ms.")
                                    .arg(FPeer)
                                    .arg(ReadTimeout.count())
                                    .toStdString());
        if (!line.isEmpty())
            return line;
        // With maxEmptyLines 3, the third empty line in a row throws; with 0 or 1, the first one
        // does.
        if (++empty >= maxEmptyLines)
            throw ELineClientError(
                QStringLiteral("%1 sent %2 empty lines in a row.").arg(FPeer).arg(empty).toStdString());
    }
}

void TLineClient::DiscardInput()
{
    // Cleared before and after, because TakeAvailable appends to the buffer and what it takes must
    // be dropped too. A close by the peer found here throws from TakeAvailable.
    FBuffer.Clear();
    if (IsOpen())
        TakeAvailable();
    FBuffer.Clear();
}

bool TLineClient::Readable(Milliseconds wait)
{
    // Only waits; the bytes are taken in by a later read.
    return IsOpen() && waitFor(FSocket.load(), POLLIN, Clock::now() + wait);
}
