#include "memberscontext.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "hebrewcalendar.h"

namespace members {

const HebrewCalendar& MembersContext::cal() const { return calendar ? *calendar : defaultCalendar(); }

int rtlFlags(int flags) { return gblnRTL ? flags | mdlGUI::vbMsgBoxRight | mdlGUI::vbMsgBoxRtlReading : flags; }

} // namespace members
