/*
 * Converts between civil and Hebrew dates for tests. One day count, m_fixed, holds the date: both
 * setters write it and the getters decode it. Civil dates go through QDate; Hebrew ones are the
 * year's first day plus the lengths of the months before. Months count from 1 in spring, though
 * the year begins with month 7.
 */
#include "testcalendar.h"

#include <QDate>

namespace {
constexpr long kHebrewEpoch = -1373427;
constexpr long kJulianDayOfFixedZero = 1721425;

long elapsedDays(int year)
{
    const long months = (235L * year - 234) / 19;
    const long parts = 12084 + 13753 * months;
    long day = months * 29 + parts / 25920;
    // New year may not fall on Sunday, Wednesday or Friday. Day 0 is a Monday, so those are the
    // days with remainder 6, 2 or 4 modulo 7.
    if ((3 * (day + 1)) % 7 < 3)
        ++day;
    return day;
}

// Moves the start where a year would get an impossible length: 356 days become 354 by starting
// this year two days later, 382 become 383 by starting the following year one day later.
long yearDelay(int year)
{
    const long ny0 = elapsedDays(year - 1), ny1 = elapsedDays(year), ny2 = elapsedDays(year + 1);
    if (ny2 - ny1 == 356)
        return 2;
    if (ny1 - ny0 == 382)
        return 1;
    return 0;
}

long newYear(int year) { return kHebrewEpoch + elapsedDays(year) + yearDelay(year); }

int lastMonth(int year) { return TestCalendar::isLeap(year) ? 13 : 12; }

long fixedFromHebrew(int day, int month, int year)
{
    long result = newYear(year) + day - 1;
    // Months 1 to 6 close the year, so month 7 to the last one are added first.
    if (month < 7) {
        for (int m = 7; m <= lastMonth(year); ++m)
            result += TestCalendar::monthLength(m, year);
        for (int m = 1; m < month; ++m)
            result += TestCalendar::monthLength(m, year);
    } else {
        for (int m = 7; m < month; ++m)
            result += TestCalendar::monthLength(m, year);
    }
    return result;
}
} // namespace

bool TestCalendar::isLeap(int year) { return (7 * year + 1) % 19 < 7; }

int TestCalendar::monthLength(int month, int year)
{
    const long length = newYear(year + 1) - newYear(year);
    switch (month) {
    case 2:
    case 4:
    case 6:
    case 10:
    case 13:
        return 29;
    case 12:
        return isLeap(year) ? 30 : 29;
    case 8:
        return length % 10 == 5 ? 30 : 29;
    case 9:
        return length % 10 == 3 ? 29 : 30;
    default:
        return 30;
    }
}

TestCalendar::TestCalendar()
    : m_fixed(QDate::currentDate().toJulianDay() - kJulianDayOfFixedZero)
{
}

void TestCalendar::setCivilDate(int day, int month, int year)
{
    const QDate current = QDate::fromJulianDay(m_fixed + kJulianDayOfFixedZero);
    // Zero keeps the current part. The day is cut last, as its limit depends on the final month
    // and year: 31 January 2024 with only month 2 given becomes 29 February.
    year = year ? year : current.year();
    month = month ? qMin(month, 12) : current.month();
    day = day ? day : current.day();
    day = qMin(day, QDate(year, month, 1).daysInMonth());
    m_fixed = QDate(year, month, day).toJulianDay() - kJulianDayOfFixedZero;
}

void TestCalendar::setHebrewDate(int day, int month, int year)
{
    const Hebrew current = hebrew();
    year = year ? year : current.year;
    month = month ? month : (current.month == 13 && !isLeap(current.year) ? 12 : current.month);
    month = qBound(1, month, lastMonth(year));
    day = day ? day : current.day;
    day = qMin(day, monthLength(month, year));
    m_fixed = fixedFromHebrew(day, month, year);
}

TestCalendar::Hebrew TestCalendar::hebrew() const
{
    // The estimate is taken one year low because the loop can only move forward.
    int year = int((m_fixed - kHebrewEpoch) * 98496 / 35975351) - 1;
    while (newYear(year + 1) <= m_fixed)
        ++year;
    int month = m_fixed < fixedFromHebrew(1, 1, year) ? 7 : 1;
    while (m_fixed > fixedFromHebrew(monthLength(month, year), month, year))
        ++month;
    return { int(m_fixed - fixedFromHebrew(1, month, year) + 1), month, year };
}

int TestCalendar::civilDay() const { return QDate::fromJulianDay(m_fixed + kJulianDayOfFixedZero).day(); }

int TestCalendar::civilMonth() const { return QDate::fromJulianDay(m_fixed + kJulianDayOfFixedZero).month(); }

int TestCalendar::civilYear() const { return QDate::fromJulianDay(m_fixed + kJulianDayOfFixedZero).year(); }

int TestCalendar::hebrewDay() const { return hebrew().day; }

int TestCalendar::hebrewMonth() const
{
    const Hebrew h = hebrew();
    // The twelfth month of an ordinary year is reported as 13; setHebrewDate clamps 13 back to 12.
    return h.month == 12 && !isLeap(h.year) ? 13 : h.month;
}

int TestCalendar::hebrewYear() const { return hebrew().year; }

UseTestCalendar::UseTestCalendar()
{
    setDateCalendarFactory([] { return std::make_unique<TestCalendar>(); });
}

// Clears the factory instead of restoring an earlier one, so two guards must not overlap.
UseTestCalendar::~UseTestCalendar() { setDateCalendarFactory(nullptr); }
