// The calendar object through its class id: the rules of dates, festivals, portions, times of
// day and the automation members.
#include "calendar/testing/kadrix_test_registry.h"
#include "calendar/vemora.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

namespace {

// Drives the calendar object through the Vemora wrapper and, in places, through its raw
// interfaces, and compares the answers with fixed tables or with a second object. The suite's
// set-up switches to the test registry before the first test, because objects are created by class
// id. The object holds one current day: setters, steps and searches move it, and the getters for
// festival, portion and times of day answer for wherever it stands. The answers also depend on the
// Israel setting, the time zone, daylight saving and the location, so the tests set the ones they
// rely on before reading.
class CalendarObject : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(kadrix::testing::useTestRegistry()); }
};

// A Hebrew date in the object's numbering: month 1 is Nisan, 7 is Tishrei, 12 is Adar I, and 13 is
// Adar II or the one Adar of a common year. The year number changes at month 7, so 29/6/5784 is
// followed by 1/7/5785, while 1/1 has the same year as the Adar before it.
struct HebrewDay
{
    int day, month, year;
};

void expectHebrew(const Vemora& cal, HebrewDay h, const char* what)
{
    EXPECT_EQ(cal.HebrewDay(), h.day) << what;
    EXPECT_EQ(cal.HebrewMonth(), h.month) << what;
    EXPECT_EQ(cal.HebrewYear(), h.year) << what;
}

void expectCivil(const Vemora& cal, QDate date, const char* what) { EXPECT_EQ(cal.civilDate(), date) << what; }

// Minutes of a time of day, to compare with printed times.
int minutes(double hours) { return static_cast<int>(std::lround(hours * 60)); }
// The counterpart of minutes(): hm(6, 39) is 399, which is also what minutes(6.65) gives, so
// printed times compare as whole numbers.
int hm(int h, int m) { return h * 60 + m; }

TEST_F(CalendarObject, ConvertsCivilDatesToHebrewDates)
{
    struct Case
    {
        QDate civil;
        HebrewDay hebrew;
        // Counted from 1 for Sunday to 7 for Saturday: 3 October 2024, a Thursday, is 5.
        int weekday;
    } cases[] = {
        { QDate(2024, 10, 3), { 1, 7, 5785 }, 5 },
        { QDate(2024, 4, 23), { 15, 1, 5784 }, 3 },
        { QDate(2000, 1, 1), { 23, 10, 5760 }, 7 },
        { QDate(2023, 2, 28), { 7, 13, 5783 }, 3 },
    };
    Vemora cal(true);
    for (const Case& c : cases) {
        cal.setCivilDate(c.civil);
        expectHebrew(cal, c.hebrew, qPrintable(c.civil.toString(Qt::ISODate)));
        EXPECT_EQ(cal.Weekday(), c.weekday);
    }
}

// A part given as 0 keeps its current value, and a part that is too large is cut to the largest
// one allowed. The day is fitted after month and year are known, which is why the order of the
// calls here matters: several of them start from the date the call before left.
TEST_F(CalendarObject, ClampsAndKeepsCurrentValuesOnZero)
{
    Vemora cal(true);
    // Month 13 of a common year is its one Adar; Adar II of a leap year stays.
    cal.SetHebrewDate(14, 13, 5785);
    expectHebrew(cal, { 14, 13, 5785 }, "14 Adar 5785");
    expectCivil(cal, QDate(2025, 3, 14), "14 Adar 5785");
    cal.SetHebrewDate(14, 13, 5784);
    expectCivil(cal, QDate(2024, 3, 24), "14 Adar II 5784");

    cal.SetCivilDate(31, 2, 2023);
    expectCivil(cal, QDate(2023, 2, 28), "31 February");
    // Sets up the next call, whose zeros keep day 29 and month 2; 2025 has no such day, so 28
    // February results.
    cal.SetCivilDate(29, 2, 2024);
    cal.SetCivilDate(0, 0, 2025);
    expectCivil(cal, QDate(2025, 2, 28), "29 February to a common year");
    cal.SetCivilDate(0, 13, 0);
    EXPECT_EQ(cal.CivilMonth(), 12);

    // Day 30 of a 29-day month is its last day.
    cal.SetHebrewDate(30, 2, 5785);
    expectHebrew(cal, { 29, 2, 5785 }, "30 Iyar");

    cal.SetCivilDate(15, 6, 2024);
    cal.setCivilDay(0);
    cal.setHebrewDay(0);
    expectCivil(cal, QDate(2024, 6, 15), "puts of 0");
    cal.setInIsrael(false);
    EXPECT_FALSE(cal.InIsrael());
    // The raw setter takes an integer; any non-zero value such as 5 is expected to read back as 1.
    cal.get()->put_InIsrael(5);
    std::int32_t inIsrael = 0;
    cal.get()->get_InIsrael(&inIsrael);
    EXPECT_EQ(inIsrael, 1);
}

