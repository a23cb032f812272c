#pragma once

// Helpers shared by the report generator's source files.

#include "config/reportcatalog.h"
#include "core/db/ledgerrule.h"
#include "core/db/mdldb.h"
#include "core/db/schema.h"
#include "core/vberror.h"
#include "platform/db/database.h"
#include "platform/db/rawrows.h"
#include "reports/engine/clsreportgenerator.h"
#include "reports/engine/reportfill.h"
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

// The personal accountancy's source: these columns of the movements, payments and the rest dated
// by their payment (the first condition, which the filter narrows) and debts by their date.
inline const QString kPersonalColumns = QStringLiteral("AccountancyID,MemberID,MemberName,TransactionID,Amount,")
    + QStringLiteral("TransactionDate,")
    + QStringLiteral("Comment,Paid,PayDate,PaymentTypeID,CheckNumber,CheckExpirationDate,ManualReceiptID,")
    + QStringLiteral("lng6,AutoReceiptID , BankID, proof, HasReceipt, IsDeleted");
// The two halves of a member's statement, their transaction types read from the ledger rule: the
// movements dated by their payment, which leave out the commitments and the transfers between funds,
// and the commitments, dated by their entry.
inline QString personalPaidCondition()
{
    return QStringLiteral(" IsDeleted=0 And Not TransactionID In (")
        + mdlDB::ledgerTypeList([](const mdlDB::LedgerMovement& m) { return m.debt != 0 || m.transfer; }) + u')';
}
inline QString personalDebtCondition()
{
    return QStringLiteral(" IsDeleted=0 And TransactionID In (")
        + mdlDB::ledgerTypeList([](const mdlDB::LedgerMovement& m) { return m.debt != 0; }) + QStringLiteral(") ");
}

// The personal accountancy's source rows for the ledger loop, as one query: the rows of the union
// of payments and debts, each with its movement date (tmp_MovementDate), and the values of the
// filter it holds; conf: the type's source entry.
mdlDB::SqlCondition personalAccountancySource(const clsReportParams& request, const reportTableConf& conf);

// The index of a column that the report type's tables must have; a missing one is an error of the
// design, thrown as a ReportError that names the column.
int requiredColumn(const db::Recordset& set, const QString& name);
inline int requiredColumn(const db::Recordset& set, const char* name)
{
    return requiredColumn(set, QString::fromLatin1(name));
}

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
    ReportType type, const db::Recordset& source, const db::Recordset& target);

// A fill that writes its rows in one go shows it moving: the progress goes a fortieth of the way
// on (stopping short of the end) and window events run.
void advanceFillProgress(ReportProgress& progress);

// Rows appended to a working table of the reports database by a composer (see db::AppendedRows).
class AppendedRows : public db::AppendedRows
{
public:
    // reports: the reports database that holds target; columns: the record set's indexes of the
    // columns rows may set.
    AppendedRows(db::Database& reports, db::Recordset& target, const std::vector<int>& columns, bool batches,
        db::RawInsert::YesNoUpkeep upkeep = db::RawInsert::YesNoUpkeep::ByTrigger)
        : db::AppendedRows(reports, target, columns, batches, upkeep)
    {
    }
    // db::AppendedRows::writeAll on the connection of database (the main database); composer names
    // it in the log when the rows are written again by the record set. false: cancelled, which the
    // pipeline rolls back.
    static bool writeAll(db::Database& database, const std::function<bool(bool batches)>& write, bool byRecordSet,
        const QString& composer);
};

// The fills of the report kinds, each in its own file, as reportFill finds them from a type's row:
// each one object for the process (theFill).
template <typename Fill> const ReportFill& theFill()
{
    static const Fill fill;
    return fill;
}
const ReportFill& copiedFill(); // copiedfill.cpp
const ReportFill& statementFill(); // copiedfill.cpp: the personal statement's source
const ReportFill& memberSheetFill(); // composemembersheet.cpp
const ReportFill& accountingSummaryFill(); // composeaccsummary.cpp
const ReportFill& candidatesFill(); // composecandidates.cpp
const ReportFill& personalEventsFill(); // composepersonalevents.cpp
const ReportFill& portionsFill(); // composecalendar.cpp
const ReportFill& festivalsFill(); // composecalendar.cpp
const ReportFill& receiptsFill(); // composereceipts.cpp

// Adds the request's filter to a source condition where the type's source entry filters its source.
void addSourceFilter(mdlDB::SqlCondition& condition, const reportTableConf& conf, const clsReportParams& request);

// The copied fill's work as one INSERT ... SELECT into the working table (sqlfill.cpp), for the types
// whose rows are copied but the ledger's. False, with nothing written, when a value needs the row
// copier (which then converts it or reports the row and column that fail); true when done or
// cancelled.
bool fillBySql(FillRun& run, const clsReportParams& request, const QString& table, const mdlDB::SqlCondition& source);
// The same rows of the accountancy movements and the personal accountancy written by a loop that works
// out each row's columns itself (ledgerfill.cpp); false, with nothing written, when a value needs the
// row copier or the type is not the ledger's; true when done or cancelled.
bool fillLedgerByRows(
    FillRun& run, const clsReportParams& request, const QString& table, const mdlDB::SqlCondition& source);

// The next free RecordID of a composer's working table: the key counts on across refills.
inline int nextRecordID(db::Database& reports, const QString& table)
{
    const std::optional<QVariant> top = reports.lookup(QStringLiteral("Select Max(RecordID) from ") + table);
    return (top ? mdlDB::lngClearNull(*top, 0) : 0) + 1;
}

} // namespace reportengine
