/*
 * Runs the real main window against fake list windows and replaced services, and checks what its
 * commands do to the open list, the menus, the toolbar, the status bar and the message boxes.
 * MainWindowTest registers a factory of FakeList for each view, and loaded() makes the window and
 * runs Form_Load, so a test sets its services first. The fakes write their calls into the
 * fixture's Journal, and the recorded boxes show what the user was told. StartupServicesTest adds
 * the language DLL and tries the default services and the style sheets; the last test runs the
 * startup steps around the first painting.
 */
#include "tests/support/application.h"

#include "config/clsappconf.h"
#include "core/errortext.h"
#include "core/fileerror.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "platform/win/module.h"
#include "tests/support/scriptedmsgbox.h"
#include "tests/support/standin.h"
#include "tests/ui/screenshot.h"
#include "ui/commandbars.h"
#include "ui/commandids.h"
#include "ui/controlhelpers.h"
#include "ui/frmmain.h"
#include "ui/frmselecttblcolumns.h"
#include "ui/frmshortcutbar.h"
#include "ui/mirror.h"
#include "ui/startupwindows.h"

#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
using enum CommandID;
// Records what the main window asks of a list window; behaves as a list window must toward the
// main window (popup, toolbar buttons, filter state).
struct Journal
{
    // Calls in the order they came, with a bool written as 0 or 1, so LoadData(false) reads
    // "LoadData(0)".
    QStringList calls;
    int loads = 0;
    int unloads = 0;
    // Indexed by viewNumber, which runs from 0 to 3. A test may set an entry after the window has
    // loaded, since load() reads it at the time of the call.
    bool failLoad[4] = { false, false, false, false };
};

// Keeps references to the main window and the journal, so both must outlive it. The journal
// belongs to the fixture and the window to the test's body, which ends before the fixture does.
class FakeList : public IListWindow
{
public:
    FakeList(frmMain& main, ViewType view, Journal& journal)
        : m_main(main)
        , m_viewType(view)
        , m_journal(journal)
    {
        // The chooser test counts on these keys: "0" and "1" selected in this order, "2" still
        // available.
        m_sel = ColumnList::fromKeys({ "0", "1" });
        m_av = ColumnList::fromKeys({ "2" });
    }
    QWidget* widget() override { return &m_widget; }
    void load() override
    {
        // Counted before the throw, so loads includes failed attempts. A failing load leaves
        // before it touches the popup or the toolbar, so none of this list's buttons appear.
        ++m_journal.loads;
        if (m_journal.failLoad[viewNumber(m_viewType)])
            throw std::runtime_error("cannot open the list");
        m_main.commandBars().setVisible(popupId(), true);
        // Takes away what another list may have left before this list adds its own buttons; only
        // the four fixed buttons remain in front of them.
        m_main.ClearMainToolbarNonStaticButtons();
        for (CommandID id : buttons())
            m_main.AddButton(m_main.standardToolbar(), 1, id, id == buttons().first(), 0);
        // The menu and the button belong to the main window and not to a list, so a list has to
        // put its own filter state on them when it loads.
        m_main.updateFiltersMenu(m_filtered);
        m_main.updateFiltersTbButton(m_filtered);
    }
    void unload() override
    {
        // Undoes what load() showed: the popup is hidden and the list's buttons are taken off. The
        // counter lets a test see whether the list was already closed at a given moment.
        ++m_journal.unloads;
        m_main.commandBars().setVisible(popupId(), false);
        m_main.ClearMainToolbarNonStaticButtons();
    }
    void LoadData(bool keepSettings) override { m_journal.calls << QStringLiteral("LoadData(%1)").arg(keepSettings); }
    void viewFilters(bool bClear) override
    {
        m_journal.calls << QStringLiteral("viewFilters(%1)").arg(bClear);
        // The argument asks to clear, so the state is its opposite: viewFilters(0) turns the
        // filter on and viewFilters(1) turns it off. The menu and the button are updated at once,
        // as the main window's toggle relies on the list to do it.
        m_filtered = !bClear;
        m_main.updateFiltersMenu(m_filtered);
        m_main.updateFiltersTbButton(m_filtered);
    }
    bool IsFiltered() override { return m_filtered; }
    ColumnList* AvColumns() override { return &m_av; }
    ColumnList* SelColumns() override { return &m_sel; }
    ColumnList DefaultColumns() override { return ColumnList::fromKeys({ "0" }); }
    ColumnList ColumnsTitles() override { return ColumnList::fromKeys({ "0", "1", "2" }); }
    ViewType m_eViewType() const override { return m_viewType; }
    void ApplyRColInfo(bool changed) override { m_journal.calls << QStringLiteral("ApplyRColInfo(%1)").arg(changed); }
    QString HelpTopicKey() override
    {
        // Placed in the order of viewNumber. The last two views share one topic, which is why help
        // asked for from the seats list is expected to open AlyiotMng.htm.
        static const char* topics[] = { "MembersMng.htm#DocHeading", "Accounting.htm#DocHeading",
            "AlyiotMng.htm#DocHeading", "AlyiotMng.htm#DocHeading" };
        return QString::fromLatin1(topics[viewNumber(m_viewType)]);
    }
    void executeCommand(CommandID id) override
    {
        m_journal.calls << QStringLiteral("cmd %1").arg(static_cast<int>(id));
    }

