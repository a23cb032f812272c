// The backup tool on a generated synagogue (5,000 members, 200,000 money rows): a checked,
// compacted backup against plain SQLite's online backup followed by its integrity check, in the
// same run, on the same file. The program prints both times and their ratio.
//
//   bench_backup [--members=N] [--benchmark_filter=...]

#include "backup/backupjob.h"
#include "bench/common/synagogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

QTemporaryDir* g_dir = nullptr;
bench::Synagogue g_synagogue;
std::map<std::string, double> g_seconds; // fastest seconds of one backup, by side

void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

void record(const std::string& side, double seconds)
{
    auto [it, added] = g_seconds.emplace(side, seconds);
    if (!added)
        it->second = std::min(it->second, seconds);
}

void BM_Backup_Tool(benchmark::State& state)
{
    QDateTime stamp(QDate(2026, 3, 5), QTime(14, 30, 0));
    for (auto _ : state) {
        stamp = stamp.addSecs(1);
        const auto start = std::chrono::steady_clock::now();
        const backup::BackupResult result = backup::runBackup(g_synagogue.folder, stamp);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!result.saved) {
            state.SkipWithError(result.message.toStdString().c_str());
            return;
        }
        record("tool", took.count());
        state.PauseTiming();
        QFile::remove(result.backupFile);
        state.ResumeTiming();
    }
}

// What the sqlite3 shell's ".backup" does, then "PRAGMA integrity_check" on the copy.
void BM_Backup_Plain(benchmark::State& state)
{
    const QByteArray source = g_synagogue.mainDb.toUtf8();
    const QByteArray target = g_dir->filePath(QStringLiteral("plain-copy.tmr")).toUtf8();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        sqlite3* from = nullptr;
        sqlite3* to = nullptr;
        check(sqlite3_open_v2(source.constData(), &from, SQLITE_OPEN_READONLY, nullptr), from);
        check(sqlite3_open(target.constData(), &to), to);
        sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main");
        int rc;
        while ((rc = sqlite3_backup_step(copy, 100)) == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (rc != SQLITE_OK)
                sqlite3_sleep(100);
        }
        check(sqlite3_backup_finish(copy), to);
        sqlite3_close(from);
        sqlite3_stmt* stmt = nullptr;
        check(sqlite3_prepare_v2(to, "PRAGMA integrity_check", -1, &stmt, nullptr), to);
        check(sqlite3_step(stmt), to);
        const bool sound = std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "ok";
        sqlite3_finalize(stmt);
        sqlite3_close(to);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!sound) {
            state.SkipWithError("the plain copy is not sound");
            return;
        }
        record("plain", took.count());
        state.PauseTiming();
        QFile::remove(QString::fromUtf8(target));
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_Backup_Tool)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);
BENCHMARK(BM_Backup_Plain)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int members = bench::takeMemberCount(argc, argv, 5000);
    benchmark::Initialize(&argc, argv);
    std::printf("%s\n", qPrintable(bench::loadAverageText()));
    g_dir = new QTemporaryDir;
    g_synagogue
        = bench::generateSynagogue(g_dir->filePath(QStringLiteral("TheTamrel")), bench::SynagogueSize::scaled(members));
    // The tool backs up only an installation: the folder holds the main program and its settings.
    QDir(g_synagogue.folder).mkpath(QStringLiteral("conf"));
    for (const char* file : { "TheTamrel", "conf/Tamrel.ini" }) {
        QFile stand(QDir(g_synagogue.folder).filePath(QLatin1String(file)));
        if (!stand.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(stand.fileName()));
            return 1;
        }
    }
    std::printf("main database: %.1f MB, %d members, %d money rows\n", QFileInfo(g_synagogue.mainDb).size() / 1e6,
        g_synagogue.members, g_synagogue.movements);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto tool = g_seconds.find("tool");
    const auto plain = g_seconds.find("plain");
    if (tool != g_seconds.end() && plain != g_seconds.end())
        std::printf("\n%-50s %9.1f ms\n%-50s %9.1f ms\nratio %.2f\n", "backup tool (copy, compact, check, name)",
            tool->second * 1e3, "sqlite3 .backup + PRAGMA integrity_check", plain->second * 1e3,
            tool->second / plain->second);
    if (tool != g_seconds.end() && plain != g_seconds.end())
        bench::printFigure("checked, compacted backup", tool->second * 1e3, plain->second * 1e3);
    delete g_dir;
    return 0;
}
