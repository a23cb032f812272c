#include "listwindows.h"

#include "accounts/accountswindows.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/dictionary.h"
#include "core/globals.h"
#include "core/mdlmain.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "honours/frmmngaliyotforall.h"
#include "ledger/frmaccountacy.h"
#include "ledger/frmproducereceipts.h"
#include "members/frmmemberslist.h"
#include "members/programservices.h"
#include "platform/db/database.h"
#include "seats/frmmngseats.h"
#include "seats/seatrecord.h"
#include "ui/frmmain.h"
#include "ui/listwindowadapter.h"

#include <QApplication>
#include <QTimer>

#include <map>

namespace {
using enum CommandID;
// What failed, in the UI language.
constexpr int kWindowNotReady = 4190;

// The member's money card. The list keeps one dictionary per member for the whole run, into which
// the card's dialogs put the keys of the rows they add.
void openMoneyCard(
    const clsAppConf& conf, db::Database& database, QWidget* owner, long long memberId, const QString& caption)
{
    static std::map<long long, Dictionary> actionsOfMembers;
    QString name;
    db::Recordset member
        = database.OpenSnapshot(QStringLiteral("SELECT Family, FirstName FROM Members WHERE MemberID=?"), { memberId });
    if (!member.Eof())
        name = member.text(0) + u' ' + member.text(1);
    // The card opens a row in the ledger's record editor.
    accounts::openMoneyCard(conf, database, owner, int(memberId), name, caption, &actionsOfMembers[memberId],
        [&conf, &database](const QString& recordId, bool lockMember) {
            return frmAccountacy::viewAccRecordEx(conf, database, recordId, lockMember, QApplication::activeWindow());
        });
}

// The four list windows under the list-window protocol. Each shows the bars of its view (see
// listWindowBars) and is loaded and unloaded alike; what differs is where its column sets live and
// what its list does on load. A window whose column sets are the configuration's is given the
// configuration when it is made.

// The members list: its column sets are the configuration's; the commands of other subsystems
// (honours, money card, seats) open their windows from here.
class MembersListWindow final : public ListWindowAdapter<frmMembersList>
{
public:
    MembersListWindow(frmMain& main, clsAppConf& conf, db::Database& database)
        : ListWindowAdapter(
            main, ViewType::Members, new frmMembersList(conf, membersview::programContext(conf, database)))
        , m_conf(conf)
        , m_db(database)
    {
        membersview::useProgramFilter(*m_list, m_conf, m_db);
        m_list->openOtherWindow = [this](CommandID command, long long memberId, const QString& caption) {
            if (command == ID_MANAGE_ACCOUNTANCYBALANCE || command == ID_TB_ACCOUNTSTATUS)
                openMoneyCard(m_conf, m_db, &this->main(), memberId, caption);
            else if (command == ID_MANAGE_MEMBERSALIOT || command == ID_TB_MNGALYANDKIB)
                honoursview::openMemberHonours(m_conf, m_db, &this->main(), memberId, caption);
            else if (command == ID_TB_MEMBERSEATS)
                openMemberSeats(this->main(), m_conf, int(memberId));
        };
    }

    ColumnList* AvColumns() override { return &m_conf.m_oMembersAvCol; }
    ColumnList* SelColumns() override { return &m_conf.m_oMembersSelCol; }
    ColumnList DefaultColumns() override { return m_conf.m_oMembersDefSelCol; }
    ColumnList ColumnsTitles() override
    {
        ColumnList titles;
        for (const auto& [key, caption] : m_list->ColumnsTitles())
            titles.add(key, caption);
        return titles;
    }
    void ApplyRColInfo(bool changedColumnsList) override
    {
        if (changedColumnsList)
            mdlDB::DeleteReportControlSettings();
        m_list->ApplyRColInfo(changedColumnsList, SelColumns()->keys());
    }
    mdlDB::Filter* CurrentFilter() override { return &m_conf.m_oMembersFilter; }

private:
    void loadList() override
    {
        m_list->ApplyRColInfo(false, m_conf.m_oMembersSelCol.keys());
        m_list->LoadData(false);
    }

    clsAppConf& m_conf;
    db::Database& m_db;
};

// The accountancy ledger: its column sets are the configuration's; status pane 5 shows the balance
// of the rows listed.
class LedgerListWindow final : public ListWindowAdapter<frmAccountacy>
{
public:
    LedgerListWindow(frmMain& main, clsAppConf& conf, db::Database& database)
        : ListWindowAdapter(main, ViewType::Accountancy, new frmAccountacy(conf, database))
        , m_conf(conf)
    {
        QObject::connect(m_list, &frmAccountacy::balanceChanged, m_list,
            [this](const QString& text, int) { this->main().setStatusPaneText(5, text); });
        QObject::connect(m_list, &frmAccountacy::helpRequested, m_list,
            [this](const QString& topic) { this->main().showHelp(topic); });
    }

