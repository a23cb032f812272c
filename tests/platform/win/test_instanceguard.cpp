#include "platform/win/instanceguard.h"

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
