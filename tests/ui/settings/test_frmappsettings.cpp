/*
 * Drives frmAppSettings through its own widgets and checks what it shows, asks, refuses and saves,
 * with an in-memory store in place of the database and settings file. A test first arranges the
 * store and gblnRTL, then builds the dialog, which loads its draft from the store. Clicks and keys
 * change that draft, and OK passes it to save(), which overwrites the stored copy the test then
 * reads. Message boxes are checked through boxes, styles and titles, and a test puts its replies
 * in answers before the click that raises the question. Texts are compared by resource id, so the
 * language module has to be loaded.
 */
#include "tests/ui/settings/dialogsuite.h"
#include "ui/settings/appsettingsstore.h"
#include "ui/settings/frmappsettings.h"

#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "platform/db/database.h"
#include "platform/win/module.h"
#include "tests/ui/screenshot.h"
#include "ui/fieldlimit.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// The settings as they would be stored, with the entries that records use.
class MemoryStore : public AppSettingsStore
{
public:
    // Serves both as input and as result: load() returns it and a successful save() replaces it. A
    // test fills it before the dialog is built and reads it again after OK.
    AppSettingsDraft stored;
    QSet<QString> honoursInUse;
    QSet<int> rolesInUse, listsInUse, entitiesInUse;
    QSet<QString> databases;
    // Counts successful saves, which tells a refused OK from one that stored values equal to the
    // old ones.
    int saves = 0;
    bool failSave = false;
    // Makes roleInUse() alone throw; the other lookups still answer, so a test of failing queries
    // has to work on the roles page.
    bool failQueries = false;

    AppSettingsDraft load() override { return stored; }
    bool honourInUse(const QString& id) override { return honoursInUse.contains(id); }
    bool roleInUse(int id) override
    {
        if (failQueries)
            throw std::runtime_error("database is locked");
        return rolesInUse.contains(id);
    }
    bool mailingListInUse(int id) override { return listsInUse.contains(id); }
    bool entityInUse(int id) override { return entitiesInUse.contains(id); }
    bool isProgramDatabase(const QString& path) override { return databases.contains(path); }
    void save(const AppSettingsDraft& draft) override
    {
        // Throws before anything is assigned, so a failed save leaves both the stored settings and
        // the count as they were.
        if (failSave)
            throw std::runtime_error("disk I/O error");
        stored = draft;
        ++saves;
    }
};

// Builds entries whose names follow from their ids: entries({ 1, 2 }) gives keys "1" and "2" with
// names "n1" and "n2". Tests rely on this when they expect "n2" in a name box.
SettingList entries(std::initializer_list<int> ids)
{
    SettingList result;
    for (int id : ids)
        result.append({ QString::number(id), QStringLiteral("n%1").arg(id) });
    return result;
}

QStringList keysOf(const SettingList& list)
{
    QStringList keys;
    for (const auto& e : list)
        keys << e.key;
    return keys;
}

// Sets the current row and the selected flag separately, because a QListWidget tracks them as two
// different states. The row must exist, since its item is dereferenced.
void select(QListWidget* list, int row)
{
    list->setCurrentRow(row);
    list->item(row)->setSelected(true);
}

// Sends one key press per character, carrying only the text and no key code. sendEvent() delivers
// at once and passes through event filters, so the dialog's key checks see each character;
// setText() would go round them.
void typeInto(QWidget* w, const QString& keys)
{
    for (QChar c : keys) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}
} // namespace

class FrmAppSettingsTest : public DialogSuite
{
protected:
    void SetUp() override
    {
        ASSERT_NE(g_hLangDll, nullptr);
        // The flag is a global that outlives the dialog, so it is reset here and again in
        // TearDown(); otherwise a right-to-left test would change the layout, captions and box
        // styles seen by the next one.
        gblnRTL = false;
        // The ids leave a gap at 3, which is what lets a test tell "first free id" from "highest
        // id plus one".
        store.stored.roles = entries({ 1, 2, 4 });
        store.stored.mailingLists = entries({});
        store.stored.honours = entries({ 10001, 10005 });
        store.stored.entities = entries({ 1, 2 });
        // In these entries the key is the year and the name holds the lock flag: "1" is locked,
        // "0" is open.
        store.stored.lockedYears = { { "2020", "1" }, { "2021", "0" }, { "2022", "0" } };
        store.stored.fundNames[0] = "general";
        store.stored.currencySign = "NIS";
        store.stored.maxAmount = "2500";
        store.stored.signPosition = 1;
        store.stored.nickFontName = "Arial";
        store.stored.nickFontCharset = 204;
        store.stored.dbPath = "/data/info1.tmr";
    }
    void TearDown() override { gblnRTL = false; }
    // Shows the dialog without running its event loop, so each click in a test returns with its
    // effect done. Anything the dialog should load must be in the store before this call. The
    // dialog works on the fixture's store, which outlives it because tests hold the dialog in a
    // local variable.
    std::unique_ptr<frmAppSettings> open()
    {
        auto dialog = std::make_unique<frmAppSettings>(store);
        dialog->show();
        return dialog;
    }
    MemoryStore store;
};

