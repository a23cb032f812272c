#pragma once

#include <QDate>
#include <QDateTime>

namespace members {

// A Hebrew date. Months: 1 Nisan ... 6 Elul, 7 Tishrei ... 11 Shevat, 12 Adar I (leap years
// only), 13 Adar II of a leap year and the one Adar of a common year.
struct HebDate
{
    int day = 0;
    int month = 0;
    int year = 0;
    bool operator==(const HebDate&) const = default;
};

// What the members subsystem needs of the Hebrew calendar.
class HebrewCalendar
{
public:
    virtual ~HebrewCalendar() = default;
    virtual HebDate toHebrew(const QDate& civil) const = 0;
    // The civil day of a Hebrew date in its year. A month the year lacks becomes its Adar (12 in a
    // common year is 13) and a day past the month's end becomes the month's last day.
    virtual QDate toCivil(const HebDate& hebrew) const = 0;
    virtual bool isLeapYear(int year) const = 0;
    virtual int monthLength(int month, int year) const = 0;
};

// The Hebrew date of a stored civil date-time: a time of 23:00 or later means after nightfall,
// which belongs to the next civil day's Hebrew date.
HebDate hebrewOfEvening(const HebrewCalendar& cal, const QDateTime& value);

} // namespace members