    bool m_filtered = false;

private:
    CommandID popupId() const
    {
        // The order must follow viewNumber: Members, Accountancy, Honours, Seats. An entry out of
        // place would show another view's popup.
        static const CommandID popups[] = { ID_MEMBERS, ID_ACCOUNTANCY, ID_ALYIOT, ID_SEATS };
        return popups[viewNumber(m_viewType)];
    }
    QList<CommandID> buttons() const
    {
        // Members has ten buttons, which the test of a failed load counts. The order here is the
        // order expected on the toolbar.
        switch (m_viewType) {
        case ViewType::Members:
            return { ID_TB_ADDMEMBER, ID_TB_EDITMEMBER, ID_TB_DELETEMEMBER, ID_TB_MNGALYANDKIB, ID_TB_EVENTS,
                ID_TB_YAHRZEIT, ID_TB_MEMBERSEATS, ID_TB_GROUPING, ID_TB_ACCOUNTSTATUS, ID_TB_EMAIL };
        case ViewType::Accountancy:
            return { ID_TB_ADDACCOUNTANCY, ID_TB_VIEWACCOUNTANCY, ID_TB_DELETEACCOUNTANCY };
        case ViewType::Honours:
            return { ID_TB_ADDALIYA, ID_TB_ADDKIBBUD, ID_TB_EDITALYIAORKIBUD, ID_TB_DELALIYAORKIBBUD };
        case ViewType::Seats:
            return { ID_TB_ADDSEAT, ID_TB_REMOVESEAT, ID_TB_EDITSEAT };
        }
        return {};
    }
    frmMain& m_main;
    ViewType m_viewType;
    Journal& m_journal;
    QWidget m_widget;
    ColumnList m_av, m_sel;
};

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::ensureApp();
        // Set again for each test, because a later test points this global at a temporary folder.
        g_sHelpFile = "/opt/tamrel/bin/HEB.chm";
        // The tests script no answers, so a box that comes up is answered with OK and does not
        // wait for a user.
        m_boxes.unscripted = mdlGUI::vbOK;
        // The factories are kept by the class frmMain, not by a window, and they capture this
        // fixture. TearDown therefore has to unregister them, or they would point to a fixture
        // that is gone.
        for (ViewType v : kViewTypes)
            frmMain::registerListWindow(
                v, [this, v](frmMain& main) { return std::make_unique<FakeList>(main, v, journal); });
        // A fixed day and time, so that the expected texts of the status bar do not depend on when
        // the tests run.
        services.today = [] { return QDate(2026, 12, 14); };
        services.now = [] { return QTime(9, 30); };
        services.hebrewToday = [] { return QStringLiteral("כ\"ד כסלו , תשפ\"ז"); };
        services.openHelp = [this](const QString& path) { helpOpened << path; };
        // Reads the flag when the settings command runs, so a test can turn it on after the window
        // has been loaded.
        services.showSettings = [this] { return settingsChanged; };
    }
    void TearDown() override { frmMain::unregisterListWindows(); }
    // Loading already asks the services for the stored position and the dates, so a test must set
    // those before this call. Each call gives a new window, owned by the caller.
    std::unique_ptr<frmMain> loaded()
    {
        auto main = std::make_unique<frmMain>(services);
        main->Form_Load();
        return main;
    }
    QList<CommandID> toolbarIds(frmMain& main) { return main.commandBars().controlIds(main.standardToolbar()); }

    Journal journal;
    MainWindowServices services;
    testsupport::ScriptedMsgBox m_boxes;
    // Another name for the recorder's own list: clearing boxes clears m_boxes.prompts. It is
    // declared after m_boxes, which has to exist when the reference is bound.
    QStringList& boxes = m_boxes.prompts;
    QStringList helpOpened;
    bool settingsChanged = false;
};
} // namespace

TEST_F(MainWindowTest, LoadBuildsCaptionsStatusPanesAndOpensTheMembersList)
{
    auto main = loaded();
    CommandBars& bars = main->commandBars();
    EXPECT_EQ(main->activeViewType(), ViewType::Members);
    EXPECT_TRUE(bars.isChecked(CommandID::ID_VIEW_MEMBERS));
    EXPECT_FALSE(bars.isChecked(CommandID::ID_TOOLS_FILTER));
    EXPECT_TRUE(bars.isVisible(CommandID::ID_MEMBERS));
    for (CommandID hidden : { ID_ACCOUNTANCY, ID_ALYIOT, ID_SEATS, ID_SHOWHIDE })
        EXPECT_FALSE(bars.isVisible(hidden)) << static_cast<int>(hidden);
    EXPECT_EQ(bars.paneCount(), 5);
    // The tests' C locale names its months; the status bar shows the date in numbers.
    EXPECT_EQ(main->statusPaneText(2), QStringLiteral("14/12/2026"));
    // The time follows the short format of the machine's locale, so the expectation is built with
    // the same locale and not written out.
    EXPECT_EQ(main->statusPaneText(3), QLocale::system().toString(QTime(9, 30), QLocale::ShortFormat));
    EXPECT_EQ(main->statusPaneText(4), QStringLiteral("כ\"ד כסלו , תשפ\"ז"));
    EXPECT_EQ(main->windowTitle(), "The Tamrel");
    EXPECT_TRUE(boxes.isEmpty());
    const QList<CommandID> ids = toolbarIds(*main);
    ASSERT_GE(ids.size(), 4);
    // The four fixed buttons lead the toolbar. The list's own follow them, so only the first four
    // are compared here.
    EXPECT_EQ(ids.mid(0, 4), (QList<CommandID> { ID_SELECTCOLUMNS, ID_REPORTWIZARD, ID_TB_FILTER, ID_TB_HELP }));
}

TEST_F(MainWindowTest, BadSavedPositionFallsBackToTheDefaultsAndStillOpensTheFirstView)
{
    // One key holds a text that is no number and the others hold nothing. Exactly one box then
    // shows that a setting without a value is passed over in silence.
    services.readPosition = [](const QString& key) { return key == "MainLeft" ? QStringLiteral("left!") : QString(); };
    auto main = loaded();
    EXPECT_EQ(main->activeViewType(), ViewType::Members);
    // What is no number is told as any numeric setting is.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("MainLeft")) << boxes[0].toStdString();
}

