/*
 * Drives the member account windows through their own widgets against a test database and checks
 * three things: what the widgets show, the messages that arrive in m_messages, and the rows
 * written to Accountancy. The fixture fixes today's date, the money rules and the lists of names,
 * so that expected dates, indexes and texts are known, and puts the shared settings back
 * afterwards. A dialog that would block is handled in one of two ways: the card's runDialog and
 * openRecord hooks stand in for it, or a zero timer queued beforehand acts inside its event loop.
 * Expected captions are taken from T() by number.
 */
#include "accountsfixture.h"
#include "tests/support/application.h"
#include "tests/support/captionsfit.h"
#include "tests/support/pipepartner.h"
#include "tests/support/usersigns.h"

#include "accounts/accountswindows.h"
#include "accounts/dialogsupport.h"
#include "accounts/frmmembermoneycard.h"
#include "accounts/frmmoneyconnitmentandpay.h"
#include "accounts/frmmoneymembercommit.h"
#include "accounts/frmmoneymemberpay.h"
#include "accounts/frmpersonalcredit.h"
#include "accounts/frmpersonalduty.h"
#include "core/dictionary.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "core/texts.h"
#include "platform/help/htmlhelp.h"
#include "platform/win/msgboxdialog.h"
#include "ui/gridcontrol.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <sqlite3.h>
#include <sys/stat.h>

namespace {

using testsupport::ensureApp;
using testsupport::inUsersSigns;

// Saves a picture of a window when TAMREL_SCREENSHOT_DIR names a folder, for a person to look at.
void screenshot(QWidget& window, const QString& name)
{
    // An unset variable and an empty one both give an empty string here, so both skip the picture.
    const QString folder = qEnvironmentVariable("TAMREL_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    // Creates missing parent folders as well, and succeeds when the folder is already there.
    QDir().mkpath(folder);
    QCoreApplication::processEvents(); // the layout follows the texts set while showing
    // The result of save() is dropped: a picture that cannot be written does not fail the test.
    window.grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

// Adds to the accounts fixture what a window needs: an application, a layout direction, a locale,
// and a clsAppConf with known names for sub types and roles. Several of these are process-wide, so
// whatever SetUp sets there needs its counterpart in TearDown, or it reaches the tests that run
// next.
class AccountsWindowsTest : public AccountsTest
{
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is made.
        ensureApp();
        // The base set-up comes before the settings object, which is given gdbMain.
        AccountsTest::SetUp();
        gblnRTL = true;
        // The widgets' locale of the Hebrew program, whatever the system's (amounts keep the system's).
        QLocale::setDefault(QLocale(QLocale::Hebrew, QLocale::Israel));
        // The ini file lies in the test's own folder, so no settings of the machine are read or
        // changed.
        m_ini.Initialize(m_dir.filePath("Tamrel.ini"), true, true);
        m_conf = std::make_unique<clsAppConf>(m_ini, gdbMain);
        m_conf->Initialize();
        // The order of adding counts as well as the numbers: the bulk credit test picks index 1 of
        // the sub type box and expects 8 in lng5.
        IdNameDictionary money;
        money.add(7, QStringLiteral("בניין"));
        money.add(8, QStringLiteral("קידוש"));
        m_conf->m_oEntitiesTypes.set(1, money);
        // The list is emptied first so that it holds these two roles alone. Their numbers skip 2,
        // which makes position and number differ: row 1 of the roles list is role 3, and a window
        // that took the row for the role would be found out.
        m_conf->m_oRolesCust.clear();
        m_conf->m_oRolesCust.add(1, QStringLiteral("גבאי"));
        m_conf->m_oRolesCust.add(3, QStringLiteral("גזבר"));
        // The function captures this fixture, so it must not outlive it; TearDown replaces it.
        accounts::moneyRulesSource() = [this](const clsAppConf&) { return rules(); };
        // Dates that the tests leave at their default are compared with 15 March 2024.
        accounts::todaySource() = [] { return QDate(2024, 3, 15); };
    }
    void TearDown() override
    {
        // Puts the program's own sources back, which also lets go of the captured fixture pointer
        // before the fixture is destroyed.
        accounts::moneyRulesSource() = [](const clsAppConf& conf) { return ledger::moneyRules(conf); };
        accounts::todaySource() = [] { return QDate::currentDate(); };
        // The settings object was given gdbMain, so it is destroyed before the base tears down.
        m_conf.reset();
        gblnRTL = false;
        QLocale::setDefault(QLocale::system());
        AccountsTest::TearDown();
    }

    // Turns each row of the sub type table into one string, its cells joined by a bar, so that a
    // whole row is compared at once: a pledge of 100 without payment ends in "|(100)|0|(100)".
    // Each cell must hold an item, since item() gives null for an unset one.
    QStringList subTypeLines(const frmMemberMoneyCard& card)
    {
        QStringList lines;
        const QStandardItemModel* model = card.subTypesModel();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->item(r, c)->text();
            lines << cells.join(u'|');
        }
        return lines;
    }

    // Declared before m_conf, which is built on it: members are destroyed in reverse order, so the
    // settings object goes first.
    IniFileWrapper m_ini;
    std::unique_ptr<clsAppConf> m_conf; // what the windows are given
};

using mdlParashot::T;

} // namespace

