#include "accounts/accountswindows.h"

#include "accounts/frmmembermoneycard.h"
#include "accounts/frmpersonalcredit.h"
#include "accounts/frmpersonalduty.h"

namespace accounts {

void openMoneyCard(const clsAppConf& conf, QWidget* owner, int memberId, const QString& memberName,
    const QString& title, Dictionary* actions, RecordEditorOpener openRecord)
{
    frmMemberMoneyCard card(conf, owner);
    card.actionsDict = actions;
    card.openRecord = std::move(openRecord);
    card.SetMember(memberId, memberName, title);
    card.exec();
}

bool openPersonalDuty(const clsAppConf& conf, QWidget* owner)
{
    frmPersonalDuty dialog(conf, owner);
    dialog.exec();
    return dialog.m_bIsChanged;
}

bool openPersonalCredit(const clsAppConf& conf, QWidget* owner)
{
    frmPersonalCredit dialog(conf, owner);
    dialog.exec();
    return dialog.m_bIsChanged;
}

} // namespace accounts
