/*
 * Validates, stores, deletes and queries seat assignments in the Seat table, where lng1 holds the
 * row number and lng2 the record's key. For the editor, validateSeat names the first field it
 * refuses, and saveSeat looks for another holder once more inside its write transaction before
 * writing. Both take the seat's place from placeOf, so what is checked is what is stored. For the
 * filter, validateSeatFilter and composeSeatFilter turn a draft into criteria, from which the list
 * and count queries build the same WHERE clause.
 */
#include "seats/seatrecord.h"

#include "core/db/columns/seat.h"
#include "core/db/mdldb.h"
#include "core/texts.h"
#include "platform/db/database.h"

namespace seats {

namespace {
using mdlParashot::T;

// A list value is tested with In, another with Equal. Criteria are linked by And, so a seat has to
// meet all of them.
void addCriterion(mdlDB::Filter& filter, const QString& field, const mdlDB::FilterValue& value, const QString& display)
{
    filter.add(mdlDB::FilterLink::And,
        { field, value.type() == mdlDB::FilterValue::Type::List ? mdlDB::FilterOp::In : mdlDB::FilterOp::Equal, value,
            display });
}

// A double holds whole numbers exactly up to 2 to the power 53, far above the range of an int, so
// codes and ids of that size lose nothing.
mdlDB::FilterValue number(qint64 value) { return mdlDB::FilterValue::number(double(value)); }
} // namespace

// Accepts only positive numbers, with blanks around them allowed: " 12 " gives 12, while "0",
// "-3", "4a" and an empty text give none.
std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value <= 0)
        return std::nullopt;
    return value;
}

// Returns who holds the place, or nothing when it is free. excludeRecId leaves out the draft's own
// row; without it, saving an edited seat in its old place would clash with itself.
std::optional<QString> seatHolder(db::Database& db, const QVariant& year, const QVariant& minyanId,
    const QVariant& hallId, const QVariant& holidayId, const QVariant& row, const QVariant& seat,
    const QVariant& excludeRecId)
{
    // A seat whose holder has no member row any more is still taken: it shows as the number.
    db::Recordset rs = db.OpenSnapshot(
        QStringLiteral("Select Seat.MemID, Members.MemberID, Family, FirstName, MidName, NickName From Seat Left Join "
                       "Members On (Seat.MemID=Members.MemberID) Where Seat.YearID=? And Seat.MinyanID=? And "
                       "Seat.Hall_ID=? And Seat.HolidayID=? And Seat.SeatID=? And Seat.lng1=? And Seat.lng2<>?"),
        { year, minyanId, hallId, holidayId, seat, row, excludeRecId });
    if (rs.Eof())
        return std::nullopt;
    // The joined MemberID is null when the left join found no member, while Seat.MemID still has
    // the number.
    if (rs.value(QStringLiteral("MemberID")).isNull())
        return mdlDB::strClearNull(rs.value(QStringLiteral("MemID")));
    return mdlDB::GetGullName(rs, true);
}

namespace {
// The values a save stores where the seat's identity is checked, in seatHolder's order: a kept stored
// value, else the draft's.
struct SeatPlace
{
    QVariant year, minyan, hall, holiday, row, seat;
};
// A choice that is missing and not kept falls back to a number: hall 0, holiday -1, row and seat
// 0. Hall 0 is also a real hall's code, so a draft has to pass validateSeat first, which refuses
// the missing choice.
SeatPlace placeOf(const SeatDraft& draft)
{
    const auto value
        = [&](const QString& column, const QVariant& chosen) { return draft.keptAsStored.value(column, chosen); };
    return { value(QStringLiteral("YearID"), draft.year), value(QStringLiteral("MinyanID"), draft.minyanId),
        value(QStringLiteral("Hall_ID"), draft.hallId.value_or(0)),
        value(QStringLiteral("HolidayID"), draft.holidayId.value_or(-1)),
        value(Seat::RowNumber, wholeNumber(draft.row).value_or(0)),
        value(QStringLiteral("SeatID"), wholeNumber(draft.seat).value_or(0)) };
}
} // namespace

