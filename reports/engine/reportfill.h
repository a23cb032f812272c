#pragma once

// The fill of one report type's rows, behind one interface: the rows copied from their source (by one
// statement, the ledger loop or the row copier), or composed by the type's own composer (the member
// sheet, the accounting summary, the candidates, the personal events, the portions and festivals
// calendars), or read by the design itself from the main database (the receipts). A type's fill is
// found from its row of the catalog (reportFill), and its report kind holds it beside the type's
// design and dialogs; the generator runs it inside what every type shares: the working table, the
// fill's transaction, the progress and its Cancel.

#include "config/reportcatalog.h"
#include "core/db/mdldb.h"
#include "reports/engine/reportprogress.h"
#include "reports/engine/reporttranslate.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

class clsAppConf;
class clsReportParams;
namespace db {
class Database;
class Recordset;
}

namespace reportengine {

// How a fill of a working table wrote its rows.
enum class FillWay { None, Composer, RowCopier, Statement, Loop };

// What the run gives a fill: the settings, the main database it reads, the reports database whose
// working table it writes (inside the run's transaction, emptied before the fill), the run's progress
// and clock.
struct FillRun
{
    const clsAppConf& conf;
    db::Database& main;
    db::Database& reports;
    ReportProgress& progress;
    std::function<QDate()> today;
    // The rows are written row by row even where one statement or a batch does the same work: for
    // tests that compare the two ways.
    bool rowByRow = false;
    // How the fill wrote its rows, which the fill sets.
    FillWay way = FillWay::Composer;

    // The display texts of coded values: the members from the main database, the other names from the
    // settings.
    mdlReportFunctionality::FieldTranslator translator() const { return { main, conf }; }
    // The source entry of the request's report type, from the settings.
    reportTableConf sourceEntry(const clsReportParams& request) const;
};

// One report type's fill (or that of a family of types that share it).
class ReportFill
{
public:
    virtual ~ReportFill() = default;

    // The query of the source rows of request, with the values of its filter: the source entry's
    // columns (and its join) of the rows that meet the type's base condition and, where the entry
    // filters its source, the request's filter. Throws on a filter that cannot be written.
    virtual mdlDB::SqlCondition sourceQuery(const clsAppConf& conf, const clsReportParams& request) const;
    // The range of the progress of a fill of request: the row's fixed steps, or its steps per source
    // row that countSql counts.
    virtual int progressMaximum(const FillRun& run, const clsReportParams& request, const QString& countSql) const;
    // Writes the rows of request into the working table `table` from the source query; true when the
    // table holds rows for the report to read, false when there are none to give (nothing written, or
    // cancelled: the run rolls the fill back). Throws on failure.
    virtual bool fill(
        FillRun& run, clsReportParams& request, const QString& table, const mdlDB::SqlCondition& source) const = 0;
    // The rows of a type that fills no working table, which its design reads from the main database;
    // with firstRowOnly the first of them alone (whether there is any). A type that fills one has
    // none: a ReportError.
    virtual std::shared_ptr<db::Recordset> directRows(
        const clsAppConf& conf, db::Database& main, const clsReportParams& request, bool firstRowOnly = false) const;
};

// The fill of a report type, found from its row of the catalog; one for the process.
const ReportFill& reportFill(ReportType type);

} // namespace reportengine
