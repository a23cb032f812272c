// The real program started on a copy of the installation folder by a user whose configuration
// folder is empty: no component registry, no saved window position.
#include "platform/db/database.h"
#include "tests/support/damagedfile.h"
#include "tests/support/standin.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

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

// The environment of a user whose configuration folder is empty, in home; the program notes its
// first paint in home/painted and the end of its check of the database files in home/checked.
QProcessEnvironment userEnvironment(const QTemporaryDir& home)
{
    for (const char* folder : { "config", "runtime", "home" })
        QDir(home.path()).mkpath(folder);
    QFile::setPermissions(home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("TAMREL_COM_REGISTRY");
    env.insert("HOME", home.filePath("home"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TAMREL_BENCH_PAINT_LOG", home.filePath("painted"));
    env.insert("TAMREL_BENCH_CHECKED_LOG", home.filePath("checked"));
    return env;
}

// Sets LogFile of the installation's settings file, empty after an install, to log.
bool setLogFile(const QString& install, const QString& log)
{
    QFile ini(install + "/conf/Tamrel.ini");
    if (!ini.open(QIODevice::ReadOnly))
        return false;
    QByteArray text = ini.readAll();
    ini.close();
    if (!text.contains("LogFile=''"))
        return false;
    text.replace("LogFile=''", "LogFile=" + log.toUtf8());
    return ini.open(QIODevice::WriteOnly | QIODevice::Truncate) && ini.write(text) == text.size();
}

// Waits up to 60 seconds for done while the program runs; true when done came.
bool waitWhileRunning(QProcess& program, const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && program.state() == QProcess::Running && clock.elapsed() < 60000)
        QThread::msleep(50);
    return done();
}

// A copy of the installation folder in a temporary folder that is the user's home, with the log file
// that setLogFile names in it.
class FirstStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureApp();
        ASSERT_TRUE(home.isValid() && copyInstallation(TAMREL_DIST_DIR, install));
    }
    QString logText() const
    {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir home;
    const QString install = home.filePath("copied/TheTamrel");
    const QString log = home.filePath("tamrel.log");
};

} // namespace

TEST_F(FirstStart, ACopiedInstallationRegistersItsCalendarAndOpensItsMainWindow)
{
    const QString painted = home.filePath("painted");

    QProcess program;
    program.setProcessEnvironment(userEnvironment(home));
    program.start(install + "/TheTamrel", {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const bool shown = waitWhileRunning(program, [&] { return QFile::exists(painted); });
    // A new installation's database passes its check, and the start-up's first writes follow it.
    const bool checked = waitWhileRunning(program, [&] { return QFile::exists(home.filePath("checked")); });
    const bool stillRunning = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(10000);
    EXPECT_TRUE(shown) << "the main window was never painted: " << program.readAllStandardError().toStdString();
    EXPECT_TRUE(checked) << "the database files were never found sound";
    EXPECT_TRUE(stillRunning) << "the program stopped at start-up";

    QFile registry(home.filePath("config/TheTamrel/registry.ini"));
    ASSERT_TRUE(registry.open(QIODevice::ReadOnly)) << "the calendar library was not registered for the user";
    EXPECT_TRUE(QString::fromUtf8(registry.readAll()).contains(install + "/bin/Kadrix.so"));
}

TEST_F(FirstStart, ADamagedDatabaseIsToldAfterTheFirstScreenAndNothingIsWrittenToEitherFile)
{
    ASSERT_TRUE(setLogFile(install, log));
    // The reports database, which start-up does not read before its check, holds rows enough for a
    // damaged page in its middle.
    const QString mainDb = install + "/db/info1.tmr";
    const QString reportsDb = install + "/db/info2.tmr";
    {
        auto reports = db::Database::open(reportsDb);
        db::WriteTransaction txn(*reports);
        for (int i = 0; i < 3000; ++i)
            reports->Execute("INSERT INTO MembersReport (Family, FirstName) VALUES (?, ?)",
                { QString("Family%1").arg(i), QString(60, QChar(u'x')) });
        txn.commit();
    }
    ASSERT_TRUE(testsupport::damageMiddlePage(reportsDb));
    const QByteArray mainBefore = testsupport::fileHash(mainDb);
    const QByteArray reportsBefore = testsupport::fileHash(reportsDb);

    QProcess program;
    program.setProcessEnvironment(userEnvironment(home));
    program.start(install + "/TheTamrel", {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // The refusal is logged just before the message, which waits for the user.
    const bool refused
        = waitWhileRunning(program, [&] { return logText().contains("CheckDatabasesBeforeWriting failed"); });
    QThread::msleep(500);
    const bool paintedFirst = QFile::exists(home.filePath("painted"));
    const bool checked = QFile::exists(home.filePath("checked"));
    program.kill();
    program.waitForFinished(10000);
    EXPECT_TRUE(refused) << logText().toStdString() << program.readAllStandardError().toStdString();
    EXPECT_TRUE(paintedFirst) << "the first screen is drawn before the check";
    EXPECT_FALSE(checked);
    EXPECT_EQ(testsupport::fileHash(mainDb), mainBefore) << "nothing was written to the main database";
    EXPECT_EQ(testsupport::fileHash(reportsDb), reportsBefore) << "nothing was written to the reports database";
}

// A component registry that cannot be read (a pipe whose writer comes only after many seconds held the
// start at "Register components"; a link to /dev/zero; a file far larger than a settings file) is told
// at once in Hebrew, naming it, and the program does not open: nothing could be registered in it.
TEST_F(FirstStart, AComponentRegistryThatCannotBeReadIsToldAndTheProgramDoesNotOpen)
{
    ASSERT_TRUE(setLogFile(install, log));
    const QProcessEnvironment environment = userEnvironment(home);
    const QString registry = home.filePath("config/TheTamrel/registry.ini");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(registry).path()));
    for (const auto kind : testsupport::StandIn::kKinds) {
        QFile::remove(log);
        QFile::remove(home.filePath("painted"));
        const testsupport::StandIn standIn(kind, registry);
        ASSERT_TRUE(standIn.made());
        SCOPED_TRACE(standIn.what());
        QProcess program;
        program.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        program.start(install + "/TheTamrel", {});
        ASSERT_TRUE(program.waitForStarted(10000));
        // The notice is logged just before its message, which waits for the user.
        const bool told = waitWhileRunning(program, [&] { return logText().contains(registry); });
        const qint64 after = clock.elapsed();
        QThread::msleep(300);
        const bool painted = QFile::exists(home.filePath("painted"));
        program.kill();
        program.waitForFinished(10000);
        EXPECT_TRUE(told) << logText().toStdString() << program.readAllStandardError().toStdString();
        EXPECT_LT(after, 15000) << "told before the pipe's writer came";
        EXPECT_TRUE(logText().contains(QChar(0x05E7))) << "in Hebrew: " << logText().toStdString();
        EXPECT_FALSE(painted) << "the program did not open";
    }
}
