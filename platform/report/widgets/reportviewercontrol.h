#pragma once

#include "platform/report/reportengine.h"

#include <QFileDialog>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QToolButton;

namespace rpt {

class PageWidget;

// Prints the laid-out pages (within the printer's page range) to a printer that has been set
// up. A printer that writes a PDF file writes it as writePdf does, so that a file that cannot be
// written whole is told and none is left. Returns false, with the failure when one is asked for,
// when painting or the file could not start or finish.
bool printLaidOutReport(const LaidOutReport& report, QPrinter& printer, PrintFailure* failure = nullptr);

// Where no printer is installed a new printer writes PDF and has no file yet: it prints nowhere.
bool printsNowhere(const QPrinter& printer);
// The file that a print to PDF writes for a name the user typed: the name with ".pdf" added when it
// does not end so.
QString pdfFileName(const QString& typed);
// The folder that the save dialog of a PDF file opens in: the folder of the file last chosen in such
// a dialog during this run of the program; the first time, or when that folder is gone, the user's
// documents folder (the home folder without one).
QString pdfDialogFolder();
// The save dialog of the PDF file of a print. The file it gives is the one the print writes (the
// name typed, ".pdf" added where it lacks it); a name that is, or leads to, one of the program's own
// files is judged first and refused (tellProgramFile tells it, nothing is asked), and the dialog stays
// open for another name; when a file stands under that name it then asks confirmReplace, and on
// false it stays open for another name. The folder of the file it gives is
// where the next such dialog opens (pdfDialogFolder). Not the platform's native dialog, whose own
// question would be about the name as typed.
class PdfSaveDialog : public QFileDialog
{
public:
    using ReplaceQuestion = std::function<bool(QWidget* parent, const QString& file)>;
    // Tells that file is refused as one of the program's own files (platform::win::programFileOf).
    using ProgramFileNotice = std::function<void(QWidget* parent, const QString& file)>;
    PdfSaveDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
        ReplaceQuestion confirmReplace, ProgramFileNotice tellProgramFile = {});
    // The file to write once the dialog was accepted.
    QString chosenFile() const;

protected:
    void accept() override;

private:
    ReplaceQuestion m_confirmReplace;
    ProgramFileNotice m_tellProgramFile;
};
// The save dialog in which the user names the PDF file of such a print: the file to write (as
// PdfSaveDialog gives it, having asked before a file is replaced), or an empty text when the user
// cancelled. The program sets one in the user's language; tests set their own. Returns the one it
// replaces.
using PdfFileDialog = std::function<QString(QWidget* parent)>;
PdfFileDialog setPdfFileDialog(PdfFileDialog dialog);
// Readies a printer for a print that the user started: one that prints nowhere is set to write the
// PDF file that the user names (pdfFileName of what the dialog gives). True when the printer has
// somewhere to print; false when the user cancelled, and the printer is then left as it was.
bool choosePdfFileWhereNoPrinter(QPrinter& printer, QWidget* parent);

// Asks the user for the printer; true when the dialog was accepted. Where no printer is installed
// the user names a PDF file instead (choosePdfFileWhereNoPrinter). Tests replace it.
using PrintDialogHandler = std::function<bool(QPrinter& printer, QWidget* parent)>;
PrintDialogHandler setPrintDialogHandler(PrintDialogHandler handler);

enum class PrintResult { Printed, Cancelled, Failed };

// Shows a report design on screen a page at a time: zoom, paging, search, print.
class ReportViewerControl : public QWidget
{
    Q_OBJECT
public:
    explicit ReportViewerControl(QWidget* parent = nullptr);
    ~ReportViewerControl() override;

