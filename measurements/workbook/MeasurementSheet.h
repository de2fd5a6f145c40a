// One measurement as a worksheet: the forty result rows (labels in column A,
// values in B), then the leader and the heating series.
#pragma once

#include "PeltaTypes.h"

#include <QLocale>
#include <QString>

class TWorksheet;

inline const QString OutOfRangeCellText = QStringLiteral("out of range");
inline const QString LeaderSeriesTitle =
    QStringLiteral("Temperature interval versus time during stabilisation before the measurement interval");
inline const QString HeatingSeriesTitle =
    QStringLiteral("Temperature and heater current interval versus time during the measurement interval, "
                   "i.e. from the moment that the heater is on");

// Rows before the heating samples: 40 results, the leader block (title,
// heading, 61 points) and the heating block's title, heading and time 0.
inline constexpr int RowsBeforeSamples = 106;

// Heating samples that a measurement holds: places 1 up to measure_time, but
// no further than the record has places for.
int StoredSampleCount(const TMeasurement &measurement);

// Dates and times are text in the locale's short date and long time formats.
void AppendMeasurementRows(TWorksheet &sheet, const TMeasurement &measurement, const QLocale &locale);
