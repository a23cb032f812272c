/*
 * Turns what the entry dialogs collected into ledger drafts and passes them to
 * ledger::saveMoneyRecords. A bulk run goes through validateBulk first, then bulkChargeDrafts or
 * bulkCreditDrafts, then saveBulkRows; the combined dialog's rows come from combinedDrafts. The
 * builders touch no database and hold no state, so the limits and year locks arrive with the
 * MoneyRules argument.
 */
#include "accounts/memberentries.h"

#include "core/texts.h"
#include "core/vbconv.h"
#include "platform/db/database.h"

namespace accounts {

std::vector<ledger::MoneyDraft> combinedDrafts(const ledger::MoneyDraft& payment, const QString& reason)
{
    ledger::MoneyDraft commitment;
    commitment.transactionType = TransactionType::MemDebit;
    commitment.memberId = payment.memberId;
    commitment.memberName = payment.memberName;
    commitment.amount = payment.amount;
    commitment.comment = reason;
    commitment.transactionDate = payment.payDate;
    // Only MemFee maps to Dues; every other payment type falls through to Donation.
    commitment.kind = payment.transactionType == TransactionType::MemFee ? ledger::CommitmentKind::Dues
                                                                         : ledger::CommitmentKind::Donation;
    commitment.subType = payment.subType;
    return { payment, commitment };
}

std::vector<qint64> saveMemberEntries(
    db::Database& database, const std::vector<ledger::MoneyDraft>& drafts, const ledger::MoneyRules& rules)
{
    return ledger::saveMoneyRecords(database, drafts, rules);
}

// The first failing check wins, so a bad amount is reported even when no member is marked either.
std::optional<BulkRefusal> validateBulk(
    std::optional<double> amount, const QDate& date, size_t memberCount, const ledger::MoneyRules& rules)
{
    if (!ledger::checkedAmount(amount, rules.maxAmount))
        return BulkRefusal { ledger::amountRefusal(rules.maxAmount), BulkField::Amount };
    if (memberCount == 0) {
        ledger::MoneyRefusal none { 1950, ledger::MoneyField::Member, mdlParashot::GetResString(1950) };
        return BulkRefusal { none, BulkField::Members };
    }
    // isYearLocked may be unset, in which case no year counts as locked here. The lock refusal
    // names no field, so it moves no focus.
    if (rules.isYearLocked && rules.isYearLocked(date.year()))
        return BulkRefusal { ledger::lockedYearRefusal(), BulkField::None };
    return std::nullopt;
}

double bulkChargeAmount(double amount, double discountPercent, bool applyDiscount)
{
    double value = amount;
    // 250 at 10 percent gives 250 - 2.5 * 10 = 225. A percent of 0 or below leaves the amount
    // whole, and one above 100 makes it negative, which bulkChargeDrafts skips.
    if (applyDiscount && discountPercent > 0)
        value = amount - (amount / 100) * discountPercent;
    return vb::Round(value, 2);
}

namespace {

ledger::MoneyDraft memberRow(const BulkMember& member, TransactionType type)
{
    ledger::MoneyDraft row;
    row.transactionType = type;
    row.memberId = member.memberId;
    row.memberName = member.name;
    return row;
}

} // namespace

std::vector<ledger::MoneyDraft> bulkChargeDrafts(const BulkChargeDraft& draft, const ledger::MoneyRules& rules)
{
    // The fallback to 0 matters only for a draft that did not pass validateBulk: every row is then
    // skipped below.
    const double amount = ledger::checkedAmount(draft.amount, rules.maxAmount).value_or(0);
    std::vector<ledger::MoneyDraft> rows;
    rows.reserve(draft.members.size());
    for (const BulkMember& member : draft.members) {
        const double own = bulkChargeAmount(amount, member.discountPercent, draft.applyDiscount);
        if (own <= 0)
            continue; // a discount of the whole amount: nothing to charge
        ledger::MoneyDraft row = memberRow(member, TransactionType::MemDebit);
        row.amount = own;
        row.transactionDate = draft.chargeDate;
        row.comment = draft.comment;
        row.kind = draft.kind;
        row.subType = draft.subType;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<ledger::MoneyDraft> bulkCreditDrafts(const BulkCreditDraft& draft, const ledger::MoneyRules& rules)
{
    const double amount = ledger::checkedAmount(draft.amount, rules.maxAmount).value_or(0);
    // A reason of spaces alone counts as blank; any other reason is stored untrimmed.
    const QString comment = draft.comment.trimmed().isEmpty() ? draft.typeCaption : draft.comment;
    std::vector<ledger::MoneyDraft> rows;
    rows.reserve(draft.members.size());
    // Unlike the charges, no member is skipped, so the result has one row per member and an amount
    // of 0 would be kept. This relies on validateBulk having run.
    for (const BulkMember& member : draft.members) {
        ledger::MoneyDraft row = memberRow(member, draft.transactionType);
        row.amount = amount;
        row.payDate = draft.payDate;
        row.dueDate = draft.payDate;
        row.paymentMeans = ledger::pmCash;
        row.fund = draft.fund;
        row.comment = comment;
        row.subType = draft.subType;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<qint64> saveBulkRows(db::Database& database, const std::vector<ledger::MoneyDraft>& rows,
    const ledger::MoneyRules& rules, const std::function<void(int)>& progress)
{
    size_t stored = 0;
    try {
        return ledger::saveMoneyRecords(database, rows, rules, [&](size_t count) {
            // Recorded even without a progress callback, because the handler below uses the count
            // as an index.
            stored = count;
            if (progress)
                progress(int(count));
        });
    } catch (const ledger::MoneyRefused& refused) {
        // The rows before the refused one were stored; the refused row is the next.
        ledger::MoneyRefusal named = refused.refusal();
        // With 2 rows counted, rows[2] is the third row and gives the name. The bound check covers
        // a count equal to the size, as with an empty list. The text id and field of the refusal
        // stay unchanged.
        if (stored < rows.size())
            named.message += QStringLiteral(" (") + rows[stored].memberName + u')';
        throw ledger::MoneyRefused(named);
    }
}

} // namespace accounts
