/*
 * Turns a draft of an honour into stored rows: it checks the draft, works out the civil date from
 * the year and reading, and adds, updates or deletes rows of AliyotMgmt. Adding can also store a
 * pledge in Accountancy within the same transaction; updating and deleting leave Accountancy
 * alone. The write functions do not call validateHonour: it returns a refusal for a bad draft,
 * while fillHonour throws when a needed id is missing. Columns named in the draft's keptAsStored
 * pass both without a chosen id and are not written.
 */
#include "honours/honourrecord.h"

#include "calendar/vemora.h"
#include "core/db/columns/accountancy.h"
#include "core/db/ledgerrule.h"
#include "core/db/mdldb.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "core/vberror.h"
#include "platform/db/database.h"

#include <QList>

#include <cmath>

namespace honours {

// The year and parashaId are looked up as a festival or as a weekly portion, depending on
// byFestival. The day offset counts for festivals only, and zero or a negative offset leaves the
// looked-up date as it is.
QDate ComputeHonourDate(const HonourReading& reading, bool inIsrael)
{
    Vemora cal(inIsrael);
    if (reading.byFestival) {
        cal.GetMoedDate(reading.year, reading.parashaId);
        if (reading.festivalDayOffset > 0)
            cal.IncreaseDay(reading.festivalDayOffset);
    } else {
        cal.GetParashaDate(reading.year, reading.parashaId);
    }
    return cal.civilDate();
}

// Tells apart list entries that carry the same reading id. Index 0 has no entry before it to
// repeat, so it gets 0 just as an index outside the list does.
int festivalDayOffset(const QList<int>& itemData, int index, bool inIsrael)
{
    if (index <= 0 || index >= itemData.size())
        return 0;
    // Counts the run of equal ids ending at index, itself included. With kPesachReading at 4 and
    // 5, index 4 gives 1 and so offset 0; index 5 gives 2 and so offset 6 in Israel, 5 elsewhere.
    int same = 0;
    for (int i = index; i >= 0 && itemData[i] == itemData[index]; --i)
        ++same;
    if (itemData[index] == kPesachReading && same >= 2)
        return inIsrael ? 6 : 5;
    return 0;
}

std::optional<double> pledgeAmount(const QString& text) { return vb::readNumber(text); }

// Returns the first refusal in the order member, reading, type, amount, or nullopt when the draft
// passes.
std::optional<HonourRefusal> validateHonour(const HonourDraft& draft, HonourKind kind, int maxAmount)
{
    const auto kept = [&](const char* column) { return draft.keptAsStored.contains(QString::fromLatin1(column)); };
    if (!draft.memberId && !kept("MemberID"))
        return HonourRefusal { HonourRefusal::Member, 1950 };
    if (!draft.parashaId && !kept("ParashaID"))
        return HonourRefusal { HonourRefusal::Reading, draft.reading.byFestival ? 3002 : 1946 };
    // A type none is chosen for is asked for; the editor, which lists aliyot and honours together,
    // asks for an honour.
    if (!draft.typeId && !kept("AliyaTypeID"))
        return HonourRefusal { HonourRefusal::Type, kind == HonourKind::Aliya ? 1955 : 1956 };
    // HonourKind::Any ends here, so its amount text is not checked.
    if (kind == HonourKind::Any)
        return std::nullopt;
    // A blank amount passes, as an honour needs no pledge. The lower bound is tested after
    // rounding to hundredths: 0.004 becomes 0 and is refused, 0.006 becomes 0.01 and passes. The
    // upper bound is tested unrounded, so with a maximum of 100 an amount of 100.004 is refused.
    if (!draft.amountText.trimmed().isEmpty()) {
        const std::optional<double> amount = pledgeAmount(draft.amountText);
        if (!amount || std::round(*amount * 100) / 100 <= 0 || *amount > maxAmount)
            return HonourRefusal { HonourRefusal::Amount, 1968 };
    }
    return std::nullopt;
}

// True only when a head id is present as well, which is what lets addHonour dereference
// familyHeadId.
bool pledgeGoesToFamilyHead(const HonourDraft& draft) { return draft.pledgeToFamilyHead && draft.familyHeadId; }

// Gives "type,reading", or "member,type,reading,year" for four parts, with no space after the
// commas.
QString defaultComment(const HonourDraft& draft, bool fourParts)
{
    const QString twoParts = draft.typeText + QLatin1Char(',') + draft.readingText;
    if (!fourParts)
        return twoParts;
    return draft.memberName + QLatin1Char(',') + twoParts + QLatin1Char(',') + draft.yearText;
}

// Gives nullopt when the member, his head's id or the head's own row is missing. The name is built
// from the head's row.
std::optional<FamilyHead> familyHeadOf(db::Database& db, int memberId)
{
    db::Recordset member = db.OpenSnapshot(QStringLiteral("Select * from members where memberID=?"), { memberId });
    if (member.Eof())
        return std::nullopt;
    // A stored head that is no whole number (a text, a number beyond one) names no member.
    const int headId = mdlDB::codeClearNull(member.value(QStringLiteral("FatherID")), -1);
    if (headId < 0)
        return std::nullopt;
    db::Recordset head = db.OpenSnapshot(QStringLiteral("Select * from members where memberID=?"), { headId });
    if (head.Eof())
        return std::nullopt;
    return FamilyHead { headId, mdlDB::GetGullName(head, true) };
}

namespace {

// Needs a recordset already in AddNew or Edit, and leaves Update to the caller. A throw here comes
// before the caller's commit.
void fillHonour(db::Recordset& rs, const HonourDraft& draft, const QString& comment, const QVariant& date)
{
    // A kept column is not written: the row keeps what it holds, which is what the editor read.
    const auto set = [&](const char* column, const QVariant& value) {
        const QString name = QString::fromLatin1(column);
        if (!draft.keptAsStored.contains(name))
            rs.setValue(name, value);
    };
    if (!draft.keptAsStored.contains(QStringLiteral("MemberID"))) {
        if (!draft.memberId)
            throw db::DbError(QStringLiteral("No member is chosen."));
        // The member the row held keeps the name stored when he was chosen (the list's name of him
        // may have changed since, or the stored name may hold none).
        if (!mdlDB::codeAsRead(draft.asRead, QStringLiteral("MemberID"), *draft.memberId)) {
            set("MemberName", draft.memberName);
            set("MemberID", *draft.memberId);
        }
    }
    // Past this test the -1 fallback below is never stored: without an id the column is a kept
    // one, which set skips. The type below works the same way.
    if (!draft.parashaId && !draft.keptAsStored.contains(QStringLiteral("ParashaID")))
        throw db::DbError(QStringLiteral("No reading is chosen."));
    set("ParashaID", draft.parashaId.value_or(-1));
    set("AliyaYear", draft.reading.year);
    if (!draft.typeId && !draft.keptAsStored.contains(QStringLiteral("AliyaTypeID")))
        throw db::DbError(QStringLiteral("No honour type is chosen."));
    set("AliyaTypeID", draft.typeId.value_or(-1));
    set("Comment", comment);
    // A date kept as stored is not written: the row keeps its value, a time of day too.
    if (!draft.dateAsRead)
        rs.setValue(QStringLiteral("AliyaDate"), date);
}

// The chosen id lives in the draft's parashaId, so it replaces whatever id the draft's reading
// carries; -1 stands for none.
HonourReading readingOf(const HonourDraft& draft)
{
    HonourReading reading = draft.reading;
    reading.parashaId = draft.parashaId.value_or(-1);
    return reading;
}

} // namespace

SavedHonour addHonour(
    db::Database& db, const HonourDraft& draft, bool withPledge, bool inIsrael, const Dictionary* lockedYears)
{
    SavedHonour saved;
    const bool toHead = pledgeGoesToFamilyHead(draft);
    // A pledge booked under the family head carries his name, so the default comment then names
    // the member too. This follows the draft's choice even when withPledge is false.
    saved.comment = draft.comment.isEmpty() ? defaultComment(draft, toHead) : draft.comment;
    saved.date = ComputeHonourDate(readingOf(draft), inIsrael);

    db::WriteTransaction txn(db);
    // The condition matches no row: the recordset serves only to add one.
    db::Recordset honour = db.OpenRecordset(QStringLiteral("Select * from AliyotMgmt where 1=2"));
    honour.AddNew();
    // The id is read between AddNew and Update, so the new row must already have it at this point.
    saved.honourId = honour.value(QStringLiteral("AliyotMgmtID")).toInt();
    fillHonour(honour, draft, saved.comment, QDateTime(saved.date, QTime(0, 0)));
    honour.Update();

    const std::optional<double> amount = pledgeAmount(draft.amountText);
    // An amount that is blank or no number stores the honour without a pledge.
    if (withPledge && amount) {
        db::Recordset pledge = db.OpenRecordset(QStringLiteral("Select * from Accountancy where 1=2"));
        pledge.AddNew();
        pledge.setValue(QStringLiteral("MemberID"), toHead ? *draft.familyHeadId : *draft.memberId);
        pledge.setValue(QStringLiteral("MemberName"), toHead ? draft.familyHeadName : draft.memberName);
        pledge.setValue(QStringLiteral("Amount"), *amount);
        if (draft.subType)
            pledge.setValue(Accountancy::SubType, *draft.subType);
        // Only the pledge's copy is cut to the column: at size 50, a comment of 60 characters
        // loses its last 10. A size of 0 or less means no cut.
        const int commentSize = pledge.Fields(QStringLiteral("Comment")).Size();
        pledge.setValue(QStringLiteral("Comment"), commentSize > 0 ? saved.comment.left(commentSize) : saved.comment);
        pledge.setValue(QStringLiteral("TransactionDate"), QDateTime(saved.date, QTime(0, 0)));
        pledge.setValue(QStringLiteral("TransactionID"), transactionCode(TransactionType::MemDebit));
        pledge.setValue(QStringLiteral("HasReceipt"), false);
        // Starts as true so that an exception from the test leaves the pledge refused.
        bool locked = true;
        try {
            locked = mdlDB::IsRecordInLockedYear(&pledge, lockedYears);
        } catch (const std::exception& e) {
            saved.lockedYearFailure = withContext(QString(), e); // a year that cannot be tested refuses the pledge
        }
        // Only the pledge is dropped for a locked year; the honour added above is still committed.
        if (locked) {
            pledge.CancelUpdate();
            saved.pledge = PledgeOutcome::LockedYear;
        } else {
            pledge.Update();
            saved.pledge = PledgeOutcome::Stored;
        }
    }
    txn.commit();
    return saved;
}

// Thrown by updateHonour when no row has the given id.
HonourMissing::HonourMissing()
    : VbError(-1, mdlParashot::GetResString(1944), QStringLiteral("Internal error - record set is empty: "))
{
}

SavedHonour updateHonour(db::Database& db, int honourId, const HonourDraft& draft, bool inIsrael)
{
    SavedHonour saved;
    saved.honourId = honourId;
    // A kept comment is only reported back, as fillHonour does not write it. An emptied comment
    // gets the two-part default.
    saved.comment = draft.keptAsStored.contains(QStringLiteral("Comment"))
        ? mdlDB::strClearNull(draft.keptAsStored.value(QStringLiteral("Comment")))
        : draft.comment.isEmpty() ? defaultComment(draft, false)
                                  : draft.comment;
    // The draft's keptDate wins over computing, so a changed reading moves the date only when
    // keptDate is empty.
    const QVariant date = draft.keptDate
        ? *draft.keptDate
        : QVariant(QDateTime(ComputeHonourDate(readingOf(draft), inIsrael), QTime(0, 0)));
    saved.date = date.toDateTime().date();
    db::WriteTransaction txn(db);
    db::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * from AliyotMgmt where AliyotMgmtID=?"), { honourId });
    // Tested inside the transaction and before the comparison with what the editor read, so a
    // deleted row is reported as missing.
    if (rs.Eof())
        throw HonourMissing();
    // Another copy that stored the honour since the editor read it keeps what it stored.
    mdlDB::requireRowAsRead(db, draft.asRead);
    rs.Edit();
    fillHonour(rs, draft, saved.comment, date);
    rs.Update();
    txn.commit();
    return saved;
}

// False means that no row had this id.
bool deleteHonour(db::Database& db, int honourId)
{
    db::WriteTransaction txn(db);
    const int n = db.Execute(QStringLiteral("Delete * from AliyotMgmt where AliyotMgmtID=?"), { honourId });
    txn.commit();
    return n > 0;
}

// Matches the AliyaYear that fillHonour stores from the reading's year, not the civil date.
// Returns the number of rows deleted, 0 when the year has none.
int deleteHonoursOfYear(db::Database& db, int year)
{
    db::WriteTransaction txn(db);
    const int n = db.Execute(QStringLiteral("delete from AliyotMgmt where AliyaYear=?"), { year });
    txn.commit();
    return n;
}

} // namespace honours
