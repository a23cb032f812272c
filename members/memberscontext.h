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

// What the members windows need of the rest of the program, handed in by whoever opens them.
struct MembersContext
{
    db::Database* db = nullptr; // the main database
    const HebrewCalendar* calendar = nullptr; // none: a calendar object of the library
    QString picFolder; // the program's pic folder
    QList<IdCaption> roles; // configured roles (ids 1-30)
    QList<IdCaption> mailingLists; // configured e-mail lists (ids 1-30)
    QList<IdCaption> portions; // bar/bat-mitzva portion list: ParashaID and name
    PortionOfShabbat portionOfShabbat; // the portion read on a Shabbat; empty: none proposed
    bool womenIncluded = false; // women take part in honours like men
    QString helpFile; // help file of the UI language
    std::function<void(const QString& topic)> showHelp; // opens the help file at a topic

    // Throws CalendarError when no calendar object can be created.
    const HebrewCalendar& cal() const;
    // The main database; throws db::DbError when none was handed in.
    db::Database& database() const;
};

// Message flags with right alignment and right-to-left reading added under the Hebrew UI.
int rtlFlags(int flags);

} // namespace members
