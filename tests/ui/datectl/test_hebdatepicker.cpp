/*
 * Checks that the picker keeps its civil date box, Hebrew day and month lists, year arrows and
 * evening toggle in step. Initialize fills the parts from one date and time; after that a change
 * in one part recomputes the civil date or the Hebrew parts. The chosen Hebrew day and month are
 * held apart from the civil date, so they can name a day that the year lacks while the civil date
 * falls on the nearest real one. Months count from Nisan as 1, with 12 and 13 for the two Adars.
 */
#include "widgettestenv.h"

#include "core/globals.h"
#include "ui/datectl/hebdatepicker.h"
#include "ui/datectl/hebdatetoggle.h"
#include "ui/datectl/updown.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// What a user's choice in a drop-down list does: the item becomes current and activated is raised.
void choose(QComboBox* combo, int index)
{
    // This alone does not raise activated, so the next line sends it, after the index is in place
    // for the slots to read.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

QDateTime at(int y, int m, int d, int hour = 0) { return QDateTime(QDate(y, m, d), QTime(hour, 0)); }
} // namespace

class HebDatePickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureWidgetApplication();
        gblnRTL = false;
    }
    // Compares the stored numbers with what the widgets show. Days and months count from 1 but
    // list rows from 0, so 14 Adar II is day row 13 and month row 12.
    void expectHebrew(int day, int month, int year)
    {
        EXPECT_EQ(picker.HebDayID(), day);
        EXPECT_EQ(picker.HebMonthID(), month);
        EXPECT_EQ(picker.HebYearID(), year);
        EXPECT_EQ(picker.dayCombo()->currentIndex(), day - 1);
        EXPECT_EQ(picker.monthCombo()->currentIndex(), month - 1);
        EXPECT_EQ(picker.yearUpDown()->value(), year);
        EXPECT_EQ(picker.yearLabel()->text(), QString::number(year));
    }
    // Declared before the picker so that it is constructed first and destroyed last; a widget
    // cannot be created without a running QApplication.
    WidgetApplication app;
    HebDatePicker picker;
};

TEST_F(HebDatePickerTest, InitializeShowsTheDateInEveryPartWithoutReactingToItself)
{
    picker.Initialize(at(2024, 10, 2, 23));
    EXPECT_EQ(picker.civilDateEdit()->date(), QDate(2024, 10, 2));
    expectHebrew(1, 7, 5785); // the evening belongs to the next civil day
    EXPECT_EQ(picker.CivDate(), at(2024, 10, 2, 23)) << "filling the parts must not recompute the civil date";
    EXPECT_EQ(picker.dayCombo()->count(), 30);
    EXPECT_EQ(picker.monthCombo()->count(), 13);
    // The item data counts from 0 like the row, so day 30 carries 29.
    EXPECT_EQ(picker.dayCombo()->itemData(29).toInt(), 29);
    EXPECT_EQ(picker.HebDay(), "1");
    EXPECT_EQ(picker.HebMonth(), "7");
    EXPECT_EQ(picker.HebYear(), "5785");

    picker.setIsHebrew(true); // digits still: the UI is left-to-right
    EXPECT_EQ(picker.HebYear(), "5785");
    EXPECT_EQ(picker.CivDate(), at(2024, 10, 2, 23));

    gblnRTL = true;
    // Hebrew letters need both the right-to-left flag and this setting. It is applied again after
    // the flag changes. The letters read 5 for the thousands, then 400 + 300 + 80 + 5 = 785.
    picker.setIsHebrew(true);
    EXPECT_EQ(picker.HebYear(), QString::fromUtf8("ה'תשפ''ה"));
    picker.setIsHebrew(false);
    EXPECT_EQ(picker.HebYear(), "5785");
    EXPECT_EQ(picker.HebYearID(), 5785);
    gblnRTL = false;
}

// The start date only fixes the Hebrew year: 1 January 2025 lies in 5785, a common year, and 1
// January 2024 in 5784, a leap year. Month and day are then chosen as a user would, and the civil
// date must follow.
TEST_F(HebDatePickerTest, AdarChoicesFollowTheYear)
{
    struct Case
    {
        const char* what;
        QDateTime start;
        int month, day;
        QDate civil;
    } cases[] = {
        { "Adar I of a common year is its one Adar", at(2025, 1, 1), 12, 14, QDate(2025, 3, 14) },
        { "Adar II of a common year is its one Adar", at(2025, 1, 1), 13, 14, QDate(2025, 3, 14) },
        { "Adar I of a leap year", at(2024, 1, 1), 12, 14, QDate(2024, 2, 23) },
        { "Adar II of a leap year", at(2024, 1, 1), 13, 14, QDate(2024, 3, 24) },
        { "day 30 of Adar I in a leap year exists", at(2024, 1, 1), 12, 30, QDate(2024, 3, 10) },
        { "day 30 of Adar II becomes the 29th", at(2024, 1, 1), 13, 30, QDate(2024, 4, 8) },
        { "day 30 of Iyar becomes the 29th", at(2025, 1, 1), 2, 30, QDate(2025, 5, 27) },
    };
    for (const auto& c : cases) {
        picker.Initialize(c.start);
        choose(picker.monthCombo(), c.month - 1);
        choose(picker.dayCombo(), c.day - 1);
        EXPECT_EQ(picker.civilDateEdit()->date(), c.civil) << c.what;
        EXPECT_EQ(picker.CivDate(), QDateTime(c.civil, QTime(0, 0))) << c.what;
        EXPECT_EQ(picker.HebMonthID(), c.month) << c.what << ": the choice is kept";
        // Only the civil date is clamped. For 30 Iyar 5785 it becomes 27 May, the 29th, while the
        // picker still reports day 30.
        EXPECT_EQ(picker.HebDayID(), c.day) << c.what << ": the choice is kept";
        EXPECT_EQ(picker.dayCombo()->currentIndex(), c.day - 1) << c.what;
    }
    // Shown again from the civil date, a common year's Adar reads as month 13.
    picker.Initialize(at(2025, 3, 14));
    expectHebrew(14, 13, 5785);
}