// Takes one card through a negative, a zero and a positive balance by adding rows behind its back
// and loading it again. The running sum is -100, then -100 + 100 = 0, then 0 - 50 + 80 = 30.
TEST_F(AccountsWindowsTest, TheCardShowsTheBalanceItsSubTypesAndTheMembersRows)
{
    const int m = addMember(QStringLiteral("כהן"), QStringLiteral("דוד"));
    // The last argument puts the pledge under the dues, text 1903 in the table; the later pledge
    // with false there comes under text 1902.
    const int debit = addMoney(m, 5, 100, QVariant(), false, 0, QVariant(), QVariant(), true);
    gdbMain->Execute(QStringLiteral("Update Accountancy set TransactionDate=?, Comment=? where AccountancyID=?"),
        { QDateTime(QDate(2024, 1, 10), QTime(0, 0)), QStringLiteral("מס חבר תשפ\"ד"), debit });
    frmMemberMoneyCard card(*m_conf, *gdbMain);
    card.SetMember(m, QStringLiteral("כהן דוד"), QStringLiteral("כהן דוד [1]"));
    card.show();
    // A negative amount stands in parentheses instead of with a minus sign. The balance box shows
    // one decimal, the table below it none for the same amount.
    EXPECT_EQ(card.balanceBox()->text(), QStringLiteral("(100.0)"));
    EXPECT_EQ(card.balanceTone(), accounts::BalanceTone::Negative);
    EXPECT_EQ(card.balanceBox()->palette().color(QPalette::Base), QColor(255, 0, 0));
    // After the two names come the amount pledged, the amount paid and their balance: 0 - 100 is
    // shown as (100).
    EXPECT_EQ(subTypeLines(card), QStringList { T(1903) + u'|' + T(3094) + QStringLiteral("|(100)|0|(100)") });
    EXPECT_EQ(card.subTypesModel()->item(0, 4)->foreground().color(), QColor(255, 0, 0));
    EXPECT_TRUE(card.subTypesModel()->item(0, 4)->font().bold());
    // Fatal on a wrong count, because the next lines read row 0.
    ASSERT_EQ(card.recordsGrid()->rowCount(), 1);
    EXPECT_EQ(card.recordsGrid()->rowText(0, 1), T(1904));
    EXPECT_EQ(card.recordsGrid()->rowText(0, 4), T(1720));
    EXPECT_FALSE(card.recordsGrid()->rowText(0, 3).isEmpty());
    screenshot(card, QStringLiteral("moneycard-negative"));

    // A member tax payment of 100 settles it: zero on white.
    addMoney(m, 4, 100, QDateTime(QDate(2024, 2, 1), QTime(0, 0)), false, 2);
    // The card does not notice a row written straight into the table; it has to be told to read
    // again.
    card.LoadData(true);
    EXPECT_EQ(card.balanceBox()->text(), QStringLiteral("0.0"));
    EXPECT_EQ(card.balanceBox()->palette().color(QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(subTypeLines(card), QStringList { T(1903) + u'|' + T(3094) + QStringLiteral("|(100)|100|0") });
    EXPECT_EQ(card.subTypesModel()->item(0, 4)->foreground().color(), QColor(0, 0, 0));
    EXPECT_EQ(card.recordsGrid()->rowCount(), 2);
    screenshot(card, QStringLiteral("moneycard-zero"));

    // A donation pledge of 50 and a payment of 80 of sub type 7, and an offering that counts nowhere.
    addMoney(m, 5, 50, QVariant(), false, 0, QVariant(), 7, false);
    // Shares sub type 7 with the pledge of 50, so both fall into one line of the table: 80 - 50 =
    // 30.
    addMoney(m, 3, 80, QDateTime(QDate(2024, 2, 5), QTime(0, 0)), false, 1, QVariant(), 7);
    // Type 9 is the offering: it is listed in the grid but left out of the balance and of the sub
    // type lines checked here.
    addMoney(m, 9, 36, QDateTime(QDate(2024, 2, 6), QTime(0, 0)), false, 3);
    addMoney(m, 3, 500, QDateTime(QDate(2024, 2, 7), QTime(0, 0)), true); // deleted: shown nowhere
    card.LoadData(true);
    // -100 + 100 - 50 + 80 = 30. Counting the offering would give 66, counting the deleted payment
    // 530.
    EXPECT_EQ(card.balanceBox()->text(), QStringLiteral("30.0"));
    EXPECT_EQ(card.balanceBox()->palette().color(QPalette::Base), QColor(0, 255, 0));
    // value(1) gives an empty string if there is no second line, so a missing line fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(subTypeLines(card).value(1), T(1902) + QStringLiteral("|בניין|(50)|80|30"));
    // The text in the table is a darker green than the background of the balance box.
    EXPECT_EQ(card.subTypesModel()->item(1, 4)->foreground().color(), QColor(0, 128, 0));
    // Two earlier rows plus the new pledge, payment and offering; the deleted row is the sixth in
    // the table and is not listed.
    EXPECT_EQ(card.recordsGrid()->rowCount(), 5);
    EXPECT_EQ(card.recordsGrid()->rowText(0, 1), T(1908)); // newest first
    screenshot(card, QStringLiteral("moneycard-positive"));
    // Collected after the last load, when the card holds its longest set of texts in this test;
    // the list is printed on failure to name the captions that do not fit.
    const QStringList clipped = testsupport::clippedCaptions(card);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join('\n').toStdString();
}

// The card shows a balance, sub types and records, yet a database that cannot be read must give a
// single message, not one for each part.
TEST_F(AccountsWindowsTest, ACardWhoseBalanceCannotBeReadSaysSoOnce)
{
    const int m = addMember(QStringLiteral("כהן"), QStringLiteral("דוד"));
    // Closed after the member is added and before the card is built, so that the card's first
    // reading already fails.
    gdbMain->close();
    frmMemberMoneyCard card(*m_conf, *gdbMain);
    card.SetMember(m, QStringLiteral("כהן דוד"), QStringLiteral("כהן דוד [1]"));
    card.show();
    // Fatal, because the message and its title are read by index below.
    ASSERT_EQ(m_messages.size(), 1);
    // The card's own text comes first, then the cause on a new line.
    EXPECT_EQ(m_messages[0], T(4191) + QStringLiteral("\r\nThe main database is not open."));
    EXPECT_EQ(m_titles[0], T(11));
}

// Clicks the card's four entry buttons with runDialog replaced, so that each dialog is filled in
// and closed within the click. The balance after each click shows whether the card loaded again;
// the second half does the same for the record editor through openRecord.
TEST_F(AccountsWindowsTest, TheCardsButtonsAddRowsAndTheCardReloadsAfterEveryDialog)
{
    const int m = addMember(QStringLiteral("לוי"), QStringLiteral("אבי"));
    // Declared before the card, which keeps a pointer to it, and so destroyed after it.
    Dictionary actions;
    frmMemberMoneyCard card(*m_conf, *gdbMain);
    card.actionsDict = &actions;
    card.SetMember(m, QStringLiteral("לוי אבי"), QStringLiteral("לוי אבי [1]"));
    QStringList shown;
    // Stands in for the modal run: the dialog is shown without blocking, told apart by its class,
    // and finished by its own button, so its real saving code runs before the function returns.
    card.runDialog = [&](QDialog& dialog) {
        dialog.show();
        shown << dialog.objectName();
        if (auto* commit = qobject_cast<frmMoneyMemberCommit*>(&dialog)) {
            // The defaults are checked before anything is typed: a donation, no sub type, and the
            // fixed date of today.
            EXPECT_TRUE(commit->OptionDonation()->isChecked());
            EXPECT_EQ(commit->cboSubType()->currentIndex(), -1);
            EXPECT_EQ(commit->dtCommitDate()->date(), QDate(2024, 3, 15));
            EXPECT_EQ(commit->dtCommitDate()->text(), QStringLiteral("15/03/2024")); // left to right
            commit->txtAmount()->setText(QStringLiteral("250"));
            // Dues instead of the default donation; the row is later found by HasReceipt=-1.
            commit->OptionTax()->setChecked(true);
            commit->cmdSave()->click();
        } else if (auto* pay = qobject_cast<frmMoneyMemberPay*>(&dialog)) {
            // Payment and offering share this class, and m_bIsForDonation tells them apart: the
            // credit button's row gets 100, the donation button's 18.
            pay->txtAmount()->setText(pay->m_bIsForDonation ? QStringLiteral("18") : QStringLiteral("100"));
            pay->cmdSave()->click();
        } else if (auto* both = qobject_cast<frmMoneyConnitmentAndPay*>(&dialog)) {
            both->txtAmount()->setText(QStringLiteral("40"));
            both->cboTransactionID()->setCurrentIndex(1); // member tax
            both->cmdBack()->click(); // cancelled: nothing written, the card still reloads
        }
        // Saving and cancelling must both have closed the dialog by now; one still visible would
        // mean that its input was refused.
        EXPECT_FALSE(dialog.isVisible());
    };
    card.show();
    card.cmdCommit()->click();
    EXPECT_EQ(card.balanceBox()->text(), QStringLiteral("(250.0)"));
    card.cmdCredit()->click();
    // -250 + 100 = -150.
    EXPECT_EQ(card.balanceBox()->text(), QStringLiteral("(150.0)"));
    card.cmdDonation()->click();
    EXPECT_EQ(card.balanceBox()->text(), QStringLiteral("(150.0)")); // an offering settles nothing
    addMoney(m, 3, 1); // written elsewhere while the card is open
    card.cmdCreditAndCommit()->click();
    // -150 + 1 = -149: the row written elsewhere appears although the dialog was cancelled, which
    // proves the card loads again after a cancelled dialog too.
    EXPECT_EQ(card.balanceBox()->text(), QStringLiteral("(149.0)"));
    EXPECT_EQ(shown,
        (QStringList { "frmMoneyMemberCommit", "frmMoneyMemberPay", "frmMoneyMemberPay", "frmMoneyConnitmentAndPay" }));
    // Three dialogs saved and one was cancelled; the cancelled one adds no entry.
    EXPECT_EQ(actions.Count(), 3);
    EXPECT_EQ(countRows(QStringLiteral("TransactionID=5 And HasReceipt=-1 And Amount=250")), 1);
    EXPECT_EQ(countRows(QStringLiteral("TransactionID=9 And Amount=18")), 1);
    // The pledge of 250, the payment of 100, the offering of 18 and the payment of 1 written
    // elsewhere.
    EXPECT_EQ(card.recordsGrid()->rowCount(), 4);

    // A double-click opens the row in the record editor; a change there reloads the card and keeps
    // the focus on the same place, no change leaves the card as it is.
    QStringList opened;
    bool change = false;
    // Stands in for the record editor. Its return value tells the card whether to load again, and
    // the card must ask for the member to be locked.
    card.openRecord = [&](const QString& id, bool lockMember) {
        opened << id;
        EXPECT_TRUE(lockMember);
        if (change)
            gdbMain->Execute(QStringLiteral("Update Accountancy set Amount=Amount+1000 where AccountancyID=?"), { id });
        return change;
    };
    card.recordsGrid()->setFocusedRow(2);
    // The number is kept so that both openings can be compared with the row that had the focus.
    const QString third = card.recordsGrid()->rowText(2, 0);
    card.viewAccRecord();
    // The editor reported no change, so the balance stays.
    EXPECT_EQ(card.balanceBox()->text(), QStringLiteral("(149.0)"));
    change = true;
    card.viewAccRecord();
    EXPECT_EQ(opened, (QStringList { third, third }));
    EXPECT_EQ(card.recordsGrid()->focusedRow(), 2);
    // The payment grows from 100 to 1100, so -149 + 1000 = 851. Had the pledge been opened, the
    // balance would have dropped to -1149; the offering would have left it at -149.
    EXPECT_EQ(card.balanceBox()->text(), QStringLiteral("851.0")); // the third row is the payment of 100
}

// Each money dialog that the card's buttons open (each run by its exec()) is titled as it is headed:
// its text, which ends in "to", followed by the member it is for.
TEST_F(AccountsWindowsTest, EachMoneyDialogIsTitledWithTheMemberItIsFor)
{
    const int m = addMember(QStringLiteral("לוי"), QStringLiteral("אבי"));
    const QString member = QStringLiteral("לוי אבי [%1]").arg(m);
    frmMemberMoneyCard card(*m_conf, *gdbMain);
    card.SetMember(m, QStringLiteral("לוי אבי"), member);
    card.show();
    // Each button with the text that must open its dialog's title and the name of its picture.
    const struct
    {
        QPushButton* button;
        int textId;
        const char* picture;
    } cases[] = { { card.cmdCommit(), 812, "moneydialog-commit-title" },
        { card.cmdCredit(), 813, "moneydialog-credit-title" },
        { card.cmdDonation(), 3137, "moneydialog-donation-title" },
        { card.cmdCreditAndCommit(), 800, "moneydialog-combined-title" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textId);
        QString title;
        // Queued before the click, because click() does not return until the dialog's exec() ends:
        // the timer fires inside that inner event loop, reads the title and closes the dialog.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            // If no dialog opened, the title stays empty and the comparison after the click fails.
            if (!dialog)
                return;
            title = dialog->windowTitle();
            screenshot(*dialog, QString::fromLatin1(c.picture));
            // Ends the inner event loop; without it click() would wait for a user.
            static_cast<QDialog*>(dialog)->reject();
        });
        c.button->click();
        EXPECT_EQ(title, T(c.textId) + QStringLiteral(" - ") + member);
    }
}

