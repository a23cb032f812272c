#include "candidatesfixture.h"
#include "core/dictionary.h"
#include "honours/frmmemberaliyot.h"
#include "honours/frmmngaliyotforall.h"
#include "honours/honourdialogs.h"
#include "honours/honourfilters.h"
#include "platform/db/jetdate.h"
#include "tests/support/application.h"
#include "tests/support/filterterms.h"
#include "tests/support/fulldisk.h"
#include "tests/support/gridclick.h"
#include "tests/support/pipepartner.h"
#include "tests/support/scriptedmsgbox.h"
#include "tests/support/typeover.h"
#include "tests/support/usersigns.h"
#include "tests/support/writeprotection.h"
#include "tests/ui/screenshot.h"
#include "ui/datectl/updown.h"
#include "ui/gridcontrol.h"
#include "ui/parashot/parashotcombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "tests/support/testconf.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include <sys/stat.h>

using honours::HonoursEnv;

namespace {

// The value of the first condition on the field that passes the test; empty when there is none.
QString valueOf(
    const mdlDB::Filter& f, const QString& field, const std::function<bool(const mdlDB::FilterCondition&)>& test = {})
{
    const mdlDB::FilterCondition* c = f.find(field, test);
    return c ? valueNotation(c->value) : QString();
}

} // namespace

class HonourWindows : public HonoursDb
{
protected:
    static void SetUpTestSuite()
    {
        HonoursDb::SetUpTestSuite();
        testsupport::ensureApp();
    }
    void SetUp() override
    {
        HonoursDb::SetUp();
        gblnRTL = true;
        // The honours list shows every column but the record number.
        m_conf->m_oAliotSelCol = ColumnList::fromText(QStringLiteral("1,2,3,4,5,6"));
        m_conf->m_oAliotAvCol = ColumnList::fromText(QStringLiteral("0"));
        m_env.emplace(*m_conf, *gdbMain);
        env().today = [this] { return m_today; };
        env().openHelp = [this](const QString& address) { m_help << address; };
        m_levi = member("Levi");
        m_dan = member("Dan");
    }
    int honours(const QString& where = QStringLiteral("1=1"))
    {
        return mdlDB::GetLongFromSql(*gdbMain, QStringLiteral("Select Count(*) from AliyotMgmt where ") + where);
    }
    // The honours list, shown, with one honour of Levi's (5785, portion 10) whose row the
    // assignments (the text of an Update's Set) then changed.
    std::unique_ptr<frmMngAliyotForAll> listOfOneHonour(const QString& assignments, const QVariantList& params = {})
    {
        gdbMain->Execute(QStringLiteral("Delete * from AliyotMgmt"));
        aliya(m_levi, 5785, 10);
        gdbMain->Execute(QStringLiteral("Update AliyotMgmt Set ") + assignments, params);
        auto list = std::make_unique<frmMngAliyotForAll>(env());
        list->LoadData(false);
        list->resize(900, 300);
        list->show();
        EXPECT_EQ(list->rowCount(), 1);
        return list;
    }
    static void choose(QComboBox* combo, int data) { combo->setCurrentIndex(combo->findData(data)); }
    static QString T(int id) { return mdlParashot::GetResString(id); }
    // The only honour's member, reading, year, type, date and comment, each as SQL quotes its stored
    // value (its kind shown as well).
    static QString storedHonourKeys()
    {
        return gdbMain
            ->lookup(QStringLiteral(
                "SELECT quote(MemberID) || '|' || quote(ParashaID) || '|' || quote(AliyaYear) || "
                "'|' || quote(AliyaTypeID) || '|' || quote(AliyaDate) || '|' || quote(Comment) FROM AliyotMgmt"))
            .value_or(QVariant())
            .toString();
    }

    QDate m_today { 2025, 1, 6 }; // a Monday: the Shabbat just past is 4 January 2025
    testsupport::TestConf m_conf; // what the windows are given
    // What the windows are given: the configuration and the main database, made for each test.
    HonoursEnv& env() { return *m_env; }
    std::optional<HonoursEnv> m_env;
    QStringList m_help;
    int m_levi = 0, m_dan = 0;
};

// Dialogs without a title of their own carry the program's Hebrew name, not the toolkit's fallback to
// the program's Latin name.
TEST_F(HonourWindows, DialogsAreTitledWithTheProgramsHebrewName)
{
    frmAddAliya aliya(env());
    frmAddKibud honour(env());
    frmEditAliaOrKibud edit(env());
    frmMemberAliyot memberHonours(env());
    mdlDB::Filter edited;
    frmFilterAliyotAndHonor filter(env(), edited);
    frmFilterAliyotPret candidates(env(), edited);
    frmFilterYearlyParashiot yearly(env(), edited);
    for (QDialog* dialog :
        std::initializer_list<QDialog*> { &aliya, &honour, &edit, &memberHonours, &filter, &candidates, &yearly }) {
        dialog->show();
        EXPECT_EQ(dialog->windowTitle(), mdlParashot::GetResString(11)) << dialog->objectName().toStdString();
        EXPECT_FALSE(dialog->windowTitle().isEmpty());
        dialog->hide();
    }
}

// The group boxes of the honours filters, each dialog run by its exec() in the right-to-left window,
// stand clear of both edges of the window: their captions, which begin at the right, are shown whole.
TEST_F(HonourWindows, TheFiltersGroupBoxesStandClearOfTheWindowsEdges)
{
    mdlDB::Filter edited;
    frmFilterAliyotAndHonor filter(env(), edited);
    frmFilterAliyotPret candidates(env(), edited);
    frmFilterYearlyParashiot yearly(env(), edited);
    for (QDialog* dialog : std::initializer_list<QDialog*> { &filter, &candidates, &yearly }) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        QStringList atTheEdge;
        QTimer::singleShot(0, dialog, [&] {
            for (const QGroupBox* box : dialog->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
                if (box->isVisible() && (box->x() < 3 || box->geometry().right() > dialog->width() - 4))
                    atTheEdge << QStringLiteral("%1 (%2 to %3 of %4)")
                                     .arg(box->title())
                                     .arg(box->x())
                                     .arg(box->geometry().right())
                                     .arg(dialog->width());
            screenshot(*dialog, dialog->objectName() + QStringLiteral("-groups"));
            dialog->reject();
        });
        dialog->exec();
        EXPECT_TRUE(atTheEdge.isEmpty()) << atTheEdge.join(u'|').toStdString();
    }
}

// The add dialog opens on the year and portion of the Shabbat just past, refuses a missing member
// and stores the honour with the reading's date.
TEST_F(HonourWindows, AddAliyaStoresTheHonourOfTheChosenReading)
{
    frmAddAliya dialog(env());
    dialog.show();
    const QDate shabbat(2025, 1, 4);
    EXPECT_EQ(dialog.UpDownYear()->value(), hebYearOf(shabbat));
    EXPECT_EQ(dialog.cboSedra()->currentData().toInt(), portionOn(shabbat));

    dialog.cmdSave()->click();
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages.last(), mdlParashot::GetResString(1950));
    EXPECT_TRUE(dialog.isVisible());

    choose(dialog.cboMembers(), m_levi);
    choose(dialog.cboType(), 0);
    dialog.cmdSave()->click();
    EXPECT_TRUE(dialog.m_bIsChanged);
    EXPECT_FALSE(dialog.isVisible());
    db::Recordset row = gdbMain->OpenSnapshot(QStringLiteral("Select * from AliyotMgmt"));
    ASSERT_EQ(row.RecordCount(), 1);
    EXPECT_EQ(row.value("MemberID").toInt(), m_levi);
    EXPECT_EQ(row.value("AliyaTypeID").toInt(), 0);
    EXPECT_EQ(row.value("AliyaDate").toDateTime().date(), shabbat);
    EXPECT_EQ(row.value("Comment").toString(),
        mdlParashot::GetResString(1100) + QLatin1Char(',') + dialog.cboSedra()->currentText());
}

// A member whose stored family head is no whole number (a text, a number beyond one) is chosen in an
// add dialog like any member without a head: nothing is told, the pledge cannot go to a head, and the
// honour is stored.
TEST_F(HonourWindows, AStoredFamilyHeadThatIsNoNumberNamesNoHead)
{
    for (const char* stored : { "'abc'", "5000000000" }) {
        SCOPED_TRACE(stored);
        gdbMain->Execute(QStringLiteral("Delete * from AliyotMgmt"));
        gdbMain->Execute(QStringLiteral("Update Members Set FatherID=%1 Where MemberID=?").arg(stored), { m_levi });
        m_messages.clear();
        frmAddKibud dialog(env());
        dialog.show();
        choose(dialog.cboMembers(), m_levi);
        EXPECT_FALSE(dialog.checkCommitFH()->isEnabled());
        choose(dialog.cboType(), 10);
        dialog.cmdSave()->click();
        EXPECT_EQ(m_messages.join(u'|').toStdString(), "");
        EXPECT_EQ(honours(QStringLiteral("MemberID=%1").arg(m_levi)), 1);
    }
}

