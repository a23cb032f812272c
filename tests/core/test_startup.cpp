#include "startupfixture.h"

#include "core/texts.h"
#include "core/vberror.h"
#include "platform/win/instanceguard.h"
#include "platform/win/registry.h"
#include "tests/support/pipepartner.h"
#include "tests/support/standin.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSysInfo>
#include <QThread>

#include <stdexcept>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QStringList kLinesUpToDatabases = {
    "InitTamrel: Load settings from Ini file",
    "InitTamrel: Load lang dll",
    "Load help file",
};

// Fills every step with a recorder; the databases open.
void recordSteps(QStringList& calls)
{
    auto& s = mdlMain::startupSteps();
    s.openDatabases = [&calls] { return calls << "open", mdlMain::DatabasesOpened::Yes; };
    s.closeMainDatabase = [&calls] { calls << "close"; };
    s.showSplash = [&calls] { calls << "splash"; };
    s.unloadSplash = [&calls] { calls << "unsplash"; };
    s.initParashOfYear = [&calls] { calls << "parash"; };
    s.initAppConf = [&calls] { calls << "conf"; };
    s.showMainWindow = [&calls] { calls << "main"; };
}

// Starts another copy that takes the lock of the installation in folder, and returns what it says:
// "owner" or "refused"; empty when it did not start or said nothing.
QByteArray startCopy(QProcess& copy, const QString& folder)
{
    copy.start(INSTANCE_HOLDER, { folder });
    if (!copy.waitForStarted() || !copy.waitForReadyRead(30000))
        return QByteArray();
    return copy.readLine().trimmed();
}

} // namespace

class Startup : public StartupFixture
{
};

TEST_F(Startup, MissingIniFileShowsItsMessageAndEndsWithoutLogOrCleanup)
{
    QStringList calls;
    recordSteps(calls);
    touchLayout("MSEATS.txt");
    EXPECT_EQ(mdlMain::Main(), mdlMain::StartResult::Ended);
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(m_boxes.prompts[0], "ERROR: Ini file " + iniPath() + " cannot be found.");
    EXPECT_EQ(m_boxes.styles[0], 0);
    EXPECT_EQ(m_boxes.titles[0], "");
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(g_sLogFile.isEmpty());
    EXPECT_TRUE(QFile::exists(path("prog/conf/ReportControlSettings/MSEATS.txt")));
    // The lock is released: a next start finds no other copy.
    ASSERT_NE(mdlMain::instanceGuard(), nullptr);
    EXPECT_FALSE(mdlMain::instanceGuard()->ownsLock());
}

TEST_F(Startup, SuccessfulStartLogsEveryStepInOrderAndShowsTheMainWindow)
{
    const QString log = path("logs/tamrel.log");
    writeIni("[General]\r\nLogFile='  " + log.toUtf8()
        + " '\r\n[Installation]\r\nLanguageCode='HEB'\r\n"
          "ProviderNameEng='Provider'\r\nProviderPhone=' 02-1 '\r\n");
    touchLayout("MLIST.txt");
    QStringList calls;
    recordSteps(calls);

    EXPECT_EQ(mdlMain::Main(), mdlMain::StartResult::Running);
    EXPECT_TRUE(m_boxes.prompts.isEmpty());
    EXPECT_EQ(calls, QStringList({ "open", "splash", "parash", "conf", "unsplash", "main" }));
    EXPECT_EQ(g_sLogFile, log);
    const QString library = g_sProgramFolder + "/bin/HEB.dll";
    EXPECT_EQ(logTexts(log),
        kLinesUpToDatabases
            + QStringList({ "Load library " + library, "InitTamrel: Connecting to databases", "Load Splash",
                "InitTamrel: InitParashOfYear", "InitTamrel: Initialize application configuration data" }));
    EXPECT_FALSE(QFile::exists(path("prog/conf/ReportControlSettings/MLIST.txt")));
    EXPECT_EQ(g_sHelpFile, g_sProgramFolder + "/bin/HEB.chm");
    EXPECT_EQ(g_sProviderNameEng, "Provider");
    EXPECT_EQ(g_sProviderPhone, " 02-1 ");
    EXPECT_EQ(g_sValueSeparator, QString(QChar(28)) + QChar(29));
    // The running copy keeps owning the lock after Main released it once.
    EXPECT_TRUE(mdlMain::instanceGuard()->ownsLock());
    EXPECT_TRUE(qEnvironmentVariable("PATH").endsWith(":" + g_sProgramFolder + "/bin"));
}

TEST_F(Startup, WithoutLogFileNothingIsWritten)
{
    writeIni("[General]\r\nLogFile=''\r\n");
    recordSteps(*new QStringList);
    EXPECT_EQ(mdlMain::Main(), mdlMain::StartResult::Running);
    EXPECT_TRUE(g_sLogFile.isEmpty());
    EXPECT_TRUE(QDir(path("logs")).isEmpty());
}

