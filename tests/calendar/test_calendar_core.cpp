// The date core on its own: absolute day numbers, year lengths, hour normalisation.
#include "calendar/hebtime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Days count from 1 January of civil year 1, which is day 1, and the weekday runs from 1 for
// Sunday: 739162 % 7 is 4, so 3 October 2024 gets 5, a Thursday.
TEST(HebDateCore, AbsoluteDaysAndYearLengths)
{
    HebDate d(3, 10, 2024);
    EXPECT_EQ(d.absoluteDay, 739162);
    EXPECT_EQ(d.weekday, d.absoluteDay % 7 + 1);
    EXPECT_EQ(d.CivilDateText(), "October 3, 2024");
    EXPECT_EQ(d.HebrewDateText(), "Tishrei 1, 5785");
    EXPECT_EQ(d.WeekdayName(), "Thursday");
    // The four years cover both kinds: 5784 and 5787 are leap years with a thirteenth month, 5785
    // and 5786 are common ones.
    EXPECT_EQ(d.DaysInHebrewYear(5784), 383);
    EXPECT_EQ(d.DaysInHebrewYear(5785), 355);
    EXPECT_EQ(d.DaysInHebrewYear(5786), 354);
    EXPECT_EQ(d.DaysInHebrewYear(5787), 385);
    // Month 7 is Tishrei, so the first day of Hebrew year 1 lies far before day 1 and its number
    // is negative. The remainder formula above does not carry over to such days: C++ gives -6
    // here, hence -5 instead of a weekday.
    EXPECT_EQ(d.AbsoluteFromHebrew(7, 1, 1), -1373427);
    HebDate one(1, 1, 1);
    EXPECT_EQ(one.absoluteDay, 1);
    EXPECT_EQ(one.weekday, 2);
}

// Compares a date moved by single steps with one rebuilt from the day number alone, so an error
// carried from step to step shows at the first day it occurs.
TEST(HebDateCore, SteppingKeepsEveryFieldConsistent)
{
    HebDate walker(1, 1, 1990);
    HebDate fresh(1, 1, 1990);
    // 3000 days reach March 1998, passing 29 February in 1992 and 1996 and the Hebrew leap years
    // 5752, 5755 and 5757.
    for (int i = 0; i < 3000; ++i) {
        walker.NextDay();
        fresh.SetCivil(0, 0, 0);
        fresh.absoluteDay = walker.absoluteDay;
        fresh.CivilFromAbsolute();
        // The zeros must leave the date on the day just derived, since the Hebrew fields and
        // weekday are compared with walker's right after.
        fresh.SetCivil(0, 0, 0);
        ASSERT_EQ(walker.hebrewDay, fresh.hebrewDay) << i;
        ASSERT_EQ(walker.hebrewMonth, fresh.hebrewMonth) << i;
        ASSERT_EQ(walker.hebrewYear, fresh.hebrewYear) << i;
        ASSERT_EQ(walker.civilDay, fresh.civilDay) << i;
        ASSERT_EQ(walker.weekday, fresh.weekday) << i;
    }
    // As many steps back must undo the walk completely, civil month and year included.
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
        // Rounding may yield exactly 24.0, as 23.999 does, and 24.5 also stays as it is, while
        // 25.5 wraps to 1.5. Code that orders times around midnight has to expect values slightly
        // above 24.
        double in, out;
    } cases[] = { { -7.35, 16.65 }, { 23.999, 24.0 }, { 25.5, 1.5 }, { 24.5, 24.5 }, { 6.0, 6.0 } };
    for (const auto& c : cases)
        EXPECT_NEAR(HebTime::NormalizeHours(c.in), c.out, 1e-12) << c.in;
}