// The pledge of an honour is read as every amount is, in the user's locale: a group separator only
// between groups of three digits. Run under each locale the program meets.
TEST_F(HonourWindows, APledgeIsReadAsWrittenUnderTheUsersLocale)
{
    using testsupport::inUsersSigns;
    Dictionary openYears;
    env().lockedYears = &openYears;
    frmAddAliya dialog(env());
    dialog.show();
    choose(dialog.cboMembers(), m_levi);
    choose(dialog.cboType(), 0);
    for (const char* misgrouped : { "12,34", "1,2,3,4" }) {
        m_messages.clear();
        dialog.txtAmount()->setText(inUsersSigns(misgrouped));
        dialog.cmdSave()->click();
        ASSERT_EQ(m_messages.size(), 1) << misgrouped;
        EXPECT_TRUE(m_messages[0].startsWith(mdlParashot::GetResString(1968).left(10))) << misgrouped;
        EXPECT_TRUE(dialog.isVisible());
    }
    m_messages.clear();
    m_boxes.answers = { mdlGUI::vbYes }; // the pledge is wanted
    dialog.txtAmount()->setText(inUsersSigns("1,234.5"));
    dialog.cmdSave()->click();
    EXPECT_EQ(m_messages, QStringList { mdlParashot::GetResString(2522) });
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(honours(), 1);
    db::Recordset pledge = gdbMain->OpenSnapshot(QStringLiteral("Select * from Accountancy"));
    ASSERT_EQ(pledge.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(pledge.value("Amount").toDouble(), 1234.5);
}

// The add loop of the honours list carries year and reading to the next dialog; closing without
// saving ends it. Edit and delete work on the focused row.
TEST_F(HonourWindows, ListAddLoopEditAndDelete)
{
    frmMngAliyotForAll list(env());
    list.LoadData(false);
    EXPECT_FALSE(list.isCommandEnabled(CommandID::ID_ALYIOT_EDITALIA));
    EXPECT_TRUE(list.isCommandEnabled(CommandID::ID_ALYIOT_ADDALIA));

    int showing = 0;
    int secondYear = 0, secondFestival = -1, chosenFestival = -1;
    list.runDialog = [&](QDialog& d) {
        auto& add = static_cast<frmAddHonour&>(d);
        add.show();
        ++showing;
        if (showing == 1) {
            add.UpDownYear()->setValue(5785);
            add.lblMoed()->click();
            // The first entry of the second festival of the list (the days of one festival share it).
            QComboBox* festivals = add.cboMoed();
            for (int i = 1; i < festivals->count() && chosenFestival < 0; ++i)
                if (festivals->itemData(i) != festivals->itemData(0))
                    chosenFestival = i;
            festivals->setCurrentIndex(chosenFestival);
            choose(add.cboMembers(), m_dan);
            add.cboType()->setCurrentIndex(3);
            add.cmdSave()->click();
        } else {
            secondYear = add.UpDownYear()->value();
            secondFestival = add.lblMoed()->isChecked() ? add.cboMoed()->currentIndex() : -1;
            add.cmdBack()->click();
        }
        return d.result();
    };
    list.executeCommand(CommandID::ID_ALYIOT_ADDHONOR);
    EXPECT_EQ(showing, 2);
    EXPECT_EQ(secondYear, 5785);
    EXPECT_EQ(secondFestival, chosenFestival);
    EXPECT_EQ(honours("MemberID=" + QString::number(m_dan)), 1);
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_TRUE(list.isCommandEnabled(CommandID::ID_ALYIOT_EDITALIA));

    // Edit the honour: a new comment is stored and its date kept for the festival entry.
    list.runDialog = [&](QDialog& d) {
        auto& edit = static_cast<frmEditAliaOrKibud&>(d);
        edit.show();
        EXPECT_TRUE(edit.lblMoed()->isChecked());
        EXPECT_EQ(edit.cboMoed()->currentIndex(), chosenFestival);
        edit.txtComment()->setText(QStringLiteral("new comment"));
        edit.cmdSave()->click();
        return d.result();
    };
    list.executeCommand(CommandID::ID_ALYIOT_EDITALIA);
    EXPECT_EQ(
        mdlDB::GetLongFromSql(*gdbMain, QStringLiteral("Select Count(*) from AliyotMgmt where Comment='new comment'")),
        1);

    // Delete asks first; the default answer of that box is No.
    list.executeCommand(CommandID::ID_ALYIOT_REMOVEALIA);
    EXPECT_EQ(honours(), 1);
    m_boxes.unscripted = mdlGUI::vbYes;
    list.executeCommand(CommandID::ID_ALYIOT_REMOVEALIA);
    EXPECT_EQ(honours(), 0);
    EXPECT_EQ(list.rowCount(), 0);
}

// The add loop of the honours list, run as the list runs it (exec()), with the comment box left
// untouched: each honour and its pledge get the comment built from their own type and reading, not
// the one built for the honour before. A comment the user typed is the user's: it is stored as
// typed, and kept for the next honour.
TEST_F(HonourWindows, EachHonourOfTheAddLoopBuildsItsOwnDefaultComment)
{
    Dictionary openYears;
    env().lockedYears = &openYears;
    m_boxes.unscripted = mdlGUI::vbYes; // every pledge is wanted
    frmMngAliyotForAll list(env());
    list.LoadData(false);
    QStringList expected;
    const auto fill = [&](frmAddHonour& add, int member, int type, const char* amount) {
        choose(add.cboMembers(), member);
        choose(add.cboType(), type);
        add.txtAmount()->setText(QString::fromLatin1(amount));
    };
    std::deque<std::function<void(frmAddHonour&)>> showings {
        [&](frmAddHonour& add) {
            fill(add, m_levi, 10, "50"); // opening the ark
            expected << add.cboType()->currentText() + u',' + add.cboSedra()->currentText();
            add.cmdSave()->click();
        },
        [&](frmAddHonour& add) {
            fill(add, m_dan, 11, "30"); // raising the scroll, the comment box untouched
            EXPECT_EQ(add.txtComment()->text(), QString());
            screenshot(add, "add-kibud-next-honour");
            add.cboSedra()->setCurrentIndex(add.cboSedra()->currentIndex() + 1);
            expected << add.cboType()->currentText() + u',' + add.cboSedra()->currentText();
            add.cmdSave()->click();
        },
        [&](frmAddHonour& add) {
            fill(add, m_levi, 12, "");
            QTest::keyClicks(add.txtComment(), QStringLiteral("own words"));
            expected << QStringLiteral("own words");
            add.cmdSave()->click();
        },
        [&](frmAddHonour& add) {
            fill(add, m_dan, 13, "20");
            EXPECT_EQ(add.txtComment()->text(), QStringLiteral("own words"));
            expected << QStringLiteral("own words");
            add.cmdSave()->click();
        },
        [&](frmAddHonour& add) { add.cmdBack()->click(); },
    };
    std::function<void(int)> answerShowing = [&](int tries) {
        auto* add = qobject_cast<frmAddHonour*>(QApplication::activeModalWidget());
        if (add && add->isVisible()) {
            const auto step = showings.front();
            showings.pop_front();
            step(*add);
        }
        if (!showings.empty() && tries > 0)
            QTimer::singleShot(10, qApp, [&answerShowing, tries] { answerShowing(tries - 1); });
    };
    QTimer::singleShot(0, qApp, [&answerShowing] { answerShowing(500); });
    list.executeCommand(CommandID::ID_ALYIOT_ADDHONOR);
    EXPECT_TRUE(showings.empty());

    QStringList honourComments, pledgeComments;
    for (db::Recordset rs
         = gdbMain->OpenSnapshot(QStringLiteral("Select Comment from AliyotMgmt Order By AliyotMgmtID"));
         !rs.Eof(); rs.MoveNext())
        honourComments << rs.value(0).toString();
    for (db::Recordset rs
         = gdbMain->OpenSnapshot(QStringLiteral("Select Comment from Accountancy Order By AccountancyID"));
         !rs.Eof(); rs.MoveNext())
        pledgeComments << rs.value(0).toString();
    EXPECT_EQ(honourComments.join(u'|').toStdString(), expected.join(u'|').toStdString());
    EXPECT_EQ(pledgeComments.join(u'|').toStdString(),
        (QStringList { expected[0], expected[1], expected[3] }).join(u'|').toStdString());
}

// A stored comment longer than its box (written by another program) is shown whole by the honour
// editor and stays whole through a save that did not edit it; the editor runs as the list runs it.
TEST_F(HonourWindows, AStoredCommentLongerThanItsBoxIsShownAndKeptWhole)
{
    aliya(m_levi, 5785, 10);
    const QString comment = QStringLiteral("עלייה לתורה לכבוד שמחת בר המצווה של הבן ").repeated(3).trimmed();
    ASSERT_GT(comment.size(), 100);
    gdbMain->Execute(QStringLiteral("Update AliyotMgmt Set Comment=?"), { comment });
    frmMngAliyotForAll list(env());
    list.LoadData(false);
    ASSERT_EQ(list.rowCount(), 1);
    QString shown;
    QTimer::singleShot(0, qApp, [&] {
        auto* edit = qobject_cast<frmEditAliaOrKibud*>(QApplication::activeModalWidget());
        ASSERT_NE(edit, nullptr);
        shown = edit->txtComment()->text();
        screenshot(*edit, "honour-editor-long-stored-comment");
        edit->cmdSave()->click();
        if (edit->isVisible())
            edit->reject();
    });
    list.executeCommand(CommandID::ID_ALYIOT_EDITALIA);
    EXPECT_EQ(m_messages.join(u'|').toStdString(), "") << "the honour was saved";
    EXPECT_EQ(shown.toStdString(), comment.toStdString());
    db::Recordset stored = gdbMain->OpenSnapshot(QStringLiteral("Select Comment from AliyotMgmt"));
    ASSERT_FALSE(stored.Eof());
    EXPECT_EQ(stored.value(0).toString().toStdString(), comment.toStdString());
}

// A comment stored blank (Null or empty) stays as stored through an OK of the editor that changed
// nothing, where the OK wrote the default comment in its place; the default is still built where the
// user changes the type, and where the user empties a comment.
TEST_F(HonourWindows, AnUnchangedOkOfTheEditorKeepsABlankCommentAsStored)
{
    const struct
    {
        const char* name;
        QVariant stored;
        bool changeType, emptyBox, defaultBuilt;
    } cases[] = {
        { "a Null comment, nothing changed", QVariant(), false, false, false },
        { "an empty comment, nothing changed", QString(""), false, false, false },
        { "a Null comment, the type changed", QVariant(), true, false, true },
        { "a comment the user empties", QStringLiteral("words"), false, true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        const auto list = listOfOneHonour(QStringLiteral("Comment=?"), { c.stored });
        const QString before = storedHonourKeys();
        QString built;
        QTimer::singleShot(0, qApp, [&] {
            auto* edit = qobject_cast<frmEditAliaOrKibud*>(QApplication::activeModalWidget());
            ASSERT_NE(edit, nullptr);
            if (c.changeType)
                choose(edit->cboType(), 3);
            if (c.emptyBox)
                edit->txtComment()->clear();
            built = edit->cboType()->currentText() + u',' + edit->cboSedra()->currentText();
            edit->cmdSave()->click();
            if (edit->isVisible())
                edit->reject();
        });
        list->executeCommand(CommandID::ID_ALYIOT_EDITALIA);
        EXPECT_EQ(m_messages.join(u'|').toStdString(), "") << "the honour was saved";
        const QVariant comment = gdbMain->lookup(QStringLiteral("Select Comment from AliyotMgmt")).value_or(QVariant());
        if (c.defaultBuilt)
            EXPECT_EQ(comment.toString().toStdString(), built.toStdString());
        else
            EXPECT_EQ(storedHonourKeys().toStdString(), before.toStdString());
    }
}

// The editor's comment typed into as a user types, the keys going to the box the focus is in (all
// selected, a whole new comment typed over it), under the user's locale: the comment typed is stored,
// also one that differs from the stored one only by blanks the box showed, and the rest of the row stays
// as stored; a comment edited and put back as it was leaves the row as stored (a Null too).
TEST_F(HonourWindows, TheEditorStoresTheCommentTheUserTypesUnderTheUsersLocale)
{
    const struct
    {
        const char* name;
        QVariant stored;
        const char* typed; // nullptr: a key typed and taken back
        const char* expected; // as SQL quotes it
    } cases[] = {
        { "a new comment over an old one", QStringLiteral("old"), "new words", "'new words'" },
        { "a comment over a Null", QVariant(), "x", "'x'" },
        { "the comment without the blanks the box showed", QStringLiteral(" words "), "words", "'words'" },
        { "a comment edited and put back", QStringLiteral("old"), nullptr, "'old'" },
        { "a Null comment edited and put back", QVariant(), nullptr, "NULL" },
    };
    const auto others = [] {
        return gdbMain
            ->lookup(QStringLiteral("SELECT quote(MemberID) || '|' || quote(MemberName) || '|' || quote(ParashaID) "
                                    "|| '|' || quote(AliyaYear) || '|' || quote(AliyaTypeID) || '|' || "
                                    "quote(AliyaDate) FROM AliyotMgmt"))
            .value_or(QVariant())
            .toString()
            .toStdString();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        const auto list = listOfOneHonour(QStringLiteral("Comment=?"), { c.stored });
        const std::string before = others();
        bool typed = false;
        QTimer::singleShot(0, qApp, [&] {
            auto* edit = qobject_cast<frmEditAliaOrKibud*>(QApplication::activeModalWidget());
            ASSERT_NE(edit, nullptr);
            typed = c.typed ? testsupport::typeOver(edit->txtComment(), QString::fromUtf8(c.typed))
                            : testsupport::typeAndTakeBack(edit->txtComment(), QStringLiteral("x"));
            edit->cmdSave()->click();
            if (edit->isVisible())
                edit->reject();
        });
        testsupport::doubleClickRow(*list->wndReportControl(), 0);
        EXPECT_TRUE(typed) << "the keys reached the box";
        EXPECT_EQ(m_messages.join(u'|').toStdString(), "") << "the honour was saved";
        EXPECT_EQ(gdbMain->lookup(QStringLiteral("Select quote(Comment) from AliyotMgmt"))->toString().toStdString(),
            c.expected);
        EXPECT_EQ(others(), before);
    }
}

// The editor opened by a double-click on the list and saved by OK: what the user left stays as stored
// in the whole row, the member's name stored when he was chosen and the date with its time of day or
// on a day that is not its reading's; a member, a reading or a year the user changes is written as it
// is chosen, with the reading's day.
TEST_F(HonourWindows, AnUnchangedOkOfTheEditorKeepsTheNameAndTheDateAsStored)
{
    const auto wholeRow = [] {
        return gdbMain
            ->lookup(QStringLiteral("SELECT quote(AliyotMgmtID) || '|' || quote(MemberID) || '|' || quote(MemberName) "
                                    "|| '|' || quote(ParashaID) || '|' || quote(AliyaYear) || '|' || "
                                    "quote(AliyaTypeID) || '|' || quote(Comment) || '|' || quote(AliyaDate) FROM "
                                    "AliyotMgmt"))
            .value_or(QVariant())
            .toString()
            .toStdString();
    };
    enum Change { None, Member, Reading, Year };
    const struct
    {
        const char* name;
        const char* update;
        Change change;
    } cases[] = {
        { "a name other than the member's full name", "MemberName='Novak Albert'", None },
        { "an evening's date", "AliyaDate=AliyaDate+0.75", None },
        { "a date that is not the reading's day", "AliyaDate=42406.75", None },
        { "a Null name and a Null date", "MemberName=NULL, AliyaDate=NULL", None },
        { "another member chosen", "MemberName='Novak Albert', AliyaDate=42406.75", Member },
        { "another reading chosen", "MemberName='Novak Albert', AliyaDate=42406.75", Reading },
        { "another year chosen", "MemberName='Novak Albert', AliyaDate=42406.75", Year },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = listOfOneHonour(QString::fromLatin1(c.update));
        ASSERT_EQ(list->rowCount(), 1);
        const std::string before = wholeRow();
        m_messages.clear();
        bool opened = false, openAfterSave = false;
        QString memberShown;
        int reading = -1, year = -1;
        QTimer::singleShot(0, qApp, [&] {
            auto* edit = qobject_cast<frmEditAliaOrKibud*>(QApplication::activeModalWidget());
            if (!edit)
                return;
            opened = true;
            if (c.change == Member)
                choose(edit->cboMembers(), m_dan);
            if (c.change == Reading)
                edit->cboSedra()->setCurrentIndex(edit->cboSedra()->findData(11));
            if (c.change == Year)
                edit->UpDownYear()->setValue(edit->UpDownYear()->value() + 1);
            memberShown = edit->cboMembers()->currentText();
            reading = edit->cboSedra()->currentData().toInt();
            year = edit->UpDownYear()->value();
            edit->cmdSave()->click();
            openAfterSave = edit->isVisible();
            if (edit->isVisible())
                edit->reject();
        });
        testsupport::doubleClickRow(*list->wndReportControl(), 0);
        EXPECT_TRUE(opened) << "the editor opened";
        EXPECT_EQ(m_messages.join(u'|').toStdString(), "");
        EXPECT_FALSE(openAfterSave) << "the save is not refused";
        if (c.change == None) {
            EXPECT_EQ(wholeRow(), before);
            continue;
        }
        const QString name = gdbMain->lookup(QStringLiteral("Select MemberName from AliyotMgmt"))->toString();
        EXPECT_EQ(
            name.toStdString(), (c.change == Member ? memberShown : QStringLiteral("Novak Albert")).toStdString());
        const QDateTime date = gdbMain->lookup(QStringLiteral("Select AliyaDate from AliyotMgmt"))->toDateTime();
        if (c.change == Member) {
            EXPECT_EQ(
                gdbMain->lookup(QStringLiteral("Select quote(AliyaDate) from AliyotMgmt"))->toString(), "42406.75");
        } else {
            honours::HonourReading chosen;
            chosen.year = year;
            chosen.parashaId = reading;
            EXPECT_EQ(date, QDateTime(honours::ComputeHonourDate(chosen, g_bInIsrael), QTime(0, 0)));
        }
    }
}

// The editor's year stepped away and back with its arrows, as a user clicks them, keeps the reading
// the honour holds, also through a year that does not hold it (a joined portion of a common year,
// stepped to the leap year before it): an OK then leaves the row as stored, where the reading list
// refilled at the year's first Shabbat on every step and the OK wrote that reading and its date. A
// year the user steps to that holds the reading keeps it too, and the OK stores that year's date of it.
TEST_F(HonourWindows, TheEditorsYearSteppedAwayAndBackKeepsTheReading)
{
    const auto readingsOf = [](int year) {
        QComboBox combo;
        Vemora cal(g_bInIsrael);
        cal.SetHebrewDate(1, 7, year);
        const int type = cal.YearIndex();
        mdlParashot::FillParashotCombobox(&combo, type, g_aParashotOfYearType[type][0], false, 0, false);
        QList<int> ids;
        for (int i = 0; i < combo.count(); ++i)
            ids << combo.itemData(i).toInt();
        return ids;
    };
    const QList<int> common = readingsOf(5785), leap = readingsOf(5784), next = readingsOf(5786);
    std::optional<int> joined, shared;
    for (int id : common) {
        if (!leap.contains(id) && !joined)
            joined = id;
        if (leap.contains(id) && next.contains(id) && id != common.first() && !shared)
            shared = id;
    }
    ASSERT_TRUE(joined && shared);
    const struct
    {
        const char* name;
        int reading;
        bool downFirst; // else up, then down
        bool back; // else one step only
    } cases[] = {
        { "a joined portion stepped down and up", *joined, true, true },
        { "a portion stepped up and down", *shared, false, true },
        { "a portion stepped up", *shared, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Vemora cal(g_bInIsrael);
        ASSERT_TRUE(cal.GetParashaDate(5785, c.reading));
        const auto list = listOfOneHonour(
            QStringLiteral("ParashaID=?, AliyaDate=?"), { c.reading, db::toSerial(cal.civilDate()) + 0.75 });
        const QString before = storedHonourKeys();
        m_messages.clear();
        int shownAfter = -1, yearAfter = -1;
        QTimer::singleShot(0, qApp, [&] {
            auto* edit = qobject_cast<frmEditAliaOrKibud*>(QApplication::activeModalWidget());
            if (!edit)
                return;
            UpDown* year = edit->UpDownYear();
            QTest::mouseClick(c.downFirst ? year->downButton() : year->upButton(), Qt::LeftButton);
            if (c.back)
                QTest::mouseClick(c.downFirst ? year->upButton() : year->downButton(), Qt::LeftButton);
            shownAfter = edit->cboSedra()->currentData().toInt();
            yearAfter = year->value();
            if (c.downFirst)
                screenshot(*edit, QStringLiteral("honour-editor-year-stepped-away-and-back"));
            edit->cmdSave()->click();
            if (edit->isVisible())
                edit->reject();
        });
        testsupport::doubleClickRow(*list->wndReportControl(), 0);
        EXPECT_EQ(m_messages.join(u'|').toStdString(), "");
        EXPECT_EQ(shownAfter, c.reading);
        if (c.back) {
            EXPECT_EQ(yearAfter, 5785);
            EXPECT_EQ(storedHonourKeys().toStdString(), before.toStdString());
            continue;
        }
        EXPECT_EQ(yearAfter, 5786);
        ASSERT_TRUE(cal.GetParashaDate(5786, c.reading));
        EXPECT_EQ(gdbMain
                      ->lookup(QStringLiteral("Select Count(*) from AliyotMgmt where ParashaID=? AND AliyaYear=5786 "
                                              "AND AliyaDate=?"),
                          { c.reading, db::toSerial(cal.civilDate()) })
                      ->toInt(),
            1);
    }
}

// A stored reading that the stored year does not hold (the Shabbat of Pesach's middle days in a year
// without one), one that names no reading, and one whose key only a list's shorter key matched (a
// portion's key plus 65536): the editor a double-click opens tells it in Hebrew, naming a reading by
// its name and the year, shows no reading, and an OK that chose none keeps the reading, the year and
// the date as stored (a comment typed is stored with them), where the OK was refused with "choose a
// portion", or stored the portion the shorter key matched. Stepping the year away and back keeps it;
// a year stepped to that holds the reading shows it and stores it with that year's date, and a
// reading the user chooses is stored with its date.
TEST_F(HonourWindows, AStoredReadingTheYearDoesNotHoldIsToldAndKept)
{
    constexpr int kMiddleShabbatOfPesach = 103;
    // Where the year's lists of Saturdays and of festivals hold the reading.
    const auto held = [](int year) {
        QComboBox saturdays, festivals;
        Vemora cal(g_bInIsrael);
        cal.SetHebrewDate(1, 7, year);
        mdlParashot::FillParashotCombobox(&saturdays, cal.YearIndex(), -1, false, 0, false);
        mdlParashot::FillMoadimCombobox(&festivals, year, -1, false, 0, true, true);
        return std::pair { saturdays.findData(kMiddleShabbatOfPesach) >= 0,
            festivals.findData(kMiddleShabbatOfPesach) >= 0 };
    };
    ASSERT_EQ(held(5778), std::pair(false, false));
    ASSERT_EQ(held(5777), std::pair(true, false));
    Vemora cal(g_bInIsrael);
    ASSERT_TRUE(cal.GetParashaDate(5777, kMiddleShabbatOfPesach));
    const double heldDate = db::toSerial(cal.civilDate());
    const QString namedInYear
        = mdlGUI::FillSubject(mdlGUI::FillSubject(T(4820), mdlParashot::GetParashaName(kMiddleShabbatOfPesach), 1),
            mdlParashot::GetHebNumber(5778, false), 2);
    enum Action { OkOnly, TypeAComment, StepAwayAndBack, StepToAYearThatHoldsIt, ChooseAPortion };
    const struct
    {
        const char* name;
        const char* update;
        QVariant told; // the reading as the notice names it
        Action action;
    } cases[] = {
        { "a festival the year does not hold", "ParashaID=103, AliyaYear=5778, AliyaDate=41748.25", namedInYear,
            OkOnly },
        { "the same, a comment typed", "ParashaID=103, AliyaYear=5778, AliyaDate=41748", namedInYear, TypeAComment },
        { "the same, the year stepped away and back", "ParashaID=103, AliyaYear=5778, AliyaDate=41748", namedInYear,
            StepAwayAndBack },
        { "the same, a year stepped to that holds it", "ParashaID=103, AliyaYear=5778, AliyaDate=41748", namedInYear,
            StepToAYearThatHoldsIt },
        { "the same, a portion chosen", "ParashaID=103, AliyaYear=5778, AliyaDate=41748", namedInYear, ChooseAPortion },
        { "a key that names no reading", "ParashaID=999", 999, OkOnly },
        { "a portion's key plus 65536", "ParashaID=65546", 65546, OkOnly },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = listOfOneHonour(QString::fromLatin1(c.update));
        ASSERT_EQ(list->rowCount(), 1);
        const QString before = storedHonourKeys();
        m_messages.clear();
        bool opened = false, openAfterSave = false;
        QString sedraShown, moedShown;
        int shownAfterStep = -1, chosen = -1;
        QTimer::singleShot(0, qApp, [&] {
            auto* edit = qobject_cast<frmEditAliaOrKibud*>(QApplication::activeModalWidget());
            if (!edit)
                return;
            opened = true;
            sedraShown = edit->cboSedra()->currentText();
            moedShown = edit->cboMoed()->currentText();
            if (c.action == OkOnly && c.told == namedInYear)
                screenshot(*edit, QStringLiteral("honour-editor-reading-outside-its-year"));
            UpDown* year = edit->UpDownYear();
            switch (c.action) {
            case OkOnly:
                break;
            case TypeAComment:
                edit->txtComment()->setText(QStringLiteral("typed"));
                break;
            case StepAwayAndBack:
                QTest::mouseClick(year->upButton(), Qt::LeftButton);
                QTest::mouseClick(year->downButton(), Qt::LeftButton);
                QTest::mouseClick(year->downButton(), Qt::LeftButton);
                QTest::mouseClick(year->upButton(), Qt::LeftButton);
                shownAfterStep
                    = edit->lblMoed()->isChecked() ? edit->cboMoed()->currentIndex() : edit->cboSedra()->currentIndex();
                break;
            case StepToAYearThatHoldsIt:
                QTest::mouseClick(year->downButton(), Qt::LeftButton);
                shownAfterStep = edit->cboSedra()->currentData().toInt();
                break;
            case ChooseAPortion:
                edit->cboSedra()->setCurrentIndex(2);
                chosen = edit->cboSedra()->currentData().toInt();
                break;
            }
            edit->cmdSave()->click();
            openAfterSave = edit->isVisible();
            if (edit->isVisible())
                edit->reject();
        });
        testsupport::doubleClickRow(*list->wndReportControl(), 0);
        ASSERT_TRUE(opened);
        EXPECT_EQ(sedraShown.toStdString(), "");
        EXPECT_EQ(moedShown.toStdString(), "");
        ASSERT_FALSE(m_messages.isEmpty());
        EXPECT_EQ(m_messages.first().toStdString(), mdlDB::keptFieldsNotice({ { T(673), c.told } }).toStdString());
        if (c.action == OkOnly && c.told == namedInYear)
            screenshotMessage(m_messages.first(), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbExclamation), T(11),
                QStringLiteral("honour-editor-reading-outside-its-year-told"));
        EXPECT_EQ(m_messages.size(), 1) << m_messages.join(u'|').toStdString();
        EXPECT_FALSE(openAfterSave) << "the OK is not refused";
        const QString after = storedHonourKeys();
        switch (c.action) {
        case OkOnly:
            EXPECT_EQ(after.toStdString(), before.toStdString());
            break;
        case StepAwayAndBack:
            EXPECT_EQ(shownAfterStep, -1);
            EXPECT_EQ(after.toStdString(), before.toStdString());
            break;
        case TypeAComment: {
            QString expected = before;
            expected.replace(before.lastIndexOf(u'|') + 1, before.size(), QStringLiteral("'typed'"));
            EXPECT_EQ(after.toStdString(), expected.toStdString());
            break;
        }
        case StepToAYearThatHoldsIt:
            EXPECT_EQ(shownAfterStep, kMiddleShabbatOfPesach);
            EXPECT_EQ(gdbMain
                          ->lookup(QStringLiteral("Select Count(*) from AliyotMgmt where ParashaID=103 AND "
                                                  "AliyaYear=5777 AND AliyaDate=?"),
                              { heldDate })
                          ->toInt(),
                1);
            break;
        case ChooseAPortion: {
            ASSERT_GE(chosen, 0);
            ASSERT_TRUE(cal.GetParashaDate(5778, chosen));
            EXPECT_EQ(gdbMain
                          ->lookup(QStringLiteral("Select Count(*) from AliyotMgmt where ParashaID=? AND "
                                                  "AliyaYear=5778 AND AliyaDate=?"),
                              { chosen, db::toSerial(cal.civilDate()) })
                          ->toInt(),
                1);
            break;
        }
        }
    }
}

// An honour that is gone when its editor opens, or when it is saved (another user deleted it
// meanwhile), is told in the UI language: what failed, and why on a line of its own.
TEST_F(HonourWindows, AnHonourDeletedMeanwhileIsToldInTheUsersLanguage)
{
    const QString deleted = mdlParashot::GetResString(1944);
    const struct
    {
        const char* when;
        bool beforeOpening;
        int failed;
    } cases[] = { { "before the editor opens", true, 4191 }, { "before it is saved", false, 4192 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        aliya(m_levi, 5785, 10);
        frmMngAliyotForAll list(env());
        list.LoadData(false);
        ASSERT_EQ(list.rowCount(), 1);
        const auto deleteHonours = [] { gdbMain->Execute(QStringLiteral("Delete * from AliyotMgmt")); };
        if (c.beforeOpening)
            deleteHonours();
        m_messages.clear();
        QTimer::singleShot(0, qApp, [&] {
            auto* edit = qobject_cast<frmEditAliaOrKibud*>(QApplication::activeModalWidget());
            ASSERT_NE(edit, nullptr);
            if (!c.beforeOpening) {
                deleteHonours();
                edit->cmdSave()->click();
            }
            if (edit->isVisible())
                edit->reject();
        });
        list.executeCommand(CommandID::ID_ALYIOT_EDITALIA);
        EXPECT_EQ(m_messages.join(u'|').toStdString(),
            (mdlParashot::GetResString(c.failed) + QStringLiteral("\r\n") + deleted).toStdString());
        EXPECT_EQ(honours(), 0);
        if (!m_messages.isEmpty())
            screenshotMessage(m_messages.first(), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly),
                mdlParashot::GetResString(11), QStringLiteral("honour-deleted-meanwhile-%1").arg(c.failed));
    }
}

// Deleting a year asks for the year and deletes its honours, also those the list hides.
TEST_F(HonourWindows, DeleteAllHonoursOfAYear)
{
    aliya(m_levi, 5784, 10);
    aliya(m_dan, 5784, 11);
    aliya(m_dan, 5785, 12);
    gdbMain->Execute(QStringLiteral("Update Members Set MembershipTypeID=2 Where MemberID=?"), { m_dan });
    frmMngAliyotForAll list(env());
    list.LoadData(false);
    EXPECT_EQ(list.rowCount(), 1); // the inactive member's honours are hidden
    m_boxes.unscripted = mdlGUI::vbYes;
    list.runDialog = [&](QDialog& d) {
        auto& picker = static_cast<frmFilterYearlyParashiot&>(d);
        picker.show();
        EXPECT_TRUE(picker.lslEventPerPersonal->isHidden());
        picker.year.upDown->setValue(5784);
        picker.cmdApply->click();
        return d.result();
    };
    list.executeCommand(CommandID::ID_ALYIOT_REMOVEALLALIA);
    EXPECT_EQ(honours(), 1);
    EXPECT_EQ(honours("AliyaYear=5785"), 1);
}

// The honours filter writes its defaults, narrows the list to the chosen member, and Cancel
// empties the filter.
TEST_F(HonourWindows, HonoursFilterNarrowsTheList)
{
    aliya(m_levi, 5785, 10);
    aliya(m_dan, 5785, 11);
    aliya(m_dan, 5784, 11);
    mdlDB::Filter filter;
    {
        frmFilterAliyotAndHonor dialog(env(), filter);
        dialog.show();
        dialog.cmdApply->click();
        EXPECT_TRUE(dialog.bIsChanged);
        EXPECT_EQ(termsOf(filter),
            (QStringList { "And", "AliyaYear=" + QString::number(hebYearOf(QDate(2025, 1, 11))), "And",
                "MembershipTypeID IN (0, 1)" }));
    }
    {
        // A range of civil dates ends before the day after its last day; its text names the last
        // day the user chose.
        mdlDB::Filter range;
        frmFilterAliyotAndHonor dialog(env(), range);
        dialog.show();
        dialog.chkAllYears->click();
        dialog.FromDate3->setDate(QDate(2025, 1, 1));
        dialog.ToDate3->setDate(QDate(2025, 3, 31));
        dialog.cmdApply->click();
        const mdlDB::FilterCondition* end = range.find(QStringLiteral("AliyaDate"), mdlDB::isUpperBound);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(valueNotation(end->value), db::shortDateText(QDate(2025, 4, 1)));
        EXPECT_EQ(end->display, dialog.lblTo3->text() + db::shortDateText(QDate(2025, 3, 31)));
        EXPECT_EQ(valueOf(range, "AliyaDate", mdlDB::isLowerBound), db::shortDateText(QDate(2025, 1, 1)));
    }

    frmMngAliyotForAll list(env());
    list.runDialog = [&](QDialog& d) {
        auto& dialog = static_cast<frmFilterAliyotAndHonor&>(d);
        dialog.show();
        for (int i = 0; i < dialog.lslEventPerPersonal->count(); ++i)
            if (dialog.lslEventPerPersonal->item(i)->data(Qt::UserRole).toInt() == m_dan)
                dialog.lslEventPerPersonal->item(i)->setSelected(true);
        dialog.year.upDown->setValue(5785);
        dialog.cmdApply->click();
        return d.result();
    };
    list.viewFilters(false);
    EXPECT_TRUE(list.IsFiltered());
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.wndReportControl()->rowValue(0, 0).toInt(),
        mdlDB::GetLongFromSql(*gdbMain,
            QStringLiteral("Select AliyotMgmtID from AliyotMgmt where AliyaYear=5785 And MemberID=")
                + QString::number(m_dan)));
    list.viewFilters(true);
    EXPECT_FALSE(list.IsFiltered());
    EXPECT_EQ(list.rowCount(), 3);

    filter.add(testCondition("AliyaYear", "=", "5785", QString(), TestValue::Plain));
    frmFilterAliyotAndHonor cancel(env(), filter);
    cancel.show();
    cancel.cmdClearAndClose->click();
    EXPECT_TRUE(filter.isEmpty());
    EXPECT_FALSE(cancel.bIsChanged);
}

// Each choice of the honours filter, run as the honours list runs the dialog, lists its honours: the
// year, a member, a reading, the aliyot or the other honours (all of them or one type), the
// membership types, and a range of civil dates whose last day is listed whole.
TEST_F(HonourWindows, EachChoiceOfTheHonoursFilterListsItsHonours)
{
    const int inactive = member("Inactive", { { "MembershipTypeID", 2 } });
    aliya(m_levi, 5785, 10);
    aliya(m_dan, 5785, 11, 12);
    aliya(m_dan, 5784, 11);
    aliya(inactive, 5785, 10, 3);
    const auto id = [](int memberId, int year) {
        return int(mdlDB::GetLongFromSql(*gdbMain,
            QStringLiteral("Select AliyotMgmtID from AliyotMgmt where MemberID=%1 And AliyaYear=%2")
                .arg(memberId)
                .arg(year)));
    };
    const int levi = id(m_levi, 5785), dan = id(m_dan, 5785), danBefore = id(m_dan, 5784), other = id(inactive, 5785);
    using Choose = std::function<void(frmFilterAliyotAndHonor&)>;
    const auto select = [](QListWidget* list, int data) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toInt() == data)
                list->item(i)->setSelected(true);
    };
    const struct
    {
        const char* name;
        Choose choose;
        QList<int> listed;
    } cases[] = {
        { "the year", [](frmFilterAliyotAndHonor&) {}, { levi, dan } },
        { "a member", [&](frmFilterAliyotAndHonor& f) { select(f.lslEventPerPersonal, m_dan); }, { dan } },
        { "a reading", [](frmFilterAliyotAndHonor& f) { choose(f.cboSedra, 10); }, { levi } },
        { "the aliyot", [](frmFilterAliyotAndHonor& f) { f.optAliya->click(); }, { levi } },
        { "the other honours", [](frmFilterAliyotAndHonor& f) { f.optKibud->click(); }, { dan } },
        { "one type of aliya",
            [](frmFilterAliyotAndHonor& f) {
                f.optAliya->click();
                choose(f.cboAliya, 3);
            },
            {} },
        { "every membership type", [&](frmFilterAliyotAndHonor& f) { select(f.lstMemberType, 2); },
            { levi, dan, other } },
        { "a range of civil dates",
            [](frmFilterAliyotAndHonor& f) {
                f.chkAllYears->click();
                f.FromDate3->setDate(shabbatOf(5784, 11));
                f.ToDate3->setDate(shabbatOf(5784, 11));
            },
            { danBefore } },
    };
    frmMngAliyotForAll list(env());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list runs the dialog by exec(): the choices are made once it is open, and Apply ends it.
        QTimer::singleShot(0, qApp, [&c] {
            auto* dialog = qobject_cast<frmFilterAliyotAndHonor*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->year.upDown->setValue(5785);
            c.choose(*dialog);
            dialog->cmdApply->click();
            if (dialog->isVisible()) {
                ADD_FAILURE() << "Apply left the dialog open";
                dialog->reject();
            }
        });
        list.viewFilters(false);
        QList<int> listed;
        for (int r = 0; r < list.rowCount(); ++r)
            listed << list.wndReportControl()->rowValue(r, 0).toInt();
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, c.listed);
    }
}

