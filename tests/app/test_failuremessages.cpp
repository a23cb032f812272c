/*
 * Makes the windows' actions fail against a real database and checks the message the user gets.
 * Each case opens a window as the program does, lets it load, breaks the database just before or
 * during the action, and then reads the prompts, styles and titles that the scripted message box
 * recorded. Writes are refused through SQLite's query_only setting; reads are made to fail by
 * renaming a table. The database must be put right again before the next case, since all cases of
 * a test share one connection.
 */
#include "programwindowsfixture.h"

#include "accounts/frmmoneyconnitmentandpay.h"
#include "accounts/frmmoneymembercommit.h"
#include "accounts/frmmoneymemberpay.h"
#include "core/db/mdldb.h"
#include "core/parashot/parashot.h"
#include "honours/frmmemberaliyot.h"
#include "honours/honourdialogs.h"
#include "honours/honourfilters.h"
#include "honours/honoursenv.h"
#include "ledger/frmbanksexchange.h"
#include "ledger/frmcancelreceipt.h"
#include "ledger/frmmoneyrecord.h"
#include "members/frmenrollment.h"
#include "members/frmgrouping.h"
#include "members/frmnewyorzite.h"
#include "members/frmpriveteevent.h"
#include "members/frmyortzite.h"
#include "members/programservices.h"
#include "seats/frmaddseat.h"
#include "tests/support/scriptedmsgbox.h"
#include "tests/ui/screenshot.h"
#include "ui/commandids.h"
#include "ui/gridcontrol.h"
#include "ui/settings/frmappsettings.h"
#include "ui/settings/frmsettingsynaguge.h"
#include "ui/settings/settingsdialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <functional>

namespace {
using enum CommandID;

// What failed, as the windows tell it.
enum Told {
    // The values are the ids of UI texts, passed to GetResString. The enum is unscoped so that
    // they convert to the int in FailingAction without a cast.
    kMemberNotSaved = 4040,
    kNotLinked = 4042,
    kNotSaved = 4192,
    kNotDeleted = 4193,
    kReceiptNotCancelled = 4199,
};

// Runs act once the dialog's modal run has begun, as its caller runs it, and ends the run after it.
void whileRunning(QDialog& dialog, const std::function<void()>& act)
{
    // A timer of zero fires only once an event loop runs, which here is the one that exec starts.
    // A failed ASSERT inside act leaves act alone, so done is still reached and exec returns. The
    // dialog is also the timer's context, so the call is dropped if the dialog is gone.
    QTimer::singleShot(0, &dialog, [&dialog, act] {
        act();
        dialog.done(QDialog::Rejected);
    });
    dialog.exec();
}

// The modal dialog of type D that a command opens, once it is open.
template <class D> void whenOpen(const std::function<void(D&)>& act)
{
    // Has to be called before the command that opens the dialog, because that command does not
    // return until the dialog closes. The dialog does not exist yet, so the timer has no context
    // object, and act is copied because this function has returned by the time it runs.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
        // A failed save can leave the dialog open; ending it here lets the command that opened it
        // return.
        dialog->done(QDialog::Rejected);
    });
}

void choose(QComboBox* combo, const QVariant& data)
{
    // The entry is found by its data, not its position, so the choice holds whatever the order of
    // the list.
    const int at = combo->findData(data);
    ASSERT_GE(at, 0) << data.toString().toStdString();
    combo->setCurrentIndex(at);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
    // emitted by hand for a window that reacts to it.
    emit combo->activated(at);
}

// A place of the program as a developer names it: a class or function, a log step, an English
// prefix of the program's own.
const QRegularExpression kDeveloperPlace(
    QStringLiteral("::|>>|\\(\\)|\\bfrm[A-Z]|\\bcls[A-Z]|\\bmdl[A-Z]|ERROR|[Ee]rror happened|Load GUI|can't save|"
                   "Exception"));

