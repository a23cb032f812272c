// The accountancy ledger against plain SQLite on the generated synagogue (200,000 movements by
// default): the ledger list showing its first screen (the first window of rows, the grid filled
// and painted) beside a plain connection reading the same window; the same until the row count and
// the balance of every row are shown too, beside the plain connection reading the window, the count
// and the balance; the whole list (every window read in the background until the
// last, then painted) beside the plain connection reading every listed row, count and balance; and
// numbering 1,000 printed receipts in one transaction beside plain updates of the same rows.
// Prints the medians of five runs and their ratio.
//
//   bench_ledger [--members=N] [--benchmark_filter=...]

#include "bench/common/setup.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "ledger/frmaccountacy.h"
#include "ledger/ledgerlist.h"
#include "ledger/receipts.h"
#include "platform/db/database.h"
#include "ui/gridcontrol.h"

#include <QApplication>
#include <QEventLoop>
#include <QPixmap>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

int g_members = 5000;
bench::OpenSynagogue* g_synagogue = nullptr;
sqlite3* g_plain = nullptr;
bench::Timings g_timings;
std::vector<qint64> g_toNumber; // 1,000 unnumbered member payments
qint64 g_firstNumber = 0;

using bench::check;

void setUp()
{
    g_synagogue = new bench::OpenSynagogue(g_members);
    g_plain = g_synagogue->plain();
    ledger::ReceiptRun run;
    run.allMembers = true;
    g_toNumber = ledger::receiptRowIds(*gdbMain, run);
    if (g_toNumber.size() > 1000)
        g_toNumber.resize(1000);
    g_firstNumber = ledger::nextReceiptNumber(*gdbMain);
    std::printf("%zu receipts to number from %lld\n", g_toNumber.size(), static_cast<long long>(g_firstNumber));
}

// ---- the ledger list ------------------------------------------------------------------------

constexpr const char* kPlainColumns
    = "SELECT AccountancyID, MemberID, IFNULL(MemberName,' '), IFNULL(TransactionID,-1), Amount, "
      "TransactionDate, IFNULL(Comment,' '), PayDate, IFNULL(PaymentTypeID,-1), IFNULL(CheckNumber,' '), "
      "CheckExpirationDate, IFNULL(ManualReceiptID,' '), IFNULL(BankID,-1), IFNULL(Proof,' '), IsDeleted, "
      "AutoReceiptID, IFNULL(lng6,' ') FROM Accountancy WHERE (IsDeleted=0 Or AutoReceiptID Is Not NULL)";

// Plain reading of the listed rows (all, or the first window in AccountancyID order) into rows of
// variants, as the plain table model of the other benchmarks holds them.
std::size_t plainRows(const char* tail)
{
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(g_plain, (std::string(kPlainColumns) + tail).c_str(), -1, &stmt, nullptr), g_plain);
    std::vector<std::vector<QVariant>> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<QVariant> row(17);
        for (int c = 0; c < 17; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                row[c] = sqlite3_column_int64(stmt, c);
                break;
            case SQLITE_FLOAT:
                row[c] = sqlite3_column_double(stmt, c);
                break;
            case SQLITE_TEXT:
                row[c] = QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)), sqlite3_column_bytes(stmt, c));
                break;
            default:
                break;
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rows.size();
}

// The balance as the list reads it: the rows that are not deleted summed by fund and type in the
// order of the fund index, each type's sum rounded to the cent.
double plainBalance()
{
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(g_plain,
              "SELECT BankID, TransactionID, SUM(Amount) FROM Accountancy WHERE IsDeleted=0 AND Amount Is Not Null "
              "GROUP BY BankID, TransactionID",
              -1, &stmt, nullptr),
        g_plain);
    double byType[10] = {};
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const int type = sqlite3_column_int(stmt, 1);
        if (type >= 0 && type < 10)
            byType[type] += sqlite3_column_double(stmt, 2);
    }
    sqlite3_finalize(stmt);
    double balance = 0;
    for (int type = 0; type < 10; ++type) {
        const double sum = std::nearbyint(byType[type] * 100) / 100;
        balance += (type == 2 || type == 6 || type == 8) ? -sum : (type == 5 || type == 0 ? 0 : sum);
    }
    return std::nearbyint(balance * 100) / 100;
}

qint64 plainCount()
{
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(g_plain,
              "SELECT COUNT(*) FROM Accountancy WHERE (IsDeleted=0 Or AutoReceiptID Is Not NULL)", -1, &stmt, nullptr),
        g_plain);
    sqlite3_step(stmt);
    const qint64 count = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return count;
}

// The first screen: the first window of rows in the grid, painted; the count and the balance
// follow from the event loop.

void BM_LedgerFirstScreen_Ours(benchmark::State& state)
{
    frmAccountacy list(bench::defaultConf(), *gdbMain);
    list.resize(1400, 800);
    list.show();
    bench::timed(state, g_timings, "ledger list, first screen/ours", [&] {
        list.LoadData(false);
        QPixmap screen = list.grab();
        benchmark::DoNotOptimize(screen.width());
    });
    state.counters["rows shown"] = list.grid()->recordCount();
}

