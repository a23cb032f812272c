#pragma once

#include <cstdint>
#include <string>

// One day held at once in the civil (proleptic Gregorian) calendar, the Hebrew calendar, as a
// weekday and as an absolute day number (day 1 = Monday 1 January of year 1).
//
// Conventions every caller relies on: an argument of 0 keeps the object's own value; months and
// days that are too large are clamped to the largest valid value; nothing ever fails. Hebrew
// months run 1 Nisan ... 6 Elul, 7 Tishrei ... 12 Adar (Adar I in a leap year), 13 Adar II;
// weekdays 1 Sunday ... 7 Saturday.
class HebDate
{
public:
    // (0, 0, 0) is today's local date.
    HebDate(int day = 0, int month = 0, int year = 0);
    virtual ~HebDate() = default;
    HebDate(const HebDate&) = default;
    HebDate& operator=(const HebDate&) = default;

    void InitCivil(int month, int day, int year);
    void SetCivil(int day, int month, int year);
    void SetHebrew(int day, int month, int year);
    // Step every field by one day, counting only: no conversion runs.
    void NextDay();
    void PreviousDay();
    // n steps of NextDay / PreviousDay at once (none for n <= 0), with the same result.
    void NextDays(int n);
    void PreviousDays(int n);

    int LastDayOfCivilMonth(int month = 0) const;
    bool IsHebrewLeapYear(int year = 0) const;
    int MonthsInHebrewYear() const;
    int HebrewElapsedDays(int year) const;
    int DaysInHebrewYear(int year = 0) const;
    bool IsLongCheshvan(int year = 0) const;
    bool IsShortKislev(int year = 0) const;
    int LastDayOfHebrewMonth(int month = 0) const;

    int AbsoluteFromCivil(int month = 0, int day = 0, int year = 0) const;
    void CivilFromAbsolute();
    int AbsoluteFromHebrew(int month = 0, int day = 0, int year = 0) const;
    void HebrewFromAbsolute();

    int HebrewYear() const { return hebrewYear; }
    int Weekday() const { return weekday; }
    int AbsoluteDay() const { return absoluteDay; }

    bool operator==(const HebDate& other) const { return absoluteDay == other.absoluteDay; }
    bool operator<(const HebDate& other) const { return absoluteDay < other.absoluteDay; }
    bool operator>(const HebDate& other) const { return absoluteDay > other.absoluteDay; }

    // "October 3, 2024", "Tishrei 1, 5785", "Thursday".
    std::string CivilDateText() const;
    std::string HebrewDateText() const;
    std::string WeekdayName() const;

    std::int32_t hebrewMonth = 0;
    std::int32_t hebrewDay = 0;
    std::int32_t hebrewYear = 0;
    std::int32_t civilMonth = 0;
    std::int32_t civilDay = 0;
    std::int32_t civilYear = 0;
    std::int32_t weekday = 0;
    std::int32_t absoluteDay = 0;

protected:
    void setWeekdayFromAbsolute();
    // Absolute day of 1 Tishrei of a Hebrew year.
    int startOfHebrewYear(int year) const { return HebrewElapsedDays(year) + 1 - kHebrewEpochOffset; }

    static constexpr int kHebrewEpochOffset = 1373429;
    // Days from 1 Tishrei to the first of the month in a year of that length.
    static int daysBeforeMonth(int month, int yearLength, bool leap);
    // Days of a month in a year of that length (LastDayOfHebrewMonth for any year).
    static int monthLength(int month, int yearLength, bool leap);
    // The months of a year of that length and kind, in order from Tishrei, and where each starts.
    struct YearMonths;
    static const YearMonths& yearMonths(int yearLength, bool leap);
};
