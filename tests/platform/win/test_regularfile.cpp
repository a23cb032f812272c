#include "platform/win/regularfile.h"
#include "tests/support/standin.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>

#include <gtest/gtest.h>

using namespace platform::win;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
constexpr qint64 kMiB = 1024 * 1024;

bool sparseFile(const QString& path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && ::ftruncate(file.handle(), size) == 0;
}

bool link(const QString& target, const QString& at)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()) == 0;
}
} // namespace

// Each kind of file is read up to its size and refused from one byte more, before anything is read:
// the table states the limit each kind is given.
TEST(RegularFile, EachKindIsReadUpToItsSizeAndRefusedFromOneByteMore)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("file");
    const struct
    {
        FileKind kind;
        const char* what;
        qint64 largest;
    } kinds[] = {
        { FileKind::Settings, "settings", 16 * kMiB },
        { FileKind::Layout, "a grid's layout", 1 * kMiB },
        { FileKind::StyleSheet, "a style sheet", 1 * kMiB },
        { FileKind::Picture, "a picture", 64 * kMiB },
        { FileKind::HelpPage, "a help page", 8 * kMiB },
        { FileKind::Library, "a library", 64 * kMiB },
        { FileKind::Translation, "the toolkit's texts", 16 * kMiB },
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(largestSize(k.kind), k.largest);
        ASSERT_TRUE(sparseFile(path, k.largest));
        EXPECT_EQ(checkRegularFile(path, k.kind), OpenResult::Opened);
        QFile file;
        EXPECT_EQ(openRegularFile(file, path, QIODevice::ReadOnly, k.kind), OpenResult::Opened);
        EXPECT_TRUE(file.isOpen());
        file.close();
        ASSERT_TRUE(sparseFile(path, k.largest + 1));
        EXPECT_EQ(checkRegularFile(path, k.kind), OpenResult::TooLarge);
        EXPECT_EQ(openRegularFile(file, path, QIODevice::ReadOnly, k.kind), OpenResult::TooLarge);
        EXPECT_FALSE(file.isOpen());
        QByteArray data("left over");
        EXPECT_EQ(readRegularFile(path, k.kind, data), OpenResult::TooLarge);
        EXPECT_TRUE(data.isEmpty());
    }
    // Read whole up to the last byte.
    ASSERT_TRUE(sparseFile(path, kMiB));
    QByteArray layout;
    EXPECT_EQ(readRegularFile(path, FileKind::Layout, layout), OpenResult::Opened);
    EXPECT_EQ(layout, QByteArray(kMiB, '\0'));
    // A database is read page by page by its engine, a log only appended to: neither has a size.
    ASSERT_TRUE(sparseFile(path, testsupport::StandIn::kOverSize));
    for (const FileKind kind : { FileKind::Database, FileKind::Log }) {
        EXPECT_EQ(largestSize(kind), std::numeric_limits<qint64>::max());
        QFile file;
        EXPECT_EQ(openRegularFile(file, path, QIODevice::ReadOnly, kind), OpenResult::Opened);
    }
    QFile log;
    ASSERT_EQ(openRegularFile(log, path, QIODevice::WriteOnly | QIODevice::Append, FileKind::Log), OpenResult::Opened);
    EXPECT_EQ(log.write("line\n"), 5);
}

