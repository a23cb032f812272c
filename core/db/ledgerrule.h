#pragma once

#include <QString>

#include <climits>
#include <vector>

// TransactionID of table Accountancy (GLOSSARY.md). The stored amount is always positive: the sign
// of a movement comes from its type, never from the amount.
enum class TransactionType : int {
    Income = 1,
    Outcome = 2,
    MemPayment = 3, // settles Donation commitments
    MemFee = 4, // settles Dues commitments
    MemDebit = 5, // a commitment: no money moves
    Investment = 6,
    FromKupa = 7, // transfer: money entering this row's fund
    ToKupa = 8, // transfer: money leaving this row's fund
    MemDonation = 9, // an offering that settles nothing
};
// The nine types in the order of their codes.
inline constexpr TransactionType kTransactionTypes[] = { TransactionType::Income, TransactionType::Outcome,
    TransactionType::MemPayment, TransactionType::MemFee, TransactionType::MemDebit, TransactionType::Investment,
    TransactionType::FromKupa, TransactionType::ToKupa, TransactionType::MemDonation };

// The number a type is stored as in TransactionID and written as in SQL.
constexpr int transactionCode(TransactionType type) { return static_cast<int>(type); }
// The type of a stored TransactionID: where a number read from a row becomes a type. A Null read as
// -1 and a number that names no type keep their number; the ledger rule tells them apart from the
// named types.
constexpr TransactionType transactionTypeOf(long long stored)
{
    return static_cast<TransactionType>(stored < INT_MIN || stored > INT_MAX ? 0 : static_cast<int>(stored));
}

namespace mdlDB {

// How one stored money row counts, by its transaction type (a negative number is a row whose type
// is Null) and its stored amount: the one rule that the balances, the ledger reports and the personal
// statement read.
struct LedgerMovement
{
    double signedAmount = 0; // as it moves a fund: negative for 2, 6 and 8; 0 for a commitment (5), a Null
                             // type or a number that names no type
    bool shownNegated = false; // the ledger prints the amount negated (2, 6 and 8) instead of as stored
    double debt = 0; // minus the amount of a commitment (5), else 0
    bool datedByPayment = false; // counts on its PayDate; a commitment or a row without a type on its TransactionDate
    double memberBalanceDelta = 0; // change of the member's running balance: + for payments 3 and 4, - for 5
    bool showsMemberBalance = false; // the personal statement prints the running balance on it (3, 4, 5, 9)
    bool offering = false; // an offering (9): its amount is the statement's offering column
    bool memberRow = false; // a row of a member: MemberID names the member (3, 4, 5, 9)
    bool transfer = false; // one of the two rows of a transfer between funds (7, 8)
    bool freeTextSource = false; // no member: MemberName holds the source or payee as typed (1, 2, 6)
};
LedgerMovement ledgerMovement(TransactionType transactionType, double amount);

// The sign of a transaction type in a fund's balance, the sign of its signedAmount: +1 for 1, 3, 4,
// 7 and 9, -1 for 2, 6 and 8, 0 for commitments (5) and for numbers that are no type.
int ledgerSign(TransactionType transactionType);

// The transaction types whose movement of amount 1 passes the test, in order, as the list of an
// SQL IN ("3,4,5"): a query chooses its rows by the rule, not by a list of its own.
QString ledgerTypeList(bool (*test)(const LedgerMovement& movement));
// The same types as numbers, the list of a filter's condition.
std::vector<qint64> ledgerTypeCodes(bool (*test)(const LedgerMovement& movement));
// The other transaction types, those whose movement fails the test, in the same form: the removal
// list of a types combo that offers only the types passing it.
QString ledgerTypesOtherThan(bool (*test)(const LedgerMovement& movement));

// The date a stored row counts on (datedByPayment), as an SQL expression over its TransactionID,
// TransactionDate and PayDate.
QString movementDateSql();

} // namespace mdlDB
