/*
 * Joins the slot number to DateTimeText of the record's clock, so captions follow its locale
 * formats and its midnight rule.
 */
#include "MeasurementCaption.h"

#include "DateTimeText.h"

QString MeasurementCaption(const TMeasurement &measurement, const QLocale &locale)
{
    return QString::number(measurement.slot) + u' '
           + DateTimeText(DateTimeOfPeltaTimeDate(measurement.settings.timedate), locale);
}
