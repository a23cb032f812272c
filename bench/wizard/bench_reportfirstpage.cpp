// From the end of a report's fill to its first page shown: the report wizard's ledger report of every
// movement of a generated synagogue (5,000 members unless given, some 200,000 rows and 5,000 pages)
// run as the user runs it, the viewer shown by its own exec. Timed from the moment the fill has
// written the working table (the design's compose step begins) to the first paint of the viewer's
// page, then on until the viewer has laid out its last page while it shows. A timer that turns with
// the window's event loop every millisecond gives the longest stretch that the window goes without
// seeing its events (a repaint, a click) in each span: the time the program is frozen.
// Beside it, the baseline shows the same first page by the least that it needs: the first page's
// rows of the working table read by plain SQLite in the report's order (the movement's identifier)
// and their texts drawn with QPainter on a page of the same size.
// With --receipts, the receipts of every member in its place: the receipts dialog's "choose all" and
// its preview, timed from the press of Preview to the first paint of the viewer's page, with the
// longest stretch frozen in each step on the way (the rows chosen, the rows filled, the design made,
// the page laid out), then the viewer closed while it still lays out, timed until the dialog has
// its run back. Its baseline is the first receipt's row read by plain SQLite and its texts drawn.
// With --last-page, the viewer's Last page is pressed once page 1 shows, and the span after page 1 is
// that of the way to the last page. With --search, the viewer's search dialog looks for a text that
// no page holds once page 1 shows, and its wait dialog's Cancel is pressed five seconds later: the
// longest stretch frozen while it searches and the time from Cancel to the search stopped.
//
// With --numbering, the receipts dialog opened, its others tab shown (its rows read) and left, then
// the receipts of every member printed at once to a printer that takes them at once, and numbered:
// the opening, the others tab, the choice of the rows and the numbering (to its wait dialog closed,
// and from then to the dialog's run back), each with its longest stretch frozen, and the process's
// resident memory before Print, when the numbering is confirmed, once the run is back and five
// seconds later (its baseline: before Print). With --numbering-others, the same with the receipts of every other row
// chosen on the others tab in place of every member's. Each numbers the synagogue's receipts: give it a copy.
//
//   bench_reportfirstpage [--members=N] [--synagogue=FOLDER]
//       [--receipts | --numbering | --numbering-others | --last-page | --search]
//       (FOLDER: a synagogue made by make_synagogue, used in place of a new one; its working table
//       is written by the run; TAMREL_BENCH_SHOTS=DIR saves pictures of the screen in DIR, on the
//       platform that QT_QPA_PLATFORM names, offscreen unless set)

#include "bench/common/program.h"
#include "bench/common/synagogue.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "ledger/frmproducereceipts.h"
#include "ledger/receipts.h"
#include "platform/report/reportengine.h"
#include "platform/report/widgets/reportviewercontrol.h"
#include "reports/run/reportkind.h"
#include "reports/view/frmreportview.h"
#include "reports/view/frmrepsearch.h"
#include "reports/view/reportprogressdialog.h"
#include "reports/wizard/frmwizard.h"
#include "ui/frmprogressdlg.h"
#include "ui/gridcontrol.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTableView>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

using bench::fail;

// Calls `seen` at each paint of the widget it filters: the viewer's page, to time when page 1 shows.
struct PaintSeen : QObject
{
    std::function<void()> seen;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && seen)
            seen();
        return false;
    }
};

// The longest stretch between two turns of the event loop within a span of time: a timer of a
// millisecond ticks while the loop turns, and each tick measures the stretch since the one before,
// counted from the span's start.
class LoopWatch : public QObject
{
public:
    explicit LoopWatch(const QElapsedTimer& clock)
        : m_clock(clock)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start();
        m_last = m_clock.nsecsElapsed();
    }

    // Begins a span: its longest stretch counts from now.
    void beginSpan()
    {
        m_spanStart = m_clock.nsecsElapsed();
        m_longest = 0;
    }
    // The longest stretch of the span so far, to now, in seconds.
    double longest() const
    {
        const qint64 now = m_clock.nsecsElapsed();
        return std::max(m_longest, now - std::max(m_last, m_spanStart)) / 1e9;
    }
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - std::max(m_last, m_spanStart));
        m_last = now;
    }

private:
    const QElapsedTimer& m_clock;
    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_spanStart = 0;
    qint64 m_longest = 0;
};

