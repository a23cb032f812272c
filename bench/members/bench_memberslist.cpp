// Loading the members list of 5,000 members into its grid, and reloading it after an edit.

#include "core/db/schema.h"
#include "members/frmmemberslist.h"
#include "platform/db/database.h"
#include "ui/gridcontrol.h"

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kMembers = 5000;

struct Fixture
{
    QTemporaryDir dir;
    std::shared_ptr<db::Database> db;

    Fixture()
    {
        const QString path = dir.filePath("info1.tmr");
        if (!mdlDB::CreateMainDatabaseFile(path))
            throw std::runtime_error("cannot create the benchmark database");
        db = db::Database::open(path);
        db::WriteTransaction txn(*db);
        for (int i = 0; i < kMembers; ++i) {
            db->Execute("INSERT INTO Members (Family, FirstName, NickName, TelHome, MobilePhone, Email, Gender, "
                        "MembershipTypeID, FemilyHead) VALUES (?,?,?,?,?,?,?,?,?)",
                { QStringLiteral("Family%1").arg((i * 7919) % kMembers), QStringLiteral("First%1").arg(i),
                    QStringLiteral("Nick%1").arg(i % 97), QStringLiteral("02-%1").arg(5000000 + i),
                    QStringLiteral("05%1").arg(40000000 + i), QStringLiteral("m%1@example.org").arg(i), i % 2 ? -1 : 0,
                    i % 10 == 0 ? 1 : 0, i % 3 == 0 ? -1 : 0 });
        }
        txn.commit();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

members::MembersContext context()
{
    members::MembersContext ctx;
    ctx.db = fixture().db.get();
    return ctx;
}

void BM_LoadMembersList(benchmark::State& state)
{
    frmMembersList list(context());
    list.resize(1200, 800);
    list.show();
    for (auto _ : state) {
        list.LoadData(false);
        QApplication::processEvents(); // the grid paints its rows
        benchmark::DoNotOptimize(list.grid()->rowCount());
    }
    state.counters["rows"] = list.grid()->rowCount();
}
BENCHMARK(BM_LoadMembersList)->Unit(benchmark::kMillisecond);

void BM_ReloadMembersListAfterEdit(benchmark::State& state)
{
    frmMembersList list(context());
    list.resize(1200, 800);
    list.show();
    list.LoadData(false);
    int n = 0;
    for (auto _ : state) {
        fixture().db->Execute(
            "UPDATE Members SET Family=? WHERE MemberID=?", { QStringLiteral("Edited%1").arg(n++), 1 + n % kMembers });
        list.LoadData(true);
        QApplication::processEvents();
        benchmark::DoNotOptimize(list.grid()->rowCount());
    }
}
BENCHMARK(BM_ReloadMembersListAfterEdit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
