#include "datafixture.h"
#include "lockholder.h"

#include "core/db/databasefiles.h"
#include "core/db/schema.h"

#include "core/errortext.h"
#include "core/fileerror.h"
#include "core/inifilewrapper.h"
#include "core/mdlmain.h"
#include "core/vbconv.h"
#include "core/vberror.h"
#include "platform/win/textdirection.h"
#include "tests/support/application.h"
#include "tests/support/damagedfile.h"
#include "tests/support/globalsguard.h"
#include "tests/support/pipepartner.h"
#include "tests/ui/screenshot.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>

using namespace mdlDB;

namespace {
class ConnectionTest : public DataTest
{
protected:
    ConnectionTest() { m_open = false; }
    void SetUp() override
    {
        DataTest::SetUp();
        QDir(m_dir.path()).mkpath(QStringLiteral("conf"));
        m_ini = m_dir.filePath(QStringLiteral("conf/Tamrel.ini"));
        QFile ini(m_ini);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[General]\r\n");
        ini.close();
        g_oIniFile.Initialize(m_ini, false, true);
        ASSERT_TRUE(g_oIniFile.bIsInitializedSuccessfully());
    }
    void TearDown() override
    {
        g_oIniFile.Clear();
        DataTest::TearDown();
    }
    // New, closed main and reports database files in place of the fixture's.
    void freshDatabaseFiles()
    {
        CloseMainDatabase();
        QFile::remove(DefaultMainDbPath());
        QFile::remove(ReportsDbPath());
        ASSERT_TRUE(CreateMainDatabaseFile(DefaultMainDbPath()));
        ASSERT_TRUE(CreateReportsDatabaseFile(ReportsDbPath()));
    }
    // A picture of the whole screen while start-up's message tells failure, under a Hebrew UI.
    void pictureAsStartUpTellsIt(const QString& failure, const QString& name)
    {
        if (qEnvironmentVariable("TAMREL_SCREENSHOTS").isEmpty())
            return;
        testsupport::ensureApp();
        const testsupport::GlobalsGuard keep(gblnRTL);
        gblnRTL = true;
        const auto told = m_messages.size();
        mdlMain::TellConnectionFailure(failure);
        ASSERT_EQ(m_messages.size(), told + 1);
        screenshotMessageOnScreen(m_messages.last(), m_buttons.last(), m_titles.last(), name);
    }
    void setDbPath(const QString& path)
    {
        ASSERT_TRUE(g_oIniFile.bSetValue(QStringLiteral("General"), QStringLiteral("DbPath"), path));
    }
    QString m_ini;
};
} // namespace

TEST_F(ConnectionTest, DefaultDatabaseOpensSilentlyWithoutDbPath)
{
    for (const QString& dbPath : { QString(), QStringLiteral("   ") }) {
        if (!dbPath.isNull())
            setDbPath(dbPath);
        ASSERT_TRUE(OpenDatabases());
        EXPECT_EQ(g_sMainDbPath, QFileInfo(DefaultMainDbPath()).absoluteFilePath());
        EXPECT_TRUE(m_messages.isEmpty());
        EXPECT_TRUE(gdbReports->tableExists(QStringLiteral("MembersReport")));
        CloseMainDatabase();
    }
}

TEST_F(ConnectionTest, BadDbPathFallsBackToTheDefaultWithAMessage)
{
    QFile junk(m_dir.filePath(QStringLiteral("junk.tmr")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("junk");
    junk.close();
    auto noMembers = db::Database::create(m_dir.filePath(QStringLiteral("empty.tmr")));
    noMembers->close();
    for (const QString& bad : { m_dir.filePath(QStringLiteral("missing.tmr")),
             m_dir.filePath(QStringLiteral("junk.tmr")), m_dir.filePath(QStringLiteral("empty.tmr")) }) {
        setDbPath(bad);
        QString notice;
        ASSERT_TRUE(OpenDatabases(nullptr, &notice)) << bad.toStdString();
        EXPECT_EQ(g_sMainDbPath, QFileInfo(DefaultMainDbPath()).absoluteFilePath());
        EXPECT_TRUE(notice.startsWith(mdlParashot::GetResString(3147))) << notice.toStdString();
        EXPECT_TRUE(m_messages.isEmpty()) << "start-up shows the notice";
        CloseMainDatabase();
    }
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("missing.tmr")))) << "a missing file is never created";
}

