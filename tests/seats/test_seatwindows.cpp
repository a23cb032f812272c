#include "seatsfixture.h"

#include "app/listwindows.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "platform/db/database.h"
#include "seats/frmaddseat.h"
#include "seats/frmfilterseats.h"
#include "seats/frmmngseats.h"
#include "seats/seatcontrols.h"
#include "tests/support/application.h"
#include "tests/support/gridclick.h"
#include "tests/support/onscreen.h"
#include "tests/support/standin.h"
#include "tests/support/testconf.h"
#include "tests/ui/screenshot.h"
#include "ui/commandbars.h"
#include "ui/commandids.h"
#include "ui/datectl/datetexts.h"
#include "ui/datectl/updown.h"
#include "ui/frmmain.h"
#include "ui/gridcontrol.h"
#include "ui/storedtext.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
using mdlParashot::T;

class SeatWindows : public SeatsTest
{
protected:
    static void SetUpTestSuite()
    {
        testsupport::ensureApp();
        SeatsTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        SeatsTest::SetUp();
        m_moshe = addMember("Moshe", "Cohen", true);
        m_david = addMember("David", "Levi");
        m_yaakov = addMember("Yaakov", "Cohen", false, m_moshe);
    }
    void TearDown() override
    {
        frmMain::unregisterListWindows();
        SeatsTest::TearDown();
    }

    // The seats' rows in the order they were stored, every column as SQL quotes its stored value (its
    // kind shown as well).
    static QString wholeSeatRow()
    {
        QStringList columns;
        for (const auto& row : gdbMain->readRows(QStringLiteral("SELECT name FROM pragma_table_info('Seat')")))
            columns << QStringLiteral("quote([%1])").arg(row.value(0).toString());
        return gdbMain
            ->lookup(QStringLiteral("SELECT group_concat(line, char(10)) FROM (SELECT ")
                + columns.join(QStringLiteral(" || '|' || ")) + QStringLiteral(" AS line FROM Seat ORDER BY rowid)"))
            .value_or(QVariant())
            .toString();
    }

    seats::SeatDialogServices services(QDate today = kElul5784) const
    {
        seats::SeatDialogServices s;
        s.today = [today] { return today; };
        return s;
    }

    // The seats list shown alone, over the configuration's filter of this test.
    std::unique_ptr<frmMngSeats> list()
    {
        auto window = std::make_unique<frmMngSeats>(*m_conf, *gdbMain, services());
        window->load();
        return window;
    }

    static void selectData(QComboBox* combo, int value) { combo->setCurrentIndex(combo->findData(value)); }

    // The seats list given its configuration, as the program gives it at the making of its window.
    void registerSeatsList()
    {
        registerSeatsListWindow(
            [this]() -> clsAppConf& { return *m_conf; }, []() -> db::Database& { return *gdbMain; }, services());
    }

    int m_moshe = 0, m_david = 0, m_yaakov = 0;
    testsupport::TestConf m_conf; // what the windows are given
};
} // namespace

TEST_F(SeatWindows, ANewSeatOpensOnTheYearJustEndedAndIsSaved)
{
    // After Rosh Hashanah 5785 on a weekday, the last Saturday was still in 5784.
    frmAddSeat editor(*gdbMain, services(kAfterRoshHashanah5785));
    editor.loadControls();
    EXPECT_EQ(editor.lblCaption()->text(), T(3247));
    EXPECT_EQ(editor.UpDownYear()->value(), 5784);
    EXPECT_EQ(editor.cboHoliday()->currentData().toInt(), -1);
    EXPECT_EQ(editor.cboHall()->currentIndex(), 0);
    EXPECT_EQ(editor.cboMinian()->currentIndex(), 0);
    EXPECT_EQ(editor.cboMembers()->currentIndex(), -1);
    EXPECT_EQ(editor.txtRow()->maxLength(), 4);

    selectData(editor.cboMembers(), m_david);
    selectData(editor.cboHall(), 3);
    editor.txtRow()->setText("12");
    editor.txtSeat()->setText("4");
    editor.cmdSave()->click();
    EXPECT_TRUE(m_prompts.isEmpty()) << m_prompts.join('\n').toStdString();
    EXPECT_TRUE(editor.m_bIsChanged);
    EXPECT_EQ(editor.m_lngRecID, 1);
    EXPECT_EQ(seatCount("lng2=1 AND MemID=" + QString::number(m_david)
                  + " AND YearID=5784 AND HolidayID=-1 AND Hall_ID=3 AND MinyanID=0 AND lng1=12 AND SeatID=4"),
        1);
}

