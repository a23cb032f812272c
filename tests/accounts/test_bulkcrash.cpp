// A bulk charge to 5,000 members killed in the middle leaves all of its rows or none.
#include "accountsfixture.h"

#include "accounts/memberentries.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Doubles as the stopping point of the third case and the row count of the last one, so all rows
// written but not yet committed is tested too.
constexpr int kMembers = 5000;

class BulkCrashTest : public AccountsTest
{
protected:
    // Set in the constructor because gtest runs it before SetUp(). The test opens the databases
    // itself, after each child has ended, and closes them before the next fork: a SQLite
    // connection must not be carried across fork().
    BulkCrashTest() { m_open = false; }

    QString integrity(const QString& schema)
    {
        return gdbMain->lookup(QStringLiteral("PRAGMA %1.integrity_check").arg(schema))->toString();
    }
};

// Child side: charges every member in one run. At the given row (0: never) it tells the parent
// on the pipe and waits inside the open transaction to be killed; otherwise it ends the process.
[[noreturn]] void chargeEveryone(const ledger::MoneyRules& rules, int stopAt, int signalFd)
{
    try {
        gdbMain = db::Database::open(mdlDB::DefaultMainDbPath());
        gdbReports = gdbMain->attach(mdlDB::ReportsDbPath(), QStringLiteral("reports"));
        accounts::BulkChargeDraft draft;
        draft.amount = 180;
        draft.chargeDate = QDate(2024, 9, 1);
        draft.comment = QStringLiteral("Dues 5785");
        // Discounts cycle through 10, 20, 30 and 0 percent, giving 162, 144, 126 and 180. None
        // reaches zero, so no member is dropped and the row count equals kMembers.
        for (int m = 1; m <= kMembers; ++m)
            draft.members.push_back({ m, QStringLiteral("Member %1").arg(m), double(m % 4) * 10 });
        draft.applyDiscount = true;
        accounts::saveBulkRows(*gdbMain, accounts::bulkChargeDrafts(draft, rules), rules, [&](int stored) {
            if (stored != stopAt)
                return;
            const char one = 1;
            (void)!write(signalFd, &one, 1);
            for (;;)
                pause();
        });
        const char done = 2;
        (void)!write(signalFd, &done, 1);
        // _exit skips the atexit handlers and static destructors copied from the parent's test
        // process.
        _exit(0);
    } catch (...) {
        _exit(3);
    }
}

} // namespace

TEST_F(BulkCrashTest, AKilledBulkChargeLeavesAllOfItsRowsOrNone)
{
    const struct
    {
        int stopAt;
        int expectedRows;
    } cases[] = { { 1, 0 }, { kMembers / 2, 0 }, { kMembers, 0 }, { 0, kMembers } };
    int before = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopAt);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            chargeEveryone(rules(), c.stopAt, fds[1]);
        }
        // Without this close the parent would hold a write end itself, and read() would block
        // forever if the child ended without sending a byte.
        close(fds[1]);
        char signal = 0;
        ASSERT_EQ(read(fds[0], &signal, 1), 1) << "the charge started";
        int status = 0;
        if (signal == 1) {
            // SIGKILL cannot be caught, so no destructor in the child can roll back; the
            // unfinished transaction is left for the next open to deal with.
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status));
        } else {
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        close(fds[0]);

        ASSERT_TRUE(mdlDB::OpenDatabases());
        EXPECT_EQ(integrity(QStringLiteral("main")), QStringLiteral("ok"));
        EXPECT_EQ(integrity(QStringLiteral("reports")), QStringLiteral("ok"));
        // Stays at 0 through the three killed runs, then grows by 5000 in the finished one.
        EXPECT_EQ(countRows() - before, c.expectedRows);
        before = countRows();
        mdlDB::CloseMainDatabase();
    }
}
