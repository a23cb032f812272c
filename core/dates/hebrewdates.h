#pragma once

#include <QDate>
#include <QDateTime>
#include <QVariant>

class Vemora;

// Date helpers that need the calendar library: week bounds and the civil date of a Hebrew
// anniversary. Each call creates its own calendar objects with the installation's in-Israel
// setting; a calendar object that cannot be created throws CalendarError.
namespace mdlPublic {

// The member's custom for an event in the Adar of a common year, kept in a leap year.
enum AdarCustomType { AdarBoth = 0, AdarFirst = 1, AdarSecond = 2 };

// firstDate: the Saturday on or after the date's calendar day (the day itself on a Saturday);
// lastDate: the Friday six days later. Both at 00:00.
void GetWeekBounds(QDateTime& firstDate, QDateTime& lastDate, const QDateTime& date);

// The civil date (00:00) on which the Hebrew anniversary of dateValue falls in today's Hebrew
// year, or yearsToAdd Hebrew years later. A value at 23:00 is an evening date: the anniversary is
// that of the next Hebrew day. Null when dateValue is not a date. today defaults to the clock.
QVariant GetNextHebrewAnniversary(const QVariant& dateValue, int yearsToAdd, QDate today = QDate());
// As above; an event in the Adar of a common year falls, in a leap year, in the Adar the custom
// names (AdarFirst or AdarSecond); AdarBoth keeps the plain rule (Adar II).
QVariant GetNextHebrewAnniversaryEx(const QVariant& dateValue, int yearsToAdd, int adarCustom, QDate today = QDate());

// The calendar day of a date value and whether it is an evening date (23:00), as the
// anniversaries read it; false when the value is no date.
bool ReadAnniversaryDate(const QVariant& value, QDate& day, bool& evening);

// The same anniversary of a calendar day (evening: the value was at 23:00) as a plain date;
// withCustom applies adarCustom as GetNextHebrewAnniversaryEx does. For callers that place
// thousands of dates read as day numbers.
QDate NextHebrewAnniversaryDay(
    const QDate& eventDay, bool evening, int yearsToAdd, int adarCustom, bool withCustom, QDate today = QDate());

// What sets a Hebrew year's days apart from another's, as the calendar object answers it.
struct HebrewYearKind
{
    bool leap = false; // two Adars, 12 and 13
    bool longCheshvan = false; // Heshvan (8) has a 30th day
    bool shortKislev = false; // Kislev (9) has no 30th day
};
// The kind of the Hebrew year in which the calendar object stands.
HebrewYearKind hebrewYearKind(const Vemora& calendar);

// Moves a day the year lacks onto one it has: 30 Kislev of a short-Kislev year and 30 Heshvan of
// a year without a long Heshvan become the 29th; month 12 of a common year becomes 13. Stops at
// the first rule that changes the day.
void AdjustHebrewAnniversaryDay(int& day, int& month, const HebrewYearKind& year);

} // namespace mdlPublic
