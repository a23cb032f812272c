#include "platform/help/htmlhelp.h"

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
