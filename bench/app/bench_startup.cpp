// The whole program, process start included: a copy of the installation folder whose main database
// holds the generated synagogue (5,000, then 50,000 members); the real TheTamrel is started in it
// (offscreen) until its main window has painted the members list, then it is closed. Beside it, in
// the same run and on the same file, the baseline: a minimal Qt Widgets program that shows the same
// members in a QTableView. Each notes its first paint in a marker file; the figure is the time
// from starting the process to that file, the median of seven runs. Once its first screen is
// painted, and before it writes anything, the program checks both database files with the engine's
// quick check and notes the check's end in a second marker; the same program built without the
// check (TheTamrelWithoutFileCheck) runs beside it, so that its figure stands beside the others.
// While the check runs the window must go on turning its event loop: the program notes the longest
// time its event loop stood still from the first paint until the check has ended and its start-up
// writes have run ("frozen", the median of the runs).
//
// With --older-file every start is the first on a file of an earlier program, which lacks the index
// of the ledger's sources: the index is dropped before each start, and the start makes it again.
//
//   bench_startup [--members=N] [--older-file]     (N members only; 5,000 and then 50,000 unless given)
#include "bench/common/clock.h"
#include "bench/common/synagogue.h"
#include "platform/db/database.h"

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
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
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

// The number a marker file holds (the frozen time the program noted), -1 when it holds none.
double markerNumber(const QString& marker)
{
    QFile file(marker);
    bool ok = false;
    const double value = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toDouble(&ok) : 0;
    return ok ? value : -1;
}

// The times from starting the process to each of its marker files, or none when the program did
// not write them all within 60 seconds.
std::optional<std::vector<double>> timeToMarkers(
    const QString& program, const QStringList& arguments, const QProcessEnvironment& env, const QStringList& markers)
{
    for (const QString& marker : markers)
        QFile::remove(marker);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(program);
    process.setArguments(arguments);
    std::vector<double> ms(markers.size(), -1);
    QElapsedTimer timer;
    timer.start();
    process.start();
    qsizetype left = markers.size();
    while (left > 0 && timer.elapsed() < 60000) {
        for (qsizetype i = 0; i < markers.size(); ++i) {
            if (ms[i] < 0 && QFile::exists(markers[i])) {
                ms[i] = timer.nsecsElapsed() / 1e6;
                --left;
            }
        }
        QThread::usleep(200);
    }
    process.kill();
    process.waitForFinished();
    if (left > 0) {
        std::fprintf(stderr, "%s did not reach its markers: %s\n", qPrintable(program),
            process.readAllStandardError().constData());
        return std::nullopt;
    }
    return ms;
}

// Whether the flag stands among the arguments; it is taken out of them.
bool takeFlag(int& argc, char** argv, const char* flag)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], flag) == 0) {
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            return true;
        }
    }
    return false;
}

// Takes from the main database the index that a start adds to a file of an earlier program.
void dropSourceIndex(const QString& mainDb)
{
    const auto file = db::Database::open(mainDb);
    if (!file->objectKind(QStringLiteral("Accountancy_Source")).isEmpty())
        file->Execute(QStringLiteral("DROP INDEX Accountancy_Source"));
}

