// A program killed while it writes a PDF file or a spreadsheet leaves no part of the file behind.
#include "tests/support/application.h"

#include "platform/report/reportengine.h"
#include "platform/win/wholefile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A writer process of pdf_writer_child, killed when it has written into a file of folder.
class Writer
{
public:
    Writer(const char* mode, const QString& file)
    {
        const QByteArray program = PDF_WRITER_CHILD;
        const QByteArray path = QFile::encodeName(file);
        char* argv[] = { const_cast<char*>(program.constData()), const_cast<char*>(mode),
            const_cast<char*>(path.constData()), nullptr };
        if (::posix_spawn(&m_pid, program.constData(), nullptr, nullptr, argv, environ) != 0)
            m_pid = -1;
    }
    ~Writer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    // Waits until the writer holds a file of folder with bytes in it, and kills it there; false when
    // it never did.
    bool killWhileWriting(const QString& folder)
    {
        const QByteArray prefix = QFile::encodeName(QFileInfo(folder).canonicalFilePath()) + '/';
        const QByteArray fds = "/proc/" + QByteArray::number(m_pid) + "/fd/";
        QElapsedTimer clock;
        clock.start();
        while (m_pid > 0 && clock.elapsed() < 60000) {
            for (int fd = 0; fd < 64; ++fd) {
                const QByteArray handle = fds + QByteArray::number(fd);
                char held[4096];
                const ssize_t length = ::readlink(handle.constData(), held, sizeof held);
                struct stat info;
                if (length > 0 && QByteArray(held, length).startsWith(prefix) && ::stat(handle.constData(), &info) == 0
                    && S_ISREG(info.st_mode) && info.st_size > 0) {
                    ::kill(m_pid, SIGKILL);
                    ::waitpid(m_pid, nullptr, 0);
                    m_pid = -1;
                    return true;
                }
            }
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                return false;
            }
            QThread::msleep(1);
        }
        return false;
    }

private:
    pid_t m_pid = -1;
};

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names a folder holds, in order, joined by blanks.
std::string everything(const QString& folder)
{
    return QDir(folder)
        .entryList(QDir::Hidden | QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
        .join(u' ')
        .toStdString();
}

} // namespace

// Killed in the middle of a file, over a file that stood or where none stood, a writer of a PDF file
// or of a spreadsheet leaves the folder as it would have left it finished or never started: the
// named file whole, and nothing else.
TEST(PdfWriterKilled, LeavesNoPartOfAFileBehind)
{
    const struct
    {
        const char* name;
        const char* mode;
        const char* file;
        bool standing;
    } cases[] = {
        { "a new PDF file", "pdf", "report.pdf", false },
        { "over a PDF file that stands", "pdf", "report.pdf", true },
        { "a new spreadsheet", "sheet", "report.xlsx", false },
        { "over a spreadsheet that stands", "sheet", "report.xlsx", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A whole PDF file ends in its end-of-file mark, a whole workbook in its zip directory's end.
        const auto whole = [&c](const QByteArray& content) {
            if (qstrcmp(c.mode, "sheet") == 0)
                return content.startsWith("PK") && content.size() >= 22
                    && content.mid(content.size() - 22, 4) == QByteArray("PK\x05\x06", 4);
            return content.startsWith("%PDF") && content.trimmed().endsWith("%%EOF");
        };
        QTemporaryDir folder;
        const QString path = folder.filePath(QString::fromLatin1(c.file));
        const QByteArray earlier = "receipts printed before";
        if (c.standing) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(earlier);
        }
        Writer writer(c.mode, path);
        ASSERT_TRUE(writer.killWhileWriting(folder.path()));
        std::string left = everything(folder.path());
        // Over a file that stands, the whole new file takes a hidden name for the instant before it
        // replaces the file (the system names an unnamed file only where no name stands): a writer
        // killed in that instant leaves it, whole, and the next write of the name removes it. A part
        // of a file under a hidden name is a leftover the writer should never have made.
        const QString hidden
            = QStringLiteral("^\\.%1\\.[0-9a-f]+\\.tamrel-new$").arg(QRegularExpression::escape(c.file));
        if (c.standing && left.find(' ') != std::string::npos) {
            const QStringList names = QString::fromStdString(left).split(u' ');
            ASSERT_EQ(names.size(), 2) << left;
            const QStringList leftover = names.filter(QRegularExpression(hidden));
            ASSERT_EQ(leftover.size(), 1) << left;
            EXPECT_TRUE(whole(contentOf(folder.filePath(leftover.first())))) << "a part of a file was left: " << left;
            platform::win::WholeFile next;
            ASSERT_TRUE(next.open(path));
            next.discard();
            left = everything(folder.path());
        }
        if (left.empty()) {
            EXPECT_FALSE(c.standing) << "a file that stood is never taken away";
            continue;
        }
        EXPECT_EQ(left, c.file);
        const QByteArray content = contentOf(path);
        EXPECT_TRUE(content == earlier || whole(content)) << "the file is whole: " << content.left(40).toStdString();
    }
}

// Where the file system has no unnamed files the new file has a hidden name while it is written: a
// writer killed there leaves it, and the next print to the same name removes it. A hidden file whose
// writer still lives, the hidden file of another name and a user's file of another program's hidden
// form stay.
TEST(PdfWriterKilled, WhatAKilledWriterLeftUnderAHiddenNameGoesWithTheNextPrintOfTheName)
{
    testsupport::ensureApp();
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
    {
        Writer writer("hidden", pdf);
        ASSERT_TRUE(writer.killWhileWriting(folder.path()));
    }
    const QString leftover = QString::fromStdString(everything(folder.path()));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\.report\\.pdf\\.[0-9a-f]+\\.tamrel-new$")).match(leftover).hasMatch())
        << leftover.toStdString();
    // A writer that still lives holds its hidden file locked; a user's file of another program's
    // temporary form is no file of this writer.
    const QString living = folder.filePath(QStringLiteral(".report.pdf.Alive1"));
    const QString other = folder.filePath(QStringLiteral(".other.pdf.Other1"));
    const QString users = folder.filePath(QStringLiteral(".report.pdf.Ab12Cd"));
    for (const QString& path : { living, other, users }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
    }
    struct stat livingFile;
    ASSERT_EQ(::stat(QFile::encodeName(living).constData(), &livingFile), 0);
    const QString livingNamed = folder.filePath(
        QStringLiteral(".report.pdf.%1.tamrel-new").arg(QString::number(quint64(livingFile.st_ino), 16)));
    ASSERT_TRUE(QFile::rename(living, livingNamed));
    const int held = ::open(QFile::encodeName(livingNamed).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    rpt::LaidOutReport report;
    report.pages.resize(1);
    rpt::DrawItem& item = report.pages[0].items.emplace_back();
    item.type = rpt::DrawItem::Text;
    item.rect = QRect(720, 720, 6000, 300);
    item.text = QStringLiteral("Receipt");
    QString error;
    ASSERT_TRUE(rpt::writePdf(report, pdf, &error)) << error.toStdString();
    ::close(held);
    QStringList stay = { QStringLiteral(".other.pdf.Other1"), livingNamed.section(u'/', -1),
        QStringLiteral(".report.pdf.Ab12Cd"), QStringLiteral("report.pdf") };
    stay.sort();
    EXPECT_EQ(everything(folder.path()), stay.join(u' ').toStdString());
    EXPECT_TRUE(contentOf(pdf).startsWith("%PDF"));
}
