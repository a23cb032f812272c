#pragma once

#include "core/db/filter.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace db {
class Database;
}

// The member filter: what the user chose in the member filter dialog, and the filter those choices
// make, which the members list and the member reports read (see mdlDB::sqlCondition): one condition
// per criterion joined by And, the mailing lists as one bracketed Or-chain.
namespace members {

using IdText = QPair<int, QString>;

struct MemberFilterChoices
{
    bool tableMode = false; // the members list's own filter: mailing lists offered, all types by default
    bool balanceShown = false; // the balance choice is offered (member reports of types 0, 1 and 3)
    bool emptySheetShown = false; // the compact layout with the empty-sheet choice (member details sheet)
    bool emptySheet = false; // one empty registration sheet is asked for

    QList<int> mailingLists; // chosen mailing-list ids, in list order
    enum class Email { Any, With, Without } email = Email::Any;
    QList<IdText> members; // chosen members (id, list text), in list order
    bool withFamily = false; // the one chosen family head's linked relatives too
    int fromAge = -1; // -1: all ages
    int toAge = -1;
    QList<IdText> memberTypes; // chosen membership types (0-2, text), in list order
    int minyan = -1; // -1: all minyans
    QString minyanText;
    bool familyHead = false;
    // The minyan roles: one flag of the radio group, or a configured role (id 1-30).
    enum class RoleFlag {
        None,
        Hazan,
        KoreBeHaftora,
        VIP,
        AmotaMember,
        DevarTora,
        KoreBeTora
    } roleFlag
        = RoleFlag::None;
    int role = -1;
    int maritalStatus = -1; // 0-3
    int tribe = -1; // 0 Cohen, 1 Levi, 2 Israel
    int gender = -1; // 1 men, 0 women
    int balance = 0; // -1 negative balances only, 1 credit balances only
};

// The age range is refused (UI text 2451) when both ages are chosen and the first is the greater.
bool isAgeRangeValid(int fromAge, int toAge);

// The filter of the choices. The ages are counted in Hebrew years back from today; a chosen family is
// read from the database. Errors of the database or the calendar reach the caller.
mdlDB::Filter buildMemberFilter(const MemberFilterChoices& choices, db::Database& database, const QDate& today);

} // namespace members
