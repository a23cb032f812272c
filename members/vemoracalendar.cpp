/*
 * Each method sets a date in the one calendar object and reads the answer back, so even the const
 * methods change its state and calls on one instance must not overlap.
 */
#include "vemoracalendar.h"

#include "calendar/vemora.h"

VemoraHebrewCalendar::VemoraHebrewCalendar(bool inIsrael)
    : m_cal(std::make_unique<Vemora>(inIsrael))
{
}

VemoraHebrewCalendar::~VemoraHebrewCalendar() = default;

members::HebDate VemoraHebrewCalendar::toHebrew(const QDate& civil) const
{
    m_cal->setCivilDate(civil);
    return { m_cal->HebrewDay(), m_cal->HebrewMonth(), m_cal->HebrewYear() };
}

QDate VemoraHebrewCalendar::toCivil(const members::HebDate& hebrew) const
{
    m_cal->SetHebrewDate(hebrew.day, hebrew.month, hebrew.year);
    return m_cal->civilDate();
}

bool VemoraHebrewCalendar::isLeapYear(int year) const
{
    // The leap-year question takes no year, so a date in that year is set first.
    m_cal->SetHebrewDate(1, 7, year);
    return m_cal->HebLeapYear();
}

int VemoraHebrewCalendar::monthLength(int month, int year) const
{
    m_cal->SetHebrewDate(1, month, year);
    return m_cal->DaysInHebMonth(month);
}
