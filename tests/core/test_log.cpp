#include "startupfixture.h"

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
