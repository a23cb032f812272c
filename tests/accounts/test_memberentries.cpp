/*
 * Checks how money entries for members are built, validated and stored, and how the member list is
 * narrowed by a filter. Drafts are filled in by hand or made by combinedDrafts, bulkChargeDrafts
 * or bulkCreditDrafts; saveMemberEntries or saveBulkRows then writes them and returns the new row
 * ids, which the tests use to read the columns back. Both save calls are held to all or nothing,
 * whether the database or a money rule refuses a row. The filter tests at the end store nothing
 * and compare the generated SQL text and its bound values.
 */
#include "accountsfixture.h"
#include "tests/support/testconf.h"

#include "accounts/memberentries.h"
#include "accounts/memberselection.h"
#include "calendar/testing/kadrix_test_registry.h"
#include "core/dictionary.h"
#include "core/texts.h"

using namespace accounts;
using ledger::MoneyDraft;

namespace {

class MemberEntriesTest : public AccountsTest
{
protected:
    // Fills in a valid payment that a test can then spoil or extend. The comment is the caption of
    // its type, found by offset: code 3 gives text 1902 and code 4 gives 1903. dueDate follows
    // payDate, so a test that moves one should move the other.
    MoneyDraft payment(int member, TransactionType type = TransactionType::MemPayment)
    {
        MoneyDraft d;
        d.transactionType = type;
        d.memberId = member;
        d.memberName = QStringLiteral("Cohen Dan");
        d.amount = 120.5;
        d.payDate = QDate(2024, 3, 15);
        d.dueDate = d.payDate;
        d.comment = mdlParashot::GetResString(1899 + transactionCode(type));
        return d;
    }
};

} // namespace

TEST_F(MemberEntriesTest, ACommitmentIsOneMemDebitOfItsKindAndSubType)
{
    const int m = addMember(QStringLiteral("Cohen"), QStringLiteral("Dan"));
    MoneyDraft d;
    d.transactionType = TransactionType::MemDebit;
    d.memberId = m;
    d.memberName = QStringLiteral("Cohen Dan");
    d.amount = 12.346;
    d.transactionDate = QDate(2024, 5, 1);
    d.kind = ledger::CommitmentKind::Dues;
    d.subType = 7;
    const std::vector<qint64> stored = saveMemberEntries(*gdbMain, { d }, rules());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(field(stored[0], "AccountancyID").toLongLong(), stored[0]) << "the new row's id is returned";
    EXPECT_EQ(field(stored[0], "TransactionID").toInt(), 5);
    EXPECT_DOUBLE_EQ(field(stored[0], "Amount").toDouble(), 12.35); // stored to the cent
    EXPECT_EQ(field(stored[0], "TransactionDate").toDateTime().date(), QDate(2024, 5, 1));
    // A commitment carries its day in TransactionDate and leaves PayDate null; a payment is read
    // back by PayDate.
    EXPECT_FALSE(field(stored[0], "PayDate").isValid());
    // On a commitment row this column holds the kind: true for dues, as the combined entry test
    // also shows with its false case.
    EXPECT_TRUE(field(stored[0], "HasReceipt").toBool());
    EXPECT_EQ(field(stored[0], "lng5").toInt(), 7);
    EXPECT_EQ(field(stored[0], "Comment").toString(), QString());
    EXPECT_EQ(field(stored[0], "MemberName").toString(), QStringLiteral("Cohen Dan"));
}