// What is done once page 1 shows.
enum class AfterPageOne { Wait, LastPage, Search };
AfterPageOne g_afterPageOne = AfterPageOne::Wait;

struct Shown
{
    double searchSeconds = 0; // from Find Next to the search stopped
    double searchLongest = 0; // the longest stretch frozen while the search ran
    double searchStopped = 0; // from its Cancel to the search stopped
    int pagesWhenCancelled = 0;
    double toFirstPage = 0; // seconds from the fill's end to the first page painted
    double longestToFirstPage = 0; // the longest stretch without events in that span
    double toLastPage = 0; // seconds from the first page painted until the last page is laid out
    double longestToLastPage = 0;
    int pages = 0;
};

// A picture of the whole screen, saved as folder/name.png.
void saveScreen(const QString& folder, const char* name)
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(folder + u'/' + QLatin1String(name) + QStringLiteral(".png"));
}

// The wizard's run of the ledger report of every movement, shown by the viewer's own exec; with
// shots, pictures of the screen while the rows are read and once the first page shows.
Shown ours(const QString& shots)
{
    Shown shown;
    QElapsedTimer clock;
    clock.start();
    LoopWatch watch(clock);
    qint64 fillEnd = -1, firstPage = -1;
    bool searched = false;
    frmWizard wizard(*g_oAppConf, gdbMain, gdbReports);
    wizard.lstReportTypes->setCurrentRow(4);
    wizard.request().Filter().clear(); // every row of the type
    // The fill has ended when the design's compose step begins.
    const ReportType type = wizard.request().CurrentReportType();
    const DesignSteps steps
        = reportrun::reportKind(type).designSteps(*g_oAppConf, *gdbReports, [] { return QDate::currentDate(); });
    wizard.runner().designSteps.compose = [&, compose = steps.compose](clsReportParams& request, rpt::ReportDesign& d) {
        fillEnd = clock.nsecsElapsed();
        watch.beginSpan();
        if (compose)
            compose(request, d);
    };
    wizard.execDialog = [&](QDialog& dialog) {
        auto* viewer = qobject_cast<frmReportView*>(&dialog);
        if (!viewer)
            return int(QDialog::Accepted);
        QWidget* page = viewer->CRViewer1->findChild<QScrollArea*>()->widget();
        PaintSeen paints;
        paints.seen = [&] {
            if (firstPage >= 0 || viewer->CRViewer1->pagesLaidOut() == 0)
                return;
            firstPage = clock.nsecsElapsed();
            // The screen as the page is painted, once it shows.
            if (!shots.isEmpty())
                QTimer::singleShot(200, [&shots = shots] { saveScreen(shots, "viewer"); });
            shown.toFirstPage = (firstPage - fillEnd) / 1e9;
            shown.longestToFirstPage = watch.longest();
            watch.beginSpan();
            if (g_afterPageOne == AfterPageOne::LastPage)
                QTimer::singleShot(0, viewer, [viewer] { viewer->command(1029)->trigger(); });
            if (g_afterPageOne == AfterPageOne::Search)
                QTimer::singleShot(0, viewer, [&, viewer] {
                    frmRepSearch search(viewer);
                    search.crViewer = viewer->CRViewer1;
                    search.show();
                    search.txtSearchFor->setText(QStringLiteral("no page holds this text"));
                    qint64 cancelled = -1;
                    QTimer::singleShot(5000, [&] {
                        for (QWidget* w : QApplication::topLevelWidgets())
                            if (auto* progress = qobject_cast<frmProgressDlg*>(w); progress && progress->isVisible()) {
                                cancelled = clock.nsecsElapsed();
                                shown.pagesWhenCancelled = viewer->CRViewer1->pagesLaidOut();
                                progress->cmdCancel()->click();
                            }
                    });
                    watch.beginSpan();
                    const qint64 start = clock.nsecsElapsed();
                    search.cmdFindNext->click();
                    shown.searchSeconds = (clock.nsecsElapsed() - start) / 1e9;
                    shown.searchLongest = watch.longest();
                    if (cancelled >= 0)
                        shown.searchStopped = (clock.nsecsElapsed() - cancelled) / 1e9;
                    searched = true;
                });
        };
        page->installEventFilter(&paints);
        // Once the first page is shown, the viewer is closed when it has laid out its last page, or
        // once its search ended.
        QTimer done;
        QObject::connect(&done, &QTimer::timeout, [&] {
            if (firstPage >= 0 && (searched || !viewer->CRViewer1->isLayingOut())) {
                shown.toLastPage = (clock.nsecsElapsed() - firstPage) / 1e9;
                shown.longestToLastPage = watch.longest();
                shown.pages = viewer->CRViewer1->pageCount();
                viewer->close();
            }
        });
        done.start(5);
        // The screen while the rows are read under the wait dialog.
        QTimer waiting;
        QObject::connect(&waiting, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<frmProgressDlg*>(w);
                    progress && progress->isVisible() && progress->ProgressBar1()->value() > 0) {
                    saveScreen(shots, "reading");
                    waiting.stop();
                }
        });
        if (!shots.isEmpty())
            waiting.start(500);
        const int result = viewer->exec();
        page->removeEventFilter(&paints);
        return result;
    };
    wizard.RunReport();
    if (fillEnd < 0 || firstPage < 0)
        fail(QStringLiteral("the ledger report did not show"));
    return shown;
}