// The program's windows with scripted message boxes in place of real ones. The helpers and the
// member ids are public because the lambdas in the tables reach them through a FailureMessagesTest
// reference, which protected access would not allow from a test's own derived class.
class FailureMessagesTest : public ProgramWindowsTest
{
protected:
    // The base goes first: it opens the database and adds Moshe and David, whose ids are looked up
    // at the end.
    void SetUp() override
    {
        ProgramWindowsTest::SetUp();
        mdlParashot::InitParashOfYear(); // as start-up does, for the reading lists of the honours
        m_boxes = std::make_unique<testsupport::ScriptedMsgBox>();
        // Every question is answered Yes, so that the action goes on to its write.
        m_boxes->answer = [](const QString&, int buttons) {
            // The low four bits of the style hold the set of buttons; the rest are flags such as
            // the reading direction. Boxes that ask no yes/no question, the failure message among
            // them, get their default button.
            const int kind = buttons & 0xF;
            return kind == mdlGUI::vbYesNo || kind == mdlGUI::vbYesNoCancel ? int(mdlGUI::vbYes)
                                                                            : mdlGUI::defaultButtonOf(buttons);
        };
        m_moshe = memberId("Moshe");
        m_david = memberId("David");
    }
    void TearDown() override
    {
        // A test that stopped between refusing and allowing writes would leave the connection
        // read-only, so this is undone while gdbMain still exists and before the base cleans up.
        allowWrites();
        m_boxes.reset();
        ProgramWindowsTest::TearDown();
    }

public:
    // What the actions of the table below use.
    int memberId(const char* firstName)
    {
        // The first name must belong to a stored member, as the result of the lookup is
        // dereferenced directly.
        return gdbMain
            ->lookup(
                QStringLiteral("Select MemberID from Members where FirstName=?"), { QString::fromLatin1(firstName) })
            ->toInt();
    }
    // The main database refuses every write from now on, as a file made read-only under the program.
    static void refuseWrites() { sqlite3_exec(gdbMain->handle(), "PRAGMA query_only=1", nullptr, nullptr, nullptr); }
    // query_only belongs to the connection and not to the file, so it can be switched off again at
    // any time, and switching it off twice does no harm. Reads go on working while it is on.
    static void allowWrites() { sqlite3_exec(gdbMain->handle(), "PRAGMA query_only=0", nullptr, nullptr, nullptr); }

    members::MembersContext membersContext() const
    {
        // Built from the program's configuration and the main database on each call, so every
        // window gets a context of its own.
        return membersview::programContext(appconf::programConf(), *gdbMain);
    }

    // Presses Delete on the first row of a list window that the main window shows, as the user does.
    void deleteFirstRow(CommandID view)
    {
        frmMain main;
        main.resize(1100, 700);
        main.Form_Load();
        main.show();
        // The key press below needs the grid's view to take the focus, which Qt gives to a widget
        // of the active window.
        QApplication::setActiveWindow(&main);
        main.ExecuteCommand(view);
        auto* grid = main.activeListWindow()->widget()->findChild<GridControl*>();
        ASSERT_NE(grid, nullptr);
        // An empty list would have nothing to delete and so no failure to tell; the tests add rows
        // first.
        ASSERT_GT(grid->rowCount(), 0);
        grid->setFocusedRow(0);
        grid->view()->setFocus();
        // Refused only now, so that the window loads undisturbed and the deletion is what fails.
        // keyClick returns after the key has been handled, with the question answered Yes and the
        // failure told, so writes can be allowed again straight after it.
        refuseWrites();
        QTest::keyClick(grid->view(), Qt::Key_Delete);
        allowWrites();
        main.close();
    }

    // Saves an amount of 50 in one of the money card's dialogs, for David.
    template <class Dialog> void saveAmount()
    {
        // Works for any dialog with SetMember, txtAmount and cmdSave, which the three money
        // dialogs have in common. The amount is entered while writes are still allowed, so only
        // the save meets the refusal.
        Dialog dialog(appconf::programConf(), *gdbMain);
        dialog.SetMember(m_david, QStringLiteral("Levi David"), QStringLiteral("Levi David"));
        whileRunning(dialog, [&] {
            dialog.txtAmount()->setText(QStringLiteral("50"));
            refuseWrites();
            dialog.cmdSave()->click();
        });
    }

    std::unique_ptr<testsupport::ScriptedMsgBox> m_boxes;
    int m_moshe = 0, m_david = 0;
};

