#pragma once

#include "core/db/filter.h"
#include "ledger/moneyrecord.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// What the accountancy list shows and may do, without widgets: its query, the conditions of its
// rows and of its balance, the colour of a row, and the soft deletion of one row.
namespace ledger {

// The seventeen columns of the list: field names in grid order, and their caption text ids.
const QStringList& ledgerFieldNames();
const QList<int>& ledgerCaptionIds();
// "SELECT <the 17 column expressions> FROM Accountancy".
QString ledgerBaseQuery();

// The grid's and the balance's conditions for a filter with their values (see mdlDB::sqlCondition). Deleted rows are
// listed only when they carry a receipt number and never counted in the balance, unless the filter
// itself asks about IsDeleted. Throws VbError on a malformed filter.
struct LedgerConditions
{
    mdlDB::SqlCondition grid;
    mdlDB::SqlCondition balance; // the grid's, or the grid's rows not deleted when deletedCount is false
    bool deletedCount = false;
};
LedgerConditions ledgerConditions(const mdlDB::Filter& filter);

// Whether a row the list shows counts in its balance, by its IsDeleted cell: under a filter that asks
// about deleted rows every row listed does, else the rows not deleted (the list shows a deleted row
// that carries a receipt number, and its balance leaves it out).
bool countsInBalance(const LedgerConditions& conditions, const QVariant& deletedCell);

// The colour of a row's text, from its deleted and receipt-number cells: orange for a cancelled
// receipt, blue for a numbered one, red for a deleted one; none (an invalid value) otherwise.
// Colour values are 0xRRGGBB.
enum class RowColour { Default, Orange, Blue, Red };
RowColour ledgerRowColour(const QVariant& deletedCell, const QVariant& receiptCell);
unsigned ledgerRowRgb(RowColour colour);

// Why a row cannot be deleted from the list, or nothing when it can: a deleted row, a row in a
// locked year, a row with a receipt number, and an expense or investment with a reference.
// A row that no longer exists can be "deleted" (nothing happens then).
std::optional<MoneyRefusal> deleteRefusal(db::Database& database, qint64 recordId, const MoneyRules& rules);
// Marks the row deleted in one transaction, re-checking deleteRefusal inside it; throws
// MoneyRefused when it refuses, DbError on failure. False when no row had that id.
bool softDeleteRecord(db::Database& database, qint64 recordId, const MoneyRules& rules);

} // namespace ledger
