// The data layer against plain SQLite on a generated synagogue: 5,000 members, 200,000 money
// rows, 24,000 honours and 8,000 memorial days. Every query runs through our layer and through
// the plain C API doing the same work; the program prints both times and their ratio.
//
//   bench_db [--benchmark_filter=...]

#include "core/db/mdldb.h"
#include "core/db/schema.h"
#include "core/globals.h"
#include "platform/db/jetdate.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace {

constexpr int kMembers = 5000;
constexpr int kMoneyRows = 200000;
constexpr int kHonours = 24000;
constexpr int kMemorials = 8000;
constexpr int kKeyReads = 100000;

QTemporaryDir* g_dir = nullptr;
sqlite3* g_plain = nullptr; // a second, plain connection on the same file
std::map<std::string, double> g_seconds; // best mean seconds per iteration, by benchmark name

void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

void generate(const QString& path)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    std::mt19937 rng(20240510);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* families[] = { "Cohen", "Levi", "Mizrahi", "Peretz", "Biton", "Dahan", "Avraham", "Friedman", "Katz",
        "Azoulay", "Ohana", "Malka" };
    const char* firsts[]
        = { "Moshe", "David", "Yosef", "Avraham", "Yaakov", "Sarah", "Rachel", "Leah", "Rivka", "Dan", "Ruth", "Noa" };

    sqlite3_stmt* member = nullptr;
    check(sqlite3_prepare_v2(db,
              "INSERT INTO Members (Family, FirstName, Gender, FemilyHead, BirthdayDate, City, Address, TelHome, "
              "MobilePhone, Email, MembershipTypeID, lng2, text60_1, text60_3) VALUES (?,?,?,?,?,?,?,?,?,?,?,2,?,?)",
              -1, &member, nullptr),
        db);
    for (int i = 0; i < kMembers; ++i) {
        const std::string family = std::string(families[pick(0, 11)]) + std::to_string(i % 700);
        sqlite3_bind_text(member, 1, family.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(member, 2, firsts[pick(0, 11)], -1, SQLITE_STATIC);
        sqlite3_bind_int(member, 3, pick(0, 1) ? -1 : 0);
        sqlite3_bind_int(member, 4, pick(0, 2) == 0 ? -1 : 0);
        sqlite3_bind_double(member, 5, 15000 + pick(0, 30000));
        sqlite3_bind_text(member, 6, "Jerusalem", -1, SQLITE_STATIC);
        sqlite3_bind_text(member, 7, "Herzl 12", -1, SQLITE_STATIC);
        sqlite3_bind_text(member, 8, "02-6543210", -1, SQLITE_STATIC);
        sqlite3_bind_text(member, 9, "050-1234567", -1, SQLITE_STATIC);
        sqlite3_bind_text(member, 10, "member@example.org", -1, SQLITE_STATIC);
        sqlite3_bind_int(member, 11, pick(0, 2));
        sqlite3_bind_text(member, 12, "0100100000", -1, SQLITE_STATIC);
        sqlite3_bind_text(member, 13, "0010000000", -1, SQLITE_STATIC);
        check(sqlite3_step(member), db);
        sqlite3_reset(member);
    }
    sqlite3_finalize(member);

    sqlite3_stmt* money = nullptr;
    check(
        sqlite3_prepare_v2(db,
            "INSERT INTO Accountancy (MemberID, MemberName, TransactionID, Amount, TransactionDate, Comment, PayDate, "
            "PaymentTypeID, BankID, AutoReceiptID, IsDeleted, HasReceipt, lng6) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
            -1, &money, nullptr),
        db);
    int receipt = 0;
    for (int i = 0; i < kMoneyRows; ++i) {
        const int type = pick(1, 9);
        const bool memberRow = type >= 3 && type <= 5;
        if (memberRow)
            sqlite3_bind_int(money, 1, pick(1, kMembers));
        else
            sqlite3_bind_null(money, 1);
        sqlite3_bind_text(money, 2, memberRow ? "Cohen Moshe" : "Supplier", -1, SQLITE_STATIC);
        sqlite3_bind_int(money, 3, type);
        sqlite3_bind_double(money, 4, pick(1, 500000) / 100.0);
        // Rows are entered roughly in the order of their dates.
        const int day = 38000 + (i * 7300) / kMoneyRows + pick(0, 10);
        sqlite3_bind_double(money, 5, day);
        sqlite3_bind_text(money, 6, "comment", -1, SQLITE_STATIC);
        if (type == 5 || pick(0, 9) == 0)
            sqlite3_bind_null(money, 7);
        else
            sqlite3_bind_double(money, 7, day + pick(0, 30));
        sqlite3_bind_int(money, 8, pick(0, 3));
        sqlite3_bind_int(money, 9, pick(0, 4));
        if ((type == 3 || type == 4) && pick(0, 1)) {
            char text[16];
            std::snprintf(text, sizeof text, "%09d", ++receipt);
            sqlite3_bind_text(money, 10, text, -1, SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(money, 10);
        }
        sqlite3_bind_int(money, 11, pick(0, 49) == 0 ? -1 : 0);
        sqlite3_bind_int(money, 12, pick(0, 1) ? -1 : 0);
        sqlite3_bind_int(money, 13, pick(1, 40));
        check(sqlite3_step(money), db);
        sqlite3_reset(money);
    }
    sqlite3_finalize(money);

    sqlite3_stmt* honour = nullptr;
    check(sqlite3_prepare_v2(db,
              "INSERT INTO AliyotMgmt (MemberID, MemberName, ParashaID, AliyaYear, AliyaTypeID, AliyaDate) "
              "VALUES (?,?,?,?,?,?)",
              -1, &honour, nullptr),
        db);
    for (int i = 0; i < kHonours; ++i) {
        sqlite3_bind_int(honour, 1, pick(1, kMembers));
        sqlite3_bind_text(honour, 2, "Levi David", -1, SQLITE_STATIC);
        sqlite3_bind_int(honour, 3, pick(0, 59));
        sqlite3_bind_int(honour, 4, 5765 + pick(0, 19));
        sqlite3_bind_int(honour, 5, pick(0, 38));
        sqlite3_bind_double(honour, 6, 38000 + pick(0, 7300));
        check(sqlite3_step(honour), db);
        sqlite3_reset(honour);
    }
    sqlite3_finalize(honour);

    sqlite3_stmt* memorial = nullptr;
    check(sqlite3_prepare_v2(db,
              "INSERT INTO Yortzite (MemberID, RelationID, YDate, HebDay, HebMonth, HebYear, Comment) "
              "VALUES (?,?,?,?,?,?,?)",
              -1, &memorial, nullptr),
        db);
    for (int i = 0; i < kMemorials; ++i) {
        sqlite3_bind_int(memorial, 1, pick(1, kMembers));
        sqlite3_bind_int(memorial, 2, pick(0, 15));
        sqlite3_bind_double(memorial, 3, 20000 + pick(0, 25000));
        sqlite3_bind_int(memorial, 4, pick(1, 29));
        sqlite3_bind_int(memorial, 5, pick(1, 13));
        sqlite3_bind_int(memorial, 6, 5700 + pick(0, 80));
        sqlite3_bind_text(memorial, 7, "father", -1, SQLITE_STATIC);
        check(sqlite3_step(memorial), db);
        sqlite3_reset(memorial);
    }
    sqlite3_finalize(memorial);
    check(sqlite3_exec(db, "COMMIT; ANALYZE;", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

void setUp()
{
    g_dir = new QTemporaryDir;
    g_sProgramFolder = g_dir->path();
    QDir(g_dir->path()).mkpath(QStringLiteral("db"));
    mdlDB::CreateMainDatabaseFile(mdlDB::DefaultMainDbPath());
    mdlDB::CreateReportsDatabaseFile(mdlDB::ReportsDbPath());
    generate(mdlDB::DefaultMainDbPath());
    if (!mdlDB::OpenDatabases()) {
        std::fprintf(stderr, "cannot open the generated databases\n");
        std::exit(1);
    }
    // The same terms as the layer's connection: no per-call mutex, the same cache, map and temp store.
    check(sqlite3_open_v2(mdlDB::DefaultMainDbPath().toUtf8().constData(), &g_plain,
              SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr),
        g_plain);
    check(sqlite3_exec(g_plain, "PRAGMA cache_size=-131072; PRAGMA mmap_size=268435456; PRAGMA temp_store=MEMORY;",
              nullptr, nullptr, nullptr),
        g_plain);
}

// Times each iteration by hand so that the mean can be compared after the run.
template <typename Work> void timed(benchmark::State& state, const char* name, Work work)
{
    double total = 0;
    std::int64_t n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++n;
    }
    // Keep the best repetition: the figure least disturbed by other work on the machine.
    const double mean = total / double(n);
    const auto found = g_seconds.find(name);
    g_seconds[name] = found == g_seconds.end() ? mean : std::min(found->second, mean);
}

// ---- plain SQLite helpers -------------------------------------------------------------------

using Cell = std::variant<std::monostate, std::int64_t, double, std::string>;

Cell readCell(sqlite3_stmt* stmt, int c)
{
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_INTEGER:
        return Cell(std::int64_t(sqlite3_column_int64(stmt, c)));
    case SQLITE_FLOAT:
        return Cell(sqlite3_column_double(stmt, c));
    case SQLITE_TEXT:
        return Cell(
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)), sqlite3_column_bytes(stmt, c)));
    default:
        return Cell();
    }
}

