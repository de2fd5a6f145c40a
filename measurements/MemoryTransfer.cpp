#include "MemoryTransfer.h"

#include "ClockSetting.h"
#include "CommsData.h"

QString CollectedMessage(int slotCount)
{
    return QString::number(slotCount) + QStringLiteral(" measurement(s) collected.");
}

bool TLinkMemoryDevice::Connected() const
{
    return FLink.Connected();
}

TStatus TLinkMemoryDevice::GetStatus()
{
    return FLink.GetStatus();
}

TMeasurement TLinkMemoryDevice::GetMemorySlot(uint8_t slot)
{
    return FLink.GetMemorySlot(slot);
}

void TLinkMemoryDevice::ClearMemory()
{
    FLink.ClearMemory();
}

TReadMemoryResult ReadPeltaMemory(TMemoryDevice &device, TMeasurementListModel &list,
                                  const TSlotProgress &progress)
{
    TReadMemoryResult result;
    if (!device.Connected())
        return result;
    const TStatus status = device.GetStatus();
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
        TMeasurement record = device.GetMemorySlot(static_cast<uint8_t>(slot));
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

TMemoryOutcome ClearPeltaMemory(TMemoryDevice &device, const std::function<bool()> &confirm,
                                const std::function<void(bool erasing)> &erasing)
{
    if (!device.Connected())
        return TMemoryOutcome::NotConnected;
    if (device.GetStatus().available_for_pc == 0)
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
    device.ClearMemory();
    return TMemoryOutcome::Done;
}

QString MessageOf(TMemoryOutcome outcome)
{
    return outcome == TMemoryOutcome::Occupied ? OccupiedMessage : QString();
}
