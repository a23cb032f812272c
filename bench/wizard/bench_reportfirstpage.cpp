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
//
//   bench_reportfirstpage [--members=N] [--synagogue=FOLDER]
//       (FOLDER: a synagogue made by make_synagogue, used in place of a new one; its working table
//       is written by the run; TAMREL_BENCH_SHOTS=DIR saves pictures of the screen in DIR, on the
//       platform that QT_QPA_PLATFORM names, offscreen unless set)

#include "bench/common/synagogue.h"
#include "bench/wizard/wizardinstallation.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "platform/report/widgets/reportviewercontrol.h"
#include "reports/run/reportkind.h"
#include "reports/view/frmreportview.h"
#include "reports/wizard/frmwizard.h"
#include "ui/frmprogressdlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "bench_reportfirstpage: %s\n", qPrintable(what));
    std::exit(1);
}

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

struct Shown
{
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
        struct PaintSeen : QObject
        {
            std::function<void()> seen;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Paint && seen)
                    seen();
                return false;
            }
        } paints;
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
        };
        page->installEventFilter(&paints);
        // Once the first page is shown, the viewer is closed when it has laid out its last page.
        QTimer done;
        QObject::connect(&done, &QTimer::timeout, [&] {
            if (firstPage >= 0 && !viewer->CRViewer1->isLayingOut()) {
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

QString takeSynagogueFolder(int& argc, char** argv)
{
    QString folder;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--synagogue=", 12) == 0)
            folder = QString::fromLocal8Bit(argv[i] + 12);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return folder;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int members = bench::takeMemberCount(argc, argv, 5000);
    QString folder = takeSynagogueFolder(argc, argv);
    QTemporaryDir dir;
    std::printf("%s\n", qPrintable(bench::loadAverageText()));
    folder = bench::synagogueFolder(folder, dir, members);
    if (!bench::openWizardInstallation(folder))
        fail(QStringLiteral("cannot open the calendar or the databases"));
    mdlGUI::setMsgBoxHandler([](const QString& prompt, int, const QString&) -> int {
        fail(QStringLiteral("the ledger report did not show: ") + prompt);
    });
    const Shown shown = ours(qEnvironmentVariable("TAMREL_BENCH_SHOTS"));
    const double plain = baseline(folder, 38);
    std::printf("pages: %d\n\n", shown.pages);
    std::printf("%-9s %-34s %9s %12s\n", "side", "span", "seconds", "longest ms");
    std::printf("%-9s %-34s %9.2f %12.1f\n", "ours", "fill end to page 1 shown", shown.toFirstPage,
        shown.longestToFirstPage * 1000);
    std::printf("%-9s %-34s %9.2f %12.1f\n", "ours", "page 1 shown to last page laid out", shown.toLastPage,
        shown.longestToLastPage * 1000);
    std::printf("%-9s %-34s %9.2f %12.1f\n", "baseline", "page 1 read and drawn", plain, plain * 1000);
    bench::printFigure("fill end to page 1", shown.toFirstPage * 1000, plain * 1000);
    bench::printFigure("longest frozen to page 1", shown.longestToFirstPage * 1000, plain * 1000);
    bench::printFigure("longest frozen to last page", shown.longestToLastPage * 1000, std::nan(""));
    g_oAppConf.reset();
    mdlDB::CloseMainDatabase();
    return 0;
}
