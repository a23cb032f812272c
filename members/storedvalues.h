#pragma once

#include "platform/db/database.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

namespace members {

// Stored dates are serial days (vb::toSerialDate); a record set hands them out as QDateTime.
// Either reads here as a date-time rounded to the second; Null as an invalid one.
QDateTime dateFromVariant(const QVariant& stored);
QVariant dateToVariant(const QDateTime& value); // Null for an invalid date-time

// Declared sizes of a table's columns by lower-case name: a text column its characters, a number
// its bytes, a long text 0. The table name is one of the program's own.
QHash<QString, int> columnSizes(db::Database& db, const QString& table);

} // namespace members