// A range of civil dates that ends on the last day the date boxes offer (31/12/9999) lists the honours
// from its first day on, as it did when the filter's end was written as text, and shows no failure:
// the day after that last day is one the query's date reading does not take.
TEST_F(HonourWindows, ARangeEndingOnTheLastDayTheDateBoxOffersListsItsHonours)
{
    aliya(m_levi, 5785, 10);
    aliya(m_dan, 5784, 11);
    const int levi = int(mdlDB::GetLongFromSql(
        *gdbMain, QStringLiteral("Select AliyotMgmtID from AliyotMgmt where MemberID=%1").arg(m_levi)));
    testsupport::ScriptedMsgBox boxes;
    frmMngAliyotForAll list(env());
    list.runDialog = [&](QDialog& d) {
        auto& dialog = static_cast<frmFilterAliyotAndHonor&>(d);
        dialog.show();
        dialog.chkAllYears->click();
        dialog.FromDate3->setDate(shabbatOf(5785, 10));
        dialog.ToDate3->setDate(QDate(9999, 12, 31));
        EXPECT_EQ(dialog.ToDate3->date(), QDate(9999, 12, 31)) << "the date box does not offer the day";
        dialog.cmdApply->click();
        return d.result();
    };
    list.viewFilters(false);
    EXPECT_TRUE(boxes.prompts.isEmpty()) << boxes.prompts.join(u'|').toStdString();
    QList<int> listed;
    for (int r = 0; r < list.rowCount(); ++r)
        listed << list.wndReportControl()->rowValue(r, 0).toInt();
    EXPECT_EQ(listed, QList<int>({ levi }));
}

