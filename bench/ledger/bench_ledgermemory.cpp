// The memory the ledger list takes: the list of every movement of a generated synagogue (5,000
// members and about 200,000 movements by default) loaded to its last row and painted, with the
// peak of the process's resident memory (VmHWM), what it holds while the list is shown (VmRSS), of
// that what the process holds of its own (RssAnon) rather than in files mapped from the disk, the
// bytes in use on the heap (mallinfo2), of them those of the database engine (its page cache), the
// seconds a step took and the longest time the event loop did not turn during it (a timer asks
// every 5 ms). The line "open" is the program with its databases open before the list, "first"
// the list's first rows shown (LoadData returned and its rows drawn), "shown" the list loaded to its last
// row, "byname" the list sorted by the member's name after it, "bytype" sorted by the type, a
// column that shows captions for stored codes, "closed" the same after the list was left as the
// main window leaves it (unload) and the grid let go of its rows; the list is then opened and
// left twice more ("closed2", "closed3"), so that memory kept from one opening to the next shows.
// After the sorts: "sorted" the list loaded again sorted by name (its longest freeze is that of a
// load with a kept sort), "filtdlg" the ledger filter dialog opened on it (seconds to the dialog up),
// "filtcan" the time from its Cancel to the list shown again when it read the list again
// ("filtcan0" when it did not), and "editor" the money editor opened on a row (seconds to it up).
// Beside it, the baseline reads the same rows by plain SQLite and holds them as plain strings: the
// text of every cell, back to back in one buffer, with where each cell starts.
// Each side runs in a process of its own, started from this program, so that one side's memory is
// not counted in the other's. With --before=PROGRAM the same side of another build of this
// program (the program as it was) runs too, on the same synagogue, as the side "before".
//
//   bench_ledgermemory [--members=N] [--folder=FOLDER] [--before=PROGRAM]
//       (a synagogue of N members, 5,000 unless given, made once in a temporary folder; or the
//       synagogue already in FOLDER, as make_synagogue makes it)

#include "bench/common/program.h"
#include "bench/common/synagogue.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "ledger/frmaccountacy.h"
#include "platform/win/environment.h"
#include "ui/gridcontrol.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using bench::fail;

void report(const char* side, const char* step, long long rows = 0, double seconds = 0, double freezeMs = 0)
{
    const struct mallinfo2 info = mallinfo2(); // the heap in use, with its blocks mapped on their own
    const double heap = static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
    const double engine = static_cast<double>(sqlite3_memory_used()) / (1024.0 * 1024.0);
    std::printf("%-9s %-7s %9.1f %9.1f %9.1f %9.1f %9.1f %9lld %9.2f %9.0f\n", side, step,
        bench::statusMegabytes("VmHWM:"), bench::statusMegabytes("VmRSS:"), bench::statusMegabytes("RssAnon:"), heap,
        engine, rows, seconds, freezeMs);
    std::fflush(stdout);
}

// The longest time between two turns of the event loop since restart(): a timer asks every 5 ms.
class FreezeWatch
{
public:
    FreezeWatch()
    {
        m_timer.setInterval(5);
        QObject::connect(
            &m_timer, &QTimer::timeout, [this] { m_longest = std::max(m_longest, m_sinceTurn.restart()); });
        m_timer.start();
    }
    void restart()
    {
        m_longest = 0;
        m_sinceTurn.start();
    }
    // Counts the time since the last turn too, as a step that ends without a turn froze that long.
    double longestMs() { return static_cast<double>(std::max(m_longest, m_sinceTurn.elapsed())); }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTurn;
    qint64 m_longest = 0;
};