// Crossings where a wrong rule shows: the year number rises from Elul to Tishrei but stays the
// same from Adar to Nisan, and a common year goes from month 13 straight to month 1. The civil
// date must move by the same number of days as the Hebrew one.
TEST_F(CalendarObject, StepsDaysAcrossMonthAndYearEnds)
{
    struct Case
    {
        HebrewDay from;
        int step;
        HebrewDay to;
    } cases[] = {
        { { 29, 6, 5784 }, 1, { 1, 7, 5785 } },
        { { 29, 13, 5785 }, 1, { 1, 1, 5785 } },
        { { 29, 13, 5784 }, 1, { 1, 1, 5784 } },
        { { 1, 1, 5784 }, -1, { 29, 13, 5784 } },
        { { 1, 7, 5785 }, -1, { 29, 6, 5784 } },
        { { 30, 12, 5784 }, 1, { 1, 13, 5784 } },
    };
    Vemora cal(true);
    for (const Case& c : cases) {
        cal.SetHebrewDate(c.from.day, c.from.month, c.from.year);
        const QDate civil = cal.civilDate();
        // The sign picks the method, because a negative count given to IncreaseDay does nothing.
        if (c.step > 0)
            cal.IncreaseDay(c.step);
        else
            cal.DecreaseDay(-c.step);
        expectHebrew(cal, c.to, "step");
        EXPECT_EQ(cal.civilDate(), civil.addDays(c.step));
    }
    cal.SetHebrewDate(29, 6, 5784);
    expectCivil(cal, QDate(2024, 10, 2), "29 Elul 5784");
}

// Compares a long walk, about eight years each way, with a date set directly. Any drift between
// the civil date, the Hebrew date and the weekday kept while stepping would show as a difference
// between the two objects.
TEST_F(CalendarObject, StepsThousandsOfDaysLikeSettingTheDateAfresh)
{
    Vemora walker(true);
    Vemora fresh(true);
    for (QDate start : { QDate(1950, 3, 1), QDate(2024, 2, 29), QDate(2099, 12, 31) }) {
        walker.setCivilDate(start);
        walker.IncreaseDay(3000);
        fresh.setCivilDate(start.addDays(3000));
        EXPECT_EQ(walker.civilDate(), fresh.civilDate());
        expectHebrew(walker, { fresh.HebrewDay(), fresh.HebrewMonth(), fresh.HebrewYear() }, "3000 days on");
        EXPECT_EQ(walker.Weekday(), fresh.Weekday());
        walker.DecreaseDay(3000);
        EXPECT_EQ(walker.civilDate(), start);
    }
    // Zero and negative counts leave the date alone. The loop's last round ended back on its
    // start, 31 December 2099, which is the date expected here.
    walker.IncreaseDay(0);
    walker.IncreaseDay(-5);
    EXPECT_EQ(walker.civilDate(), QDate(2099, 12, 31));
}

