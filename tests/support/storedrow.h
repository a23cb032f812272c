#pragma once

#include "platform/db/database.h"

#include <QString>
#include <QStringList>

namespace testsupport {

// Every column of one stored row as the database engine holds it, one "column=type:literal" for
// each in the table's order (the engine's own typeof() and quote(): NULL, '', 2.6, 'text'), so that
// two readings of the row compare as an sqlite3 dump of it would: a Null and an empty text, a whole
// number and a real, differ. Empty when there is no such row. table and keyColumn are the program's
// own names.
inline QString storedRow(db::Database& database, const QString& table, const QString& keyColumn, qint64 key)
{
    const db::Recordset shape = database.OpenSnapshot(QStringLiteral("Select * from %1 where 1=2").arg(table));
    QStringList values;
    for (int i = 0; i < shape.fieldCount(); ++i) {
        const QString column = shape.fieldInfo(i).name;
        const auto rows = database.readRows(
            QStringLiteral("Select typeof([%1]), quote([%1]) from %2 where %3=?").arg(column, table, keyColumn),
            { key });
        if (rows.empty())
            return QString();
        values << column + u'=' + rows.front().value(0).toString() + u':' + rows.front().value(1).toString();
    }
    return values.join(u'|');
}

} // namespace testsupport
