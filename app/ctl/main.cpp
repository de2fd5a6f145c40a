// peltactl: the instrument's functions without a window, on the same core as
// the window. Errors go to standard error with exit code 1; usage errors 2.
#include "CommsData.h"
#include "CtlCommand.h"
#include "FTDI_VCOM.h"
#include "SerialPort.h"

#include <QCoreApplication>

#include <memory>

namespace {

int usage(QTextStream &err, const QList<TCtlCommand> &commands)
{
    err << "Usage: peltactl [--port DEVICE] COMMAND [ARGUMENTS]\n"
           "Without --port, the instrument's USB cable is looked for.\nCommands:\n";
    for (const TCtlCommand &c : commands)
        err << "  " << c.usage << '\n';
    return 2;
}

// Every serial port, the instrument's cables marked.
int listPorts(TCtlContext &ctx)
{
    RequireNoMoreArguments(ctx);
    QStringList ports;
    TCommsData().FillAvailableComPortsList(ports);
    const QStringList cables = InstrumentCablePorts();
    for (const QString &port : ports)
        ctx.out << port << (cables.contains(port) ? "\tPelta cable" : "") << '\n';
    return 0;
}

} // namespace

QString TakeOption(QStringList &args, const QString &name, const QString &fallback)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return fallback;
    if (at + 1 >= args.size())
        throw EUsageError((name + QStringLiteral(" needs a value")).toStdString());
    const QString value = args.at(at + 1);
    args.remove(at, 2);
    return value;
}

int main(int argc, char *argv[])
{
    const std::unique_ptr<QCoreApplication> app = CreateCtlApplication(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QList<TCtlCommand> commands = DeviceCommands();
    commands.append(MeasurementCommands());
    commands.append(ExportCommands());
    commands.append(ReportCommands());
    commands.append(MeterCommands());
    commands.append(CertificateCommands());
    commands.append({"ports", "ports", listPorts});

    std::unique_ptr<TCommsData> link;
    QStringList args = app->arguments().mid(1);
    try {
        const QString port = TakeOption(args, QStringLiteral("--port"));
        if (args.isEmpty())
            return usage(err, commands);
        const QString name = args.takeFirst();
        const auto command = std::find_if(commands.begin(), commands.end(),
                                          [&](const TCtlCommand &c) { return name == QLatin1String(c.name); });
        if (command == commands.end())
            return usage(err, commands);

        TCtlContext ctx{port, args, out, err, [&]() -> TCommsData & {
                            if (link)
                                return *link;
                            link = std::make_unique<TCommsData>();
                            if (port.isEmpty()) {
                                // Without --port, the instrument's cable as the window finds it.
                                link->FindCable();
                                if (link->Port() == spNone)
                                    throw EUsageError("no instrument cable found; give --port DEVICE");
                            } else {
                                link->SelectPort(port);
                            }
                            if (!link->HasValidComport())
                                link->SerialPort().Open(); // raises the system's reason
                            link->Connect();
                            if (!link->Connected())
                                throw EConnectionException("Port not open.");
                            return *link;
                        }};
        return command->run(ctx);
    } catch (const EUsageError &e) {
        err << "peltactl: " << e.what() << '\n';
        usage(err, commands);
        return 2;
    } catch (const std::exception &e) {
        err << e.what() << '\n';
        return 1;
    }
}