TEST_F(SeatWindows, EditingGivesAndMovesASeat)
{
    const int id = addSeat(m_moshe, 5784, -1, 1, 2, 3, 7);
    const struct
    {
        const char* name;
        std::function<void(frmAddSeat&)> change;
        int member;
        const char* stored;
    } cases[] = {
        { "unchanged passes its own clash check", [](frmAddSeat&) {}, m_moshe, "Hall_ID=2 AND lng1=3 AND SeatID=7" },
        { "given to another member", [this](frmAddSeat& e) { selectData(e.cboMembers(), m_david); }, m_david,
            "Hall_ID=2 AND lng1=3 AND SeatID=7" },
        { "moved to another hall, row and seat",
            [](frmAddSeat& e) {
                selectData(e.cboHall(), 5);
                e.txtRow()->setText("1");
                e.txtSeat()->setText("2");
            },
            m_david, "Hall_ID=5 AND lng1=1 AND SeatID=2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frmAddSeat editor(*gdbMain, services());
        editor.m_lngRecID = id;
        editor.loadControls();
        EXPECT_EQ(editor.lblCaption()->text(), T(3248));
        c.change(editor);
        editor.cmdSave()->click();
        EXPECT_TRUE(editor.m_bIsChanged);
        EXPECT_EQ(
            seatCount(QStringLiteral("MemID=%1 AND lng2=%2 AND YearID=5784 AND MinyanID=1 AND ").arg(c.member).arg(id)
                + c.stored),
            1);
    }
    EXPECT_EQ(seatCount(), 1);
    EXPECT_TRUE(m_prompts.isEmpty());
}

TEST_F(SeatWindows, EditorLoadsEveryFieldAndChangingTheYearSelectsRegularAgain)
{
    const int id = addSeat(m_david, 5785, -1, 3, 9, 40, 12);
    frmAddSeat editor(*gdbMain, services());
    editor.m_lngRecID = id;
    editor.loadControls();
    EXPECT_EQ(editor.cboMembers()->currentData().toInt(), m_david);
    EXPECT_EQ(editor.cboMinian()->currentData().toInt(), 3);
    EXPECT_EQ(editor.cboHall()->currentData().toInt(), 9);
    EXPECT_EQ(editor.UpDownYear()->value(), 5785);
    EXPECT_EQ(editor.lblHebYear()->text(), datectl::hebrewYearText(5785, true));
    EXPECT_EQ(editor.txtRow()->text(), "40");
    EXPECT_EQ(editor.txtSeat()->text(), "12");
    editor.show();
    screenshot(editor, "seat-editor");
    ASSERT_GT(editor.cboHoliday()->count(), 2);
    editor.cboHoliday()->setCurrentIndex(2);
    editor.UpDownYear()->setValue(5786);
    EXPECT_EQ(editor.cboHoliday()->currentData().toInt(), -1);
}

TEST_F(SeatWindows, ARefusedDuplicateLeavesTheDatabaseUnchanged)
{
    addSeat(m_moshe, 5784, -1, 0, 2, 3, 7);
    frmAddSeat editor(*gdbMain, services());
    editor.loadControls();
    selectData(editor.cboMembers(), m_david);
    selectData(editor.cboHall(), 2);
    editor.txtRow()->setText("3");
    editor.txtSeat()->setText("7");
    editor.cmdSave()->click();
    EXPECT_EQ(m_prompts, QStringList({ mdlGUI::FillSubject(T(3253), "Cohen Moshe", 1) }));
    EXPECT_FALSE(editor.m_bIsChanged);
    EXPECT_EQ(seatCount(), 1);

    // A festival of that year is another seat.
    ASSERT_GT(editor.cboHoliday()->count(), 1);
    editor.cboHoliday()->setCurrentIndex(1);
    editor.cmdSave()->click();
    EXPECT_TRUE(editor.m_bIsChanged);
    EXPECT_EQ(seatCount(), 2);
}

TEST_F(SeatWindows, ABadRowIsRefusedWithTheFocusOnIt)
{
    frmAddSeat editor(*gdbMain, services());
    editor.show();
    editor.loadControls();
    selectData(editor.cboMembers(), m_david);
    editor.txtRow()->setText("abc");
    editor.txtSeat()->setText("1");
    editor.cmdSave()->click();
    EXPECT_EQ(m_prompts, QStringList({ T(1971) }));
    EXPECT_EQ(editor.focusWidget(), editor.txtRow());
    EXPECT_EQ(seatCount(), 0);
    // Esc closes without writing.
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_FALSE(editor.m_bIsChanged);
    EXPECT_EQ(editor.m_lngRecID, -1);
}

TEST_F(SeatWindows, TheListAddsEditsAndDeletesThroughItsCommands)
{
    addSeat(m_moshe, 5784, -1, 0, 2, 3, 7);
    addSeat(m_david, 5784, 116, 1, 0, 1, 1);
    addSeat(m_david, 5784, 199, 1, 0, 1, 2);
    auto window = list();
    GridControl* grid = window->grid();
    ASSERT_EQ(grid->rowCount(), 3);
    // Names instead of numbers; a festival without a name shows its number.
    EXPECT_EQ(grid->rowText(0, 0), "Cohen Moshe");
    EXPECT_EQ(grid->rowText(0, 4), T(3231));
    EXPECT_EQ(grid->rowText(0, 3), T(1700));
    EXPECT_EQ(grid->rowText(0, 2), T(3252));
    EXPECT_EQ(grid->rowText(1, 3), T(1701));
    EXPECT_FALSE(grid->rowText(1, 2).isEmpty());
    EXPECT_NE(grid->rowText(1, 2), "116");
    EXPECT_EQ(grid->rowText(2, 2), "199");
    EXPECT_TRUE(window->isCommandEnabled(CommandID::ID_TB_REMOVESEAT));

    window->runEditor = [this](frmAddSeat& editor) {
        editor.loadControls();
        selectData(editor.cboMembers(), m_yaakov);
        editor.txtRow()->setText("5");
        editor.txtSeat()->setText("5");
        editor.cmdSave()->click();
    };
    window->executeCommand(CommandID::ID_TB_ADDSEAT);
    EXPECT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->rowValue(grid->focusedRow(), 0).toInt(), m_yaakov);
    EXPECT_EQ(grid->rowText(grid->focusedRow(), 0), "Cohen Yaakov") << "a member who held no listed seat is named";
    window->resize(900, 300);
    window->show();
    screenshot(*window, "seats-list");

    // Delete asks once, No keeps, Yes deletes that seat by its id.
    grid->setFocusedRow(0);
    const int first = grid->rowValue(0, 7).toInt();
    m_answers = { mdlGUI::vbNo };
    window->executeCommand(CommandID::ID_TB_REMOVESEAT);
    EXPECT_EQ(seatCount(), 4);
    m_answers = { mdlGUI::vbYes };
    window->executeCommand(CommandID::ID_SEATS_DELETESEAT);
    EXPECT_EQ(m_prompts, QStringList({ T(1949), T(1949) }));
    EXPECT_EQ(seatCount(), 3);
    EXPECT_EQ(seatCount("lng2=" + QString::number(first)), 0);
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->focusedRow(), 0);

    // Edit opens the focused seat by its id; after the save the cursor stays on that row.
    grid->setFocusedRow(2);
    const int edited = grid->rowValue(2, 7).toInt();
    window->runEditor = [edited](frmAddSeat& editor) {
        EXPECT_EQ(editor.m_lngRecID, edited);
        editor.loadControls();
        editor.txtSeat()->setText("30");
        editor.cmdSave()->click();
    };
    window->executeCommand(CommandID::ID_TB_EDITSEAT);
    EXPECT_EQ(seatCount(QStringLiteral("SeatID=30 AND lng2=%1").arg(edited)), 1);
    EXPECT_EQ(grid->focusedRow(), 2);
    EXPECT_EQ(grid->rowValue(2, 6).toInt(), 30);

    // Empty: only add stays enabled; edit opens a new seat.
    gdbMain->Execute("DELETE FROM Seat");
    window->LoadData(true);
    EXPECT_TRUE(window->isCommandEnabled(CommandID::ID_SEATS_ADDSEAT));
    EXPECT_FALSE(window->isCommandEnabled(CommandID::ID_SEATS_EDITSEAT));
    EXPECT_FALSE(window->isCommandEnabled(CommandID::ID_TB_EDITSEAT));
    int opened = -2;
    window->runEditor = [&opened](frmAddSeat& editor) { opened = editor.m_lngRecID; };
    window->executeCommand(CommandID::ID_SEATS_EDITSEAT);
    EXPECT_EQ(opened, -1);
}