// The steps of the receipts' preview, each with the longest stretch without events within it.
struct ReceiptsShown
{
    struct Step
    {
        const char* name;
        double seconds = 0;
        double longest = 0;
    };
    std::vector<Step> steps;
    double toFirstPage = 0;
    double longestToFirstPage = 0;
    double closed = 0; // from the viewer's close, while it lays out, to the dialog's window given back
    double longestClosed = 0;
};

// The receipts of every member of the receipts dialog (small receipts), previewed: Preview pressed,
// the viewer shown by its own exec and closed, while it still lays out, once its first page shows.
ReceiptsShown receipts()
{
    ReceiptsShown shown;
    QElapsedTimer clock;
    clock.start();
    LoopWatch watch(clock);
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    dialog.show();
    QCoreApplication::processEvents();
    dialog.OptionSmall->setChecked(true);
    dialog.optSelAll->setChecked(true);
    qint64 stepStart = 0, pressed = 0, closing = -1;
    const auto endStep = [&](const char* name) {
        const qint64 now = clock.nsecsElapsed();
        shown.steps.push_back({ name, (now - stepStart) / 1e9, watch.longest() });
        stepStart = now;
        watch.beginSpan();
    };
    reportrun::ReportRunner& runner = dialog.runner();
    runner.makeProgress = [&] {
        endStep("rows chosen (Preview to the run)");
        return std::make_unique<ReportProgressDialog>(&dialog);
    };
    const DesignSteps steps
        = reportrun::reportKind(ReportType::ProduceReceipts).designSteps(*g_oAppConf, *gdbReports, [] {
              return QDate::currentDate();
          });
    runner.designSteps.compose = [&, compose = steps.compose](clsReportParams& request, rpt::ReportDesign& d) {
        endStep("rows filled");
        if (compose)
            compose(request, d);
    };
    runner.execDialog = [&](QDialog& d) {
        auto* viewer = qobject_cast<frmReportView*>(&d);
        if (!viewer)
            return int(QDialog::Accepted);
        endStep("design made");
        QWidget* page = viewer->CRViewer1->findChild<QScrollArea*>()->widget();
        PaintSeen paints;
        bool painted = false;
        paints.seen = [&] {
            if (painted || viewer->CRViewer1->pagesLaidOut() == 0)
                return;
            painted = true;
            endStep("page 1 laid out and shown");
            shown.toFirstPage = (clock.nsecsElapsed() - pressed) / 1e9;
            shown.longestToFirstPage = 0;
            for (const auto& step : shown.steps)
                shown.longestToFirstPage = std::max(shown.longestToFirstPage, step.longest);
            // The user closes the viewer while it still lays out.
            QTimer::singleShot(0, viewer, [&, viewer] {
                closing = clock.nsecsElapsed();
                watch.beginSpan();
                viewer->close();
            });
        };
        page->installEventFilter(&paints);
        const int result = viewer->exec();
        page->removeEventFilter(&paints);
        return result;
    };
    mdlGUI::setMsgBoxHandler([](const QString& prompt, int, const QString&) -> int {
        fail(QStringLiteral("the receipts did not show: ") + prompt);
    });
    pressed = stepStart = clock.nsecsElapsed();
    watch.beginSpan();
    dialog.cmdPreview->click();
    if (closing < 0)
        fail(QStringLiteral("the receipts did not show"));
    shown.closed = (clock.nsecsElapsed() - closing) / 1e9;
    shown.longestClosed = watch.longest();
    return shown;
}