// The log never writes into a database file: a LogFile that names one of the installation's
// databases (however it is spelt, through whatever links, also to a journal that is not there yet) or
// any SQLite file is refused with one notice, and the program runs without a log.
TEST_F(Startup, ALogFileNamingADatabaseIsRefusedAndTheProgramRunsWithoutALog)
{
    const QByteArray database = QByteArray("SQLite format 3", 16) + QByteArray(4080, '\0');
    for (const char* file : { "prog/db/info1.tmr", "prog/db/info2.tmr", "logs/other.sqlite" }) {
        QFile f(path(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(database);
    }
    ASSERT_TRUE(QFile::link(path("prog/db/info2.tmr"), path("logs/link.log")));
    // Links to journals that are not there yet (the engine makes one only while it writes), and to a
    // log file.
    ASSERT_EQ(::symlink(QFile::encodeName(path("prog/db/info1.tmr-journal")).constData(),
                  QFile::encodeName(path("logs/journal.log")).constData()),
        0);
    ASSERT_EQ(::symlink("journal.log", QFile::encodeName(path("logs/again.log")).constData()), 0);
    ASSERT_EQ(::symlink("../prog/db/info2.tmr-journal", QFile::encodeName(path("logs/relative.log")).constData()), 0);
    ASSERT_EQ(::symlink("tamrel.log", QFile::encodeName(path("logs/linked.log")).constData()), 0);
    struct Case
    {
        const char* what;
        QString logFile;
        QString dbPath;
        bool refused;
    };
    const Case cases[] = {
        { "the main database", path("prog/db/info1.tmr"), {}, true },
        { "the main database by another way", path("prog/db/../db/info1.tmr"), {}, true },
        { "the reports database through a link", path("logs/link.log"), {}, true },
        { "the configured database, not made yet", path("logs/shared.tmr"), path("logs/shared.tmr"), true },
        { "any SQLite file", path("logs/other.sqlite"), {}, true },
        // The engine's journals beside a database: a line there would be read as the database's own.
        { "the main database's journal", path("prog/db/info1.tmr-journal"), {}, true },
        { "the configured database's write-ahead log", path("logs/shared.tmr-wal"), path("logs/shared.tmr"), true },
        { "an SQLite file's journal", path("logs/other.sqlite-journal"), {}, true },
        // A link is judged by the file it leads to, made or not.
        { "a link to the main database's journal", path("logs/journal.log"), {}, true },
        { "a link to that link", path("logs/again.log"), {}, true },
        { "a relative link to the reports database's journal", path("logs/relative.log"), {}, true },
        { "a log file", path("logs/tamrel.log"), path("logs/shared.tmr"), false },
        { "a link to a log file", path("logs/linked.log"), {}, false },
        { "a log file named like a journal", path("logs/tamrel.log-journal"), {}, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool existed = QFile::exists(c.logFile);
        writeIni("[General]\nLogFile=" + c.logFile.toUtf8() + "\nDbPath=" + c.dbPath.toUtf8() + "\n");
        recordSteps(*new QStringList);
        m_boxes.prompts.clear();
        m_boxes.titles.clear();
        EXPECT_EQ(mdlMain::Main(), mdlMain::StartResult::Running);
        const QString notice = mdlGUI::FillPath(mdlParashot::GetResString(3999), c.logFile, 1);
        const QString title = mdlParashot::GetResString(11);
        EXPECT_FALSE(title.isEmpty());
        mdlMain::resetForTests();
        if (!c.refused) {
            EXPECT_TRUE(m_boxes.prompts.isEmpty());
            EXPECT_FALSE(logTexts(c.logFile).isEmpty());
            continue;
        }
        EXPECT_TRUE(g_sLogFile.isEmpty());
        EXPECT_EQ(m_boxes.prompts, QStringList { notice });
        EXPECT_EQ(m_boxes.titles, QStringList { title });
        for (const char* file : { "prog/db/info1.tmr", "prog/db/info2.tmr", "logs/other.sqlite" }) {
            QFile f(path(file));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), database) << file << " was written to";
        }
        EXPECT_FALSE(QFile::exists(path("logs/shared.tmr")));
        for (const char* journal : { "prog/db/info1.tmr-journal", "prog/db/info2.tmr-journal" })
            EXPECT_FALSE(QFile::exists(path(journal))) << "no journal is made: " << journal;
        EXPECT_EQ(QFile::exists(c.logFile), existed) << "no journal is made";
        EXPECT_NE(notice, c.logFile) << "the notice has its text";
    }
}

// The log writes only a file of its own: a LogFile that names another file the program reads or writes
// (the settings file, the component registry, a settings store, a layout, a style sheet, a picture of
// the program's folders or any picture), however it is spelt and through whatever links, also a file
// not made yet in one of the program's folders, is refused with one notice, and the program runs
// without a log: no log line goes into any of them (two starts once added 24 lines to Tamrel.ini).
TEST_F(Startup, ALogFileNamingAnotherFileOfTheProgramIsRefusedAndTheProgramRunsWithoutALog)
{
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("config")));
    const QString registry = path("config/TheTamrel/registry.ini");
    const QString store = platform::win::registryFile(platform::win::RegistryScope::CurrentUser);
    ASSERT_TRUE(store.startsWith(path("config/"))) << store.toStdString();
    ASSERT_TRUE(QDir().mkpath(path("config/TheTamrel")) && QDir().mkpath(path("prog/conf/Styles")));
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const struct
    {
        const char* file;
        QByteArray text;
    } files[] = {
        { "config/TheTamrel/registry.ini", "; Component registry\n[Key]\n@=value\n" },
        { "config/TheTamrel/user-registry.ini", "[Settings]\nMainLeft=\"10\"\n" },
        { "prog/conf/Styles/Blue.qss", "QMainWindow { background: white; }" },
        { "prog/TheTamrel",
            "\x7f"
            "ELF the program" },
        { "prog/TheTamrelBackUp",
            "\x7f"
            "ELF the backup tool" },
        { "prog/TamrelMakeDb",
            "\x7f"
            "ELF the database maker" },
        { "prog/pic/0.jpg", "\xff\xd8\xff\xe0 a member's picture" },
        { "logs/photo.png", png },
    };
    for (const auto& f : files) {
        QFile file(path(f.file));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(f.text) == f.text.size());
    }
    ASSERT_TRUE(QFile::link("../prog/conf/Tamrel.ini", path("logs/settings.log")));
    ASSERT_TRUE(QFile::link(registry, path("logs/registry.log")));
    ASSERT_TRUE(QFile::link("../prog/TheTamrel", path("logs/program.log")));
    // Other names of the same files (hard links), which no link leads from.
    writeIni("[General]\n"); // rewritten in place for each case below: the same file
    ASSERT_EQ(
        ::link(QFile::encodeName(iniPath()).constData(), QFile::encodeName(path("logs/settings.hard")).constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(path("prog/conf/Styles/Blue.qss")).constData(),
                  QFile::encodeName(path("logs/style.hard")).constData()),
        0);
    mdlMain::startupSteps().componentRegistryFile = [&] { return registry; };
    struct Case
    {
        const char* what;
        QString logFile;
        bool refused;
    };
    const Case cases[] = {
        { "the settings file", iniPath(), true },
        { "the settings file by another way", path("prog/conf/../conf/Tamrel.ini"), true },
        { "a link to the settings file", path("logs/settings.log"), true },
        { "the component registry", registry, true },
        { "a link to the component registry", path("logs/registry.log"), true },
        { "another name of the settings file", path("logs/settings.hard"), true },
        { "another name of a style sheet", path("logs/style.hard"), true },
        { "the user's settings store", store, true },
        { "a layout file", path("prog/conf/ReportControlSettings/MLIST.txt"), true },
        { "a new file in the layout folder", path("prog/conf/ReportControlSettings/tamrel.log"), true },
        { "a style sheet", path("prog/conf/Styles/Blue.qss"), true },
        { "a picture of the program's folder", path("prog/pic/0.jpg"), true },
        { "the program", path("prog/TheTamrel"), true },
        { "a link to the program", path("logs/program.log"), true },
        { "the backup tool", path("prog/TheTamrelBackUp"), true },
        { "the database maker", path("prog/TamrelMakeDb"), true },
        { "a picture elsewhere", path("logs/photo.png"), true },
        { "a log file", path("logs/tamrel.log"), false },
        { "a log file in the program's folder", path("prog/tamrel.log"), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString settings = "[General]\nLogFile=" + c.logFile + "\n";
        writeIni(settings.toUtf8());
        touchLayout("MLIST.txt");
        recordSteps(*new QStringList);
        m_boxes.prompts.clear();
        m_boxes.titles.clear();
        EXPECT_EQ(mdlMain::Main(), mdlMain::StartResult::Running);
        const QString notice = mdlGUI::FillPath(mdlParashot::GetResString(4242), c.logFile, 1);
        const QString title = mdlParashot::GetResString(11);
        mdlMain::resetForTests();
        if (!c.refused) {
            EXPECT_TRUE(m_boxes.prompts.isEmpty());
            EXPECT_FALSE(logTexts(c.logFile).isEmpty());
            continue;
        }
        EXPECT_TRUE(g_sLogFile.isEmpty());
        EXPECT_NE(notice, c.logFile) << "the notice has its text";
        EXPECT_EQ(m_boxes.prompts, QStringList { notice });
        EXPECT_EQ(m_boxes.titles, QStringList { title });
        for (const QString& file : { iniPath(), registry, store, path("logs/photo.png"), path("prog/pic/0.jpg"),
                 path("prog/conf/Styles/Blue.qss"), path("prog/conf/ReportControlSettings/MLIST.txt"),
                 path("prog/TheTamrel"), path("prog/TheTamrelBackUp"), path("prog/TamrelMakeDb") }) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly)) {
                EXPECT_FALSE(f.readAll().contains("InitTamrel")) << "a log line went into " << file.toStdString();
            }
        }
        EXPECT_FALSE(QFile::exists(path("prog/conf/ReportControlSettings/tamrel.log")));
    }
    mdlMain::startupSteps().componentRegistryFile = nullptr;
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

