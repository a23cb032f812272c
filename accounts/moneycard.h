#pragma once

#include "config/clsappconf.h"

#include <QString>

#include <vector>

namespace db {
class Database;
class Recordset;
} // namespace db

// What the member money card shows, without its window: the balance box, the balances per money
// sub type and commitment kind, and the member's rows. Every figure comes from the balance
// functions of the data layer, so the card and the ledger always agree.
namespace accounts {

// The colour of the balance box: green above 0, white at 0, red below 0.
enum class BalanceTone { Positive, Zero, Negative };

struct BalanceBox
{
    QString text; // "1,234.0", "0.0", or "(1,234.5)" for a negative balance
    BalanceTone tone = BalanceTone::Zero;
};

// The box of a balance already rounded to the cent, in the money format "###,##0.0#".
BalanceBox balanceBox(double balance);

// One line of the sub-types grid: a commitment kind within one money sub type.
struct SubTypeBalance
{
    int subType = 0; // 0: rows without a sub type ("other")
    QString name; // the sub type's name
    int kindTextId = 0; // UI text of the kind: 1903 dues, 1902 donation
    double charge = 0; // minus the commitments of the kind (not above 0)
    double credit = 0; // the payments that settle the kind (not below 0)
    double balance = 0; // credit plus charge
};

// The sub types the card lists, in order: 0 (UI text 3094, other), then the configured money sub
// types (entity kind 1) that are not yet in the list.
IdNameDictionary cardSubTypes(const EntityTypesDictionary* configured);

// For each sub type the dues line, then the donation line; a line whose charge and credit are both
// 0 is left out. Each figure is the one GetTransactionSum gives, read for every line in one
// grouped pass over the member's rows.
std::vector<SubTypeBalance> computeSubTypeBalances(
    db::Database& database, int memberId, const IdNameDictionary& subTypes);

// A number of the sub-types grid: at most two decimals, no thousands separators, negative numbers
// in parentheses: 250, 1234.5, (100).
QString subTypeAmountText(double value);

// The tone of a sub-types cell by the value its text stands for (a text in parentheses is negative).
BalanceTone amountTextTone(const QString& text);

// The member's rows that are not deleted, every type, newest AccountancyID first, with the columns
// AccountancyID, TransactionID, Amount, ActionDate (the date the row counts on, as the ledger rule's
// movementDateSql gives it: TransactionDate for a commitment, PayDate for a payment), BankID, Comment.
// Errors reach the caller.
db::Recordset openMemberActions(db::Database& database, int memberId);

} // namespace accounts