// The receipts dialog opened, then the receipts of every member printed at once (to a printer that
// takes them at once) and numbered: each span with its longest stretch without events.
struct NumberingShown
{
    double opened = 0, openedLongest = 0; // the dialog made and shown
    double others = 0, othersLongest = 0; // the others tab shown, its rows read and shown
    int othersRows = 0;
    double othersSorted = 0, othersSortedLongest = 0; // the others sorted by a click on the name's heading
    double othersChoice = 0, othersChoiceLongest = 0; // every other row chosen to the choice read
    std::size_t othersChosen = 0;
    double chosen = 0, chosenLongest = 0; // Print pressed to the run's rows chosen
    double numbered = 0, numberedLongest = 0; // the numbering confirmed to its end
    double toWaitClosed = 0, toWaitClosedLongest = 0; // the numbering confirmed to its wait dialog closed
    double afterWait = 0, afterWaitLongest = 0; // its wait dialog closed to the dialog's run back
    qint64 receipts = 0;
    qint64 numberedNow = 0; // the receipts this run numbered
    // The process's resident memory (MB): before Print, once the run is back, and after five more
    // seconds of the window's events.
    double rssBefore = 0, rssAfter = 0, rssHeld = 0;
    double anonBefore = 0, anonHeld = 0; // of it, what is not mapped from files
    double rssConfirmed = 0; // when the numbering is confirmed, the receipts printed
};

// Notes the first close of a wait dialog once armed.
struct WaitClosed : QObject
{
    bool armed = false;
    std::function<void()> closed;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (armed && e->type() == QEvent::Hide && qobject_cast<frmProgressDlg*>(watched)) {
            armed = false;
            closed();
        }
        return false;
    }
};

