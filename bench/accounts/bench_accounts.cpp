// Member accounts against plain SQLite on the generated synagogue (5,000 members and 200,000
// movements by default): a bulk charge to every member, stored through the ledger's rules in one
// transaction, beside a plain connection inserting the same rows in one transaction; and the money
// card's data (balance, rows, balances per sub type and kind) of a member with 2,000 movements
// beside plain queries reading the same figures. Prints the medians of five runs and their ratio.
//
//   bench_accounts [--members=N] [--benchmark_filter=...]

#include "accounts/memberentries.h"
#include "accounts/moneycard.h"
#include "bench/common/setup.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "platform/db/database.h"
#include "platform/db/jetdate.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

int g_members = 5000;
constexpr int kCardMovements = 2000;
const char* const kChargeComment = "Dues 5786 (bench)";

bench::OpenSynagogue* g_synagogue = nullptr;
sqlite3* g_plain = nullptr; // a second, plain connection on the same file
bench::Timings g_timings;
std::vector<accounts::BulkMember> g_everyone; // every member, as the bulk list shows them
int g_cardMember = 0;
IdNameDictionary g_subTypes;

using bench::check;

ledger::MoneyRules rules()
{
    ledger::MoneyRules r;
    r.maxAmount = 10000;
    r.isYearLocked = [](int) { return false; };
    return r;
}

void setUp()
{
    g_synagogue = new bench::OpenSynagogue(g_members);
    g_plain = g_synagogue->plain();

    db::Recordset members
        = gdbMain->OpenSnapshot(QStringLiteral("SELECT MemberID, Family, FirstName, Percent FROM Members "
                                               "WHERE MembershipTypeID<>2 ORDER BY Family, FirstName"));
    for (; !members.Eof(); members.MoveNext())
        g_everyone.push_back({ members.value(0).toInt(),
            mdlDB::strClearNull(members.value(1)) + u' ' + mdlDB::strClearNull(members.value(2)),
            mdlDB::dblClearNull(members.value(3), 0) });

    // One member gets 2,000 movements of the member types, with and without sub types.
    g_cardMember = g_everyone.front().memberId;
    g_subTypes = accounts::cardSubTypes(nullptr);
    for (int k = 1; k <= 6; ++k)
        g_subTypes.add(k, QStringLiteral("sub type %1").arg(k));
    gdbMain->BeginTrans();
    const double firstDay = bench::serialOfNewYear(5770);
    for (int i = 0; i < kCardMovements; ++i) {
        const int type = (i % 4 == 0) ? 5 : (i % 4 == 1) ? 3 : (i % 4 == 2) ? 4 : 9;
        const double day = firstDay + i * 2;
        gdbMain->Execute(QStringLiteral("INSERT INTO Accountancy (MemberID, MemberName, TransactionID, Amount, "
                                        "TransactionDate, PayDate, Comment, BankID, HasReceipt, IsDeleted, lng5) "
                                        "VALUES (?, 'card', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { g_cardMember, type, 18.0 + (i % 50) * 3.5, type == 5 ? QVariant(day) : QVariant(),
                type == 5 ? QVariant() : QVariant(day), QStringLiteral("movement %1").arg(i), i % 5,
                (i % 8 == 0) ? -1 : 0, (i % 97 == 0) ? -1 : 0, (i % 7 == 0) ? QVariant() : QVariant(i % 7) });
    }
    gdbMain->CommitTrans();
}

// Each side removes the rows of its charge through its own connection, so that neither finds its
// page cache outdated by the other's writes.
void removeCharges()
{
    gdbMain->Execute(
        QStringLiteral("DELETE FROM Accountancy WHERE Comment = ?"), { QString::fromUtf8(kChargeComment) });
}

void removePlainCharges()
{
    sqlite3_stmt* remove = nullptr;
    check(sqlite3_prepare_v2(g_plain, "DELETE FROM Accountancy WHERE Comment = ?", -1, &remove, nullptr), g_plain);
    sqlite3_bind_text(remove, 1, kChargeComment, -1, SQLITE_STATIC);
    check(sqlite3_step(remove), g_plain);
    sqlite3_finalize(remove);
}

// ---- the bulk charge ------------------------------------------------------------------------

void BM_BulkCharge_Ours(benchmark::State& state)
{
    bench::timed(
        state, g_timings, "bulk charge to every member/ours",
        [] {
            accounts::BulkChargeDraft draft;
            draft.amount = 1800;
            draft.chargeDate = QDate(2025, 9, 23);
            draft.comment = QString::fromUtf8(kChargeComment);
            draft.kind = ledger::CommitmentKind::Dues;
            draft.applyDiscount = true;
            draft.members = g_everyone;
            const ledger::MoneyRules r = rules();
            const auto rows = accounts::bulkChargeDrafts(draft, r);
            const auto stored = accounts::saveBulkRows(*gdbMain, rows, r);
            benchmark::DoNotOptimize(stored.size());
        },
        removeCharges);
}

