// The data layer against plain SQLite on the generated synagogue (5,000 members and 200,000
// movements by default). Every query runs through our layer and through the plain C API doing the
// same work into the plainest fitting structure; the program prints the medians of five runs and
// their ratio, reads by key inside one read transaction first.
//
//   bench_db [--members=N] [--benchmark_filter=...]

#include "bench/common/setup.h"
#include "core/db/mdldb.h"
#include "core/db/schema.h"
#include "core/globals.h"
#include "platform/db/jetdate.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace {

// Member ids are taken to run from 1 to this count: the balance loops and the reads by key build
// MemberID from it directly. It is handed to runBenchmarks together with the command line, before
// the works run.
int g_members = 5000;
// Also the divisor in main that turns a whole run into the time of one read. The work names spell
// out "100,000", so a new value here means new names in the benchmarks and in main.
constexpr int kKeyReads = 100000;

// Made by setUp and deleted at the end of main. The benchmarks reach it through prepare, so none
// of them can run before setUp.
bench::OpenSynagogue* g_synagogue = nullptr;
// Handed out by g_synagogue, and not closed separately here; the BEGIN and COMMIT of the plain
// works go through it.
sqlite3* g_plain = nullptr; // a second, plain connection on the same file
// Filled under "NAME/ours" and "NAME/baseline". The two halves of a pair must share NAME to the
// letter, or their medians do not meet in one row.
bench::Timings g_timings;

using bench::check;

// Passed to runBenchmarks as a function rather than called in main.
void setUp()
{
    g_synagogue = new bench::OpenSynagogue(g_members);
    g_plain = g_synagogue->plain();
}

// Passes no reset, so a work timed through here must leave the database and its statement as it
// found them, ready for the next iteration.
template <typename Work> void timed(benchmark::State& state, const char* name, Work work)
{
    bench::timed(state, g_timings, name, work);
}

// ---- plain SQLite helpers -------------------------------------------------------------------

// A query's rows held column by column in the plainest fitting form: whole numbers, real
// numbers or texts, chosen by the first value of the column, with a null flag per cell.
struct PlainTable
{
    enum Kind { Whole, Real, Text };
    struct Column
    {
        // Stays Text when the query returns no rows, since the kind is only chosen at the first
        // one.
        Kind kind = Text;
        std::vector<std::int64_t> whole;
        std::vector<double> real;
        std::vector<std::string> text;
        // Grows by one for each row whatever the kind, as does the one value vector in use, so the
        // same index means the same row in both.
        std::vector<bool> null;
    };
    std::vector<Column> columns;
    std::size_t rows = 0;
};

// Adds one flag to null and one value to the vector of the column's kind. A NULL still adds a
// placeholder (0, 0.0 or an empty text), which keeps the vectors the same length.
void readCell(sqlite3_stmt* stmt, int c, PlainTable::Column& column)
{
    // Must come before the value is read: the sqlite3_column_* readers may convert the cell in
    // place, and its reported type is undefined after that.
    const int type = sqlite3_column_type(stmt, c);
    column.null.push_back(type == SQLITE_NULL);
    switch (column.kind) {
    case PlainTable::Whole:
        // The kind was fixed by the first row, so SQLite converts a later value of another type: a
        // real 2.75 in a Whole column is kept as 2.
        column.whole.push_back(sqlite3_column_int64(stmt, c));
        break;
    case PlainTable::Real:
        column.real.push_back(sqlite3_column_double(stmt, c));
        break;
    case PlainTable::Text:
        // For NULL sqlite3_column_text gives a null pointer, from which a std::string must not be
        // built.
        if (type == SQLITE_NULL)
            column.text.emplace_back();
        else
            column.text.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                std::size_t(sqlite3_column_bytes(stmt, c)));
        break;
    }
}

