/*
 * Makes calendar objects through one replaceable factory kept for the whole process; with none
 * set, creation throws error 429. The factory is looked up on each creation, so a replacement
 * serves the next calendar made.
 */
#include "datecalendar.h"

#include "core/globals.h"

#include <utility>

namespace {
DateCalendarFactory& factorySlot()
{
    static DateCalendarFactory factory;
    return factory;
}

std::unique_ptr<DateCalendar> createRegisteredCalendar()
{
    throw DateControlError(429, QStringLiteral("The calendar library is not registered"));
}
} // namespace

std::unique_ptr<DateCalendar> createDateCalendar()
{
    std::unique_ptr<DateCalendar> calendar = factorySlot() ? factorySlot()() : createRegisteredCalendar();
    if (!calendar)
        throw DateControlError(429, QStringLiteral("No calendar object could be created"));
    calendar->setInIsrael(g_bInIsrael);
    return calendar;
}

DateCalendarFactory setDateCalendarFactory(DateCalendarFactory factory)
{
    // The previous factory goes back to the caller, who can restore it later.
    return std::exchange(factorySlot(), std::move(factory));
}
