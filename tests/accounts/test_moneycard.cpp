/*
 * Checks the figures and texts of the money card: how amounts are written and toned, which sub
 * types are listed, the charge and credit line of each sub type, and a member's list of movements.
 * The formatting tests need no rows. The others fill the test database with addMember and addMoney
 * and read it back through gdbMain. Sums are checked twice, against numbers worked by hand from
 * the rows and against mdlDB, so that card and data layer cannot drift apart.
 */
#include "accountsfixture.h"

#include "accounts/moneycard.h"
#include "core/texts.h"
#include "platform/db/jetdate.h"

using namespace accounts;

namespace {
// Adds nothing to AccountsTest; it gives these tests a suite name of their own.
class MoneyCardTest : public AccountsTest
{
};
} // namespace

TEST_F(MoneyCardTest, BalanceBoxShowsTheMoneyFormatAndTone)
{
    // The box keeps at least one decimal and separates thousands: 1234 gives "1,234.0" and 1234.56
    // keeps both cents. A negative amount loses its sign and gains parentheses, so -1234.5 gives
    // "(1,234.5)".
    const struct
    {
        double balance;
        const char* text;
        BalanceTone tone;
    } cases[] = { { 0, "0.0", BalanceTone::Zero }, { 1234, "1,234.0", BalanceTone::Positive },
        { 1234.56, "1,234.56", BalanceTone::Positive }, { -1234.5, "(1,234.5)", BalanceTone::Negative },
        { -100, "(100.0)", BalanceTone::Negative }, { 30, "30.0", BalanceTone::Positive } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balance);
        const BalanceBox box = balanceBox(c.balance);
        EXPECT_EQ(box.text, QString::fromLatin1(c.text));
        EXPECT_EQ(box.tone, c.tone);
    }
}

TEST_F(MoneyCardTest, SubTypeNumbersShowCentsWithoutSeparatorsAndNegativesInParentheses)
{
    // Unlike the box, these texts force no decimal and use no separator: 250 stays "250", and
    // 123456.78 has no comma.
    const struct
    {
        double value;
        const char* text;
        BalanceTone tone;
    } cases[] = { { 250, "250", BalanceTone::Positive }, { 1234.5, "1234.5", BalanceTone::Positive },
        { -100, "(100)", BalanceTone::Negative }, { 0, "0", BalanceTone::Zero },
        { 123456.78, "123456.78", BalanceTone::Positive }, { -0.05, "(0.05)", BalanceTone::Negative } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(subTypeAmountText(c.value), QString::fromLatin1(c.text));
        // The tone is read back from the text, not from the number, so the parentheses must be
        // enough to mark a negative and "0" enough to mark zero.
        EXPECT_EQ(amountTextTone(subTypeAmountText(c.value)), c.tone);
    }
}

TEST_F(MoneyCardTest, SubTypeListStartsWithOtherThenTheConfiguredMoneySubTypes)
{
    // The outer key tells the groups apart: cardSubTypes takes the entries under 1 and must leave
    // out the roles under 2.
    EntityTypesDictionary configured;
    IdNameDictionary money;
    money.add(7, QStringLiteral("Building"));
    // Id 0 is taken by the fixed first entry, so this one must neither appear twice nor replace
    // its text.
    money.add(0, QStringLiteral("dup of other"));
    money.add(3, QStringLiteral("Kiddush"));
    configured.add(1, money);
    IdNameDictionary roles;
    roles.add(9, QStringLiteral("not money"));
    configured.add(2, roles);
    const IdNameDictionary list = cardSubTypes(&configured);
    // The configured entries keep the order they were added in, 7 before 3, rather than being
    // sorted by id.
    EXPECT_EQ(list.keys(), (QList<int> { 0, 7, 3 }));
    EXPECT_EQ(list.value(0), mdlParashot::GetResString(3094));
    // Without any configuration the card still has its "other" entry.
    EXPECT_EQ(cardSubTypes(nullptr).keys(), QList<int> { 0 });
}

