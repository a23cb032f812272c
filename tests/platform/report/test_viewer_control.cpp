#include "fixture.h"
#include "tests/support/application.h"
#include "tests/support/writeprotection.h"

#include "platform/report/widgets/reportviewercontrol.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <optional>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace rpt;

namespace {
QApplication& app() { return *testsupport::ensureApp(); }

std::unique_ptr<ReportDesign> numbersDesign(std::shared_ptr<db::Database> location)
{
    auto d = std::make_unique<ReportDesign>("numbers");
    d->addTable("N").setLocation(location);
    auto& s = d->addArea(AreaKind::Details, "D").addSection("detailsSection", 3000);
    auto& o = s.add(ObjectKind::Field, "n");
    o.text = "\"row \" & CStr({N.V})";
    o.Width = 3000;
    o.Height = 300;
    return d;
}

void fill(ReportFixtureDb& db, int rows)
{
    db.exec("CREATE TABLE N (V INTEGER)");
    for (int i = 1; i <= rows; ++i)
        db.insert("N", { "V" }, { i });
}
} // namespace

TEST(ReportViewerControl, PagesZoomAndSearch)
{
    app();
    ReportFixtureDb db;
    fill(db, 12); // five rows a page
    auto design = numbersDesign(db.database());
    ReportViewerControl control;
    control.setReportSource(design.get());
    ASSERT_TRUE(control.viewReport()) << control.lastError().toStdString();
    EXPECT_EQ(control.pageCount(), 3);
    EXPECT_EQ(control.currentPage(), 1);
    control.showNextPage();
    EXPECT_EQ(control.currentPage(), 2);
    control.showLastPage();
    control.showNextPage();
    EXPECT_EQ(control.currentPage(), 3);
    control.showFirstPage();
    control.showPreviousPage();
    EXPECT_EQ(control.currentPage(), 1);
    control.setZoom(420);
    EXPECT_EQ(control.zoom(), 420);

    // "row 1" is on page 1, "row 10" on page 2, "row 11" and "row 12" on page 3.
    for (int expectedPage : { 1, 2, 3, 3 }) {
        EXPECT_TRUE(control.searchForText("row 1"));
        EXPECT_EQ(control.currentPage(), expectedPage);
        EXPECT_FALSE(control.marked().isEmpty());
    }
    EXPECT_FALSE(control.searchForText("row 1"));
    EXPECT_FALSE(control.searchForText("absent"));
}

// A search tells the pages it searched of those it has to search, and stops at once where its
// progress answers false: the viewer stays on its page with its last match, and the next search
// goes on from that match.
TEST(ReportViewerControl, SearchTellsItsPagesAndStopsWhereCancelled)
{
    app();
    ReportFixtureDb db;
    fill(db, 60); // twelve pages; "row 60" on the last alone
    auto design = numbersDesign(db.database());
    ReportViewerControl control;
    control.setReportSource(design.get());
    ASSERT_TRUE(control.viewReport());
    ASSERT_TRUE(control.searchForText("row 3"));
    const QRect firstMatch = control.marked();
    ASSERT_FALSE(firstMatch.isEmpty());

    struct Case
    {
        const char* text;
        int cancelAt; // the page count searched when the progress answers false; -1 never
        int page; // the viewer's page afterwards
        bool found;
    };
    const Case cases[] = {
        { "row 60", 0, 1, false }, { "row 60", 5, 1, false }, { "row 60", -1, 12, true },
        { "absent", -1, 12, false }, // searched from page 12
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " cancelled at " + std::to_string(c.cancelAt));
        std::vector<std::pair<int, int>> told;
        const PrintProgressScope scope([&](int searched, int total) {
            told.emplace_back(searched, total);
            return searched != c.cancelAt;
        });
        EXPECT_EQ(control.searchForText(c.text), c.found);
        EXPECT_EQ(control.currentPage(), c.page);
        EXPECT_FALSE(control.isBusy());
        ASSERT_FALSE(told.empty());
        const int total = control.pageCount() - (c.page - 1); // from the viewer's page to the end
        for (size_t i = 0; i < told.size(); ++i) {
            EXPECT_LE(told[i].first, told[i].second);
            if (i > 0) {
                EXPECT_GE(told[i].first, told[i - 1].first);
            }
        }
        if (c.cancelAt >= 0) {
            EXPECT_EQ(told.back(), std::make_pair(c.cancelAt, total)) << "no page searched after the cancel";
            EXPECT_EQ(control.marked(), firstMatch) << "the last match stays marked";
        } else if (c.found) {
            EXPECT_EQ(told.back(), std::make_pair(told.back().second, told.back().second));
            EXPECT_FALSE(control.marked().isEmpty());
        } else {
            EXPECT_TRUE(control.marked().isEmpty());
        }
    }
}

