#include "arithmeticcalendar.h"
#include "fixture.h"
#include "members/hebrewcalendar.h"

#include <gtest/gtest.h>

using members::HebDate;

namespace {
struct KnownDay
{
    QDate civil;
    HebDate hebrew;
};

const KnownDay kKnownDays[] = {
    { QDate(2009, 9, 19), { 1, 7, 5770 } }, // Rosh Hashana
    { QDate(2024, 10, 3), { 1, 7, 5785 } }, { QDate(2025, 9, 23), { 1, 7, 5786 } },
    { QDate(2025, 4, 13), { 15, 1, 5785 } }, // Passover
    { QDate(2024, 3, 24), { 14, 13, 5784 } }, // Purim in Adar II of a leap year
    { QDate(2024, 2, 23), { 14, 12, 5784 } }, // Adar I
    { QDate(2025, 3, 14), { 14, 13, 5785 } }, // the one Adar of a common year is 13
    { QDate(2024, 12, 26), { 25, 9, 5785 } }, // Hanukkah
};
} // namespace

TEST(HebrewCalendar, ConvertsKnownDaysBothWays)
{
    const testing_calendar::ArithmeticHebrewCalendar arithmetic;
    for (const members::HebrewCalendar* cal :
        { &testCalendar(), static_cast<const members::HebrewCalendar*>(&arithmetic) }) {
        for (const KnownDay& k : kKnownDays) {
            SCOPED_TRACE(k.civil.toString(Qt::ISODate).toStdString());
            EXPECT_EQ(cal->toHebrew(k.civil), k.hebrew);
            EXPECT_EQ(cal->toCivil(k.hebrew), k.civil);
        }
    }
}

TEST(HebrewCalendar, MissingMonthAndDayFallBackInsideTheYear)
{
    const auto& cal = testCalendar();
    EXPECT_TRUE(cal.isLeapYear(5784));
    EXPECT_FALSE(cal.isLeapYear(5785));
    // Adar I asked of a common year is its Adar; the 30th of a 29-day month is its 29th.
    EXPECT_EQ(cal.toCivil({ 10, 12, 5785 }), cal.toCivil({ 10, 13, 5785 }));
    EXPECT_EQ(cal.monthLength(8, 5784), 29);
    EXPECT_EQ(cal.toCivil({ 30, 8, 5784 }), cal.toCivil({ 29, 8, 5784 }));
}

TEST(HebrewCalendar, NightfallBelongsToTheNextHebrewDay)
{
    const auto& cal = testCalendar();
    // 29 Adar 5785 is 29 March 2025; after nightfall it is already 1 Nisan.
    EXPECT_EQ(members::hebrewOfEvening(cal, QDateTime(QDate(2025, 3, 29), QTime(0, 0))), (HebDate { 29, 13, 5785 }));
    EXPECT_EQ(members::hebrewOfEvening(cal, QDateTime(QDate(2025, 3, 29), QTime(23, 0))), (HebDate { 1, 1, 5785 }));
}
