// The per-user install script run on a fresh home: the installation folder it records for the
// backup tool, and the folder names it refuses.
#include "backup/backupjob.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ScriptRun
{
    int exitCode = -1;
    QString errors;
};

// Runs the install script into dest from workDir with home's configuration and data folders.
ScriptRun install(const QTemporaryDir& home, const QString& dest, const QString& workDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.filePath("home"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("TAMREL_COM_REGISTRY", home.filePath("registry.ini"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess script;
    script.setProcessEnvironment(env);
    script.setWorkingDirectory(workDir);
    script.start("bash", { QStringLiteral(TAMREL_SOURCE_DIR "/scripts/install-user.sh"), TAMREL_DIST_DIR, dest });
    if (!script.waitForFinished(240000))
        return {};
    return { script.exitCode(), QString::fromUtf8(script.readAllStandardError()) };
}

} // namespace

// A line break in the folder's name would cut the recorded path where the backup tool reads it:
// the script refuses the folder and writes nothing, whether the break is in the name given or in
// the folder it is given from.
TEST(InstallUser, AFolderNameWithALineBreakIsRefusedBeforeAnythingIsWritten)
{
    struct Case
    {
        const char* what;
        QString workDir; // under the home folder
        QString dest; // as given to the script
    };
    const Case cases[] = {
        { "a line feed in its name", "work", "inst\nall" },
        { "a carriage return in its name", "work", "inst\rall" },
        { "a line feed in the folder it is given from", "my\nwork", "install" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid() && QDir(home.path()).mkpath(c.workDir));
        const ScriptRun run = install(home, c.dest, home.filePath(c.workDir));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.errors.contains("has a line break in its name")) << run.errors.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(home.filePath(c.workDir)).filePath(c.dest)));
        EXPECT_FALSE(QFileInfo::exists(home.filePath("config/TheTamrel")));
        EXPECT_FALSE(QFileInfo::exists(home.filePath("data/applications")));
    }
}

TEST(InstallUser, AFolderWithBlanksInItsNameIsRecordedWhole)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid() && QDir(home.path()).mkpath("work"));
    const ScriptRun run = install(home, "my install", home.filePath("work"));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    QFile store(home.filePath("config/TheTamrel/machine-registry.ini"));
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(store.readAll()),
        QStringLiteral("[Software/TheTamrel2010/Path]\nPath=\"%1\"\n").arg(home.filePath("work/my install")));
}

// A folder whose name ends in a blank is recorded exactly, and the backup tool, reading the record,
// backs up that installation and not the one beside it whose name lacks the blank.
TEST(InstallUser, AFolderWhoseNameEndsInABlankIsRecordedExactlyAndItsDatabaseBackedUp)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid() && QDir(home.path()).mkpath("work"));
    // The folder without the blank is installed first; the one with it is recorded last.
    for (const char* dest : { "Tamrel", "Tamrel " }) {
        const ScriptRun run = install(home, dest, home.filePath("work"));
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    }
    const QString recorded = home.filePath("work/Tamrel ");
    QFile store(home.filePath("config/TheTamrel/machine-registry.ini"));
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(store.readAll()),
        QStringLiteral("[Software/TheTamrel2010/Path]\nPath=\"%1\"\n").arg(recorded));

    const QByteArray oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    const QString folder = backup::readInstallFolder();
    const backup::BackupResult result = backup::runBackup(folder, QDateTime(QDate(2026, 3, 5), QTime(14, 30, 15)));
    if (oldConfigHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfigHome);
    EXPECT_EQ(folder, recorded);
    ASSERT_TRUE(result.saved) << result.message.toStdString();
    EXPECT_TRUE(result.backupFile.startsWith(recorded + "/db/info1")) << result.backupFile.toStdString();
    EXPECT_TRUE(QFile::exists(result.backupFile));
    EXPECT_TRUE(result.message.contains(recorded + "/db/info1.tmr")) << result.message.toStdString();
    EXPECT_EQ(QDir(home.filePath("work/Tamrel/db")).entryList(QDir::Files), QStringList({ "info1.tmr", "info2.tmr" }))
        << "the installation without the blank is not backed up";
}

// The installation folder the build assembles, which the per-user install copies whole, holds the
// three programs and the folders they use, and no program built for the tests.
TEST(InstallUser, TheInstallationFolderHoldsTheProgramsAndNothingBuiltForTheTests)
{
    const QStringList held = QDir(TAMREL_DIST_DIR).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(held, QStringList({ "TamrelMakeDb", "TheTamrel", "TheTamrelBackUp", "bin", "conf", "db", "pic" }))
        << held.join(u' ').toStdString();
}

// The help pages are the program's, not the user's: the per-user install puts every page of the help
// the build assembles in place, and installing again replaces a page an earlier installation left.
TEST(InstallUser, TheHelpPagesAreInstalledAndInstallingAgainReplacesThem)
{
    const QDir help(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.chm"));
    QStringList pages;
    for (QDirIterator it(help.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        pages << help.relativeFilePath(it.next());
    ASSERT_TRUE(pages.contains("index.htm") && pages.contains("HTML/MembersMng.htm")) << pages.join(u' ').toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid() && QDir(home.path()).mkpath("work"));
    const QString installed = home.filePath("work/Tamrel/bin/HEB.chm/");
    const auto samePages = [&] {
        for (const QString& page : pages) {
            QFile built(help.filePath(page));
            QFile copy(installed + page);
            if (!built.open(QIODevice::ReadOnly) || !copy.open(QIODevice::ReadOnly)
                || built.readAll() != copy.readAll())
                return page;
        }
        return QString();
    };
    ScriptRun run = install(home, "Tamrel", home.filePath("work"));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(samePages(), QString()) << "a page differs from the build's";

    QFile older(installed + "HTML/MembersMng.htm");
    ASSERT_TRUE(older.open(QIODevice::WriteOnly | QIODevice::Truncate));
    older.write("<html><body>an earlier version</body></html>");
    older.close();
    run = install(home, "Tamrel", home.filePath("work"));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(samePages(), QString()) << "a page differs from the build's";
}