// Runs a step that opens a modal dialog: the seconds until the dialog is up (its opening, with the
// longest freeze in it), then the dialog closed by its button of that name (or by Esc without
// one), then the seconds until the list is loaded again if the step read it again (with the
// longest freeze from the close on), and whether it did.
struct DialogStep
{
    double openSeconds = -1, openFreezeMs = 0, afterSeconds = 0, afterFreezeMs = 0;
    bool reloaded = false;
};
DialogStep runDialogStep(
    frmAccountacy& list, FreezeWatch& watch, const char* closeButton, const std::function<void()>& step)
{
    DialogStep result;
    QElapsedTimer time;
    QElapsedTimer afterClose;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || result.openSeconds >= 0)
            return;
        result.openSeconds = time.elapsed() / 1000.0;
        result.openFreezeMs = watch.longestMs();
        poll.stop();
        watch.restart();
        afterClose.start();
        auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(closeButton));
        if (button)
            button->click();
        if (dialog->isVisible())
            static_cast<QDialog*>(dialog)->reject();
    });
    const int rows = list.grid()->recordCount();
    int statusTexts = 0;
    const QMetaObject::Connection counting
        = QObject::connect(&list, &frmAccountacy::statusTextChanged, [&statusTexts] { ++statusTexts; });
    watch.restart();
    time.start();
    poll.start();
    step();
    poll.stop();
    while (!list.isFullyLoaded())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::processEvents();
    QObject::disconnect(counting);
    result.reloaded = statusTexts > 0 || list.grid()->recordCount() != rows;
    result.afterSeconds = afterClose.isValid() ? afterClose.elapsed() / 1000.0 : 0;
    result.afterFreezeMs = watch.longestMs();
    return result;
}

// A sort as a click on a column's heading makes it, timed with the event loop's turns.
void sortBy(const char* side, const char* step, GridControl* grid, int itemIndex, FreezeWatch& watch)
{
    QElapsedTimer time;
    watch.restart();
    time.start();
    grid->clearSortOrder();
    grid->addSortColumn(grid->findColumn(itemIndex));
    grid->populate();
    QCoreApplication::processEvents();
    report(side, step, grid->rowCount(), time.elapsed() / 1000.0, watch.longestMs());
}

// The list of every movement, shown, loaded to its last row and painted, sorted and left; then
// opened and left twice more.
void ours(const char* side)
{
    IniFileWrapper ini;
    clsAppConf conf(ini, nullptr);
    frmAccountacy list(conf, *gdbMain);
    list.resize(1400, 800);
    list.show();
    QCoreApplication::processEvents();
    report(side, "open");
    FreezeWatch watch;
    for (int opening = 1; opening <= 3; ++opening) {
        QElapsedTimer time;
        watch.restart();
        time.start();
        list.LoadData(false);
        list.grid()->view()->viewport()->repaint(); // the first rows drawn, before the next step of the load
        if (opening == 1)
            report(side, "first", list.grid()->rowCount(), time.elapsed() / 1000.0, watch.longestMs());
        while (!list.isFullyLoaded())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const QPixmap screen = list.grid()->grab();
        const double seconds = time.elapsed() / 1000.0;
        if (screen.isNull() || list.grid()->rowCount() == 0)
            fail(QStringLiteral("the list showed no rows"));
        GridControl* grid = list.grid();
        if (opening == 1) {
            report(side, "shown", grid->rowCount(), seconds, watch.longestMs());
            sortBy(side, "byname", grid, 2, watch);
            sortBy(side, "bytype", grid, 3, watch);
            // Loaded again sorted by name, as a list whose sort was kept opens: the longest freeze
            // of the load with its final order.
            sortBy(side, "byname", grid, 2, watch);
            QElapsedTimer sorted;
            watch.restart();
            sorted.start();
            list.LoadData(true);
            while (!list.isFullyLoaded())
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            QCoreApplication::processEvents();
            report(side, "sorted", grid->rowCount(), sorted.elapsed() / 1000.0, watch.longestMs());
            // The filter dialog opened on the sorted list and cancelled: its opening, then the
            // time to the list shown again (0 when it was not read again).
            const DialogStep filter
                = runDialogStep(list, watch, "cmdClearAndClose", [&list] { list.viewFilters(false); });
            report(side, "filtdlg", grid->rowCount(), filter.openSeconds, filter.openFreezeMs);
            report(side, filter.reloaded ? "filtcan" : "filtcan0", grid->rowCount(), filter.afterSeconds,
                filter.afterFreezeMs);
            // The money editor opened on a row deep in the list and closed unchanged.
            grid->setFocusedRow(grid->rowCount() - 2);
            const DialogStep editor
                = runDialogStep(list, watch, "", [&list] { list.executeCommand(CommandID::ID_TB_VIEWACCOUNTANCY); });
            report(side, "editor", grid->rowCount(), editor.openSeconds, editor.openFreezeMs);
        }
        // Left unsorted, so that the layout it keeps opens the next list as the first.
        grid->clearSortOrder();
        list.unload();
        QCoreApplication::processEvents();
        report(side, opening == 1 ? "closed" : (opening == 2 ? "closed2" : "closed3"));
    }
}

