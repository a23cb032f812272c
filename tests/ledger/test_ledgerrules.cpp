#include "ledgerfixture.h"
#include "tests/support/filterterms.h"

#include "ledger/funds.h"
#include "ledger/ledgerlist.h"
#include "ledger/receipts.h"

#include <sqlite3.h>

using namespace ledger;

namespace {

QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// A small ledger with a movement of every type: deleted rows, a transfer, a deferred cheque, a row
// in a locked year and a cancelled receipt.
class LedgerRulesTest : public LedgerTest
{
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        dan = addMember(QStringLiteral("Cohen"), QStringLiteral("Dan"));
        ruth = addMember(QStringLiteral("Levi"), QStringLiteral("Ruth"), false);
        income = addMoney(QVariant(), TransactionType::Income, 500, day(2024, 1, 10), false, 0);
        addMoney(QVariant(), TransactionType::Outcome, 120.5, day(2024, 1, 11), false, 0);
        addMoney(QVariant(), TransactionType::Investment, 79.5, day(2024, 1, 12), false, 1);
        danPayment = addMoney(dan, TransactionType::MemPayment, 100, day(2024, 2, 1), false, 0);
        addMoney(dan, TransactionType::MemFee, 50, day(2024, 2, 2), false, 1);
        addMoney(dan, TransactionType::MemDebit, 180, QVariant(), false, 0, QVariant(), QVariant(), false);
        addMoney(dan, TransactionType::MemDonation, 18, day(2024, 2, 3), false, 2);
        deferred = addMoney(ruth, TransactionType::MemPayment, 36, day(2031, 1, 1), false, 2); // a deferred cheque
        deletedRow = addMoney(ruth, TransactionType::MemPayment, 1000, day(2024, 3, 1), true, 0);
        cancelled = addMoney(ruth, TransactionType::MemFee, 70, day(2024, 3, 2), true, 0, QStringLiteral("000000041"));
        numbered = addMoney(ruth, TransactionType::MemFee, 30, day(2024, 3, 3), false, 0, QStringLiteral("000000040"));
        lockedRow = addMoney(dan, TransactionType::MemPayment, 5, day(2020, 6, 1), false, 0);
        TransferDraft transfer;
        transfer.fromFund = 0;
        transfer.toFund = 2;
        transfer.amountText = QStringLiteral("100");
        transfer.date = QDate(2024, 4, 1);
        saveFundTransfer(*gdbMain, transfer, rules());
    }

    int dan = 0, ruth = 0;
    int income = 0, danPayment = 0, deferred = 0, deletedRow = 0, cancelled = 0, numbered = 0, lockedRow = 0;
};

} // namespace

TEST_F(LedgerRulesTest, BalancesCountEachTypeWithItsSign)
{
    // Member: payments and dues less commitments; offerings, deleted rows and other members' rows apart.
    EXPECT_DOUBLE_EQ(mdlDB::GetMemberBalance(*gdbMain, dan, -1), 100 + 50 - 180 + 5);
    EXPECT_DOUBLE_EQ(mdlDB::GetMemberBalance(*gdbMain, ruth, -1), 36 + 30); // the deferred cheque counts at once
    // Funds up to today: the transfer moves 100 from fund 0 to fund 2; the deferred cheque waits.
    const QDateTime today = day(2025, 1, 1);
    EXPECT_DOUBLE_EQ(mdlDB::GetBankBalance(*gdbMain, 0, today), 500 - 120.5 + 100 + 30 + 5 - 100);
    EXPECT_DOUBLE_EQ(mdlDB::GetBankBalance(*gdbMain, 1, today), -79.5 + 50);
    EXPECT_DOUBLE_EQ(mdlDB::GetBankBalance(*gdbMain, 2, today), 18 + 100);
    EXPECT_DOUBLE_EQ(mdlDB::GetBankBalance(*gdbMain, 2, day(2031, 1, 1)), 18 + 100 + 36);
    // The ledger without a filter: every live movement, transfers cancelling out.
    const LedgerConditions all = ledgerConditions(mdlDB::Filter());
    EXPECT_DOUBLE_EQ(
        mdlDB::GetBalanceByFilter(*gdbMain, all.balance), 500 - 120.5 - 79.5 + 100 + 50 + 18 + 36 + 30 + 5);
}

