/*
 * Drives frmMembersList the way a user does, through its grid, keys, menu and commands, and checks
 * the rows, prompts, links and saved settings that result. A test stores members, builds a list on
 * a configuration and a context, calls LoadData() and then acts on the grid; rows stored after a
 * load appear only with the next one. Dialogs are reached through replaceable callbacks such as
 * runCard, openUrl and openMailDialog, and message boxes through scripted answers. Column layout,
 * sort memory, the program folder and the first window size outlive a single list, so the derived
 * fixtures reset or restore them around their tests.
 */
#include "widgetfixture.h"

#include "config/clsappconf.h"
#include "config/columnlist.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "core/mdlmain.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "members/frmenrollment.h"
#include "members/frmmemberslist.h"
#include "members/storedvalues.h"
#include "platform/win/msgboxdialog.h"
#include "tests/support/scriptedmsgbox.h"
#include "tests/ui/screenshot.h"

#include "ui/gridcontrol.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QUrl>

using enum CommandID;

class MembersListTest : public MembersWidgetTest
{
protected:
    // Stores a member and returns the id. Family and FirstName overwrite whatever is in more, so
    // the first name is "P" for every member made here; the captions expected in the mail tests,
    // such as "A P [id]", depend on it.
    long long person(const QString& family, QVariantMap more = {})
    {
        more.insert("Family", family);
        more.insert("FirstName", "P");
        // Tests for the key and not for a value, so a caller can pass an empty QVariant and have
        // it stored as no type instead of the default 0.
        if (!more.contains("MembershipTypeID"))
            more.insert("MembershipTypeID", 0);
        if (!more.contains("Gender"))
            more.insert("Gender", -1);
        return addMember(more);
    }
    // Focuses the first row given, then adds every row to the selection. The list of rows must not
    // be empty, because its first element is read unconditionally.
    void select(frmMembersList& list, std::initializer_list<int> rows)
    {
        list.grid()->setFocusedRow(*rows.begin());
        for (int r : rows)
            list.grid()->selectRow(r, true);
    }
    // Reads the ids from column 0 from top to bottom, so comparing the result checks both which
    // members are shown and their order.
    QList<long long> shownIds(frmMembersList& list)
    {
        QList<long long> ids;
        for (int r = 0; r < list.grid()->rowCount(); ++r)
            ids << list.grid()->rowValue(r, 0).toLongLong();
        return ids;
    }
};

// The list without a filter shows every member but the inactive, a member whose type is stored as none
// (shown by his card as a permanent member) among them, where the list left him out.
TEST_F(MembersListTest, DefaultConditionHidesInactiveRowsAndAFilterReplacesIt)
{
    // B is stored before A, so the expected order a, b, d can come only from sorting by family and
    // not from the order of adding.
    const long long b = person("B");
    const long long a = person("A");
    person("C", { { "MembershipTypeID", 2 } });
    const long long d = person("D", { { "MembershipTypeID", QVariant() } });
    frmMembersList list(*m_conf, context());
    QString status;
    QObject::connect(&list, &frmMembersList::statusTextChanged, [&](const QString& s) { status = s; });
    list.LoadData();
    EXPECT_EQ(shownIds(list), (QList<long long> { a, b, d }));
    // Three rows of the four stored are counted, since the member of type 2 is left out.
    EXPECT_EQ(status, mdlGUI::FillTemplate(mdlParashot::GetResString(2528), "3", 1));

    // The pattern matches every family, so all four members pass, C of type 2 included.
    list.filterCondition = [] { return std::optional<mdlDB::SqlCondition>({ "Family LIKE ?", { "*" } }); };
    list.LoadData(true);
    EXPECT_EQ(list.grid()->rowCount(), 4); // inactive members too: the filter replaces the default condition
    EXPECT_TRUE(list.IsFiltered());
}

