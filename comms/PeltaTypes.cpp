/*
 * Converts the instrument's date record to a day count since 30 December 1899, after checking each
 * field's range, by way of a day count from 1970.
 */
#include "PeltaTypes.h"

namespace {

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Days from 1 January 1970 to the given Gregorian date (H. Hinnant's algorithm).
long long daysFromCivil(int y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1 January 1970: y = 1969, era 4, doe 135080, and 4 × 146097 + 135080 = 719468, so the
    // result is 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

constexpr long long DaysFrom1899To1970 = 25569; // 30 Dec 1899 .. 1 Jan 1970

} // namespace

double DateTimeOfPeltaTimeDate(const TPeltaTimeDate &Value)
{
    const int year = Value.year;
    const int month = Value.month;
    const int day = Value.date;
    // An impossible date such as 29 February 2023, or an hour of 24, gives 0.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1
        || day > daysInMonth(year, month) || Value.hours > 23 || Value.minutes > 59
        || Value.seconds > 59)
        return 0.0;

    // 12:00 on 1 January 1970 thus becomes 25569.5.
    const double days = static_cast<double>(daysFromCivil(year, month, day) + DaysFrom1899To1970);
    const double secondsOfDay = Value.hours * 3600.0 + Value.minutes * 60.0 + Value.seconds;
    // Before 1899 the fraction counts away from zero, as the date-time convention has it.
    return days >= 0 ? days + secondsOfDay / 86400.0 : days - secondsOfDay / 86400.0;
}