// Returns the first refusal in a fixed order, with the field it concerns, or nothing when the
// draft can be saved. A kept column passes without a value because the row's own stays in place.
// The holder is looked up last, since that needs the whole place.
std::optional<SeatRefusal> validateSeat(db::Database& db, const SeatDraft& draft)
{
    const auto kept = [&](const QString& column) { return draft.keptAsStored.contains(column); };
    if (!draft.memberId && !kept(QStringLiteral("MemID")))
        return SeatRefusal { T(1950), SeatField::Member };
    if (!draft.hallId && !kept(QStringLiteral("Hall_ID")))
        return SeatRefusal { T(3249), SeatField::Hall };
    if (!draft.holidayId && !kept(QStringLiteral("HolidayID")))
        return SeatRefusal { T(3250), SeatField::Validity };
    if (!wholeNumber(draft.row) && !kept(Seat::RowNumber))
        return SeatRefusal { T(1971), SeatField::Row };
    if (!wholeNumber(draft.seat) && !kept(QStringLiteral("SeatID")))
        return SeatRefusal { T(1971), SeatField::Seat };
    const SeatPlace place = placeOf(draft);
    if (const auto holder
        = seatHolder(db, place.year, place.minyan, place.hall, place.holiday, place.row, place.seat, draft.key()))
        return SeatRefusal { mdlGUI::FillSubject(T(3253), *holder, 1), SeatField::Seat };
    return std::nullopt;
}

// Updates the draft's row or adds a new one, and throws SeatTaken when another row holds the
// place. The checks, the choice of a new key and the write share one transaction, and an exception
// leaves before commit().
int saveSeat(db::Database& db, const SeatDraft& draft)
{
    const SeatPlace place = placeOf(draft);
    db::WriteTransaction txn(db);
    // Another copy that stored or deleted the edited row since the editor read it keeps what it did.
    mdlDB::requireRowAsRead(db, draft.asRead);
    // Checked again inside the transaction: another window may have given the seat meanwhile.
    if (const auto holder
        = seatHolder(db, place.year, place.minyan, place.hall, place.holiday, place.row, place.seat, draft.key()))
        throw SeatTaken(mdlGUI::FillSubject(T(3253), *holder, 1));
    // The key alone decides between the two: a row found under it is edited, otherwise one is
    // added.
    db::Recordset rs = db.OpenRecordset(QStringLiteral("Select * from Seat where lng2=?"), { draft.key() });
    int recId = draft.recId;
    if (!rs.Eof()) {
        rs.Edit();
    } else {
        // The new key is the highest one plus 1: after 41 comes 42. In an empty table MAX is null,
        // which counts as 0, so the first seat gets 1.
        recId = mdlDB::lngClearNull(db.lookup(QStringLiteral("Select MAX(lng2) from Seat")).value_or(QVariant())) + 1;
        rs.AddNew();
        rs.setValue(Seat::RecordId, recId);
    }
    // A kept column is not written: the row keeps what it holds, which is what the editor read.
    const auto set = [&](const QString& column, const QVariant& value) {
        if (!draft.keptAsStored.contains(column))
            rs.setValue(column, value);
    };
    set(QStringLiteral("MemID"), draft.memberId.value_or(0));
    set(QStringLiteral("YearID"), place.year);
    set(QStringLiteral("HolidayID"), place.holiday);
    set(QStringLiteral("SeatID"), place.seat);
    set(Seat::RowNumber, place.row);
    set(QStringLiteral("MinyanID"), place.minyan);
    set(QStringLiteral("Hall_ID"), place.hall);
    rs.Update();
    txn.commit();
    return recId;
}

// The key is a QVariant so that one that is not a whole number can be matched as stored. A key
// that no row has deletes nothing.
void deleteSeat(db::Database& db, const QVariant& recId)
{
    db::WriteTransaction txn(db);
    db.Execute(QStringLiteral("DELETE FROM Seat WHERE lng2=?"), { recId });
    txn.commit();
}