TEST_F(SeatWindows, TheFilterNarrowsTheListByYearHallRowAndMember)
{
    addSeat(m_moshe, 5784, -1, 0, 2, 3, 7);
    addSeat(m_yaakov, 5784, -1, 0, 2, 4, 1);
    addSeat(m_david, 5784, -1, 0, 5, 3, 7);
    addSeat(m_moshe, 5783, -1, 0, 2, 3, 7);
    addSeat(m_david, 5784, 101, 0, 2, 3, 8);
    auto window = list();
    ASSERT_EQ(window->grid()->rowCount(), 5);

    const struct
    {
        const char* name;
        std::function<void(frmFilterSeats&)> choose;
        int rows;
    } cases[] = {
        { "at once: the regular seats of the coming Saturday's year", [](frmFilterSeats&) {}, 3 },
        { "another year, no validity chosen", [](frmFilterSeats& f) { f.UpDownYear()->setValue(5783); }, 1 },
        { "a hall", [](frmFilterSeats& f) { f.cboHall()->setCurrentIndex(f.cboHall()->findData(2)); }, 2 },
        { "a row", [](frmFilterSeats& f) { f.txtRow()->setText("3"); }, 2 },
        { "a member",
            [this](frmFilterSeats& f) {
                for (int i = 0; i < f.lslEventPerPersonal()->count(); ++i)
                    if (f.lslEventPerPersonal()->item(i)->data(Qt::UserRole).toInt() == m_david)
                        f.lslEventPerPersonal()->item(i)->setSelected(true);
            },
            1 },
        { "a family head with the family",
            [this](frmFilterSeats& f) {
                for (int i = 0; i < f.lslEventPerPersonal()->count(); ++i)
                    if (f.lslEventPerPersonal()->item(i)->data(Qt::UserRole).toInt() == m_moshe)
                        f.lslEventPerPersonal()->item(i)->setSelected(true);
                EXPECT_TRUE(f.checkSelectGroup()->isEnabled());
                f.checkSelectGroup()->setChecked(true);
            },
            2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->runFilter = [&c](frmFilterSeats& filter) {
            filter.loadControls();
            c.choose(filter);
            filter.cmdApply()->click();
        };
        window->viewFilters(false);
        EXPECT_TRUE(window->IsFiltered());
        EXPECT_EQ(window->grid()->rowCount(), c.rows);
    }

    // A bad row number is refused and the filter in force stays.
    const mdlDB::Filter before = *window->CurrentFilter();
    frmFilterSeats filter(*gdbMain, *window->CurrentFilter(), services());
    filter.loadControls();
    filter.show();
    screenshot(filter, "seats-filter");
    filter.txtRow()->setText("1.5");
    filter.cmdApply()->click();
    EXPECT_EQ(m_prompts.value(0), T(1971));
    EXPECT_FALSE(filter.bIsChanged);
    EXPECT_TRUE(*window->CurrentFilter() == before);
    // The close box changes nothing; cancel empties the filter of the list.
    filter.close();
    EXPECT_TRUE(*window->CurrentFilter() == before);
    window->runFilter = [](frmFilterSeats& f) {
        f.loadControls();
        f.cmdClearAndClose()->click();
    };
    window->viewFilters(false);
    EXPECT_FALSE(window->IsFiltered());
    EXPECT_EQ(window->grid()->rowCount(), 5);

    // The members list's seats command: one member, every year.
    *window->CurrentFilter() = seats::memberSeatFilter(m_moshe);
    window->LoadData(true);
    EXPECT_EQ(window->grid()->rowCount(), 2);
    window->viewFilters(true);
    EXPECT_EQ(window->grid()->rowCount(), 5);
}

// The report wizard hands the dialog a copy of its report's filter and takes it back only when
// bIsChanged; the seats list's filter is never touched.
TEST_F(SeatWindows, AsTheWizardsFilterPageItEditsOnlyTheCopyItIsGiven)
{
    const mdlDB::Filter listFilter = seats::memberSeatFilter(m_moshe);
    m_conf->m_oSeatFilter = listFilter;
    const mdlDB::Filter report = seats::memberSeatFilter(m_david);
    for (bool apply : { false, true }) {
        SCOPED_TRACE(apply ? "apply" : "cancel");
        mdlDB::Filter copy = report;
        frmFilterSeats filter(*gdbMain, copy, services());
        filter.loadControls();
        filter.cboHall()->setCurrentIndex(filter.cboHall()->findData(4));
        (apply ? filter.cmdApply() : filter.cmdClearAndClose())->click();
        EXPECT_EQ(filter.bIsChanged, apply);
        const mdlDB::Filter taken = filter.bIsChanged ? copy : report;
        EXPECT_EQ(taken.find("Hall_ID") != nullptr, apply);
        EXPECT_EQ(taken.find("YearID") != nullptr, apply);
        EXPECT_TRUE(m_conf->m_oSeatFilter == listFilter);
    }
}

// The seats list whose saved layout cannot be read opens at once with its default columns, and tells
// the user once, naming the file: a pipe there froze the list for good, a link to /dev/zero read until
// memory ran out. When the list closes, it saves its layout there.
TEST_F(SeatWindows, ASavedLayoutThatCannotBeReadIsToldAndTheListOpensAtOnce)
{
    addSeat(m_moshe, 5784, -1, 0, 2, 3, 7);
    const QString savedFolder = g_sProgramFolder;
    g_sProgramFolder = m_dir.path();
    const QString layout = m_dir.filePath("conf/ReportControlSettings/MSEATS.txt");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(layout).path()));
    for (const auto kind : testsupport::StandIn::kKinds) {
        auto standIn = std::make_unique<testsupport::StandIn>(kind, layout);
        ASSERT_TRUE(standIn->made());
        SCOPED_TRACE(standIn->what());
        m_prompts.clear();
        registerSeatsList();
        MainWindowServices mainServices;
        mainServices.today = [] { return kElul5784; };
        frmMain main(mainServices);
        main.Form_Load();
        QElapsedTimer clock;
        clock.start();
        main.ExecuteCommand(CommandID::ID_VIEW_SEATS);
        EXPECT_LT(clock.elapsed(), 5000);
        ASSERT_EQ(main.activeViewType(), ViewType::Seats);
        auto* seatsList = qobject_cast<frmMngSeats*>(main.activeListWindow()->widget());
        ASSERT_NE(seatsList, nullptr);
        EXPECT_EQ(seatsList->grid()->rowCount(), 1);
        ASSERT_EQ(m_prompts.size(), 1) << m_prompts.join("\n").toStdString();
        EXPECT_TRUE(m_prompts[0].contains(layout) && m_prompts[0].endsWith(T(4133))) << m_prompts[0].toStdString();
        // The stand-in goes before the list closes: a save through a link must never be what a test tries.
        standIn.reset();
        main.close();
        EXPECT_TRUE(QFileInfo(layout).isFile() && QFileInfo(layout).size() > 0) << "the list saved its layout";
        frmMain::unregisterListWindows();
    }
    g_sProgramFolder = savedFolder;
}

