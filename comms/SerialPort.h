// A serial port at 115200 8N1 with DTR and RTS raised. Any thread may write;
// received chunks reach OnReceive on the thread that owns the port (the main
// thread), one chunk at a time and in arrival order. A reader thread sleeps in
// poll() until bytes arrive, so an idle port costs no CPU.
//
// Ports are named by their device name ("ttyUSB0" for /dev/ttyUSB0); an
// absolute device path (a pseudo-terminal, say) is accepted as a name too.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

class ESerialPortError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TSerialPort : public QObject {
    Q_OBJECT
public:
    explicit TSerialPort(QObject *parent = nullptr);
    ~TSerialPort() override;

    // Only changes the selection; neither opens nor closes.
    void SetPort(const QString &name) { FPort = name; }
    QString Port() const { return FPort; }

    // Opens the selected port; nothing happens when it is already open on it.
    // Throws ESerialPortError "Cannot connect to <port> . <system error>".
    void Open();
    // Closes the port, ends the reader thread and raises OnDisconnect.
    void Close();
    bool IsConnected() const { return FFd.load() >= 0; }

    // Write at once from any thread; throws ESerialPortError when the port is
    // not open or the write fails.
    void SendData(const uint8_t *data, size_t size);
    void SendByte(uint8_t b) { SendData(&b, 1); }
    void SendChar(char c) { SendByte(static_cast<uint8_t>(c)); }
    // True while a write is under way or written bytes wait in the driver.
    bool IsSending() const;

    static QString DevicePath(const QString &portName);

    std::function<void(TSerialPort *, const QByteArray &)> OnReceive;
    std::function<void(TSerialPort *, const QString &)> OnConnect;
    std::function<void(TSerialPort *, const QString &)> OnDisconnect;
    // The line vanished under an open port (device gone, read failed); raised
    // after the port has been closed.
    std::function<void(TSerialPort *, const QString &)> OnLineLost;

private:
    void readerLoop(int fd, int wakeFd, unsigned generation);
    void deliver(const QByteArray &chunk, unsigned generation);
    void lineLost(unsigned generation);

    QString FPort;
    QString FOpenPort;
    std::atomic<int> FFd{-1};
    int FWakePipe[2] = {-1, -1};
    std::thread FReader;
    std::atomic<unsigned> FGeneration{0}; // drops chunks of an earlier opening
    std::atomic<bool> FSending{false};
    std::mutex FWriteLock; // guards the descriptor against closing during a write
};

// ttyS2 before ttyS10: the trailing number compares as a number.
bool NaturalLess(const QString &a, const QString &b);

// Names of the serial ports that exist now, in natural order
// (ttyS2 before ttyS10). Reads `sysRoot`/sys/class/tty.
QStringList ExistingSerialPorts(const QString &sysRoot = QStringLiteral("/"));