// Steps the statement to its end, calling perRow after each row is kept.
template <typename PerRow> PlainTable plainRows(sqlite3_stmt* stmt, PerRow perRow)
{
    PlainTable table;
    const int n = sqlite3_column_count(stmt);
    table.columns.resize(std::size_t(n));
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // SQLite types each value, not the column of a result, so the kinds can only be known once
        // a row is there. A NULL in the first row makes the column Text, and a later 5 is then
        // kept as "5".
        if (table.rows == 0) {
            for (int c = 0; c < n; ++c) {
                const int type = sqlite3_column_type(stmt, c);
                table.columns[std::size_t(c)].kind = type == SQLITE_INTEGER ? PlainTable::Whole
                    : type == SQLITE_FLOAT                                  ? PlainTable::Real
                                                                            : PlainTable::Text;
            }
        }
        for (int c = 0; c < n; ++c)
            readCell(stmt, c, table.columns[std::size_t(c)]);
        ++table.rows;
        // Runs while the statement still stands on this row, so the callback may read its columns
        // itself, as the ledger's running balance does.
        perRow();
    }
    // Lets the next iteration step the same statement from its first row again.
    sqlite3_reset(stmt);
    return table;
}

PlainTable plainRows(sqlite3_stmt* stmt)
{
    return plainRows(stmt, [] {});
}

// The caller owns the statement and finalizes it; the benchmarks here do so after their last
// iteration.
sqlite3_stmt* prepare(const char* sql) { return g_synagogue->prepare(sql); }

// The direction in which a TransactionID moves a balance. Type 5 falls to the default and counts 0
// here, although plainBalances subtracts it from what a member owes or has.
double signOf(int type)
{
    switch (type) {
    case 1:
    case 3:
    case 4:
    case 7:
    case 9:
        return 1;
    case 2:
    case 6:
    case 8:
        return -1;
    default:
        return 0;
    }
}

// ---- the queries ----------------------------------------------------------------------------

const char* kMembersList = "Select * from Members Order by Family ASC";
// The readers depend on the column order: column 3 is TransactionID and column 4 is Amount. A
// missing TransactionID becomes -1, for which signOf gives 0. Deleted rows stay in the list when
// they carry an AutoReceiptID, and their amounts enter the running balance too.
const char* kLedger = "Select AccountancyID , MemberID , IIF(MemberName Is Null, ' ', MemberName), "
                      "IIF(TransactionID is NULL,-1, TransactionID) , Amount, [TransactionDate], "
                      "IIF(Comment Is Null, ' ',Comment) , [PayDate] As PayDate, "
                      "IIF(PaymentTypeID is NULL,-1,PaymentTypeID) , IIF(CheckNumber Is Null, ' ',CheckNumber), "
                      "[CheckExpirationDate], IIF(ManualReceiptID Is Null, ' ', ManualReceiptID) , "
                      "IIF(BankID is NULL, -1, BankID) , IIF(Proof Is Null, ' ',Proof) , IsDeleted , AutoReceiptID,  "
                      "IIF(lng6 is Null, ' ', lng6) FROM Accountancy WHERE  IsDeleted=0 Or Not AutoReceiptID Is NULL "
                      "Order by TransactionDate";

void BM_MembersSnapshot_Layer(benchmark::State& state)
{
    timed(state, "members list snapshot/ours", [] {
        db::Recordset rs = gdbMain->OpenSnapshot(QString::fromLatin1(kMembersList));
        // The recordset is destroyed inside the timed work, so freeing the rows counts as well, as
        // it does for the PlainTable of the baseline.
        benchmark::DoNotOptimize(rs.RecordCount());
    });
}

void BM_MembersSnapshot_Plain(benchmark::State& state)
{
    // Prepared before the clock starts and reused by the iterations, so the baseline's time holds
    // only binding, stepping and copying, not the parsing of the SQL.
    sqlite3_stmt* stmt = prepare(kMembersList);
    timed(state, "members list snapshot/baseline", [stmt] { benchmark::DoNotOptimize(plainRows(stmt).rows); });
    sqlite3_finalize(stmt);
}

// One GetMemberBalance call per member. The total serves only to give the loop a result that
// DoNotOptimize can keep alive.
double layerBalances()
{
    double total = 0;
    for (int m = 1; m <= g_members; ++m)
        total += mdlDB::GetMemberBalance(*gdbMain, m, -1);
    return total;
}

void BM_AllBalances_Layer(benchmark::State& state)
{
    timed(state, "every member's balance/ours", [] { benchmark::DoNotOptimize(layerBalances()); });
}

// The same reads as one burst: a single read transaction around them on both sides.
void BM_AllBalancesBurst_Layer(benchmark::State& state)
{
    timed(state, "every member's balance, one read transaction/ours", [] {
        // Lives to the end of the work and so spans all the balances. Opening and closing it are
        // timed, like BEGIN and COMMIT in the baseline.
        db::ReadTransaction burst(*gdbMain);
        benchmark::DoNotOptimize(layerBalances());
    });
}

