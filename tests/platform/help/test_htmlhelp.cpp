#include "platform/help/helpviewer.h"
#include "platform/help/htmlhelp.h"
#include "tests/support/application.h"
#include "tests/support/standin.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform::help;

class HelpTopics : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath("bin/HEB.chm/HTML");
        QFile page(m_dir.filePath("bin/HEB.chm/HTML/MemBalance.htm"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html></html>");
        m_help = m_dir.filePath("bin/HEB.chm");
    }
    void TearDown() override { setHelpViewer({}); }
    QTemporaryDir m_dir;
    QString m_help;
};

TEST_F(HelpTopics, TopicAddressesNamePagesInsideTheHelpFolderOnly)
{
    const QUrl url = topicUrl(m_help + "::/HTML/MemBalance.htm#DocHeading");
    EXPECT_EQ(url.toLocalFile(), m_dir.filePath("bin/HEB.chm/HTML/MemBalance.htm"));
    EXPECT_EQ(url.fragment(), "DocHeading");
    EXPECT_TRUE(topicUrl(m_help + "::\\HTML\\MemBalance.htm").isValid());
    EXPECT_TRUE(topicUrl(m_help + "::/HTML/Missing.htm").isEmpty());
    EXPECT_TRUE(topicUrl(m_help + "::/../../etc/passwd").isEmpty());
    EXPECT_TRUE(topicUrl(m_dir.filePath("bin/ENG.chm") + "::/HTML/MemBalance.htm").isEmpty());
}

// A topic names a page only when it is a regular file of a help page's size inside the help folder,
// judged by where its links lead: a pipe (its writer comes only after many seconds), a link to
// /dev/zero, a huge file or a link out of the folder is no page, and is refused at once.
TEST_F(HelpTopics, OnlyARegularPageInsideTheFolderIsATopic)
{
    const QString html = m_help + "/HTML/";
    QFile outside(m_dir.filePath("outside.htm"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(outside.fileName(), html + "Out.htm"));
    ASSERT_TRUE(QFile::link("MemBalance.htm", html + "Same.htm"));
    EXPECT_TRUE(topicUrl(m_help + "::/HTML/Same.htm").isValid()) << "a link that stays inside";
    EXPECT_TRUE(topicUrl(m_help + "::/HTML/Out.htm").isEmpty()) << "a link out of the folder";
    for (const auto kind : testsupport::StandIn::kKinds) {
        const testsupport::StandIn standIn(kind, html + "Held.htm");
        ASSERT_TRUE(standIn.made());
        SCOPED_TRACE(standIn.what());
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(topicUrl(m_help + "::/HTML/Held.htm").isEmpty());
        EXPECT_LT(clock.elapsed(), 5000);
    }
}

// What a topic that shows no page was refused for, with the file it names: the help folder when it is
// missing, else the page, as the one reader finds it; a page out of the folder is refused.
TEST_F(HelpTopics, ATopicThatShowsNoPageSaysWhyAndNamesTheFile)
{
    using platform::win::OpenResult;
    const QString html = m_help + "/HTML/";
    QFile outside(m_dir.filePath("outside.htm"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(outside.fileName(), html + "Out.htm"));
    ASSERT_TRUE(QFile::link("/dev/zero", html + "Zero.htm"));
    const struct
    {
        QString address;
        bool folderMissing;
        QString file;
        OpenResult result;
    } cases[] = {
        { m_help + "::/HTML/MemBalance.htm#DocHeading", false, html + "MemBalance.htm", OpenResult::Opened },
        { m_dir.filePath("bin/ENG.chm") + "::/HTML/MemBalance.htm", true, m_dir.filePath("bin/ENG.chm"),
            OpenResult::Missing },
        { QString(), true, QString(), OpenResult::Missing },
        { m_help + "::/HTML/None.htm", false, html + "None.htm", OpenResult::Missing },
        { m_help + "::/HTML/Zero.htm", false, html + "Zero.htm", OpenResult::NotAFile },
        { m_help + "::/HTML/Out.htm", false, html + "Out.htm", OpenResult::Refused },
        { m_help + "::/../../outside.htm", false, m_dir.filePath("outside.htm"), OpenResult::Refused },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        const Topic topic = findTopic(c.address);
        EXPECT_EQ(topic.folderMissing, c.folderMissing);
        EXPECT_EQ(topic.file, c.file);
        EXPECT_EQ(topic.result, c.result);
        EXPECT_EQ(topic.url.isEmpty(), c.result != OpenResult::Opened);
    }
}

// The help window reads a page's pictures through the one reader too: a picture that is a pipe, a
// link to /dev/zero or a huge file, named by a relative or an absolute path, is left out, and the
// page shows at once; a picture that is one is shown.
TEST_F(HelpTopics, AHelpWindowShowsItsPageAtOnceWhateverStandsAtItsPictures)
{
    testsupport::ensureApp();
    const QString html = m_help + "/HTML/";
    QFile page(html + "Pictures.htm");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body><p>Members</p><img src=\"pipe.png\"><img src=\"zero.png\"><img src=\"huge.png\">"
               "<img src=\"../pic/far.png\"><img src=\""
        + QUrl::fromLocalFile(html + "whole.png").toEncoded() + "\"><img src=\"" + QFile::encodeName(html)
        + "bare.png\"><img src=\"good.png\"></body></html>");
    page.close();
    const testsupport::StandIn whole(testsupport::StandIn::Pipe, html + "whole.png");
    const testsupport::StandIn bare(testsupport::StandIn::Pipe, html + "bare.png");
    QImage good(3, 2, QImage::Format_RGB32);
    good.fill(Qt::red);
    ASSERT_TRUE(good.save(html + "good.png"));
    const testsupport::StandIn pipe(testsupport::StandIn::Pipe, html + "pipe.png");
    const testsupport::StandIn zero(testsupport::StandIn::LinkToZero, html + "zero.png");
    const testsupport::StandIn huge(testsupport::StandIn::OverSize, html + "huge.png");
    QDir(m_help).mkpath("pic");
    const testsupport::StandIn far(testsupport::StandIn::Pipe, m_help + "/pic/far.png");
    installHelpWindows();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(HtmlHelp(nullptr, m_help, HH_DISPLAY_TOPIC, "::/HTML/Pictures.htm"));
    QTextBrowser* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* browser = qobject_cast<QTextBrowser*>(w); browser && browser->isVisible())
            window = browser;
    ASSERT_NE(window, nullptr);
    window->grab(); // lays out and paints the page, pictures included
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(window->toPlainText().contains("Members"));
    // The picture as the document holds it: a picture, or the bytes of one.
    const QVariant shown = window->document()->resource(QTextDocument::ImageResource, QUrl("good.png"));
    QImage picture = QImage::fromData(shown.toByteArray());
    if (shown.userType() == QMetaType::QPixmap)
        picture = shown.value<QPixmap>().toImage();
    else if (shown.userType() == QMetaType::QImage)
        picture = shown.value<QImage>();
    EXPECT_EQ(picture.size(), QSize(3, 2));
    EXPECT_TRUE(HtmlHelp(nullptr, "0", HH_CLOSE_ALL, QString()));
}

