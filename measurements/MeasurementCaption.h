// The caption of a measurement in the list: its identity, too. Two records
// with the same slot and the same clock reading to the second are one
// measurement, however often they are read or opened.
#pragma once

#include "PeltaTypes.h"

#include <QLocale>
#include <QString>

// Slot number, a blank, and the measurement's date and time in the user's
// short date and long time formats (the time left out at exactly midnight).
QString MeasurementCaption(const TMeasurement &measurement, const QLocale &locale);

// The form in which captions are compared: letter case plays no part.
inline QString CaptionKey(const QString &caption)
{
    return caption.toCaseFolded();
}