// A month step keeps the day if the new month has it and otherwise takes the month's last day. The
// shortened day is not restored later: 30 Shvat becomes 29 Adar, then 29 Nisan, although Nisan has
// 30 days. Crossing between Elul and Tishrei also changes the year.
TEST_F(CalendarObject, StepsMonthsAndYears)
{
    Vemora cal(true);
    cal.SetHebrewDate(30, 11, 5785);
    cal.IncreaseMonth();
    expectHebrew(cal, { 29, 13, 5785 }, "Shvat to Adar");
    cal.IncreaseMonth();
    expectHebrew(cal, { 29, 1, 5785 }, "Adar to Nisan");

    // In a leap year month 12 lies between Shvat and month 13, so the same start needs one step
    // more to reach Nisan.
    cal.SetHebrewDate(30, 11, 5784);
    cal.IncreaseMonth();
    expectHebrew(cal, { 30, 12, 5784 }, "Shvat to Adar I");
    cal.IncreaseMonth();
    expectHebrew(cal, { 29, 13, 5784 }, "Adar I to Adar II");
    cal.IncreaseMonth();
    expectHebrew(cal, { 29, 1, 5784 }, "Adar II to Nisan");

    cal.SetHebrewDate(15, 6, 5784);
    cal.IncreaseMonth();
    expectHebrew(cal, { 15, 7, 5785 }, "Elul to Tishrei");
    cal.SetHebrewDate(10, 7, 5785);
    cal.DecreaseMonth();
    expectHebrew(cal, { 10, 6, 5784 }, "Tishrei to Elul");
    cal.SetHebrewDate(5, 1, 5785);
    cal.DecreaseMonth();
    expectHebrew(cal, { 5, 13, 5785 }, "Nisan to Adar");
    cal.SetHebrewDate(5, 1, 5784);
    cal.DecreaseMonth();
    expectHebrew(cal, { 5, 13, 5784 }, "Nisan to Adar II");

    cal.SetHebrewDate(14, 13, 5784);
    cal.IncreaseYear(1);
    expectHebrew(cal, { 14, 13, 5785 }, "Adar II to a common year");
    cal.SetHebrewDate(30, 12, 5784);
    cal.DecreaseYear(1);
    expectHebrew(cal, { 29, 13, 5783 }, "30 Adar I to a common year");
    cal.SetHebrewDate(14, 13, 5785);
    cal.IncreaseYear(2);
    expectHebrew(cal, { 14, 12, 5787 }, "common Adar to Adar I");
}

TEST_F(CalendarObject, ClassifiesYears)
{
    struct Case
    {
        int year, type;
        // Follows from the number of days: L is 353 or 383, N is 354 or 384 and F is 355 or 385,
        // the larger number being the leap year's.
        const char* length;
        bool leap;
        int days;
    } cases[] = {
        { 5782, 14, "N", true, 384 },
        { 5783, 1, "F", false, 355 },
        { 5784, 13, "L", true, 383 },
        { 5785, 2, "F", false, 355 },
        { 5786, 6, "N", false, 354 },
        { 5787, 10, "F", true, 385 },
    };
    Vemora cal(true);
    for (const Case& c : cases) {
        cal.SetHebrewDate(10, 1, c.year);
        EXPECT_EQ(cal.YearIndex(), c.type) << c.year;
        EXPECT_EQ(cal.HebYearLengthType(), c.length) << c.year;
        EXPECT_EQ(cal.HebLeapYear(), c.leap) << c.year;
        expectHebrew(cal, { 10, 1, c.year }, "YearIndex keeps the date");
        int days = 0;
        // In a common year the single Adar answers to month 12 here and month 13 is left out.
        // Adding both would count its 29 days twice and give 384 instead of 355 for 5785.
        for (int m = 1; m <= 13; ++m)
            days += (m == 13 && !c.leap) ? 0 : cal.DaysInHebMonth(m);
        EXPECT_EQ(days, c.days) << c.year;
    }
    // Without an argument the current month is measured. Months 8 and 9 vary with the year's
    // length: month 8 has 30 days in the 355-day year 5785, and month 9 has 29 in the 383-day year
    // 5784.
    cal.SetHebrewDate(3, 8, 5785);
    EXPECT_EQ(cal.DaysInHebMonth(), 30);
    cal.SetHebrewDate(3, 9, 5784);
    EXPECT_EQ(cal.DaysInHebMonth(), 29);
}