TEST(ReportViewerControl, PrintIsReportedOnlyWhenItHappened)
{
    app();
    ReportFixtureDb db;
    fill(db, 7);
    auto design = numbersDesign(db.database());
    ReportViewerControl control;
    control.setReportSource(design.get());
    ASSERT_TRUE(control.viewReport());
    const QString pdf = db.path() + ".print.pdf";
    auto old = setPrintDialogHandler([](QPrinter&, QWidget*) { return false; });
    EXPECT_EQ(control.printReport(), PrintResult::Cancelled);
    setPrintDialogHandler([&pdf](QPrinter& p, QWidget*) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        return true;
    });
    EXPECT_EQ(control.printReport(), PrintResult::Printed);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    setPrintDialogHandler([](QPrinter& p, QWidget*) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName("/nonexistent-folder/out.pdf");
        return true;
    });
    EXPECT_EQ(control.printReport(), PrintResult::Failed);
    setPrintDialogHandler(old);
}

// A print tells its progress: a busy count (0 of 0) while the report's last pages are still being
// laid out, then each page as it is printed. Cancelled there, it stops: no page more is printed and
// the file named is left as it stood.
TEST(ReportViewerControl, APrintTellsItsProgressAndStopsWhereItIsCancelled)
{
    app();
    ReportFixtureDb db;
    fill(db, 1000); // five rows a page: 200 pages, most laid out after the first is shown
    auto design = numbersDesign(db.database());
    const QString pdf = db.path() + ".print.pdf";
    auto old = setPrintDialogHandler([&pdf](QPrinter& p, QWidget*) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        return true;
    });
    const QByteArray before = "the file that stood before";
    struct Case
    {
        const char* name;
        int cancelBeforePage; // -1: never; 0: while the last pages are laid out
        PrintResult expected;
    } cases[] = {
        { "printed to the end", -1, PrintResult::Printed },
        { "cancelled while the last pages are laid out", 0, PrintResult::Cancelled },
        { "cancelled before the third page", 3, PrintResult::Cancelled },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(before) == before.size());
        file.close();
        ReportViewerControl control;
        control.setReportSource(design.get());
        ASSERT_TRUE(control.viewReport());
        ASSERT_TRUE(control.isLayingOut());
        std::vector<std::pair<int, int>> told;
        PrintResult result;
        {
            const PrintProgressScope progress([&](int printed, int total) {
                told.emplace_back(printed, total);
                if (c.cancelBeforePage == 0)
                    return false;
                return c.cancelBeforePage < 0 || total == 0 || printed < c.cancelBeforePage - 1;
            });
            result = control.printReport();
        }
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(control.printFailure().cancelled, c.expected == PrintResult::Cancelled);
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.front(), std::make_pair(0, 0));
        std::vector<std::pair<int, int>> pages;
        for (const auto& t : told)
            if (t.second > 0)
                pages.push_back(t);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray after = file.readAll();
        file.close();
        if (c.expected == PrintResult::Printed) {
            ASSERT_EQ(pages.size(), 201u);
            for (int p = 0; p <= 200; ++p)
                EXPECT_EQ(pages[p], std::make_pair(p, 200));
            EXPECT_TRUE(after.startsWith("%PDF"));
        } else {
            EXPECT_EQ(pages.size(), size_t(c.cancelBeforePage));
            if (!pages.empty()) {
                EXPECT_EQ(pages.back(), std::make_pair(c.cancelBeforePage - 1, 200));
            }
            EXPECT_EQ(after, before);
        }
    }
    setPrintDialogHandler(old);
}

namespace {

// Two pages of text: a PDF file of some tens of kilobytes.
LaidOutReport twoPages()
{
    LaidOutReport report;
    report.pages.resize(2);
    for (LaidOutPage& page : report.pages)
        for (int row = 0; row < 20; ++row) {
            DrawItem& item = page.items.emplace_back();
            item.type = DrawItem::Text;
            item.rect = QRect(720, 720 + row * 400, 6000, 300);
            item.text = QStringLiteral("Receipt %1 of the synagogue's accounts").arg(row);
        }
    return report;
}

// What a regular file holds (a device or a pipe is not read).
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The hidden files under a folder and its subfolders, from the folder, joined by blanks.
std::string hiddenFiles(const QString& folder)
{
    QStringList hidden;
    QDirIterator it(folder, QDir::Hidden | QDir::Files | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName().startsWith(u'.'))
            hidden << QDir(folder).relativeFilePath(path);
    }
    return hidden.join(u' ').toStdString();
}