TEST_F(FrmAppSettingsTest, AddedRolesTakeTheFirstFreeIdUpToThirty)
{
    auto dialog = open();
    const auto& roles = dialog->roles();
    roles.add->click();
    // The draft comes back ordered by id while the widget keeps the order of insertion. With 1, 2
    // and 4 present, the new id 3 is third in the draft but sits in row 3, the last, of the list.
    // Row numbers and draft indexes therefore must not be mixed after an addition.
    EXPECT_EQ(keysOf(dialog->draft().roles), (QStringList { "1", "2", "3", "4" })) << "copy sorted by id";
    ASSERT_EQ(roles.list->count(), 4);
    EXPECT_EQ(roles.list->currentRow(), 3) << "the new entry is appended and selected";
    EXPECT_EQ(roles.list->item(3)->text(), mdlParashot::GetResString(3175));
    EXPECT_EQ(roles.list->item(3)->data(Qt::UserRole).toString(), "3");
    EXPECT_TRUE(roles.renameGroup->isEnabled());
    EXPECT_TRUE(dialog->draft().rolesChanged);

    // Starts from four entries and fills up to exactly 30 without a message; the next click is the
    // first one refused.
    while (dialog->draft().roles.size() < 30)
        roles.add->click();
    EXPECT_TRUE(boxes.isEmpty());
    roles.add->click();
    EXPECT_EQ(dialog->draft().roles.size(), 30);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], mdlGUI::FillSubject(mdlParashot::GetResString(3178), "30", 1));
    EXPECT_EQ(titles[0], mdlParashot::GetResString(11));
    // Row 0 still holds id 1, as additions go to the end of the list. Removing it leaves ids 2 to
    // 30, which is 29 entries, so one more is allowed. The search for a free id starts at 2 and
    // finds 31, which shows that the limit of 30 counts entries and does not cap the id.
    select(roles.list, 0);
    answers = { mdlGUI::vbYes };
    roles.remove->click();
    roles.add->click();
    EXPECT_EQ(dialog->draft().roles.size(), 30);
    EXPECT_EQ(keysOf(dialog->draft().roles).first(), "2");
    EXPECT_EQ(dialog->draft().roles.last().key, "31") << "a freed id 1 is never given again";
}

TEST_F(FrmAppSettingsTest, FirstIdsOfEachList)
{
    // With empty lists the first id handed out shows where each numbering starts: 2 for roles and
    // mailing lists, 10001 for honours.
    store.stored.roles = {};
    store.stored.honours = {};
    auto dialog = open();
    dialog->mailingLists().add->click();
    dialog->roles().add->click();
    dialog->honours().add->click();
    EXPECT_EQ(keysOf(dialog->draft().mailingLists), QStringList { "2" });
    EXPECT_EQ(keysOf(dialog->draft().roles), QStringList { "2" });
    EXPECT_EQ(keysOf(dialog->draft().honours), QStringList { "10001" });
    EXPECT_EQ(dialog->draft().honours[0].name, mdlParashot::GetResString(3119));
}

