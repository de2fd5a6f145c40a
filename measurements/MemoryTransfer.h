// Reading the instrument's memory into the measurement list, and clearing
// it. Nothing here shows anything: the caller gets outcomes and the message
// texts to show, and device failures arrive as EConnectionException after
// every clean-up step has run.
#pragma once

#include "MeasurementListModel.h"

#include <QString>

#include <functional>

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
    int slotsRead = 0; // slots in use that were read, known ones included
    int added = 0;     // of those, new to the list
    QString message;   // the information message to show, if any
};

// Called before each slot is read: slot from 1, and the slots stored.
using TSlotProgress = std::function<void(int slot, int totalSlots)>;

// Asks for the status first, then reads slots 1, 2, ... up to the number
// stored, stopping at the first slot not in use. Each new measurement goes
// into the list at once, so that a failure part-way keeps what was read.
TReadMemoryResult ReadPeltaMemory(TCommsData &link, TMeasurementListModel &list,
                                  const TSlotProgress &progress = {});

// Asks for the status first, then for confirmation (ClearMemoryQuestion);
// `erasing(true)` comes right before the clear command and `erasing(false)`
// right after it, failure included: the window shows its overlay between.
// The list is not touched.
TMemoryOutcome ClearPeltaMemory(TCommsData &link, const std::function<bool()> &confirm,
                                const std::function<void(bool erasing)> &erasing = {});

// The text to show for an outcome, empty when there is none.
QString MessageOf(TMemoryOutcome outcome);