// Festival numbers by Hebrew date, with 0 for a plain day. Chanukah (24) lasts eight days from
// 25/9, so its end depends on month 9: with 30 days in 5785 it ends on 2/10 (6 + 2 days), with 29
// in 5784 on 3/10 (5 + 3). The Israel setting decides the second festival days: 16/1 is an
// intermediate day (3) in Israel and a full holiday (2) outside it.
TEST_F(CalendarObject, FestivalsOfTheCalendar)
{
    struct Case
    {
        HebrewDay day;
        bool inIsrael;
        int moed;
    } cases[] = {
        { { 3, 2, 5785 }, true, 4 }, // 5 Iyar on a Saturday: moved to Thursday 3 Iyar
        { { 5, 2, 5785 }, true, 0 },
        { { 3, 7, 5785 }, true, 0 }, // Tzom Gedalia postponed from Shabbat
        { { 4, 7, 5785 }, true, 14 },
        { { 25, 9, 5785 }, true, 24 },
        { { 2, 10, 5785 }, true, 24 },
        { { 3, 10, 5785 }, true, 0 },
        { { 3, 10, 5784 }, true, 24 }, // short Kislev
        { { 4, 10, 5784 }, true, 0 },
        { { 14, 12, 5784 }, true, 30 },
        { { 14, 13, 5784 }, true, 28 },
        { { 14, 13, 5785 }, true, 28 },
        { { 16, 1, 5785 }, true, 3 },
        { { 16, 1, 5785 }, false, 2 },
        { { 22, 1, 5785 }, true, 0 },
        { { 22, 1, 5785 }, false, 2 },
        { { 7, 3, 5785 }, false, 8 },
        { { 7, 3, 5785 }, true, 0 },
        { { 23, 7, 5785 }, false, 22 },
        { { 23, 7, 5785 }, true, 0 },
        { { 16, 7, 5785 }, true, 19 },
        { { 16, 7, 5785 }, false, 18 },
        { { 29, 6, 5784 }, true, 12 },
    };
    Vemora cal(true);
    for (const Case& c : cases) {
        cal.setInIsrael(c.inIsrael);
        cal.SetHebrewDate(c.day.day, c.day.month, c.day.year);
        EXPECT_EQ(cal.Moed(), c.moed) << c.day.day << '/' << c.day.month << '/' << c.day.year << " in Israel "
                                      << c.inIsrael;
    }
    cal.setInIsrael(true);
    cal.SetHebrewDate(15, 7, 5785);
    EXPECT_EQ(cal.MoedName(), "Sukkot");
    cal.SetHebrewDate(6, 3, 5785);
    EXPECT_EQ(cal.MoedName(), "Shavuot");
    cal.SetHebrewDate(8, 3, 5785);
    EXPECT_EQ(cal.MoedName(), "");
}

// For years in which 5 Iyar is a Monday, three periods apply: no festival before 5708, the fifth
// itself from 5708 to 5763, and the sixth from 5764 on.
TEST_F(CalendarObject, IndependenceDayOfAMondayFifthOfIyarMovesToTuesdayFrom5764)
{
    Vemora cal(true);
    int checked = 0;
    for (int year = 5700; year <= 5850; ++year) {
        cal.SetHebrewDate(5, 2, year);
        if (cal.Weekday() != 2)
            continue;
        // Counts the years that reached the checks, so that the test cannot pass merely because
        // the weekday filter skipped them all.
        ++checked;
        const int onFifth = cal.Moed();
        cal.IncreaseDay(1);
        const int onSixth = cal.Moed();
        if (year < 5708) {
            EXPECT_EQ(onFifth, 0) << year << " is before the first Independence Day";
            EXPECT_EQ(onSixth, 0) << year;
        } else if (year >= 5764) {
            EXPECT_EQ(onFifth, 0) << year;
            EXPECT_EQ(onSixth, 4) << year;
        } else {
            EXPECT_EQ(onFifth, 4) << year;
            EXPECT_EQ(onSixth, 0) << year;
        }
    }
    EXPECT_GT(checked, 10);
    cal.SetCivilDate(27, 4, 2004); // 6 Iyar 5764, a Tuesday
    EXPECT_EQ(cal.Moed(), 4);
}

TEST_F(CalendarObject, IndependenceAndJerusalemDaysOnlyFromTheirFirstYears)
{
    Vemora cal(true);
    // Searches the whole of Iyar rather than one date, since the observed day can shift with the
    // weekday. It leaves the shared object on the day found, or on the 29th.
    const auto festivalOfIyar = [&cal](int festival, int year) {
        for (int day = 1; day <= 29; ++day) {
            cal.SetHebrewDate(day, 2, year);
            if (cal.Moed() == festival)
                return true;
        }
        return false;
    };
    for (int year = 5690; year <= 5790; ++year) {
        EXPECT_EQ(festivalOfIyar(4, year), year >= 5708) << "Independence Day in " << year;
        EXPECT_EQ(festivalOfIyar(7, year), year >= 5727) << "Jerusalem Day in " << year;
    }
}

// The count runs from 16 Nisan to 5 Sivan: 15 days in Nisan, 29 in Iyar and 5 in Sivan make 49. So
// 1 Iyar is 16 and 1 Sivan is 45; the days just outside the range give 0.
TEST_F(CalendarObject, OmerCount)
{
    const struct
    {
        int day, month, omer;
    } cases[] = { { 15, 1, 0 }, { 16, 1, 1 }, { 30, 1, 15 }, { 1, 2, 16 }, { 29, 2, 44 }, { 1, 3, 45 }, { 5, 3, 49 },
        { 6, 3, 0 } };
    Vemora cal(true);
    for (const auto& c : cases) {
        cal.SetHebrewDate(c.day, c.month, 5785);
        EXPECT_EQ(cal.Omer(), c.omer) << c.day << '/' << c.month;
    }
}