void BM_BulkCharge_Plain(benchmark::State& state)
{
    bench::timed(
        state, g_timings, "bulk charge to every member/baseline",
        [] {
            sqlite3_stmt* insert = nullptr;
            check(sqlite3_prepare_v2(g_plain,
                      "INSERT INTO Accountancy (MemberID, MemberName, TransactionID, TransactionDate, Amount, "
                      "Comment, HasReceipt, IsDeleted) VALUES (?, ?, 5, ?, ?, ?, -1, 0)",
                      -1, &insert, nullptr),
                g_plain);
            const double day = db::toSerial(QDate(2025, 9, 23));
            check(sqlite3_exec(g_plain, "BEGIN", nullptr, nullptr, nullptr), g_plain);
            for (const accounts::BulkMember& m : g_everyone) {
                double amount = 1800;
                if (m.discountPercent > 0)
                    amount -= amount / 100 * m.discountPercent;
                amount = std::nearbyint(amount * 100) / 100;
                if (amount <= 0)
                    continue;
                const QByteArray name = m.name.left(50).toUtf8();
                sqlite3_bind_int(insert, 1, m.memberId);
                sqlite3_bind_text(insert, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
                sqlite3_bind_double(insert, 3, day);
                sqlite3_bind_double(insert, 4, amount);
                sqlite3_bind_text(insert, 5, kChargeComment, -1, SQLITE_STATIC);
                check(sqlite3_step(insert), g_plain);
                sqlite3_reset(insert);
            }
            check(sqlite3_exec(g_plain, "COMMIT", nullptr, nullptr, nullptr), g_plain);
            sqlite3_finalize(insert);
        },
        removePlainCharges);
}

// ---- the money card -------------------------------------------------------------------------

void BM_MoneyCard_Ours(benchmark::State& state)
{
    bench::timed(state, g_timings, "money card of a member with 2,000 movements/ours", [] {
        const accounts::BalanceBox box = accounts::balanceBox(mdlDB::GetMemberBalance(*gdbMain, g_cardMember, -1));
        db::Recordset rows = accounts::openMemberActions(*gdbMain, g_cardMember);
        const auto lines = accounts::computeSubTypeBalances(*gdbMain, g_cardMember, g_subTypes);
        benchmark::DoNotOptimize(box.text.size() + rows.RecordCount() + lines.size());
    });
}

struct PlainAction
{
    std::int64_t id;
    int type;
    double amount;
    double date;
    int fund;
    std::string comment;
};

void BM_MoneyCard_Plain(benchmark::State& state)
{
    bench::timed(state, g_timings, "money card of a member with 2,000 movements/baseline", [] {
        check(sqlite3_exec(g_plain, "BEGIN", nullptr, nullptr, nullptr), g_plain);
        sqlite3_stmt* st = nullptr;
        // The rows, newest first.
        check(sqlite3_prepare_v2(g_plain,
                  "SELECT AccountancyID, TransactionID, Amount, COALESCE(PayDate, TransactionDate), BankID, Comment "
                  "FROM Accountancy WHERE IsDeleted = 0 AND MemberID = ? ORDER BY AccountancyID DESC",
                  -1, &st, nullptr),
            g_plain);
        sqlite3_bind_int(st, 1, g_cardMember);
        std::vector<PlainAction> actions;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(st, 5);
            actions.push_back({ sqlite3_column_int64(st, 0), sqlite3_column_int(st, 1), sqlite3_column_double(st, 2),
                sqlite3_column_double(st, 3), sqlite3_column_int(st, 4),
                text ? reinterpret_cast<const char*>(text) : "" });
        }
        sqlite3_finalize(st);
        // Every sum of the card in one grouped pass: balance and the lines per sub type and kind.
        check(sqlite3_prepare_v2(g_plain,
                  "SELECT COALESCE(lng5, 0), TransactionID, HasReceipt, SUM(Amount) FROM Accountancy "
                  "WHERE MemberID = ? AND Amount IS NOT NULL AND IsDeleted = 0 AND TransactionID IN (3, 4, 5) "
                  "GROUP BY 1, 2, 3",
                  -1, &st, nullptr),
            g_plain);
        sqlite3_bind_int(st, 1, g_cardMember);
        double balance = 0;
        std::map<std::pair<int, int>, std::pair<double, double>> lines; // (sub type, kind) -> charge, credit
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int subType = sqlite3_column_int(st, 0);
            const int type = sqlite3_column_int(st, 1);
            const bool dues = sqlite3_column_int(st, 2) != 0;
            const double sum = std::nearbyint(sqlite3_column_double(st, 3) * 100) / 100;
            balance += type == 5 ? -sum : sum;
            if (type == 5)
                lines[{ subType, dues ? 4 : 3 }].first -= sum;
            else
                lines[{ subType, type }].second += sum;
        }
        sqlite3_finalize(st);
        check(sqlite3_exec(g_plain, "COMMIT", nullptr, nullptr, nullptr), g_plain);
        benchmark::DoNotOptimize(actions.size() + lines.size() + balance);
    });
}

BENCHMARK(BM_BulkCharge_Ours)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(3);
BENCHMARK(BM_BulkCharge_Plain)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(3);
BENCHMARK(BM_MoneyCard_Ours)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_MoneyCard_Plain)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int code = bench::runBenchmarks(argc, argv, g_members, setUp, g_timings,
        { { "bulk charge to every member", "money card of a member with 2,000 movements" } });
    delete g_synagogue;
    return code;
}
