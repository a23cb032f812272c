#pragma once

#include "members/hebrewcalendar.h"

namespace testing_calendar {

// An independent Hebrew calendar computed from the molad arithmetic, to check the calendar
// library's answers that the members rules rely on.
class ArithmeticHebrewCalendar final : public members::HebrewCalendar
{
public:
    members::HebDate toHebrew(const QDate& civil) const override;
    QDate toCivil(const members::HebDate& hebrew) const override;
    bool isLeapYear(int year) const override;
    int monthLength(int month, int year) const override;
};

} // namespace testing_calendar