// With others, the receipts of every other row (the others tab, every row chosen) are the run's;
// else those of every member.
NumberingShown numbering(const QString& folder, bool others)
{
    NumberingShown shown;
    QElapsedTimer clock;
    clock.start();
    LoopWatch watch(clock);
    watch.beginSpan();
    qint64 start = clock.nsecsElapsed();
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    dialog.show();
    QCoreApplication::processEvents();
    shown.opened = (clock.nsecsElapsed() - start) / 1e9;
    shown.openedLongest = watch.longest();
    // The others tab, as the user's click on it, read to its last row and shown; then back.
    watch.beginSpan();
    start = clock.nsecsElapsed();
    dialog.RecTrgTabs->setCurrentIndex(1);
    QCoreApplication::processEvents();
    shown.others = (clock.nsecsElapsed() - start) / 1e9;
    shown.othersLongest = watch.longest();
    shown.othersRows = dialog.wndReportControl->rowCount();
    // The others sorted by name, as a click on its heading sorts them.
    watch.beginSpan();
    start = clock.nsecsElapsed();
    emit dialog.wndReportControl->view()->horizontalHeader()->sectionClicked(1);
    QCoreApplication::processEvents();
    shown.othersSorted = (clock.nsecsElapsed() - start) / 1e9;
    shown.othersSortedLongest = watch.longest();
    // Every other row chosen, and the choice read as Print reads it before it finds the run's rows
    // under its wait dialog.
    watch.beginSpan();
    start = clock.nsecsElapsed();
    dialog.selectAllGrid->setChecked(true);
    QCoreApplication::processEvents();
    if (!dialog.ValidateReceiptsRequest())
        fail(QStringLiteral("the others were not chosen"));
    const ledger::ReceiptRun othersRun = dialog.choice().run;
    shown.othersChoice = (clock.nsecsElapsed() - start) / 1e9;
    shown.othersChoiceLongest = watch.longest();
    shown.othersChosen = ledger::receiptRowIds(*gdbMain, othersRun).size();
    if (!others) {
        dialog.selectAllGrid->setChecked(false);
        dialog.RecTrgTabs->setCurrentIndex(0);
        QCoreApplication::processEvents();
        dialog.optSelAll->setChecked(true);
    }
    dialog.OptionSmall->setChecked(true);
    QCoreApplication::processEvents();
    frmProduceReceipts::setPrinterSource([folder] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(folder + QStringLiteral("/receipts.pdf"));
        return printer;
    });
    frmProduceReceipts::setDirectPrinter([](const rpt::LaidOutReport&, QPrinter&, rpt::PrintFailure*) { return true; });
    dialog.runner().makeProgress = [&] {
        if (shown.chosen == 0) {
            shown.chosen = (clock.nsecsElapsed() - start) / 1e9;
            shown.chosenLongest = watch.longest();
        }
        return std::make_unique<ReportProgressDialog>(&dialog);
    };
    qint64 confirmed = -1;
    qint64 waitClosed = -1;
    WaitClosed closing;
    closing.closed = [&] {
        waitClosed = clock.nsecsElapsed();
        shown.toWaitClosed = (waitClosed - confirmed) / 1e9;
        shown.toWaitClosedLongest = watch.longest();
        watch.beginSpan();
    };
    qApp->installEventFilter(&closing);
    const qint64 numberedBefore = mdlDB::GetLongFromSql(
        *gdbMain, QStringLiteral("Select Count(*) from Accountancy where AutoReceiptID Is Not Null"));
    shown.rssBefore = bench::statusMegabytes("VmRSS:");
    shown.anonBefore = bench::statusMegabytes("RssAnon:");
    if (mdlParashot::GetResString(2189).isEmpty())
        fail(QStringLiteral("the texts are not loaded"));
    mdlGUI::setMsgBoxHandler([&](const QString& prompt, int, const QString&) -> int {
        if (prompt == mdlParashot::GetResString(2186))
            return mdlGUI::vbYes;
        if (prompt == mdlParashot::GetResString(2189)) {
            shown.rssConfirmed = bench::statusMegabytes("VmRSS:");
            confirmed = clock.nsecsElapsed();
            watch.beginSpan();
            closing.armed = true;
            return mdlGUI::vbYes;
        }
        fail(QStringLiteral("the receipts were not numbered: ") + prompt);
    });
    start = clock.nsecsElapsed();
    watch.beginSpan();
    dialog.cmdSubmit->click();
    if (confirmed < 0)
        fail(QStringLiteral("the receipts were not printed"));
    shown.numbered = (clock.nsecsElapsed() - confirmed) / 1e9;
    if (waitClosed >= 0) {
        shown.afterWait = (clock.nsecsElapsed() - waitClosed) / 1e9;
        shown.afterWaitLongest = watch.longest();
    }
    shown.numberedLongest = std::max(shown.toWaitClosedLongest, shown.afterWaitLongest);
    qApp->removeEventFilter(&closing);
    shown.rssAfter = bench::statusMegabytes("VmRSS:");
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    shown.rssHeld = bench::statusMegabytes("VmRSS:");
    shown.anonHeld = bench::statusMegabytes("RssAnon:");
    shown.receipts = mdlDB::GetLongFromSql(
        *gdbMain, QStringLiteral("Select Count(*) from Accountancy where AutoReceiptID Is Not Null"));
    shown.numberedNow = shown.receipts - numberedBefore;
    return shown;
}

