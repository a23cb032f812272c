/*
 * Reads and changes the links between rows of the Members table that make up a family group. A
 * relative points to the head through FatherID and carries a relation code in its own row, while
 * the spouse is named by SpouseID in the head's row. loadFamilyGroup gathers all this for display,
 * together with the members who could still be linked. The functions that write open a
 * transaction, fetch their rows through memberRow, which throws when a member is gone, and commit
 * last, so such a failure leaves before the commit.
 */
#include "grouping.h"

#include "core/db/columns/members.h"
#include "core/db/mdldb.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "core/vberror.h"
#include "platform/db/database.h"

#include <QSet>

#include <optional>

namespace members {

namespace {

constexpr int kMemberMissing = 4211;

// A member who is not in the database (deleted meanwhile) is told in the UI language with the
// member's number; missing, the step's own words, goes to the log.
db::Recordset memberRow(db::Database& database, int id, const QString& missing)
{
    db::Recordset rs = database.OpenRecordset(QStringLiteral("Select * from Members where MemberID=?"), { id });
    if (rs.Eof()) {
        // The number fills place 1 of the resource text. If that text comes out empty, the step's
        // own words are shown instead, so the error is not blank.
        const QString told = mdlGUI::FillSubject(mdlParashot::GetResString(kMemberMissing), QString::number(id), 1);
        throw VbError(-1, told.isEmpty() ? missing : told, missing + QStringLiteral(": "));
    }
    return rs;
}

QString missingRelative(int id)
{
    return QStringLiteral(" childID=") + QString::number(id) + QStringLiteral(" is not existing in member database");
}

// The relation code a stored value names (0-15): none for Null and for any other value (2.6, 99, -5,
// a text).
std::optional<int> relationCode(const QVariant& stored)
{
    const std::optional<qint32> code = mdlDB::storedCode(stored);
    if (!code || *code < 0 || *code > 15)
        return std::nullopt;
    return *code;
}

// The members the condition names; a relation that names no code is shown as stored and added to
// unread with the member's name.
QList<IdText> listed(db::Database& database, const QString& condition, const QVariantList& params, bool withRelation,
    QList<QPair<QString, QVariant>>* unread = nullptr)
{
    QList<IdText> out;
    db::Recordset rs = database.OpenSnapshot(QStringLiteral("SELECT MemberID, FirstName, Family, lng1 FROM Members ")
            + condition + QStringLiteral(" order by Family,FirstName "),
        params);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QVariant relation = rs.value(Members::Relation);
        const std::optional<int> read = relationCode(relation);
        // A code of -1 stands for no relation. It is used for lists that do not ask for relations
        // as well as for values that name none.
        const int r = withRelation ? read.value_or(-1) : -1;
        QString text = mdlGUI::FormatNameWithRelation(
            rs.value(QStringLiteral("FirstName")), rs.value(QStringLiteral("Family")), r);
        if (withRelation && !read && !vb::IsNull(relation)) {
            if (unread)
                unread->append({ text, relation });
            // The stored value isolated, so that a right-to-left item shows "-5" as it is, not "5-".
            text = mdlGUI::FillSubject(
                mdlGUI::FillTemplate(mdlParashot::GetResString(3179), text, 1), mdlDB::storedValueText(relation), 2);
        }
        out.append({ mdlDB::lngClearNull(rs.value(QStringLiteral("MemberID")), 0), text });
    }
    return out;
}

} // namespace

QString fullNameOf(db::Database& database, int memberId, const QString& missing)
{
    return mdlDB::GetGullName(memberRow(database, memberId, missing), true);
}

FamilyGroup loadFamilyGroup(db::Database& database, int headId)
{
    db::ReadTransaction burst(database);
    db::Recordset head = memberRow(database, headId, QStringLiteral("SW Error: Member cannot be found "));
    FamilyGroup g;
    g.fullName = mdlDB::GetGullName(head, true);
    g.headIsMale = mdlDB::boolClearNull(head.value(QStringLiteral("Gender")), false);
    const QVariant status = head.value(QStringLiteral("Marrid"));
    const std::optional<qint32> readStatus = mdlDB::storedCode(status);
    // A whole number outside 0 to 3, such as 99, still stands in maritalStatus, while a text
    // leaves 0 there. Callers need unreadStatus to tell either from a real status; Null gives 0
    // with unreadStatus unset.
    g.maritalStatus = readStatus.value_or(0);
    // A status that names none of the four (2.6, 99, a text) is named as stored.
    if ((!readStatus || *readStatus < 0 || *readStatus > 3) && !vb::IsNull(status))
        g.unreadStatus = status;
    g.storedSpouse = head.value(QStringLiteral("SpouseID"));
    g.spouseId = mdlDB::storedCode(g.storedSpouse).value_or(0);
    g.linked = listed(
        database, QStringLiteral(" where memberID<>? And FatherID=?"), { headId, headId }, true, &g.unreadRelations);
    // The ISNULL part is needed because comparing Null with a number is not true in SQL; without
    // it, members who belong to no group would be missing from the list.
    const QList<IdText> available = listed(database,
        QStringLiteral(" where memberID<>? And (FatherID<>? Or ISNULL(FatherID))"), { headId, headId }, false);
    // Members named as spouse by anyone but the head are taken out of the available list. For head
    // 5, if member 8 has SpouseID 12, then 12 is dropped, while the head's own spouse stays unless
    // another row names the same person.
    QSet<int> othersSpouses;
    db::Recordset spouses = database.OpenSnapshot(
        QStringLiteral("Select SpouseID from Members where Not IsNull(SpouseID) And MemberID<>?"), { headId });
    for (; !spouses.Eof(); spouses.MoveNext())
        if (const std::optional<qint32> spouse = mdlDB::storedCode(spouses.value(0)))
            othersSpouses.insert(*spouse);
    for (const IdText& entry : available)
        if (!othersSpouses.contains(entry.first))
            g.available.append(entry);
    return g;
}

