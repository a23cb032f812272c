#include "memberscontext.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "vemoracalendar.h"

#include <memory>

namespace members {

const HebrewCalendar& MembersContext::cal() const
{
    if (calendar)
        return *calendar;
    // One calendar object of the library for the windows opened without one.
    static std::unique_ptr<VemoraHebrewCalendar> fallback;
    if (!fallback)
        fallback = std::make_unique<VemoraHebrewCalendar>(g_bInIsrael);
    return *fallback;
}

int rtlFlags(int flags) { return gblnRTL ? flags | mdlGUI::vbMsgBoxRight | mdlGUI::vbMsgBoxRtlReading : flags; }

} // namespace members