// A money dialog's title shows the member's name as it is stored, letter for letter, also a name that
// holds what the toolkit reads in a title as the mark of a changed document ("[*]") or as rich text:
// the title the window system is given, not the text handed to the window.
TEST_F(AccountsWindowsTest, AMoneyDialogsTitleShowsTheMembersNameAsItIsStored)
{
    // Holds three traps at once: the changed-document mark, a tag and an escaped ampersand.
    const QString family = QStringLiteral("כהן [*] <b>x</b> &amp;");
    const int m = addMember(family, QStringLiteral("אבי"));
    const QString member = family + QStringLiteral(" אבי [%1]").arg(m);
    frmMemberMoneyCard card(*m_conf, *gdbMain);
    card.SetMember(m, family + QStringLiteral(" אבי"), member);
    card.show();
    QString shown;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        // The native window exists only once the widget has been created on the platform; without
        // one the string stays empty and the test fails.
        if (dialog->windowHandle())
            shown = dialog->windowHandle()->title();
        static_cast<QDialog*>(dialog)->reject();
    });
    card.cmdCommit()->click();
    // The stored letters must come through unchanged, "[*]" and "&amp;" included.
    EXPECT_EQ(shown, T(812) + QStringLiteral(" - ") + member);
}

// Esc and F1 pressed in the card's grid, run as the members list runs the card: the card answers
// each key once, though the card itself answers both keys too.
TEST_F(AccountsWindowsTest, EscAndF1InTheCardsGridAreAnsweredOnce)
{
    // Both keys are pressed while the inner view has the focus, so that each passes the grid as
    // well as the card. Counters for help pages and for the finished signal show a key answered
    // twice as 2.
    const int m = addMember(QStringLiteral("לוי"), QStringLiteral("אבי"));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("help/HTML")));
    // An empty file is enough: the viewer is replaced below, so the page has to exist but is not
    // displayed.
    QFile page(m_dir.filePath(QStringLiteral("help/HTML/MemBalance.htm")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    // The help path is global; it is kept here and put back after the card has closed.
    const QString helpFile = g_sHelpFile;
    g_sHelpFile = m_dir.filePath(QStringLiteral("help"));
    int helpShown = 0;
    // Counts the call and returns true through the comma operator, so no real viewer opens.
    platform::help::setHelpViewer({ [&helpShown](const QUrl&) { return ++helpShown, true; }, {} });
    frmMemberMoneyCard card(*m_conf, *gdbMain);
    card.SetMember(m, QStringLiteral("לוי אבי"), QStringLiteral("לוי אבי [1]"));
    int closed = 0;
    QObject::connect(&card, &QDialog::finished, &card, [&closed] { ++closed; });
    // Stays -1 if the timer never runs, which differs from 0, a key that was not answered.
    int helpAfterF1 = -1;
    // The card is the timer's context object, so the function is dropped if the card goes first.
    QTimer::singleShot(0, &card, [&] {
        QTableView* view = card.recordsGrid()->view();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_F1);
        // Read between the two keys: together with the final count of 1 it shows that F1 opened
        // the help and that Esc did not open it again.
        helpAfterF1 = helpShown;
        QTest::keyClick(view, Qt::Key_Escape);
    });
    card.exec();
    // The viewer's function refers to a local counter, so it must be removed before this test
    // returns.
    platform::help::setHelpViewer({});
    g_sHelpFile = helpFile;
    EXPECT_EQ(helpAfterF1, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(helpShown, 1);
}

// A member whose family name reads like rich text naming a pipe (<img src=PIPE>), the card run as the
// members list runs it: the card opens and is painted at once, without opening the pipe, and its
// caption shows the name as it is. The pipe's writer comes only after three seconds, so that a card
// that reads the pipe fails on its clock instead of hanging.
TEST_F(AccountsWindowsTest, AStoredNameThatReadsAsRichTextIsShownAsItIs)
{
    QTemporaryDir dir(QStringLiteral("/tmp/t-XXXXXX")); // a name within the column's 30 letters
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("p"));
    // Opening a named pipe for reading blocks until a writer opens it, so a label that took the
    // name for an image would stop here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString family = QStringLiteral("<img src=%1>").arg(fifo);
    // The path must stay short: "/tmp/t-" with six letters and "/p" is 15 characters, and the tag
    // around it makes 25.
    ASSERT_LE(family.size(), 30);
    const int m = addMember(family, QStringLiteral("אבי"));
    const QString title = family + QStringLiteral(" אבי [1]");
    testsupport::PipePartner writer(fifo, testsupport::PipePartner::Writer);
    QElapsedTimer clock;
    // -1 marks a card that was never opened, which the fatal check below reports first.
    qint64 paintedAfter = -1;
    QString caption;
    // Starts at a value other than the expected one, so that a timer function that did not run
    // cannot pass for plain text.
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&] {
        auto* card = qobject_cast<frmMemberMoneyCard*>(QApplication::activeModalWidget());
        if (!card)
            return;
        card->grab(); // paints every label
        paintedAfter = clock.elapsed();
        caption = card->lblCaption()->text();
        format = card->lblCaption()->textFormat();
        screenshot(*card, QStringLiteral("moneycard-name-as-text"));
        // Lets openMoneyCard return, which runs the card modally.
        card->reject();
    });
    clock.start();
    Dictionary actions;
    accounts::openMoneyCard(*m_conf, *gdbMain, nullptr, m, family + QStringLiteral(" אבי"), title, &actions, {});
    ASSERT_GE(paintedAfter, 0) << "the card was not opened";
    // The limit lies below the writer's three seconds and well above what painting needs, so a
    // wait on the pipe cannot slip under it.
    EXPECT_LT(paintedAfter, 2000) << "the card waited on the pipe its caption names";
    EXPECT_EQ(caption, T(600) + QStringLiteral(" - ") + title);
    EXPECT_EQ(format, Qt::PlainText);
}

