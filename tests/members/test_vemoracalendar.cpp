#include "arithmeticcalendar.h"
#include "calendar/testing/kadrix_test_registry.h"
#include "members/vemoracalendar.h"

#include <gtest/gtest.h>

// The members rules run on either calendar; both must agree day for day.
TEST(VemoraHebrewCalendar, AgreesWithTheArithmeticCalendar)
{
    ASSERT_TRUE(kadrix::testing::useTestRegistry());
    const VemoraHebrewCalendar library(false);
    const testing_calendar::ArithmeticHebrewCalendar arithmetic;
    for (QDate d(1990, 1, 1); d < QDate(2045, 1, 1); d = d.addDays(7)) {
        ASSERT_EQ(library.toHebrew(d), arithmetic.toHebrew(d)) << d.toString(Qt::ISODate).toStdString();
    }
    for (int year = 5750; year <= 5810; ++year) {
        ASSERT_EQ(library.isLeapYear(year), arithmetic.isLeapYear(year)) << year;
        for (int month = 1; month <= 13; ++month) {
            if (month == 12 && !arithmetic.isLeapYear(year))
                continue;
            ASSERT_EQ(library.monthLength(month, year), arithmetic.monthLength(month, year)) << year << "/" << month;
        }
        // a missing Adar I and a 30th that the month lacks are clamped alike
        for (const members::HebDate h : { members::HebDate { 10, 12, year }, members::HebDate { 30, 8, year },
                 members::HebDate { 30, 9, year }, members::HebDate { 30, 13, year } })
            ASSERT_EQ(library.toCivil(h), arithmetic.toCivil(h)) << year << "/" << h.month;
    }
}
