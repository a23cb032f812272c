#include "datafixture.h"

#include "core/db/ledgerrows.h"

#include "core/vbconv.h"
#include "core/vberror.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace mdlDB;

namespace {
class MoneyTest : public DataTest
{
protected:
    // The call throws VbError whose log text (the step that failed, then the description) begins
    // with (or, ending in a full stop, is) expected; the description, which the user reads, names
    // no step of the program.
    template <class Call> void expectFailure(Call call, const QString& expected)
    {
        SCOPED_TRACE(expected.toStdString());
        try {
            call();
            ADD_FAILURE() << "no failure";
        } catch (const VbError& e) {
            const QString logged = errorLogText(e);
            if (expected.endsWith(u'.'))
                EXPECT_EQ(logged, expected);
            else
                EXPECT_TRUE(logged.startsWith(expected)) << logged.toStdString();
            EXPECT_FALSE(e.description().contains(QStringLiteral("error happened"))) << e.description().toStdString();
        }
    }
};

QDateTime at(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }
} // namespace

TEST_F(MoneyTest, MemberBalanceCountsPaymentsLessCommitments)
{
    const int m = addMember(QStringLiteral("Cohen"), QStringLiteral("Dan"));
    addMoney(m, 3, 100);
    addMoney(m, 4, 50);
    addMoney(m, 5, 120);
    addMoney(m, 9, 1000); // offerings never enter a member's balance
    addMoney(m, 1, 1000);
    EXPECT_DOUBLE_EQ(GetMemberBalance(*gdbMain, m, -1), 30.0);
    gdbMain->Execute(QStringLiteral("Update Accountancy set IsDeleted=True where MemberID=?"), { m });
    EXPECT_DOUBLE_EQ(GetMemberBalance(*gdbMain, m, -1), 0.0);
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(MoneyTest, SumsKeepTheCentsOfLargeAmounts)
{
    const int m = addMember(QStringLiteral("Rich"), QStringLiteral("Donor"));
    addMoney(m, 3, 1000000.01);
    addMoney(m, 3, 123456.78);
    addMoney(m, 3, 0.1);
    addMoney(m, 3, 0.2);
    EXPECT_DOUBLE_EQ(GetTransactionSum(*gdbMain, m, TransactionType::MemPayment, -1, 0), 1123456.79 + 0.3);
    EXPECT_DOUBLE_EQ(GetMemberBalance(*gdbMain, m, -1), 1123457.09);
}

TEST_F(MoneyTest, SumsRoundHalfCentsToEven)
{
    // amount, the sum as read back: a half cent goes to the even cent, whatever its binary form.
    const struct
    {
        double amount;
        double expected;
    } cases[] = { { 0.125, 0.12 }, { 0.135, 0.14 }, { 2.675, 2.68 }, { -0.125, -0.12 }, { 1000000.005, 1000000.0 },
        { 19.994, 19.99 }, { 19.996, 20.0 } };
    for (const auto& c : cases) {
        const int m = addMember(QStringLiteral("Half"), QString::number(c.amount));
        // Written past the record set, which keeps amounts to the cent: stored values from elsewhere may not be.
        gdbMain->Execute(
            QStringLiteral("INSERT INTO Accountancy (MemberID, TransactionID, Amount, IsDeleted) VALUES (?, 3, ?, 0)"),
            { m, c.amount });
        EXPECT_DOUBLE_EQ(GetTransactionSum(*gdbMain, m, TransactionType::MemPayment, -1, 0), c.expected) << c.amount;
        EXPECT_DOUBLE_EQ(GetMemberBalance(*gdbMain, m, -1), c.expected) << c.amount;
        EXPECT_DOUBLE_EQ(GetTransactionSum(*gdbMain, m, TransactionType::MemPayment, -1, 0), vb::Round(c.amount, 2))
            << c.amount;
    }
}

TEST_F(MoneyTest, TheBalancesOfEveryMemberAreEachMembersBalance)
{
    const int a = addMember(QStringLiteral("Cohen"), QStringLiteral("Dan"));
    const int b = addMember(QStringLiteral("Levi"), QStringLiteral("Ruth"));
    const int none = addMember(QStringLiteral("Mizrahi"), QStringLiteral("Avi"));
    for (double amount : { 0.1, 0.2, 0.7, 1000000.01, 33.33 }) {
        addMoney(a, 3, amount);
        addMoney(a, 5, amount * 3);
        addMoney(b, 4, amount);
    }
    addMoney(b, 9, 50);
    addMoney(none, 1, 20); // no member's type
    gdbMain->Execute(QStringLiteral("INSERT INTO Accountancy (MemberID, TransactionID, Amount, IsDeleted) VALUES "
                                    "(?, 3, 0.125, 0), (?, 5, 7, -1)"),
        { b, b });
    // A movement whose member key is beyond a whole number (another program wrote it): cut to a whole
    // number, the key was Cohen's, whose balance in the members reports took it.
    gdbMain->Execute(QStringLiteral("INSERT INTO Accountancy (MemberID, TransactionID, Amount, IsDeleted) VALUES "
                                    "(?, 3, 99, 0)"),
        { qint64(4294967296) + a });
    const QHash<int, double> balances = GetMemberBalances(*gdbMain);
    for (int m : { a, b }) {
        ASSERT_TRUE(balances.contains(m));
        EXPECT_EQ(balances.value(m), GetMemberBalance(*gdbMain, m, -1)) << "the same double";
    }
    EXPECT_FALSE(balances.contains(none));
    EXPECT_EQ(GetMemberBalance(*gdbMain, none, -1), 0.0);
}

TEST_F(MoneyTest, SubTypeAndCommitmentKind)
{
    const int m = addMember(QStringLiteral("Cohen"), QStringLiteral("Dan"));
    addMoney(m, 5, 10, QVariant(), false, 0, QVariant(), QVariant(), true); // dues, no sub-type
    addMoney(m, 5, 20, QVariant(), false, 0, QVariant(), 7, false); // pledge of sub-type 7
    addMoney(m, 5, 40, QVariant(), false, 0, QVariant(), 8, true);
    const struct
    {
        int subType;
        int kind;
        double sum;
    } cases[] = { { -1, 0, 70 }, { 0, 0, 10 }, { 7, 0, 20 }, { 8, 0, 40 }, { 9, 0, 0 }, { -1, 4, 50 }, { -1, 3, 20 },
        { 0, 3, 0 } };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetTransactionSum(*gdbMain, m, TransactionType::MemDebit, c.subType, c.kind), c.sum)
            << c.subType << "/" << c.kind;
    EXPECT_DOUBLE_EQ(GetMemberBalance(*gdbMain, m, 7), -20.0);
}