// Three dialogs in turn: a payment with the default means, checked column by column in its row;
// one that is refused for each bad cheque or account number; and an offering, whose kind is fixed.
TEST_F(AccountsWindowsTest, ThePaymentDialogWritesTheRowOfItsMeansAndRefusesBadNumbers)
{
    const int m = addMember(QStringLiteral("לוי"), QStringLiteral("אבי"));
    {
        frmMoneyMemberPay pay(*m_conf, *gdbMain);
        // The order of the texts differs between the windows: here the title comes before the
        // member's name, while the card and the combined dialog take the name first. The name is
        // the one stored in MemberName.
        pay.SetMember(m, QStringLiteral("title"), QStringLiteral("לוי אבי"));
        pay.show();
        // The default means of payment needs no cheque details, so their fields are closed.
        EXPECT_FALSE(pay.txtCheckNumber()->isEnabled());
        EXPECT_FALSE(pay.dtCheckExpirationDate()->isEnabled());
        // Amounts are rounded to two decimals: 120.456 is stored as 120.46.
        pay.txtAmount()->setText(QStringLiteral("120.456"));
        pay.cmdSave()->click();
        EXPECT_FALSE(pay.isVisible());
    }
    ASSERT_EQ(countRows(), 1);
    // The highest number belongs to the row just written, the only one in the table.
    const qint64 id = mdlDB::GetLongFromSql(*gdbMain, QStringLiteral("Select Max(AccountancyID) from Accountancy"));
    EXPECT_EQ(field(id, "TransactionID").toInt(), 3);
    EXPECT_DOUBLE_EQ(field(id, "Amount").toDouble(), 120.46);
    EXPECT_EQ(field(id, "PaymentTypeID").toInt(), 0);
    EXPECT_EQ(field(id, "BankID").toInt(), 0);
    EXPECT_EQ(field(id, "PayDate").toDateTime().date(), QDate(2024, 3, 15));
    EXPECT_EQ(field(id, "CheckExpirationDate").toDateTime().date(), QDate(2024, 3, 15));
    EXPECT_EQ(field(id, "Comment").toString(), T(1902));
    EXPECT_EQ(field(id, "MemberName").toString(), QStringLiteral("לוי אבי"));
    // These three columns must be null, not 0: an invalid QVariant is what a null column reads as
    // here.
    EXPECT_FALSE(field(id, "lng4").isValid());
    EXPECT_FALSE(field(id, "lng6").isValid());
    EXPECT_FALSE(field(id, "lng5").isValid());

    frmMoneyMemberPay cheque(*m_conf, *gdbMain);
    cheque.SetMember(m, QStringLiteral("title"), QStringLiteral("לוי אבי"));
    cheque.show();
    cheque.txtAmount()->setText(QStringLiteral("50"));
    // The index chooses the means: 1 is a cheque, 2 a standing order, 3 a credit card. It decides
    // which fields are open and what the number field is called.
    cheque.cboPaymentType()->setCurrentIndex(1);
    EXPECT_EQ(cheque.lblCheckNumber()->text(), T(308));
    EXPECT_TRUE(cheque.txtAccNumber()->isEnabled());
    // Empty, negative and fractional: each is refused with the same message, and the dialog stays
    // open for a correction.
    for (const char* number : { "", "-3", "12.5" }) {
        m_messages.clear();
        cheque.txtCheckNumber()->setText(QString::fromLatin1(number));
        cheque.cmdSave()->click();
        EXPECT_EQ(m_messages, QStringList { T(1971) }) << number;
        EXPECT_TRUE(cheque.isVisible());
    }
    cheque.cboPaymentType()->setCurrentIndex(3); // credit card
    EXPECT_EQ(cheque.lblCheckNumber()->text(), T(1969));
    EXPECT_FALSE(cheque.txtBank()->isEnabled());
    cheque.cboPaymentType()->setCurrentIndex(2); // standing order
    EXPECT_FALSE(cheque.txtCheckNumber()->isEnabled());
    m_messages.clear();
    cheque.txtAccNumber()->setText(QStringLiteral("12a"));
    cheque.cmdSave()->click();
    EXPECT_EQ(m_messages, QStringList { T(1971) });
    // The refused text is left selected, so that typing replaces it.
    EXPECT_EQ(cheque.txtAccNumber()->selectedText(), QStringLiteral("12a"));
    // Still the single row of the first dialog: none of the refusals wrote anything.
    EXPECT_EQ(countRows(), 1);

    frmMoneyMemberPay offering(*m_conf, *gdbMain);
    // Set before SetMember and show, so that the dialog is prepared as an offering.
    offering.m_bIsForDonation = true;
    offering.SetMember(m, QStringLiteral("title"), QStringLiteral("לוי אבי"));
    offering.show();
    EXPECT_FALSE(offering.cboTransactionID()->isEnabled());
    EXPECT_FALSE(offering.cboSubType()->isEnabled());
    // The kind is locked at 9, the type the card lists without counting it in the balance.
    EXPECT_EQ(offering.cboTransactionID()->currentData().toInt(), 9);
    screenshot(offering, QStringLiteral("offering-dialog"));
}

