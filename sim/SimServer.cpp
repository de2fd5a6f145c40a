/*
 * Runs the simulator as one single-threaded ppoll loop over the pseudo-terminal master and the
 * control descriptor. Line bytes feed the loader while it is active, and the frame receiver
 * otherwise. Each complete request is answered by the instrument, given the configured fault and
 * queued on the pacer at its start time. Control lines change settings and are acknowledged on
 * stdout. A pending drop stops new answers and closes the line after the client has read
 * everything or the drain limit passes.
 */
#include "SimServer.h"

#include "CommandCodes.h"
#include "ControlCommand.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <poll.h>
#include <unistd.h>

namespace {

// Only the handler sets this; the loop condition reads it after ppoll returns.
volatile std::sig_atomic_t StopRequested = 0;

void requestStop(int)
{
    StopRequested = 1;
}

// SIGINT and SIGTERM are blocked except inside ppoll(), so a stop request
// always wakes the loop instead of slipping in between its checks.
sigset_t installStopSignals()
{
    struct sigaction action{};
    action.sa_handler = requestStop;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN); // a reader of stdout that goes away is no reason to die

    sigset_t stopSignals, waitMask;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The old mask without the two stop signals is the mask ppoll installs while it waits. The
    // signals are therefore delivered only there, and ppoll then returns with EINTR.
    sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    sigdelset(&waitMask, SIGINT);
    sigdelset(&waitMask, SIGTERM);
    return waitMask;
}

timespec timeoutUntil(std::chrono::steady_clock::time_point deadline)
{
    // A deadline already past gives a zero timeout; 1.5 s left gives {1, 500000000}.
    const auto left =
        std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero());
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

QString hexCode(uint8_t code)
{
    return QStringLiteral("0x%1").arg(code, 2, 16, QLatin1Char('0'));
}

// While the line is to go but the client has not read everything yet.
constexpr std::chrono::milliseconds DrainCheck{5};
// This is the longest a pending drop waits for the client to read.
constexpr std::chrono::seconds DrainLimit{2};

} // namespace

TSimServer::TSimServer(const TSimOptions &options)
    : FOptions(options)
    , FInstrument(options.measurements, options.seed)
    , FLoader(options.loader)
    , FPacer(options.pacing)
{
    FInstrument.setOccupied(options.occupied);
    for (int slot : options.unusedSlots)
        FInstrument.setSlotUnused(slot);
    FInstrument.setBench(options.bench);
    FReceiver.ResetProtocol();
}

int TSimServer::run()
{
    QString error;
    if (!FLine.open(error)) {
        std::fprintf(stderr, "pelta-sim: %s\n", qPrintable(error));
        return 1;
    }
    const sigset_t waitMask = installStopSignals();
    // The device path is the first line on stdout, before any control reply.
    reply(FLine.clientPath());
    // With --drop-after 0 the drop is pending from the start, so every request is ignored.
    if (FOptions.dropAfter == 0)
        FDropDeadline = Clock::now() + DrainLimit;

    while (!FStop && !StopRequested) {
        // Once FControl is -1, ppoll ignores that entry.
        pollfd fds[2] = {{FLine.master(), POLLIN, 0}, {FControl, POLLIN, 0}};
        const auto deadline = nextDeadline();
        timespec timeout{};
        // With no deadline, ppoll waits without a timeout for a byte, a control line or a stop
        // signal.
        if (deadline)
            timeout = timeoutUntil(*deadline);
        if (ppoll(fds, 2, deadline ? &timeout : nullptr, &waitMask) < 0 && errno != EINTR) {
            std::perror("pelta-sim: ppoll");
            return 1;
        }
        if (fds[0].revents & POLLIN)
            readLine();
        else if (fds[0].revents & (POLLHUP | POLLERR))
            FStop = true; // cannot happen while our own client descriptor is open
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR))
            readControl();
        const auto now = Clock::now();
        // Writes and the drop check run on every pass, including passes that ended on a timeout
        // with no input.
        writeDue(now);
        if (dropDue(now))
            break;
    }
    FLine.close();
    return 0;
}

