#pragma once

class QCalendarWidget;
class QDateTimeEdit;
class QLocale;

namespace datectl {
// Turns on the edit's calendar popup and marks in it the weekend of the UI's locale: Friday and
// Saturday under the Hebrew UI, the calendar's own locale's weekend otherwise (the toolkit alone
// marks Saturday and Sunday whatever the locale).
void useCalendarPopup(QDateTimeEdit* edit);
// Marks exactly the days on which the locale does not work as the calendar's weekend.
void markWeekend(QCalendarWidget* calendar, const QLocale& locale);
} // namespace datectl