// Parsha answers for the coming Saturday, or for the day itself if it is one, while Moed answers
// for the current day: Wednesday 2 October 2024 gives portion 52 of 5 October but its own festival
// 12. A Saturday with a festival reading has portion -1. On 23 April 2022 the settings part, since
// that day is still Pesach outside Israel; on 30 July 2022 portion 58, a joined one, stands
// against 42 in Israel.
TEST_F(CalendarObject, WeeklyPortions)
{
    struct Case
    {
        QDate date;
        bool inIsrael;
        int parsha;
        int moed;
    } cases[] = {
        { QDate(2024, 10, 5), true, 52, 0 },
        { QDate(2024, 10, 12), true, -1, 16 },
        { QDate(2024, 10, 19), true, -1, 19 },
        { QDate(2024, 10, 26), true, 0, 0 },
        { QDate(2024, 10, 2), true, 52, 12 }, // Wednesday: next Shabbat is in 5785
        { QDate(2022, 4, 23), true, 28, 0 },
        { QDate(2022, 4, 23), false, -1, 2 },
        { QDate(2022, 7, 30), true, 42, 0 },
        { QDate(2022, 7, 30), false, 58, 0 },
        { QDate(2025, 4, 12), true, 24, 1 }, // Erev Pesach never replaces the portion
        { QDate(2022, 4, 16), true, -1, 2 },
        { QDate(2025, 4, 19), true, -1, 2 },
    };
    Vemora cal(true);
    for (const Case& c : cases) {
        cal.setInIsrael(c.inIsrael);
        cal.setCivilDate(c.date);
        EXPECT_EQ(cal.Parsha(), c.parsha) << qPrintable(c.date.toString(Qt::ISODate)) << " in Israel " << c.inIsrael;
        EXPECT_EQ(cal.Moed(), c.moed) << qPrintable(c.date.toString(Qt::ISODate));
    }
    cal.setInIsrael(true);
    cal.setCivilDate(QDate(2024, 10, 26));
    EXPECT_EQ(cal.ParshaName(), "Bereshis");
    cal.setCivilDate(QDate(2024, 10, 12));
    EXPECT_EQ(cal.ParshaName(), "no Parsha this week");
}

// The search moves the object to the first matching Shabbat of the Hebrew year. Numbers from 100
// up ask for a festival instead, so 116 is festival 16, Yom Kippur. If nothing matches, it returns
// false and the object stands on the first Shabbat of the next year, not where it was before.
TEST_F(CalendarObject, FindsShabbatOfAPortion)
{
    Vemora cal(true);
    EXPECT_TRUE(cal.GetParashaDate(5785, 0));
    expectCivil(cal, QDate(2024, 10, 26), "Bereshit 5785");
    expectHebrew(cal, { 24, 7, 5785 }, "Bereshit 5785");
    EXPECT_TRUE(cal.GetParashaDate(5785, 116));
    expectCivil(cal, QDate(2024, 10, 12), "Yom Kippur on Shabbat");
    EXPECT_TRUE(cal.GetParashaDate(5785, -1));
    expectCivil(cal, QDate(2024, 10, 12), "first Shabbat without a portion");
    EXPECT_FALSE(cal.GetParashaDate(5785, 99));
    expectCivil(cal, QDate(2025, 9, 27), "first Shabbat of 5786");
    expectHebrew(cal, { 5, 7, 5786 }, "first Shabbat of 5786");
}

TEST_F(CalendarObject, FindsTheEveOfPesachOnlyOnASaturday)
{
    // Two objects are needed because the search moves the one it runs on; the other works out
    // independently whether 14 Nisan is a Saturday.
    Vemora search(true);
    Vemora check(true);
    int found = 0;
    for (int year = 5700; year <= 5800; ++year) {
        check.SetHebrewDate(14, 1, year);
        const bool eveOnShabbat = check.Weekday() == 7;
        EXPECT_EQ(search.GetParashaDate(year, 101), eveOnShabbat) << year;
        if (eveOnShabbat) {
            ++found;
            EXPECT_EQ(search.civilDate(), check.civilDate()) << year;
        }
        // 102: the first Saturday that is a full holiday day of Pesach.
        if (search.GetParashaDate(year, 102)) {
            EXPECT_EQ(search.Moed(), 2);
            EXPECT_EQ(search.Weekday(), 7);
        }
    }
    EXPECT_GT(found, 5);
}

