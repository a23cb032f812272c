#pragma once

// Helpers shared by the report generator's source files.

#include "config/reportcatalog.h"
#include "core/db/mdldb.h"
#include "core/vberror.h"
#include "platform/db/database.h"
#include "platform/db/rawrows.h"
#include "reports/engine/clsreportgenerator.h"
#include "reports/engine/reportprogress.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace reportengine {

// The empty mark: what a report shows for an empty text.
inline const QString kEmptyMark = QStringLiteral("  -  ");

// A record set to append rows to a working table of the reports database; the rows are written
// and not kept, as a fill only adds them.
inline db::Recordset openForAppend(const QString& table) { return gdbReports->OpenAppendOnly(table); }

// The personal accountancy's source: these columns of the movements, payments and the rest dated
// by their payment (the first condition, which the filter narrows) and debts by their date.
inline const QString kPersonalColumns = QStringLiteral("AccountancyID,MemberID,MemberName,TransactionID,Amount,")
    + QStringLiteral("TransactionDate,")
    + QStringLiteral("Comment,Paid,PayDate,PaymentTypeID,CheckNumber,CheckExpirationDate,ManualReceiptID,")
    + QStringLiteral("lng6,AutoReceiptID , BankID, proof, HasReceipt, IsDeleted");
inline const QString kPersonalPaidCondition = QStringLiteral(" IsDeleted=0 And Not TransactionID In (5, 7, 8)");
inline const QString kPersonalDebtCondition = QStringLiteral(" IsDeleted=0 And TransactionID = 5 ");

// The personal accountancy's source rows for the fills that take them as one query: the rows of
// the union of payments and debts, each with its movement date (tmp_MovementDate).
QString personalAccountancySource(const clsReportParams& request);

// The kinds of column between which the row copier's conversion and the store forms agree
// (1 whole numbers, 2 other numbers, 3 texts, 4 dates, 5 Yes/No; 0 for any other).
int storeKindOf(db::FieldType type);

// The columns that the source rows and a working table share, by name, as the row copier copies
// them (a source column named tmp_ is the query's own): each as its source and target index.
std::vector<std::pair<int, int>> sharedColumns(const db::Recordset& source, const db::Recordset& target);

// A translated column of a report: its definition, its source column and its twin ("Trans" and
// its name) in the working table.
struct TranslatedTwin
{
    ReportColumnDef def;
    int source;
    int target;
};
// The translated columns of the report type; none when one lacks its source column or a twin that
// holds a text.
std::optional<std::vector<TranslatedTwin>> translatedColumns(
    int type, const db::Recordset& source, const db::Recordset& target);

// A fill that writes its rows in one go shows it moving: the progress goes a fortieth of the way
// on (stopping short of the end) and window events run.
void advanceFillProgress(ReportProgress& progress);

// Item 1 (the value) of a filter entry; throws when the filter lacks the key.
QString filterValue(const Dictionary& filter, const QString& key);

// Rows appended to a working table by a composer: by its record set, or a batch of rows at a
// time as the engine stores them. Each row sets the same columns (Null where it has nothing), so
// that the two ways store the same rows; a value only the record set stores throws NotPlain, and
// the composer writes its rows again by the record set.
class AppendedRows
{
public:
    struct NotPlain
    {
    };
    // columns: the record set's indexes of the columns every row sets.
    AppendedRows(db::Recordset& target, const QString& table, const std::vector<int>& columns, bool batches);
    ~AppendedRows();
    void start(); // a new row
    void set(int column, const QVariant& value); // by the record set's index of the column
    void end(); // the row is complete
    void finish(); // writes the rows still waiting

    // Runs write(true), the rows in batches, under a savepoint, and write(false) when a value
    // needs the record set (or alone, byRecordSet); the result of the write that ran (false:
    // cancelled, which the pipeline rolls back). composer names it in the log.
    static bool writeAll(const std::function<bool(bool batches)>& write, bool byRecordSet, const QString& composer);

private:
    db::Recordset& m_target;
    std::unique_ptr<db::RawInsert> m_insert;
    std::vector<int> m_position; // the batch's place of each column of the record set, or -1
    QByteArray m_text;
};

} // namespace reportengine

namespace reportengine {

// The next free RecordID of a composer's working table: the key counts on across refills.
inline int nextRecordID(const QString& table)
{
    const std::optional<QVariant> top = gdbReports->lookup(QStringLiteral("Select Max(RecordID) from ") + table);
    return (top ? mdlDB::lngClearNull(*top, 0) : 0) + 1;
}

} // namespace reportengine