TEST_F(FrmAppSettingsTest, EntriesInUseKeepTheirNameAndCannotBeRemoved)
{
    store.rolesInUse = { 2 };
    store.listsInUse = { 7 };
    store.stored.mailingLists = entries({ 7 });
    store.honoursInUse = { "10005" };
    auto dialog = open();
    const auto& roles = dialog->roles();
    // Selecting a row is what triggers the in-use lookup. Row 1 is id 2, which is in use, so its
    // name is still shown but the rename controls are disabled; row 0 enables them again.
    select(roles.list, 1);
    EXPECT_FALSE(roles.renameGroup->isEnabled());
    EXPECT_EQ(roles.renameBox->text(), "n2");
    select(roles.list, 0);
    EXPECT_TRUE(roles.renameGroup->isEnabled());
    EXPECT_FALSE(dialog->mailingLists().renameGroup->isEnabled()) << "the other page is untouched";

    select(roles.list, 1);
    // The usage check comes before the question: a single OK-only box appears, no confirmation is
    // asked, and the changed flag stays clear because nothing was removed.
    roles.remove->click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], mdlParashot::GetResString(3177));
    EXPECT_EQ(styles[0], mdlGUI::vbOKOnly);
    EXPECT_EQ(dialog->draft().roles.size(), 3);
    EXPECT_FALSE(dialog->draft().rolesChanged);

    select(dialog->honours().list, 1);
    dialog->honours().remove->click();
    EXPECT_EQ(boxes.last(), mdlParashot::GetResString(3115));
    select(dialog->mailingLists().list, 0);
    dialog->mailingLists().remove->click();
    EXPECT_EQ(boxes.last(), mdlParashot::GetResString(3164));
    EXPECT_EQ(dialog->draft().honours.size(), 2);
    EXPECT_EQ(dialog->draft().mailingLists.size(), 1);
}

TEST_F(FrmAppSettingsTest, RemovalAsksAndMovesTheSelection)
{
    auto dialog = open();
    const auto& roles = dialog->roles();
    select(roles.list, 2);
    // Holds one reply only, so the first removal uses it and the second falls back on the default
    // button. Both have to leave the three roles in place.
    answers = { mdlGUI::vbNo };
    roles.remove->click();
    EXPECT_EQ(boxes.last(), mdlParashot::GetResString(3176));
    EXPECT_EQ(styles.last(), mdlGUI::vbYesNo | mdlGUI::vbDefaultButton2) << "the question defaults to No";
    EXPECT_EQ(dialog->draft().roles.size(), 3);
    roles.remove->click(); // answered by the box's default button
    EXPECT_EQ(dialog->draft().roles.size(), 3);
    EXPECT_EQ(roles.list->currentRow(), 2);

    // One reply for each of the three removals below. Row 2 (id 4) goes first and the selection
    // moves up to row 1; then row 0 (id 1) goes and id 2 becomes row 0; the last removal empties
    // the list, which must clear and disable the rename controls.
    answers = { mdlGUI::vbYes, mdlGUI::vbYes, mdlGUI::vbYes };
    roles.remove->click();
    EXPECT_EQ(keysOf(dialog->draft().roles), (QStringList { "1", "2" }));
    EXPECT_EQ(roles.list->currentRow(), 1) << "the entry before the removed one";
    select(roles.list, 0);
    roles.remove->click();
    EXPECT_EQ(roles.list->currentRow(), 0) << "the new first entry";
    EXPECT_EQ(roles.renameBox->text(), "n2");
    roles.remove->click();
    EXPECT_EQ(roles.list->count(), 0);
    EXPECT_FALSE(roles.renameGroup->isEnabled());
    EXPECT_TRUE(roles.renameBox->text().isEmpty());
    EXPECT_TRUE(dialog->draft().rolesChanged);
}

TEST_F(FrmAppSettingsTest, RenameNeedsASelectionAndANonBlankName)
{
    auto dialog = open();
    const auto& lists = dialog->honours();
    // Nothing is selected after opening, so the click must do nothing, not even mark the list as
    // changed.
    lists.rename->click();
    EXPECT_FALSE(dialog->draft().honoursChanged);
    select(lists.list, 0);
    // Blankness is judged without the surrounding spaces, yet an accepted name keeps them: "   "
    // is ignored, while " Maftir " is stored with both spaces.
    lists.renameBox->setText("   ");
    lists.rename->click();
    EXPECT_EQ(dialog->draft().honours[0].name, "n10001");
    lists.renameBox->setText(" Maftir ");
    lists.rename->click();
    EXPECT_EQ(dialog->draft().honours[0].name, " Maftir ") << "stored as typed";
    EXPECT_EQ(lists.list->item(0)->text(), " Maftir ");
    EXPECT_TRUE(dialog->draft().honoursChanged);
}

