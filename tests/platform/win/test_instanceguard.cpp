#include "platform/win/instanceguard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using platform::win::InstanceGuard;

namespace {

// While it lives, this thread writes files as their modes let any user, also as the superuser: the
// rights to pass over a file's mode are taken from it, and given back at the end.
class ModesBindTheSuperuser
{
public:
    ModesBindTheSuperuser()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct bound[2] = { m_saved[0], m_saved[1] };
        for (const int right : { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER })
            bound[right / 32].effective &= ~(1u << (right % 32));
        m_bound = ::syscall(SYS_capset, &m_header, bound) == 0;
    }
    ~ModesBindTheSuperuser()
    {
        if (m_bound)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    ModesBindTheSuperuser(const ModesBindTheSuperuser&) = delete;
    ModesBindTheSuperuser& operator=(const ModesBindTheSuperuser&) = delete;

private:
    __user_cap_header_struct m_header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct m_saved[2] = {};
    bool m_bound = false;
};

} // namespace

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
    owner.setInstallation(first.path());
    ASSERT_TRUE(owner.create());
    for (const QTemporaryDir* other : { &second, &third }) {
        InstanceGuard later("lock", other->path(), other->filePath("info1.tmr"));
        EXPECT_FALSE(later.create());
        EXPECT_FALSE(later.failed());
        // The owner is named under every name of the file: a link, and a hard link in another folder,
        // beside which it wrote no record.
        ASSERT_TRUE(later.holder().has_value());
        EXPECT_EQ(later.holder()->pid, qint64(::getpid()));
        EXPECT_EQ(later.holder()->host, QSysInfo::machineHostName());
        EXPECT_EQ(later.holder()->installation, first.path());
    }
    // A database that the settings name by a hard link is found held by holdFile alike, its holder
    // named.
    QTemporaryDir fifth;
    InstanceGuard byDbPath("lock", fifth.path());
    ASSERT_TRUE(byDbPath.create());
    EXPECT_FALSE(byDbPath.holdFile(second.filePath("info1.tmr")));
    ASSERT_TRUE(byDbPath.holder().has_value());
    EXPECT_EQ(byDbPath.holder()->installation, first.path());
    byDbPath.release();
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

// A copy that ended (killed) leaves its name behind in files that the next holder may not write: the
// lock file and the record of another user, in a shared installation's folder. The next holder is the
// one named to a later copy; where the folder takes no record of it, nobody is named, never the copy
// that ended.
TEST(InstanceGuard, TheCopyNamedIsTheOneThatHoldsTheLock)
{
    const struct
    {
        const char* name;
        bool folderWritable;
    } cases[] = { { "the folder takes a new record", true }, { "the folder takes no file", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        {
            InstanceGuard ended("lock", dir.path());
            ASSERT_TRUE(ended.create());
        }
        // What the copy that ended left: its name in every file there, none of them writable.
        for (const QString& left : QDir(dir.path()).entryList(QDir::Files)) {
            QFile file(dir.filePath(left));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("19633\nroot\nvm\n");
            file.close();
            ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        if (!c.folderWritable) {
            ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        ModesBindTheSuperuser bound;
        InstanceGuard next("lock", dir.path());
        ASSERT_TRUE(next.create());
        InstanceGuard later("lock", dir.path());
        EXPECT_FALSE(later.create());
        EXPECT_FALSE(later.failed());
        if (c.folderWritable) {
            ASSERT_TRUE(later.holder().has_value());
            EXPECT_EQ(later.holder()->pid, QCoreApplication::applicationPid());
        } else if (later.holder()) {
            ADD_FAILURE() << "named " << later.holder()->pid;
        }
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

// A link at the lock file's name (or at its record's) is never followed: the file it leads to keeps
// what it holds. The installation then has no lock file, and each copy falls back to a lock of its own
// session (its runtime folder) that still holds the database: a second copy, of another session or of
// another installation whose settings name that database (by its path or a link to it), is refused and
// told who holds it, by the record the holder writes beside the database.
TEST(InstanceGuard, ALinkAtTheLockIsNotFollowedAndTheCopyHoldingTheDatabaseIsNamed)
{
    QTemporaryDir installation, elsewhere, sessionA, sessionB, otherInstallation;
    const QString database = installation.filePath("info1.tmr");
    const QString precious = elsewhere.filePath("precious.txt");
    for (const QString& path : { database, precious }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    ASSERT_TRUE(QFile::link(precious, installation.filePath("lock.lock")));
    ASSERT_TRUE(QFile::link(precious, installation.filePath("lock.holder")));
    const auto content = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unread)");
    };

    InstanceGuard first("lock", installation.path(), database);
    EXPECT_FALSE(first.create());
    EXPECT_TRUE(first.failed());
    InstanceGuard firstSession("lock", sessionA.path(), database);
    ASSERT_TRUE(firstSession.create());
    EXPECT_EQ(content(precious), "kept");
    EXPECT_FALSE(QFileInfo(installation.filePath("lock.holder")).isSymLink()) << "the record replaced the link";

    InstanceGuard second("lock", installation.path(), database);
    EXPECT_FALSE(second.create());
    EXPECT_TRUE(second.failed());
    InstanceGuard secondSession("lock", sessionB.path(), database);
    EXPECT_FALSE(secondSession.create());
    EXPECT_FALSE(secondSession.failed());
    ASSERT_TRUE(secondSession.holder().has_value());
    EXPECT_EQ(secondSession.holder()->pid, QCoreApplication::applicationPid());
    EXPECT_EQ(secondSession.holder()->host, QSysInfo::machineHostName());

    // Another installation whose settings name the database, by its path and by a link to it.
    QFile own(otherInstallation.filePath("own.tmr"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    ASSERT_TRUE(QFile::link(database, otherInstallation.filePath("linked.tmr")));
    InstanceGuard other("lock", otherInstallation.path(), otherInstallation.filePath("own.tmr"));
    ASSERT_TRUE(other.create());
    for (const QString& named : { database, otherInstallation.filePath("linked.tmr") }) {
        SCOPED_TRACE(named.toStdString());
        EXPECT_FALSE(other.holdFile(named));
        ASSERT_TRUE(other.holder().has_value());
        EXPECT_EQ(other.holder()->pid, QCoreApplication::applicationPid());
    }
    EXPECT_EQ(content(precious), "kept");
    EXPECT_EQ(content(database), "kept");

    // The holder gone, the next copy takes the database; a record it left names nobody.
    firstSession.release();
    EXPECT_TRUE(other.holdFile(database));
    InstanceGuard third("lock", sessionB.path(), database);
    EXPECT_FALSE(third.create());
    ASSERT_TRUE(third.holder().has_value()) << "the other installation's copy holds it now";
}
