#include "accounts/moneycard.h"

#include "core/db/ledgerrule.h"
#include "core/db/mdldb.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "platform/db/database.h"
#include "platform/report/formula.h"

#include <QLocale>

#include <cmath>
#include <optional>

namespace accounts {

BalanceBox balanceBox(double balance)
{
    const QString format = clsAppConf::GetCurrencyBaseFmt();
    if (balance > 0)
        return { rpt::formatNumberMask(balance, format), BalanceTone::Positive };
    if (balance < 0)
        return { u'(' + rpt::formatNumberMask(-balance, format) + u')', BalanceTone::Negative };
    return { rpt::formatNumberMask(0, format), BalanceTone::Zero };
}

IdNameDictionary cardSubTypes(const EntityTypesDictionary* configured)
{
    IdNameDictionary list;
    list.add(0, mdlParashot::GetResString(3094));
    if (configured) {
        if (const IdNameDictionary* moneySubTypes = configured->find(1)) {
            for (const auto& [id, name] : *moneySubTypes)
                list.add(id, name);
        }
    }
    return list;
}

std::vector<SubTypeBalance> computeSubTypeBalances(
    db::Database& database, int memberId, const IdNameDictionary& subTypes)
{
    std::optional<db::ReadTransaction> burst;
    if (database.isOpen())
        burst.emplace(database);
    std::vector<SubTypeBalance> rows;
    rows.reserve(size_t(subTypes.count()) * 2);
    for (const auto& [id, name] : subTypes) {
        // Dues: MemFee against the commitments kept with HasReceipt True.
        SubTypeBalance dues { id, name, 1903,
            -mdlDB::GetTransactionSum(
                database, memberId, TransactionType::MemDebit, id, transactionCode(TransactionType::MemFee)),
            mdlDB::GetTransactionSum(database, memberId, TransactionType::MemFee, id, 0), 0 };
        // Donation: MemPayment against the commitments kept with HasReceipt False.
        SubTypeBalance donation { id, name, 1902,
            -mdlDB::GetTransactionSum(
                database, memberId, TransactionType::MemDebit, id, transactionCode(TransactionType::MemPayment)),
            mdlDB::GetTransactionSum(database, memberId, TransactionType::MemPayment, id, 0), 0 };
        for (SubTypeBalance* line : { &dues, &donation }) {
            if (line->charge == 0 && line->credit == 0)
                continue;
            if (line->charge == 0)
                line->charge = 0; // no "-0" on the card
            line->balance = vb::Round(line->credit + line->charge, 2);
            rows.push_back(*line);
        }
    }
    return rows;
}

QString subTypeAmountText(double value)
{
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(std::fabs(value), 'f', 2);
    const QChar point = locale.decimalPoint().at(0);
    if (text.contains(point)) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(1);
    }
    return value < 0 ? u'(' + text + u')' : text;
}

BalanceTone amountTextTone(const QString& text)
{
    if (text.startsWith(u'('))
        return BalanceTone::Negative;
    bool ok = false;
    const double value = QLocale::system().toDouble(text, &ok);
    if (!ok || value == 0)
        return BalanceTone::Zero;
    return value > 0 ? BalanceTone::Positive : BalanceTone::Negative;
}

db::Recordset openMemberActions(db::Database& database, int memberId)
{
    // One selection with the movement date chosen per row gives the newest rows first in one
    // ordering, which a union of two ordered selections does not promise.
    static const QString sql = QStringLiteral("SELECT AccountancyID, TransactionID, Amount, ")
        + mdlDB::movementDateSql()
        + QStringLiteral(" AS ActionDate, BankID, Comment FROM Accountancy WHERE IsDeleted = 0 And MemberID = ? "
                         "Order By AccountancyID DESC");
    return database.OpenSnapshot(sql, { memberId });
}

} // namespace accounts
