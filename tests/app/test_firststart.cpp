// The real program started on a copy of the installation folder by a user whose configuration
// folder is empty: no component registry, no saved window position.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

bool copyInstallation(const QString& from, const QString& to)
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

void ensureApp()
{
    static int argc = 1;
    static char arg0[] = "test";
    static char* argv[] = { arg0, nullptr };
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

} // namespace

TEST(FirstStart, ACopiedInstallationRegistersItsCalendarAndOpensItsMainWindow)
{
    ensureApp();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString install = home.filePath("copied/TheTamrel");
    ASSERT_TRUE(copyInstallation(TAMREL_DIST_DIR, install));
    for (const char* folder : { "config", "runtime", "home" })
        QDir(home.path()).mkpath(folder);
    QFile::setPermissions(home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("TAMREL_COM_REGISTRY");
    env.insert("HOME", home.filePath("home"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const QString painted = home.filePath("painted");
    env.insert("TAMREL_BENCH_PAINT_LOG", painted);

    QProcess program;
    program.setProcessEnvironment(env);
    program.start(install + "/TheTamrel", {});
    ASSERT_TRUE(program.waitForStarted(10000));
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(painted) && program.state() == QProcess::Running && clock.elapsed() < 60000)
        QThread::msleep(100);
    const bool shown = QFile::exists(painted);
    const bool stillRunning = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(10000);
    EXPECT_TRUE(shown) << "the main window was never painted: " << program.readAllStandardError().toStdString();
    EXPECT_TRUE(stillRunning) << "the program stopped at start-up";

    QFile registry(home.filePath("config/TheTamrel/registry.ini"));
    ASSERT_TRUE(registry.open(QIODevice::ReadOnly)) << "the calendar library was not registered for the user";
    EXPECT_TRUE(QString::fromUtf8(registry.readAll()).contains(install + "/bin/Kadrix.so"));
}