TEST_F(MembersListTest, CommandStatesFollowTheSelection)
{
    // Nothing is stored yet, so this load gives an empty list: adding is possible, while commands
    // that need a member are off.
    frmMembersList list(*m_conf, context());
    list.LoadData();
    for (CommandID id : { ID_MEMBERS_ADDNEWMEMBER, ID_TB_ADDMEMBER })
        EXPECT_TRUE(list.isCommandEnabled(id)) << static_cast<int>(id);
    for (CommandID id : { ID_MEMBERS_EDITPROFILE, ID_MEMBERS_REMOVEMEMBER, ID_MEMBERS_SENDEMAILTOMEMBER,
             ID_TB_EDITMEMBER, ID_TB_EMAIL })
        EXPECT_FALSE(list.isCommandEnabled(id)) << static_cast<int>(id);

    // Gender 0 is a woman and -1, the default of person(), a man. The address of spaces must count
    // as no address at all.
    person("A", { { "Gender", 0 }, { "Email", "   " }, { "FemilyHead", 0 } });
    person("B", { { "Email", "b@x.org" }, { "FemilyHead", -1 } });
    list.LoadData();
    select(list, { 0 }); // a woman without an address who heads no family
    // The gender column reads its text for men and women alike.
    EXPECT_EQ(list.grid()->rowText(0, 7), mdlParashot::GetResString(112));
    EXPECT_EQ(list.grid()->rowText(1, 7), mdlParashot::GetResString(111));
    EXPECT_FALSE(list.grid()->rowText(1, 7).isEmpty());
    // Row 0 fails on each count: she is a woman while the context leaves women out, her address is
    // blank, and she heads no family. Row 1 below has none of these obstacles and gets all the
    // same commands.
    for (CommandID id : { ID_MANAGE_MEMBERSALIOT, ID_TB_MNGALYANDKIB, ID_MEMBERS_SENDEMAILTOMEMBER, ID_TB_EMAIL,
             ID_MANAGE_GROUPING, ID_TB_GROUPING })
        EXPECT_FALSE(list.isCommandEnabled(id)) << static_cast<int>(id);
    EXPECT_TRUE(list.isCommandEnabled(ID_MEMBERS_EDITPROFILE));
    select(list, { 1 });
    for (CommandID id : { ID_MANAGE_MEMBERSALIOT, ID_TB_MNGALYANDKIB, ID_MEMBERS_SENDEMAILTOMEMBER, ID_TB_EMAIL,
             ID_MANAGE_GROUPING, ID_TB_GROUPING, ID_MEMBERS_REMOVEMEMBER })
        EXPECT_TRUE(list.isCommandEnabled(id)) << static_cast<int>(id);
    // With two rows selected the commands for a single member go off, and adding with them. Mail
    // stays on although one of the two has no usable address.
    select(list, { 0, 1 });
    for (CommandID id : { ID_MEMBERS_ADDNEWMEMBER, ID_MEMBERS_EDITPROFILE, ID_MEMBERS_REMOVEMEMBER, ID_TB_ADDMEMBER,
             ID_TB_DELETEMEMBER, ID_TB_MNGALYANDKIB })
        EXPECT_FALSE(list.isCommandEnabled(id)) << static_cast<int>(id);
    EXPECT_TRUE(list.isCommandEnabled(ID_MEMBERS_SENDEMAILTOMEMBER));
    EXPECT_TRUE(list.isCommandEnabled(ID_TB_EMAIL));

    // Only womenIncluded changes here, so the command that was off for the same woman in row 0
    // must now be on because of the context.
    members::MembersContext ctx = context();
    ctx.womenIncluded = true;
    frmMembersList withWomen(*m_conf, ctx);
    withWomen.LoadData();
    select(withWomen, { 0 });
    EXPECT_TRUE(withWomen.isCommandEnabled(ID_MANAGE_MEMBERSALIOT));
}

// Covers three outcomes of a deletion: refused without a question, declined at the second
// question, and carried out. Answers in m_answers are used in order, one per question.
TEST_F(MembersListTest, DeleteAsksTwiceUnlinksTheFamilyAndRefusesReferencedMembers)
{
    const long long head = person("A", { { "FemilyHead", -1 } });
    const long long child = person("B", { { "FatherID", head } });
    const long long mourner = person("C");
    // One row pointing at the member by MemberID is enough to block the deletion.
    execute(*m_db, "INSERT INTO Yortzite (MemberID, RelationID) VALUES (?, 3)", { mourner });
    frmMembersList list(*m_conf, context());
    list.LoadData();

    // Rows are ordered by family, so row 2 is the mourner C and row 0 the head A.
    select(list, { 2 });
    list.openDelete();
    ASSERT_EQ(m_prompts.size(), 1); // the refusal only
    EXPECT_TRUE(member(mourner, "MemberID").isValid());

    // Drops the refusal recorded above, so that the count of 2 below covers this attempt alone.
    m_prompts.clear();
    select(list, { 0 });
    // Yes and then no: the child's link must still be intact, which shows that nothing is unlinked
    // before the second answer.
    m_answers = { mdlGUI::vbYes, mdlGUI::vbNo };
    list.openDelete();
    EXPECT_EQ(m_prompts.size(), 2);
    EXPECT_TRUE(member(head, "MemberID").isValid());
    EXPECT_EQ(member(child, "FatherID").toLongLong(), head);

    m_answers = { mdlGUI::vbYes, mdlGUI::vbYes };
    // The key goes to the grid's view and must lead to the same two questions as openDelete().
    QTest::keyClick(list.grid()->view(), Qt::Key_Delete);
    EXPECT_FALSE(member(head, "MemberID").isValid());
    // The child itself stays in the list; only the link to the deleted father is emptied.
    EXPECT_FALSE(member(child, "FatherID").isValid());
    EXPECT_EQ(shownIds(list), (QList<long long> { child, mourner }));
    EXPECT_EQ(list.focusedRow(), 0);
}