// The stored place and size of the main window are read with their ranges, as every numeric setting:
// a value outside its range (a size of 100000, a corner far outside every screen) is told once, naming
// the setting and its range, and the window opens where and as large as a first start opens it; a
// value within its range whose window would lie on no screen opens there too, without a word.
TEST_F(MainWindowTest, AStoredPlaceOrSizeOutsideItsRangeOrEveryScreenOpensTheWindowWhereTheUserReachesIt)
{
    // Measured before readPosition is replaced, so this is the place and size of a window with
    // nothing stored. Each bad case below must come back to it.
    const QRect firstStart = loaded()->geometry();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const struct
    {
        const char* what;
        // Stored in twips, 1440 to the inch. At 96 dots an inch a pixel is 15 twips, so a width of
        // 1500000 is the 100000 pixels of the first case, and a left of 60000 is 4000 pixels:
        // within its range, yet beside the screen.
        int left, top, width, height;
        const char* told; // the setting named, or none
    } cases[] = {
        { "a width of 100000 pixels", 300, 300, 1500000, 6300, "MainWidth" },
        { "a height of 100000 twips", 300, 300, 9000, 100000, "MainHeight" },
        { "a corner far beyond every screen", 300, 10000000, 9000, 6300, "MainTop" },
        { "a corner far left", -10000000, 300, 9000, 6300, "MainLeft" },
        { "within the ranges, but beside the screen", 60000, 300, 9000, 6300, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        // Holds the case by reference, which is good for this pass of the loop only; the next pass
        // replaces the function before it loads a window.
        services.readPosition = [&c](const QString& key) {
            return QString::number(key == "MainLeft" ? c.left
                    : key == "MainTop"               ? c.top
                    : key == "MainWidth"             ? c.width
                                                     : c.height);
        };
        auto main = loaded();
        EXPECT_EQ(main->geometry(), firstStart);
        EXPECT_TRUE(available.intersects(main->geometry()));
        if (c.told) {
            ASSERT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString();
            EXPECT_TRUE(boxes[0].contains(QLatin1String(c.told))) << boxes[0].toStdString();
            if (QString(c.told) == "MainWidth")
                screenshotMessage(boxes[0], m_boxes.styles[0], m_boxes.titles[0], "main-window-size-out-of-range");
            // Character 4 of the name is the one after "Main": W and H mean a size, whose range
            // must be told with 1500, while L and T mean a corner, told with -30720.
            EXPECT_TRUE(
                boxes[0].contains(mdlGUI::IsolatedSubject(c.told[4] == 'W' || c.told[4] == 'H' ? "1500" : "-30720")))
                << boxes[0].toStdString();
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
        }
    }
}

// A step of the load that fails is shown once and logged once, on one line naming the step; the
// later steps still run.
TEST_F(MainWindowTest, AFailedLoadStepIsShownAndLoggedOnceWithItsName)
{
    QTemporaryDir dir;
    const QString savedLog = g_sLogFile;
    // Sends the log into the temporary folder for this load alone. The old path is put back before
    // the first check, so that a failed assertion cannot leave later tests writing to a deleted
    // folder.
    g_sLogFile = dir.filePath("log.txt");
    services.readPosition = [](const QString&) -> QString { throw std::runtime_error("position store unreadable"); };
    auto main = loaded();
    g_sLogFile = savedLog;
    EXPECT_EQ(boxes, QStringList { "position store unreadable" });
    EXPECT_EQ(main->activeViewType(), ViewType::Members);
    QFile log(dir.filePath("log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(log.readAll());
    // The text is counted once alone and once with its step in front. Both counts being 1 means
    // that the single mention in the log is the line naming the step "position".
    EXPECT_EQ(lines.count("position store unreadable"), 1) << lines.toStdString();
    EXPECT_EQ(lines.count(": Load GUI error: position: position store unreadable\r\n"), 1) << lines.toStdString();
    EXPECT_FALSE(boxes.first().contains("Load GUI")) << "the step goes to the log only";
}

TEST_F(MainWindowTest, ViewSwitchKeepsExactlyOneListAndItsButtonsOnly)
{
    auto main = loaded();
    main->ExecuteCommand(CommandID::ID_VIEW_ACCOUNTANCY);
    EXPECT_EQ(main->activeViewType(), ViewType::Accountancy);
    // An exact comparison: none of the ten Members buttons may remain, and the three Accountancy
    // buttons come after the fixed ones.
    EXPECT_EQ(toolbarIds(*main),
        (QList<CommandID> { ID_SELECTCOLUMNS, ID_REPORTWIZARD, ID_TB_FILTER, ID_TB_HELP, ID_TB_ADDACCOUNTANCY,
            ID_TB_VIEWACCOUNTANCY, ID_TB_DELETEACCOUNTANCY }));
    // Members was loaded at the start and Accountancy by the command, which makes 2 loads; only
    // Members has been closed.
    EXPECT_EQ(journal.loads, 2);
    EXPECT_EQ(journal.unloads, 1);
    // Items of the shortcut bar are numbered from 1 and views from 0, so Accountancy, view 1, is
    // item 2, and the pick of item 4 below opens Seats.
    EXPECT_EQ(main->shortCutBar()->selectedItemId(), 2);
    EXPECT_EQ(main->ShortCutPane()->windowTitle(), main->shortCutBar()->item(2)->text());
    for (CommandID id : { ID_VIEW_MEMBERS, ID_VIEW_ACCOUNTANCY, ID_VIEW_ALYIAHISTORY, ID_VIEW_SEATS })
        EXPECT_EQ(main->commandBars().isChecked(id), id == ID_VIEW_ACCOUNTANCY) << static_cast<int>(id);
    EXPECT_FALSE(main->commandBars().isVisible(ID_MEMBERS));
    EXPECT_TRUE(main->commandBars().isVisible(ID_ACCOUNTANCY));

    // The same view again changes nothing and does not reload.
    main->ExecuteCommand(CommandID::ID_VIEW_ACCOUNTANCY);
    EXPECT_EQ(journal.loads, 2);

    // A pick in the shortcut bar switches once.
    main->shortCutBar()->pick(4);
    EXPECT_EQ(main->activeViewType(), ViewType::Seats);
    // Three and not four: the pick changes the selection and the checked command, and neither
    // change may start a second switch.
    EXPECT_EQ(journal.loads, 3);
    EXPECT_TRUE(main->commandBars().isChecked(ID_VIEW_SEATS));
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(MainWindowTest, FailedLoadIsShownAndTheWindowIsRestoredWithThePreviousView)
{
    auto main = loaded();
    // Set after the first load, so Members opens normally and only the switch to Honours fails.
    journal.failLoad[viewNumber(ViewType::Honours)] = true;
    main->ExecuteCommand(CommandID::ID_VIEW_ALYIAHISTORY);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains("cannot open the list"));
    EXPECT_EQ(main->activeViewType(), ViewType::Members);
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(main->updatesEnabled());
    EXPECT_TRUE(main->commandBars().isChecked(ID_VIEW_MEMBERS));
    EXPECT_FALSE(main->commandBars().isChecked(ID_VIEW_ALYIAHISTORY));
    EXPECT_EQ(main->shortCutBar()->selectedItemId(), 1);
    // The four fixed buttons and the ten of Members: after the failed switch none is missing and
    // none is there twice.
    EXPECT_EQ(toolbarIds(*main).size(), 4 + 10);
}

TEST_F(MainWindowTest, UnregisteredViewDoesNothing)
{
    auto main = loaded();
    // The Members list is already open and stays; only the factories are gone, so the command
    // finds nothing to build and the menu must keep its mark on Members. TearDown unregisters once
    // more, which has to be harmless.
    frmMain::unregisterListWindows();
    main->ExecuteCommand(CommandID::ID_VIEW_SEATS);
    EXPECT_EQ(main->activeViewType(), ViewType::Members);
    EXPECT_TRUE(main->commandBars().isChecked(ID_VIEW_MEMBERS));
}

// Every command of a list window reaches that window, and only while it is the open one.
TEST_F(MainWindowTest, ListCommandsReachOnlyTheOpenWindow)
{
    auto main = loaded();
    // Each command is listed under the one view that owns it. The loops open the views in turn and
    // send every listed command to each: with Seats open, ID_SEATS_ADDSEAT leaves one journal
    // entry and ID_MEMBERS_SELECTALL leaves none. A new list command belongs in this table under
    // its owner.
    const struct
    {
        ViewType view;
        QList<CommandID> ids;
    } owners[] = {
        { ViewType::Members,
            { ID_MEMBERS_ADDNEWMEMBER, ID_MEMBERS_EDITPROFILE, ID_MEMBERS_REMOVEMEMBER, ID_MANAGE_MEMBERSALIOT,
                ID_MANAGE_PERSONALEVENTS, ID_MANAGE_GROUPING, ID_MANAGE_MEMORYDAYS, ID_MANAGE_ACCOUNTANCYBALANCE,
                ID_MEMBERS_SENDEMAILTOMEMBER, ID_MEMBERS_SELECTALL, ID_TB_ADDMEMBER, ID_TB_EDITMEMBER,
                ID_TB_DELETEMEMBER, ID_TB_MNGALYANDKIB, ID_TB_EVENTS, ID_TB_YAHRZEIT, ID_TB_MEMBERSEATS, ID_TB_GROUPING,
                ID_TB_ACCOUNTSTATUS, ID_TB_EMAIL } },
        { ViewType::Accountancy,
            { ID_ACCOUNTANCY_ADDDUTY, ID_ACCOUNTANCY_UPDATEDUTY, ID_ACCOUNTANCY_REMOVEDUTY, ID_ACCOUNTANCY_PERSONALDUTY,
                ID_ACCOUNTANCY_BANKSMANAGEMENT, ID_RECEIPTS_RESTORE, ID_RECEIPTS_PRODUCE, ID_RECEIPTS_CANCEL,
                ID_ACCOUNTANCY_PERSONALCREDIT, ID_TB_ADDACCOUNTANCY, ID_TB_VIEWACCOUNTANCY, ID_TB_DELETEACCOUNTANCY } },
        { ViewType::Honours,
            { ID_ALYIOT_ADDALIA, ID_ALYIOT_ADDHONOR, ID_ALYIOT_EDITALIA, ID_ALYIOT_REMOVEALIA, ID_ALYIOT_REMOVEALLALIA,
                ID_TB_ADDALIYA, ID_TB_ADDKIBBUD, ID_TB_EDITALYIAORKIBUD, ID_TB_DELALIYAORKIBBUD } },
        { ViewType::Seats,
            { ID_SEATS_ADDSEAT, ID_SEATS_EDITSEAT, ID_SEATS_DELETESEAT, ID_TB_ADDSEAT, ID_TB_REMOVESEAT,
                ID_TB_EDITSEAT } },
    };
    for (const auto& open : owners) {
        // Tabs count from 1 and viewNumber from 0, hence the added 1.
        main->ShortCutSelectedTab(viewNumber(open.view) + 1);
        ASSERT_EQ(main->activeViewType(), open.view);
        for (const auto& o : owners)
            for (CommandID id : o.ids) {
                // Cleared for each command, so an entry can only come from the command just sent.
                journal.calls.clear();
                main->ExecuteCommand(id);
                if (o.view == open.view)
                    EXPECT_EQ(journal.calls, QStringList { QStringLiteral("cmd %1").arg(static_cast<int>(id)) })
                        << static_cast<int>(id);
                else
                    EXPECT_TRUE(journal.calls.isEmpty())
                        << static_cast<int>(id) << " while view " << viewNumber(open.view);
            }
    }
}

TEST_F(MainWindowTest, MainWindowCommandsReachTheirActions)
{
    int wizard = 0, details = 0;
    services.showReportWizard = [&] { ++wizard; };
    services.showSynagogueDetails = [&] { ++details; };
    auto main = loaded();

    // The menu item and the toolbar button have different ids and must lead to the same action, so
    // the counter reaches 2.
    main->ExecuteCommand(ID_TOOLS_REPORTWIZARD);
    main->ExecuteCommand(ID_REPORTWIZARD);
    EXPECT_EQ(wizard, 2);
    main->ExecuteCommand(ID_TAMREL_SETTINGS);
    EXPECT_EQ(details, 1);

    main->ExecuteCommand(ID_HELP_HELP);
    // Content help joins the help file, "::/HTML/" and the topic of the open list; plain help
    // opens the file alone. After tab 4 is chosen, the topic comes from the seats list.
    main->ExecuteCommand(ID_HELP_CONTENTHELP);
    main->ShortCutSelectedTab(4);
    main->ExecuteCommand(ID_TB_HELP);
    EXPECT_EQ(helpOpened,
        (QStringList { "/opt/tamrel/bin/HEB.chm", "/opt/tamrel/bin/HEB.chm::/HTML/MembersMng.htm#DocHeading",
            "/opt/tamrel/bin/HEB.chm::/HTML/AlyiotMng.htm#DocHeading" }));
    // A topic of blanks counts as no topic and gives the path of the file alone.
    EXPECT_EQ(frmMain::helpPath("   "), "/opt/tamrel/bin/HEB.chm");

    // Settings: a reload only after a change, through LoadData without argument.
    journal.calls.clear();
    main->ExecuteCommand(ID_TOOLS_SETTINGS);
    EXPECT_TRUE(journal.calls.isEmpty());
    settingsChanged = true;
    main->ExecuteCommand(ID_TOOLS_SETTINGS);
    EXPECT_EQ(journal.calls, QStringList { "LoadData(0)" });

    // Filter toggle both ways, through the menu and the button.
    journal.calls.clear();
    main->ExecuteCommand(ID_TOOLS_FILTER);
    EXPECT_EQ(journal.calls, QStringList { "viewFilters(0)" });
    EXPECT_TRUE(main->commandBars().isChecked(ID_TOOLS_FILTER));
    EXPECT_EQ(main->commandBars().iconId(ID_TB_FILTER), ID_TB_DATAFILTERED);
    // The list is filtered by now, so the same toggle, reached through the button this time, must
    // ask it to clear. The button's icon and both check marks then go back.
    main->ExecuteCommand(ID_TB_FILTER);
    EXPECT_EQ(journal.calls.last(), "viewFilters(1)");
    EXPECT_FALSE(main->commandBars().isChecked(ID_TOOLS_FILTER));
    EXPECT_FALSE(main->commandBars().isChecked(ID_TB_FILTER));
    EXPECT_EQ(main->commandBars().iconId(ID_TB_FILTER), ID_TB_FILTER);

    // Toggles hide and show their bar.
    main->show();
    main->ExecuteCommand(ID_TOOLBAR);
    EXPECT_FALSE(main->standardToolbar()->isVisible());
    EXPECT_FALSE(main->commandBars().isChecked(ID_TOOLBAR));
    main->ExecuteCommand(ID_TOOLBAR);
    EXPECT_TRUE(main->standardToolbar()->isVisible());
    main->ExecuteCommand(ID_STATUSBAR);
    EXPECT_FALSE(main->commandBars().isChecked(ID_STATUSBAR));
    main->ExecuteCommand(ID_SHORTCUTBAR);
    EXPECT_FALSE(main->ShortCutPane()->isVisible());
    EXPECT_FALSE(main->commandBars().isChecked(ID_SHORTCUTBAR));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(MainWindowTest, ColumnChooserAppliesOnlyAfterOk)
{
    auto main = loaded();
    std::optional<ViewType> saved;
    services.saveColumnChoice = [&](ViewType view) { saved = view; };
    // Loaded again because saveColumnChoice was set after the first window was made. The list
    // pointer is taken only after this line, since the first window and its list are destroyed
    // here.
    main = loaded();
    IListWindow* list = main->activeListWindow();
    const auto runChooser = [&](bool ok, bool change = false) {
        // The chooser is modal and ExecuteCommand returns only once it is closed, so its handling
        // is queued beforehand and runs in the dialog's own event loop.
        QTimer::singleShot(0, [ok, change] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<frmSelectTblColumns*>(w); dialog && dialog->isVisible()) {
                    // Moves the first selected column down one place: "0", "1" becomes "1", "0".
                    // That is the changed order which the last checks expect to be applied and
                    // saved.
                    if (change) {
                        dialog->lstSelectedCol()->setCurrentRow(0);
                        dialog->lstSelectedCol()->item(0)->setSelected(true);
                        dialog->cmdMoveDown_Click();
                    }
                    if (ok)
                        QMetaObject::invokeMethod(
                            dialog, [dialog] { dialog->findChild<QPushButton*>("OKButton")->click(); });
                    else
                        dialog->cmdCancel_Click();
                }
        });
        main->ExecuteCommand(ID_SELECTCOLUMNS);
    };
    journal.calls.clear();
    runChooser(false);
    EXPECT_TRUE(journal.calls.isEmpty());
    // An OK without a change applies the choice and writes nothing.
    runChooser(true);
    EXPECT_EQ(journal.calls, QStringList { "ApplyRColInfo(1)" });
    EXPECT_FALSE(saved.has_value()) << "an OK without a change writes nothing";
    // Pressing OK with nothing changed still applies the choice once, but the selected columns
    // keep their order and the save service is not called.
    EXPECT_EQ(list->SelColumns()->keys(), (QStringList { "0", "1" }));
    // A changed choice is written.
    runChooser(true, true);
    EXPECT_EQ(saved, ViewType::Members);
    EXPECT_EQ(list->SelColumns()->keys(), (QStringList { "1", "0" }));
}

TEST_F(MainWindowTest, ModalCommandsOpenTheirDialogs)
{
    services.aboutInfo = [] { return AboutInfo { "2", "5", "", "", "" }; };
    auto main = loaded();
    QStringList seen;
    // To be called just before a command that opens a modal dialog. The timer fires inside the
    // dialog's event loop, notes its class and rejects it; queued after the command, it would
    // never be reached.
    const auto closeNextDialog = [&] {
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                seen << dialog->metaObject()->className();
                dialog->reject();
            }
        });
    };
    closeNextDialog();
    main->ExecuteCommand(ID_HELP_ABOUT);
    closeNextDialog();
    main->ExecuteCommand(ID_TOOLS_SELECTCOLUMNS);
    EXPECT_EQ(seen, (QStringList { "frmAbout", "frmSelectTblColumns" }));
    EXPECT_TRUE(journal.calls.isEmpty()) << "a cancelled chooser applies nothing";
}

