#include "programfixture.h"

#include "core/db/mdldb.h"
#include "members/frmenrollment.h"
#include "members/frmgrouping.h"
#include "members/frmmemberslist.h"
#include "members/grouping.h"
#include "platform/win/msgboxdialog.h"
#include "tests/support/captionsfit.h"
#include "tests/support/numbersasshown.h"
#include "tests/support/tabchain.h"
#include "tests/ui/screenshot.h"
#include "ui/gridcontrol.h"
#include "ui/taborder.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class GroupingTest : public MembersProgramTest
{
protected:
    void SetUp() override
    {
        MembersProgramTest::SetUp();
        m_head = addMember({ { "Family", "כהן" }, { "FirstName", "אברהם" }, { "Gender", true }, { "Marrid", 1 },
            { "FemilyHead", true }, { "MembershipTypeID", 0 } });
        m_wife = addMember({ { "Family", "כהן" }, { "FirstName", "שרה" }, { "Gender", false }, { "Marrid", 1 } });
        m_son = addMember({ { "Family", "כהן" }, { "FirstName", "יצחק" }, { "Gender", true }, { "Marrid", 0 } });
        m_daughter = addMember({ { "Family", "כהן" }, { "FirstName", "רבקה" }, { "Gender", false } });
        m_other = addMember({ { "Family", "לוי" }, { "FirstName", "יעקב" }, { "Gender", true }, { "Marrid", 1 },
            { "FemilyHead", true }, { "SpouseID", -1 } });
    }
    members::MembersContext context() const { return members::MembersContext(*gdbMain); }
    static QStringList texts(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    static void choose(QListWidget* list, const QString& text)
    {
        const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        list->setCurrentItem(items.first());
    }
    QString relationText(const QString& name, int code)
    {
        return mdlGUI::FillTemplate(mdlGUI::FillTemplate(T(3179), name, 1), T(1200 + code), 2);
    }

    int m_head = 0, m_wife = 0, m_son = 0, m_daughter = 0, m_other = 0;
};

TEST_F(GroupingTest, LinksAndUnlinksSpouseAndChildrenAndTheDatabaseHoldsBothSides)
{
    frmGrouping dialog(context());
    dialog.m_lMemberID = m_head;
    dialog.load();
    EXPECT_EQ(dialog.windowTitle(),
        mdlGUI::FillTemplate(mdlGUI::FillTemplate(T(2536), "כהן אברהם", 1), QString::number(m_head), 2));
    EXPECT_TRUE(texts(dialog.linkedList()).isEmpty());
    EXPECT_EQ(texts(dialog.availableList()), (QStringList { "כהן יצחק", "כהן רבקה", "כהן שרה", "לוי יעקב" }));
    // the spouse candidates: married or widowed women who are no family heads
    QStringList spouses;
    for (int i = 0; i < dialog.spouseCombo()->count(); ++i)
        spouses << dialog.spouseCombo()->itemText(i);
    EXPECT_EQ(spouses, (QStringList { T(1978), "כהן שרה" }));

    dialog.spouseCombo()->setCurrentIndex(1);
    emit dialog.spouseCombo()->activated(1);
    EXPECT_EQ(member(m_head, "SpouseID").toInt(), m_wife);
    EXPECT_TRUE(member(m_wife, "SpouseID").isNull()) << "the spouse's own row is not touched";

    choose(dialog.availableList(), "כהן יצחק");
    dialog.cmdAdd();
    choose(dialog.availableList(), "כהן רבקה");
    dialog.cmdAdd();
    EXPECT_EQ(texts(dialog.linkedList()), (QStringList { relationText("כהן יצחק", 7), relationText("כהן רבקה", 8) }));
    EXPECT_EQ(texts(dialog.availableList()), (QStringList { "כהן שרה", "לוי יעקב" }));
    EXPECT_EQ(member(m_son, "FatherID").toInt(), m_head);
    EXPECT_EQ(member(m_son, "lng1").toInt(), 7);
    EXPECT_EQ(member(m_daughter, "FatherID").toInt(), m_head);
    EXPECT_EQ(member(m_daughter, "lng1").toInt(), 8);
    EXPECT_EQ(member(m_head, "BlessedList").toString(), QStringLiteral("כהן יצחק, כהן רבקה"));

    // the relation of the selected relative
    choose(dialog.linkedList(), relationText("כהן רבקה", 8));
    EXPECT_EQ(dialog.relationCombo()->currentData().toInt(), 8);
    const int stepdaughter = dialog.relationCombo()->findData(4);
    dialog.relationCombo()->setCurrentIndex(stepdaughter);
    emit dialog.relationCombo()->activated(stepdaughter);
    EXPECT_EQ(member(m_daughter, "lng1").toInt(), 4);
    EXPECT_EQ(dialog.linkedList()->currentItem()->text(), relationText("כהן רבקה", 4));

    m_prompts.clear();
    dialog.cmdRemove();
    EXPECT_EQ(m_prompts, QStringList { T(2534) });
    EXPECT_TRUE(member(m_daughter, "FatherID").isNull());
    EXPECT_TRUE(member(m_daughter, "lng1").isNull());
    EXPECT_EQ(texts(dialog.availableList()).value(0), QStringLiteral("כהן רבקה"));
    EXPECT_EQ(texts(dialog.linkedList()), QStringList { relationText("כהן יצחק", 7) });
    EXPECT_EQ(dialog.linkedList()->currentRow(), 0) << "the last entry when the position is past the end";
    EXPECT_EQ(member(m_head, "BlessedList").toString(), QStringLiteral("כהן יצחק, כהן רבקה"))
        << "the name is removed by hand";

    dialog.spouseCombo()->setCurrentIndex(0);
    emit dialog.spouseCombo()->activated(0);
    EXPECT_EQ(member(m_head, "SpouseID").toInt(), -1) << "no spouse is -1, not Null";
}

// The members not in the group, listed by family and first name whatever order they were stored
// in, each with its number: neither the head, his relatives nor another head's spouse; the relatives
// with their relation in the other list.
TEST_F(GroupingTest, TheListsHoldTheirMembersInOrderEachWithItsNumber)
{
    const int zakai = addMember({ { "Family", "זכאי" }, { "FirstName", "משה" } });
    const int levisWife = addMember({ { "Family", "לוי" }, { "FirstName", "אסתר" }, { "Gender", false } });
    const int azulayDavid = addMember({ { "Family", "אזולאי" }, { "FirstName", "דוד" } });
    const int cohenAharon = addMember({ { "Family", "כהן" }, { "FirstName", "אהרן" }, { "Gender", true } });
    const int azulayBinyamin = addMember({ { "Family", "אזולאי" }, { "FirstName", "בנימין" } });
    const int barak = addMember({ { "Family", "ברק" }, { "FirstName", "נועה" }, { "Gender", false } });
    gdbMain->Execute(QStringLiteral("UPDATE Members SET SpouseID=? WHERE MemberID=?"), { levisWife, m_other });
    members::linkRelative(*gdbMain, m_head, cohenAharon);
    members::linkRelative(*gdbMain, m_head, m_daughter);

    frmGrouping dialog(context());
    dialog.m_lMemberID = m_head;
    dialog.load();
    const auto rows = [](const QListWidget* list) {
        QList<QPair<QString, int>> out;
        for (int i = 0; i < list->count(); ++i)
            out.append({ list->item(i)->text(), list->item(i)->data(Qt::UserRole).toInt() });
        return out;
    };
    const QList<QPair<QString, int>> available { { "אזולאי בנימין", azulayBinyamin }, { "אזולאי דוד", azulayDavid },
        { "ברק נועה", barak }, { "זכאי משה", zakai }, { "כהן יצחק", m_son }, { "כהן שרה", m_wife },
        { "לוי יעקב", m_other } };
    EXPECT_EQ(rows(dialog.availableList()), available);
    const QList<QPair<QString, int>> linked { { relationText("כהן אהרן", 7), cohenAharon },
        { relationText("כהן רבקה", 8), m_daughter } };
    EXPECT_EQ(rows(dialog.linkedList()), linked);
}

// The window as the members list runs it, driven by the keys and buttons a user presses: a name typed
// into the list of members not in the group finds that member, the add button links the member and
// chooses the new relative, Space on the add button links the member chosen by End, and the remove
// button returns the chosen relative to the top of the list, with the member's number.
TEST_F(GroupingTest, MembersMoveInAndOutThroughTheButtonsAndKeys)
{
    frmGrouping dialog(context());
    dialog.m_lMemberID = m_head;
    auto* add = dialog.findChild<QPushButton*>(QStringLiteral("cmdAdd"));
    auto* remove = dialog.findChild<QPushButton*>(QStringLiteral("cmdRemove"));
    ASSERT_TRUE(add && remove);
    const auto typeInto = [](QWidget* widget, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &release);
        }
    };
    QString found, chosenRelative, lastChosen;
    bool addEnabledBefore = true;
    QStringList availableAfterAdd, linkedAfterAdd, linkedAfterRemove;
    QString top;
    int topNumber = 0;
    QTimer::singleShot(0, &dialog, [&] {
        if (!QTest::qWaitForWindowActive(&dialog))
            ADD_FAILURE() << "the family dialog is not active";
        QListWidget* available = dialog.availableList();
        QListWidget* linked = dialog.linkedList();
        addEnabledBefore = add->isEnabled();
        available->setFocus();
        typeInto(available, QStringLiteral("כהן ר"));
        found = available->selectedItems().value(0) ? available->selectedItems().value(0)->text() : QString();
        QTest::mouseClick(add, Qt::LeftButton);
        chosenRelative = linked->currentItem() ? linked->currentItem()->text() : QString();
        availableAfterAdd = texts(available);
        available->setFocus();
        QTest::keyClick(available, Qt::Key_End);
        lastChosen = available->selectedItems().value(0) ? available->selectedItems().value(0)->text() : QString();
        add->setFocus();
        QTest::keyClick(add, Qt::Key_Space);
        linkedAfterAdd = texts(linked);
        linked->setFocus();
        QTest::keyClick(linked, Qt::Key_Home);
        QTest::mouseClick(remove, Qt::LeftButton);
        linkedAfterRemove = texts(linked);
        top = available->item(0)->text();
        topNumber = available->item(0)->data(Qt::UserRole).toInt();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    dialog.exec();
    EXPECT_FALSE(addEnabledBefore) << "nothing chosen, nothing to add";
    EXPECT_EQ(found, QStringLiteral("כהן רבקה"));
    EXPECT_EQ(chosenRelative, relationText("כהן רבקה", 8));
    EXPECT_EQ(availableAfterAdd, (QStringList { "כהן יצחק", "כהן שרה", "לוי יעקב" }));
    EXPECT_EQ(lastChosen, QStringLiteral("לוי יעקב"));
    EXPECT_EQ(linkedAfterAdd, (QStringList { relationText("כהן רבקה", 8), relationText("לוי יעקב", 7) }));
    EXPECT_EQ(linkedAfterRemove, QStringList { relationText("לוי יעקב", 7) });
    EXPECT_EQ(top, QStringLiteral("כהן רבקה"));
    EXPECT_EQ(topNumber, m_daughter);
    EXPECT_TRUE(member(m_daughter, "FatherID").isNull());
    EXPECT_EQ(member(m_other, "FatherID").toInt(), m_head);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(GroupingTest, MovingFromAnotherGroupAsksFirst)
{
    members::linkRelative(*gdbMain, m_other, m_son);
    frmGrouping dialog(context());
    dialog.m_lMemberID = m_head;
    dialog.load();

    const QString question
        = mdlGUI::FillSubject(mdlGUI::FillSubject(T(2532), "כהן יצחק", 1), QStringLiteral("לוי יעקב"), 2);
    m_answers = { mdlGUI::vbNo };
    choose(dialog.availableList(), "כהן יצחק");
    dialog.cmdAdd();
    EXPECT_EQ(m_prompts, QStringList { question });
    EXPECT_EQ(member(m_son, "FatherID").toInt(), m_other) << "No writes nothing";

    m_prompts.clear();
    m_answers = { mdlGUI::vbYes };
    dialog.cmdAdd();
    ASSERT_EQ(m_prompts.size(), 2);
    EXPECT_EQ(
        m_prompts[1], mdlGUI::FillSubject(mdlGUI::FillSubject(T(2533), "לוי יעקב", 1), QString::number(m_other), 2));
    EXPECT_EQ(member(m_son, "FatherID").toInt(), m_head);
    EXPECT_EQ(member(m_other, "BlessedList").toString(), QStringLiteral("כהן יצחק"));
}

TEST_F(GroupingTest, ALinkThatFailsWritesNeitherRowAndLeavesTheLists)
{
    // a list already at its field's size takes no further name; the link itself is still stored
    const int size = gdbMain->OpenRecordset(QStringLiteral("Select BlessedList from Members where 1=2"))
                         .Fields(QStringLiteral("BlessedList"))
                         .Size();
    ASSERT_GT(size, 0);
    gdbMain->Execute(
        QStringLiteral("UPDATE Members SET BlessedList=? WHERE MemberID=?"), { QString(size, u'א'), m_head });
    members::linkRelative(*gdbMain, m_head, m_son);
    EXPECT_EQ(member(m_son, "FatherID").toInt(), m_head);
    EXPECT_EQ(member(m_head, "BlessedList").toString().size(), size);

    // the head's row refuses the write: the relative's row is rolled back with it
    gdbMain->Execute(QStringLiteral("UPDATE Members SET BlessedList=NULL WHERE MemberID=?"), { m_head });
    gdbMain->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF BlessedList ON Members "
                                    "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    frmGrouping dialog(context());
    dialog.m_lMemberID = m_head;
    dialog.load();
    const QStringList linkedBefore = texts(dialog.linkedList());
    choose(dialog.availableList(), "כהן רבקה");
    m_prompts.clear();
    dialog.cmdAdd();
    ASSERT_EQ(m_prompts.size(), 1);
    EXPECT_EQ(m_prompts[0], T(4042) + "\r\ndisk full");
    EXPECT_TRUE(member(m_daughter, "FatherID").isNull());
    EXPECT_TRUE(member(m_daughter, "lng1").isNull());
    EXPECT_EQ(texts(dialog.linkedList()), linkedBefore);
    EXPECT_TRUE(texts(dialog.availableList()).contains(QStringLiteral("כהן רבקה")));
}

// Every store of the family dialog that fails says in the UI language what failed, with the
// engine's reason on a line of its own; the dialog's place goes only to the log.
TEST_F(GroupingTest, AFailedStoreIsToldInTheUiLanguageWithItsReasonBelow)
{
    members::linkRelative(*gdbMain, m_head, m_son);
    frmGrouping dialog(context());
    dialog.m_lMemberID = m_head;
    dialog.load();
    gdbMain->Execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE UPDATE ON Members BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    const struct
    {
        const char* what;
        int textId;
        std::function<void()> act;
    } cases[] = {
        { "the spouse chosen", 4041,
            [&] {
                dialog.spouseCombo()->setCurrentIndex(1);
                emit dialog.spouseCombo()->activated(1);
            } },
        { "a member linked", 4042,
            [&] {
                choose(dialog.availableList(), "כהן רבקה");
                dialog.cmdAdd();
            } },
        { "a member unlinked", 4043,
            [&] {
                choose(dialog.linkedList(), relationText("כהן יצחק", 7));
                dialog.cmdRemove();
            } },
        { "a relation chosen", 4044,
            [&] {
                choose(dialog.linkedList(), relationText("כהן יצחק", 7));
                auto* relation = dialog.findChild<QComboBox*>("comboRelation");
                relation->setCurrentIndex(2);
                emit relation->activated(2);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompts.clear();
        c.act();
        ASSERT_EQ(m_prompts.size(), 1);
        EXPECT_EQ(m_prompts[0], T(c.textId) + "\r\ndisk I/O error");
        QMessageBox box;
        platform::win::setUpMessageBox(box, m_prompts[0], mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), QString());
        box.show();
        screenshot(box, QStringLiteral("family-store-failed-%1").arg(c.textId));
    }
    EXPECT_TRUE(member(m_head, "SpouseID").isNull());
    EXPECT_EQ(member(m_son, "FatherID").toInt(), m_head);
    EXPECT_TRUE(member(m_daughter, "FatherID").isNull());
}

// A change that the database refuses leaves every box showing what is stored: the spouse box keeps
// the stored spouse whether "no spouse" or another woman was chosen, and the relation box and the
// list keep the stored relation. The dialog runs as the members list runs it.
TEST_F(GroupingTest, AfterAFailedChangeEveryBoxShowsWhatIsStored)
{
    const int widow = addMember({ { "Family", "כהן" }, { "FirstName", "לאה" }, { "Gender", false }, { "Marrid", 1 } });
    ASSERT_GT(widow, 0);
    gdbMain->Execute(QStringLiteral("UPDATE Members SET SpouseID=? WHERE MemberID=?"), { m_wife, m_head });
    members::linkRelative(*gdbMain, m_head, m_son);
    frmGrouping dialog(context());
    dialog.m_lMemberID = m_head;
    QStringList spouseShown, relationShown, linkedShown;
    QTimer::singleShot(0, &dialog, [&] {
        ASSERT_EQ(dialog.spouseCombo()->currentData().toInt(), m_wife);
        gdbMain->Execute(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE UPDATE ON Members BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
        for (const QString& chosen : { T(1978), QStringLiteral("כהן לאה") }) {
            const int at = dialog.spouseCombo()->findText(chosen);
            ASSERT_GE(at, 0) << chosen.toStdString();
            dialog.spouseCombo()->setCurrentIndex(at);
            emit dialog.spouseCombo()->activated(at);
            spouseShown << dialog.spouseCombo()->currentText();
        }
        choose(dialog.linkedList(), relationText("כהן יצחק", 7));
        const int stepson = dialog.relationCombo()->findData(3);
        dialog.relationCombo()->setCurrentIndex(stepson);
        emit dialog.relationCombo()->activated(stepson);
        relationShown << dialog.relationCombo()->currentText();
        linkedShown = texts(dialog.linkedList());
        screenshot(dialog, QStringLiteral("family-after-refused-changes"));
        dialog.accept();
    });
    m_prompts.clear();
    dialog.exec();
    EXPECT_EQ(m_prompts.size(), 3) << "each refused change is told once";
    EXPECT_EQ(spouseShown, QStringList({ "כהן שרה", "כהן שרה" }));
    EXPECT_EQ(member(m_head, "SpouseID").toInt(), m_wife);
    EXPECT_EQ(relationShown, QStringList { T(1207) });
    EXPECT_EQ(linkedShown, QStringList { relationText("כהן יצחק", 7) });
    EXPECT_EQ(member(m_son, "lng1").toInt(), 7);
}

// The database file fails under the open dialog, as a failing disk fails: every byte of it, its header
// too, is overwritten, so that the write of a change and any read after it fail alike. Each box
// returns to what it showed before the change, which is what is stored, and each change is told once.
TEST_F(GroupingTest, AfterAChangeTheDiskRefusesEveryBoxShowsWhatItShowedBefore)
{
    const int widow = addMember({ { "Family", "כהן" }, { "FirstName", "לאה" }, { "Gender", false }, { "Marrid", 1 } });
    ASSERT_GT(widow, 0);
    gdbMain->Execute(QStringLiteral("UPDATE Members SET SpouseID=? WHERE MemberID=?"), { m_wife, m_head });
    members::linkRelative(*gdbMain, m_head, m_son);
    const QString path = mdlDB::DefaultMainDbPath();
    QByteArray whole;
    frmGrouping dialog(context());
    dialog.m_lMemberID = m_head;
    QStringList spouseShown, relationShown;
    QTimer::singleShot(0, &dialog, [&] {
        ASSERT_EQ(dialog.spouseCombo()->currentData().toInt(), m_wife);
        choose(dialog.linkedList(), relationText("כהן יצחק", 7));
        ASSERT_EQ(dialog.relationCombo()->currentData().toInt(), 7);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        whole = file.readAll();
        ASSERT_TRUE(file.seek(0));
        ASSERT_EQ(file.write(QByteArray(whole.size(), '\xA5')), whole.size());
        file.close();
        m_prompts.clear();
        for (const QString& chosen : { T(1978), QStringLiteral("כהן לאה") }) {
            const int at = dialog.spouseCombo()->findText(chosen);
            ASSERT_GE(at, 0) << chosen.toStdString();
            dialog.spouseCombo()->setCurrentIndex(at);
            emit dialog.spouseCombo()->activated(at);
            spouseShown << dialog.spouseCombo()->currentText();
        }
        const int stepson = dialog.relationCombo()->findData(3);
        dialog.relationCombo()->setCurrentIndex(stepson);
        emit dialog.relationCombo()->activated(stepson);
        relationShown << dialog.relationCombo()->currentText();
        screenshot(dialog, QStringLiteral("family-after-disk-failure"));
        dialog.accept();
    });
    dialog.exec();
    ASSERT_FALSE(whole.isEmpty());
    EXPECT_EQ(m_prompts.size(), 3) << m_prompts.join("\n").toStdString();
    for (const QString& prompt : m_prompts)
        EXPECT_TRUE(prompt.startsWith(T(4041) + "\r\n") || prompt.startsWith(T(4044) + "\r\n")) << prompt.toStdString();
    EXPECT_EQ(spouseShown, QStringList({ "כהן שרה", "כהן שרה" }));
    EXPECT_EQ(relationShown, QStringList { T(1207) });
    if (!m_prompts.isEmpty())
        screenshotMessage(
            m_prompts[0], mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), QString(), "family-spouse-disk-failure");
    // The disk is mended: nothing of the refused changes was stored.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(whole), whole.size());
    file.close();
    EXPECT_EQ(member(m_head, "SpouseID").toInt(), m_wife);
    EXPECT_EQ(member(m_son, "lng1").toInt(), 7);
}

TEST_F(GroupingTest, ASingleHeadHasNoSpouseRowAndANewChildIsLinked)
{
    gdbMain->Execute(QStringLiteral("UPDATE Members SET Marrid=0, SpouseID=? WHERE MemberID=?"), { m_wife, m_head });
    frmGrouping dialog(context());
    dialog.m_lMemberID = m_head;
    int newChild = 0;
    dialog.runCard = [&](frmEnrollment& card) {
        EXPECT_TRUE(card.m_bOpenInChildMode);
        newChild = addMember({ { "Family", "כהן" }, { "FirstName", "יוסף" }, { "Gender", true } });
        card.setMemberID(QString::number(newChild));
        card.m_bIsChanged = true;
    };
    dialog.load();
    EXPECT_FALSE(dialog.spouseCombo()->isEnabled());
    EXPECT_EQ(dialog.spouseCombo()->currentIndex(), 0);
    EXPECT_EQ(member(m_head, "SpouseID").toInt(), m_wife) << "the stored spouse stays";

    dialog.cmdAddNew();
    EXPECT_EQ(member(newChild, "FatherID").toInt(), m_head);
    EXPECT_EQ(dialog.linkedList()->currentItem()->text(), relationText("כהן יוסף", 7));
}

TEST_F(GroupingTest, TheMembersListOpensTheGroupOfAFamilyHeadAndReloads)
{
    frmMembersList list(*m_conf, context());
    int opened = 0;
    list.runGrouping = [&](frmGrouping& dialog) {
        opened = dialog.m_lMemberID;
        choose(dialog.availableList(), "כהן יצחק");
        dialog.cmdAdd();
    };
    list.LoadData();
    int headRow = -1;
    for (int r = 0; r < list.grid()->rowCount(); ++r)
        if (list.grid()->rowValue(r, 0).toInt() == m_head)
            headRow = r;
    ASSERT_GE(headRow, 0);
    list.grid()->setFocusedRow(headRow);
    list.UpdateCommandStates();
    ASSERT_TRUE(list.isCommandEnabled(CommandID::ID_TB_GROUPING));
    list.executeCommand(CommandID::ID_TB_GROUPING);
    EXPECT_EQ(opened, m_head);
    EXPECT_EQ(member(m_son, "FatherID").toInt(), m_head);
    EXPECT_EQ(list.grid()->rowValue(list.focusedRow(), 0).toInt(), m_head) << "the member is selected again";
}

// Beside forty members whose names are long in letters but narrow, a member whose name has fewer
// letters but is wider has a row as wide as the name (so that the list scrolls to its end) in the
// list of members not in the group: as the window opens, and once the member is returned to the list
// from the group.
TEST_F(GroupingTest, AShortWideNameFitsItsRowAmongLongNarrowOnes)
{
    const QString narrowFamily(30, QChar(0x05D5)); // vav
    const QString narrowFirst(30, QChar(0x05D9)); // yod
    const QString wideFamily(25, QChar(0x05E9)); // shin
    const QString wideFirst(25, QChar(0x05DD)); // final mem
    for (int i = 0; i < 40; ++i)
        addMember({ { "Family", narrowFamily }, { "FirstName", narrowFirst } });
    const int wide = addMember({ { "Family", wideFamily }, { "FirstName", wideFirst }, { "Gender", true } });
    addMember({ { "Family", "תם" }, { "FirstName", "דן" } }); // a short name listed last
    const QString wideName = wideFamily + u' ' + wideFirst;
    for (const bool returned : { false, true }) {
        SCOPED_TRACE(returned ? "returned from the group" : "as the window opens");
        if (returned)
            members::linkRelative(*gdbMain, m_head, wide);
        frmGrouping dialog(context());
        dialog.m_lMemberID = m_head;
        dialog.show();
        QListWidget* list = dialog.availableList();
        const QFontMetrics metrics = list->fontMetrics();
        ASSERT_GT(metrics.horizontalAdvance(wideName), metrics.horizontalAdvance(narrowFamily + u' ' + narrowFirst))
            << "the name of fewer letters is the wider";
        ASSERT_GT(metrics.horizontalAdvance(wideName), list->viewport()->width()) << "the name is wider than the list";
        if (returned) {
            choose(dialog.linkedList(), relationText(wideName, 7));
            dialog.cmdRemove();
        }
        QApplication::processEvents();
        const QList<QListWidgetItem*> found = list->findItems(wideName, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        EXPECT_GE(list->visualItemRect(found.first()).width(), metrics.horizontalAdvance(wideName));
    }
}

TEST_F(GroupingTest, TabFollowsTheControlsAsTheyStandRightToLeft)
{
    frmGrouping dialog(context());
    dialog.m_lMemberID = m_head;
    mdlGUI::installDialogTabOrder(&dialog);
    dialog.show();
    QCoreApplication::processEvents();
    screenshot(dialog, "grouping");
    const QStringList clipped = testsupport::clippedCaptions(dialog);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join('\n').toStdString();
    // The spouse row right to left; then the group's columns from the right: the new and edit
    // buttons, the linked members with their relation below, the arrows, the members to choose from.
    const QStringList expected { "cboSpose", "cmdEditSp", "cmdAddNewSp", "cmdAddNew", "cmdEditMem", "lstLinkedMembers",
        "comboRelation", "cmdAdd", "cmdRemove", "lstAvMembers", "cmdOK", "cmdHelp" };
    EXPECT_EQ(testsupport::tabChain(dialog.spouseCombo()).join(' ').toStdString(), expected.join(' ').toStdString());
}

// A spouse's name typed key by key into the spouse box reads as typed: the box completes it with the
// first name that begins with what is typed, the completion selected, so that the next key replaces
// it; leaving the box chooses the member of that name. (The box's own completer once completed
// again behind it, and every key after the first was added after a whole name.)
TEST_F(GroupingTest, ASpouseTypedKeyByKeyIsChosenByItsName)
{
    const int widow = addMember({ { "Family", "כהן" }, { "FirstName", "לאה" }, { "Gender", false }, { "Marrid", 1 } });
    frmGrouping dialog(context());
    dialog.m_lMemberID = m_head;
    QStringList shown;
    QTimer::singleShot(0, &dialog, [&] {
        if (!QTest::qWaitForWindowActive(&dialog))
            ADD_FAILURE() << "the family dialog is not active";
        QLineEdit* edit = dialog.spouseCombo()->lineEdit();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier); // what the box shows is typed over
        for (const QChar c : QStringLiteral("כהן לאה")) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &release);
            shown << edit->text();
        }
        screenshot(dialog, QStringLiteral("family-spouse-typed"));
        dialog.relationCombo()->setFocus();
        QApplication::processEvents();
        dialog.accept();
    });
    dialog.exec();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), QStringLiteral("כהן לאה")) << shown.join(" | ").toStdString();
    EXPECT_EQ(member(m_head, "SpouseID").toInt(), widow);
}

