#pragma once

#include "hebrewcalendar.h"

#include <memory>

class Vemora;

// The Hebrew calendar of the calendar library, reached through one calendar object created by
// class id. Creating it throws CalendarError when the library is not registered.
class VemoraHebrewCalendar final : public members::HebrewCalendar
{
public:
    explicit VemoraHebrewCalendar(bool inIsrael);
    ~VemoraHebrewCalendar() override;

    members::HebDate toHebrew(const QDate& civil) const override;
    QDate toCivil(const members::HebDate& hebrew) const override;
    bool isLeapYear(int year) const override;
    int monthLength(int month, int year) const override;

private:
    std::unique_ptr<Vemora> m_cal;
};