// The listed rows read by plain SQLite in the list's order, every cell's text held back to back.
void baseline(const QString& mainDb)
{
    report("baseline", "open");
    QElapsedTimer time;
    time.start();
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(mainDb.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db,
               "SELECT AccountancyID, MemberID, IFNULL(MemberName,' '), IFNULL(TransactionID,-1), Amount, "
               "TransactionDate, IFNULL(Comment,' '), PayDate, IFNULL(PaymentTypeID,-1), IFNULL(CheckNumber,' '), "
               "CheckExpirationDate, IFNULL(ManualReceiptID,' '), IFNULL(BankID,-1), IFNULL(Proof,' '), IsDeleted, "
               "AutoReceiptID, IFNULL(lng6,' ') FROM Accountancy WHERE (IsDeleted=0 Or AutoReceiptID Is Not NULL) "
               "ORDER BY AccountancyID",
               -1, &st, nullptr)
            != SQLITE_OK)
        fail(QString::fromUtf8(sqlite3_errmsg(db)));
    std::string texts;
    std::vector<std::uint32_t> starts;
    long long rows = 0;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            starts.push_back(static_cast<std::uint32_t>(texts.size()));
            if (const unsigned char* text = sqlite3_column_text(st, c))
                texts.append(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(st, c)));
        }
        ++rows;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    report("baseline", "shown", rows, time.elapsed() / 1000.0);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        platform::win::keepSystemTimeZone(); // as the program does at start
        const QString folder = QString::fromLocal8Bit(argv[3]);
        if (std::strcmp(argv[2], "baseline") == 0) {
            baseline(folder + QStringLiteral("/db/info1.tmr"));
            return 0;
        }
        bench::openDatabases(folder);
        ours(argv[2]);
        mdlDB::CloseMainDatabase();
        return 0;
    }
    const int members = bench::takeMemberCount(argc, argv, 5000);
    QString folder, before;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--folder=", 9) == 0)
            folder = QString::fromLocal8Bit(argv[i] + 9);
        else if (std::strncmp(argv[i], "--before=", 9) == 0)
            before = QString::fromLocal8Bit(argv[i] + 9);
        else
            fail(QStringLiteral("unknown argument ") + QString::fromLocal8Bit(argv[i]));
    }
    std::printf("%s\n", qPrintable(bench::loadAverageText()));
    QTemporaryDir dir;
    folder = bench::synagogueFolder(folder, dir, members);
    std::printf("\nthe ledger list of every movement (open: the program before the list; shown: loaded and "
                "painted)\n");
    std::printf("%-9s %-7s %9s %9s %9s %9s %9s %9s %9s %9s\n", "side", "step", "peak MB", "held MB", "anon MB",
        "heap MB", "sqlite MB", "rows", "seconds", "freeze ms");
    std::fflush(stdout);
    QList<QPair<QString, QString>> sides { { QStringLiteral("baseline"), QCoreApplication::applicationFilePath() } };
    if (!before.isEmpty())
        sides.append({ QStringLiteral("before"), before });
    sides.append({ QStringLiteral("ours"), QCoreApplication::applicationFilePath() });
    for (const auto& [side, program] : sides) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(program, { QStringLiteral("--child"), side, folder });
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            fail(side + QStringLiteral(" failed"));
    }
    return 0;
}