// Grouping gives at most three rows per member, one for each type, so the sign can be applied to a
// sum instead of to each movement.
const char* kBalance = "SELECT TransactionID, SUM(Amount) FROM Accountancy WHERE MemberID=? AND Amount is not Null "
                       "AND IsDeleted=0 AND TransactionID IN (3,4,5) GROUP BY TransactionID";

// Adds the sums of types 3 and 4 and subtracts that of type 5: sums of 100.50, 20 and 50.25 give
// 70.25. A member without matching rows adds 0.
double plainBalances(sqlite3_stmt* stmt)
{
    double total = 0;
    for (int m = 1; m <= g_members; ++m) {
        double balance = 0;
        sqlite3_bind_int(stmt, 1, m);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // Rounded to two decimals to drop the binary residue of adding doubles: 0.1 + 0.2
            // gives 0.30000000000000004, which becomes 0.3.
            const double sum = std::round(sqlite3_column_double(stmt, 1) * 100) / 100;
            balance += sqlite3_column_int(stmt, 0) == 5 ? -sum : sum;
        }
        // SQLite refuses to bind to a statement that has been stepped and not reset, so this must
        // precede the next member's bind.
        sqlite3_reset(stmt);
        total += std::round(balance * 100) / 100;
    }
    return total;
}

void BM_AllBalances_Plain(benchmark::State& state)
{
    sqlite3_stmt* stmt = prepare(kBalance);
    timed(state, "every member's balance/baseline", [stmt] { benchmark::DoNotOptimize(plainBalances(stmt)); });
    sqlite3_finalize(stmt);
}

