#include "core/db/ledgerrule.h"

#include <gtest/gtest.h>

using mdlDB::ledgerMovement;
using mdlDB::ledgerSign;

// The ledger's rule for every transaction type, with a stored amount of 12.5: what the balance, the
// ledger report and the personal statement make of the row.
TEST(LedgerRule, EachTransactionTypeCountsAsTheLedgerReadsIt)
{
    const struct
    {
        int type;
        int sign;
        double signedAmount;
        bool shownNegated;
        double debt;
        bool datedByPayment;
        double memberBalanceDelta;
        bool showsMemberBalance;
        bool offering;
        bool memberRow;
        bool transfer;
        bool freeTextSource;
    } cases[] = {
        { -1, 0, 0.0, false, 0.0, false, 0.0, false, false, false, false, false }, // a row whose type is Null
        { 1, 1, 12.5, false, 0.0, true, 0.0, false, false, false, false, true }, // income
        { 2, -1, -12.5, true, 0.0, true, 0.0, false, false, false, false, true }, // expense
        { 3, 1, 12.5, false, 0.0, true, 12.5, true, false, true, false, false }, // donation payment
        { 4, 1, 12.5, false, 0.0, true, 12.5, true, false, true, false, false }, // membership-fee payment
        { 5, 0, 0.0, false, -12.5, false, -12.5, true, false, true, false, false }, // commitment
        { 6, -1, -12.5, true, 0.0, true, 0.0, false, false, false, false, true }, // investment
        { 7, 1, 12.5, false, 0.0, true, 0.0, false, false, false, true, false }, // transfer in
        { 8, -1, -12.5, true, 0.0, true, 0.0, false, false, false, true, false }, // transfer out
        { 9, 1, 12.5, false, 0.0, true, 0.0, true, true, true, false, false }, // offering
        // a number that names no type: printed as stored, dated by its payment, in no balance
        { 0, 0, 0.0, false, 0.0, true, 0.0, false, false, false, false, false },
        { 10, 0, 0.0, false, 0.0, true, 0.0, false, false, false, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const mdlDB::LedgerMovement m = ledgerMovement(transactionTypeOf(c.type), 12.5);
        EXPECT_EQ(ledgerSign(transactionTypeOf(c.type)), c.sign);
        EXPECT_EQ(m.signedAmount, c.signedAmount);
        // The fund balance's sign and the reports' signed amount are one answer.
        EXPECT_EQ(ledgerSign(transactionTypeOf(c.type)), (m.signedAmount > 0) - (m.signedAmount < 0));
        EXPECT_EQ(m.shownNegated, c.shownNegated);
        EXPECT_EQ(m.debt, c.debt);
        EXPECT_EQ(m.datedByPayment, c.datedByPayment);
        EXPECT_EQ(m.memberBalanceDelta, c.memberBalanceDelta);
        EXPECT_EQ(m.showsMemberBalance, c.showsMemberBalance);
        EXPECT_EQ(m.offering, c.offering);
        EXPECT_EQ(m.memberRow, c.memberRow);
        EXPECT_EQ(m.transfer, c.transfer);
        EXPECT_EQ(m.freeTextSource, c.freeTextSource);
    }
}

// The sets the queries and the types combos choose by, as the lists they write.
TEST(LedgerRule, TypeListsNameTheTypesOfASet)
{
    using mdlDB::LedgerMovement;
    EXPECT_EQ(mdlDB::ledgerTypeList([](const LedgerMovement& m) { return m.freeTextSource; }), "1,2,6");
    EXPECT_EQ(mdlDB::ledgerTypeList([](const LedgerMovement& m) { return m.memberRow && m.datedByPayment; }), "3,4,9");
    EXPECT_EQ(
        mdlDB::ledgerTypesOtherThan([](const LedgerMovement& m) { return m.memberBalanceDelta > 0; }), "1,2,5,6,7,8,9");
    EXPECT_EQ(mdlDB::ledgerTypesOtherThan([](const LedgerMovement& m) { return m.offering; }), "1,2,3,4,5,6,7,8");
    EXPECT_EQ(mdlDB::ledgerTypesOtherThan([](const LedgerMovement&) { return false; }), "1,2,3,4,5,6,7,8,9");
}