// The day search accepts the festival number with or without the added 100: 124 finds Chanukah and
// 30 Purim Katan. A failed search leaves the object on 1 Tishrei of the following year.
TEST_F(CalendarObject, FindsFestivalDays)
{
    Vemora cal(true);
    EXPECT_TRUE(cal.GetMoedDate(5785, 124));
    expectCivil(cal, QDate(2024, 12, 26), "Chanukah 5785");
    EXPECT_FALSE(cal.GetMoedDate(5785, 30));
    expectHebrew(cal, { 1, 7, 5786 }, "no Purim Katan in a common year");
    EXPECT_TRUE(cal.GetMoedDate(5784, 30));
    expectHebrew(cal, { 14, 12, 5784 }, "Purim Katan 5784");
    // The first two days of 5785 are Rosh Hashana, and 3 Tishrei is a Saturday, so the fast moves
    // to the 4th and the 3rd is free.
    EXPECT_TRUE(cal.GetMoedDate(5785, 0));
    expectHebrew(cal, { 3, 7, 5785 }, "first day without a festival");
    EXPECT_TRUE(cal.GetMoedDate(5785, 102));
    expectHebrew(cal, { 15, 1, 5785 }, "first day of Pesach");
    EXPECT_FALSE(cal.GetMoedDate(5785, 99));
}

// Gives the festival of the coming Shabbat, or -1 if that Shabbat has a regular portion. For 20
// April 2022 the following Saturday is ordinary in Israel but still Pesach (2) outside it.
TEST_F(CalendarObject, FestivalOfTheComingShabbat)
{
    Vemora cal(true);
    cal.setCivilDate(QDate(2024, 10, 9));
    EXPECT_EQ(cal.MoedParsha(), 16);
    expectCivil(cal, QDate(2024, 10, 9), "MoedParsha does not move the object");
    cal.setCivilDate(QDate(2024, 10, 2));
    EXPECT_EQ(cal.MoedParsha(), -1);
    cal.setCivilDate(QDate(2022, 4, 20));
    EXPECT_EQ(cal.MoedParsha(), -1);
    cal.setInIsrael(false);
    EXPECT_EQ(cal.MoedParsha(), 2);
}

TEST_F(CalendarObject, NewObjectStandsOnTodayInIsraelRules)
{
    // Today is read before and after the object is made, so a run that passes midnight in between
    // still succeeds.
    const QDate before = QDate::currentDate();
    Vemora cal(true);
    const QDate after = QDate::currentDate();
    EXPECT_TRUE(cal.civilDate() == before || cal.civilDate() == after);
    // Created without the wrapper, whose constructor is given the Israel setting, so the value
    // read is the object's own default.
    com::ComPtr<kadrix::IVemora2010> raw;
    ASSERT_TRUE(
        com::succeeded(com::CoCreateInstance(kadrix::CLSID_Vemora2010, nullptr, kadrix::IID_IVemora2010, raw.put())));
    std::int32_t inIsrael = 0;
    raw->get_InIsrael(&inIsrael);
    EXPECT_EQ(inIsrael, 1);
    std::int16_t zone = 0;
    raw->get_TimeZone(&zone);
    ::tzset();
    // The C library's timezone counts seconds west of UTC, hence the minus sign: UTC+2 is -7200
    // and gives 2.
    EXPECT_EQ(zone, static_cast<std::int16_t>(-::timezone / 3600));
}

// Jerusalem, standard time UTC+2.
Vemora jerusalem(QDate date, int dst = 0)
{
    Vemora cal(true);
    // A new object takes the machine's time zone, so zone and daylight saving are fixed here to
    // make the printed times comparable. The location is not set: the expected times rest on the
    // one a new object starts with.
    cal.setTimeZone(2);
    cal.setDaylightSavingTime(dst);
    cal.setCivilDate(date);
    return cal;
}

