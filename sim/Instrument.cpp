/*
 * Turns request blocks into reply blocks. answer checks each code's fixed length with requestSize,
 * then reads or changes the instrument's state and packs the reply with replyOf: the reply code
 * followed by a record's raw bytes. Writes store their payload and answer like the matching read.
 * Heater set-points go to the live model and answer with fresh readings. The clock is kept as an
 * offset from the PC's clock, so it advances with no timer.
 */
#include "Instrument.h"

#include "ClockSetting.h"
#include "CommandCodes.h"
#include "InstrumentProfile.h"
#include "MeasurementGenerator.h"

#include <cstring>

namespace {

using namespace PeltaCode;

template <class T> QByteArray replyOf(uint8_t requestCode, const T &record)
{
    QByteArray block(1 + static_cast<qsizetype>(sizeof record), Qt::Uninitialized);
    block[0] = static_cast<char>(requestCode | ReplyFlag);
    std::memcpy(block.data() + 1, &record, sizeof record);
    return block;
}

template <class T> T payloadOf(const QByteArray &request)
{
    T record;
    // Copies the bytes after the code; answer has already checked that the request is exactly this
    // long.
    std::memcpy(&record, request.constData() + 1, sizeof record);
    return record;
}

// Length of each request block, code included; 0 for an unknown code.
qsizetype requestSize(uint8_t code)
{
    switch (code) {
    case ReadClock:
    case Personality:
    case ReadServiceSettings:
    case ReadSetupSettings:
    case ReadUserSettings:
    case Status:
    case LiveReadings:
        return 1;
    case MemorySlot:
        return 2;
    case WriteClock:
        return 1 + sizeof(TPeltaTimeDate);
    case WriteServiceSettings:
        return 1 + sizeof(TServiceSettings);
    case WriteSetupSettings:
        return 1 + sizeof(TSetupSettings);
    case WriteUserSettings:
        return 1 + sizeof(TUserSettings);
    case ClearMemory:
        return 1 + sizeof(uint16_t);
    case SetPwm:
        return 1 + sizeof(TPWM);
    case SetVoltage:
        return 1 + sizeof(TVoltage);
    default:
        return 0;
    }
}

// The instrument keeps its own time and was set a while ago: it runs behind.
constexpr qint64 InitialClockOffsetMs = -97'000;

} // namespace

TInstrument::TInstrument(int measurementCount, uint64_t seed)
    : FSeed(seed)
    , FMeasurements(GenerateMeasurements(measurementCount, seed))
    , FServiceSettings(SimProfile::FactoryServiceSettings(seed))
    , FSetupSettings(SimProfile::DefaultSetupSettings())
    , FUserSettings(SimProfile::DefaultUserSettings())
    , FLive(seed ^ 0x5A5A5A5A5A5A5A5AULL)
    , FClockOffsetMs(InitialClockOffsetMs)
{
    // The live heater limit starts from the setup record's set-point of 25, which is 2.5 V.
    FLive.setVoltage(FSetupSettings.voltage);
}

void TInstrument::setMeasurementCount(int count)
{
    FMeasurements = GenerateMeasurements(count, FSeed);
}

std::optional<QByteArray> TInstrument::answer(const QByteArray &request)
{
    if (request.isEmpty())
        return std::nullopt;
    const auto code = static_cast<uint8_t>(request[0]);
    // A MemorySlot request must be exactly two bytes, the code and the slot number; an unknown
    // code gives size 0, which no non-empty request matches.
    if (request.size() != requestSize(code))
        return std::nullopt;

    switch (code) {
    case ReadClock:
        return replyOf(code, PeltaTimeDateOf(clock()));
    case WriteClock:
        setClock(payloadOf<TPeltaTimeDate>(request));
        // Replies as a clock read would, with code 0x80 and the time just set.
        return answer(QByteArray(1, static_cast<char>(ReadClock)));
    case Personality:
        return replyOf(code, SimProfile::Personality());
    case WriteServiceSettings:
        FServiceSettings = payloadOf<TServiceSettings>(request);
        // Each write falls through to its read, so the reply carries the read code plus 0x80:
        // writing service settings (0x42) is answered with 0x82.
        [[fallthrough]];
    case ReadServiceSettings:
        return replyOf(ReadServiceSettings, FServiceSettings);
    case WriteSetupSettings:
        FSetupSettings = payloadOf<TSetupSettings>(request);
        [[fallthrough]];
    case ReadSetupSettings:
        return replyOf(ReadSetupSettings, FSetupSettings);
    case WriteUserSettings:
        FUserSettings = payloadOf<TUserSettings>(request);
        [[fallthrough]];
    case ReadUserSettings:
        return replyOf(ReadUserSettings, FUserSettings);
    case Status:
        return statusReply();
    case ClearMemory:
        if (payloadOf<uint16_t>(request) != ClearMemoryToken)
            return std::nullopt;
        // The stored records go but the unused-slot marks stay; the status then reports zero
        // slots.
        FMeasurements.clear();
        return statusReply();
    case MemorySlot:
        return replyOf(code, memorySlot(static_cast<uint8_t>(request[1])));
    case SetPwm:
        // Both set-points answer with live readings taken after the new value is in place; setPwm
        // caps the PWM at 400.
        FLive.setPwm(payloadOf<TPWM>(request).pwm);
        return liveReadingsReply();
    case SetVoltage:
        FLive.setVoltage(payloadOf<TVoltage>(request).voltage);
        return liveReadingsReply();
    case LiveReadings:
        return liveReadingsReply();
    }
    return std::nullopt;
}

QByteArray TInstrument::statusReply() const
{
    TStatus status{};
    status.software_nr = SimProfile::SoftwareNr;
    status.available_for_pc = FOccupied ? 0 : 1;
    status.total_slots = static_cast<uint8_t>(FMeasurements.size());
    return replyOf(Status, status);
}

QByteArray TInstrument::liveReadingsReply()
{
    const std::chrono::duration<double> on = std::chrono::steady_clock::now() - FSwitchedOn;
    // The seconds since construction drive the drift. The calibration comes from the current
    // service record, so a written record changes the computed values.
    return replyOf(LiveReadings, FLive.read(on.count(), FServiceSettings.cd));
}

QDateTime TInstrument::clock() const
{
    return QDateTime::currentDateTime().addMSecs(FClockOffsetMs);
}

// A record that is no valid date leaves the clock as it was.
void TInstrument::setClock(const TPeltaTimeDate &value)
{
    const QDateTime wanted(QDate(value.year, value.month, value.date),
                           QTime(value.hours, value.minutes, value.seconds));
    // A valid time 10 s ahead of the PC gives an offset of 10000; month 13 gives an invalid date
    // and leaves the offset unchanged.
    if (wanted.isValid())
        FClockOffsetMs = QDateTime::currentDateTime().msecsTo(wanted);
}

// Slots beyond the stored ones, and slot 0, read as empty; a slot marked
// unused keeps its record but not its `enabled` mark.
TMeasurement TInstrument::memorySlot(int slot) const
{
    TMeasurement record{};
    record.slot = static_cast<uint8_t>(slot);
    // With 5 stored, slot 3 is FMeasurements[2]; slot 0 or 6 stays the zeroed record that holds
    // only its slot number.
    if (slot >= 1 && slot <= FMeasurements.size())
        record = FMeasurements[slot - 1];
    if (FUnusedSlots.contains(slot))
        record.enabled = 0;
    return record;
}
