#include "MemoryTransfer.h"

#include "ClockSetting.h"
#include "CommsData.h"

QString CollectedMessage(int slotCount)
{
    return QString::number(slotCount) + QStringLiteral(" measurement(s) collected.");
}

TReadMemoryResult ReadPeltaMemory(TCommsData &link, TMeasurementListModel &list,
                                  const TSlotProgress &progress)
{
    TReadMemoryResult result;
    if (!link.Connected())
        return result;
    const TStatus status = link.GetStatus();
    if (status.available_for_pc == 0) {
        result.outcome = TMemoryOutcome::Occupied;
        result.message = OccupiedMessage;
        return result;
    }

    const int total = status.total_slots;
    while (result.slotsRead < total) {
        const int slot = result.slotsRead + 1;
        if (progress)
            progress(slot, total);
        TMeasurement record = link.GetMemorySlot(static_cast<uint8_t>(slot));
        // The slots in use are contiguous from slot 1.
        if (record.enabled != SLOT_ENABLED)
            break;
        // Time 0 carries the first current reading, so that charts, files
        // and workbooks start with a real value.
        record.sample[0].i = record.sample[1].i;
        if (list.AddRead(record))
            ++result.added;
        ++result.slotsRead;
    }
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
    return outcome == TMemoryOutcome::Occupied ? OccupiedMessage : QString();
}
