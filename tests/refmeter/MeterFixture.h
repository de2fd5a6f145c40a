// What the reference meter tests share: the meter simulator with exact
// readings and a short measuring time, and a record of state notices.
#pragma once

#include "AgilentConnection.h"
#include "SimProcess.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>

using namespace Agilent;

// The readings of the simulated meter, in V, A, ohm and Hz.
inline const QStringList ExactReadings{"--noise",  "0",      "--voltage",   "1.25",   "--current", "0.2",
                                       "--resistance", "100.5", "--frequency", "1.0004", "--measure-ms", "20"};

inline std::unique_ptr<SimProcess> StartMeter(const QStringList &arguments = {})
{
    auto sim = std::make_unique<SimProcess>(SimProcess::meterExecutablePath());
    if (!sim->start(ExactReadings + arguments))
        qWarning("%s", qPrintable(sim->errorString()));
    return sim;
}

// A connection without a meter list, with the given read time-out.
inline std::unique_ptr<TAgilentConnection> NewConnection(std::chrono::milliseconds readTimeout)
{
    auto connection = std::make_unique<TAgilentConnection>(QStringLiteral("no-such-folder/Agilent.ini"));
    connection->SetReadTimeout(readTimeout);
    connection->SetDisplayLine(ReferenceDisplayText);
    return connection;
}

struct StateLog {
    QList<TConnectionState> states;
    bool allOnMainThread = true;
    void Attach(TAgilentConnection &connection)
    {
        connection.OnStateChange = [this](TConnectionState state) {
            states << state;
            allOnMainThread = allOnMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        };
    }
};