TEST_F(FrmAppSettingsTest, LockedYearsOnlyEverGetLocked)
{
    auto dialog = open();
    QListWidget* years = dialog->lockedYears();
    ASSERT_EQ(years->count(), 3);
    EXPECT_EQ(years->item(0)->checkState(), Qt::Checked);
    EXPECT_TRUE(boxes.isEmpty()) << "loading asks nothing";

    // Ticking a year raises the question from the item change itself. On No the dialog has to put
    // the tick back and leave the flag in the draft at "0".
    answers = { mdlGUI::vbNo };
    years->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(boxes.last(), mdlParashot::GetResString(3081));
    EXPECT_EQ(styles.last(), mdlGUI::vbYesNo);
    EXPECT_EQ(years->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(dialog->draft().lockedYears[1].name, "0");

    answers = { mdlGUI::vbYes };
    years->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(dialog->draft().lockedYears[1].name, "1");

    // The count is taken first because earlier questions are still in boxes; clearing a locked
    // year must restore the tick without adding to them.
    const auto asked = boxes.size();
    years->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(years->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(boxes.size(), asked) << "no message when a locked year is cleared";

    // The confirmed lock of 2021 exists only in the draft until OK. Cancel drops it, so the store
    // still has "0" although the draft had reached "1".
    dialog->cancelButton()->click();
    EXPECT_EQ(store.saves, 0);
    EXPECT_FALSE(dialog->m_bIsChanged);
    EXPECT_EQ(store.stored.lockedYears[1].name, "0");
}

TEST_F(FrmAppSettingsTest, OkHandsOverEveryValueAsTyped)
{
    auto dialog = open();
    EXPECT_EQ(dialog->fundName(0)->text(), "general");
    EXPECT_EQ(dialog->fundName(0)->maxLength(), 30);
    EXPECT_EQ(dialog->fundAccount(4)->maxLength(), 50);
    EXPECT_EQ(dialog->signBox()->maxLength(), 5);
    EXPECT_EQ(dialog->maxAmountBox()->maxLength(), 7);
    EXPECT_EQ(dialog->signPosition()->currentData().toInt(), 1);
    // isHidden() reports whether the widget itself was hidden. isVisible() would also be false for
    // a widget on a tab page that is not current, so it could not tell the two cases apart.
    EXPECT_TRUE(dialog->nickFont()->isHidden()) << "the nickname font is a Hebrew UI setting";

    dialog->fundName(4)->setText("building");
    dialog->fundAccount(4)->setText("12-345");
    dialog->maxAmountBox()->clear();
    // The key filter drops "a" and "-" but accepts digits and any number of dots, so "1.5.3" gets
    // into the box. Whether the text is a number is decided at OK.
    typeInto(dialog->maxAmountBox(), "1a-.5.3");
    EXPECT_EQ(dialog->maxAmountBox()->text(), "1.5.3");
    dialog->signPosition()->setCurrentIndex(0);
    dialog->okButton()->click();
    // Not a number: refused with a message, the dialog stays open.
    EXPECT_FALSE(dialog->m_bIsChanged);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(store.saves, 0);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], mdlParashot::GetResString(3960));
    dialog->maxAmountBox()->setText("1.5");
    dialog->okButton()->click();

    EXPECT_TRUE(dialog->m_bIsChanged);
    EXPECT_TRUE(dialog->isHidden());
    ASSERT_EQ(store.saves, 1);
    EXPECT_EQ(store.stored.fundNames[4], "building");
    EXPECT_EQ(store.stored.fundAccounts[4], "12-345");
    EXPECT_EQ(store.stored.maxAmount, "1.5");
    EXPECT_EQ(store.stored.signPosition, 0);
    EXPECT_EQ(store.stored.nickFontName, "Arial") << "kept as read outside the Hebrew UI";
    EXPECT_EQ(store.stored.nickFontCharset, 204);
    // The path was not touched, and OK accepted it although store.databases is empty here and
    // would not recognise it. A path left as loaded is therefore not refused at OK, unlike one
    // that was typed.
    EXPECT_EQ(store.stored.dbPath, "/data/info1.tmr");
    EXPECT_FALSE(store.stored.rolesChanged);
}

TEST_F(FrmAppSettingsTest, AFailedSaveIsReportedAndKeepsTheDialogOpen)
{
    store.failSave = true;
    auto dialog = open();
    dialog->okButton()->click();
    // The flag tells the caller that settings were stored, so it may be set only after save() has
    // returned without throwing.
    EXPECT_FALSE(dialog->m_bIsChanged);
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("disk I/O error"));
}

