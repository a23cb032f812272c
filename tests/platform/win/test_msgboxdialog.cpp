/*
 * Checks how message boxes are built, shown and answered, how the toolkit's own texts change
 * language, and how registry values are kept per scope. Some box tests set up a QMessageBox and
 * inspect it unshown; others install showMessageBox as the handler and call MsgBoxEx, which blocks
 * until a button is clicked. For those, a zero timer is queued beforehand, and it reads and
 * answers the box from inside the box's own event loop. The handler and the loaded translation are
 * shared by the whole process, so the tests that set them clear them before they end.
 */
#include "core/msgbox.h"
#include "platform/win/environment.h"
#include "platform/win/msgboxdialog.h"
#include "platform/win/registry.h"
#include "platform/win/textdirection.h"
#include "tests/support/application.h"
#include "tests/support/standin.h"
#include "tests/ui/screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

#include <gtest/gtest.h>

namespace {
// Widgets need a QApplication to exist first, so the tests that use them begin with this call.
QApplication& app() { return *testsupport::ensureApp(); }

// Answers the next message box by clicking the button with this standard role, or its default.
void answerNextBox(QMessageBox::StandardButton which, QString* seenText = nullptr)
{
    // Nothing runs until an event loop does, so this must be called before the call that opens the
    // box. The timer then fires in the modal loop, with the box already active. The string behind
    // seenText is written at that time and must still exist.
    QTimer::singleShot(0, [which, seenText] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        if (seenText)
            *seenText = box->text();
        // NoButton stands for no choice by the user: the box's own default is clicked, which lets
        // a test see which default the style gave.
        QAbstractButton* button = which == QMessageBox::NoButton ? box->defaultButton() : box->button(which);
        ASSERT_NE(button, nullptr);
        button->click();
    });
}
} // namespace

TEST(MessageBoxDialog, StyleChoosesButtonsIconDefaultAndDirection)
{
    app();
    struct Case
    {
        // The style is a sum of independent parts: button set, icon, default button and reading
        // flags. For example 260 is 4 (Yes and No) plus 256 (the second button is the default), so
        // No is expected; 3 | 512 | 48 is Yes, No and Cancel with the third as default and a
        // warning icon.
        int style;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton defaultButton;
        bool rtl;
    } cases[] = {
        { 0, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok, false },
        { 16, QMessageBox::Ok, QMessageBox::Critical, QMessageBox::Ok, false },
        { 4 | 32, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::Yes, false },
        { 260 | 0x180000, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoIcon, QMessageBox::No, true },
        { 3 | 512 | 48, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Warning,
            QMessageBox::Cancel, false },
        { 1 | 64, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Information, QMessageBox::Ok, false },
    };
    for (const Case& c : cases) {
        QMessageBox box;
        platform::win::setUpMessageBox(box, "prompt", c.style, "title");
        EXPECT_EQ(box.standardButtons(), c.buttons) << c.style;
        EXPECT_EQ(box.icon(), c.icon) << c.style;
        // The default is held as a button pointer; standardButton() turns it back into the role
        // that the table names.
        EXPECT_EQ(box.standardButton(box.defaultButton()), c.defaultButton) << c.style;
        EXPECT_EQ(box.layoutDirection() == Qt::RightToLeft, c.rtl) << c.style;
        EXPECT_EQ(box.windowTitle(), "title");
    }
    QMessageBox right;
    // Only the right-alignment bit, without the 0x100000 that 0x180000 adds for right-to-left
    // reading. Alignment has to work on its own, so the label inside the box is examined, found by
    // the object name Qt gives it.
    platform::win::setUpMessageBox(right, "prompt", 0x80000, "");
    auto* label = right.findChild<QLabel*>("qt_msgbox_label");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->alignment() & Qt::AlignRight);
}

TEST(MessageBoxDialog, InstalledHandlerShowsTheBoxAndReturnsTheButtonCode)
{
    app();
    mdlGUI::setMsgBoxHandler(&platform::win::showMessageBox);
    QString seen;
    answerNextBox(QMessageBox::No, &seen);
    EXPECT_EQ(mdlGUI::MsgBoxEx("Delete?", 4, "T"), mdlGUI::vbNo);
    EXPECT_EQ(seen, "Delete?");
    // With style 260 the default is the second button, so the default click must come back as
    // vbNo, not as the vbYes of the first button.
    answerNextBox(QMessageBox::NoButton);
    EXPECT_EQ(mdlGUI::MsgBoxEx("Delete?", 260, "T"), mdlGUI::vbNo);
    answerNextBox(QMessageBox::Retry);
    EXPECT_EQ(mdlGUI::MsgBoxEx("Again?", 5, "T"), mdlGUI::vbRetry);
    mdlGUI::setMsgBoxHandler(nullptr);
}