TEST_F(MainWindowTest, AFailingCommandIsLoggedAndShownAndTheWindowStaysUsable)
{
    // Stands for a command whose action fails. The user must see the exception's own text, and the
    // switch of view that follows shows that the window still takes commands.
    services.showSynagogueDetails = [] { throw std::runtime_error("details table is missing"); };
    auto main = loaded();
    main->ExecuteCommand(ID_TAMREL_SETTINGS);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(), "details table is missing");
    EXPECT_TRUE(main->isEnabled());
    main->ExecuteCommand(ID_VIEW_ACCOUNTANCY);
    EXPECT_EQ(main->activeViewType(), ViewType::Accountancy);
}

TEST_F(MainWindowTest, ASettingsFileThatCannotBeReadIsToldOnceAfterTheCommand)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("Tamrel.ini");
    QFile file(ini);
    // Creates an empty file so that Initialize finds one. It is removed afterwards, so the failure
    // appears only at the later reads, as when a file vanishes while the program runs.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    IniFileWrapper settings;
    settings.Initialize(ini, false, false);
    ASSERT_TRUE(QFile::remove(ini));
    int reads = 0;
    // Fails three times within one command. The wrapper keeps the failure and the window collects
    // it through takeSettingsFailure when the command is over, so three failed reads give one box.
    services.showSynagogueDetails = [&reads, &settings] {
        QString value;
        for (const char* key : { "Name", "Address", "Phone" })
            reads += settings.bGetValue("Synagogue", key, value) ? 0 : 1;
    };
    services.takeSettingsFailure = [&settings] { return settings.takeFailure(); };
    auto main = loaded();
    main->ExecuteCommand(ID_TAMREL_SETTINGS);
    EXPECT_EQ(reads, 3);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(), "ERROR: Ini file " + ini + " cannot be found.");
}