std::vector<Cell> plainRows(sqlite3_stmt* stmt)
{
    std::vector<Cell> cells;
    const int n = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c)
            cells.push_back(readCell(stmt, c));
    }
    sqlite3_reset(stmt);
    return cells;
}

sqlite3_stmt* prepare(const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(g_plain, sql, -1, &stmt, nullptr), g_plain);
    return stmt;
}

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
    timed(state, "members list snapshot/layer", [] {
        db::Recordset rs = gdbMain->OpenSnapshot(QString::fromLatin1(kMembersList));
        benchmark::DoNotOptimize(rs.RecordCount());
    });
}

void BM_MembersSnapshot_Plain(benchmark::State& state)
{
    sqlite3_stmt* stmt = prepare(kMembersList);
    timed(state, "members list snapshot/plain", [stmt] { benchmark::DoNotOptimize(plainRows(stmt).size()); });
    sqlite3_finalize(stmt);
}

double layerBalances()
{
    double total = 0;
    for (int m = 1; m <= kMembers; ++m)
        total += mdlDB::GetMemberBalance(m, -1);
    return total;
}

void BM_AllBalances_Layer(benchmark::State& state)
{
    timed(state, "every member's balance/layer", [] { benchmark::DoNotOptimize(layerBalances()); });
}

