/*
 * Runs the meter simulator. TMeterServer listens on the configured address, prints its port and
 * gives each connection a TMeterSession; all sessions share the one TMeter, so fault state, counts
 * and display text carry over between connections. A session cuts incoming bytes into lines,
 * queues them and hands them to the meter one at a time. While a reply waits on the measuring
 * timer, the queue stands still until Reply restarts it. Control lines from stdin change the
 * shared meter's settings, drop the open sessions or quit, and each gets an ok or error line on
 * stdout.
 */
#include "MeterServer.h"

#include "MeterControl.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

// Flushes at once, so a test reading stdout through a pipe sees the port and each line without
// waiting for a buffer to fill.
void PrintLine(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

TMeterSession::TMeterSession(QTcpSocket *socket, TMeter &meter, QObject *parent)
    : QObject(parent), FSocket(socket), FMeter(meter), FMeasuring(new QTimer(this))
{
    // The session owns the socket, so deleting the session deletes the socket too.
    FSocket->setParent(this);
    // An echo and its reply leave at once, as the instrument's own stack sends them.
    FSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    FMeasuring->setSingleShot(true);
    FMeasuring->setTimerType(Qt::PreciseTimer);
    // Single-shot, so each reply arms it again in Next.
    connect(FMeasuring, &QTimer::timeout, this, &TMeterSession::Reply);
    connect(FSocket, &QTcpSocket::readyRead, this, &TMeterSession::Receive);
    connect(FSocket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    // Handles data that arrived before the readyRead connection was made.
    Receive();
}

// Stops the pending reply and clears the queued commands before aborting, so nothing more is
// written to the dropped socket.
void TMeterSession::Close()
{
    FMeasuring->stop();
    FCommands.clear();
    FSocket->abort();
    deleteLater();
}

void TMeterSession::Receive()
{
    FInput += FSocket->readAll();
    qsizetype end;
    // A line without its newline stays in FInput until the rest arrives.
    while ((end = FInput.indexOf('\n')) >= 0) {
        QByteArray line = FInput.left(end);
        FInput.remove(0, end + 1);
        // Accepts CRLF and bare LF line ends alike.
        if (line.endsWith('\r'))
            line.chop(1);
        PrintLine(QStringLiteral("received: ") + QString::fromUtf8(line));
        FCommands << line;
    }
    // While a reply is pending the new lines only queue, and Reply picks them up.
    if (!FBusy)
        Next();
}

void TMeterSession::Next()
{
    // Commands without a reply are handled back to back; a reply sets FBusy and stops the loop
    // until the timer fires.
    while (!FBusy && !FCommands.isEmpty()) {
        const QByteArray line = FCommands.takeFirst();
        const TMeterAnswer answer = FMeter.Answer(line);
        if (answer.echo) {
            // Held echoes go out first, so a late display echo appears just before the next echo;
            // a line without an echo, as under Silent, leaves them held.
            for (const QByteArray &held : std::exchange(FHeldEchoes, {}))
                Write(held);
            if (answer.holdEcho)
                FHeldEchoes << line;
            else
                Write(line);
        }
        // Queued commands are dropped, and the disconnected signal then deletes the session.
        if (answer.close) {
            FSocket->flush();
            FSocket->disconnectFromHost(); // after the echo has gone out
            FCommands.clear();
            return;
        }
        if (answer.replies) {
            FBusy = true;
            // The reply is kept until the timer fires; even with a zero delay it goes out through
            // the event loop, after this call returns.
            FReply = answer.reply;
            FMeasuring->start(answer.delay);
        }
    }
}

void TMeterSession::Reply()
{
    // exchange empties FReply before the lines are written.
    for (const QByteArray &line : std::exchange(FReply, {}))
        Write(line);
    FBusy = false;
    Next();
}

void TMeterSession::Write(const QByteArray &line)
{
    // Every line leaves with CRLF, echoes included.
    FSocket->write(line + "\r\n");
}

TMeterServer::TMeterServer(const TMeterOptions &options) : FOptions(options), FMeter(options.meter)
{
    connect(&FServer, &QTcpServer::newConnection, this, &TMeterServer::Accept);
}

int TMeterServer::run()
{
    // A failed listen prints the socket error and ends with exit code 1.
    if (!FServer.listen(QHostAddress(FOptions.address), FOptions.port)) {
        std::fprintf(stderr, "pelta-meter-sim: %s\n", qPrintable(FServer.errorString()));
        return 1;
    }
    // Prints the bound port, so with --port 0 the caller learns which free port was picked.
    PrintLine(QString::number(FServer.serverPort()));
    FControl = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(FControl, &QSocketNotifier::activated, this, &TMeterServer::ReadControl);
    return QCoreApplication::exec();
}

void TMeterServer::Accept()
{
    // Drains every pending connection; each session becomes a direct child of the server, which is
    // how Drop finds it.
    while (QTcpSocket *socket = FServer.nextPendingConnection())
        new TMeterSession(socket, FMeter, this);
}

void TMeterServer::ReadControl()
{
    char buffer[1024];
    // Reads whatever is available, up to 1024 bytes; a line may span several reads and is
    // assembled in FControlBuffer.
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) {
        // The end of the control channel is no reason to stop: the simulator
        // may run in the background with stdin closed.
        if (count == 0 || errno != EINTR)
            FControl->setEnabled(false);
        return;
    }
    FControlBuffer.append(buffer, count);
    qsizetype end;
    while ((end = FControlBuffer.indexOf('\n')) >= 0) {
        // Surrounding whitespace is dropped, and blank lines are ignored.
        const QString line = QString::fromUtf8(FControlBuffer.left(end)).trimmed();
        FControlBuffer.remove(0, end + 1);
        if (!line.isEmpty())
            ApplyControl(line);
    }
}

void TMeterServer::ApplyControl(const QString &line)
{
    using TKind = TMeterControl::TKind;
    QString error;
    const std::optional<TMeterControl> control = ParseMeterControlLine(line, error);
    if (!control) {
        PrintLine(QStringLiteral("error ") + error);
        return;
    }
    TMeterSettings &settings = FMeter.Settings();
    // Computed for every command but used only for the two times; qRound64 rounds 2.5 ms to 3.
    const auto milliseconds = std::chrono::milliseconds(qRound64(control->value));
    switch (control->kind) {
    case TKind::Fault:
        settings.fault = control->fault;
        break;
    case TKind::Voltage:
        settings.voltage = control->value;
        break;
    case TKind::Current:
        settings.current = control->value;
        break;
    case TKind::Resistance:
        settings.resistance = control->value;
        break;
    case TKind::Frequency:
        settings.frequency = control->value;
        break;
    case TKind::Noise:
        settings.noise = control->value;
        break;
    case TKind::MeasureMs:
        settings.measuringTime = milliseconds;
        break;
    case TKind::SlowMs:
        settings.slowTime = milliseconds;
        break;
    case TKind::Drop:
        // Closes only the sessions open now; the server keeps listening for new ones.
        for (TMeterSession *session : findChildren<TMeterSession *>(Qt::FindDirectChildrenOnly))
            session->Close();
        break;
    case TKind::Quit:
        // quit only asks the event loop to stop, so the ok line below is still printed.
        QCoreApplication::quit();
        break;
    }
    // The confirmation repeats the line with its whitespace collapsed.
    PrintLine(QStringLiteral("ok ") + line.simplified());
}
