// peltactl: the instrument's functions without a window, on the same core as
// the window. Errors go to standard error with exit code 1; usage errors 2.
#include "CommsData.h"
#include "CtlCommand.h"
#include "FTDI_VCOM.h"
#include "Folders.h"
#include "PeltaVersion.h"
#include "SerialPort.h"

#include <QCoreApplication>

#include <memory>

namespace {

// Writes one line per command, taken from its usage field in list order, between the fixed header
// and the options. It returns 2 so callers can pass it straight back as the usage-error exit code;
// the help path in main ignores it and returns 0.
int usage(QTextStream &stream, const QList<TCtlCommand> &commands)
{
    stream << "Usage: peltactl [--port DEVICE] COMMAND [ARGUMENTS]\n"
              "The Pelta instrument's functions from the command line.\n"
              "Without --port, the instrument's USB cable is looked for.\n"
              "\n"
              "Commands:\n";
    for (const TCtlCommand &c : commands)
        stream << "  " << c.usage << '\n';
    stream << "\n"
              "Options:\n"
              "  --port DEVICE   the instrument's serial device\n"
              "  -h, --help      show this help and exit\n"
              "  -v, --version   show the program's version and exit\n";
    return 2;
}

// Where the program keeps and finds its files.
int listPaths(TCtlContext &ctx)
{
    // These two commands take no arguments, so any extra argument is rejected before anything is
    // printed.
    RequireNoMoreArguments(ctx);
    ctx.out << "settings\t" << AppFilesPath() << '\n'
            << "documents\t" << UserFilesPath() << '\n'
            << "data\t" << InstalledDataFolder() << '\n';
    return 0;
}

// Every serial port, the instrument's cables marked.
int listPorts(TCtlContext &ctx)
{
    RequireNoMoreArguments(ctx);
    QStringList ports;
    // Lists every serial port the comms layer sees, then tags those that also appear in the
    // instrument-cable list.
    TCommsData().FillAvailableComPortsList(ports);
    const QStringList cables = InstrumentCablePorts();
    for (const QString &port : ports)
        ctx.out << port << (cables.contains(port) ? "\tPelta cable" : "") << '\n';
    return 0;
}

} // namespace

// Removes the first occurrence of name and the value after it from args, and returns that value.
// For example, ["read", "--port", "/dev/x"] returns "/dev/x" and leaves ["read"]. If name is
// absent, fallback is returned and args is left unchanged.
QString TakeOption(QStringList &args, const QString &name, const QString &fallback)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return fallback;
    // Name is the last argument, so there is no value to take.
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
    commands.append(AnalysisCommands());
    commands.append(ReportCommands());
    commands.append(MeterCommands());
    commands.append(CertificateCommands());
    commands.append(FactorCommands());
    commands.append(FlashCommands());
    commands.append({"ports", "ports", listPorts});
    commands.append({"paths", "paths", listPaths});

    std::unique_ptr<TCommsData> link;
    // mid(1) drops the program's own name.
    QStringList args = app->arguments().mid(1);
    try {
        // Help and version are recognised only as the very first argument; anywhere else they fall
        // through to the command lookup.
        if (!args.isEmpty() && (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))) {
            usage(out, commands);
            return 0;
        }
        if (!args.isEmpty() && (args.first() == QLatin1String("--version") || args.first() == QLatin1String("-v"))) {
            out << "peltactl " << PeltaFileVersion << '\n';
            return 0;
        }
        // The option is taken out before the command name is read, so --port may stand before or
        // after the command.
        const QString port = TakeOption(args, QStringLiteral("--port"));
        if (args.isEmpty())
            return usage(err, commands);
        const QString name = args.takeFirst();
        // Exact name match; if two commands share a name, the first in list order wins.
        const auto command = std::find_if(commands.begin(), commands.end(),
                                          [&](const TCtlCommand &c) { return name == QLatin1String(c.name); });
        if (command == commands.end())
            return usage(err, commands);

        // The link is opened lazily and only once. Commands such as ports and paths never call
        // this, so they run without touching any port. Later calls reuse the TCommsData held in
        // link, which lives in main's scope beyond ctx.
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
                            // Opening the port directly here lets its own error escape as an
                            // exception, which exits with code 1.
                            if (!link->HasValidComport())
                                link->SerialPort().Open(); // raises the system's reason
                            link->Connect();
                            // A failed Connect that throws nothing is turned into an exception, so
                            // the command never receives an unconnected link.
                            if (!link->Connected())
                                throw EConnectionException("Port not open.");
                            return *link;
                        }};
        // The command's return value becomes the process exit code.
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
