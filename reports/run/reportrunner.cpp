#include "reports/run/reportrunner.h"

#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/errortext.h"
#include "core/fileerror.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "platform/report/reportdesign.h"
#include "platform/report/reportengine.h"
#include "platform/report/widgets/reportviewercontrol.h"
#include "platform/win/shell.h"
#include "reports/engine/clsreportparams.h"
#include "reports/run/reportkind.h"
#include "reports/view/reportprogressdialog.h"

#include <QFileInfo>
#include <QPrinter>

#include <stdexcept>
#include <utility>

namespace reportrun {

using mdlGUI::MsgBoxEx;
using mdlGUI::MsgBoxRtlFlags;
using mdlParashot::GetResString;

namespace {

constexpr int kSpreadsheetNotWritten = 3985; // the spreadsheet cannot be saved in the file below
constexpr int kSheetNotSaved = 4216; // the spreadsheet cannot be saved (its cause names the file)
// the spreadsheet's file is one of the program's own: what the user can do in its folder
constexpr int kSheetIsProgramFile = 4982;

void tellNoRows() { MsgBoxEx(GetResString(2013), MsgBoxRtlFlags(mdlGUI::vbOKOnly), GetResString(11)); }

} // namespace

ReportRunner::ReportRunner(
    clsAppConf& conf, std::shared_ptr<db::Database> mainDb, std::shared_ptr<db::Database> reportsDb, QWidget* owner)
    : m_conf(conf)
    , m_reports(reportsDb)
    , m_owner(owner)
    , m_generator(conf, std::move(mainDb), std::move(reportsDb))
{
    today = [] { return QDate::currentDate(); };
    m_generator.setClock([this] { return today(); });
    makeProgress = [this] { return std::make_unique<ReportProgressDialog>(m_owner); };
    execDialog = [](QDialog& dialog) { return dialog.exec(); };
    openFile = [](const QString& path) {
        return platform::win::HasProgramFor(path) && platform::win::ShellExecuteOpen(path);
    };
    printerSource = [] { return std::make_unique<QPrinter>(QPrinter::HighResolution); };
    directPrinter = rpt::printLaidOutReport;
}

ReportRunner::~ReportRunner() = default;

RunResult ReportRunner::run(
    clsReportParams& request, Output output, QWidget* viewerParent, std::unique_ptr<rpt::ReportDesign> design)
{
    const ReportKind& kind = reportKind(request.CurrentReportType());
    if (!design)
        design = kind.newDesign();
    // The kind's steps, each unless one was put in its place.
    DesignSteps steps = kind.designSteps(m_conf, *m_reports, [this] { return m_generator.today(); });
    if (designSteps.compose)
        steps.compose = designSteps.compose;
    if (designSteps.fixStyle)
        steps.fixStyle = designSteps.fixStyle;

    RunResult result;
    // A print asks where it goes (a PDF file where no printer is installed) before the rows are read
    // and laid out, which at a large run takes minutes: the user answers at once and then waits.
    std::unique_ptr<QPrinter> printer;
    if (output == Output::Print) {
        printer = printerSource();
        if (!rpt::choosePdfFileWhereNoPrinter(*printer, m_owner))
            return result; // no printer, and the user named no file: nothing is printed
    }
    bool prepared = false;
    {
        // The run's progress lives as long as the engine's part of the run.
        const std::unique_ptr<ReportProgress> progress = makeProgress ? makeProgress() : nullptr;
        prepared = m_generator.bPrepareGenRep(request, design.get(), true, steps, progress.get());
    }
    // A layout step that failed let the run go on: it is told before the report is put out.
    mdlGUI::ShowFailures(request.takeFailures());
    if (!prepared) {
        if (m_generator.foundNoRows())
            tellNoRows();
        return result;
    }
    result.prepared = true;
    switch (output) {
    case Output::Pages:
        if (design)
            showPages(request, *design, viewerParent, result);
        break;
    case Output::Print:
        if (design)
            printPages(*design, *printer, result);
        break;
    case Output::Spreadsheet:
        writeSpreadsheet(request, result);
        break;
    }
    return result;
}

void ReportRunner::showPages(clsReportParams& request, rpt::ReportDesign& design, QWidget* parent, RunResult& result)
{
    const ReportType type = request.CurrentReportType();
    frmReportView viewer(m_conf, parent, reportKind(type).viewOptions());
    viewer.m_eReportType = type;
    viewer.SetReport(&design);
    viewer.m_bShowEmptyReport = request.m_bIsEmptySheet;
    execDialog(viewer);
    if (viewer.IsEmpty) {
        tellNoRows();
        return;
    }
    result.printed = viewer.m_bIsPrinted;
    if (result.printed)
        result.printedRecords = viewer.CRViewer1->laidOut().recordCount;
}

void ReportRunner::printPages(rpt::ReportDesign& design, QPrinter& printer, RunResult& result)
{
    rpt::LaidOutReport laidOut;
    if (!layOutWithProgress(design, &laidOut)) {
        // The user cancelled: nothing is printed.
    } else if (laidOut.recordCount == 0) {
        tellNoRows();
    } else {
        rpt::PrintFailure failure;
        bool printed = false;
        {
            // The pages counted in the progress, whose Cancel stops the print.
            ReportProgressDialog progress(m_owner);
            const PrintProgressShown pages(progress);
            printed = directPrinter(laidOut, printer, &failure);
        }
        if (printed) {
            result.printed = true;
            result.printedRecords = laidOut.recordCount;
        } else if (!failure.cancelled) {
            // A print that did not finish, or a file not written whole, is told; a print that the user
            // cancelled is not told again.
            mdlGUI::ShowFailure(
                mdlGUI::UserText::composed(mdlDB::printFailureText(printer.printerName(), printer.outputFileName(),
                    failure.systemError, failure.description, failure.refusal)),
                QStringLiteral("ReportRunner: print"), mdlGUI::vbExclamation);
        }
    }
}

bool ReportRunner::layOutWithProgress(rpt::ReportDesign& design, rpt::LaidOutReport* laidOut)
{
    ReportProgressDialog progress(m_owner);
    const PrintProgressShown shown(progress);
    rpt::LayoutJob job;
    QString error;
    if (!job.start(design, laidOut, &error)) {
        if (job.cancelled())
            return false;
        throw std::runtime_error(error.toStdString());
    }
    // A long run counts its rows laid out of all of them, as its print counts the pages; Cancel stops it
    // before anything is printed.
    constexpr int kRowsPerStep = 200;
    while (!job.advance(kRowsPerStep))
        if (!rpt::PrintProgressScope::tell(job.rowsLaidOut(), job.rowCount()))
            return false;
    return true;
}

void ReportRunner::writeSpreadsheet(clsReportParams& request, RunResult& result)
{
    // A path on a line of its own, isolated as left-to-right so that the right-to-left box keeps its
    // folders in their order.
    const auto pathLine = [](const QString& path) { return u'\n' + mdlGUI::IsolatedPath(path); };
    m_lastSpreadsheet.clear();
    try {
        m_lastSpreadsheet
            = m_generator.OpenRsInExcel(request, GetResString(reportTitleText(request.CurrentReportType())));
    } catch (const FileError& e) {
        // One of the program's own files: the user named neither the file nor its folder, so the
        // notice names the folder the program writes spreadsheets in and what clears the way there.
        if (e.cause() == FileError::Cause::ProgramFile) {
            mdlGUI::ShowFailure(
                mdlGUI::UserText::composed(mdlGUI::FillPath(
                    mdlGUI::FillPath(GetResString(kSheetIsProgramFile), e.path(), 1), QFileInfo(e.path()).path(), 2)),
                QStringLiteral("clsReportGenerator :: OpenRsInExcel: the file is one of the program's own"),
                mdlGUI::vbExclamation);
        } else {
            // The file cannot be written: the user hears so with the file, named once (by the cause
            // when its words name it, else on a line of its own), and the reason under it; nothing is
            // opened.
            const mdlGUI::UserText action = mdlDB::causeNamesFile(e)
                ? mdlGUI::UserText(kSheetNotSaved)
                : mdlGUI::UserText::composed(GetResString(kSpreadsheetNotWritten) + pathLine(e.path()));
            mdlGUI::ShowFailure(action, e, QStringLiteral("clsReportGenerator :: OpenRsInExcel"));
        }
    }
    request.setDataRS(nullptr);
    result.spreadsheet = m_lastSpreadsheet;
    // Without a program for spreadsheets the user hears that the file is saved, and where.
    if (openFile && !m_lastSpreadsheet.isEmpty() && !openFile(m_lastSpreadsheet))
        MsgBoxEx(GetResString(3982) + pathLine(m_lastSpreadsheet), MsgBoxRtlFlags(mdlGUI::vbOKOnly), GetResString(11));
}

} // namespace reportrun
