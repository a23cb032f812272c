#include "platform/win/profile.h"
#include "tests/support/standin.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace platform::win;

namespace {
QString writeFile(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath("p.ini");
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    return path;
}
} // namespace

TEST(ProfileRead, QuotesBlanksCaseAndDuplicates)
{
    QTemporaryDir dir;
    const QString file = writeFile(dir,
        "[A]\n k1 = 'quoted' \nk2=\"dq\"\nk3='mixed\"\nk4='\nk5= a  b \nK1=second\n[a]\nk6=other section\n"
        "[B]\r\nk1=b\r\n");
    struct Case
    {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        { "A", "k1", "quoted" },
        { "a", "K2", "dq" },
        { "A", "k3", "'mixed\"" },
        { "A", "k4", "'" },
        { "A", "k5", "a  b" },
        { "A", "k6", "dflt" }, // only the first section of a name is read
        { "B", "k1", "b" },
        { "C", "k1", "dflt" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "dflt", 999, file).toStdString(), c.expected)
            << c.section << "/" << c.key;
    EXPECT_EQ(GetPrivateProfileString("A", "k1", "", 4, file), "quo");
    EXPECT_EQ(GetPrivateProfileString("A", "k1", "dflt", 999, dir.filePath("none.ini")), "dflt");
}

TEST(ProfileWrite, CreatesReplacesAndKeepsLineEnds)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath("new.ini");
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "'v'", fresh));
    QFile f(fresh);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[S]\r\nk='v'\r\n");
    f.close();

    const QString unix = writeFile(dir, "[S]\nk=1\n\n[T]\nx=2\n");
    ASSERT_TRUE(WritePrivateProfileString("s", "K", "3", unix));
    ASSERT_TRUE(WritePrivateProfileString("S", "new", "4", unix));
    QFile u(unix);
    ASSERT_TRUE(u.open(QIODevice::ReadOnly));
    EXPECT_EQ(u.readAll(), "[S]\nK=3\nnew=4\n\n[T]\nx=2\n");

    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", dir.filePath("missing/folder.ini")));
}

TEST(ProfileWrite, ValuesCannotWriteLinesOfTheirOwn)
{
    QTemporaryDir dir;
    const QString file = writeFile(dir, "[General]\nDbPath=db/info1.tmr\n");
    for (auto [section, key, value] :
        { std::tuple { "General", "Name", "x\nDbPath=/elsewhere" }, std::tuple { "General", "Name", "x\r[General]" },
            std::tuple { "General]\n[X", "k", "v" }, std::tuple { "General", "DbPath=", "v" },
            std::tuple { "General", " ", "v" }, std::tuple { "General", "[G", "v" },
            std::tuple { "General", " [G]", "v" }, std::tuple { "General", ";k", "v" } })
        EXPECT_FALSE(WritePrivateProfileString(section, key, value, file)) << key;
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[General]\nDbPath=db/info1.tmr\n");
}

// Blanks (spaces, tabs, form feeds) around a section or key name are not part of the name: a
// value written under such a name reads back under it, and writing again replaces the line.
TEST(ProfileWrite, NamesWithBlanksAroundThemReadBackAndAreReplaced)
{
    QTemporaryDir dir;
    const QString file = writeFile(dir, "[General]\nDbPath=db/info1.tmr\n");
    ASSERT_TRUE(WritePrivateProfileString(" General\t", "\fLogFile ", "'first'", file));
    ASSERT_TRUE(WritePrivateProfileString("General", " LogFile", "'second'", file));
    EXPECT_EQ(GetPrivateProfileString("\tGeneral ", "\fLogFile", "none", 999, file), "second");
    EXPECT_EQ(GetPrivateProfileString("General", "LogFile", "none", 999, file), "second");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[General]\nDbPath=db/info1.tmr\nLogFile='second'\n");
}

