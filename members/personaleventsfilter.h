#pragma once

#include "core/db/filter.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The filter of the personal-events and greeting-card reports: one member or all, event types,
// and a week or a civil date range inside the current and the next Hebrew year. The conditions name
// fields of the report's working table (MemberID, EventType, EventDate).
namespace members {

struct PersonalEventsChoices
{
    bool greetings = false; // the greeting-card report: memorial days and special events left out
    int memberId = -1; // -1: all members
    QString memberText;
    QList<QPair<int, QString>> eventTypes; // ticked codes and their texts, in list order
    bool byReading = false; // the period is the week of a Torah reading
    QDate from; // first day of the period
    QDate to; // last day of the period (the entry holds the day after it)
    // Display texts of the period entries under the reading option (the reading's name and the
    // Hebrew date of its Shabbat); empty for the date option, which shows the dates.
    QString readingFromText;
    QString readingToText;
};

// The current Hebrew year and the next, as a calendar object on today's date gives them.
struct HebrewYears
{
    int current = 0;
    int next = 0;
};
HebrewYears hebrewYearsOf(const QDate& today);

// 0 when the civil range may be reported, else the UI text of the refusal: 1937 when the first
// day lies after the last, 2129 when the range leaves the current and the next Hebrew year.
int dateRangeRefusal(const QDate& from, const QDate& to, const QDate& today);

// The Shabbat of the Hebrew year on which the reading (a ParashaID) is read; none when the year
// has no such Shabbat.
std::optional<QDate> readingShabbat(int hebrewYear, int parashaId);

// The filter of the choices.
mdlDB::Filter buildPersonalEventsFilter(const PersonalEventsChoices& choices);

} // namespace members