TEST_F(AccountsWindowsTest, EntryDialogsRefuseBadAmountsAndLockedYearsAndWriteNothing)
{
    const int m = addMember(QStringLiteral("לוי"), QStringLiteral("אבי"));
    frmMoneyConnitmentAndPay both(*m_conf, *gdbMain);
    // The name comes before the title here, the reverse of the payment and commitment dialogs.
    both.SetMember(m, QStringLiteral("לוי אבי"), QStringLiteral("title"));
    both.show();
    // No number, an amount that rounds to 0.00, and one just above the limit of 10000.
    for (const char* amount : { "abc", "0.004", "10000.01" }) {
        m_messages.clear();
        both.txtAmount()->setText(QString::fromLatin1(amount));
        both.cmdSave()->click();
        EXPECT_EQ(m_messages.size(), 1);
        // Only the first ten letters of the text are compared, so the test does not depend on how
        // the message goes on.
        EXPECT_TRUE(m_messages.value(0).startsWith(T(1968).left(10))) << amount;
    }
    // The limit itself is allowed: this amount is stored as soon as the date is right, so the next
    // refusal is due to the date alone.
    both.txtAmount()->setText(QStringLiteral("10000"));
    both.payDate()->setDate(QDate(2020, 5, 5));
    m_messages.clear();
    both.cmdSave()->click();
    EXPECT_EQ(m_messages, QStringList { T(3082) });
    EXPECT_TRUE(both.isVisible());
    EXPECT_EQ(countRows(), 0);
    both.payDate()->setDate(QDate(2024, 5, 5));
    both.cmdSave()->click();
    // One save writes two rows, the commitment and its payment.
    EXPECT_EQ(countRows(), 2);
    screenshot(both, QStringLiteral("combined-dialog"));

    frmMoneyMemberCommit commit(*m_conf, *gdbMain);
    commit.SetMember(m, QStringLiteral("title"), QStringLiteral("לוי אבי"));
    commit.show();
    commit.txtAmount()->setText(QStringLiteral("20"));
    commit.dtCommitDate()->setDate(QDate(2020, 1, 1));
    m_messages.clear();
    commit.cmdSave()->click();
    EXPECT_EQ(m_messages, QStringList { T(3082) });
    EXPECT_EQ(countRows(), 2);

    // The reason is cut to the declared size of Comment.
    EXPECT_EQ(commit.txtCommitmentReason()->maxLength(), 50);
    // Sixty letters typed into a field of fifty: the line edit keeps the first fifty, which are
    // then expected in the row.
    commit.txtCommitmentReason()->setText(QString(60, QChar(0x05D0)));
    commit.dtCommitDate()->setDate(QDate(2024, 1, 1));
    commit.cmdSave()->click();
    EXPECT_EQ(countRows(), 3);
    const qint64 id = mdlDB::GetLongFromSql(*gdbMain, QStringLiteral("Select Max(AccountancyID) from Accountancy"));
    EXPECT_EQ(field(id, "Comment").toString(), QString(50, QChar(0x05D0)));
    EXPECT_EQ(field(id, "TransactionDate").toDateTime().date(), QDate(2024, 1, 1));
    EXPECT_FALSE(field(id, "HasReceipt").toBool()); // a donation pledge unless dues are chosen
}