bool isCharacterDevice(const char* path)
{
    struct stat info;
    return ::stat(path, &info) == 0 && S_ISCHR(info.st_mode);
}

// While it lives, a file of this process cannot grow beyond a few kilobytes: a write past them
// fails as on a full disk (EFBIG) instead of ending the process.
class DiskThatFills
{
public:
    DiskThatFills()
    {
        ::getrlimit(RLIMIT_FSIZE, &m_limit);
        m_signal = ::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_limit;
        small.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~DiskThatFills()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_limit);
        ::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_limit {};
    sighandler_t m_signal = nullptr;
};

} // namespace

// A print to a PDF file is told as printed only when the whole file was written. A file that cannot
// be written whole (a full disk, a name that links to a device that is full, a pipe nobody reads, a
// missing folder, a folder) fails with the system's cause, leaves any file that stood under the name
// as it was and no part of a new one beside it; a name that links elsewhere writes where it leads,
// as the system follows it: a relative link inside a folder reached through a link leads from the
// folder the system reaches, not from the path as typed. Any name the system takes is written, a
// Hebrew one of 250 bytes too.
TEST(ReportViewerControl, APrintToAFileIsPrintedOnlyWhenTheWholeFileIsWritten)
{
    app();
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QString earlier = QStringLiteral("receipts printed before");
    const auto make = [&](const QString& name, const QString& content) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content.toUtf8());
    };
    make(QStringLiteral("standing.pdf"), earlier);
    make(QStringLiteral("standing-full.pdf"), earlier);
    // mkdir -p real/sub; ln -s real/sub docs; ln -s ../target.pdf real/sub/report.pdf: docs/report.pdf
    // leads to real/target.pdf, and target.pdf beside docs is another file.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("real/sub")));
    ASSERT_TRUE(QFile::link(QStringLiteral("real/sub"), folder.filePath(QStringLiteral("docs"))));
    make(QStringLiteral("real/target.pdf"), QStringLiteral("OLD"));
    make(QStringLiteral("target.pdf"), QStringLiteral("PRECIOUS"));
    ASSERT_TRUE(QFile::link(QStringLiteral("../target.pdf"), folder.filePath(QStringLiteral("real/sub/report.pdf"))));
    // 123 Hebrew letters of two bytes each and ".pdf": 250 bytes, within the 255 a name may take.
    const QString hebrew = QString(123, QChar(0x05D0)) + QStringLiteral(".pdf");
    const QString standingHebrew = QString(123, QChar(0x05E9)) + QStringLiteral(".pdf");
    ASSERT_EQ(QFile::encodeName(hebrew).size(), 250);
    make(standingHebrew, earlier);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), folder.filePath(QStringLiteral("full.pdf"))));
    ASSERT_TRUE(
        QFile::link(elsewhere.filePath(QStringLiteral("target.pdf")), folder.filePath(QStringLiteral("link.pdf"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("pipe.pdf"))).constData(), 0600), 0);
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.pdf")));
    const struct
    {
        const char* name;
        const char* file;
        bool diskFills;
        int error; // the system's cause; 0 printed
        const char* written; // the file that holds the PDF afterwards, from the folder; null none
    } cases[] = {
        { "a new file", "new.pdf", false, 0, "new.pdf" },
        { "over a file that stands", "standing.pdf", false, 0, "standing.pdf" },
        { "a link to a file elsewhere", "link.pdf", false, 0, "link.pdf" },
        { "a relative link in a folder reached through a link", "docs/report.pdf", false, 0, "real/target.pdf" },
        { "a link to a device that is full", "full.pdf", false, ENOSPC, nullptr },
        { "over a file that stands, on a disk that fills", "standing-full.pdf", true, EFBIG, nullptr },
        { "a new file on a disk that fills", "new-full.pdf", true, EFBIG, nullptr },
        { "a pipe that nobody reads", "pipe.pdf", false, ENXIO, nullptr },
        { "in a folder that is missing", "missing/x.pdf", false, ENOENT, nullptr },
        { "a folder", "folder.pdf", false, EISDIR, nullptr },
    };
    struct Named
    {
        QString name;
        QString file;
    };
    const Named hebrewCases[] = { { QStringLiteral("a new file of a Hebrew name of 250 bytes"), hebrew },
        { QStringLiteral("over a file that stands under a Hebrew name of 250 bytes"), standingHebrew } };
    const LaidOutReport report = twoPages();
    for (const Named& c : hebrewCases) {
        SCOPED_TRACE(c.name.toStdString());
        PrintFailure failure;
        EXPECT_TRUE(writePdf(report, folder.filePath(c.file), &failure)) << failure.description.toStdString();
        EXPECT_TRUE(contentOf(folder.filePath(c.file)).startsWith("%PDF"));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromUtf8(c.file));
        const QByteArray before = contentOf(path);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        PrintFailure failure;
        bool printed = false;
        {
            std::optional<DiskThatFills> full;
            if (c.diskFills)
                full.emplace();
            printed = printLaidOutReport(report, printer, &failure);
        }
        EXPECT_EQ(printed, c.error == 0);
        EXPECT_EQ(failure.systemError, c.error) << failure.description.toStdString();
        if (c.error) {
            EXPECT_EQ(failure.file, path);
            EXPECT_FALSE(failure.description.isEmpty());
        }
        if (c.written) {
            EXPECT_TRUE(contentOf(folder.filePath(QString::fromUtf8(c.written))).startsWith("%PDF"));
        } else {
            EXPECT_EQ(contentOf(path), before) << "a file that stood is left as it was";
        }
        EXPECT_EQ(hiddenFiles(folder.path()), "") << "no part of a file is left";
    }
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("link.pdf"))).isSymLink());
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("real/sub/report.pdf"))).isSymLink());
    EXPECT_EQ(contentOf(folder.filePath(QStringLiteral("target.pdf"))), "PRECIOUS")
        << "a file the name does not lead to";
    EXPECT_TRUE(contentOf(elsewhere.filePath(QStringLiteral("target.pdf"))).startsWith("%PDF"));
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("full.pdf"))).isSymLink());
    EXPECT_TRUE(isCharacterDevice("/dev/full")) << "the device is written, never replaced";
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("new-full.pdf"))));
}

