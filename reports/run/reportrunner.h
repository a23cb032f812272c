#pragma once

#include "reports/engine/clsreportgenerator.h"
#include "reports/engine/reportprogress.h"
#include "reports/view/frmreportview.h"

#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QPrinter;
class QWidget;
class clsAppConf;
class clsReportParams;
namespace db {
class Database;
}
namespace rpt {
class ReportDesign;
struct LaidOutReport;
struct PrintFailure;
} // namespace rpt

// The one road of a report run: a report request in (its type, filter, sort, columns and options,
// clsReportParams), and its pages in the viewer, its pages printed at once, or a spreadsheet out. The
// run fills the rows (clsReportGenerator), composes and lays out the type's design (its kind's steps),
// and shows its progress with a Cancel. The wizard and the receipts dialog each keep one runner while
// their window is open, so that a working table filled once is reused by later runs of the types that
// allow it.
namespace reportrun {

// What a run puts out.
enum class Output {
    Pages, // the pages in the report viewer, which may print them
    Print, // the pages printed at once on the run's printer
    Spreadsheet, // the rows in a new spreadsheet file, opened by the desktop's program for it
};

// What came of a run that did not throw.
struct RunResult
{
    bool prepared = false; // the rows were found and the design made (false: cancelled, or no rows)
    bool printed = false; // pages were printed, from the viewer or at once, to the end
    int printedRecords = 0; // the rows on the printed pages
    QString spreadsheet; // the file written; empty when none was
};

class ReportRunner
{
public:
    // conf: the settings the runs read and keep, which outlive the runner; mainDb and reportsDb: the
    // two databases of the runs; owner: the window that starts the runs, over which the progress
    // shows.
    ReportRunner(clsAppConf& conf, std::shared_ptr<db::Database> mainDb, std::shared_ptr<db::Database> reportsDb,
        QWidget* owner);
    ~ReportRunner();

    // What a run reaches outside itself; tests replace these.
    // Today's date of the runs (the reports that depend on it, the composer's dates).
    std::function<QDate()> today;
    // The steps once the rows are in place (default: the field composer dated by today and the style
    // fixer, as every report type's kind gives them).
    DesignSteps designSteps;
    // Where a run shows its progress: a new one for every run (default: the program's progress dialog
    // over the owner).
    std::function<std::unique_ptr<ReportProgress>()> makeProgress;
    // Shows the viewer modally.
    std::function<int(QDialog& dialog)> execDialog;
    // Opens a finished spreadsheet (default: the desktop's handler); false when no program opened it.
    std::function<bool(const QString& path)> openFile;
    // The printer of a run printed at once (default: the default printer).
    std::function<std::unique_ptr<QPrinter>()> printerSource;
    // Prints laid-out pages (default: rpt::printLaidOutReport).
    std::function<bool(const rpt::LaidOutReport& report, QPrinter& printer, rpt::PrintFailure* failure)> directPrinter;

    clsReportGenerator& generator() { return m_generator; }
    const clsAppConf& conf() const { return m_conf; }
    // The path of the last spreadsheet written.
    QString lastSpreadsheet() const { return m_lastSpreadsheet; }

    // Runs the request into the output. design: the design to fill; none: the type's own
    // (ReportKind::newDesign). viewerParent: the window over which the viewer shows. The user hears
    // what the run met, each once: the failures of the design steps that let it go on, a report
    // without rows (UI text 2013), a spreadsheet that cannot be written or opened, a print that
    // failed. A failure of the run itself throws, after the fill was rolled back; the caller shows it
    // with the request's kept failures. A print asks for its printer's file (where no printer is
    // installed) before anything is read.
    RunResult run(clsReportParams& request, Output output, QWidget* viewerParent = nullptr,
        std::unique_ptr<rpt::ReportDesign> design = nullptr);

private:
    void showPages(clsReportParams& request, rpt::ReportDesign& design, QWidget* parent, RunResult& result);
    void printPages(rpt::ReportDesign& design, QPrinter& printer, RunResult& result);
    void writeSpreadsheet(clsReportParams& request, RunResult& result);
    // Lays the design out under a progress; false when the user cancelled. Throws when the layout fails.
    bool layOutWithProgress(rpt::ReportDesign& design, rpt::LaidOutReport* laidOut);

    clsAppConf& m_conf;
    std::shared_ptr<db::Database> m_reports;
    QWidget* m_owner;
    clsReportGenerator m_generator;
    QString m_lastSpreadsheet;
};

} // namespace reportrun
