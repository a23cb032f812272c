#include "core/db/ledgerrule.h"

#include <QStringList>

namespace mdlDB {

LedgerMovement ledgerMovement(long long transactionType, double amount)
{
    const long long t = transactionType;
    LedgerMovement m;
    const bool outgoing = t == ttOutcome || t == ttInvestment || t == ttToKupa;
    const bool commitment = t == ttMemDebit;
    const bool payment = t == ttMemPayment || t == ttMemFee;
    m.memberRow = payment || commitment || t == ttMemDonation;
    m.datedByPayment = t >= 0 && !commitment;
    m.signedAmount = !m.datedByPayment ? 0.0 : outgoing ? -amount : amount;
    m.shownNegated = outgoing;
    m.debt = commitment ? -amount : 0.0;
    m.memberBalanceDelta = payment ? amount : commitment ? -amount : 0.0;
    m.showsMemberBalance = m.memberRow;
    m.offering = t == ttMemDonation;
    m.transfer = t == ttFromKupa || t == ttToKupa;
    m.freeTextSource = t == ttIncome || t == ttOutcome || t == ttInvestment;
    return m;
}

int ledgerSign(long long transactionType)
{
    if (transactionType < kFirstTransactionType || transactionType > kLastTransactionType)
        return 0;
    const double s = ledgerMovement(transactionType, 1.0).signedAmount;
    return s > 0 ? 1 : s < 0 ? -1 : 0;
}

namespace {

QString typesWhere(bool (*test)(const LedgerMovement& movement), bool passing)
{
    QStringList types;
    for (int t = kFirstTransactionType; t <= kLastTransactionType; ++t)
        if (test(ledgerMovement(t, 1.0)) == passing)
            types << QString::number(t);
    return types.join(u',');
}

} // namespace

QString ledgerTypeList(bool (*test)(const LedgerMovement& movement)) { return typesWhere(test, true); }

QString ledgerTypesOtherThan(bool (*test)(const LedgerMovement& movement)) { return typesWhere(test, false); }

QString movementDateSql()
{
    const QString byEntry = ledgerTypeList([](const LedgerMovement& m) { return !m.datedByPayment; });
    return QStringLiteral("CASE WHEN TransactionID IS NULL OR TransactionID IN (") + byEntry
        + QStringLiteral(") THEN TransactionDate ELSE PayDate END");
}

} // namespace mdlDB
