/*
 * Runs each accounts window as a local modal dialog: exec blocks until it closes, and the bulk
 * functions then hand back its change flag.
 */
#include "accounts/accountswindows.h"

#include "accounts/frmmembermoneycard.h"
#include "accounts/frmpersonalcredit.h"
#include "accounts/frmpersonalduty.h"

namespace accounts {

void openMoneyCard(const clsAppConf& conf, db::Database& database, QWidget* owner, int memberId,
    const QString& memberName, const QString& title, Dictionary* actions, RecordEditorOpener openRecord)
{
    frmMemberMoneyCard card(conf, database, owner);
    // The card gets its dictionary, opener and member before exec, which returns only once it
    // closes.
    card.actionsDict = actions;
    card.openRecord = std::move(openRecord);
    card.SetMember(memberId, memberName, title);
    card.exec();
}

bool openPersonalDuty(const clsAppConf& conf, db::Database& database, QWidget* owner)
{
    frmPersonalDuty dialog(conf, database, owner);
    dialog.exec();
    // Read while the dialog still exists; the result of exec is ignored.
    return dialog.m_bIsChanged;
}

bool openPersonalCredit(const clsAppConf& conf, db::Database& database, QWidget* owner)
{
    frmPersonalCredit dialog(conf, database, owner);
    dialog.exec();
    return dialog.m_bIsChanged;
}

} // namespace accounts
