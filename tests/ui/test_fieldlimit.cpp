/*
 * Drives real QLineEdit boxes by keys, clipboard pastes and drops, and checks how a box keeps to a
 * column's size: an insertion that does not fit leaves the text as it was, and a message names the
 * field. The recorder m_boxes collects the messages, and the tests read them through shown(),
 * which first lets pending events run. LimitToColumn sets the size and the name; ShowStoredText
 * then puts in a stored text, which may be longer than that size; ShowBuiltText puts in a text of
 * the program's own, which TypedText reports as empty until the user edits the box.
 */
#include "core/msgbox.h"
#include "core/texts.h"
#include "platform/win/module.h"
#include "tests/support/application.h"
#include "tests/support/scriptedmsgbox.h"
#include "ui/fieldlimit.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpressionValidator>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

class FieldLimit : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The QApplication has to exist before a test makes its first widget. The language DLL
        // sits in a global handle, so it is loaded here only if no earlier suite did so.
        testsupport::ensureApp();
        if (!g_hLangDll)
            g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
        ASSERT_NE(g_hLangDll, nullptr);
    }

    // The messages shown once the events under way are handled.
    QStringList shown()
    {
        QApplication::processEvents();
        return m_boxes.prompts;
    }

    // Made anew for each test with its fixture, so a test starts with no prompts; a test that
    // loops over cases has to clear them itself.
    testsupport::ScriptedMsgBox m_boxes;
};

// Goes through the clipboard and Ctrl+V, the way a user's paste arrives, and leaves the text on
// the clipboard afterwards.
void paste(QLineEdit& box, const QString& text)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
}

// Sends the enter, move and drop events of a drag in their real order. The point lies two pixels
// inside the right edge, past a short text, so "efg" dropped on "abcd" lands at the end and gives
// "abcdefg".
void drop(QLineEdit& box, const QString& text)
{
    QMimeData data;
    data.setText(text);
    const QPointF at(box.width() - 2, box.height() / 2);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &drop);
}

} // namespace

TEST_F(FieldLimit, TheMessageNamesTheFieldAndItsSize)
{
    // The label is passed with its colon and expected back without it. The name must stand between
    // U+2067 and U+2069, the marks that isolate right-to-left text, so that it does not disturb
    // the order of the rest of the line.
    const QString text = mdlGUI::ColumnLimitText(QString::fromUtf8("דואר אלקטרוני:"), 40);
    EXPECT_EQ(text,
        mdlGUI::FillSubject(mdlGUI::FillSubject(mdlParashot::T(3996), QString::fromUtf8("דואר אלקטרוני"), 1), "40", 2));
    EXPECT_TRUE(text.startsWith(QChar(0x2067) + QString::fromUtf8("דואר אלקטרוני") + QChar(0x2069) + ": "))
        << text.toStdString();
    EXPECT_TRUE(text.contains("40"));
    EXPECT_FALSE(text.contains("%%%"));
}

