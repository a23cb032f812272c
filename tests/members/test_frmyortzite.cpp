#include "widgetfixture.h"

#include "calendar/vemora.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "members/frmnewyorzite.h"
#include "members/frmpriveteevent.h"
#include "members/frmyortzite.h"
#include "members/storedvalues.h"
#include "platform/db/jetdate.h"
#include "tests/support/captionsfit.h"
#include "tests/support/numbersasshown.h"
#include "tests/support/onscreen.h"
#include "tests/support/scriptedmsgbox.h"
#include "tests/support/storedrow.h"
#include "tests/support/typeover.h"
#include "tests/ui/screenshot.h"
#include "ui/datectl/hebdatepicker.h"
#include "ui/datectl/updown.h"
#include "ui/fieldlimit.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <array>
#include <functional>
#include <limits>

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
    EXPECT_EQ(m_prompts[0], mdlParashot::GetResString(4315)); // the choice it lacks, in Hebrew
    screenshotMessage(m_prompts[0], mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), mdlParashot::GetResString(11),
        "memorial-day-without-relation");

    m_answers = { mdlGUI::vbYes };
    dialog.grid()->selectRow(0);
    QTest::keyClick(&dialog, Qt::Key_Delete);
    EXPECT_EQ(dialog.grid()->rowCount(), 0);
    EXPECT_FALSE(cell("Yortzite", "YortziteID", "YortziteID", id).isValid());
}

