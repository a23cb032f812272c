#include "reportviewercontrol.h"

#include "platform/win/msgboxdialog.h"
#include "platform/win/msgboxstyle.h"
#include "platform/win/ownfiles.h"
#include "platform/win/plaintext.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace rpt {

namespace {
// Rows laid out between two looks at the window's events while the rest of a report is laid out,
// and the time that a turn of the layout while the user reads may take at most.
constexpr int kRowsPerStep = 200;
constexpr qint64 kMillisecondsPerTurn = 40;

// The folder of the PDF file last chosen in a save dialog; empty before the first.
QString& lastPdfFolder()
{
    static QString folder;
    return folder;
}

PdfFileDialog& pdfFileDialog()
{
    static PdfFileDialog dialog = [](QWidget* parent) {
        PdfSaveDialog save(
            parent, QString(), pdfDialogFolder(), QStringLiteral("PDF (*.pdf)"), [](QWidget*, const QString& file) {
                // The program's own box, which shows the file's name as it is.
                using namespace platform::win;
                return showMessageBox(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                          .arg(QDir::toNativeSeparators(file)),
                           vbYesNo | vbQuestion | vbDefaultButton2, QString())
                    == vbYes;
            });
        return save.exec() == QDialog::Accepted ? save.chosenFile() : QString();
    };
    return dialog;
}

PrintDialogHandler& printDialogHandler()
{
    static PrintDialogHandler handler = [](QPrinter& printer, QWidget* parent) {
        if (printsNowhere(printer))
            return choosePdfFileWhereNoPrinter(printer, parent);
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    return handler;
}
} // namespace

bool printsNowhere(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty();
}

QString pdfDialogFolder()
{
    if (!lastPdfFolder().isEmpty() && QFileInfo(lastPdfFolder()).isDir())
        return lastPdfFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

PdfFileDialog setPdfFileDialog(PdfFileDialog dialog)
{
    PdfFileDialog old = pdfFileDialog();
    pdfFileDialog() = std::move(dialog);
    return old;
}

QString pdfFileName(const QString& typed)
{
    return typed.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? typed : typed + QStringLiteral(".pdf");
}

PdfSaveDialog::PdfSaveDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
    ReplaceQuestion confirmReplace, ProgramFileNotice tellProgramFile)
    : QFileDialog(parent, caption, folder, filter)
    , m_confirmReplace(std::move(confirmReplace))
    , m_tellProgramFile(std::move(tellProgramFile))
{
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // The question is asked below, about the file that the print writes.
    setOptions(options() | QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
}

QString PdfSaveDialog::chosenFile() const
{
    const QStringList files = selectedFiles();
    return result() == QDialog::Accepted && !files.isEmpty() ? pdfFileName(files.constFirst()) : QString();
}

void PdfSaveDialog::accept()
{
    const QStringList files = selectedFiles();
    // A folder typed or chosen is opened by the dialog itself.
    if (!files.isEmpty() && !files.constFirst().trimmed().isEmpty() && !QFileInfo(files.constFirst()).isDir()) {
        const QFileInfo file(pdfFileName(files.constFirst()));
        // One of the program's own files is never written: refused before the user is asked to
        // replace it, and the dialog stays open for another name.
        if (platform::win::programFileOf(
                QFile::encodeName(file.filePath()).toStdString(), platform::win::programFiles())
            != platform::win::ProgramFile::None) {
            if (m_tellProgramFile)
                m_tellProgramFile(this, file.filePath());
            else
                platform::win::showMessageBox(
                    QStringLiteral(
                        "%1 is, or leads to, a file of the program itself and is not written.\nChoose another name.")
                        .arg(QDir::toNativeSeparators(file.filePath())),
                    platform::win::vbOKOnly | platform::win::vbExclamation, QString());
            return;
        }
        if ((file.exists() || file.isSymLink()) && m_confirmReplace && !m_confirmReplace(this, file.filePath()))
            return;
        lastPdfFolder() = file.absolutePath();
    }
    QFileDialog::accept();
}

bool choosePdfFileWhereNoPrinter(QPrinter& printer, QWidget* parent)
{
    if (!printsNowhere(printer))
        return true;
    const QString path = pdfFileDialog()(parent);
    if (path.trimmed().isEmpty())
        return false;
    printer.setOutputFileName(pdfFileName(path));
    return true;
}

PrintDialogHandler setPrintDialogHandler(PrintDialogHandler handler)
{
    PrintDialogHandler old = printDialogHandler();
    printDialogHandler() = std::move(handler);
    return old;
}

bool printLaidOutReport(const LaidOutReport& report, QPrinter& printer, PrintFailure* failure)
{
    const auto failed = [&](const QString& description, bool cancelled = false) {
        if (failure)
            *failure = PrintFailure { printer.outputFileName(), 0, description, {}, cancelled };
        return false;
    };
    if (report.pageCount() == 0)
        return failed(QStringLiteral("no page to print"));
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QSizeF(report.pageWidth / 1440.0, report.pageHeight / 1440.0), QPageSize::Inch));
    printer.setPageOrientation(QPageLayout::Portrait); // the laid-out size already holds the orientation
    printer.setResolution(kPrintResolution);
    int first = 1, last = report.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = qMax(1, printer.fromPage());
        last = qMin(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    if (first > last)
        return failed(QStringLiteral("no page to print"));
    // A print to a file: the painter and the printer's state do not see a failed write.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return writePdf(report, printer.outputFileName(), failure, first, last);
    QPainter painter;
    if (!painter.begin(&printer))
        return failed(QStringLiteral("the print cannot be started"));
    const QRectF target = printTarget(report, printer);
    for (int p = first; p <= last; ++p) {
        if (!PrintProgressScope::tell(p - first, last - first + 1)) {
            printer.abort();
            painter.end();
            return failed(QStringLiteral("the print was cancelled"), true);
        }
        if (p > first && !printer.newPage()) {
            painter.end();
            return failed(QStringLiteral("the printer refused a new page"));
        }
        paintPage(painter, report, p - 1, target);
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return failed(QStringLiteral("the print did not finish"));
    PrintProgressScope::tell(last - first + 1, last - first + 1);
    if (failure)
        *failure = PrintFailure();
    return true;
}

class PageWidget : public QWidget
{
public:
    explicit PageWidget(ReportViewerControl* owner)
        : QWidget(nullptr)
        , m_owner(owner)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QSize pageSizePx() const
    {
        const LaidOutReport& r = m_owner->m_report;
        const double scale = m_owner->zoom() / 100.0 * logicalDpiX() / 1440.0;
        return QSize(qMax(1, int(r.pageWidth * scale)), qMax(1, int(r.pageHeight * scale)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        if (m_owner->pagesSoFar() == 0)
            return;
        const LaidOutReport& report = m_owner->m_report;
        const QSize s = pageSizePx();
        const QRectF target((width() - s.width()) / 2.0, 10, s.width(), s.height());
        p.fillRect(target, Qt::white);
        paintPage(p, report, m_owner->currentPage() - 1, target);
        const QRect mark = m_owner->marked();
        if (!mark.isEmpty()) {
            const double sx = target.width() / report.pageWidth;
            const double sy = target.height() / report.pageHeight;
            QRectF r(target.left() + mark.left() * sx, target.top() + mark.top() * sy, mark.width() * sx,
                mark.height() * sy);
            p.setPen(QPen(QColor(0, 90, 200), 2));
            p.setBrush(QColor(0, 90, 200, 40));
            p.drawRect(r);
        }
    }

private:
    ReportViewerControl* m_owner;
};

ReportViewerControl::ReportViewerControl(QWidget* parent)
    : QWidget(parent)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    m_printButton = new QToolButton(this);
    m_printButton->setObjectName(QStringLiteral("viewerPrintButton"));
    m_printButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_printButton, &QToolButton::clicked, this, &ReportViewerControl::printClicked);
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("viewerZoomBox"));
    for (int z : { 25, 50, 75, 100, 150, 200, 300, 400 })
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z);
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        setZoom(m_zoomBox->itemData(index).toInt());
        emit zoomChanged(m_zoom);
    });
    auto* help = new QToolButton(this);
    help->setObjectName(QStringLiteral("viewerHelpButton"));
    help->setText(QStringLiteral("?"));
    connect(help, &QToolButton::clicked, this, &ReportViewerControl::helpRequested);
    m_pageLabel = new platform::win::PlainLabel(this);
    bar->addWidget(m_printButton);
    bar->addWidget(m_zoomBox);
    bar->addWidget(m_pageLabel);
    bar->addStretch();
    bar->addWidget(help);
    layout->addLayout(bar);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_pageWidget = new PageWidget(this);
    m_scroll->setWidget(m_pageWidget);
    m_scroll->setWidgetResizable(false);
    layout->addWidget(m_scroll, 1);
    updatePage();
}