TEST_F(MembersListTest, AddingFocusesTheNewMemberAndUpdateWalksWithNextAndPrevious)
{
    const long long a = person("Aa");
    const long long c = person("Cc");
    frmMembersList list(*m_conf, context());
    list.LoadData();
    // Takes the place of running the card as a dialog. The card is filled in by its child widgets'
    // object names, so renaming one of them makes findChild() return null here.
    list.runCard = [](frmEnrollment& card) {
        card.show();
        QTest::keyClicks(card.findChild<QLineEdit*>("txtLastName"), "Bb");
        QTest::keyClicks(card.findChild<QLineEdit*>("txtFirstName"), "New");
        QTest::mouseClick(card.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    };
    // "Bb" sorts between "Aa" and "Cc", so the new member must land in row 1 and not at the end,
    // and the focus must follow it there.
    list.openAddNew();
    ASSERT_EQ(list.grid()->rowCount(), 3);
    const long long added = list.grid()->rowValue(list.focusedRow(), 0).toLongLong();
    EXPECT_EQ(member(added, "Family").toString(), "Bb");
    EXPECT_EQ(list.focusedRow(), 1);

    // next, next, previous, then cancel; next is disabled on the last row, previous on the first
    QList<long long> visited;
    QList<bool> prevEnabled, nextEnabled;
    int step = 0;
    // Runs once for each card shown, noting the member and button states before it clicks. The
    // clicks lead from a by next to added, by next to c, by previous back to added, where cancel
    // ends the walk. step lives outside the lambda to survive between calls; a fifth card would
    // read past the four buttons.
    list.runCard = [&](frmEnrollment& card) {
        visited << card.MemberID().toLongLong();
        prevEnabled << card.cmdPrev()->isEnabled();
        nextEnabled << card.cmdNext()->isEnabled();
        card.show();
        QPushButton* buttons[]
            = { card.cmdNext(), card.cmdNext(), card.cmdPrev(), card.findChild<QPushButton*>("cmdCancel") };
        buttons[step++]->click();
    };
    list.grid()->setFocusedRow(0);
    list.openUpdate();
    EXPECT_EQ(visited, (QList<long long> { a, added, c, added }));
    EXPECT_EQ(prevEnabled, (QList<bool> { false, true, true, true }));
    EXPECT_EQ(nextEnabled, (QList<bool> { true, true, false, true }));
    // The focus ends on the member whose card was shown last, not on row 0 where the walk began.
    EXPECT_EQ(list.focusedRow(), 1);
}

TEST_F(MembersListTest, EmailGoesToAnEncodedLinkOrToTheListOfAddresses)
{
    person("A", { { "Email", "a@x.org?subject=hi" } });
    person("B", { { "Email", "" } });
    person("C", { { "Email", "c@x.org" } });
    frmMembersList list(*m_conf, context());
    QUrl opened;
    QString addresses;
    bool mailProgram = true;
    // The comma expression stores the link and then returns mailProgram. The flag is captured by
    // reference, so setting it to false further down changes the answer of this same callback.
    list.openUrl = [&](const QUrl& url) { return opened = url, mailProgram; };
    list.openMailDialog = [&](const QString& l) { addresses = l; };
    list.LoadData();
    select(list, { 0 });
    list.OpenMailSender();
    EXPECT_EQ(opened.scheme(), "mailto");
    // The question mark is part of the stored address and must stay in the path; left unencoded it
    // would start a query, and "subject=hi" would become a header.
    EXPECT_EQ(opened.path(), "a@x.org?subject=hi");
    EXPECT_FALSE(opened.hasQuery()); // typed text cannot add headers to the message
    EXPECT_TRUE(m_prompts.isEmpty());
    // A desktop without a mail program says so.
    mailProgram = false;
    list.OpenMailSender();
    ASSERT_EQ(m_prompts.size(), 1);
    EXPECT_EQ(m_prompts[0], mdlParashot::GetResString(3320));
    EXPECT_FALSE(m_prompts[0].isEmpty());
    // Several rows go to the mail dialog and not to a link. B has an empty address and is skipped
    // without a prompt, leaving two addresses joined by a semicolon.
    select(list, { 0, 1, 2 });
    list.OpenMailSender();
    EXPECT_EQ(addresses, "a@x.org?subject=hi;c@x.org");
    // Selecting everything this way keeps adding enabled, unlike CommandStatesFollowTheSelection,
    // where both rows of the list are selected one by one and adding goes off.
    list.m_oSelectAll();
    EXPECT_TRUE(list.isCommandEnabled(ID_MEMBERS_ADDNEWMEMBER));
    EXPECT_FALSE(list.isCommandEnabled(ID_MEMBERS_EDITPROFILE));
}

// Sends one member's stored text at a time. Separators and line breaks lead to a refusal that
// quotes the text, while surrounding spaces are trimmed and an encoded-looking sequence is passed
// on literally.
TEST_F(MembersListTest, AStoredTextThatIsNotOneAddressIsRefusedNamingTheMember)
{
    struct Case
    {
        const char* stored;
        bool sent;
    };
    const Case cases[] = {
        { "a@b.org;evil@c.org", false },
        { "a@b.org, evil@c.org", false },
        { "a@b.org\nBcc: evil@c.org", false },
        { "a%0Ab@c.org", true }, // sent, its percent sign encoded: no line break reaches the mail program
        { " plain@c.org ", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Clears the member of the previous case, so that row 0 is the one stored next.
        execute(*m_db, "DELETE FROM Members");
        const long long id = person("A", { { "Email", QString::fromUtf8(c.stored) } });
        frmMembersList list(*m_conf, context());
        QList<QUrl> opened;
        list.openUrl = [&](const QUrl& url) { return opened << url, true; };
        list.LoadData();
        select(list, { 0 });
        // Made anew for each case, so its count starts at zero.
        testsupport::ScriptedMsgBox boxes;
        list.OpenMailSender();
        if (c.sent) {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened[0].path(QUrl::FullyDecoded), QString::fromUtf8(c.stored).trimmed());
            EXPECT_FALSE(QUrl::fromPercentEncoding(opened[0].toEncoded()).contains(u'\n'));
            EXPECT_EQ(boxes.count(), 0);
        } else {
            EXPECT_TRUE(opened.isEmpty());
            const QString caption = QStringLiteral("A P [%1]").arg(id);
            // The first placeholder takes the caption, made of family, first name and id, and the
            // second the trimmed text. A line break inside the text is shown as it is stored.
            EXPECT_EQ(boxes.prompts,
                QStringList { mdlGUI::FillSubject(mdlGUI::FillSubject(mdlParashot::GetResString(3990), caption, 1),
                    QString::fromUtf8(c.stored).trimmed(), 2) });
            EXPECT_EQ(boxes.titles, QStringList { mdlParashot::GetResString(11) });
        }
    }
}

// Among several members a bad address is told with its member, and the rest can still be written to.
TEST_F(MembersListTest, ABadAddressAmongSeveralIsToldAndTheRestCanBeSent)
{
    person("A", { { "Email", "a@x.org" } });
    const long long b = person("B", { { "Email", "b@x.org;evil@y.org" } });
    person("C", { { "Email", "c@x.org" } });
    const long long d = person("D", { { "Email", "d@x.org\r\nBcc: evil@y.org" } });
    frmMembersList list(*m_conf, context());
    QStringList dialogs;
    list.openMailDialog = [&](const QString& l) { dialogs << l; };
    list.LoadData();
    // The expected message has one entry for each bad address in row order, B and then D, parted
    // by a line break. The break inside D's own text is kept within its entry.
    const QString told = mdlGUI::FillSubject(
                             mdlGUI::FillSubject(mdlParashot::GetResString(3990), QStringLiteral("B P [%1]").arg(b), 1),
                             QStringLiteral("b@x.org;evil@y.org"), 2)
        + QStringLiteral("\r\n")
        + mdlGUI::FillSubject(
            mdlGUI::FillSubject(mdlParashot::GetResString(3990), QStringLiteral("D P [%1]").arg(d), 1),
            QStringLiteral("d@x.org\r\nBcc: evil@y.org"), 2);

    // The same selection is answered both ways: yes opens the dialog with the good addresses only,
    // no opens nothing.
    for (int answer : { int(mdlGUI::vbYes), int(mdlGUI::vbNo) }) {
        SCOPED_TRACE(answer);
        dialogs.clear();
        select(list, { 0, 1, 2, 3 });
        testsupport::ScriptedMsgBox boxes;
        boxes.answers = { answer };
        list.OpenMailSender();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.prompts[0], told + QStringLiteral("\r\n\r\n") + mdlParashot::GetResString(3991));
        EXPECT_EQ(boxes.titles[0], mdlParashot::GetResString(11));
        // The low four bits of a message box style hold the set of buttons; the mask removes the
        // icon and other flags above them.
        EXPECT_EQ(boxes.styles[0] & 0xF, int(mdlGUI::vbYesNo));
        EXPECT_EQ(dialogs, answer == mdlGUI::vbYes ? QStringList { "a@x.org;c@x.org" } : QStringList());
        // Rebuilds the recorded prompt as a real box just for the picture; it plays no part in the
        // answer given above.
        QMessageBox box;
        platform::win::setUpMessageBox(box, boxes.prompts[0], boxes.styles[0], boxes.titles[0]);
        box.show();
        screenshot(box, QStringLiteral("mail-bad-addresses-among-several"));
    }

    // With no good address left there is nothing to ask: the user is told and nothing opens.
    dialogs.clear();
    // All four rows are still selected from the loop, and select() only adds rows. Selecting row 1
    // alone first drops A and C, whose good addresses would bring the question back.
    list.grid()->selectRow(1);
    select(list, { 1, 3 });
    testsupport::ScriptedMsgBox boxes;
    list.OpenMailSender();
    EXPECT_EQ(boxes.prompts, QStringList { told });
    EXPECT_EQ(boxes.styles[0] & 0xF, int(mdlGUI::vbOKOnly));
    EXPECT_TRUE(dialogs.isEmpty());
}

