#include "SerialPort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool configureLine(int fd)
{
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return false;
    cfmakeraw(&tio);
    tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS | CSIZE);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (cfsetispeed(&tio, B115200) != 0 || cfsetospeed(&tio, B115200) != 0)
        return false;
    if (tcsetattr(fd, TCSANOW, &tio) != 0)
        return false;
    // A pseudo-terminal has no modem lines; raising them there fails harmlessly.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIS, &lines);
    tcflush(fd, TCIOFLUSH); // nothing stale from before this opening
    return true;
}

// At 115200 baud the driver's buffer of a USB cable empties in a few ms.
constexpr std::chrono::milliseconds CloseDrainTime{200};

// Waits, asleep between looks, until the driver holds no unsent byte.
bool OutputDrained(int fd, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int queued = 0;
        if (ioctl(fd, TIOCOUTQ, &queued) != 0 || queued <= 0)
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace

bool NaturalLess(const QString &a, const QString &b)
{
    // Compare the name without its trailing number first, then the number.
    auto split = [](const QString &s) {
        qsizetype digits = s.size();
        while (digits > 0 && s.at(digits - 1).isDigit())
            --digits;
        return std::pair{s.left(digits), s.mid(digits).toULongLong()};
    };
    const auto [stemA, numberA] = split(a);
    const auto [stemB, numberB] = split(b);
    if (stemA != stemB)
        return stemA < stemB;
    if (numberA != numberB)
        return numberA < numberB;
    return a < b;
}

TSerialPort::TSerialPort(QObject *parent) : QObject(parent) {}

TSerialPort::~TSerialPort()
{
    OnDisconnect = nullptr;
    Close();
}

QString TSerialPort::DevicePath(const QString &portName)
{
    return portName.startsWith(QLatin1Char('/')) ? portName : QStringLiteral("/dev/") + portName;
}

void TSerialPort::Open()
{
    if (IsConnected()) {
        if (FOpenPort == FPort)
            return;
        Close();
    }
    const QByteArray path = QFile::encodeName(DevicePath(FPort));
    auto fail = [this](int error) {
        QString message = QStringLiteral("Cannot connect to %1 . %2").arg(FPort, systemError(error));
        if (error == EACCES || error == EPERM)
            message += QStringLiteral(" The package's udev rule (70-pelta.rules) gives the user at the desktop "
                                      "access to the instrument's cable: unplug it and plug it in again. For "
                                      "other serial ports, or without that rule, join the group \"dialout\" "
                                      "(sudo adduser $USER dialout) and log in again.");
        throw ESerialPortError(message.toStdString());
    };
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fail(errno);
    // One program at a time on a port, as on the system the instrument was made for.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || !configureLine(fd)) {
        const int error = errno;
        ::close(fd);
        fail(error);
    }
    if (pipe2(FWakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        fail(error);
    }
    FOpenPort = FPort;
    const unsigned generation = ++FGeneration;
    FFd.store(fd);
    FReader = std::thread(&TSerialPort::readerLoop, this, fd, FWakePipe[0], generation);
    if (OnConnect)
        OnConnect(this, FOpenPort);
}

void TSerialPort::Close()
{
    if (!IsConnected() && !FReader.joinable())
        return;
    ++FGeneration; // whatever the reader queued from now on is stale
    if (FWakePipe[1] >= 0) {
        const char wake = 1;
        [[maybe_unused]] auto ignored = ::write(FWakePipe[1], &wake, 1);
    }
    if (FReader.joinable())
        FReader.join();
    {
        // The wake-up above also ends a write that waits for room.
        std::lock_guard guard(FWriteLock);
        const int fd = FFd.exchange(-1);
        if (fd >= 0) {
            // The last bytes written (a firmware transfer's last chunk) get
            // a moment to go out. What a stuck line still holds after that
            // is dropped: closing a terminal otherwise waits until the
            // driver has sent it, which a stuck line never does.
            if (!OutputDrained(fd, CloseDrainTime))
                tcflush(fd, TCOFLUSH);
            ::close(fd);
        }
    }
    for (int &end : FWakePipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
    const QString closed = FOpenPort;
    FOpenPort.clear();
    if (OnDisconnect)
        OnDisconnect(this, closed);
}

void TSerialPort::SendData(const uint8_t *data, size_t size)
{
    std::lock_guard guard(FWriteLock);
    const int fd = FFd.load();
    if (fd < 0)
        throw ESerialPortError("Port not open.");
    FSending.store(true);
    struct SendingDone {
        std::atomic<bool> &flag;
        ~SendingDone() { flag.store(false); }
    } done{FSending};
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::write(fd, data + sent, size - sent);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            // The driver's buffer is full: wait for room, but not for ever,
            // and not at all once Close() has asked to stop.
            pollfd p[2] = {{fd, POLLOUT, 0}, {FWakePipe[0], POLLIN, 0}};
            if (::poll(p, 2, 2000) > 0 && !p[1].revents && !(p[0].revents & (POLLERR | POLLHUP)))
                continue;
            if (p[1].revents)
                throw ESerialPortError("Port not open.");
        }
        throw ESerialPortError(QStringLiteral("Write to %1 failed. %2").arg(FOpenPort, systemError(errno)).toStdString());
    }
}

bool TSerialPort::IsSending() const
{
    if (FSending.load())
        return true;
    const int fd = FFd.load();
    int queued = 0;
    return fd >= 0 && ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0;
}

void TSerialPort::readerLoop(int fd, int wakeFd, unsigned generation)
{
    char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[1].revents)
            return; // Close() asked us to stop
        if (fds[0].revents & POLLIN) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                QByteArray chunk(buffer, static_cast<qsizetype>(n));
                QMetaObject::invokeMethod(this, [this, chunk, generation] { deliver(chunk, generation); },
                                          Qt::QueuedConnection);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
        } else if (!(fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
            continue;
        }
        break; // the line is gone: hang-up, read error or end of file
    }
    QMetaObject::invokeMethod(this, [this, generation] { lineLost(generation); }, Qt::QueuedConnection);
}

void TSerialPort::deliver(const QByteArray &chunk, unsigned generation)
{
    if (generation == FGeneration.load() && OnReceive)
        OnReceive(this, chunk);
}

void TSerialPort::lineLost(unsigned generation)
{
    if (generation != FGeneration.load())
        return;
    const QString lost = FOpenPort;
    Close();
    if (OnLineLost)
        OnLineLost(this, lost);
}

QStringList ExistingSerialPorts(const QString &sysRoot)
{
    const QDir ttyClass(QDir(sysRoot).filePath(QStringLiteral("sys/class/tty")));
    QStringList ports;
    for (const QString &name : ttyClass.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        const QString entry = ttyClass.filePath(name);
        // Only ports with a device behind them; virtual consoles have none.
        if (!QFileInfo::exists(entry + QStringLiteral("/device")))
            continue;
        // Legacy UART slots that the kernel reserves but found no chip for.
        QFile type(entry + QStringLiteral("/type"));
        if (type.open(QIODevice::ReadOnly) && type.readAll().trimmed() == "0")
            continue;
        ports << name;
    }
    std::sort(ports.begin(), ports.end(), NaturalLess);
    return ports;
}
