/*
 * Reads one stored row with its column names, compares what a window's controls hold with it, and
 * reads it again before a save to detect a change. The text, check, date and code comparisons look
 * their column up through columnAsRead and answer false when it finds none. The two functions that
 * choose what to store turn an unchanged empty or default value back into Null.
 */
#include "core/db/rowasread.h"

#include "core/db/mdldb.h"
#include "core/texts.h"
#include "platform/db/database.h"
#include "platform/db/jetdate.h"

namespace mdlDB {

RowAsRead readRowAsRead(
    db::Database& db, const QString& table, const QString& keyColumn, const QVariant& key, const QStringList& columns)
{
    QStringList names;
    // Without given columns, the names returned here are those of the whole table; keeping them
    // lets requireRowAsRead ask for the same columns in the same order.
    const auto rows = db.readRows(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
            .arg(columns.isEmpty() ? QStringLiteral("*") : columns.join(QLatin1Char(',')), table, keyColumn),
        { key }, &names);
    RowAsRead row;
    if (rows.empty())
        return row;
    row.table = table;
    row.keyColumn = keyColumn;
    row.key = key;
    row.columns = names;
    row.values = rows.front();
    return row;
}

std::optional<QVariant> columnAsRead(const RowAsRead& asRead, const QString& column)
{
    if (!asRead.isRead())
        return std::nullopt;
    for (qsizetype i = 0; i < asRead.columns.size() && i < asRead.values.size(); ++i)
        if (asRead.columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return asRead.values.at(i);
    return std::nullopt;
}

QVariant textOverRowAsRead(const RowAsRead& asRead, const QString& column, const QString& text)
{
    if (text.isEmpty()) {
        const std::optional<QVariant> stored = columnAsRead(asRead, column);
        if (stored && (!stored->isValid() || stored->isNull()))
            return QVariant();
    }
    return text;
}

bool textAsRead(const RowAsRead& asRead, const QString& column, const QString& text)
{
    const std::optional<QVariant> stored = columnAsRead(asRead, column);
    return stored && textAsStored(*stored, text);
}

bool textAsStored(const QVariant& stored, const QString& text) { return strClearNull(stored) == text; }

bool checkAsRead(const RowAsRead& asRead, const QString& column, bool checked, bool shownForNoNumber)
{
    const std::optional<QVariant> stored = columnAsRead(asRead, column);
    return stored && boolClearNull(db::valueAsRead(*stored, db::FieldType::YesNo), shownForNoNumber) == checked;
}

QVariant valueOverRowAsRead(
    const RowAsRead& asRead, const QString& column, const QVariant& value, const QVariant& shownForNull)
{
    // A control that shows Null as 0 and still holds 0 stores Null over a stored Null, but 0 over
    // a stored 0.
    if (value == shownForNull) {
        const std::optional<QVariant> stored = columnAsRead(asRead, column);
        if (stored && (!stored->isValid() || stored->isNull()))
            return QVariant();
    }
    return value;
}

bool dayAsRead(const RowAsRead& asRead, const QString& column, const QDate& day)
{
    const std::optional<QVariant> stored = columnAsRead(asRead, column);
    if (!stored || !day.isValid() || !stored->isValid() || stored->isNull())
        return false;
    // A date may be held as a QDateTime or as a Double serial number; date() drops the time of day
    // in both cases, and another type is no match.
    if (stored->typeId() == QMetaType::QDateTime)
        return stored->toDateTime().date() == day;
    if (stored->typeId() == QMetaType::Double)
        return db::fromSerial(stored->toDouble()).date() == day;
    return false;
}

bool codeAsRead(const RowAsRead& asRead, const QString& column, qint64 code)
{
    const std::optional<QVariant> stored = columnAsRead(asRead, column);
    if (!stored)
        return false;
    const std::optional<qint32> read = storedCode(*stored);
    return read && *read == code;
}

RowChanged::RowChanged()
    : VbError(-1, mdlParashot::GetResString(4272))
{
}

void requireRowAsRead(db::Database& db, const RowAsRead& asRead)
{
    if (!asRead.isRead())
        return;
    const RowAsRead now = readRowAsRead(db, asRead.table, asRead.keyColumn, asRead.key, asRead.columns);
    // A deleted row reads back with no values, so this one comparison catches a deletion as well
    // as a change.
    if (now.values != asRead.values)
        throw RowChanged();
}

} // namespace mdlDB
