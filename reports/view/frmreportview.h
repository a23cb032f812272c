#pragma once

#include "config/reportcatalog.h"

#include <QDialog>
#include <QMap>

#include <functional>
#include <memory>

class clsAppConf;
class QAction;
class QMenuBar;
class QPrinter;

namespace rpt {
class ReportDesign;
class ReportViewerControl;
} // namespace rpt

// How the viewer offers printing, as the one who opens it asks: a run whose print the caller acts on
// (it numbers what was printed) is printed from the menu command only, after a question, and the
// viewer closes once it printed.
struct ReportViewOptions
{
    bool controlPrintButton = true; // the viewer control's own print button is enabled
    int printQuestion = 0; // the UI text asked (Yes/No, No by default) before printing; 0: none
    bool closeAfterPrint = false;
};

// The report viewer: shows a prepared report, pages and zooms through it, searches it and prints
// it. The caller sets the report and the public fields, shows the window modally and reads
// IsEmpty and m_bIsPrinted afterwards.
class frmReportView : public QDialog
{
    Q_OBJECT
public:
    // conf: the configuration that keeps the printer chosen in the printer set-up for the run, which
    // this viewer prints on too; kept by reference.
    // options: how printing is offered.
    explicit frmReportView(clsAppConf& conf, QWidget* parent = nullptr, const ReportViewOptions& options = {});
    ~frmReportView() override;

    bool IsEmpty = false; // the report had no rows and the window closed itself
    bool m_bShowEmptyReport = false; // show an empty report instead of closing
    bool m_bShowPrintButton = true; // offer printing
    ReportType m_eReportType = ReportType::Members;
    bool m_bIsPrinted = false; // the report was printed: the print dialog was accepted and printing succeeded

    // Checks every formula of the design (one message box per formula that does not compile)
    // and keeps the design; the design must outlive the window.
    void SetReport(rpt::ReportDesign* report);

    // Loads the window: lays the report out and sets the commands. False when the report had no
    // rows and the window is to close (IsEmpty is then true), or could not be laid out (told once).
    bool Load();
    // Loads, then shows the window maximised and modally; returns at once when it closed itself.
    int exec() override;

    // Runs a command of the command bar by its identifier.
    void runCommand(int id);
    QAction* command(int id) const { return m_actions.value(id); }
    int zoom() const { return m_zoom; }
    rpt::ReportViewerControl* CRViewer1;

    // The printer set-up dialog (true when accepted); tests replace it.
    using PrinterSetupHandler = std::function<bool(QPrinter& printer, QWidget* parent)>;
    static PrinterSetupHandler setPrinterSetupHandler(PrinterSetupHandler handler);
    // Reads the main window's stored position ("MainLeft", "MainTop", "MainWidth", "MainHeight",
    // twips as text); the viewer restores to it. Set by the main window's layer; nothing is written.
    static void setPositionReader(std::function<QString(const QString& key)> reader);

    // Closing stops the layout still in progress at once (and a far page or a print with it).
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void m_Report_NoData();
    void refreshCommandStates();
    void printReport();
    // Shows a page, lay out under the wait dialog when it is far: Cancel leaves the viewer on its page.
    void showPageWithProgress(const std::function<void()>& show);
    void showHelp();
    void setZoom(int zoom);
    void restorePosition();
    QAction* addCommand(QMenu* menu, int id, int textId);

    clsAppConf& m_conf;
    const ReportViewOptions m_options;
    rpt::ReportDesign* m_Report = nullptr;
    // The design's no-data listener reaches this window through this link only; the window's
    // destructor clears it, so that neither may outlive the other harmfully.
    std::shared_ptr<frmReportView*> m_noDataLink;
    bool m_noData = false;
    int m_formulaErrors = 0; // formulas SetReport found faulty and reported
    bool m_loaded = false;
    int m_zoom = 95;
    QMenuBar* m_menuBar;
    QMap<int, QAction*> m_actions;
};