ReportViewerControl::~ReportViewerControl()
{
    m_job.reset();
    m_report = LaidOutReport();
    releaseFreedMemory();
}

bool ReportViewerControl::viewReport()
{
    m_error.clear();
    m_cancelled = false;
    m_stopped = false;
    m_job.reset();
    if (m_report.pageCount() > 0) {
        m_report = LaidOutReport();
        releaseFreedMemory();
    }
    m_page = 0;
    m_matchPage = m_matchItem = -1;
    bool ok = false;
    m_job.reset();
    if (m_design) {
        m_busy = true;
        auto job = std::make_unique<LayoutJob>();
        ok = job->start(*m_design, &m_report, &m_error);
        m_cancelled = job->cancelled();
        if (ok) {
            while (!job->firstPageReady())
                job->advance(kRowsPerStep);
            if (!job->finished()) {
                m_job = std::move(job);
                QTimer::singleShot(0, this, &ReportViewerControl::continueLayout);
            }
        }
        m_busy = false;
    } else {
        m_error = QStringLiteral("No report to show");
    }
    updatePage();
    return ok;
}

void ReportViewerControl::continueLayout()
{
    if (!m_job)
        return;
    // The rows of one turn of the window's events: as many as take a few dozen milliseconds.
    QElapsedTimer turn;
    turn.start();
    bool finished = false;
    while (!(finished = m_job->advance(kRowsPerStep)) && turn.elapsed() < kMillisecondsPerTurn) { }
    if (finished) {
        m_job.reset();
        updatePage();
        m_pageWidget->update();
        return;
    }
    updatePage();
    QTimer::singleShot(0, this, &ReportViewerControl::continueLayout);
}

