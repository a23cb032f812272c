#include "programwindowsfixture.h"

#include "app/listwindows.h"
#include "config/clsappconf.h"
#include "core/inifilewrapper.h"
#include "tests/support/fulldisk.h"
#include "tests/support/testconf.h"
#include "tests/support/writeprotection.h"
#include "tests/ui/screenshot.h"
#include "ui/commandbars.h"
#include "ui/commandids.h"
#include "ui/frmmain.h"
#include "ui/gridcontrol.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTextStream>
#include <QToolBar>
#include <QToolTip>

#include <algorithm>
#include <map>
#include <vector>

namespace {
using enum CommandID;

// What a list window shows of itself in the main window once it is open.
struct ListWindowRow
{
    const char* name;
    CommandID viewCommand;
    ViewType viewType;
    CommandID popup;
    std::vector<CommandID> buttons;
    std::vector<int> tooltipTexts; // of the buttons, in their order
};

const std::vector<ListWindowRow>& listWindowRows()
{
    static const std::vector<ListWindowRow> rows {
        { "members", ID_VIEW_MEMBERS, ViewType::Members, ID_MEMBERS,
            { ID_TB_ADDMEMBER, ID_TB_EDITMEMBER, ID_TB_DELETEMEMBER, ID_TB_MNGALYANDKIB, ID_TB_EVENTS, ID_TB_YAHRZEIT,
                ID_TB_MEMBERSEATS, ID_TB_GROUPING, ID_TB_ACCOUNTSTATUS, ID_TB_EMAIL },
            { 407, 406, 1517, 412, 402, 403, 3256, 2531, 411, 506 } },
        { "ledger", ID_VIEW_ACCOUNTANCY, ViewType::Accountancy, ID_ACCOUNTANCY,
            { ID_TB_ADDACCOUNTANCY, ID_TB_VIEWACCOUNTANCY, ID_TB_DELETEACCOUNTANCY }, { 1980, 1979, 1922 } },
        { "honours", ID_VIEW_ALYIAHISTORY, ViewType::Honours, ID_ALYIOT,
            { ID_TB_ADDALIYA, ID_TB_ADDKIBBUD, ID_TB_EDITALYIAORKIBUD, ID_TB_DELALIYAORKIBBUD },
            { 702, 703, 1940, 704 } },
        { "seats", ID_VIEW_SEATS, ViewType::Seats, ID_SEATS, { ID_TB_ADDSEAT, ID_TB_REMOVESEAT, ID_TB_EDITSEAT },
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

// The Hebrew letters, alef to tav.
bool hasHebrewLetters(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c >= QChar(0x05D0) && c <= QChar(0x05EA); });
}

// The tooltip shown while the mouse rests on a widget: the tip the toolkit opens for it.
QString hoverTooltip(QWidget& widget)
{
    const QPoint centre = widget.rect().center();
    QHelpEvent hover(QEvent::ToolTip, centre, widget.mapToGlobal(centre));
    QApplication::sendEvent(&widget, &hover);
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* tip = qobject_cast<QLabel*>(window); tip && tip->objectName() == "qtooltip_label" && tip->isVisible())
            return tip->text();
    return QString();
}

const CommandID kListPopups[] = { ID_ACCOUNTANCY, ID_MEMBERS, ID_ALYIOT, ID_SEATS };
const QList<CommandID> kStaticButtons { ID_SELECTCOLUMNS, ID_REPORTWIZARD, ID_TB_FILTER, ID_TB_HELP };

class ListWindowsTest : public ProgramWindowsTest
{
protected:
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

