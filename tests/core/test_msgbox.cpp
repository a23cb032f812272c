/*
 * Checks how the program asks and tells. MsgBoxEx passes prompt, style and title to the installed
 * handler, or answers with the default button when there is none; ShowFailure builds its text from
 * the action, a known cause and the engine's words, shows it in such a box and logs the place. The
 * handler and the globals used here are shared by the whole process, so each test puts back what
 * it changes, by hand or through a guard. Only the language library, once loaded, is left in place
 * for later tests.
 */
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
    // The default-button bits pick by position among the buttons shown: the second of Yes and No
    // is No, the third of Yes, No and Cancel is Cancel. Icon and right-to-left bits do not alter
    // the answer, and a style without button bits, such as vbCritical alone, has just OK.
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
    // Without a handler nobody can answer, which is the state under test. The previous handler is
    // kept because later tests may depend on it.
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
    // The handler refers to locals of this test, so it must be replaced before they go out of
    // scope.
    setMsgBoxHandler(previous);
}

namespace {
void loadHebrewTexts()
{
    // The handle is global, so a library that an earlier test loaded is used again instead of
    // being loaded twice.
    if (!g_hLangDll)
        g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
    ASSERT_NE(g_hLangDll, nullptr);
}
} // namespace

// The failure path shows what failed in the user's language, the cause on the next line and the
// program's title; the place in the program, and every place the failure passed, go to the log only.
TEST(ShowFailure, ShowsTheActionAndItsCauseAndLogsThePlaceOnly)
{
    loadHebrewTexts();
    QTemporaryDir dir;
    // Declared after dir and so destroyed before it: g_sLogFile no longer names a file in the
    // temporary folder when that folder is removed.
    const testsupport::GlobalsGuard keep(g_sLogFile, gblnRTL, g_sMainDbPath);
    g_sLogFile = dir.filePath("log.txt");
    g_sMainDbPath = "/data/info1.tmr";
    const QString title = mdlParashot::GetResString(11);
    const QString notSaved = mdlParashot::GetResString(4192);
    ASSERT_FALSE(notSaved.isEmpty());
    {
        testsupport::ScriptedMsgBox boxes;
        gblnRTL = true;
        // withContext puts the place in front of the description. The box must leave that prefix
        // out, while the log line must carry it.
        const VbError passed = withContext("GetTransactionSum(): error happened: ", VbError(3, "disk I/O error"));
        EXPECT_EQ(ShowFailure(4192, passed, "frmMoneyRecord::cmdSave_Click"), vbOK);
        gblnRTL = false;
        // This overload takes a finished text instead of a text number and shows it as it is. With
        // gblnRTL off, the style gets no right-to-left bits.
        ShowFailure(UserText::composed("a notice of the settings file"), "Main: settings file", vbExclamation);
        ASSERT_EQ(boxes.count(), 2);
        // Three parts are expected: the action, the cause with the database path filled in on the
        // next line, and the engine's own words after a blank line.
        EXPECT_EQ(boxes.prompts[0],
            notSaved + "\r\n" + FillPath(mdlParashot::GetResString(4045), "/data/info1.tmr", 1)
                + "\r\n\r\ndisk I/O error");
        EXPECT_EQ(boxes.styles[0], vbOKOnly | vbMsgBoxRight | vbMsgBoxRtlReading);
        EXPECT_EQ(boxes.prompts[1], "a notice of the settings file");
        EXPECT_EQ(boxes.styles[1], vbExclamation);
        EXPECT_EQ(boxes.titles, QStringList({ title, title })) << "the program's title, never an empty one";
    }
    QFile log(dir.filePath("log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(log.readAll());
    // The log line runs from the outside in: the place given to ShowFailure, then the context
    // added on the way, then the description.
    EXPECT_EQ(lines.count("frmMoneyRecord::cmdSave_Click: GetTransactionSum(): error happened: disk I/O error\r\n"), 1);
    EXPECT_EQ(lines.count("Main: settings file: a notice of the settings file\r\n"), 1);
    EXPECT_EQ(lines.count("disk I/O error"), 1) << "the failure is logged once";
}

TEST(TestSupport, TheScriptedBoxAnswersFromItsQueueAndTheGuardsRestoreWhatWasThere)
{
    int outer = 0;
    // Counts its calls, so that the test can tell whether a box slipped past the scripted one.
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
    // The default of an OK and Cancel box would be OK, so Cancel can come only from the outer
    // handler. Its count of 1 shows that neither scripted box reached it.
    EXPECT_EQ(MsgBoxEx("q", vbOKCancel, "t"), vbCancel) << "the earlier handler answers again";
    EXPECT_EQ(outer, 1);
    setMsgBoxHandler(before);

    QString text = "kept";
    bool flag = true;
    {
        // The guard takes variables of different types together and restores them at the closing
        // brace.
        const testsupport::GlobalsGuard keep(text, flag);
        text = "changed";
        flag = false;
    }
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(flag);
}

// A common cause reads in the user's language with the file it names, kept in its order inside the
// right-to-left sentence, and the engine's own words after it; a cause without words of its own is
// the failure's description, without the places it passed.
TEST(ShowFailure, TellsTheEnginesCauseInTheUsersLanguageBelowTheAction)
{
    loadHebrewTexts();
    const testsupport::GlobalsGuard keep(g_sMainDbPath, gblnRTL);
    g_sMainDbPath = "/data/info1.tmr";
    gblnRTL = true;
    const QString action = mdlParashot::GetResString(4193) + "\r\n";
    // The path is wrapped in a left-to-right isolate (U+2066 to U+2069) with a left-to-right mark
    // at each end. Without these invisible characters the slashes could move to the wrong side in
    // a Hebrew sentence, and a comparison with the plain path would fail.
    const QString file = QString(QChar(0x2066)) + QChar(0x200E) + "/data/info1.tmr" + QChar(0x200E) + QChar(0x2069);
    const auto cause = [&](int textId) { return mdlParashot::GetResString(textId).replace("%%%1", file); };
    // The locked and the full database both come with number -1, so the words of the description
    // must pick the text. The missing column has no text of its own: its description follows the
    // action directly, without the blank line, and the context before it is dropped.
    const struct
    {
        VbError failure;
        QString shown;
    } cases[] = {
        { withContext("frmX: ", db::DbError("attempt to write a readonly database", 8)),
            action + cause(3952) + "\r\n\r\nattempt to write a readonly database" },
        { VbError(-1, "database is locked"), action + cause(3953) + "\r\n\r\ndatabase is locked" },
        { withContext("mdlDB::TableExists error ", VbError(-1, "database or disk is full")),
            action + cause(3954) + "\r\n\r\ndatabase or disk is full" },
        { withContext("clsReportGenerator :: GenerateRepSourceQueries: ", VbError(-1, "no such column: lng99")),
            action + "no such column: lng99" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        // A new box for each case, so that prompts and styles hold this case's single entry.
        testsupport::ScriptedMsgBox boxes;
        ShowFailure(4193, c.failure, "frmAccountacy::DeleteAccountancyRecord");
        EXPECT_EQ(boxes.prompts, QStringList { c.shown });
        EXPECT_EQ(boxes.styles, QList<int> { vbOKOnly | vbMsgBoxRight | vbMsgBoxRtlReading });
    }
}
