#include "frmreportview.h"

#include "ui/windowkeys.h"

#include "config/clsappconf.h"
#include "config/numericsettings.h"
#include "core/errortext.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "platform/report/reportengine.h"
#include "platform/report/widgets/reportviewercontrol.h"
#include "reports/view/frmrepsearch.h"
#include "reports/view/reportprogressdialog.h"
#include "ui/controlhelpers.h"
#include "ui/frmsplash.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QVBoxLayout>

#include <optional>

using mdlParashot::GetResString;

namespace {

// The length of a design's formulas, in characters, from which their check shows a wait dialog.
constexpr qsizetype kLongFormulas = 100000;
frmReportView::PrinterSetupHandler& printerSetupHandler()
{
    static frmReportView::PrinterSetupHandler handler = [](QPrinter& printer, QWidget* parent) {
        QPageSetupDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    return handler;
}
std::function<QString(const QString&)>& positionReader()
{
    static std::function<QString(const QString&)> reader;
    return reader;
}

enum Command {
    cmdFile = 1020,
    cmdFind = 1021,
    cmdPrinterSettings = 1022,
    cmdPrint = 1023,
    cmdExit = 1024,
    cmdDisplay = 1025,
    cmdFirstPage = 1026,
    cmdNextPage = 1027,
    cmdPreviousPage = 1028,
    cmdLastPage = 1029,
    cmdZoom = 1030,
    cmdEnlarge = 1031,
    cmdReduce = 1032,
    cmdRegular = 1033,
    cmdHelpMenu = 1034,
    cmdHelp = 1035,
    cmdAbout = 1036,
};
constexpr int kRegularZoom = 95;
// What failed, in the UI language.
constexpr int kReportFailed = 4196;

// The printer's name, its driver (make and model, or the file format when it writes a file) and its
// port (the file it writes, or where the printer stands).
struct PrinterChoice
{
    QString name;
    QString driver;
    QString port;
};
PrinterChoice printerChoiceOf(const QPrinter& printer)
{
    PrinterChoice choice;
    choice.name = printer.printerName();
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        choice.driver = QStringLiteral("PDF");
        choice.port = printer.outputFileName();
        return choice;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(choice.name);
    choice.driver = info.makeAndModel();
    choice.port = printer.outputFileName().isEmpty() ? info.location() : printer.outputFileName();
    return choice;
}
} // namespace

frmReportView::PrinterSetupHandler frmReportView::setPrinterSetupHandler(PrinterSetupHandler handler)
{
    PrinterSetupHandler old = printerSetupHandler();
    printerSetupHandler() = std::move(handler);
    return old;
}

void frmReportView::setPositionReader(std::function<QString(const QString&)> reader)
{
    positionReader() = std::move(reader);
}

void frmReportView::restorePosition()
{
    // Without a stored place the window covers the screen's free area: a desktop without a window
    // manager does not maximise a window, and the report is then still shown at full size.
    QRect geometry = this->geometry();
    if (const QScreen* s = screen())
        geometry = s->availableGeometry();
    setGeometry(geometry);
    if (!positionReader())
        return;
    // The stored place and size, each within its range (the main window told a value outside it);
    // the free area is the default.
    const auto twips = numericsettings::storedWindowPlacement(positionReader());
    if (!twips)
        return;
    const int dpi = logicalDpiX();
    const auto pixels = [dpi](int value) { return qRound(value * dpi / 1440.0); };
    setGeometry(mdlGUI::PlaceOnAScreen(
        QRect(pixels(twips->left()), pixels(twips->top()), pixels(twips->width()), pixels(twips->height())), geometry));
}

frmReportView::frmReportView(clsAppConf& conf, QWidget* parent, const ReportViewOptions& options)
    : QDialog(parent, Qt::Window)
    , m_conf(conf)
    , m_options(options)
{
    setObjectName(QStringLiteral("frmReportView"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("CBReportView"));
    CRViewer1 = new rpt::ReportViewerControl(this);
    CRViewer1->setObjectName(QStringLiteral("CRViewer1"));
    layout->setMenuBar(m_menuBar);
    layout->addWidget(CRViewer1, 1);

    QMenu* file = m_menuBar->addMenu(QString());
    m_actions.insert(cmdFile, file->menuAction());
    addCommand(file, cmdFind, 2154);
    addCommand(file, cmdPrinterSettings, 3063);
    addCommand(file, cmdPrint, 2191);
    addCommand(file, cmdExit, 9);
    QMenu* display = m_menuBar->addMenu(QString());
    m_actions.insert(cmdDisplay, display->menuAction());
    addCommand(display, cmdFirstPage, 2149);
    addCommand(display, cmdNextPage, 2150);
    addCommand(display, cmdPreviousPage, 2151);
    addCommand(display, cmdLastPage, 2152);
    QMenu* zoomMenu = display->addMenu(QString());
    m_actions.insert(cmdZoom, zoomMenu->menuAction());
    addCommand(zoomMenu, cmdEnlarge, 2159);
    addCommand(zoomMenu, cmdReduce, 2160);
    addCommand(zoomMenu, cmdRegular, 2161);
    QMenu* help = m_menuBar->addMenu(QString());
    m_actions.insert(cmdHelpMenu, help->menuAction());
    addCommand(help, cmdHelp, 1516);
    addCommand(help, cmdAbout, 1515);

    connect(CRViewer1, &rpt::ReportViewerControl::zoomChanged, this, [this](int z) {
        if (CRViewer1->isBusy())
            return;
        m_zoom = z;
        refreshCommandStates();
    });
    connect(CRViewer1, &rpt::ReportViewerControl::helpRequested, this, &frmReportView::showHelp);
    connect(CRViewer1, &rpt::ReportViewerControl::printClicked, this, [this] { runCommand(cmdPrint); });
}

frmReportView::~frmReportView()
{
    // The design may already be gone: only the shared link is touched, never the design.
    if (m_noDataLink)
        *m_noDataLink = nullptr;
}

QAction* frmReportView::addCommand(QMenu* menu, int id, int textId)
{
    QAction* a = menu->addAction(QString());
    a->setData(textId);
    m_actions.insert(id, a);
    connect(a, &QAction::triggered, this, [this, id] { runCommand(id); });
    return a;
}

void frmReportView::SetReport(rpt::ReportDesign* report)
{
    if (!report)
        return;
    const size_t count = report->formulas().size();
    m_formulaErrors = 0;
    // The formulas of a long run take a noticeable time to check (the receipts of every member name
    // each row they print: a third of a second at ten times the synagogue): a wait dialog without
    // Cancel shows meanwhile, and the window events run between two formulas, so that the user is
    // not left without a sign of work between the run's preparation and the layout.
    qsizetype length = 0;
    for (const auto& f : report->formulas())
        length += f->Text.size();
    std::optional<ReportProgressDialog> wait;
    if (length >= kLongFormulas) {
        wait.emplace(this);
        wait->hideCancel();
        wait->setRange(0, int(count));
        wait->show();
    }
    for (size_t i = 0; i < count; ++i) {
        if (wait) {
            wait->setValue(int(i));
            wait->processEvents();
        }
        const rpt::FormulaField& f = *report->formulas()[i];
        QString error;
        if (!rpt::checkFormula(*report, f, &error)) {
            ++m_formulaErrors;
            // The formula's name and text are the design's: the log keeps them, the user reads why.
            mdlGUI::ShowFailure(kReportFailed, VbError(-1, error),
                QStringLiteral("frmReportView: formula ") + f.name() + QStringLiteral(" - ") + f.Text);
        }
    }
    if (wait)
        wait->close();
    m_Report = report;
    if (m_noDataLink)
        *m_noDataLink = nullptr;
    m_noDataLink = std::make_shared<frmReportView*>(this);
    report->noDataListeners.push_back([link = m_noDataLink] {
        if (*link)
            (*link)->m_Report_NoData();
    });
}

void frmReportView::m_Report_NoData()
{
    m_noData = true;
    if (m_loaded && !m_bShowEmptyReport) {
        IsEmpty = true;
        close();
    }
}

bool frmReportView::Load()
{
    restorePosition();
    // Command captions.
    m_actions[cmdFile]->setText(GetResString(2148));
    m_actions[cmdDisplay]->setText(GetResString(1514));
    m_actions[cmdZoom]->setText(GetResString(2158).trimmed());
    m_actions[cmdHelpMenu]->setText(GetResString(1516));
    for (auto it = m_actions.begin(); it != m_actions.end(); ++it)
        if (it.value()->data().isValid())
            it.value()->setText(GetResString(it.value()->data().toInt()));
    setWindowTitle(GetResString(2191).remove(QLatin1Char('&')));
    CRViewer1->setPrintButtonText(GetResString(2191));

    // The printer chosen earlier in this run prints this report too.
    if (!m_conf.PrinterName().isEmpty())
        CRViewer1->printer().setPrinterName(m_conf.PrinterName());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_noData = false;
    CRViewer1->setReportSource(m_Report);
    bool shown = false;
    {
        // The rows of a long report are read under the wait dialog, whose Cancel stops the reading:
        // the viewer then does not open, and nothing is told.
        ReportProgressDialog progress(this);
        const PrintProgressShown rows(progress);
        shown = CRViewer1->viewReport();
    }
    m_zoom = kRegularZoom;
    m_actions[cmdPrint]->setVisible(m_bShowPrintButton);
    CRViewer1->setZoom(m_zoom);
    QApplication::restoreOverrideCursor();
    // A report that cannot be laid out is told once: by its faulty formulas when SetReport named
    // them, else by the layout's reason. The window then does not open.
    if (!shown && m_Report && m_formulaErrors == 0 && !CRViewer1->cancelled())
        mdlGUI::ShowFailure(
            kReportFailed, VbError(-1, CRViewer1->lastError()), QStringLiteral("frmReportView: layout"));

    if (gblnRTL) {
        m_menuBar->setLayoutDirection(Qt::RightToLeft);
        setLayoutDirection(Qt::RightToLeft);
    }
    CRViewer1->setPrintButtonEnabled(m_bShowPrintButton && m_options.controlPrintButton);
    IsEmpty = false;
    refreshCommandStates();
    m_loaded = true;
    if (!shown && m_Report)
        return false;
    // The layout reports a report without rows while it runs, before loading ends.
    if (m_noData && !m_bShowEmptyReport) {
        IsEmpty = true;
        return false;
    }
    return true;
}

int frmReportView::exec()
{
    if (!Load())
        return QDialog::Rejected;
    setWindowState(windowState() | Qt::WindowMaximized);
    return QDialog::exec();
}

void frmReportView::refreshCommandStates()
{
    for (int id : { cmdFirstPage, cmdNextPage, cmdPreviousPage, cmdLastPage, cmdEnlarge, cmdReduce })
        m_actions[id]->setEnabled(true);
    if (m_zoom >= 400)
        m_actions[cmdEnlarge]->setEnabled(false);
    else if (m_zoom <= 25)
        m_actions[cmdReduce]->setEnabled(false);
}

void frmReportView::setZoom(int zoom)
{
    m_zoom = zoom;
    CRViewer1->setZoom(m_zoom);
    refreshCommandStates();
}

void frmReportView::runCommand(int id)
{
    if (id != cmdPrinterSettings && id != cmdHelp && CRViewer1->isBusy())
        return;
    switch (id) {
    case cmdFind: {
        frmRepSearch search(this);
        search.crViewer = CRViewer1;
        search.exec();
        refreshCommandStates();
        break;
    }
    case cmdPrinterSettings:
        if (printerSetupHandler()(CRViewer1->printer(), this)) {
            const PrinterChoice choice = printerChoiceOf(CRViewer1->printer());
            m_conf.setPrinterName(choice.name);
            m_conf.setPrinterDriver(choice.driver);
            m_conf.setPrinterPort(choice.port);
        }
        break;
    case cmdPrint:
        printReport();
        break;
    case cmdExit:
        close();
        break;
    case cmdFirstPage:
        showPageWithProgress([this] { CRViewer1->showFirstPage(); });
        break;
    case cmdNextPage:
        showPageWithProgress([this] { CRViewer1->showNextPage(); });
        break;
    case cmdPreviousPage:
        showPageWithProgress([this] { CRViewer1->showPreviousPage(); });
        break;
    case cmdLastPage:
        showPageWithProgress([this] { CRViewer1->showLastPage(); });
        break;
    case cmdEnlarge:
        setZoom(m_zoom + 25);
        break;
    case cmdReduce:
        setZoom(m_zoom - 25);
        break;
    case cmdRegular:
        setZoom(kRegularZoom);
        break;
    case cmdHelp:
        showHelp();
        break;
    case cmdAbout:
        frmSplash::ShowAsAbout(this);
        break;
    default:
        break;
    }
}

void frmReportView::showPageWithProgress(const std::function<void()>& show)
{
    {
        // The dialog shows only once the layout to the page has taken a turn of the window's events.
        ReportProgressDialog progress(this);
        const PrintProgressShown rows(progress);
        show();
    }
    refreshCommandStates();
}

void frmReportView::done(int result)
{
    CRViewer1->stopLayout();
    QDialog::done(result);
}

void frmReportView::printReport()
{
    if (!m_bShowPrintButton)
        return;
    if (m_options.printQuestion) {
        const int answer = mdlGUI::MsgBoxEx(GetResString(m_options.printQuestion),
            mdlGUI::MsgBoxRtlFlags(mdlGUI::vbYesNo | mdlGUI::vbDefaultButton2), GetResString(11));
        if (answer != mdlGUI::vbYes)
            return;
    }
    // Only a print that the user confirmed in the print dialog and that finished counts: the caller
    // may act on the strength of it.
    rpt::PrintResult result;
    {
        ReportProgressDialog progress(this);
        const PrintProgressShown pages(progress);
        result = CRViewer1->printReport();
    }
    m_bIsPrinted = result == rpt::PrintResult::Printed;
    if (result == rpt::PrintResult::Failed) {
        const rpt::PrintFailure& failure = CRViewer1->printFailure();
        mdlGUI::ShowFailure(
            mdlGUI::UserText::composed(mdlDB::printFailureText(CRViewer1->printer().printerName(),
                CRViewer1->printer().outputFileName(), failure.systemError, failure.description, failure.refusal)),
            QStringLiteral("frmReportView: print"), mdlGUI::vbExclamation);
    }
    if (m_options.closeAfterPrint)
        close();
}

void frmReportView::showHelp()
{
    const QString topic = reportcatalog::reportHelpTopic(m_eReportType);
    mdlGUI::ShowHelp(mdlGUI::HelpAddress(topic));
}

void frmReportView::keyPressEvent(QKeyEvent* event)
{
    if (!mdlGUI::handleWindowKey(event, { [this] { close(); }, {} }))
        QDialog::keyPressEvent(event);
}
