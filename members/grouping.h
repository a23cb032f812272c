#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

namespace db {
class Database;
}

// The family group of one family head: his spouse and the relatives linked to him. Every change
// is written at once; a change of several rows is one transaction. A missing row is a VbError
// with number -1, a description in the UI language naming the member's number, and the step's own
// words as its source.
namespace members {

using IdText = QPair<int, QString>;

struct FamilyGroup
{
    QString fullName; // the head's full name with the family name
    bool headIsMale = false; // Null or unreadable reads as false
    int maritalStatus = 0; // Null reads as 0 (single)
    int spouseId = 0; // Null reads as 0; -1 after the no-spouse choice
    QList<IdText> linked; // "family first (relation)", by family and first name; an unread relation as stored
    // A stored status that names no code (no whole number, a whole number none of the four statuses,
    // a text), which reads as the default above (a whole one as itself) and is kept as stored while
    // the user changes nothing: Null for none.
    QVariant unreadStatus;
    QVariant storedSpouse; // SpouseID as stored; one the spouse list cannot show is told
    // A linked member's "family first" and relation, for a relation that names no code (0-15).
    QList<QPair<QString, QVariant>> unreadRelations;
    QList<IdText> available; // "family first": neither the head, his relatives nor another head's spouse
};

// Throws VbError -1 when the head has no row.
FamilyGroup loadFamilyGroup(db::Database& database, int headId);

// The condition that leaves out every member recorded as the spouse in a row other than the
// head's (the head's own spouse stays a candidate).
QString spouseCandidateCondition(int headId);

// Stores the spouse (-1 for none) in the head's row only.
void setSpouse(db::Database& database, int headId, int spouseId);

// The head whose group the member is linked to, when that head exists.
struct OtherHead
{
    int id = 0;
    QString fullName;
};
std::optional<OtherHead> otherHeadOf(db::Database& database, int memberId);

// Links the member to the head: relation 7 (son) for a man or an unreadable gender, 8 (daughter)
// for a woman; appends the member's full name to the head's BlessedList when the list still fits
// its field. Both rows in one transaction. Returns the linked list entry "family first (relation)".
IdText linkRelative(db::Database& database, int headId, int memberId);

// Clears the member's link and relation; returns the member's full name.
QString unlinkRelative(db::Database& database, int memberId);

// Stores the relation code and returns the new list entry text.
QString setRelation(db::Database& database, int memberId, int relation);

// The stored relation: Null reads as 15, a value that names no code (0-15) as -1 (none).
int relationOf(db::Database& database, int memberId);

// The full name with the family name; throws VbError -1 when there is no row, with missing (the
// step's own words) for the log.
QString fullNameOf(db::Database& database, int memberId, const QString& missing);

} // namespace members