// A settings file named through links is written where the system's links lead, the file it was
// read from: a relative link inside a folder reached through a link leads from the real folder, not
// from the path as typed, and the links stay links.
TEST(ProfileWrite, AKeyIsWrittenIntoTheFileTheLinksLeadTo)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkpath("real/sub"));
    ASSERT_EQ(::symlink("real/sub", QFile::encodeName(root.filePath("conf")).constData()), 0);
    const auto put = [](const QString& path, const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    put(root.filePath("real/target.ini"), "[S]\nk=OLD\n");
    put(root.filePath("target.ini"), "PRECIOUS\n");
    ASSERT_EQ(::symlink("../target.ini", QFile::encodeName(root.filePath("real/sub/p.ini")).constData()), 0);
    const QString named = root.filePath("conf/p.ini");
    ASSERT_EQ(GetPrivateProfileString("S", "k", "", 99, named), "OLD");

    ASSERT_TRUE(WritePrivateProfileString("S", "k", "NEW", named));
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", 99, named), "NEW");
    QFile target(root.filePath("real/target.ini"));
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), "[S]\nk=NEW\n");
    QFile other(root.filePath("target.ini"));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "PRECIOUS\n");
    EXPECT_TRUE(QFileInfo(root.filePath("real/sub/p.ini")).isSymLink());
    EXPECT_TRUE(QFileInfo(root.filePath("conf")).isSymLink());
}

TEST(ProfileRead, AFileReadAgainShowsEveryChangeOfIt)
{
    QTemporaryDir dir;
    const QString file = writeFile(dir, "[General]\n; a settled file\nLogFile=aaaa\n[Other]\nx=1\n");
    // Only a file that has not changed for a moment is read once for many keys.
    QThread::msleep(2100);
    EXPECT_EQ(GetPrivateProfileString("General", "LogFile", "", 99, file), "aaaa");
    EXPECT_EQ(GetPrivateProfileString("Other", "x", "", 99, file), "1");
    // Rewritten in place by another program: the same size, at once.
    writeFile(dir, "[General]\n; a settled file\nLogFile=bbbb\n[Other]\nx=1\n");
    EXPECT_EQ(GetPrivateProfileString("General", "LogFile", "", 99, file), "bbbb");
    // Written by us, then replaced by another file.
    ASSERT_TRUE(WritePrivateProfileString("General", "LogFile", "cccc", file));
    EXPECT_EQ(GetPrivateProfileString("General", "LogFile", "", 99, file), "cccc");
    QFile::remove(file);
    EXPECT_EQ(GetPrivateProfileString("General", "LogFile", "gone", 99, file), "gone");
    const QString other = writeFile(dir, "[General]\nLogFile=dddd\n");
    EXPECT_EQ(GetPrivateProfileString("General", "LogFile", "", 99, other), "dddd");
}

// What stands in a settings file's place and cannot be read is never opened for good: a pipe (its
// writer comes only after many seconds), a link to /dev/zero, a file far larger than a settings file
// may be, or a folder reads as a missing file at once, and a write leaves it as it is (a file too large
// to read is never written anew from nothing).
TEST(ProfileFile, WhatCannotBeReadReadsAsMissingAtOnceAndIsNotWritten)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("p.ini");
    const auto check = [&](const char* what) {
        SCOPED_TRACE(what);
        struct stat before;
        ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &before), 0);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(GetPrivateProfileString("A", "k", "dflt", 999, file), "dflt");
        EXPECT_TRUE(GetPrivateProfileSection("A", file).isEmpty());
        EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", file));
        EXPECT_LT(clock.elapsed(), 5000);
        struct stat after;
        ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "left as it is";
        EXPECT_EQ(after.st_size, before.st_size) << "left as it is";
    };
    for (const auto kind : testsupport::StandIn::kKinds) {
        const testsupport::StandIn standIn(kind, file);
        ASSERT_TRUE(standIn.made());
        check(standIn.what());
    }
    ASSERT_TRUE(QDir().mkpath(file));
    check("a folder");
}