TEST(HebTimeCore, SunEventReportsWhatHasNoSolution)
{
    HebTime t;
    // At latitude 70 the sun stays up in June and down in December. Both give 3, the sum of 2 for
    // a missing rise and 1 for a missing set.
    EXPECT_EQ(t.ComputeSunEvent(21, 6, 2024, 90, 50, -25.0, 70.0, 1), 3);
    EXPECT_EQ(t.ComputeSunEvent(21, 12, 2024, 90, 50, -25.0, 70.0, 1), 3);
    EXPECT_EQ(t.ComputeSunEvent(21, 6, 2024, 90, 50, -35.2333, 31.7667, 2), 0);
    // RawRise takes no arguments and reads what the preceding ComputeSunEvent left in t. Longitude
    // is negative to the east.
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
    // The steps sit around week, month and year lengths, 385 being the longest Hebrew year.
    for (int n : { 1, 6, 7, 29, 30, 31, 59, 365, 385, 400, 1000 }) {
        HebDate bulk(20, 2, 2024);
        HebDate single(20, 2, 2024);
        for (int round = 0; round < 40; ++round) {
            bulk.NextDays(n);
            for (int i = 0; i < n; ++i)
                single.NextDay();
            ASSERT_TRUE(sameFields(bulk, single)) << "forward " << n << " round " << round;
        }
        // Sixty rounds back after forty forward end 20 * n days before the start, so both
        // directions are tested across it. With n = 1000 the walk spans roughly 1969 to 2133,
        // including 2100, which has no leap day.
        for (int round = 0; round < 60; ++round) {
            bulk.PreviousDays(n);
            for (int i = 0; i < n; ++i)
                single.PreviousDay();
            ASSERT_TRUE(sameFields(bulk, single)) << "back " << n << " round " << round;
        }
    }
}

} // namespace