// The log is written only into a regular file: a LogFile that names a pipe (nobody reading it), a
// folder or a device is refused before the first line with one notice naming it, at once, and the
// program runs without a log. Should start-up wait on the pipe, a reader opens it after a few
// seconds, so that the test fails on the time instead of hanging.
TEST_F(Startup, ALogFileThatIsNoRegularFileIsRefusedAtOnceAndTheProgramRunsWithoutALog)
{
    const QString fifo = path("logs/pipe.log");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const testsupport::PipePartner reader(fifo, testsupport::PipePartner::Reader);
    struct Case
    {
        const char* what;
        QString logFile;
    };
    const Case cases[] = {
        { "a pipe", fifo },
        { "a folder", path("logs") },
        { "a device", "/dev/null" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeIni("[General]\nLogFile=" + c.logFile.toUtf8() + "\n");
        recordSteps(*new QStringList);
        m_boxes.prompts.clear();
        m_boxes.titles.clear();
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(mdlMain::Main(), mdlMain::StartResult::Running);
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_TRUE(g_sLogFile.isEmpty());
        const QString notice = mdlGUI::FillPath(mdlParashot::GetResString(4000), c.logFile, 1);
        EXPECT_NE(notice, c.logFile) << "the notice has its text";
        EXPECT_EQ(m_boxes.prompts, QStringList { notice });
        EXPECT_EQ(m_boxes.titles, QStringList { mdlParashot::GetResString(11) });
        mdlMain::resetForTests();
    }
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe is left as it is";
}

// An INI file that cannot be read is not read, and not taken for a missing file: start-up tells at once,
// in the default UI language, that the file cannot be read and why, naming it, and ends. A pipe (its
// writer comes only after many seconds), a link to /dev/zero and a folder are no regular file; a
// settings file of gigabytes is far larger than a settings file may be (its reading took seconds and
// gigabytes of memory, and ended in an English "std::bad_alloc").
TEST_F(Startup, AnIniFileThatCannotBeReadIsToldInHebrewAndTheProgramEnds)
{
    const auto check = [&](const char* what, int textId) {
        SCOPED_TRACE(what);
        QStringList calls;
        recordSteps(calls);
        m_boxes.prompts.clear();
        m_boxes.titles.clear();
        m_boxes.styles.clear();
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(mdlMain::Main(), mdlMain::StartResult::Ended);
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_TRUE(calls.isEmpty());
        // The largest settings file is named in megabytes.
        const QString notice = mdlGUI::FillSubject(
            mdlGUI::FillPath(mdlParashot::GetResString(textId), iniPath(), 1), QStringLiteral("16"), 2);
        EXPECT_TRUE(notice.contains(QChar(0x05E7))) << "in Hebrew: " << notice.toStdString();
        EXPECT_EQ(m_boxes.prompts, QStringList { notice });
        EXPECT_EQ(m_boxes.titles, QStringList { mdlParashot::GetResString(11) });
        ASSERT_EQ(m_boxes.styles.size(), 1);
        EXPECT_EQ(m_boxes.styles[0], mdlGUI::vbCritical | mdlGUI::vbMsgBoxRight | mdlGUI::vbMsgBoxRtlReading);
        EXPECT_FALSE(mdlMain::instanceGuard()->ownsLock()) << "the lock is released";
        mdlMain::resetForTests();
        gblnRTL = false;
    };
    for (const auto kind : testsupport::StandIn::kKinds) {
        const testsupport::StandIn standIn(kind, iniPath());
        ASSERT_TRUE(standIn.made());
        check(standIn.what(), kind == testsupport::StandIn::OverSize ? 4132 : 4001);
    }
    ASSERT_TRUE(QDir().mkpath(iniPath()));
    check("a folder", 4001);
}

TEST_F(Startup, DatabaseFailureShowsTheMessageThenCleansUpAndEnds)
{
    const QString log = path("logs/t.log");
    writeIni("[General]\nLogFile=" + log.toUtf8() + "\n");
    QStringList calls;
    recordSteps(calls);
    mdlMain::startupSteps().openDatabases = [&calls] { return calls << "open", mdlMain::DatabasesOpened::No; };

    EXPECT_EQ(mdlMain::Main(), mdlMain::StartResult::Ended);
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(m_boxes.prompts[0], "Error connecting to DB");
    EXPECT_EQ(m_boxes.styles[0], mdlGUI::MsgBoxRtlFlags(mdlGUI::vbCritical)) << "right-to-left under the Hebrew UI";
    // Titled with the program's system name as it stands, under the Hebrew UI too.
    EXPECT_EQ(m_boxes.titles[0], "TheTamrel");
    EXPECT_EQ(calls, QStringList({ "open", "close" }));
    EXPECT_EQ(logTexts(log).last(), "InitTamrel: Connecting to databases");
}

TEST_F(Startup, QuittingWhileTheDatabaseIsBusyEndsQuietlyAfterTheCleanUp)
{
    writeIni("[General]\n");
    QStringList calls;
    recordSteps(calls);
    mdlMain::startupSteps().openDatabases = [&calls] { return calls << "open", mdlMain::DatabasesOpened::UserQuit; };

    EXPECT_EQ(mdlMain::Main(), mdlMain::StartResult::Ended);
    EXPECT_EQ(m_boxes.count(), 0) << "the user chose to quit: no error to tell";
    EXPECT_EQ(calls, QStringList({ "open", "close" }));
}

TEST_F(Startup, UnwiredDatabaseStepIsAFailureNotASuccess)
{
    writeIni("[General]\n");
    EXPECT_EQ(mdlMain::Main(), mdlMain::StartResult::Ended);
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(m_boxes.prompts[0], "Error connecting to DB");
}

TEST_F(Startup, TheCheckOfTheDatabasesPassesOnlyWhenItsStepRanWithoutAFailure)
{
    QString failure;
    EXPECT_FALSE(mdlMain::CheckDatabasesBeforeWriting(&failure)) << "an unwired check is a failure";
    EXPECT_FALSE(failure.isEmpty());
    mdlMain::startupSteps().checkDatabases = [] {
        return mdlMain::checkConcludedBy([] { throw VbError(-1, QStringLiteral("The file /db/x is damaged")); });
    };
    EXPECT_FALSE(mdlMain::CheckDatabasesBeforeWriting(&failure));
    EXPECT_EQ(failure, "The file /db/x is damaged");
    int checks = 0;
    mdlMain::startupSteps().checkDatabases = [&checks] { return mdlMain::checkConcludedBy([&checks] { ++checks; }); };
    EXPECT_TRUE(mdlMain::CheckDatabasesBeforeWriting(&failure));
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(m_boxes.count(), 0) << "the caller tells the failure, once";
}

TEST_F(Startup, StepErrorIsLoggedUnloadsTheSplashAndEndsWithoutCleanup)
{
    const QString log = path("logs/t.log");
    writeIni("[General]\nLogFile=" + log.toUtf8() + "\n");
    QStringList calls;
    recordSteps(calls);
    mdlMain::startupSteps().initParashOfYear = [] { throw VbError(5, "no calendar"); };

    EXPECT_EQ(mdlMain::Main(), mdlMain::StartResult::Failed);
    EXPECT_EQ(calls, QStringList({ "open", "splash", "unsplash" }));
    EXPECT_EQ(logTexts(log).last(), "Init tamrel failed, reason: no calendar");
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_TRUE(m_boxes.prompts[0].contains("-1"));
    EXPECT_TRUE(m_boxes.prompts[0].endsWith("no calendar"));
}

TEST_F(Startup, LanguageFlagsFollowTheTrimmedUpperCodeAndTheLibraryTheTrimmedOne)
{
    struct Case
    {
        const char* stored;
        bool rtl;
        bool reduceFont;
        const char* keyboard;
    } cases[] = {
        { "HEB", true, false, "0000040D" },
        { "heb ", true, false, "0000040D" },
        { "SPA", false, true, "00000409" },
        { " dut", false, true, "00000409" },
        { "ENG", false, false, "00000409" },
    };
    for (const Case& c : cases) {
        mdlMain::resetForTests();
        const QString file = QString(c.stored).trimmed();
        QFile::copy(path("prog/bin/HEB.dll"), path("prog/bin/") + file + ".dll");
        writeIni("[Installation]\nLanguageCode='" + QByteArray(c.stored) + "'\n");
        g_oIniFile.Initialize(iniPath(), false, false);
        mdlMain::startupSteps().openDatabases = [] { return mdlMain::DatabasesOpened::No; };
        mdlMain::InitTamrel();
        EXPECT_EQ(g_sLanguageCode, c.stored);
        EXPECT_EQ(gblnRTL, c.rtl) << c.stored;
        EXPECT_EQ(g_bExcelRightToLeft, c.rtl) << c.stored;
        EXPECT_EQ(g_bUseNickFont, c.rtl) << c.stored;
        EXPECT_EQ(g_bReduceReportFont, c.reduceFont) << c.stored;
        EXPECT_EQ(g_hKeyboardLayout, c.keyboard) << c.stored;
        // The widgets' locale: Hebrew under the Hebrew UI whatever the system's.
        EXPECT_EQ(QLocale(), c.rtl ? QLocale(QLocale::Hebrew, QLocale::Israel) : QLocale::system()) << c.stored;
        EXPECT_NE(g_hLangDll, nullptr) << c.stored;
        EXPECT_EQ(g_sHelpFile, g_sProgramFolder + "/bin/" + file + ".chm");
    }
}

// The language library is a file of bin/ named by a code of letters and digits: a code that is a
// path, or a library in bin/ that links to a file elsewhere, loads nothing and is refused as a
// missing library.
TEST_F(Startup, LanguageLibraryOutsideTheBinFolderIsNeverLoaded)
{
    QDir(m_dir.path()).mkpath("elsewhere");
    ASSERT_TRUE(QFile::copy(path("prog/bin/HEB.dll"), path("elsewhere/x.dll")));
    ASSERT_TRUE(QFile::link(path("elsewhere/x.dll"), path("prog/bin/LINKED.dll")));
    const QByteArray codes[] = { "../../elsewhere/x", "../bin/HEB", "LINKED", "HEB/../HEB", "HE.B" };
    for (const QByteArray& code : codes) {
        SCOPED_TRACE(code.toStdString());
        mdlMain::resetForTests();
        m_boxes.prompts.clear();
        writeIni("[Installation]\nLanguageCode='" + code + "'\n");
        QStringList calls;
        recordSteps(calls);
        EXPECT_EQ(mdlMain::Main(), mdlMain::StartResult::Failed);
        EXPECT_EQ(g_hLangDll, nullptr);
        ASSERT_EQ(m_boxes.prompts.size(), 1);
        EXPECT_TRUE(m_boxes.prompts[0].contains("The language library")) << m_boxes.prompts[0].toStdString();
        EXPECT_TRUE(m_boxes.prompts[0].contains("LanguageCode"));
        EXPECT_FALSE(calls.contains("open"));
    }
}

TEST_F(Startup, UnknownLanguageCodeIsRefusedNamingTheMissingLibrary)
{
    writeIni("[Installation]\nLanguageCode='XYZ'\n");
    QStringList calls;
    recordSteps(calls);
    EXPECT_EQ(mdlMain::Main(), mdlMain::StartResult::Failed);
    EXPECT_EQ(g_hLangDll, nullptr);
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_TRUE(m_boxes.prompts[0].contains(QDir::toNativeSeparators(path("prog/bin/XYZ.dll"))))
        << m_boxes.prompts[0].toStdString();
    EXPECT_TRUE(m_boxes.prompts[0].contains("LanguageCode"));
    EXPECT_FALSE(calls.contains("open")) << "nothing is opened without the UI texts";
    EXPECT_FALSE(calls.contains("main"));
}

// A language library that is no regular file, or a file far larger than a library, is not loaded:
// start-up refuses it at once, naming it, as it refuses a missing one (the loader would wait on a pipe).
TEST_F(Startup, ALanguageLibraryThatCannotBeReadIsRefusedAtOnce)
{
    writeIni("[Installation]\nLanguageCode='ENG'\n");
    for (const auto kind : testsupport::StandIn::kKinds) {
        const testsupport::StandIn standIn(kind, path("prog/bin/ENG.dll"));
        ASSERT_TRUE(standIn.made());
        SCOPED_TRACE(standIn.what());
        QStringList calls;
        recordSteps(calls);
        m_boxes.prompts.clear();
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(mdlMain::Main(), mdlMain::StartResult::Failed);
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(g_hLangDll, nullptr);
        ASSERT_EQ(m_boxes.count(), 1);
        EXPECT_TRUE(m_boxes.prompts[0].contains(QDir::toNativeSeparators(path("prog/bin/ENG.dll"))))
            << m_boxes.prompts[0].toStdString();
        EXPECT_FALSE(calls.contains("open")) << "nothing is opened without the UI texts";
        mdlMain::resetForTests();
    }
}

TEST_F(Startup, InstallationDefaultsAreHebrewInIsrael)
{
    writeIni("[General]\n");
    g_oIniFile.Initialize(iniPath(), false, false);
    g_bInIsrael = false;
    mdlMain::InitTamrel();
    EXPECT_EQ(g_sLanguageCode, "HEB");
    EXPECT_TRUE(g_bInIsrael);
    EXPECT_FALSE(g_bWomenIncluded);

    writeIni("[Installation]\nInIsrael='False'\nWomenIncluded='True'\nVersionMajor='2'\nVersionMinor='05'\n");
    mdlMain::InitTamrel();
    EXPECT_FALSE(g_bInIsrael);
    EXPECT_TRUE(g_bWomenIncluded);
    EXPECT_EQ(g_sVersionMajor + "." + g_sVersionMinor, "2.05");
}

TEST_F(Startup, PathGetsTheBinFolderWithoutLeadingSeparatorWhenBlank)
{
    for (const QString before : { "", "   " }) {
        qputenv("PATH", before.toLocal8Bit());
        mdlMain::AddBinFolderToPath();
        EXPECT_EQ(qEnvironmentVariable("PATH"), before + g_sProgramFolder + "/bin");
    }
    qputenv("PATH", "/usr/bin");
    mdlMain::AddBinFolderToPath();
    EXPECT_EQ(qEnvironmentVariable("PATH"), "/usr/bin:" + g_sProgramFolder + "/bin");
}

// The start and the exit delete the program's own layout files and nothing else: another file in the
// layout folder is kept, and a layout folder that is a link to a folder of the user's (notes, a budget,
// even a file named as a layout) is left as it is.
TEST_F(Startup, DeletingLayoutsRemovesOnlyTheProgramsOwnAndToleratesAMissingFolder)
{
    for (const QString& key : mdlDB::layoutKeys())
        touchLayout(key + ".txt");
    touchLayout("notes.txt");
    touchLayout("c.lay");
    mdlDB::DeleteReportControlSettings();
    EXPECT_EQ(
        QDir(path("prog/conf/ReportControlSettings")).entryList(QDir::Files), QStringList({ "c.lay", "notes.txt" }));
    // Whatever stands at a layout's name goes, so that it cannot hold up the next run: a pipe, a link
    // to a device, a link to a file elsewhere (the link, never the file).
    const QString folder = path("prog/conf/ReportControlSettings");
    ASSERT_EQ(mkfifo(QFile::encodeName(folder + "/MSEATS.txt").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", folder + "/MALY.txt"));
    QFile(path("logs/kept.txt")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(path("logs/kept.txt"), folder + "/MLIST.txt"));
    mdlDB::DeleteReportControlSettings();
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({ "c.lay", "notes.txt" }));
    EXPECT_TRUE(QFile::exists(path("logs/kept.txt")));
    QDir(path("prog/conf/ReportControlSettings")).removeRecursively();
    mdlDB::DeleteReportControlSettings();
    EXPECT_FALSE(QFileInfo::exists(path("prog/conf/ReportControlSettings")));

    // The layout folder as a link to the user's own folder: one start and its exit delete nothing there.
    const QString users = path("Documents");
    ASSERT_TRUE(QDir().mkpath(users));
    const QStringList own { "budget.xlsx", "MLIST.txt", "notes.odt" }; // in the order the folder lists them
    for (const QString& name : own)
        QFile(users + '/' + name).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(users, folder));
    writeIni("[Installation]\nLanguageCode='HEB'\n");
    QStringList calls;
    recordSteps(calls);
    EXPECT_EQ(mdlMain::Main(), mdlMain::StartResult::Running);
    mdlMain::CleanupOnExit();
    EXPECT_EQ(QDir(users).entryList(QDir::Files), own);
    EXPECT_TRUE(QFileInfo(folder).isSymLink());
}

TEST_F(Startup, SecondCopyStopsSilentlyRaisesTheFirstAndKeepsItsLayouts)
{
    QStringList asked;
    QThread thread;
    QObject context;
    context.moveToThread(&thread);
    thread.start();
    platform::win::InstanceGuard* first = nullptr;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            platform::win::InstanceGuard::setRaiseHandler([&asked](const QStringList& captions) {
                asked = captions;
                return true;
            });
            first = new platform::win::InstanceGuard("______haTAMREL___MUTEX", path("prog/db"));
            first->setInstallation(path("prog"));
            first->create();
        },
        Qt::BlockingQueuedConnection);
    ASSERT_TRUE(first->ownsLock());

    const QString log = path("logs/second.log");
    writeIni("[General]\nLogFile=" + log.toUtf8() + "\n");
    touchLayout("MACC.txt");
    QStringList calls;
    recordSteps(calls);

    EXPECT_EQ(mdlMain::Main(), mdlMain::StartResult::Ended);
    EXPECT_TRUE(m_boxes.prompts.isEmpty());
    EXPECT_EQ(calls, QStringList({ "close" })); // the clean-up ran, nothing else
    EXPECT_TRUE(QFile::exists(path("prog/conf/ReportControlSettings/MACC.txt")));
    EXPECT_FALSE(logTexts(log).contains("InitTamrel: Connecting to databases"));
    ASSERT_EQ(asked.size(), 4);
    // The captions the running copy's main window may bear: the program title alone, or with the
    // caption of a maximised list window.
    const QString title = QString::fromUtf8("התמרל");
    EXPECT_EQ(asked[0], title);
    EXPECT_EQ(asked[1], title + " - [" + QString::fromUtf8("הנהלת חשבונות") + "]");
    EXPECT_EQ(asked[2], title + " - [" + QString::fromUtf8("רשימת חברים") + "]");
    EXPECT_EQ(asked[3], title + " - [" + QString::fromUtf8("עליות לתורה") + "]");

    QMetaObject::invokeMethod(
        &context, [&] { delete first; }, Qt::BlockingQueuedConnection);
    platform::win::InstanceGuard::setRaiseHandler(nullptr);
    thread.quit();
    thread.wait();
}