    // The pages of another design are dropped with its layout: they are laid out from their design.
    void setReportSource(ReportDesign* design)
    {
        m_job.reset();
        if (design != m_design)
            m_report = LaidOutReport();
        m_design = design;
    }
    ReportDesign* reportSource() const { return m_design; }
    // Lays the report out as far as its first page and shows it; the rest is laid out while the
    // user reads. False with lastError() when it cannot. The reading of a long report's rows tells
    // its progress to the innermost PrintProgressScope, whose answer false stops it: false, and
    // cancelled() true.
    bool viewReport();
    const QString& lastError() const { return m_error; }
    bool cancelled() const { return m_cancelled; }
    // The whole laid-out report (finishes the layout first).
    const LaidOutReport& laidOut() const;
    // True while pages after the first are still being laid out.
    bool isLayingOut() const { return m_job && !m_job->finished(); }
    // Lays out the rest of the report now.
    void finishLayout() const;
    // Stops the layout for good, at once, and a search, a far page or a print in progress with it
    // (at their next step): the window that shows the control is closing. The pages laid out so far
    // and the report's count of rows stay.
    void stopLayout();

    bool isBusy() const { return m_busy; }
    int zoom() const { return m_zoom; }
    // Zoom in percent; the control draws between 10 and 500.
    void setZoom(int percent);

    int currentPage() const { return m_page + 1; }
    // The pages laid out so far; 0 before the first page is shown.
    int pagesLaidOut() const { return m_report.pageCount(); }
    int pageCount() const; // of the whole report (finishes the layout first)
    void showFirstPage();
    void showNextPage();
    void showPreviousPage();
    void showLastPage();
    void showPage(int page);

    // Finds the next occurrence after the last one found (the first from the page shown for a new
    // text, or after a search that found none), moving to its page and marking it. The pages are
    // searched as the layout completes them, a page not yet laid out being laid out first, so that a
    // text on a near page is found without waiting for the report's end. The pages searched of those
    // to search (their count estimated from the rows while the layout runs) are told to the
    // innermost rpt::PrintProgressScope at least every few dozen milliseconds; its false stops the
    // search and leaves the viewer as it was (false, and searchCancelled() true).
    bool searchForText(const QString& text);
    bool searchCancelled() const { return m_searchCancelled; }
    QRect marked() const; // the marked item's rectangle in twips, or empty

    // Asks for a printer and prints every page.
    PrintResult printReport();
    // Why the last print failed.
    const PrintFailure& printFailure() const { return m_printFailure; }
    QPrinter& printer();

    void setPrintButtonEnabled(bool enabled);
    bool printButtonEnabled() const;
    void setPrintButtonText(const QString& text);

signals:
    void zoomChanged(int percent); // by the control's own zoom tools
    void helpRequested();
    void printClicked(); // the control's own print button

private:
    friend class PageWidget;
    void updatePage();
    void continueLayout();
    // Lays out the pages still to come, telling the progress of an unknown count (0 of 0) between
    // steps; false when it answered false or the layout was stopped.
    bool layOutRestTold();
    // Lays out until more than pages pages are begun or the report ends, calling tell about every
    // kMillisecondsPerTurn; false when it answered false or the layout was stopped.
    bool layOutUntil(int pages, const std::function<bool()>& tell);
    // The pages of the whole report: exact once it is laid out, else estimated from the rows.
    int pagesExpected() const;
    int pagesSoFar() const { return m_report.pageCount(); }

    ReportDesign* m_design = nullptr;
    LaidOutReport m_report;
    mutable std::unique_ptr<LayoutJob> m_job; // the layout still in progress
    QString m_error;
    bool m_cancelled = false; // the last viewReport was stopped by its progress
    bool m_searchCancelled = false; // the last search was stopped by its progress
    bool m_stopped = false; // stopLayout was called since the last viewReport
    bool m_busy = false;
    int m_zoom = 100;
    int m_page = 0;
    bool m_namedPdfFile = false; // the printer's PDF file was named for the last print: ask again
    PrintFailure m_printFailure;
    int m_matchPage = -1;
    int m_matchItem = -1;
    QString m_lastSearch;
    QScrollArea* m_scroll = nullptr;
    PageWidget* m_pageWidget = nullptr;
    QToolButton* m_printButton = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QLabel* m_pageLabel = nullptr;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace rpt