// The questions that delete a memorial day (the Delete key sent to the grid) and a private event
// default to No; No, chosen or taken as the default, deletes nothing and moves nothing.
TEST_F(MembersWidgetTest, TheQuestionsThatDeleteDefaultToNoAndNoMovesNothing)
{
    const long long m = addMember({ { "FatherName", "Yosef" }, { "HebBirthdayDay", 10 }, { "HebBirthdaymonth", 10 } });
    for (int relation : { 0, 1 })
        execute(*m_db,
            "INSERT INTO Yortzite (MemberID, RelationID, HebDay, HebMonth, HebYear, Comment) "
            "VALUES (?, ?, 1, 1, 5780, 'day')",
            { m, relation });
    execute(*m_db,
        "INSERT INTO Yortzite (MemberID, RelationID, HebDay, HebMonth, HebYear, Comment, YDate) "
        "VALUES (?, 20, 1, 1, 5785, 'Siyum', ?)",
        { m, QDateTime(QDate(2025, 3, 30), QTime(0, 0)) });
    const auto count = [this](const char* where) {
        return scalar(*m_db, QString("SELECT COUNT(*) FROM Yortzite WHERE ") + where).toInt();
    };
    testsupport::ScriptedMsgBox boxes;
    const std::deque<int> noes[] = { {}, { mdlGUI::vbNo } }; // the default button, then No
    {
        frmYortzite dialog(context());
        dialog.SetMember(m, "Katz");
        QTimer::singleShot(0, &dialog, [&] {
            ASSERT_EQ(dialog.grid()->rowCount(), 2);
            dialog.grid()->setFocus();
            dialog.grid()->selectRow(1);
            for (const std::deque<int>& no : noes) {
                boxes.answers = no;
                QTest::keyClick(dialog.grid(), Qt::Key_Delete);
                ASSERT_FALSE(boxes.styles.isEmpty());
                EXPECT_EQ(boxes.prompts.last(), mdlParashot::GetResString(1949));
                EXPECT_EQ(boxes.styles.last() & 0xF0F, mdlGUI::vbYesNo | mdlGUI::vbDefaultButton2);
                EXPECT_EQ(dialog.grid()->rowCount(), 2);
                EXPECT_EQ(dialog.grid()->currentRow(), 1);
                EXPECT_EQ(count("RelationID<20"), 2);
            }
            screenshotMessage(
                boxes.prompts.last(), boxes.styles.last(), boxes.titles.last(), "memorial-day-delete-question");
            dialog.accept();
        });
        dialog.exec();
        EXPECT_EQ(boxes.count(), 2);
    }
    frmPriveteEvent events(context());
    events.SetMember(m, "Katz");
    QTimer::singleShot(0, &events, [&] {
        int row = -1;
        for (int i = 0; i < events.eventList()->count(); ++i)
            if (events.eventList()->item(i)->data(Qt::UserRole).toLongLong() != -1)
                row = i;
        ASSERT_GE(row, 0) << "the private event is listed";
        events.eventList()->setCurrentRow(row);
        for (const std::deque<int>& no : noes) {
            boxes.answers = no;
            QTest::mouseClick(events.removeButton(), Qt::LeftButton);
            EXPECT_EQ(boxes.prompts.last(), mdlParashot::GetResString(3171));
            EXPECT_EQ(boxes.styles.last() & 0xF0F, mdlGUI::vbYesNo | mdlGUI::vbDefaultButton2);
            EXPECT_EQ(events.eventList()->currentRow(), row);
            EXPECT_EQ(count("RelationID=20"), 1);
        }
        screenshotMessage(
            boxes.prompts.last(), boxes.styles.last(), boxes.titles.last(), "private-event-delete-question");
        events.reject();
    });
    events.exec();
    EXPECT_EQ(boxes.count(), 4);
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

TEST_F(MembersWidgetTest, NoToLeavingAChangedEventPutsTheYearBackAndTheNextArrowStepsOneYear)
{
    const long long m = addMember({ { "HebBirthdayDay", 10 }, { "HebBirthdaymonth", 10 } });
    frmPriveteEvent dialog(context());
    dialog.SetMember(m, "Katz");
    dialog.show();
    dialog.eventDate()->setDate(QDate(2025, 5, 1));
    QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
    ASSERT_EQ(dialog.eventList()->count(), 2);
    dialog.eventList()->setCurrentRow(dialog.eventList()->item(0)->data(Qt::UserRole).toLongLong() == -1 ? 1 : 0);
    dialog.description()->setText("Siyum");
    const int year = dialog.yearUpDown()->value();
    const QString label = dialog.yearLabel()->text();

    const struct
    {
        const char* arrow;
        QWidget* button;
    } arrows[] = { { "up", dialog.yearUpDown()->upButton() }, { "down", dialog.yearUpDown()->downButton() } };
    for (const auto& arrow : arrows) {
        SCOPED_TRACE(arrow.arrow);
        m_prompts.clear();
        m_answers = { mdlGUI::vbNo };
        QTest::mouseClick(arrow.button, Qt::LeftButton);
        EXPECT_EQ(m_prompts, QStringList({ mdlParashot::GetResString(3173) }));
        EXPECT_EQ(dialog.yearUpDown()->value(), year) << "No leaves the year shown";
        EXPECT_EQ(dialog.yearLabel()->text(), label);
        EXPECT_TRUE(dialog.HasPendingEdit());
    }
    // Yes goes on to the next year, one year on from the one shown.
    m_answers = { mdlGUI::vbYes };
    QTest::mouseClick(dialog.yearUpDown()->upButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.yearUpDown()->value(), year + 1);
    EXPECT_NE(dialog.yearLabel()->text(), label);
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

// A stored name or description longer than its box (written by another program) is shown whole and
// stays whole through a save that did not edit it, in the memorial-day editor as in the private
// events dialog; the dialogs run as their callers run them.
TEST_F(MembersWidgetTest, AStoredTextLongerThanItsBoxIsShownAndKeptWhole)
{
    const long long m = addMember({ { "HebBirthdayDay", 10 }, { "HebBirthdaymonth", 10 } });
    const QString name = QStringLiteral("אברהם בן יצחק ").repeated(9).trimmed(); // longer than the column
    const QString description = QStringLiteral("סיום מסכת ברכות בבית הכנסת"); // 26 characters
    ASSERT_GT(name.size(), 100);
    ASSERT_GT(description.size(), 20);
    execute(*m_db,
        "INSERT INTO Yortzite (MemberID, RelationID, YDate, HebDay, HebMonth, HebYear, Comment) "
        "VALUES (?, 0, 45008, 1, 1, 5783, ?)",
        { m, name });
    execute(*m_db,
        "INSERT INTO Yortzite (MemberID, RelationID, YDate, HebDay, HebMonth, HebYear, Comment) "
        "VALUES (?, 20, 45778, 3, 2, 5785, ?)",
        { m, description });
    const struct
    {
        const char* what;
        QString stored;
        int relation;
        std::function<QString()> openAndSave; // the text shown before the save
    } cases[] = {
        { "a memorial day's name", name, 0,
            [&] {
                QString shown;
                frmYortzite days(context());
                days.SetMember(m, "Katz");
                days.runEditor = [&](frmNewYorzite& editor) {
                    QTimer::singleShot(0, &editor, [&] {
                        shown = editor.nameBox()->text();
                        screenshot(editor, QStringLiteral("memorial-day-long-name"));
                        QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
                    });
                    editor.exec();
                };
                days.show();
                days.grid()->selectRow(0);
                days.edit();
                return shown;
            } },
        { "a private event's description", description, 20,
            [&] {
                frmPriveteEvent events(context());
                events.SetMember(m, "Katz");
                QString shown;
                QTimer::singleShot(0, &events, [&] {
                    events.yearUpDown()->setValue(5785);
                    for (int row = 0; row < events.eventList()->count(); ++row)
                        if (events.eventList()->item(row)->data(Qt::UserRole).toLongLong() != -1)
                            events.eventList()->setCurrentRow(row);
                    shown = events.description()->text();
                    screenshot(events, QStringLiteral("private-event-long-description"));
                    events.eventDate()->setDate(events.eventDate()->date().addDays(1)); // only the date changes
                    QTest::mouseClick(events.updateButton(), Qt::LeftButton);
                    events.accept();
                });
                events.exec();
                return shown;
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompts.clear();
        EXPECT_EQ(c.openAndSave(), c.stored) << "shown whole";
        EXPECT_TRUE(m_prompts.isEmpty()) << m_prompts.join('\n').toStdString();
        EXPECT_EQ(scalar(*m_db, "SELECT Comment FROM Yortzite WHERE RelationID=?", { c.relation }).toString(), c.stored)
            << "kept whole";
    }
}

// Another copy of the program on the same database stores the memorial day or the private event
// while this copy's editor shows it: the save tells it, stores nothing and keeps what the other copy
// stored; the dialogs run as their callers run them.
TEST_F(MembersWidgetTest, ADayAnotherCopyChangedMeanwhileIsNotOverwritten)
{
    const long long m = addMember({ { "HebBirthdayDay", 10 }, { "HebBirthdaymonth", 10 } });
    execute(*m_db,
        "INSERT INTO Yortzite (MemberID, RelationID, YDate, HebDay, HebMonth, HebYear, Comment) "
        "VALUES (?, 0, 45008, 1, 1, 5783, 'Avraham')",
        { m });
    execute(*m_db,
        "INSERT INTO Yortzite (MemberID, RelationID, YDate, HebDay, HebMonth, HebYear, Comment) "
        "VALUES (?, 20, 45778, 3, 2, 5785, 'Siyum')",
        { m });
    const auto otherCopyStores = [&](int relation) {
        auto other = db::Database::open(m_db->path());
        other->Execute(QStringLiteral("UPDATE Yortzite SET Comment='the other copy' WHERE RelationID=?"), { relation });
    };
    const struct
    {
        const char* what;
        int relation;
        std::function<bool()> openAndSave; // true when the editor stayed open after its save
    } cases[] = {
        { "a memorial day", 0,
            [&] {
                bool open = false;
                frmYortzite days(context());
                days.SetMember(m, "Katz");
                days.runEditor = [&](frmNewYorzite& editor) {
                    QTimer::singleShot(0, &editor, [&] {
                        otherCopyStores(0);
                        editor.nameBox()->setText(QStringLiteral("this copy"));
                        QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
                        open = editor.isVisible();
                        if (editor.isVisible())
                            editor.reject();
                    });
                    editor.exec();
                };
                days.show();
                days.grid()->selectRow(0);
                days.edit();
                return open;
            } },
        { "a private event", 20,
            [&] {
                frmPriveteEvent events(context());
                events.SetMember(m, "Katz");
                QTimer::singleShot(0, &events, [&] {
                    events.yearUpDown()->setValue(5785);
                    for (int row = 0; row < events.eventList()->count(); ++row)
                        if (events.eventList()->item(row)->data(Qt::UserRole).toLongLong() != -1)
                            events.eventList()->setCurrentRow(row);
                    otherCopyStores(20);
                    events.description()->setText(QStringLiteral("this copy"));
                    QTest::mouseClick(events.updateButton(), Qt::LeftButton);
                    events.accept();
                });
                events.exec();
                return true;
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompts.clear();
        EXPECT_TRUE(c.openAndSave());
        EXPECT_EQ(m_prompts, QStringList({ mdlParashot::T(4192) + "\r\n" + mdlParashot::T(4272) }));
        EXPECT_EQ(scalar(*m_db, "SELECT Comment FROM Yortzite WHERE RelationID=?", { c.relation }).toString(),
            "the other copy");
    }
}

namespace {
// The user types a whole day into the editor's date box (select all, then the date) and leaves it.
void typeIntoPicker(frmNewYorzite& editor, const QDate& day)
{
    QDateTimeEdit* box = editor.datePicker()->civilDateEdit();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, day.toString(db::shortDateFormat()));
    QTest::keyClick(box, Qt::Key_Tab);
}

// Makes one memorial day or event the only row of Yortzite, its columns MemberID, RelationID, YDate,
// HebDay, HebMonth, HebYear and Comment as given; its YortziteID.
long long storeOnlyDay(db::Database& db, const QVariantList& columns)
{
    execute(db, "DELETE FROM Yortzite");
    execute(db,
        "INSERT INTO Yortzite (MemberID, RelationID, YDate, HebDay, HebMonth, HebYear, Comment) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        columns);
    return db.lastInsertId();
}

// Opens the member's first memorial day in its editor from the memorial days window as a user does (the
// window runs the editor by exec()), once the window's own notices are dropped from prompts: act runs on
// the open editor, then its OK is pressed, and an editor left open is closed. True when the OK closed it.
bool editFirstDayWith(const members::MembersContext& context, long long member, QStringList& prompts,
    const std::function<void(frmNewYorzite&)>& act = {})
{
    frmYortzite days(context);
    days.SetMember(member, "Katz");
    bool closed = false;
    days.runEditor = [&](frmNewYorzite& editor) {
        QTimer::singleShot(0, &editor, [&] {
            if (act)
                act(editor);
            QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
            closed = !editor.isVisible();
            if (editor.isVisible())
                editor.reject();
        });
        editor.exec();
    };
    days.show();
    prompts.clear();
    days.grid()->selectRow(0);
    days.edit();
    return closed;
}
} // namespace

// A memorial day whose stored date the editor's picker cannot show (before its first day, after its
// last, none, a value that names no date), opened from the list as the list runs it (exec()): the
// editor opens with one notice naming the date as stored, and a save that does not change the date
// stores it and its Hebrew day as they were; a date the user picks is stored with its Hebrew day.
TEST_F(MembersWidgetTest, AMemorialDayWhoseStoredDateThePickerCannotShowIsToldAndKept)
{
    const long long m = addMember({ { "FatherName", "Yosef" } });
    const struct
    {
        const char* what;
        QVariant stored;
        QString told;
    } cases[] = {
        { "before the first day", -100000.0, db::shortDateText(db::fromSerial(-100000)) },
        { "after the last day", 200000.0, db::shortDateText(db::fromSerial(200000)) },
        { "none", QVariant(), mdlParashot::GetResString(4627) },
        { "no date", QString("unknown"), "unknown" },
        { "a million million days away", 1e12, "1000000000000" },
        { "infinity", std::numeric_limits<double>::infinity(), "inf" },
        { "minus infinity", -std::numeric_limits<double>::infinity(), "-inf" },
    };
    for (const auto& c : cases) {
        for (const bool pick : { false, true }) {
            SCOPED_TRACE(std::string(c.what) + (pick ? ", a date picked" : ""));
            const long long id = storeOnlyDay(*m_db, { m, 0, c.stored, 7, 5, 5000, "Yosef" });
            editFirstDayWith(context(), m, m_prompts, [&](frmNewYorzite& editor) {
                if (!pick && QString(c.what) == "after the last day")
                    screenshot(editor, QStringLiteral("memorial-day-kept-date"));
                if (pick)
                    typeIntoPicker(editor, QDate(2020, 6, 1));
            });
            ASSERT_GE(m_prompts.size(), 1);
            EXPECT_EQ(m_prompts[0].toStdString(),
                (mdlParashot::GetResString(4625) + "\r\n- " + mdlParashot::GetResString(1534).chopped(1) + ": "
                    + mdlGUI::FillSubject("%%%1", c.told, 1) + "\r\n" + mdlParashot::GetResString(4628))
                    .toStdString());
            EXPECT_EQ(m_prompts.size(), 1) << m_prompts.join(" | ").toStdString();
            if (!pick && QString(c.what) == "after the last day")
                screenshotMessage(m_prompts[0], mdlGUI::MsgBoxRtlFlags(mdlGUI::vbExclamation),
                    mdlParashot::GetResString(11), "memorial-day-kept-date-notice");
            const QVariant date = cell("Yortzite", "YDate", "YortziteID", id);
            if (pick) {
                EXPECT_EQ(members::dateFromVariant(date).date(), QDate(2020, 6, 1));
                EXPECT_NE(cell("Yortzite", "HebYear", "YortziteID", id).toInt(), 5000);
            } else {
                EXPECT_EQ(date.toString(), c.stored.toString());
                EXPECT_EQ(date.isValid(), c.stored.isValid());
                EXPECT_EQ(cell("Yortzite", "HebYear", "YortziteID", id).toInt(), 5000);
            }
        }
    }
}

namespace {
// The notice that names stored values a window shows as others, as the windows word it.
std::string keptNotice(const QStringList& lines)
{
    return (
        mdlParashot::GetResString(4625) + "\r\n- " + lines.join("\r\n- ") + "\r\n" + mdlParashot::GetResString(4628))
        .toStdString();
}
QString keptLine(const QString& caption, const QString& stored, const QString& of = QString())
{
    QString name = caption.trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    if (!of.isEmpty())
        name += " (" + of + ")";
    return name + ": " + mdlGUI::FillSubject("%%%1", stored, 1);
}
} // namespace

// One memorial day whose stored Hebrew year, month, day or relation reads as none of its kind (a text,
// a number out of range or beyond a whole number): the private events and the memorial days, opened as
// their callers open them (exec()), list every row, the bad value as stored and without a date, and
// name the field and its stored value in one notice, where the private events listed no event at all
// after "Type mismatch" and the memorial days stopped at the row.
TEST_F(MembersWidgetTest, OneStoredRowThatNamesNoDayLeavesEveryOtherRowListedAndIsTold)
{
    const struct
    {
        const char* column;
        QVariant stored;
        QString shown; // as the memorial days grid shows it
        int eventsCaption; // the private events notice's caption, 0 when it tells nothing
        int gridColumn; // the memorial days grid's column, -1 when it shows no such column
    } cases[] = {
        { "HebYear", QString("x"), "", 1535, -1 },
        { "HebYear", 1e12, "", 1535, -1 },
        { "HebMonth", 99, "99", 1536, 2 },
        { "HebMonth", QString("x"), "x", 1536, 2 },
        { "HebDay", -5, "-5", 1537, 1 },
        { "HebDay", qlonglong(5000000000), "5000000000", 1537, 1 },
        { "RelationID", QString("x"), "x", 457, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.stored.toString().toStdString());
        m_prompts.clear();
        const long long m = addMember({ { "Family", "Katz" } });
        for (const char* name : { "Yosef", "Sara", "Lea" })
            execute(*m_db,
                "INSERT INTO Yortzite (MemberID, RelationID, YDate, HebDay, HebMonth, HebYear, Comment) "
                "VALUES (?, 3, 40000, 7, 5, 5760, ?)",
                { m, name });
        execute(*m_db,
            "INSERT INTO Yortzite (MemberID, RelationID, YDate, HebDay, HebMonth, HebYear, Comment) "
            "VALUES (?, 20, 40000, 8, 5, 5760, 'Siyum')",
            { m });
        execute(*m_db, QString("UPDATE Yortzite SET %1=? WHERE Comment='Sara'").arg(c.column), { c.stored });

        frmPriveteEvent events(context());
        events.SetMember(m, "Katz");
        QStringList listed;
        QFont listFont;
        QTimer::singleShot(0, &events, [&] {
            for (int i = 0; i < events.eventList()->count(); ++i)
                listed << events.eventList()->item(i)->text();
            listFont = events.eventList()->font();
            if (QString(c.column) == "HebMonth" && c.stored == QVariant(99))
                screenshot(events, "private-events-with-a-stored-month-that-names-none");
            events.reject();
        });
        events.exec();
        ASSERT_EQ(listed.size(), 4) << listed.join(" | ").toStdString();
        // The row whose day or month names none is listed without a date, both as stored.
        const QStringList undated = listed.filter(QRegularExpression("^(?!\\d+[./-]\\d+[./-]\\d+)"));
        if (c.gridColumn == 1 || c.gridColumn == 2) {
            ASSERT_EQ(undated.size(), 1) << listed.join(" | ").toStdString();
            EXPECT_TRUE(undated[0].contains(c.shown)) << undated[0].toStdString();
            // A stored number reads as stored in the right-to-left list: "-5", not "5-".
            bool number = false;
            c.shown.toLongLong(&number);
            if (number) {
                const QStringList shown = testsupport::numbersAsShownRightToLeft(undated[0], listFont);
                EXPECT_TRUE(shown.contains(c.shown)) << shown.join(u' ').toStdString();
            }
        } else {
            EXPECT_TRUE(undated.isEmpty()) << listed.join(" | ").toStdString();
        }
        ASSERT_EQ(m_prompts.size(), 1) << m_prompts.join(" | ").toStdString();
        EXPECT_EQ(m_prompts[0].toStdString(),
            keptNotice(
                { keptLine(mdlParashot::GetResString(c.eventsCaption), mdlDB::storedValueText(c.stored), "Sara") }));

        m_prompts.clear();
        frmYortzite days(context());
        days.SetMember(m, "Katz");
        int rows = 0;
        QString shown;
        QTimer::singleShot(0, &days, [&] {
            rows = days.grid()->rowCount();
            for (int r = 0; r < rows; ++r)
                if (days.grid()->item(r, 4)->text() == "Sara" && c.gridColumn >= 0)
                    shown = days.grid()->item(r, c.gridColumn)->text();
            days.reject();
        });
        days.exec();
        EXPECT_EQ(rows, 3);
        if (c.gridColumn >= 0) {
            EXPECT_EQ(shown, c.shown);
            ASSERT_EQ(m_prompts.size(), 1) << m_prompts.join(" | ").toStdString();
            EXPECT_EQ(m_prompts[0].toStdString(),
                keptNotice({ keptLine(days.grid()->horizontalHeaderItem(c.gridColumn)->text(),
                    mdlDB::storedValueText(c.stored), "Sara") }));
        } else {
            EXPECT_TRUE(m_prompts.isEmpty()) << m_prompts.join(" | ").toStdString();
        }
    }
}

// A memorial day or private event whose stored Hebrew day and month name no day beside a date the
// editor shows: the editor, opened as its window opens it, names them in one notice, and a save that
// does not change the date stores the date and the Hebrew day, month and year as read, where it wrote
// the date's Hebrew day over them without a word; a date the user picks is stored with its Hebrew day.
TEST_F(MembersWidgetTest, AStoredHebrewDayThatNamesNoDayIsToldAndKeptByAnUnchangedSave)
{
    const long long m = addMember({ { "FatherName", "Yosef" } });
    const QStringList told { keptLine(mdlParashot::GetResString(1537), "-5"),
        keptLine(mdlParashot::GetResString(1536), "99") };
    const double stored = db::toSerial(QDateTime(QDate(2020, 3, 1), QTime(0, 0)));
    for (const bool pick : { false, true }) {
        SCOPED_TRACE(pick ? "a date picked" : "no change");
        const long long id = storeOnlyDay(*m_db, { m, 0, stored, -5, 99, 5780, "Yosef" });
        editFirstDayWith(context(), m, m_prompts, [&](frmNewYorzite& editor) {
            if (!pick)
                screenshot(editor, QStringLiteral("memorial-day-kept-hebrew-day"));
            if (pick)
                typeIntoPicker(editor, QDate(2020, 6, 1));
        });
        ASSERT_GE(m_prompts.size(), 1);
        EXPECT_EQ(m_prompts[0].toStdString(), keptNotice(told));
        if (pick) {
            EXPECT_EQ(members::dateFromVariant(cell("Yortzite", "YDate", "YortziteID", id)).date(), QDate(2020, 6, 1));
            EXPECT_EQ(cell("Yortzite", "HebMonth", "YortziteID", id).toInt(), 3); // 9 Sivan 5780
            EXPECT_EQ(cell("Yortzite", "HebDay", "YortziteID", id).toInt(), 9);
        } else {
            EXPECT_EQ(cell("Yortzite", "YDate", "YortziteID", id).toDouble(), stored);
            EXPECT_EQ(cell("Yortzite", "HebDay", "YortziteID", id).toInt(), -5);
            EXPECT_EQ(cell("Yortzite", "HebMonth", "YortziteID", id).toInt(), 99);
            EXPECT_EQ(cell("Yortzite", "HebYear", "YortziteID", id).toInt(), 5780);
        }
    }

    // The private event editor: selecting the event tells, and an update without a change keeps.
    execute(*m_db, "DELETE FROM Yortzite");
    execute(*m_db,
        "INSERT INTO Yortzite (MemberID, RelationID, YDate, HebDay, HebMonth, HebYear, Comment) "
        "VALUES (?, 20, ?, -5, 99, 5780, 'Siyum')",
        { m, stored });
    m_prompts.clear();
    frmPriveteEvent events(context());
    events.SetMember(m, "Katz");
    QTimer::singleShot(0, &events, [&] {
        m_prompts.clear(); // the list's notice of the row
        events.eventList()->setCurrentRow(0);
        QTest::mouseClick(events.updateButton(), Qt::LeftButton);
        events.reject();
    });
    events.exec();
    ASSERT_EQ(m_prompts.size(), 1) << m_prompts.join(" | ").toStdString();
    EXPECT_EQ(m_prompts[0].toStdString(), keptNotice(told));
    EXPECT_EQ(cell("Yortzite", "YDate", "YortziteID", scalar(*m_db, "SELECT YortziteID FROM Yortzite").toLongLong())
                  .toDouble(),
        stored);
    EXPECT_EQ(scalar(*m_db, "SELECT HebDay FROM Yortzite").toInt(), -5);
    EXPECT_EQ(scalar(*m_db, "SELECT HebMonth FROM Yortzite").toInt(), 99);
}

// A private event whose Hebrew day and month hold Null (written so by another program): the private
// events window, run as its caller runs it (exec()), lists it without a date, and the user can select
// it, fix its date with Update (stored with its Hebrew day) and delete it, where it was never listed.
TEST_F(MembersWidgetTest, APrivateEventWithoutAHebrewDayIsListedAndCanBeFixedAndDeleted)
{
    const long long m = addMember({});
    execute(*m_db,
        "INSERT INTO Yortzite (MemberID, RelationID, YDate, HebDay, HebMonth, HebYear, Comment) "
        "VALUES (?, 20, 40000, NULL, NULL, NULL, 'Siyum')",
        { m });
    const long long id = scalar(*m_db, "SELECT YortziteID FROM Yortzite").toLongLong();
    frmPriveteEvent events(context());
    events.SetMember(m, "Katz");
    QStringList listed;
    int hebDayAfterUpdate = 0;
    int left = -1;
    QTimer::singleShot(0, &events, [&] {
        for (int i = 0; i < events.eventList()->count(); ++i)
            listed << events.eventList()->item(i)->text();
        screenshot(events, "private-events-with-an-event-without-a-hebrew-day");
        const QList<QListWidgetItem*> found = events.eventList()->findItems("Siyum", Qt::MatchContains);
        if (found.size() == 1) {
            events.eventList()->setCurrentItem(found[0]);
            events.eventDate()->setDate(QDate(2020, 6, 1));
            QTest::mouseClick(events.updateButton(), Qt::LeftButton);
            hebDayAfterUpdate = cell("Yortzite", "HebDay", "YortziteID", id).toInt();
            const QList<QListWidgetItem*> again = events.eventList()->findItems("Siyum", Qt::MatchContains);
            if (again.size() == 1) {
                events.eventList()->setCurrentItem(again[0]);
                m_answers = { mdlGUI::vbYes };
                QTest::mouseClick(events.removeButton(), Qt::LeftButton);
            }
        }
        left = scalar(*m_db, "SELECT COUNT(*) FROM Yortzite").toInt();
        events.reject();
    });
    events.exec();
    ASSERT_EQ(listed.filter("Siyum").size(), 1) << listed.join(" | ").toStdString();
    EXPECT_EQ(hebDayAfterUpdate, 9); // 9 Sivan 5780
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(m_prompts.filter(mdlParashot::GetResString(4625)).isEmpty()) << m_prompts.join(" | ").toStdString();
}

// A memorial day opened from its list as the list opens it (exec()) and saved without a change leaves
// its whole row as stored: a Hebrew day that is not its civil date's (9 Sivan 5718 on 21.5.1958, which
// is 2 Sivan) is the day the memorial is kept on and the list shows, so the editor shows it too and
// names the civil date it keeps, where it showed 2 Sivan and wrote it over the 9th; Null Hebrew
// columns stay Null, where the civil date's Hebrew day was written into them; a relation that names
// no code (2.6, 99) is named and kept, where the save was refused asking for a relation.
TEST_F(MembersWidgetTest, AnUnchangedSaveOfAMemorialDayLeavesItsRowAsStored)
{
    const long long m = addMember({ { "FatherName", "Yosef" } });
    const double civil = 21326.0; // 21.5.1958, 2 Sivan 5718
    const struct
    {
        const char* what;
        QVariant relation;
        QVariantList hebrew; // day, month, year
        int shownDay, shownMonth; // as the picker shows them
        QStringList told;
    } cases[] = {
        { "a Hebrew day that is not the civil date's", 3, { 9, 3, 5718 }, 9, 3,
            { keptLine(mdlParashot::GetResString(1534), db::shortDateText(db::fromSerial(civil))) } },
        { "Null Hebrew columns", 3, { QVariant(), QVariant(), QVariant() }, 2, 3, {} },
        // A month stored as none beside its day and year names no Hebrew day: the picker shows another.
        { "a Null Hebrew month", 3, { 2, QVariant(), 5718 }, 2, 3,
            { keptLine(mdlParashot::GetResString(1536), mdlDB::storedValueText(QVariant())) } },
        { "the civil date's Hebrew day", 3, { 2, 3, 5718 }, 2, 3, {} },
        { "a relation that is not whole", 2.6, { 2, 3, 5718 }, 2, 3,
            { keptLine(mdlParashot::GetResString(457), "2.6") } },
        { "a relation that names no code", qlonglong(99), { 9, 3, 5718 }, 9, 3,
            { keptLine(mdlParashot::GetResString(457), "99"),
                keptLine(mdlParashot::GetResString(1534), db::shortDateText(db::fromSerial(civil))) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const long long id
            = storeOnlyDay(*m_db, { m, c.relation, civil, c.hebrew[0], c.hebrew[1], c.hebrew[2], "Yosef" });
        const QString before = testsupport::storedRow(*m_db, "Yortzite", "YortziteID", id);
        int shownDay = 0, shownMonth = 0;
        EXPECT_TRUE(editFirstDayWith(context(), m, m_prompts, [&](frmNewYorzite& editor) {
            shownDay = editor.datePicker()->HebDayID();
            shownMonth = editor.datePicker()->HebMonthID();
            if (QString(c.what) == "a relation that names no code")
                screenshot(editor, QStringLiteral("memorial-day-kept-hebrew-day-and-relation"));
        }));
        EXPECT_EQ(shownDay, c.shownDay);
        EXPECT_EQ(shownMonth, c.shownMonth);
        if (c.told.isEmpty())
            EXPECT_TRUE(m_prompts.isEmpty()) << m_prompts.join(" | ").toStdString();
        else
            EXPECT_EQ(m_prompts.join(" | ").toStdString(), keptNotice(c.told));
        EXPECT_EQ(testsupport::storedRow(*m_db, "Yortzite", "YortziteID", id).toStdString(), before.toStdString());
    }
    // A date the user picks is stored with its own Hebrew day; a relation chosen over an unknown one is
    // stored.
    execute(*m_db, "UPDATE Yortzite SET RelationID=2.6");
    EXPECT_TRUE(editFirstDayWith(context(), m, m_prompts, [](frmNewYorzite& editor) {
        editor.comboRelation()->setCurrentIndex(editor.comboRelation()->findData(4));
        typeIntoPicker(editor, QDate(2020, 6, 1));
    }));
    EXPECT_EQ(scalar(*m_db, "SELECT quote(RelationID) || ' ' || HebDay || ' ' || HebMonth FROM Yortzite").toString(),
        "4 9 3");
}

// A father's or mother's memorial day whose stored name is Null, blank or empty, opened from its list as
// the list opens it (exec()) and saved without touching its name box: the row stays as stored, where
// the save wrote the parent's name over a Null and Null over a blank one. A name box the user empties
// takes the parent's name as before.
TEST_F(MembersWidgetTest, AnUnchangedSaveOfAMemorialDayLeavesItsNameAsStored)
{
    const long long m = addMember({ { "FatherName", "Oscar " }, { "MotherName", "Rivka" } });
    const double civil = 21326.0; // 21.5.1958, 2 Sivan 5718
    const struct
    {
        const char* what;
        int relation;
        QVariant stored;
        bool emptied; // the user empties the box
        QString expected; // quote(Comment) after the save; empty: the row as stored
    } cases[] = {
        { "a father's day, Null", 0, QVariant(), false, {} },
        { "a father's day, blank", 0, QString("  "), false, {} },
        { "a father's day, empty", 0, QString(""), false, {} },
        { "a mother's day, Null", 1, QVariant(), false, {} },
        { "a father's day, the box emptied", 0, QString("Yosef"), true, "'Oscar '" },
        { "a mother's day, the box emptied", 1, QString("Yosef"), true, "'Rivka'" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const long long id = storeOnlyDay(*m_db, { m, c.relation, civil, 2, 3, 5718, c.stored });
        const QString before = testsupport::storedRow(*m_db, "Yortzite", "YortziteID", id);
        EXPECT_TRUE(editFirstDayWith(context(), m, m_prompts, [&](frmNewYorzite& editor) {
            if (c.emptied) {
                EXPECT_TRUE(testsupport::typeOver(editor.nameBox(), QString()));
            }
        }));
        EXPECT_TRUE(m_prompts.isEmpty()) << m_prompts.join(" | ").toStdString();
        if (c.expected.isEmpty())
            EXPECT_EQ(testsupport::storedRow(*m_db, "Yortzite", "YortziteID", id).toStdString(), before.toStdString());
        else
            EXPECT_EQ(scalar(*m_db, QString("SELECT quote(Comment) FROM Yortzite WHERE YortziteID=%1").arg(id))
                          .toString()
                          .toStdString(),
                c.expected.toStdString());
    }
}

// A private event opened in the private events window, run as its caller runs it (exec()), by
// selecting it: a stored Hebrew day that is not its civil date's (9 Sivan 5718 beside 21.5.1958, which
// is 2 Sivan) is the day the event is kept on and the list shows, so the date box shows that day and
// the notice names the stored date, as the memorial day editor does; an update that changes only the
// description leaves the date and its Hebrew columns as stored (Null ones too), where it wrote the
// date's Hebrew day over them. A date the user changes is stored with its own Hebrew day.
TEST_F(MembersWidgetTest, AnUpdateOfAPrivateEventThatLeavesItsDateLeavesItsHebrewDayAsStored)
{
    const long long m = addMember({});
    const double civil = 21326.0; // 21.5.1958, 2 Sivan 5718; 3 Sivan after nightfall
    const double evening = civil + 23 / 24.0;
    const QString date = mdlParashot::GetResString(3168);
    const struct
    {
        const char* what;
        double stored;
        QVariantList hebrew; // day, month, year
        QDate shown; // the day the date box shows
        QStringList told;
        const char* changed; // the Hebrew day stored with 1.6.2020 chosen: the 9th of Sivan, the 10th after nightfall
    } cases[] = {
        { "a Hebrew day that is not the civil date's", civil, { 9, 3, 5718 }, QDate(1958, 5, 28),
            { keptLine(date, mdlDB::storedValueText(db::fromSerial(civil))) }, "9 3 5780" },
        { "the civil date's Hebrew day", civil, { 2, 3, 5718 }, QDate(1958, 5, 21), {}, "9 3 5780" },
        { "after nightfall, the evening's Hebrew day", evening, { 3, 3, 5718 }, QDate(1958, 5, 21), {}, "10 3 5780" },
        // The stored Hebrew day is shown as the day it is, before nightfall.
        { "after nightfall, another Hebrew day", evening, { 9, 3, 5718 }, QDate(1958, 5, 28),
            { keptLine(date, mdlDB::storedValueText(db::fromSerial(evening))) }, "9 3 5780" },
        { "Null Hebrew columns", civil, { QVariant(), QVariant(), QVariant() }, QDate(1958, 5, 21), {}, "9 3 5780" },
    };
    for (const auto& c : cases) {
        for (const bool changeDate : { false, true }) {
            SCOPED_TRACE(std::string(c.what) + (changeDate ? ", the date changed" : ", the description changed"));
            const long long id
                = storeOnlyDay(*m_db, { m, 20, c.stored, c.hebrew[0], c.hebrew[1], c.hebrew[2], "Siyum" });
            const QString before = testsupport::storedRow(*m_db, "Yortzite", "YortziteID", id);
            frmPriveteEvent events(context());
            events.SetMember(m, "Katz");
            QDate shown;
            QTimer::singleShot(0, &events, [&] {
                m_prompts.clear(); // the list's own notice of a row without a day
                const QList<QListWidgetItem*> found = events.eventList()->findItems("Siyum", Qt::MatchContains);
                if (found.size() != 1)
                    return events.reject();
                events.eventList()->setCurrentItem(found[0]);
                shown = events.eventDate()->date();
                if (!changeDate && c.told.size() == 1 && c.stored == civil)
                    screenshot(events, QStringLiteral("private-event-kept-hebrew-day"));
                if (changeDate) {
                    events.eventDate()->setDate(QDate(2020, 6, 1));
                } else {
                    events.description()->setFocus();
                    QTest::keyClick(events.description(), Qt::Key_End);
                    QTest::keyClicks(events.description(), " 2");
                }
                QTest::mouseClick(events.updateButton(), Qt::LeftButton);
                events.reject();
            });
            events.exec();
            EXPECT_EQ(shown, c.shown);
            EXPECT_EQ(m_prompts.join(" | ").toStdString(), c.told.isEmpty() ? "" : keptNotice(c.told));
            if (!changeDate && c.told.size() == 1 && c.stored == civil && m_prompts.size() == 1)
                screenshotMessage(m_prompts[0], mdlGUI::MsgBoxRtlFlags(mdlGUI::vbExclamation),
                    mdlParashot::GetResString(11), "private-event-kept-hebrew-day-notice");
            if (changeDate) {
                EXPECT_EQ(
                    members::dateFromVariant(cell("Yortzite", "YDate", "YortziteID", id)).date(), QDate(2020, 6, 1));
                EXPECT_EQ(scalar(*m_db, "SELECT HebDay || ' ' || HebMonth || ' ' || HebYear FROM Yortzite").toString(),
                    c.changed);
            } else {
                EXPECT_EQ(cell("Yortzite", "Comment", "YortziteID", id).toString(), "Siyum 2");
                const auto others = [](const QString& row) {
                    QStringList columns = row.split(u'|');
                    columns.removeIf([](const QString& column) { return column.startsWith("Comment="); });
                    return columns.join(u'|').toStdString();
                };
                EXPECT_EQ(others(testsupport::storedRow(*m_db, "Yortzite", "YortziteID", id)), others(before));
            }
        }
    }
}

// A private event whose stored description has blanks around it, is blank or Null, selected in the
// private events window run as its caller runs it (exec()) and updated without a change to its box:
// the row stays as stored, where the update trimmed the description (or wrote the default text over a
// blank one). A description the user types is trimmed as before.
TEST_F(MembersWidgetTest, AnUpdateThatLeavesAPrivateEventsDescriptionLeavesItAsStored)
{
    const long long m = addMember({});
    const double civil = 21326.0; // 21.5.1958, 2 Sivan 5718
    const struct
    {
        const char* what;
        QVariant stored;
        QString typed; // none: the box left as shown
        QVariant expected; // none: the row as stored
    } cases[] = {
        { "blanks around it", QString(" בר מצווה "), QString(), QVariant() },
        { "blanks alone", QString("  "), QString(), QVariant() },
        { "Null", QVariant(), QString(), QVariant() },
        { "a description typed with blanks", QString(" בר מצווה "), QString(" Siyum "), QString("Siyum") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        execute(*m_db, "DELETE FROM Yortzite");
        const long long id = storeOnlyDay(*m_db, { m, 20, civil, 2, 3, 5718, c.stored });
        const QString before = testsupport::storedRow(*m_db, "Yortzite", "YortziteID", id);
        frmPriveteEvent events(context());
        events.SetMember(m, "Katz");
        bool selected = false;
        QTimer::singleShot(0, &events, [&] {
            m_prompts.clear();
            if (events.eventList()->count() < 1)
                return events.reject();
            for (int i = 0; i < events.eventList()->count(); ++i)
                if (events.eventList()->item(i)->data(Qt::UserRole).toLongLong() == id)
                    events.eventList()->setCurrentItem(events.eventList()->item(i));
            selected = events.eventList()->currentItem() != nullptr;
            if (!c.typed.isEmpty()) {
                events.description()->setFocus();
                events.description()->selectAll();
                QTest::keyClicks(events.description(), c.typed);
            }
            QTest::mouseClick(events.updateButton(), Qt::LeftButton);
            events.reject();
        });
        events.exec();
        EXPECT_TRUE(selected);
        EXPECT_TRUE(m_prompts.isEmpty()) << m_prompts.join(" | ").toStdString();
        if (c.expected.isValid())
            EXPECT_EQ(cell("Yortzite", "Comment", "YortziteID", id).toString().toStdString(),
                c.expected.toString().toStdString());
        else
            EXPECT_EQ(testsupport::storedRow(*m_db, "Yortzite", "YortziteID", id).toStdString(), before.toStdString());
    }
}

// A date typed into the date box of the memorial day editor or of the private events that names no
// date the box takes (the 30th of February, year 0, a five-digit year): the OK or Add the user clicks
// stores nothing, the box shows its date again and one notice names the field and the text, where the
// box showed the text and the click stored the date the box had before.
TEST_F(MembersWidgetTest, ADateTypedThatTheBoxDoesNotTakeIsToldAndNothingIsStored)
{
    const long long m = addMember({ { "FatherName", "Yosef" } });
    for (const char* typed : { "30.2.2020", "1.1.0", "1.1.99999" }) {
        SCOPED_TRACE(typed);
        execute(*m_db, "DELETE FROM Yortzite");
        m_prompts.clear();
        frmYortzite days(context());
        days.SetMember(m, "Katz");
        QString before, after;
        bool stillOpen = false;
        days.runEditor = [&](frmNewYorzite& editor) {
            QTimer::singleShot(0, &editor, [&] {
                QDateTimeEdit* box = editor.datePicker()->civilDateEdit();
                box->setDisplayFormat("d.M.yyyy");
                before = box->text();
                editor.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
                box->setFocus();
                EXPECT_TRUE(box->hasFocus());
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(box, typed);
                if (QString(typed) == "1.1.0")
                    screenshot(editor, QStringLiteral("memorial-day-typed-date-not-taken-typed"));
                QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
                QApplication::processEvents();
                stillOpen = editor.isVisible();
                after = box->text();
                editor.reject();
            });
            editor.exec();
        };
        days.show();
        days.add();
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(after, before);
        EXPECT_EQ(scalar(*m_db, "SELECT COUNT(*) FROM Yortzite").toInt(), 0);
        ASSERT_EQ(m_prompts.size(), 1) << m_prompts.join(" | ").toStdString();
        EXPECT_TRUE(m_prompts[0].startsWith(mdlParashot::GetResString(1534).chopped(1))) << m_prompts[0].toStdString();
        EXPECT_TRUE(m_prompts[0].contains(typed)) << m_prompts[0].toStdString();
        if (QString(typed) == "1.1.0")
            screenshotMessage(m_prompts[0], mdlGUI::MsgBoxRtlFlags(mdlGUI::vbExclamation),
                mdlParashot::GetResString(11), "memorial-day-typed-date-not-taken");
    }

    // The private events: Add clicked at once after the text.
    m_prompts.clear();
    frmPriveteEvent events(context());
    events.SetMember(m, "Katz");
    QTimer::singleShot(0, &events, [&] {
        QDateTimeEdit* box = events.eventDate();
        box->setDisplayFormat("d.M.yyyy");
        events.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&events));
        box->setFocus();
        EXPECT_TRUE(box->hasFocus());
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, "1.1.0");
        QTest::mouseClick(events.addButton(), Qt::LeftButton);
        QApplication::processEvents();
        events.reject();
    });
    events.exec();
    EXPECT_EQ(scalar(*m_db, "SELECT COUNT(*) FROM Yortzite").toInt(), 0);
    ASSERT_EQ(m_prompts.size(), 1) << m_prompts.join(" | ").toStdString();
    EXPECT_TRUE(m_prompts[0].startsWith(mdlParashot::GetResString(3168))) << m_prompts[0].toStdString();
    EXPECT_TRUE(m_prompts[0].contains("1.1.0")) << m_prompts[0].toStdString();
}

// The Hebrew date picker of the memorial day editor, run as the memorial days run it (exec()), offers
// only the Hebrew days whose civil day its date box takes: the year arrows, held, stop at the years of
// the box's first and last days, a day or month past them is offered disabled, and one chosen all the
// same is told and not taken, the parts showing the date held again; the OK stores the day shown.
// The arrows ran to years whose days the box could not show, and the OK stored a day never shown.
TEST_F(MembersWidgetTest, TheHebrewDatePickerOffersOnlyTheDaysItsDateBoxTakes)
{
    const long long m = addMember({ { "FatherName", "Yosef" } });
    // The Hebrew day of a civil day, as the picker reads a day before nightfall.
    const auto hebrewOf = [](const QDate& day) {
        Vemora cal(g_bInIsrael);
        cal.SetCivilDate(day.day(), day.month(), day.year());
        return std::array<int, 3> { cal.HebrewDay(), cal.HebrewMonth(), cal.HebrewYear() };
    };
    const auto choose = [](QComboBox* combo, int index) {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    };
    for (const bool up : { true, false }) {
        SCOPED_TRACE(up ? "the last day" : "the first day");
        execute(*m_db, "DELETE FROM Yortzite");
        m_prompts.clear();
        frmYortzite days(context());
        days.SetMember(m, "Katz");
        QDate end, shownAfterRefusal, shownAtOk;
        std::array<int, 3> beyond {}, heldAtOk {};
        int yearReached = 0;
        bool beyondOffered = true;
        days.runEditor = [&](frmNewYorzite& editor) {
            QTimer::singleShot(0, &editor, [&] {
                HebDatePicker* picker = editor.datePicker();
                QDateTimeEdit* box = picker->civilDateEdit();
                picker->Initialize(QDateTime(QDate(2025, 1, 1), QTime(0, 0))); // 1 Tevet 5785
                end = up ? box->maximumDate() : box->minimumDate();
                beyond = hebrewOf(end.addDays(up ? 1 : -1));
                UpDown* year = picker->yearUpDown();
                for (int i = 0; i < 400; ++i)
                    (up ? year->upButton() : year->downButton())->click();
                yearReached = picker->HebYearID();
                // The month of the day beyond, on a day the box takes, then the day beyond itself.
                const std::array<int, 3> inside = hebrewOf(end);
                choose(picker->dayCombo(), inside[0] - 1);
                choose(picker->monthCombo(), inside[1] - 1);
                EXPECT_TRUE(m_prompts.isEmpty()) << m_prompts.join(" | ").toStdString();
                const QDate before = box->date();
                QComboBox* list = beyond[1] == inside[1] ? picker->dayCombo() : picker->monthCombo();
                const int at = (beyond[1] == inside[1] ? beyond[0] : beyond[1]) - 1;
                auto* model = qobject_cast<QStandardItemModel*>(list->model());
                beyondOffered = model && model->item(at)->isEnabled();
                choose(list, at);
                shownAfterRefusal = box->date();
                EXPECT_EQ(before, end);
                if (up)
                    screenshot(editor, QStringLiteral("memorial-day-picker-at-its-last-day"));
                heldAtOk = { picker->HebDayID(), picker->HebMonthID(), picker->HebYearID() };
                shownAtOk = box->date();
                QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
                if (editor.isVisible())
                    editor.reject();
            });
            editor.exec();
        };
        days.show();
        days.add();
        EXPECT_EQ(yearReached, hebrewOf(end)[2]);
        EXPECT_FALSE(beyondOffered);
        ASSERT_EQ(m_prompts.size(), 1) << m_prompts.join(" | ").toStdString();
        EXPECT_EQ(m_prompts[0].toStdString(),
            mdlGUI::UserText(4670)
                .arg(1, db::shortDateText(end.addDays(up ? 1 : -1)))
                .arg(2, db::shortDateText(QDate(1752, 9, 14)))
                .arg(3, db::shortDateText(QDate(2239, 9, 1)))
                .arg(4, db::shortDateText(end))
                .text()
                .toStdString());
        if (up)
            screenshotMessage(m_prompts[0], mdlGUI::MsgBoxRtlFlags(mdlGUI::vbExclamation),
                mdlParashot::GetResString(11), "memorial-day-picker-day-beyond-the-box");
        EXPECT_EQ(shownAfterRefusal, end);
        EXPECT_EQ(heldAtOk, hebrewOf(end));
        EXPECT_EQ(members::dateFromVariant(scalar(*m_db, "SELECT YDate FROM Yortzite")).date(), shownAtOk);
        EXPECT_EQ(scalar(*m_db, "SELECT HebDay FROM Yortzite").toInt(), heldAtOk[0]);
        EXPECT_EQ(scalar(*m_db, "SELECT HebYear FROM Yortzite").toInt(), heldAtOk[2]);
    }
}

// A member's memorial days and private events, run as the members list runs them (exec(), titled
// with the name as the list gives it), for a member whose stored family name is 5,000 letters (its
// column holds 30): the window is no wider than the screen and its buttons are on it, where the
// heading that names the member made it 32,767 pixels wide; the heading shows the name cut, with the
// whole of it in its tool tip. A short name is shown whole.
TEST_F(MembersWidgetTest, AMembersLongStoredNameLeavesHerWindowsOnTheScreen)
{
    const QString family = QStringLiteral("Abcdefghij").repeated(500);
    const long long longName = addMember({ { "Family", family }, { "FirstName", "Sara" } });
    const long long shortName = addMember({ { "Family", "Katz" }, { "FirstName", "Sara" } });
    const auto titleOf = [](const QString& name, long long id) {
        return name + QStringLiteral(" Sara [") + QString::number(id) + QLatin1Char(']');
    };
    const auto headingOf = [](const QWidget& window, const QString& name) -> const QLabel* {
        for (const QLabel* label : window.findChildren<QLabel*>())
            if (label->toolTip().contains(name) || label->text().contains(name.left(10)))
                return label;
        return nullptr;
    };
    const std::function<void(QDialog&, const QString&, const QString&, bool)> check
        = [&](QDialog& window, const QString& name, const QString& title, bool cut) {
              bool shown = false;
              QTimer::singleShot(0, &window, [&] {
                  shown = true;
                  QApplication::processEvents();
                  EXPECT_TRUE(testsupport::offScreenParts(window).isEmpty())
                      << testsupport::offScreenParts(window).join(" | ").toStdString();
                  EXPECT_LE(window.width(), 1000);
                  const QLabel* heading = headingOf(window, name);
                  ASSERT_NE(heading, nullptr);
                  EXPECT_LE(heading->fontMetrics().horizontalAdvance(heading->text()), heading->width());
                  if (cut) {
                      EXPECT_TRUE(heading->text().endsWith(QChar(0x2026))) << heading->text().toStdString();
                      EXPECT_TRUE(heading->toolTip().contains(name));
                      screenshot(window, window.objectName() + QStringLiteral("-long-stored-name"));
                  } else {
                      EXPECT_TRUE(heading->text().endsWith(title)) << heading->text().toStdString();
                      EXPECT_TRUE(heading->toolTip().isEmpty());
                  }
                  window.reject();
              });
              window.exec();
              EXPECT_TRUE(shown);
          };
    for (const auto& [id, name] : { std::pair { longName, family }, std::pair { shortName, QStringLiteral("Katz") } }) {
        SCOPED_TRACE(name.left(20).toStdString());
        frmYortzite days(context());
        days.SetMember(id, titleOf(name, id));
        check(days, name, titleOf(name, id), name == family);
        frmPriveteEvent events(context());
        events.SetMember(id, titleOf(name, id));
        check(events, name, titleOf(name, id), name == family);
    }
}