TEST_F(MainWindowTest, CloseUnloadsTheListThenCleansUp)
{
    QStringList order;
    // Writes down the number of unloads at the moment the cleanup runs: 1 proves that the list was
    // closed before it, while 0 would mean the cleanup came first.
    services.cleanupOnExit = [&] { order << QStringLiteral("cleanup after %1 unloads").arg(journal.unloads); };
    auto main = loaded();
    main->show();
    main->ExecuteCommand(ID_TAMREL_EXIT);
    EXPECT_EQ(order, QStringList { "cleanup after 1 unloads" });
    EXPECT_EQ(main->activeListWindow(), nullptr);
}

TEST_F(MainWindowTest, RightToLeftDocksTheShortcutPaneOnTheRight)
{
    // The direction has to be set before the window loads. It is a global, so it goes back to
    // false for the second window and for the tests that follow.
    gblnRTL = true;
    auto main = loaded();
    main->resize(1200, 800);
    main->show();
    // Lets the toolkit lay out the shown window; the pane's geometry means nothing before that.
    // The wide fixed size makes the middle of the window a clear border between the two sides.
    QApplication::processEvents();
    EXPECT_EQ(main->layoutDirection(), Qt::RightToLeft);
    EXPECT_GT(main->ShortCutPane()->geometry().center().x(), main->width() / 2);
    gblnRTL = false;
    auto ltr = loaded();
    ltr->resize(1200, 800);
    ltr->show();
    QApplication::processEvents();
    EXPECT_LT(ltr->ShortCutPane()->geometry().center().x(), ltr->width() / 2);
}

TEST_F(MainWindowTest, StatusBarClockFollowsTheTimeAndTheDayChangesAtMidnight)
{
    QDate today(2026, 12, 14);
    QTime now(23, 59);
    int hebrewAsked = 0;
    // The day and the time are captured by reference, so the test moves the clock by changing its
    // own variables.
    services.today = [&] { return today; };
    services.now = [&] { return now; };
    // Gives a different text at each call, so the pane itself shows whether the Hebrew date was
    // asked for again.
    services.hebrewToday = [&] { return QStringLiteral("hebrew %1").arg(++hebrewAsked); };
    auto main = loaded();
    auto* timer = main->findChild<QTimer*>("clockTimer");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    // The timer must fire at least once a second, so that a new minute shows within a second of
    // its start.
    EXPECT_LE(timer->interval(), 1000);
    const QLocale locale = QLocale::system();
    EXPECT_EQ(main->statusPaneText(3), locale.toString(QTime(23, 59), QLocale::ShortFormat));
    const QString firstHebrew = main->statusPaneText(4);

    main->refreshClock(); // the same minute: nothing changes
    EXPECT_EQ(main->statusPaneText(4), firstHebrew);
    // Jumps from 23:59 to 00:01, so the change of day may not depend on a tick that falls exactly
    // on midnight.
    now = QTime(0, 1);
    today = today.addDays(1);
    main->refreshClock();
    EXPECT_EQ(main->statusPaneText(3), locale.toString(QTime(0, 1), QLocale::ShortFormat));
    EXPECT_EQ(main->statusPaneText(2), QStringLiteral("15/12/2026"));
    EXPECT_NE(main->statusPaneText(4), firstHebrew) << "the Hebrew date follows the day";
}

TEST_F(MainWindowTest, FirstStartOpensOnTheLargerPartOfTheScreen)
{
    auto main = loaded(); // no saved position
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_GE(main->width(), int(available.width() * 0.75));
    EXPECT_GE(main->height(), int(available.height() * 0.75));
    EXPECT_GT(main->width(), 600) << "more than the design size";

    services.readPosition = [](const QString& key) {
        // In twips: 9000 for the width, 6300 for the height and 300 for the corner. The width is
        // 600 pixels at 96 dots an inch, the design size that a first start has to exceed.
        return QStringLiteral("%1").arg(key == "MainWidth" ? 9000 : key == "MainHeight" ? 6300 : 300);
    };
    auto saved = loaded();
    EXPECT_EQ(saved->width(), mdlGUI::twipsToPixels(9000)) << "a saved size applies from then on";
}

class StartupServicesTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // The base comes first, because it makes the application and the fake services. The DLL is
        // needed here since these tests compare whole messages with its texts.
        MainWindowTest::SetUp();
        if (!g_hLangDll)
            g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
        ASSERT_NE(g_hLangDll, nullptr);
    }
};

TEST_F(StartupServicesTest, AboutShowsTheInstallationVersion)
{
    g_sVersionMajor = "3";
    // The leading zero must come through: the two parts are texts and are not turned into numbers
    // on the way.
    g_sVersionMinor = "07";
    const AboutInfo info = uistartup::defaultServices().aboutInfo();
    EXPECT_EQ(info.versionMajor, "3");
    EXPECT_EQ(info.versionMinor, "07");
}

TEST_F(StartupServicesTest, HelpWithoutAnInstalledHelpFileSaysWhichFileIsMissing)
{
    QTemporaryDir dir;
    g_sHelpFile = dir.filePath("bin/HEB.chm");
    // The path handed over carries a topic after "::", yet the message must name the file alone,
    // which is what the user can look for.
    uistartup::defaultServices().openHelp(frmMain::helpPath("MembersMng.htm#DocHeading"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], mdlGUI::FillPath(mdlParashot::GetResString(3958), g_sHelpFile, 1));
    // An empty resource would let the comparison above hold between two texts that say nothing.
    EXPECT_FALSE(mdlParashot::GetResString(3958).isEmpty());
}

// The style sheet that the setting usestyle names is taken from conf/Styles. One that cannot be read (a
// pipe whose writer comes only after many seconds held the start up; a link to /dev/zero; a file far
// larger than a style sheet) or that lies outside conf/Styles (by "..", or where a link leads) is not
// applied: the window opens at once with its usual look, and the user is told once, naming it.
TEST_F(StartupServicesTest, AStyleSheetThatCannotBeReadOrLiesOutsideItsFolderIsToldAndNotApplied)
{
    QTemporaryDir dir;
    const QString savedFolder = g_sProgramFolder;
    g_sProgramFolder = dir.path();
    const QString styles = dir.filePath("conf/Styles");
    ASSERT_TRUE(QDir().mkpath(styles));
    // True only when the whole text was written; a short write counts as a failure of the set-up.
    const auto write = [](const QString& path, const QByteArray& text) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
    };
    const QByteArray sheet = "QMainWindow { background: white; }";
    ASSERT_TRUE(write(styles + "/Blue.qss", sheet) && write(dir.filePath("conf/Outside.qss"), sheet));
    // Two links, told apart by where they lead: Out.qss points to a file beside the folder and
    // must be refused, Same.qss points to a neighbour inside it and must be applied.
    ASSERT_TRUE(QFile::link(dir.filePath("conf/Outside.qss"), styles + "/Out.qss"));
    ASSERT_TRUE(QFile::link("Blue.qss", styles + "/Same.qss"));
    const QString usual = ' ' + mdlParashot::GetResString(4135);
    // Builds the expected notice from the same functions and texts that the program has, so a
    // change of wording does not break the test; what is checked is the reason, the path and the
    // closing sentence.
    const auto refused = [&](const QString& name, platform::win::OpenResult result) {
        return mdlDB::fileReadNotice(
                   FileError::ofRead(styles + '/' + name, result, platform::win::FileKind::StyleSheet))
            + usual;
    };
    const auto outside
        = [&](const QString& name) { return mdlGUI::FillSubject(mdlParashot::GetResString(4134), name, 1) + usual; };
    const auto check = [&](const char* what, const QString& name, const QByteArray& applied, const QString& notice,
                           const QString& picture = QString()) {
        SCOPED_TRACE(what);
        services.skinName = [name] { return name; }; // as read from usestyle
        boxes.clear();
        QElapsedTimer clock;
        clock.start();
        auto main = loaded();
        // A load that waited for the pipe's writer would take many seconds, so the limit of 5
        // shows that the window did not wait.
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(main->styleSheet(), QString::fromUtf8(applied));
        EXPECT_EQ(boxes, notice.isEmpty() ? QStringList() : QStringList { notice });
        if (!boxes.isEmpty() && !picture.isEmpty())
            screenshotMessage(
                boxes[0], m_boxes.styles[0], m_boxes.titles[0], QStringLiteral("style-refused-") + picture);
    };
    check("a style sheet of the folder", "Blue.qss", sheet, QString());
    check("a link inside the folder", "Same.qss", sheet, QString());
    // A sheet that does not exist is no refusal: the usual look is kept and nothing is told.
    check("a style sheet not there", "None.qss", "", QString());
    check("a way out of the folder", "../Outside.qss", "", outside("../Outside.qss"), "outside-its-folder");
    check("a link out of the folder", "Out.qss", "", outside("Out.qss"));
    // A link to /dev/zero leads out of the folder too.
    const QString notices[] = { refused("Held.qss", platform::win::OpenResult::NotAFile), outside("Held.qss"),
        refused("Held.qss", platform::win::OpenResult::TooLarge) };
    for (const auto kind : testsupport::StandIn::kKinds) {
        const testsupport::StandIn standIn(kind, styles + "/Held.qss");
        ASSERT_TRUE(standIn.made());
        check(standIn.what(), "Held.qss", "", notices[kind], testsupport::StandIn::name(kind));
    }
    g_sProgramFolder = savedFolder;
}

