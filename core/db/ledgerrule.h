#pragma once

namespace mdlDB {

// How one stored money row counts, by its transaction type (1-9, GLOSSARY.md; a negative type is a
// row whose type is Null) and its stored amount, which is always positive: the one rule that the
// balances, the ledger reports and the personal statement read.
struct LedgerMovement
{
    double signedAmount = 0; // as it moves a fund: negative for 2, 6 and 8; 0 for a commitment (5) or no type
    bool shownNegated = false; // the ledger prints the amount negated (2, 6 and 8) instead of as stored
    double debt = 0; // minus the amount of a commitment (5), else 0
    bool datedByPayment = false; // counts on its PayDate; a commitment or a row without a type on its TransactionDate
    double memberBalanceDelta = 0; // change of the member's running balance: + for payments 3 and 4, - for 5
    bool showsMemberBalance = false; // the personal statement prints the running balance on it (3, 4, 5, 9)
    bool offering = false; // an offering (9): its amount is the statement's offering column
};
LedgerMovement ledgerMovement(long long transactionType, double amount);

// The sign of a transaction type in a fund's balance: +1 for 1, 3, 4, 7 and 9, -1 for 2, 6 and 8,
// 0 for commitments (5) and for numbers that are no type.
int ledgerSign(long long transactionType);

} // namespace mdlDB
