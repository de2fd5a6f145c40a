// The simulated instrument behind the wire: it turns one request block into
// its reply block and keeps what the commands change (clock, settings, stored
// measurements, heater set-points). No I/O, so tests can drive it directly.
#pragma once

#include "LiveReadings.h"
#include "PeltaTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>

#include <chrono>
#include <cstdint>
#include <optional>

class TInstrument {
public:
    TInstrument(int measurementCount, uint64_t seed);

    // The reply to a request (command code, then payload), or nothing when
    // the instrument stays silent: an unknown code, a request of the wrong
    // length, or a clear-memory command without its token.
    std::optional<QByteArray> answer(const QByteArray &request);

    // Occupied: away from its home screen. It still answers everything; the
    // program is expected to check the status flag itself.
    void setOccupied(bool occupied) { FOccupied = occupied; }
    bool occupied() const { return FOccupied; }
    // Replaces the memory with `count` freshly generated measurements.
    void setMeasurementCount(int count);
    int measurementCount() const { return static_cast<int>(FMeasurements.size()); }
    // A slot that reads as not in use (`enabled` 0) while the status still
    // counts it, so that a reader can be caught asking beyond the first free
    // slot. Marks stay when the memory is replaced or cleared.
    void setSlotUnused(int slot) { FUnusedSlots.insert(slot); }
    void clearUnusedSlots() { FUnusedSlots.clear(); }
    // The service bench: a resistor for the sensor, a load for the heater.
    void setBench(const TBench &bench) { FLive.setBench(bench); }
    const TBench &bench() const { return FLive.bench(); }
    TBenchTruth heaterTruth() const { return FLive.heaterTruth(); }

    QByteArray statusReply() const;
    QByteArray liveReadingsReply();

private:
    QDateTime clock() const;
    void setClock(const TPeltaTimeDate &value);
    TMeasurement memorySlot(int slot) const;

    uint64_t FSeed;
    QList<TMeasurement> FMeasurements;
    QSet<int> FUnusedSlots;
    TServiceSettings FServiceSettings;
    TSetupSettings FSetupSettings;
    TUserSettings FUserSettings;
    TLiveReadings FLive;
    bool FOccupied = false;
    // The instrument's clock runs beside the PC's at a fixed offset.
    qint64 FClockOffsetMs;
    std::chrono::steady_clock::time_point FSwitchedOn = std::chrono::steady_clock::now();
};