TEST_F(MoneyTest, BalanceByFilterSignsEveryType)
{
    // Type t gets amount 10^(t-1) so the total shows which types counted with which sign.
    for (int type = 1; type <= 9; ++type)
        addMoney(QVariant(), type, std::pow(10.0, type - 1));
    addMoney(QVariant(), 1, 0.5, QVariant(), true); // deleted: counted unless the condition says otherwise
    const double expected = 1 - 10 + 1000 + 100 - 100000 + 1000000 - 10000000 + 100000000 + 0.5;
    const auto condition = [](const char* sql, const QVariantList& params = {}) {
        return SqlCondition { QString::fromLatin1(sql), params };
    };
    EXPECT_DOUBLE_EQ(GetBalanceByFilter(*gdbMain, SqlCondition()), expected);
    EXPECT_DOUBLE_EQ(GetBalanceByFilter(*gdbMain, condition("IsDeleted=0")), expected - 0.5);
    EXPECT_DOUBLE_EQ(GetBalanceByFilter(*gdbMain, condition("IsDeleted=?", { qint64(0) })), expected - 0.5);
    EXPECT_DOUBLE_EQ(GetBalanceByFilter(*gdbMain, condition("TransactionID=5")), 0.0) << "commitments never count";
    EXPECT_DOUBLE_EQ(GetTransactionSumByFilter(*gdbMain, condition("   "), TransactionType::Income), 1.5);
    EXPECT_DOUBLE_EQ(
        GetTransactionSumByFilter(*gdbMain, condition("IsDeleted=?", { qint64(-1) }), TransactionType::Income), 0.5)
        << "the condition's values come before the type's";
    expectFailure([&] { GetTransactionSumByFilter(*gdbMain, condition("no_such_field=1"), TransactionType::Income); },
        QStringLiteral("GetTransactionSumByFilter(): error happened: "));
    expectFailure([&] { GetBalanceByFilter(*gdbMain, condition("no_such_field=1")); },
        QStringLiteral("GetBalanceByFilter(): error happened: "));
    gdbMain->close();
    expectFailure([] { GetTransactionSum(*gdbMain, 1, TransactionType::MemPayment, -1, 0); },
        QStringLiteral("GetTransactionSum(): error happened: The main database is not open."));
    expectFailure([] { GetMemberBalance(*gdbMain, 1, -1); },
        QStringLiteral("GetTransactionSum(): error happened: The main database is not open."));
    EXPECT_TRUE(m_messages.isEmpty()) << "the data layer shows nothing; the window that asked does";
}