// Every box fits the screen with its buttons, however long its text: a text taller than the screen
// leaves room for scrolls inside the box; a short one is shown as it is.
TEST(MessageBoxDialog, ALongTextScrollsInsideABoxThatFitsTheScreen)
{
    app();
    QStringList hundred;
    for (int i = 1; i <= 100; ++i)
        hundred << QStringLiteral("On tree page 52 cell %1: Extends off end of page").arg(i);
    const struct
    {
        const char* what;
        QString prompt;
        bool scrolls;
    } cases[] = {
        { "a short text", QStringLiteral("Delete?"), false },
        { "a hundred lines", QStringLiteral("The file is damaged.\r\n") + hundred.join(QStringLiteral("\r\n")), true },
        { "one line of many words", QStringLiteral("word ").repeated(3000), true },
    };
    mdlGUI::setMsgBoxHandler(&platform::win::showMessageBox);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled in by the timer while the box is on the screen, since its geometry and children
        // can't be relied on once MsgBoxEx has returned. Capturing by reference works because
        // MsgBoxEx blocks in this same scope. Afterwards the scroll pointer is only compared with
        // null, never followed.
        QRect box, screen, button;
        QScrollArea* scroll = nullptr;
        int scrollRange = 0;
        QString text;
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            // The frame counts too: a box whose contents fit could still have its title bar or
            // border off the screen. The available geometry leaves out panels and docks.
            box = shown->frameGeometry();
            screen = shown->screen()->availableGeometry();
            QAbstractButton* ok = shown->button(QMessageBox::Ok);
            button = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
            scroll = shown->findChild<QScrollArea*>();
            // A scroll bar's maximum is 0 when the whole content fits its view, so a range above 0
            // proves that part of the text lies out of sight and can be reached.
            scrollRange = scroll ? scroll->verticalScrollBar()->maximum() : 0;
            text = shown->text();
            ok->click();
        });
        EXPECT_EQ(mdlGUI::MsgBoxEx(c.prompt, mdlGUI::vbOKOnly | mdlGUI::vbCritical, "T"), mdlGUI::vbOK);
        EXPECT_TRUE(screen.contains(box)) << box.height() << " of " << screen.height();
        EXPECT_TRUE(screen.contains(button));
        EXPECT_EQ(scroll != nullptr, c.scrolls);
        EXPECT_EQ(scrollRange > 0, c.scrolls) << "the rest of the text is reached by scrolling";
        EXPECT_EQ(text, c.prompt) << "the box keeps its whole text";
        // The pointer difference is the case's index, so the pictures are named message-box-0 to
        // message-box-2. It needs c to be a reference into the array, not a copy.
        screenshotMessageOnScreen(
            c.prompt, mdlGUI::vbOKOnly | mdlGUI::vbCritical, "T", QStringLiteral("message-box-%1").arg(&c - cases));
    }
    mdlGUI::setMsgBoxHandler(nullptr);
}

// The box shows its text in lines that its label does not wrap again (a wrapped line moves a path's
// first slash to its other end): broken at blanks, never inside an isolated path, each line no wider
// than the box allows; under right-to-left reading every line reads right to left, a Latin first line
// too.
TEST(MessageBoxDialog, TheTextIsShownInLinesBrokenAtBlanksNeverInsideAPath)
{
    app();
    // U+2066 and U+2069 open and close a left-to-right isolate, and U+200E is an invisible
    // left-to-right mark. They keep the slashes of a path in order within Hebrew text.
    const QString path
        = QString(QChar(0x2066)) + QChar(0x200E) + "/tmp/inst/db/info2.tmr" + QChar(0x200E) + QChar(0x2069);
    // The blank inside this isolate is a tempting place to break a line, and must not be used as
    // one.
    const QString command = QString(QChar(0x2066)) + "/inst/TamrelMakeDb /inst/db" + QChar(0x2069);
    const QString prompt = QStringLiteral("Error connecting to DB\r\n\r\n") + QString::fromUtf8("הקובץ ") + path
        + QString::fromUtf8(" פגום. ").repeated(1)
        + QString::fromUtf8("זהו בסיס הנתונים של הדוחות, ויש בו רק טבלאות עבודה שהתוכנית ממלאת מחדש. ").repeated(3)
        + QStringLiteral("\r\n") + command;
    QMessageBox box;
    platform::win::setUpMessageBox(box, prompt, mdlGUI::vbCritical | 0x180000, "title");
    auto* shown = box.findChild<QLabel*>("tamrel_msgbox_text");
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->wordWrap()) << "the label breaks no line itself";
    EXPECT_EQ(shown->layoutDirection(), Qt::RightToLeft) << "every line reads right to left";
    const QStringList lines = shown->text().split(u'\n');
    // The prompt alone has four lines: the heading, an empty one, the long sentence and the
    // command. More than five therefore means that the sentence takes at least three.
    EXPECT_GT(lines.size(), 5) << "the long sentence is broken into lines";
    // Half the screen's available width, but at most 500 pixels: a width of 800 gives 400, one of
    // 1920 gives 500.
    const int widest = std::min(box.screen()->availableGeometry().width() / 2, 500);
    for (const QString& line : lines)
        EXPECT_LE(box.fontMetrics().horizontalAdvance(line), widest) << line.toStdString();
    // The filter keeps lines that contain the entire path, so a path split over two lines would
    // give 0.
    EXPECT_EQ(lines.filter(path).size(), 1) << "the path stays whole on one line";
    EXPECT_EQ(lines.last(), command) << "a path with a blank in it too";
    EXPECT_EQ(box.text(), platform::win::isolateLtrRuns(prompt)) << "the box keeps its text as given";
}

