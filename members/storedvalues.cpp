/*
 * Reads a table's field sizes through db::Database and converts dates between serial days and
 * QDateTime. Null and an invalid date-time stand for each other in both directions.
 */
#include "storedvalues.h"

#include "core/vbconv.h"

#include <algorithm>

namespace members {

QHash<QString, int> columnSizes(db::Database& db, const QString& table)
{
    QHash<QString, int> sizes;
    // The condition is never true, so no rows come back, only the description of the fields.
    const db::Recordset rs = db.OpenSnapshot(QStringLiteral("SELECT * FROM %1 WHERE 1=2").arg(table));
    for (int i = 0; i < rs.fieldCount(); ++i)
        sizes.insert(rs.fieldInfo(i).name.toLower(), rs.fieldInfo(i).size);
    return sizes;
}

QDateTime dateFromVariant(const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return QDateTime();
    if (stored.typeId() == QMetaType::QDateTime)
        return stored.toDateTime();
    bool ok = false;
    const double serial = stored.toDouble(&ok);
    if (!ok)
        return QDateTime();
    // Round to the second: stored fractions carry binary noise.
    const QDateTime exact = vb::fromSerialDate(serial);
    // Adding 500 before the whole division rounds to the nearest second; the cap of 86399000 keeps
    // the last half second on the same day.
    const int msecs = std::min((exact.time().msecsSinceStartOfDay() + 500) / 1000 * 1000, 86399000);
    return QDateTime(exact.date(), QTime::fromMSecsSinceStartOfDay(msecs));
}

QVariant dateToVariant(const QDateTime& value)
{
    return value.isValid() ? QVariant(vb::toSerialDate(value)) : QVariant();
}

} // namespace members
