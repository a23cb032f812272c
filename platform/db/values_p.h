#pragma once

// Internal to the database layer: a row's values read into the cells of a record set's store, and
// values bound to a query's marks. Inline here, so that the loops over rows and values of the
// statements and the values inline them: each cell and each value costs a call less.

#include "platform/db/connection_p.h"

#include <cmath>
#include <cstring>

namespace db {

inline Cell intCell(qint64 v, Cell::Kind kind = Cell::Int)
{
    Cell c;
    c.kind = kind;
    c.i = v;
    return c;
}

inline Cell realCell(double v, Cell::Kind kind = Cell::Real)
{
    Cell c;
    c.kind = kind;
    c.d = v;
    return c;
}

inline Cell indexCell(Cell::Kind kind, size_t index) { return intCell(qint64(index), kind); }

// Inlined into the loops that read rows, as readCell is: each cell costs a call less.
Q_ALWAYS_INLINE Cell textCell(sqlite3_value* value, RowStore& store, TextReuse& reuse)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const auto bytes = size_t(sqlite3_value_bytes(value));
    if (size_t(reuse.index) < store.texts.size() && store.texts[size_t(reuse.index)].size == bytes
        && std::memcmp(store.textData(size_t(reuse.index)), text, bytes) == 0)
        return intCell(reuse.index, Cell::Text);
    reuse.index = qint64(store.addText(text, bytes));
    return intCell(reuse.index, Cell::Text);
}

// A column's value of the current row as a cell of the store, its text copied into the store.
Q_ALWAYS_INLINE Cell readCell(sqlite3_stmt* stmt, int column, FieldType type, RowStore& store, TextReuse& reuse)
{
    // One call for the column's value and plain reads of it after: each column call of the
    // statement repeats its checks. A connection is used from one thread, so the value needs no
    // protection of its own.
    sqlite3_value* value = sqlite3_column_value(stmt, column);
    const int storage = sqlite3_value_type(value);
    if (storage == SQLITE_NULL)
        return type == FieldType::YesNo ? intCell(0, Cell::Bool) : Cell();
    const bool number = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
    switch (type) {
    case FieldType::Long:
    case FieldType::Integer:
    case FieldType::Byte:
        if (storage == SQLITE_INTEGER)
            return intCell(sqlite3_value_int64(value));
        if (storage == SQLITE_FLOAT) {
            // A whole real as the whole number it names; any other as the real it is (see readsAsWhole).
            const double real = sqlite3_value_double(value);
            return readsAsWhole(real) ? intCell(qint64(real)) : realCell(real);
        }
        break;
    case FieldType::YesNo:
        if (number)
            return intCell(sqlite3_value_double(value) != 0.0 ? 1 : 0, Cell::Bool);
        break;
    case FieldType::Date:
        if (number)
            return realCell(sqlite3_value_double(value), Cell::Date);
        break;
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::Money:
        if (number)
            return realCell(sqlite3_value_double(value));
        break;
    case FieldType::Text:
    case FieldType::Memo:
        return textCell(value, store, reuse);
    case FieldType::Unknown:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER:
        return intCell(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return realCell(sqlite3_value_double(value));
    case SQLITE_TEXT:
        return textCell(value, store, reuse);
    default:
        store.others.push_back(
            QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(value)), sqlite3_value_bytes(value))));
        return indexCell(Cell::Other, store.others.size() - 1);
    }
}

inline void RowStore::clearRowsOnly()
{
    cells.clear();
    textBytes.clear();
    texts.clear();
    if (!others.empty())
        others.clear();
    count = 0;
    live = 0;
}

Q_ALWAYS_INLINE void RowStore::clearRows()
{
    clearRowsOnly();
    rowids.clear();
    deleted.clear();
    // What only some results hold, checked first: a read by key clears its store each time.
    if (!insertSqls.empty())
        insertSqls.clear();
    appendOnly = false;
    if (forward)
        forward.reset();
    forwardReuse.clear();
    reached = 0;
}

// A value bound to a query's mark (bindValue's work, inlined into the loop over a query's values).
Q_ALWAYS_INLINE void bindOne(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    // The common kinds straight from the variant's storage, without a conversion.
    switch (value.typeId()) {
    case QMetaType::Int:
        rc = sqlite3_bind_int(stmt, index, *static_cast<const int*>(value.constData()));
        break;
    case QMetaType::LongLong:
        rc = sqlite3_bind_int64(stmt, index, *static_cast<const qlonglong*>(value.constData()));
        break;
    case QMetaType::Double:
        rc = sqlite3_bind_double(stmt, index, *static_cast<const double*>(value.constData()));
        break;
    default:
        // Every other kind: Null, yes/no, the smaller and unsigned numbers, dates, bytes, text.
        rc = SqlValue::of(value).bind(stmt, index);
        break;
    }
    if (rc != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errstr(rc)), rc);
}

} // namespace db
