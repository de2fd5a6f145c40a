// Date-time values (days since 30 December 1899, time of day as the fraction)
// as texts in the user's short date and long time formats.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

// The calendar day of a date-time value; the fraction is ignored. A value
// outside the calendar, infinite or not a number gives an invalid date
// (shown as an empty text).
QDate DateOfValue(double dateTime);
// The time of day of a date-time value, to the millisecond; midnight for a
// value outside the calendar.
QTime TimeOfValue(double dateTime);

// The user's long time format without its time-zone field: the instrument's
// clock has no zone, and a zone name would claim one.
QString LongTimeFormat(const QLocale &locale);

QString ShortDateText(double dateTime, const QLocale &locale);
QString LongTimeText(double dateTime, const QLocale &locale);
// Date and time joined by a blank; the time is left out at exactly midnight.
// Empty for a value outside the calendar.
QString DateTimeText(double dateTime, const QLocale &locale);
