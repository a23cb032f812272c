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
    } cases[] = {
        { -1, 0, 0.0, false, 0.0, false, 0.0, false, false }, // a row whose type is Null
        { 1, 1, 12.5, false, 0.0, true, 0.0, false, false }, // income
        { 2, -1, -12.5, true, 0.0, true, 0.0, false, false }, // expense
        { 3, 1, 12.5, false, 0.0, true, 12.5, true, false }, // donation payment
        { 4, 1, 12.5, false, 0.0, true, 12.5, true, false }, // membership-fee payment
        { 5, 0, 0.0, false, -12.5, false, -12.5, true, false }, // commitment
        { 6, -1, -12.5, true, 0.0, true, 0.0, false, false }, // investment
        { 7, 1, 12.5, false, 0.0, true, 0.0, false, false }, // transfer in
        { 8, -1, -12.5, true, 0.0, true, 0.0, false, false }, // transfer out
        { 9, 1, 12.5, false, 0.0, true, 0.0, true, true }, // offering
        { 0, 0, 12.5, false, 0.0, true, 0.0, false, false }, // no type: printed as stored, no balance
        { 10, 0, 12.5, false, 0.0, true, 0.0, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const mdlDB::LedgerMovement m = ledgerMovement(c.type, 12.5);
        EXPECT_EQ(ledgerSign(c.type), c.sign);
        EXPECT_EQ(m.signedAmount, c.signedAmount);
        EXPECT_EQ(m.shownNegated, c.shownNegated);
        EXPECT_EQ(m.debt, c.debt);
        EXPECT_EQ(m.datedByPayment, c.datedByPayment);
        EXPECT_EQ(m.memberBalanceDelta, c.memberBalanceDelta);
        EXPECT_EQ(m.showsMemberBalance, c.showsMemberBalance);
        EXPECT_EQ(m.offering, c.offering);
    }
}
