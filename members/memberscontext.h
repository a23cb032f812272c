#pragma once

#include "memberevents.h"
#include "platform/db/database.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace members {

class HebrewCalendar;

// An id and its caption: a configured role or mailing list, or an entry of the portion list.
using IdCaption = QPair<int, QString>;

// The configured roles and e-mail lists (ids 1-30) that a member may be given.
struct MemberLists
{
    QList<IdCaption> roles;
    QList<IdCaption> mailingLists;
};

// What the members windows need of the rest of the program, handed in by whoever opens them.
struct MembersContext
{
    // The main database the windows read and write; it outlives the context.
    explicit MembersContext(db::Database& mainDatabase)
        : m_db(&mainDatabase)
    {
    }

    const HebrewCalendar* calendar = nullptr; // none: a calendar object of the library
    QString picFolder; // the program's pic folder
    // The roles and e-mail lists as the settings hold them now; a card reads them when it opens, so
    // that lists added in the settings are offered at once. Empty: none.
    std::function<MemberLists()> memberLists;
    QList<IdCaption> portions; // bar/bat-mitzva portion list: ParashaID and name
    PortionOfShabbat portionOfShabbat; // the portion read on a Shabbat; empty: none proposed
    bool womenIncluded = false; // women take part in honours like men
    QString helpFile; // help file of the UI language
    std::function<void(const QString& topic)> showHelp; // opens the help file at a topic

    // Throws CalendarError when no calendar object can be created.
    const HebrewCalendar& cal() const;
    db::Database& database() const { return *m_db; }

private:
    db::Database* m_db; // never null; a pointer so that the context can be copied
};

// Message flags with right alignment and right-to-left reading added under the Hebrew UI.
int rtlFlags(int flags);

} // namespace members
