/*
 * Runs the instrument's memory transfers over a TCommsData link. ReadPeltaMemory checks the
 * status, then fetches slots from 1 upward into the list, reporting progress and an estimate of
 * the time left. ClearPeltaMemory erases the memory after the same status check and the user's
 * confirmation. Both stop when the instrument reports it is not available to the PC.
 */
#include "MemoryTransfer.h"

#include "ClockSetting.h"
#include "CommsData.h"

QString CollectedMessage(int slotCount)
{
    return QString::number(slotCount) + QStringLiteral(" measurement(s) collected.");
}

std::optional<std::chrono::milliseconds> TimeLeft(std::chrono::milliseconds elapsed, int slotsDone, int totalSlots)
{
    // No estimate before the first slot is done, or when more slots are done than there are in
    // all.
    if (slotsDone <= 0 || totalSlots < slotsDone)
        return std::nullopt;
    // A linear estimate from the average time per slot: 3 of 10 done in 6000 ms leaves 6000 × 7 /
    // 3 = 14000 ms.
    return std::chrono::milliseconds(elapsed.count() * (totalSlots - slotsDone) / slotsDone);
}

QString ReadProgressText(const TReadProgress &progress)
{
    QString text = QStringLiteral("Reading measurement %1 of %2").arg(progress.slot).arg(progress.totalSlots);
    if (!progress.left)
        return text;
    // Whole seconds, rounded up: "0 s left" while a slot is still to come
    // would be wrong.
    const qint64 seconds = (progress.left->count() + 999) / 1000;
    if (seconds >= 60)
        text += QStringLiteral(", about %1 min %2 s left").arg(seconds / 60).arg(seconds % 60);
    else
        text += QStringLiteral(", about %1 s left").arg(seconds);
    return text;
}

TReadMemoryResult ReadPeltaMemory(TCommsData &link, TMeasurementListModel &list,
                                  const TSlotProgress &progress, const std::function<bool()> &stopRequested)
{
    TReadMemoryResult result;
    // Without a connection the default-constructed result is returned untouched.
    if (!link.Connected())
        return result;
    const TStatus status = link.GetStatus();
    if (status.available_for_pc == 0) {
        result.outcome = TMemoryOutcome::Occupied;
        result.message = OccupiedMessage;
        return result;
    }

    const int total = status.total_slots;
    const auto started = std::chrono::steady_clock::now();
    while (result.slotsRead < total) {
        const int slot = result.slotsRead + 1;
        // A stop is honoured only between slots and never before the first, so every read started
        // tries at least one slot.
        if (slot > 1 && stopRequested && stopRequested()) {
            result.stopped = true;
            break;
        }
        if (progress) {
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
            // slotsRead counts only the slots before this one, so the first report carries no
            // estimate.
            progress({slot, total, elapsed, TimeLeft(elapsed, result.slotsRead, total)});
        }
        TMeasurement record = link.GetMemorySlot(static_cast<uint8_t>(slot));
        // The slots in use are contiguous from slot 1.
        if (record.enabled != SLOT_ENABLED)
            break;
        // Time 0 carries the first current reading, so that charts, files
        // and workbooks start with a real value.
        record.sample[0].i = record.sample[1].i;
        if (list.AddRead(record))
            ++result.added;
        // slotsRead also counts records the list already held; added counts only the new ones.
        ++result.slotsRead;
    }
    // Done also when stopped or ended at a disabled slot; the message counts the slots read, not
    // the ones added.
    result.outcome = TMemoryOutcome::Done;
    result.message = CollectedMessage(result.slotsRead);
    return result;
}

TMemoryOutcome ClearPeltaMemory(TCommsData &link, const std::function<bool()> &confirm,
                                const std::function<void(bool erasing)> &erasing)
{
    if (!link.Connected())
        return TMemoryOutcome::NotConnected;
    if (link.GetStatus().available_for_pc == 0)
        return TMemoryOutcome::Occupied;
    if (!confirm || !confirm())
        return TMemoryOutcome::Declined;

    // The constructor shows the overlay before ClearMemory and the destructor hides it, so it is
    // hidden again even when ClearMemory throws.
    struct TErasing {
        const std::function<void(bool)> &notify;
        explicit TErasing(const std::function<void(bool)> &n) : notify(n)
        {
            if (notify)
                notify(true);
        }
        ~TErasing()
        {
            if (notify)
                notify(false);
        }
    } overlay(erasing);
    link.ClearMemory();
    return TMemoryOutcome::Done;
}

QString MessageOf(TMemoryOutcome outcome)
{
    // Only Occupied has a message; every other outcome gives an empty text.
    return outcome == TMemoryOutcome::Occupied ? OccupiedMessage : QString();
}