TEST_F(MembersListTest, F1OpensTheMembersHelpTopic)
{
    members::MembersContext ctx = context();
    QString topic;
    // The callback goes into the context before the list is constructed from it.
    ctx.showHelp = [&](const QString& t) { topic = t; };
    frmMembersList list(*m_conf, ctx);
    list.LoadData();
    // The key is sent to the grid's view, where the keyboard focus is in normal use, and not to
    // the list window itself.
    QTest::keyClick(list.grid()->view(), Qt::Key_F1);
    EXPECT_EQ(topic, "MembersMng.htm#DocHeading");
}

// The right-click menu of the list, opened by the right button on a row: every item says what it does
// (the last selects every member, UI 1974), and that item selects them all.
TEST_F(MembersListTest, EveryItemOfTheRightClickMenuHasItsCaption)
{
    person("Cohen");
    person("Levi");
    person("Mizrahi");
    frmMembersList list(*m_conf, context());
    list.resize(800, 400);
    // The list is shown and sized before the click, since the position of the row is taken from
    // the laid-out view.
    list.show();
    list.LoadData();
    QTableView* view = list.grid()->view();
    // visualRect() gives viewport coordinates, so the click has to be sent to the viewport and not
    // to the view.
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no menu opened";
    screenshot(*menu, "memberslist-popup");
    QStringList captions;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            captions << action->text();
    // An action without a caption would add an empty string here; separators are left out above
    // because they have no text of their own.
    EXPECT_FALSE(captions.contains(QString())) << captions.join(u'|').toStdString();
    ASSERT_FALSE(captions.isEmpty());
    EXPECT_EQ(captions.last(), mdlParashot::GetResString(1974));
    // trigger() runs the action without closing the popup, so the menu is closed separately.
    menu->actions().last()->trigger();
    menu->close();
    EXPECT_EQ(list.grid()->selectedRows().size(), 3);
}