// A style sheet names no file the reader has not judged: each url() of the sheet, read as the toolkit
// reads it (every spelling of its escapes), is a picture inside conf/Styles, read through the one
// reader and named to the toolkit by a copy of what was read, or the sheet is refused with its notice.
// A url() naming a pipe (its writer comes only after many seconds) froze the start before any window,
// also when spelt "u\rl(", "\u\r\l(" or "ur\l(", or when it named the pipe's name without its ".png"
// (the toolkit tries the picture suffixes); a link to /dev/zero or a url() out of the folder names
// another file; a widget's text set by the sheet may be a page naming the pipe.
TEST_F(StartupServicesTest, AStyleSheetsPicturesAreReadThroughTheReaderInsideItsFolder)
{
    QTemporaryDir dir;
    const QString savedFolder = g_sProgramFolder;
    g_sProgramFolder = dir.path();
    const QString styles = dir.filePath("conf/Styles");
    ASSERT_TRUE(QDir().mkpath(styles + "/pictures"));
    const auto write = [](const QString& path, const QByteArray& text) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
    };
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(styles + "/pictures/back.png"));
    QFile backFile(styles + "/pictures/back.png");
    ASSERT_TRUE(backFile.open(QIODevice::ReadOnly));
    // The bytes of the real picture, kept to compare with whatever file the applied sheet names in
    // its place.
    const QByteArray back = backFile.readAll();
    ASSERT_TRUE(write(dir.filePath("conf/outside.png"), "not a picture of the styles"));
    const QString usual = ' ' + mdlParashot::GetResString(4135);
    // The sheet applied, each picture it names written as COPY: a copy, outside conf/Styles, of what the
    // reader read.
    const auto appliedWithCopies = [&](const QString& applied) {
        // Matches only the quoted form url("..."), in which the applied sheet names its copies. A
        // built-in picture such as url(:/none.png) has no quotes and stays as it is.
        static const QRegularExpression named(QStringLiteral(R"re(url\("([^"]*)"\))re"));
        QString out = applied;
        // Searches the text as it was applied while the changes go into out, so a replacement does
        // not shift the matches still to come.
        for (auto it = named.globalMatch(applied); it.hasNext();) {
            const QString copy = it.next().captured(1);
            QFile file(copy);
            EXPECT_FALSE(copy.startsWith(styles)) << copy.toStdString();
            EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.readAll() == back) << copy.toStdString();
            out.replace(QStringLiteral("url(\"") + copy + QStringLiteral("\")"), QStringLiteral("url(COPY)"));
        }
        return out;
    };
    const auto check = [&](const char* what, const QByteArray& sheet, const QString& applied, const QString& notice,
                           const QString& shot = QString()) {
        SCOPED_TRACE(what);
        // Each check writes its sheet over the same Skin.qss and loads a new window, so no result
        // is carried over from the check before.
        ASSERT_TRUE(write(styles + "/Skin.qss", sheet));
        services.skinName = [] { return QStringLiteral("Skin.qss"); };
        boxes.clear();
        QElapsedTimer clock;
        clock.start();
        auto main = loaded();
        main->show();
        // The toolkit may open a picture only when it paints with it, so the window is drawn
        // inside the timed part; a pipe left in the sheet would be met here at the latest.
        main->grab(); // the window drawn, with its background
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(appliedWithCopies(main->styleSheet()), applied);
        EXPECT_EQ(boxes, notice.isEmpty() ? QStringList() : QStringList { notice });
        if (!boxes.isEmpty() && !shot.isEmpty())
            screenshotMessage(boxes[0], m_boxes.styles[0], m_boxes.titles[0], shot);
        main.reset();
    };
    check("a picture of the folder", "QMainWindow { background-image: url(pictures/back.png); }",
        "QMainWindow { background-image: url(COPY); }", QString());
    check("quoted, beside a built-in picture",
        "QMainWindow { background-image: URL('pictures/back.png'); } QLabel { image: url(:/none.png); }",
        "QMainWindow { background-image: url(COPY); } QLabel { image: url(:/none.png); }", QString());
    check("named without its suffix, as the toolkit finds it", "QMainWindow { background-image: url(pictures/back); }",
        "QMainWindow { background-image: url(COPY); }", QString());
    // The sheet itself holds "back\.png", the doubled backslash being C++. The escaped dot stands
    // for a plain dot, so this is the same file as in the first check.
    check("an escaped character", "QMainWindow { background-image: url(pictures/back\\.png); }",
        "QMainWindow { background-image: url(COPY); }", QString());
    // The notice names the sheet and then the picture. The picture is written as it reads once its
    // escapes are resolved, so "\.\./outside.png" is told as "../outside.png".
    const auto outside = [&](const QString& named) {
        return mdlGUI::FillSubject(
                   mdlGUI::FillSubject(mdlParashot::GetResString(4243), QStringLiteral("Skin.qss"), 1), named, 2)
            + usual;
    };
    check("a picture out of the folder", "QMainWindow { background-image: url(../outside.png); }", QString(),
        outside("../outside.png"), "style-picture-outside-its-folder");
    check("a picture by its path out of the folder",
        "QMainWindow { background-image: url(\"" + dir.filePath("conf/outside.png").toUtf8() + "\"); }", QString(),
        outside(dir.filePath("conf/outside.png")));
    check("out of the folder through escaped characters", "QMainWindow { background-image: url(\\.\\./outside.png); }",
        QString(), outside(QStringLiteral("../outside.png")));
    // An escape takes up to six hex digits, so "\00005c" is one backslash and "72l(" after it is
    // ordinary text. Resolving the result a second time would turn it into "url(", so escapes must
    // be resolved once; the expected notice names the backslash.
    check("an escape that spells another escape",
        "QMainWindow { background-image: u\\00005c72l(" + dir.filePath("conf/outside.png").toUtf8() + "); }", QString(),
        outside(QStringLiteral("\\")));
    for (const auto kind : testsupport::StandIn::kKinds) {
        const testsupport::StandIn standIn(kind, styles + "/held.png");
        ASSERT_TRUE(standIn.made());
        // The link is judged by where it leads, outside the folder, before its content matters.
        // The other two lie inside the folder and fail at the reading, each with its own result.
        const QString notice = kind == testsupport::StandIn::LinkToZero
            ? outside(styles + "/held.png")
            : mdlDB::fileReadNotice(FileError::ofRead(styles + "/held.png",
                  kind == testsupport::StandIn::Pipe ? platform::win::OpenResult::NotAFile
                                                     : platform::win::OpenResult::TooLarge,
                  platform::win::FileKind::Picture))
                + usual;
        // The sheet is written as bytes, so the path is put in the encoding of file names.
        const QByteArray path = QFile::encodeName(styles) + "/held.png";
        const bool pipe = kind == testsupport::StandIn::Pipe;
        // Named by its whole path, as the toolkit would open it.
        check(standIn.what(), "QMainWindow { background-image: url(" + path + "); }", QString(), notice,
            pipe ? QStringLiteral("style-picture-a-pipe") : QString());
        // The toolkit reads a sheet's escapes before anything else: u\72l( is url( to it, and \5c is a
        // backslash, whatever the escapes spell; a backslash before any other character stands for it.
        const struct
        {
            const char* spelling;
            QByteArray sheet;
            // Null where no picture of the message is wanted.
            const char* shot;
        } spellings[] = {
            { "a hex escape", "QMainWindow { background-image: u\\72l(" + path + "); }",
                "style-picture-a-pipe-through-an-escape" },
            { "an escaped letter", "QMainWindow { background-image: u\\rl(" + path + "); }",
                "style-picture-a-pipe-through-an-escaped-letter" },
            { "every letter escaped", "QMainWindow { background-image: \\u\\r\\l(" + path + "); }", nullptr },
            { "the last letter escaped", "QMainWindow { background-image: ur\\l(" + path + "); }", nullptr },
            { "named without its suffix",
                "QMainWindow { background-image: url(" + QFile::encodeName(styles) + "/held); }",
                "style-picture-a-pipe-without-its-suffix" },
        };
        // The joined name is a temporary that lives until the call is over, which is as long as
        // check needs it. Only the pipe passes a name for the picture, or the other kinds would
        // store theirs under the same name.
        for (const auto& spelling : spellings)
            check((standIn.what() + std::string(", ") + spelling.spelling).c_str(), spelling.sheet, QString(), notice,
                pipe && spelling.shot ? QString::fromLatin1(spelling.shot) : QString());
        if (pipe) {
            // Here the expected notice names the property qproperty-text and not the pipe: the
            // sheet is refused for setting a widget's text, whatever the page in that text refers
            // to.
            const QString setsText = mdlGUI::FillSubject(
                mdlGUI::FillSubject(mdlParashot::GetResString(4620), QStringLiteral("Skin.qss"), 1),
                QStringLiteral("qproperty-text"), 2);
            check("a widget's text naming the pipe", "QLabel { qproperty-text: \"<img src=" + path + ">\"; }",
                QString(), setsText + usual, QStringLiteral("style-sets-a-text"));
        }
    }
    g_sProgramFolder = savedFolder;
}

