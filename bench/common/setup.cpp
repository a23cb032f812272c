/*
 * Gives the benchmark programs their common frame: open databases on both sides, and one fixed
 * sequence for main(). OpenSynagogue owns the folder and the plain connection, while the program's
 * own connection lives in its database module. runBenchmarks fixes the order of the steps, and
 * runOursBesideBaseline only supplies it with a setUp that registers two benchmarks.
 */
#include "bench/common/setup.h"

#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "platform/win/environment.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

void check(int rc, sqlite3* db)
{
    // A row and the end of a statement are results too, so sqlite3_step may be checked here as
    // well.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

OpenSynagogue::OpenSynagogue(int members)
{
    g_sProgramFolder = m_dir.path();
    m_synagogue = generateSynagogue(m_dir.path(), SynagogueSize::scaled(members));
    std::printf("%d members, %d movements, %d honours, %d memorial days, %d private events, %d seats\n",
        m_synagogue.members, m_synagogue.movements, m_synagogue.honours, m_synagogue.memorials,
        m_synagogue.privateEvents, m_synagogue.seats);
    if (!mdlDB::OpenDatabases()) {
        std::fprintf(stderr, "cannot open the generated databases\n");
        std::exit(1);
    }
    // NOMUTEX leaves out the connection's own locking, so only one thread at a time may use it.
    check(sqlite3_open_v2(
              m_synagogue.mainDb.toUtf8().constData(), &m_plain, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr),
        m_plain);
    // The terms of the program's connection.
    check(sqlite3_exec(m_plain,
              "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_size=-131072; "
              "PRAGMA temp_store=MEMORY; PRAGMA mmap_size=268435456;",
              nullptr, nullptr, nullptr),
        m_plain);
}

OpenSynagogue::~OpenSynagogue()
{
    // The folder is a member and goes after this body, when the files are closed. Statements from
    // prepare() must be finalized earlier, or sqlite3_close refuses and the connection stays open.
    mdlDB::CloseMainDatabase();
    sqlite3_close(m_plain);
}

sqlite3_stmt* OpenSynagogue::prepare(const char* sql) const
{
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(m_plain, sql, -1, &stmt, nullptr), m_plain);
    return stmt;
}

clsAppConf& defaultConf()
{
    // Declared before conf, which is built from it, and so destroyed after it.
    static IniFileWrapper ini;
    static clsAppConf conf(ini, nullptr);
    return conf;
}

int runBenchmarks(int& argc, char** argv, int& members, const std::function<void()>& setUp, const Timings& timings,
    const Comparison& comparison)
{
    platform::win::keepSystemTimeZone(); // as the program does at start
    // Our own option is taken out before the library parses the rest, and members is set before
    // setUp reads it.
    members = takeMemberCount(argc, argv, members);
    std::printf("%s\n", qPrintable(loadAverageText()));
    benchmark::Initialize(&argc, argv);
    setUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    timings.printComparison(comparison.works, comparison.oursLabel, comparison.baselineLabel);
    return 0;
}

int runOursBesideBaseline(int& argc, char** argv, int& members, const std::function<void()>& setUp,
    const std::string& name, void (*ours)(benchmark::State&), void (*baseline)(benchmark::State&),
    const Timings& timings, const std::string& work)
{
    return runBenchmarks(argc, argv, members,
        [&] {
            // This runs inside runBenchmarks, after the command line was read, so members is
            // already the final count.
            std::printf("%d members\n", members);
            setUp();
            benchmark::RegisterBenchmark((name + "/ours").c_str(), ours)->Unit(benchmark::kMillisecond)->Repetitions(5);
            benchmark::RegisterBenchmark((name + "/baseline").c_str(), baseline)
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(5);
        },
        timings, { { work } });
}

} // namespace bench
