/*
 * Ties a date box to a stored value: the box supplies its range when shown and its day at the
 * save, and mdlDB decides what is kept.
 */
#include "storeddate.h"

#include <QDateTimeEdit>

namespace datectl {

mdlDB::ShownDate showStoredDate(QDateTimeEdit* box, const QVariant& stored, const QDateTime& instead)
{
    const mdlDB::ShownDate shown
        = mdlDB::showStoredDate(stored, box->minimumDate(), box->maximumDate(), false, instead);
    // Without a valid date the box stays as it was.
    if (shown.shown.isValid())
        box->setDate(shown.shown.date());
    return shown;
}

std::optional<QVariant> keptDateToStore(const QDateTimeEdit* box, const mdlDB::ShownDate& shown)
{
    return mdlDB::keptDateToStore(shown, QDateTime(box->date(), QTime(0, 0)));
}

} // namespace datectl