// An empty box means no criterion, so blanks pass; text that is present must be a positive whole
// number, so "0" is refused.
std::optional<SeatField> validateSeatFilter(const SeatFilterDraft& draft)
{
    if (!draft.row.trimmed().isEmpty() && !wholeNumber(draft.row))
        return SeatField::Row;
    if (!draft.seat.trimmed().isEmpty() && !wholeNumber(draft.seat))
        return SeatField::Seat;
    return std::nullopt;
}

// Adds a criterion for each choice the draft holds, and the year in every case, so the result is
// never empty. Row or seat text that is no number is left out without notice, which is why
// validateSeatFilter has to come first.
mdlDB::Filter composeSeatFilter(db::Database& db, const SeatFilterDraft& draft)
{
    mdlDB::Filter filter;
    if (!draft.memberIds.isEmpty()) {
        std::vector<qint64> ids(draft.memberIds.begin(), draft.memberIds.end());
        QStringList names = draft.memberNames;
        // The family is added only for a single chosen member: member 12, named as FatherID by 30
        // and 31, gives the ids 12, 30 and 31. With two members chosen withFamily has no effect.
        // Ids and names grow together, so the displayed text matches the criterion.
        if (draft.withFamily && draft.memberIds.size() == 1) {
            db::Recordset rs = db.OpenSnapshot(
                QStringLiteral("Select * from Members where FatherID=?"), { draft.memberIds.first() });
            for (; !rs.Eof(); rs.MoveNext()) {
                ids.push_back(mdlDB::lngClearNull(rs.value(QStringLiteral("MemberID"))));
                names << mdlDB::GetGullName(rs, true);
            }
        }
        addCriterion(
            filter, QStringLiteral("MemID"), mdlDB::FilterValue::numbers(ids), names.join(QStringLiteral(", ")));
    }
    if (draft.holiday)
        addCriterion(filter, QStringLiteral("HolidayID"), number(draft.holiday->value), draft.holiday->text);
    if (draft.hall)
        addCriterion(filter, QStringLiteral("Hall_ID"), number(draft.hall->value), draft.hall->text);
    if (draft.minyan)
        addCriterion(filter, QStringLiteral("MinyanID"), number(draft.minyan->value), draft.minyan->text);
    if (const auto row = wholeNumber(draft.row))
        addCriterion(filter, Seat::RowNumber, number(*row), draft.rowCaption);
    if (const auto seat = wholeNumber(draft.seat))
        addCriterion(filter, QStringLiteral("SeatID"), number(*seat), draft.seatCaption);
    addCriterion(filter, QStringLiteral("YearID"), number(draft.year), draft.yearText);
    return filter;
}

// Has no year criterion, so the member's seats of all years match.
mdlDB::Filter memberSeatFilter(int memberId)
{
    mdlDB::Filter filter;
    filter.add({ QStringLiteral("MemID"), mdlDB::FilterOp::Equal, number(memberId), QString() });
    return filter;
}

namespace {
// An empty filter gives an empty condition, so the query covers the whole table instead of ending
// in a WHERE with nothing after it.
mdlDB::SqlCondition whereOf(const mdlDB::Filter& filter)
{
    if (filter.isEmpty())
        return {};
    return QStringLiteral(" WHERE ") + mdlDB::sqlCondition(filter);
}
} // namespace

// The list window reads these values by position, the member at 0 and the key at 7, so the order
// must stay in step with its columns.
mdlDB::SqlCondition seatsListQuery(const mdlDB::Filter& filter)
{
    return QStringLiteral("SELECT S.MemID, S.YearID , S.HolidayID , S.MinyanID , S.Hall_ID , S.lng1 , S.seatID, lng2  "
                          "FROM Seat S")
        + whereOf(filter);
}

// Uses the same condition as seatsListQuery; LoadData runs both in one read transaction, so the
// count belongs to the rows shown.
mdlDB::SqlCondition seatsCountQuery(const mdlDB::Filter& filter)
{
    return QStringLiteral("Select Count(*) from Seat ") + whereOf(filter);
}

} // namespace seats
