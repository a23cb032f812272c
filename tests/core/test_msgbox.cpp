#include "core/msgbox.h"

#include "core/globals.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "platform/db/database.h"
#include "platform/win/module.h"
#include "tests/support/globalsguard.h"
#include "tests/support/scriptedmsgbox.h"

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
    const testsupport::GlobalsGuard keep(g_sLogFile, gblnRTL);
    g_sLogFile = dir.filePath("log.txt");
    gblnRTL = true;
    {
        testsupport::ScriptedMsgBox boxes;
        EXPECT_EQ(ShowFailure("GetTransactionSum(): error happened: ", VbError(3, "disk I/O error"), vbOKOnly, "Error"),
            vbOK);
        gblnRTL = false;
        ShowFailure("plain text");
        // The step that failed opens the log line only; the box shows the failure as before.
        ShowFailure("", VbError(5, "no such key"), vbOKOnly, "", "Load GUI error: position: ");
        ASSERT_EQ(boxes.count(), 3);
        EXPECT_EQ(boxes.prompts[2], "no such key");
        EXPECT_EQ(boxes.prompts[0], "GetTransactionSum(): error happened: disk I/O error");
        EXPECT_EQ(boxes.styles[0], vbOKOnly | vbMsgBoxRight | vbMsgBoxRtlReading);
        EXPECT_EQ(boxes.titles[0], "Error");
        EXPECT_EQ(boxes.styles[1], vbOKOnly);
    }
    QFile log(dir.filePath("log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(log.readAll());
    EXPECT_EQ(lines.count("GetTransactionSum(): error happened: disk I/O error\r\n"), 1);
    EXPECT_EQ(lines.count("plain text\r\n"), 1);
    EXPECT_EQ(lines.count(": Load GUI error: position: no such key\r\n"), 1);
    EXPECT_EQ(lines.count("no such key"), 1) << "the failure is logged once";
}

TEST(TestSupport, TheScriptedBoxAnswersFromItsQueueAndTheGuardsRestoreWhatWasThere)
{
    int outer = 0;
    const MsgBoxHandler before = setMsgBoxHandler([&](const QString&, int, const QString&) {
        ++outer;
        return int(vbCancel);
    });
    {
        testsupport::ScriptedMsgBox boxes;
        boxes.answers = { vbNo };
        EXPECT_EQ(MsgBoxEx("Delete?", vbYesNo, "t"), vbNo);
        EXPECT_EQ(MsgBoxEx("Again?", vbYesNo | vbDefaultButton2, "t"), vbNo)
            << "the default button once the queue is empty";
        EXPECT_EQ(boxes.prompts, QStringList({ "Delete?", "Again?" }));
    }
    EXPECT_EQ(MsgBoxEx("q", vbOKCancel, "t"), vbCancel) << "the earlier handler answers again";
    EXPECT_EQ(outer, 1);
    setMsgBoxHandler(before);

    QString text = "kept";
    bool flag = true;
    {
        const testsupport::GlobalsGuard keep(text, flag);
        text = "changed";
        flag = false;
    }
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(flag);
}

TEST(ShowFailure, TellsTheEnginesCauseInTheUsersLanguageAfterThePrefix)
{
    if (!g_hLangDll)
        g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
    ASSERT_NE(g_hLangDll, nullptr);
    const testsupport::GlobalsGuard keep(g_sMainDbPath, gblnRTL);
    g_sMainDbPath = "/data/info1.tmr";
    gblnRTL = true;
    const auto cause = [](int textId) { return FillTemplate(mdlParashot::GetResString(textId), "/data/info1.tmr", 1); };
    const struct
    {
        db::DbError failure;
        QString shown;
    } cases[] = {
        { db::DbError("attempt to write a readonly database", 8),
            "can't save payment action: " + cause(3952) + "\r\n\r\nattempt to write a readonly database" },
        { db::DbError("database is locked", 5),
            "can't save payment action: " + cause(3953) + "\r\n\r\ndatabase is locked" },
        { db::DbError("database or disk is full", 13),
            "can't save payment action: " + cause(3954) + "\r\n\r\ndatabase or disk is full" },
        // A cause without words of its own keeps the engine's text.
        { db::DbError("no such column: lng99", 1), "can't save payment action: no such column: lng99" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        testsupport::ScriptedMsgBox boxes;
        ShowFailure("can't save payment action: ", c.failure, vbOKOnly, "Error");
        EXPECT_EQ(boxes.prompts, QStringList { c.shown });
        EXPECT_EQ(boxes.styles, QList<int> { vbOKOnly | vbMsgBoxRight | vbMsgBoxRtlReading });
    }
}