QString spouseCandidateCondition(int headId)
{
    // The subquery must leave out Null spouses: a single Null in a Not In list keeps the condition
    // from being true for any row. The head's own row is excluded there, so the present spouse can
    // remain a candidate.
    return QStringLiteral("Marrid<>0 And Marrid<>2 And MemberID Not In (Select SpouseID from Members ")
        + QStringLiteral("where Not IsNull(SpouseID) And MemberID<>") + QString::number(headId) + QStringLiteral(")");
}

// Only the head's row is written; the spouse's own SpouseID is left alone. A spouseId of 0 is
// stored as 0, not as Null, and loadFamilyGroup gives spouseId 0 for both.
void setSpouse(db::Database& database, int headId, int spouseId)
{
    db::WriteTransaction txn(database);
    db::Recordset head = memberRow(database, headId,
        QStringLiteral(" m_lMemberID=") + QString::number(headId)
            + QStringLiteral(" is not existing in member database"));
    head.Edit();
    head.setValue(QStringLiteral("SpouseID"), spouseId);
    head.Update();
    txn.commit();
}

std::optional<OtherHead> otherHeadOf(db::Database& database, int memberId)
{
    db::Recordset member = memberRow(database, memberId, missingRelative(memberId));
    // A Null FatherID becomes -1 and is looked up like any other number. A father number without a
    // row gives an empty result rather than an error, unlike a missing member, for whom memberRow
    // throws.
    const int fatherId = mdlDB::codeClearNull(member.value(QStringLiteral("FatherID")), -1);
    db::Recordset head = database.OpenSnapshot(QStringLiteral("Select * from Members where memberID=?"), { fatherId });
    if (head.Eof())
        return std::nullopt;
    return OtherHead { fatherId, mdlDB::GetGullName(head, true) };
}

IdText linkRelative(db::Database& database, int headId, int memberId)
{
    db::WriteTransaction txn(database);
    db::Recordset head = memberRow(database, headId, QStringLiteral("This group manager member id is not found in db"));
    db::Recordset member = memberRow(database, memberId, QStringLiteral("New child is not found in db"));
    const QString name = mdlDB::GetGullName(member, true);
    // The code follows the member's gender: 7 for true, 8 for false. A Null gender counts as true
    // and so gives 7.
    const int relation = mdlDB::boolClearNull(member.value(QStringLiteral("Gender")), true) ? 7 : 8;
    member.Edit();
    member.setValue(QStringLiteral("FatherID"), headId);
    member.setValue(Members::Relation, relation);
    const QString text = mdlGUI::FormatNameWithRelation(
        member.value(QStringLiteral("FirstName")), member.value(QStringLiteral("Family")), relation);
    member.Update();

    const QString blessed = mdlDB::strClearNull(head.value(QStringLiteral("BlessedList")));
    // A blank list becomes just the name; otherwise the name is added after a comma and a space.
    const QString list = blessed.trimmed().isEmpty() ? name : blessed + QStringLiteral(", ") + name;
    const int size = head.Fields(QStringLiteral("BlessedList")).Size();
    // A list that would outgrow the field is left as it was, and the link is still made. With a
    // size of 50 and 45 characters stored, a name of 3 just fits (45+2+3=50), while one of 6 would
    // need 53 and is not added. A size of 0 or less counts as no limit.
    if (size <= 0 || list.size() <= size) {
        head.Edit();
        head.setValue(QStringLiteral("BlessedList"), list);
        head.Update();
    }
    txn.commit();
    return { memberId, text };
}

// Both the link and the relation code are set to Null, which makes the member eligible for the
// available list of loadFamilyGroup again. The name in the former head's BlessedList stays there.
QString unlinkRelative(db::Database& database, int memberId)
{
    db::WriteTransaction txn(database);
    db::Recordset member = memberRow(database, memberId, missingRelative(memberId));
    const QString name = mdlDB::GetGullName(member, true);
    member.Edit();
    member.setValue(QStringLiteral("FatherID"), QVariant());
    member.setValue(Members::Relation, QVariant());
    member.Update();
    txn.commit();
    return name;
}

// The code is stored without a range check, so callers must pass 0 to 15; relationOf reads any
// other number back as -1.
QString setRelation(db::Database& database, int memberId, int relation)
{
    db::WriteTransaction txn(database);
    db::Recordset member = memberRow(database, memberId, missingRelative(memberId));
    member.Edit();
    member.setValue(Members::Relation, relation);
    member.Update();
    txn.commit();
    return mdlGUI::FormatNameWithRelation(
        member.value(QStringLiteral("FirstName")), member.value(QStringLiteral("Family")), relation);
}

int relationOf(db::Database& database, int memberId)
{
    db::Recordset member = memberRow(database, memberId, QStringLiteral("not found in db"));
    const QVariant relation = member.value(Members::Relation);
    // Null is reported as 15, the same as a stored 15, while a value that names no code, such as
    // 99, gives -1. Callers have to expect -1 and not use it as a code.
    return vb::IsNull(relation) ? 15 : relationCode(relation).value_or(-1);
}

} // namespace members
