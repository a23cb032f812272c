#pragma once

#include "ledger/moneyrecord.h"

#include <QDateTime>
#include <QString>

#include <utility>
#include <vector>

// The five funds and the transfers between them, without widgets.
namespace ledger {

// One line of the funds grid.
struct FundLine
{
    int fund = 0;
    QString defaultName; // UI text 1720 + fund
    QString customName; // empty when the settings hold none
    QString account;
    double balance = 0; // FundBalance up to today
};
// Funds 0-4 in order, with the names and accounts of the configuration's funds and their balances as
// of now.
std::vector<FundLine> fundLines(db::Database& database, const clsAppConf& conf, const QDateTime& now);

// The transfer form as plain values. Funds are -1 while the placeholder is shown.
struct TransferDraft
{
    int fromFund = -1;
    int toFund = -1;
    QString amountText;
    QDate date;
    int paymentMeans = pmCash;
    QString checkNumber; // read only for a means other than cash
    QString comment; // blank: the default comment naming both funds
};

// The checks in their order: both funds (2445), different funds (2444), the amount rule (1968),
// the number (1971) unless cash, the locked year of the date (3082).
std::optional<MoneyRefusal> validateFundTransfer(const TransferDraft& draft, const MoneyRules& rules);
// UI text 2434 with the two funds' default names.
QString defaultTransferComment(int fromFund, int toFund);
// Adds the outgoing ToKupa row on the source fund and the incoming FromKupa row on the target
// fund in one transaction: both or neither. Throws MoneyRefused when the checks refuse,
// DbError on failure. Returns the two AccountancyIDs, outgoing first.
std::pair<qint64, qint64> saveFundTransfer(db::Database& database, const TransferDraft& draft, const MoneyRules& rules);

} // namespace ledger
