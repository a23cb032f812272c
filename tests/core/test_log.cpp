#include "startupfixture.h"

#include "core/texts.h"
#include "core/vbconv.h"
#include "platform/win/ownfiles.h"
#include "tests/support/pipepartner.h"

#include <QElapsedTimer>

#include <sys/stat.h>
#include <unistd.h>

class Log : public StartupFixture
{
protected:
    void TearDown() override
    {
        mdlPublic::setLogClock(nullptr);
        StartupFixture::TearDown();
    }
    QByteArray contents(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(Log, LinesAreDatedAndAppendedWithCrLf)
{
    const QDateTime at(QDate(2026, 3, 5), QTime(14, 7, 9));
    mdlPublic::setLogClock([at] { return at; });
    g_sLogFile = path("logs/new.log");
    mdlPublic::WriteLog("first");
    mdlPublic::WriteLog("second");
    const QByteArray stamp = vb::formatGeneralDate(at).toUtf8();
    EXPECT_EQ(contents(g_sLogFile), stamp + ": first\r\n" + stamp + ": second\r\n");
    EXPECT_TRUE(stamp.contains("2026") && stamp.contains(":07:09")) << stamp.constData();
}

TEST_F(Log, AtMidnightTheDateStandsAlone)
{
    const QDateTime midnight(QDate(2026, 3, 5), QTime(0, 0));
    mdlPublic::setLogClock([midnight] { return midnight; });
    g_sLogFile = path("logs/m.log");
    mdlPublic::WriteLog("x");
    EXPECT_EQ(contents(g_sLogFile), vb::formatGeneralDate(midnight).toUtf8() + ": x\r\n");
    EXPECT_FALSE(contents(g_sLogFile).contains(':' + QByteArray("00:")));
}

TEST_F(Log, AFailedWriteSwitchesTheLogOffAndNothingElseFails)
{
    g_sLogFile = path("missing-folder/t.log");
    mdlPublic::WriteLog("lost");
    EXPECT_TRUE(g_sLogFile.isEmpty());
    mdlPublic::WriteLog("also lost");
    EXPECT_FALSE(QFile::exists(path("missing-folder/t.log")));
}

TEST_F(Log, EmptyNameWritesNothing)
{
    g_sLogFile.clear();
    mdlPublic::WriteLog("nothing");
    EXPECT_TRUE(QDir(path("logs")).isEmpty());
}

// A pipe put in the log file's place while the program runs (nobody reading it) is never waited on:
// the line is dropped and the log switched off at once, and nothing is written into the pipe. Should
// the log wait, a reader opens the pipe after a few seconds, so that the test fails on the time
// instead of hanging.
TEST_F(Log, APipeInPlaceOfTheLogIsNeverWaitedOn)
{
    g_sLogFile = path("logs/pipe.log");
    ASSERT_EQ(mkfifo(QFile::encodeName(g_sLogFile).constData(), 0600), 0);
    const testsupport::PipePartner reader(g_sLogFile, testsupport::PipePartner::Reader);
    QElapsedTimer clock;
    clock.start();
    mdlPublic::WriteLog("not waited for");
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(g_sLogFile.isEmpty());
}

// The log is judged where each line opens it: a link to the database, or another name of it, put at
// the log's name while the program runs takes no line into the database (a line appended there would
// stay in it); the log is switched off at once.
TEST_F(Log, ALinkToTheDatabasePutAtTheLogsNameDuringTheRunTakesNoLine)
{
    const QByteArray database("SQLite format 3\0 and its pages", 31);
    const QString file = path("logs/info1.tmr");
    const struct
    {
        const char* what;
        bool hardLink;
    } cases[] = { { "a link", false }, { "another name", true } };
    platform::win::setProgramFiles({ { QFile::encodeName(file).toStdString() }, {}, {} });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile db(file);
        ASSERT_TRUE(db.open(QIODevice::WriteOnly) && db.write(database) == database.size());
        db.close();
        g_sLogFile = path("logs/run.log");
        mdlPublic::WriteLog("first");
        ASSERT_FALSE(contents(g_sLogFile).isEmpty());
        ASSERT_TRUE(QFile::remove(g_sLogFile));
        if (c.hardLink) {
            ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(g_sLogFile).constData()), 0);
        } else {
            ASSERT_TRUE(QFile::link(file, g_sLogFile));
        }
        mdlPublic::WriteLog("second");
        EXPECT_TRUE(g_sLogFile.isEmpty());
        EXPECT_TRUE(contents(file) == database) << "a line went into the database";
        QFile::remove(path("logs/run.log"));
        QFile::remove(file);
    }
    platform::win::setProgramFiles({});
}