TEST_F(Startup, ACopyOfAnotherSessionUserOrMachineHoldsTheInstallationAndIsNamed)
{
    // The first copy is another process of another session: its runtime folder is not ours, as on
    // another machine or for another user of a shared installation.
    QDir(m_dir.path()).mkpath("otherRuntime");
    QFile::setPermissions(path("otherRuntime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", path("otherRuntime"));
    QProcess first;
    first.setProcessEnvironment(environment);
    ASSERT_EQ(startCopy(first, path("prog")), "owner");

    writeIni("[Installation]\nLanguageCode='HEB'\n");
    touchLayout("MACC.txt");
    QStringList calls;
    recordSteps(calls);
    EXPECT_EQ(mdlMain::Main(), mdlMain::StartResult::Ended);
    EXPECT_EQ(calls, QStringList({ "close" })); // no database was opened
    EXPECT_TRUE(QFile::exists(path("prog/conf/ReportControlSettings/MACC.txt")));
    ASSERT_EQ(m_boxes.count(), 1);
    const QString prompt = m_boxes.prompts[0];
    EXPECT_TRUE(prompt.startsWith(QString::fromUtf8("התמרל כבר פתוחה בהתקנה זו אצל המשתמש "))) << prompt.toStdString();
    for (const QString& part :
        { qEnvironmentVariable("USER", "root"), QSysInfo::machineHostName(), QString::number(first.processId()) })
        EXPECT_TRUE(prompt.contains(part)) << part.toStdString();
    EXPECT_EQ(m_boxes.titles[0], QString::fromUtf8("התמרל"));

    // A copy that died holds nothing: the next start runs.
    first.kill();
    ASSERT_TRUE(first.waitForFinished());
    mdlMain::resetForTests();
    calls.clear();
    EXPECT_EQ(mdlMain::Main(), mdlMain::StartResult::Running);
    EXPECT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(calls, QStringList({ "open", "splash", "parash", "conf", "unsplash", "main" }));

    // And while this copy runs, a copy of another session is refused in turn.
    QProcess later;
    later.setProcessEnvironment(environment);
    EXPECT_EQ(startCopy(later, path("prog")), "refused");
    later.closeWriteChannel();
    ASSERT_TRUE(later.waitForFinished());
}

// A copy of another installation in this same session, whose database folder or database file this
// installation reaches by a symbolic link: the two share the lock of the database, and the running copy
// is of another installation, so it is never asked to bring its window forward; this copy is told who
// holds the database and where, and opens nothing. The same installation started twice still raises
// its own window (SecondCopyStopsSilentlyRaisesTheFirstAndKeepsItsLayouts).
TEST_F(Startup, ACopyOfAnotherInstallationInThisSessionReachedByALinkIsNamedAndNotRaised)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("first/db"));
    {
        QFile database(path("first/db/info1.tmr"));
        ASSERT_TRUE(database.open(QIODevice::WriteOnly));
    }
    struct Case
    {
        const char* what;
        QString link, target;
    };
    const Case cases[] = {
        { "the database folder is a link", path("prog/db"), path("first/db") },
        { "the database file is a link", path("prog/db/info1.tmr"), path("first/db/info1.tmr") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A link is removed itself, never what is in the folder it leads to.
        if (QFileInfo(path("prog/db")).isSymLink())
            ASSERT_TRUE(QFile::remove(path("prog/db")));
        else
            ASSERT_TRUE(QDir(path("prog/db")).removeRecursively());
        if (c.link.endsWith("info1.tmr")) {
            ASSERT_TRUE(QDir(m_dir.path()).mkpath("prog/db"));
        }
        ASSERT_EQ(::symlink(QFile::encodeName(c.target).constData(), QFile::encodeName(c.link).constData()), 0);

        // The first installation's copy runs in this session, listening for a later copy.
        QStringList asked;
        QThread thread;
        QObject context;
        context.moveToThread(&thread);
        thread.start();
        platform::win::InstanceGuard* first = nullptr;
        QMetaObject::invokeMethod(
            &context,
            [&] {
                platform::win::InstanceGuard::setRaiseHandler([&asked](const QStringList& captions) {
                    asked = captions;
                    return true;
                });
                first = new platform::win::InstanceGuard(
                    "______haTAMREL___MUTEX", path("first/db"), path("first/db/info1.tmr"));
                first->setInstallation(path("first"));
                first->create();
            },
            Qt::BlockingQueuedConnection);
        ASSERT_TRUE(first->ownsLock());

        mdlMain::resetForTests();
        m_boxes.prompts.clear();
        m_boxes.titles.clear();
        writeIni("[Installation]\nLanguageCode='HEB'\n");
        QStringList calls;
        recordSteps(calls);
        EXPECT_EQ(mdlMain::Main(), mdlMain::StartResult::Ended);
        EXPECT_EQ(calls, QStringList({ "close" })); // no database was opened
        EXPECT_TRUE(asked.isEmpty()) << "the other installation's window was raised";
        ASSERT_EQ(m_boxes.count(), 1);
        const QString prompt = m_boxes.prompts[0];
        EXPECT_TRUE(prompt.startsWith(QString::fromUtf8("התמרל כבר פתוחה בהתקנה אחרת, שבתיקייה ")))
            << prompt.toStdString();
        EXPECT_TRUE(prompt.contains(path("first"))) << prompt.toStdString();
        EXPECT_TRUE(prompt.contains(QString::number(QCoreApplication::applicationPid()))) << prompt.toStdString();

        QMetaObject::invokeMethod(
            &context, [&] { delete first; }, Qt::BlockingQueuedConnection);
        platform::win::InstanceGuard::setRaiseHandler(nullptr);
        thread.quit();
        thread.wait();
    }
}