// Whatever is no regular file is refused at once, nothing read from it and nothing waited for: a pipe
// (its writer comes only after many seconds), a link to /dev/zero, a device, a folder; a name where
// nothing is, or a link to nothing, is missing. Every face of the reader says the same.
TEST(RegularFile, WhatIsNoRegularFileIsRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("named.ini");
    const auto expectRefused = [&](const char* what, OpenResult expected) {
        SCOPED_TRACE(what);
        QElapsedTimer clock;
        clock.start();
        QByteArray data("left over");
        EXPECT_EQ(readRegularFile(path, FileKind::Settings, data), expected);
        EXPECT_TRUE(data.isEmpty());
        std::string plain("left over");
        EXPECT_EQ(readRegularFile(QFile::encodeName(path).constData(), FileKind::Settings, plain), expected);
        EXPECT_TRUE(plain.empty());
        EXPECT_EQ(checkRegularFile(path, FileKind::Settings), expected);
        QFile file;
        EXPECT_EQ(openRegularFile(file, path, QIODevice::ReadOnly, FileKind::Settings), expected);
        EXPECT_FALSE(file.isOpen());
        if (expected == OpenResult::NotAFile) {
            EXPECT_EQ(openRegularFile(file, path, QIODevice::WriteOnly | QIODevice::Append, FileKind::Log), expected);
            EXPECT_FALSE(file.isOpen());
        }
        EXPECT_LT(clock.elapsed(), 5000);
    };
    for (const auto kind : { testsupport::StandIn::Pipe, testsupport::StandIn::LinkToZero }) {
        const testsupport::StandIn standIn(kind, path);
        ASSERT_TRUE(standIn.made());
        expectRefused(standIn.what(), OpenResult::NotAFile);
    }
    ASSERT_TRUE(link("/dev/null", path));
    expectRefused("a link to a device", OpenResult::NotAFile);
    ASSERT_TRUE(QFile::remove(path) && QDir().mkpath(path));
    expectRefused("a folder", OpenResult::NotAFile);
    ASSERT_TRUE(QDir(path).removeRecursively() && link(dir.filePath("nothing"), path));
    expectRefused("a link to nothing", OpenResult::Missing);
    ASSERT_TRUE(QFile::remove(path));
    expectRefused("nothing", OpenResult::Missing);
}

// A library is loaded only from a regular file: the loader itself would wait on a pipe.
TEST(RegularFile, ALibraryIsLoadedOnlyFromARegularFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("HEB.dll");
    for (const auto kind : { testsupport::StandIn::Pipe, testsupport::StandIn::LinkToZero }) {
        const testsupport::StandIn standIn(kind, path);
        SCOPED_TRACE(standIn.what());
        QElapsedTimer clock;
        clock.start();
        OpenResult result = OpenResult::Opened;
        EXPECT_EQ(loadRegularLibrary(QFile::encodeName(path).constData(), RTLD_NOW, &result), nullptr);
        EXPECT_EQ(result, OpenResult::NotAFile);
        EXPECT_LT(clock.elapsed(), 5000);
    }
    OpenResult result = OpenResult::Missing;
    void* library = loadRegularLibrary(TAMREL_DIST_DIR "/bin/HEB.dll", RTLD_NOW | RTLD_LOCAL, &result);
    EXPECT_EQ(result, OpenResult::Opened);
    ASSERT_NE(library, nullptr);
    ::dlclose(library);
}

// A path is judged by the file it leads to: every link on the way is followed, also to a file that is
// not made yet, and ".." steps back from where a link led, not from the name as typed.
TEST(ResolvedPath, FollowsEveryLinkOnTheWayAlsoToAFileNotMadeYet)
{
    QTemporaryDir temporary;
    const QString root = QFileInfo(temporary.path()).canonicalFilePath();
    const auto at = [&](const QString& rel) { return root + '/' + rel; };
    ASSERT_TRUE(QDir(root).mkpath("real/sub") && QDir(root).mkpath("db"));
    ASSERT_TRUE(sparseFile(at("real/file.txt"), 1) && sparseFile(at("db/info1.tmr"), 1));
    ASSERT_TRUE(link("real/sub", at("docs"))); // a folder reached through a link
    ASSERT_TRUE(link(at("db/info1.tmr-journal"), at("journal.log"))); // a link to a file not made yet
    ASSERT_TRUE(link("journal.log", at("again.log"))); // a link to that link
    ASSERT_TRUE(link("../db/info1.tmr", at("real/sub/up.log"))); // relative, from inside the linked folder
    ASSERT_TRUE(link("loop.b", at("loop.a")) && link("loop.a", at("loop.b")));
    const struct
    {
        const char* what;
        QString path;
        QString expected;
    } cases[] = {
        { "a regular file", at("real/file.txt"), at("real/file.txt") },
        { "a file reached through a linked folder", at("docs/../file.txt"), at("real/file.txt") },
        { "a new file in a linked folder", at("docs/new.txt"), at("real/sub/new.txt") },
        { "a link to a file not made yet", at("journal.log"), at("db/info1.tmr-journal") },
        { "a link to such a link", at("again.log"), at("db/info1.tmr-journal") },
        { "a relative link inside a linked folder", at("docs/up.log"), at("real/db/info1.tmr") },
        { "a name in a missing folder", at("none/../none/x.log"), at("none/x.log") },
        { "links that go round", at("loop.a"), QString() },
        { "nothing", QString(), QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(resolvedPath(c.path), c.expected);
    }
}