// Rows whose sum in doubles depends on the order of its additions: income 1e8 + 0.015 - 1e8 comes to
// 0.0149999931 (a cent short of 0.015, which rounds half to even to 0.02) when 1e8 is added first and
// to 0.015 when 0.015 is added last; expenses 1e16 + 1 - 1e16 + 0.25 lose the 1 when added in that
// order. The balance sums each type exactly: every order gives 0.02 - 1.25, in memory and in the
// database, where a deleted row and a commitment count nothing, nor a type that names no code.
TEST_F(MoneyTest, TheBalanceSumsEachTypeExactlySoThatNoOrderOfItsRowsMovesACent)
{
    const struct
    {
        int type;
        double amount;
    } rows[] = { { 1, 1e8 }, { 1, 0.015 }, { 1, -1e8 }, { 2, 1e16 }, { 2, 1.0 }, { 2, -1e16 }, { 2, 0.25 } };
    std::vector<int> order(std::size(rows));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    int orders = 0;
    do {
        LedgerBalance balance;
        for (const int i : order)
            balance.add(rows[i].type, rows[i].amount);
        ASSERT_DOUBLE_EQ(balance.total(), -1.23) << orders;
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 5040);

    for (const auto& row : rows)
        addMoney(QVariant(), row.type, row.amount, at(2024, 1, 1));
    addMoney(QVariant(), 1, 500.005, at(2024, 1, 1), true);
    addMoney(QVariant(), 5, 77.77, at(2024, 1, 1));
    gdbMain->Execute(QStringLiteral("Update Accountancy set TransactionID = 2.6 where AccountancyID = ?"),
        { addMoney(QVariant(), 1, 3.33, at(2024, 1, 1)) });
    EXPECT_DOUBLE_EQ(GetBalanceByFilter(*gdbMain, SqlCondition { QStringLiteral("IsDeleted=0"), {} }), -1.23);
    EXPECT_DOUBLE_EQ(GetBalanceByFilter(*gdbMain, SqlCondition()), 498.77) << "0.015 + 500.005 to the cent";
}

TEST_F(MoneyTest, BalancesLeaveTheFileFreeForWriters)
{
    addMoney(QVariant(), 1, 25);
    EXPECT_DOUBLE_EQ(GetBankBalance(*gdbMain, 0, at(2030, 1, 1)), 25.0);
    EXPECT_THROW(GetBalanceByFilter(*gdbMain, SqlCondition { QStringLiteral("no_such_field=1"), {} }), VbError);
    // No read is left open: another connection writes at once, and this one sees it.
    auto other = db::Database::open(gdbMain->path());
    other->Execute(QStringLiteral("UPDATE Accountancy SET Amount=30"));
    EXPECT_DOUBLE_EQ(GetBankBalance(*gdbMain, 0, at(2030, 1, 1)), 30.0);
    EXPECT_DOUBLE_EQ(GetBalanceByFilter(*gdbMain, SqlCondition()), 30.0);
}

TEST_F(MoneyTest, FundBalanceCountsRowsPaidUpToTheEndOfToday)
{
    const QDateTime afternoon = at(2024, 5, 10, 15, 0);
    addMoney(QVariant(), 1, 1, QVariant()); // not paid: counts
    addMoney(QVariant(), 1, 2, at(2024, 5, 10, 23, 0)); // today after nightfall: counts
    addMoney(QVariant(), 1, 4, at(2024, 5, 9)); // yesterday: counts
    addMoney(QVariant(), 1, 8, at(2024, 5, 11)); // tomorrow: never, even in the afternoon
    addMoney(QVariant(), 1, 16, at(2024, 5, 12)); // two days ahead
    addMoney(QVariant(), 1, 32, at(2024, 5, 9), true); // deleted
    addMoney(QVariant(), 1, 64, at(2024, 5, 9), false, 1); // another fund
    addMoney(QVariant(), 2, 100, at(2024, 5, 9)); // expense
    addMoney(QVariant(), 7, 200, at(2024, 5, 9)); // transfer in
    addMoney(QVariant(), 8, 400, at(2024, 5, 9)); // transfer out
    addMoney(QVariant(), 6, 800, at(2024, 5, 9)); // investment
    addMoney(QVariant(), 3, 1600, at(2024, 5, 9)); // donation payment
    addMoney(QVariant(), 4, 3200, at(2024, 5, 9)); // fee payment
    addMoney(QVariant(), 9, 6400, at(2024, 5, 9)); // offering
    addMoney(QVariant(), 5, 12800, at(2024, 5, 9)); // commitment: never
    const double expected = 1 + 2 + 4 - 100 + 200 - 400 - 800 + 1600 + 3200 + 6400;
    EXPECT_DOUBLE_EQ(GetBankBalance(*gdbMain, 0, afternoon), expected);
    EXPECT_DOUBLE_EQ(GetBankBalance(*gdbMain, 0, at(2024, 5, 10, 0, 0)), expected);
    EXPECT_DOUBLE_EQ(GetBankBalance(*gdbMain, 0, at(2024, 5, 11, 0, 0)), expected + 8);
    EXPECT_DOUBLE_EQ(GetBankBalance(*gdbMain, 1, afternoon), 64.0);
    EXPECT_DOUBLE_EQ(GetBankTransactionSum(*gdbMain, 0, TransactionType::Income, afternoon), 7.0);
}