// A member whose family name reads like rich text naming a pipe (<img src=PIPE>, within the column's
// 30 letters), his honours opened as the members list opens them: the dialog opens and is painted at
// once, without opening the pipe, and its caption shows the name as it is. The pipe's writer comes
// only after three seconds, so that a dialog that reads the pipe fails on its clock.
TEST_F(HonourWindows, AStoredNameThatReadsAsRichTextIsShownAsItIs)
{
    QTemporaryDir dir(QStringLiteral("/tmp/t-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("p"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString family = QStringLiteral("<img src=%1>").arg(fifo);
    ASSERT_LE(family.size(), 30);
    const int m = member(QStringLiteral("Avi"), { { QStringLiteral("Family"), family } });
    aliya(m, 5785, 10);
    const QString caption = family + QStringLiteral(" Avi [1]");
    testsupport::PipePartner writer(fifo, testsupport::PipePartner::Writer);
    QElapsedTimer clock;
    qint64 paintedAfter = -1;
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<frmMemberAliyot*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->grab(); // paints every label
        paintedAfter = clock.elapsed();
        shown = dialog->lblCaption()->text();
        format = dialog->lblCaption()->textFormat();
        screenshot(*dialog, QStringLiteral("memberhonours-name-as-text"));
        dialog->reject();
    });
    clock.start();
    honoursview::openMemberHonours(*m_conf, *gdbMain, nullptr, m, caption);
    ASSERT_GE(paintedAfter, 0) << "the dialog was not opened";
    EXPECT_LT(paintedAfter, 2000) << "the dialog waited on the pipe its caption names";
    EXPECT_TRUE(shown.endsWith(QStringLiteral(" - ") + caption)) << shown.toStdString();
    EXPECT_EQ(format, Qt::PlainText);
}

