// The simulator's one loop: a single ppoll() over the pseudo-terminal and the
// control channel, with the wire pacer's deadlines as its timeout. Nothing
// spins; an idle simulator sleeps in the kernel.
#pragma once

#include "Framing.h"
#include "Instrument.h"
#include "Loader.h"
#include "PseudoTerminal.h"
#include "SimOptions.h"
#include "WirePacer.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

class TSimServer {
public:
    explicit TSimServer(const TSimOptions &options);

    // Opens the line, prints its path and serves until told to stop.
    // Returns the process exit code.
    int run();

private:
    using Clock = TWirePacer::Clock;

    void readLine();
    void handleRequest(const QByteArray &request, Clock::time_point received);
    // A byte from the line while the loader runs instead of normal operation.
    void loaderTakes(uint8_t byte, Clock::time_point received);
    void readControl();
    void applyControl(const QString &line);
    void writeDue(Clock::time_point now);
    // The line goes once a pending drop finds every reply read by the client.
    bool dropDue(Clock::time_point now);
    std::optional<Clock::time_point> nextDeadline() const;
    void reply(const QString &text);
    void log(const QString &text) const;

    TSimOptions FOptions;
    TInstrument FInstrument;
    TLoader FLoader;
    TPseudoTerminal FLine;
    TFrameReceiver FReceiver;
    TWirePacer FPacer;
    int FControl = 0; // stdin; -1 after its end
    QByteArray FControlBuffer;
    int FAnswered = 0;
    bool FStop = false;
    // Set when the line is to go; it goes once the client has read every reply,
    // or at the deadline if nobody reads.
    std::optional<Clock::time_point> FDropDeadline;
    int FQuietChecks = 0;
};
