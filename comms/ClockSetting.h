// Setting the instrument's clock from the PC's, shared by the window and the
// command-line tool.
#pragma once

#include "PeltaTypes.h"

#include <QDateTime>
#include <QString>

class TCommsData;

// Shown when the instrument is away from its home screen.
inline const QString OccupiedMessage =
    QStringLiteral("The Pelta is occupied. Go to the 'home' screen on the Pelta and try again.");

TPeltaTimeDate PeltaTimeDateOf(const QDateTime &localTime);

enum class TSetClockResult { Done, Occupied };

// Asks for the status first; an occupied instrument keeps its clock.
// Device failures raise EConnectionException.
TSetClockResult SetPeltaClock(TCommsData &link, const QDateTime &localTime);