TEST_F(SeatWindows, TheMainWindowOpensTheSeatsViewWithItsCommandsFilterAndHelp)
{
    addSeat(m_moshe, 5784, -1, 0, 2, 3, 7);
    addSeat(m_moshe, 5783, -1, 0, 2, 3, 7);
    addSeat(m_david, 5784, -1, 0, 2, 4, 7);
    QStringList helpOpened;
    MainWindowServices mainServices;
    mainServices.today = [] { return kElul5784; };
    mainServices.openHelp = [&helpOpened](const QString& path) { helpOpened << path; };
    registerSeatsList();
    frmMain main(mainServices);
    main.Form_Load();

    // The view command and the shortcut pane open the list through the list-window protocol.
    main.ExecuteCommand(CommandID::ID_VIEW_SEATS);
    ASSERT_EQ(main.activeViewType(), ViewType::Seats);
    auto* seatsList = qobject_cast<frmMngSeats*>(main.activeListWindow()->widget());
    ASSERT_NE(seatsList, nullptr);
    EXPECT_TRUE(main.commandBars().isVisible(CommandID::ID_SEATS));
    const QList<CommandID> toolbar = main.commandBars().controlIds(main.standardToolbar());
    EXPECT_EQ(toolbar.mid(toolbar.size() - 3),
        (QList<CommandID> { CommandID::ID_TB_ADDSEAT, CommandID::ID_TB_REMOVESEAT, CommandID::ID_TB_EDITSEAT }));
    EXPECT_EQ(seatsList->grid()->rowCount(), 3);
    EXPECT_TRUE(main.commandBars().isEnabled(CommandID::ID_TB_EDITSEAT));

    // The main window's filter command opens the seats filter; again it clears the filter.
    int filters = 0;
    seatsList->runFilter = [&filters](frmFilterSeats& filter) {
        ++filters;
        filter.loadControls();
        filter.cmdApply()->click();
    };
    main.ExecuteCommand(CommandID::ID_TOOLS_FILTER);
    EXPECT_EQ(filters, 1);
    EXPECT_EQ(seatsList->grid()->rowCount(), 2);
    EXPECT_TRUE(seatsList->IsFiltered());
    main.ExecuteCommand(CommandID::ID_TOOLS_FILTER);
    EXPECT_EQ(filters, 1);
    EXPECT_EQ(seatsList->grid()->rowCount(), 3);

    // F1 in the grid opens the seats page of the help file.
    QTest::keyClick(seatsList->grid()->view(), Qt::Key_F1);
    ASSERT_EQ(helpOpened.size(), 1);
    EXPECT_TRUE(helpOpened.first().endsWith("SeatsAddEdit.htm#DocHeading")) << helpOpened.first().toStdString();

    // The members list's seats command: that member's seats of every year.
    main.ExecuteCommand(CommandID::ID_VIEW_MEMBERS);
    openMemberSeats(main, *m_conf, m_moshe);
    QCoreApplication::processEvents();
    ASSERT_EQ(main.activeViewType(), ViewType::Seats);
    seatsList = qobject_cast<frmMngSeats*>(main.activeListWindow()->widget());
    ASSERT_NE(seatsList, nullptr);
    EXPECT_EQ(seatsList->grid()->rowCount(), 2);
    EXPECT_TRUE(seatsList->IsFiltered());
    main.close();
}

