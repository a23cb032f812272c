/*
 * Moves late-evening times to the next day before the Hebrew conversion.
 */
#include "hebrewcalendar.h"

namespace members {

HebDate hebrewOfEvening(const HebrewCalendar& cal, const QDateTime& value)
{
    // 22:59 keeps its date; 23:00 on 31 December gives 1 January.
    const QDate day = value.time().hour() >= 23 ? value.date().addDays(1) : value.date();
    return cal.toHebrew(day);
}

} // namespace members
