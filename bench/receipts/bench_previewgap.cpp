// The receipts' preview of every member, from the Preview button to the viewer's first page, as the
// user sees it: the wait dialogs that show meanwhile (the choice of the run's rows, the report's
// preparation, the layout) and the longest stretch in which none of them painted, the time the user
// is left without a sign of work; the longest stretch in which a wait dialog showed and the window
// events did not run (the dialog neither paints nor answers meanwhile: a frozen window); and the
// longest a wait dialog showed before its first paint (an empty frame on the screen, where the
// window system exposes a new window late). Beside them, the baseline: the run's rows read by plain
// SQLite in print order, the least a preview must do. Each figure is the median of several runs;
// the stretches are told with the marks on either side of them.
//
//   bench_previewgap [runs] [--members=N] [folder]
//   (folder: an installation folder whose db/ holds a synagogue, used as it is; else a synagogue of
//   N members, 5,000 unless given, made in scratch)
//   The offscreen platform unless QT_QPA_PLATFORM names another (xcb under a display, to see the
//   window system's own exposure of the dialogs).

#include "bench/common/clock.h"
#include "bench/common/program.h"
#include "bench/common/synagogue.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "ledger/frmproducereceipts.h"
#include "platform/report/widgets/reportviewercontrol.h"
#include "reports/run/reportrunner.h"
#include "reports/view/frmreportview.h"
#include "ui/frmprogressdlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using bench::Clock;
using bench::fail;
using bench::median;
using bench::since;

// What the user sees of a run, in order: each paint of a wait dialog (with its words), each wait
// dialog shown or hidden, and the viewer made.
struct Mark
{
    double at = 0; // seconds from the press of Preview
    QString what;
    bool feedback = false; // a wait dialog painted
};

class Watch : public QObject
{
public:
    explicit Watch(Clock::time_point start)
        : m_start(start)
    {
        qApp->installEventFilter(this);
    }
    ~Watch() override { qApp->removeEventFilter(this); }

    void mark(const QString& what, bool feedback = false) { marks.push_back({ since(m_start), what, feedback }); }
    std::vector<Mark> marks;
    // The turns of the event loop: a timer due every few milliseconds fires at each turn that runs
    // the window events, and at no other time.
    std::vector<double> turns;
    void startTurns()
    {
        turns.push_back(since(m_start));
        m_turns.setTimerType(Qt::PreciseTimer);
        m_turns.setInterval(2);
        QObject::connect(&m_turns, &QTimer::timeout, this, [this] { turns.push_back(since(m_start)); });
        m_turns.start();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (!watched->isWidgetType() || (type != QEvent::Paint && type != QEvent::Show && type != QEvent::Hide))
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        auto* dialog = qobject_cast<frmProgressDlg*>(widget->window());
        if (!dialog)
            return false;
        const QString words = dialog->lblWaitMessage()->text().left(30);
        if (event->type() == QEvent::Paint)
            mark(QStringLiteral("paint: ") + words, true);
        else if (widget == dialog && event->type() == QEvent::Show)
            mark(QStringLiteral("show: ") + words, true);
        else if (widget == dialog && event->type() == QEvent::Hide)
            mark(QStringLiteral("hide: ") + words);
        return false;
    }

private:
    Clock::time_point m_start;
    QTimer m_turns;
};

struct Run
{
    double toViewer = 0; // Preview pressed to the viewer's first page
    double longestGap = 0; // the longest stretch without a wait dialog painting
    double longestHidden = 0; // the longest stretch without a wait dialog on the screen
    double longestFrozen = 0; // the longest stretch under a wait dialog without the window events
    double frozenFrom = 0; // where it began, seconds from Preview
    double longestUnpainted = 0; // the longest a wait dialog showed before its first paint
    QString gapFrom, gapTo;
    int receipts = 0;
    std::vector<Mark> marks;
};