// A window's action that fails, made to fail for real: its database turns read-only under it.
struct FailingAction
{
    const char* what;
    int told; // the UI text of what failed
    std::function<void(FailureMessagesTest&)> run; // opens the window as its caller does and acts
};

} // namespace

// Every window tells a failure through the one failure path: what failed in the user's language,
// the cause on a line of its own (here the file that turned read-only, named in its order inside
// the Hebrew sentence, and the engine's words), under the program's Hebrew title, right to left;
// no place of the program reaches the user.
TEST_F(FailureMessagesTest, EveryWindowTellsAFailedActionInHebrewWithItsCause)
{
    // The deletions need a first row in each list, and the member's honours and the edited honour
    // come from here too. Since their deletion is refused, the rows are still there for the
    // actions that follow.
    addTwoRowsToEveryList();
    const int avi = memberId("Avi");
    // The single memorial day that "memorial days: delete" expects to find in its grid.
    gdbMain->Execute(QStringLiteral("Insert Into Yortzite (MemberID, RelationID, YDate, HebDay, HebMonth, HebYear, "
                                    "Comment) Values (?, 0, 45000, 1, 1, 5783, 'Yosef')"),
        { avi });
    // A payment with a receipt number, so that the window for cancelling receipts has something to
    // list.
    gdbMain->Execute(QStringLiteral("Insert Into Accountancy (MemberID, MemberName, TransactionID, Amount, IsDeleted, "
                                    "TransactionDate, PayDate, HasReceipt, AutoReceiptID) "
                                    "Values (?, 'Mizrahi Avi', 3, 50, 0, ?, ?, -1, '000000007')"),
        { avi, QDateTime(QDate(2024, 2, 1), QTime(0, 0)), QDateTime(QDate(2024, 2, 1), QTime(0, 0)) });

    // Each entry opens its window, fills in what the action needs, refuses writes and only then
    // presses the button. A new entry has to keep that order, or something other than the action
    // itself may meet the refusal. Most leave it to the loop below to allow writes again.
    const FailingAction actions[] = {
        { "members list: delete a member", kNotDeleted,
            [](FailureMessagesTest& t) { t.deleteFirstRow(ID_VIEW_MEMBERS); } },
        { "ledger: delete a row", kNotDeleted, [](FailureMessagesTest& t) { t.deleteFirstRow(ID_VIEW_ACCOUNTANCY); } },
        { "honours list: delete an honour", kNotDeleted,
            [](FailureMessagesTest& t) { t.deleteFirstRow(ID_VIEW_ALYIAHISTORY); } },
        { "seats list: delete a seat", kNotDeleted, [](FailureMessagesTest& t) { t.deleteFirstRow(ID_VIEW_SEATS); } },
        { "honours list: delete the honours of a year", kNotDeleted,
            [](FailureMessagesTest&) {
                frmMain main;
                main.Form_Load();
                main.show();
                main.ExecuteCommand(ID_VIEW_ALYIAHISTORY);
                // Set up before the command, since ExecuteCommand runs the picker modally and
                // returns only when it has closed.
                whenOpen<frmFilterYearlyParashiot>([](frmFilterYearlyParashiot& picker) {
                    refuseWrites();
                    picker.cmdApply->click();
                });
                main.ExecuteCommand(ID_ALYIOT_REMOVEALLALIA);
                main.close();
            } },
        { "member card: save", kMemberNotSaved,
            [](FailureMessagesTest& t) {
                frmEnrollment card(t.membersContext());
                card.setMemberID(QString::number(t.m_moshe));
                whileRunning(card, [&] {
                    refuseWrites();
                    QTest::mouseClick(card.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
                });
            } },
        { "family: add a member to the family", kNotLinked,
            [](FailureMessagesTest& t) {
                frmGrouping family(t.membersContext());
                family.m_lMemberID = t.m_moshe;
                whileRunning(family, [&] {
                    // The candidate is found by his full displayed name, family name first, and
                    // must be the only match.
                    const QList<QListWidgetItem*> levi
                        = family.availableList()->findItems(QStringLiteral("Levi David"), Qt::MatchExactly);
                    ASSERT_EQ(levi.size(), 1);
                    family.availableList()->setCurrentItem(levi.first());
                    refuseWrites();
                    QTest::mouseClick(family.findChild<QPushButton*>("cmdAdd"), Qt::LeftButton);
                });
            } },
        { "memorial days: delete", kNotDeleted,
            [](FailureMessagesTest& t) {
                frmYortzite days(t.membersContext());
                days.SetMember(t.memberId("Avi"), QStringLiteral("Mizrahi Avi"));
                whileRunning(days, [&] {
                    ASSERT_EQ(days.grid()->rowCount(), 1);
                    // Delete works on the current cell's row, so one has to be chosen before the
                    // key is pressed.
                    days.grid()->setCurrentCell(0, 1);
                    refuseWrites();
                    QTest::keyClick(days.grid(), Qt::Key_Delete);
                });
            } },
        { "memorial day: save", kNotSaved,
            [](FailureMessagesTest& t) {
                frmNewYorzite day(t.membersContext(), t.m_david);
                whileRunning(day, [&] {
                    day.nameBox()->setText(QStringLiteral("Yaakov"));
                    refuseWrites();
                    QTest::mouseClick(day.saveButton(), Qt::LeftButton);
                });
            } },
        { "private events: add", kNotSaved,
            [](FailureMessagesTest& t) {
                frmPriveteEvent events(t.membersContext());
                events.SetMember(t.m_moshe, QStringLiteral("Cohen Moshe"));
                whileRunning(events, [&] {
                    events.description()->setText(QStringLiteral("Siyum"));
                    refuseWrites();
                    QTest::mouseClick(events.addButton(), Qt::LeftButton);
                });
            } },
        { "honours: add an aliya", kNotSaved,
            [](FailureMessagesTest& t) {
                frmAddAliya aliya(honours::programEnv(appconf::programConf(), *gdbMain));
                whileRunning(aliya, [&] {
                    choose(aliya.cboMembers(), t.m_moshe);
                    choose(aliya.cboType(), 0);
                    refuseWrites();
                    aliya.cmdSave()->click();
                });
            } },
        { "honours: add a kibud", kNotSaved,
            [](FailureMessagesTest& t) {
                frmAddKibud kibud(honours::programEnv(appconf::programConf(), *gdbMain));
                whileRunning(kibud, [&] {
                    choose(kibud.cboMembers(), t.m_moshe);
                    // The ids of the kibud types are not assumed: the first entry is chosen
                    // through its own data, whatever that is.
                    choose(kibud.cboType(), kibud.cboType()->itemData(0));
                    refuseWrites();
                    kibud.cmdSave()->click();
                });
            } },
        { "honours: edit an honour", kNotSaved,
            [](FailureMessagesTest&) {
                frmEditAliaOrKibud edit(honours::programEnv(appconf::programConf(), *gdbMain));
                // Set before the run, since it tells the dialog which honour to edit. The lowest
                // id is one of the two honours added for Avi.
                edit.m_sRecordID
                    = gdbMain->lookup(QStringLiteral("Select Min(AliyotMgmtID) from AliyotMgmt"))->toString();
                whileRunning(edit, [&] {
                    refuseWrites();
                    edit.cmdSave()->click();
                });
            } },
        { "a member's honours: delete", kNotDeleted,
            [](FailureMessagesTest& t) {
                frmMemberAliyot memberHonours(honours::programEnv(appconf::programConf(), *gdbMain));
                memberHonours.SetMember(t.memberId("Avi"), QStringLiteral("Mizrahi Avi"));
                whileRunning(memberHonours, [&] {
                    // Avi's honours from addTwoRowsToEveryList; without a row the Delete button
                    // would have nothing to act on.
                    ASSERT_GT(memberHonours.wndReportControl()->rowCount(), 0);
                    memberHonours.wndReportControl()->setFocusedRow(0);
                    refuseWrites();
                    memberHonours.btnDelete()->click();
                });
            } },
        { "seats: add a seat", kNotSaved,
            [](FailureMessagesTest& t) {
                frmAddSeat seat(*gdbMain);
                // Called here before the dialog runs, so that the member to choose is already in
                // its list.
                seat.loadControls();
                whileRunning(seat, [&] {
                    choose(seat.cboMembers(), t.m_david);
                    seat.txtRow()->setText(QStringLiteral("4"));
                    seat.txtSeat()->setText(QStringLiteral("9"));
                    refuseWrites();
                    seat.cmdSave()->click();
                });
            } },
        { "ledger: add a row", kNotSaved,
            [](FailureMessagesTest& t) {
                frmMoneyRecord record(appconf::programConf(), *gdbMain);
                // A record window that does not load is not run at all; the assertion leaves this
                // action only, and the loop then finds no message and stops the test.
                ASSERT_TRUE(record.Load());
                whileRunning(record, [&] {
                    record.cboMembers->setCurrentIndex(record.cboMembers->findData(t.m_david));
                    record.txtAmount->setText(QStringLiteral("180"));
                    refuseWrites();
                    QTest::mouseClick(record.cmdSave, Qt::LeftButton);
                });
            } },
        { "funds: transfer", kNotSaved,
            [](FailureMessagesTest&) {
                frmBanksExchange funds(appconf::programConf(), *gdbMain);
                whileRunning(funds, [&] {
                    // Two different positions, so that the money would move between two separate
                    // funds.
                    funds.cboFromKupa->setCurrentIndex(1);
                    funds.cboToKupa->setCurrentIndex(3);
                    funds.txtAmount->setText(QStringLiteral("10"));
                    refuseWrites();
                    QTest::mouseClick(funds.cmdApply, Qt::LeftButton);
                });
            } },
        { "receipts: cancel a receipt", kReceiptNotCancelled,
            [](FailureMessagesTest&) {
                frmCancelReceipt cancel(*gdbMain);
                whileRunning(cancel, [&] {
                    ASSERT_GT(cancel.lstIDS->model()->rowCount(), 0);
                    // The first receipt is selected through the model, as the button acts on the
                    // selection in the list.
                    cancel.lstIDS->setCurrentIndex(cancel.lstIDS->model()->index(0, 0));
                    refuseWrites();
                    QTest::mouseClick(cancel.OKButton, Qt::LeftButton);
                });
            } },
        { "money card: a payment", kNotSaved, [](FailureMessagesTest& t) { t.saveAmount<frmMoneyMemberPay>(); } },
        { "money card: a commitment", kNotSaved, [](FailureMessagesTest& t) { t.saveAmount<frmMoneyMemberCommit>(); } },
        { "money card: a commitment with its payment", kNotSaved,
            [](FailureMessagesTest& t) { t.saveAmount<frmMoneyConnitmentAndPay>(); } },
        { "settings: save", kNotSaved,
            [](FailureMessagesTest&) {
                // ShowAppSettings creates and runs its dialog itself, so there is no object to
                // give to whileRunning; whenOpen catches the dialog once it is up. The synagogue
                // details below work the same way.
                whenOpen<frmAppSettings>([](frmAppSettings& settings) {
                    refuseWrites();
                    settings.okButton()->click();
                });
                settingsdialogs::ShowAppSettings(appconf::programConf(), *gdbMain, g_oIniFile, nullptr);
            } },
        { "synagogue details: save", kNotSaved,
            [](FailureMessagesTest&) {
                whenOpen<frmSettingSynaguge>([](frmSettingSynaguge& details) {
                    refuseWrites();
                    details.saveButton()->click();
                });
                settingsdialogs::ShowSynagogueDetails(appconf::programConf(), *gdbMain, nullptr);
            } },
    };

    const QString title = mdlParashot::GetResString(11);
    // The cause as it must appear: text 3952 with the database path filled in, an empty line, then
    // SQLite's own words for a refused write. The full message puts the text of what failed and a
    // line break before it.
    const QString readOnly = mdlGUI::FillPath(mdlParashot::GetResString(3952), g_sMainDbPath, 1)
        + QStringLiteral("\r\n\r\nattempt to write a readonly database");
    // If the texts were not loaded, an empty title would equal an empty title and the checks below
    // would prove nothing.
    ASSERT_FALSE(title.isEmpty());
    for (const FailingAction& action : actions) {
        SCOPED_TRACE(action.what);
        // Emptied for each action, so that the last entry of each list belongs to this action and
        // the three lists speak of the same box.
        m_boxes->prompts.clear();
        m_boxes->styles.clear();
        m_boxes->titles.clear();
        action.run(*this);
        // Before any check, so that a failed one does not leave the database refusing writes.
        allowWrites();
        // Ends the test here, since last() must not be called on an empty list.
        ASSERT_FALSE(m_boxes->prompts.isEmpty()) << "the failure is told";
        // The last prompt, because a deletion asks its question before it fails.
        const QString told = m_boxes->prompts.last();
        EXPECT_FALSE(told.contains(kDeveloperPlace)) << told.toStdString();
        const QString what = mdlParashot::GetResString(action.told);
        EXPECT_FALSE(what.isEmpty());
        EXPECT_EQ(told, what + QStringLiteral("\r\n") + readOnly);
        EXPECT_EQ(m_boxes->titles.last(), title);
        // Only the two flags for right alignment and right-to-left reading are compared; the mask
        // drops the buttons and anything else in the style.
        EXPECT_EQ(m_boxes->styles.last() & (mdlGUI::vbMsgBoxRight | mdlGUI::vbMsgBoxRtlReading),
            mdlGUI::vbMsgBoxRight | mdlGUI::vbMsgBoxRtlReading);
        // Counts the prompts that contain the cause: a failure told by the window and again by its
        // caller would give 2.
        EXPECT_EQ(m_boxes->prompts.filter(readOnly).size(), 1) << "told once";
        // The action's place in the table, padded to two digits, names the picture: the member
        // card at index 5 gives window-failure-05. This needs the loop to bind by reference, as
        // the index is a difference of addresses.
        screenshotMessageOnScreen(told, m_boxes->styles.last(), m_boxes->titles.last(),
            QStringLiteral("window-failure-%1").arg(&action - actions, 2, 10, QChar(u'0')));
    }
}

// A window whose rows cannot be read says so in the user's language, with the cause on its own line.
TEST_F(FailureMessagesTest, AListThatCannotBeReadIsToldInHebrewWithItsCause)
{
    const struct
    {
        const char* what;
        // The table that is renamed away while the window opens; it also names the screenshot.
        const char* table;
        std::function<void(FailureMessagesTest&)> run;
    } lists[] = {
        { "memorial days", "Yortzite",
            [](FailureMessagesTest& t) {
                frmYortzite days(t.membersContext());
                days.SetMember(t.m_moshe, QStringLiteral("Cohen Moshe"));
                // Nothing is done in the dialog: opening it must be enough to tell that its rows
                // cannot be read.
                whileRunning(days, [] {});
            } },
        { "members list", "Members",
            [](FailureMessagesTest&) {
                frmMain main;
                main.Form_Load();
                main.ExecuteCommand(ID_VIEW_MEMBERS);
            } },
        { "a member's honours", "AliyotMgmt",
            [](FailureMessagesTest& t) {
                frmMemberAliyot honours(honours::programEnv(appconf::programConf(), *gdbMain));
                honours.SetMember(t.m_moshe, QStringLiteral("Cohen Moshe"));
                whileRunning(honours, [] {});
            } },
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.what);
        const QString table = QString::fromLatin1(list.table);
        // Renaming makes the window's query fail while the rows are kept. Both markers take the
        // same name, so Members becomes MembersGone. A table name cannot be bound as a parameter,
        // hence the text replacement.
        gdbMain->Execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1Gone").arg(table));
        m_boxes->prompts.clear();
        m_boxes->styles.clear();
        m_boxes->titles.clear();
        list.run(*this);
        // Renamed back before the checks, so that an assertion that ends the test still leaves the
        // table under its own name.
        gdbMain->Execute(QStringLiteral("ALTER TABLE %1Gone RENAME TO %1").arg(table));
        ASSERT_FALSE(m_boxes->prompts.isEmpty());
        // The first message counts here, as no question comes before it. Its first line is text
        // 4191 and its second the cause; value() gives an empty string for a missing line, so a
        // shorter message fails the check instead of reading past the end.
        const QStringList lines = m_boxes->prompts.first().split(QStringLiteral("\r\n"));
        EXPECT_EQ(lines.value(0), mdlParashot::GetResString(4191));
        // Only a part is compared, because SQLite adds the name of the table it missed.
        EXPECT_TRUE(lines.value(1).contains(QStringLiteral("no such table"))) << lines.join('|').toStdString();
        EXPECT_FALSE(m_boxes->prompts.first().contains(kDeveloperPlace)) << lines.join('|').toStdString();
        EXPECT_EQ(m_boxes->titles.first(), mdlParashot::GetResString(11));
        screenshotMessageOnScreen(m_boxes->prompts.first(), m_boxes->styles.first(), m_boxes->titles.first(),
            QStringLiteral("list-not-read-%1").arg(QString::fromLatin1(list.table)));
    }
}

