// The report of one measurement of a file, written as PDF or HTML exactly as
// the window prints it after showing that measurement, nothing zoomed.
#include "CtlFiles.h"
#include "MeasurementListModel.h"
#include "ReportContent.h"
#include "ReportExport.h"

#include <QApplication>
#include <QFileInfo>

namespace {

const QString ReportCommandName = QStringLiteral("report");

int writeReport(TCtlContext &ctx)
{
    const bool logarithmic = ctx.args.removeAll(QStringLiteral("--log")) > 0;
    if (ctx.args.size() < 3)
        throw EUsageError("report needs FILE.pelta N OUT.pdf|OUT.html");
    const QString path = ctx.args.takeFirst();
    const int number = MeasurementNumber(ctx.args.takeFirst());
    const QString target = ctx.args.takeFirst();
    const QString suffix = QFileInfo(target).suffix().toLower();
    const bool pdf = suffix == QLatin1String("pdf");
    if (!pdf && suffix != QLatin1String("html") && suffix != QLatin1String("htm"))
        throw EUsageError("the report is written as .pdf or .html");
    RequireNoMoreArguments(ctx);

    TMeasurementListModel list;
    const TMeasurementClass *shown = OpenNumberedMeasurement(ctx, path, list, number);
    if (!shown)
        return 1;

    const TReportContent content = ReportContentOf(&shown->Measurement, logarithmic, list.Locale());
    const TExportResult result = pdf ? ExportPdf(content, target) : ExportHtml(content, target);
    if (!result.ok) {
        ctx.err << result.message << '\n';
        return 1;
    }
    return 0;
}

// The first argument that is neither "--port" nor its value: the command.
QString CommandName(int argc, char **argv)
{
    for (int n = 1; n < argc; ++n) {
        if (qstrcmp(argv[n], "--port") == 0)
            ++n;
        else
            return QString::fromLocal8Bit(argv[n]);
    }
    return {};
}

} // namespace

QList<TCtlCommand> ReportCommands()
{
    return {{"report", "report FILE.pelta N OUT.pdf|OUT.html [--log]", writeReport}};
}

std::unique_ptr<QCoreApplication> CreateCtlApplication(int &argc, char **argv)
{
    if (CommandName(argc, argv) != ReportCommandName)
        return std::make_unique<QCoreApplication>(argc, argv);
    // Charts are graphics widgets and need a GUI application, but drawing a
    // report needs no screen: the offscreen platform works with or without a
    // display, unless the caller asked for a platform of their own.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
}