// A member's honours: only his, deleted by their key; an aliya added for him keeps him.
TEST_F(HonourWindows, MemberHonoursDialog)
{
    aliya(m_levi, 5785, 10);
    aliya(m_levi, 5784, 12);
    aliya(m_dan, 5785, 11);
    frmMemberAliyot dialog(env());
    dialog.SetMember(m_levi, QStringLiteral("Cohen Levi [1]"));
    dialog.show();
    EXPECT_EQ(dialog.wndReportControl()->rowCount(), 2);
    EXPECT_TRUE(dialog.lblCaption()->text().endsWith(QStringLiteral("Cohen Levi [1]")));

    dialog.runDialog = [&](QDialog& d) {
        auto& add = static_cast<frmAddHonour&>(d);
        add.show();
        EXPECT_FALSE(add.cboMembers()->isEnabled());
        EXPECT_EQ(add.cboMembers()->currentData().toInt(), m_levi);
        add.cboType()->setCurrentIndex(5);
        add.cmdSave()->click();
        return d.result();
    };
    dialog.btnAddAlia()->click();
    EXPECT_EQ(dialog.wndReportControl()->rowCount(), 3);

    const int focusedId = dialog.wndReportControl()->rowValue(0, 4).toInt();
    m_boxes.unscripted = mdlGUI::vbYes;
    dialog.wndReportControl()->setFocusedRow(0);
    dialog.btnDelete()->click();
    EXPECT_EQ(honours("AliyotMgmtID=" + QString::number(focusedId)), 0);
    EXPECT_EQ(honours(), 3);
    EXPECT_EQ(dialog.wndReportControl()->rowCount(), 2);

    // The Delete key in the grid asks once and deletes the focused honour alone.
    m_messages.clear();
    dialog.wndReportControl()->setFocusedRow(0);
    QTest::keyClick(dialog.wndReportControl()->view(), Qt::Key_Delete);
    EXPECT_EQ(m_messages, QStringList { mdlParashot::GetResString(1949) });
    EXPECT_EQ(honours(), 2);
    EXPECT_EQ(dialog.wndReportControl()->rowCount(), 1);
}