// A member with every transaction type, sub types, deleted rows and a row of a dropped sub type:
// the card's figures are the data layer's balance functions, line by line.
TEST_F(MoneyCardTest, SubTypeBalancesAgreeWithTheBalanceFunctions)
{
    const int m = addMember(QStringLiteral("Cohen"), QStringLiteral("Dan"));
    const int other = addMember(QStringLiteral("Levi"), QStringLiteral("Avi"));
    const QDateTime day(QDate(2024, 3, 15), QTime(0, 0));
    // The last argument divides the type 5 rows: true makes the charge dues, false a donation
    // pledge. A null sub type is what the card shows under its entry 0.
    addMoney(m, 5, 100, QVariant(), false, 0, QVariant(), QVariant(), true); // dues, no sub type
    addMoney(m, 4, 60, day); // member tax paid
    addMoney(m, 5, 50, QVariant(), false, 0, QVariant(), 7, false); // donation pledge, sub type 7
    addMoney(m, 3, 80, day, false, 2, QVariant(), 7); // donation paid, sub type 7
    addMoney(m, 3, 999, day, true, 0, QVariant(), 7); // deleted
    addMoney(m, 5, 40, QVariant(), false, 0, QVariant(), 8, true); // dues of a dropped sub type
    addMoney(m, 9, 500, day); // an offering settles nothing
    addMoney(m, 1, 300, day); // not a member row type
    // Same type and sub type as the donation above, but another member's; counting it would turn
    // the credit of 80 into 1080.
    addMoney(other, 3, 1000, day, false, 0, QVariant(), 7);
    addMoney(m, 4, 25, QDateTime(QDate(2020, 6, 1), QTime(0, 0))); // in a locked year: still counted

    // Sub type 8 is left out on purpose, so its 40 appears in no line but still weighs in the
    // total balance below.
    IdNameDictionary subTypes;
    subTypes.add(0, QStringLiteral("other"));
    subTypes.add(7, QStringLiteral("Building"));
    const std::vector<SubTypeBalance> rows = computeSubTypeBalances(*gdbMain, m, subTypes);
    // A sub type can give a dues line and a donation line, but only where it has rows that count:
    // here dues for 0 and donations for 7.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].subType, 0);
    EXPECT_EQ(rows[0].kindTextId, 1903);
    EXPECT_DOUBLE_EQ(rows[0].charge, -100);
    // 60 + 25, the two member tax payments without a sub type.
    EXPECT_DOUBLE_EQ(rows[0].credit, 85);
    EXPECT_DOUBLE_EQ(rows[0].balance, -15);
    EXPECT_EQ(rows[1].subType, 7);
    EXPECT_EQ(rows[1].kindTextId, 1902);
    EXPECT_DOUBLE_EQ(rows[1].charge, -50);
    EXPECT_DOUBLE_EQ(rows[1].credit, 80);
    EXPECT_DOUBLE_EQ(rows[1].balance, 30);
    for (const SubTypeBalance& row : rows) {
        // Dues and donation pledges share the type MemDebit, so the charge needs the kind (4 or 3)
        // to separate them. Payments have a type for each, hence the 0 below. The sums are
        // positive, and the card shows a charge as negative.
        const int kind = row.kindTextId == 1903 ? 4 : 3;
        const TransactionType paymentType
            = row.kindTextId == 1903 ? TransactionType::MemFee : TransactionType::MemPayment;
        EXPECT_DOUBLE_EQ(
            row.charge, -mdlDB::GetTransactionSum(*gdbMain, m, TransactionType::MemDebit, row.subType, kind));
        EXPECT_DOUBLE_EQ(row.credit, mdlDB::GetTransactionSum(*gdbMain, m, paymentType, row.subType, 0));
    }
    // The box counts every sub type, the dropped one too, and no offering.
    EXPECT_DOUBLE_EQ(mdlDB::GetMemberBalance(*gdbMain, m, -1), 85 + 80 - 100 - 50 - 40);
    EXPECT_EQ(balanceBox(mdlDB::GetMemberBalance(*gdbMain, m, -1)).text, QStringLiteral("(25.0)"));
}

// Rows the grouped reading must keep apart: a sub type stored as 0 (neither "other", which is no
// sub type, nor any listed one), dues and donations of one sub type, amounts in cents whose sums
// are not exact in binary, and a sub type listed without rows. Every line is what
// GetTransactionSum reads of its sub type and kind.
TEST_F(MoneyCardTest, SubTypeLinesAreTheSumsOfTheirOwnRowsOnly)
{
    const int m = addMember(QStringLiteral("Cohen"), QStringLiteral("Dan"));
    const QDateTime day(QDate(2024, 3, 15), QTime(0, 0));
    addMoney(m, 5, 10.1, QVariant(), false, 0, QVariant(), QVariant(), true);
    addMoney(m, 5, 20.2, QVariant(), false, 0, QVariant(), QVariant(), true);
    // Must not join the "other" line: its charge is 10.1 + 20.2 = 30.3, and with this row it would
    // be 31. The 0.3 paid below is left out of the 5.55 in the same way.
    addMoney(m, 5, 0.7, QVariant(), false, 0, QVariant(), 0, true); // sub type stored as 0
    addMoney(m, 4, 0.3, day, false, 0, QVariant(), 0);
    addMoney(m, 4, 5.55, day);
    addMoney(m, 4, 4.45, day, false, 0, QVariant(), 7);
    addMoney(m, 3, 0.1, day, false, 0, QVariant(), 7);
    addMoney(m, 3, 0.2, day, false, 0, QVariant(), 7);
    // The same sub type as a pledge and as dues must give two lines, dues first.
    addMoney(m, 5, 33.33, QVariant(), false, 0, QVariant(), 7, false);
    addMoney(m, 5, 66.67, QVariant(), false, 0, QVariant(), 7, true);

    IdNameDictionary subTypes;
    subTypes.add(0, QStringLiteral("other"));
    subTypes.add(7, QStringLiteral("Building"));
    subTypes.add(9, QStringLiteral("Kiddush")); // no rows
    const std::vector<SubTypeBalance> rows = computeSubTypeBalances(*gdbMain, m, subTypes);
    const struct
    {
        int subType;
        int kindTextId;
        double charge;
        double credit;
    } expected[] = { { 0, 1903, -30.3, 5.55 }, { 7, 1903, -66.67, 4.45 }, { 7, 1902, -33.33, 0.3 } };
    // Stops the test on a different count, as the loop uses the same index in both lists.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].subType, expected[i].subType);
        EXPECT_EQ(rows[i].kindTextId, expected[i].kindTextId);
        EXPECT_DOUBLE_EQ(rows[i].charge, expected[i].charge);
        EXPECT_DOUBLE_EQ(rows[i].credit, expected[i].credit);
        const bool dues = rows[i].kindTextId == 1903;
        // Exact equality, unlike the comparison with the literals above: 0.1 + 0.2 is not the same
        // double as 0.3, but the card and GetTransactionSum must arrive at the very same bits.
        EXPECT_EQ(rows[i].charge,
            -mdlDB::GetTransactionSum(*gdbMain, m, TransactionType::MemDebit, rows[i].subType, dues ? 4 : 3));
        EXPECT_EQ(rows[i].credit,
            mdlDB::GetTransactionSum(
                *gdbMain, m, dues ? TransactionType::MemFee : TransactionType::MemPayment, rows[i].subType, 0));
    }
}