// The same reads as one burst: a single read transaction around them on both sides.
void BM_AllBalancesBurst_Layer(benchmark::State& state)
{
    timed(state, "every member's balance, one read transaction/layer", [] {
        db::ReadTransaction burst(*gdbMain);
        benchmark::DoNotOptimize(layerBalances());
    });
}

const char* kBalance = "SELECT TransactionID, SUM(Amount) FROM Accountancy WHERE MemberID=? AND Amount is not Null "
                       "AND IsDeleted=0 AND TransactionID IN (3,4,5) GROUP BY TransactionID";

double plainBalances(sqlite3_stmt* stmt)
{
    double total = 0;
    for (int m = 1; m <= kMembers; ++m) {
        double balance = 0;
        sqlite3_bind_int(stmt, 1, m);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const double sum = std::round(sqlite3_column_double(stmt, 1) * 100) / 100;
            balance += sqlite3_column_int(stmt, 0) == 5 ? -sum : sum;
        }
        sqlite3_reset(stmt);
        total += std::round(balance * 100) / 100;
    }
    return total;
}

void BM_AllBalances_Plain(benchmark::State& state)
{
    sqlite3_stmt* stmt = prepare(kBalance);
    timed(state, "every member's balance/plain", [stmt] { benchmark::DoNotOptimize(plainBalances(stmt)); });
    sqlite3_finalize(stmt);
}

