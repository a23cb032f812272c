// Week bounds and Hebrew anniversaries, computed with real calendar objects.
#include "calendar/testing/kadrix_test_registry.h"
#include "calendar/vemora.h"
#include "core/dates/hebrewdates.h"
#include "core/globals.h"

#include <gtest/gtest.h>

namespace {

// The calendar objects are found through a test registry set up once for the suite; the Israel
// flag is a global and is set again before each test.
class HebrewDates : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(kadrix::testing::useTestRegistry()); }
    void SetUp() override { g_bInIsrael = true; }
};

QDateTime at(int y, int m, int d, int hour = 0) { return QDateTime(QDate(y, m, d), QTime(hour, 0)); }

QDate dateOf(const QVariant& v) { return v.toDateTime().date(); }

TEST_F(HebrewDates, WeekRunsFromTheComingSaturdayToTheFridayAfter)
{
    // A Saturday opens its own week even at 23:00, while Sunday 27 October already belongs to the
    // week opening six days later. Both bounds come back at midnight whatever the hour given, and
    // the last is the first plus six days.
    const struct
    {
        QDateTime date;
        QDate first, last;
    } cases[] = {
        { at(2024, 10, 26, 23), QDate(2024, 10, 26), QDate(2024, 11, 1) }, // a Saturday
        { at(2024, 10, 27, 14), QDate(2024, 11, 2), QDate(2024, 11, 8) }, // a Sunday
        { at(2024, 10, 30), QDate(2024, 11, 2), QDate(2024, 11, 8) },
    };
    for (const auto& c : cases) {
        QDateTime first, last;
        mdlPublic::GetWeekBounds(first, last, c.date);
        EXPECT_EQ(first, QDateTime(c.first, QTime(0, 0))) << qPrintable(c.date.toString(Qt::ISODate));
        EXPECT_EQ(last, QDateTime(c.last, QTime(0, 0)));
    }
}

TEST_F(HebrewDates, AnniversaryFallsOnTheSameHebrewDayOfTheTargetYear)
{
    // The target is the Hebrew year of today plus the second argument: 0 gives 5785 and 1 gives
    // 5786. The result is not pushed past today, as 3 October lies before 15 November.
    const QDate today(2024, 11, 15); // Cheshvan 5785
    // Born 3 October 2024 = 1 Tishrei 5785: in 5785 that is the same day; a year on, 1 Tishrei 5786.
    EXPECT_EQ(dateOf(mdlPublic::GetNextHebrewAnniversary(at(2024, 10, 3), 0, today)), QDate(2024, 10, 3));
    EXPECT_EQ(dateOf(mdlPublic::GetNextHebrewAnniversary(at(2024, 10, 3), 1, today)), QDate(2025, 9, 23));
    // After nightfall: the next Hebrew day, 2 Tishrei.
    EXPECT_EQ(dateOf(mdlPublic::GetNextHebrewAnniversary(at(2024, 10, 2, 23), 0, today)), QDate(2024, 10, 3));
    EXPECT_EQ(dateOf(mdlPublic::GetNextHebrewAnniversary(at(2024, 10, 3, 23), 0, today)), QDate(2024, 10, 4));
    EXPECT_FALSE(mdlPublic::GetNextHebrewAnniversary(QVariant(), 0, today).isValid());
    EXPECT_FALSE(mdlPublic::GetNextHebrewAnniversary(QStringLiteral("not a date"), 0, today).isValid());
}

TEST_F(HebrewDates, DaysTheTargetYearLacksMoveToTheirMonthsEnd)
{
    // 30 Heshvan 5785 (1 December 2024) taken to 5786, whose Heshvan has 29 days.
    const QDate today(2025, 10, 1); // Tishrei 5786
    // The day is cut back to 29 Heshvan and does not roll over to 1 Kislev, which would be 21
    // November.
    EXPECT_EQ(dateOf(mdlPublic::GetNextHebrewAnniversary(at(2024, 12, 1), 0, today)), QDate(2025, 11, 20));
    // 30 Kislev 5785 (31 December 2024) taken to 5784 (short Kislev): 29 Kislev 5784.
    EXPECT_EQ(
        dateOf(mdlPublic::GetNextHebrewAnniversary(at(2024, 12, 31), 0, QDate(2023, 10, 1))), QDate(2023, 12, 12));
}

TEST_F(HebrewDates, AdarOfACommonYearInALeapYearFollowsTheCustom)
{
    // 14 Adar 5785 (14 March 2025) taken to 5787, a leap year.
    const QDate today(2025, 10, 1); // 5786
    const QVariant purim = at(2025, 3, 14);
    const QDate adarI(2027, 2, 21), adarII(2027, 3, 23);
    EXPECT_EQ(dateOf(mdlPublic::GetNextHebrewAnniversaryEx(purim, 1, mdlPublic::AdarSecond, today)), adarII);
    EXPECT_EQ(dateOf(mdlPublic::GetNextHebrewAnniversaryEx(purim, 1, mdlPublic::AdarFirst, today)), adarI);
    // Only one date can be returned for a custom that keeps both days, and it is the later; the
    // form without a custom gives the same.
    EXPECT_EQ(dateOf(mdlPublic::GetNextHebrewAnniversaryEx(purim, 1, mdlPublic::AdarBoth, today)), adarII);
    EXPECT_EQ(dateOf(mdlPublic::GetNextHebrewAnniversary(purim, 1, today)), adarII);
    // A leap-year event keeps its own Adar.
    EXPECT_EQ(dateOf(mdlPublic::GetNextHebrewAnniversaryEx(at(2024, 2, 23), 1, mdlPublic::AdarSecond, today)),
        adarI); // 14 Adar I 5784
}

