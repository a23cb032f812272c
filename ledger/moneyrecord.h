#pragma once

#include "core/db/ledgerrule.h"
#include "core/db/rowasread.h"

#include <QDate>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

class clsAppConf;
namespace db {
class Database;
}

// The money rows of table Accountancy and the rules every writer obeys: what a row of each
// transaction type holds, the amount rule, the locked-year rule, the Hebrew date of a payment, and
// a save that writes only what the row's state allows. Every window that adds or changes a money
// row reads its controls into a MoneyDraft and goes through validateMoneyRecord and saveMoneyRecord:
//
//   MoneyDraft draft = dialog.draft();
//   const MoneyRules rules = moneyRules(conf);
//   if (auto refusal = validateMoneyRecord(draft, rules)) { show(refusal->message); return; }
//   try { saveMoneyRecord(database, draft, rules); }          // one transaction inside
//   catch (const MoneyRefused& r) { show(r.refusal().message); }
namespace ledger {

// PaymentTypeID.
enum PaymentMeans : int { pmCash = 0, pmCheck = 1, pmStandingOrder = 2, pmCreditCard = 3 };

// The kind of a commitment, kept in HasReceipt of MemDebit rows.
enum class CommitmentKind { Donation, Dues };

inline constexpr int kFundCount = 5; // BankID 0-4

bool isMemberType(TransactionType type); // MemPayment, MemFee, MemDebit, MemDonation
bool isTransferType(TransactionType type); // FromKupa, ToKupa

// What a save may change of an existing row. A new row is always Full.
enum class EditScope {
    Full, // every field the type uses
    Receipt, // the row carries a receipt number: Comment, ManualReceiptID, lng6 and Proof only
    Transfer, // a transfer row: Comment and lng6 only
};

struct HebrewDay
{
    int year = 0;
    int month = 0; // Nisan = 1 ... Adar II = 13; the Adar of a common year is 13
    int day = 0;
};

// The settings the rules read; tests build their own.
struct MoneyRules
{
    double maxAmount = 10000; // the largest amount one row may carry (equal is accepted)
    std::function<bool(int civilYear)> isYearLocked; // none: every year open
    std::function<HebrewDay(const QDate&)> hebrewDate; // none: lng1-lng3 stay Null
};

// The rules of a configuration: its MaxAmount and a copy of its locked years, and the calendar
// library with the installation's in-Israel setting. Throws CalendarError when the calendar
// cannot be created.
MoneyRules moneyRules(const clsAppConf& conf);

// One row as a writer means to store it: the values of its controls, as plain values. Which of
// them reach the row follows from the type, the payment means and the scope (see saveMoneyRecord).
struct MoneyDraft
{
    qint64 recordId = 0; // AccountancyID of the row to change; 0 adds a new row
    TransactionType transactionType = TransactionType::MemDebit;
    // The writer's idea of what it may change; the save narrows it again from the stored row.
    EditScope scope = EditScope::Full;
    QVariant memberId; // member rows: the chosen member's MemberID; Null when none is chosen
    QString memberName; // member rows: the member's name; source rows: the source or payee as typed
    std::optional<double> amount; // as read by readAmount from the typed text; nothing when that is no number
    QDate transactionDate; // the commitment date of a MemDebit row
    QDate payDate; // the date the money moved (every other type)
    QDate dueDate; // CheckExpirationDate of a cheque, standing order or card payment
    int paymentMeans = pmCash;
    QString checkNumber; // cheque or card number
    QString accountText, branchText, bankText; // lng4, banking, bank as typed
    int fund = 0; // BankID
    QString comment;
    QString manualReceiptText; // ManualReceiptID as typed
    QString bookText; // lng6 as typed
    QString proof;
    CommitmentKind kind = CommitmentKind::Donation;
    QVariant subType; // lng5; Null writes none (a new row keeps Null, a changed row its value)
    // Stored dates that the editor showed as another day (a Null, a value that names no date, a day
    // outside its box's range) and the user did not change, by column (TransactionDate, PayDate,
    // CheckExpirationDate): the save leaves each as stored, and with a kept PayDate its Hebrew day
    // and, paid in cash, the due date that follows it.
    QSet<QString> keptDates;
    // Stored values of Amount, PaymentTypeID and BankID that the editor could not show (a text that
    // reads as no number) and the user did not set, by column: the save leaves each as stored.
    QSet<QString> keptColumns;
    // The stored row as the writer read it (loadMoneyRecord); a save of a row that holds other values
    // now is refused with mdlDB::RowChanged. Not read: no such check (a new row, a bulk writer).
    mdlDB::RowAsRead asRead;
};

// The control a refusal points at, so that the window can put the focus there.
enum class MoneyField { None, Member, Source, Amount, Account, Branch, Bank, CheckNumber, ManualReceipt, Book, Record };

// Why a draft cannot be stored: the UI text shown (already filled in) and its number.
struct MoneyRefusal
{
    int textId = 0;
    MoneyField field = MoneyField::None;
    QString message;
};

// A save that the rules refuse: a locked year, a deleted row, a row that does not exist.
class MoneyRefused : public std::runtime_error
{
public:
    explicit MoneyRefused(MoneyRefusal refusal);
    const MoneyRefusal& refusal() const { return m_refusal; }

private:
    MoneyRefusal m_refusal;
};

// The one reader of a typed amount: a number in the user's locale (vb::readNumber), or nothing. A
// writer reads the amount once into its draft; the checks and the save use that value.
std::optional<double> readAmount(const QString& text);
// The amount rule on an amount read: above 0 once rounded to the cent, and the value as read not
// above maxAmount. The rounded value (what is stored), or nothing when the rule refuses it.
std::optional<double> checkedAmount(std::optional<double> amount, double maxAmount);
// Both: checkedAmount(readAmount(text), maxAmount).
std::optional<double> parseAmount(const QString& text, double maxAmount);
// UI text 1968 with the maximum in its placeholder.
MoneyRefusal amountRefusal(double maxAmount);
// UI text 3082 (this financial year is locked).
MoneyRefusal lockedYearRefusal();
// Whole numbers as the editor reads them: numeric and equal to itself rounded.
bool isWholeNumber(const QString& text);
// The declared size of a column of Accountancy as the main database reports it (0: no declared size).
int accountancyFieldSize(db::Database& database, const QString& column);
// The number of a cheque, standing order or credit card: numeric, not below 0, and a whole number of
// the stored range once rounded. Nothing when the text is no such number.
std::optional<double> chequeNumberValue(const QString& text);
// "00123" and "7.0" read 123 and 7; blank is the empty text. The text must pass isWholeNumber.
QString manualReceiptValue(const QString& text);

// The input checks in their fixed order; the first failure is returned. The locked-year rule is
// the save's, since it depends on the stored row. The amount and a number box (cheque or card number
// and bank fields under the means as read, manual receipt, book) that still hold what the draft's row
// held when read (asRead) are not judged: the save leaves them as stored.
std::optional<MoneyRefusal> validateMoneyRecord(const MoneyDraft& draft, const MoneyRules& rules);

// Adds or changes one row in one transaction (a savepoint inside a caller's transaction, so that a
// bulk writer can store many rows all or nothing). For an existing row the scope is narrowed from
// the stored row: a row with a receipt number (other than a commitment) or a transfer row changes
// only the fields of its scope. Refuses with MoneyRefused, writing nothing, when the stored row is
// deleted or missing, or when the stored or the pending row lies in a locked year. A row changed or
// deleted since the draft's asRead was read is refused with mdlDB::RowChanged, writing nothing. A draft that
// fails validateMoneyRecord is refused too. Database failures throw db::DbError and write nothing.
// Returns the row's AccountancyID.
qint64 saveMoneyRecord(db::Database& database, const MoneyDraft& draft, const MoneyRules& rules);
// Many new or changed rows in one transaction, all or nothing, in order. progress (when given)
// hears the number of rows stored so far; after a refusal that number names the refused row's
// place (its index).
std::vector<qint64> saveMoneyRecords(db::Database& database, const std::vector<MoneyDraft>& drafts,
    const MoneyRules& rules, const std::function<void(size_t stored)>& progress = {});

// The state of a stored row that decides how the editor shows it.
struct MoneyRowState
{
    bool deleted = false;
    bool lockedYear = false;
    QString receiptNumber; // AutoReceiptID; empty when none
    EditScope scope = EditScope::Full;
    // TransactionID names no type (a number written by another program, or beyond a whole number):
    // the program cannot tell which fields such a row uses, so the save keeps every field but the
    // comment, manual receipt, book and proof as stored (scope Receipt).
    bool unknownType = false;
    QString storedType; // TransactionID as stored, for a type that names none
};

struct LoadedMoneyRecord
{
    MoneyDraft draft;
    MoneyRowState state;
    // TransactionDate, PayDate and CheckExpirationDate as stored, by column, for the editor's boxes.
    QMap<QString, QVariant> storedDates;
    // Amount, PaymentTypeID and BankID as stored where they hold a text that reads as no number, or a
    // Null where the row's type holds a value (an amount; a payment's means and fund), by column: the
    // draft holds no amount and the default means and fund in their place.
    QMap<QString, QVariant> unreadNumbers;
};

// Reads a row into a draft; MoneyRefused (no such row) when it is missing.
LoadedMoneyRecord loadMoneyRecord(db::Database& database, qint64 recordId, const MoneyRules& rules);

} // namespace ledger