TEST_F(FrmAppSettingsTest, HebrewUiSwapsSignCaptionsAndShowsTheNicknameFont)
{
    gblnRTL = true;
    store.stored.nickFontName = "Comic";
    auto dialog = open();
    EXPECT_EQ(dialog->layoutDirection(), Qt::RightToLeft);
    // Only the captions change places in the Hebrew UI. The item data still holds the stored
    // value, 0 for the first item, so the setting means the same in both layouts.
    EXPECT_EQ(dialog->signPosition()->itemText(0), mdlParashot::GetResString(2027));
    EXPECT_EQ(dialog->signPosition()->itemData(0).toInt(), 0);
    EXPECT_FALSE(dialog->nickFont()->isHidden());
    EXPECT_EQ(dialog->nickFont()->currentText(), "Default") << "an unknown face shows as Default";
    EXPECT_EQ(dialog->nickCharset()->currentData().toInt(), 204);
    // No reply is queued, as only the style of the question matters here: the right-to-left UI
    // adds right alignment and reading order to the Yes/No buttons.
    dialog->lockedYears()->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(styles.last(), mdlGUI::vbYesNo | mdlGUI::vbMsgBoxRight | mdlGUI::vbMsgBoxRtlReading);
    dialog->okButton()->click();
    // The box shows "Default" because it has no "Comic" entry. OK must keep the value that was
    // read unless the user picks another, or merely opening and confirming the dialog would lose
    // the font.
    EXPECT_EQ(store.stored.nickFontName, "Comic") << "OK keeps a face the box does not list when left alone";
    EXPECT_EQ(store.stored.nickFontCharset, 204);
}

TEST_F(FrmAppSettingsTest, OkWithoutTouchingTheNicknameFontKeepsWhatWasRead)
{
    gblnRTL = true;
    store.stored.nickFontCharset = 177; // Hebrew, which the box does not offer
    auto dialog = open();
    dialog->okButton()->click();
    ASSERT_EQ(store.saves, 1);
    EXPECT_EQ(store.stored.nickFontCharset, 177);
    EXPECT_EQ(store.stored.nickFontName, "Arial");

    // A choice the user makes is written.
    auto again = open();
    // Entries are looked up by value or text, so the test does not depend on their order. Charset
    // 204 differs from the loaded 177, so this counts as a choice and replaces it.
    again->nickCharset()->setCurrentIndex(again->nickCharset()->findData(204));
    again->nickFont()->setCurrentIndex(again->nickFont()->findText("Century"));
    again->okButton()->click();
    EXPECT_EQ(store.stored.nickFontCharset, 204);
    EXPECT_EQ(store.stored.nickFontName, "Century");
}

TEST_F(FrmAppSettingsTest, MaximumAmountMustBeANumberNotBelowZero)
{
    struct Case
    {
        // An empty text is valid and spaces around a number are ignored. "1e999" is well formed
        // but exceeds the range of a double, so it is refused like a text that is no number.
        const char* text;
        bool valid;
    } cases[] = { { "", true }, { " 2500 ", true }, { "0", true }, { "12.5", true }, { "abc", false }, { "-5", false },
        { "1.5.3", false }, { "1e999", false } };
    for (const Case& c : cases)
        EXPECT_EQ(isValidMaxAmount(c.text), c.valid) << c.text;

    auto dialog = open();
    dialog->maxAmountBox()->setText("abc"); // pasted: the key filter never saw it
    dialog->okButton()->click();
    EXPECT_EQ(store.saves, 0);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(boxes, QStringList { mdlParashot::GetResString(3960) });
}

TEST_F(FrmAppSettingsTest, ListNameBoxesTakeNoMoreThanTheirColumn)
{
    auto dialog = open();
    for (const auto* page : { &dialog->honours(), &dialog->roles(), &dialog->mailingLists() })
        EXPECT_EQ(page->renameBox->maxLength(), kMaxListNameLength);
    select(dialog->honours().list, 0);
    // The text of 80 letters is longer than the box allows, and QLineEdit cuts what setText()
    // gives it to maxLength. Rename then takes the shortened text from the box.
    dialog->honours().renameBox->setText(QString(80, QChar(0x05D0)));
    dialog->honours().rename->click();
    EXPECT_EQ(dialog->draft().honours[0].name.size(), kMaxListNameLength);
}