// A box of 10 characters; what each insertion leaves in it and whether the user is told.
TEST_F(FieldLimit, ATextThatDoesNotFitIsRefusedWholeAndTold)
{
    const QString ten = "0123456789";
    // With "abcd" in a box of 10, "efghij" makes exactly 10 and goes in; "efghijk" makes 11 and is
    // refused whole, not cut to the 6 characters that would fit.
    const struct Case
    {
        const char* what;
        QString before;
        bool selectAll;
        std::function<void(QLineEdit&)> act;
        QString after;
        int told;
    } cases[] = {
        { "a paste that fits", "abcd", false, [](QLineEdit& b) { paste(b, "efghij"); }, "abcdefghij", 0 },
        { "a paste one too long", "abcd", false, [](QLineEdit& b) { paste(b, "efghijk"); }, "abcd", 1 },
        { "a long e-mail into an empty box", "", false,
            [](QLineEdit& b) { paste(b, "a.very.long.address.of.a.member@example.org"); }, "", 1 },
        { "a paste over the whole text that fits", "abcd", true, [&](QLineEdit& b) { paste(b, ten); }, ten, 0 },
        { "a paste over the whole text too long", "abcd", true, [&](QLineEdit& b) { paste(b, ten + "X"); }, "abcd", 1 },
        { "the menu's paste", "abcd", false,
            [](QLineEdit& b) {
                // Calls the paste slot with no key event, so a limit that watched only the
                // keyboard would fail here.
                QApplication::clipboard()->setText("efghijk");
                b.paste();
            },
            "abcd", 1 },
        { "a dropped text too long", "abcd", false, [](QLineEdit& b) { drop(b, "efghijk"); }, "abcd", 1 },
        { "a dropped text that fits", "abcd", false, [](QLineEdit& b) { drop(b, "efg"); }, "abcdefg", 0 },
        { "typing past the end: told once", "", false, [](QLineEdit& b) { QTest::keyClicks(&b, "0123456789abc"); }, ten,
            1 },
        { "full, shorter, full again: told again", "", false,
            [](QLineEdit& b) {
                // The "a" is the eleventh character and is told. Backspace leaves 9, "9" fills the
                // box again, and "b" is told a second time. In the case before, "abc" typed past
                // the end with no such change between gives a single message.
                QTest::keyClicks(&b, "0123456789a");
                QTest::keyClick(&b, Qt::Key_Backspace);
                QTest::keyClicks(&b, "9b");
            },
            ten, 2 },
        { "typing that fits", "", false, [](QLineEdit& b) { QTest::keyClicks(&b, "abc"); }, "abc", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_boxes.prompts.clear();
        QLineEdit box;
        box.setText(c.before);
        mdlGUI::LimitToColumn(&box, 10, QStringLiteral("Fax"));
        box.show();
        if (c.selectAll)
            box.selectAll();
        c.act(box);
        EXPECT_EQ(box.text(), c.after);
        const QStringList told = shown();
        EXPECT_EQ(told.size(), c.told);
        for (const QString& message : told)
            EXPECT_EQ(message, mdlGUI::ColumnLimitText("Fax", 10));
        // A refused replacement must restore the selection as well as the text, so that the user
        // can paste again over the same part.
        if (c.selectAll && c.told) {
            EXPECT_EQ(box.selectedText(), c.before) << "the replaced selection comes back";
        }
    }
}

TEST_F(FieldLimit, TheBoxsOwnValidatorStillRefusesWithoutTheLengthMessage)
{
    QLineEdit box;
    // Both rules have to hold together: the pattern stops the "a" silently, since its length would
    // fit. Then 3 + 7 = 10 characters exceed 9 and are told, while 3 + 6 = 9 are taken.
    box.setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9.]*"), &box));
    mdlGUI::LimitToColumn(&box, 9, QStringLiteral("ID"));
    box.show();
    QTest::keyClicks(&box, "12a3");
    EXPECT_EQ(box.text(), "123");
    EXPECT_TRUE(shown().isEmpty());

    paste(box, "4567890");
    EXPECT_EQ(box.text(), "123");
    EXPECT_EQ(shown(), QStringList({ mdlGUI::ColumnLimitText("ID", 9) }));

    paste(box, "456789");
    EXPECT_EQ(box.text(), "123456789");
    EXPECT_EQ(box.maxLength(), 9);
}

TEST_F(FieldLimit, AStoredTextIsShownAndASecondCallChangesTheSizeAndTheName)
{
    QLineEdit box;
    mdlGUI::LimitToColumn(&box, 20, QStringLiteral("Family"));
    // The later call wins: "abc" and "def" make 6 characters, which the first size of 20 would
    // take and the size of 5 refuses, under the new name.
    mdlGUI::LimitToColumn(&box, 5, QStringLiteral("Name"));
    box.setText("abc");
    box.show();
    paste(box, "def");
    EXPECT_EQ(box.text(), "abc");
    EXPECT_EQ(shown(), QStringList({ mdlGUI::ColumnLimitText("Name", 5) }));
    // no size: the box stays unlimited
    QLineEdit free;
    // A size of 0 means no limit: the toolkit's own maximum length stays and no validator is
    // attached.
    mdlGUI::LimitToColumn(&free, 0, QStringLiteral("Comment"));
    EXPECT_EQ(free.maxLength(), QLineEdit().maxLength());
    EXPECT_EQ(free.validator(), nullptr);
}