TEST_F(LedgerRulesTest, TheListShowsDeletedRowsOnlyWithAReceiptNumberUnlessTheFilterAsks)
{
    const auto listed = [](const mdlDB::SqlCondition& where) {
        QList<qint64> ids;
        db::Recordset rs
            = gdbMain->OpenSnapshot(ledgerBaseQuery() + QStringLiteral(" WHERE ") + where.sql, where.params);
        for (; !rs.Eof(); rs.MoveNext())
            ids << rs.value(0).toLongLong();
        return ids;
    };
    const LedgerConditions plain = ledgerConditions(mdlDB::Filter());
    EXPECT_TRUE(listed(plain.grid).contains(cancelled));
    EXPECT_FALSE(listed(plain.grid).contains(deletedRow));
    EXPECT_EQ(listed(plain.grid).size(), rowCount() - 1);

    mdlDB::Filter deletedOnly;
    deletedOnly.add(mdlDB::FilterLink::And,
        testCondition("IsDeleted", "=", "-1", "deleted", TestValue::Flag, mdlDB::FilterMeaning::DeletedRows));
    deletedOnly.add(
        mdlDB::FilterLink::And, testCondition("AutoReceiptID", "=", "Null", "deleted", TestValue::NullTest));
    const LedgerConditions deleted = ledgerConditions(deletedOnly);
    EXPECT_EQ(listed(deleted.grid), QList<qint64>({ deletedRow }));
    EXPECT_DOUBLE_EQ(mdlDB::GetBalanceByFilter(*gdbMain, deleted.balance), 1000);

    mdlDB::Filter byMember;
    byMember.add(
        mdlDB::FilterLink::And, testCondition("MemberID", "=", QString::number(ruth), "Ruth", TestValue::Plain));
    const LedgerConditions member = ledgerConditions(byMember);
    EXPECT_EQ(listed(member.grid), QList<qint64>({ deferred, cancelled, numbered }));
    EXPECT_DOUBLE_EQ(mdlDB::GetBalanceByFilter(*gdbMain, member.balance), 66);
}

TEST_F(LedgerRulesTest, RowColoursAndDeletionFollowTheRowsState)
{
    const struct
    {
        QVariant deleted, receipt;
        RowColour colour;
    } colours[] = { { true, QStringLiteral("000000041"), RowColour::Orange },
        { false, QStringLiteral("000000040"), RowColour::Blue }, { true, QVariant(), RowColour::Red },
        { false, QVariant(), RowColour::Default }, { QVariant(), QStringLiteral("x"), RowColour::Default } };
    for (const auto& c : colours)
        EXPECT_EQ(ledgerRowColour(c.deleted, c.receipt), c.colour) << c.receipt.toString().toStdString();
    EXPECT_EQ(ledgerRowRgb(RowColour::Orange), 0xFF8000u);

    const int blankProof = addMoney(QVariant(), TransactionType::Outcome, 3, day(2024, 5, 1));
    gdbMain->Execute(QStringLiteral("Update Accountancy set Proof='   ' where AccountancyID=?"), { blankProof });
    const int withProof = addMoney(QVariant(), TransactionType::Investment, 3, day(2024, 5, 1));
    gdbMain->Execute(QStringLiteral("Update Accountancy set Proof='v-1' where AccountancyID=?"), { withProof });
    const struct
    {
        int id;
        bool refused;
    } deletions[] = { { numbered, true }, { cancelled, true }, { lockedRow, true }, { withProof, true },
        { blankProof, false }, { danPayment, false } };
    for (const auto& c : deletions) {
        EXPECT_EQ(deleteRefusal(*gdbMain, c.id, rules()).has_value(), c.refused) << c.id;
        if (c.refused)
            EXPECT_THROW(softDeleteRecord(*gdbMain, c.id, rules()), MoneyRefused);
        else
            EXPECT_TRUE(softDeleteRecord(*gdbMain, c.id, rules()));
        EXPECT_EQ(field(c.id, "IsDeleted"), !c.refused || c.id == cancelled) << c.id;
    }
    // A Null date counts as 1890: locking it freezes undated rows.
    m_locked.insert(1890);
    EXPECT_TRUE(deleteRefusal(*gdbMain, income, rules()));
}

