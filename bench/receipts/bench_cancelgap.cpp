// The receipt cancelling dialog's opening, as the ledger window opens it (exec()): the time from the
// menu's command to the dialog's first paint, the longest stretch in which the window events did
// not run (a timer due every 2 ms fires at each turn of the event loop), whether a wait dialog
// painted, and the resident memory the open dialog holds. Beside it, in the same run: the opening as
// it was made before (every row read at once into a snapshot with its member's name, the numbers
// then put in the list in one insertion, no window events meanwhile), and the baseline, the same
// numbers read by plain SQLite. Each time is the median of several runs. With --dialog-alone the
// dialog alone is opened, its runs beside the plain read: the peak resident memory of the process
// (/usr/bin/time -v) is then the dialog's.
//
//   bench_cancelgap [runs] [--members=N] [--dialog-alone] [folder]
//   (folder: an installation folder whose db/ holds a synagogue, used as it is; else a synagogue of
//   N members, 5,000 unless given, made in scratch)

#include "bench/common/clock.h"
#include "bench/common/program.h"
#include "bench/common/synagogue.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "ledger/frmcancelreceipt.h"
#include "ledger/receipts.h"
#include "ui/frmprogressdlg.h"
#include "ui/namerows.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHash>
#include <QListView>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::Clock;
using bench::fail;
using bench::median;
using bench::since;

// The turns of the event loop and the first paint of the dialog opened, and of any wait dialog.
class Watch : public QObject
{
public:
    explicit Watch(Clock::time_point start)
        : m_start(start)
    {
        qApp->installEventFilter(this);
        turns.push_back(0);
        m_turns.setTimerType(Qt::PreciseTimer);
        m_turns.setInterval(2);
        QObject::connect(&m_turns, &QTimer::timeout, this, [this] { turns.push_back(since(m_start)); });
        m_turns.start();
    }
    ~Watch() override { qApp->removeEventFilter(this); }

    std::vector<double> turns;
    double shown = -1; // the opened dialog's first paint
    double waitPainted = -1; // a wait dialog's first paint

    // The longest stretch between two turns of the event loop up to the dialog's first paint.
    double longestFrozen() const
    {
        double longest = 0, last = 0;
        for (double t : turns) {
            if (t > shown)
                break;
            longest = std::max(longest, t - last);
            last = t;
        }
        return std::max(longest, shown - last);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        QWidget* window = static_cast<QWidget*>(watched)->window();
        if (qobject_cast<frmProgressDlg*>(window)) {
            if (waitPainted < 0)
                waitPainted = since(m_start);
        } else if (window->objectName() == QLatin1String("opened") && shown < 0) {
            shown = since(m_start);
        }
        return false;
    }

private:
    Clock::time_point m_start;
    QTimer m_turns;
};

struct Opening
{
    double shown = 0, frozen = 0, waitPainted = -1, megabytes = 0;
    int rows = 0;
};

// Opens a dialog made by make (from a turn of the event loop, as a menu command runs) with exec(),
// and closes it at its first paint.
Opening open(const std::function<QDialog*()>& make, const std::function<int(QDialog*)>& rowsOf)
{
    Opening o;
    const double before = bench::statusMegabytes("VmRSS");
    const Clock::time_point start = Clock::now();
    Watch watch(start);
    QEventLoop loop;
    QTimer::singleShot(0, [&] {
        QDialog* dialog = make();
        dialog->setObjectName(QStringLiteral("opened"));
        QTimer::singleShot(0, dialog, [&, dialog] {
            if (watch.shown < 0) // not painted yet: once it has
                QTimer::singleShot(50, dialog, [&, dialog] {
                    o.megabytes = bench::statusMegabytes("VmRSS") - before;
                    dialog->reject();
                });
            else {
                o.megabytes = bench::statusMegabytes("VmRSS") - before;
                dialog->reject();
            }
        });
        dialog->exec();
        o.rows = rowsOf(dialog);
        delete dialog;
        loop.quit();
    });
    loop.exec();
    if (watch.shown < 0)
        fail("the dialog never painted");
    o.shown = watch.shown;
    o.frozen = watch.longestFrozen();
    o.waitPainted = watch.waitPainted;
    return o;
}

// The opening as it was: every row and its name read into a snapshot, a table of the names, the
// numbers in one insertion.
class FormerDialog : public QDialog
{
public:
    FormerDialog()
    {
        list = new QListWidget(this);
        (new QVBoxLayout(this))->addWidget(list);
        QStringList numbers;
        for (const auto& [number, name] : ledger::cancellableReceipts(*gdbMain)) {
            numbers << number;
            names.insert(number, name);
        }
        mdlGUI::AppendNameRows(list, numbers);
    }
    QListWidget* list;
    QHash<QString, QString> names;
};

