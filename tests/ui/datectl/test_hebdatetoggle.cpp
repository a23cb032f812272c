/*
 * Checks the small control that shows a civil date's Hebrew day and switches between day and
 * evening. A value set from code goes through setSelectedDate, which recomputes the Hebrew day,
 * month and year and the icon without raising Toggled; a click rewrites the time and does raise
 * it. From 23:00 on, a value belongs to the next Hebrew day. A null value is allowed and makes the
 * button do nothing.
 */
#include "widgettestenv.h"

#include "core/globals.h"
#include "ui/datectl/hebdatetoggle.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

class HebDateToggleTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureWidgetApplication(); }
    WidgetApplication app;
};

// One toggle takes the cases in turn, so evening and day values also have to replace each other
// properly. The rows at 22:59 and 23:00 pin the limit, and 23:45 shows that the given minutes are
// kept.
TEST_F(HebDateToggleTest, DayAndEveningValuesGiveTheirHebrewDay)
{
    struct Case
    {
        QDateTime value;
        int day, month, year;
        bool eveningIcon;
    } cases[] = {
        { QDateTime(QDate(2024, 10, 2), QTime(0, 0)), 29, 6, 5784, false }, // 29 Elul
        { QDateTime(QDate(2024, 10, 2), QTime(23, 0)), 1, 7, 5785, true }, // after nightfall: Rosh Hashana
        { QDateTime(QDate(2024, 10, 2), QTime(23, 45)), 1, 7, 5785, true },
        { QDateTime(QDate(2024, 10, 2), QTime(22, 59)), 29, 6, 5784, false },
        { QDateTime(QDate(2025, 3, 14), QTime(10, 30)), 14, 13, 5785, false }, // Adar of a common year
        { QDateTime(QDate(2024, 2, 23), QTime(0, 0)), 14, 12, 5784, false }, // Adar I of a leap year
        { QDateTime(QDate(2024, 3, 24), QTime(0, 0)), 14, 13, 5784, false }, // Adar II
    };
    HebDateToggle toggle;
    int toggled = 0;
    QObject::connect(&toggle, &HebDateToggle::Toggled, [&] { ++toggled; });
    for (const auto& c : cases) {
        toggle.setSelectedDate(c.value);
        EXPECT_EQ(toggle.HebDayID(), c.day) << c.value.toString().toStdString();
        EXPECT_EQ(toggle.HebMonthID(), c.month) << c.value.toString().toStdString();
        EXPECT_EQ(toggle.HebYearID(), c.year) << c.value.toString().toStdString();
        EXPECT_EQ(toggle.showsEveningIcon(), c.eveningIcon) << c.value.toString().toStdString();
        EXPECT_EQ(toggle.SelectedDate().toDateTime(), c.value);
    }
    EXPECT_EQ(toggled, 0) << "a value set from code raises no Toggled";
}

TEST_F(HebDateToggleTest, ClickSwitchesBetweenMidnightAndElevenPm)
{
    HebDateToggle toggle;
    int toggled = 0;
    QObject::connect(&toggle, &HebDateToggle::Toggled, [&] { ++toggled; });
    // The odd time shows that a click does not remember it: 10:30:15 becomes 23:00:00, and the
    // second click gives midnight, not 10:30:15.
    toggle.setSelectedDate(QDateTime(QDate(2024, 10, 2), QTime(10, 30, 15)));
    toggle.toggleButton()->click();
    EXPECT_EQ(toggle.SelectedDate().toDateTime(), QDateTime(QDate(2024, 10, 2), QTime(23, 0)));
    EXPECT_EQ(toggle.HebYearID(), 5785);
    EXPECT_TRUE(toggle.showsEveningIcon());
    toggle.toggleButton()->click();
    EXPECT_EQ(toggle.SelectedDate().toDateTime(), QDateTime(QDate(2024, 10, 2), QTime(0, 0)));
    EXPECT_EQ(toggle.HebYearID(), 5784);
    EXPECT_FALSE(toggle.showsEveningIcon());
    EXPECT_EQ(toggled, 2);

    // Any time from 23:00 on counts as evening, so the first click here leads to midnight and not
    // to 23:00.
    toggle.setSelectedDate(QDateTime(QDate(2024, 10, 2), QTime(23, 45)));
    toggle.toggleButton()->click();
    EXPECT_EQ(toggle.SelectedDate().toDateTime(), QDateTime(QDate(2024, 10, 2), QTime(0, 0)));
}

TEST_F(HebDateToggleTest, NullEmptiesTheTextKeepsTheDateAndIgnoresClicks)
{
    // SetUp in this fixture leaves the direction flag alone, and the digits expected in the label
    // depend on it.
    gblnRTL = false;
    HebDateToggle toggle;
    toggle.setSelectedDate(QDateTime(QDate(2025, 3, 14), QTime(0, 0)));
    EXPECT_TRUE(toggle.hebDateLabel()->text().endsWith(" , 5785")) << "digits in a left-to-right UI";
    int toggled = 0;
    QObject::connect(&toggle, &HebDateToggle::Toggled, [&] { ++toggled; });
    toggle.setSelectedDate(QVariant());
    EXPECT_FALSE(toggle.SelectedDate().isValid());
    EXPECT_TRUE(toggle.hebDateLabel()->text().isEmpty());
    // The null clears the text and the selected value, but the numbers of 14 Adar 5785 stay
    // readable.
    EXPECT_EQ(toggle.HebDayID(), 14);
    EXPECT_EQ(toggle.HebMonthID(), 13);
    EXPECT_EQ(toggle.HebYearID(), 5785);
    toggle.toggleButton()->click();
    EXPECT_FALSE(toggle.SelectedDate().isValid());
    EXPECT_EQ(toggled, 0);
}

TEST_F(HebDateToggleTest, StartsOnTodayAsADayValueWithTheTextShownButFlagClear)
{
    HebDateToggle toggle;
    EXPECT_EQ(toggle.SelectedDate().toDateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_FALSE(toggle.showHebDate());
    // isHidden is used because the toggle itself is never shown, so isVisible would be false for
    // the label in either state.
    EXPECT_FALSE(toggle.hebDateLabel()->isHidden());
    // The flag is already false here, yet the label must still disappear; a setter that returned
    // early on an unchanged value would fail.
    toggle.setShowHebDate(false);
    EXPECT_TRUE(toggle.hebDateLabel()->isHidden());
}

TEST_F(HebDateToggleTest, FlipMirrorsThePartsAgainstTheDesignWidth)
{
    gblnRTL = true;
    HebDateToggle toggle;
    // 3060 twips are 204 pixels. Mirrored against the actual 40 pixels, the label would land at 40
    // - 40 - 158 = -158 instead of 6.
    toggle.resize(40, 30); // narrower than its design: the parts still mirror against 3060 twips
    toggle.FlipUserControl();
    EXPECT_EQ(toggle.hebDateLabel()->x(), 6); // 3060 - 600 - 2370 = 90 twips
    EXPECT_EQ(toggle.toggleButton()->x(), 204 - 3 - 29);
    gblnRTL = false;
}