TEST_F(CalendarObject, TimesOfDayInJerusalem)
{
    struct Case
    {
        QDate date;
        int sunrise, sunset;
    } cases[] = {
        { QDate(2024, 1, 1), hm(6, 39), hm(16, 46) },
        { QDate(2024, 6, 21), hm(4, 34), hm(18, 47) },
        { QDate(2024, 12, 25), hm(6, 37), hm(16, 41) },
        { QDate(2024, 12, 31), hm(6, 39), hm(16, 45) },
    };
    for (const Case& c : cases) {
        Vemora cal = jerusalem(c.date);
        EXPECT_EQ(minutes(cal.Sunrise()), c.sunrise) << qPrintable(c.date.toString(Qt::ISODate));
        EXPECT_EQ(minutes(cal.Sunset()), c.sunset) << qPrintable(c.date.toString(Qt::ISODate));
        // The halachic hour is a twelfth of the time from sunrise to sunset. On 21 June that is
        // 853 / 12, about 71.08 minutes; three of them after 4:34 give 8:07, the Shema time
        // expected below.
        EXPECT_DOUBLE_EQ(cal.Shema() - cal.Sunrise(), 3 * cal.ShaaZmanit());
        EXPECT_EQ(minutes(cal.Daylight()), minutes(cal.Sunset() - cal.Sunrise()));
    }
    EXPECT_DOUBLE_EQ(jerusalem(QDate(2024, 1, 1)).Sunrise(), 6.65);

    Vemora june = jerusalem(QDate(2024, 6, 21));
    EXPECT_EQ(minutes(june.AlotHshahar()), hm(3, 6));
    EXPECT_EQ(minutes(june.Misheyakir()), hm(3, 32));
    EXPECT_EQ(minutes(june.FirstStars()), hm(19, 15));
    EXPECT_EQ(minutes(june.Shema()), hm(8, 7));
    EXPECT_EQ(minutes(june.Midday()), hm(11, 41));
    EXPECT_EQ(minutes(june.Daylight()), hm(14, 13));
    june.setDaylightSavingTime(1);
    EXPECT_EQ(minutes(june.Sunrise()), hm(5, 34));
    EXPECT_EQ(minutes(june.Sunset()), hm(19, 47));
}

// A snapshot of the computed times. Its comparison is exact on purpose: it must show that values
// were kept, not that new ones came out close. The array size, the loop bound and the list in
// allTimes must change together, as an element without an initialiser would be zero in both
// snapshots and compare equal.
struct AllTimes
{
    double v[13];
    bool operator==(const AllTimes& o) const
    {
        for (int i = 0; i < 13; ++i)
            if (v[i] != o.v[i])
                return false;
        return true;
    }
};

AllTimes allTimes(const Vemora& c)
{
    return { { c.AlotHshahar(), c.Misheyakir(), c.Sunrise(), c.Shema(), c.Tefillah(), c.Midday(), c.MinchaGdola(),
        c.MinchaK(), c.PlagHmincha(), c.Sunset(), c.FirstStars(), c.ShaaZmanit(), c.Daylight() } };
}

TEST_F(CalendarObject, PolarDayAndNightKeepThePreviousTimes)
{
    // Midsummer at 70 North, midwinter at 88 North: the sun reaches none of the zeniths.
    const struct
    {
        QDate date;
        int latitude;
    } cases[] = { { QDate(2024, 6, 21), 70 }, { QDate(2024, 12, 21), 88 } };
    for (const auto& c : cases) {
        Vemora cal = jerusalem(c.date);
        // Taken while the object still has ordinary times at its starting location, so there is
        // something to keep when the sun reaches no zenith. Both the change of location and the
        // later day step must leave these values untouched.
        const AllTimes before = allTimes(cal);
        cal.SetLocation(25, 0, 1, c.latitude, 0, 0, 1);
        EXPECT_TRUE(allTimes(cal) == before) << c.latitude;
        cal.IncreaseDay(1);
        EXPECT_TRUE(allTimes(cal) == before) << c.latitude;
        for (double t : allTimes(cal).v)
            EXPECT_TRUE(std::isfinite(t));
    }
}

TEST_F(CalendarObject, SunsetAfterMidnightBelongsToTheSameDay)
{
    // 65 30' North, 10 West, clock two hours ahead of UTC: midsummer sunset falls after 1:00.
    Vemora cal(true);
    cal.setDaylightSavingTime(0);
    cal.SetLocation(10, 0, 0, 65, 30, 0, 2);
    cal.setCivilDate(QDate(2024, 6, 21));
    // Makes sure the case really occurs: the sunset's clock time is smaller than the sunrise's.
    // The day's length then needs 24 hours added, and the times derived from it must still come in
    // their natural order.
    ASSERT_LT(cal.Sunset(), cal.Sunrise());
    const double length = cal.Sunset() + 24 - cal.Sunrise();
    EXPECT_GT(cal.ShaaZmanit(), 0);
    EXPECT_NEAR(cal.ShaaZmanit() * 12, length, 1e-9);
    EXPECT_EQ(minutes(cal.Daylight()), minutes(length));
    EXPECT_GT(cal.Midday(), cal.Sunrise());
    EXPECT_LT(cal.Shema(), cal.Midday());
    EXPECT_LT(cal.Midday(), cal.PlagHmincha());
}