TEST_F(MoneyCardTest, MemberActionsListEveryLiveRowNewestFirstWithItsMovementDate)
{
    const int m = addMember(QStringLiteral("Cohen"), QStringLiteral("Dan"));
    const int debit = addMoney(m, 5, 100);
    // Sets the date the charge is expected under, as addMoney was given none for it.
    gdbMain->Execute(QStringLiteral("Update Accountancy set TransactionDate=? where AccountancyID=?"),
        { QDateTime(QDate(2024, 1, 10), QTime(0, 0)), debit });
    const int paid = addMoney(m, 3, 80, QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    // Deleted, and dated between two live rows, so it would show up in the middle of the list if
    // it were read.
    addMoney(m, 9, 5, QDateTime(QDate(2024, 2, 2), QTime(0, 0)), true);
    const int offering = addMoney(m, 9, 18, QDateTime(QDate(2024, 2, 3), QTime(0, 0)), false, 3);
    addMoney(addMember(QStringLiteral("Levi"), QStringLiteral("Avi")), 3, 1);

    db::Recordset rows = openMemberActions(*gdbMain, m);
    QList<int> ids;
    QList<QDate> dates;
    for (; !rows.Eof(); rows.MoveNext()) {
        ids << rows.value(0).toInt();
        const QVariant date = rows.value(QStringLiteral("ActionDate"));
        // The query may hand the date over as a date or as a serial number; both are brought to a
        // QDate before comparing.
        dates << (date.typeId() == QMetaType::QDateTime ? date.toDateTime().date()
                                                        : db::fromSerial(date.toDouble()).date());
    }
    EXPECT_EQ(ids, (QList<int> { offering, paid, debit }));
    EXPECT_EQ(dates, (QList<QDate> { QDate(2024, 2, 3), QDate(2024, 2, 1), QDate(2024, 1, 10) }));
}

// The card dates a row as the statements do: a commitment by its TransactionDate even when a
// PayDate is stored on it, a payment by its PayDate.
TEST_F(MoneyCardTest, MemberActionsDateARowOnTheDateTheLedgerCountsItOn)
{
    const int m = addMember(QStringLiteral("Cohen"), QStringLiteral("Dan"));
    // The PayDate is the latest date here: if the charge were dated by it, it would come first, on
    // 5 March.
    const int debit = addMoney(m, 5, 100, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    gdbMain->Execute(QStringLiteral("Update Accountancy set TransactionDate=? where AccountancyID=?"),
        { QDateTime(QDate(2024, 1, 10), QTime(0, 0)), debit });
    const int paid = addMoney(m, 3, 80, QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    // The payment gets an earlier TransactionDate as a decoy; dated by it, the payment would fall
    // behind the charge.
    gdbMain->Execute(QStringLiteral("Update Accountancy set TransactionDate=? where AccountancyID=?"),
        { QDateTime(QDate(2023, 12, 1), QTime(0, 0)), paid });

    db::Recordset rows = openMemberActions(*gdbMain, m);
    QList<QDate> dates;
    for (; !rows.Eof(); rows.MoveNext()) {
        const QVariant date = rows.value(QStringLiteral("ActionDate"));
        dates << (date.typeId() == QMetaType::QDateTime ? date.toDateTime().date()
                                                        : db::fromSerial(date.toDouble()).date());
    }
    EXPECT_EQ(dates, (QList<QDate> { QDate(2024, 2, 1), QDate(2024, 1, 10) }));
}