// The member's honours dialog as the members list runs it, with the Delete key sent to the grid: the
// question defaults to No, and No (chosen, or the default taken) leaves the list and its selection as
// they are, so that the next Delete and Yes deletes the honour the user chose and no other.
TEST_F(HonourWindows, TheDeleteQuestionDefaultsToNoAndNoMovesNothing)
{
    aliya(m_levi, 5785, 10);
    aliya(m_levi, 5784, 12);
    aliya(m_levi, 5783, 14);
    frmMemberAliyot dialog(env());
    dialog.SetMember(m_levi, QStringLiteral("Cohen Levi [1]"));
    QTimer::singleShot(0, &dialog, [&] {
        GridControl* grid = dialog.wndReportControl();
        ASSERT_EQ(grid->rowCount(), 3);
        grid->setFocusedRow(2);
        const int chosen = grid->rowValue(2, 4).toInt();
        m_messages.clear();
        m_boxes.unscripted = -1;
        const struct
        {
            const char* what;
            std::deque<int> answers;
        } noes[] = { { "the default button", {} }, { "No", { mdlGUI::vbNo } } };
        for (const auto& no : noes) {
            SCOPED_TRACE(no.what);
            m_boxes.answers = no.answers;
            QTest::keyClick(grid->view(), Qt::Key_Delete);
            ASSERT_EQ(m_buttons.size(), m_messages.size());
            EXPECT_EQ(m_messages.last(), mdlParashot::GetResString(1949));
            EXPECT_EQ(m_buttons.last() & 0xF0F, mdlGUI::vbYesNo | mdlGUI::vbDefaultButton2);
            EXPECT_EQ(honours(), 3);
            EXPECT_EQ(grid->rowCount(), 3);
            EXPECT_EQ(grid->focusedRow(), 2);
            EXPECT_EQ(grid->rowValue(grid->focusedRow(), 4).toInt(), chosen);
        }
        screenshotMessage(m_messages.last(), m_buttons.last(), m_titles.last(), "member-honours-delete-question");
        m_boxes.answers = { mdlGUI::vbYes };
        QTest::keyClick(grid->view(), Qt::Key_Delete);
        EXPECT_EQ(honours("AliyotMgmtID=" + QString::number(chosen)), 0) << "the honour chosen is deleted";
        EXPECT_EQ(honours(), 2);
        EXPECT_EQ(grid->rowCount(), 2);
        dialog.accept();
    });
    dialog.exec();
    ASSERT_EQ(m_messages.size(), 3);
}

