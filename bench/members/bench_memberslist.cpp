// The members list of the generated synagogue loaded into its grid and painted, and reloaded
// after an edit of one member, beside a baseline that does the same work with the plain SQLite
// library and a plain table model in a view: the same rows read, sorted by family and shown.
//
//   bench_members [--members=N] [benchmark options]

#include "bench/common/plaintable.h"
#include "bench/common/setup.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "members/frmmemberslist.h"
#include "platform/db/database.h"
#include "platform/win/environment.h"
#include "ui/gridcontrol.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

int g_members = 5000;
bench::Timings g_timings;
bench::OpenSynagogue* g_synagogue = nullptr;
constexpr int kColumns = 8;
const char* const kList
    = "SELECT MemberID, Family, FirstName, Nickname, TelHome, MobilePhone, Email, Gender FROM Members "
      "WHERE MembershipTypeID<>2 ORDER BY Family COLLATE NOCASE ASC";

members::MembersContext context() { return members::MembersContext(*gdbMain); }

void BM_LoadMembersList_Ours(benchmark::State& state)
{
    frmMembersList list(bench::defaultConf(), context());
    list.resize(1200, 800);
    list.show();
    bench::timed(state, g_timings, "members list loaded and painted/ours", [&] {
        list.LoadData(false);
        QApplication::processEvents(); // the grid paints its first screen
        while (!list.fullyLoaded()) // and reads the rest after it, as the baseline reads every row
            QApplication::processEvents();
    });
    state.counters["rows"] = list.grid()->rowCount();
}

void BM_ReloadAfterEdit_Ours(benchmark::State& state)
{
    frmMembersList list(bench::defaultConf(), context());
    list.resize(1200, 800);
    list.show();
    list.LoadData(false);
    int n = 0;
    bench::timed(state, g_timings, "members list reloaded after an edit/ours", [&] {
        ++n;
        gdbMain->Execute(QStringLiteral("UPDATE Members SET Family=? WHERE MemberID=?"),
            { QStringLiteral("Edited%1").arg(n), 1 + n % g_members });
        list.LoadData(true);
        QApplication::processEvents();
        while (!list.fullyLoaded())
            QApplication::processEvents();
    });
}

// The plain side: the same rows read into a plain model shown in a table view, a screen of as
// many rows in the same font as the list's grid shows.
struct PlainList
{
    sqlite3_stmt* stmt = g_synagogue->prepare(kList);
    bench::PlainTableView view { kColumns };
    std::size_t rows = 0;
    PlainList()
    {
        const frmMembersList list(bench::defaultConf(), context());
        view.showAsGrid(*list.grid()->view());
    }
    ~PlainList() { sqlite3_finalize(stmt); }
    void load()
    {
        sqlite3_reset(stmt);
        rows = view.show(bench::readPlainRows(stmt, kColumns));
    }
};

void BM_LoadMembersList_Baseline(benchmark::State& state)
{
    PlainList list;
    bench::timed(state, g_timings, "members list loaded and painted/baseline", [&] { list.load(); });
    state.counters["rows"] = double(list.rows);
}

void BM_ReloadAfterEdit_Baseline(benchmark::State& state)
{
    PlainList list;
    list.load();
    sqlite3_stmt* update = g_synagogue->prepare("UPDATE Members SET Family=? WHERE MemberID=?");
    int n = 0;
    bench::timed(state, g_timings, "members list reloaded after an edit/baseline", [&] {
        ++n;
        const QByteArray family = QStringLiteral("Edited%1").arg(n).toUtf8();
        sqlite3_bind_text(update, 1, family.constData(), int(family.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(update, 2, 1 + n % g_members);
        bench::check(sqlite3_step(update), g_synagogue->plain());
        sqlite3_reset(update);
        list.load();
    });
    sqlite3_finalize(update);
}

BENCHMARK(BM_LoadMembersList_Ours)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_LoadMembersList_Baseline)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReloadAfterEdit_Ours)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReloadAfterEdit_Baseline)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::win::keepSystemTimeZone(); // as the program does at start
    QApplication app(argc, argv);
    const int code
        = bench::runBenchmarks(argc, argv, g_members, [] { g_synagogue = new bench::OpenSynagogue(g_members); },
            g_timings, { { "members list loaded and painted", "members list reloaded after an edit" } });
    delete g_synagogue;
    return code;
}