// The name box of the money sub-types takes no more than the column that holds the name (TableR4's
// text1): a key typed into the full box is refused with the message naming the field and the size, as
// the other list boxes do, and the name added or renamed is what the box holds.
TEST_F(FrmAppSettingsTest, TheMoneySubTypeNameBoxTakesNoMoreThanItsColumn)
{
    auto dialog = open();
    // The page with the name box must be the current tab, since a widget on a hidden page cannot
    // take the keyboard focus.
    dialog->findChild<QTabWidget*>()->setCurrentIndex(6);
    QLineEdit* box = dialog->entityName();
    EXPECT_EQ(box->maxLength(), kMaxListNameLength);
    box->clear();
    box->setFocus();
    // Three keys more than fit are sent, yet exactly one message is expected for all of them, and
    // the text stays at the limit.
    typeInto(box, QString(kMaxListNameLength + 3, QChar(0x05D0)));
    QApplication::processEvents();
    EXPECT_EQ(box->text().size(), kMaxListNameLength);
    EXPECT_EQ(boxes, QStringList { mdlGUI::ColumnLimitText(mdlParashot::GetResString(3183), kMaxListNameLength) });
    dialog->entityAdd()->click();
    EXPECT_EQ(dialog->draft().entities.last().name, QString(kMaxListNameLength, QChar(0x05D0)));
}

TEST_F(FrmAppSettingsTest, DatabasePathIsCheckedBeforeItIsTaken)
{
    store.databases = { "/other/good.tmr" };
    auto dialog = open();
    QString next;
    // The chooser captures next by reference, so each change of next below alters what the
    // following Browse click returns. It also checks that every choice starts from the path now in
    // the box.
    dialog->setFileChooser([&](QWidget*, const QString&, const QString& initial, const QString&) {
        EXPECT_EQ(initial, dialog->dbPathBox()->text());
        return next;
    });
    // A blank result stands for a chooser that was cancelled: the box keeps its path.
    next = "  ";
    dialog->browseButton()->click();
    EXPECT_EQ(dialog->dbPathBox()->text(), "/data/info1.tmr");
    next = "/other/bad.tmr";
    dialog->browseButton()->click();
    EXPECT_EQ(boxes.last(), mdlParashot::GetResString(3146));
    EXPECT_EQ(dialog->dbPathBox()->text(), "/data/info1.tmr");
    next = "/other/good.tmr";
    dialog->browseButton()->click();
    EXPECT_EQ(dialog->dbPathBox()->text(), "/other/good.tmr");
    // Reset empties the box, and OK stores the empty path although store.databases does not
    // contain it.
    dialog->resetButton()->click();
    dialog->okButton()->click();
    EXPECT_EQ(store.stored.dbPath, "");
}