void BM_AllBalancesBurst_Plain(benchmark::State& state)
{
    sqlite3_stmt* stmt = prepare(kBalance);
    timed(state, "every member's balance, one read transaction/baseline", [stmt] {
        // Between BEGIN and COMMIT the first read's lock is held on, so the thousands of small
        // queries do not each take and release it.
        sqlite3_exec(g_plain, "BEGIN", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(plainBalances(stmt));
        sqlite3_exec(g_plain, "COMMIT", nullptr, nullptr, nullptr);
    });
    sqlite3_finalize(stmt);
}

void BM_Ledger_Layer(benchmark::State& state)
{
    timed(state, "ledger snapshot with running balance/ours", [] {
        db::Recordset rs = gdbMain->OpenSnapshot(QString::fromLatin1(kLedger));
        std::vector<double> running;
        running.reserve(rs.RecordCount());
        double balance = 0;
        for (; !rs.Eof(); rs.MoveNext()) {
            // Amounts of 100 with type 3, 30 with type 2 and 40 with type 5 give running balances
            // of 100, 70 and 70.
            balance += signOf(rs.value(3).toInt()) * rs.value(4).toDouble();
            running.push_back(balance);
        }
        benchmark::DoNotOptimize(running.data());
    });
}

void BM_Ledger_Plain(benchmark::State& state)
{
    // The same query as kLedger, written out again: a change to one must be made in the other, or
    // the two sides no longer do the same work.
    sqlite3_stmt* stmt
        = prepare("Select AccountancyID , MemberID , IIF(MemberName Is Null, ' ', MemberName), "
                  "IIF(TransactionID is NULL,-1, TransactionID) , Amount, [TransactionDate], "
                  "IIF(Comment Is Null, ' ',Comment) , [PayDate] As PayDate, "
                  "IIF(PaymentTypeID is NULL,-1,PaymentTypeID) , IIF(CheckNumber Is Null, ' ',CheckNumber), "
                  "[CheckExpirationDate], IIF(ManualReceiptID Is Null, ' ', ManualReceiptID) , "
                  "IIF(BankID is NULL, -1, BankID) , IIF(Proof Is Null, ' ',Proof) , IsDeleted , "
                  "AutoReceiptID,  IIF(lng6 is Null, ' ', lng6) FROM Accountancy WHERE  IsDeleted=0 Or "
                  "Not AutoReceiptID Is NULL Order by TransactionDate");
    timed(state, "ledger snapshot with running balance/baseline", [stmt] {
        std::vector<double> running;
        double balance = 0;
        // Keeps the whole result as well as the balances, because the layer's snapshot also holds
        // the rows.
        PlainTable table = plainRows(stmt, [&] {
            balance += signOf(sqlite3_column_int(stmt, 3)) * sqlite3_column_double(stmt, 4);
            running.push_back(balance);
        });
        benchmark::DoNotOptimize(running.data());
        benchmark::DoNotOptimize(table.rows);
    });
    sqlite3_finalize(stmt);
}

void BM_FundBalances_Layer(benchmark::State& state)
{
    const QDateTime now(QDate(2020, 6, 1), QTime(15, 0));
    timed(state, "five fund balances/ours", [now] {
        double total = 0;
        for (int fund = 0; fund < 5; ++fund)
            total += mdlDB::GetBankBalance(*gdbMain, fund, now);
        benchmark::DoNotOptimize(total);
    });
}

void BM_FundBalances_Plain(benchmark::State& state)
{
    sqlite3_stmt* stmt = prepare("Select Sum(Amount) from Accountancy where TransactionID=? And IsDeleted=0 And "
                                 "bankID=? And (PayDate<? Or PayDate is NULL)");
    // Midnight after the day the layer is asked about, 43984 in days from 1899-12-30. With PayDate
    // below it, a payment late on 1 June still counts, whatever the hour in now.
    const double nextDay = db::toSerial(QDate(2020, 6, 2));
    timed(state, "five fund balances/baseline", [stmt, nextDay] {
        double total = 0;
        for (int fund = 0; fund < 5; ++fund) {
            // One read transaction over the sums of a fund, as the layer's fund balance reads them.
            sqlite3_exec(g_plain, "BEGIN", nullptr, nullptr, nullptr);
            double balance = 0;
            // The eight types for which signOf is not 0, those that add first and then those that
            // subtract.
            for (int type : { 1, 7, 3, 4, 9, 2, 8, 6 }) {
                sqlite3_bind_int(stmt, 1, type);
                sqlite3_bind_int(stmt, 2, fund);
                sqlite3_bind_double(stmt, 3, nextDay);
                double sum = 0;
                // A Sum over no rows still returns one row, holding NULL, which is read as 0.0; a
                // type the fund lacks thus changes nothing.
                if (sqlite3_step(stmt) == SQLITE_ROW)
                    sum = sqlite3_column_double(stmt, 0);
                sqlite3_reset(stmt);
                balance += signOf(type) * sum;
            }
            sqlite3_exec(g_plain, "COMMIT", nullptr, nullptr, nullptr);
            total += std::round(balance * 100) / 100;
        }
        benchmark::DoNotOptimize(total);
    });
    sqlite3_finalize(stmt);
}

void BM_NextReceipt_Layer(benchmark::State& state)
{
    timed(state, "next receipt number/ours", [] { benchmark::DoNotOptimize(mdlDB::GetFirstReceiptNumber(*gdbMain)); });
}

void BM_NextReceipt_Plain(benchmark::State& state)
{
    // The cast makes the comparison numeric, since as text "9" would beat "10". Only texts of 1 to
    // 18 digits pass the filter, and the largest of those still fits a signed 64-bit integer.
    sqlite3_stmt* stmt
        = prepare("Select MAX(CAST(AutoReceiptID AS INTEGER)) As ID from Accountancy where "
                  "AutoReceiptID Is Not Null And length(AutoReceiptID) > 0 And length(AutoReceiptID) <= 18 "
                  "And AutoReceiptID NOT GLOB '*[^0-9]*'");
    timed(state, "next receipt number/baseline", [stmt] {
        // MAX gives NULL when no receipt number passes the filter, and the numbering then starts
        // at 1; a highest number of 1200 gives 1201.
        std::int64_t next = 1;
        if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
            next = sqlite3_column_int64(stmt, 0) + 1;
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(next);
    });
    sqlite3_finalize(stmt);
}

const char* kByKey = "Select Family, FirstName, MidName from Members where MemberID=?";

std::size_t layerReadsByKey()
{
    const QString sql = QString::fromLatin1(kByKey);
    std::size_t length = 0;
    for (int i = 0; i < kKeyReads; ++i) {
        // The step of 7919 scatters the ids instead of reading neighbours in turn: with 5,000
        // members they run 1, 2920, 839 and so on, within 1 to g_members. The product is an int,
        // which holds up to about 271,000 reads.
        db::Recordset rs = gdbMain->OpenSnapshot(sql, { 1 + (i * 7919) % g_members });
        length += rs.text(0).size() + rs.text(1).size();
    }
    return length;
}

std::size_t plainReadsByKey(sqlite3_stmt* stmt)
{
    std::size_t length = 0;
    for (int i = 0; i < kKeyReads; ++i) {
        // The same sequence of ids as in layerReadsByKey, so both sides touch the same rows in the
        // same order.
        sqlite3_bind_int(stmt, 1, 1 + (i * 7919) % g_members);
        // One row of three texts, read into plain strings.
        std::string texts[3];
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < 3; ++c) {
                // A NULL name gives a null pointer and leaves its text empty, as does a member who
                // is not found.
                if (const unsigned char* t = sqlite3_column_text(stmt, c))
                    texts[c].assign(reinterpret_cast<const char*>(t), std::size_t(sqlite3_column_bytes(stmt, c)));
            }
        }
        sqlite3_reset(stmt);
        // The length only keeps the strings in use; the two sides' totals are not compared.
        length += texts[0].size() + texts[1].size();
    }
    return length;
}

