#include "tests/members/programfixture.h"

#include "app/listwindows.h"
#include "config/clsappconf.h"
#include "core/inifilewrapper.h"
#include "tests/ui/screenshot.h"
#include "ui/commandbars.h"
#include "ui/commandids.h"
#include "ui/frmmain.h"
#include "ui/gridcontrol.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTextStream>
#include <QToolBar>

#include <vector>

namespace {
using enum CommandID;

// What a list window shows of itself in the main window once it is open.
struct ListWindowRow
{
    const char* name;
    CommandID viewCommand;
    int viewType;
    CommandID popup;
    std::vector<CommandID> buttons;
    std::vector<int> tooltipTexts; // empty: the buttons keep the main window's tooltips
};

const std::vector<ListWindowRow>& listWindowRows()
{
    static const std::vector<ListWindowRow> rows {
        { "members", ID_VIEW_MEMBERS, vtMembers, ID_MEMBERS,
            { ID_TB_ADDMEMBER, ID_TB_EDITMEMBER, ID_TB_DELETEMEMBER, ID_TB_MNGALYANDKIB, ID_TB_EVENTS, ID_TB_YAHRZEIT,
                ID_TB_MEMBERSEATS, ID_TB_GROUPING, ID_TB_ACCOUNTSTATUS, ID_TB_EMAIL },
            {} },
        { "ledger", ID_VIEW_ACCOUNTANCY, vtAccountancy, ID_ACCOUNTANCY,
            { ID_TB_ADDACCOUNTANCY, ID_TB_VIEWACCOUNTANCY, ID_TB_DELETEACCOUNTANCY }, { 1980, 1979, 1922 } },
        { "honours", ID_VIEW_ALYIAHISTORY, vtHonours, ID_ALYIOT,
            { ID_TB_ADDALIYA, ID_TB_ADDKIBBUD, ID_TB_EDITALYIAORKIBUD, ID_TB_DELALIYAORKIBBUD }, {} },
        { "seats", ID_VIEW_SEATS, vtSeats, ID_SEATS, { ID_TB_ADDSEAT, ID_TB_REMOVESEAT, ID_TB_EDITSEAT },
            { 3226, 3228, 3227 } },
    };
    return rows;
}

// What the Delete key does in a list: the questions it asks, in order, and the table whose rows it
// deletes (a ledger row is deleted by its flag).
struct DeleteKeyRow
{
    const char* name;
    CommandID viewCommand;
    std::vector<int> questions;
    const char* liveRows;
};

const DeleteKeyRow kDeleteKeyRows[] = {
    { "members", ID_VIEW_MEMBERS, { 1949, 1952 }, "Select Count(*) from Members" },
    { "ledger", ID_VIEW_ACCOUNTANCY, { 1949 }, "Select Count(*) from Accountancy where IsDeleted=0" },
    { "honours", ID_VIEW_ALYIAHISTORY, { 1949 }, "Select Count(*) from AliyotMgmt" },
    { "seats", ID_VIEW_SEATS, { 1949 }, "Select Count(*) from Seat" },
};

const CommandID kListPopups[] = { ID_ACCOUNTANCY, ID_MEMBERS, ID_ALYIOT, ID_SEATS };
const QList<CommandID> kStaticButtons { ID_SELECTCOLUMNS, ID_REPORTWIZARD, ID_TB_FILTER, ID_TB_HELP };

class ListWindowsTest : public MembersProgramTest
{
protected:
    void SetUp() override
    {
        MembersProgramTest::SetUp();
        const QString iniPath = m_dir.filePath("Tamrel.ini");
        QFile(iniPath).open(QIODevice::WriteOnly);
        m_ini.Initialize(iniPath, false, true);
        g_oAppConf = std::make_unique<clsAppConf>(m_ini, gdbMain);
        addMember({ { "FirstName", "Moshe" }, { "Family", "Cohen" } });
        addMember({ { "FirstName", "David" }, { "Family", "Levi" } });
        registerListWindows();
    }
    void TearDown() override
    {
        frmMain::unregisterListWindows();
        g_oAppConf.reset();
        MembersProgramTest::TearDown();
    }

