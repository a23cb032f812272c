#include "platform/win/instanceguard.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::win::InstanceGuard;

TEST(InstanceGuard, OwnerTakesTheLockAgainAndFreesItAfterTheLastRelease)
{
    QTemporaryDir dir;
    InstanceGuard first("lock", dir.path());
    ASSERT_TRUE(first.create());
    EXPECT_TRUE(first.wait()); // taken twice by its owner
    InstanceGuard second("lock", dir.path());
    EXPECT_FALSE(second.create());
    EXPECT_FALSE(second.failed());
    EXPECT_FALSE(second.wait());
    // The copy that holds the lock is named to the one that finds it held.
    ASSERT_TRUE(second.holder().has_value());
    EXPECT_EQ(second.holder()->pid, QCoreApplication::applicationPid());
    EXPECT_EQ(second.holder()->host, QSysInfo::machineHostName());
    EXPECT_FALSE(second.holder()->user.isEmpty());

    first.release();
    EXPECT_TRUE(first.ownsLock());
    EXPECT_FALSE(second.create());
    first.release();
    EXPECT_FALSE(first.ownsLock());
    EXPECT_TRUE(second.create());
}

TEST(InstanceGuard, ALockThatCannotBeMadeIsAFailureNotAnotherCopy)
{
    InstanceGuard guard("lock", "/dev/null/nowhere");
    EXPECT_FALSE(guard.create());
    EXPECT_TRUE(guard.failed());
    EXPECT_EQ(guard.askRunningCopyToRaise({ "x" }, 50), InstanceGuard::HandOver::NoAnswer);

    // A link at the lock's name in a shared folder is not followed: the file it leads to keeps what it
    // holds, and a pipe there is not waited on.
    QTemporaryDir dir;
    QFile target(dir.filePath("precious.txt"));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("kept");
    target.close();
    ASSERT_TRUE(QFile::link(dir.filePath("precious.txt"), dir.filePath("linked.lock")));
    InstanceGuard linked("linked", dir.path());
    EXPECT_FALSE(linked.create());
    EXPECT_TRUE(linked.failed());
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), "kept");
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("piped.lock")).constData(), 0600), 0);
    InstanceGuard piped("piped", dir.path());
    EXPECT_FALSE(piped.create());
    EXPECT_TRUE(piped.failed());
}

TEST(InstanceGuard, TheLockFileOfACopyThatEndedDoesNotHoldTheLock)
{
    QTemporaryDir dir;
    {
        InstanceGuard ended("lock", dir.path());
        ASSERT_TRUE(ended.create());
    }
    // What a crashed copy leaves behind: the file, with the lock freed by the system.
    QFile leftOver(dir.filePath("lock.lock"));
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.write("4242\nTheTamrel\n");
    leftOver.close();
    InstanceGuard next("lock", dir.path());
    EXPECT_TRUE(next.create());
    EXPECT_FALSE(next.failed());
    InstanceGuard third("lock", dir.path());
    EXPECT_FALSE(third.create());
    EXPECT_FALSE(third.failed());
}

// A held file is held by its own identity: a guard in another folder that names the same file by a
// hard link (or a link) finds it held and is refused, not failed; a file of its own is not held; the
// file is freed with the lock.
TEST(InstanceGuard, AHeldFileIsHeldUnderEveryNameItHas)
{
    QTemporaryDir first, second, third;
    const QString database = first.filePath("info1.tmr");
    QFile file(database);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("data");
    file.close();
    ASSERT_EQ(
        ::link(QFile::encodeName(database).constData(), QFile::encodeName(second.filePath("info1.tmr")).constData()),
        0);
    ASSERT_TRUE(QFile::link(database, third.filePath("info1.tmr")));

    InstanceGuard owner("lock", first.path(), database);
    ASSERT_TRUE(owner.create());
    for (const QTemporaryDir* other : { &second, &third }) {
        InstanceGuard later("lock", other->path(), other->filePath("info1.tmr"));
        EXPECT_FALSE(later.create());
        EXPECT_FALSE(later.failed());
        EXPECT_FALSE(later.holder().has_value());
    }
    QFile own(third.filePath("own.tmr"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    InstanceGuard ownDatabase("lock", third.path(), third.filePath("own.tmr"));
    EXPECT_TRUE(ownDatabase.create());
    // A held file that is not there holds nothing: the lock file alone guards.
    QTemporaryDir fourth;
    InstanceGuard noDatabase("lock", fourth.path(), fourth.filePath("missing.tmr"));
    EXPECT_TRUE(noDatabase.create());
    // The file keeps what it holds.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "data");
    file.close();

    owner.release();
    InstanceGuard next("lock", second.path(), second.filePath("info1.tmr"));
    EXPECT_TRUE(next.create());
}