void BM_ReadsByKey_Layer(benchmark::State& state)
{
    timed(state, "100,000 reads by key/ours", [] { benchmark::DoNotOptimize(layerReadsByKey()); });
}

void BM_ReadsByKey_Plain(benchmark::State& state)
{
    sqlite3_stmt* stmt = prepare(kByKey);
    timed(state, "100,000 reads by key/baseline", [stmt] { benchmark::DoNotOptimize(plainReadsByKey(stmt)); });
    sqlite3_finalize(stmt);
}

void BM_ReadsByKeyBurst_Layer(benchmark::State& state)
{
    timed(state, "100,000 reads by key, one read transaction/ours", [] {
        db::ReadTransaction burst(*gdbMain);
        benchmark::DoNotOptimize(layerReadsByKey());
    });
}

void BM_ReadsByKeyBurst_Plain(benchmark::State& state)
{
    sqlite3_stmt* stmt = prepare(kByKey);
    timed(state, "100,000 reads by key, one read transaction/baseline", [stmt] {
        sqlite3_exec(g_plain, "BEGIN", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(plainReadsByKey(stmt));
        sqlite3_exec(g_plain, "COMMIT", nullptr, nullptr, nullptr);
    });
    sqlite3_finalize(stmt);
}

// Benchmarks run in the order they are registered here unless the library is told otherwise, each
// layer work next to its baseline. Each repetition adds its own mean to g_timings, from which the
// median is taken.
BENCHMARK(BM_ReadsByKeyBurst_Layer)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReadsByKeyBurst_Plain)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_MembersSnapshot_Layer)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_MembersSnapshot_Plain)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_AllBalances_Layer)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_AllBalances_Plain)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Ledger_Layer)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Ledger_Plain)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_FundBalances_Layer)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_FundBalances_Plain)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_NextReceipt_Layer)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_NextReceipt_Plain)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReadsByKey_Layer)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReadsByKey_Plain)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_AllBalancesBurst_Layer)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_AllBalancesBurst_Plain)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // These names must match those given to timed, without the "/ours" or "/baseline" ending. The
    // code is held back until the end, so that the lines below are printed first.
    const int code = bench::runBenchmarks(argc, argv, g_members, setUp, g_timings,
        { { "100,000 reads by key, one read transaction", "100,000 reads by key", "members list snapshot",
              "every member's balance", "every member's balance, one read transaction",
              "ledger snapshot with running balance", "five fund balances", "next receipt number" },
            "layer", "plain" });
    // Brings the two key-reading works down to a single read: a median of 0.25 s over 100,000
    // reads is 2.5 us. A work that a filter left out has a NaN median and prints as nan.
    for (const char* name : { "100,000 reads by key, one read transaction", "100,000 reads by key" }) {
        const double layer = g_timings.median(std::string(name) + "/ours");
        const double plain = g_timings.median(std::string(name) + "/baseline");
        std::printf("one read by key (%s): layer %.3f us, plain %.3f us\n", name, layer / kKeyReads * 1e6,
            plain / kKeyReads * 1e6);
    }
    // Comes after the last use of the statements and of g_plain; if setUp never ran, the pointer
    // is null and this does nothing.
    delete g_synagogue;
    return code;
}
