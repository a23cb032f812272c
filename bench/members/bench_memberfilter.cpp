// The members list of the generated synagogue reloaded under a member filter of three conditions
// (membership type, gender, with an e-mail address), beside a baseline that does the same work
// with the plain SQLite library and a plain table model: the same rows read and shown in a view.
//
//   bench_memberfilter [--members=N] [benchmark options]

#include "bench/common/plaintable.h"
#include "bench/common/setup.h"
#include "bench/common/synagogue.h"
#include "bench/common/timing.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "members/frmmemberslist.h"
#include "members/memberfilter.h"
#include "members/programservices.h"
#include "ui/gridcontrol.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

int g_members = 5000;
bench::Timings g_timings;

struct Data
{
    QTemporaryDir dir;
    mdlDB::Filter filter;

    Data()
    {
        bench::generateSynagogue(dir.path(), bench::SynagogueSize::scaled(g_members));
        g_sProgramFolder = dir.path();
        if (!mdlDB::OpenDatabases()) {
            std::fprintf(stderr, "cannot open the generated synagogue\n");
            std::exit(1);
        }
        members::MemberFilterChoices choices;
        choices.tableMode = true;
        choices.memberTypes = { { 0, QStringLiteral("regular") }, { 1, QStringLiteral("temporary") } };
        choices.gender = 1;
        choices.email = members::MemberFilterChoices::Email::With;
        filter = members::buildMemberFilter(choices, *gdbMain, QDate(2026, 6, 1));
    }
};

Data& data()
{
    static Data d;
    return d;
}

void BM_FilteredMembersList_Ours(benchmark::State& state)
{
    members::MembersContext context(*gdbMain);
    frmMembersList list(bench::defaultConf(), context);
    membersview::useMembersFilter(list, bench::defaultConf(), *gdbMain, data().filter);
    list.resize(1200, 800);
    list.show();
    list.LoadData(false);
    bench::timed(state, g_timings, "members list reloaded under a three-condition filter/ours", [&] {
        list.LoadData(true);
        QApplication::processEvents(); // the grid paints its rows
    });
    state.counters["rows"] = list.grid()->rowCount();
}

constexpr int kColumns = 8;

void BM_FilteredMembersList_Baseline(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(
        data().dir.filePath(QStringLiteral("db/info1.tmr")).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
        "SELECT MemberID, Family, FirstName, Nickname, TelHome, MobilePhone, Email, Gender FROM Members "
        "WHERE (Email NOT IN ('', '  -  ')) AND MembershipTypeID IN (0,1) AND Gender=-1 "
        "ORDER BY Family COLLATE NOCASE ASC",
        -1, &stmt, nullptr);
    bench::PlainTableView view(kColumns);
    std::size_t shown = 0;
    bench::timed(state, g_timings, "members list reloaded under a three-condition filter/baseline", [&] {
        sqlite3_reset(stmt);
        shown = view.show(bench::readPlainRows(stmt, kColumns));
    });
    state.counters["rows"] = double(shown);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv)
{
    // Runs without a display, as the other benchmarks do.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runOursBesideBaseline(
        argc, argv, g_members, [] { data(); }, "FilteredMembersList", BM_FilteredMembersList_Ours,
        BM_FilteredMembersList_Baseline, g_timings, "members list reloaded under a three-condition filter");
}
