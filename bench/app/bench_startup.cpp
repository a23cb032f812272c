// The whole program, process start included: a copy of the installation folder whose main database
// holds the generated synagogue (5,000, then 50,000 members); the real TheTamrel is started in it
// (offscreen) until its main window has painted the members list, then it is closed. Beside it, in
// the same run and on the same file, the baseline: a minimal Qt Widgets program that shows the same
// members in a QTableView. Each notes its first paint in a marker file; the figure is the time
// from starting the process to that file, the median of seven runs. Before it writes anything the
// program checks both database files with the engine's quick check; that check is also timed alone
// on the same files (median of seven), so that the figure without it stands beside the one with it.
#include "bench/common/synagogue.h"
#include "platform/db/database.h"
#include "platform/db/filehealth.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

bool copyFolder(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

// The time from starting the process to its marker file, or a negative number when the program
// did not paint within 20 seconds.
double timeToFirstPaint(
    const QString& program, const QStringList& arguments, const QProcessEnvironment& env, const QString& marker)
{
    QFile::remove(marker);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(program);
    process.setArguments(arguments);
    QElapsedTimer timer;
    timer.start();
    process.start();
    double ms = -1;
    while (timer.elapsed() < 20000) {
        if (QFile::exists(marker)) {
            ms = timer.nsecsElapsed() / 1e6;
            break;
        }
        QThread::usleep(200);
    }
    process.kill();
    process.waitForFinished();
    if (ms < 0)
        std::fprintf(stderr, "%s did not paint its main window: %s\n", qPrintable(program),
            process.readAllStandardError().constData());
    return ms;
}

// The program's start-up check of both files, alone: the quick check of the main database and of
// the reports database attached to it.
double quickCheckMs(const QString& mainDb, const QString& reportsDb)
{
    auto main = db::Database::open(mainDb, db::OpenMode::ReadOnly);
    auto reports = main->attach(reportsDb, QStringLiteral("reports"));
    QElapsedTimer timer;
    timer.start();
    const bool sound = db::quickCheckProblems(*main).isEmpty() && db::quickCheckProblems(*reports).isEmpty();
    const double ms = timer.nsecsElapsed() / 1e6;
    main->close();
    return sound ? ms : -1;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("%s\n", qPrintable(bench::loadAverageText()));
    const QString baseline = QCoreApplication::applicationDirPath() + QStringLiteral("/startup_baseline");
    constexpr int kRuns = 7;
    std::map<int, double> ours;
    std::map<int, double> withoutCheck;
    std::printf("%-40s %10s %10s %13s %10s %7s %7s %5s\n", "start to painted members list (median)", "ours",
        "the check", "ours w/o it", "baseline", "ratio", "w/o it", "runs");
    for (const int members : { 5000, 50000 }) {
        QTemporaryDir home;
        const QString install = home.filePath(QStringLiteral("TheTamrel"));
        if (!copyFolder(QStringLiteral(TAMREL_DIST_DIR), install)) {
            std::fprintf(stderr, "cannot copy the installation folder\n");
            return 1;
        }
        QFile::remove(install + QStringLiteral("/db/info1.tmr"));
        QFile::remove(install + QStringLiteral("/db/info2.tmr"));
        bench::SynagogueSize size = bench::SynagogueSize::scaled(members);
        size.movements = std::min(size.movements, 200000); // the list reads members only
        const bench::Synagogue synagogue = bench::generateSynagogue(install, size);

        const QString registry = home.filePath(QStringLiteral("registry.ini"));
        QProcess::execute(install + QStringLiteral("/bin/tamrel_regsvr"),
            { QStringLiteral("--registry"), registry, install + QStringLiteral("/bin/Kadrix.so") });
        const QString marker = home.filePath(QStringLiteral("painted"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TAMREL_COM_REGISTRY"), registry);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        env.insert(QStringLiteral("TAMREL_BENCH_PAINT_LOG"), marker);

        std::vector<double> program, plain, check;
        for (int i = 0; i < kRuns; ++i) {
            const double a = timeToFirstPaint(install + QStringLiteral("/TheTamrel"), {}, env, marker);
            const double b = timeToFirstPaint(baseline, { synagogue.mainDb, marker }, env, marker);
            const double c = quickCheckMs(synagogue.mainDb, synagogue.reportsDb);
            if (a < 0 || b < 0 || c < 0)
                return 1;
            program.push_back(a);
            plain.push_back(b);
            check.push_back(c);
        }
        ours[members] = median(program);
        withoutCheck[members] = median(program) - median(check);
        const QString label = QStringLiteral("%1 members").arg(members);
        std::printf("%-40s %7.1f ms %7.1f ms %10.1f ms %7.1f ms %7.2f %7.2f %5d\n", qPrintable(label), median(program),
            median(check), withoutCheck[members], median(plain), median(program) / median(plain),
            withoutCheck[members] / median(plain), kRuns);
    }
    std::printf("50,000 members against 5,000: %.2fx (%.2fx without the check; goal under 2x); 5,000 members: goal "
                "within 1.5x of the baseline\n",
        ours[50000] / ours[5000], withoutCheck[50000] / withoutCheck[5000]);
    return 0;
}
