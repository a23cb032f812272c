#pragma once

#include "ledger/moneyrecord.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace db {
class Database;
}

// The money rows that the member money card's dialogs and the two bulk dialogs add, as drafts of
// the ledger's money records: what each dialog writes, checked and stored by the ledger's rules,
// always all rows of one action in one transaction.
namespace accounts {

// The commitment and the payment that the combined dialog adds for one payment draft: the payment
// first, then a MemDebit of the same member, name, amount and sub type, dated the payment day, of
// kind Dues for a MemFee and Donation for a MemPayment. reason is the text the user typed (the
// commitment keeps it as typed, also when it is blank).
std::vector<ledger::MoneyDraft> combinedDrafts(const ledger::MoneyDraft& payment, const QString& reason);

// Stores the drafts of one action all or nothing and returns the AccountancyID of each new row, in
// order. Refusals throw ledger::MoneyRefused, database failures db::DbError; either way nothing is
// stored.
std::vector<qint64> saveMemberEntries(
    db::Database& database, const std::vector<ledger::MoneyDraft>& drafts, const ledger::MoneyRules& rules);

// One member marked in a bulk dialog.
struct BulkMember
{
    int memberId = 0;
    QString name; // the line's text, as the list shows it
    double discountPercent = 0; // Members.Percent
};

// What the bulk charges dialog writes: one MemDebit per marked member.
struct BulkChargeDraft
{
    std::optional<double> amount; // read once from the typed text by ledger::readAmount
    QDate chargeDate;
    QString comment;
    QVariant subType; // Null: none chosen
    ledger::CommitmentKind kind = ledger::CommitmentKind::Donation;
    bool applyDiscount = false; // reduce each amount by the member's discount percent
    std::vector<BulkMember> members;
};

// What the bulk credits dialog writes: one MemPayment or MemFee in cash per marked member.
struct BulkCreditDraft
{
    std::optional<double> amount; // read once from the typed text by ledger::readAmount
    TransactionType transactionType = TransactionType::MemPayment; // MemPayment or MemFee
    QString typeCaption; // the shown text of the type, the comment when the reason is blank
    QDate payDate;
    QString comment;
    QVariant subType;
    int fund = 0;
    std::vector<BulkMember> members;
};

// Where a refusal of the bulk dialogs puts the focus.
enum class BulkField { None, Amount, Members };

struct BulkRefusal
{
    ledger::MoneyRefusal refusal;
    BulkField field = BulkField::None;
};

// The checks before a bulk run, in order: the amount rule (UI text 1968), at least one marked
// member (UI text 1950), the date's year open (UI text 3082).
std::optional<BulkRefusal> validateBulk(
    std::optional<double> amount, const QDate& date, size_t memberCount, const ledger::MoneyRules& rules);

// The member's amount of a bulk charge: the amount less the member's discount when asked for,
// rounded to the cent; 0 or less means no row for that member.
double bulkChargeAmount(double amount, double discountPercent, bool applyDiscount);

// The rows of a bulk run, one per member that gets one, in list order. The draft must have passed
// validateBulk.
std::vector<ledger::MoneyDraft> bulkChargeDrafts(const BulkChargeDraft& draft, const ledger::MoneyRules& rules);
std::vector<ledger::MoneyDraft> bulkCreditDrafts(const BulkCreditDraft& draft, const ledger::MoneyRules& rules);

// Stores the rows of a bulk run in one transaction: all of them or, after any refusal or failure,
// none. A refused row refuses the run with ledger::MoneyRefused whose message names the member.
// progress (when given) hears the number of rows stored so far.
std::vector<qint64> saveBulkRows(db::Database& database, const std::vector<ledger::MoneyDraft>& rows,
    const ledger::MoneyRules& rules, const std::function<void(int)>& progress = {});

} // namespace accounts
