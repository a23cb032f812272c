/*
 * Sets up date edits so that their form, popup width and weekend colours follow the locale.
 * setUpDateEdit works in a fixed order: the date form first, since Qt hands out a calendar widget
 * only for an edit whose form has date sections, then the popup. The popup's calendar is fitted at
 * once, and later by an event filter that watches it.
 */
#include "calendarpopup.h"
#include "wholedatetyping.h"

#include "core/globals.h"
#include "platform/db/jetdate.h"

#include <QBrush>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFontMetrics>
#include <QLocale>
#include <QTextCharFormat>

#include <algorithm>

namespace datectl {

namespace {
// Fits the calendar to its day headings whenever its locale or font changes.
class DayNamesFit : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::LocaleChange:
        case QEvent::FontChange:
            // Fitting only sets a minimum width, which raises neither of these events, so the
            // filter does not set itself off.
            fitDayNames(static_cast<QCalendarWidget*>(watched));
            break;
        default:
            break;
        }
        return false;
    }
};
} // namespace

void useDateForm(QDateTimeEdit* edit)
{
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setDisplayFormat(db::shortDateFormat());
    acceptWholeDates(edit);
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
    fitDayNames(calendar);
    // The calendar is the filter's parent and deletes it.
    calendar->installEventFilter(new DayNamesFit(calendar));
}

void fitDayNames(QCalendarWidget* calendar)
{
    const QLocale locale = calendar->locale();
    const QFontMetrics metrics(calendar->font());
    int widest = 0;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        widest = std::max(widest, metrics.horizontalAdvance(locale.dayName(day, QLocale::ShortFormat)));
    // Shown week numbers take an eighth column.
    const int columns = calendar->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 7 : 8;
    // The calendar sizes its columns to the names with too little room for the margins its cells
    // paint: a Hebrew name ("יום א׳") lost its ends.
    constexpr int kCellMargins = 16;
    // With a widest name of 30 pixels and no week numbers: 7 * (30 + 16) = 322.
    calendar->setMinimumWidth(columns * (widest + kCellMargins));
}

void markWeekend(QCalendarWidget* calendar, const QLocale& locale)
{
    const QList<Qt::DayOfWeek> workdays = locale.weekdays();
    QTextCharFormat weekend;
    weekend.setForeground(QBrush(Qt::red));
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
        const auto dayOfWeek = Qt::DayOfWeek(day);
        // Workdays get an empty format instead of being skipped, which clears the red that Qt
        // gives Sunday by default.
        calendar->setWeekdayTextFormat(dayOfWeek, workdays.contains(dayOfWeek) ? QTextCharFormat() : weekend);
    }
}

} // namespace datectl
