#include "widgetfixture.h"

#include "core/msgbox.h"
#include "core/texts.h"
#include "members/frmenrollment.h"
#include "members/frmmemberslist.h"
#include "members/sqlrun.h"

#include "ui/gridcontrol.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QUrl>

class MembersListTest : public MembersWidgetTest
{
protected:
    long long person(const QString& family, QVariantMap more = {})
    {
        more.insert("Family", family);
        more.insert("FirstName", "P");
        if (!more.contains("MembershipTypeID"))
            more.insert("MembershipTypeID", 0);
        if (!more.contains("Gender"))
            more.insert("Gender", -1);
        return addMember(more);
    }
    void select(frmMembersList& list, std::initializer_list<int> rows)
    {
        list.grid()->setFocusedRow(*rows.begin());
        for (int r : rows)
            list.grid()->selectRow(r, true);
    }
    QList<long long> shownIds(frmMembersList& list)
    {
        QList<long long> ids;
        for (int r = 0; r < list.grid()->rowCount(); ++r)
            ids << list.grid()->rowValue(r, 0).toLongLong();
        return ids;
    }
};

TEST_F(MembersListTest, DefaultConditionHidesInactiveRowsAndAFilterReplacesIt)
{
    const long long b = person("B");
    const long long a = person("A");
    person("C", { { "MembershipTypeID", 2 } });
    person("D", { { "MembershipTypeID", QVariant() } });
    frmMembersList list(context());
    QString status;
    QObject::connect(&list, &frmMembersList::statusTextChanged, [&](const QString& s) { status = s; });
    list.LoadData();
    EXPECT_EQ(shownIds(list), (QList<long long> { a, b }));
    EXPECT_EQ(status, mdlGUI::FillTemplate(mdlParashot::GetResString(2528), "2", 1));

    list.filterCondition = [] { return std::optional<members::SqlCondition>({ "Family LIKE ?", { "%" } }); };
    list.LoadData(true);
    EXPECT_EQ(list.grid()->rowCount(), 4); // inactive members too: the filter replaces the default condition
    EXPECT_TRUE(list.IsFiltered());
}

TEST_F(MembersListTest, CommandStatesFollowTheSelection)
{
    frmMembersList list(context());
    list.LoadData();
    for (int id : { 1045, 1083 })
        EXPECT_TRUE(list.isCommandEnabled(id)) << id;
    for (int id : { 1046, 1047, 1054, 1084, 1092 })
        EXPECT_FALSE(list.isCommandEnabled(id)) << id;

    person("A", { { "Gender", 0 }, { "Email", "   " }, { "FemilyHead", 0 } });
    person("B", { { "Email", "b@x.org" }, { "FemilyHead", -1 } });
    list.LoadData();
    select(list, { 0 }); // a woman without an address who heads no family
    for (int id : { 1049, 1086, 1054, 1092, 1051, 1090 })
        EXPECT_FALSE(list.isCommandEnabled(id)) << id;
    EXPECT_TRUE(list.isCommandEnabled(1046));
    select(list, { 1 });
    for (int id : { 1049, 1086, 1054, 1092, 1051, 1090, 1047 })
        EXPECT_TRUE(list.isCommandEnabled(id)) << id;
    select(list, { 0, 1 });
    for (int id : { 1045, 1046, 1047, 1083, 1085, 1086 })
        EXPECT_FALSE(list.isCommandEnabled(id)) << id;
    EXPECT_TRUE(list.isCommandEnabled(1054));
    EXPECT_TRUE(list.isCommandEnabled(1092));

    members::MembersContext ctx = context();
    ctx.womenIncluded = true;
    frmMembersList withWomen(ctx);
    withWomen.LoadData();
    select(withWomen, { 0 });
    EXPECT_TRUE(withWomen.isCommandEnabled(1049));
}