TEST_F(HelpTopics, DisplayAndCloseAllGoThroughTheViewer)
{
    QList<QUrl> shown;
    int closed = 0;
    EXPECT_FALSE(HtmlHelp(nullptr, m_help + "::/HTML/MemBalance.htm", HH_DISPLAY_TOPIC, QString()));
    setHelpViewer({ [&](const QUrl& u) { return shown << u, true; }, [&] { ++closed; } });
    EXPECT_TRUE(HtmlHelp(nullptr, m_help, HH_DISPLAY_TOPIC, "::/HTML/MemBalance.htm"));
    EXPECT_FALSE(HtmlHelp(nullptr, m_help, HH_DISPLAY_TOPIC, "::/HTML/None.htm"));
    EXPECT_EQ(shown.size(), 1);
    EXPECT_TRUE(HtmlHelp(nullptr, "0", HH_CLOSE_ALL, QString()));
    EXPECT_EQ(closed, 1);
}

// Every Help button is in a modal dialog: the help window it opens takes the user's keys while that
// dialog stays open (the dialog does not block it), so that a page longer than the window can be read.
TEST_F(HelpTopics, AHelpWindowOpenedFromAModalDialogTakesTheUsersKeys)
{
    testsupport::ensureApp();
    QFile page(m_help + "/HTML/Long.htm");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body>");
    for (int i = 0; i < 200; ++i)
        page.write("<p>Members</p>");
    page.write("</body></html>");
    page.close();
    installHelpWindows();
    QDialog dialog;
    int scrolled = -1;
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(HtmlHelp(nullptr, m_help, HH_DISPLAY_TOPIC, "::/HTML/Long.htm"));
        QTextBrowser* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* browser = qobject_cast<QTextBrowser*>(w); browser && browser->isVisible())
                window = browser;
        if (window) {
            window->grab(); // lays the page out
            // The key comes through the window system, as a user's key does.
            QTest::keyClick(window->windowHandle(), Qt::Key_PageDown);
            scrolled = window->verticalScrollBar()->value();
        }
        dialog.reject();
    });
    dialog.exec();
    EXPECT_GT(scrolled, 0) << "the help window did not scroll";
    EXPECT_TRUE(HtmlHelp(nullptr, "0", HH_CLOSE_ALL, QString()));
}

// Help asked from a dialog that holds the program (run by its exec(), as every dialog is) opens in a
// window that takes the keyboard: the user's keys go to the page, and the dialog is there again when it
// closes. A window beside the dialog was held with everything else while the dialog ran, and took no key.
TEST_F(HelpTopics, AHelpWindowOpenedFromADialogTakesTheKeyboard)
{
    QFile page(m_help + "/HTML/MemBalance.htm");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body><p>Members and their balance</p></body></html>");
    page.close();
    testsupport::ensureApp();
    installHelpWindows();
    QDialog dialog;
    auto* field = new QLineEdit(&dialog);
    QTextBrowser* window = nullptr;
    bool active = false;
    bool selected = false;
    QTimer::singleShot(0, &dialog, [&] {
        field->setFocus();
        EXPECT_TRUE(HtmlHelp(nullptr, m_help, HH_DISPLAY_TOPIC, "::/HTML/MemBalance.htm"));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* browser = qobject_cast<QTextBrowser*>(w); browser && browser->isVisible())
                window = browser;
        if (!window)
            return dialog.reject();
        active = QTest::qWaitForWindowActive(window, 2000);
        // Ctrl+A where the user's key goes: the window that has the keyboard, through the window system.
        if (QWindow* focus = QGuiApplication::focusWindow())
            QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        selected = window->textCursor().selectedText().contains("Members and their balance");
        EXPECT_TRUE(HtmlHelp(nullptr, "0", HH_CLOSE_ALL, QString()));
        dialog.reject();
    });
    dialog.exec();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(active);
    EXPECT_TRUE(selected);
}
