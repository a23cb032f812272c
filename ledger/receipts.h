#pragma once

#include "config/reportcatalog.h"
#include "core/db/filter.h"
#include "core/vberror.h"
#include "ledger/moneyrecord.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// Receipts without widgets: which rows a run prints, the numbering of printed receipts and the
// cancelling of an issued one.
namespace ledger {

// The choices of one receipts run.
struct ReceiptRun
{
    ReportType reportType = ReportType::ProduceReceipts; // or ReportType::ReprintReceipts
    bool membersTab = true;
    // Members tab: every member (select-all over all minyanim), else the listed ones.
    bool allMembers = false;
    QList<qint64> memberIds;
    // Others tab: the selected Income rows, or every Income row without a member that the grid lists
    // (allOthers: every row of the grid chosen); ignored while the receipt-number range replaces the
    // grid.
    bool allOthers = false;
    QList<qint64> rowIds;
    std::optional<std::pair<qint64, qint64>> books; // lng6, both ends included
    // Reprint only: the receipt-number range; an end left out sets no limit.
    bool numberRange = false;
    std::optional<qint64> fromNumber, toNumber;
};

// The rows of a run as one condition with its values bound (no value is spliced into the text),
// and the print order: ascending AccountancyID for a production run, AutoReceiptID for a reprint.
struct ReceiptSelection
{
    QString where; // without WHERE
    QVariantList params;
    QString orderBy; // without ORDER BY
};
ReceiptSelection receiptSelection(const ReceiptRun& run);
// The AccountancyIDs of the run's rows in print order. progress (optional) is told the rows chosen so
// far many times a second while the database works, also while it sorts before the first row.
std::vector<qint64> receiptRowIds(
    db::Database& database, const ReceiptRun& run, const std::function<void(std::size_t chosen)>& progress = {});
// The members the members tab lists for a minyan (MinyanIndex 0-3): those of that minyan, as a typed
// filter whose value is bound; empty, every member, for a minyan below 0.
mdlDB::Filter receiptMembersFilter(int minyan);

// A numbering that cannot be done: the next number cannot be read, it differs from the number the
// printed receipts show, or a printed row changed meanwhile. Nothing was numbered. Its description is
// the reason in the UI language (with the database's own cause below it where the database failed).
class ReceiptNumberingError : public VbError
{
public:
    explicit ReceiptNumberingError(const QString& reason)
        : VbError(-1, reason)
    {
    }
};

// The next free receipt number inside the current transaction: one above the largest stored
// (deleted rows included), 1 when none. Throws ReceiptNumberingError when it cannot be read.
qint64 nextReceiptNumber(db::Database& database);

// Throws ReceiptNumberingError, the reason in the UI language, when count receipts numbered from
// firstNumber on would pass nine digits: a run learns it before anything is printed.
void checkReceiptNumbersFit(qint64 firstNumber, std::size_t count);

// Gives the printed rows, in their print order, the numbers firstNumber, firstNumber + 1, ... in
// one transaction: every row or none. firstNumber is the number the first printed receipt shows;
// when it is no longer the next free number, or a row is deleted, already numbered or gone, nothing
// is numbered and ReceiptNumberingError is thrown. progress (optional) is told each row done. Once
// it has ended, the pages it read and changed are given back (db::releaseReadMemory).
void numberReceipts(db::Database& database, const std::vector<qint64>& printedRows, qint64 firstNumber,
    const std::function<void(int done, int total)>& progress = {});

// The issued receipts that can be cancelled: number and name, in the order the database returns.
std::vector<std::pair<QString, QString>> cancellableReceipts(db::Database& database);
// The numbers of the same rows in the same order, each given to eachNumber as it is read, without
// the names and without keeping the rows: for a list of every printed row (hundreds of thousands in
// a large synagogue) read in steps. Throws DbError.
void readCancellableNumbers(db::Database& database, const std::function<void(const QString& number)>& eachNumber);
// The name cancellableReceipts gives with that number (of the last of its rows); empty when none.
QString cancellableReceiptName(db::Database& database, const QString& receiptNumber);
// Marks every row of that receipt number deleted; the number stays on the rows. Returns the
// number of rows changed.
int cancelReceipt(db::Database& database, const QString& receiptNumber);

} // namespace ledger
