#pragma once

#include "core/db/mdldb.h"

#include <QDateTime>
#include <QVariant>

#include <optional>

class QDateTimeEdit;

namespace datectl {

// Shows a stored date in a date box that always shows a day: a value the box cannot show as stored
// (a Null, a value that names no date, a day outside the box's range) is shown as instead and kept
// (mdlDB::showStoredDate). The box is set as from code. Returns what the box shows, for
// keptDateToStore at the save.
mdlDB::ShownDate showStoredDate(QDateTimeEdit* box, const QVariant& stored, const QDateTime& instead);
// The stored value to store again for the box: a kept date while the box still shows the day it was
// given in its place; none when the box's own date is to be stored.
std::optional<QVariant> keptDateToStore(const QDateTimeEdit* box, const mdlDB::ShownDate& shown);

} // namespace datectl