// Reaches the members as a scripting client would, by name and dispatch id. Name lookup ignores
// case, and arguments of different numeric types are converted to what the member takes. The
// wrapper and the dispatch pointer share one object, so a change made through one is read through
// the other.
TEST_F(CalendarObject, LateBoundCallsByDispatchId)
{
    Vemora cal(true);
    com::IDispatch* disp = cal.get();
    com::DISPID id = 0;
    ASSERT_EQ(disp->GetIDsOfNames(u"hebrewyear", &id), com::S_OK);
    EXPECT_EQ(id, 8);
    EXPECT_EQ(disp->GetIDsOfNames(u"NoSuchMember", &id), com::DISP_E_UNKNOWNNAME);

    com::Variant result;
    ASSERT_EQ(disp->Invoke(kadrix::DISPID_SetCivilDate, com::DISPATCH_METHOD,
                  { std::int32_t(3), std::int16_t(10), 2024.0 }, &result),
        com::S_OK);
    ASSERT_EQ(disp->Invoke(kadrix::DISPID_HebrewYear, com::DISPATCH_PROPERTYGET, {}, &result), com::S_OK);
    EXPECT_EQ(result, com::Variant(std::int16_t(5785)));

    // Optional count left out: one day.
    ASSERT_EQ(disp->Invoke(kadrix::DISPID_IncreaseDay, com::DISPATCH_METHOD, {}, nullptr), com::S_OK);
    EXPECT_EQ(cal.HebrewDay(), 2);
    ASSERT_EQ(
        disp->Invoke(kadrix::DISPID_HebrewDay, com::DISPATCH_PROPERTYPUT, { std::int16_t(10) }, nullptr), com::S_OK);
    // The steps so far led from 1 Tishrei to the 2nd, and the property put then set day 10, which
    // is Yom Kippur (16).
    EXPECT_EQ(cal.Moed(), 16);

    // The out value of a search is the call's result.
    ASSERT_EQ(disp->Invoke(
                  kadrix::DISPID_GetMoedDate, com::DISPATCH_METHOD, { std::int32_t(5784), std::int16_t(30) }, &result),
        com::S_OK);
    EXPECT_EQ(result, com::Variant(std::int32_t(1)));
    ASSERT_EQ(disp->Invoke(kadrix::DISPID_MoedName, com::DISPATCH_PROPERTYGET, {}, &result), com::S_OK);
    EXPECT_EQ(result, com::Variant(std::u16string(u"Purim Katan")));

    // Failures have distinct codes: a missing required argument, a put on a property that can only
    // be read, a text that is no number, and an unknown id.
    EXPECT_EQ(disp->Invoke(kadrix::DISPID_SetCivilDate, com::DISPATCH_METHOD, { std::int32_t(1) }, nullptr),
        com::DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(
        disp->Invoke(kadrix::DISPID_Sunrise, com::DISPATCH_PROPERTYPUT, { 1.0 }, nullptr), com::DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(disp->Invoke(kadrix::DISPID_IncreaseDay, com::DISPATCH_METHOD, { std::u16string(u"x") }, nullptr),
        com::DISP_E_TYPEMISMATCH);
    EXPECT_EQ(disp->Invoke(99, com::DISPATCH_METHOD, {}, nullptr), com::DISP_E_MEMBERNOTFOUND);
}

// Error information is claimed for the calendar interface alone, not for its base IDispatch.
// Asking for the class id as if it were an interface is refused, and the out pointer stays null.
TEST_F(CalendarObject, AnswersErrorInfoOnlyForItsInterface)
{
    Vemora cal(true);
    com::ComPtr<com::ISupportErrorInfo> info;
    ASSERT_EQ(cal.get()->QueryInterface(com::IID_ISupportErrorInfo, info.put()), com::S_OK);
    EXPECT_EQ(info->InterfaceSupportsErrorInfo(kadrix::IID_IVemora2010), com::S_OK);
    EXPECT_EQ(info->InterfaceSupportsErrorInfo(com::IID_IDispatch), com::S_FALSE);
    void* none = nullptr;
    EXPECT_EQ(cal.get()->QueryInterface(kadrix::CLSID_Vemora2010, &none), com::E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
}

} // namespace