// A print that the file's folder or the file itself refuses says which of them refused. A folder that
// lets no new file be made in it refuses the print even where a file that could itself be written
// stands under the name, reached directly or through a link: that file is replaced only by a whole
// new one, made beside it, and is left as it was. A file that may not be written, a missing folder
// and a name that is a folder are refused as before, each by its own part of the path.
TEST(ReportViewerControl, APrintRefusedByItsFolderOrItsFileSaysWhichRefused)
{
    app();
    QTemporaryDir top;
    const QDir dir(top.path());
    const QString earlier = QStringLiteral("receipts printed before");
    ASSERT_TRUE(dir.mkpath(QStringLiteral("shut")));
    ASSERT_TRUE(dir.mkpath(QStringLiteral("open")));
    for (const char* name : { "shut/standing.pdf", "open/protected.pdf" }) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier.toUtf8());
    }
    ASSERT_TRUE(QFile::link(QStringLiteral("shut/standing.pdf"), dir.filePath(QStringLiteral("link.pdf"))));
    testsupport::WriteProtection shut(dir.filePath(QStringLiteral("shut")));
    testsupport::WriteProtection protectedFile(dir.filePath(QStringLiteral("open/protected.pdf")));
    if (!shut.holds() || !protectedFile.holds())
        GTEST_SKIP() << "this file system does not let a folder or a file refuse the superuser";
    using By = platform::win::WriteRefusal::By;
    const struct
    {
        const char* name;
        const char* file;
        By by;
        bool writableFileStood;
        const char* folder; // the folder named as refusing or holding the file; null none
    } cases[] = {
        { "a writable file in a folder that takes no new file", "shut/standing.pdf", By::Folder, true, "shut" },
        { "a new file in a folder that takes no new file", "shut/new.pdf", By::Folder, false, "shut" },
        { "a link to a writable file in such a folder", "link.pdf", By::Folder, true, "shut" },
        { "a file that may not be written", "open/protected.pdf", By::File, false, "open" },
        { "a folder that is missing", "missing/x.pdf", By::Folder, false, nullptr },
        { "a name that is a folder", "open", By::File, false, "" },
    };
    const LaidOutReport report = twoPages();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.file));
        const QByteArray before = contentOf(path);
        PrintFailure failure;
        EXPECT_FALSE(writePdf(report, path, &failure));
        EXPECT_NE(failure.systemError, 0);
        EXPECT_EQ(failure.file, path);
        EXPECT_EQ(failure.refusal.by, c.by);
        EXPECT_EQ(failure.refusal.writableFileStood, c.writableFileStood);
        const QString folder = !c.folder ? QString()
            : *c.folder                  ? QDir(dir.canonicalPath()).filePath(QString::fromUtf8(c.folder))
                                         : dir.canonicalPath();
        EXPECT_EQ(failure.refusal.folder, folder);
        EXPECT_EQ(contentOf(path), before) << "the file is left as it was";
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("shut/new.pdf"))));
    EXPECT_EQ(hiddenFiles(dir.path()), "");
}