void BM_LedgerFirstScreen_Plain(benchmark::State& state)
{
    bench::timed(state, g_timings, "ledger list, first screen/baseline", [&] {
        check(sqlite3_exec(g_plain, "BEGIN", nullptr, nullptr, nullptr), g_plain);
        benchmark::DoNotOptimize(plainRows(" ORDER BY AccountancyID LIMIT 120"));
        check(sqlite3_exec(g_plain, "COMMIT", nullptr, nullptr, nullptr), g_plain);
    });
}

// The first screen until its row count and balance are shown too.
void BM_LedgerFirstScreenTotals_Ours(benchmark::State& state)
{
    frmAccountacy list(bench::defaultConf(), *gdbMain);
    list.resize(1400, 800);
    list.show();
    bench::timed(state, g_timings, "ledger list, first screen with count and balance/ours", [&] {
        list.LoadData(false);
        QPixmap screen = list.grab();
        while (!list.areTotalsKnown())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        benchmark::DoNotOptimize(screen.width());
        benchmark::DoNotOptimize(list.balanceText().size());
    });
}

void BM_LedgerFirstScreenTotals_Plain(benchmark::State& state)
{
    bench::timed(state, g_timings, "ledger list, first screen with count and balance/baseline", [&] {
        check(sqlite3_exec(g_plain, "BEGIN", nullptr, nullptr, nullptr), g_plain);
        benchmark::DoNotOptimize(plainRows(" ORDER BY AccountancyID LIMIT 120"));
        check(sqlite3_exec(g_plain, "COMMIT", nullptr, nullptr, nullptr), g_plain);
        check(sqlite3_exec(g_plain, "BEGIN", nullptr, nullptr, nullptr), g_plain);
        benchmark::DoNotOptimize(plainCount());
        benchmark::DoNotOptimize(plainBalance());
        check(sqlite3_exec(g_plain, "COMMIT", nullptr, nullptr, nullptr), g_plain);
    });
}

void BM_LedgerWholeList_Ours(benchmark::State& state)
{
    frmAccountacy list(bench::defaultConf(), *gdbMain);
    list.resize(1400, 800);
    list.show();
    bench::timed(state, g_timings, "ledger list of every movement, whole list/ours", [&] {
        list.LoadData(false);
        while (!list.isFullyLoaded())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        QPixmap screen = list.grab();
        benchmark::DoNotOptimize(screen.width());
    });
    state.counters["rows"] = list.grid()->recordCount();
}

void BM_LedgerWholeList_Plain(benchmark::State& state)
{
    bench::timed(state, g_timings, "ledger list of every movement, whole list/baseline", [&] {
        check(sqlite3_exec(g_plain, "BEGIN", nullptr, nullptr, nullptr), g_plain);
        benchmark::DoNotOptimize(plainRows(""));
        benchmark::DoNotOptimize(plainCount());
        benchmark::DoNotOptimize(plainBalance());
        check(sqlite3_exec(g_plain, "COMMIT", nullptr, nullptr, nullptr), g_plain);
    });
}

// ---- numbering receipts ---------------------------------------------------------------------

void clearNumbers()
{
    db::WriteTransaction txn(*gdbMain);
    for (qint64 id : g_toNumber)
        gdbMain->Execute(QStringLiteral("Update Accountancy set AutoReceiptID=Null where AccountancyID=?"), { id });
    txn.commit();
}

void BM_NumberReceipts_Ours(benchmark::State& state)
{
    bench::timed(
        state, g_timings, "numbering 1,000 printed receipts/ours",
        [] { ledger::numberReceipts(*gdbMain, g_toNumber, g_firstNumber); }, clearNumbers);
}

void BM_NumberReceipts_Plain(benchmark::State& state)
{
    bench::timed(
        state, g_timings, "numbering 1,000 printed receipts/baseline",
        [] {
            sqlite3_stmt* update = nullptr;
            check(sqlite3_prepare_v2(g_plain,
                      "UPDATE Accountancy SET AutoReceiptID=? WHERE AccountancyID=? AND AutoReceiptID IS NULL", -1,
                      &update, nullptr),
                g_plain);
            check(sqlite3_exec(g_plain, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), g_plain);
            qint64 number = g_firstNumber;
            for (qint64 id : g_toNumber) {
                char text[16];
                std::snprintf(text, sizeof text, "%09lld", static_cast<long long>(number++));
                sqlite3_bind_text(update, 1, text, -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(update, 2, id);
                check(sqlite3_step(update), g_plain);
                sqlite3_reset(update);
            }
            check(sqlite3_exec(g_plain, "COMMIT", nullptr, nullptr, nullptr), g_plain);
            sqlite3_finalize(update);
        },
        clearNumbers);
}

BENCHMARK(BM_LedgerFirstScreen_Ours)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1);
BENCHMARK(BM_LedgerFirstScreen_Plain)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1);
BENCHMARK(BM_LedgerFirstScreenTotals_Ours)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1);
BENCHMARK(BM_LedgerFirstScreenTotals_Plain)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1);
BENCHMARK(BM_LedgerWholeList_Ours)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1);
BENCHMARK(BM_LedgerWholeList_Plain)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1);
BENCHMARK(BM_NumberReceipts_Ours)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1);
BENCHMARK(BM_NumberReceipts_Plain)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // Runs without a display, as the other benchmarks do.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int code = bench::runBenchmarks(argc, argv, g_members, setUp, g_timings,
        { { "ledger list, first screen", "ledger list, first screen with count and balance",
            "ledger list of every movement, whole list", "numbering 1,000 printed receipts" } });
    delete g_synagogue;
    return code;
}
