// peltactl analyse and export-csv: the line-source analysis of a file's
// measurements and their raw curves as CSV, on the window's core.
#include "AnalysisSettings.h"
#include "CtlFiles.h"
#include "CurveAnalysis.h"
#include "CurveCsv.h"
#include "MeasurementListModel.h"

namespace {

std::optional<int> TakeSeconds(TCtlContext &ctx, const QString &name)
{
    const QString text = TakeOption(ctx.args, name);
    if (text.isNull())
        return std::nullopt;
    bool ok = false;
    const int seconds = text.toInt(&ok);
    if (!ok)
        throw EUsageError((name + QStringLiteral(" takes whole seconds")).toStdString());
    return seconds;
}

// Numbers in the C locale, whatever the user's, so that scripts can read them.
QList<QPair<QString, QString>> Figures(const TMeasurementClass &item, const TAnalysisWindow &window,
                                       const TAnalysisThresholds &thresholds, QStringList *reasons = nullptr)
{
    const TCurveAnalysis analysis = AnalyseCurve(item.Measurement, window, thresholds);
    if (reasons)
        *reasons = analysis.reasons;
    return AnalysisFigures(analysis, QLocale::c());
}

// With N: the figures of that measurement as key=value lines, then its
// reasons; without: a CSV line per measurement under a header of the keys.
int analyse(TCtlContext &ctx)
{
    const TAnalysisWindow window{TakeSeconds(ctx, QStringLiteral("--from")), TakeSeconds(ctx, QStringLiteral("--to"))};
    const QString path = TakeArgument(ctx, "analyse", "FILE");
    const std::optional<int> number =
        ctx.args.isEmpty() ? std::nullopt : std::optional(MeasurementNumber(ctx.args.takeFirst()));
    RequireNoMoreArguments(ctx);
    const TAnalysisThresholds thresholds = ReadAnalysisThresholds();

    TMeasurementListModel list;
    if (number) {
        const TMeasurementClass *item = OpenNumberedMeasurement(ctx, path, list, *number);
        if (!item)
            return 1;
        QStringList reasons;
        for (const auto &[key, value] : Figures(*item, window, thresholds, &reasons))
            ctx.out << key << '=' << value << '\n';
        for (const QString &reason : reasons)
            ctx.out << "reason=" << reason << '\n';
        return 0;
    }
    if (!OpenListFile(ctx, path, list))
        return 1;
    QStringList keys;
    for (const auto &figure : AnalysisFigures(TCurveAnalysis(), QLocale::c()))
        keys << figure.first;
    ctx.out << keys.join(u',') << '\n';
    for (int row = 0; row < list.Count(); ++row) {
        QStringList values;
        for (const auto &figure : Figures(list.Measurement(row), window, thresholds))
            values << figure.second;
        ctx.out << values.join(u',') << '\n';
    }
    return 0;
}

// The given measurements of FILE (all without N) into OUT.csv, or one file
// per measurement beside it.
int exportCsv(TCtlContext &ctx)
{
    TCurveCsvOptions options;
    options.filePerMeasurement = ctx.args.removeAll(QStringLiteral("--per-measurement")) > 0;
    options.useLocale = ctx.args.removeAll(QStringLiteral("--locale")) > 0;
    const QString path = TakeArgument(ctx, "export-csv", "FILE.pelta and OUT.csv");
    const QString out = TakeArgument(ctx, "export-csv", "OUT.csv");
    QList<int> numbers;
    while (!ctx.args.isEmpty())
        numbers << MeasurementNumber(ctx.args.takeFirst());

    TMeasurementListModel list;
    if (!OpenListFile(ctx, path, list))
        return 1;
    options.locale = list.Locale();
    QList<const TMeasurementClass *> chosen;
    for (int number : numbers) {
        if (number > list.Count()) {
            ctx.err << QStringLiteral("%1 holds %2 measurement(s).").arg(path).arg(list.Count()) << '\n';
            return 1;
        }
        chosen << &list.Measurement(number - 1);
    }
    if (numbers.isEmpty())
        for (int row = 0; row < list.Count(); ++row)
            chosen << &list.Measurement(row);

    const TCurveCsvResult result = ExportCurvesCsv(out, chosen, options);
    (result.ok ? ctx.out : ctx.err) << result.message << '\n';
    return result.ok ? 0 : 1;
}

} // namespace

QList<TCtlCommand> AnalysisCommands()
{
    return {
        {"analyse", "analyse FILE.pelta [N] [--from S] [--to S]", analyse},
        {"export-csv", "export-csv FILE.pelta OUT.csv [N...] [--per-measurement] [--locale]", exportCsv},
    };
}