// Another copy of the program on the same database gives the edited seat to another member, or
// deletes it, while this copy's editor is open: Save tells it, stores nothing and the editor stays
// open. The other copy's row is kept as it stored it.
TEST_F(SeatWindows, ASeatAnotherCopyChangedMeanwhileIsNotOverwritten)
{
    const struct
    {
        const char* name;
        std::function<void(db::Database& other, int id)> otherCopy;
        int seatsLeft;
    } cases[] = {
        { "given to another member",
            [this](db::Database& other, int id) {
                other.Execute(QStringLiteral("UPDATE Seat SET MemID=? WHERE lng2=?"), { m_yaakov, id });
            },
            1 },
        { "deleted",
            [](db::Database& other, int id) { other.Execute(QStringLiteral("DELETE FROM Seat WHERE lng2=?"), { id }); },
            0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gdbMain->Execute(QStringLiteral("DELETE FROM Seat"));
        m_prompts.clear();
        const int id = addSeat(m_moshe, 5784, -1, 1, 2, 3, 7);
        frmAddSeat editor(*gdbMain, services());
        editor.m_lngRecID = id;
        bool openAfterSave = false;
        // Once the editor is on the screen, as the user sees it.
        std::function<void()> act = [&] {
            if (!editor.isVisible()) {
                QTimer::singleShot(10, &editor, act);
                return;
            }
            auto other = db::Database::open(gdbMain->path());
            c.otherCopy(*other, id);
            editor.txtSeat()->setText(QStringLiteral("8"));
            QTest::mouseClick(editor.cmdSave(), Qt::LeftButton);
            openAfterSave = editor.isVisible();
            if (editor.isVisible())
                editor.reject();
        };
        QTimer::singleShot(0, &editor, act);
        QTimer::singleShot(30000, &editor, [&] { editor.reject(); }); // a run that never ends fails, not hangs
        EXPECT_EQ(editor.exec(), int(QDialog::Rejected));
        EXPECT_TRUE(openAfterSave);
        EXPECT_FALSE(editor.m_bIsChanged);
        EXPECT_EQ(m_prompts, QStringList({ T(4192) + QStringLiteral("\r\n") + T(4272) }));
        EXPECT_EQ(seatCount(), c.seatsLeft);
        EXPECT_EQ(seatCount(QStringLiteral("MemID=%1 AND SeatID=7").arg(m_yaakov)), c.seatsLeft);
    }
}

namespace {
// Opens the list's first row by a double-click, as the user does: the editor runs by exec(), and
// inside it look runs, then the editor's Save is pressed (save) or it is closed.
void doubleClickFirstRow(frmMngSeats& window, const std::function<void(frmAddSeat&)>& look, bool save)
{
    bool opened = false;
    QTimer::singleShot(0, qApp, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // A message box that the load showed has been answered by the script: the editor is up.
        auto* editor = qobject_cast<frmAddSeat*>(modal);
        if (!editor)
            return;
        opened = true;
        look(*editor);
        if (save)
            editor->cmdSave()->click();
        if (editor->isVisible())
            editor->reject();
    });
    testsupport::doubleClickRow(*window.grid(), 0);
    EXPECT_TRUE(opened) << "the editor opened";
}
} // namespace

TEST_F(SeatWindows, AStoredNumberBeyondItsFieldOpensTheEditorAndIsToldInHebrew)
{
    const int id = addSeat(m_moshe, 5784, -1, 0, 2, 3, 7);
    gdbMain->Execute(QStringLiteral("UPDATE Seat SET YearID=10000000000 WHERE lng2=?"), { id });
    auto window = list();
    window->resize(900, 300);
    window->show();
    ASSERT_EQ(window->grid()->rowCount(), 1);
    QString seat, row;
    int member = 0;
    doubleClickFirstRow(
        *window,
        [&](frmAddSeat& editor) {
            seat = editor.txtSeat()->text();
            row = editor.txtRow()->text();
            member = editor.cboMembers()->currentData().toInt();
            screenshot(editor, "seat-editor-stored-year-beyond-its-field");
        },
        false);
    ASSERT_EQ(m_prompts.size(), 1);
    EXPECT_EQ(m_prompts[0].toStdString(), mdlDB::keptFieldsNotice({ { T(671), qint64(10000000000) } }).toStdString());
    // The fields that could be read are shown.
    EXPECT_EQ(seat, "7");
    EXPECT_EQ(row, "3");
    EXPECT_EQ(member, m_moshe);
}