// A stored text longer than the box's size (an older or another program's database) is shown and
// kept whole; the user may shorten it but never make it longer than it was, and once it fits the
// size holds again.
TEST_F(FieldLimit, AStoredTextLongerThanTheSizeIsKeptWholeUntilTheUserShortensIt)
{
    const QString stored = "abcdefghijklmno"; // 15 characters into a box of 10
    const struct Case
    {
        const char* what;
        std::function<void(QLineEdit&)> act;
        QString after;
        int maxLength;
        int told;
    } cases[] = {
        { "left alone", [](QLineEdit&) {}, stored, 15, 0 },
        { "a key typed at its end", [](QLineEdit& b) { QTest::keyClicks(&b, "p"); }, stored, 15, 1 },
        { "a paste", [](QLineEdit& b) { paste(b, "pq"); }, stored, 15, 1 },
        { "one character less, then one more",
            [](QLineEdit& b) {
                // Down to 14 characters, then back to 15: the stored length remains the ceiling
                // while the text is still longer than 10, so the "z" is taken without a message.
                QTest::keyClick(&b, Qt::Key_Backspace);
                QTest::keyClicks(&b, "z");
            },
            stored.chopped(1) + "z", 15, 0 },
        { "shortened to fit: the size holds again and the cursor stays",
            [](QLineEdit& b) {
                b.setCursorPosition(3);
                // Deletes the 6 characters "defghi", leaving 9. The size of 10 is back in force:
                // "X" fills the box and "Y" is refused with one message. "X" landing at position 3
                // also shows that the cursor was not moved.
                b.setSelection(3, 6);
                QTest::keyClick(&b, Qt::Key_Delete);
                EXPECT_EQ(b.cursorPosition(), 3);
                QTest::keyClicks(&b, "XY");
            },
            "abcXjklmno", 10, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_boxes.prompts.clear();
        QLineEdit box;
        mdlGUI::LimitToColumn(&box, 10, QStringLiteral("Family"));
        // Comes after LimitToColumn, because it raises the maximum length from 10 to the stored
        // 15. The text must not count as the user's edit, hence the check of isModified.
        mdlGUI::ShowStoredText(&box, stored);
        EXPECT_EQ(box.text(), stored);
        EXPECT_FALSE(box.isModified());
        box.show();
        box.setFocus();
        // Moves the cursor to the end without selecting, so that the keys of the case append to
        // the stored text and do not replace it.
        box.end(false);
        c.act(box);
        EXPECT_EQ(box.text(), c.after);
        EXPECT_EQ(box.maxLength(), c.maxLength);
        const QStringList told = shown();
        EXPECT_EQ(told.size(), c.told);
        for (const QString& message : told)
            EXPECT_EQ(message, mdlGUI::ColumnLimitText("Family", 10));
    }

    // A stored text that fits leaves the size as it is.
    QLineEdit box;
    mdlGUI::LimitToColumn(&box, 10, QStringLiteral("Family"));
    mdlGUI::ShowStoredText(&box, "abc");
    EXPECT_EQ(box.maxLength(), 10);
    EXPECT_EQ(box.text(), "abc");
}

// A text the program built for an empty box is the program's until the user edits the box: it reads
// as empty while untouched, and as typed once the user types, even the same text again.
TEST_F(FieldLimit, ABuiltTextReadsAsEmptyUntilTheUserEditsIt)
{
    const QString built = QStringLiteral("Petichah,Vayigash");
    const struct
    {
        const char* name;
        std::function<void(QLineEdit&)> user;
        QString typed;
    } cases[] = {
        { "untouched", [](QLineEdit&) {}, QString() },
        { "a word added",
            [](QLineEdit& box) {
                box.end(false);
                QTest::keyClicks(&box, QStringLiteral(" 1"));
            },
            built + QStringLiteral(" 1") },
        { "the same text typed again",
            [&built](QLineEdit& box) {
                // The first key replaces the whole selection, so the box passes through other
                // texts before it holds the same one again; comparing the final text with the
                // built one would not tell this case from "untouched".
                box.selectAll();
                QTest::keyClicks(&box, built);
            },
            built },
        { "emptied",
            [](QLineEdit& box) {
                box.selectAll();
                QTest::keyClick(&box, Qt::Key_Delete);
            },
            QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit box;
        mdlGUI::LimitToColumn(&box, 50, QStringLiteral("comment"));
        mdlGUI::ShowBuiltText(&box, built);
        EXPECT_EQ(box.text(), built);
        c.user(box);
        EXPECT_EQ(mdlGUI::TypedText(&box), c.typed);
    }
    QLineEdit typed;
    QTest::keyClicks(&typed, built);
    EXPECT_EQ(mdlGUI::TypedText(&typed), built) << "a box never given a built text";
}