TEST_F(StartupServicesTest, AColumnChoiceThatCannotBeSavedIsShown)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("conf/Tamrel.ini");
    QDir(dir.path()).mkpath("conf");
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\r\n");
    file.close();
    // Has to run while the folder still exists, since the test needs an INI file that was opened
    // well and can no longer be written.
    g_oIniFile.Initialize(ini, false, true);
    ASSERT_TRUE(g_oIniFile.bIsInitializedSuccessfully());
    clsAppConf conf(g_oIniFile, nullptr);
    // The INI file's folder is gone (no permission stops the tests' user): nothing can be written.
    ASSERT_TRUE(QDir(dir.filePath("conf")).removeRecursively());
    mdlGUI::KeepColumnChoice(conf, viewNumber(ViewType::Members), QStringLiteral("frmMain: column choice not kept"));
    ASSERT_EQ(boxes.size(), 1);
    // Only the start is compared: the message naming the file must come first, and whatever
    // follows it is left open.
    EXPECT_TRUE(boxes[0].startsWith(mdlGUI::FillPath(mdlParashot::GetResString(3957), ini, 1)))
        << boxes[0].toStdString();
    // This object is shared by the whole program, so it must not keep the path of a folder that is
    // gone.
    g_oIniFile.Clear();
}

TEST_F(MainWindowTest, WorkAfterTheFirstDrawingWaitsForItAndAFailureIsOnlyLogged)
{
    auto main = loaded();
    QStringList ran;
    bool paintedBefore = false;
    // Fails after noting that it ran. The second job must run all the same, and no box may appear
    // for the first.
    main->runAfterFirstPaint([&] {
        ran << "fix";
        throw std::runtime_error("no database");
    });
    main->runAfterFirstPaint([&] { ran << "second"; });
    // A turn of the event loop with the window still hidden: the jobs have to wait for the
    // painting, not merely for the next turn.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran.isEmpty()); // the window has not been drawn
    // Noted by the first paint of any widget of the window, before the work runs.
    struct PaintWatch : QObject
    {
        bool* seen;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                *seen = true;
            // False lets the event go on to the window; true would swallow the paint that the jobs
            // wait for.
            return false;
        }
    } watch;
    watch.seen = &paintedBefore;
    main->installEventFilter(&watch);
    main->show();
    // Runs events until enough jobs have run or 3 seconds have passed, so a job that never comes
    // ends in a failed check and not in an endless wait.
    const auto waitFor = [&](int count) {
        QElapsedTimer clock;
        clock.start();
        while (ran.size() < count && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    waitFor(2);
    EXPECT_TRUE(paintedBefore);
    EXPECT_EQ(ran, (QStringList { "fix", "second" }));
    EXPECT_TRUE(boxes.isEmpty());

    main->runAfterFirstPaint([&] { ran << "later"; }); // once drawn: at the next turn of the event loop
    waitFor(3);
    EXPECT_EQ(ran.size(), 3);
}

TEST_F(MainWindowTest, TheDatabasesAreCheckedOnceTheWindowIsDrawnAndNothingWritesBeforeTheCheckEnds)
{
    const struct
    {
        const char* what;
        bool damaged;
        // The expected steps in order. Both cases begin alike, with the window disabled and
        // already painted when the check runs. A sound database leads on to settle with the window
        // enabled, a damaged one to the cleanup and no settle.
        QStringList order;
    } cases[] = {
        { "sound", false, { "shown, enabled 0", "check, painted 1, enabled 0", "settle, enabled 1" } },
        { "damaged", true, { "shown, enabled 0", "check, painted 1, enabled 0", "cleanup" } },
    };
    mdlMain::StartupSteps& steps = mdlMain::startupSteps();
    // startupSteps() gives the program's one shared set, so a copy is kept and put back at the
    // end; the functions set below refer to variables of this test.
    const mdlMain::StartupSteps saved = steps;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        QStringList order;
        // Notes the first paint of any widget of the main window.
        struct PaintWatch : QObject
        {
            bool painted = false;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                // Installed on the application, the filter sees the events of every object. It has
                // to make sure that the object is a widget before the cast, and that its window is
                // the main one, so that another window's paint does not count.
                if (event->type() == QEvent::Paint && watched->isWidgetType() && g_frmMainForm
                    && static_cast<QWidget*>(watched)->window() == g_frmMainForm.data())
                    painted = true;
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        steps.checkDatabases = [&] {
            // The body only notes the state and throws for the damaged case. checkConcludedBy
            // turns its outcome into what follows: settle after a normal return, the message and
            // the end of the program after the VbError.
            return mdlMain::checkConcludedBy([&] {
                order << QStringLiteral("check, painted %1, enabled %2")
                             .arg(watch.painted)
                             .arg(g_frmMainForm->isEnabled());
                if (c.damaged)
                    throw VbError(-1, QStringLiteral("The file /db/info2.tmr is damaged"));
            });
        };
        steps.settle = [&] { order << QStringLiteral("settle, enabled %1").arg(g_frmMainForm->isEnabled()); };
        // The callback changes the window's services before they are used, so that the cleanup is
        // written into the same list as the steps.
        uistartup::wireWindowSteps(steps, [&](MainWindowServices& s) {
            s.hebrewToday = [] { return QString(); };
            s.cleanupOnExit = [&] { order << QStringLiteral("cleanup"); };
        });
        steps.showMainWindow();
        // A QPointer, because the damaged case may delete the window while the events run; the
        // checks below then find null and not a dead pointer.
        QPointer<frmMain> main = g_frmMainForm.data();
        ASSERT_TRUE(main);
        // The state right after showing: the window is up but disabled, so the user can start no
        // command while the check is still to come.
        order.prepend(QStringLiteral("shown, enabled %1").arg(main->isEnabled()));
        QElapsedTimer clock;
        clock.start();
        // Three entries complete either case. The 5 seconds only keep a missing step from hanging
        // the test, which then fails on the comparison.
        while (order.size() < 3 && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        qApp->removeEventFilter(&watch);
        EXPECT_EQ(order, c.order);
        if (c.damaged) {
            EXPECT_EQ(boxes, QStringList { "Error connecting to DB\r\n\r\nThe file /db/info2.tmr is damaged" });
            EXPECT_TRUE(!main || !main->isVisible()) << "the program ends";
        } else {
            EXPECT_TRUE(boxes.isEmpty());
            main->close();
        }
        // processEvents leaves objects marked by deleteLater alone when no event loop is running,
        // so their deletion is carried out here; the next case then starts without the old window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    steps = saved;
}
