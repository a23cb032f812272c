#include "accounts/accountswindows.h"

#include "accounts/frmmembermoneycard.h"
#include "accounts/frmpersonalcredit.h"
#include "accounts/frmpersonalduty.h"

namespace accounts {

void openMoneyCard(QWidget* owner, int memberId, const QString& memberName, const QString& title, Dictionary* actions,
    RecordEditorOpener openRecord)
{
    frmMemberMoneyCard card(owner);
    card.actionsDict = actions;
    card.openRecord = std::move(openRecord);
    card.SetMember(memberId, memberName, title);
    card.exec();
}

bool openPersonalDuty(QWidget* owner)
{
    frmPersonalDuty dialog(owner);
    dialog.exec();
    return dialog.m_bIsChanged;
}

bool openPersonalCredit(QWidget* owner)
{
    frmPersonalCredit dialog(owner);
    dialog.exec();
    return dialog.m_bIsChanged;
}

} // namespace accounts