// Enter in the editor of a stored seat, opened from the list (exec()), presses its OK as in the money
// editor: sent to the box the user typed in, the seat or the row.
TEST_F(SeatWindows, EnterInTheEditorOfAStoredSeatPressesItsOk)
{
    const int id = addSeat(m_moshe, 5784, -1, 0, 2, 3, 7);
    auto window = list();
    window->resize(900, 300);
    window->show();
    for (const bool seat : { true, false }) {
        SCOPED_TRACE(seat ? "the seat typed" : "the row typed");
        bool closedByEnter = false;
        doubleClickFirstRow(
            *window,
            [&](frmAddSeat& editor) {
                QLineEdit* box = seat ? editor.txtSeat() : editor.txtRow();
                box->setFocus();
                box->selectAll();
                QTest::keyClicks(box, "9");
                QTest::keyClick(box, Qt::Key_Return);
                closedByEnter = !editor.isVisible();
            },
            false);
        EXPECT_TRUE(closedByEnter);
        EXPECT_TRUE(m_prompts.isEmpty()) << m_prompts.join('\n').toStdString();
        EXPECT_EQ(seatCount(QStringLiteral("lng2=%1 AND SeatID=9 AND lng1=%2").arg(id).arg(seat ? 3 : 9)), 1);
    }
}

// Codes that name no entry (a member without a row, a hall, minyan or festival that no list offers)
// are shown as their numbers and told in Hebrew, by field, as the member card and the money editor
// tell theirs; a save that did not change them stores them as they were.
TEST_F(SeatWindows, CodesThatNameNoEntryAreShownAsNumbersToldAndSavedAsTheyWere)
{
    const int id = addSeat(99999, 5784, 199, 99, -3, 3, 7);
    auto window = list();
    window->resize(900, 300);
    window->show();
    QString member, minyan, hall, holiday;
    doubleClickFirstRow(
        *window,
        [&](frmAddSeat& editor) {
            member = editor.cboMembers()->currentText();
            minyan = editor.cboMinian()->currentText();
            hall = editor.cboHall()->currentText();
            holiday = editor.cboHoliday()->currentText();
        },
        true);
    ASSERT_EQ(m_prompts.size(), 1) << m_prompts.join('\n').toStdString();
    EXPECT_EQ(m_prompts[0].toStdString(),
        mdlDB::keptFieldsNotice({ { T(672), 99999 }, { T(3245), -3 }, { T(1653), 99 }, { T(3243), 199 } })
            .toStdString());
    EXPECT_EQ(member, "99999");
    EXPECT_EQ(minyan, "99");
    EXPECT_EQ(hall, "-3");
    EXPECT_EQ(holiday, "199");
    EXPECT_EQ(seatCount(QStringLiteral("lng2=%1 AND MinyanID=99 AND Hall_ID=-3 AND HolidayID=199 AND YearID=5784 "
                                       "AND MemID=99999 AND lng1=3 AND SeatID=7")
                            .arg(id)),
        1);
}

// A member whose stored family name is 5,000 letters (its column holds 30) leaves the seat editor,
// opened from the list by a double-click (exec()), as wide as it is beside short names but for the
// room a box of stored names may take, and on the screen, where it grew to the long name's width.
TEST_F(SeatWindows, AMembersLongStoredNameLeavesTheEditorOnTheScreen)
{
    addSeat(m_moshe, 5784, -1, 0, 0, 3, 7);
    auto window = list();
    window->resize(900, 300);
    window->show();
    int shortWidth = 0, room = 0;
    doubleClickFirstRow(
        *window,
        [&](frmAddSeat& editor) {
            shortWidth = editor.width();
            room = mdlGUI::kStoredTextLetters * editor.cboMembers()->fontMetrics().horizontalAdvance(u'X');
        },
        false);
    addMember(QStringLiteral("Sara"), QStringLiteral("Abcdefghij").repeated(500));
    doubleClickFirstRow(
        *window,
        [&](frmAddSeat& editor) {
            EXPECT_TRUE(testsupport::offScreenParts(editor).isEmpty())
                << testsupport::offScreenParts(editor).join(" | ").toStdString();
            EXPECT_LE(editor.width(), shortWidth + room) << shortWidth;
        },
        false);
    EXPECT_TRUE(m_prompts.isEmpty()) << m_prompts.join('\n').toStdString();
}