void BM_AllBalancesBurst_Plain(benchmark::State& state)
{
    sqlite3_stmt* stmt = prepare(kBalance);
    timed(state, "every member's balance, one read transaction/plain", [stmt] {
        sqlite3_exec(g_plain, "BEGIN", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(plainBalances(stmt));
        sqlite3_exec(g_plain, "COMMIT", nullptr, nullptr, nullptr);
    });
    sqlite3_finalize(stmt);
}

void BM_Ledger_Layer(benchmark::State& state)
{
    timed(state, "ledger snapshot with running balance/layer", [] {
        db::Recordset rs = gdbMain->OpenSnapshot(QString::fromLatin1(kLedger));
        std::vector<double> running;
        running.reserve(rs.RecordCount());
        double balance = 0;
        for (; !rs.Eof(); rs.MoveNext()) {
            balance += signOf(rs.value(3).toInt()) * rs.value(4).toDouble();
            running.push_back(balance);
        }
        benchmark::DoNotOptimize(running.data());
    });
}

void BM_Ledger_Plain(benchmark::State& state)
{
    sqlite3_stmt* stmt
        = prepare("Select AccountancyID , MemberID , IIF(MemberName Is Null, ' ', MemberName), "
                  "IIF(TransactionID is NULL,-1, TransactionID) , Amount, [TransactionDate], "
                  "IIF(Comment Is Null, ' ',Comment) , [PayDate] As PayDate, "
                  "IIF(PaymentTypeID is NULL,-1,PaymentTypeID) , IIF(CheckNumber Is Null, ' ',CheckNumber), "
                  "[CheckExpirationDate], IIF(ManualReceiptID Is Null, ' ', ManualReceiptID) , "
                  "IIF(BankID is NULL, -1, BankID) , IIF(Proof Is Null, ' ',Proof) , IsDeleted , "
                  "AutoReceiptID,  IIF(lng6 is Null, ' ', lng6) FROM Accountancy WHERE  IsDeleted=0 Or "
                  "Not AutoReceiptID Is NULL Order by TransactionDate");
    timed(state, "ledger snapshot with running balance/plain", [stmt] {
        // A deque grows without copying what it holds, as the layer's row store does.
        std::deque<Cell> cells;
        std::vector<double> running;
        double balance = 0;
        const int n = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c)
                cells.push_back(readCell(stmt, c));
            balance += signOf(sqlite3_column_int(stmt, 3)) * sqlite3_column_double(stmt, 4);
            running.push_back(balance);
        }
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(running.data());
        benchmark::DoNotOptimize(cells.size());
    });
    sqlite3_finalize(stmt);
}

void BM_FundBalances_Layer(benchmark::State& state)
{
    const QDateTime now(QDate(2020, 6, 1), QTime(15, 0));
    timed(state, "five fund balances/layer", [now] {
        double total = 0;
        for (int fund = 0; fund < 5; ++fund)
            total += mdlDB::GetBankBalance(fund, now);
        benchmark::DoNotOptimize(total);
    });
}

