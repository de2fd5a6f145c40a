/*
 * Converts a local date and time into the instrument's time-date record and sends it, after a
 * status request that leaves an instrument not available to the PC untouched.
 */
#include "ClockSetting.h"

#include "CommsData.h"

TPeltaTimeDate PeltaTimeDateOf(const QDateTime &localTime)
{
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    // Value-initialised, so any byte not set below is zero. The year is stored whole, not as an
    // offset.
    TPeltaTimeDate record{};
    record.seconds = static_cast<uint8_t>(time.second());
    record.minutes = static_cast<uint8_t>(time.minute());
    record.hours = static_cast<uint8_t>(time.hour());
    record.date = static_cast<uint8_t>(date.day());
    record.month = static_cast<uint8_t>(date.month());
    record.dummy_byte = 0;
    record.year = static_cast<uint16_t>(date.year());
    return record;
}

TSetClockResult SetPeltaClock(TCommsData &link, const QDateTime &localTime)
{
    if (link.GetStatus().available_for_pc == 0)
        return TSetClockResult::Occupied;
    link.SetPeltaTimeDate(PeltaTimeDateOf(localTime));
    return TSetClockResult::Done;
}
