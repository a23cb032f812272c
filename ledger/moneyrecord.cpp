#include "ledger/moneyrecord.h"

#include "calendar/vemora.h"
#include "config/clsappconf.h"
#include "core/db/columns/accountancy.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "platform/db/database.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>

namespace ledger {

namespace {

// The row the editor was to open is gone (deleted meanwhile by another window or copy).
constexpr int kRowMissing = 4313;
const QString kSelectRow = QStringLiteral("Select * from Accountancy where AccountancyID = ?");
const QString kEmptySet = QStringLiteral("Select * from Accountancy where 1=2");

QDateTime dayValue(const QDate& date) { return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime(); }

QVariant dateOrNull(const QDate& date) { return date.isValid() ? QVariant(dayValue(date)) : QVariant(); }

// Blank after trimming: Null; else the whole-number value (leading zeros are lost).
QVariant wholeOrNull(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    return vb::CLng(trimmed);
}

MoneyRefusal refusal(int textId, MoneyField field) { return { textId, field, mdlParashot::GetResString(textId) }; }

bool yearLocked(const MoneyRules& rules, const QDate& date)
{
    if (!rules.isYearLocked)
        return false;
    // An empty date counts as the year 1890.
    return rules.isYearLocked(date.isValid() ? date.year() : 1890);
}

QDate storedDate(const db::Recordset& row, const char* field)
{
    const QVariant v = row.value(QString::fromLatin1(field));
    return vb::IsNull(v) ? QDate() : v.toDateTime().date();
}

bool storedRowLocked(const db::Recordset& row, const MoneyRules& rules)
{
    for (const char* field : { "TransactionDate", "CheckExpirationDate", "PayDate" })
        if (yearLocked(rules, storedDate(row, field)))
            return true;
    return false;
}

// True when the stored value reads as a whole number or is Null: a code the windows can hold.
bool readsAsCode(const QVariant& stored) { return vb::IsNull(stored) || mdlDB::storedCode(stored).has_value(); }

// The stored TransactionID as a type. A Null names no type (the ledger rule reads it as -1 and counts
// it nowhere), as a number beyond a whole number does: the editor keeps it as stored.
TransactionType storedType(const db::Recordset& row)
{
    const QVariant stored = row.value(QStringLiteral("TransactionID"));
    // A type that is not whole (2.6) names none, as one beyond a whole number does: never the one it
    // would round to.
    return vb::IsNull(stored) ? transactionTypeOf(-1) : transactionTypeOf(mdlDB::storedCode(stored).value_or(0));
}

MoneyRowState stateOf(const db::Recordset& row, const MoneyRules& rules)
{
    MoneyRowState state;
    state.deleted = mdlDB::boolClearNull(row.value(QStringLiteral("IsDeleted")), false);
    state.lockedYear = storedRowLocked(row, rules);
    state.receiptNumber = mdlDB::strClearNull(row.value(QStringLiteral("AutoReceiptID")));
    const TransactionType type = storedType(row);
    if (isTransferType(type)) {
        state.scope = EditScope::Transfer;
    } else if (std::find(std::begin(kTransactionTypes), std::end(kTransactionTypes), type)
        == std::end(kTransactionTypes)) {
        state.scope = EditScope::Receipt;
        state.unknownType = true;
        const QVariant stored = row.value(QStringLiteral("TransactionID"));
        state.storedType = vb::IsNull(stored) ? mdlDB::storedValueText(stored) : stored.toString();
    } else if (!state.receiptNumber.isEmpty() && type != TransactionType::MemDebit) {
        state.scope = EditScope::Receipt;
    }
    return state;
}

// The narrower of the two scopes: a writer never widens what the stored row allows.
EditScope narrower(EditScope a, EditScope b)
{
    if (a == EditScope::Transfer || b == EditScope::Transfer)
        return EditScope::Transfer;
    if (a == EditScope::Receipt || b == EditScope::Receipt)
        return EditScope::Receipt;
    return EditScope::Full;
}

// Which controls the editor enables for a full save of this type and payment means; the save
// writes from exactly these.
struct Enabled
{
    bool payment; // the payment fields: pay date, means, fund, manual receipt, proof
    bool dueDate;
    bool checkNumber;
    bool account; // account, branch and bank boxes
    bool subType;
};

Enabled enabledFor(TransactionType type, int means)
{
    Enabled e {};
    e.payment = type != TransactionType::MemDebit;
    e.dueDate = e.payment && means != pmCash;
    e.checkNumber = e.payment && (means == pmCheck || means == pmCreditCard);
    e.account = e.payment && (means == pmCheck || means == pmStandingOrder);
    e.subType
        = type == TransactionType::MemPayment || type == TransactionType::MemFee || type == TransactionType::MemDebit;
    return e;
}

// The three dates of the pending row as the full save would store them.
struct PendingDates
{
    QDate transactionDate, payDate, dueDate;
};

PendingDates pendingDates(const MoneyDraft& d)
{
    const Enabled e = enabledFor(d.transactionType, d.paymentMeans);
    PendingDates p;
    if (d.transactionType == TransactionType::MemDebit) {
        p.transactionDate = d.transactionDate;
        return p;
    }
    p.payDate = d.payDate;
    p.dueDate = e.dueDate ? d.dueDate : d.payDate;
    return p;
}

// Whether the draft names the member its row held when the writer read it, on a member's movement.
bool memberAsRead(const MoneyDraft& d)
{
    const std::optional<QVariant> type = mdlDB::columnAsRead(d.asRead, QStringLiteral("TransactionID"));
    if (!type || vb::IsNull(d.memberId))
        return false;
    const TransactionType typeAsRead
        = vb::IsNull(*type) ? TransactionType::MemDebit : transactionTypeOf(mdlDB::storedCode(*type).value_or(0));
    return mdlDB::codeAsRead(d.asRead, QStringLiteral("MemberID"), d.memberId.toLongLong()) && isMemberType(typeAsRead);
}

// Whether the draft holds the payment means its row held when the writer read it, on a payment.
bool meansAsRead(const MoneyDraft& d)
{
    const std::optional<QVariant> means = mdlDB::columnAsRead(d.asRead, QStringLiteral("PaymentTypeID"));
    return enabledFor(d.transactionType, d.paymentMeans).payment && means
        && mdlDB::storedCode(*means) == std::optional<qint32>(d.paymentMeans);
}

// Whether a number box of the draft still shows what its column held when the writer read the row:
// the user left it, so the checks do not judge it and the save leaves the column as stored (a number
// that is not whole, a text the column should not hold, leading zeros). A column that follows the
// means (the cheque or card number, the bank fields) is as read only under the means the row held.
bool numberAsRead(const MoneyDraft& d, const QString& column, const QString& text)
{
    const bool followsMeans = column == QLatin1String("CheckNumber") || column == Accountancy::AccountNumber
        || column == QLatin1String("banking") || column == QLatin1String("bank");
    return (!followsMeans || meansAsRead(d)) && mdlDB::textAsRead(d.asRead, column, text);
}

// Whether the draft's amount is the number its row held when the writer read it: the save leaves it as
// stored (more than two decimals, above today's maximum) and the amount rule does not judge it.
bool amountAsRead(const MoneyDraft& d)
{
    const std::optional<QVariant> stored = mdlDB::columnAsRead(d.asRead, QStringLiteral("Amount"));
    return d.amount && stored && !vb::IsNull(*stored) && vb::IsNumeric(*stored) && vb::CDbl(*stored) == *d.amount;
}

// amount: the draft's amount as the amount rule passed it (unread for an amount kept as stored).
void writeFullFields(db::Recordset& rs, const MoneyDraft& d, double amount, const MoneyRules& rules, int nameSize)
{
    const TransactionType type = d.transactionType;
    const Enabled e = enabledFor(type, d.paymentMeans);
    const PendingDates dates = pendingDates(d);

    if (e.subType && !vb::IsNull(d.subType))
        rs.setValue(Accountancy::SubType, d.subType);
    const QString name = nameSize > 0 ? d.memberName.left(nameSize) : d.memberName;
    if (isMemberType(type)) {
        // A stored member that the editor could not show stays as stored, with the name stored beside
        // it; so does the member the row held, with the name stored when he was chosen (the list's name
        // of him may have changed since, or the name may hold none).
        if (!d.keptColumns.contains(QStringLiteral("MemberID")) && !memberAsRead(d)) {
            rs.setValue(QStringLiteral("MemberID"), d.memberId);
            rs.setValue(QStringLiteral("MemberName"), name);
        }
    } else {
        rs.setValue(QStringLiteral("MemberID"), QVariant());
        // A source as the box showed it is left as stored (a text longer than its column too).
        const std::optional<QVariant> storedName = mdlDB::columnAsRead(d.asRead, QStringLiteral("MemberName"));
        if (!storedName || mdlDB::strClearNull(*storedName) != d.memberName)
            rs.setValue(QStringLiteral("MemberName"), name);
    }
    // A value the editor could not show and kept as stored is left as stored.
    const auto setKept = [&d, &rs](const QString& column, const QVariant& value) {
        if (!d.keptColumns.contains(column))
            rs.setValue(column, value);
    };
    if (!amountAsRead(d))
        setKept(QStringLiteral("Amount"), amount);

    // A date the editor kept as stored is left as stored (it may hold what no date column takes), and
    // so is one whose day the box still shows (with the time of day the box does not show).
    const auto setDate = [&d, &rs](const QString& column, const QDate& day) {
        if (!d.keptDates.contains(column) && !mdlDB::dayAsRead(d.asRead, column, day))
            rs.setValue(column, dateOrNull(day));
    };
    // A date the movement's type does not use is left as stored while the type is as read: the editor
    // shows it greyed and cannot change it (another program or an older row may hold one). A type
    // the user changed stores none there.
    const std::optional<QVariant> typeAsRead = mdlDB::columnAsRead(d.asRead, QStringLiteral("TransactionID"));
    const bool typeAsStored
        = typeAsRead && mdlDB::storedCode(*typeAsRead) == std::optional<qint32>(transactionCode(type));
    const auto setUnusedDate = [&rs, typeAsStored](const QString& column) {
        if (!typeAsStored)
            rs.setValue(column, QVariant());
    };
    const bool commitment = type == TransactionType::MemDebit;
    const QString payColumn = QStringLiteral("PayDate");
    // The Hebrew day beside a pay date as stored stays as stored with it, while the type is as read: a
    // type the user changed stores the Hebrew day of the pay date the box shows.
    const bool payDateKept = e.payment
        && (d.keptDates.contains(payColumn) || (typeAsStored && mdlDB::dayAsRead(d.asRead, payColumn, dates.payDate)));
    QVariant hebYear, hebMonth, hebDay;
    if (e.payment && d.payDate.isValid() && rules.hebrewDate && !payDateKept) {
        const HebrewDay h = rules.hebrewDate(d.payDate);
        hebYear = h.year;
        hebMonth = h.month;
        hebDay = h.day;
    }
    if (e.payment)
        setDate(payColumn, dates.payDate);
    else
        setUnusedDate(payColumn);
    // The Hebrew day of a pay date kept as stored stays as stored with it.
    if (!payDateKept && (e.payment || !typeAsStored)) {
        rs.setValue(Accountancy::HebYear, hebYear);
        rs.setValue(Accountancy::HebMonth, hebMonth);
        rs.setValue(Accountancy::HebDay, hebDay);
    }
    // A movement that is no payment, while its type is as read, leaves the payment's columns as stored
    // (its means, number and bank fields; another program or an older row may hold them): the editor
    // shows them greyed and cannot change them. A type the user changed stores none there.
    const bool paymentColumnsAsStored = !e.payment && typeAsStored;
    if (!paymentColumnsAsStored)
        setKept(QStringLiteral("PaymentTypeID"), e.payment ? QVariant(d.paymentMeans) : QVariant());
    // The columns that follow from the means (its number, due date and bank fields) stay as stored
    // with a means kept as stored: the boxes that showed no means could not show what applies to it.
    const bool meansKept = d.keptColumns.contains(QStringLiteral("PaymentTypeID"));
    // A number box as read under the means as read is left as stored, a cash payment's number too.
    if (!meansKept && !paymentColumnsAsStored && !numberAsRead(d, QStringLiteral("CheckNumber"), d.checkNumber))
        rs.setValue(QStringLiteral("CheckNumber"),
            e.checkNumber ? mdlDB::textOverRowAsRead(d.asRead, QStringLiteral("CheckNumber"), d.checkNumber.trimmed())
                          : QVariant());
    // Paid in cash, the due date is the pay date: with a pay date kept as stored it stays as stored
    // while the type and the means are as read; a type or means the user changed stores the date the
    // box shows.
    if (commitment)
        setUnusedDate(QStringLiteral("CheckExpirationDate"));
    else if (!meansKept && !(payDateKept && !e.dueDate && typeAsStored && meansAsRead(d)))
        setDate(QStringLiteral("CheckExpirationDate"), dates.dueDate);
    if (commitment)
        setDate(QStringLiteral("TransactionDate"), dates.transactionDate);
    else
        setUnusedDate(QStringLiteral("TransactionDate"));
    if (e.payment)
        setKept(QStringLiteral("BankID"), d.fund);
    rs.setValue(QStringLiteral("TransactionID"), transactionCode(type));
    // HasReceipt holds the commitment kind; the column keeps no Null, so other rows get False. A kind
    // the user left as the editor showed it stays as stored (a Null too), and so does the column of a
    // movement whose type is as read and shows no kind.
    const bool dues = type == TransactionType::MemDebit && d.kind == CommitmentKind::Dues;
    if (!typeAsStored || (commitment && !mdlDB::checkAsRead(d.asRead, QStringLiteral("HasReceipt"), dues)))
        rs.setValue(QStringLiteral("HasReceipt"), dues);
    // The bank fields follow the number box too: a card payment keeps what the boxes hold.
    const bool bankFields = e.account || e.checkNumber;
    if (meansKept || paymentColumnsAsStored)
        return;
    // A box that still shows what its column held, under the means the row held, is left as stored.
    const auto setBankField = [&](const QString& column, const QString& text) {
        if (!numberAsRead(d, column, text))
            rs.setValue(column, bankFields ? wholeOrNull(text) : QVariant());
    };
    setBankField(Accountancy::AccountNumber, d.accountText);
    setBankField(QStringLiteral("banking"), d.branchText);
    setBankField(QStringLiteral("bank"), d.bankText);
}

void writeCommonFields(db::Recordset& rs, const MoneyDraft& d, EditScope scope)
{
    // A text box left empty over a stored Null leaves the Null: the box showed it empty.
    const auto setText = [&rs, &d](const QString& column, const QString& text) {
        rs.setValue(column, mdlDB::textOverRowAsRead(d.asRead, column, text));
    };
    setText(QStringLiteral("Comment"), d.comment);
    const bool receiptBoxes = scope == EditScope::Receipt
        || (scope == EditScope::Full && enabledFor(d.transactionType, d.paymentMeans).payment);
    if (receiptBoxes && !numberAsRead(d, QStringLiteral("ManualReceiptID"), d.manualReceiptText))
        setText(QStringLiteral("ManualReceiptID"), manualReceiptValue(d.manualReceiptText));
    if (!numberAsRead(d, Accountancy::ReceiptBook, d.bookText))
        rs.setValue(Accountancy::ReceiptBook, wholeOrNull(d.bookText));
    if (receiptBoxes)
        setText(QStringLiteral("Proof"), d.proof);
}

} // namespace

bool isMemberType(TransactionType type) { return mdlDB::ledgerMovement(type, 0).memberRow; }
bool isTransferType(TransactionType type) { return mdlDB::ledgerMovement(type, 0).transfer; }

MoneyRefused::MoneyRefused(MoneyRefusal refusal)
    : std::runtime_error(refusal.message.toStdString())
    , m_refusal(std::move(refusal))
{
}

MoneyRules moneyRules(const clsAppConf& conf)
{
    MoneyRules rules;
    rules.maxAmount = conf.MaxAmount();
    // A copy: the rules outlive no settings change, and the cache may be rebuilt meanwhile.
    const Dictionary years = conf.m_oLockedYearsCache;
    rules.isYearLocked = [years](int year) {
        const QString key = QString::number(year);
        return years.Exists(key) && years.Item(key).toString().trimmed() != QLatin1String("0");
    };
    auto calendar = std::make_shared<Vemora>(g_bInIsrael);
    rules.hebrewDate = [calendar](const QDate& date) {
        calendar->SetCivilDate(date.day(), date.month(), date.year());
        return HebrewDay { calendar->HebrewYear(), calendar->HebrewMonth(), calendar->HebrewDay() };
    };
    return rules;
}

std::optional<double> readAmount(const QString& text) { return vb::readNumber(text); }

std::optional<double> checkedAmount(std::optional<double> amount, double maxAmount)
{
    if (!amount)
        return std::nullopt;
    const double rounded = vb::Round(*amount, 2);
    if (rounded <= 0 || *amount > maxAmount)
        return std::nullopt;
    return rounded;
}

std::optional<double> parseAmount(const QString& text, double maxAmount)
{
    return checkedAmount(readAmount(text), maxAmount);
}

MoneyRefusal amountRefusal(double maxAmount)
{
    MoneyRefusal r = refusal(1968, MoneyField::Amount);
    r.message = mdlGUI::FillSubject(r.message, QString::number(maxAmount, 'g', 15), 1);
    return r;
}

MoneyRefusal lockedYearRefusal() { return refusal(3082, MoneyField::None); }

bool isWholeNumber(const QString& text)
{
    const std::optional<double> value = vb::readNumber(text);
    return value && *value == std::nearbyint(*value) && std::fabs(*value) <= 2147483647.0;
}

int accountancyFieldSize(db::Database& database, const QString& column)
{
    return database.OpenRecordset(QStringLiteral("Select * from Accountancy where 1=2")).Fields(column).Size();
}

std::optional<double> chequeNumberValue(const QString& text)
{
    const std::optional<double> value = vb::readNumber(text);
    if (!value || *value < 0 || vb::Round(*value, 0) > 2147483647.0)
        return std::nullopt;
    return value;
}

QString manualReceiptValue(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    return QString::number(vb::CLng(trimmed));
}

std::optional<MoneyRefusal> validateMoneyRecord(const MoneyDraft& d, const MoneyRules& rules)
{
    const TransactionType type = d.transactionType;
    // A narrower save writes neither the member nor the amount: they are kept as stored.
    if (d.scope == EditScope::Full) {
        if (isMemberType(type) && !d.keptColumns.contains(QStringLiteral("MemberID"))
            && (vb::IsNull(d.memberId) || d.memberId.toLongLong() < 0))
            return refusal(1950, MoneyField::Member);
        if (!isMemberType(type) && d.memberName.trimmed().isEmpty())
            return refusal(1982, MoneyField::Source);
        if (!d.keptColumns.contains(QStringLiteral("Amount")) && !amountAsRead(d)
            && !checkedAmount(d.amount, rules.maxAmount))
            return amountRefusal(rules.maxAmount);
        // A number box that still shows what its row held is not judged: the save leaves it as stored.
        const Enabled e = enabledFor(type, d.paymentMeans);
        if (e.account) {
            const std::tuple<const QString*, QString, MoneyField> boxes[]
                = { { &d.accountText, Accountancy::AccountNumber, MoneyField::Account },
                      { &d.branchText, QStringLiteral("banking"), MoneyField::Branch },
                      { &d.bankText, QStringLiteral("bank"), MoneyField::Bank } };
            for (const auto& [text, column, field] : boxes)
                if (!text->trimmed().isEmpty() && !isWholeNumber(*text) && !numberAsRead(d, column, *text))
                    return refusal(1971, field);
        }
        if (e.checkNumber && !numberAsRead(d, QStringLiteral("CheckNumber"), d.checkNumber)) {
            const QString number = d.checkNumber.trimmed();
            if (!chequeNumberValue(number) || !isWholeNumber(number))
                return refusal(1971, MoneyField::CheckNumber);
        }
    }
    if (!d.manualReceiptText.trimmed().isEmpty() && !isWholeNumber(d.manualReceiptText)
        && !numberAsRead(d, QStringLiteral("ManualReceiptID"), d.manualReceiptText))
        return refusal(1971, MoneyField::ManualReceipt);
    if (!d.bookText.trimmed().isEmpty() && !isWholeNumber(d.bookText)
        && !numberAsRead(d, Accountancy::ReceiptBook, d.bookText))
        return refusal(1971, MoneyField::Book);
    return std::nullopt;
}

namespace {

// Stores one row inside the caller's transaction. A new row is added through newRows when given
// (one empty record set that many new rows share), else through an empty record set of its own.
qint64 storeMoneyRecord(
    db::Database& database, const MoneyDraft& draft, const MoneyRules& rules, db::Recordset* newRows)
{
    if (auto refused = validateMoneyRecord(draft, rules))
        throw MoneyRefused(*refused);

    db::Recordset own;
    db::Recordset* rs = &own;
    EditScope scope = EditScope::Full;
    if (draft.recordId > 0) {
        // Another copy that stored or deleted the row since the writer read it keeps what it did.
        mdlDB::requireRowAsRead(database, draft.asRead);
        own = database.OpenRecordset(kSelectRow, { draft.recordId });
        if (own.Eof())
            throw MoneyRefused(refusal(3084, MoneyField::Record));
        const MoneyRowState stored = stateOf(own, rules);
        // A deleted row or one in a locked year is frozen, whatever the pending values say.
        if (stored.deleted)
            throw MoneyRefused(refusal(1944, MoneyField::Record));
        if (stored.lockedYear)
            throw MoneyRefused(lockedYearRefusal());
        scope = narrower(stored.scope, draft.scope);
        own.Edit();
    } else {
        // A transfer is written by the funds dialog as its two rows, never one at a time.
        if (isTransferType(draft.transactionType) || draft.scope != EditScope::Full)
            throw std::invalid_argument("saveMoneyRecord: a new row is a full row of type 1-6 or 9");
        if (newRows)
            rs = newRows;
        else
            own = database.OpenRecordset(kEmptySet);
        rs->AddNew();
    }

    if (scope == EditScope::Full) {
        const PendingDates dates = pendingDates(draft);
        if (yearLocked(rules, dates.transactionDate) || yearLocked(rules, dates.payDate)
            || yearLocked(rules, dates.dueDate)) {
            rs->CancelUpdate();
            throw MoneyRefused(lockedYearRefusal());
        }
        // Validated above, unless kept as stored.
        const double amount = checkedAmount(draft.amount, rules.maxAmount).value_or(0.0);
        writeFullFields(*rs, draft, amount, rules, rs->Fields(QStringLiteral("MemberName")).Size());
    }
    writeCommonFields(*rs, draft, scope);
    const qint64 id = rs->value(QStringLiteral("AccountancyID")).toLongLong();
    rs->Update();
    return id;
}

} // namespace

qint64 saveMoneyRecord(db::Database& database, const MoneyDraft& draft, const MoneyRules& rules)
{
    db::WriteTransaction txn(database);
    const qint64 id = storeMoneyRecord(database, draft, rules, nullptr);
    txn.commit();
    return id;
}

std::vector<qint64> saveMoneyRecords(db::Database& database, const std::vector<MoneyDraft>& drafts,
    const MoneyRules& rules, const std::function<void(size_t stored)>& progress)
{
    std::vector<qint64> ids;
    ids.reserve(drafts.size());
    db::WriteTransaction txn(database);
    // The new rows share one empty record set: one transaction, no record set per row.
    db::Recordset newRows;
    for (const MoneyDraft& draft : drafts) {
        if (draft.recordId <= 0 && !newRows.isOpen())
            newRows = database.OpenRecordset(kEmptySet);
        ids.push_back(storeMoneyRecord(database, draft, rules, &newRows));
        if (progress)
            progress(ids.size());
    }
    txn.commit();
    return ids;
}

LoadedMoneyRecord loadMoneyRecord(db::Database& database, qint64 recordId, const MoneyRules& rules)
{
    // The draft and the row as read are one state of the row.
    db::ReadTransaction sameState(database);
    db::Recordset rs = database.OpenSnapshot(kSelectRow, { recordId });
    if (rs.Eof())
        throw MoneyRefused({ kRowMissing, MoneyField::Record,
            mdlGUI::FillSubject(mdlParashot::GetResString(kRowMissing), QString::number(recordId), 1) });
    using namespace mdlDB;
    LoadedMoneyRecord loaded;
    MoneyDraft& d = loaded.draft;
    d.recordId = recordId;
    d.transactionType = storedType(rs);
    // A member's movement whose stored member is no member's key (a negative number, one that is not
    // whole, a text), or none at all (a row another program stored with a name only, or with neither),
    // is kept as stored: the editor shows no member in its place.
    const QVariant member = rs.value(QStringLiteral("MemberID"));
    if (const std::optional<qint32> key = storedCode(member); key && *key >= 0)
        d.memberId = *key;
    else if (isMemberType(d.transactionType))
        loaded.unreadNumbers.insert(QStringLiteral("MemberID"), member);
    d.memberName = strClearNull(rs.value(QStringLiteral("MemberName")));
    // A text that reads as no number in a number column (another program's, or an empty one), and a
    // code beyond a whole number's range, which names no entry, are kept as stored: the editor shows
    // the default in its place.
    // A Null where the row's type holds a value (an amount; a payment's means and fund) is kept so too:
    // the editor shows none in its place, where it showed 0, cash or the first fund and stored them.
    const bool payment = std::find(std::begin(kTransactionTypes), std::end(kTransactionTypes), d.transactionType)
            != std::end(kTransactionTypes)
        && d.transactionType != TransactionType::MemDebit;
    const auto unreadNumber = [&rs, &loaded](const char* column, bool code = true, bool nullToo = false) {
        const QVariant v = rs.value(QString::fromLatin1(column));
        const bool text = v.typeId() == QMetaType::QString && !vb::IsNumeric(v);
        if (!text && !(code && !readsAsCode(v)) && !(nullToo && vb::IsNull(v)))
            return false;
        loaded.unreadNumbers.insert(QString::fromLatin1(column), v);
        return true;
    };
    const QVariant amount = rs.value(QStringLiteral("Amount"));
    if (unreadNumber("Amount", false, true))
        d.amount.reset();
    else
        d.amount = vb::IsNull(amount) ? 0.0 : vb::CDbl(amount);
    for (const char* column : { "TransactionDate", "PayDate", "CheckExpirationDate" })
        loaded.storedDates.insert(QString::fromLatin1(column), rs.storedValue(QString::fromLatin1(column)));
    d.transactionDate = storedDate(rs, "TransactionDate");
    d.payDate = storedDate(rs, "PayDate");
    d.dueDate = storedDate(rs, "CheckExpirationDate");
    // A means or fund that names none stays as stored: the editor shows its number, and a save that
    // did not change it stores it as it was.
    d.paymentMeans = unreadNumber("PaymentTypeID", true, payment)
        ? pmCash
        : lngClearNull(rs.value(QStringLiteral("PaymentTypeID")), pmCash);
    d.checkNumber = strClearNull(rs.value(QStringLiteral("CheckNumber")));
    // The bank fields as stored, whatever the means: a save that leaves the means and the boxes as they
    // were stores them as they were (a card payment's or a cash payment's too).
    d.accountText = strClearNull(rs.value(Accountancy::AccountNumber));
    d.branchText = strClearNull(rs.value(QStringLiteral("banking")));
    d.bankText = strClearNull(rs.value(QStringLiteral("bank")));
    d.fund = unreadNumber("BankID", true, payment) ? 0 : lngClearNull(rs.value(QStringLiteral("BankID")), 0);
    d.comment = strClearNull(rs.value(QStringLiteral("Comment")));
    d.manualReceiptText = strClearNull(rs.value(QStringLiteral("ManualReceiptID")));
    d.bookText = strClearNull(rs.value(Accountancy::ReceiptBook));
    d.proof = strClearNull(rs.value(QStringLiteral("Proof")));
    d.kind
        = d.transactionType == TransactionType::MemDebit && boolClearNull(rs.value(QStringLiteral("HasReceipt")), false)
        ? CommitmentKind::Dues
        : CommitmentKind::Donation;
    d.subType = rs.value(Accountancy::SubType);
    loaded.state = stateOf(rs, rules);
    d.scope = loaded.state.scope;
    d.asRead = readRowAsRead(database, QStringLiteral("Accountancy"), QStringLiteral("AccountancyID"), recordId);
    return loaded;
}

} // namespace ledger
