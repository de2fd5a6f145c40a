// The memory read, the memory clear and the summary of a measurement file,
// with the window's procedures and messages.
#include "CommsData.h"
#include "CtlFiles.h"
#include "MeasurementFile.h"
#include "MemoryTransfer.h"
#include "SummaryModel.h"

#include <QFileInfo>

#include <csignal>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t Interrupted = 0;

// Ctrl+C during a memory read stops it after the slot being read, so that
// what was read is still saved; a second Ctrl+C ends the tool at once.
struct TStopOnInterrupt {
    using THandler = void (*)(int);
    THandler previous;
    TStopOnInterrupt()
    {
        Interrupted = 0;
        previous = std::signal(SIGINT, [](int) {
            Interrupted = 1;
            std::signal(SIGINT, SIG_DFL);
        });
    }
    ~TStopOnInterrupt() { std::signal(SIGINT, previous); }
};


// Reads the instrument's memory into FILE: what the file holds is kept, a
// measurement already there is not added again, and the file is replaced
// only by a complete new one. A file that cannot be read stops everything
// before the instrument is asked, so that it is never overwritten.
int readMemory(TCtlContext &ctx)
{
    const QString path = TakeArgument(ctx, "read", "FILE");
    RequireNoMoreArguments(ctx);
    TMeasurementListModel list;
    if (QFileInfo::exists(path)) {
        const TOpenFileResult opened = OpenMeasurementFile(path, list);
        if (!opened.ok) {
            ctx.err << opened.message << '\n';
            return 1;
        }
    }

    // On a terminal the progress stands on one line that is rewritten.
    const bool onTerminal = isatty(STDERR_FILENO) == 1;
    // The first Ctrl+C is caught until the file is written: one that comes
    // just after the last slot was read must not throw the read away.
    const TStopOnInterrupt stop;
    const TReadMemoryResult result = ReadPeltaMemory(
        ctx.link(), list,
        [&](const TReadProgress &progress) {
            if (!onTerminal)
                return;
            ctx.err << '\r' << ReadProgressText(progress) << "\x1b[K";
            ctx.err.flush();
        },
        [] { return Interrupted != 0; });
    if (onTerminal) {
        ctx.err << "\r\x1b[K";
        ctx.err.flush();
    }
    if (result.outcome != TMemoryOutcome::Done) {
        ctx.err << (result.message.isEmpty() ? QStringLiteral("Port not open.") : result.message) << '\n';
        return 1;
    }
    ctx.out << result.message << '\n';

    const TSaveFileResult saved = SaveMeasurementFile(path, list);
    if (!saved.ok) {
        ctx.err << saved.message << '\n';
        return 1;
    }
    ctx.out << saved.message << '\n';
    return 0;
}

int clearMemory(TCtlContext &ctx)
{
    if (ctx.args.removeAll(QStringLiteral("--yes")) == 0)
        throw EUsageError("clear-memory erases every stored measurement; confirm with --yes");
    RequireNoMoreArguments(ctx);
    const TMemoryOutcome outcome = ClearPeltaMemory(ctx.link(), [] { return true; }, [&](bool erasing) {
        if (erasing) {
            ctx.out << ErasingText << '\n';
            ctx.out.flush();
        }
    });
    if (outcome == TMemoryOutcome::Occupied) {
        ctx.err << MessageOf(outcome) << '\n';
        return 1;
    }
    return 0;
}

// The summary rows of measurement N of FILE, in the user's formats.
int showSummary(TCtlContext &ctx)
{
    const QString path = TakeArgument(ctx, "show", "FILE");
    const int number = ctx.args.isEmpty() ? 1 : MeasurementNumber(ctx.args.takeFirst());
    RequireNoMoreArguments(ctx);

    TMeasurementListModel list;
    const TMeasurementClass *shown = OpenNumberedMeasurement(ctx, path, list, number);
    if (!shown)
        return 1;

    TSummaryModel summary(list.Locale());
    summary.ShowMemorySlot(shown);
    for (const TSummaryRow &row : summary.Rows())
        ctx.out << SummaryLine(row) << '\n';
    return 0;
}

} // namespace

QList<TCtlCommand> MeasurementCommands()
{
    return {
        {"read", "read FILE.pelta", readMemory},
        {"clear-memory", "clear-memory --yes", clearMemory},
        {"show", "show FILE.pelta [N]", showSummary},
    };
}