// The first receipt at its least: its row read by plain SQLite and its texts drawn with QPainter.
double receiptsBaseline(const QString& folder)
{
    QElapsedTimer time;
    time.start();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(
            (folder + QStringLiteral("/db/info1.tmr")).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK)
        fail(QStringLiteral("cannot open the plain connection"));
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
            "SELECT AccountancyID, MemberName, Amount, PayDate, PaymentTypeID, CheckNumber, Comment FROM Accountancy "
            "WHERE IsDeleted=0 AND AutoReceiptID IS NULL AND MemberID IS NOT NULL AND MemberID>=0 AND TransactionID IN "
            "(3,4,9) ORDER BY AccountancyID LIMIT 1",
            -1, &st, nullptr)
        != SQLITE_OK)
        fail(QString::fromUtf8(sqlite3_errmsg(db)));
    QImage image(794, 1123, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            painter.drawText(QRect(80, 80 + c * 40, 600, 40), Qt::AlignRight | Qt::AlignVCenter,
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
    painter.end();
    sqlite3_finalize(st);
    sqlite3_close(db);
    return time.nsecsElapsed() / 1e9;
}

// The first page of the ledger report at its least: the working table's first rows in the report's
// order read by plain SQLite, each cell's text drawn in its box on a page of the report's size.
double baseline(const QString& folder, int rowsOnPage)
{
    QElapsedTimer time;
    time.start();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(
            (folder + QStringLiteral("/db/info2.tmr")).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK)
        fail(QStringLiteral("cannot open the plain connection"));
    sqlite3_stmt* st = nullptr;
    const QByteArray select
        = QByteArray("SELECT AccountancyID, MemberID, MemberName, TransactionID, Amount, PayDate, "
                     "TransactionDate, Comment FROM AccountancyReport ORDER BY AccountancyID LIMIT ")
        + QByteArray::number(rowsOnPage);
    if (sqlite3_prepare_v2(db, select.constData(), -1, &st, nullptr) != SQLITE_OK)
        fail(QString::fromUtf8(sqlite3_errmsg(db)));
    QImage image(794, 1123, QImage::Format_RGB32); // A4 at 96 dpi
    image.fill(Qt::white);
    QPainter painter(&image);
    int row = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            painter.drawText(QRect(20 + c * 94, 80 + row * 26, 94, 26), Qt::AlignRight | Qt::AlignVCenter,
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
        ++row;
    }
    painter.end();
    sqlite3_finalize(st);
    sqlite3_close(db);
    return time.nsecsElapsed() / 1e9;
}

bool g_numbering = false;
bool g_numberingOthers = false;

// Takes the run's own options out of argv (argc counts what is left).
void takeOptions(int& argc, char** argv, bool* receipts)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--receipts") == 0)
            *receipts = true;
        else if (std::strcmp(argv[i], "--numbering") == 0)
            g_numbering = true;
        else if (std::strcmp(argv[i], "--numbering-others") == 0)
            g_numbering = g_numberingOthers = true;
        else if (std::strcmp(argv[i], "--last-page") == 0)
            g_afterPageOne = AfterPageOne::LastPage;
        else if (std::strcmp(argv[i], "--search") == 0)
            g_afterPageOne = AfterPageOne::Search;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
}

} // namespace

