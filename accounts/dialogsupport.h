#pragma once

// What the member accounts dialogs share: the money rules and the date they start from, the sizes
// of the stored texts, the display of a refusal and of a help topic, and the opener of a money row.

#include "ledger/moneyrecord.h"

#include <QDate>
#include <QString>

#include <functional>

namespace accounts {

// The money rules the dialogs check and save by, of the configuration they were given: the
// configuration's own by default (ledger::moneyRules), tests set theirs.
using RulesSource = std::function<ledger::MoneyRules(const clsAppConf& conf)>;
RulesSource& moneyRulesSource();

// Today's date as the dialogs start their date pickers; the clock by default, tests fix it.
using TodaySource = std::function<QDate()>;
TodaySource& todaySource();

// The defined sizes of the database's Accountancy text columns, by name; 0 when unknown.
int accountancyFieldSize(db::Database& database, const QString& field);

// Shows a refusal of the money rules as the dialogs do (OK, the right-to-left flags, the program's
// name as title).
void showRefusal(const ledger::MoneyRefusal& refusal);

// The removal list of an activity combo (mdlGUI::FillTransactionTypesList) that leaves the member
// payments that settle commitments, or with offeringOnly the offering alone.
QString activityTypesRemoved(bool offeringOnly = false);

// Opens one money row (AccountancyID as text) in the record editor, the member choice locked, and
// returns true when the row was changed.
using RecordEditorOpener = std::function<bool(const QString& recordId, bool lockMember)>;

} // namespace accounts
