#pragma once

#include "reports/engine/clsreportparams.h"
#include "reports/engine/reportfill.h"
#include "reports/engine/reportprogress.h"
#include "reports/engine/reporttranslate.h"

#include <QDate>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Database;
class Recordset;
}
namespace rpt {
class ReportDesign;
}

// The steps of a report run that write a design's texts (the field composer) and lay it out (the
// style fixer). The one who starts the run chooses them and hands them to bPrepareGenRep, which
// calls them in this order once the rows are in place. Either may be empty; an exception from
// one fails the run.
struct DesignSteps
{
    using Step = std::function<void(clsReportParams& request, rpt::ReportDesign& design)>;
    Step compose;
    Step fixStyle;
};

// The report generator: turns one report request into rows and a design ready to show, by what every
// report type shares: the working table and the fill's transaction, the progress and its Cancel, the
// source query, the design's tables and the spreadsheet; the rows themselves are written by the type's
// fill (reportengine::reportFill). The wizard keeps one generator while its window is open, so that a
// working table filled once is reused by later runs of the types that allow it; the receipts dialog
// makes one per run.
//
// It reads the main database and fills the working tables of the reports database, which is
// attached to the main database's connection; every fill of a working table runs in one
// transaction over both: a cancel or any error rolls it back, so the table again holds the rows of
// its last complete fill.
class clsReportGenerator
{
public:
    // conf: the settings the reports read (the source entries, the names that coded values are
    // shown by, the candidates' options), which outlive the generator; mainDb: the main database;
    // reportsDb: the reports database attached to its connection. The generator shares the
    // databases with the designs it prepares, whose tables read their rows there.
    clsReportGenerator(
        const clsAppConf& conf, std::shared_ptr<db::Database> mainDb, std::shared_ptr<db::Database> reportsDb);
    ~clsReportGenerator();

    // Today's date for the reports that depend on it (personal events, candidate ages).
    void setClock(std::function<QDate()> today) { m_today = std::move(today); }
    QDate today() const;

    // Runs the request into the design: fills or reuses the type's working table, sets paper and
    // orientation, points the design's tables at the database that holds the rows, refuses an
    // empty report except the member details sheet, then calls the caller's steps to compose and
    // lay out the design. False when cancelled or empty (foundNoRows() tells the caller to say so
    // with UI text 2013). A failure throws a VbError whose text starts
    // "clsReportGenerator :: bPrepareGenRep: ", after the fill is rolled back and the progress
    // closed; the window that started the run shows it. With closeRs the request's DataRS is
    // released after the emptiness test. design may be null (a run for the spreadsheet only).
    // progress is where the run shows itself and hears a Cancel, shown at the start and closed at
    // the end (none: nothing is shown and the run is never cancelled). A value that a translation
    // read in a way of its own (a seat without a readable festival) leaves one text in the
    // request's failures for the run.
    bool bPrepareGenRep(clsReportParams& opRepParams, rpt::ReportDesign* opRepDesign, bool closeRs,
        const DesignSteps& steps = {}, ReportProgress* progress = nullptr);
    // True when the last run was refused for having no rows.
    bool foundNoRows() const { return m_foundNoRows; }

    // The main database's Accountancy rows of a receipts request (types 16 and 17), by the type's fill:
    // the request's receipt rows that meet the type's base condition (none when it names none),
    // updatable, unsorted. A failure throws a VbError whose text starts "clsReportGenerator :: opComposeReceiptsRS: ".
    // With firstRowOnly, the first of them alone: whether there is any.
    std::shared_ptr<db::Recordset> opComposeReceiptsRS(const clsReportParams& opRepParams, bool firstRowOnly = false);

    // Writes the working table's rows of a request that has run, with its filter, sort and chosen
    // columns, to a new spreadsheet file in the reports folder and returns its path. The caller
    // opens the file. A file that cannot be written throws a FileError naming it, with the system's
    // reason as its text; any other failure a VbError whose text starts "clsReportGenerator :: OpenRsInExcel: ".
    QString OpenRsInExcel(const clsReportParams& opRepParams, const QString& caption);

    // The source query of a request with the values of its filter, and the count query. A failure
    // (an empty source entry) throws a VbError whose text starts
    // "clsReportGenerator :: GenerateRepSourceQueries: ".
    void GenerateRepSourceQueries(const clsReportParams& request, mdlDB::SqlCondition& source, QString& countSql);

    // Fills the working tables row by row even where one statement (or, for personal events, a
    // batch of rows) does the same work: for tests that compare the two ways.
    void setCopyRowByRow(bool on) { m_copyRowByRow = on; }
    // How the last fill of a working table wrote its rows.
    using FillWay = reportengine::FillWay;
    FillWay lastFillWay() const { return m_lastFillWay; }

    // Working tables this generator has filled and will reuse.
    const QSet<QString>& filledTables() const { return m_filledTables; }

    // The folder where spreadsheets are kept (made when missing).
    static QString spreadsheetFolder();

    // The source entry of the request's report type, from the settings.
    reportTableConf sourceEntry(const clsReportParams& request) const
    {
        return m_conf.reportSource(request.CurrentReportType());
    }
    // The display texts of coded values of a run: the members from the main database, the other
    // names from the settings.
    mdlReportFunctionality::FieldTranslator translator() const { return { *m_main, m_conf }; }

private:
    void GenerateGenRepRecSet(clsReportParams& request, bool closeRs);
    // What the run gives the fill of its working table.
    reportengine::FillRun fillRun() const;

    const clsAppConf& m_conf;
    std::shared_ptr<db::Database> m_main;
    std::shared_ptr<db::Database> m_reports;
    std::function<QDate()> m_today;
    QSet<QString> m_filledTables;
    bool m_copyRowByRow = false;
    FillWay m_lastFillWay = FillWay::None;
    bool m_foundNoRows = false;
    ReportProgress* m_progress = nullptr; // the progress of the run in progress
};

// The order class of an accounting summary line of transfers between funds that the request
// leaves out: the line is not printed but still summed into its columns.
constexpr int kHiddenTransferPriority = 10000;

// A failure of a report run, carrying the text shown to the user after the pipeline's prefix.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString& description)
        : std::runtime_error(description.toStdString())
        , m_description(description)
    {
    }
    QString description() const { return m_description; }

private:
    QString m_description;
};