// The stretches under a wait dialog between two turns of the event loop, and from each dialog's
// showing to its first paint.
void frozenStretches(const std::vector<double>& turns, Run* run)
{
    // When a wait dialog showed: from each showing to the next hiding.
    std::vector<std::pair<double, double>> shown;
    double from = -1;
    bool painted = false;
    for (const Mark& m : run->marks) {
        if (m.what.startsWith(QLatin1String("show")) && from < 0) {
            from = m.at;
            painted = false;
        } else if (m.what.startsWith(QLatin1String("paint")) && from >= 0 && !painted) {
            run->longestUnpainted = std::max(run->longestUnpainted, m.at - from);
            painted = true;
        } else if (m.what.startsWith(QLatin1String("hide")) && from >= 0) {
            if (!painted)
                run->longestUnpainted = std::max(run->longestUnpainted, m.at - from);
            shown.emplace_back(from, m.at);
            from = -1;
        }
    }
    for (size_t i = 1; i < turns.size(); ++i)
        for (const auto& [begin, end] : shown) {
            const double a = std::max(turns[i - 1], begin), b = std::min(turns[i], end);
            if (b - a > run->longestFrozen) {
                run->longestFrozen = b - a;
                run->frozenFrom = a;
            }
        }
}

// Presses Preview in a receipts dialog with every member chosen and small receipts; the viewer is
// loaded (its rows read and its first pages laid out under its wait dialog) and closed.
Run preview()
{
    Run run;
    int asked = 0;
    mdlGUI::setMsgBoxHandler([&](const QString&, int, const QString&) {
        ++asked;
        return int(mdlGUI::vbNo);
    });
    {
        frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
        dialog.show();
        QCoreApplication::processEvents();
        dialog.OptionSmall->setChecked(true);
        dialog.optSelAll->setChecked(true);
        QCoreApplication::processEvents();
        const Clock::time_point start = Clock::now();
        Watch watch(start);
        dialog.runner().execDialog = [&](QDialog& shown) {
            watch.mark(QStringLiteral("viewer made"));
            if (auto* viewer = qobject_cast<frmReportView*>(&shown)) {
                const bool loaded = viewer->Load();
                // The viewer shows now, on its first page.
                watch.mark(QStringLiteral("viewer loaded"), true);
                run.toViewer = since(start);
                if (loaded)
                    run.receipts = viewer->CRViewer1->laidOut().recordCount; // lays out the rest
            }
            return int(QDialog::Rejected);
        };
        watch.mark(QStringLiteral("Preview pressed"), true);
        watch.startTurns();
        dialog.cmdPreview->click();
        watch.turns.push_back(since(start));
        run.marks = watch.marks;
        frozenStretches(watch.turns, &run);
    }
    mdlGUI::setMsgBoxHandler({});
    if (asked != 0)
        fail("the preview asked a question");
    // No wait dialog shows from one's hiding to the next one's showing (or the viewer's).
    double hiddenSince = -1;
    for (const Mark& m : run.marks) {
        if (m.what.startsWith(QLatin1String("hide")))
            hiddenSince = m.at;
        else if (hiddenSince >= 0
            && (m.what.startsWith(QLatin1String("show")) || m.what == QLatin1String("viewer loaded"))) {
            run.longestHidden = std::max(run.longestHidden, m.at - hiddenSince);
            hiddenSince = -1;
        }
    }
    const Mark* last = nullptr;
    for (const Mark& m : run.marks) {
        if (!m.feedback)
            continue;
        if (last && m.at - last->at > run.longestGap) {
            run.longestGap = m.at - last->at;
            run.gapFrom = last->what;
            run.gapTo = m.what;
        }
        last = &m;
    }
    return run;
}