// A stored year that the year control cannot show (beyond its last year or before its first) is
// told as a number beyond its field, and a save that did not change the year stores it as it was,
// where the control's nearest year (or, beyond a whole number, this year) was stored.
TEST_F(SeatWindows, AStoredYearBeyondTheYearControlIsToldAndSavedAsItWas)
{
    for (const qint64 year : { qint64(12000), qint64(0), qint64(10000000000) }) {
        SCOPED_TRACE(year);
        m_prompts.clear();
        gdbMain->Execute(QStringLiteral("DELETE FROM Seat"));
        const int id = addSeat(m_moshe, 5784, -1, 0, 2, 3, 7);
        gdbMain->Execute(QStringLiteral("UPDATE Seat SET YearID=? WHERE lng2=?"), { year, id });
        auto window = list();
        window->resize(900, 300);
        window->show();
        ASSERT_EQ(window->grid()->rowCount(), 1);
        QString seat;
        doubleClickFirstRow(
            *window,
            [&](frmAddSeat& editor) {
                seat = editor.txtSeat()->text();
                screenshot(editor, QStringLiteral("seat-editor-stored-year-%1-beyond-the-year-control").arg(year));
            },
            true);
        screenshotMessage(m_prompts.value(0), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), T(11),
            QStringLiteral("seat-editor-stored-year-%1-told").arg(year));
        ASSERT_EQ(m_prompts.size(), 1) << m_prompts.join('\n').toStdString();
        EXPECT_EQ(m_prompts[0].toStdString(), mdlDB::keptFieldsNotice({ { T(671), year } }).toStdString());
        EXPECT_EQ(seat, "7");
        EXPECT_EQ(seatCount(QStringLiteral("lng2=%1 AND YearID=%2 AND SeatID=7").arg(id).arg(year)), 1);
    }
}

