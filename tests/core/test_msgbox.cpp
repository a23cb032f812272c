#include "core/msgbox.h"

#include "core/globals.h"
#include "core/vberror.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mdlGUI;

TEST(MsgBoxEx, UnansweredBoxReturnsItsDefaultButton)
{
    struct Case
    {
        int style;
        int expected;
    } cases[] = {
        { vbOKOnly, vbOK },
        { vbYesNo, vbYes },
        { vbYesNo | vbDefaultButton2, vbNo }, // 260: the deletes' confirmation
        { vbYesNo | vbDefaultButton2 | vbMsgBoxRight | vbMsgBoxRtlReading, vbNo },
        { vbCritical, vbOK },
        { vbYesNoCancel | vbDefaultButton3, vbCancel },
    };
    auto previous = setMsgBoxHandler(nullptr);
    for (const auto& c : cases)
        EXPECT_EQ(MsgBoxEx("q", c.style, "t"), c.expected) << c.style;
    setMsgBoxHandler(previous);
}

TEST(MsgBoxEx, InstalledHandlerSeesTheThreeValuesAndAnswers)
{
    QString seenPrompt, seenTitle;
    int seenStyle = -1;
    auto previous = setMsgBoxHandler([&](const QString& p, int s, const QString& t) {
        seenPrompt = p;
        seenStyle = s;
        seenTitle = t;
        return int(vbNo);
    });
    EXPECT_EQ(MsgBoxEx("Delete?", 260, "TheTamrel"), vbNo);
    EXPECT_EQ(seenPrompt, "Delete?");
    EXPECT_EQ(seenStyle, 260);
    EXPECT_EQ(seenTitle, "TheTamrel");
    setMsgBoxHandler(previous);
}

TEST(ShowFailure, WritesTheLogLineAndShowsTheBoxOnceRightToLeftUnderAHebrewUi)
{
    QTemporaryDir dir;
    const QString savedLog = g_sLogFile;
    const bool savedRtl = gblnRTL;
    g_sLogFile = dir.filePath("log.txt");
    gblnRTL = true;
    struct Box
    {
        QString prompt;
        int style;
        QString title;
    };
    QList<Box> boxes;
    auto previous = setMsgBoxHandler([&](const QString& p, int s, const QString& t) {
        boxes.push_back({ p, s, t });
        return defaultButtonOf(s);
    });
    EXPECT_EQ(
        ShowFailure("GetTransactionSum(): error happened: ", VbError(3, "disk I/O error"), vbOKOnly, "Error"), vbOK);
    gblnRTL = false;
    ShowFailure("plain text");
    setMsgBoxHandler(previous);
    g_sLogFile = savedLog;
    gblnRTL = savedRtl;

    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].prompt, "GetTransactionSum(): error happened: disk I/O error");
    EXPECT_EQ(boxes[0].style, vbOKOnly | vbMsgBoxRight | vbMsgBoxRtlReading);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[1].style, vbOKOnly);
    QFile log(dir.filePath("log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(log.readAll());
    EXPECT_EQ(lines.count("GetTransactionSum(): error happened: disk I/O error\r\n"), 1);
    EXPECT_EQ(lines.count("plain text\r\n"), 1);
}