// The run's rows read plainly in print order: every member's receipts not yet numbered.
double baseline(sqlite3* db, size_t* rows)
{
    const Clock::time_point start = Clock::now();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
            "SELECT AccountancyID FROM Accountancy WHERE IsDeleted=0 AND AutoReceiptID IS NULL AND MemberID IS NOT "
            "NULL AND MemberID>=0 AND TransactionID IN (3,4,9) ORDER BY AccountancyID",
            -1, &st, nullptr)
        != SQLITE_OK)
        fail(sqlite3_errmsg(db));
    std::vector<qint64> ids;
    while (sqlite3_step(st) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    *rows = ids.size();
    return since(start);
}

} // namespace

int main(int argc, char** argv)
{
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    int runs = 3;
    const QString folder = bench::openProgramOnSynagogue(argc, argv, &runs);
    // The INI file in a folder of its own, so that a synagogue given stays as it is.
    QTemporaryDir settings;
    bench::openConfiguration(settings.filePath(QStringLiteral("Tamrel.ini")));
    sqlite3* plain = nullptr;
    if (sqlite3_open_v2(QDir(folder).filePath(QStringLiteral("db/info1.tmr")).toUtf8().constData(), &plain,
            SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK)
        fail("cannot open the plain connection");

    std::vector<double> toViewer, gap, hidden, frozen, unpainted, base;
    Run run;
    size_t rows = 0;
    for (int r = 0; r < runs; ++r) {
        run = preview();
        toViewer.push_back(run.toViewer);
        gap.push_back(run.longestGap);
        hidden.push_back(run.longestHidden);
        frozen.push_back(run.longestFrozen);
        unpainted.push_back(run.longestUnpainted);
        base.push_back(baseline(plain, &rows));
        std::printf("run %d: viewer %.3f s, without a wait dialog %.3f s, without a paint %.3f s, from \"%s\" to "
                    "\"%s\"; under a wait dialog without window events %.3f s (from %.3f s), a wait dialog "
                    "unpainted %.3f s\n",
            r + 1, run.toViewer, run.longestHidden, run.longestGap, qPrintable(run.gapFrom), qPrintable(run.gapTo),
            run.longestFrozen, run.frozenFrom, run.longestUnpainted);
        std::fflush(stdout);
        if (run.receipts != int(rows))
            fail("the preview showed other receipts than the run's rows");
    }
    std::printf("\nthe last run's wait dialogs (seconds from Preview):\n");
    QString previous;
    for (const Mark& m : run.marks) {
        if (m.what == previous && m.what.startsWith(QLatin1String("paint")))
            continue; // a paint like the one before
        std::printf("  %8.3f  %s\n", m.at, qPrintable(m.what));
        previous = m.what;
    }
    std::printf("\n%-30s %9s %9s %11s %11s %11s %11s %9s\n", "receipts preview (median)", "receipts", "viewer s",
        "no dialog s", "no paint s", "no events s", "unpainted s", "plain s");
    std::printf("%-30s %9zu %9.3f %11.3f %11.3f %11.3f %11.3f %9.3f\n", "every member", rows, median(toViewer),
        median(hidden), median(gap), median(frozen), median(unpainted), median(base));
    std::printf("longest stretch without a wait dialog painting: from \"%s\" to \"%s\"\n", qPrintable(run.gapFrom),
        qPrintable(run.gapTo));
    bench::printFigure(
        "receipts preview: longest stretch without a wait dialog", median(hidden) * 1e3, median(base) * 1e3);
    bench::printFigure("receipts preview: longest stretch without a paint", median(gap) * 1e3, median(base) * 1e3);
    bench::printFigure("receipts preview: longest stretch under a wait dialog without window events",
        median(frozen) * 1e3, median(base) * 1e3);
    bench::printFigure(
        "receipts preview: longest a wait dialog showed unpainted", median(unpainted) * 1e3, median(base) * 1e3);
    bench::printFigure("receipts preview: to the viewer", median(toViewer) * 1e3, median(base) * 1e3);
    sqlite3_close(plain);
    g_oAppConf.reset();
    mdlDB::CloseMainDatabase();
    return 0;
}
