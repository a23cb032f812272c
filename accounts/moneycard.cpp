#include "accounts/moneycard.h"

#include "core/db/columns/accountancy.h"
#include "core/db/ledgerrule.h"
#include "core/db/mdldb.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "platform/db/database.h"
#include "platform/report/formula.h"

#include <QLocale>

#include <cmath>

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

namespace {

// The sums of one member's rows that the sub-types grid reads, in one grouped pass over the
// member's rows: by sub type (Null kept apart from every number), type, and for a commitment its
// kind. The lines then add the groups that each sum of GetTransactionSum would have read.
struct CardSum
{
    QVariant subType;
    int type = 0;
    QVariant kind; // HasReceipt of a commitment; Null for a payment
    double sum = 0;
};

std::vector<CardSum> readCardSums(db::Database& database, int memberId)
{
    const int debit = transactionCode(TransactionType::MemDebit);
    static const QString sql = QStringLiteral("SELECT ") + Accountancy::SubType
        + QStringLiteral(", TransactionID, CASE WHEN TransactionID = %1 THEN HasReceipt END, SUM(Amount) "
                         "FROM Accountancy WHERE MemberID = ? AND Amount is not Null AND IsDeleted = 0 "
                         "AND TransactionID IN (%1, %2, %3) GROUP BY 1, 2, 3")
              .arg(debit)
              .arg(transactionCode(TransactionType::MemFee))
              .arg(transactionCode(TransactionType::MemPayment));
    std::vector<CardSum> sums;
    for (db::Recordset rows = database.OpenSnapshot(sql, { memberId }); !rows.Eof(); rows.MoveNext())
        sums.push_back({ rows.value(0), rows.value(1).toInt(), rows.value(2), mdlDB::dblClearNull(rows.value(3), 0) });
    return sums;
}

// What GetTransactionSum(member, type, subType, commitmentKind) gives, from the grouped sums.
double groupedSum(const std::vector<CardSum>& sums, TransactionType type, int subType, int commitmentKind)
{
    double total = 0;
    for (const CardSum& s : sums) {
        if (s.type != transactionCode(type))
            continue;
        if (subType == 0 ? !s.subType.isNull() : subType > 0 && (s.subType.isNull() || s.subType.toInt() != subType))
            continue;
        if (commitmentKind != 0 && (s.kind.isNull() || s.kind.toInt() != (commitmentKind == 4 ? -1 : 0)))
            continue;
        total += s.sum;
    }
    return vb::Round(total, 2);
}

} // namespace

std::vector<SubTypeBalance> computeSubTypeBalances(
    db::Database& database, int memberId, const IdNameDictionary& subTypes)
{
    if (!database.isOpen())
        throw db::DbError(QStringLiteral("The main database is not open."));
    const std::vector<CardSum> sums = readCardSums(database, memberId);
    std::vector<SubTypeBalance> rows;
    rows.reserve(size_t(subTypes.count()) * 2);
    for (const auto& [id, name] : subTypes) {
        // Dues: MemFee against the commitments kept with HasReceipt True.
        SubTypeBalance dues { id, name, 1903,
            -groupedSum(sums, TransactionType::MemDebit, id, transactionCode(TransactionType::MemFee)),
            groupedSum(sums, TransactionType::MemFee, id, 0), 0 };
        // Donation: MemPayment against the commitments kept with HasReceipt False.
        SubTypeBalance donation { id, name, 1902,
            -groupedSum(sums, TransactionType::MemDebit, id, transactionCode(TransactionType::MemPayment)),
            groupedSum(sums, TransactionType::MemPayment, id, 0), 0 };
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