// A list that reads its rows again after an action (a deletion that the database stored) and cannot
// read them says so, as it does when it opens, and the window goes on showing no rows rather than
// the rows read before: the read's failure no longer leaves the key's handler. Here the members'
// table, which the list's rows are read with, is gone once the deletion is asked for.
TEST_F(FailureMessagesTest, AListThatCannotReadItsRowsAgainAfterAnActionTellsItAndGoesOn)
{
    // With two rows in each list, one is left after the deletion; that is the row that would still
    // be seen if the grid kept its old contents.
    addTwoRowsToEveryList();
    const struct
    {
        const char* what;
        CommandID view;
    } lists[] = {
        { "honours list", ID_VIEW_ALYIAHISTORY },
        { "seats list", ID_VIEW_SEATS },
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.what);
        m_boxes->prompts.clear();
        m_boxes->titles.clear();
        // Replaces the fixture's answer. The table has to disappear after the list has opened and
        // before it reads again, and the question whether to delete falls between the two. A
        // deletion may ask only one yes/no question, as a second rename would find no Members
        // table.
        m_boxes->answer = [](const QString&, int buttons) -> int {
            if ((buttons & 0xF) != mdlGUI::vbYesNo)
                return mdlGUI::defaultButtonOf(buttons);
            gdbMain->Execute(QStringLiteral("ALTER TABLE Members RENAME TO MembersGone"));
            return int(mdlGUI::vbYes);
        };
        frmMain main;
        main.resize(1100, 700);
        main.Form_Load();
        main.show();
        QApplication::setActiveWindow(&main);
        main.ExecuteCommand(list.view);
        // The same grid is looked at again after the failure, so the window has to keep it and not
        // build a new one.
        auto* grid = main.activeListWindow()->widget()->findChild<GridControl*>();
        ASSERT_NE(grid, nullptr);
        ASSERT_GT(grid->rowCount(), 0);
        grid->setFocusedRow(0);
        grid->view()->setFocus();
        // The read fails inside the key's handler, and an exception leaving it would pass through
        // Qt's event delivery, so the window has to catch it itself.
        EXPECT_NO_THROW(QTest::keyClick(grid->view(), Qt::Key_Delete));
        // Brought back before the checks and before the window closes, and in time for the next
        // list to open.
        gdbMain->Execute(QStringLiteral("ALTER TABLE MembersGone RENAME TO Members"));
        ASSERT_FALSE(m_boxes->prompts.isEmpty());
        // The last message, since the question about the deletion came first.
        const QStringList lines = m_boxes->prompts.last().split(QStringLiteral("\r\n"));
        EXPECT_EQ(lines.value(0), mdlParashot::GetResString(4191));
        EXPECT_TRUE(lines.value(1).contains(QStringLiteral("no such table"))) << lines.join('|').toStdString();
        EXPECT_EQ(m_boxes->titles.last(), mdlParashot::GetResString(11));
        EXPECT_EQ(grid->rowCount(), 0) << "no rows read before are shown";
        // The window must still be the active one: failing to read its rows again does not close
        // it.
        EXPECT_TRUE(main.activeListWindow() != nullptr);
        // The index in the table tells the pictures apart: 0 for the honours, 1 for the seats.
        screenshotMessageOnScreen(m_boxes->prompts.last(), m_boxes->styles.last(), m_boxes->titles.last(),
            QStringLiteral("list-not-read-again-%1").arg(int(&list - lists)));
        main.close();
    }
}
