// Runs a simulator for a test: starts build/bin/pelta-sim (or the meter
// simulator) with the given arguments, learns its first line (the device
// path, or the meter's port), talks to its control channel and stops it again
// when the object goes. All waits run an event loop with a deadline; nothing
// spins.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

class SimProcess {
public:
    static constexpr std::chrono::milliseconds DefaultTimeout{5000};

    explicit SimProcess(const QString &program = executablePath());
    ~SimProcess(); // stops the simulator if it still runs
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    // Starts the simulator and waits for the device path on its first line.
    bool start(const QStringList &arguments = {}, std::chrono::milliseconds timeout = DefaultTimeout);
    // The pseudo-terminal to open as the instrument's port.
    QString devicePath() const { return FDevicePath; }
    // The meter simulator's port on loopback, and its "dnsname".
    QString meterAddress() const { return QStringLiteral("127.0.0.1:") + FDevicePath; }
    // Sends one control line ("fault bad-checksum", "occupied 1", ...) and
    // returns the reply line, which starts with "ok" or "error"; empty when
    // none came in time.
    QString control(const QString &line, std::chrono::milliseconds timeout = DefaultTimeout);
    // Waits until the simulator has ended by itself (drop, --drop-after, quit).
    bool waitForExit(std::chrono::milliseconds timeout = DefaultTimeout);
    // The lines it printed that are no control replies, such as the meter
    // simulator's "received: LINE", in order.
    QStringList otherLines() const { return FOtherLines; }
    // Waits until `line` is among them.
    bool waitForOtherLine(const QString &line, std::chrono::milliseconds timeout = DefaultTimeout);
    bool isRunning() const { return FProcess.state() != QProcess::NotRunning; }
    int exitCode() const { return FProcess.exitCode(); }
    QString errorString() const { return FError; }

    static QString executablePath();
    static QString meterExecutablePath();

private:
    bool waitFor(const std::function<bool()> &done, std::chrono::milliseconds timeout);
    void readOutput();
    bool hasReplyLine() const;

    QString FProgram;
    QProcess FProcess;
    QByteArray FPartialLine;
    QStringList FLines; // complete stdout lines not yet taken
    QStringList FOtherLines;
    int FLinesSeen = 0;
    QString FDevicePath;
    QString FError;
};
