/*
 * Runs LogoReplacement on real files in a temporary directory. Constructing one with the stored
 * path, the chosen picture and the picture folder prepares the change, pathToStore() gives the
 * path to record, and commit() makes the change final. The tests compare file contents and folder
 * listings around these steps. Where a test puts the object in inner braces, its destructor has
 * run before the files are looked at, so a leftover copy would show in the listing.
 */
#include "ui/settings/logostore.h"

#include "core/fileerror.h"
#include "tests/support/standin.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
void writeFile(const QString& path, const QByteArray& bytes)
{
    // A failed ASSERT here leaves only this helper, not the calling test. The file is closed on
    // return, so the bytes are on disk for the next step.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so comparing with a non-empty text also proves that
// the file exists.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class LogoReplacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pic = dir.filePath("pic");
        QDir().mkpath(pic);
        writeFile(dir.filePath("new.png"), "new picture");
    }
    QTemporaryDir dir;
    QString pic;
};

TEST_F(LogoReplacementTest, NewExtensionReplacesTheOldFileOnlyOnCommit)
{
    const QString old = pic + "/Logo.jpg";
    writeFile(old, "old picture");
    {
        // The name keeps its base and takes the extension of the chosen file: Logo.jpg with
        // new.png gives Logo.png. Old and new can thus stand side by side until commit().
        LogoReplacement logo(old, dir.filePath("new.png"), pic);
        EXPECT_EQ(logo.pathToStore(), pic + "/Logo.png");
        EXPECT_TRUE(QFile::exists(old)) << "nothing is deleted before the row is stored";
        logo.commit();
    }
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_EQ(readFile(pic + "/Logo.png"), "new picture");
    EXPECT_TRUE(QDir(pic).entryList(QDir::Files) == QStringList { "Logo.png" }) << "no temporary copy is left";
}

TEST_F(LogoReplacementTest, WithoutCommitEverythingStaysAsItWas)
{
    const QString old = pic + "/Logo.png";
    writeFile(old, "old picture");
    {
        // Old and new share the name Logo.png here, so a replacement made too early would show as
        // changed content.
        LogoReplacement logo(old, dir.filePath("new.png"), pic);
    }
    EXPECT_EQ(readFile(old), "old picture");
    EXPECT_EQ(QDir(pic).entryList(QDir::Files), QStringList { "Logo.png" });
}

TEST_F(LogoReplacementTest, SameFileOrNoLogo)
{
    const QString old = pic + "/Logo.jpg";
    writeFile(old, "old picture");
    // Stored and chosen path are the same file; removing the old logo on commit would destroy the
    // picture just chosen.
    LogoReplacement same(old, old, pic);
    EXPECT_EQ(same.pathToStore(), old);
    same.commit();
    EXPECT_EQ(readFile(old), "old picture");

    // An empty choice means no logo: the path to store is empty and commit() deletes the old file.
    LogoReplacement none(old, QString(), pic);
    EXPECT_EQ(none.pathToStore(), QString());
    none.commit();
    EXPECT_FALSE(QFile::exists(old));
}

TEST_F(LogoReplacementTest, FilesOutsideThePictureFolderAreNeverDeleted)
{
    const QString outside = dir.filePath("elsewhere.jpg");
    writeFile(outside, "someone else's file");
    LogoReplacement logo(outside, dir.filePath("new.png"), pic);
    logo.commit();
    EXPECT_TRUE(QFile::exists(outside));
    // This path begins with the folder's own text yet leads out of it, so comparing prefixes alone
    // would take it for a file inside.
    LogoReplacement dotted(pic + "/../elsewhere.jpg", QString(), pic);
    dotted.commit();
    EXPECT_TRUE(QFile::exists(outside));
}

// A stored path that is a link is not the logo's own file, nor is the file it leads to: a new logo
// neither removes nor replaces either, and takes the first name that nothing stands at.
TEST_F(LogoReplacementTest, AStoredLinkAndTheFileItLeadsToStay)
{
    const QString link = dir.filePath("mylogo.jpg");
    writeFile(pic + "/Logo.jpg", "old picture");
    ASSERT_TRUE(QFile::link(pic + "/Logo.jpg", link));
    {
        LogoReplacement logo(link, dir.filePath("new.png"), pic);
        logo.commit();
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link outside the folder is not the program's to remove";
    EXPECT_EQ(readFile(pic + "/Logo.jpg"), "old picture");
    EXPECT_EQ(readFile(pic + "/Logo.png"), "new picture");

    // The link now leads to Logo.png, the very name a new .png logo would take first, so the next
    // one gets Logo1.png.
    ASSERT_TRUE(QFile::remove(link) && QFile::link(pic + "/Logo.png", link));
    writeFile(dir.filePath("newer.png"), "newer picture");
    {
        LogoReplacement logo(link, dir.filePath("newer.png"), pic);
        EXPECT_EQ(logo.pathToStore(), pic + "/Logo1.png");
        logo.commit();
    }
    EXPECT_EQ(readFile(pic + "/Logo.png"), "new picture") << "the file the link leads to is not replaced";
    EXPECT_EQ(readFile(pic + "/Logo1.png"), "newer picture");
}

// A chosen picture that cannot be read (missing; a pipe whose writer comes only after many seconds; a
// link to /dev/zero; a file far larger than a picture may be) fails at once naming it, and keeps the
// old logo: nothing is copied into the folder.
TEST_F(LogoReplacementTest, AChosenPictureThatCannotBeReadFailsAtOnceAndKeepsTheOldLogo)
{
    const QString old = pic + "/Logo.jpg";
    writeFile(old, "old picture");
    const QString chosen = dir.filePath("chosen.png");
    // The constructor itself must throw, so commit() is never reached. The time limit, in
    // milliseconds, catches a read that waits on the pipe or runs on without end.
    const auto check = [&](const char* what, FileError::Cause cause) {
        SCOPED_TRACE(what);
        QElapsedTimer clock;
        clock.start();
        try {
            LogoReplacement logo(old, chosen, pic);
            ADD_FAILURE() << "no failure";
        } catch (const FileError& e) {
            EXPECT_EQ(e.cause(), cause);
            EXPECT_EQ(e.path(), chosen);
        }
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(readFile(old), "old picture");
        EXPECT_EQ(QDir(pic).entryList(QDir::Files), QStringList { "Logo.jpg" });
    };
    // This case comes first, while nothing stands at the chosen path yet.
    check("a missing picture", FileError::Cause::Missing);
    const FileError::Cause causes[]
        = { FileError::Cause::NotAFile, FileError::Cause::NotAFile, FileError::Cause::TooLarge };
    for (const auto kind : testsupport::StandIn::kKinds) {
        const testsupport::StandIn standIn(kind, chosen);
        ASSERT_TRUE(standIn.made());
        check(standIn.what(), causes[kind]);
    }
}
