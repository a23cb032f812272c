#include "widgettestenv.h"

#include "core/globals.h"
#include "ui/datectl/hebdatepicker.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QLocale>
#include <QTextCharFormat>

#include <gtest/gtest.h>

namespace {
// The days the civil date's calendar popup paints as the weekend.
QList<Qt::DayOfWeek> weekendOf(QCalendarWidget* calendar)
{
    QList<Qt::DayOfWeek> days;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        if (calendar->weekdayTextFormat(Qt::DayOfWeek(day)).foreground().color() == QColor(Qt::red))
            days << Qt::DayOfWeek(day);
    return days;
}
} // namespace

TEST(CalendarPopup, MarksTheWeekendOfTheUiLocale)
{
    ensureWidgetApplication();
    const QLocale system;
    struct Case
    {
        bool hebrewUi;
        QLocale::Language systemLanguage;
        QLocale::Territory systemTerritory;
        QList<Qt::DayOfWeek> weekend;
    } cases[] = {
        { true, QLocale::Hebrew, QLocale::Israel, { Qt::Friday, Qt::Saturday } },
        { true, QLocale::English, QLocale::UnitedStates, { Qt::Friday, Qt::Saturday } },
        { false, QLocale::English, QLocale::UnitedStates, { Qt::Saturday, Qt::Sunday } },
        { false, QLocale::Hebrew, QLocale::Israel, { Qt::Friday, Qt::Saturday } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Hebrew UI " << c.hebrewUi << ", system " << c.systemLanguage);
        gblnRTL = c.hebrewUi;
        QLocale::setDefault(QLocale(c.systemLanguage, c.systemTerritory));
        HebDatePicker picker;
        QDateTimeEdit* civil = picker.civilDateEdit();
        ASSERT_TRUE(civil->calendarPopup());
        EXPECT_EQ(weekendOf(civil->calendarWidget()), c.weekend);
    }
    gblnRTL = false;
    QLocale::setDefault(system);
}
