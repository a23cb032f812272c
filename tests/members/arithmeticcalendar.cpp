/*
 * Converts between civil and Hebrew dates by arithmetic on day numbers. newYear() fixes the day a
 * year starts on, year lengths are differences of two such days, and month lengths follow from
 * those. Both conversions then walk the months from the new year.
 */
#include "arithmeticcalendar.h"

#include <array>

using members::HebDate;

namespace testing_calendar {

namespace {
// Fixed day numbers count days from 1 January of year 1 (Gregorian, proleptic) as day 1.
constexpr long long kHebrewEpoch = -1373427; // fixed day of 1 Tishrei of year 1
constexpr long long kJulianDayOfFixedZero = 1721425;

// Rounds down where / rounds toward zero: -1 by 19 gives -1, not 0.
long long floorDiv(long long a, long long b)
{
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

long long elapsedDays(int year)
{
    const long long months = floorDiv(235LL * year - 234, 19);
    const long long parts = 12084 + 13753 * months;
    long long days = 29 * months + floorDiv(parts, 25920);
    // Day 0 is a Monday, so remainders 2, 4 and 6 are Wednesday, Friday and Sunday, on which no
    // year may begin.
    if (((3 * (days + 1)) % 7 + 7) % 7 < 3)
        ++days;
    return days;
}

// Starting 2 days later cuts a year of 356 days to 354; 1 day later stretches a previous year of
// 382 to 383.
int yearLengthCorrection(int year)
{
    const long long ny0 = elapsedDays(year - 1);
    const long long ny1 = elapsedDays(year);
    const long long ny2 = elapsedDays(year + 1);
    if (ny2 - ny1 == 356)
        return 2;
    if (ny1 - ny0 == 382)
        return 1;
    return 0;
}

long long newYear(int year) { return kHebrewEpoch + elapsedDays(year) + yearLengthCorrection(year); }

int daysInYear(int year) { return int(newYear(year + 1) - newYear(year)); }

// The months of a year in their order, starting with Tishrei.
int monthsInOrder(int year, std::array<int, 13>& out, const ArithmeticHebrewCalendar& cal)
{
    int n = 0;
    for (int m : { 7, 8, 9, 10, 11 })
        out[n++] = m;
    if (cal.isLeapYear(year))
        out[n++] = 12;
    out[n++] = 13;
    for (int m = 1; m <= 6; ++m)
        out[n++] = m;
    return n;
}
} // namespace

// Year 5784 gives 40489 % 19 = 0, so it is leap.
bool ArithmeticHebrewCalendar::isLeapYear(int year) const { return ((7LL * year + 1) % 19 + 19) % 19 < 7; }

int ArithmeticHebrewCalendar::monthLength(int month, int year) const
{
    switch (month) {
    case 2:
    case 4:
    case 6:
    case 10:
    case 13:
        return 29;
    case 12:
        return isLeapYear(year) ? 30 : 29;
    // The year's last digit decides: 355 and 385 lengthen month 8, 353 and 383 shorten month 9.
    case 8:
        return daysInYear(year) % 10 == 5 ? 30 : 29;
    case 9:
        return daysInYear(year) % 10 == 3 ? 29 : 30;
    default:
        return 30;
    }
}

QDate ArithmeticHebrewCalendar::toCivil(const HebDate& h) const
{
    int month = h.month;
    // A common year's order has no 12; unmapped, the loop below would add the whole year.
    if (month == 12 && !isLeapYear(h.year))
        month = 13;
    if (month < 1 || month > 13)
        month = 13;
    const int day = std::clamp(h.day, 1, monthLength(month, h.year));
    std::array<int, 13> order {};
    const int n = monthsInOrder(h.year, order, *this);
    long long fixed = newYear(h.year);
    for (int i = 0; i < n && order[i] != month; ++i)
        fixed += monthLength(order[i], h.year);
    fixed += day - 1;
    return QDate::fromJulianDay(fixed + kJulianDayOfFixedZero);
}

HebDate ArithmeticHebrewCalendar::toHebrew(const QDate& civil) const
{
    const long long fixed = civil.toJulianDay() - kJulianDayOfFixedZero;
    // Starts low because the loop only moves forward: 14 March 1964, 2090471 days after the epoch,
    // gives 5722 and climbs to 5724.
    int year = int(floorDiv((fixed - kHebrewEpoch) * 98496, 35975351)) - 1;
    while (newYear(year + 1) <= fixed)
        ++year;
    std::array<int, 13> order {};
    const int n = monthsInOrder(year, order, *this);
    long long start = newYear(year);
    for (int i = 0; i < n; ++i) {
        const int len = monthLength(order[i], year);
        if (fixed < start + len)
            return HebDate { int(fixed - start) + 1, order[i], year };
        start += len;
    }
    return HebDate {};
}

} // namespace testing_calendar
