#pragma once

#include "core/db/filter.h"
#include "core/db/rowasread.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>
#include <stdexcept>

namespace db {
class Database;
}

// Seat assignments (table Seat): a member holds a seat (hall, row, seat number) at a minyan in a
// Hebrew year, for the whole year (validity -1) or for one festival of it. No two rows share year,
// minyan, hall, validity, row and seat number. The rules live here, without widgets.
namespace seats {

// The seat editor's fields as the user left them.
struct SeatDraft
{
    int recId = -1; // lng2 of the row being edited; -1 for a new seat
    // The edited row's lng2 as stored where it is no whole number recId takes (2.5, 1e10, a text
    // another program wrote): the row is found, checked and kept by it, and the key stays as stored.
    QVariant storedKey;
    // The key the edited row is found by: storedKey where there is one, else recId.
    QVariant key() const { return storedKey.isValid() ? storedKey : QVariant(recId); }
    std::optional<int> memberId;
    qint64 year = 0; // as stored where the user did not choose one: a stored year beyond a whole number is kept
    std::optional<int> holidayId; // -1 regular
    int minyanId = 0;
    std::optional<int> hallId;
    QString row; // as typed
    QString seat; // as typed
    mdlDB::RowAsRead asRead; // the edited row as the editor read it; not read for a new seat
    // Stored values of an edited seat that the editor could not show (a number beyond its field, a
    // text that holds no number, a year beyond the year control) and the user did not change, by
    // column (MemID, YearID, HolidayID, MinyanID, Hall_ID, lng1, SeatID): each is stored again as it
    // was, stands for the choice the checks ask for, and is the value the seat is checked taken by.
    QMap<QString, QVariant> keptAsStored;
};

enum class SeatField { Member, Hall, Validity, Row, Seat };

// Why a draft cannot be saved: the message to show and the field that takes the focus.
struct SeatRefusal
{
    QString message;
    SeatField field;
};

// A seat is already given: the message names its holder.
class SeatTaken : public std::runtime_error
{
public:
    explicit SeatTaken(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A whole number greater than 0 (blanks around it ignored); none for anything else.
std::optional<int> wholeNumber(const QString& text);

// The full name of whoever holds the seat in that year, minyan, hall and validity, other than the
// row excludeRecId; none when the seat is free. A holder without a member row shows as its number.
// Each value is compared as stored (a kept stored value is one).
std::optional<QString> seatHolder(db::Database& db, const QVariant& year, const QVariant& minyanId,
    const QVariant& hallId, const QVariant& holidayId, const QVariant& row, const QVariant& seat,
    const QVariant& excludeRecId);

// The checks of the editor in their order: member, hall, validity, row, seat, and the seat taken.
std::optional<SeatRefusal> validateSeat(db::Database& db, const SeatDraft& draft);

// Stores a checked draft in one transaction and returns its lng2: the edited row, or a new row
// with the highest lng2 plus 1. A seat taken meanwhile (another window) throws SeatTaken, an edited
// row changed or deleted since the draft's asRead throws mdlDB::RowChanged, and both write nothing;
// database failures throw db::DbError.
int saveSeat(db::Database& db, const SeatDraft& draft);

// Deletes the seat with that lng2, compared as stored (a key that is no whole number too); throws
// db::DbError.
void deleteSeat(db::Database& db, const QVariant& recId);

// The seats filter's fields as the user left them. Hall, minyan and validity are none for "all".
struct SeatFilterDraft
{
    struct Choice
    {
        int value;
        QString text;
    };
    QList<int> memberIds;
    QStringList memberNames; // as listed
    bool withFamily = false; // one family head selected and its family asked for
    std::optional<Choice> holiday;
    std::optional<Choice> hall;
    std::optional<Choice> minyan;
    QString row, rowCaption;
    QString seat, seatCaption;
    int year = 0;
    QString yearText;
};

// The first of the row and seat boxes that is neither blank nor a whole number above 0.
std::optional<SeatField> validateSeatFilter(const SeatFilterDraft& draft);

// The filter of a checked draft: one condition per chosen field, joined by And, the year always. The
// family of a selected family head is read from the database.
mdlDB::Filter composeSeatFilter(db::Database& db, const SeatFilterDraft& draft);

// The seats filter of one member, as the members list's seats command sets it.
mdlDB::Filter memberSeatFilter(int memberId);

// The grid query of the seats list and its count, with the filter's condition and its values unless
// the filter is empty.
mdlDB::SqlCondition seatsListQuery(const mdlDB::Filter& filter);
mdlDB::SqlCondition seatsCountQuery(const mdlDB::Filter& filter);

} // namespace seats