    // The screen around the main window, with whatever shows over it (a tooltip), as a person sees it.
    static void recordScreen(frmMain& main, const QString& name)
    {
        const QString folder = qEnvironmentVariable("TAMREL_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QCoreApplication::processEvents();
        const QRect frame = main.frameGeometry();
        main.screen()
            ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
            .save(folder + u'/' + name + QStringLiteral(".png"));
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
            ASSERT_EQ(row.tooltipTexts.size(), row.buttons.size());
            for (size_t i = 0; i < row.tooltipTexts.size(); ++i)
                EXPECT_EQ(
                    main.commandBars().tooltip(row.buttons[i]).toStdString(), T(row.tooltipTexts[i]).toStdString())
                    << static_cast<int>(row.buttons[i]);
            EXPECT_FALSE(main.commandBars().isChecked(ID_TOOLS_FILTER));
            EXPECT_FALSE(main.commandBars().isChecked(ID_TB_FILTER));
            EXPECT_EQ(main.commandBars().caption(ID_TOOLS_FILTER), T(705));
            if (row.viewType != ViewType::Accountancy) {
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

// A column dragged to another place in any list, with the settings file not writable (read-only, or on
// a full disk), is told once as not stored, naming the file, as the column chooser tells it; the list
// keeps the new order for the run and goes on. The drag once ended the program from the header's
// signal.
TEST_F(ListWindowsTest, AColumnDraggedWhileTheSettingsFileCannotBeWrittenIsToldAsNotStored)
{
    addTwoRowsToEveryList();
    // The honours list shows the columns chosen for it (this configuration was never given its defaults).
    for (int column = 1; column <= 6; ++column)
        g_oAppConf->m_oAliotSelCol.add(QString::number(column));
    frmMain main;
    main.resize(1100, 700);
    main.Form_Load();
    main.show();
    const auto dragEveryList = [&](const QString& ini, const char* way) {
        for (const DeleteKeyRow& row : kDeleteKeyRows) {
            SCOPED_TRACE(std::string(row.name) + ", " + way);
            main.ExecuteCommand(row.viewCommand);
            auto* grid = main.activeListWindow()->widget()->findChild<GridControl*>();
            ASSERT_NE(grid, nullptr);
            QHeaderView* header = grid->view()->horizontalHeader();
            QCoreApplication::processEvents();
            // The first two columns shown, in the order the header shows them.
            QList<int> shown;
            for (int visual = 0; visual < header->count() && shown.size() < 2; ++visual)
                if (!header->isSectionHidden(header->logicalIndex(visual)))
                    shown << header->logicalIndex(visual);
            ASSERT_EQ(shown.size(), 2);
            const int first = shown[0];
            const int second = shown[1];
            const int secondPlace = header->visualIndex(second);
            const QPoint from = QPoint(header->sectionViewportPosition(first) + header->sectionSize(first) / 2, 5);
            // Three quarters into the next column, beyond its middle, whichever way the header runs.
            const int into = header->sectionSize(second) * 3 / 4;
            const QPoint to = QPoint(header->sectionViewportPosition(second)
                    + (header->isRightToLeft() ? header->sectionSize(second) - into : into),
                5);
            m_prompts.clear();
            QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
            for (int step = 1; step <= 8; ++step)
                QTest::mouseMove(header->viewport(), from + (to - from) * step / 8);
            QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, to);
            EXPECT_EQ(header->visualIndex(first), secondPlace) << "the column was dragged";
            ASSERT_EQ(m_prompts.size(), 1);
            EXPECT_TRUE(m_prompts[0].startsWith(mdlGUI::FillPath(T(3957), ini, 1))) << m_prompts[0].toStdString();
            if (row.viewCommand == ID_VIEW_MEMBERS && QString(way) == "read-only")
                screenshotMessage(m_prompts[0],
                    mdlGUI::vbExclamation | mdlGUI::vbMsgBoxRight | mdlGUI::vbMsgBoxRtlReading, T(11),
                    "column-dragged-not-stored");
        }
    };
    {
        const testsupport::WriteProtection readOnly(m_ini.filePath());
        if (readOnly.holds())
            dragEveryList(m_ini.filePath(), "read-only");
    }
    const QString full = m_dir.filePath("full");
    const testsupport::FullDisk disk(full, { { "Tamrel.ini", "[General]\r\n" } });
    if (!disk.holds())
        GTEST_SKIP() << "no full disk can be made here (it needs the superuser)";
    m_ini.Initialize(full + "/Tamrel.ini", false, true);
    dragEveryList(full + "/Tamrel.ini", "full disk");
    main.close();
}

// Every button of the toolbar, in every view, says what it does: resting the mouse on it shows a
// Hebrew text of the text table, never the button's code name; the command table leaves no toolbar
// button out.
TEST_F(ListWindowsTest, EveryToolbarButtonShowsWhatItDoesInHebrew)
{
    frmMain main;
    main.resize(1100, 700);
    main.Form_Load();
    main.show();
    QList<CommandID> shown;
    for (const ListWindowRow& row : listWindowRows()) {
        main.ExecuteCommand(row.viewCommand);
        QCoreApplication::processEvents(); // the toolbar places the list's buttons
        QToolBar* toolbar = main.standardToolbar();
        for (QAction* action : toolbar->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            const std::optional<CommandID> id = commandFromNumber(action->data().toInt());
            ASSERT_TRUE(id.has_value());
            const CommandDef* def = findCommand(*id);
            SCOPED_TRACE(std::string(row.name) + ' ' + def->keyName);
            shown << *id;
            QWidget* button = toolbar->widgetForAction(action);
            ASSERT_NE(button, nullptr);
            const QString tip = hoverTooltip(*button);
            EXPECT_GT(def->tooltipTextId, 0);
            EXPECT_EQ(tip.toStdString(), T(def->tooltipTextId).toStdString());
            EXPECT_TRUE(hasHebrewLetters(tip)) << tip.toStdString();
            EXPECT_NE(tip, QString::fromLatin1(def->designCaption));
            EXPECT_NE(tip, QString::fromLatin1(def->keyName));
            if (*id == ID_TB_YAHRZEIT || *id == ID_TB_DELALIYAORKIBBUD)
                recordScreen(main, QStringLiteral("tooltip-") + QString::fromLatin1(row.name));
            QToolTip::hideText();
        }
    }
    for (const CommandDef& def : commandTable()) {
        if (def.place == CommandPlace::StaticToolbarButton || def.place == CommandPlace::ListToolbarButton) {
            EXPECT_TRUE(shown.contains(def.id)) << def.keyName << " is on no toolbar";
        }
    }
    main.close();
}

// The honours list's buttons that add an aliya and another honour, as the toolbar shows them: each has
// an icon of its own, neither a blank page nor the other's, unlike every other button of the bar.
TEST_F(ListWindowsTest, TheButtonsThatAddHonoursShowIconsOfTheirOwn)
{
    frmMain main;
    main.resize(1100, 700);
    main.Form_Load();
    main.show();
    main.ExecuteCommand(ID_VIEW_ALYIAHISTORY);
    QCoreApplication::processEvents(); // the toolbar places the list's buttons
    QToolBar* toolbar = main.standardToolbar();
    const QSize size = toolbar->iconSize();
    const auto picture = [size](const QIcon& icon) { return icon.pixmap(size).toImage(); };
    const QImage blankPage = picture(QApplication::style()->standardIcon(QStyle::SP_FileIcon));
    std::map<CommandID, QImage> shown;
    for (QAction* action : toolbar->actions())
        if (!action->isSeparator() && action->isVisible())
            shown[*commandFromNumber(action->data().toInt())] = picture(action->icon());
    for (const CommandID id : { ID_TB_ADDALIYA, ID_TB_ADDKIBBUD }) {
        SCOPED_TRACE(findCommand(id)->keyName);
        ASSERT_TRUE(shown.count(id));
        EXPECT_FALSE(shown[id].isNull());
        EXPECT_NE(shown[id], blankPage);
        for (const auto& [other, image] : shown) {
            if (other != id) {
                EXPECT_NE(shown[id], image) << "the same icon as " << findCommand(other)->keyName;
            }
        }
    }
    record(main, QStringLiteral("honours-toolbar-icons"));
    main.close();
}

// The members list's seats button asks the main window, through the list windows it registered, for
// the seats view, which lists the seats of the member in focus alone.
TEST_F(ListWindowsTest, TheMembersSeatsButtonOpensTheSeatsOfTheMemberInFocus)
{
    addTwoRowsToEveryList();
    db::Recordset seatless = gdbMain->OpenSnapshot(
        QStringLiteral("Select MemberID from Members where MemberID not in (Select MemID from Seat)"));
    for (int seat = 20; !seatless.Eof(); seatless.MoveNext(), ++seat)
        gdbMain->Execute(QStringLiteral("Insert Into Seat (lng2, MemID, YearID, HolidayID, MinyanID, Hall_ID, lng1, "
                                        "SeatID) Values (1, ?, 5784, -1, 0, 2, 3, ?)"),
            { seatless.value(0), seat });
    frmMain main;
    main.resize(1100, 700);
    main.Form_Load();
    main.show();
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        main.ExecuteCommand(ID_VIEW_MEMBERS);
        auto* members = main.activeListWindow()->widget()->findChild<GridControl*>();
        ASSERT_NE(members, nullptr);
        ASSERT_EQ(members->rowCount(), 3);
        members->setFocusedRow(row);
        const QVariant memberId = members->rowValue(row, 0);
        const int seats = gdbMain->OpenSnapshot(QStringLiteral("Select Count(*) from Seat where MemID=?"), { memberId })
                              .value(0)
                              .toInt();

        main.ExecuteCommand(ID_TB_MEMBERSEATS);
        QCoreApplication::processEvents(); // the view opens once the command has ended
        ASSERT_EQ(main.activeViewType(), ViewType::Seats);
        auto* list = main.activeListWindow()->widget()->findChild<GridControl*>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->rowCount(), seats);
        EXPECT_TRUE(main.activeListWindow()->IsFiltered());
    }
    main.close();
}

// A list whose column sets are the configuration's is not opened before start-up loaded the
// configuration: the main window tells the failure with its cause and stays on the view it had,
// instead of showing a list without its columns.
TEST_F(ListWindowsTest, AListOfTheConfigurationsColumnsIsNotOpenedWithoutIt)
{
    // The seats list, the view the main window stays on, is given a configuration of its own.
    testsupport::TestConf seatsConf;
    registerSeatsListWindow(
        [&seatsConf]() -> clsAppConf& { return *seatsConf; }, mdlDB::mainDatabase, seats::programSeatServices());
    frmMain main;
    main.resize(1100, 700);
    main.Form_Load();
    main.show();
    main.ExecuteCommand(ID_VIEW_SEATS);
    ASSERT_EQ(main.activeViewType(), ViewType::Seats);
    std::unique_ptr<clsAppConf> loaded = std::move(g_oAppConf);
    for (const ListWindowRow& row : listWindowRows()) {
        if (row.viewType == ViewType::Seats)
            continue;
        SCOPED_TRACE(row.name);
        m_prompts.clear();
        main.ExecuteCommand(row.viewCommand);
        EXPECT_EQ(main.activeViewType(), ViewType::Seats);
        ASSERT_EQ(m_prompts.size(), 1);
        EXPECT_TRUE(m_prompts.first().startsWith(T(4191))) << m_prompts.first().toStdString();
        EXPECT_TRUE(m_prompts.first().contains(QStringLiteral("The configuration is not loaded.")))
            << m_prompts.first().toStdString();
    }
    g_oAppConf = std::move(loaded);
    main.close();
}
