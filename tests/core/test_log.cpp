#include "startupfixture.h"

#include "core/vbconv.h"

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