// A layout that cannot be saved (the layout folder read-only, or on a full disk) is logged and the list
// goes on, as the members, seats and ledger lists do: Delete and Yes in the honours list (by the key
// in the grid and by the menu) and in the member's honours dialog run by exec() (Yes, and No) delete
// and reload, and no box tells the layout's internal key. It once ended the program from the key's
// handler, and told "MNGALY" through the menu with the list not reloaded.
TEST_F(HonourWindows, AListWhoseLayoutCannotBeSavedDeletesReloadsAndGoesOn)
{
    const QString folder = g_sProgramFolder + "/conf/ReportControlSettings";
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto run = [&](const char* way) {
        SCOPED_TRACE(way);
        for (int year : { 5781, 5782, 5783, 5784 })
            aliya(m_levi, year, 10);
        const int before = honours();
        m_boxes.prompts.clear();
        m_boxes.unscripted = mdlGUI::vbYes;
        {
            frmMngAliyotForAll list(env());
            list.LoadData(false);
            list.show();
            list.wndReportControl()->setFocusedRow(0);
            QTest::keyClick(list.wndReportControl()->view(), Qt::Key_Delete);
            EXPECT_EQ(honours(), before - 1);
            EXPECT_EQ(list.rowCount(), before - 1) << "the list is reloaded";
            list.wndReportControl()->setFocusedRow(0);
            list.executeCommand(CommandID::ID_ALYIOT_REMOVEALIA);
            EXPECT_EQ(honours(), before - 2);
            EXPECT_EQ(list.rowCount(), before - 2) << "the list is reloaded";
        }
        {
            frmMemberAliyot dialog(env());
            dialog.SetMember(m_levi, QStringLiteral("Cohen Levi [1]"));
            int rowsAfterYes = -1;
            QTimer::singleShot(0, [&] {
                GridControl* grid = dialog.wndReportControl();
                grid->setFocusedRow(0);
                QTest::keyClick(grid->view(), Qt::Key_Delete);
                rowsAfterYes = grid->rowCount();
                m_boxes.answers.push_back(mdlGUI::vbNo);
                QTest::keyClick(grid->view(), Qt::Key_Delete);
                dialog.reject();
            });
            dialog.exec();
            EXPECT_EQ(honours(), before - 3);
            EXPECT_EQ(rowsAfterYes, before - 3);
        }
        EXPECT_EQ(m_boxes.prompts, QStringList(4, mdlParashot::GetResString(1949))) << "the questions alone";
        EXPECT_FALSE(m_boxes.prompts.join(u'|').contains("MNGALY"));
        m_boxes.unscripted = -1;
    };
    {
        const testsupport::WriteProtection readOnly(folder);
        if (readOnly.holds())
            run("a read-only layout folder");
    }
    const testsupport::FullDisk disk(folder);
    if (!disk.holds())
        GTEST_SKIP() << "no full disk can be made here (it needs the superuser)";
    run("a full disk");
}

// The candidates filter and the yearly filter write the conditions the report engine reads.
TEST_F(HonourWindows, ReportFiltersWriteTheirConditions)
{
    mdlDB::Filter filter;
    {
        frmFilterAliyotPret dialog(env(), filter);
        dialog.show();
        EXPECT_EQ(dialog.txtCohenPretNum->text(), QStringLiteral("1"));
        dialog.cmdApply->click();
        EXPECT_EQ(termsOf(filter),
            (QStringList { "And", "ParashaID=" + QString::number(portionOn(QDate(2025, 1, 11))), "And",
                "AliyaYear=" + QString::number(hebYearOf(QDate(2025, 1, 11))) }));
        EXPECT_FALSE(dialog.m_bMoedInFilterForAliyaPret);
    }
    {
        frmFilterAliyotPret dialog(env(), filter);
        dialog.show();
        dialog.lstMinyans->item(0)->setSelected(true);
        dialog.lstMinyans->item(2)->setSelected(true);
        dialog.lblMoed->click();
        dialog.cmdApply->click();
        EXPECT_TRUE(dialog.m_bMoedInFilterForAliyaPret);
        EXPECT_EQ(valueNotation(filter.find("MinyanIndex")->value), QStringLiteral("(0, 2)"));
        EXPECT_EQ(filter.find("MinyanIndex")->op, mdlDB::FilterOp::In);
        EXPECT_GE(valueOf(filter, "ParashaID").toInt(), 100);
    }
    {
        frmFilterYearlyParashiot dialog(env(), filter);
        dialog.m_bLoadBarMizvaTitle = true;
        dialog.show();
        EXPECT_EQ(dialog.lslEventPerPersonal->item(1)->text(), mdlParashot::GetResString(2142));
        dialog.lslEventPerPersonal->item(1)->setSelected(true);
        dialog.lslEventPerPersonal->item(3)->setSelected(true);
        dialog.cboMinian->setCurrentIndex(2);
        dialog.cmdApply->click();
        EXPECT_EQ(termsOf(filter),
            (QStringList { "(", "EventType=1", "Or", "EventType=3", ")", "And",
                "AliyaYear=" + QString::number(dialog.year.upDown->value()), "And", "ParashaID<>Null", "And",
                "MinyanIndex=1" }));
        EXPECT_EQ(testValueOf(*filter.find("ParashaID")), TestValue::NullTest);
    }
    {
        frmFilterYearlyParashiot dialog(env(), filter);
        dialog.show();
        dialog.cmdClearAndClose->click();
        EXPECT_EQ(termsOf(filter).size(), 11); // Cancel never empties the filter it was handed
        EXPECT_EQ(dialog.selectedYear, -1);
    }
}

