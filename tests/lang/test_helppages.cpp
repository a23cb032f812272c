// The Hebrew help that the build puts in the installation folder, held against every topic the program
// opens: the windows' topics of the help table and the report types' topics of the report catalog.
#include "config/reportcatalog.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "platform/help/htmlhelp.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace {

const QString kHelpFolder = QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.chm");

QString readUtf8(const QString& path, bool* valid = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(file.readAll());
    if (valid)
        *valid = !decoder.hasError();
    return text;
}

// The anchor as the help viewer finds it when it scrolls to a page's fragment: a text whose format is
// an anchor of that name, in the page as the viewer's document reads it.
bool pageHasAnchor(const QString& page, const QString& name)
{
    QTextDocument document;
    document.setHtml(readUtf8(page));
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor() && it.fragment().charFormat().anchorNames().contains(name))
                return true;
    return false;
}

// A topic the program opens, and where it comes from.
struct OpenedTopic
{
    std::string from;
    QString topic; // as the window gives it: "MembersMng.htm#DocHeading", or empty for the contents
};

std::vector<OpenedTopic> everyTopicTheProgramOpens()
{
    std::vector<OpenedTopic> topics;
    for (int i = 0; i < mdlGUI::kHelpTopicCount; ++i)
        topics.push_back(
            { "help table entry " + std::to_string(i), mdlGUI::HelpTopicKey(static_cast<mdlGUI::HelpTopic>(i)) });
    for (ReportType type : kAllReportTypes)
        topics.push_back(
            { "report type " + std::to_string(reportTypeCode(type)), reportcatalog::reportHelpTopic(type) });
    return topics;
}

class HelpPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_helpFile = g_sHelpFile;
        g_sHelpFile = kHelpFolder;
    }
    void TearDown() override { g_sHelpFile = m_helpFile; }

private:
    QString m_helpFile;
};

} // namespace

// Every topic a window or a report type opens (F1, the Help buttons, the Help menu's contents) leads,
// through the address the program builds for it, to a page of the installed help that the help layer
// shows, and the page holds the anchor the topic names.
TEST_F(HelpPages, EveryTopicTheProgramOpensLeadsToAShippedPageWithItsAnchor)
{
    for (const OpenedTopic& opened : everyTopicTheProgramOpens()) {
        SCOPED_TRACE(opened.from + ": \"" + opened.topic.toStdString() + "\"");
        const platform::help::Topic found = platform::help::findTopic(mdlGUI::HelpAddress(opened.topic));
        EXPECT_FALSE(found.folderMissing);
        EXPECT_EQ(found.result, platform::win::OpenResult::Opened) << found.file.toStdString();
        if (found.url.isEmpty())
            continue;
        if (found.url.hasFragment()) {
            EXPECT_TRUE(pageHasAnchor(found.url.toLocalFile(), found.url.fragment()))
                << "no anchor " << found.url.fragment().toStdString() << " in " << found.file.toStdString();
        }
    }
}

// Every page is a Hebrew right-to-left page in UTF-8 with a title, every link of it leads to a page that
// ships (and to the anchor it names), and the contents lead to every page.
TEST_F(HelpPages, EveryPageIsHebrewRightToLeftAndEveryLinkLeadsToAShippedPage)
{
    const QDir folder(kHelpFolder);
    const QString contents = folder.filePath(QStringLiteral("index.htm"));
    QStringList pages { contents };
    for (const QString& name : QDir(folder.filePath(QStringLiteral("HTML"))).entryList({ "*.htm" }, QDir::Files))
        pages << folder.filePath(QStringLiteral("HTML/") + name);
    ASSERT_GT(pages.size(), 1) << "no help pages in " << kHelpFolder.toStdString();
    static const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""));
    static const QRegularExpression title(QStringLiteral("<title>([^<]+)</title>"));
    QStringList reached;
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        bool valid = false;
        const QString text = readUtf8(page, &valid);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_TRUE(valid) << "not UTF-8";
        EXPECT_TRUE(text.contains(QStringLiteral("<html dir=\"rtl\" lang=\"he\">")));
        EXPECT_TRUE(text.contains(QStringLiteral("charset=\"utf-8\"")));
        EXPECT_TRUE(title.match(text).hasMatch()) << "no title";
        for (auto it = link.globalMatch(text); it.hasNext();) {
            const QUrl target = QUrl::fromLocalFile(page).resolved(QUrl(it.next().captured(1)));
            SCOPED_TRACE(target.toString().toStdString());
            ASSERT_TRUE(target.isLocalFile());
            EXPECT_TRUE(pages.contains(target.toLocalFile()));
            if (target.hasFragment()) {
                EXPECT_TRUE(pageHasAnchor(target.toLocalFile(), target.fragment()));
            }
            if (page == contents)
                reached << target.toLocalFile();
        }
    }
    for (const QString& page : pages.mid(1))
        EXPECT_TRUE(reached.contains(page)) << "the contents lead not to " << page.toStdString();
}

// A window asks for its help page through the help table (or, for a report, the report catalog), so
// that the test above holds it against the shipped pages: no other file of the program names a page.
TEST(HelpTopicTable, NoOtherFileOfTheProgramNamesAHelpPage)
{
    const QDir root(QStringLiteral(TAMREL_SOURCE_DIR));
    // The tables, and the help layer, which reads a folder's contents page by its name.
    const QStringList tables { "core/helptopic.cpp", "config/reportcatalog.cpp", "platform/help/htmlhelp.cpp" };
    const QStringList notProgram { "tests/", "bench/", "build", ".git/" };
    static const QRegularExpression pageLiteral(QStringLiteral("\"[^\"\\n]*\\.htm\\b[^\"\\n]*\""));
    int files = 0;
    for (QDirIterator it(root.path(), { "*.cpp", "*.h" }, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString relative = root.relativeFilePath(it.next());
        if (tables.contains(relative) || std::any_of(notProgram.begin(), notProgram.end(), [&](const QString& p) {
                return relative.startsWith(p);
            }))
            continue;
        ++files;
        const QStringList lines = readUtf8(it.filePath()).split(u'\n');
        for (int n = 0; n < lines.size(); ++n) {
            // A comment's example is no request for a page.
            QString code = lines[n];
            for (qsizetype at = code.indexOf(QStringLiteral("//")); at >= 0;
                 at = code.indexOf(QStringLiteral("//"), at + 2))
                if (code.left(at).count(u'"') % 2 == 0) {
                    code.truncate(at);
                    break;
                }
            const QRegularExpressionMatch found = pageLiteral.match(code);
            EXPECT_FALSE(found.hasMatch())
                << relative.toStdString() << ":" << n + 1 << " names the help page " << found.captured(0).toStdString()
                << "; give it a topic of mdlGUI::HelpTopic (core/helptopic.h)";
        }
    }
    EXPECT_GT(files, 100);
}