// An installation whose main database is a link to another installation's (a second folder set up
// to share one database) takes the lock of the database it really opens: a copy on either is refused
// while a copy on the other runs; an installation with a database of its own is not held by them. A
// hard link is the same file under a second name in a folder of its own, and is held alike.
TEST_F(Startup, AnInstallationWhoseDatabaseIsALinkSharesTheLockOfTheDatabaseItOpens)
{
    for (const char* folder : { "first/db", "linked/db", "hard/db", "own/db" })
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(folder));
    for (const char* file : { "first/db/info1.tmr", "own/db/info1.tmr" }) {
        QFile database(path(file));
        ASSERT_TRUE(database.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::symlink(QFile::encodeName(path("first/db/info1.tmr")).constData(),
                  QFile::encodeName(path("linked/db/info1.tmr")).constData()),
        0);
    ASSERT_EQ(::link(QFile::encodeName(path("first/db/info1.tmr")).constData(),
                  QFile::encodeName(path("hard/db/info1.tmr")).constData()),
        0);
    const auto start = [this](QProcess& copy, const char* folder) { return startCopy(copy, path(folder)); };
    QProcess first, linked, hard, own;
    EXPECT_EQ(start(first, "first"), "owner");
    EXPECT_EQ(start(linked, "linked"), "refused");
    EXPECT_EQ(start(hard, "hard"), "refused");
    EXPECT_EQ(start(own, "own"), "owner");
    for (QProcess* copy : { &first, &linked, &hard, &own }) {
        copy->closeWriteChannel();
        EXPECT_TRUE(copy->waitForFinished());
    }

    // The other way round, killed: a copy on the hard link holds the first installation, and once it
    // died the first starts.
    QProcess onHardLink, again;
    EXPECT_EQ(start(onHardLink, "hard"), "owner");
    EXPECT_EQ(start(again, "first"), "refused");
    again.closeWriteChannel();
    EXPECT_TRUE(again.waitForFinished());
    onHardLink.kill();
    ASSERT_TRUE(onHardLink.waitForFinished());
    QProcess after;
    EXPECT_EQ(start(after, "first"), "owner");
    after.closeWriteChannel();
    EXPECT_TRUE(after.waitForFinished());
}