TEST_F(MemberEntriesTest, TheCombinedEntryStoresThePaymentThenItsCommitment)
{
    const int m = addMember(QStringLiteral("Cohen"), QStringLiteral("Dan"));
    const struct
    {
        TransactionType type;
        QString reason;
        // The spaces around the second reason are deliberate: the text must reach both rows
        // untrimmed.
        bool dues;
    } cases[] = { { TransactionType::MemPayment, QString(), false },
        { TransactionType::MemFee, QStringLiteral(" dues 5784 "), true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(transactionCode(c.type));
        MoneyDraft pay = payment(m, c.type);
        // With no reason the payment keeps the caption set by payment(), while its commitment is
        // stored with an empty comment.
        if (!c.reason.isEmpty())
            pay.comment = c.reason;
        pay.subType = 3;
        const std::vector<qint64> stored = saveMemberEntries(*gdbMain, combinedDrafts(pay, c.reason), rules());
        ASSERT_EQ(stored.size(), 2u);
        EXPECT_NE(stored[0], stored[1]);
        // Ids grow with each insert, so the smaller one shows that the payment was written first.
        EXPECT_LT(stored[0], stored[1]);
        EXPECT_EQ(field(stored[0], "TransactionID").toInt(), transactionCode(c.type));
        EXPECT_EQ(field(stored[0], "PayDate").toDateTime().date(), QDate(2024, 3, 15));
        EXPECT_EQ(field(stored[0], "Comment").toString(),
            c.reason.isEmpty() ? mdlParashot::GetResString(1899 + transactionCode(c.type)) : c.reason);
        EXPECT_EQ(field(stored[1], "TransactionID").toInt(), 5);
        // The commitment takes the payment's payDate as its own transaction date.
        EXPECT_EQ(field(stored[1], "TransactionDate").toDateTime().date(), QDate(2024, 3, 15));
        EXPECT_FALSE(field(stored[1], "PayDate").isValid());
        EXPECT_EQ(field(stored[1], "HasReceipt").toBool(), c.dues);
        EXPECT_EQ(field(stored[1], "Comment").toString(), c.reason);
        EXPECT_DOUBLE_EQ(field(stored[1], "Amount").toDouble(), 120.5);
        EXPECT_EQ(field(stored[1], "lng5").toInt(), 3);
        EXPECT_EQ(field(stored[0], "lng5").toInt(), 3);
        EXPECT_EQ(field(stored[1], "MemberName").toString(), QStringLiteral("Cohen Dan"));
    }
}

TEST_F(MemberEntriesTest, TheCombinedEntryIsAllOrNothingAndARetryAddsNoDuplicatePayment)
{
    const int m = addMember(QStringLiteral("Cohen"), QStringLiteral("Dan"));
    // The commitment row fails in the database after the payment row was written.
    gdbMain->Execute(QStringLiteral("CREATE TRIGGER refuse_debit BEFORE INSERT ON Accountancy WHEN NEW.TransactionID=5 "
                                    "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    std::vector<qint64> stored;
    // RAISE(ABORT) undoes only the failing insert, so the payment written just before it would
    // survive unless the save rolls back its whole transaction. The throw also skips the
    // assignment, which is why stored stays empty.
    EXPECT_THROW(stored = saveMemberEntries(*gdbMain, combinedDrafts(payment(m), QString()), rules()), db::DbError);
    EXPECT_EQ(countRows(), 0);
    EXPECT_TRUE(stored.empty());
    gdbMain->Execute(QStringLiteral("DROP TRIGGER refuse_debit"));
    // The same entry again after the failure: exactly one row of each code shows that nothing was
    // left over from the first try.
    saveMemberEntries(*gdbMain, combinedDrafts(payment(m), QString()), rules());
    EXPECT_EQ(countRows(QStringLiteral("TransactionID=3")), 1);
    EXPECT_EQ(countRows(QStringLiteral("TransactionID=5")), 1);

    // A locked year refuses both rows.
    MoneyDraft locked = payment(m);
    locked.payDate = QDate(2020, 6, 1);
    locked.dueDate = locked.payDate;
    EXPECT_THROW(saveMemberEntries(*gdbMain, combinedDrafts(locked, QString()), rules()), ledger::MoneyRefused);
    // The two rows are those of the successful retry; the refused pair adds none.
    EXPECT_EQ(countRows(), 2);
}

TEST_F(MemberEntriesTest, BulkChecksRunInOrderWithTheirMessages)
{
    // A day in an unlocked year, so that only the amount or the member count can cause a refusal.
    const QDate open(2024, 1, 1);
    const struct
    {
        const char* amount;
        int members;
        QDate date;
        // The checks run as amount (1968), then members (1950), then date (3082), and the first
        // failure wins. Rows with two faults pin this down: a bad amount with no members gives
        // 1968, and no members with a locked date gives 1950.
        int textId; // 0: accepted
    } cases[] = {
        { "abc", 1, open, 1968 },
        { "", 1, open, 1968 },
        { "0", 1, open, 1968 },
        { "0.004", 1, open, 1968 }, // 0 once rounded
        { "10000.004", 1, open, 1968 }, // above the maximum as typed
        { "10000", 1, open, 0 },
        { "-5", 1, open, 1968 },
        { "\xd7\x9e\xd7\x90\xd7\x94", 1, open, 1968 }, // a number written in Hebrew words
        { "100", 0, open, 1950 },
        { "abc", 0, open, 1968 }, // the amount is checked first
        { "100", 3, QDate(2020, 12, 31), 3082 },
        { "100", 0, QDate(2020, 12, 31), 1950 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        SCOPED_TRACE(c.members);
        // The maximum is compared before rounding and zero after it: 10000.004 is refused although
        // it would round to 10000, and 0.004 is refused because it rounds to 0.
        const auto refusal
            = validateBulk(ledger::readAmount(QString::fromUtf8(c.amount)), c.date, size_t(c.members), rules());
        EXPECT_EQ(refusal ? refusal->refusal.textId : 0, c.textId);
        if (refusal && c.textId == 1968) {
            // The message names the maximum amount, filled into the text in place of its first
            // subject.
            EXPECT_EQ(refusal->refusal.message, mdlGUI::FillSubject(mdlParashot::GetResString(1968), "10000", 1));
        }
    }
}

TEST_F(MemberEntriesTest, BulkChargeAmountsFollowTheDiscountWhenAskedFor)
{
    const struct
    {
        double amount;
        double percent;
        bool apply;
        // The result is amount less percent, rounded to the cent: 10.01 at 12.5 percent is
        // 8.75875, stored as 8.76. Half a cent, from 0.01 at 50 percent, comes out as 0. A
        // discount above 100 is not capped, so 120 percent of 100 leaves -20.
        double expected;
    } cases[] = { { 100, 25, true, 75 }, { 100, 100, true, 0 }, { 100, 120, true, -20 }, { 100, 0, true, 100 },
        { 100, 25, false, 100 }, { 10.01, 12.5, true, 8.76 }, { 0.01, 50, true, 0.0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        EXPECT_DOUBLE_EQ(bulkChargeAmount(c.amount, c.percent, c.apply), c.expected);
    }
}

TEST_F(MemberEntriesTest, ABulkChargeWritesOneCommitmentPerChargedMember)
{
    BulkChargeDraft draft;
    draft.amount = 100;
    draft.chargeDate = QDate(2024, 9, 1);
    draft.comment = QStringLiteral("Dues 5785");
    draft.kind = ledger::CommitmentKind::Dues;
    draft.applyDiscount = true;
    const int a = addListedMember(QStringLiteral("Aharon"), QStringLiteral("Avi"), 25);
    const int b = addListedMember(QStringLiteral("Bar"), QStringLiteral("Ben"), 100);
    const int c = addListedMember(QStringLiteral("Cohen"), QStringLiteral("Dan"), 0);
    // The discount used is the one carried in the draft, as the third value of each member.
    draft.members = { { a, QStringLiteral("Aharon Avi"), 25 }, { b, QStringLiteral("Bar Ben"), 100 },
        { c, QStringLiteral("Cohen Dan"), 0 } };
    const std::vector<MoneyDraft> rows = bulkChargeDrafts(draft, rules());
    ASSERT_EQ(rows.size(), 2u); // the member with a full discount owes nothing
    const std::vector<qint64> stored = saveBulkRows(*gdbMain, rows, rules());
    // Ids come back in row order, and rows keep member order with the dropped one left out, so
    // stored[1] belongs to the third member.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(field(stored[0], "MemberID").toInt(), a);
    EXPECT_DOUBLE_EQ(field(stored[0], "Amount").toDouble(), 75);
    EXPECT_EQ(field(stored[1], "MemberID").toInt(), c);
    EXPECT_DOUBLE_EQ(field(stored[1], "Amount").toDouble(), 100);
    for (qint64 id : stored) {
        EXPECT_EQ(field(id, "TransactionID").toInt(), 5);
        EXPECT_EQ(field(id, "TransactionDate").toDateTime().date(), QDate(2024, 9, 1));
        EXPECT_TRUE(field(id, "HasReceipt").toBool());
        EXPECT_EQ(field(id, "Comment").toString(), QStringLiteral("Dues 5785"));
        EXPECT_FALSE(field(id, "lng5").isValid()); // no sub type chosen
        EXPECT_FALSE(field(id, "PayDate").isValid());
    }
    // Without the discount the member at 100 percent is charged like the others, so the same list
    // now gives three rows of 100.
    draft.applyDiscount = false;
    draft.kind = ledger::CommitmentKind::Donation;
    draft.subType = 4;
    const std::vector<MoneyDraft> plain = bulkChargeDrafts(draft, rules());
    ASSERT_EQ(plain.size(), 3u);
    for (const MoneyDraft& row : plain) {
        EXPECT_EQ(row.amount, 100.0);
        EXPECT_EQ(row.kind, ledger::CommitmentKind::Donation);
        EXPECT_EQ(row.subType.toInt(), 4);
    }
}

TEST_F(MemberEntriesTest, ABulkCreditWritesCashPaymentsWithTheirHebrewDate)
{
    const int a = addListedMember(QStringLiteral("Aharon"), QStringLiteral("Avi"), 50);
    const int b = addListedMember(QStringLiteral("Bar"), QStringLiteral("Ben"));
    BulkCreditDraft draft;
    draft.amount = 36;
    draft.transactionType = TransactionType::MemFee;
    draft.typeCaption = mdlParashot::GetResString(1903);
    draft.payDate = QDate(2024, 3, 15);
    // A comment of blanks only counts as empty and is replaced by typeCaption, whereas one with
    // any text keeps its outer spaces, as the end of the test shows.
    draft.comment = QStringLiteral("   ");
    // The fund ends up in the BankID column.
    draft.fund = 3;
    draft.members = { { a, QStringLiteral("Aharon Avi"), 50 }, { b, QStringLiteral("Bar Ben"), 0 } };
    const std::vector<qint64> stored = saveBulkRows(*gdbMain, bulkCreditDrafts(draft, rules()), rules());
    ASSERT_EQ(stored.size(), 2u);
    for (qint64 id : stored) {
        EXPECT_EQ(field(id, "TransactionID").toInt(), 4);
        EXPECT_DOUBLE_EQ(field(id, "Amount").toDouble(), 36); // no discount on credits
        EXPECT_EQ(field(id, "PayDate").toDateTime().date(), QDate(2024, 3, 15));
        EXPECT_EQ(field(id, "PaymentTypeID").toInt(), 0);
        EXPECT_EQ(field(id, "BankID").toInt(), 3);
        EXPECT_EQ(field(id, "Comment").toString(), mdlParashot::GetResString(1903));
        EXPECT_EQ(field(id, "lng1").toInt(), 2024 + 3760); // the fixture's recognisable Hebrew date
        // Month and day come through unchanged from the fixture's conversion, so this shows which
        // columns receive the date, not that the calendar is right. The next test covers that.
        EXPECT_EQ(field(id, "lng2").toInt(), 3);
        EXPECT_EQ(field(id, "lng3").toInt(), 15);
    }
    draft.comment = QStringLiteral(" kept as typed ");
    EXPECT_EQ(bulkCreditDrafts(draft, rules()).front().comment, QStringLiteral(" kept as typed "));
}

TEST_F(MemberEntriesTest, TheProgramsRulesStoreTheHebrewDateOfThePaymentDay)
{
    ASSERT_TRUE(kadrix::testing::useTestRegistry());
    testsupport::TestConf conf;
    // Rules built from the configuration convert to the true Hebrew date, unlike the fixture's
    // rules, which only add 3760 to the year.
    const ledger::MoneyRules real = ledger::moneyRules(*conf);
    const int a = addListedMember(QStringLiteral("Aharon"), QStringLiteral("Avi"));
    BulkCreditDraft draft;
    draft.amount = 10;
    draft.typeCaption = mdlParashot::GetResString(1902);
    draft.members = { { a, QStringLiteral("Aharon Avi"), 0 } };
    const struct
    {
        QDate day;
        // Months count from Nisan as 1, so Tishri, which opens the new year 5785, is 7. Adar is 13
        // both in the leap year 5784, where the day falls in Adar II, and in the plain year 5783,
        // where a simple count would give 12.
        int year, month, date;
    } cases[] = { { QDate(2024, 3, 15), 5784, 13, 5 }, { QDate(2023, 3, 1), 5783, 13, 8 },
        { QDate(2024, 10, 3), 5785, 7, 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.toString().toStdString());
        draft.payDate = c.day;
        const qint64 id = saveBulkRows(*gdbMain, bulkCreditDrafts(draft, real), real).front();
        EXPECT_EQ(field(id, "lng1").toInt(), c.year);
        EXPECT_EQ(field(id, "lng2").toInt(), c.month);
        EXPECT_EQ(field(id, "lng3").toInt(), c.date);
    }
}

TEST_F(MemberEntriesTest, ARefusedRowRefusesTheWholeRunNamingTheMember)
{
    const int a = addListedMember(QStringLiteral("Aharon"), QStringLiteral("Avi"));
    const int b = addListedMember(QStringLiteral("Bar"), QStringLiteral("Ben"));
    BulkChargeDraft draft;
    draft.amount = 50;
    draft.chargeDate = QDate(2024, 1, 1);
    draft.members = { { a, QStringLiteral("Aharon Avi"), 0 }, { b, QStringLiteral("Bar Ben"), 0 } };
    std::vector<MoneyDraft> rows = bulkChargeDrafts(draft, rules());
    // Changed after the drafts are built, so the locked date first meets the check inside
    // saveBulkRows.
    rows[1].transactionDate = QDate(2020, 2, 2); // a row of a locked year
    int progressed = 0;
    try {
        saveBulkRows(*gdbMain, rows, rules(), [&](int n) { progressed = n; });
        FAIL() << "the locked row was stored";
    } catch (const ledger::MoneyRefused& refused) {
        EXPECT_EQ(refused.refusal().textId, 3082);
        EXPECT_TRUE(refused.refusal().message.contains(QStringLiteral("Bar Ben")));
    }
    // The callback ran for the first row and not for the second, so the refusal came midway
    // through the run. The count of 0 below therefore proves a rollback, not merely that nothing
    // had been written yet.
    EXPECT_EQ(progressed, 1);
    EXPECT_EQ(countRows(), 0);
}

TEST(MemberSelectionTest, TheFilterNarrowsByEachChosenFilter)
{
    MemberSelectionFilter none;
    MemberSelectionFilter example;
    // Zero is a real choice here, not "unset": it yields a condition with 0 bound to it, while the
    // untouched filter yields none.
    example.minyan = 0;
    example.vip = true;
    example.roles = { 3 };
    MemberSelectionFilter flagsOnly;
    // Set in the opposite order to the expected SQL: the order of conditions is fixed by the
    // builder, not by the caller.
    flagsOnly.koreTora = true;
    flagsOnly.amotaMember = true;
    MemberSelectionFilter narrowed;
    narrowed.membershipType = 2;
    narrowed.maritalStatus = 1;
    // Each role is a position in text60_3, where the character '1' marks it as held; roles 2 and
    // 12 bind as the positions to read.
    narrowed.roles = { 2, 12 };
    const struct
    {
        MemberSelectionFilter filter;
        const char* condition; // the SQL condition, each value bound
        // Values must stand in the order of the question marks. A true flag binds as -1. Type,
        // marital status and minyan are joined by And, while flags and roles share one bracket
        // joined by Or, so a member needs just one of them.
        QVariantList values;
    } cases[] = {
        { none, "", {} },
        { example, "MinyanIndex=? And  ( VIP=? Or MID(text60_3,?,1) Like '1' ) ", { 0, -1, 3 } },
        { flagsOnly, " ( AmotaMember=? Or KoreTora=? ) ", { -1, -1 } },
        { narrowed,
            "MembershipTypeID=? And marrid=? And  ( MID(text60_3,?,1) Like '1' Or MID(text60_3,?,1) Like '1' ) ",
            { 2, 1, 2, 12 } },
    };
    for (const auto& c : cases) {
        const mdlDB::SqlCondition condition = mdlDB::sqlCondition(memberSelectionFilter(c.filter));
        // The comparison is exact, so the doubled and trailing blanks in the expected text matter.
        EXPECT_EQ(condition.sql, QString::fromLatin1(c.condition));
        EXPECT_EQ(condition.params, c.values);
    }
    // Every member but the inactive, one of a type stored as none among them.
    EXPECT_EQ(mdlDB::sqlCondition(initialMemberFilter()),
        (mdlDB::SqlCondition { " ( MembershipTypeID<>? Or  IsNull(MembershipTypeID) ) ", { 2 } }));
}