    // Every command's state and the toolbar, one line each, for comparing two builds.
    static QString describe(frmMain& main)
    {
        QString text;
        QTextStream out(&text);
        const CommandBars& bars = main.commandBars();
        for (const CommandDef& def : commandTable())
            out << static_cast<int>(def.id) << ' ' << def.keyName << " caption=" << bars.caption(def.id)
                << " tooltip=" << bars.tooltip(def.id) << " visible=" << bars.isVisible(def.id)
                << " enabled=" << bars.isEnabled(def.id) << " checked=" << bars.isChecked(def.id)
                << " icon=" << static_cast<int>(bars.iconId(def.id)) << '\n';
        out << "toolbar:";
        for (QAction* action : main.standardToolbar()->actions())
            out << ' ' << (action->isSeparator() ? QStringLiteral("|") : action->data().toString());
        out << "\npane1=" << main.statusPaneText(1) << "\npane5=" << main.statusPaneText(5) << '\n';
        return text;
    }

    // At least two rows in every list: a third member with two money rows, two honours and two
    // seats (which keep him from being deleted), every member listed as a regular man.
    void addTwoRowsToEveryList()
    {
        const int holder = addMember({ { "FirstName", "Avi" }, { "Family", "Mizrahi" } });
        gdbMain->Execute(QStringLiteral("Update Members Set MembershipTypeID=0, Gender=-1"));
        for (int i = 0; i < 2; ++i) {
            gdbMain->Execute(QStringLiteral("Insert Into Accountancy (MemberID, TransactionID, Amount, IsDeleted, "
                                            "TransactionDate) Values (?, 5, ?, 0, ?)"),
                { holder, 100 + i, QDateTime(QDate(2024, 1, 10 + i), QTime(0, 0)) });
            gdbMain->Execute(QStringLiteral("Insert Into AliyotMgmt (MemberID, MemberName, ParashaID, AliyaYear, "
                                            "AliyaTypeID, AliyaDate) Values (?, 'Mizrahi Avi', ?, 5784, 2, ?)"),
                { holder, 10 + i, QDateTime(QDate(2023, 12, 16 + 7 * i), QTime(0, 0)) });
            gdbMain->Execute(QStringLiteral("Insert Into Seat (lng2, MemID, YearID, HolidayID, MinyanID, Hall_ID, "
                                            "lng1, SeatID) Values (?, ?, 5784, -1, 0, 2, 3, ?)"),
                { i + 1, holder, 7 + i });
        }
    }