// A link swapped in at the log's name while the program runs, between two lines, is judged where the
// second line opens the log, before anything is made: a link to a database's journal not made yet,
// to a name not made yet in one of the program's folders, or to another of its files makes and writes
// nothing there. The log goes on without a file, and the refusal is told once, naming the log, when
// the program is back at its events.
TEST_F(Log, ALinkSwappedInDuringTheRunMakesNothingAndIsToldOnce)
{
    const QByteArray settings = "[General]\n";
    const QString database = path("prog/db/info1.tmr");
    const QString ini = path("prog/conf/Tamrel.ini");
    const struct
    {
        const char* what;
        QString target;
        int notice;
    } cases[] = {
        { "the database's journal, not made yet", path("prog/db/info1.tmr-journal"), 3999 },
        { "a name not made yet in the pictures' folder", path("prog/pic/new.log"), 4242 },
        { "the settings file", ini, 4242 },
        { "a pipe", path("logs/pipe"), 4000 },
    };
    ASSERT_TRUE(QDir().mkpath(path("prog/conf")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile db(database);
            ASSERT_TRUE(db.open(QIODevice::WriteOnly) && db.write("SQLite format 3", 16) == 16);
            QFile conf(ini);
            ASSERT_TRUE(conf.open(QIODevice::WriteOnly) && conf.write(settings) == settings.size());
        }
        if (QString(c.what) == "a pipe") {
            ASSERT_EQ(::mkfifo(QFile::encodeName(c.target).constData(), 0600), 0);
        }
        platform::win::ProgramFiles own;
        own.databases = { QFile::encodeName(database).toStdString() };
        own.files = { QFile::encodeName(ini).toStdString() };
        for (const char* folder : { "prog/conf", "prog/db", "prog/pic", "prog/bin" })
            own.folders.push_back(QFile::encodeName(path(folder)).toStdString());
        platform::win::setProgramFiles(own);
        const QString log = path("logs/tamrel.log");
        g_sLogFile = log;
        QCoreApplication::processEvents(); // what an earlier test left to tell
        testsupport::ScriptedMsgBox boxes;
        mdlPublic::WriteLog("first");
        ASSERT_FALSE(contents(log).isEmpty());
        ASSERT_TRUE(QFile::rename(log, log + ".1"));
        ASSERT_TRUE(QFile::link(c.target, log));
        mdlPublic::WriteLog("second");
        EXPECT_TRUE(g_sLogFile.isEmpty());
        mdlPublic::WriteLog("third");
        EXPECT_TRUE(boxes.prompts.isEmpty()) << "told when the program is back at its events";
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.prompts, QStringList { mdlGUI::FillPath(mdlParashot::GetResString(c.notice), log, 1) });
        mdlPublic::WriteLog("fourth");
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.prompts.size(), 1) << "told once";
        EXPECT_FALSE(QFile::exists(path("prog/db/info1.tmr-journal"))) << "nothing is made in the program's folders";
        EXPECT_FALSE(QFile::exists(path("prog/pic/new.log"))) << "nothing is made in the program's folders";
        EXPECT_EQ(contents(ini), settings);
        EXPECT_EQ(contents(database), QByteArray("SQLite format 3", 16));
        EXPECT_EQ(contents(log + ".1").count('\n'), 1) << "only the first line was written";
        for (const QString& name : { log, log + ".1", c.target })
            if (name != ini)
                QFile::remove(name);
    }
    platform::win::setProgramFiles({});
}
