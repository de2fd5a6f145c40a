#include "DateTimeText.h"

#include <cmath>

namespace {

const QDate DayZero(1899, 12, 30);
constexpr qint64 MsecsPerDay = 24 * 60 * 60 * 1000;

// Days from day zero beyond which a value names no calendar day. Far wider
// than any date a record can hold, and small enough that the whole days are
// exact integers and the day arithmetic cannot overflow.
constexpr double MostDays = 1e15;

qint64 MsecsOfDay(double dateTime)
{
    // Not a number, or too large to have a fraction: no time of day.
    if (!(std::abs(dateTime) <= MostDays))
        return 0;
    // Before day zero the fraction still counts forward from midnight.
    double whole = 0;
    const double fraction = std::abs(std::modf(dateTime, &whole));
    return std::min<qint64>(std::llround(fraction * MsecsPerDay), MsecsPerDay - 1);
}

} // namespace

QDate DateOfValue(double dateTime)
{
    // A value outside the calendar (or not a number at all) names no day; its
    // conversion to an integer would be undefined.
    const double days = std::trunc(dateTime);
    if (!(std::abs(days) <= MostDays))
        return {};
    return DayZero.addDays(static_cast<qint64>(days));
}

QTime TimeOfValue(double dateTime)
{
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(MsecsOfDay(dateTime)));
}

QString LongTimeFormat(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u't') {
            result.append(c);
            continue;
        }
        while (i + 1 < format.size() && format.at(i + 1) == u't')
            ++i;
        // The blank that separated the zone from the time goes with it.
        while (result.endsWith(u' '))
            result.chop(1);
    }
    return result.trimmed();
}

QString ShortDateText(double dateTime, const QLocale &locale)
{
    return locale.toString(DateOfValue(dateTime), locale.dateFormat(QLocale::ShortFormat));
}

QString LongTimeText(double dateTime, const QLocale &locale)
{
    return locale.toString(TimeOfValue(dateTime), LongTimeFormat(locale));
}

QString DateTimeText(double dateTime, const QLocale &locale)
{
    // A value beyond the calendar has no day, and a time without one means nothing.
    if (!DateOfValue(dateTime).isValid())
        return {};
    const QString date = ShortDateText(dateTime, locale);
    if (MsecsOfDay(dateTime) == 0)
        return date;
    return date + u' ' + LongTimeText(dateTime, locale);
}
