/*
 * Derives how a ledger row counts from its transaction type, and builds SQL fragments from the
 * same rule. ledgerMovement holds the rule; ledgerSign and the list builders call it with amount 1
 * and read the result. A flag changed there therefore also changes the type lists and the date
 * expression of queries.
 */
#include "core/db/ledgerrule.h"

#include <QStringList>

namespace mdlDB {

LedgerMovement ledgerMovement(TransactionType transactionType, double amount)
{
    using enum TransactionType;
    const TransactionType t = transactionType;
    const int code = transactionCode(t);
    LedgerMovement m;
    const bool outgoing = t == Outcome || t == Investment || t == ToKupa;
    const bool commitment = t == MemDebit;
    const bool payment = t == MemPayment || t == MemFee;
    m.memberRow = payment || commitment || t == MemDonation;
    // Relies on the named codes being contiguous, 1 to 9: 0 or 12 falls outside and gets
    // signedAmount 0.
    const bool known = code >= transactionCode(Income) && code <= transactionCode(MemDonation);
    // Must agree with movementDateSql: an unnamed code such as 12 still counts on its PayDate.
    m.datedByPayment = code >= 0 && !commitment;
    // A number that names no type moves no fund: the fund balances and the reports' signed amounts
    // leave it out alike.
    m.signedAmount = !known || commitment ? 0.0 : outgoing ? -amount : amount;
    m.shownNegated = outgoing;
    m.debt = commitment ? -amount : 0.0;
    // For 100, types 3 and 4 give +100 and 5 gives -100; an offering (9) leaves the balance
    // unchanged.
    m.memberBalanceDelta = payment ? amount : commitment ? -amount : 0.0;
    m.showsMemberBalance = m.memberRow;
    m.offering = t == MemDonation;
    m.transfer = t == FromKupa || t == ToKupa;
    m.freeTextSource = t == Income || t == Outcome || t == Investment;
    return m;
}

int ledgerSign(TransactionType transactionType)
{
    const double s = ledgerMovement(transactionType, 1.0).signedAmount;
    return s > 0 ? 1 : s < 0 ? -1 : 0;
}

namespace {

// A test of signedAmount < 0 that must pass yields 2, 6, 8.
std::vector<qint64> codesWhere(bool (*test)(const LedgerMovement& movement), bool passing)
{
    std::vector<qint64> codes;
    for (const TransactionType t : kTransactionTypes)
        if (test(ledgerMovement(t, 1.0)) == passing)
            codes.push_back(transactionCode(t));
    return codes;
}

QString typesWhere(bool (*test)(const LedgerMovement& movement), bool passing)
{
    QStringList types;
    for (const qint64 code : codesWhere(test, passing))
        types << QString::number(code);
    return types.join(u',');
}

} // namespace

std::vector<qint64> ledgerTypeCodes(bool (*test)(const LedgerMovement& movement)) { return codesWhere(test, true); }

QString ledgerTypeList(bool (*test)(const LedgerMovement& movement)) { return typesWhere(test, true); }

QString ledgerTypesOtherThan(bool (*test)(const LedgerMovement& movement)) { return typesWhere(test, false); }

QString movementDateSql()
{
    const QString byEntry = ledgerTypeList([](const LedgerMovement& m) { return !m.datedByPayment; });
    // The list is "5". Null needs its own test, since NULL IN (5) is not true and would fall
    // through to PayDate.
    return QStringLiteral("CASE WHEN TransactionID IS NULL OR TransactionID IN (") + byEntry
        + QStringLiteral(") THEN TransactionDate ELSE PayDate END");
}

} // namespace mdlDB
