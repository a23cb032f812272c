#pragma once

#include "memberscontext.h"

#include <functional>

namespace mdlDB {
class Filter;
}
class frmMembersList;

namespace membersview {

// The members context of the running program: the main database, the calendar library, the pic
// folder, the configured roles and mailing lists, the portion list with the festival entries, the
// bar/bat-mitzva portion of a Shabbat, the women setting and the help topics of the main window.
members::MembersContext programContext();

// Removes the picture copies that killed member saves left in the program's pic folder (or puts in
// place the one whose row was committed); a failure is logged, never shown.
void settleProgramPictureCopies();

// Gives the members list the program's members filter: its condition, its clearing, and the
// record-set layer that runs the filtered query in the program's query dialect.
void useProgramFilter(frmMembersList& list);
// The same on a filter of the caller's (none: the list is not filtered); the filter command opens
// the member filter dialog on it.
void useMembersFilter(frmMembersList& list, std::function<mdlDB::Filter*()> filter);

} // namespace membersview