// The layout of the grid (columns, order, widths, sort) is kept in the layout file and the sort
// memory for the run: it survives a reload that keeps the settings and closing and reopening the
// list, and a new column choice forgets it.
class MembersListLayoutTest : public MembersListTest
{
protected:
    void SetUp() override
    {
        MembersListTest::SetUp();
        m_savedFolder = g_sProgramFolder;
        // Points the program folder at the test's own directory, so that layout files are written
        // and deleted there.
        g_sProgramFolder = m_dir.path();
    }
    void TearDown() override
    {
        // Runs while the program folder still points at the test directory; restoring the folder
        // first would aim the deletion at the real settings.
        mdlDB::DeleteReportControlSettings();
        g_sProgramFolder = m_savedFolder;
        MembersListTest::TearDown();
    }
    // Gives the numbers of the visible columns from left to right. itemIndex() stays with a column
    // when it is moved, so the result can be compared with the keys of a column choice.
    static QStringList shownKeys(frmMembersList& list)
    {
        QStringList keys;
        for (GridColumn* column : list.grid()->columnsInDisplayOrder())
            if (column->visible())
                keys << QString::number(column->itemIndex());
        return keys;
    }
    // Describes the first sort column only: "2-" is column 2 descending, "1+" column 1 ascending,
    // and an empty string means no sort order.
    static QString sortText(frmMembersList& list)
    {
        const QList<GridColumn*> order = list.grid()->sortOrder();
        if (order.isEmpty())
            return {};
        return QString::number(order.first()->itemIndex()) + (order.first()->sortAscending() ? "+" : "-");
    }
    QString layoutFile() const { return m_dir.filePath("conf/ReportControlSettings/MLIST.txt"); }