// A stored value that no control of the seat editor can show (a text that holds no number, a number
// beyond its field) opens the editor from the list: one Hebrew notice names each such field with its
// stored value, the rest is shown, and a save that changed none of them stores the row as it was read,
// every column alike. A field the user then fills is stored as filled.
TEST_F(SeatWindows, StoredValuesTheEditorCannotShowAreToldByFieldAndKeptWhenUnchanged)
{
    const struct
    {
        const char* name;
        const char* update;
        std::vector<std::pair<int, QString>> told; // caption text and stored value, in the editor's order
        const char* typedSeat; // typed into the seat box before the save; none: nothing typed
    } cases[] = {
        { "a member that holds no number", "MemID='m'", { { 672, "m" } }, nullptr },
        { "a hall that holds no number", "Hall_ID='h'", { { 3245, "h" } }, nullptr },
        { "a minyan beyond its field", "MinyanID=5000000000", { { 1653, "5000000000" } }, nullptr },
        { "a validity that holds no number", "HolidayID='v'", { { 3243, "v" } }, nullptr },
        { "a row that holds no number", "lng1='r'", { { 3246, "r" } }, nullptr },
        { "a seat that holds no number", "SeatID='s'", { { 3241, "s" } }, nullptr },
        { "a year that holds no number", "YearID='y'", { { 671, "y" } }, nullptr },
        { "every field at once",
            "MemID='m', Hall_ID='h', MinyanID='n', HolidayID='v', lng1='r', SeatID=1e10, YearID='y'",
            { { 671, "y" }, { 672, "m" }, { 3245, "h" }, { 1653, "n" }, { 3243, "v" }, { 3246, "r" },
                { 3241, "10000000000" } },
            nullptr },
        { "every field a real that is not whole",
            "MemID=2.6, Hall_ID=2.6, MinyanID=2.6, HolidayID=2.6, lng1=2.6, SeatID=2.6, YearID=5784.5",
            { { 671, "5784.5" }, { 672, "2.6" }, { 3245, "2.6" }, { 1653, "2.6" }, { 3243, "2.6" }, { 3246, "2.6" },
                { 3241, "2.6" } },
            nullptr },
        { "every field beyond its field",
            "MemID=5e9, Hall_ID=5e9, MinyanID=5e9, HolidayID=5e9, lng1=5e9, SeatID=5e9, YearID=5e9",
            { { 671, "5000000000" }, { 672, "5000000000" }, { 3245, "5000000000" }, { 1653, "5000000000" },
                { 3243, "5000000000" }, { 3246, "5000000000" }, { 3241, "5000000000" } },
            nullptr },
        { "a seat that holds no number, then typed", "SeatID='s'", { { 3241, "s" } }, "9" },
        // Stored as none (Null): told as empty, shown as none (the year as this year's), and kept, where
        // an OK stored this year, the regular validity, or the first hall and minyan the editor showed.
        { "a year stored as none", "YearID=Null", { { 671, "" } }, nullptr },
        { "a validity stored as none", "HolidayID=Null", { { 3243, "" } }, nullptr },
        { "a hall and a minyan stored as none", "Hall_ID=Null, MinyanID=Null", { { 3245, "" }, { 1653, "" } },
            nullptr },
        { "the year, hall, minyan and validity stored as none",
            "YearID=Null, Hall_ID=Null, MinyanID=Null, HolidayID=Null",
            { { 671, "" }, { 3245, "" }, { 1653, "" }, { 3243, "" } }, nullptr },
        { "a hall stored as none, then a seat typed", "Hall_ID=Null", { { 3245, "" } }, "9" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts.clear();
        gdbMain->Execute(QStringLiteral("DELETE FROM Seat"));
        const int id = addSeat(m_moshe, 5784, -1, 0, 2, 3, 7);
        gdbMain->Execute(QStringLiteral("UPDATE Seat SET ") + QString::fromLatin1(c.update));
        const QString before = wholeSeatRow();
        auto window = list();
        window->resize(900, 300);
        window->show();
        ASSERT_EQ(window->grid()->rowCount(), 1);
        bool openAfterSave = true;
        QTimer::singleShot(0, qApp, [&] {
            auto* editor = qobject_cast<frmAddSeat*>(QApplication::activeModalWidget());
            if (!editor)
                return;
            if (c.told.size() > 1)
                screenshot(*editor, "seat-editor-stored-values-kept");
            if (c.typedSeat)
                editor->txtSeat()->setText(QString::fromLatin1(c.typedSeat));
            editor->cmdSave()->click();
            openAfterSave = editor->isVisible();
            if (editor->isVisible())
                editor->reject();
        });
        testsupport::doubleClickRow(*window->grid(), 0);
        QList<mdlDB::KeptField> told;
        for (const auto& [caption, value] : c.told)
            told.append({ T(caption), value });
        ASSERT_FALSE(m_prompts.isEmpty());
        EXPECT_EQ(m_prompts[0].toStdString(), mdlDB::keptFieldsNotice(told).toStdString());
        EXPECT_EQ(m_prompts.size(), 1) << m_prompts.join('\n').toStdString();
        EXPECT_FALSE(openAfterSave) << "the save is not refused";
        if (c.typedSeat)
            EXPECT_EQ(seatCount(QStringLiteral("lng2=%1 AND SeatID=%2").arg(id).arg(c.typedSeat)), 1);
        else
            EXPECT_EQ(wholeSeatRow().toStdString(), before.toStdString()) << "the row is stored as it was read";
        if (c.told.size() > 1)
            screenshotMessage(m_prompts[0], mdlGUI::MsgBoxRtlFlags(mdlGUI::vbExclamation), T(11),
                "seat-editor-stored-values-kept-message");
    }
}

// A row whose record id is no whole number (beyond one, a text, or a real that is not whole, written by
// another program; it opened the row of the key it rounds to, then was refused) is listed, opens its
// editor by a double-click with the key named in the notice of values kept as stored, an OK without a
// change leaves the whole row as stored, a seat the user types is stored in that row, and the delete
// removes that row alone.
TEST_F(SeatWindows, ARowWhoseIdIsNoWholeNumberOpensItsEditorAndIsKept)
{
    const struct
    {
        const char* stored;
        const char* told;
        const char* typedSeat; // typed into the seat box before the save; none: nothing typed
    } cases[] = { { "10000000000", "10000000000", nullptr }, { "'r7'", "r7", nullptr }, { "2.5", "2.5", nullptr },
        { "2.5", "2.5", "12" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        m_prompts.clear();
        gdbMain->Execute(QStringLiteral("DELETE FROM Seat"));
        addSeat(m_moshe, 5784, -1, 0, 2, 3, 7);
        addSeat(m_moshe, 5784, -1, 0, 2, 3, 8); // the rows of the keys 2.5 rounds or cuts to
        addSeat(m_moshe, 5784, -1, 0, 2, 3, 9);
        gdbMain->Execute(QStringLiteral("UPDATE Seat SET lng2=") + QString::fromLatin1(c.stored) + " WHERE SeatID=7");
        const QString before = wholeSeatRow();
        auto window = list();
        window->resize(900, 300);
        window->show();
        ASSERT_EQ(window->grid()->rowCount(), 3);
        int row = -1;
        for (int r = 0; r < window->grid()->rowCount(); ++r)
            if (mdlDB::storedValueText(window->grid()->rowValue(r, 7)) == QString::fromLatin1(c.told))
                row = r;
        ASSERT_GE(row, 0);
        bool opened = false, openAfterSave = true;
        QString seatShown;
        QTimer::singleShot(0, qApp, [&] {
            auto* editor = qobject_cast<frmAddSeat*>(QApplication::activeModalWidget());
            if (!editor)
                return;
            opened = true;
            seatShown = editor->txtSeat()->text();
            if (QString::fromLatin1(c.stored) == "'r7'")
                screenshot(*editor, "seat-editor-key-kept");
            if (c.typedSeat)
                editor->txtSeat()->setText(QString::fromLatin1(c.typedSeat));
            editor->cmdSave()->click();
            openAfterSave = editor->isVisible();
            if (editor->isVisible())
                editor->reject();
        });
        testsupport::doubleClickRow(*window->grid(), row);
        EXPECT_TRUE(opened) << "the editor opened";
        EXPECT_EQ(seatShown, "7");
        ASSERT_EQ(m_prompts.size(), 1) << m_prompts.join('\n').toStdString();
        EXPECT_EQ(m_prompts[0].toStdString(),
            mdlDB::keptFieldsNotice({ { T(3251), QVariant(QString::fromLatin1(c.told)) } }).toStdString());
        if (QString::fromLatin1(c.stored) == "'r7'")
            screenshotMessage(
                m_prompts[0], mdlGUI::MsgBoxRtlFlags(mdlGUI::vbExclamation), T(11), "seat-editor-key-kept-message");
        EXPECT_FALSE(openAfterSave) << "the save is not refused";
        const QString key = QStringLiteral("lng2=") + QString::fromLatin1(c.stored);
        if (c.typedSeat) {
            EXPECT_EQ(seatCount(key + " AND SeatID=" + c.typedSeat), 1);
            EXPECT_EQ(seatCount(QStringLiteral("SeatID IN (8, 9)")), 2) << "no other row is touched";
        } else {
            EXPECT_EQ(wholeSeatRow().toStdString(), before.toStdString()) << "the rows are stored as they were read";
        }
        m_prompts.clear();
        m_answers = { mdlGUI::vbYes };
        window->LoadData(true);
        for (int r = 0; r < window->grid()->rowCount(); ++r)
            if (mdlDB::storedValueText(window->grid()->rowValue(r, 7)) == QString::fromLatin1(c.told))
                window->grid()->setFocusedRow(r);
        window->executeCommand(CommandID::ID_SEATS_DELETESEAT);
        EXPECT_EQ(m_prompts.size(), 1) << m_prompts.join('\n').toStdString();
        EXPECT_EQ(seatCount(key), 0);
        EXPECT_EQ(seatCount(QStringLiteral("1=1")), 2) << "the delete removes that row alone";
    }
}
