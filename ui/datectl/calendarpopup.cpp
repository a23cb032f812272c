#include "calendarpopup.h"

#include "core/globals.h"
#include "platform/db/jetdate.h"

#include <QBrush>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QLocale>
#include <QTextCharFormat>

namespace datectl {

void useDateForm(QDateTimeEdit* edit)
{
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setDisplayFormat(db::shortDateFormat());
}

void setUpDateEdit(QDateTimeEdit* edit)
{
    useDateForm(edit);
    useCalendarPopup(edit);
}

void useCalendarPopup(QDateTimeEdit* edit)
{
    edit->setCalendarPopup(true);
    QCalendarWidget* calendar = edit->calendarWidget();
    markWeekend(calendar, gblnRTL ? QLocale(QLocale::Hebrew, QLocale::Israel) : calendar->locale());
}

void markWeekend(QCalendarWidget* calendar, const QLocale& locale)
{
    const QList<Qt::DayOfWeek> workdays = locale.weekdays();
    QTextCharFormat weekend;
    weekend.setForeground(QBrush(Qt::red));
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
        const auto dayOfWeek = Qt::DayOfWeek(day);
        calendar->setWeekdayTextFormat(dayOfWeek, workdays.contains(dayOfWeek) ? QTextCharFormat() : weekend);
    }
}

} // namespace datectl
