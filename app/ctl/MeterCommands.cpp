// The reference meter from the command line: the site's meter list, and
// readings taken as the window's poller takes them.
#include "AgilentConnection.h"
#include "AgilentHandler.h"
#include "AgilentList.h"
#include "CtlCommand.h"
#include "NumberText.h"

#include <chrono>
#include <thread>

namespace {

int meters(TCtlContext &ctx)
{
    RequireNoMoreArguments(ctx);
    for (const TAgilent &agilent : ReadAgilents(AgilentIniPath()))
        ctx.out << agilent.SerialNumber << '\t' << agilent.Hostname << '\t' << agilent.CalibrationDocument << '\n';
    return 0;
}

int meter(TCtlContext &ctx)
{
    const QString host = TakeOption(ctx.args, QStringLiteral("--host"));
    bool ok = true;
    const int count = TakeOption(ctx.args, QStringLiteral("--count"), QStringLiteral("1")).toInt(&ok);
    if (host.isEmpty())
        throw EUsageError("meter needs --host HOST[:PORT]");
    if (!ok || count < 1)
        throw EUsageError("--count needs a positive number");
    if (ctx.args.value(0) != QLatin1String("read") || ctx.args.size() < 2)
        throw EUsageError("meter needs: read voltage|current|resistance|frequency");
    const std::optional<TAgilentMeasurementType> type = MeasurementTypeFromName(ctx.args.at(1));
    if (!type)
        throw EUsageError(("unknown quantity " + ctx.args.at(1)).toStdString());
    ctx.args.remove(0, 2);
    RequireNoMoreArguments(ctx);

    // Connected as the window connects, with the window's display line.
    TAgilentConnection connection;
    connection.SetDisplayLine(ReferenceDisplayText);
    connection.SetHostname(host);
    connection.Connect();
    if (!connection.Connected())
        throw EAgilentConnectionException(ConnectionStateText(connection.ConnectionState()).toStdString());

    // At the poller's pace: a reading starts SCANINTERVAL after the start of
    // the one before, or at once when that one took longer.
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    for (int n = 0; n < count; ++n) {
        if (n > 0) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(TAgilentHandler::SCANINTERVAL));
            start = Clock::now();
        }
        const double value = connection.Query(*type);
        ctx.out << NumberText(value, QLocale::c()) << ' ' << MeasurementUnit(*type) << '\n';
        ctx.out.flush(); // each reading shows before a later one fails
    }
    return 0;
}

} // namespace

QList<TCtlCommand> MeterCommands()
{
    return {
        {"meters", "meters", meters},
        {"meter", "meter --host HOST[:PORT] read voltage|current|resistance|frequency [--count N]", meter},
    };
}
