// Runs the instrument simulator for a test: starts build/bin/pelta-sim with
// the given arguments, learns its device path, talks to its control channel
// and stops it again when the object goes. All waits run an event loop with
// a deadline; nothing spins.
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

    SimProcess();
    ~SimProcess(); // stops the simulator if it still runs
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    // Starts the simulator and waits for the device path on its first line.
    bool start(const QStringList &arguments = {}, std::chrono::milliseconds timeout = DefaultTimeout);
    // The pseudo-terminal to open as the instrument's port.
    QString devicePath() const { return FDevicePath; }
    // Sends one control line ("fault bad-checksum", "occupied 1", ...) and
    // returns the reply line, which starts with "ok" or "error"; empty when
    // none came in time.
    QString control(const QString &line, std::chrono::milliseconds timeout = DefaultTimeout);
    // Waits until the simulator has ended by itself (drop, --drop-after, quit).
    bool waitForExit(std::chrono::milliseconds timeout = DefaultTimeout);
    bool isRunning() const { return FProcess.state() != QProcess::NotRunning; }
    int exitCode() const { return FProcess.exitCode(); }
    QString errorString() const { return FError; }

    static QString executablePath();

private:
    bool waitFor(const std::function<bool()> &done, std::chrono::milliseconds timeout);
    void readOutput();
    bool hasReplyLine() const;

    QProcess FProcess;
    QByteArray FPartialLine;
    QStringList FLines; // complete stdout lines not yet taken
    QString FDevicePath;
    QString FError;
};