TEST_F(AccountsWindowsTest, AnEntryThatCannotBeWrittenSaysWhyInTheUsersLanguage)
{
    const int m = addMember(QStringLiteral("לוי"), QStringLiteral("אבי"));
    // The database turns read-only under the open dialog, as a file on a share made read-only does.
    sqlite3_exec(gdbMain->handle(), "PRAGMA query_only=1", nullptr, nullptr, nullptr);
    const QString cause = mdlGUI::FillPath(T(3952), g_sMainDbPath, 1);
    // An empty cause would let the check of the message's beginning pass without showing any
    // explanation.
    ASSERT_FALSE(cause.trimmed().isEmpty());
    frmMoneyMemberPay pay(*m_conf, *gdbMain);
    frmMoneyMemberCommit commit(*m_conf, *gdbMain);
    frmMoneyConnitmentAndPay both(*m_conf, *gdbMain);
    pay.SetMember(m, QStringLiteral("title"), QStringLiteral("לוי אבי"));
    commit.SetMember(m, QStringLiteral("title"), QStringLiteral("לוי אבי"));
    both.SetMember(m, QStringLiteral("לוי אבי"), QStringLiteral("title"));
    // The three dialogs share no base class with these accessors, so the table holds plain
    // pointers to the widgets each check needs.
    const struct
    {
        QDialog* dialog;
        QLineEdit* amount;
        QPushButton* save;
        const char* what;
    } cases[] = {
        { &pay, pay.txtAmount(), pay.cmdSave(), "a payment" },
        { &commit, commit.txtAmount(), commit.cmdSave(), "a commitment" },
        { &both, both.txtAmount(), both.cmdSave(), "a commitment with its payment" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.dialog->show();
        c.amount->setText(QStringLiteral("50"));
        // The lists collect over the whole test; they are emptied so that index 0 is this dialog's
        // message.
        m_messages.clear();
        m_buttons.clear();
        m_titles.clear();
        c.save->click();
        ASSERT_EQ(m_messages.size(), 1);
        // The message is built in layers: what failed, the cause in the user's language with the
        // path of the database, a blank line, and last the database's own words.
        EXPECT_TRUE(m_messages[0].startsWith(T(4192) + QStringLiteral("\r\n") + cause + QStringLiteral("\r\n\r\n")))
            << m_messages[0].toStdString();
        EXPECT_TRUE(m_messages[0].endsWith(QStringLiteral("attempt to write a readonly database")))
            << m_messages[0].toStdString();
        EXPECT_EQ(m_titles, QStringList { T(11) });
        EXPECT_EQ(m_buttons, QList<int> { mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly) });
        EXPECT_TRUE(c.dialog->isVisible()); // the user's input stays for a retry
        QMessageBox box;
        platform::win::setUpMessageBox(box, m_messages.value(0), m_buttons.value(0), m_titles.value(0));
        // show() does not block, unlike exec(), so the box can be pictured and is destroyed at the
        // end of the round.
        box.show();
        screenshot(box, QStringLiteral("save-failure-") + c.dialog->objectName());
    }
    // query_only stays with the connection until it is switched off. The count below only reads
    // and works in either state.
    sqlite3_exec(gdbMain->handle(), "PRAGMA query_only=0", nullptr, nullptr, nullptr);
    EXPECT_EQ(countRows(), 0);
}

