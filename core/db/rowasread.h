#pragma once

#include "core/vberror.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

namespace db {
class Database;
}

// What a window read of one stored row, so that its save can tell whether the row was changed
// meanwhile (by another copy of the program on the same database, or another window) and then
// overwrite nothing. A window that writes back a row it read keeps the row as read, and its save calls
// requireRowAsRead inside its write transaction before it writes.
namespace mdlDB {

struct RowAsRead
{
    QString table; // empty: nothing read (a new row), nothing to compare
    QString keyColumn;
    QVariant key;
    QStringList columns; // the columns compared
    QVector<QVariant> values; // their values as read, in the order of columns

    bool isRead() const { return !table.isEmpty(); }
    bool operator==(const RowAsRead&) const = default;
};

// The row of table whose keyColumn holds key, as read now: the given columns, or every column of the
// table when none are given. table, keyColumn and columns are the program's own names, never a value
// from outside. Nothing read (isRead() false) when there is no such row. Throws db::DbError.
RowAsRead readRowAsRead(db::Database& db, const QString& table, const QString& keyColumn, const QVariant& key,
    const QStringList& columns = {});

// The value the column (named without regard to case) held when the window read its row; none when
// the row was not read or the column not compared.
std::optional<QVariant> columnAsRead(const RowAsRead& asRead, const QString& column);

// What a save stores for a text box over the row the window read: Null where the box is empty and
// the column held Null (a box shows a Null as empty, and an OK without a change leaves it as stored),
// else the text as the box holds it (an empty text over a stored empty one, or over any other value).
QVariant textOverRowAsRead(const RowAsRead& asRead, const QString& column, const QString& text);

// Whether a box still shows what the column held when the window read its row, as the box showed it
// (mdlDB::strClearNull: a Null as empty): the user left the box, so its save leaves the stored value as
// it was and its checks do not judge it (a number that is not whole, or one written with leading zeros,
// keeps the form it was stored in). False when the row was not read or the column not compared.
bool textAsRead(const RowAsRead& asRead, const QString& column, const QString& text);
// Whether a box shows stored, a column's value, as a box shows it (a Null as empty): textAsRead of one
// value, for a save that compares a box with the row it edits (a new row's columns are Null).
bool textAsStored(const QVariant& stored, const QString& text);

// Whether a check box (or a pair of option buttons) still shows what its Yes/No column held when the
// window read its row, read as the windows read one (mdlDB::boolClearNull of the value as read, with
// shownForNoNumber for a text that reads as no number): a Null and a 0 cleared, another number checked.
// The user left the box, so its save leaves the stored value as it was (a Null stays Null, a 1 another
// program wrote stays 1). False when the row was not read or the column not compared.
bool checkAsRead(const RowAsRead& asRead, const QString& column, bool checked, bool shownForNoNumber = false);

// What a save stores for a control that shows a stored Null as a value of its own (a code's default,
// a discount of 0): Null where the column held Null and the control still holds shownForNull (an OK
// without a change leaves it as stored), else the value.
QVariant valueOverRowAsRead(
    const RowAsRead& asRead, const QString& column, const QVariant& value, const QVariant& shownForNull);

// Whether the column (named without regard to case) held a date on the given day when the window read
// its row, whatever its time of day: a box that shows the day and still holds it changed nothing, and
// its save leaves the stored value (an evening's hour too) as it was. False when the row was not read.
bool dayAsRead(const RowAsRead& asRead, const QString& column, const QDate& day);

// Whether the column held the code (a key such as a member's, read as mdlDB::storedCode reads one)
// when the window read its row: a choice that still names what the row held changed nothing, and its
// save leaves the columns stored beside it (the name stored when it was chosen) as they were. False
// when the row was not read or the column not compared.
bool codeAsRead(const RowAsRead& asRead, const QString& column, qint64 code);

// The row was changed or deleted since the window read it: its description is UI text 4272.
class RowChanged : public VbError
{
public:
    RowChanged();
};

// Inside the caller's write transaction: throws RowChanged when the row read is gone or any of its
// columns holds another value than it did; does nothing for a row not read (a new one).
void requireRowAsRead(db::Database& db, const RowAsRead& asRead);

} // namespace mdlDB