void ReportViewerControl::finishLayout() const
{
    if (!m_job)
        return;
    m_job->advance(std::numeric_limits<int>::max());
    m_job.reset();
}

const LaidOutReport& ReportViewerControl::laidOut() const
{
    finishLayout();
    return m_report;
}

int ReportViewerControl::pageCount() const
{
    finishLayout();
    return m_report.pageCount();
}

void ReportViewerControl::setZoom(int percent)
{
    m_zoom = qBound(10, percent, 500);
    updatePage();
}

void ReportViewerControl::showFirstPage() { showPage(1); }
void ReportViewerControl::showNextPage() { showPage(currentPage() + 1); }
void ReportViewerControl::showPreviousPage() { showPage(currentPage() - 1); }
void ReportViewerControl::showLastPage() { showPage(std::numeric_limits<int>::max()); }

void ReportViewerControl::showPage(int page)
{
    // A page is complete once the next one has begun: the layout goes as far as that. A far page
    // tells the rows laid out of the report's, and its Cancel (or the viewer's close) leaves the
    // viewer on its page while the rest is laid out in the background.
    m_busy = true;
    const bool reached = layOutUntil(page,
        [this] { return PrintProgressScope::tell(m_job ? m_job->rowsLaidOut() : 0, m_job ? m_job->rowCount() : 0); });
    m_busy = false;
    if (!reached || pagesSoFar() == 0) {
        updatePage();
        return;
    }
    m_page = qBound(1, page, pagesSoFar()) - 1;
    updatePage();
}

bool ReportViewerControl::layOutUntil(int pages, const std::function<bool()>& tell)
{
    // The window sees its events every few dozen milliseconds through the progress told; the layout of
    // the window's own turns may finish the report meanwhile.
    QElapsedTimer turn;
    turn.start();
    while (m_job && !m_job->finished() && pagesSoFar() <= pages) {
        m_job->advance(kRowsPerStep);
        if (turn.elapsed() >= kMillisecondsPerTurn) {
            if (!tell() || m_stopped)
                return false;
            turn.restart();
        }
    }
    if (m_job && m_job->finished()) {
        m_job.reset();
        updatePage();
    }
    return !m_stopped;
}

void ReportViewerControl::stopLayout()
{
    m_stopped = true;
    m_job.reset();
}

bool ReportViewerControl::searchForText(const QString& text)
{
    // While the search runs, the window's events are seen (the progress's Cancel, a repaint, the
    // layout's own turns), but not its commands. A cancelled search leaves the viewer as it was, the
    // last match with it.
    m_busy = true;
    m_searchCancelled = false;
    int matchPage = m_matchPage;
    int matchItem = m_matchItem;
    if (text != m_lastSearch) {
        matchPage = m_page;
        matchItem = -1;
    }
    const int first = matchPage < 0 ? m_page : matchPage;
    int foundPage = -1, foundItem = -1;
    const auto cancelled = [this] {
        m_busy = false;
        m_searchCancelled = true;
        updatePage();
        return false;
    };
    for (int p = first;; ++p) {
        // The page is complete once the next one has begun.
        const auto told = [&] { return PrintProgressScope::tell(p - first, qMax(p - first, pagesExpected() - first)); };
        if (!layOutUntil(p + 1, told))
            return cancelled();
        if (p >= pagesSoFar())
            break;
        if (!told() || m_stopped)
            return cancelled();
        const int i = findTextOnPage(*m_report.page(p), text, p == first ? matchItem + 1 : 0);
        if (i >= 0) {
            foundPage = p;
            foundItem = i;
            break;
        }
    }
    const int searched = (foundPage >= 0 ? foundPage + 1 : pagesSoFar()) - first;
    PrintProgressScope::tell(searched, foundPage >= 0 ? qMax(searched, pagesExpected() - first) : searched);
    m_busy = false;
    m_lastSearch = text;
    m_matchPage = foundPage;
    m_matchItem = foundItem;
    if (foundPage >= 0)
        m_page = foundPage;
    updatePage();
    return foundPage >= 0;
}