using bench::median;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool olderFile = takeFlag(argc, argv, "--older-file");
    const int onlyMembers = bench::takeMemberCount(argc, argv, 0);
    std::vector<int> sizes { 5000, 50000 };
    if (onlyMembers > 0)
        sizes = { onlyMembers };
    std::printf("%s\n", qPrintable(bench::loadAverageText()));
    if (olderFile)
        std::printf("every start on a file without the index Accountancy_Source\n");
    const QString bin = QCoreApplication::applicationDirPath();
    const QString baseline = bin + QStringLiteral("/startup_baseline");
    constexpr int kRuns = 7;
    std::map<int, double> painted, checked, unchecked, frozen;
    std::printf("start to (median of %d runs)          %9s %12s %12s %12s %14s %8s %8s\n", kRuns, "baseline", "painted",
        "check ended", "frozen", "without check", "painted", "checked");
    std::printf("%-38s %9s %12s %12s %12s %14s %8s %8s\n", "", "", "(check after)", "", "(longest)", "(painted)",
        "/ base", "/ base");
    for (const int members : sizes) {
        QTemporaryDir home;
        const QString install = home.filePath(QStringLiteral("TheTamrel"));
        if (!copyFolder(QStringLiteral(TAMREL_DIST_DIR), install)
            || !QFile::copy(bin + QStringLiteral("/TheTamrelWithoutFileCheck"),
                install + QStringLiteral("/TheTamrelWithoutFileCheck"))) {
            std::fprintf(stderr, "cannot copy the installation folder\n");
            return 1;
        }
        QFile::remove(install + QStringLiteral("/db/info1.tmr"));
        QFile::remove(install + QStringLiteral("/db/info2.tmr"));
        // The movements grow with the members: the check reads the whole file.
        const bench::Synagogue synagogue = bench::generateSynagogue(install, bench::SynagogueSize::scaled(members));

        const QString registry = home.filePath(QStringLiteral("registry.ini"));
        QProcess::execute(install + QStringLiteral("/bin/tamrel_regsvr"),
            { QStringLiteral("--registry"), registry, install + QStringLiteral("/bin/Kadrix.so") });
        const QString paintMarker = home.filePath(QStringLiteral("painted"));
        const QString checkMarker = home.filePath(QStringLiteral("checked"));
        const QString gapMarker = home.filePath(QStringLiteral("frozen"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TAMREL_COM_REGISTRY"), registry);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        env.insert(QStringLiteral("TAMREL_BENCH_PAINT_LOG"), paintMarker);
        env.insert(QStringLiteral("TAMREL_BENCH_CHECKED_LOG"), checkMarker);
        env.insert(QStringLiteral("TAMREL_BENCH_GAP_LOG"), gapMarker);

        std::vector<double> plain, withCheck, checkEnded, withoutCheck, stood;
        for (int i = 0; i < kRuns; ++i) {
            if (olderFile)
                dropSourceIndex(synagogue.mainDb);
            const auto program = timeToMarkers(
                install + QStringLiteral("/TheTamrel"), {}, env, { paintMarker, checkMarker, gapMarker });
            if (program)
                stood.push_back(markerNumber(gapMarker));
            const auto base = timeToMarkers(baseline, { synagogue.mainDb, paintMarker }, env, { paintMarker });
            if (olderFile)
                dropSourceIndex(synagogue.mainDb);
            const auto without = timeToMarkers(
                install + QStringLiteral("/TheTamrelWithoutFileCheck"), {}, env, { paintMarker, checkMarker });
            if (!program || !base || !without)
                return 1;
            withCheck.push_back((*program)[0]);
            checkEnded.push_back((*program)[1]);
            plain.push_back((*base)[0]);
            withoutCheck.push_back((*without)[0]);
        }
        painted[members] = median(withCheck);
        checked[members] = median(checkEnded);
        unchecked[members] = median(withoutCheck);
        frozen[members] = median(stood);
        const double base = median(plain);
        const QString label
            = QStringLiteral("%1 members, %2 movements").arg(synagogue.members).arg(synagogue.movements);
        std::printf("%-38s %6.1f ms %9.1f ms %9.1f ms %9.1f ms %11.1f ms %8.2f %8.2f\n", qPrintable(label), base,
            painted[members], checked[members], frozen[members], unchecked[members], painted[members] / base,
            checked[members] / base);
        bench::printFigure("start to main window painted", painted[members], base);
        bench::printFigure("start to check ended", checked[members], base);
        bench::printFigure("longest frozen after the first paint", frozen[members], std::nan(""));
    }
    if (painted.count(5000) && painted.count(50000))
        std::printf("50,000 members against 5,000: painted %.2fx, check ended %.2fx, without the check %.2fx (goal "
                    "under 2x); 5,000 members: goal within 1.5x of the baseline; frozen: goal under 1,000 ms\n",
            painted[50000] / painted[5000], checked[50000] / checked[5000], unchecked[50000] / unchecked[5000]);
    return 0;
}
