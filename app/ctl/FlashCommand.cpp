// peltactl flash FILE [--yes]: the window's firmware transfer from a
// terminal, with the same image check, confirmation text and result texts.
#include "CommsData.h"
#include "CtlCommand.h"
#include "FirmwareTransfer.h"

#include <cstdio>
#include <unistd.h>

namespace {

// The instrument's loader needs 55 ms; tests shorten the tick to keep a
// whole transfer short.
std::chrono::milliseconds FlashTickLength()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("PELTA_FLASH_TICK_MS", &ok);
    // If PELTA_FLASH_TICK_MS is unset, not a number, zero or negative, the default FlashTick is
    // used.
    return ok && ms > 0 ? std::chrono::milliseconds(ms) : FlashTick;
}

constexpr int ChunkCount = FlashChunkCount;

// Progress on standard error: a bar redrawn in place on a terminal,
// otherwise one line per tenth of the chunks.
class TProgressPrinter {
public:
    TProgressPrinter(QTextStream &err, bool terminal) : FErr(err), FTerminal(terminal) {}

    // A maxProgress of 0 carries a status instead of a position. A non-empty status becomes its
    // own line, and an empty one on a terminal closes a bar line left open. Any other progress
    // value is an address, counted into chunks from FirstFirmwareAddress.
    void Report(uint32_t progress, uint32_t maxProgress, const QString &status)
    {
        if (maxProgress == 0) {
            if (!status.isEmpty())
                Line(status);
            else if (FTerminal && FBarShown)
                Line(QString()); // ends the bar's line
            return;
        }
        // Example: a progress of FirstFirmwareAddress + 3 * FlashChunkSize counts as 3 chunks
        // done.
        Chunks(int((progress - FirstFirmwareAddress) / FlashChunkSize));
    }

    // Every chunk went over.
    void Done() { Chunks(ChunkCount); }

private:
    void Line(const QString &text)
    {
        FErr << text << '\n';
        FErr.flush();
        // A full line has been written, so no bar line is left open.
        FBarShown = false;
    }

    void Chunks(int done)
    {
        // Integer arithmetic throughout. With 37 of 200 chunks done, percent is 18 and the bar
        // fills 18 * 40 / 100 = 7 characters.
        const int percent = done * 100 / ChunkCount;
        if (FTerminal) {
            const int filled = percent * BarWidth / 100;
            // '\r' goes back to the start of the line, so each call redraws the bar over the
            // previous one.
            FErr << '\r' << '[' << QString(filled, QLatin1Char('#')) << QString(BarWidth - filled, QLatin1Char('.'))
                 << "] " << QStringLiteral("%1").arg(percent, 3) << " %  " << done << " of " << ChunkCount
                 << " chunks";
            if (done == ChunkCount)
                FErr << '\n';
            FErr.flush();
            // The bar line stays open until every chunk is done, when the newline above closes it.
            FBarShown = done < ChunkCount;
            return;
        }
        // Without a terminal, a line is written only when a new tenth is reached, so there are at
        // most ten lines. Nothing prints at 0 %, because FTenthsShown starts at 0.
        if (percent / 10 > FTenthsShown) {
            FTenthsShown = percent / 10;
            Line(QStringLiteral("%1 %, %2 of %3 chunks").arg(FTenthsShown * 10).arg(done).arg(ChunkCount));
        }
    }

    static constexpr int BarWidth = 40;
    QTextStream &FErr;
    bool FTerminal;
    bool FBarShown = false;
    int FTenthsShown = 0;
};

bool AskOnTerminal(QTextStream &err, const QString &question)
{
    QString text = question;
    // Carriage returns in the question become newlines for the terminal. Only "y" or "yes", in any
    // case and with surrounding spaces ignored, confirms. An empty line or end of input declines.
    err << text.replace(QLatin1Char('\r'), QLatin1Char('\n')) << " [y/N] ";
    err.flush();
    QTextStream in(stdin);
    const QString answer = in.readLine().trimmed().toLower();
    return answer == QLatin1String("y") || answer == QLatin1String("yes");
}

int flash(TCtlContext &ctx)
{
    const bool yes = ctx.args.removeAll(QStringLiteral("--yes")) > 0;
    if (ctx.args.isEmpty())
        throw EUsageError("flash needs the firmware image file");
    const QString file = ctx.args.takeFirst();
    RequireNoMoreArguments(ctx);
    // Without --yes, the question needs a terminal to answer it, so the command is refused before
    // the link is opened.
    if (!yes && !isatty(STDIN_FILENO))
        throw EUsageError("flash asks for confirmation on a terminal; give --yes to flash without asking");

    TCommsData &link = ctx.link();
    // The redrawn bar is used only when standard error is a terminal.
    TProgressPrinter progress(ctx.err, isatty(STDERR_FILENO));
    // Only the position, maximum and status are passed on to the printer; the other callback
    // arguments are ignored.
    link.OnProgress = [&](QObject *, uint32_t Progress, uint32_t MaxProgress, bool, const QString &Status, bool &) {
        progress.Report(Progress, MaxProgress, Status);
    };
    TFlashPrompts prompts;
    // --yes answers every confirmation with yes without asking.
    prompts.confirm = [&](const QString &question) { return yes || AskOnTerminal(ctx.err, question); };
    // The bar is completed only after a successful transfer.
    prompts.finished = [&](const TFlashResult &result) {
        if (result.outcome == TFlashOutcome::Transferred)
            progress.Done();
    };
    const TFlashResult result = FlashFirmware(link, file, prompts, FlashTickLength());
    switch (result.outcome) {
    case TFlashOutcome::Transferred:
        ctx.out << result.message << '\n';
        return 0;
    case TFlashOutcome::Declined:
        ctx.err << "Nothing sent.\n";
        return 1;
    case TFlashOutcome::InvalidImage:
        ctx.err << result.message << '\n' << result.detail << '\n';
        return 1;
    case TFlashOutcome::TargetDidNotRespond:
        ctx.err << result.message << '\n';
        return 1;
    }
    // An outcome not among the cases above also exits with 1.
    return 1;
}

} // namespace

QList<TCtlCommand> FlashCommands()
{
    return {{"flash", "flash FILE [--yes]", flash}};
}
