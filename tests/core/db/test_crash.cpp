// A process killed in the middle of a transaction leaves both databases consistent.
#include "datafixture.h"

#include <sqlite3.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class CrashTest : public DataTest
{
protected:
    // GoogleTest runs the constructor before SetUp, so the flag is already cleared when the
    // fixture prepares itself; the test opens the databases only after the writer is dead.
    CrashTest() { m_open = false; }

    // Rows counted at the end of the previous round, which the spill round must find unchanged.
    int m_committed = 0;
    QString integrity(db::Database& database, const QString& schema)
    {
        return database.lookup(QStringLiteral("PRAGMA %1.integrity_check").arg(schema))->toString();
    }
};

// Child side: writes pairs of rows, one in each database, one transaction per pair; reports on
// the pipe after the first pairs and never stops by itself.
[[noreturn]] void writeForever(const QString& mainPath, const QString& reportsPath, int signalFd, bool spill)
{
    try {
        auto main = db::Database::open(mainPath);
        auto reports = main->attach(reportsPath, QStringLiteral("reports"));
        // With five pages of cache, 2000 row pairs don't fit in memory, so SQLite writes
        // uncommitted pages to disk before any commit.
        if (spill)
            sqlite3_exec(main->handle(), "PRAGMA cache_size=5; PRAGMA reports.cache_size=5", nullptr, nullptr, nullptr);
        for (int i = 0;; ++i) {
            main->BeginTrans();
            const int rows = spill ? 2000 : 1;
            for (int r = 0; r < rows; ++r) {
                main->Execute(
                    QStringLiteral("INSERT INTO Accountancy (TransactionID, Amount, Comment) VALUES (3, ?, ?)"),
                    { i, QString(40, u'x') });
                // The reports file is attached to main's connection, so the transaction begun on
                // main covers this insert too.
                reports->Execute(QStringLiteral("INSERT INTO MembersReport (MemberID, Family) VALUES (?, ?)"),
                    { i, QString(30, u'y') });
            }
            if (spill && i == 0) {
                // Stay inside the first, large transaction: the parent kills us here.
                const char one = 1;
                (void)!write(signalFd, &one, 1);
                // pause() returns after a handled signal, hence the loop.
                for (;;)
                    pause();
            }
            main->CommitTrans();
            // Transactions 0 to 20 are committed by now, which gives the parent its minimum of 21
            // rows; writing goes on, so the kill can land anywhere in a later transaction.
            if (i == 20) {
                const char one = 1;
                (void)!write(signalFd, &one, 1);
            }
        }
    } catch (...) {
        // _exit skips the exit handlers and stdio buffers inherited from the test process.
        _exit(3);
    }
}

} // namespace

TEST_F(CrashTest, KilledWritersLeaveBothDatabasesConsistent)
{
    // The plain round must come first: its count is what the spill round compares with.
    for (bool spill : { false, true }) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeForever(mdlDB::DefaultMainDbPath(), mdlDB::ReportsDbPath(), fds[1], spill);
        }
        // Without this close, read() would block forever if the child died before reporting, as
        // the pipe would never reach its end.
        close(fds[1]);
        char signal = 0;
        ASSERT_EQ(read(fds[0], &signal, 1), 1) << "the writer started";
        kill(child, SIGKILL);
        int status = 0;
        // Waiting ensures that the writer and its file locks are gone before the databases are
        // opened.
        waitpid(child, &status, 0);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status));

        ASSERT_TRUE(mdlDB::OpenDatabases());
        EXPECT_EQ(integrity(*gdbMain, QStringLiteral("main")), QStringLiteral("ok"));
        EXPECT_EQ(integrity(*gdbMain, QStringLiteral("reports")), QStringLiteral("ok"));
        const int money = mdlDB::GetLongFromSql(*gdbMain, QStringLiteral("Select Count(*) from Accountancy"));
        const int report = gdbReports->lookup(QStringLiteral("Select Count(*) from MembersReport"))->toInt();
        EXPECT_EQ(money, report) << "a transaction over both files is all or nothing";
        if (spill) {
            EXPECT_EQ(money, m_committed) << "the interrupted transaction left nothing";
        } else {
            EXPECT_GE(money, 21);
        }
        m_committed = money;
        // Closed before the next round forks, because an SQLite connection must not be carried
        // into a child process.
        mdlDB::CloseMainDatabase();
    }
}
