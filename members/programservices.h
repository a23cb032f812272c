#pragma once

#include "memberscontext.h"

#include <functional>

class clsAppConf;
namespace mdlDB {
class Filter;
}
class frmMembersList;

namespace membersview {

// The members context of the running program: the given main database, the calendar library, the pic
// folder, the roles and mailing lists of the configuration, the portion list with the festival entries, the
// bar/bat-mitzva portion of a Shabbat, the women setting and the help topics of the main window.
members::MembersContext programContext(const clsAppConf& conf, db::Database& mainDatabase);

// Removes the picture copies that killed member saves left in the program's pic folder (or puts in
// place the one whose row was committed in the main database); a failure is logged, never shown.
void settleProgramPictureCopies(db::Database& mainDatabase);

// Gives the members list the configuration's members filter: its condition, its clearing, and the
// record-set layer that runs the filtered query in the program's query dialect.
void useProgramFilter(frmMembersList& list, clsAppConf& conf, db::Database& mainDatabase);
// The same on a filter of the caller's, which outlives the list; the filter command opens the member
// filter dialog on it, with the configuration's mailing lists and roles and the database's members.
void useMembersFilter(frmMembersList& list, const clsAppConf& conf, db::Database& mainDatabase, mdlDB::Filter& filter);

} // namespace membersview
