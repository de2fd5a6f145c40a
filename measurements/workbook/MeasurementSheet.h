// One measurement as a worksheet: the forty result rows (labels in column A,
// values in B), then the leader and the heating series. The values are those
// of the summary (ResultRows) and of the charts (ChartPointsOf).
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

// Dates and times are text in the locale's short date and long time formats.
void AppendMeasurementRows(TWorksheet &sheet, const TMeasurement &measurement, const QLocale &locale);
