// The candidates for an aliya against plain SQLite on the generated synagogue (5,000 members,
// 20 years of honours, memorial days and private events by default): the candidates of one week
// (report type 7, with the members in turn) and of a whole Hebrew year (report type 9), written
// into the report table, beside a plain connection that only reads the same source rows (members,
// memorial days, aliyot). Prints the medians of five runs and their ratio.
//
//   bench_honours [--members=N] [--benchmark_filter=...]

#include "bench/common/setup.h"
#include "calendar/testing/kadrix_test_registry.h"
#include "calendar/vemora.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "honours/candidates.h"
#include "platform/db/database.h"
#include "platform/win/module.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

int g_members = 5000;
constexpr int kYear = 5786;
bench::OpenSynagogue* g_synagogue = nullptr;
sqlite3* g_plain = nullptr;
bench::Timings g_timings;
int g_weekPortion = 0;
int g_lastRows = 0;

using bench::check;

void setUp()
{
    if (!kadrix::testing::useTestRegistry()) {
        std::fprintf(stderr, "cannot register the calendar library\n");
        std::exit(1);
    }
    g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
    g_bInIsrael = true;
    mdlParashot::InitParashOfYear();
    g_synagogue = new bench::OpenSynagogue(g_members);
    g_plain = g_synagogue->plain();
    mdlDB::ClearTmpReportTables(*gdbMain);
    // The week of the Shabbat nearest the middle of the year.
    Vemora cal(true);
    cal.SetHebrewDate(1, 1, kYear); // 1 Nisan
    g_weekPortion = mdlParashot::GetCurrentParashaID(cal);
}

void emptyTables()
{
    gdbReports->Execute(QStringLiteral("Delete * from AliaPretendersReport"));
    gdbMain->Execute(QStringLiteral("Delete * from ___tmpKeyValueTable"));
}

void runCandidates(const honours::CandidatesRequest& request)
{
    honours::CandidatesSettings settings;
    settings.relativesList = QStringLiteral("0, 1, 7, 8");
    honours::CandidatesContext context;
    context.today = QDate(2026, 1, 1);
    const auto result = honours::GetApplicantsForAliya(*gdbMain, *gdbReports, request, settings, context);
    g_lastRows = result.rows;
    benchmark::DoNotOptimize(result.rows);
}

void BM_Week_Ours(benchmark::State& state)
{
    bench::timed(
        state, g_timings, "candidates of a week/ours",
        [] {
            runCandidates({ reportcatalog::CandidatesList::Week, kYear, g_weekPortion, false, {} });
        },
        emptyTables);
    state.counters["rows"] = g_lastRows;
}

void BM_Year_Ours(benchmark::State& state)
{
    bench::timed(
        state, g_timings, "candidates of a whole year/ours",
        [] {
            runCandidates({ reportcatalog::CandidatesList::Year, kYear, -1, false, {} });
        },
        emptyTables);
    state.counters["rows"] = g_lastRows;
}

// The baseline reads the rows the computation starts from, and nothing else.
void readSourceRows()
{
    check(sqlite3_exec(g_plain, "BEGIN", nullptr, nullptr, nullptr), g_plain);
    const char* queries[] = {
        "SELECT MemberID, Family, FirstName, MidName, NickName, FatherName, MotherName, Gender, ShevetID, VIP, "
        "KoreTora, KoreAftra, Hazan, FemilyHead, MembershipTypeID, MinyanIndex, BirthdayDate, HebBirthdayDay, "
        "HebBirthdayMonth, HebMarriageDay, HebMarriageMonth, MarriageDate, Marrid, Parasha, SpouseID, FatherID, "
        "lng1, lng2 FROM Members ORDER BY MemberID",
        "SELECT YortziteID, MemberID, RelationID, YDate, HebDay, HebMonth, HebYear, Comment FROM Yortzite "
        "ORDER BY MemberID, YortziteID",
        "SELECT AliyotMgmtID, MemberID, AliyaDate, AliyaYear, ParashaID FROM AliyotMgmt WHERE AliyaTypeID<10 "
        "AND MemberID IS NOT NULL ORDER BY MemberID, AliyaDate, AliyotMgmtID",
    };
    std::int64_t cells = 0;
    for (const char* sql : queries) {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(g_plain, sql, -1, &st, nullptr), g_plain);
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                    cells += sqlite3_column_bytes(st, c);
                else
                    cells += sqlite3_column_int64(st, c);
            }
        sqlite3_finalize(st);
    }
    check(sqlite3_exec(g_plain, "COMMIT", nullptr, nullptr, nullptr), g_plain);
    benchmark::DoNotOptimize(cells);
}

void BM_Week_Plain(benchmark::State& state)
{
    bench::timed(state, g_timings, "candidates of a week/baseline", readSourceRows);
}

void BM_Year_Plain(benchmark::State& state)
{
    bench::timed(state, g_timings, "candidates of a whole year/baseline", readSourceRows);
}

BENCHMARK(BM_Week_Ours)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(3);
BENCHMARK(BM_Week_Plain)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(3);
BENCHMARK(BM_Year_Ours)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1);
BENCHMARK(BM_Year_Plain)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int code = bench::runBenchmarks(
        argc, argv, g_members, setUp, g_timings, { { "candidates of a week", "candidates of a whole year" } });
    delete g_synagogue;
    return code;
}
