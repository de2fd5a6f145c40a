/*
 * The status, live and set-clock commands. Each one opens the instrument link through the context
 * only after its arguments are checked, then prints what the instrument reports.
 */
#include "ClockSetting.h"
#include "CommsData.h"
#include "CtlCommand.h"

#include <QDateTime>
#include <QEventLoop>
#include <QTimer>

namespace {

// Period of live readings, as the window's poller reads them.
constexpr int LiveInterval = 300;

int status(TCtlContext &ctx)
{
    RequireNoMoreArguments(ctx);
    const TStatus s = ctx.link().GetStatus();
    ctx.out << "Firmware version=" << s.software_nr << '\n'
            << "Available for PC=" << (s.available_for_pc ? 1 : 0) << '\n'
            << "Stored measurements=" << s.total_slots << '\n';
    return 0;
}

void printRealtime(QTextStream &out, const TRealtime &r)
{
    // The instrument sends scaled integers. Temperature and resistance are divided by 1000,
    // current by 100, and battery and heater voltage by 10, so a temperature of 23456 prints as
    // 23.456.
    out << QStringLiteral("temperature=%1 C resistance=%2 ohm current=%3 mA battery=%4 V pwm=%5 heater=%6 V")
               .arg(r.temperature / 1000.0, 0, 'f', 3)
               .arg(r.resistance / 1000.0, 0, 'f', 3)
               .arg(r.current / 100.0, 0, 'f', 2)
               .arg(r.battery / 10.0, 0, 'f', 1)
               .arg(r.pwm)
               .arg(r.pwm_voltage / 10.0, 0, 'f', 1)
        << '\n';
    // The flush shows each reading before the pause for the next one.
    out.flush();
}

int live(TCtlContext &ctx)
{
    bool ok = true;
    // --count defaults to 1. A non-number or a value below 1 is a usage error.
    const int count = TakeOption(ctx.args, QStringLiteral("--count"), QStringLiteral("1")).toInt(&ok);
    if (!ok || count < 1)
        throw EUsageError("--count needs a positive number");
    RequireNoMoreArguments(ctx);
    TCommsData &link = ctx.link();
    for (int n = 0; n < count; ++n) {
        // The first reading comes at once. Later ones wait in a local event loop instead of
        // sleeping, so Qt keeps handling events during the pause.
        if (n > 0) {
            QEventLoop pause;
            QTimer::singleShot(LiveInterval, &pause, &QEventLoop::quit);
            pause.exec();
        }
        printRealtime(ctx.out, link.GetPeltaRealtime());
    }
    return 0;
}

int setClock(TCtlContext &ctx)
{
    RequireNoMoreArguments(ctx);
    // The time is taken once, so the message prints exactly the time that was sent.
    const QDateTime now = QDateTime::currentDateTime();
    // An occupied instrument ends the command with exit code 1 and OccupiedMessage.
    if (SetPeltaClock(ctx.link(), now) == TSetClockResult::Occupied) {
        ctx.err << OccupiedMessage << '\n';
        return 1;
    }
    ctx.out << "Clock set to " << now.toString(Qt::ISODate) << '\n';
    return 0;
}

} // namespace

QList<TCtlCommand> DeviceCommands()
{
    return {
        {"status", "status", status},
        {"live", "live [--count N]", live},
        {"set-clock", "set-clock", setClock},
    };
}