TEST_F(MoneyTest, ReceiptNumbersComeFromTheNumericMaximum)
{
    EXPECT_EQ(GetFirstReceiptNumber(*gdbMain), 1);
    addMoney(QVariant(), 3, 1, QVariant(), false, 0, QStringLiteral("000000041"));
    EXPECT_EQ(GetFirstReceiptNumber(*gdbMain), 42);
    addMoney(QVariant(), 3, 1, QVariant(), true, 0, QStringLiteral("000000050")); // deleted rows keep their number
    EXPECT_EQ(GetFirstReceiptNumber(*gdbMain), 51);
    addMoney(QVariant(), 3, 1, QVariant(), false, 0, QStringLiteral("999999999"));
    addMoney(QVariant(), 3, 1, QVariant(), false, 0, QStringLiteral("1000000000"));
    addMoney(QVariant(), 3, 1, QVariant(), false, 0, QStringLiteral("abc"));
    EXPECT_EQ(GetFirstReceiptNumber(*gdbMain), 1000000001) << "a ten-digit number is larger than any nine-digit one";
    EXPECT_EQ(GetFormattedReceiptNumber(42), QStringLiteral("000000042"));
    EXPECT_EQ(GetFormattedReceiptNumber(1000000001), QStringLiteral("1000000001"));
    EXPECT_TRUE(m_messages.isEmpty());

    addMoney(QVariant(), 3, 1, QVariant(), false, 0, QStringLiteral("2147483647"));
    expectFailure([] { GetFirstReceiptNumber(*gdbMain); },
        QStringLiteral("GetFirstReceiptNumber(): error happened: Overflow")); // the next number would overflow
    gdbMain->close();
    expectFailure([] { GetFirstReceiptNumber(*gdbMain); },
        QStringLiteral("GetFirstReceiptNumber(): error happened: ")); // a failed look-up stops numbering
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(MoneyTest, LockedYears)
{
    Dictionary cache;
    cache.Add(QStringLiteral("2009"), QStringLiteral("1"));
    cache.Add(QStringLiteral("2010"), QStringLiteral("0"));
    const int locked = addMoney(QVariant(), 3, 1, at(2009, 12, 31, 23, 0));
    const int open = addMoney(QVariant(), 3, 1, at(2010, 1, 1));
    const int noDates = addMoney(QVariant(), 3, 1);
    auto row = [](int id) {
        return gdbMain->OpenRecordset(QStringLiteral("Select * from Accountancy where AccountancyID=?"), { id });
    };
    db::Recordset r1 = row(locked), r2 = row(open), r3 = row(noDates);
    EXPECT_TRUE(IsRecordInLockedYear(&r1, &cache));
    EXPECT_FALSE(IsRecordInLockedYear(&r2, &cache));
    EXPECT_FALSE(IsRecordInLockedYear(&r3, &cache)) << "Null dates read as 1890";
    EXPECT_FALSE(IsRecordInLockedYear(nullptr, &cache));
    db::Recordset grid = gdbMain->OpenSnapshot(QStringLiteral("Select * from Accountancy Order by AccountancyID"));
    EXPECT_TRUE(IsAdoRecordInLockedYear(&grid, &cache));

    // A pending row is tested before it is stored; the cheque date alone can lock it.
    db::Recordset pending = gdbMain->OpenRecordset(QStringLiteral("Select * from Accountancy where 1=2"));
    pending.AddNew();
    pending.setValue(QStringLiteral("TransactionDate"), at(2010, 6, 1));
    EXPECT_FALSE(IsRecordInLockedYear(&pending, &cache));
    pending.setValue(QStringLiteral("CheckExpirationDate"), at(2009, 6, 1));
    EXPECT_TRUE(IsRecordInLockedYear(&pending, &cache));
    EXPECT_TRUE(m_messages.isEmpty());

    // A test that fails refuses the write and says why.
    cache.setItem(QStringLiteral("2010"), QStringLiteral("maybe"));
    expectFailure(
        [&] { IsRecordInLockedYear(&r2, &cache); }, QStringLiteral("IsRecordInLockedYear(): error happened: "));
    expectFailure([&r2] { IsRecordInLockedYear(&r2, nullptr); },
        QStringLiteral("IsRecordInLockedYear(): error happened: The locked years are not loaded."));
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(MoneyTest, ScratchTableIsMadeAnewAndEmpty)
{
    EXPECT_FALSE(TableExists(g_sReportTmpTable, gdbMain.get()));
    EXPECT_FALSE(TableExists(g_sReportTmpTable, nullptr));
    ClearTmpReportTables(*gdbMain);
    EXPECT_TRUE(TableExists(QStringLiteral("___TMPKEYVALUETABLE"), gdbMain.get()));
    gdbMain->Execute(QStringLiteral("INSERT INTO ___tmpKeyValueTable VALUES (1, 2, 999999)"));
    db::Recordset open = gdbMain->OpenRecordset(QStringLiteral("Select * from ___tmpKeyValueTable"));
    ClearTmpReportTables(*gdbMain);
    EXPECT_EQ(GetLongFromSql(*gdbMain, QStringLiteral("Select Count(*) from ___tmpKeyValueTable")), 0);
    db::Recordset fields = gdbMain->OpenSnapshot(QStringLiteral("Select * from ___tmpKeyValueTable"));
    ASSERT_EQ(fields.fieldCount(), 3);
    EXPECT_EQ(fields.fieldInfo(0).name, QStringLiteral("Key"));
    EXPECT_TRUE(fields.fieldInfo(2).type == db::FieldType::Long);
    // An empty table of the right columns stays; one of other columns or types is made anew.
    ClearTmpReportTables(*gdbMain);
    EXPECT_EQ(fields.fieldCount(), 3);
    for (const char* other : { "CREATE TABLE ___tmpKeyValueTable (Key INTEGER, Value1 INTEGER)",
             "CREATE TABLE ___tmpKeyValueTable (Key INTEGER, Value1 INTEGER, Value2 VARCHAR(10))",
             "CREATE TABLE ___tmpKeyValueTable (Key INTEGER, Value1 INTEGER, Other INTEGER)" }) {
        gdbMain->dropTable(QStringLiteral("___tmpKeyValueTable"));
        gdbMain->Execute(QString::fromLatin1(other));
        gdbMain->Execute(QStringLiteral("INSERT INTO ___tmpKeyValueTable (Key) VALUES (1)"));
        ClearTmpReportTables(*gdbMain);
        db::Recordset remade = gdbMain->OpenSnapshot(QStringLiteral("Select * from ___tmpKeyValueTable"));
        ASSERT_EQ(remade.fieldCount(), 3) << other;
        EXPECT_EQ(remade.fieldInfo(2).name, QStringLiteral("Value2")) << other;
        EXPECT_TRUE(remade.fieldInfo(2).type == db::FieldType::Long) << other;
        EXPECT_TRUE(remade.Eof()) << other;
    }
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(MoneyTest, EngineTransactionsSpanBothDatabases)
{
    {
        db::WriteTransaction txn(*gdbMain); // rolls back unless committed
        addMoney(QVariant(), 3, 1);
        gdbReports->Execute(QStringLiteral("INSERT INTO MembersReport (MemberID) VALUES (1)"));
    }
    EXPECT_EQ(GetLongFromSql(*gdbMain, QStringLiteral("Select Count(*) from Accountancy")), 0);
    EXPECT_EQ(gdbReports->lookup(QStringLiteral("Select Count(*) from MembersReport"))->toInt(), 0);
    {
        db::WriteTransaction txn(*gdbMain);
        gdbReports->Execute(QStringLiteral("INSERT INTO MembersReport (MemberID) VALUES (1)"));
        txn.commit();
    }
    EXPECT_EQ(gdbReports->lookup(QStringLiteral("Select Count(*) from MembersReport"))->toInt(), 1);
}
