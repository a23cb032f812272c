// The seats list of the generated synagogue (about 3,000 seats over twenty Hebrew years at 5,000
// members) loaded into its grid, beside a baseline that does the same work with the plain SQLite
// library and a plain table model: the member names and every seat row read and shown in a view.
//
//   bench_seats [--members=N] [benchmark options]

#include "bench/common/plaintable.h"
#include "bench/common/setup.h"
#include "bench/common/synagogue.h"
#include "bench/common/timing.h"
#include "calendar/testing/kadrix_test_registry.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "platform/db/database.h"
#include "platform/win/module.h"
#include "seats/frmmngseats.h"
#include "ui/gridcontrol.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

int g_members = 5000;
bench::Timings g_timings;

struct Data
{
    QTemporaryDir dir;
    bench::Synagogue synagogue;

    // The members are filled in order because later steps use earlier ones: the synagogue is
    // generated into the temporary folder, and that folder is set as g_sProgramFolder before
    // OpenDatabases, which takes no path. A failed step ends the process, since neither side could
    // be measured without the data.
    Data()
    {
        if (!kadrix::testing::useTestRegistry()) {
            std::fprintf(stderr, "cannot register the calendar library\n");
            std::exit(1);
        }
        g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
        g_bInIsrael = true;
        gblnRTL = true;
        mdlParashot::InitParashOfYear();
        synagogue = bench::generateSynagogue(dir.path(), bench::SynagogueSize::scaled(g_members));
        g_sProgramFolder = dir.path();
        if (!mdlDB::OpenDatabases()) {
            std::fprintf(stderr, "cannot open the generated synagogue\n");
            std::exit(1);
        }
        // An aggregate without GROUP BY gives one row even when Seat is empty, so the lookup has a
        // value to dereference; the count is then 0.
        const int years = gdbMain->lookup(QStringLiteral("SELECT COUNT(DISTINCT YearID) FROM Seat"))->toInt();
        std::printf("%d members, %d seats over %d Hebrew years\n", synagogue.members, synagogue.seats, years);
    }
};

// Built on the first call and shared by both sides. A namespace-scope object would be built before
// main, so before QApplication exists and with g_members still 5000.
Data& data()
{
    static Data d;
    return d;
}

void BM_SeatsList_Ours(benchmark::State& state)
{
    frmMngSeats list(bench::defaultConf(), *gdbMain);
    list.resize(1200, 800);
    list.show();
    // This first load stays outside the timed span, so what is timed is LoadData on a window
    // already shown and loaded.
    list.load();
    bench::timed(state, g_timings, "seats list loaded into its grid/ours", [&] {
        list.LoadData(true);
        QApplication::processEvents(); // the grid paints its rows
    });
    state.counters["rows"] = list.grid()->rowCount();
}

void BM_SeatsList_Baseline(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(data().synagogue.mainDb.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Both statements are prepared once here, so the timed runs leave out compiling the SQL and
    // only reset and step them.
    sqlite3_stmt* names = nullptr;
    sqlite3_prepare_v2(db, "SELECT MemberID, Family || ' ' || FirstName FROM Members", -1, &names, nullptr);
    sqlite3_stmt* seats = nullptr;
    sqlite3_prepare_v2(
        db, "SELECT MemID, YearID, HolidayID, MinyanID, Hall_ID, lng1, SeatID, lng2 FROM Seat", -1, &seats, nullptr);
    // Must equal the number of columns in the seats query above, as it sizes both the view and the
    // rows read.
    constexpr int kColumns = 8;
    bench::PlainTableView view(kColumns);
    std::size_t shown = 0;
    bench::timed(state, g_timings, "seats list loaded into its grid/baseline", [&] {
        // One transaction around both reads lets them see the same state of the database and
        // spares taking the read lock twice.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_reset(names);
        const bench::PlainRows members = bench::readPlainRows(names, 2);
        sqlite3_reset(seats);
        bench::PlainRows rows = bench::readPlainRows(seats, kColumns);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // The names are shown nowhere, so this use keeps their reading from being optimised away.
        benchmark::DoNotOptimize(members.size());
        shown = view.show(std::move(rows));
    });
    state.counters["rows"] = double(shown);
    // Statements go before the connection: sqlite3_close refuses with SQLITE_BUSY while any
    // remain.
    sqlite3_finalize(names);
    sqlite3_finalize(seats);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv)
{
    // Runs without a display, as the other benchmarks do.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is constructed, so the variable must be set
    // by now.
    QApplication app(argc, argv);
    const int code = bench::runOursBesideBaseline(
        argc, argv, g_members, [] { data(); }, "SeatsList", BM_SeatsList_Ours, BM_SeatsList_Baseline, g_timings,
        "seats list loaded into its grid");
    // Closed before main returns, because the static Data removes its temporary folder, with the
    // database files in it, only at exit.
    mdlDB::CloseMainDatabase();
    return code;
}