TEST_F(ConnectionTest, ABusyFileIsToldFromAMissingForeignOrDamagedOne)
{
    const auto file = [&](const char* name) { return m_dir.filePath(QString::fromLatin1(name)); };
    QFile junk(file("junk.tmr"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(8192, '\x7f'));
    junk.close();
    db::Database::create(file("empty.tmr"))->close();
    QDir(m_dir.path()).mkpath(QStringLiteral("folder.tmr"));
    for (const char* name : { "good.tmr", "busy.tmr", "damaged.tmr" })
        ASSERT_TRUE(CreateMainDatabaseFile(file(name)));
    {
        // The schema page overwritten past the file's header.
        QFile damaged(file("damaged.tmr"));
        ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
        damaged.seek(100);
        damaged.write(QByteArray(3996, '\x5a'));
    }
    LockHolder holder(file("busy.tmr"));

    const struct
    {
        QString path;
        DbFileState state;
        MainDbChoice choice;
    } cases[] = {
        { QString(), DbFileState::Missing, MainDbChoice::Default },
        { QStringLiteral("   "), DbFileState::Missing, MainDbChoice::Default },
        { file("missing.tmr"), DbFileState::Missing, MainDbChoice::DefaultWithNotice },
        { file("folder.tmr"), DbFileState::Missing, MainDbChoice::DefaultWithNotice },
        { file("junk.tmr"), DbFileState::Foreign, MainDbChoice::DefaultWithNotice },
        { file("empty.tmr"), DbFileState::Foreign, MainDbChoice::DefaultWithNotice },
        { file("good.tmr"), DbFileState::Usable, MainDbChoice::Configured },
        { file("busy.tmr"), DbFileState::Busy, MainDbChoice::Wait },
        { file("damaged.tmr"), DbFileState::Damaged, MainDbChoice::Refuse },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(ProbeDatabaseFile(c.path, 300), c.state);
        EXPECT_LT(clock.elapsed(), 3000) << "a trial waits only as long as it is told";
        EXPECT_EQ(ChooseMainDatabase(c.path, c.state), c.choice);
    }
    // The decision alone, for the states the files above do not give.
    EXPECT_EQ(ChooseMainDatabase(file("x.tmr"), DbFileState::Unreadable), MainDbChoice::Refuse);
    EXPECT_EQ(ChooseMainDatabase(QString(), DbFileState::Busy), MainDbChoice::Default);
    EXPECT_FALSE(QFile::exists(file("missing.tmr"))) << "a trial never creates a file";
}

TEST_F(ConnectionTest, ALockedConfiguredFileIsWaitedForNotReplacedByTheLocalOne)
{
    const QString shared = m_dir.filePath(QStringLiteral("shared.tmr"));
    ASSERT_TRUE(CreateMainDatabaseFile(shared));
    setDbPath(shared);
    {
        LockHolder holder(shared);
        QString failure, notice, busyFile;
        EXPECT_EQ(OpenDatabasesUnlessBusy(&failure, &notice, &busyFile, 300), OpenOutcome::Busy);
        EXPECT_EQ(busyFile, shared);
        EXPECT_TRUE(notice.isEmpty()) << "a busy file is not an invalid path";
        EXPECT_TRUE(!gdbMain || !gdbMain->isOpen()) << "no other file is opened meanwhile";
        // The caller that does not wait is told the file is locked, and nothing else opens.
        EXPECT_FALSE(OpenDatabases(&failure, &notice));
        EXPECT_TRUE(notice.isEmpty());
        EXPECT_TRUE(failure.startsWith(mdlGUI::FillPath(mdlParashot::GetResString(3953), shared, 1)))
            << failure.toStdString();
    }
    // Once the other program lets go, the configured file opens.
    QString notice, busyFile;
    EXPECT_EQ(OpenDatabasesUnlessBusy(nullptr, &notice, &busyFile, 300), OpenOutcome::Opened);
    EXPECT_EQ(g_sMainDbPath, QFileInfo(shared).absoluteFilePath());
    EXPECT_TRUE(notice.isEmpty());
}

TEST_F(ConnectionTest, TheFallbackNoticeSaysWhyAndWhichFileIsOpen)
{
    const QString missing = m_dir.filePath(QStringLiteral("gone/info1.tmr"));
    setDbPath(missing);
    QString notice;
    ASSERT_TRUE(OpenDatabases(nullptr, &notice));
    EXPECT_TRUE(notice.startsWith(mdlParashot::GetResString(3147)));
    EXPECT_TRUE(notice.contains(mdlGUI::FillPath(mdlParashot::GetResString(3950), missing, 1)));
    EXPECT_TRUE(notice.contains(
        mdlGUI::FillPath(mdlParashot::GetResString(3971), QFileInfo(DefaultMainDbPath()).absoluteFilePath(), 1)))
        << notice.toStdString();
}

// A configured path that is there but is no regular file (a pipe, a folder) is told as what it is,
// not as missing, and the local database opens; nothing waits on the pipe.
TEST_F(ConnectionTest, AConfiguredPathThatIsNoRegularFileIsToldAsSuch)
{
    const QString fifo = m_dir.filePath(QStringLiteral("pipe.tmr"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = m_dir.filePath(QStringLiteral("folder.tmr"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& path : { fifo, folder }) {
        SCOPED_TRACE(path.toStdString());
        CloseMainDatabase();
        setDbPath(path);
        QString notice;
        ASSERT_TRUE(OpenDatabases(nullptr, &notice));
        EXPECT_TRUE(notice.contains(mdlGUI::FillPath(mdlParashot::GetResString(3998), path, 1)))
            << notice.toStdString();
        EXPECT_FALSE(notice.contains(mdlParashot::GetResString(3950).left(6)));
        EXPECT_EQ(g_sMainDbPath, QFileInfo(DefaultMainDbPath()).absoluteFilePath());
    }
}

// The program's own database files, where a pipe (whose writer comes only after three seconds) or a
// folder stands at their names: the start tells each as what it is, no regular file, naming it,
// never as a file that does not exist, and waits on nothing.
TEST_F(ConnectionTest, ADatabaseFileThatIsNoRegularFileIsToldAsSuch)
{
    for (const QString& path : { DefaultMainDbPath(), ReportsDbPath() }) {
        for (const bool pipe : { true, false }) {
            SCOPED_TRACE((path + (pipe ? " as a pipe" : " as a folder")).toStdString());
            ASSERT_NO_FATAL_FAILURE(freshDatabaseFiles());
            QFile::remove(path);
            std::optional<testsupport::PipePartner> writer;
            if (pipe) {
                ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
                writer.emplace(path, testsupport::PipePartner::Writer);
            } else {
                ASSERT_TRUE(QDir().mkpath(path));
            }
            QElapsedTimer clock;
            clock.start();
            QString failure;
            EXPECT_FALSE(OpenDatabases(&failure));
            EXPECT_LT(clock.elapsed(), 2000);
            EXPECT_TRUE(failure.startsWith(mdlGUI::FillPath(mdlParashot::GetResString(3998), path, 1)))
                << failure.toStdString();
            EXPECT_FALSE(failure.contains(mdlParashot::GetResString(3950).left(6))) << failure.toStdString();
            if (pipe && path == DefaultMainDbPath())
                pictureAsStartUpTellsIt(failure, QStringLiteral("database-pipe-not-regular"));
            writer.reset();
            QFile::remove(path);
            QDir(path).removeRecursively();
        }
    }
    ASSERT_NO_FATAL_FAILURE(freshDatabaseFiles());
}

// A reports database whose working table's name is held by something else (a view, an index) is a
// foreign file: refused naming it, in the UI language, as a foreign main database is.
TEST_F(ConnectionTest, AReportsDatabaseWithoutItsWorkingTablesIsToldNamingTheFile)
{
    const char* crafted[] = {
        "CREATE VIEW MembersReport AS SELECT 1 AS x",
        "CREATE TABLE Other (a INTEGER); CREATE INDEX MembersReport ON Other (a)",
    };
    for (const char* sql : crafted) {
        SCOPED_TRACE(sql);
        CloseMainDatabase();
        QFile::remove(ReportsDbPath());
        {
            auto reports = db::Database::create(ReportsDbPath());
            for (const QString& statement : QString::fromLatin1(sql).split(u';'))
                reports->Execute(statement.trimmed());
            reports->close();
        }
        QString failure;
        EXPECT_FALSE(OpenDatabases(&failure));
        EXPECT_TRUE(failure.startsWith(mdlGUI::FillPath(mdlParashot::GetResString(3951), ReportsDbPath(), 1)))
            << failure.toStdString();
        EXPECT_TRUE(failure.contains(QStringLiteral("MembersReport"))) << "the engine's own words follow";
    }
}

// A main database whose program table's name is held by something else (Members a view, Seat an
// index) is a foreign file: refused at start-up naming it, in the UI language, as a reports
// database is; a configured one gives way to the local database with the same words.
TEST_F(ConnectionTest, AMainDatabaseWhoseProgramTablesAreNoTablesIsToldNamingTheFile)
{
    const struct
    {
        const char* sql;
        const char* name; // the table the engine's own words name
    } crafted[] = {
        { "DROP TABLE Members; CREATE TABLE MembersData (MemberID INTEGER, Family TEXT); "
          "CREATE VIEW Members AS SELECT * FROM MembersData",
            "Members" },
        { "DROP TABLE Seat; CREATE TABLE Other (a INTEGER); CREATE INDEX Seat ON Other (a)", "Seat" },
    };
    const QString configured = m_dir.filePath(QStringLiteral("configured.tmr"));
    for (const auto& c : crafted) {
        SCOPED_TRACE(c.sql);
        ASSERT_NO_FATAL_FAILURE(freshDatabaseFiles());
        QFile::remove(configured);
        ASSERT_TRUE(CreateMainDatabaseFile(configured));
        for (const QString& path : { DefaultMainDbPath(), configured }) {
            auto main = db::Database::open(path);
            for (const QString& statement : QString::fromLatin1(c.sql).split(u';'))
                main->Execute(statement.trimmed());
            main->close();
        }
        const QString foreign = mdlGUI::FillPath(mdlParashot::GetResString(3951), DefaultMainDbPath(), 1);
        QString failure;
        EXPECT_FALSE(OpenDatabases(&failure));
        EXPECT_TRUE(failure.startsWith(foreign)) << failure.toStdString();
        EXPECT_TRUE(failure.contains(QString::fromLatin1(c.name))) << "the engine's own words follow";

        // The configured file is told the same way; the local database, made sound again, opens.
        CloseMainDatabase();
        QFile::remove(DefaultMainDbPath());
        ASSERT_TRUE(CreateMainDatabaseFile(DefaultMainDbPath()));
        setDbPath(configured);
        QString notice;
        EXPECT_TRUE(OpenDatabases(&failure, &notice)) << failure.toStdString();
        EXPECT_TRUE(notice.contains(mdlGUI::FillPath(mdlParashot::GetResString(3951), configured, 1)))
            << notice.toStdString();
        EXPECT_EQ(g_sMainDbPath, QFileInfo(DefaultMainDbPath()).absoluteFilePath());
        CloseMainDatabase();
        setDbPath(QString());
    }
}

TEST_F(ConnectionTest, ADamagedFileIsRefusedBeforeAnythingIsWrittenToIt)
{
    const auto fill = [](const QString& path, const QString& table) {
        auto database = db::Database::open(path);
        db::WriteTransaction txn(*database);
        for (int i = 0; i < 3000; ++i)
            database->Execute(QStringLiteral("INSERT INTO %1 (Family, FirstName) VALUES (?, ?)").arg(table),
                { QStringLiteral("Family%1").arg(i), QString(60, QChar(u'x')) });
        txn.commit();
    };
    const struct
    {
        const char* what;
        QString file;
        QString table; // a table of the file with Family and FirstName columns
        int told; // restore it from a backup; make the reports database anew
    } cases[] = {
        { "main database", DefaultMainDbPath(), QStringLiteral("Members"), 3970 },
        { "reports database", ReportsDbPath(), QStringLiteral("MembersReport"), 4218 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(freshDatabaseFiles());
        {
            auto members = db::Database::open(DefaultMainDbPath());
            members->Execute(QStringLiteral("INSERT INTO Members (Family, lng2) VALUES ('A', NULL)"));
        }
        fill(c.file, c.table);
        ASSERT_TRUE(testsupport::damageMiddlePage(c.file));
        ASSERT_TRUE(testsupport::integrityCheckFindsDamage(c.file)) << "the fixture damages the file";
        const QByteArray mainBefore = testsupport::fileHash(DefaultMainDbPath());
        const QByteArray reportsBefore = testsupport::fileHash(ReportsDbPath());

        QString failure;
        EXPECT_FALSE(OpenDatabases(&failure));
        EXPECT_TRUE(failure.startsWith(mdlGUI::FillPath(mdlParashot::GetResString(c.told), c.file, 1)))
            << failure.toStdString();
        // What start-up would write next does nothing without an open database.
        if (gdbMain)
            RunStartupDataFixes(*gdbMain);
        CloseMainDatabase();
        EXPECT_EQ(testsupport::fileHash(DefaultMainDbPath()), mainBefore) << "nothing is written to the main database";
        EXPECT_EQ(testsupport::fileHash(ReportsDbPath()), reportsBefore)
            << "nothing is written to the reports database";
    }
}

TEST_F(ConnectionTest, NothingIsWrittenToAnOpenedFileUntilItsCheckHasEnded)
{
    const struct
    {
        const char* what;
        QString damaged; // empty: both files are sound
    } cases[] = {
        { "sound files", QString() },
        { "damaged main database", DefaultMainDbPath() },
        { "damaged reports database", ReportsDbPath() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(freshDatabaseFiles());
        {
            auto main = db::Database::open(DefaultMainDbPath());
            db::WriteTransaction txn(*main);
            main->Execute(QStringLiteral("INSERT INTO Members (Family, lng2) VALUES ('A', NULL)"));
            // Pages of a table that start-up does not read, so that only the check meets the damage.
            for (int i = 0; i < 3000; ++i)
                main->Execute(QStringLiteral("INSERT INTO Yortzite (MemberID, Comment) VALUES (?, ?)"),
                    { i, QString(90, QChar(u'x')) });
            txn.commit();
            // A table that a newer program adds to the reports database.
            auto reports = db::Database::open(ReportsDbPath());
            reports->dropTable(QStringLiteral("MembersReport"));
            reports->createTable(
                { QStringLiteral("OtherReport"), { { QStringLiteral("Family"), db::FieldType::Text, 60 } }, {} });
            db::WriteTransaction fill(*reports);
            for (int i = 0; i < 3000; ++i)
                reports->Execute(
                    QStringLiteral("INSERT INTO OtherReport (Family) VALUES (?)"), { QString(60, QChar(u'y')) });
            fill.commit();
        }
        if (!c.damaged.isEmpty()) {
            ASSERT_TRUE(testsupport::damageMiddlePage(c.damaged));
        }
        const QByteArray mainBefore = testsupport::fileHash(DefaultMainDbPath());
        const QByteArray reportsBefore = testsupport::fileHash(ReportsDbPath());

        QString failure;
        ASSERT_EQ(OpenDatabasesUnlessBusy(&failure, nullptr, nullptr), OpenOutcome::Opened) << failure.toStdString();
        // What start-up reads and tries before the check: every write is refused by the engine.
        EXPECT_EQ(lngClearNull(*gdbMain->lookup(QStringLiteral("Select Count(*) from Members")), -1), 1);
        try {
            gdbMain->Execute(QStringLiteral("UPDATE Members SET Family = 'B'"));
            ADD_FAILURE() << "a write before the check went through";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.code() & 0xff, 8) << "read-only: " << e.what();
        }
        EXPECT_THROW({ db::WriteTransaction txn(*gdbReports); }, db::DbError);
        RunStartupDataFixes(*gdbMain);
        EXPECT_FALSE(gdbReports->tableExists(QStringLiteral("MembersReport")));
        EXPECT_EQ(testsupport::fileHash(DefaultMainDbPath()), mainBefore)
            << "nothing reached the main database before the check";
        EXPECT_EQ(testsupport::fileHash(ReportsDbPath()), reportsBefore)
            << "nothing reached the reports database before the check";

        const bool sound = CheckDatabasesBeforeWriting(&failure);
        if (c.damaged.isEmpty()) {
            ASSERT_TRUE(sound) << failure.toStdString();
            EXPECT_TRUE(gdbReports->tableExists(QStringLiteral("MembersReport"))) << "the first write, after the check";
            RunStartupDataFixes(*gdbMain);
            EXPECT_EQ(lngClearNull(*gdbMain->lookup(QStringLiteral("Select lng2 from Members")), -1), 2);
            continue;
        }
        EXPECT_FALSE(sound);
        const int told = c.damaged == ReportsDbPath() ? 4218 : 3970;
        EXPECT_TRUE(failure.startsWith(mdlGUI::FillPath(mdlParashot::GetResString(told), c.damaged, 1)))
            << failure.toStdString();
        EXPECT_FALSE(gdbMain && gdbMain->isOpen()) << "the damaged files are left at once";
        if (gdbMain)
            RunStartupDataFixes(*gdbMain);
        EXPECT_EQ(testsupport::fileHash(DefaultMainDbPath()), mainBefore) << "nothing is written to the main database";
        EXPECT_EQ(testsupport::fileHash(ReportsDbPath()), reportsBefore)
            << "nothing is written to the reports database";
    }
}

// A damaged file that the check finds a hundred problems in is told with its count and the first
// three (the log holds them all when there is one), so that the message fits the screen; the reports
// database, which holds only working tables, is told to be made anew by the database tool, named
// with its folder, and is then opened as a sound one.
TEST_F(ConnectionTest, ADamagedFileIsToldWithAFewOfItsProblemsAndWhatMendsIt)
{
    const QString tool = QDir(g_sProgramFolder).filePath(QStringLiteral("TamrelMakeDb"));
    const QString command = platform::win::leftToRightName(
        QDir::toNativeSeparators(tool) + u' ' + QDir::toNativeSeparators(QFileInfo(ReportsDbPath()).absolutePath()));
    const QString log = m_dir.filePath(QStringLiteral("tamrel.log"));
    const struct
    {
        const char* what;
        QString file;
        QString table;
        QString column; // a text column of 30 characters or more
        QString logFile;
        QStringList firstLines; // the text that tells what to do with the file, then the count
    } cases[] = {
        { "main database", DefaultMainDbPath(), QStringLiteral("Yortzite"), QStringLiteral("Comment"), QString(),
            { mdlGUI::FillPath(mdlParashot::GetResString(3970), DefaultMainDbPath(), 1), QString(),
                mdlGUI::FillSubject(mdlGUI::FillSubject(mdlParashot::GetResString(4219), "100", 1), "3", 2) } },
        { "reports database with a log", ReportsDbPath(), QStringLiteral("MembersReport"), QStringLiteral("Family"),
            log,
            { mdlGUI::FillPath(mdlParashot::GetResString(4218), ReportsDbPath(), 1), command, QString(),
                mdlGUI::FillPath(
                    mdlGUI::FillSubject(mdlGUI::FillSubject(mdlParashot::GetResString(4203), "100", 1), "3", 2), log,
                    3) } },
    };
    const testsupport::GlobalsGuard keep(g_sLogFile);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(freshDatabaseFiles());
        QFile::remove(log);
        g_sLogFile = c.logFile;
        {
            auto database = db::Database::open(c.file);
            db::WriteTransaction txn(*database);
            for (int i = 0; i < 3000; ++i)
                database->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(c.table, c.column),
                    { QString(30, QChar(u'y')) });
            txn.commit();
        }
        ASSERT_TRUE(testsupport::damageEveryTablePage(c.file));

        QString failure;
        EXPECT_FALSE(OpenDatabases(&failure));
        const QStringList lines = failure.split(QStringLiteral("\r\n"));
        pictureAsStartUpTellsIt(failure, QStringLiteral("damaged-%1").arg(QFileInfo(c.file).baseName()));
        ASSERT_EQ(lines.size(), c.firstLines.size() + 3) << failure.toStdString();
        EXPECT_EQ(lines.mid(0, c.firstLines.size()), c.firstLines);
        for (const QString& problem : lines.mid(c.firstLines.size()))
            EXPECT_TRUE(problem.startsWith(QStringLiteral("On tree page "))) << problem.toStdString();
        QFile written(log);
        if (!c.logFile.isEmpty() && written.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(QString::fromUtf8(written.readAll()).count(QStringLiteral("On tree page ")), 100)
                << "every problem is in the log";
        } else {
            EXPECT_TRUE(c.logFile.isEmpty()) << "the log is written";
        }
        CloseMainDatabase();
    }

    // What the message says mends the reports database: the file moved away and the database tool
    // run on its folder make a sound one that the program opens.
    ASSERT_TRUE(QFile::rename(ReportsDbPath(), ReportsDbPath() + QStringLiteral(".damaged")));
    QProcess makeDb;
    makeDb.start(QStringLiteral(TAMREL_DIST_DIR "/TamrelMakeDb"), { QFileInfo(ReportsDbPath()).absolutePath() });
    ASSERT_TRUE(makeDb.waitForFinished(60000));
    EXPECT_EQ(makeDb.exitCode(), 0) << makeDb.readAllStandardError().toStdString();
    QFile::remove(DefaultMainDbPath());
    ASSERT_TRUE(CreateMainDatabaseFile(DefaultMainDbPath()));
    QString failure;
    EXPECT_TRUE(OpenDatabases(&failure)) << failure.toStdString();
}

// A path longer than the settings file gives back is read only in part: where that part names another
// good database, that database is not opened; the notice names the part read and the limit, and the
// local database opens. A path of exactly the longest length read opens as configured.
TEST_F(ConnectionTest, ADbPathLongerThanAReadGivesBackOpensNoOtherFile)
{
    const QString other = m_dir.filePath(QStringLiteral("other.tmr"));
    ASSERT_TRUE(CreateMainDatabaseFile(other));
    const QString folder = m_dir.path() + QLatin1Char('/');
    const qsizetype pad = IniFileWrapper::kLongestValue - folder.size() - QStringLiteral("other.tmr").size();
    ASSERT_GT(pad, 0);
    const QString whole = folder + QString(pad % 2, QLatin1Char('/')) + QStringLiteral("./").repeated(pad / 2)
        + QStringLiteral("other.tmr");
    ASSERT_EQ(whole.size(), IniFileWrapper::kLongestValue);
    for (const bool longer : { false, true }) {
        SCOPED_TRACE(longer ? "longer" : "longest read whole");
        CloseMainDatabase();
        setDbPath(longer ? whole + QStringLiteral("ZZZZ") : whole);
        QString notice;
        ASSERT_TRUE(OpenDatabases(nullptr, &notice));
        if (longer) {
            EXPECT_EQ(g_sMainDbPath, QFileInfo(DefaultMainDbPath()).absoluteFilePath());
            EXPECT_TRUE(notice.contains(
                mdlGUI::FillSubject(mdlGUI::FillPath(mdlParashot::GetResString(4695),
                                        QDir::toNativeSeparators(QFileInfo(whole).absoluteFilePath()), 1),
                    QString::number(IniFileWrapper::kLongestValue), 2)))
                << notice.toStdString();
        } else {
            EXPECT_EQ(g_sMainDbPath, QFileInfo(other).absoluteFilePath());
            EXPECT_TRUE(notice.isEmpty()) << notice.toStdString();
        }
    }
}

// A path of exactly bytes bytes under folder, in folders of Hebrew letters (two bytes each) and one
// Latin letter where an odd byte is left.
QString deepPath(const QString& folder, qsizetype bytes)
{
    const QString name = QStringLiteral("/info1.tmr");
    QString path = folder;
    qsizetype left = bytes - folder.toUtf8().size() - name.size();
    while (left > 0) {
        // A folder of at most 201 bytes with its slash, never leaving a single byte for the next.
        qsizetype part = left <= 201 ? left : (left - 201 == 1 ? 199 : 201);
        const qsizetype letters = (part - 1) / 2;
        path += u'/' + QString(letters, QChar(0x05E9)) + ((part - 1) % 2 ? QStringLiteral("d") : QString());
        left -= part;
    }
    return path + name;
}

// A database path longer than the engine opens, in bytes of the path as the engine takes it (Hebrew
// folders, or a short link that leads deep), is told at start in the UI language naming the limit, and
// never blamed on write protection: one the settings name opens the local database with the notice;
// the installation's own database that deep is refused with it. A path of exactly the limit opens as
// configured.
TEST_F(ConnectionTest, ADatabasePathLongerThanTheEngineOpensIsToldNamingTheLimit)
{
    const qsizetype longest = db::longestFilePathBytes();
    ASSERT_EQ(LongestDbPathBytes(), longest) << "the engine's limit is the smaller";
    const QString good = m_dir.filePath(QStringLiteral("good.tmr"));
    ASSERT_TRUE(CreateMainDatabaseFile(good));
    const QString deep = deepPath(m_dir.path(), longest + 1);
    const QString deepest = deepPath(m_dir.path() + QStringLiteral("/x"), longest);
    for (const QString& file : { deep, deepest }) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        ASSERT_TRUE(QFile::copy(good, file));
    }
    ASSERT_EQ(deep.toUtf8().size(), longest + 1);
    ASSERT_EQ(deepest.toUtf8().size(), longest);
    ASSERT_LT(deep.size(), longest) << "in characters it is shorter";
    const QString link = m_dir.filePath(QStringLiteral("link.tmr"));
    ASSERT_TRUE(QFile::link(deep, link));

    struct Case
    {
        const char* what;
        QString configured;
        bool opens;
    };
    const Case cases[] = {
        { "one byte longer", deep, false },
        { "a short link that leads there", link, false },
        { "the longest", deepest, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CloseMainDatabase();
        setDbPath(c.configured);
        QString notice;
        ASSERT_TRUE(OpenDatabases(nullptr, &notice));
        if (c.opens) {
            EXPECT_EQ(g_sMainDbPath, c.configured);
            EXPECT_TRUE(notice.isEmpty()) << notice.toStdString();
            continue;
        }
        EXPECT_EQ(g_sMainDbPath, QFileInfo(DefaultMainDbPath()).absoluteFilePath());
        const QString told = mdlGUI::FillSubject(
            mdlGUI::FillPath(mdlParashot::GetResString(4731), QDir::toNativeSeparators(c.configured), 1),
            QString::number(longest), 2);
        EXPECT_TRUE(notice.startsWith(mdlParashot::GetResString(3147))) << notice.toStdString();
        EXPECT_TRUE(notice.contains(told)) << notice.toStdString();
    }

    // The installation's own database that deep: refused, told as too long, not as write protection.
    CloseMainDatabase();
    setDbPath(QString());
    // An installation folder whose db/info1.tmr is one byte longer than the engine opens.
    const QString folder = QFileInfo(deepPath(m_dir.filePath(QStringLiteral("inst")), longest - 2)).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/db")));
    ASSERT_TRUE(QFile::copy(good, folder + QStringLiteral("/db/info1.tmr")));
    g_sProgramFolder = folder;
    QString failure;
    EXPECT_FALSE(OpenDatabases(&failure));
    ASSERT_EQ(DefaultMainDbPath().toUtf8().size(), longest + 1);
    const QString told = mdlGUI::FillSubject(
        mdlGUI::FillPath(mdlParashot::GetResString(4731), DefaultMainDbPath(), 1), QString::number(longest), 2);
    EXPECT_TRUE(failure.startsWith(told)) << failure.toStdString();
    EXPECT_FALSE(failure.contains(mdlParashot::GetResString(3952).section(u' ', 3))) << failure.toStdString();
    pictureAsStartUpTellsIt(failure, QStringLiteral("start-database-path-too-long"));
    g_sProgramFolder = m_dir.path();
}

TEST_F(ConnectionTest, DbPathNamingAnotherGoodDatabase)
{
    const QString other = m_dir.filePath(QStringLiteral("elsewhere.tmr"));
    ASSERT_TRUE(CreateMainDatabaseFile(other));
    setDbPath(other);
    ASSERT_TRUE(OpenDatabases());
    EXPECT_EQ(g_sMainDbPath, QFileInfo(other).absoluteFilePath());
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_TRUE(gdbMain->isOpen());
}

TEST_F(ConnectionTest, MissingOrDamagedDefaultFails)
{
    QFile::remove(DefaultMainDbPath());
    EXPECT_FALSE(OpenDatabases());
    EXPECT_FALSE(QFile::exists(DefaultMainDbPath()));
    QFile damaged(DefaultMainDbPath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(8192, '\x7f'));
    damaged.close();
    EXPECT_FALSE(OpenDatabases());
    EXPECT_FALSE(TryOpenDatabase(DefaultMainDbPath()));
    EXPECT_FALSE(TryOpenDatabase(QStringLiteral("  ")));
}

TEST_F(ConnectionTest, AFailedOpenNamesTheFileAndTheReasonInTheUiLanguage)
{
    const QString main = DefaultMainDbPath();
    const auto reasonFor
        = [&](int textId, const QString& file) { return mdlGUI::FillPath(mdlParashot::GetResString(textId), file, 1); };
    const struct
    {
        const char* what;
        QByteArray contents; // empty: no file at all
        bool exists;
        int textId;
    } cases[] = {
        { "missing", {}, false, 3950 },
        { "not a database", QByteArray(8192, '\x7f'), true, 3951 },
        { "truncated to nothing", {}, true, 3951 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CloseMainDatabase();
        QFile::remove(main);
        if (c.exists) {
            QFile file(main);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.contents);
        }
        QString failure;
        EXPECT_FALSE(OpenDatabases(&failure));
        EXPECT_TRUE(failure.startsWith(reasonFor(c.textId, main))) << failure.toStdString();
        EXPECT_FALSE(mdlParashot::GetResString(c.textId).isEmpty());
    }
}

TEST(UserErrorText, CommonCausesReadInTheUiLanguageAndKeepTheEngineText)
{
    if (!g_hLangDll)
        g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
    ASSERT_NE(g_hLangDll, nullptr);
    g_sMainDbPath = QStringLiteral("/data/info1.tmr");
    const auto ui
        = [](int textId, const QString& file) { return mdlGUI::FillPath(mdlParashot::GetResString(textId), file, 1); };
    const struct
    {
        std::function<void()> raise;
        QString expected; // the start of the shown text
        QString engine; // what follows for the log
    } cases[] = {
        { [] { throw db::DbError("attempt to write a readonly database", 8); }, ui(3952, "/data/info1.tmr"),
            "attempt to write a readonly database" },
        { [] { throw db::DbError("database or disk is full", 13); }, ui(3954, "/data/info1.tmr"),
            "database or disk is full" },
        { [] { throw db::DbError("database is locked", 5); }, ui(3953, "/data/info1.tmr"), "database is locked" },
        { [] { throw db::DbError("disk I/O error", 10); }, ui(4045, "/data/info1.tmr"), "disk I/O error" },
        { [] { throw db::DbError("disk I/O error", 266); }, ui(4045, "/data/info1.tmr"), "disk I/O error" },
        { [] {
             throw db::DbError("The field is too small to accept the amount of data you attempted to add. Try "
                               "inserting or pasting less data. (Family)");
         },
            mdlGUI::FillSubject(mdlParashot::GetResString(3955), "Family", 1), "The field is too small" },
        { [] { throw std::runtime_error("step: attempt to write a readonly database"); }, ui(3952, "/data/info1.tmr"),
            "step: attempt to write" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        try {
            c.raise();
            FAIL() << "nothing thrown";
        } catch (const std::exception& e) {
            const QString shown = userErrorText(e);
            EXPECT_TRUE(shown.startsWith(c.expected + "\r\n\r\n")) << shown.toStdString();
            EXPECT_TRUE(shown.contains(c.engine)) << shown.toStdString();
        }
    }
    // A failure of our own is told in the UI language alone, its English text left to the log: a file
    // not written, by its cause or as a file not read or written, a number beyond its field, and a
    // database path the data layer did not give the engine.
    const struct
    {
        std::function<void()> raise;
        QString expected;
    } own[] = {
        { [] {
             throw FileError("The picture could not be copied to /p/0.png", "/p/0.png", FileError::Cause::DiskFull);
         },
            ui(3954, "/p/0.png") },
        { [] {
             throw FileError::notWritten(
                 "The label sheet settings cannot be written to ", "/c/Tamrel.ini", FileError::Cause::Other);
         },
            ui(4312, "/c/Tamrel.ini") },
        { [] {
             throw FileError::notWritten(
                 "The label sheet settings cannot be written to ", "/c/Tamrel.ini", FileError::Cause::ReadOnly);
         },
            ui(3952, "/c/Tamrel.ini") },
        { [] { vb::CLng(QVariant(qint64(5000000000))); },
            mdlGUI::FillSubject(mdlParashot::GetResString(4310), "5000000000", 1) },
        // The data layer's own words for a path the engine is not given, whose cause the UI text tells.
        { [] { throw db::DbError("Not a regular file: '/x/info2.tmr'."); }, ui(3998, "/x/info2.tmr") },
        { [] { throw db::DbError("Could not find file '/x/info2.tmr'."); }, ui(3950, "/x/info2.tmr") },
        { [] {
             throw db::DbError(
                 QStringLiteral("The path of the database file is longer than the 504 bytes the engine opens: '/x/y'."),
                 14);
         },
            mdlGUI::FillSubject(ui(4731, "/x/y"), QString::number(db::longestFilePathBytes()), 2) },
    };
    for (const auto& c : own) {
        SCOPED_TRACE(c.expected.toStdString());
        try {
            c.raise();
            FAIL() << "nothing thrown";
        } catch (const std::exception& e) {
            EXPECT_EQ(userErrorText(e).toStdString(), c.expected.toStdString());
        }
    }
    // Anything else keeps its own text.
    EXPECT_EQ(userErrorText(std::runtime_error("no list window is open")), "no list window is open");
    g_sMainDbPath.clear();
}

// A file that the one reader refused is told in the UI language with its cause, naming it: no regular
// file, larger than its kind may be (with that size in megabytes), unreadable, missing. The notice
// stands alone, and the user's error text is the same notice (the English text goes to the log).
TEST(UserErrorText, AFileNotReadIsToldWithItsCauseNamingIt)
{
    if (!g_hLangDll)
        g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
    ASSERT_NE(g_hLangDll, nullptr);
    using platform::win::FileKind;
    using platform::win::OpenResult;
    const QString path = QStringLiteral("/inst/conf/ReportControlSettings/MSEATS.txt");
    const auto ui = [&](int textId, const char* megabytes = "") {
        return mdlGUI::FillSubject(
            mdlGUI::FillPath(mdlParashot::GetResString(textId), path, 1), QString::fromLatin1(megabytes), 2);
    };
    const struct
    {
        OpenResult result;
        FileKind kind;
        QString expected;
    } cases[] = {
        { OpenResult::NotAFile, FileKind::Layout, ui(4130) },
        { OpenResult::TooLarge, FileKind::Layout, ui(4131, "1") },
        { OpenResult::TooLarge, FileKind::Settings, ui(4131, "16") },
        { OpenResult::TooLarge, FileKind::Picture, ui(4131, "64") },
        { OpenResult::Refused, FileKind::HelpPage, ui(3995) },
        { OpenResult::Missing, FileKind::StyleSheet, ui(3950) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        const FileError e = FileError::ofRead(path, c.result, c.kind);
        EXPECT_EQ(e.path(), path);
        EXPECT_TRUE(c.expected.contains(path) && c.expected.contains(QChar(0x05E7)));
        EXPECT_FALSE(c.expected.contains("%%%"));
        EXPECT_EQ(fileReadNotice(e), c.expected);
        EXPECT_EQ(userErrorText(e), c.expected);
    }
}

TEST_F(ConnectionTest, StartupFixSetsTheAdarCustom)
{
    {
        auto main = db::Database::open(DefaultMainDbPath());
        main->Execute(QStringLiteral("INSERT INTO Members (Family, lng2) VALUES ('A', NULL), ('B', 0), ('C', 1)"));
    }
    ASSERT_TRUE(OpenDatabases());
    RunStartupDataFixes(*gdbMain); // run by the start-up once the main window has been drawn
    db::Recordset rs = gdbMain->OpenSnapshot(QStringLiteral("Select lng2 from Members Order by Family"));
    QList<int> values;
    for (; !rs.Eof(); rs.MoveNext())
        values << rs.value(0).toInt();
    EXPECT_EQ(values, (QList<int> { 2, 0, 1 }));
}

// The tables of a reports database file by name, each with the page where its rows start: a table
// made anew starts on another page.
static std::map<QString, int> reportTablePages()
{
    auto reports = db::Database::open(ReportsDbPath());
    std::map<QString, int> pages;
    for (db::Recordset rs = reports->OpenSnapshot(
             QStringLiteral("Select name, rootpage from sqlite_master where type = 'table' Order By name"));
         !rs.Eof(); rs.MoveNext())
        pages[rs.value(0).toString()] = rs.value(1).toInt();
    reports->close();
    return pages;
}

// A reports database of an older program, whose summary kept the offerings in whole numbers and
// whose labels had no roles' names, gets the new types and columns when the program starts: the
// summary's offerings keep their agorot, and every row stays with all its other values. A file
// that is up to date is left as it is.
// A main database made by an earlier program, without some of the indexes the program reads
// through (the receipt number's among them), gets them when the program starts; an index of the
// file's own under one of their names is left as it is.
TEST_F(ConnectionTest, AnOlderMainDatabaseGetsTheProgramsIndexesAtStartUp)
{
    const auto indexes = [] {
        QStringList all;
        for (db::Recordset rs
             = gdbMain->OpenSnapshot(QStringLiteral("Select name, sql from sqlite_master where type = 'index' And "
                                                    "tbl_name = 'Accountancy' Order By name"));
             !rs.Eof(); rs.MoveNext())
            all << rs.value(0).toString() + QStringLiteral(": ") + rs.value(1).toString();
        return all;
    };
    ASSERT_TRUE(OpenDatabases());
    const QStringList fresh = indexes();
    ASSERT_TRUE(fresh.join(u'\n').contains(QStringLiteral("Accountancy_ReceiptNumber: ")));
    CloseMainDatabase();
    const QString own = QStringLiteral("CREATE INDEX Accountancy_Date ON Accountancy (PayDate)");
    {
        auto old = db::Database::open(DefaultMainDbPath());
        old->Execute(QStringLiteral("DROP INDEX Accountancy_ReceiptNumber"));
        old->Execute(QStringLiteral("DROP INDEX Accountancy_Member"));
        old->Execute(QStringLiteral("DROP INDEX Accountancy_Date"));
        old->Execute(own);
        old->close();
    }
    ASSERT_TRUE(OpenDatabases());
    QStringList expected = fresh;
    for (QString& index : expected)
        if (index.startsWith(QStringLiteral("Accountancy_Date: ")))
            index = QStringLiteral("Accountancy_Date: ") + own;
    EXPECT_EQ(indexes(), expected);
    CloseMainDatabase();
    ASSERT_TRUE(OpenDatabases());
    EXPECT_EQ(indexes(), expected) << "started again, nothing changes";
}

TEST_F(ConnectionTest, AnOlderReportsDatabaseGetsTheNewColumnTypesAtStartUpWithItsRows)
{
    const std::map<QString, int> fresh = reportTablePages();
    ASSERT_TRUE(OpenDatabases());
    CloseMainDatabase();
    EXPECT_EQ(reportTablePages(), fresh) << "a table of a new file is made anew";

    {
        auto old = db::Database::open(ReportsDbPath());
        for (db::TableDef t : ReportsDatabaseTables()) {
            if (t.name == QLatin1String("AccountingSummaryReport")) {
                for (db::FieldDef& f : t.fields)
                    if (f.name == QLatin1String("HowDonatPaid"))
                        f.type = db::FieldType::Long;
            } else if (t.name == QLatin1String("StickersReport")) {
                std::erase_if(t.fields, [](const db::FieldDef& f) { return f.name == QLatin1String("Transtext60_3"); });
            } else {
                continue;
            }
            old->dropTable(t.name);
            old->createTable(t);
        }
        old->Execute(QStringLiteral("Insert into AccountingSummaryReport (ID, MemberID, TransMemberID, DonatPaid, "
                                    "HowDonatPaid, HowPaid, ShowThisRow, DisplayPriority, TransactionID) "
                                    "values (1, 7, 'Cohen David', 200.5, 50, 250.5, 0, 0, -1000), "
                                    "(2, Null, 'Rent', 0, 0, 0, -1, 1, 1)"));
        old->Execute(
            QStringLiteral("Insert into StickersReport (MemberID, Family, text60_3) values (7, 'Cohen', '101')"));
        old->close();
    }
    ASSERT_TRUE(OpenDatabases());

    const db::Recordset shape = gdbReports->OpenSnapshot(QStringLiteral("Select * from AccountingSummaryReport"));
    EXPECT_EQ(shape.fieldInfo(shape.fieldIndex(QStringLiteral("HowDonatPaid"))).type, db::FieldType::Money);
    for (const db::TableDef& t : ReportsDatabaseTables()) {
        if (t.name == QLatin1String("AccountingSummaryReport")) {
            EXPECT_EQ(shape.fieldCount(), int(t.fields.size()));
        }
    }
    QStringList rows;
    for (db::Recordset rs
         = gdbReports->OpenSnapshot(QStringLiteral("Select * from AccountingSummaryReport Order By ID"));
         !rs.Eof(); rs.MoveNext())
        rows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                    .arg(rs.value("ID").toInt())
                    .arg(rs.value("MemberID").isNull() ? QStringLiteral("Null") : rs.value("MemberID").toString())
                    .arg(rs.value("TransMemberID").toString())
                    .arg(rs.value("DonatPaid").toDouble())
                    .arg(rs.value("HowDonatPaid").toDouble())
                    .arg(rs.value("HowPaid").toDouble())
                    .arg(rs.value("ShowThisRow").toBool())
                    .arg(rs.value("DisplayPriority").toInt())
                    .arg(rs.value("TransactionID").toInt());
    EXPECT_EQ(rows.join(u'\n').toStdString(), "1 7 Cohen David 200.5 50 250.5 0 0 -1000\n2 Null Rent 0 0 0 1 1 1");
    // An offering with agorot is stored whole, and the table keeps its indexes and its Yes/No rule.
    {
        db::Recordset add
            = gdbReports->OpenRecordset(QStringLiteral("Select * from AccountingSummaryReport where 1=2"));
        add.AddNew();
        add.setValue(QStringLiteral("ID"), 3);
        add.setValue(QStringLiteral("HowDonatPaid"), 1234.5);
        add.Update();
    }
    EXPECT_EQ(
        gdbReports->lookup(QStringLiteral("Select HowDonatPaid from AccountingSummaryReport where ID = 3"))->toDouble(),
        1234.5);
    gdbReports->Execute(QStringLiteral("Insert into AccountingSummaryReport (ID, ShowThisRow) values (4, 1)"));
    EXPECT_EQ(
        gdbReports->lookup(QStringLiteral("Select ShowThisRow * 1 from AccountingSummaryReport where ID = 4"))->toInt(),
        -1);
    QStringList indexes;
    for (db::Recordset rs = gdbReports->OpenSnapshot(
             QStringLiteral("Select name from %1.sqlite_master where type = 'index' And tbl_name = "
                            "'AccountingSummaryReport' Order By name")
                 .arg(gdbReports->schema()));
         !rs.Eof(); rs.MoveNext())
        indexes << rs.value(0).toString();
    EXPECT_EQ(indexes.join(u' ').toStdString(),
        "AccountingSummaryReport_HowDonatPaid AccountingSummaryReport_ID AccountingSummaryReport_MemberID "
        "AccountingSummaryReport_PrimaryKey AccountingSummaryReport_TransMemberID");
    const db::Recordset labels = gdbReports->OpenSnapshot(QStringLiteral("Select * from StickersReport"));
    EXPECT_GE(labels.fieldIndex(QStringLiteral("Transtext60_3")), 0);
    EXPECT_EQ(labels.RecordCount(), 1);
    EXPECT_EQ(labels.value(QStringLiteral("text60_3")).toString(), "101");
    CloseMainDatabase();

    // Started again, nothing is made anew.
    const std::map<QString, int> upgraded = reportTablePages();
    EXPECT_EQ(upgraded.count(QStringLiteral("AccountingSummaryReport_rebuilt")), 0u);
    ASSERT_TRUE(OpenDatabases());
    CloseMainDatabase();
    EXPECT_EQ(reportTablePages(), upgraded);
}

namespace {
// The names of the Accountancy indexes the main database at path holds, read on a connection of its own.
QStringList accountancyIndexes(const QString& path)
{
    QStringList names;
    auto file = db::Database::open(path, db::OpenMode::ReadOnly);
    for (db::Recordset rs = file->OpenSnapshot(QStringLiteral(
             "Select name from sqlite_master where type = 'index' And tbl_name = 'Accountancy' Order By name"));
         !rs.Eof(); rs.MoveNext())
        names << rs.value(0).toString();
    return names;
}

const QStringList kDropped = { QStringLiteral("Accountancy_Date"), QStringLiteral("Accountancy_Member"),
    QStringLiteral("Accountancy_Source") };

// Makes the main database at path one of an earlier program, without the indexes kDropped, with rows
// for them to cover.
void olderMainDatabase(const QString& path, int rows)
{
    auto old = db::Database::open(path);
    db::WriteTransaction txn(*old);
    for (int i = 0; i < rows; ++i)
        old->Execute(QStringLiteral("INSERT INTO Accountancy (TransactionID, MemberID, MemberName, Amount, PayDate) "
                                    "VALUES (?, ?, ?, ?, ?)"),
            { 1 + i % 4, i % 3 ? QVariant(i % 500) : QVariant(), QStringLiteral("source %1").arg(i % 97), i,
                QDateTime(QDate(2020, 1, 1).addDays(i % 2000), QTime()) });
    for (const QString& index : kDropped)
        old->Execute(QStringLiteral("DROP INDEX ") + index);
    txn.commit();
}
} // namespace

// The first start on a file of an earlier program makes the indexes it lacks while the check runs
// beside the window, whose event loop goes on turning: here the making waits for a reader's lock on
// the file, and the window's timer fires all that time; once the lock is let go the indexes are made,
// the check ends, and the window's connection sees them and may write.
TEST_F(ConnectionTest, TheMissingIndexesAreMadeBesideTheWindowWhileItsEventLoopTurns)
{
    testsupport::ensureApp();
    ASSERT_NO_FATAL_FAILURE(freshDatabaseFiles());
    olderMainDatabase(DefaultMainDbPath(), 200);
    ASSERT_FALSE(accountancyIndexes(DefaultMainDbPath()).contains(QStringLiteral("Accountancy_Source")));
    QString failure;
    ASSERT_EQ(OpenDatabasesUnlessBusy(&failure, nullptr, nullptr), OpenOutcome::Opened) << failure.toStdString();

    // Another reader of the file: the index's transaction cannot commit while it reads.
    auto reader = db::Database::open(DefaultMainDbPath(), db::OpenMode::ReadOnly);
    std::optional<db::ReadTransaction> reading(std::in_place, *reader);
    ASSERT_EQ(lngClearNull(*reader->lookup(QStringLiteral("Select Count(*) from Accountancy")), -1), 200);

    DatabaseFilesCheck check;
    int ticks = 0;
    bool endedWhileLocked = false;
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        ++ticks;
        if (reading) {
            endedWhileLocked = endedWhileLocked || check.readingEnded();
            if (ticks == 10)
                reading.reset();
        } else if (check.readingEnded()) {
            loop.quit();
        }
    });
    tick.start(20);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_GE(ticks, 10) << "the event loop turned while the index waited";
    EXPECT_FALSE(endedWhileLocked) << "the indexes are made within the check";
    ASSERT_TRUE(check.readingEnded());
    ASSERT_TRUE(check.conclude(&failure)) << failure.toStdString();
    const QStringList made = accountancyIndexes(DefaultMainDbPath());
    for (const QString& index : kDropped)
        EXPECT_TRUE(made.contains(index)) << index.toStdString();
    EXPECT_EQ(lngClearNull(*gdbMain->lookup(QStringLiteral("Select Count(*) from sqlite_master where name = "
                                                           "'Accountancy_Source'")),
                  -1),
        1)
        << "the window's connection sees the index";
    gdbMain->Execute(QStringLiteral("UPDATE Members SET lng2 = 2")); // writes are let go after the check
}

// Child side: makes the missing indexes as the check does, in one transaction, with a page cache so
// small that the index pages reach the file before the commit; reports on the pipe half-way and
// waits there to be killed.
[[noreturn]] static void makeIndexesUntilKilled(const QString& mainPath, int signalFd)
{
    try {
        auto main = db::Database::open(mainPath);
        main->Execute(QStringLiteral("PRAGMA cache_size=5"));
        int calls = 0;
        main->setProgressHandler(100, [&] {
            if (++calls == 200) {
                const char one = 1;
                (void)!write(signalFd, &one, 1);
                for (;;)
                    pause();
            }
            return false;
        });
        AddMissingMainIndexes(*main, [](const QString&) {});
    } catch (...) {
    }
    _exit(3);
}

// A program killed while it makes the missing indexes leaves a sound file without any of them (the
// engine's journal takes back what was written), and the next start makes them.
TEST_F(ConnectionTest, AKillWhileTheIndexesAreMadeLeavesASoundFileWithoutThem)
{
    ASSERT_NO_FATAL_FAILURE(freshDatabaseFiles());
    olderMainDatabase(DefaultMainDbPath(), 20000);
    const QStringList before = accountancyIndexes(DefaultMainDbPath());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        makeIndexesUntilKilled(DefaultMainDbPath(), fds[1]);
    }
    close(fds[1]);
    char signal = 0;
    const bool halfWay = read(fds[0], &signal, 1) == 1;
    const bool journal = QFile::exists(DefaultMainDbPath() + QStringLiteral("-journal"));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    ASSERT_TRUE(halfWay) << "the child reached the middle of the making";
    EXPECT_TRUE(journal) << "the transaction had written to the file";

    EXPECT_EQ(accountancyIndexes(DefaultMainDbPath()), before) << "none of the indexes, none half made";
    {
        auto file = db::Database::open(DefaultMainDbPath(), db::OpenMode::ReadOnly);
        EXPECT_EQ(db::quickCheckProblems(*file), QStringList());
    }
    QString failure;
    ASSERT_TRUE(OpenDatabases(&failure)) << failure.toStdString();
    const QStringList made = accountancyIndexes(DefaultMainDbPath());
    for (const QString& index : kDropped)
        EXPECT_TRUE(made.contains(index)) << index.toStdString();
}
