/*
 * Lists the funds with their balances, and moves money between two of them as a pair of
 * Accountancy rows. A draft goes through validateFundTransfer, and saveFundTransfer runs the same
 * checks itself before it writes. The texts stored with a transfer name the funds by their default
 * names; custom names reach only the grid lines.
 */
#include "ledger/funds.h"

#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "platform/db/database.h"

namespace ledger {

namespace {

// Relies on the texts lying in fund order: fund 0 reads text 1720, fund 3 reads 1723.
QString fundDefaultName(int fund) { return mdlParashot::GetResString(1720 + fund); }

MoneyRefusal refusal(int textId, MoneyField field) { return { textId, field, mdlParashot::GetResString(textId) }; }

} // namespace

std::vector<FundLine> fundLines(db::Database& database, const clsAppConf& conf, const QDateTime& now)
{
    std::vector<FundLine> lines;
    for (int fund = 0; fund < kFundCount; ++fund) {
        FundLine line;
        line.fund = fund;
        line.defaultName = fundDefaultName(fund);
        // A fund without an entry in the settings still gets its line, with an empty account.
        if (const FundName* names = conf.m_oBanksCustomNames.find(fund)) {
            line.customName = names->sName;
            line.account = names->sAccount;
        }
        line.balance = mdlDB::GetBankBalance(database, fund, now);
        lines.push_back(line);
    }
    return lines;
}

std::optional<MoneyRefusal> validateFundTransfer(const TransferDraft& d, const MoneyRules& rules)
{
    // Comes before the comparison below: two placeholders are both -1, and would otherwise be
    // refused as the same fund.
    if (d.fromFund < 0 || d.fromFund >= kFundCount || d.toFund < 0 || d.toFund >= kFundCount)
        return refusal(2445, MoneyField::None);
    if (d.fromFund == d.toFund)
        return refusal(2444, MoneyField::None);
    if (!parseAmount(d.amountText, rules.maxAmount))
        return amountRefusal(rules.maxAmount);
    // A number left in the draft does not hold up a cash transfer, as it is not looked at.
    if (d.paymentMeans != pmCash && !chequeNumberValue(d.checkNumber))
        return refusal(1971, MoneyField::CheckNumber);
    if (rules.isYearLocked && rules.isYearLocked(d.date.year()))
        return lockedYearRefusal();
    return std::nullopt;
}

QString defaultTransferComment(int fromFund, int toFund)
{
    QString text = mdlParashot::GetResString(2434);
    text = mdlGUI::FillTemplate(text, fundDefaultName(fromFund), 1);
    return mdlGUI::FillTemplate(text, fundDefaultName(toFund), 2);
}

std::pair<qint64, qint64> saveFundTransfer(db::Database& database, const TransferDraft& d, const MoneyRules& rules)
{
    // Refusing before the transaction opens leaves nothing to undo. It also makes the unchecked
    // dereference below valid, since the same text has already parsed against the same limit.
    if (auto refused = validateFundTransfer(d, rules))
        throw MoneyRefused(*refused);
    const double amount = *parseAmount(d.amountText, rules.maxAmount);
    const QString comment = d.comment.trimmed().isEmpty() ? defaultTransferComment(d.fromFund, d.toFund) : d.comment;
    const QDateTime day(d.date, QTime(0, 0));
    QVariant number;
    if (d.paymentMeans != pmCash) {
        const QString trimmed = d.checkNumber.trimmed();
        // A number is stored as the plain digits of its value, so " 007 " is written as "7".
        number = trimmed.isEmpty() ? QString() : QString::number(vb::CLng(trimmed));
    }

    db::WriteTransaction txn(database);
    // The condition matches no row: the recordset is opened only to add to it.
    db::Recordset rs = database.OpenRecordset(QStringLiteral("Select * from Accountancy where 1=2"));
    const auto addRow = [&](TransactionType type, int fund, const QString& counterpart) {
        rs.AddNew();
        // Read between AddNew and Update, so this counts on AddNew having already given the row
        // its id.
        const qint64 id = rs.value(QStringLiteral("AccountancyID")).toLongLong();
        rs.setValue(QStringLiteral("Amount"), amount);
        rs.setValue(QStringLiteral("MemberName"), counterpart);
        rs.setValue(QStringLiteral("MemberID"), -1);
        rs.setValue(QStringLiteral("Comment"), comment);
        rs.setValue(QStringLiteral("PayDate"), day);
        rs.setValue(QStringLiteral("CheckExpirationDate"), day);
        rs.setValue(QStringLiteral("PaymentTypeID"), d.paymentMeans);
        if (d.paymentMeans != pmCash)
            rs.setValue(QStringLiteral("CheckNumber"), number);
        rs.setValue(QStringLiteral("BankID"), fund);
        rs.setValue(QStringLiteral("TransactionID"), transactionCode(type));
        rs.Update();
        return id;
    };
    // Each row names the other fund as its counterpart. Both carry the same amount with the same
    // sign, so only the TransactionID tells outgoing from incoming.
    const qint64 out = addRow(TransactionType::ToKupa, d.fromFund,
        mdlGUI::FillTemplate(mdlParashot::GetResString(3014), fundDefaultName(d.toFund), 1));
    const qint64 in = addRow(TransactionType::FromKupa, d.toFund,
        mdlGUI::FillTemplate(mdlParashot::GetResString(3013), fundDefaultName(d.fromFund), 1));
    txn.commit();
    return { out, in };
}

} // namespace ledger