TEST_F(HebrewDates, PlainDayFormAgreesWithTheValueForm)
{
    // Every day of two years with leap and common Adars, at midnight and in the evening, this
    // year and the next, with each custom and without one.
    const QDate today(2024, 1, 15);
    // The fixed today lies in 5784, a short leap year, and the next year, 5785, is a long common
    // one, so days of both kinds are carried into both kinds of year.
    for (QDate day(2023, 1, 1); day <= QDate(2024, 12, 31); day = day.addDays(1)) {
        for (int hour : { 0, 23 }) {
            const QVariant value = at(day.year(), day.month(), day.day(), hour);
            for (int years : { 0, 1 }) {
                // The plain form takes nightfall as a flag, not an hour, and its false says that
                // no custom is given. A mismatch ends the test at once instead of being reported
                // for thousands of days.
                ASSERT_EQ(mdlPublic::NextHebrewAnniversaryDay(day, hour == 23, years, 0, false, today),
                    dateOf(mdlPublic::GetNextHebrewAnniversary(value, years, today)))
                    << qPrintable(day.toString(Qt::ISODate)) << ' ' << hour << ' ' << years;
                for (int custom : { mdlPublic::AdarBoth, mdlPublic::AdarFirst, mdlPublic::AdarSecond })
                    ASSERT_EQ(mdlPublic::NextHebrewAnniversaryDay(day, hour == 23, years, custom, true, today),
                        dateOf(mdlPublic::GetNextHebrewAnniversaryEx(value, years, custom, today)))
                        << qPrintable(day.toString(Qt::ISODate)) << ' ' << hour << ' ' << years << ' ' << custom;
            }
        }
    }
    EXPECT_FALSE(mdlPublic::NextHebrewAnniversaryDay(QDate(), false, 0, 0, false, today).isValid());
}

// The calendar object's answer for years of each length and both leap kinds.
TEST_F(HebrewDates, YearKindIsTheCalendarsAnswer)
{
    const struct
    {
        // A long year has 30 days in both Cheshvan and Kislev, a short one 29 in both, a regular
        // one 29 and 30, so the two length flags are never both set.
        int year;
        bool leap, longCheshvan, shortKislev;
    } cases[] = {
        { 5782, true, false, false }, // 14: a regular leap year
        { 5783, false, true, false }, // 1: a long common year
        { 5784, true, false, true }, // 13: a short leap year
        { 5785, false, true, false }, // 2
        { 5786, false, false, false }, // 6: a regular common year
        { 5787, true, true, false }, // 10
        { 5781, false, false, true }, // a short common year
    };
    Vemora cal(true);
    for (const auto& c : cases) {
        cal.SetHebrewDate(15, 1, c.year);
        const mdlPublic::HebrewYearKind kind = mdlPublic::hebrewYearKind(cal);
        EXPECT_EQ(kind.leap, c.leap) << c.year;
        EXPECT_EQ(kind.longCheshvan, c.longCheshvan) << c.year;
        EXPECT_EQ(kind.shortKislev, c.shortKislev) << c.year;
    }
}

TEST(AdjustHebrewAnniversaryDay, MovesOnlyDaysTheYearLacks)
{
    // The flags stand in the order leap, longCheshvan, shortKislev.
    constexpr mdlPublic::HebrewYearKind shortCommon { false, false, true }, shortLeap { true, false, true },
        longCommon { false, true, false }, regularCommon { false, false, false }, regularLeap { true, false, false },
        longLeap { true, true, false };
    const struct
    {
        // Months count from Nisan: 8 is Heshvan, 9 Kislev, 12 Adar or Adar I. A common year's Adar
        // comes out as 13, so 14/12 becomes 14/13 there, while in a leap year 12 stays as Adar I.
        int day, month;
        mdlPublic::HebrewYearKind year;
        int outDay, outMonth;
    } cases[] = {
        { 30, 9, shortCommon, 29, 9 },
        { 30, 9, shortLeap, 29, 9 },
        { 30, 9, longCommon, 30, 9 },
        { 30, 8, regularCommon, 29, 8 },
        { 30, 8, regularLeap, 29, 8 },
        { 30, 8, longLeap, 30, 8 },
        { 14, 12, longCommon, 14, 13 },
        { 14, 12, longLeap, 14, 12 },
        { 30, 12, regularCommon, 30, 13 },
    };
    for (const auto& c : cases) {
        // The function changes day and month in place, so copies are passed and the case keeps its
        // input for the message.
        int day = c.day, month = c.month;
        mdlPublic::AdjustHebrewAnniversaryDay(day, month, c.year);
        const std::string kind = std::string(c.year.leap ? "leap" : "common") + (c.year.longCheshvan ? " long" : "")
            + (c.year.shortKislev ? " short" : "");
        EXPECT_EQ(day, c.outDay) << c.day << '/' << c.month << ' ' << kind;
        EXPECT_EQ(month, c.outMonth) << c.day << '/' << c.month << ' ' << kind;
    }
}

} // namespace
