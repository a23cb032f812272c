// The whole program, process start included: a copy of the installation folder whose main database
// holds a generated synagogue of 5,000 members; the real TheTamrel is started in it (offscreen) until
// its main window has painted the members list, then it is closed. The program notes the moment of its
// first paint in its log; the figure is the time from starting the process to that log line.
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "platform/db/database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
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

void generateMembers(int count)
{
    static const char* const families[] = { "כהן", "לוי", "מזרחי", "פרץ", "ביטון", "דהן", "אברהם", "פרידמן" };
    static const char* const firsts[] = { "משה", "דוד", "יוסף", "שרה", "רחל", "לאה", "מרים", "חנה" };
    QRandomGenerator rng(5000);
    gdbMain->BeginTrans();
    db::Recordset rs = gdbMain->OpenRecordset(QStringLiteral("Select * from Members where 1=2"));
    for (int i = 0; i < count; ++i) {
        rs.AddNew();
        rs.setValue(QStringLiteral("Family"), QString::fromUtf8(families[rng.bounded(8)]));
        rs.setValue(QStringLiteral("FirstName"), QString::fromUtf8(firsts[rng.bounded(8)]));
        rs.setValue(QStringLiteral("MembershipTypeID"), 1);
        rs.setValue(QStringLiteral("Email"), QStringLiteral("m%1@example.org").arg(i));
        rs.Update();
    }
    gdbMain->CommitTrans();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    const QString install = home.filePath(QStringLiteral("TheTamrel"));
    if (!copyFolder(QStringLiteral(TAMREL_DIST_DIR), install)) {
        std::fprintf(stderr, "cannot copy the installation folder\n");
        return 1;
    }
    g_sProgramFolder = install;
    if (!mdlDB::OpenDatabases()) {
        std::fprintf(stderr, "cannot open the databases\n");
        return 1;
    }
    generateMembers(5000);
    mdlDB::CloseMainDatabase();
    gdbMain.reset();
    gdbReports.reset();

    const QString registry = home.filePath(QStringLiteral("registry.ini"));
    QProcess::execute(install + QStringLiteral("/bin/tamrel_regsvr"),
        { QStringLiteral("--registry"), registry, install + QStringLiteral("/bin/Kadrix.so") });

    const QString log = home.filePath(QStringLiteral("tamrel.log"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TAMREL_COM_REGISTRY"), registry);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("TAMREL_BENCH_PAINT_LOG"), log);

    std::vector<double> runs;
    for (int i = 0; i < 7; ++i) {
        QFile::remove(log);
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProgram(install + QStringLiteral("/TheTamrel"));
        QElapsedTimer timer;
        timer.start();
        program.start();
        double ms = -1;
        while (timer.elapsed() < 20000) {
            if (QFile::exists(log)) {
                ms = timer.nsecsElapsed() / 1e6;
                break;
            }
            QThread::usleep(200);
        }
        program.kill();
        program.waitForFinished();
        if (ms < 0) {
            std::fprintf(
                stderr, "the program did not paint its main window: %s\n", program.readAllStandardError().constData());
            return 1;
        }
        runs.push_back(ms);
    }
    std::sort(runs.begin(), runs.end());
    std::printf("process start to main window painted with the list of 5,000 members: median %.1f ms, best %.1f ms, "
                "worst %.1f ms (%zu runs; goal under 400 ms)\n",
        runs[runs.size() / 2], runs.front(), runs.back(), runs.size());
    return 0;
}