int ReportViewerControl::pagesExpected() const
{
    if (!m_job || m_job->finished() || m_job->rowsLaidOut() == 0)
        return pagesSoFar();
    return qMax(pagesSoFar(), int(qint64(pagesSoFar()) * m_job->rowCount() / m_job->rowsLaidOut()));
}

bool ReportViewerControl::layOutRestTold()
{
    // The count of the pages still to be laid out is not yet known to the progress. The layout of
    // the window's own steps may finish it while the progress lets events run.
    while (m_job && !m_job->finished()) {
        if (!PrintProgressScope::tell(0, 0) || m_stopped)
            return false;
        if (m_job)
            m_job->advance(kRowsPerStep);
    }
    m_job.reset();
    return !m_stopped;
}

QRect ReportViewerControl::marked() const
{
    if (m_matchPage != m_page || m_matchItem < 0 || m_page >= pagesSoFar())
        return QRect();
    const auto page = m_report.page(m_page);
    return m_matchItem < int(page->items.size()) ? page->items[size_t(m_matchItem)].rect : QRect();
}

PrintResult ReportViewerControl::printReport()
{
    m_printFailure = PrintFailure();
    if (pagesSoFar() == 0) {
        m_printFailure.description = QStringLiteral("no page to print");
        return PrintResult::Failed;
    }
    m_printer->setFromTo(0, 0);
    m_printer->setPrintRange(QPrinter::AllPages);
    // Where no printer is installed every print writes the file that the user names for it.
    if (m_namedPdfFile)
        m_printer->setOutputFileName(QString());
    const bool nowhere = printsNowhere(*m_printer);
    if (!printDialogHandler()(*m_printer, this))
        return PrintResult::Cancelled;
    m_namedPdfFile = nowhere && m_printer->outputFormat() == QPrinter::PdfFormat;
    // While the print runs, the window's events are seen (the progress's Cancel), but not its commands.
    m_busy = true;
    // The pages still to be laid out are laid out first.
    if (!layOutRestTold()) {
        m_busy = false;
        m_printFailure.description = QStringLiteral("the print was cancelled");
        m_printFailure.cancelled = true;
        updatePage();
        return PrintResult::Cancelled;
    }
    updatePage();
    bool printed = false;
    {
        // The viewer's close stops the print as its Cancel does.
        const PrintProgressScope* self = nullptr;
        const PrintProgressScope stoppable(
            [&](int done, int total) { return !m_stopped && (!self || self->tellOuter(done, total)); });
        self = &stoppable;
        printed = printLaidOutReport(m_report, *m_printer, &m_printFailure);
    }
    m_busy = false;
    if (printed)
        return PrintResult::Printed;
    return m_printFailure.cancelled ? PrintResult::Cancelled : PrintResult::Failed;
}

QPrinter& ReportViewerControl::printer() { return *m_printer; }

void ReportViewerControl::setPrintButtonEnabled(bool enabled) { m_printButton->setEnabled(enabled); }
void ReportViewerControl::setPrintButtonText(const QString& text) { m_printButton->setText(text); }
bool ReportViewerControl::printButtonEnabled() const { return m_printButton->isEnabled(); }

void ReportViewerControl::updatePage()
{
    m_pageWidget->resize(m_pageWidget->pageSizePx() + QSize(40, 20));
    m_pageWidget->update();
    // While the report is still being laid out the page count so far is followed by an ellipsis.
    m_pageLabel->setText(pagesSoFar() ? QStringLiteral("%1 / %2%3")
                                            .arg(currentPage())
                                            .arg(pagesSoFar())
                                            .arg(isLayingOut() ? QStringLiteral("\u2026") : QString())
                                      : QString());
    // A level between the listed ones shows as the box's placeholder.
    m_zoomBox->setPlaceholderText(QStringLiteral("%1%").arg(m_zoom));
    m_zoomBox->setCurrentIndex(m_zoomBox->findData(m_zoom));
}

} // namespace rpt