    QString m_savedFolder;
};

TEST_F(MembersListLayoutTest, ColumnsOrderWidthsAndSortSurviveReloadAndReopening)
{
    for (const auto& [family, first] : { std::pair { "Cohen", "Avi" }, { "Levi", "Dan" }, { "Bar", "Ben" } })
        addMember({ { "Family", family }, { "FirstName", first }, { "MembershipTypeID", 0 }, { "Gender", -1 } });
    const QStringList choice { "0", "1", "2", "4" };
    QList<QPair<QStringList, QStringList>> saved; // shown and hidden keys written for the INI file

    // The callback is set before the columns are applied and loaded, so a save caused by either
    // step would be recorded. Passing false to ApplyRColInfo() keeps a stored layout, where true
    // forgets it.
    auto open = [&](frmMembersList& list) {
        list.saveColumnChoice = [&](const ColumnList& shown, const ColumnList& hidden) {
            saved.append({ shown.keys(), hidden.keys() });
        };
        list.ApplyRColInfo(false, choice);
        list.LoadData();
    };
    {
        frmMembersList list(*m_conf, context());
        open(list);
        EXPECT_TRUE(saved.isEmpty()); // the columns placed by a load are not a choice of the user
        EXPECT_EQ(shownKeys(list), choice);

        // The user drags the first name before the family name, widens it and sorts by it, descending.
        QHeaderView* header = list.grid()->view()->horizontalHeader();
        // Section numbers equal column numbers, while moveSection() wants positions, hence
        // visualIndex(). Moving column 2 to the place of column 1 turns 0, 1, 2, 4 into 0, 2, 1,
        // 4, and this single move must be saved once.
        header->moveSection(header->visualIndex(2), header->visualIndex(1));
        ASSERT_EQ(saved.size(), 1);
        EXPECT_EQ(saved.last().first, (QStringList { "0", "2", "1", "4" }));
        EXPECT_EQ(saved.last().second, (QStringList { "3", "5", "6", "7" }));
        list.grid()->findColumn(2)->setWidth(173);
        // Clears the order first, so that column 2 becomes the leading sort column and is not
        // added behind another.
        list.grid()->clearSortOrder();
        list.grid()->addSortColumn(list.grid()->findColumn(2));
        list.grid()->findColumn(2)->setSortAscending(false);
        list.grid()->populate();

        list.LoadData(true);
        EXPECT_EQ(shownKeys(list), (QStringList { "0", "2", "1", "4" }));
        EXPECT_EQ(sortText(list), "2-");
        EXPECT_EQ(list.grid()->rowText(0, 2), "Dan");
        // Unloading empties the grid; the layout file must exist afterwards for the second list to
        // read.
        list.unload();
        EXPECT_EQ(list.grid()->rowCount(), 0);
    }
    EXPECT_TRUE(QFile::exists(layoutFile()));
    {
        frmMembersList list(*m_conf, context());
        list.saveColumnChoice = [&](const ColumnList& shown, const ColumnList&) { saved.append({ shown.keys(), {} }); };
        list.ApplyRColInfo(false, saved.last().first); // the column choice read back from the INI file
        list.LoadData();
        // Still the one save from the drag: restoring the order and width in a new list must not
        // count as another choice.
        EXPECT_EQ(saved.size(), 1);
        EXPECT_EQ(shownKeys(list), (QStringList { "0", "2", "1", "4" }));
        EXPECT_EQ(list.grid()->findColumn(2)->width(), 173);
        EXPECT_EQ(sortText(list), "2-");
        EXPECT_EQ(list.grid()->rowText(0, 2), "Dan");
        EXPECT_EQ(list.grid()->rowText(2, 2), "Avi");
        // Descending by first name gives Dan, Ben, Avi, so the focused first row is Levi, Dan.
        EXPECT_EQ(list.focusedRow(), 0);
        EXPECT_EQ(list.grid()->rowText(list.focusedRow(), 1), "Levi");

        // A new column choice from the chooser forgets the saved layout and the sort order.
        list.ApplyRColInfo(true, choice);
        EXPECT_FALSE(QFile::exists(layoutFile()));
        list.LoadData();
        EXPECT_EQ(shownKeys(list), choice);
        EXPECT_EQ(sortText(list), "");
        EXPECT_EQ(list.grid()->rowText(0, 1), "Bar"); // the query's order by family
    }
}