    ColumnList* AvColumns() override { return &m_conf.m_oAccountacyAvCol; }
    ColumnList* SelColumns() override { return &m_conf.m_oAccountacySelCol; }
    ColumnList DefaultColumns() override { return m_conf.m_oAccountacyDefSelCol; }
    ColumnList ColumnsTitles() override
    {
        ColumnList titles;
        for (const auto& [key, caption] : m_list->ColumnsTitles())
            titles.add(key, caption);
        return titles;
    }
    void ApplyRColInfo(bool changedColumnsList) override { m_list->ApplyRColInfo(changedColumnsList); }
    mdlDB::Filter* CurrentFilter() override { return m_list->CurrentFilter(); }

private:
    clsAppConf& m_conf;
};

// The honours list: it keeps its column sets itself.
class HonoursListWindow final : public ListWindowAdapter<frmMngAliyotForAll>
{
public:
    HonoursListWindow(frmMain& main, clsAppConf& conf, db::Database& database)
        : ListWindowAdapter(main, ViewType::Honours, new frmMngAliyotForAll(honours::programEnv(conf, database)))
        , m_conf(conf)
    {
        QObject::connect(m_list, &frmMngAliyotForAll::helpRequested, m_list,
            [this](const QString& topic) { this->main().showHelp(topic); });
    }

    ColumnList* AvColumns() override { return m_list->AvColumns(); }
    ColumnList* SelColumns() override { return m_list->SelColumns(); }
    ColumnList DefaultColumns() override { return m_conf.m_oAliotDefSelCol; }
    ColumnList ColumnsTitles() override
    {
        ColumnList titles;
        const QMap<QString, QString> map = m_list->ColumnsTitles();
        for (auto it = map.begin(); it != map.end(); ++it)
            titles.add(it.key(), it.value());
        return titles;
    }
    void ApplyRColInfo(bool changedColumnsList) override { m_list->ApplyRColInfo(changedColumnsList); }
    mdlDB::Filter* CurrentFilter() override { return m_list->CurrentFilter(); }

private:
    clsAppConf& m_conf;
};

// The seats list: it keeps its column sets itself, restores its grid layout on load, opens the
// main window's help on F1, and opens all the same when its bars fail.
class SeatsListWindow final : public ListWindowAdapter<frmMngSeats>
{
public:
    SeatsListWindow(frmMain& main, clsAppConf& conf, db::Database& database, const seats::SeatDialogServices& services)
        : ListWindowAdapter(main, ViewType::Seats, new frmMngSeats(conf, database, services))
    {
        QObject::connect(m_list, &frmMngSeats::helpRequested, m_list,
            [this](const QString& topic) { this->main().showHelp(topic); });
    }

    ColumnList* AvColumns() override { return m_list->AvColumns(); }
    ColumnList* SelColumns() override { return m_list->SelColumns(); }
    ColumnList DefaultColumns() override { return m_list->DefaultColumns(); }
    ColumnList ColumnsTitles() override { return m_list->ColumnsTitles(); }
    void ApplyRColInfo(bool changedColumnsList) override { m_list->ApplyRColInfo(changedColumnsList); }
    mdlDB::Filter* CurrentFilter() override { return m_list->CurrentFilter(); }

private:
    void showBars() override
    {
        try {
            ListWindowAdapter::showBars();
        } catch (const std::exception& e) {
            mdlGUI::ShowFailure(kWindowNotReady, e, QStringLiteral("list window: bars"));
        }
    }
    void loadList() override { m_list->load(); }
};

} // namespace

void openMemberSeats(frmMain& main, clsAppConf& conf, int memberId)
{
    conf.m_oSeatFilter = seats::memberSeatFilter(memberId);
    QTimer::singleShot(0, &main, [main = &main] { main->viewSeats(); });
}

void registerSeatsListWindow(
    std::function<clsAppConf&()> conf, std::function<db::Database&()> database, seats::SeatDialogServices services)
{
    frmMain::registerListWindow(
        ViewType::Seats, [conf = std::move(conf), database = std::move(database), services](frmMain& main) {
            return std::make_unique<SeatsListWindow>(main, conf(), database(), services);
        });
}

void registerListWindows()
{
    // The configuration and the main database are the program's when a window is made; before
    // start-up loaded them, making a window fails with the cause, which the main window tells.
    frmMain::registerListWindow(ViewType::Members, [](frmMain& main) {
        return std::make_unique<MembersListWindow>(main, appconf::programConf(), mdlDB::mainDatabase());
    });
    frmMain::registerListWindow(ViewType::Honours, [](frmMain& main) {
        return std::make_unique<HonoursListWindow>(main, appconf::programConf(), mdlDB::mainDatabase());
    });
    registerSeatsListWindow(appconf::programConf, mdlDB::mainDatabase, seats::programSeatServices());
    frmMain::registerListWindow(ViewType::Accountancy, [](frmMain& main) {
        return std::make_unique<LedgerListWindow>(main, appconf::programConf(), mdlDB::mainDatabase());
    });
    // The ledger opens the bulk dialogs of the member accounts.
    frmAccountacy::setBulkDialogs(accounts::openPersonalDuty, accounts::openPersonalCredit);
    // The ledger opens the receipts dialog on the program's main and reports databases.
    frmAccountacy::setReceiptsDialog([](clsAppConf& conf, ReportType type, QWidget* parent) {
        frmProduceReceipts dialog(conf, gdbMain, gdbReports, parent);
        dialog.m_eReceiptReportType = type;
        dialog.exec();
    });
}
