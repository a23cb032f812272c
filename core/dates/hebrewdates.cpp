#include "core/dates/hebrewdates.h"

#include "calendar/vemora.h"
#include "core/globals.h"
#include "core/vbconv.h"
#include "platform/db/jetdate.h"

#include <memory>

namespace mdlPublic {

namespace {

// The two calendar objects of the anniversary computation, made once: a report places thousands
// of anniversaries, and creating an object costs a library call and a reading of the clock. Every
// use sets the date it works on and the in-Israel setting.
Vemora& calendarObject(int which)
{
    static std::unique_ptr<Vemora> objects[2];
    if (!objects[which])
        objects[which] = std::make_unique<Vemora>(g_bInIsrael);
    objects[which]->setInIsrael(g_bInIsrael);
    return *objects[which];
}

QDate anniversaryDay(const QDate& eventDay, bool evening, int yearsToAdd, int adarCustom, bool withCustom, QDate today)
{
    Vemora& event = calendarObject(0);
    Vemora& target = calendarObject(1);
    event.setCivilDate(eventDay);
    if (evening)
        event.IncreaseDay(1);

    // The Hebrew year the anniversary falls in depends only on the day it is placed from: a report
    // placing thousands of anniversaries from one day works it out once.
    struct TargetYear
    {
        QDate today;
        int yearsToAdd = 0;
        bool inIsrael = false;
        int year = 0;
        bool leap = false;
    };
    static TargetYear known;
    const QDate from = today.isValid() ? today : QDate::currentDate();
    if (!known.today.isValid() || known.today != from || known.yearsToAdd != yearsToAdd
        || known.inIsrael != g_bInIsrael) {
        target.setCivilDate(from);
        if (yearsToAdd > 0)
            target.IncreaseYear(yearsToAdd);
        known = { from, yearsToAdd, g_bInIsrael, target.HebrewYear(), target.HebLeapYear() };
    }

    const int eventMonth = event.HebrewMonth();
    if (withCustom && (eventMonth == 13 || eventMonth == 12) && known.leap && !event.HebLeapYear()
        && (adarCustom == AdarSecond || adarCustom == AdarFirst)) {
        target.SetHebrewDate(event.HebrewDay(), adarCustom == AdarSecond ? 13 : 12, known.year);
    } else {
        target.SetHebrewDate(event.HebrewDay(), eventMonth, known.year);
        int day = target.HebrewDay();
        int month = target.HebrewMonth();
        AdjustHebrewAnniversaryDay(day, month, hebrewYearKind(target));
        target.SetHebrewDate(day, month, target.HebrewYear());
    }
    return target.civilDate();
}

QVariant anniversary(const QVariant& dateValue, int yearsToAdd, int adarCustom, bool withCustom, QDate today)
{
    QDate eventDay;
    bool evening = false;
    if (!ReadAnniversaryDate(dateValue, eventDay, evening))
        return QVariant();
    // The midnight of the day as the database layer keeps it made: a local time made anew asks
    // the C library for the time zone each time.
    return db::fromSerial(db::toSerial(anniversaryDay(eventDay, evening, yearsToAdd, adarCustom, withCustom, today)));
}

} // namespace

void GetWeekBounds(QDateTime& firstDate, QDateTime& lastDate, const QDateTime& date)
{
    const QDate day = date.date();
    Vemora cal(g_bInIsrael);
    cal.setCivilDate(day);
    const int w = cal.Weekday();
    firstDate = QDateTime(day.addDays(7 - w), QTime(0, 0));
    lastDate = firstDate.addDays(6);
}

QVariant GetNextHebrewAnniversary(const QVariant& dateValue, int yearsToAdd, QDate today)
{
    return anniversary(dateValue, yearsToAdd, AdarBoth, false, today);
}

QVariant GetNextHebrewAnniversaryEx(const QVariant& dateValue, int yearsToAdd, int adarCustom, QDate today)
{
    return anniversary(dateValue, yearsToAdd, adarCustom, true, today);
}

bool ReadAnniversaryDate(const QVariant& value, QDate& day, bool& evening)
{
    if (vb::IsNull(value) || !vb::IsDate(value))
        return false;
    const QDateTime dt = vb::CDate(value);
    if (!dt.isValid())
        return false;
    day = dt.date();
    evening = dt.time().hour() == 23;
    return true;
}

QDate NextHebrewAnniversaryDay(
    const QDate& eventDay, bool evening, int yearsToAdd, int adarCustom, bool withCustom, QDate today)
{
    if (!eventDay.isValid())
        return QDate();
    return anniversaryDay(eventDay, evening, yearsToAdd, adarCustom, withCustom, today);
}

HebrewYearKind hebrewYearKind(const Vemora& calendar)
{
    // The length type is "F" for a long Heshvan, "L" for a short Kislev and "N" otherwise.
    const QString length = calendar.HebYearLengthType();
    return { calendar.HebLeapYear(), length == u"F", length == u"L" };
}

void AdjustHebrewAnniversaryDay(int& day, int& month, const HebrewYearKind& year)
{
    if (day == 30 && month == 9 && year.shortKislev) {
        day = 29;
        return;
    }
    if (day == 30 && month == 8 && !year.longCheshvan) {
        day = 29;
        return;
    }
    if (month == 12 && !year.leap)
        month = 13;
}

} // namespace mdlPublic
