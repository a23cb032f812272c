#include "platform/win/instanceguard.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    EXPECT_FALSE(guard.askRunningCopyToRaise({ "x" }, 50));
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
