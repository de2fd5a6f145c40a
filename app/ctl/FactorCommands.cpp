// The instrument's adjustment factors: read them, and write them changed by
// key, on the same rules as the Service page's buttons.
#include "CommsData.h"
#include "CtlCommand.h"
#include "FactorLines.h"

#include <QDate>

namespace {

void printFactors(QTextStream &out, const TServiceSettings &settings)
{
    for (const QString &line : FactorLines(settings))
        out << line << '\n';
}

int factors(TCtlContext &ctx)
{
    RequireNoMoreArguments(ctx);
    printFactors(ctx.out, ctx.link().GetServiceSettings());
    return 0;
}

int putFactors(TCtlContext &ctx)
{
    const bool defaults = ctx.args.removeAll(QStringLiteral("--defaults")) > 0;
    QList<TFactorChange> changes;
    try {
        for (const QString &argument : ctx.args)
            changes << ParseFactorChange(argument);
    } catch (const EFactorKeyError &e) {
        throw EUsageError(e.what());
    }
    if (changes.isEmpty() && !defaults)
        throw EUsageError("put-factors needs --defaults or at least one KEY=VALUE");

    TCommsData &link = ctx.link();
    const TServiceSettings written = FactorsToWrite(link.GetServiceSettings(), changes, defaults, QDate::currentDate());
    link.SetServiceSettings(written);
    // What the instrument holds now, not what was sent.
    printFactors(ctx.out, link.GetServiceSettings());
    return 0;
}

} // namespace

QList<TCtlCommand> FactorCommands()
{
    return {
        {"factors", "factors", factors},
        {"put-factors", "put-factors [--defaults] KEY=VALUE...", putFactors},
    };
}