TEST(MessageBoxDialog, RaisesTheWindowWithACaptionOrElseTheMainWindow)
{
    app();
    QWidget dialog;
    dialog.setWindowTitle("Program - [Members]");
    dialog.show();
    // The dialog's caption only begins with "Program", which is no match. This must be checked
    // before the main window exists, as that window would be raised in its place and the answer
    // would be true.
    EXPECT_FALSE(platform::win::raiseWindowWithCaption({ "Program", "Program - [Honours]" }));
    EXPECT_TRUE(platform::win::raiseWindowWithCaption({ "Program", "Program - [Members]" }));

    QMainWindow main;
    main.setWindowTitle("Fixed title");
    main.showMinimized();
    // No caption equals "Program" here either; the call succeeds by falling back to the main
    // window, which it must also restore from its minimized state.
    EXPECT_TRUE(platform::win::raiseWindowWithCaption({ "Program" }));
    EXPECT_FALSE(main.isMinimized());
}

TEST(ToolkitTexts, StandardButtonsSpeakTheUiLanguage)
{
    app();
    ASSERT_TRUE(platform::win::loadToolkitTexts("HEB"));
    // translate() gives back the source text when no translation is found, so a result that
    // differs from it shows that the Hebrew texts are in use.
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Yes");
    // The kind of a folder in the file dialog's list, which the toolkit names in a context of its own.
    const QString folder = QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms");
    EXPECT_NE(folder, "Folder");
    EXPECT_EQ(folder, QCoreApplication::translate("QFileDialog", "Folder"));
    // A language without texts is refused and also drops the Hebrew loaded before, so the source
    // texts return here and for later tests.
    EXPECT_FALSE(platform::win::loadToolkitTexts("XYZ"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Yes");
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"), "Folder");
}

// The toolkit's texts are read through the one reader: a translation file that is a pipe (its writer
// comes only after many seconds), a link to /dev/zero or a huge file is not read, at once; a real one is.
TEST(ToolkitTexts, ATranslationThatCannotBeReadIsNotLoaded)
{
    app();
    QTemporaryDir dir;
    const QString file = dir.filePath("qtbase_he.qm");
    for (const auto kind : testsupport::StandIn::kKinds) {
        const testsupport::StandIn standIn(kind, file);
        ASSERT_TRUE(standIn.made());
        SCOPED_TRACE(standIn.what());
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(platform::win::loadToolkitTexts("HEB", dir.path()));
        // A reader that waited for the pipe's late writer would go past this limit even if it
        // refused the file in the end.
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Yes");
    }
    ASSERT_TRUE(QFile::copy(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_he.qm", file));
    EXPECT_TRUE(platform::win::loadToolkitTexts("HEB", dir.path()));
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Yes");
    EXPECT_FALSE(platform::win::loadToolkitTexts("XYZ"));
}

TEST(Registry, ValuesPerScopeWithDefaults)
{
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // Points the store at a temporary folder, so that the values of the user running the tests are
    // neither read nor changed.
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    using platform::win::RegistryScope;
    EXPECT_EQ(platform::win::RegQueryValue(RegistryScope::LocalMachine, "Software/TheTamrel", "Path", "none"), "none");
    // Written with a backslash, capitals and outer blanks, then read with a slash and small
    // letters: key and name match regardless of both, while the value keeps its blanks.
    ASSERT_TRUE(platform::win::RegSetValue(RegistryScope::LocalMachine, "Software\\TheTamrel", "Path", " /opt/t "));
    EXPECT_EQ(platform::win::RegQueryValue(RegistryScope::LocalMachine, "software/thetamrel", "path"), " /opt/t ");
    // The value was set for the machine only; the user's scope does not fall back to it and gives
    // the empty default.
    EXPECT_EQ(platform::win::RegQueryValue(RegistryScope::CurrentUser, "Software/TheTamrel", "Path"), "");
    qputenv("XDG_CONFIG_HOME", saved);
}
