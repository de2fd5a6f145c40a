/*
 * Argument helpers and file openers shared by the commands that work on measurement files. Usage
 * mistakes are thrown as EUsageError, while a file that cannot be opened is reported as a message
 * on standard error and a false or null result.
 */
#include "CtlFiles.h"

#include "MeasurementFile.h"
#include "MeasurementListModel.h"

QString TakeArgument(TCtlContext &ctx, const char *command, const char *needs)
{
    // An argument starting with '-' counts as missing, so an option cannot fill the place of a
    // forgotten positional argument.
    if (ctx.args.isEmpty() || ctx.args.first().startsWith(u'-'))
        throw EUsageError(std::string(command) + " needs " + needs);
    return ctx.args.takeFirst();
}

int MeasurementNumber(const QString &text)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    // "0", negative numbers and text that is not a number all give the same usage error.
    if (!ok || number < 1)
        throw EUsageError("N is a measurement number from 1");
    return number;
}

bool OpenListFile(TCtlContext &ctx, const QString &path, TMeasurementListModel &list)
{
    const TOpenFileResult opened = OpenMeasurementFile(path, list);
    if (!opened.ok)
        ctx.err << opened.message << '\n';
    return opened.ok;
}

const TMeasurementClass *OpenNumberedMeasurement(TCtlContext &ctx, const QString &path,
                                                 TMeasurementListModel &list, int number)
{
    if (!OpenListFile(ctx, path, list))
        return nullptr;
    if (number <= list.Count())
        return &list.Measurement(number - 1);
    ctx.err << QStringLiteral("%1 holds %2 measurement(s).").arg(path).arg(list.Count()) << '\n';
    return nullptr;
}