// First narrows the list by minyan, role and type, then marks members in each way the dialog
// offers, and last charges them, with the discount taken off.
TEST_F(AccountsWindowsTest, TheBulkChargeListsFiltersMarksAndChargesTheMarkedMembers)
{
    // Each member covers a case: a family head with 25 percent off, a member with 100 percent off,
    // a head without discount, and one of another type who is filtered out.
    const int a = addListedMember(QStringLiteral("אהרון"), QStringLiteral("אבי"), 25, true);
    const int b = addListedMember(QStringLiteral("ברק"), QStringLiteral("בני"), 100);
    const int c = addListedMember(QStringLiteral("כהן"), QStringLiteral("דן"), 0, true);
    addListedMember(QStringLiteral("דוד"), QStringLiteral("לא פעיל"), 0, false, 2);
    gdbMain->Execute(QStringLiteral("Update Members set MinyanIndex=1, VIP=-1 where MemberID=?"), { b });
    // The role is marked by position: a 1 in the third place stands for role 3, the one chosen in
    // the roles list below.
    gdbMain->Execute(QStringLiteral("Update Members set text60_3='001' where MemberID=?"), { c });

    frmPersonalDuty duty(*m_conf, *gdbMain);
    duty.show();
    QListWidget* list = duty.lslEventPerPersonal();
    EXPECT_EQ(list->count(), 3); // the inactive member is not offered at first
    // The first entry stands for all, so the entries are one ahead of the stored value: index 2
    // finds MinyanIndex 1.
    duty.cboMinian()->setCurrentIndex(2); // the second minyan
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toInt(), b);
    duty.cboMinian()->setCurrentIndex(0);
    // Four, not the opening three: going back to the first minyan does not bring the opening list
    // back.
    EXPECT_EQ(list->count(), 4); // all types: the inactive member too
    duty.lstRoles()->item(1)->setSelected(true); // role 3
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toInt(), c);
    duty.lstRoles()->clearSelection();
    duty.cboMemberType()->setCurrentIndex(1); // regular members
    ASSERT_EQ(list->count(), 3);

    duty.optSelAll()->setChecked(true);
    EXPECT_EQ(duty.markedMembers().size(), 3u);
    EXPECT_EQ(duty.optSelAll()->text(), T(1975));
    duty.optSelAll()->setChecked(false);
    EXPECT_TRUE(duty.markedMembers().empty());
    // This member is no family head, so the mark can be told from those the next button adds.
    list->item(1)->setSelected(true);
    duty.cmdSelFamilyH()->click();
    EXPECT_EQ(duty.markedMembers().size(), 3u); // the two heads, and the member marked before
    // A combo box sends no change signal when it is set to the index it already has, so the list
    // is not built again.
    duty.cboMemberType()->setCurrentIndex(1); // unchanged filter: the marks stay
    duty.flagBox(5)->click(); // VIP: a rebuild clears every mark
    EXPECT_TRUE(duty.markedMembers().empty());
    duty.flagBox(5)->click();
    // The rebuilt list has lost its marks, so all three members are marked again for the charge.
    duty.optSelAll()->setChecked(true);

    m_messages.clear();
    duty.cmdSubmit()->click();
    EXPECT_EQ(m_messages.size(), 1); // no amount
    duty.txtAmount()->setText(QStringLiteral("100"));
    duty.OptionTax()->setChecked(true);
    m_messages.clear();
    // Ticking the box shows a message at once, before anything is submitted.
    duty.chkRduc()->setChecked(true);
    EXPECT_EQ(m_messages, QStringList { T(1972) });
    duty.txtCommitmentReason()->setText(QStringLiteral("מס חבר תשפ\"ה"));
    screenshot(duty, QStringLiteral("bulk-charge-dialog"));
    duty.cmdSubmit()->click();
    EXPECT_TRUE(duty.m_bIsChanged);
    EXPECT_FALSE(duty.isVisible());
    EXPECT_EQ(countRows(), 2); // the member with a full discount is not charged
    // 100 less 25 percent is 75; the dues chosen above give HasReceipt=-1.
    EXPECT_EQ(countRows(QStringLiteral("MemberID=%1 And Amount=75 And HasReceipt=-1").arg(a)), 1);
    EXPECT_EQ(countRows(QStringLiteral("MemberID=%1 And Amount=100").arg(c)), 1);
}

// Each box is set to an index whose stored value is known, so that a mix-up between the columns
// shows in the row.
TEST_F(AccountsWindowsTest, TheBulkCreditPaysTheMarkedMembersIntoTheChosenFund)
{
    const int a = addListedMember(QStringLiteral("אהרון"), QStringLiteral("אבי"), 25);
    addListedMember(QStringLiteral("ברק"), QStringLiteral("בני"));
    frmPersonalCredit credit(*m_conf, *gdbMain);
    credit.show();
    EXPECT_EQ(credit.dtpGdate()->text(), QStringLiteral("15/03/2024"));
    EXPECT_EQ(credit.cboTransactionID()->count(), 2);
    EXPECT_EQ(credit.cboTargetBank()->count(), 5);
    credit.lslEventPerPersonal()->item(0)->setSelected(true);
    credit.txtAmount()->setText(QStringLiteral("36"));
    credit.cboTransactionID()->setCurrentIndex(1);
    credit.cboTargetBank()->setCurrentIndex(3);
    credit.cboSubType()->setCurrentIndex(1);
    credit.dtpGdate()->setDate(QDate(2020, 3, 1));
    m_messages.clear();
    credit.cmdSubmit()->click();
    // The same marked member and amount go through once the date is changed, so the year 2020 is
    // the reason for this refusal.
    EXPECT_EQ(m_messages, QStringList { T(3082) });
    // The flag tells that rows were written; a refused submit must leave it false.
    EXPECT_FALSE(credit.m_bIsChanged);
    credit.dtpGdate()->setDate(QDate(2024, 3, 15));
    screenshot(credit, QStringLiteral("bulk-credit-dialog"));
    credit.cmdSubmit()->click();
    EXPECT_TRUE(credit.m_bIsChanged);
    ASSERT_EQ(countRows(), 1);
    const qint64 id = mdlDB::GetLongFromSql(*gdbMain, QStringLiteral("Select Max(AccountancyID) from Accountancy"));
    EXPECT_EQ(field(id, "MemberID").toInt(), a);
    EXPECT_EQ(field(id, "TransactionID").toInt(), 4);
    EXPECT_EQ(field(id, "BankID").toInt(), 3);
    EXPECT_EQ(field(id, "lng5").toInt(), 8);
    EXPECT_EQ(field(id, "Comment").toString(), T(1903));
    // The full 36, although this member has a 25 percent discount: the discount lowers a charge,
    // not a payment.
    EXPECT_DOUBLE_EQ(field(id, "Amount").toDouble(), 36);
}

