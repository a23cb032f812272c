#include "widgetfixture.h"

#include "core/msgbox.h"
#include "core/texts.h"
#include "members/frmnewyorzite.h"
#include "members/frmpriveteevent.h"
#include "members/frmyortzite.h"
#include "members/storedvalues.h"
#include "tests/support/captionsfit.h"
#include "tests/ui/screenshot.h"
#include "ui/datectl/hebdatepicker.h"
#include "ui/datectl/updown.h"
#include "ui/fieldlimit.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

TEST_F(MembersWidgetTest, MemorialDaysAreAddedThroughTheEditorAndRemoved)
{
    const long long m = addMember({ { "FatherName", "Yosef" } });
    execute(*m_db,
        "INSERT INTO Yortzite (MemberID, RelationID, HebDay, HebMonth, HebYear, Comment) "
        "VALUES (?, 20, 1, 1, 5780, 'party')",
        { m });
    frmYortzite dialog(context());
    dialog.SetMember(m, "Katz");
    dialog.runEditor = [](frmNewYorzite& editor) {
        editor.show();
        EXPECT_EQ(editor.comboRelation()->currentData().toInt(), 0); // the father first
        editor.datePicker()->Initialize(QDateTime(QDate(2025, 3, 29), QTime(23, 0)));
        QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
    };
    dialog.show();
    EXPECT_EQ(dialog.grid()->rowCount(), 0); // private events are not memorial days
    dialog.add();
    ASSERT_EQ(dialog.grid()->rowCount(), 1);
    const long long id = dialog.grid()->item(0, 0)->data(Qt::UserRole).toLongLong();
    EXPECT_EQ(cell("Yortzite", "Comment", "YortziteID", id).toString(), "Yosef");
    EXPECT_EQ(cell("Yortzite", "HebMonth", "YortziteID", id).toInt(), 1); // after nightfall of 29 Adar
    EXPECT_EQ(dialog.grid()->item(0, 2)->text(), members::monthText(1));

    // a second father is not offered; editing with no relation chosen is refused
    dialog.runEditor = [](frmNewYorzite& editor) {
        editor.show();
        EXPECT_EQ(editor.comboRelation()->findData(0), -1);
        editor.comboRelation()->setCurrentIndex(-1);
        EXPECT_FALSE(editor.save());
        editor.reject();
    };
    dialog.add();
    EXPECT_EQ(m_prompts.size(), 1);
    EXPECT_EQ(m_prompts[0], mdlParashot::GetResString(4192) + "\r\nno relation was chosen");

    m_answers = { mdlGUI::vbYes };
    dialog.grid()->selectRow(0);
    QTest::keyClick(&dialog, Qt::Key_Delete);
    EXPECT_EQ(dialog.grid()->rowCount(), 0);
    EXPECT_FALSE(cell("Yortzite", "YortziteID", "YortziteID", id).isValid());
}

TEST_F(MembersWidgetTest, PrivateEventsAreKeptWithTheirYearAndGuardedEdits)
{
    const long long m = addMember({ { "HebBirthdayDay", 10 }, { "HebBirthdaymonth", 10 } });
    frmPriveteEvent dialog(context());
    dialog.SetMember(m, "Katz");
    dialog.show();
    ASSERT_EQ(dialog.eventList()->count(), 1); // the birthday
    EXPECT_FALSE(dialog.updateButton()->isEnabled());

    // adding with an empty description
    dialog.eventDate()->setDate(QDate(2025, 5, 1));
    QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
    ASSERT_EQ(dialog.eventList()->count(), 2);
    EXPECT_EQ(
        scalar(*m_db, "SELECT Comment FROM Yortzite WHERE RelationID=20").toString(), mdlParashot::GetResString(3172));

    // select the event, change its text, try to leave it: No keeps it selected
    const int eventRow = dialog.eventList()->item(0)->data(Qt::UserRole).toLongLong() == -1 ? 1 : 0;
    dialog.eventList()->setCurrentRow(eventRow);
    EXPECT_TRUE(dialog.updateButton()->isEnabled());
    dialog.description()->setText("Siyum");
    m_answers = { mdlGUI::vbNo };
    dialog.eventList()->setCurrentRow(1 - eventRow);
    EXPECT_EQ(m_prompts.size(), 1);
    EXPECT_EQ(dialog.eventList()->currentRow(), eventRow);
    EXPECT_TRUE(dialog.HasPendingEdit());
    QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
    EXPECT_EQ(scalar(*m_db, "SELECT Comment FROM Yortzite WHERE RelationID=20").toString(), "Siyum");
    EXPECT_FALSE(dialog.HasPendingEdit());

    // a later year still lists both
    const int year = dialog.yearUpDown()->value();
    dialog.yearUpDown()->setValue(year + 1);
    EXPECT_EQ(dialog.eventList()->count(), 2);

    // remove
    const int row = dialog.eventList()->item(0)->data(Qt::UserRole).toLongLong() == -1 ? 1 : 0;
    dialog.eventList()->setCurrentRow(row);
    m_answers = { mdlGUI::vbYes };
    QTest::mouseClick(dialog.removeButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.eventList()->count(), 1);
    EXPECT_EQ(scalar(*m_db, "SELECT COUNT(*) FROM Yortzite").toInt(), 0);
}

TEST_F(MembersWidgetTest, AnEventDescriptionLongerThanItsTwentyCharactersIsRefusedAndTold)
{
    const long long m = addMember({});
    frmPriveteEvent dialog(context());
    dialog.SetMember(m, "Katz");
    dialog.show();
    screenshot(dialog, "private-events");
    const QStringList clipped = testsupport::clippedCaptions(dialog);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join('\n').toStdString();
    QLineEdit* description = dialog.description();
    QTest::keyClicks(description, "Bar mitzva");
    QApplication::clipboard()->setText(" of the eldest son"); // 28 characters in all
    QTest::keyClick(description, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(description->text(), "Bar mitzva");
    ASSERT_EQ(m_prompts.size(), 1);
    EXPECT_EQ(m_prompts[0], mdlGUI::ColumnLimitText(mdlParashot::GetResString(3169), 20));

    QApplication::clipboard()->setText(" of Dan");
    QTest::keyClick(description, Qt::Key_V, Qt::ControlModifier);
    dialog.eventDate()->setDate(QDate(2025, 5, 1));
    QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
    EXPECT_EQ(scalar(*m_db, "SELECT Comment FROM Yortzite WHERE RelationID=20").toString(), "Bar mitzva of Dan");
}
