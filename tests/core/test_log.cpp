#include "startupfixture.h"

#include "core/vbconv.h"
#include "tests/support/pipepartner.h"

#include <QElapsedTimer>

#include <sys/stat.h>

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
