/*
 * Supplies the dialogs with replaceable sources of rules and dates, column sizes that survive a
 * failed lookup, refusal boxes and the lists of activity types to leave out.
 */
#include "accounts/dialogsupport.h"

#include "core/db/ledgerrule.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "platform/db/database.h"

using mdlParashot::T;

namespace accounts {

RulesSource& moneyRulesSource()
{
    // One static object: assigning through the returned reference changes the source for later
    // callers.
    static RulesSource source = [](const clsAppConf& conf) { return ledger::moneyRules(conf); };
    return source;
}

TodaySource& todaySource()
{
    static TodaySource source = [] { return QDate::currentDate(); };
    return source;
}

int accountancyFieldSize(db::Database& database, const QString& field)
{
    try {
        return ledger::accountancyFieldSize(database, field);
    } catch (const std::exception& e) {
        mdlPublic::WriteLog(QStringLiteral("Field size of ") + field + QStringLiteral(": ") + errorDescription(e));
        // A failed lookup is logged and reported as an unknown size, not thrown.
        return 0;
    }
}

void showRefusal(const ledger::MoneyRefusal& refusal)
{
    mdlGUI::MsgBoxEx(refusal.message, mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), T(11));
}

QString activityTypesRemoved(bool offeringOnly)
{
    using mdlDB::LedgerMovement;
    // The predicate names the types to keep: a memberBalanceDelta of 1 stays in the combo, 0 or -1
    // goes on the removal list.
    return offeringOnly ? mdlDB::ledgerTypesOtherThan([](const LedgerMovement& m) { return m.offering; })
                        : mdlDB::ledgerTypesOtherThan([](const LedgerMovement& m) { return m.memberBalanceDelta > 0; });
}

} // namespace accounts
