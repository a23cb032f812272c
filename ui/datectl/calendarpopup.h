#pragma once

class QCalendarWidget;
class QDateTimeEdit;
class QLocale;

namespace datectl {
// Gives a date edit the program's one date form (numbers, the system's order) laid out left to
// right. The direction is set first: an edit lays out the sections of its form by the direction
// it has when the form is set, and a right-to-left edit would show 15/12/2026 as 2026/12/15. A
// date typed whole is taken as typed (acceptWholeDates).
void useDateForm(QDateTimeEdit* edit);
// A date edit as every dialog has it: the date form above and the calendar popup below.
void setUpDateEdit(QDateTimeEdit* edit);
// Turns on the edit's calendar popup and marks in it the weekend of the UI's locale: Friday and
// Saturday under the Hebrew UI, the calendar's own locale's weekend otherwise (the toolkit alone
// marks Saturday and Sunday whatever the locale).
void useCalendarPopup(QDateTimeEdit* edit);
// Makes the calendar wide enough for its locale's short day names ("יום א׳") to stand whole in its
// columns. The calendar popup of useCalendarPopup fits itself again whenever its locale or font
// changes.
void fitDayNames(QCalendarWidget* calendar);
// Marks exactly the days on which the locale does not work as the calendar's weekend.
void markWeekend(QCalendarWidget* calendar, const QLocale& locale);
} // namespace datectl
