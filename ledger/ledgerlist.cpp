/*
 * Gives the ledger grid its columns, query, conditions and row colours, and decides whether a
 * record may be deleted. The field names, the caption ids and the select list of the query are
 * matched by position, so a column added or moved in one must change in all three.
 * ledgerConditions turns a filter into one condition for listing and one for the balance, and
 * countsInBalance applies the latter to a row already read. Deleting marks the row and keeps it in
 * the table.
 */
#include "ledger/ledgerlist.h"

#include "core/db/columns/accountancy.h"
#include "core/db/mdldb.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "platform/db/database.h"

namespace ledger {

// The computed columns of the query carry no alias, so their place in this list is what ties them
// to a field. The last entry stands for the column selected as lng6.
const QStringList& ledgerFieldNames()
{
    static const QStringList names { "AccountancyID", "MemberID", "MemberName", "TransactionID", "Amount",
        "TransactionDate", "Comment", "PayDate", "PaymentTypeID", "CheckNumber", "CheckExpirationDate",
        "ManualReceiptID", "BankID", "Proof", "IsDeleted", "AutoReceiptID", Accountancy::ReceiptBook.data() };
    return names;
}

// The first fourteen, 1814 down to 1801, run from AccountancyID to Proof; the last three belong to
// IsDeleted, AutoReceiptID and the receipt book. deleteRefusal shows 1944, 2543 and 1801 as its
// reasons too.
const QList<int>& ledgerCaptionIds()
{
    static const QList<int> ids { 1814, 1813, 1812, 1811, 1810, 1809, 1808, 1807, 1806, 1805, 1804, 1803, 1802, 1801,
        1944, 2543, 3268 };
    return ids;
}

QString ledgerBaseQuery()
{
    // A Null text shows as a single blank. A code is read as stored: the grid's value translation
    // shows a known code by its name, a Null as nothing and any other code (-1 too) as stored, as a
    // receipt does.
    return QStringLiteral("SELECT AccountancyID , MemberID , IIF(MemberName Is Null, ' ', MemberName), "
                          "TransactionID , Amount, [TransactionDate], "
                          "IIF(Comment Is Null, ' ',Comment) , [PayDate] As PayDate, "
                          "PaymentTypeID , IIF(CheckNumber Is Null, ' ',CheckNumber), "
                          "[CheckExpirationDate], IIF(ManualReceiptID Is Null, ' ', ManualReceiptID) , "
                          "BankID , IIF(Proof Is Null, ' ',Proof) , IsDeleted , "
                          "AutoReceiptID,  IIF(lng6 is Null, ' ', lng6) FROM Accountancy");
}

LedgerConditions ledgerConditions(const mdlDB::Filter& filter)
{
    // A deleted row stays listed while it has an automatic receipt number, but is left out of the
    // balance.
    if (filter.isEmpty())
        return { { QStringLiteral(" IsDeleted=0 Or Not AutoReceiptID Is NULL "), {} },
            { QStringLiteral("IsDeleted=0"), {} } };
    // Bracketed, so that an Or of the filter cannot swallow the ledger's own condition.
    const mdlDB::SqlCondition f = QStringLiteral("(") + mdlDB::sqlCondition(filter) + QStringLiteral(")");
    // A filter that itself asks about deleted rows replaces the usual conditions: whatever it
    // lists is also counted.
    if (filter.find(mdlDB::FilterMeaning::DeletedRows))
        return { f, f, true };
    // And binds tighter than Or, so without the inner brackets each row with a receipt would be
    // listed, whatever the filter says.
    return { f + QStringLiteral(" AND (IsDeleted=0 Or Not AutoReceiptID Is NULL)"),
        f + QStringLiteral(" AND (IsDeleted=0)") };
}

bool countsInBalance(const LedgerConditions& conditions, const QVariant& deletedCell)
{
    if (conditions.deletedCount)
        return true;
    // As "IsDeleted=0" reads the stored value: a number equal to 0.
    if (deletedCell.typeId() == QMetaType::Bool)
        return !deletedCell.toBool();
    // A Null or a text is not a number and so does not count, just as a Null fails "IsDeleted=0"
    // in SQL.
    return db::isNumberType(deletedCell) && deletedCell.toDouble() == 0;
}

RowColour ledgerRowColour(const QVariant& deletedCell, const QVariant& receiptCell)
{
    const bool deleted = mdlDB::boolClearNull(deletedCell, false);
    // Stays 0 for a Null or a text that is not numeric, which colours the row as one without a
    // receipt.
    qint64 receipt = 0;
    if (!vb::IsNull(receiptCell) && vb::IsNumeric(receiptCell))
        receipt = static_cast<qint64>(vb::CDbl(receiptCell));
    // With receipt 57 a deleted row is orange and a live one blue; with receipt 0 they are red and
    // default.
    if (receipt > 0)
        return deleted ? RowColour::Orange : RowColour::Blue;
    return deleted ? RowColour::Red : RowColour::Default;
}

unsigned ledgerRowRgb(RowColour colour)
{
    switch (colour) {
    case RowColour::Orange:
        return 0xFF8000;
    case RowColour::Blue:
        return 0x0000FF;
    case RowColour::Red:
        return 0xFF0000;
    case RowColour::Default:
        break;
    }
    return 0;
}

// The first check that fails gives the reason shown. A record that is not found is not refused;
// softDeleteRecord then changes no row and returns false.
std::optional<MoneyRefusal> deleteRefusal(db::Database& database, qint64 recordId, const MoneyRules& rules)
{
    db::Recordset rs
        = database.OpenSnapshot(QStringLiteral("Select * from Accountancy where AccountancyID = ?"), { recordId });
    if (rs.Eof())
        return std::nullopt;
    const auto refuse = [](int textId) {
        return MoneyRefusal { textId, MoneyField::Record, mdlParashot::GetResString(textId) };
    };
    if (mdlDB::boolClearNull(rs.value(QStringLiteral("IsDeleted")), false))
        return refuse(1944);
    // Each of the three dates must lie in an open year. A Null date is not skipped but put to the
    // rule as 1890.
    for (const char* field : { "TransactionDate", "CheckExpirationDate", "PayDate" }) {
        const QVariant v = rs.value(QString::fromLatin1(field));
        const int year = vb::IsNull(v) ? 1890 : v.toDateTime().date().year();
        if (rules.isYearLocked && rules.isYearLocked(year))
            return lockedYearRefusal();
    }
    // A blank or 0 lets the deletion go on; a number above 0 refuses it.
    const QString receipt = mdlDB::strClearNull(rs.value(QStringLiteral("AutoReceiptID"))).trimmed();
    if (vb::IsNumeric(receipt) && vb::CDbl(receipt) > 0)
        return refuse(2543);
    // Proof blocks the deletion only for these two types; on other types it is ignored.
    const TransactionType type = transactionTypeOf(mdlDB::codeClearNull(rs.value(QStringLiteral("TransactionID")), -1));
    if ((type == TransactionType::Outcome || type == TransactionType::Investment)
        && !mdlDB::strClearNull(rs.value(QStringLiteral("Proof"))).trimmed().isEmpty())
        return refuse(1801);
    return std::nullopt;
}

bool softDeleteRecord(db::Database& database, qint64 recordId, const MoneyRules& rules)
{
    // Opened before the checks, so that they and the update work within one transaction; a refusal
    // throws before anything is changed.
    db::WriteTransaction txn(database);
    if (auto refused = deleteRefusal(database, recordId, rules))
        throw MoneyRefused(*refused);
    const int changed = database.Execute(
        QStringLiteral("Update Accountancy Set IsDeleted = 1 Where AccountancyID = ?"), { recordId });
    txn.commit();
    return changed > 0;
}

} // namespace ledger
