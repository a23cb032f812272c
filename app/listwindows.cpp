#include "listwindows.h"

#include "accounts/accountswindows.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/dictionary.h"
#include "core/globals.h"
#include "core/mdlmain.h"
#include "core/parashot/parashotlists.h"
#include "core/texts.h"
#include "honours/frmmngaliyotforall.h"
#include "ledger/frmaccountacy.h"
#include "members/frmmemberslist.h"
#include "members/programservices.h"
#include "platform/db/database.h"
#include "seats/frmmngseats.h"
#include "ui/commandbars.h"
#include "ui/frmmain.h"
#include "ui/listwindowsignals.h"

#include <QApplication>
#include <QToolBar>

#include <map>

namespace {
using enum CommandID;

members::MembersContext membersContext() { return membersview::programContext(); }

// The member's money card. The list keeps one dictionary per member for the whole run, into which
// the card's dialogs put the keys of the rows they add.
void openMoneyCard(QWidget* owner, long long memberId, const QString& caption)
{
    static std::map<long long, Dictionary> actionsOfMembers;
    QString name;
    if (gdbMain) {
        db::Recordset member = gdbMain->OpenSnapshot(
            QStringLiteral("SELECT Family, FirstName FROM Members WHERE MemberID=?"), { memberId });
        if (!member.Eof())
            name = mdlDB::strClearNull(member.value(0)) + u' ' + mdlDB::strClearNull(member.value(1));
    }
    // The card opens a row in the ledger's record editor.
    accounts::openMoneyCard(
        owner, int(memberId), name, caption, &actionsOfMembers[memberId], [](const QString& recordId, bool lockMember) {
            return frmAccountacy::viewAccRecordEx(recordId, lockMember, QApplication::activeWindow());
        });
}

// The members list under the list-window protocol: its popup, toolbar buttons, command states,
// row count and column sets go through the main window.
class MembersListWindow final : public IListWindow
{
public:
    explicit MembersListWindow(frmMain& main)
        : m_main(main)
        , m_list(new frmMembersList(membersContext()))
    {
        membersview::useProgramFilter(*m_list);
        m_list->openOtherWindow = [this](CommandID command, long long memberId, const QString& caption) {
            if (command == ID_MANAGE_ACCOUNTANCYBALANCE || command == ID_TB_ACCOUNTSTATUS)
                openMoneyCard(&m_main, memberId, caption);
            else if (command == ID_MANAGE_MEMBERSALIOT || command == ID_TB_MNGALYANDKIB)
                honoursview::openMemberHonours(&m_main, memberId, caption);
            else if (command == ID_TB_MEMBERSEATS)
                openMemberSeats(m_main, int(memberId));
        };
        followListWindow(m_main, m_list, [this] { showCommandStates(); });
    }
    ~MembersListWindow() override { delete m_list; }

    QWidget* widget() override { return m_list; }
    void load() override
    {
        m_main.commandBars().setVisible(ID_MEMBERS, true);
        m_main.ClearMainToolbarNonStaticButtons();
        for (CommandID id : { ID_TB_ADDMEMBER, ID_TB_EDITMEMBER, ID_TB_DELETEMEMBER, ID_TB_MNGALYANDKIB, ID_TB_EVENTS,
                 ID_TB_YAHRZEIT, ID_TB_MEMBERSEATS, ID_TB_GROUPING, ID_TB_ACCOUNTSTATUS, ID_TB_EMAIL })
            m_main.AddButton(m_main.standardToolbar(), 1, id, id == ID_TB_ADDMEMBER, 0);
        m_main.updateFiltersMenu(IsFiltered());
        m_main.updateFiltersTbButton(IsFiltered());
        m_main.setStatusPaneText(5, QString());
        if (g_oAppConf)
            m_list->ApplyRColInfo(false, g_oAppConf->m_oMembersSelCol.keys());
        m_list->LoadData(false);
        showCommandStates();
    }
    void unload() override
    {
        m_list->unload();
        m_main.commandBars().setVisible(ID_MEMBERS, false);
        m_main.ClearMainToolbarNonStaticButtons();
    }
    void LoadData(bool keepSettings) override { m_list->LoadData(keepSettings); }
    void viewFilters(bool bClear) override { m_list->viewFilters(bClear); }
    bool IsFiltered() override { return m_list->IsFiltered(); }
    ColumnList* AvColumns() override { return g_oAppConf ? &g_oAppConf->m_oMembersAvCol : &m_ownAv; }
    ColumnList* SelColumns() override { return g_oAppConf ? &g_oAppConf->m_oMembersSelCol : &m_ownSel; }
    ColumnList DefaultColumns() override { return g_oAppConf ? g_oAppConf->m_oMembersDefSelCol : ColumnList(); }
    ColumnList ColumnsTitles() override
    {
        ColumnList titles;
        for (const auto& [key, caption] : m_list->ColumnsTitles())
            titles.add(key, caption);
        return titles;
    }
    int m_eViewType() const override { return vtMembers; }
    void ApplyRColInfo(bool changedColumnsList) override
    {
        if (changedColumnsList)
            mdlDB::DeleteReportControlSettings(QStringLiteral("*"));
        m_list->ApplyRColInfo(changedColumnsList, SelColumns()->keys());
    }
    QString HelpTopicKey() override { return m_list->HelpTopicKey(); }
    void executeCommand(CommandID id) override { m_list->executeCommand(id); }

private:
    void showCommandStates()
    {
        static const CommandID ids[] = { ID_MEMBERS_ADDNEWMEMBER, ID_MEMBERS_EDITPROFILE, ID_MEMBERS_REMOVEMEMBER,
            ID_MANAGE_MEMBERSALIOT, ID_MANAGE_PERSONALEVENTS, ID_MANAGE_GROUPING, ID_MANAGE_MEMORYDAYS,
            ID_MANAGE_ACCOUNTANCYBALANCE, ID_MEMBERS_SENDEMAILTOMEMBER, ID_MEMBERS_SELECTALL, ID_TB_ADDMEMBER,
            ID_TB_EDITMEMBER, ID_TB_DELETEMEMBER, ID_TB_MNGALYANDKIB, ID_TB_EVENTS, ID_TB_YAHRZEIT, ID_TB_MEMBERSEATS,
            ID_TB_GROUPING, ID_TB_ACCOUNTSTATUS, ID_TB_EMAIL };
        for (CommandID id : ids)
            m_main.commandBars().setEnabled(id, m_list->isCommandEnabled(id));
    }