void BM_FundBalances_Plain(benchmark::State& state)
{
    sqlite3_stmt* stmt = prepare("Select Sum(Amount) from Accountancy where TransactionID=? And IsDeleted=0 And "
                                 "bankID=? And (PayDate<? Or PayDate is NULL)");
    const double nextDay = db::toSerial(QDate(2020, 6, 2));
    timed(state, "five fund balances/plain", [stmt, nextDay] {
        double total = 0;
        for (int fund = 0; fund < 5; ++fund) {
            // One read transaction over the sums of a fund, as the layer's fund balance reads them.
            sqlite3_exec(g_plain, "BEGIN", nullptr, nullptr, nullptr);
            double balance = 0;
            for (int type : { 1, 7, 3, 4, 9, 2, 8, 6 }) {
                sqlite3_bind_int(stmt, 1, type);
                sqlite3_bind_int(stmt, 2, fund);
                sqlite3_bind_double(stmt, 3, nextDay);
                double sum = 0;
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
    timed(state, "next receipt number/layer", [] { benchmark::DoNotOptimize(mdlDB::GetFirstReceiptNumber()); });
}

void BM_NextReceipt_Plain(benchmark::State& state)
{
    sqlite3_stmt* stmt
        = prepare("Select MAX(CAST(AutoReceiptID AS INTEGER)) As ID from Accountancy where "
                  "AutoReceiptID Is Not Null And length(AutoReceiptID) > 0 And length(AutoReceiptID) <= 18 "
                  "And AutoReceiptID NOT GLOB '*[^0-9]*'");
    timed(state, "next receipt number/plain", [stmt] {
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
        db::Recordset rs = gdbMain->OpenSnapshot(sql, { 1 + (i * 7919) % kMembers });
        length += rs.value(0).toString().size() + rs.value(1).toString().size();
    }
    return length;
}

std::size_t plainReadsByKey(sqlite3_stmt* stmt)
{
    std::size_t length = 0;
    for (int i = 0; i < kKeyReads; ++i) {
        sqlite3_bind_int(stmt, 1, 1 + (i * 7919) % kMembers);
        std::vector<Cell> row = plainRows(stmt);
        length += std::get<std::string>(row[0]).size() + std::get<std::string>(row[1]).size();
    }
    return length;
}

void BM_ReadsByKey_Layer(benchmark::State& state)
{
    timed(state, "100,000 reads by key/layer", [] { benchmark::DoNotOptimize(layerReadsByKey()); });
}

void BM_ReadsByKey_Plain(benchmark::State& state)
{
    sqlite3_stmt* stmt = prepare(kByKey);
    timed(state, "100,000 reads by key/plain", [stmt] { benchmark::DoNotOptimize(plainReadsByKey(stmt)); });
    sqlite3_finalize(stmt);
}

void BM_ReadsByKeyBurst_Layer(benchmark::State& state)
{
    timed(state, "100,000 reads by key, one read transaction/layer", [] {
        db::ReadTransaction burst(*gdbMain);
        benchmark::DoNotOptimize(layerReadsByKey());
    });
}

void BM_ReadsByKeyBurst_Plain(benchmark::State& state)
{
    sqlite3_stmt* stmt = prepare(kByKey);
    timed(state, "100,000 reads by key, one read transaction/plain", [stmt] {
        sqlite3_exec(g_plain, "BEGIN", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(plainReadsByKey(stmt));
        sqlite3_exec(g_plain, "COMMIT", nullptr, nullptr, nullptr);
    });
    sqlite3_finalize(stmt);
}

} // namespace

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
BENCHMARK(BM_ReadsByKeyBurst_Layer)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReadsByKeyBurst_Plain)->Unit(benchmark::kMillisecond)->Repetitions(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    setUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-50s %12s %12s %8s\n", "query", "layer", "plain", "ratio");
    for (const char* name : { "members list snapshot", "every member's balance", "ledger snapshot with running balance",
             "five fund balances", "next receipt number", "100,000 reads by key",
             "every member's balance, one read transaction", "100,000 reads by key, one read transaction" }) {
        const auto layer = g_seconds.find(std::string(name) + "/layer");
        const auto plain = g_seconds.find(std::string(name) + "/plain");
        if (layer == g_seconds.end() || plain == g_seconds.end())
            continue;
        std::printf("%-50s %9.3f ms %9.3f ms %8.2f\n", name, layer->second * 1e3, plain->second * 1e3,
            layer->second / plain->second);
    }
    for (const char* name : { "100,000 reads by key", "100,000 reads by key, one read transaction" }) {
        const auto layer = g_seconds.find(std::string(name) + "/layer");
        const auto plain = g_seconds.find(std::string(name) + "/plain");
        if (layer != g_seconds.end() && plain != g_seconds.end())
            std::printf("one read by key (%s): layer %.3f us, plain %.3f us\n", name, layer->second / kKeyReads * 1e6,
                plain->second / kKeyReads * 1e6);
    }
    mdlDB::CloseMainDatabase();
    sqlite3_close(g_plain);
    delete g_dir;
    return 0;
}