void TSimServer::readLine()
{
    uint8_t buffer[4096];
    const ssize_t count = ::read(FLine.master(), buffer, sizeof buffer);
    // All bytes of one read share this arrival time, and reply start times are counted from it.
    const auto received = Clock::now();
    for (ssize_t n = 0; n < count; ++n) {
        if (FLoader.active()) {
            loaderTakes(buffer[n], received);
            continue;
        }
        FReceiver.HandleByte(buffer[n]);
        if (FReceiver.FrameComplete()) {
            const QByteArray request(reinterpret_cast<const char *>(FReceiver.InputData),
                                     static_cast<qsizetype>(FReceiver.InputCount));
            // The receiver is reset before handling, so the next byte begins a new frame even if
            // this request starts the loader.
            FReceiver.ResetProtocol();
            // Once the loader accepts a request, the rest of this buffer goes to loaderTakes.
            if (FLoader.start(request, received))
                reply(QStringLiteral("loader started")); // normal operation ends here
            else
                handleRequest(request, received);
        }
    }
}

void TSimServer::loaderTakes(uint8_t byte, Clock::time_point received)
{
    if (const auto acknowledgeAt = FLoader.take(byte, received))
        FPacer.enqueue(QByteArray(1, 'A'), *acknowledgeAt);
    const std::optional<QByteArray> image = FLoader.takeImage();
    if (!image)
        return;
    const QString path = FLoader.options().imageFile;
    // A failed write is only reported; the loader still ends with "loader done".
    if (!path.isEmpty()) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(*image) != image->size() || !file.flush())
            std::fprintf(stderr, "pelta-sim: cannot write %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
    }
    reply(QStringLiteral("loader done")); // back in normal operation
}

void TSimServer::handleRequest(const QByteArray &request, Clock::time_point received)
{
    const auto code = static_cast<uint8_t>(request[0]);
    // While a drop is pending no request is answered, so nothing new lands in the queue the drop
    // waits on.
    if (FDropDeadline) {
        log(QStringLiteral("request %1 ignored: the line is about to go").arg(hexCode(code)));
        return;
    }
    const std::optional<QByteArray> answer = FInstrument.answer(request);
    if (!answer) {
        log(QStringLiteral("request %1, %2-byte block: no reply").arg(hexCode(code)).arg(request.size()));
        return;
    }
    const TFault fault = FOptions.fault.faultFor(code);
    // The foreign frame is a complete reply of another kind, as a stray
    // live-data reply would be.
    const bool replyIsLive =
        static_cast<uint8_t>(answer->at(0)) == (PeltaCode::LiveReadings | PeltaCode::ReplyFlag);
    // A live-readings answer gets a status reply as its foreign frame, and any other answer gets a
    // live-readings reply; other faults use none.
    const QByteArray foreign = fault != TFault::ForeignFrame ? QByteArray()
                               : replyIsLive                 ? FInstrument.statusReply()
                                                             : FInstrument.liveReadingsReply();
    const QByteArray frames = FaultyReplyFrames(*answer, fault, foreign);
    // Delays add up: with 320 ms set for 0x07 and a slow-reply of 3000 ms, the frames start 3320
    // ms after the read.
    auto start = received + FOptions.replyDelays.delayFor(code);
    if (fault == TFault::SlowReply)
        start += FOptions.fault.slowDelay;
    FPacer.enqueue(frames, start);
    log(QStringLiteral("request %1, %2-byte block -> reply %3, %4-byte block, %5 bytes on the wire, fault %6")
            .arg(hexCode(code))
            .arg(request.size())
            .arg(hexCode(static_cast<uint8_t>(answer->at(0))))
            .arg(answer->size())
            .arg(frames.size())
            .arg(FaultName(fault)));
    // Exchanges with no reply are not counted; when dropAfter is unset, the comparison with the
    // empty optional is false.
    if (fault != TFault::NoReply && ++FAnswered == FOptions.dropAfter)
        FDropDeadline = Clock::now() + DrainLimit;
}