    static void record(frmMain& main, const QString& name)
    {
        const QString folder = qEnvironmentVariable("TAMREL_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        screenshot(main, name);
        QFile file(folder + u'/' + name + QStringLiteral(".txt"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(describe(main).toUtf8());
    }

    static void recordPopup(frmMain& main, CommandID popup, const QString& name)
    {
        if (qEnvironmentVariable("TAMREL_SCREENSHOTS").isEmpty())
            return;
        QMenu* menu = main.commandBars().popup(popup);
        ASSERT_NE(menu, nullptr);
        menu->popup(main.mapToGlobal(QPoint(40, 40)));
        screenshot(*menu, name);
        menu->hide();
    }

    IniFileWrapper m_ini;
};

} // namespace

TEST_F(ListWindowsTest, EachViewShowsOnlyItsOwnMenuAndToolbarButtonsAndTakesThemAwayWhenItCloses)
{
    frmMain main;
    main.resize(1100, 700);
    main.Form_Load();
    main.show();
    // Every view from every other: what the old view showed is gone, the new one's is there.
    for (int round = 0; round < 2; ++round) {
        for (const ListWindowRow& row : listWindowRows()) {
            SCOPED_TRACE(row.name);
            main.ExecuteCommand(row.viewCommand);
            ASSERT_EQ(main.activeViewType(), row.viewType);
            for (CommandID popup : kListPopups)
                EXPECT_EQ(main.commandBars().isVisible(popup), popup == row.popup) << static_cast<int>(popup);
            QList<CommandID> expected = kStaticButtons;
            for (CommandID id : row.buttons)
                expected << id;
            EXPECT_EQ(main.commandBars().controlIds(main.standardToolbar()), expected);
            // The first button of the list opens a group of its own: one separator, before it.
            QList<QAction*> actions = main.standardToolbar()->actions();
            actions.removeIf([](QAction* action) { return !action->isVisible(); });
            ASSERT_EQ(actions.size(), expected.size() + 1);
            EXPECT_TRUE(actions.at(kStaticButtons.size())->isSeparator());
            for (size_t i = 0; i < row.tooltipTexts.size(); ++i)
                EXPECT_EQ(main.commandBars().tooltip(row.buttons[i]), T(row.tooltipTexts[i]))
                    << static_cast<int>(row.buttons[i]);
            EXPECT_FALSE(main.commandBars().isChecked(ID_TOOLS_FILTER));
            EXPECT_FALSE(main.commandBars().isChecked(ID_TB_FILTER));
            EXPECT_EQ(main.commandBars().caption(ID_TOOLS_FILTER), T(705));
            if (row.viewType != vtAccountancy) {
                EXPECT_EQ(main.statusPaneText(5), QString());
            }
            if (round == 0) {
                record(main, QStringLiteral("view-") + QString::fromLatin1(row.name));
                recordPopup(main, row.popup, QStringLiteral("menu-") + QString::fromLatin1(row.name));
            }
        }
    }
    main.close();
}

// One press of Delete in a list, sent to the grid that has the focus as the user's key reaches it,
// asks its questions once and deletes one row on Yes, none on No; the list then shows the rows
// that are left, the next one focused, with no second question.
TEST_F(ListWindowsTest, OneDeleteKeyInAnyListAsksOnceAndDeletesOneRow)
{
    addTwoRowsToEveryList();
    frmMain main;
    main.resize(1100, 700);
    main.Form_Load();
    main.show();
    QApplication::setActiveWindow(&main);
    for (const DeleteKeyRow& row : kDeleteKeyRows) {
        for (const int answer : { mdlGUI::vbNo, mdlGUI::vbYes }) {
            SCOPED_TRACE(std::string(row.name) + (answer == mdlGUI::vbYes ? " yes" : " no"));
            main.ExecuteCommand(row.viewCommand);
            auto* grid = main.activeListWindow()->widget()->findChild<GridControl*>();
            ASSERT_NE(grid, nullptr);
            ASSERT_GE(grid->rowCount(), 2);
            grid->setFocusedRow(0);
            grid->view()->setFocus();
            QCoreApplication::processEvents();
            EXPECT_TRUE(grid->view()->hasFocus());
            const int before = mdlDB::GetLongFromSql(*gdbMain, QString::fromLatin1(row.liveRows));
            m_prompts.clear();
            m_answers.assign(6, answer); // enough for every question of a second round, were there one
            QTest::keyClick(grid->view(), Qt::Key_Delete);
            QStringList asked;
            for (int id : row.questions)
                if (asked.isEmpty() || answer == mdlGUI::vbYes)
                    asked << T(id);
            EXPECT_EQ(m_prompts.join(u'\n').toStdString(), asked.join(u'\n').toStdString());
            const int after = mdlDB::GetLongFromSql(*gdbMain, QString::fromLatin1(row.liveRows));
            EXPECT_EQ(before - after, answer == mdlGUI::vbYes ? 1 : 0);
            EXPECT_EQ(grid->rowCount(), after);
            EXPECT_EQ(grid->focusedRow(), 0);
        }
    }
    main.close();
}
