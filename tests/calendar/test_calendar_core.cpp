// The date core on its own: absolute day numbers, year lengths, hour normalisation.
#include "calendar/hebtime.h"

#include <gtest/gtest.h>

namespace {

TEST(HebDateCore, AbsoluteDaysAndYearLengths)
{
    HebDate d(3, 10, 2024);
    EXPECT_EQ(d.absoluteDay, 739162);
    EXPECT_EQ(d.weekday, d.absoluteDay % 7 + 1);
    EXPECT_EQ(d.CivilDateText(), "October 3, 2024");
    EXPECT_EQ(d.HebrewDateText(), "Tishrei 1, 5785");
    EXPECT_EQ(d.WeekdayName(), "Thursday");
    EXPECT_EQ(d.DaysInHebrewYear(5784), 383);
    EXPECT_EQ(d.DaysInHebrewYear(5785), 355);
    EXPECT_EQ(d.DaysInHebrewYear(5786), 354);
    EXPECT_EQ(d.DaysInHebrewYear(5787), 385);
    EXPECT_EQ(d.AbsoluteFromHebrew(7, 1, 1), -1373427);
    HebDate one(1, 1, 1);
    EXPECT_EQ(one.absoluteDay, 1);
    EXPECT_EQ(one.weekday, 2);
}

TEST(HebDateCore, SteppingKeepsEveryFieldConsistent)
{
    HebDate walker(1, 1, 1990);
    HebDate fresh(1, 1, 1990);
    for (int i = 0; i < 3000; ++i) {
        walker.NextDay();
        fresh.SetCivil(0, 0, 0);
        fresh.absoluteDay = walker.absoluteDay;
        fresh.CivilFromAbsolute();
        fresh.SetCivil(0, 0, 0);
        ASSERT_EQ(walker.hebrewDay, fresh.hebrewDay) << i;
        ASSERT_EQ(walker.hebrewMonth, fresh.hebrewMonth) << i;
        ASSERT_EQ(walker.hebrewYear, fresh.hebrewYear) << i;
        ASSERT_EQ(walker.civilDay, fresh.civilDay) << i;
        ASSERT_EQ(walker.weekday, fresh.weekday) << i;
    }
    for (int i = 0; i < 3000; ++i)
        walker.PreviousDay();
    HebDate start(1, 1, 1990);
    EXPECT_EQ(walker.civilDay, start.civilDay);
    EXPECT_EQ(walker.civilMonth, start.civilMonth);
    EXPECT_EQ(walker.civilYear, start.civilYear);
    EXPECT_EQ(walker.hebrewDay, start.hebrewDay);
    EXPECT_EQ(walker.hebrewMonth, start.hebrewMonth);
    EXPECT_EQ(walker.hebrewYear, start.hebrewYear);
    EXPECT_EQ(walker.weekday, start.weekday);
    EXPECT_EQ(walker.absoluteDay, start.absoluteDay);
}

TEST(HebTimeCore, NormalizesHoursToWholeMinutes)
{
    const struct
    {
        double in, out;
    } cases[] = { { -7.35, 16.65 }, { 23.999, 24.0 }, { 25.5, 1.5 }, { 24.5, 24.5 }, { 6.0, 6.0 } };
    for (const auto& c : cases)
        EXPECT_NEAR(HebTime::NormalizeHours(c.in), c.out, 1e-12) << c.in;
}

TEST(HebTimeCore, SunEventReportsWhatHasNoSolution)
{
    HebTime t;
    EXPECT_EQ(t.ComputeSunEvent(21, 6, 2024, 90, 50, -25.0, 70.0, 1), 3);
    EXPECT_EQ(t.ComputeSunEvent(21, 12, 2024, 90, 50, -25.0, 70.0, 1), 3);
    EXPECT_EQ(t.ComputeSunEvent(21, 6, 2024, 90, 50, -35.2333, 31.7667, 2), 0);
    EXPECT_NEAR(HebTime::NormalizeHours(t.RawRise()), 4.5667, 0.01);
    EXPECT_EQ(HebTime::DayOfYear(1, 3, 2024), 61);
    EXPECT_EQ(HebTime::DayOfYear(1, 3, 2023), 60);
}

} // namespace

namespace {

bool sameFields(const HebDate& a, const HebDate& b)
{
    return a.hebrewDay == b.hebrewDay && a.hebrewMonth == b.hebrewMonth && a.hebrewYear == b.hebrewYear
        && a.civilDay == b.civilDay && a.civilMonth == b.civilMonth && a.civilYear == b.civilYear
        && a.weekday == b.weekday && a.absoluteDay == b.absoluteDay;
}

TEST(HebDateCore, BulkStepsEqualSingleSteps)
{
    for (int n : { 1, 6, 7, 29, 30, 31, 59, 365, 385, 400, 1000 }) {
        HebDate bulk(20, 2, 2024);
        HebDate single(20, 2, 2024);
        for (int round = 0; round < 40; ++round) {
            bulk.NextDays(n);
            for (int i = 0; i < n; ++i)
                single.NextDay();
            ASSERT_TRUE(sameFields(bulk, single)) << "forward " << n << " round " << round;
        }
        for (int round = 0; round < 60; ++round) {
            bulk.PreviousDays(n);
            for (int i = 0; i < n; ++i)
                single.PreviousDay();
            ASSERT_TRUE(sameFields(bulk, single)) << "back " << n << " round " << round;
        }
    }
}

} // namespace