// The program started on an installation whose database is a hard link to one that a copy of another
// installation holds is refused with the notice that names that copy (user, machine, process) and its
// installation's folder, and opens no database.
TEST_F(Startup, ACopyOnAHardLinkToAHeldDatabaseIsToldAndOpensNothing)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("other/db"));
    {
        QFile database(path("prog/db/info1.tmr"));
        ASSERT_TRUE(database.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::link(QFile::encodeName(path("prog/db/info1.tmr")).constData(),
                  QFile::encodeName(path("other/db/info1.tmr")).constData()),
        0);
    QProcess holder;
    ASSERT_EQ(startCopy(holder, path("other")), "owner");

    writeIni("[Installation]\nLanguageCode='HEB'\n");
    QStringList calls;
    recordSteps(calls);
    EXPECT_EQ(mdlMain::Main(), mdlMain::StartResult::Ended);
    EXPECT_EQ(calls, QStringList({ "close" })); // no database was opened
    ASSERT_EQ(m_boxes.count(), 1);
    const QString prompt = m_boxes.prompts[0];
    EXPECT_TRUE(prompt.startsWith(QString::fromUtf8("התמרל כבר פתוחה בהתקנה אחרת, שבתיקייה "))) << prompt.toStdString();
    for (const QString& part : { path("other"), qEnvironmentVariable("USER", "root"), QSysInfo::machineHostName(),
             QString::number(holder.processId()) })
        EXPECT_TRUE(prompt.contains(part)) << part.toStdString();
    holder.closeWriteChannel();
    EXPECT_TRUE(holder.waitForFinished());
}

