#include "accounts/accountswindows.h"

#include "accounts/frmbulkmoney.h"
#include "accounts/frmmembermoneycard.h"
#include "core/globals.h"
#include "platform/help/htmlhelp.h"

namespace accounts {

namespace {
RecordEditorOpener& editorOpener()
{
    static RecordEditorOpener opener;
    return opener;
}
} // namespace

void setRecordEditorOpener(RecordEditorOpener opener) { editorOpener() = std::move(opener); }
const RecordEditorOpener& recordEditorOpener() { return editorOpener(); }

void showHelpTopic(const QString& topic)
{
    platform::help::HtmlHelp(
        nullptr, g_sHelpFile + QStringLiteral("::/HTML/") + topic, platform::help::HH_DISPLAY_TOPIC, QString());
}

void openMoneyCard(QWidget* owner, int memberId, const QString& memberName, const QString& title, Dictionary* actions)
{
    frmMemberMoneyCard card(owner);
    card.actionsDict = actions;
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
