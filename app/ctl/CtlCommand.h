// The command-line tool's commands: each one a function over parsed arguments.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <memory>
#include <stdexcept>

class QCoreApplication;
class TCommsData;

// A mistake in how the tool was called; exits with 2.
class EUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TCtlContext {
    QString port;        // --port DEVICE, empty when not given
    QStringList args;    // the command's own arguments
    QTextStream &out;
    QTextStream &err;
    // Opens the link to the instrument on `port`; throws on failure.
    std::function<TCommsData &()> link;
};

struct TCtlCommand {
    const char *name;
    const char *usage;
    std::function<int(TCtlContext &)> run;
};

// The commands that talk to the instrument.
QList<TCtlCommand> DeviceCommands();

// Loading new firmware into the instrument.
QList<TCtlCommand> FlashCommands();

// The commands on the measurement memory and measurement files.
QList<TCtlCommand> MeasurementCommands();

// Writing a measurement file as a workbook.
QList<TCtlCommand> ExportCommands();

// The curve analysis of a file's measurements and their curves as CSV.
QList<TCtlCommand> AnalysisCommands();

// The reference meter: its list and readings.
QList<TCtlCommand> MeterCommands();

// The calibration certificate from a calibration record.
QList<TCtlCommand> CertificateCommands();

// The instrument's adjustment factors.
QList<TCtlCommand> FactorCommands();

// The report of a measurement of a file as PDF or HTML.
QList<TCtlCommand> ReportCommands();

// A console application, or for the report, which draws charts, a GUI
// application on the offscreen platform.
std::unique_ptr<QCoreApplication> CreateCtlApplication(int &argc, char **argv);

// Checked before anything is read or written, not after the command ran.
inline void RequireNoMoreArguments(const TCtlContext &ctx)
{
    if (!ctx.args.isEmpty())
        throw EUsageError(("unexpected argument " + ctx.args.first()).toStdString());
}

// Takes "--name VALUE" out of args; returns the default when absent.
QString TakeOption(QStringList &args, const QString &name, const QString &fallback = {});