TEST_F(MembersListTest, DeleteAsksTwiceUnlinksTheFamilyAndRefusesReferencedMembers)
{
    const long long head = person("A", { { "FemilyHead", -1 } });
    const long long child = person("B", { { "FatherID", head } });
    const long long mourner = person("C");
    members::execute(m_db, "INSERT INTO Yortzite (MemberID, RelationID) VALUES (?, 3)", { mourner });
    frmMembersList list(context());
    list.LoadData();

    select(list, { 2 });
    list.openDelete();
    ASSERT_EQ(m_prompts.size(), 1); // the refusal only
    EXPECT_TRUE(member(mourner, "MemberID").isValid());

    m_prompts.clear();
    select(list, { 0 });
    m_answers = { mdlGUI::vbYes, mdlGUI::vbNo };
    list.openDelete();
    EXPECT_EQ(m_prompts.size(), 2);
    EXPECT_TRUE(member(head, "MemberID").isValid());
    EXPECT_EQ(member(child, "FatherID").toLongLong(), head);

    m_answers = { mdlGUI::vbYes, mdlGUI::vbYes };
    QTest::keyClick(list.grid()->view(), Qt::Key_Delete);
    EXPECT_FALSE(member(head, "MemberID").isValid());
    EXPECT_FALSE(member(child, "FatherID").isValid());
    EXPECT_EQ(shownIds(list), (QList<long long> { child, mourner }));
    EXPECT_EQ(list.focusedRow(), 0);
}

TEST_F(MembersListTest, AddingFocusesTheNewMemberAndUpdateWalksWithNextAndPrevious)
{
    const long long a = person("Aa");
    const long long c = person("Cc");
    frmMembersList list(context());
    list.LoadData();
    list.runCard = [](frmEnrollment& card) {
        card.show();
        QTest::keyClicks(card.findChild<QLineEdit*>("txtLastName"), "Bb");
        QTest::keyClicks(card.findChild<QLineEdit*>("txtFirstName"), "New");
        QTest::mouseClick(card.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    };
    list.openAddNew();
    ASSERT_EQ(list.grid()->rowCount(), 3);
    const long long added = list.grid()->rowValue(list.focusedRow(), 0).toLongLong();
    EXPECT_EQ(member(added, "Family").toString(), "Bb");
    EXPECT_EQ(list.focusedRow(), 1);

    // next, next, previous, then cancel; next is disabled on the last row, previous on the first
    QList<long long> visited;
    QList<bool> prevEnabled, nextEnabled;
    int step = 0;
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
    EXPECT_EQ(list.focusedRow(), 1);
}

TEST_F(MembersListTest, EmailGoesToAnEncodedLinkOrToTheListOfAddresses)
{
    person("A", { { "Email", "a b@x.org?subject=hi" } });
    person("B", { { "Email", "" } });
    person("C", { { "Email", "c@x.org" } });
    frmMembersList list(context());
    QUrl opened;
    QString addresses;
    list.openUrl = [&](const QUrl& url) { opened = url; };
    list.openMailDialog = [&](const QString& l) { addresses = l; };
    list.LoadData();
    select(list, { 0 });
    list.OpenMailSender();
    EXPECT_EQ(opened.scheme(), "mailto");
    EXPECT_EQ(opened.path(), "a b@x.org?subject=hi");
    EXPECT_FALSE(opened.hasQuery()); // typed text cannot add headers to the message
    select(list, { 0, 1, 2 });
    list.OpenMailSender();
    EXPECT_EQ(addresses, "a b@x.org?subject=hi;c@x.org");
    list.m_oSelectAll();
    EXPECT_TRUE(list.isCommandEnabled(1045));
    EXPECT_FALSE(list.isCommandEnabled(1046));
}

TEST_F(MembersListTest, F1OpensTheMembersHelpTopic)
{
    members::MembersContext ctx = context();
    QString topic;
    ctx.showHelp = [&](const QString& t) { topic = t; };
    frmMembersList list(ctx);
    list.LoadData();
    QTest::keyClick(list.grid()->view(), Qt::Key_F1);
    EXPECT_EQ(topic, "MembersMng.htm#DocHeading");
}