    frmMain& m_main;
    frmMembersList* m_list;
    ColumnList m_ownAv, m_ownSel;
};

// The accountancy ledger under the list-window protocol.
class LedgerListWindow final : public IListWindow
{
public:
    explicit LedgerListWindow(frmMain& main)
        : m_main(main)
        , m_list(new frmAccountacy)
    {
        QObject::connect(m_list, &frmAccountacy::balanceChanged, m_list,
            [this](const QString& text, int) { m_main.setStatusPaneText(5, text); });
        followListWindow(m_main, m_list, [this] { showCommandStates(); });
    }
    ~LedgerListWindow() override { delete m_list; }

    QWidget* widget() override { return m_list; }
    void load() override
    {
        m_main.commandBars().setVisible(ID_ACCOUNTANCY, true);
        m_main.ClearMainToolbarNonStaticButtons();
        const CommandID buttons[] = { ID_TB_ADDACCOUNTANCY, ID_TB_VIEWACCOUNTANCY, ID_TB_DELETEACCOUNTANCY };
        const int tooltips[] = { 1980, 1979, 1922 };
        for (size_t i = 0; i < std::size(buttons); ++i) {
            m_main.AddButton(m_main.standardToolbar(), 1, buttons[i], i == 0, 0);
            m_main.commandBars().setVisible(buttons[i], true);
            m_main.commandBars().setTooltip(buttons[i], mdlParashot::GetResString(tooltips[i]));
        }
        m_main.updateFiltersMenu(IsFiltered());
        m_main.updateFiltersTbButton(IsFiltered());
        m_list->LoadData(false);
        showCommandStates();
    }
    void unload() override
    {
        m_list->unload();
        m_main.commandBars().setVisible(ID_ACCOUNTANCY, false);
        m_main.ClearMainToolbarNonStaticButtons();
        m_main.setStatusPaneText(5, QString());
    }
    void LoadData(bool keepSettings) override { m_list->LoadData(keepSettings); }
    void viewFilters(bool bClear) override { m_list->viewFilters(bClear); }
    bool IsFiltered() override { return m_list->IsFiltered(); }
    ColumnList* AvColumns() override { return g_oAppConf ? &g_oAppConf->m_oAccountacyAvCol : &m_ownAv; }
    ColumnList* SelColumns() override { return g_oAppConf ? &g_oAppConf->m_oAccountacySelCol : &m_ownSel; }
    ColumnList DefaultColumns() override { return g_oAppConf ? g_oAppConf->m_oAccountacyDefSelCol : ColumnList(); }
    ColumnList ColumnsTitles() override
    {
        ColumnList titles;
        for (const auto& [key, caption] : m_list->ColumnsTitles())
            titles.add(key, caption);
        return titles;
    }
    int m_eViewType() const override { return vtAccountancy; }
    void ApplyRColInfo(bool changedColumnsList) override { m_list->ApplyRColInfo(changedColumnsList); }
    QString HelpTopicKey() override { return m_list->HelpTopicKey(); }
    Dictionary* CurrentFilter() override { return m_list->CurrentFilter(); }
    void executeCommand(CommandID id) override { m_list->executeCommand(id); }

private:
    void showCommandStates()
    {
        for (CommandID id : { ID_ACCOUNTANCY_ADDDUTY, ID_ACCOUNTANCY_UPDATEDUTY, ID_ACCOUNTANCY_REMOVEDUTY,
                 ID_ACCOUNTANCY_PERSONALDUTY, ID_TB_ADDACCOUNTANCY, ID_TB_VIEWACCOUNTANCY, ID_TB_DELETEACCOUNTANCY })
            m_main.commandBars().setEnabled(id, m_list->isCommandEnabled(id));
    }

    frmMain& m_main;
    frmAccountacy* m_list;
    ColumnList m_ownAv, m_ownSel;
};

} // namespace

void registerListWindows()
{
    frmMain::registerListWindow(vtMembers, [](frmMain& main) { return std::make_unique<MembersListWindow>(main); });
    honoursview::registerHonoursListWindow();
    registerSeatsListWindow();
    frmMain::registerListWindow(vtAccountancy, [](frmMain& main) { return std::make_unique<LedgerListWindow>(main); });
    // The ledger opens the bulk dialogs of the member accounts.
    frmAccountacy::setBulkDialogs(accounts::openPersonalDuty, accounts::openPersonalCredit);
}