int main(int argc, char** argv)
{
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    bool receiptsOnly = false;
    takeOptions(argc, argv, &receiptsOnly);
    const QString folder = bench::openProgramOnSynagogue(argc, argv);
    bench::openConfiguration(folder + QStringLiteral("/Tamrel.ini"));
    mdlGUI::setMsgBoxHandler([](const QString& prompt, int, const QString&) -> int {
        fail(QStringLiteral("the ledger report did not show: ") + prompt);
    });
    if (g_numbering) {
        const NumberingShown shown = numbering(folder, g_numberingOthers);
        std::printf("%-9s %-40s %9s %12s\n", "side", "span", "seconds", "longest ms");
        std::printf(
            "%-9s %-40s %9.2f %12.1f\n", "ours", "receipts dialog opened", shown.opened, shown.openedLongest * 1000);
        std::printf("%-9s %-40s %9.2f %12.1f   (%d rows)\n", "ours", "others tab shown", shown.others,
            shown.othersLongest * 1000, shown.othersRows);
        std::printf("%-9s %-40s %9.2f %12.1f\n", "ours", "others sorted by name (heading clicked)", shown.othersSorted,
            shown.othersSortedLongest * 1000);
        std::printf("%-9s %-40s %9.2f %12.1f   (%zu rows)\n", "ours", "others all chosen to the choice read",
            shown.othersChoice, shown.othersChoiceLongest * 1000, shown.othersChosen);
        std::printf("%-9s %-40s %9.2f %12.1f\n", "ours", "Print pressed to the rows chosen", shown.chosen,
            shown.chosenLongest * 1000);
        std::printf("%-9s %-40s %9.2f %12.1f   (%lld receipts, %lld of them this run)\n", "ours",
            "numbering confirmed to its end", shown.numbered, shown.numberedLongest * 1000,
            static_cast<long long>(shown.receipts), static_cast<long long>(shown.numberedNow));
        std::printf("%-9s %-40s %9.2f %12.1f\n", "ours", "  confirmed to its wait dialog closed", shown.toWaitClosed,
            shown.toWaitClosedLongest * 1000);
        std::printf("%-9s %-40s %9.2f %12.1f\n", "ours", "  wait dialog closed to the run back", shown.afterWait,
            shown.afterWaitLongest * 1000);
        std::printf("resident memory (MB): %.1f before Print, %.1f when the numbering is confirmed, %.1f once the "
                    "run is back, %.1f five seconds later (not mapped from files: %.1f before, %.1f later)\n",
            shown.rssBefore, shown.rssConfirmed, shown.rssAfter, shown.rssHeld, shown.anonBefore, shown.anonHeld);
        bench::printFigure("receipts dialog longest frozen opening", shown.openedLongest * 1000, std::nan(""));
        bench::printFigure("receipts others tab longest frozen", shown.othersLongest * 1000, std::nan(""));
        bench::printFigure("receipts rows chosen longest frozen", shown.chosenLongest * 1000, std::nan(""));
        bench::printFigure("receipts numbering longest frozen", shown.numberedLongest * 1000, std::nan(""));
        bench::printFigure(
            "receipts numbering, wait closed to run back, longest frozen", shown.afterWaitLongest * 1000, std::nan(""));
        bench::printFigure("receipts numbering, memory held after", shown.rssHeld, shown.rssBefore, "MB");
        g_oAppConf.reset();
        mdlDB::CloseMainDatabase();
        return 0;
    }
    if (receiptsOnly) {
        const ReceiptsShown shown = receipts();
        const double plain = receiptsBaseline(folder);
        std::printf("%-9s %-40s %9s %12s\n", "side", "span", "seconds", "longest ms");
        for (const auto& step : shown.steps)
            std::printf("%-9s %-40s %9.2f %12.1f\n", "ours", step.name, step.seconds, step.longest * 1000);
        std::printf("%-9s %-40s %9.2f %12.1f\n", "ours", "Preview to page 1 shown", shown.toFirstPage,
            shown.longestToFirstPage * 1000);
        std::printf("%-9s %-40s %9.2f %12.1f\n", "ours", "viewer closed mid-layout to dialog back", shown.closed,
            shown.longestClosed * 1000);
        std::printf("%-9s %-40s %9.2f %12.1f\n", "baseline", "first receipt read and drawn", plain, plain * 1000);
        bench::printFigure("receipts preview to page 1", shown.toFirstPage * 1000, plain * 1000);
        bench::printFigure("receipts longest frozen to page 1", shown.longestToFirstPage * 1000, plain * 1000);
        bench::printFigure("receipts closed mid-layout", shown.closed * 1000, std::nan(""));
        g_oAppConf.reset();
        mdlDB::CloseMainDatabase();
        return 0;
    }
    const Shown shown = ours(qEnvironmentVariable("TAMREL_BENCH_SHOTS"));
    const double plain = baseline(folder, 38);
    std::printf("pages: %d\n\n", shown.pages);
    std::printf("%-9s %-34s %9s %12s\n", "side", "span", "seconds", "longest ms");
    std::printf("%-9s %-34s %9.2f %12.1f\n", "ours", "fill end to page 1 shown", shown.toFirstPage,
        shown.longestToFirstPage * 1000);
    if (g_afterPageOne == AfterPageOne::Search) {
        std::printf("%-9s %-34s %9.2f %12.1f\n", "ours", "search, Cancel after 5 s", shown.searchSeconds,
            shown.searchLongest * 1000);
        std::printf("%-9s %-34s %9.2f %12.1f   (%d pages laid out)\n", "ours", "Cancel to search stopped",
            shown.searchStopped, shown.searchStopped * 1000, shown.pagesWhenCancelled);
        bench::printFigure("search longest frozen", shown.searchLongest * 1000, std::nan(""));
        bench::printFigure("search Cancel to stopped", shown.searchStopped * 1000, std::nan(""));
    } else {
        std::printf("%-9s %-34s %9.2f %12.1f\n", "ours",
            g_afterPageOne == AfterPageOne::LastPage ? "Last page pressed to last page"
                                                     : "page 1 shown to last page laid out",
            shown.toLastPage, shown.longestToLastPage * 1000);
    }
    std::printf("%-9s %-34s %9.2f %12.1f\n", "baseline", "page 1 read and drawn", plain, plain * 1000);
    bench::printFigure("fill end to page 1", shown.toFirstPage * 1000, plain * 1000);
    bench::printFigure("longest frozen to page 1", shown.longestToFirstPage * 1000, plain * 1000);
    bench::printFigure("longest frozen to last page", shown.longestToLastPage * 1000, std::nan(""));
    g_oAppConf.reset();
    mdlDB::CloseMainDatabase();
    return 0;
}
