#include "ledgerfixture.h"

#include "core/globals.h"
#include "ledger/receipts.h"

#include <QFile>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace ledger;

namespace {

class ReceiptCrashTest : public LedgerTest
{
protected:
    // Adds 1,000 unnumbered member payments in one transaction and returns their ids in order.
    std::vector<qint64> addPayments()
    {
        const int member = addMember(QStringLiteral("Cohen"), QStringLiteral("Dan"));
        db::WriteTransaction txn(*gdbMain);
        std::vector<qint64> ids;
        for (int i = 0; i < 1000; ++i)
            ids.push_back(addMoney(member, TransactionType::MemPayment, 10 + i, QDateTime(QDate(2024, 1, 1), QTime())));
        txn.commit();
        return ids;
    }

    // Numbers the rows in a child process that is killed (SIGKILL) once it has numbered killAfter
    // rows inside its transaction, or that finishes when killAfter is past the end. With lingerAt,
    // the numbering lingers after that row long enough that its changed pages go to the file
    // before the next row; fileAtKill then gets the main file's bytes as the kill left them.
    void numberInChild(
        const std::vector<qint64>& rows, int killAfter, int lingerAt = -1, QByteArray* fileAtKill = nullptr)
    {
        mdlDB::CloseMainDatabase();
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            if (!mdlDB::OpenDatabases())
                _exit(2);
            try {
                numberReceipts(*gdbMain, rows, 1, [&](int done, int) {
                    if (done == lingerAt)
                        usleep(400 * 1000);
                    if (done == killAfter) {
                        const char c = 'k';
                        (void)!write(ready[1], &c, 1);
                        pause(); // wait for the kill in the middle of the transaction
                    }
                });
            } catch (...) {
                _exit(3);
            }
            _exit(0);
        }
        close(ready[1]);
        char c = 0;
        const bool signalled = read(ready[0], &c, 1) == 1;
        close(ready[0]);
        if (signalled)
            kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (signalled)
            EXPECT_TRUE(WIFSIGNALED(status));
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        if (fileAtKill) {
            QFile file(g_sMainDbPath);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            *fileAtKill = file.readAll();
        }
        ASSERT_TRUE(mdlDB::OpenDatabases());
    }

    void expectAllOrNone(const std::vector<qint64>& rows, bool all)
    {
        const int numbered = mdlDB::GetLongFromSql(
            *gdbMain, QStringLiteral("Select Count(*) from Accountancy where AutoReceiptID Is Not Null"));
        EXPECT_EQ(numbered, all ? int(rows.size()) : 0);
        EXPECT_EQ(mdlDB::GetLongFromSql(*gdbMain,
                      QStringLiteral("Select Count(*) from (Select AutoReceiptID from Accountancy "
                                     "where AutoReceiptID Is Not Null Group By AutoReceiptID "
                                     "Having Count(*) > 1)")),
            0);
        const auto check = gdbMain->lookup(QStringLiteral("PRAGMA integrity_check"));
        ASSERT_TRUE(check);
        EXPECT_EQ(check->toString(), QStringLiteral("ok"));
    }
};

} // namespace

TEST_F(ReceiptCrashTest, AKilledNumberingLeavesNoNumberAndASoundFile)
{
    const std::vector<qint64> rows = addPayments();
    numberInChild(rows, 500);
    expectAllOrNone(rows, false);
    // The interrupted run's numbers are free again: the next run starts at 1 and numbers all.
    EXPECT_EQ(nextReceiptNumber(*gdbMain), 1);
    numberInChild(rows, 5000);
    expectAllOrNone(rows, true);
    EXPECT_EQ(field(rows.back(), "AutoReceiptID"), QStringLiteral("000001000"));
}

// A numbering of many rows writes its changed pages to the file as it goes, before its commit: killed
// after that, the file's journal still gives back every page as it was, and no row keeps a number.
TEST_F(ReceiptCrashTest, AKilledNumberingWhosePagesWentToTheFileLeavesNoNumber)
{
    const std::vector<qint64> rows = addPayments();
    QByteArray fileAtKill;
    numberInChild(rows, 700, 600, &fileAtKill);
    EXPECT_TRUE(fileAtKill.contains("000000600")) << "the numbers were in the file before the commit";
    expectAllOrNone(rows, false);
    EXPECT_EQ(nextReceiptNumber(*gdbMain), 1);
    numberInChild(rows, 5000, 600);
    expectAllOrNone(rows, true);
    EXPECT_EQ(field(rows.back(), "AutoReceiptID"), QStringLiteral("000001000"));
}
