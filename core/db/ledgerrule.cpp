#include "core/db/ledgerrule.h"

namespace mdlDB {

LedgerMovement ledgerMovement(long long transactionType, double amount)
{
    const long long t = transactionType;
    LedgerMovement m;
    const bool outgoing = t == 2 || t == 6 || t == 8;
    const bool commitment = t == 5;
    m.datedByPayment = t >= 0 && !commitment;
    m.signedAmount = !m.datedByPayment ? 0.0 : outgoing ? -amount : amount;
    m.shownNegated = outgoing;
    m.debt = commitment ? -amount : 0.0;
    m.memberBalanceDelta = (t == 3 || t == 4) ? amount : commitment ? -amount : 0.0;
    m.showsMemberBalance = t == 3 || t == 4 || commitment || t == 9;
    m.offering = t == 9;
    return m;
}

int ledgerSign(long long transactionType)
{
    if (transactionType < 1 || transactionType > 9)
        return 0;
    const double s = ledgerMovement(transactionType, 1.0).signedAmount;
    return s > 0 ? 1 : s < 0 ? -1 : 0;
}

} // namespace mdlDB