TEST_F(MembersListLayoutTest, DamagedLayoutFileLeavesTheColumnChoice)
{
    person("A");
    // Opening a file for writing does not create its folder, so the path is made first.
    QDir().mkpath(m_dir.filePath("conf/ReportControlSettings"));
    QFile file(layoutFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a layout");
    file.close();
    frmMembersList list(*m_conf, context());
    // The order 1, 0 differs from the columns' numbering, so finding it afterwards shows that the
    // choice was used and not a default.
    list.ApplyRColInfo(false, { "1", "0" });
    list.LoadData();
    EXPECT_EQ(shownKeys(list), (QStringList { "1", "0" }));
    EXPECT_EQ(list.grid()->rowCount(), 1);
}

TEST_F(MembersListTest, NicknameCellsTakeTheNicknameFontOnlyWhenTheSettingIsOn)
{
    const bool savedUse = g_bUseNickFont;
    person("A", { { "Nickname", "Reb A" } });
    frmMembersList list(*m_conf, context());
    QTableView* view = list.grid()->view();
    // The same list is loaded with the setting on and then off, so the second pass also checks
    // that the delegate of column 3 is taken away again.
    for (const bool use : { true, false }) {
        g_bUseNickFont = use;
        list.LoadData();
        EXPECT_EQ(view->itemDelegateForColumn(3) != nullptr, use);
        EXPECT_EQ(view->itemDelegateForColumn(1), nullptr);
    }
    g_bUseNickFont = savedUse;
}

TEST_F(MembersListLayoutTest, WithTheConfigurationColumnMovesGoToTheIniFileAndTheSortToItsMemory)
{
    person("A");
    const QString iniPath = m_dir.filePath("Tamrel.ini");
    // Creates an empty file for the wrapper to open; the temporary QFile closes it at the end of
    // the statement.
    QFile(iniPath).open(QIODevice::WriteOnly);
    IniFileWrapper ini;
    ini.Initialize(iniPath, false, true);
    clsAppConf conf(ini, nullptr);
    {
        // No saveColumnChoice is set, so the drag goes to the configuration given here. It must be
        // conf, whose file is read back below.
        frmMembersList list(conf, context());
        list.ApplyRColInfo(false, { "0", "1", "2" });
        list.LoadData();
        QHeaderView* header = list.grid()->view()->horizontalHeader();
        // Moving column 2 to the front turns 0, 1, 2 into 2, 0, 1.
        header->moveSection(header->visualIndex(2), header->visualIndex(0));
        list.grid()->addSortColumn(list.grid()->findColumn(1));
        list.grid()->findColumn(1)->setSortAscending(false);
        list.unload();
    }
    EXPECT_EQ(conf.m_oMembersSelCol.keys(), (QStringList { "2", "0", "1" }));
    // A second wrapper reads the file from disk, so the values must have been written and not
    // merely held by the first one.
    IniFileWrapper reader;
    reader.Initialize(iniPath, false, true);
    QString shown, hidden;
    reader.bGetValue("TblSelectedCol", "MembersSel", shown);
    reader.bGetValue("TblSelectedCol", "MembersAv", hidden);
    const auto remembered = conf.m_oGridsLastColumnOrder.value("MLIST");
    EXPECT_EQ(shown, "2,0,1");
    EXPECT_EQ(hidden, "3,4,5,6,7");
    // Column 1 with "False" for ascending, matching the descending sort set before the list was
    // unloaded.
    EXPECT_EQ(remembered, (GridSortMemory { "1", "False" }));
}

// A list longer than its first screen: the first rows at once, the rest and the count once that
// screen could be drawn, in one order, and whatever the user does meanwhile applies to every row.
class MembersListFillingTest : public MembersListTest
{
protected:
    void SetUp() override
    {
        MembersListTest::SetUp();
        // The window size is static and applies to every list, so it is set before any load and
        // put back in TearDown(). Three rows are fewer than the seven active members, which forces
        // a second stage.
        frmMembersList::setFirstWindow(3);
        // Family, then first name: the order of the whole list.
        const std::pair<const char*, const char*> names[] = { { "Levi", "Dan" }, { "Bar", "Ben" }, { "Cohen", "Gil" },
            { "Cohen", "Avi" }, { "Adler", "Ron" }, { "Mor", "Tal" }, { "Cohen", "Avi" } };
        for (const auto& [family, first] : names)
            m_ids << addMember({ { "Family", family }, { "FirstName", first }, { "MembershipTypeID", 0 },
                { "Gender", -1 }, { "TelHome", QString::number(900 - m_ids.size()) } });
        // "Aaron" would sort to the very top, so letting an inactive member through would show at
        // once in the first row.
        addMember({ { "Family", "Aaron" }, { "MembershipTypeID", 2 } }); // inactive: never shown
        frmMembersList(*m_conf, context()).ApplyRColInfo(true, {}); // no sort order remembered from another test
    }
    void TearDown() override
    {
        frmMembersList::setFirstWindow(120);
        MembersListTest::TearDown();
    }
    // Waits up to half a second, in steps of 10 ms. qWait() runs the event loop, which the second
    // stage of loading needs; the return value tells whether it finished.
    static bool fill(frmMembersList& list)
    {
        for (int i = 0; i < 50 && !list.fullyLoaded(); ++i)
            QTest::qWait(10);
        return list.fullyLoaded();
    }
    // Adler, Bar, Cohen Avi twice, Cohen Gil, Levi, Mor. The equal names m_ids[3] and m_ids[6]
    // fall on either side of the three-row window, so both stages must break the tie alike or a
    // row would be repeated or lost.
    QList<long long> byName() const { return { m_ids[4], m_ids[1], m_ids[3], m_ids[6], m_ids[2], m_ids[0], m_ids[5] }; }
    QList<long long> m_ids;
};

TEST_F(MembersListFillingTest, TheFirstRowsComeFirstThenEveryRowInOneOrderAndTheCount)
{
    frmMembersList list(*m_conf, context());
    QStringList statuses;
    QObject::connect(&list, &frmMembersList::statusTextChanged, [&](const QString& s) { statuses << s; });
    list.LoadData();
    // No events have been processed since LoadData(), so only the first window can be there.
    EXPECT_EQ(shownIds(list), byName().mid(0, 3));
    EXPECT_FALSE(list.fullyLoaded());
    EXPECT_TRUE(statuses.isEmpty()); // no count of a list still filling
    EXPECT_EQ(list.focusedRow(), 0);

    ASSERT_TRUE(fill(list));
    EXPECT_EQ(shownIds(list), byName());
    EXPECT_EQ(statuses, QStringList { mdlGUI::FillTemplate(mdlParashot::GetResString(2528), "7", 1) });
    EXPECT_EQ(list.focusedRow(), 0);
}

TEST_F(MembersListFillingTest, ASortOrFilterChosenWhileFillingAppliesToEveryRow)
{
    {
        // Sorted by the home phone (descending by the order of adding) before the rest is in.
        frmMembersList list(*m_conf, context());
        list.LoadData();
        list.grid()->clearSortOrder();
        list.grid()->addSortColumn(list.grid()->findColumn(4));
        list.grid()->populate();
        ASSERT_TRUE(fill(list));
        QList<long long> reversed(m_ids.rbegin(), m_ids.rend());
        EXPECT_EQ(shownIds(list), reversed);
    }
    {
        // A filter applied before the rest is in: only the filtered rows, never the old rest.
        frmMembersList list(*m_conf, context());
        list.LoadData();
        list.filterCondition = [] { return std::optional<mdlDB::SqlCondition>({ "Family = ?", { "Cohen" } }); };
        list.LoadData(true);
        ASSERT_TRUE(fill(list));
        // Leaves time for a late second stage of the first, unfiltered load, which must not add
        // its rows to the filtered ones.
        QTest::qWait(20);
        EXPECT_EQ(shownIds(list), (QList<long long> { m_ids[3], m_ids[6], m_ids[2] }));
    }
    {
        // A sort remembered from before: the first screen waits for every row, so it is never out of order.
        frmMembersList list(*m_conf, context());
        list.LoadData();
        list.grid()->clearSortOrder();
        list.grid()->addSortColumn(list.grid()->findColumn(4));
        list.grid()->populate();
        list.LoadData(true);
        // Checked without fill(): with a sort in force LoadData() has to bring in every row before
        // it returns.
        EXPECT_TRUE(list.fullyLoaded());
        // The member added last has the lowest phone, 894, and so comes first. It lies outside the
        // first three rows by name, so a partial load would miss it.
        EXPECT_EQ(shownIds(list).first(), m_ids.last());
        EXPECT_EQ(list.grid()->rowCount(), 7);
    }
}

TEST_F(MembersListFillingTest, ACommandWhileFillingWorksOnTheWholeList)
{
    frmMembersList list(*m_conf, context());
    list.LoadData();
    ASSERT_FALSE(list.fullyLoaded());
    // No events run between the load and this command, so the command itself must fetch the
    // remaining rows before selecting; otherwise only three would be selected.
    list.executeCommand(ID_MEMBERS_SELECTALL); // select all
    EXPECT_TRUE(list.fullyLoaded());
    EXPECT_EQ(list.grid()->selectedRows().size(), 7);
}
