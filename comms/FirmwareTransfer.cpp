/*
 * Runs the firmware transfer on the main thread: reads and checks the image, asks for
 * confirmation, then, under a link reservation, sends the loader command, the start byte and each
 * chunk once its acknowledgement has come. Every wait goes through DelayTicks and ends with
 * EConnectionException once the link is no longer connected. Each returned result passes through
 * prompts.finished, and a scoped guard sends the closing progress report afterwards, also when an
 * exception leaves the function.
 */
#include "FirmwareTransfer.h"

#include "CommsData.h"
#include "FlashImage.h"
#include "LinkReservation.h"
#include "MainThread.h"

#include <cstring>
#include <memory>

namespace {

void Report(TCommsData &link, uint32_t Progress, uint32_t MaxProgress, const QString &Status)
{
    if (!link.OnProgress)
        return;
    bool Cancel = false; // the transfer cannot be cancelled
    link.OnProgress(&link, Progress, MaxProgress, false, Status, Cancel);
}

TFlashResult Finished(TFlashOutcome outcome, const QString &message, bool error)
{
    TFlashResult result;
    result.outcome = outcome;
    result.message = message;
    result.error = error;
    return result;
}

} // namespace

QString FlashConfirmationText(const QString &fileName)
{
    return QStringLiteral("The firmware from\r%1\rwill now be transferred to the target.").arg(fileName);
}

TFlashResult FlashFirmware(TCommsData &link, const QString &Filename, const TFlashPrompts &prompts,
                           std::chrono::milliseconds tick)
{
    if (!IsMainThread())
        throw std::logic_error("The firmware transfer runs on the main thread, which receives the acknowledgements.");
    // Whichever way the transfer ends, the progress display goes back to rest.
    struct TLastReport {
        TCommsData &link;
        // Being a destructor, this runs after tell on every return, so finished sees the result
        // before the display resets.
        ~TLastReport() { Report(link, 0, 0, QString()); }
    } lastReport{link};
    const auto tell = [&](TFlashResult result) {
        if (prompts.finished)
            prompts.finished(result);
        return result;
    };

    const auto FlashMemory = std::make_unique<TFlashImage>();
    FlashMemory->ReadHexFile(Filename);
    if (FlashMemory->MapError()) {
        TFlashResult result = Finished(TFlashOutcome::InvalidImage, NotValidImageMessage, true);
        result.detail = FlashMemory->MapErrorReason();
        return tell(result);
    }
    // A missing confirm callback counts as declining, so nothing is sent without an explicit OK.
    if (!prompts.confirm || !prompts.confirm(FlashConfirmationText(Filename)))
        return tell(Finished(TFlashOutcome::Declined, QString(), false));

    // A port that closes under a wait (cable pulled) ends the transfer at
    // once: no acknowledgement can come any more.
    const auto portGone = [&] { return !link.Connected(); };
    const auto wait = [&](uint32_t ticks) {
        if (!DelayTicks(ticks, tick, portGone))
            throw EConnectionException("Port not open.");
    };

    int chunksSent = 0;
    bool TimedOut = false;
    {
        TLinkReservation reserved(link);
        TBytes command{};
        command[0] = LoaderCommandCode;
        // The block is the code followed by MAGICTEXT's seven letters without its closing zero, so
        // a size of 8 covers exactly these.
        std::memcpy(command.data() + 1, MAGICTEXT, 7);
        reserved.SendBlock(command, 8);
        // The loader's hand-over wait starts only once the block has left the port.
        while (reserved.IsSending())
            wait(2);
        wait(10); // the instrument hands over to its loader
        // Clears an acknowledgement left from before the start byte, so that only later ones
        // release chunks.
        reserved.TakeReceivedABlockAck();
        reserved.SendChar(static_cast<char>(LoaderStartByte));
        Report(link, 0, 0, ErasingFirmwareStatus);
        wait(36);
        Report(link, 0, 0, FlashingFirmwareStatus);

        // An acknowledgement that came during the erase wait is still set
        // and releases the first chunk after one more tick.
        for (uint32_t Address = FirstFirmwareAddress; Address < FlashEndAddress && !TimedOut;
             Address += FlashChunkSize) {
            Report(link, Address, FlashEndAddress, FlashingChunkStatus);
            bool FoundBlockStart = false;
            // At most AcknowledgeWaits checks a tick apart; the tick follows even a successful
            // check, so each chunk leaves at least one tick after its acknowledgement.
            for (int TimeOut = 0; !FoundBlockStart && TimeOut < AcknowledgeWaits; ++TimeOut) {
                FoundBlockStart = reserved.TakeReceivedABlockAck();
                wait(1);
            }
            TimedOut = !FoundBlockStart;
            if (TimedOut)
                break;
            for (uint32_t n = 0; n < FlashChunkSize; ++n)
                reserved.SendByte(FlashMemory->Memory(Address + n));
            ++chunksSent;
        }
    }
    // chunksSent counts whole chunks only, so after a timeout it shows how far the transfer got.
    TFlashResult result = TimedOut ? Finished(TFlashOutcome::TargetDidNotRespond, TargetDidNotRespondMessage, true)
                                   : Finished(TFlashOutcome::Transferred, FirmwareTransferredMessage, false);
    result.chunksSent = chunksSent;
    return tell(result);
}
