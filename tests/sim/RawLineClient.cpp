/*
 * Talks to the simulator's device line from a test, through one file descriptor FFd that open sets
 * and the destructor closes; every other call depends on open having succeeded. open puts the line
 * in raw mode and flushes it. send frames a block with EncodeFrame and writes it in a single call.
 * receive polls and feeds each byte into a TFrameReceiver until enough complete frames arrive or
 * the deadline passes. waitForHangUp waits for the far end to close.
 */
#include "RawLineClient.h"

#include "Framing.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A negative count is clamped to 0, because poll treats a negative timeout as waiting forever; 0
// makes it return at once.
int millisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

} // namespace

RawLineClient::~RawLineClient()
{
    if (FFd >= 0)
        ::close(FFd);
}

bool RawLineClient::open(const QString &devicePath)
{
    // O_NOCTTY keeps the device from becoming the test process's controlling terminal.
    FFd = ::open(devicePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (FFd < 0)
        return false;
    termios raw{};
    tcgetattr(FFd, &raw);
    cfmakeraw(&raw);
    tcsetattr(FFd, TCSANOW, &raw);
    tcflush(FFd, TCIOFLUSH);
    return true;
}

bool RawLineClient::send(const QByteArray &block)
{
    const QByteArray frame = EncodeFrame(block);
    return ::write(FFd, frame.constData(), static_cast<size_t>(frame.size())) == frame.size();
}

QList<QByteArray> RawLineClient::receive(std::chrono::milliseconds window, int expected)
{
    // Each call uses a fresh receiver, so bytes of a frame left unfinished by an earlier call are
    // not joined to this one.
    TFrameReceiver receiver;
    receiver.ResetProtocol();
    QList<QByteArray> blocks;
    const auto deadline = Clock::now() + window;
    while (blocks.size() < expected) {
        pollfd fd{FFd, POLLIN, 0};
        if (poll(&fd, 1, millisecondsLeft(deadline)) <= 0 || !(fd.revents & POLLIN))
            break;
        uint8_t buffer[4096];
        const ssize_t count = ::read(FFd, buffer, sizeof buffer);
        if (count <= 0)
            break;
        for (ssize_t n = 0; n < count; ++n) {
            receiver.HandleByte(buffer[n]);
            if (receiver.FrameComplete()) {
                blocks << QByteArray(reinterpret_cast<const char *>(receiver.InputData),
                                     static_cast<qsizetype>(receiver.InputCount));
                receiver.ResetProtocol();
            }
        }
    }
    return blocks;
}

bool RawLineClient::waitForHangUp(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        pollfd fd{FFd, POLLIN, 0};
        if (poll(&fd, 1, millisecondsLeft(deadline)) <= 0)
            return false;
        if (fd.revents & (POLLHUP | POLLERR))
            return true;
        uint8_t buffer[4096];
        // A read of zero bytes or an error also means the far end has gone; any data read is
        // discarded.
        if (::read(FFd, buffer, sizeof buffer) <= 0)
            return true;
    }
}
