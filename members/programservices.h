#pragma once

#include "memberscontext.h"

#include <functional>

class clsAppConf;
namespace mdlDB {
class Filter;
}
class frmMembersList;

namespace membersview {

// The members context of the running program: the main database, the calendar library, the pic
// folder, the roles and mailing lists of the configuration, the portion list with the festival entries, the
// bar/bat-mitzva portion of a Shabbat, the women setting and the help topics of the main window.
members::MembersContext programContext(const clsAppConf& conf);

// Removes the picture copies that killed member saves left in the program's pic folder (or puts in
// place the one whose row was committed); a failure is logged, never shown.
void settleProgramPictureCopies();

// Gives the members list the configuration's members filter: its condition, its clearing, and the
// record-set layer that runs the filtered query in the program's query dialect.
void useProgramFilter(frmMembersList& list, clsAppConf& conf);
// The same on a filter of the caller's, which outlives the list; the filter command opens the member
// filter dialog on it, with the configuration's mailing lists and roles.
void useMembersFilter(frmMembersList& list, const clsAppConf& conf, mdlDB::Filter& filter);

} // namespace membersview
