/*
 * Runs a simulator as a child process and follows its standard output line by line. readOutput
 * splits incoming output into complete lines queued in FLines and, after the very first line,
 * copies every non-reply line into FOtherLines. start takes that first line as the device path,
 * and control writes one line and then drops queued lines up to the first reply. Every wait goes
 * through waitFor, which runs a local event loop until its predicate holds, the process finishes
 * or the deadline fires.
 */
#include "SimProcess.h"

#include <QEventLoop>
#include <QTimer>

namespace {

// Lines starting with neither "ok" nor "error", such as "received: LINE", count as other output.
bool isReplyLine(const QString &line)
{
    return line.startsWith(QLatin1String("ok")) || line.startsWith(QLatin1String("error"));
}

} // namespace

SimProcess::SimProcess(const QString &program) : FProgram(program)
{
    // The simulator's --verbose lines belong in the test log.
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&FProcess, &QProcess::readyReadStandardOutput, &FProcess, [this] { readOutput(); });
}

SimProcess::~SimProcess()
{
    if (!isRunning())
        return;
    FProcess.terminate(); // SIGTERM: the simulator closes its line and exits
    // If the process is still alive after three seconds, it is killed and given one more second;
    // the destructor reports nothing either way.
    if (!FProcess.waitForFinished(3000)) {
        FProcess.kill();
        FProcess.waitForFinished(1000);
    }
}

QString SimProcess::executablePath()
{
    return QStringLiteral(PELTA_SIM_PATH);
}

QString SimProcess::meterExecutablePath()
{
    return QStringLiteral(PELTA_METER_SIM_PATH);
}

bool SimProcess::start(const QStringList &arguments, std::chrono::milliseconds timeout)
{
    FProcess.start(FProgram, arguments);
    if (!FProcess.waitForStarted(static_cast<int>(timeout.count()))) {
        FError = FProcess.errorString();
        return false;
    }
    // waitFor also returns when the process ends, so the message tells a silent process from one
    // that exited.
    if (!waitFor([this] { return !FLines.isEmpty(); }, timeout)) {
        FError = isRunning() ? QStringLiteral("%1 printed no first line in time").arg(FProgram)
                             : QStringLiteral("%1 ended with code %2").arg(FProgram).arg(FProcess.exitCode());
        return false;
    }
    FDevicePath = FLines.takeFirst();
    return true;
}

QString SimProcess::control(const QString &line, std::chrono::milliseconds timeout)
{
    FProcess.write(line.toUtf8() + '\n');
    if (!waitFor([this] { return hasReplyLine(); }, timeout))
        return {};
    // hasReplyLine proved that a reply is queued, so this loop stops before FLines runs empty.
    while (!isReplyLine(FLines.first()))
        FLines.removeFirst();
    return FLines.takeFirst();
}

bool SimProcess::waitForOtherLine(const QString &line, std::chrono::milliseconds timeout)
{
    return waitFor([&] { return FOtherLines.contains(line); }, timeout);
}

bool SimProcess::waitForExit(std::chrono::milliseconds timeout)
{
    return waitFor([this] { return !isRunning(); }, timeout);
}

bool SimProcess::waitFor(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    // Checking first matters: if the data already arrived, no further readyRead signal may come to
    // end the loop.
    if (done())
        return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto check = [&] {
        if (done())
            loop.quit();
    };
    // Queued behind readOutput(), which is connected first.
    const auto output = QObject::connect(&FProcess, &QProcess::readyReadStandardOutput, &loop, check);
    // A finished process ends the wait early; the final done() call decides the result.
    const auto ended = QObject::connect(&FProcess, &QProcess::finished, &loop, &QEventLoop::quit);
    deadline.start(timeout);
    loop.exec();
    QObject::disconnect(output);
    QObject::disconnect(ended);
    return done();
}

void SimProcess::readOutput()
{
    FPartialLine += FProcess.readAllStandardOutput();
    qsizetype end;
    // For example, a chunk "ok\nrec" yields the line "ok" and keeps "rec" until its newline
    // arrives.
    while ((end = FPartialLine.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(FPartialLine.left(end)).trimmed();
        FPartialLine.remove(0, end + 1);
        FLines << line;
        // FLinesSeen counts every line, so the first line never reaches FOtherLines even after
        // start has taken it.
        if (FLinesSeen++ > 0 && !isReplyLine(line)) // the first line names the device or port
            FOtherLines << line;
    }
}

bool SimProcess::hasReplyLine() const
{
    return std::any_of(FLines.cbegin(), FLines.cend(), isReplyLine);
}
