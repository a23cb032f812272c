// Every day of civil years 1900-2100 against an independent Hebrew calendar (libhdate), through a
// calendar object created by class id: both conversion directions, the weekday, and the weekly
// portion of every Saturday in and outside Israel.
#include "calendar/testing/kadrix_test_registry.h"
#include "calendar/vemora.h"

#include <gtest/gtest.h>

#include <hdate.h>

namespace {

class ReferenceCalendar : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(kadrix::testing::useTestRegistry()); }
};

// libhdate months: 1 Tishrei ... 6 Adar, 7 Nisan ... 12 Elul, 13 Adar I, 14 Adar II.
int ourMonth(int libMonth)
{
    if (libMonth <= 6)
        return libMonth + 6;
    if (libMonth <= 12)
        return libMonth - 6;
    return libMonth == 13 ? 12 : 13;
}

// libhdate portions: 0 none, 1-53 Bereshit..Ha'Azinu, 54 Vezot Haberacha, 55-61 the joined ones.
int ourParsha(int libParsha)
{
    if (libParsha == 0)
        return -1;
    if (libParsha <= 53)
        return libParsha - 1;
    return libParsha - 2;
}

TEST_F(ReferenceCalendar, EveryDayOf1900To2100ConvertsBothWays)
{
    Vemora cal(true);
    Vemora back(true);
    hdate_struct ref;
    int days = 0;
    for (int year = 1900; year <= 2100; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const int last = QDate(year, month, 1).daysInMonth();
            for (int day = 1; day <= last; ++day, ++days) {
                hdate_set_gdate(&ref, day, month, year);
                cal.SetCivilDate(day, month, year);
                const int refMonth = ourMonth(ref.hd_mon);
                const int shownMonth = (refMonth == 12 && ref.hd_mon == 6) ? 13 : refMonth;
                ASSERT_EQ(cal.HebrewDay(), ref.hd_day) << year << '-' << month << '-' << day;
                ASSERT_EQ(cal.HebrewMonth(), shownMonth) << year << '-' << month << '-' << day;
                ASSERT_EQ(cal.HebrewYear(), ref.hd_year) << year << '-' << month << '-' << day;
                ASSERT_EQ(cal.Weekday(), ref.hd_dw) << year << '-' << month << '-' << day;

                back.SetHebrewDate(ref.hd_day, refMonth, ref.hd_year);
                ASSERT_EQ(back.CivilDay(), day);
                ASSERT_EQ(back.CivilMonth(), month);
                ASSERT_EQ(back.CivilYear(), year);
            }
        }
    }
    EXPECT_EQ(days, 73414);
}

TEST_F(ReferenceCalendar, PortionOfEverySaturdayInAndOutsideIsrael)
{
    for (int inIsrael : { 1, 0 }) {
        Vemora cal(inIsrael != 0);
        cal.SetCivilDate(6, 1, 1900); // a Saturday
        ASSERT_EQ(cal.Weekday(), 7);
        hdate_struct ref;
        int saturdays = 0;
        while (cal.CivilYear() <= 2100) {
            hdate_set_gdate(&ref, cal.CivilDay(), cal.CivilMonth(), cal.CivilYear());
            int expected = ourParsha(hdate_get_parasha(&ref, inIsrael ? 0 : 1));
            // libhdate names a portion for a Shabbat on 22 Tishrei; that day is Shemini Atzeret,
            // read as a festival in both settings.
            if (cal.HebrewMonth() == 7 && cal.HebrewDay() == 22)
                expected = -1;
            ASSERT_EQ(cal.Parsha(), expected) << "in Israel " << inIsrael << ' ' << cal.CivilYear() << '-'
                                              << cal.CivilMonth() << '-' << cal.CivilDay();
            // A Shabbat without a portion always carries a festival reading.
            if (expected < 0) {
                ASSERT_NE(cal.Moed(), 0);
            }
            cal.IncreaseDay(7);
            ++saturdays;
        }
        EXPECT_GT(saturdays, 10000);
    }
}

} // namespace