// Stored numbers of a family that the window cannot show (the head's spouse beyond a whole number or
// the head himself, a linked member's relation that names no code: beyond a whole number, 99, -5, 2.6;
// a marital status none of the four; another member's spouse beyond one): the window opens, run as the
// members list runs it, names in one notice each value of the family it shows as another, lists the
// relation as stored ("name (99)") and selects no relation for it, and keeps every one as stored while
// the user chooses nothing, where it did not open at all or showed "no spouse" without a word, and
// listed 99 as "name ()" and chose "other" for it, and -5 with no relation, naming neither.
TEST_F(GroupingTest, StoredNumbersTheWindowCannotShowAreToldAndKept)
{
    const struct
    {
        const char* name;
        QVariant spouse; // invalid: the head himself
        QVariant relation; // the son's, who is linked to the head
        QVariant othersSpouse;
        bool spouseTold, relationTold;
        QVariant status = 1; // the head's
    } cases[] = {
        { "a spouse beyond a whole number", qlonglong(5000000000), 7, QVariant(), true, false },
        { "the head as his own spouse", QVariant(), 7, QVariant(), true, false },
        { "a relation beyond a whole number", m_wife, qlonglong(5000000000), QVariant(), false, true },
        { "a relation 99", m_wife, qlonglong(99), QVariant(), false, true },
        { "a relation -5", m_wife, qlonglong(-5), QVariant(), false, true },
        { "a relation that is not whole", m_wife, 2.6, QVariant(), false, true },
        { "another member's spouse beyond a whole number", m_wife, 7, qlonglong(5000000000), false, false },
        { "a status none of the four", m_wife, 7, QVariant(), false, false, qlonglong(99) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gdbMain->Execute(QStringLiteral("UPDATE Members SET Marrid=? WHERE MemberID=?"), { c.status, m_head });
        const QVariant spouse = c.spouse.isValid() ? c.spouse : QVariant(m_head);
        gdbMain->Execute(QStringLiteral("UPDATE Members SET SpouseID=? WHERE MemberID=?"), { spouse, m_head });
        gdbMain->Execute(
            QStringLiteral("UPDATE Members SET FatherID=?, lng1=? WHERE MemberID=?"), { m_head, c.relation, m_son });
        gdbMain->Execute(QStringLiteral("UPDATE Members SET SpouseID=? WHERE MemberID=?"), { c.othersSpouse, m_other });
        frmGrouping dialog(context());
        dialog.m_lMemberID = m_head;
        bool opened = false;
        QString spouseShown, relationShown;
        QString relationItem;
        QStringList relationNumbers;
        QTimer::singleShot(0, &dialog, [&] {
            opened = dialog.isVisible();
            spouseShown = dialog.spouseCombo()->currentText();
            if (c.status == QVariant(qlonglong(99)))
                screenshot(dialog, "family-group-status-and-relation-that-name-no-code");
            if (c.relationTold) {
                const QList<QListWidgetItem*> items
                    = dialog.linkedList()->findItems(QStringLiteral("כהן יצחק"), Qt::MatchContains);
                if (items.size() == 1) {
                    dialog.linkedList()->setCurrentItem(items.first());
                    relationItem = items.first()->text();
                    relationNumbers = testsupport::numbersAsShownRightToLeft(relationItem, dialog.linkedList()->font());
                }
            } else {
                choose(dialog.linkedList(), relationText("כהן יצחק", 7));
            }
            relationShown = dialog.relationCombo()->currentText();
            dialog.accept();
        });
        m_prompts.clear();
        dialog.exec();
        EXPECT_TRUE(opened);
        QList<mdlDB::KeptField> told;
        if (c.status != QVariant(1))
            told.append({ T(1619), c.status });
        if (c.spouseTold)
            told.append({ T(2146), spouse });
        if (c.relationTold)
            told.append({ T(457) + QStringLiteral(" (כהן יצחק)"), c.relation });
        EXPECT_EQ(m_prompts.join(u'|').toStdString(), mdlDB::keptFieldsNotice(told).toStdString());
        EXPECT_EQ(spouseShown, c.spouseTold ? T(1978) : QStringLiteral("כהן שרה"));
        EXPECT_EQ(relationShown, c.relationTold ? QString() : T(1207));
        // The stored relation, isolated, reads as stored in the right-to-left list: "-5", not "5-".
        if (c.relationTold) {
            EXPECT_EQ(relationItem,
                mdlGUI::FillSubject(
                    mdlGUI::FillTemplate(T(3179), "כהן יצחק", 1), mdlDB::storedValueText(c.relation), 2));
            QStringList stored;
            static const QRegularExpression number(QStringLiteral("-?[0-9]+"));
            for (auto match = number.globalMatch(mdlDB::storedValueText(c.relation)); match.hasNext();)
                stored << match.next().captured();
            EXPECT_EQ(relationNumbers, stored);
        }
        EXPECT_EQ(member(m_head, "SpouseID").toLongLong(), spouse.toLongLong());
        EXPECT_EQ(member(m_son, "quote(lng1)").toString(), mdlDB::storedValueText(c.relation));
        EXPECT_EQ(member(m_head, "quote(Marrid)").toString(), mdlDB::storedValueText(c.status));
        EXPECT_EQ(member(m_other, "SpouseID").toLongLong(), c.othersSpouse.toLongLong());
    }
}