TEST_F(HebDatePickerTest, CivilDateChosenByTheUserMovesTheHebrewParts)
{
    picker.Initialize(at(2024, 1, 1));
    picker.civilDateEdit()->setDate(QDate(2024, 10, 3));
    expectHebrew(1, 7, 5785);
    // The same Hebrew day as 2 October at 23:00, but a date picked in the civil box counts as a
    // day value at midnight.
    EXPECT_EQ(picker.CivDate(), at(2024, 10, 3));
}

TEST_F(HebDatePickerTest, YearArrowsKeepTheChosenDayAndMonth)
{
    picker.Initialize(at(2024, 3, 24)); // 14 Adar II 5784
    picker.yearUpDown()->upButton()->click();
    EXPECT_EQ(picker.HebYearID(), 5785);
    EXPECT_EQ(picker.yearLabel()->text(), "5785");
    EXPECT_EQ(picker.civilDateEdit()->date(), QDate(2025, 3, 14)) << "Adar II becomes the Adar of a common year";

    picker.Initialize(at(2024, 3, 10)); // 30 Adar I 5784
    picker.yearUpDown()->upButton()->click();
    EXPECT_EQ(picker.civilDateEdit()->date(), QDate(2025, 3, 29)) << "30 Adar clamped to the 29th";
    picker.yearUpDown()->downButton()->click();
    // The second click passes through leap year 5784 into common year 5783, where the Adar of 29
    // days clamps day 30 again.
    picker.yearUpDown()->downButton()->click();
    EXPECT_EQ(picker.HebYearID(), 5783);
    EXPECT_EQ(picker.civilDateEdit()->date(), QDate(2023, 3, 22)) << "29 Adar 5783";
}

TEST_F(HebDatePickerTest, ToggleAndComboChoicesWorkTogether)
{
    picker.setShowHebDateToggle(true);
    EXPECT_TRUE(picker.ShowHebDateToggle());
    picker.Initialize(at(2024, 10, 2));
    expectHebrew(29, 6, 5784);

    picker.toggle()->toggleButton()->click(); // evening: the next day's Hebrew date
    expectHebrew(1, 7, 5785);
    // The evening changes only the time to 23:00, so the civil box stays on 2 October although the
    // Hebrew date moves on.
    EXPECT_EQ(picker.civilDateEdit()->date(), QDate(2024, 10, 2));
    EXPECT_EQ(picker.CivDate(), at(2024, 10, 2, 23));

    choose(picker.dayCombo(), 1); // 2 Tishrei 5785, chosen in the evening: back to a day value
    EXPECT_EQ(picker.CivDate(), at(2024, 10, 4));
    EXPECT_FALSE(picker.toggle()->showsEveningIcon());

    // Two clicks go to 23:00 and back to midnight. Ending on 4 October shows that the toggle took
    // over the date chosen in the list and did not keep 2 October.
    picker.toggle()->toggleButton()->click();
    picker.toggle()->toggleButton()->click();
    expectHebrew(2, 7, 5785);
    EXPECT_EQ(picker.CivDate(), at(2024, 10, 4));
}

TEST_F(HebDatePickerTest, ToggleIsHiddenAtCreation)
{
    EXPECT_FALSE(picker.ShowHebDateToggle());
    EXPECT_FALSE(picker.IsHebrew());
}

TEST_F(HebDatePickerTest, FlipMirrorsThePartsInsideTheFrame)
{
    gblnRTL = true;
    picker.FlipUserControl();
    auto* year = picker.findChild<QLabel*>("lblYear");
    ASSERT_NE(year, nullptr);
    // A mirrored left edge is the container's width less the part's old left edge and its width.
    // Here that gives 2145 twips, or 143 pixels at 15 twips each.
    EXPECT_EQ(year->x(), qRound(2145 / 15.0)) << "3000 - 120 - 735 twips inside the frame";
    EXPECT_EQ(picker.yearLabel()->x(), qRound(120 / 15.0)) << "1335 - 120 - 1095 twips inside the year box";
    EXPECT_EQ(picker.toggle()->x(), qRound(20 / 15.0));
    EXPECT_EQ(picker.dayCombo()->layoutDirection(), Qt::RightToLeft);
    gblnRTL = false;
}