// Every entry dialog reads an amount as written or refuses it: a group separator stands only between
// groups of three digits, so "12,34" is never 1234. Run under each locale the program meets.
TEST_F(AccountsWindowsTest, EveryEntryDialogReadsAnAmountAsWrittenUnderTheUsersLocale)
{
    const int m = addListedMember(QStringLiteral("אהרון"), QStringLiteral("אבי"));
    // A second member makes the bulk dialogs write two rows for each save.
    addListedMember(QStringLiteral("ברק"), QStringLiteral("בני"));
    const clsAppConf& conf = *m_conf;
    // The dialog is owned here; the two pointers are its children and are valid as long as it is.
    struct Opened
    {
        std::unique_ptr<QDialog> dialog;
        QPushButton* save;
        QCheckBox* selectAll = nullptr; // of a bulk dialog: checked once its list is shown
    };
    // open() is called inside the loop, so each dialog is built for its own round and destroyed at
    // its end. A save writes two rows in the combined dialog, a commitment and a payment, and in
    // the bulk dialogs, one for each member.
    struct Entry
    {
        const char* dialog;
        std::function<Opened()> open;
        int rowsPerSave;
    } entries[] = {
        { "commitment",
            [m, &conf] {
                auto d = std::make_unique<frmMoneyMemberCommit>(conf, *gdbMain);
                d->SetMember(m, QStringLiteral("title"), QStringLiteral("אהרון אבי"));
                // Fetched before the dialog is moved into the result: the braces are evaluated
                // from left to right, so d would already be empty by the second value.
                QPushButton* save = d->cmdSave();
                return Opened { std::move(d), save };
            },
            1 },
        { "payment",
            [m, &conf] {
                auto d = std::make_unique<frmMoneyMemberPay>(conf, *gdbMain);
                d->SetMember(m, QStringLiteral("title"), QStringLiteral("אהרון אבי"));
                QPushButton* save = d->cmdSave();
                return Opened { std::move(d), save };
            },
            1 },
        { "combined",
            [m, &conf] {
                auto d = std::make_unique<frmMoneyConnitmentAndPay>(conf, *gdbMain);
                d->SetMember(m, QStringLiteral("אהרון אבי"), QStringLiteral("title"));
                QPushButton* save = d->cmdSave();
                return Opened { std::move(d), save };
            },
            2 },
        { "bulk charge",
            [&conf] {
                auto d = std::make_unique<frmPersonalDuty>(conf, *gdbMain);
                QPushButton* save = d->cmdSubmit();
                QCheckBox* all = d->optSelAll();
                return Opened { std::move(d), save, all };
            },
            2 },
        { "bulk credit",
            [&conf] {
                auto d = std::make_unique<frmPersonalCredit>(conf, *gdbMain);
                QPushButton* save = d->cmdSubmit();
                QCheckBox* all = d->optSelAll();
                return Opened { std::move(d), save, all };
            },
            2 },
    };
    int rows = 0;
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.dialog);
        Opened opened = entry.open();
        opened.dialog->show();
        if (opened.selectAll)
            opened.selectAll->setChecked(true);
        // Found by object name, because QDialog has no accessor for the field that the five
        // dialogs have in common.
        auto* amount = opened.dialog->findChild<QLineEdit*>(QStringLiteral("txtAmount"));
        ASSERT_NE(amount, nullptr);
        // A group of two digits, groups of one digit, four digits before the separator, and a
        // short group before a fraction.
        for (const char* misgrouped : { "12,34", "1,2,3,4", "1234,567", "1,23.5" }) {
            m_messages.clear();
            amount->setText(inUsersSigns(misgrouped));
            opened.save->click();
            ASSERT_EQ(m_messages.size(), 1) << misgrouped;
            EXPECT_TRUE(m_messages[0].startsWith(T(1968).left(10))) << misgrouped;
            EXPECT_TRUE(opened.dialog->isVisible()) << misgrouped;
            EXPECT_EQ(countRows(), rows) << misgrouped;
        }
        m_messages.clear();
        // The same signs in the right places: one digit, then a group of three, read as 1234.5.
        amount->setText(inUsersSigns("1,234.5"));
        opened.save->click();
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'|').toStdString();
        rows += entry.rowsPerSave;
        EXPECT_EQ(countRows(), rows);
        // Equal to the count of all rows, so no dialog has stored another reading of the amount.
        // The total runs 1, 2, 4, 6, 8.
        EXPECT_EQ(countRows(QStringLiteral("Amount=1234.5")), rows);
    }

    // A cheque number is read by the same rule: "1,5" is no number, not 15.
    frmMoneyMemberPay cheque(*m_conf, *gdbMain);
    cheque.SetMember(m, QStringLiteral("title"), QStringLiteral("אהרון אבי"));
    cheque.show();
    cheque.txtAmount()->setText(QStringLiteral("50"));
    cheque.cboPaymentType()->setCurrentIndex(1);
    for (const char* number : { "1,5", "12,345,6" }) {
        m_messages.clear();
        cheque.txtCheckNumber()->setText(inUsersSigns(number));
        cheque.cmdSave()->click();
        EXPECT_EQ(m_messages, QStringList { T(1971) }) << number;
    }
    cheque.txtCheckNumber()->setText(QStringLiteral("12345"));
    cheque.cmdSave()->click();
    // The eight rows of the loop and this one: the two refused numbers wrote nothing.
    EXPECT_EQ(countRows(), rows + 1);
}