TEST_F(LedgerRulesTest, AFundTransferWritesBothRowsOrNeither)
{
    const int before = rowCount();
    TransferDraft t;
    t.fromFund = 0;
    t.toFund = 1;
    t.amountText = QStringLiteral("100");
    t.date = QDate(2024, 5, 5);
    t.paymentMeans = pmCheck;
    t.checkNumber = QStringLiteral("00555");
    const auto [out, in] = saveFundTransfer(*gdbMain, t, rules());
    EXPECT_EQ(field(out, "TransactionID"), transactionCode(TransactionType::ToKupa));
    EXPECT_EQ(field(out, "BankID"), 0);
    EXPECT_EQ(field(in, "TransactionID"), transactionCode(TransactionType::FromKupa));
    EXPECT_EQ(field(in, "BankID"), 1);
    for (qint64 id : { out, in }) {
        EXPECT_EQ(field(id, "MemberID"), -1);
        EXPECT_EQ(field(id, "CheckNumber"), QStringLiteral("555"));
        EXPECT_EQ(field(id, "PayDate"), day(2024, 5, 5));
        EXPECT_EQ(field(id, "CheckExpirationDate"), day(2024, 5, 5));
        EXPECT_EQ(field(id, "Comment"), defaultTransferComment(0, 1));
        EXPECT_EQ(field(id, "lng1"), QVariant()); // a transfer carries no Hebrew date
    }
    EXPECT_EQ(rowCount(), before + 2);

    const struct
    {
        std::function<void(TransferDraft&)> change;
        int textId;
    } refusals[] = { { [](TransferDraft& d) { d.toFund = -1; }, 2445 },
        { [](TransferDraft& d) { d.toFund = 0; }, 2444 }, { [](TransferDraft& d) { d.amountText = "0.004"; }, 1968 },
        { [](TransferDraft& d) { d.checkNumber = ""; }, 1971 },
        { [](TransferDraft& d) { d.date = QDate(2020, 1, 1); }, 3082 } };
    for (const auto& r : refusals) {
        TransferDraft d = t;
        r.change(d);
        ASSERT_TRUE(validateFundTransfer(d, rules()));
        EXPECT_EQ(validateFundTransfer(d, rules())->textId, r.textId);
        EXPECT_THROW(saveFundTransfer(*gdbMain, d, rules()), MoneyRefused);
    }
    // Cash leaves the number out, whatever the box holds.
    t.paymentMeans = pmCash;
    t.checkNumber = QStringLiteral("abc");
    const auto cash = saveFundTransfer(*gdbMain, t, rules());
    EXPECT_EQ(field(cash.first, "CheckNumber"), QVariant());

    // A failure on the second row leaves no first row behind.
    gdbMain->Execute(QStringLiteral("CREATE TRIGGER refuse_in BEFORE INSERT ON Accountancy WHEN NEW.TransactionID=7 "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const int beforeFailure = rowCount();
    EXPECT_THROW(saveFundTransfer(*gdbMain, t, rules()), db::DbError);
    EXPECT_EQ(rowCount(), beforeFailure);
}

TEST_F(LedgerRulesTest, ReceiptsAreNumberedAfterTheLargestStoredNumberAndCancelledForGood)
{
    // Numbers up to 41 are stored, 41 on a cancelled receipt: the next is 42.
    EXPECT_EQ(nextReceiptNumber(*gdbMain), 42);
    ReceiptRun run;
    run.allMembers = true;
    const std::vector<qint64> rows = receiptRowIds(*gdbMain, run);
    // Unnumbered, undeleted member payments of types 3, 4, 9 in AccountancyID order.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows.front(), danPayment);
    // The printed numbers must still be the next ones.
    EXPECT_THROW(numberReceipts(*gdbMain, rows, 41), ReceiptNumberingError);
    EXPECT_EQ(field(danPayment, "AutoReceiptID"), QVariant());
    numberReceipts(*gdbMain, rows, 42);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(field(rows[i], "AutoReceiptID"), mdlDB::GetFormattedReceiptNumber(42 + int(i)));
    // Numbering the same rows again is refused as a whole.
    EXPECT_THROW(numberReceipts(*gdbMain, rows, 47), ReceiptNumberingError);
    EXPECT_EQ(field(rows.front(), "AutoReceiptID"), QStringLiteral("000000042"));
    EXPECT_TRUE(receiptRowIds(*gdbMain, run).empty());

    // Reprint selection by number range, deleted rows included, in number order.
    ReceiptRun reprint;
    reprint.reportType = ReportType::ReprintReceipts;
    reprint.allMembers = true;
    reprint.numberRange = true;
    reprint.fromNumber = 40;
    reprint.toNumber = 42;
    EXPECT_EQ(receiptRowIds(*gdbMain, reprint), std::vector<qint64>({ numbered, cancelled, danPayment }));

    // Cancelling keeps the number; the next numbering still counts it.
    const auto list = cancellableReceipts(*gdbMain);
    EXPECT_EQ(list.size(), 6u); // 40 and 42-46
    EXPECT_EQ(cancelReceipt(*gdbMain, QStringLiteral("000000046")), 1);
    EXPECT_EQ(field(rows.back(), "IsDeleted"), true);
    EXPECT_EQ(field(rows.back(), "AutoReceiptID"), QStringLiteral("000000046"));
    EXPECT_EQ(nextReceiptNumber(*gdbMain), 47);
    EXPECT_EQ(cancellableReceipts(*gdbMain).size(), 5u);
}

// The next receipt number is one above the largest stored number read as a number, deleted rows
// included; a stored text that is no number (letters, blank, too long for a number) is passed over.
// Numbering from it leaves no gap and no number twice.
TEST_F(LedgerRulesTest, TheNextReceiptNumberIsOneAboveTheLargestStoredNumber)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<const char*, bool>> stored; // besides 40, and 41 cancelled: the text, deleted
        qint64 next;
    } cases[] = {
        { "the fixture's", {}, 42 },
        { "a deleted row's", { { "000000100", true } }, 101 },
        { "by number, not by text", { { "99", false }, { "000000150", false } }, 151 },
        { "a shorter number", { { "7", false }, { "1000", false } }, 1001 },
        { "no numbers", { { "abc", false }, { "12A45", false }, { "", false }, { " 9", false } }, 42 },
        { "too long for a number", { { "0000000000000000000000999", false }, { "9999999999999999999", false } }, 42 },
        { "the last nine-digit number", { { "999999998", false } }, 999999999 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db::WriteTransaction txn(*gdbMain); // rolled back
        for (const auto& [text, deleted] : c.stored)
            addMoney(ruth, TransactionType::MemFee, 10, day(2024, 3, 4), deleted, 0, QString::fromLatin1(text));
        EXPECT_EQ(nextReceiptNumber(*gdbMain), c.next);
    }

    // Three runs in a row: every number once, none left out.
    ReceiptRun run;
    run.allMembers = true;
    const std::vector<qint64> rows = receiptRowIds(*gdbMain, run);
    ASSERT_EQ(rows.size(), 5u);
    numberReceipts(*gdbMain, { rows[0], rows[1] }, nextReceiptNumber(*gdbMain));
    numberReceipts(*gdbMain, { rows[2] }, nextReceiptNumber(*gdbMain));
    numberReceipts(*gdbMain, { rows[3], rows[4] }, nextReceiptNumber(*gdbMain));
    QStringList numbers;
    for (qint64 id : rows)
        numbers << field(id, "AutoReceiptID").toString();
    EXPECT_EQ(numbers.join(u' ').toStdString(), "000000042 000000043 000000044 000000045 000000046");
    EXPECT_EQ(nextReceiptNumber(*gdbMain), 47);
}

// A numbering of many receipts reads and changes many pages; once it has ended, committed or rolled
// back, the connection holds few of them, and what it numbered reads back.
TEST_F(LedgerRulesTest, ANumberingGivesBackThePagesItReadAndChanged)
{
    const auto cacheUsed = [] {
        int used = 0, highest = 0;
        sqlite3_db_status(gdbMain->handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
        return used;
    };
    std::vector<qint64> rows;
    {
        db::WriteTransaction txn(*gdbMain);
        for (int i = 0; i < 3000; ++i) {
            const int id = addMoney(dan, TransactionType::MemPayment, 10 + i % 50, day(2024, 1 + i % 12, 1));
            gdbMain->Execute(QStringLiteral("Update Accountancy set Comment=? where AccountancyID=?"),
                { QString(200, QChar(u'a' + i % 26)), id });
            rows.push_back(id);
        }
        txn.commit();
    }
    for (const bool fails : { true, false }) {
        SCOPED_TRACE(fails ? "rolled back" : "committed");
        std::vector<qint64> printed = rows;
        if (fails)
            printed.push_back(deletedRow); // deleted meanwhile: the numbering fails at its last row
        int during = 0;
        const auto numbering = [&] {
            numberReceipts(*gdbMain, printed, nextReceiptNumber(*gdbMain), [&](int done, int total) {
                if (done == total - 1)
                    during = cacheUsed();
            });
        };
        if (fails)
            EXPECT_THROW(numbering(), ReceiptNumberingError);
        else
            numbering();
        ASSERT_GT(during, 1 << 20);
        EXPECT_LT(cacheUsed(), during / 10);
        EXPECT_EQ(field(rows.back(), "AutoReceiptID"),
            fails ? QVariant() : QVariant(mdlDB::GetFormattedReceiptNumber(42 + int(rows.size()) - 1)));
    }
}

TEST_F(LedgerRulesTest, ReceiptSelectionsBindEveryValue)
{
    ReceiptRun run;
    run.memberIds = { dan };
    run.books = std::make_pair(12, 15);
    const ReceiptSelection s = receiptSelection(run);
    EXPECT_FALSE(s.where.contains(QString::number(dan)));
    EXPECT_EQ(s.params, QVariantList({ qint64(dan), qint64(12), qint64(15) }));
    gdbMain->Execute(QStringLiteral("Update Accountancy set lng6=13 where AccountancyID=?"), { danPayment });
    EXPECT_EQ(receiptRowIds(*gdbMain, run), std::vector<qint64>({ danPayment }));
    // Others: the selected Income rows.
    ReceiptRun others;
    others.membersTab = false;
    others.rowIds = { income };
    EXPECT_EQ(receiptRowIds(*gdbMain, others), std::vector<qint64>({ income }));
    others.rowIds.clear();
    EXPECT_TRUE(receiptRowIds(*gdbMain, others).empty());
    // Every row of the others grid: the Income rows without a member, no other type.
    others.allOthers = true;
    EXPECT_EQ(receiptRowIds(*gdbMain, others), std::vector<qint64>({ income }));
    EXPECT_TRUE(receiptSelection(others).params.isEmpty());
}

// The members tab lists a minyan's members by a typed filter: its value is bound, never written into
// the text, and the filter selects the minyan's members alone; no minyan chosen lists every member.
TEST_F(LedgerRulesTest, ReceiptMembersOfAMinyanAreATypedFilter)
{
    EXPECT_TRUE(receiptMembersFilter(-1).isEmpty());
    gdbMain->Execute(QStringLiteral("Update Members set MinyanIndex=0"));
    gdbMain->Execute(QStringLiteral("Update Members set MinyanIndex=3 where MemberID=?"), { dan });
    const struct
    {
        int minyan;
        std::vector<qint64> members;
    } cases[] = { { 0, { ruth } }, { 2, {} }, { 3, { dan } } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minyan);
        const mdlDB::SqlCondition condition = mdlDB::sqlCondition(receiptMembersFilter(c.minyan));
        EXPECT_FALSE(condition.sql.contains(QString::number(c.minyan))) << condition.sql.toStdString();
        std::vector<qint64> members;
        db::Recordset rows = gdbMain->OpenSnapshot(QStringLiteral("Select MemberID from Members where ") + condition.sql
                + QStringLiteral(" Order By MemberID"),
            condition.params);
        for (; !rows.Eof(); rows.MoveNext())
            members.push_back(rows.value(0).toLongLong());
        EXPECT_EQ(members, c.members);
    }
}