void TSimServer::readControl()
{
    char buffer[1024];
    const ssize_t count = ::read(FControl, buffer, sizeof buffer);
    // End of input, or a read error other than EINTR, sets FControl to -1 so that ppoll stops
    // watching it.
    if (count <= 0) {
        // The end of the control channel is no reason to stop: the simulator
        // may run in the background with stdin closed.
        if (count == 0 || errno != EINTR)
            FControl = -1;
        return;
    }
    FControlBuffer.append(buffer, count);
    qsizetype end;
    // A partial line stays in the buffer until its newline arrives; after quit or drop, the lines
    // that remain are not applied.
    while (!FStop && (end = FControlBuffer.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(FControlBuffer.left(end)).trimmed();
        FControlBuffer.remove(0, end + 1);
        if (!line.isEmpty())
            applyControl(line);
    }
}

void TSimServer::applyControl(const QString &line)
{
    using TKind = TControlCommand::TKind;
    QString error;
    const std::optional<TControlCommand> command = ParseControlLine(line, error);
    if (!command) {
        reply(QStringLiteral("error ") + error);
        return;
    }
    // Loader and Bench reply with their own status and return early; every other command is echoed
    // as "ok " plus the line with its whitespace collapsed.
    switch (command->kind) {
    case TKind::Fault:
        FOptions.fault.fault = command->fault;
        break;
    case TKind::FaultCode:
        FOptions.fault.onlyCode = command->code;
        break;
    case TKind::Occupied:
        FInstrument.setOccupied(command->value != 0);
        break;
    case TKind::Measurements:
        FInstrument.setMeasurementCount(command->value);
        break;
    case TKind::Unused:
        // Unused 0 clears every unused slot; any other value marks that one slot.
        if (command->value == 0)
            FInstrument.clearUnusedSlots();
        else
            FInstrument.setSlotUnused(command->value);
        break;
    case TKind::Delay:
        FOptions.replyDelays.set(*command->code, std::chrono::milliseconds(command->value));
        break;
    case TKind::Loader:
        reply(QStringLiteral("ok loader ") + FLoader.status(Clock::now()));
        return;
    case TKind::Resistor:
    case TKind::HeaterLoad: {
        // The bench is copied, one field is changed and the copy is set back, so the other field
        // keeps its value.
        TBench bench = FInstrument.bench();
        (command->kind == TKind::Resistor ? bench.resistorOhm : bench.heaterLoadOhm) = command->ohms;
        FInstrument.setBench(bench);
        break;
    }
    case TKind::Bench:
        reply(QStringLiteral("ok bench ") + BenchText(FInstrument.bench(), FInstrument.heaterTruth()));
        return;
    case TKind::Drop:
    case TKind::Quit:
        FStop = true; // a drop closes the line at once, mid-reply or not
        break;
    }
    reply(QStringLiteral("ok ") + line.simplified());
}

void TSimServer::writeDue(Clock::time_point now)
{
    // LineGone ends the loop; a discarded reply is only logged.
    switch (FPacer.writeDue(FLine.master(), now)) {
    case TWirePacer::TWriteResult::Written:
        break;
    case TWirePacer::TWriteResult::Discarded:
        log(QStringLiteral("nobody reads the line: reply discarded"));
        break;
    case TWirePacer::TWriteResult::LineGone:
        FStop = true;
        break;
    }
}

bool TSimServer::dropDue(Clock::time_point now)
{
    if (!FDropDeadline || !FPacer.idle())
        return false;
    // Hanging up discards what the client has not read yet. Written bytes
    // reach the client's queue a moment after the write, so the queue must
    // be found empty on two checks in a row.
    FQuietChecks = FLine.unreadByClient() == 0 ? FQuietChecks + 1 : 0;
    // The queue is checked only once the pacer is idle. Empty, then empty counts 1, 2 and drops;
    // empty, 3 bytes, empty counts 1, 0, 1 and keeps waiting.
    return FQuietChecks >= 2 || now >= *FDropDeadline;
}

std::optional<TSimServer::Clock::time_point> TSimServer::nextDeadline() const
{
    std::optional<Clock::time_point> deadline = FPacer.nextDeadline();
    // With a drop pending and nothing left to write, the loop wakes every 5 ms, or at the drop
    // deadline if that comes sooner, so dropDue runs without any input.
    if (FDropDeadline && FPacer.idle())
        deadline = std::min(Clock::now() + DrainCheck, *FDropDeadline);
    return deadline;
}

void TSimServer::reply(const QString &text)
{
    // The flush lets a reader of stdout see each reply as soon as it is made.
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

void TSimServer::log(const QString &text) const
{
    if (FOptions.verbose)
        std::fprintf(stderr, "pelta-sim: %s\n", qPrintable(text));
}