// A database path typed into the box is judged at OK as a chosen one is: a file that is no database of
// the program (another of its databases among them) is refused naming it, the dialog stays open with
// the box in focus and nothing is stored; a database of the program, and the empty box that stands
// for the installation's own, are stored. The dialog runs as its caller runs it, the path typed by keys.
TEST_F(FrmAppSettingsTest, ATypedDatabasePathIsJudgedAtOkAsAChosenOneIs)
{
    store.databases = { "/other/good.tmr" };
    const struct
    {
        const char* what;
        QString typed;
        bool saved;
    } cases[] = {
        { "no database of the program", "/work/inst/db/info2.tmr", false },
        { "a database of the program", "/other/good.tmr", true },
        { "the installation's own", "", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one store, and an accepted case overwrites its path, so the messages,
        // the count and the starting path are set anew each time.
        boxes.clear();
        store.saves = 0;
        store.stored.dbPath = "/data/info1.tmr";
        frmAppSettings dialog(store);
        bool openAfterOk = false;
        bool boxInFocus = false;
        // exec() blocks, so the steps are queued beforehand and run once its event loop starts.
        QTimer::singleShot(0, &dialog, [&] {
            dialog.dbPathBox()->setFocus();
            dialog.dbPathBox()->selectAll();
            // The old path is deleted by its own key press because typing an empty string sends no
            // keys; without it the empty case would leave the loaded path in the box.
            QTest::keyClick(dialog.dbPathBox(), Qt::Key_Delete);
            QTest::keyClicks(dialog.dbPathBox(), c.typed);
            dialog.okButton()->click();
            // Both states are recorded before reject(), which hides the dialog. The reject() is
            // needed when OK was refused, as exec() would otherwise never return.
            openAfterOk = dialog.isVisible();
            boxInFocus = dialog.focusWidget() == dialog.dbPathBox();
            if (dialog.isVisible())
                dialog.reject();
        });
        dialog.exec();
        if (c.saved) {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
            EXPECT_EQ(store.saves, 1);
            EXPECT_EQ(store.stored.dbPath, c.typed);
            continue;
        }
        const QString told = mdlGUI::FillPath(mdlParashot::GetResString(4840), c.typed, 1);
        EXPECT_EQ(boxes, QStringList { told });
        EXPECT_TRUE(told.contains(c.typed));
        EXPECT_TRUE(openAfterOk);
        EXPECT_TRUE(boxInFocus);
        EXPECT_EQ(store.saves, 0);
        EXPECT_EQ(store.stored.dbPath, "/data/info1.tmr");
        screenshotMessage(told, styles[0], titles[0], QStringLiteral("settings-typed-database-path-refused"));
    }
}

// A database path is refused when chosen and at OK, naming the one limit in bytes, when the database engine could not
// open it at the next start (its path, as the engine takes it, passes the engine's limit: Hebrew
// letters are two bytes each, a short link may lead deep) or when the settings file would give back
// only its beginning (998 characters, a larger limit than the engine's); nothing is saved. A path of
// exactly the limit is saved. The dialog runs as its caller runs it.
TEST_F(FrmAppSettingsTest, ADatabasePathLongerThanTheEngineOpensOrTheSettingsFileKeepsIsRefused)
{
    ASSERT_EQ(IniFileWrapper::kLongestValue, 998);
    const qsizetype longest = mdlDB::LongestDbPathBytes();
    ASSERT_EQ(longest, db::longestFilePathBytes());
    // The engine's limit must be the smaller one, because the message names a single number for
    // both restrictions.
    ASSERT_LT(longest, IniFileWrapper::kLongestValue);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Two levels of 200 characters are used because common file systems allow at most 255 bytes
    // for one name.
    const QString deep = folder.path() + "/" + QString(200, u'd') + "/" + QString(200, u'd');
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString link = folder.filePath("short");
    ASSERT_TRUE(QFile::link(deep, link));
    // Builds a path of exactly the given length: 6 characters for "/data/", 4 for ".tmr" and the
    // rest filled with "d". For 998 that makes 988 letters.
    const auto ascii = [](qsizetype length) { return "/data/" + QString(length - 6 - 4, u'd') + ".tmr"; };
    struct Case
    {
        const char* what;
        QString path;
        bool saved;
    };
    // The Hebrew path has only about half as many characters as the limit, but its letters alone
    // take up about the whole limit in bytes, and the prefix and ending push it over. The link
    // path looks short, but once resolved it is the deep folder, a slash, the filler and ".tmr",
    // which comes to five characters more than the limit.
    const Case cases[] = {
        { "longer than the settings file keeps", ascii(999), false },
        { "as long as the settings file keeps", ascii(998), false },
        { "one byte longer than the engine opens", ascii(longest + 1), false },
        { "in Hebrew letters, two bytes each", "/data/" + QString(longest / 2, QChar(0x05E9)) + ".tmr", false },
        { "a short link that leads deep", link + "/" + QString(longest - deep.size(), u'd') + ".tmr", false },
        { "as long as the engine opens", ascii(longest), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        store.saves = 0;
        store.stored.dbPath = "/data/info1.tmr";
        // Each path is registered as a database of the program, so its length is the only thing
        // that can get it refused.
        store.databases = { c.path };
        frmAppSettings dialog(store);
        dialog.setFileChooser([&](QWidget*, const QString&, const QString&, const QString&) { return c.path; });
        bool openAfterOk = false;
        QString chosenShown;
        QTimer::singleShot(0, &dialog, [&] {
            dialog.browseButton()->click();
            // Read between the two attempts, because the paste below replaces the text whether or
            // not the chosen path was taken.
            chosenShown = dialog.dbPathBox()->text();
            dialog.dbPathBox()->setFocus();
            dialog.dbPathBox()->selectAll();
            // Pasting puts the path in the box even after Browse refused it, so OK has to judge
            // the length by itself.
            QApplication::clipboard()->setText(c.path);
            QTest::keyClick(dialog.dbPathBox(), Qt::Key_V, Qt::ControlModifier);
            dialog.okButton()->click();
            openAfterOk = dialog.isVisible();
            if (dialog.isVisible())
                dialog.reject();
        });
        dialog.exec();
        if (!c.saved) {
            const QString told = mdlGUI::FillSubject(mdlParashot::GetResString(4732), QString::number(longest), 1);
            // The same message is expected twice: once from Browse and once from OK.
            EXPECT_EQ(boxes, QStringList({ told, told }));
            EXPECT_EQ(chosenShown, "/data/info1.tmr") << "the chosen path is not taken";
            screenshotMessage(told, styles[0], titles[0], QStringLiteral("settings-database-path-too-long"));
            EXPECT_TRUE(openAfterOk);
            EXPECT_EQ(store.saves, 0);
            EXPECT_EQ(store.stored.dbPath, "/data/info1.tmr");
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
            EXPECT_EQ(chosenShown, c.path);
            EXPECT_EQ(store.saves, 1);
            EXPECT_EQ(store.stored.dbPath, c.path);
        }
    }
}

TEST_F(FrmAppSettingsTest, EntitiesOfTheLedgerType)
{
    store.entitiesInUse = { 2 };
    auto dialog = open();
    // There is a single entity type and it is already selected, so the test never has to pick one.
    ASSERT_EQ(dialog->entityTypes()->count(), 1);
    EXPECT_EQ(dialog->entityTypes()->currentRow(), 0);
    ASSERT_EQ(dialog->entities()->count(), 2);
    const QString typeName = mdlParashot::GetResString(3183);

    dialog->entityName()->clear();
    dialog->entityAdd()->click();
    EXPECT_EQ(dialog->draft().entities.last().key, "3");
    EXPECT_EQ(dialog->draft().entities.last().name, typeName) << "a blank name takes the type's name";
    // Update acts on the entry just added without a select() call, so adding must also have made
    // it the current one.
    dialog->entityName()->setText("rent");
    dialog->entityUpdate()->click();
    EXPECT_EQ(dialog->draft().entities.last().name, "rent");

    // Row 1 is id 2, which is in use, so removal is refused with its own message and all three
    // entries stay.
    select(dialog->entities(), 1);
    dialog->entityRemove()->click();
    EXPECT_EQ(boxes.last(), mdlGUI::FillSubject(mdlParashot::GetResString(3202), typeName, 1));
    EXPECT_EQ(dialog->draft().entities.size(), 3);

    select(dialog->entities(), 0);
    dialog->entityRemove()->click(); // answered by the box's default button: No
    EXPECT_EQ(boxes.last(), mdlGUI::FillSubject(mdlParashot::GetResString(3165), typeName, 1));
    EXPECT_EQ(styles.last(), mdlGUI::vbYesNo | mdlGUI::vbDefaultButton2);
    EXPECT_EQ(dialog->draft().entities.size(), 3);
    answers = { mdlGUI::vbYes };
    dialog->entityRemove()->click();
    // After id 1 is gone, the selection stays at row 0, now id 2, and the name box has to follow
    // it.
    EXPECT_EQ(keysOf(dialog->draft().entities), (QStringList { "2", "3" }));
    EXPECT_EQ(dialog->entities()->currentRow(), 0);
    EXPECT_EQ(dialog->entityName()->text(), "n2");
    EXPECT_TRUE(dialog->draft().entitiesChanged);
}

TEST_F(FrmAppSettingsTest, AFailedQueryIsReportedAndChangesNothing)
{
    store.failQueries = true;
    auto dialog = open();
    // Selecting a role runs the in-use lookup, which throws. The dialog has to catch this and turn
    // it into a message that names the main database path and ends with the exception's text.
    select(dialog->roles().list, 0);
    ASSERT_EQ(boxes.size(), 1);
    // What failed and the engine's cause in the user's language, its own words after it.
    EXPECT_EQ(boxes[0],
        mdlParashot::GetResString(4215) + "\r\n" + mdlGUI::FillPath(mdlParashot::GetResString(3953), g_sMainDbPath, 1)
            + "\r\n\r\ndatabase is locked");
    // Removal asks the store again and fails again, giving a second message. An unknown answer
    // must not count as "not in use", so the role stays and the list is not marked as changed.
    dialog->roles().remove->click();
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_EQ(dialog->draft().roles.size(), 3);
    EXPECT_FALSE(dialog->draft().rolesChanged);
}

TEST_F(FrmAppSettingsTest, TitledWithTheProgramsHebrewName)
{
    // The title must be the same text in both layouts; string 11 is also the title of the message
    // boxes.
    for (bool rtl : { false, true }) {
        gblnRTL = rtl;
        auto dialog = open();
        EXPECT_EQ(dialog->windowTitle(), mdlParashot::GetResString(11)) << rtl;
        EXPECT_FALSE(dialog->windowTitle().isEmpty());
    }
}