// A database that the settings name outside the installation is held as well: a copy whose DbPath
// names the file that another installation's copy holds is told the installation is held, by whom,
// and ends after opening; one whose DbPath names its own database under another name starts.
TEST_F(Startup, ACopyWhoseSettingsNameAHeldDatabaseIsToldAndEnds)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("other/db"));
    for (const char* file : { "other/db/info1.tmr", "prog/db/info1.tmr" }) {
        QFile database(path(file));
        ASSERT_TRUE(database.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::symlink(QFile::encodeName(path("prog/db/info1.tmr")).constData(),
                  QFile::encodeName(path("own.tmr")).constData()),
        0);
    QProcess holder;
    ASSERT_EQ(startCopy(holder, path("other")), "owner");

    struct Case
    {
        const char* what;
        QString database;
        mdlMain::StartResult result;
    };
    const Case cases[] = {
        { "another installation's database", path("other/db/info1.tmr"), mdlMain::StartResult::Ended },
        { "its own database by a link", path("own.tmr"), mdlMain::StartResult::Running },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mdlMain::resetForTests();
        m_boxes.prompts.clear();
        writeIni("[Installation]\nLanguageCode='HEB'\n[General]\nDbPath='" + QFile::encodeName(c.database) + "'\n");
        QStringList calls;
        recordSteps(calls);
        mdlMain::startupSteps().openDatabases = [&calls, &c] {
            g_sMainDbPath = c.database;
            return calls << "open", mdlMain::DatabasesOpened::Yes;
        };
        EXPECT_EQ(mdlMain::Main(), c.result);
        if (c.result == mdlMain::StartResult::Ended) {
            EXPECT_EQ(calls, QStringList({ "open", "close" }));
            ASSERT_EQ(m_boxes.count(), 1);
            // The copy that holds the database is named, as a copy of another installation with
            // its folder.
            EXPECT_TRUE(m_boxes.prompts[0].startsWith(QString::fromUtf8("התמרל כבר פתוחה בהתקנה אחרת, שבתיקייה ")))
                << m_boxes.prompts[0].toStdString();
            EXPECT_TRUE(m_boxes.prompts[0].contains(path("other"))) << m_boxes.prompts[0].toStdString();
            EXPECT_TRUE(m_boxes.prompts[0].contains(QString::number(holder.processId())))
                << m_boxes.prompts[0].toStdString();
        } else {
            EXPECT_EQ(m_boxes.count(), 0) << (m_boxes.count() ? m_boxes.prompts[0].toStdString() : "");
        }
    }
    g_sMainDbPath.clear();
    holder.closeWriteChannel();
    EXPECT_TRUE(holder.waitForFinished());
}