double baseline(sqlite3* db, size_t* rows)
{
    const Clock::time_point start = Clock::now();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT AutoReceiptID FROM Accountancy WHERE AutoReceiptID IS NOT NULL AND IsDeleted=0",
            -1, &st, nullptr)
        != SQLITE_OK)
        fail(sqlite3_errmsg(db));
    std::vector<QByteArray> numbers;
    while (sqlite3_step(st) == SQLITE_ROW)
        numbers.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
    sqlite3_finalize(st);
    *rows = numbers.size();
    return since(start);
}

} // namespace

int main(int argc, char** argv)
{
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    int runs = 3;
    // --dialog-alone is taken out before the shared opening reads the rest.
    bool dialogAlone = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--dialog-alone") != 0)
            continue;
        dialogAlone = true;
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        --i;
    }
    const QString folder = bench::openProgramOnSynagogue(argc, argv, &runs);
    sqlite3* plain = nullptr;
    if (sqlite3_open_v2(QDir(folder).filePath(QStringLiteral("db/info1.tmr")).toUtf8().constData(), &plain,
            SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK)
        fail("cannot open the plain connection");

    // The owner the ledger window is: a shown main window.
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    QCoreApplication::processEvents();

    std::vector<double> shownNow, frozenNow, mbNow, shownBefore, frozenBefore, mbBefore, base;
    size_t rows = 0;
    if (dialogAlone) {
        for (int r = 0; r < runs; ++r) {
            const Opening now = open([&] { return new frmCancelReceipt(*gdbMain, &owner); },
                [](QDialog* d) { return static_cast<frmCancelReceipt*>(d)->lstIDS->model()->rowCount(); });
            base.push_back(baseline(plain, &rows));
            if (now.rows != int(rows))
                fail("the dialog listed other rows than the baseline read");
            shownNow.push_back(now.shown);
            frozenNow.push_back(now.frozen);
            mbNow.push_back(now.megabytes);
            std::printf(
                "run %d: shown %.3f s, no events %.3f s, wait dialog painted at %.3f s, +%.0f MB; plain %.3f s\n",
                r + 1, now.shown, now.frozen, now.waitPainted, now.megabytes, base.back());
            std::fflush(stdout);
        }
        std::printf("\n%-28s %9s %9s %12s %9s %9s\n", "cancel dialog alone (median)", "rows", "shown s", "no events s",
            "MB held", "plain s");
        std::printf("%-28s %9zu %9.3f %12.3f %9.0f %9.3f\n", "now (in steps)", rows, median(shownNow),
            median(frozenNow), median(mbNow), median(base));
        std::printf("first opening: +%.0f MB\n", mbNow.front());
        sqlite3_close(plain);
        mdlDB::CloseMainDatabase();
        return 0;
    }
    for (int r = 0; r < runs; ++r) {
        const Opening before = open([&] { return new FormerDialog(); },
            [](QDialog* d) { return static_cast<FormerDialog*>(d)->list->count(); });
        const Opening now = open([&] { return new frmCancelReceipt(*gdbMain, &owner); },
            [](QDialog* d) { return static_cast<frmCancelReceipt*>(d)->lstIDS->model()->rowCount(); });
        base.push_back(baseline(plain, &rows));
        if (before.rows != int(rows) || now.rows != int(rows))
            fail("a dialog listed other rows than the baseline read");
        shownBefore.push_back(before.shown);
        frozenBefore.push_back(before.frozen);
        mbBefore.push_back(before.megabytes);
        shownNow.push_back(now.shown);
        frozenNow.push_back(now.frozen);
        mbNow.push_back(now.megabytes);
        std::printf("run %d: before: shown %.3f s, no events %.3f s, wait dialog %s, +%.0f MB; now: shown %.3f s, "
                    "no events %.3f s, wait dialog painted at %.3f s, +%.0f MB; plain %.3f s\n",
            r + 1, before.shown, before.frozen, before.waitPainted < 0 ? "none" : "painted", before.megabytes,
            now.shown, now.frozen, now.waitPainted, now.megabytes, base.back());
        std::fflush(stdout);
    }
    std::printf("\n%-28s %9s %9s %12s %9s %9s\n", "cancel dialog (median)", "rows", "shown s", "no events s", "MB held",
        "plain s");
    std::printf("%-28s %9zu %9.3f %12.3f %9.0f %9.3f\n", "before (all rows at once)", rows, median(shownBefore),
        median(frozenBefore), median(mbBefore), median(base));
    std::printf("%-28s %9zu %9.3f %12.3f %9.0f %9.3f\n", "now (in steps)", rows, median(shownNow), median(frozenNow),
        median(mbNow), median(base));
    bench::printFigure("cancel dialog: to its first paint", median(shownNow) * 1e3, median(base) * 1e3);
    bench::printFigure(
        "cancel dialog: longest stretch without window events", median(frozenNow) * 1e3, median(base) * 1e3);
    sqlite3_close(plain);
    mdlDB::CloseMainDatabase();
    return 0;
}
