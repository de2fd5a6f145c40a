// Reading the instrument's memory into the measurement list, and clearing
// it. Nothing here shows anything: the caller gets outcomes and the message
// texts to show, and device failures arrive as EConnectionException after
// every clean-up step has run.
#pragma once

#include "MeasurementListModel.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class TCommsData;

inline const QString ClearMemoryQuestion = QStringLiteral("Clear memory in Pelta ?");
inline const QString ErasingText = QStringLiteral("Erasing...");

// "N measurement(s) collected."
QString CollectedMessage(int slotCount);

enum class TMemoryOutcome {
    NotConnected, // nothing done, nothing to show
    Occupied,     // away from its home screen: show OccupiedMessage
    Declined,     // the user did not confirm the clearing
    Done,
};

struct TReadMemoryResult {
    TMemoryOutcome outcome = TMemoryOutcome::NotConnected;
    int slotsRead = 0;      // slots in use that were read, known ones included
    int added = 0;          // of those, new to the list
    bool stopped = false;   // the caller stopped the read before its end
    QString message;        // the information message to show, if any
};

// Where a memory read stands, before each slot is read.
struct TReadProgress {
    int slot = 0;       // the slot about to be read, from 1
    int totalSlots = 0; // the slots stored, as the status counts them
    std::chrono::milliseconds elapsed{0};          // since the first slot was asked for
    std::optional<std::chrono::milliseconds> left; // estimated, once a slot has been read
};
using TSlotProgress = std::function<void(const TReadProgress &)>;

// The time the rest of the read takes at the pace so far; none before the
// first slot is in.
std::optional<std::chrono::milliseconds> TimeLeft(std::chrono::milliseconds elapsed, int slotsDone, int totalSlots);
// "Reading measurement 12 of 255", and ", about 1 min 40 s left" once known.
QString ReadProgressText(const TReadProgress &progress);

// Asks for the status first, then reads slots 1, 2, ... up to the number
// stored, stopping at the first slot not in use. Each new measurement goes
// into the list at once, so that a failure part-way keeps what was read.
// `stopRequested` is asked before each slot but the first: true ends the
// read there, with the message counting the slots read so far.
TReadMemoryResult ReadPeltaMemory(TCommsData &link, TMeasurementListModel &list,
                                  const TSlotProgress &progress = {},
                                  const std::function<bool()> &stopRequested = {});

// Asks for the status first, then for confirmation (ClearMemoryQuestion);
// `erasing(true)` comes right before the clear command and `erasing(false)`
// right after it, failure included: the window shows its overlay between.
// The list is not touched.
TMemoryOutcome ClearPeltaMemory(TCommsData &link, const std::function<bool()> &confirm,
                                const std::function<void(bool erasing)> &erasing = {});

// The text to show for an outcome, empty when there is none.
QString MessageOf(TMemoryOutcome outcome);