namespace {

// The sun computation written out step by step, with the plain trigonometric functions: returns
// the status and sets rise and set (local hours, not normalised).
int literalSunEvent(
    int day, int month, int year, double zenith, double lon, double lat, int zone, double& rise, double& set)
{
    // The rounded factors 0.01745 and 57.29578 convert between degrees and radians. The caller
    // compares results for exact equality, so a more precise constant or a reordered expression
    // here can break the test.
    const double cosZ = std::cos(0.01745 * zenith);
    const double lngHour = lon / 15;
    const double cosLat = std::cos(0.01745 * lat);
    const double sinLat = std::sin(0.01745 * lat);
    const int n = HebTime::DayOfYear(day, month, year);
    int status = 0;
    for (int event = 0; event < 2; ++event) {
        const double t = n + ((event == 0 ? 6 : 18) + lngHour) / 24;
        const double m = 0.9856 * t - 3.251;
        const double l = m + 1.916 * std::sin(0.01745 * m) + 0.02 * std::sin(0.0349 * m) + 282.565;
        const double ra0 = std::atan(0.91746 * std::tan(0.01745 * l)) * 57.29578;
        double ra = ra0;
        // atan only yields -90 to 90, so half turns are added until ra is within 90 degrees of l -
        // 360. For l = 640 the target is 280, and ra goes from about -79 to 101 to 281.
        for (int k = 0; k <= 2 && std::fabs(ra - (l - 360)) > 90; ++k)
            ra = ra0 + 180 * (k + 1);
        const double sinDec = 0.39782 * std::sin(0.01745 * l);
        const double cosDec = std::sqrt(1 - sinDec * sinDec);
        const double cosH = (cosZ - sinDec * sinLat) / (cosDec * cosLat);
        // Beyond 1 the sun does not reach this zenith that day and acos would give NaN. The
        // matching output is left untouched, so the caller must check the status first.
        if (std::fabs(cosH) > 1) {
            status |= event == 0 ? 2 : 1;
            continue;
        }
        const double h = std::acos(cosH) * 57.29578;
        const double local = -0.06571 * t - 6.62 + ra / 15 + lngHour + zone;
        (event == 0 ? rise : set) = local + (event == 0 ? (360 - h) / 15 : h / 15);
    }
    return status;
}

TEST(HebTimeCore, TimesMatchTheStepByStepSunComputationEveryDay)
{
    const struct
    {
        int londeg, lonmin, ew, latdeg, latmin, ns, tz;
    } places[] = {
        { 35, 14, 1, 31, 46, 0, 2 }, // the default place
        { 74, 0, 0, 40, 43, 0, -5 }, // far west
        { 139, 41, 1, 35, 41, 0, 9 }, // far east
        { 151, 12, 1, 33, 52, 1, 10 }, // south
        { 0, 0, 0, 45, 0, 0, 0 }, // the edge of the lazily computed latitudes
        { 18, 4, 1, 59, 20, 0, 1 }, // dawn and stars missing in summer
        { 10, 0, 0, 65, 30, 0, 2 }, // sunset after midnight
    };
    const struct
    {
        // Each zenith is paired with the accessor that reports it and the event it belongs to. The
        // .0 in the divisors matters: 50 / 60 in integers would be 0.
        double zenith;
        double (HebTime::*time)() const;
        bool rising;
    } zeniths[] = {
        { 90 + 50 / 60.0, &HebTime::Sunrise, true },
        { 90 + 50 / 60.0, &HebTime::Sunset, false },
        { 106 + 6 / 60.0, &HebTime::AlotHshahar, true },
        { 101 + 50 / 60.0, &HebTime::Misheyakir, true },
        { 96.0, &HebTime::FirstStars, false },
    };
    const int monthDays[13] = { 0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    for (const auto& p : places) {
        HebTime t;
        t.SetLocation(p.londeg, p.lonmin, p.ew, p.latdeg, p.latmin, p.ns, p.tz);
        // The literal computation adds only the zone, so daylight saving must be off for the times
        // to agree.
        t.setDaylightSavingTime(0);
        int checked = 0;
        for (int year : { 1900, 2023, 2024, 2100 }) {
            for (int month = 1; month <= 12; ++month) {
                // The table holds 29 for February, cut to 28 in common years; 1900 and 2100 are
                // among them.
                const int last = month == 2 && !HebTime::IsCivilLeapYear(year) ? 28 : monthDays[month];
                for (int day = 1; day <= last; ++day) {
                    t.SetCivil(day, month, year);
                    t.ComputeTimes();
                    // The times derived from sunrise, read before sunrise itself.
                    double rise = 0, set = 0;
                    const double midday = t.Midday();
                    if (literalSunEvent(day, month, year, 90 + 50 / 60.0, t.Longitude(), t.Latitude(), p.tz, rise, set)
                        == 0) {
                        const double sunrise = HebTime::NormalizeHours(rise);
                        double sunset = HebTime::NormalizeHours(set);
                        // A sunset after midnight normalises to a small hour. With sunrise 3.0 and
                        // sunset 1.5, adding 24 gives a midday of 14.25; without it the result
                        // would be 2.25.
                        if (sunset < sunrise)
                            sunset += 24;
                        ASSERT_EQ(midday, sunrise + 6 * ((sunset - sunrise) / 12))
                            << p.latdeg << " " << year << "-" << month << "-" << day;
                    }
                    for (const auto& z : zeniths) {
                        double rise = 0, set = 0;
                        // A nonzero status skips the zenith even if only the opposite event is
                        // missing.
                        if (literalSunEvent(day, month, year, z.zenith, t.Longitude(), t.Latitude(), p.tz, rise, set))
                            continue;
                        ++checked;
                        ASSERT_EQ((t.*z.time)(), HebTime::NormalizeHours(z.rising ? rise : set))
                            << p.latdeg << " " << year << "-" << month << "-" << day << " zenith " << z.zenith;
                    }
                }
            }
        }
        // Guards against a pass in which nearly everything was skipped. The four years have 1461
        // days, so three zeniths solvable every day give 4383 checks, just above the 4380
        // required.
        EXPECT_GT(checked, 4 * 365 * 3) << p.latdeg;
    }
}

} // namespace