// The editor opens on the year and reading of the coming Shabbat, today's own on a Saturday, by the
// clock it is given: in the days before a Shabbat that opens a new year, that year and its reading.
TEST_F(HonourWindows, TheEditorOpensOnTheComingShabbat)
{
    const struct
    {
        QDate today;
        QDate shabbat;
    } cases[] = {
        { QDate(2026, 12, 13), QDate(2026, 12, 19) }, // Sunday
        { QDate(2026, 12, 15), QDate(2026, 12, 19) }, // Tuesday: Vayigash, not Miketz of 12.12
        { QDate(2026, 12, 18), QDate(2026, 12, 19) }, // Friday
        { QDate(2026, 12, 19), QDate(2026, 12, 19) }, // Saturday: its own
        { QDate(2026, 12, 20), QDate(2026, 12, 26) },
        { QDate(2026, 9, 8), QDate(2026, 9, 12) }, // 25 Elul 5786; Rosh Hashanah 5787 on Shabbat
        { QDate(2026, 9, 12), QDate(2026, 9, 12) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        m_today = c.today;
        frmEditAliaOrKibud edit(env());
        edit.show();
        EXPECT_EQ(edit.UpDownYear()->value(), hebYearOf(c.shabbat));
        EXPECT_EQ(edit.cboSedra()->currentData().toInt(), portionOn(c.shabbat));
        EXPECT_FALSE(edit.cboSedra()->currentText().isEmpty());
        if (c.today == QDate(2026, 12, 15))
            screenshot(edit, "honour-editor-on-tuesday-15-12-2026");
    }
}

// Another copy of the program on the same database stores the honour while this copy's editor is
// open: Save tells it in the UI language, stores nothing and the editor stays open; the other copy's
// row is kept. An honour as the editor read it is saved as ever.
TEST_F(HonourWindows, AnHonourAnotherCopyChangedMeanwhileIsNotOverwritten)
{
    for (const bool otherCopyStored : { true, false }) {
        SCOPED_TRACE(otherCopyStored ? "changed meanwhile" : "as read");
        gdbMain->Execute(QStringLiteral("Delete * from AliyotMgmt"));
        aliya(m_levi, 5785, 10);
        frmMngAliyotForAll list(env());
        list.LoadData(false);
        ASSERT_EQ(list.rowCount(), 1);
        m_messages.clear();
        bool openAfterSave = false;
        QTimer::singleShot(0, qApp, [&] {
            auto* edit = qobject_cast<frmEditAliaOrKibud*>(QApplication::activeModalWidget());
            ASSERT_NE(edit, nullptr);
            if (otherCopyStored) {
                auto other = db::Database::open(gdbMain->path());
                other->Execute(QStringLiteral("Update AliyotMgmt Set Comment='the other copy', MemberID=?"), { m_dan });
            }
            edit->txtComment()->setText(QStringLiteral("this copy"));
            edit->cmdSave()->click();
            openAfterSave = edit->isVisible();
            if (edit->isVisible())
                edit->reject();
        });
        list.executeCommand(CommandID::ID_ALYIOT_EDITALIA);
        EXPECT_EQ(openAfterSave, otherCopyStored);
        EXPECT_EQ(m_messages.join(u'|').toStdString(),
            otherCopyStored
                ? (mdlParashot::GetResString(4192) + QStringLiteral("\r\n") + mdlParashot::GetResString(4272))
                      .toStdString()
                : "");
        EXPECT_EQ(
            honours(QStringLiteral("Comment='the other copy' And MemberID=%1").arg(m_dan)), otherCopyStored ? 1 : 0);
        EXPECT_EQ(honours(QStringLiteral("Comment='this copy' And MemberID=%1").arg(m_levi)), otherCopyStored ? 0 : 1);
    }
}

// A stored number beyond its field, a text that holds no number, or a type that no entry names reaches
// the honour editor that a double-click on the list opens: the editor opens, names in Hebrew each field
// it cannot show with its stored value (one notice, the one every editor gives), and shows the rest; a
// save that changed none of them stores each of them and the date as they were read, and a blank comment
// as well where the type or reading is kept (the default comment is made of them). A field the
// user then chooses is stored as chosen.
TEST_F(HonourWindows, StoredNumbersTheEditorCannotShowOpenItAndUnchangedCodesAreKept)
{
    const QString typeCaption = mdlParashot::GetResString(1951);
    const struct
    {
        const char* name;
        const char* update;
        // The fields told, as caption and stored value; none when nothing is told.
        std::vector<std::pair<QString, QString>> told;
        const char* typeShown;
        bool chooseAType; // the user chooses the first honour type before the save
    } cases[] = {
        { "a reading beyond its field", "ParashaID=5000000000", { { T(673), "5000000000" } }, nullptr, false },
        { "a type beyond its field", "AliyaTypeID=5000000000", { { typeCaption, "5000000000" } }, "", false },
        { "a type that holds no number", "AliyaTypeID='abc'", { { typeCaption, "abc" } }, "", false },
        { "a year that holds no number", "AliyaYear='5785x', Comment='c'", { { T(671), "5785x" } }, nullptr, false },
        { "every field at once", "AliyaTypeID='abc', ParashaID='p', AliyaYear=99999, AliyaDate='d'",
            { { T(671), "99999" }, { T(673), "p" }, { typeCaption, "abc" } }, "", false },
        { "every code a real that is not whole", "ParashaID=2.6, AliyaTypeID=2.6, AliyaYear=5785.5",
            { { T(671), "5785.5" }, { T(673), "2.6" }, { typeCaption, "2.6" } }, "", false },
        { "every code beyond its field", "ParashaID=5e9, AliyaTypeID=5e9, AliyaYear=5e9",
            { { T(671), "5000000000" }, { T(673), "5000000000" }, { typeCaption, "5000000000" } }, "", false },
        // A type that no entry names shows as its number and is told as the member card tells its codes.
        { "a type that no entry names", "AliyaTypeID=99", { { typeCaption, "99" } }, "99", false },
        { "a type that holds no number, then chosen", "AliyaTypeID='abc'", { { typeCaption, "abc" } }, "", true },
        // Stored as none (Null): told as empty and kept, where the year was stored as this year's and
        // the OK refused with "choose a portion" or "choose an honour".
        { "a year stored as none", "AliyaYear=Null", { { T(671), "" } }, nullptr, false },
        { "a reading stored as none", "ParashaID=Null", { { T(673), "" } }, nullptr, false },
        { "a type stored as none", "AliyaTypeID=Null", { { typeCaption, "" } }, "", false },
        { "the year, reading and type stored as none", "AliyaYear=Null, ParashaID=Null, AliyaTypeID=Null",
            { { T(671), "" }, { T(673), "" }, { typeCaption, "" } }, "", false },
        { "a type stored as none, then chosen", "AliyaTypeID=Null", { { typeCaption, "" } }, "", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = listOfOneHonour(QString::fromLatin1(c.update));
        ASSERT_EQ(list->rowCount(), 1);
        const QString rowBefore = storedHonourKeys();
        m_messages.clear();
        bool opened = false, openAfterSave = false;
        QString type;
        int chosenType = -1;
        QTimer::singleShot(0, qApp, [&] {
            auto* edit = qobject_cast<frmEditAliaOrKibud*>(QApplication::activeModalWidget());
            if (!edit)
                return;
            opened = true;
            type = edit->cboType()->currentText();
            if (c.told.size() > 1)
                screenshot(*edit, QStringLiteral("honour-editor-stored-values-kept"));
            if (c.chooseAType) {
                edit->cboType()->setCurrentIndex(0);
                chosenType = edit->cboType()->currentData().toInt();
            }
            edit->cmdSave()->click();
            openAfterSave = edit->isVisible();
            if (edit->isVisible())
                edit->reject();
        });
        testsupport::doubleClickRow(*list->wndReportControl(), 0);
        EXPECT_TRUE(opened) << "the editor opened";
        QList<mdlDB::KeptField> told;
        for (const auto& [caption, value] : c.told)
            told.append({ caption, value });
        EXPECT_EQ(m_messages.join(u'|').toStdString(), mdlDB::keptFieldsNotice(told).toStdString());
        EXPECT_FALSE(openAfterSave) << "the save is not refused";
        if (c.typeShown) {
            EXPECT_EQ(type.toStdString(), c.typeShown);
        }
        if (c.chooseAType) {
            EXPECT_EQ(gdbMain->lookup(QStringLiteral("Select AliyaTypeID from AliyotMgmt"))->toInt(), chosenType);
        } else if (!c.told.empty()) {
            EXPECT_EQ(storedHonourKeys().toStdString(), rowBefore.toStdString()) << "stored as it was read";
        } else {
            EXPECT_EQ(gdbMain
                          ->lookup(QStringLiteral("Select Count(*) from AliyotMgmt where AliyaTypeID=99 AND "
                                                  "ParashaID=10"))
                          .value_or(0)
                          .toInt(),
                1);
        }
        if (c.told.size() > 1 && !m_messages.isEmpty())
            screenshotMessage(m_messages.first(), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbExclamation),
                mdlParashot::GetResString(11), QStringLiteral("honour-editor-stored-values-kept-message"));
    }
}

// A stored Hebrew year that the year control cannot show (outside 5000-6500), in the editor a
// double-click on the list opens: the editor opens, tells the year in Hebrew as a number it cannot
// show, and a save that did not change the year stores it as it was, with its date, where the
// control's nearest year and that year's date were stored without a word. A year the user chooses
// (the up arrow pressed) is stored with the date of its reading.
TEST_F(HonourWindows, AStoredYearBeyondTheYearControlIsToldAndSavedAsItWas)
{
    const struct
    {
        int year;
        bool chooseAYear;
    } cases[] = { { 12000, false }, { 0, false }, { 4999, false }, { 6501, false }, { 4999, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << (c.chooseAYear ? " and a year chosen" : ""));
        const auto list = listOfOneHonour(QStringLiteral("AliyaYear=?"), { c.year });
        ASSERT_EQ(list->rowCount(), 1);
        const double date = gdbMain->lookup(QStringLiteral("Select AliyaDate + 0 from AliyotMgmt"))->toDouble();
        m_messages.clear();
        int shownYear = 0;
        QTimer::singleShot(0, qApp, [&] {
            auto* edit = qobject_cast<frmEditAliaOrKibud*>(QApplication::activeModalWidget());
            if (!edit)
                return;
            shownYear = edit->UpDownYear()->value();
            if (c.year == 12000)
                screenshot(*edit, QStringLiteral("honour-editor-stored-year-beyond-the-year-control"));
            if (c.chooseAYear)
                QTest::mouseClick(edit->UpDownYear()->upButton(), Qt::LeftButton);
            edit->cmdSave()->click();
            if (edit->isVisible())
                edit->reject();
        });
        testsupport::doubleClickRow(*list->wndReportControl(), 0);
        EXPECT_EQ(shownYear, std::clamp(c.year, 5000, 6500));
        EXPECT_EQ(m_messages.join(u'|').toStdString(), mdlDB::keptFieldsNotice({ { T(671), c.year } }).toStdString());
        if (c.year == 12000 && !m_messages.isEmpty())
            screenshotMessage(m_messages.first(), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly),
                mdlParashot::GetResString(11), QStringLiteral("honour-editor-stored-year-told"));
        // The row as the save left it: its year and the serial day of its date, of the reading it holds.
        const auto stored = [](int year, double serial, int reading) {
            return gdbMain
                ->lookup(QStringLiteral("Select Count(*) from AliyotMgmt where AliyaYear=? AND ParashaID=? AND "
                                        "AliyaDate=?"),
                    { year, reading, serial })
                ->toInt();
        };
        if (c.chooseAYear) {
            // The chosen year's portions are offered anew, the reading the honour held kept.
            const int reading = gdbMain->lookup(QStringLiteral("Select ParashaID from AliyotMgmt"))->toInt();
            Vemora cal(g_bInIsrael);
            ASSERT_TRUE(cal.GetParashaDate(5001, reading));
            EXPECT_EQ(stored(5001, db::toSerial(cal.civilDate()), reading), 1);
        } else {
            EXPECT_EQ(stored(c.year, date, 10), 1);
        }
    }
}
