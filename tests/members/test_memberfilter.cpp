/*
 * Turns filter choices into conditions and checks them at three depths: the terms built, the rows
 * they find in the database, and what the dialog and the members list do with them. Choices pass
 * through buildMemberFilter into an mdlDB::Filter, which sqlCondition turns into SQL text and
 * parameters. The dialog and the list work on a Filter owned by the test, so a test can read after
 * Apply, Cancel or Esc what was left in it. The tests share the three members added in SetUp, and
 * their expected results follow from how those members differ.
 */
#include "programfixture.h"

#include "members/frmfiltermemberslist.h"
#include "members/frmmemberslist.h"
#include "members/memberfilter.h"
#include "members/programservices.h"
#include "platform/db/jetdate.h"
#include "tests/support/filterterms.h"
#include "ui/gridcontrol.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

using members::MemberFilterChoices;

namespace {

// A fixed day keeps the ages steady: the birthdays in SetUp give 36 and 11 on it, whatever day the
// tests run.
const QDate kToday(2026, 6, 1);

} // namespace

// Holds three members that differ in type, tribe, e-mail, age, marital status and minyan, so that
// a wrong condition shows up as a wrong set of ids. Changing a value here can change the expected
// lists of several tests, those of the dialog included.
class MemberFilterTest : public MembersProgramTest
{
protected:
    void SetUp() override
    {
        MembersProgramTest::SetUp();
        // Counted to kToday these are 36 and 11 years old, on opposite sides of both limits used
        // below, 13 and 30.
        const QDateTime old(QDate(1990, 1, 1), QTime(0, 0));
        const QDateTime young(QDate(2015, 1, 1), QTime(0, 0));
        // The flag texts are read by position: text60_1 "01" has its 1 in the second place, which
        // mailing list 2 looks at, and text60_3 "00001" has it in the fifth, which goes with role
        // 5.
        m_cohen = addMember({ { "Family", "כהן" }, { "FirstName", "משה" }, { "Gender", true }, { "ShevetID", 0 },
            { "MembershipTypeID", 0 }, { "Email", "moshe@example.org" }, { "BirthdayDate", old }, { "Marrid", 1 },
            { "FemilyHead", true }, { "MinyanIndex", 1 }, { "text60_1", "01" }, { "text60_3", "00001" },
            { "VIP", true } });
        // Her e-mail is an empty text, while the next member's is not given at all, so both forms
        // of a missing address are covered. FatherID makes her the family of the first member.
        m_levi = addMember({ { "Family", "לוי" }, { "FirstName", "שרה" }, { "Gender", false }, { "ShevetID", 1 },
            { "MembershipTypeID", 1 }, { "Email", "" }, { "BirthdayDate", young }, { "Marrid", 0 },
            { "FatherID", m_cohen }, { "Hazan", true } });
        // He has no birthday, so neither an age from 13 nor an age up to 30 finds him. Type 2 is
        // the inactive one, which the members list leaves out when unfiltered.
        m_israel = addMember({ { "Family", "Israel" }, { "FirstName", "Dan" }, { "Gender", true }, { "ShevetID", 2 },
            { "MembershipTypeID", 2 }, { "Marrid", 3 }, { "MinyanIndex", 0 } });
    }

    // The members the filter of the choices finds, in id order.
    QList<int> found(const MemberFilterChoices& choices)
    {
        const mdlDB::Filter filter = members::buildMemberFilter(choices, *gdbMain, kToday);
        // The condition comes back as SQL text with its values apart; both must go to the same
        // query, the values in where.params.
        const mdlDB::SqlCondition where = mdlDB::sqlCondition(filter);
        QList<int> ids;
        // The word "where" is added only with a condition behind it, since a filter without
        // conditions would otherwise give a broken statement. Ordering by key lets the result be
        // compared with a plain list.
        db::Recordset rs = gdbMain->OpenSnapshot(QStringLiteral("Select MemberID from Members")
                + (where.isBlank() ? QString() : QStringLiteral(" where ") + where.sql)
                + QStringLiteral(" order by MemberID"),
            where.params);
        for (; !rs.Eof(); rs.MoveNext())
            ids << rs.value(0).toInt();
        return ids;
    }

    // Keys in the order SetUp adds the members. The expected lists name them in this same order,
    // which matches the id order of found().
    int m_cohen = 0, m_levi = 0, m_israel = 0;
};

// Runs the conditions against real rows, so it checks what they mean and not how they are written;
// the next test checks the writing.
TEST_F(MemberFilterTest, EachKindOfConditionFindsItsMembers)
{
    using Role = MemberFilterChoices::RoleFlag;
    struct Case
    {
        const char* name;
        // Called inside the loop on choices still at their defaults, so a case names just what it
        // changes.
        std::function<void(MemberFilterChoices&)> choose;
        QList<int> expected;
    };
    // With nothing chosen the inactive member is found too: leaving him out is done by the list
    // and by the dialog's default types, not by the builder outside table mode.
    const QList<Case> cases = {
        { "nothing chosen", [](MemberFilterChoices&) {}, { m_cohen, m_levi, m_israel } },
        { "table mode without types: all three", [](MemberFilterChoices& c) { c.tableMode = true; },
            { m_cohen, m_levi, m_israel } },
        { "inactive type",
            [](MemberFilterChoices& c) {
                // The key 2 selects the rows; the text beside it does not affect which members are
                // found.
                c.memberTypes = { { 2, "x" } };
            },
            { m_israel } },
        { "with e-mail", [](MemberFilterChoices& c) { c.email = MemberFilterChoices::Email::With; }, { m_cohen } },
        { "without e-mail, empty or Null",
            [](MemberFilterChoices& c) { c.email = MemberFilterChoices::Email::Without; }, { m_levi, m_israel } },
        { "a chosen member",
            [&](MemberFilterChoices& c) {
                c.members = { { m_levi, "לוי שרה" } };
            },
            { m_levi } },
        { "a family head with his family",
            [&](MemberFilterChoices& c) {
                c.members = { { m_cohen, "כהן משה" } };
                // The second member is found through her FatherID, which holds the key of the
                // chosen head.
                c.withFamily = true;
            },
            { m_cohen, m_levi } },
        { "from age 13", [](MemberFilterChoices& c) { c.fromAge = 13; }, { m_cohen } },
        { "up to age 30", [](MemberFilterChoices& c) { c.toAge = 30; }, { m_levi } },
        { "ages 11 to 11", [](MemberFilterChoices& c) { c.fromAge = c.toAge = 11; }, { m_levi } },
        { "minyan", [](MemberFilterChoices& c) { c.minyan = 1; }, { m_cohen } },
        { "family head", [](MemberFilterChoices& c) { c.familyHead = true; }, { m_cohen } },
        { "distinguished", [](MemberFilterChoices& c) { c.roleFlag = Role::VIP; }, { m_cohen } },
        { "cantor", [](MemberFilterChoices& c) { c.roleFlag = Role::Hazan; }, { m_levi } },
        { "configured role 5", [](MemberFilterChoices& c) { c.role = 5; }, { m_cohen } },
        { "mailing list 2",
            [](MemberFilterChoices& c) {
                c.tableMode = true;
                // Lists are alternatives: the first member is on list 2 and not on list 1, and is
                // still found.
                c.mailingLists = { 1, 2 };
                // Naming all three types keeps the type condition from narrowing the result, so
                // the mailing lists alone decide.
                c.memberTypes = { { 0, "" }, { 1, "" }, { 2, "" } };
            },
            { m_cohen } },
        { "widowed", [](MemberFilterChoices& c) { c.maritalStatus = 3; }, { m_israel } },
        { "Levi", [](MemberFilterChoices& c) { c.tribe = 1; }, { m_levi } },
        { "women", [](MemberFilterChoices& c) { c.gender = 0; }, { m_levi } },
        { "men of the first minyan",
            [](MemberFilterChoices& c) {
                c.gender = 1;
                // Zero is a real minyan here, not "no choice". The first member is a man too but
                // has minyan 1, so the third alone remains.
                c.minyan = 0;
            },
            { m_israel } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in every round, so that no choice of one case reaches the next.
        MemberFilterChoices choices;
        c.choose(choices);
        EXPECT_EQ(found(choices), c.expected);
    }
}

// Fixes the exact terms, their order, their links and the texts shown to the user, for several
// choices made together.
TEST_F(MemberFilterTest, ConditionsKeepTheirOrderLinksAndTexts)
{
    using mdlDB::FilterCondition;
    MemberFilterChoices c;
    c.tableMode = true;
    // The list number is the position read in text60_1, so 3 and 7 become MID(text60_1,3,1) and
    // MID(text60_1,7,1). Their Or stands in brackets because And binds tighter and would otherwise
    // take just one of them with the other conditions.
    c.mailingLists = { 3, 7 };
    c.email = MemberFilterChoices::Email::Without;
    // A lower age of -1 still gives a condition and is read as 0: the birthday must not be after
    // today, and the text shown says 0.
    c.fromAge = -1;
    c.toAge = 30;
    c.tribe = 2;
    const mdlDB::Filter f = members::buildMemberFilter(c, *gdbMain, kToday);
    const QString youngest = db::shortDateText(mdlDB::GetDateHebrewYearsAgo(0, 0, kToday).date());
    // Up to age 30 means born after the day 31 Hebrew years ago. With 30 in place of 31, those who
    // have already turned 30 would drop out.
    const QString oldest = db::shortDateText(mdlDB::GetDateHebrewYearsAgo(31, 0, kToday).date());
    EXPECT_EQ(termsOf(f),
        (QStringList { "(", "text60_1 MID(text60_1,3,1) Like '1'", "Or", "text60_1 MID(text60_1,7,1) Like '1'", ")",
            "And", "Email IN ('', '  -  ')", "And", "BirthdayDate<=" + youngest, "And", "BirthdayDate>" + oldest, "And",
            "MembershipTypeID IN (0, 1, 2)", "And", "ShevetID=2" }));
    EXPECT_EQ(*f.find("Email"), (testCondition("Email", " IN ", "('', '  -  ')", T(3114), TestValue::IdList)));
    EXPECT_EQ(f.find("text60_1")->op, mdlDB::FilterOp::FlagSetAt);
    // The mailing list condition carries no text of its own for the user.
    EXPECT_EQ(f.find("text60_1")->display, QString());
    // Two conditions stand on BirthdayDate, so the field name alone is not enough and the operator
    // picks the one meant.
    EXPECT_EQ(
        f.find("BirthdayDate", [](const FilterCondition& b) { return b.op == mdlDB::FilterOp::LessOrEqual; })->display,
        T(2448) + " 0");
    EXPECT_EQ(
        f.find("BirthdayDate", [](const FilterCondition& b) { return b.op == mdlDB::FilterOp::Greater; })->display,
        T(2449) + " 30");
    // No types were chosen, yet in table mode the condition names all three, with their names
    // joined for display.
    FilterCondition types = testCondition(
        "MembershipTypeID", " IN ", "(0,1,2)", T(1710) + ", " + T(1711) + ", " + T(1712), TestValue::IdList);
    types.nullReadsAs = mdlDB::kMemberTypeOfNull; // a type stored as none is taken as a permanent member's
    EXPECT_EQ(*f.find("MembershipTypeID"), types);

    // A request for an empty sheet replaces everything else: gender is chosen as well, but the one
    // term left is a member key that stands for no member.
    MemberFilterChoices sheet;
    sheet.emptySheetShown = sheet.emptySheet = true;
    sheet.gender = 1;
    EXPECT_EQ(termsOf(members::buildMemberFilter(sheet, *gdbMain, kToday)), QStringList { "MemberID=-111111" });
    EXPECT_EQ(*members::buildMemberFilter(sheet, *gdbMain, kToday).find("MemberID"),
        (testCondition("MemberID", "=", "-111111", T(3080), TestValue::Plain)));
}

// The dialog as the members list opens it: defaults, Apply, Cancel, Esc and the age check.
class MemberFilterDialogTest : public MemberFilterTest
{
protected:
    template <class W> W* child(QWidget& dialog, const char* name)
    {
        // EXPECT lets a value be returned, which ASSERT does not allow here; a name that matches
        // no widget is reported before the caller uses the pointer.
        W* w = dialog.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The dialog over the filter, shown; compact offers the empty-sheet box and its short layout.
    std::unique_ptr<frmFilterMembersList> open(mdlDB::Filter& filter, bool compact)
    {
        // The dialog keeps a reference to the filter and writes to it on Apply, so the filter must
        // outlive the returned dialog; the tests declare it first.
        auto dialog = std::make_unique<frmFilterMembersList>(*m_conf, *gdbMain, filter);
        // Set before show(), so that the dialog has the flag when it first appears.
        dialog->m_bShowEmptySheet = compact;
        dialog->show();
        return dialog;
    }
};

// The three blocks share one filter and depend on their order: Apply replaces its content, Cancel
// leaves that content alone, and Esc empties it.
TEST_F(MemberFilterDialogTest, TableModeDefaultsCancelEscAndAgeRange)
{
    mdlDB::Filter filter;
    // A condition the dialog did not make: it must neither tick the VIP option on opening nor
    // survive Apply.
    filter.add(mdlDB::FilterLink::And, testCondition("VIP", "=", "-1", "x", TestValue::Flag));
    {
        frmFilterMembersList dialog(*m_conf, *gdbMain, filter);
        dialog.m_bTableFilteringOnly = true;
        dialog.show();
        EXPECT_EQ(child<QListWidget>(dialog, "lstMemberType")->selectedItems().size(), 2);
        EXPECT_EQ(child<QListWidget>(dialog, "lslEventPerPersonal")->count(), 3);
        EXPECT_TRUE(child<QRadioButton>(dialog, "optHazan")->isEnabled());
        EXPECT_FALSE(child<QRadioButton>(dialog, "optVIP")->isChecked()) << "opens on its defaults";
        child<QPushButton>(dialog, "cmdApply")->click();
        EXPECT_TRUE(dialog.bIsChanged);
        EXPECT_EQ(termsOf(filter), (QStringList { "And", "MembershipTypeID IN (0, 1)" }));
    }
    {
        frmFilterMembersList dialog(*m_conf, *gdbMain, filter);
        dialog.m_bTableFilteringOnly = true;
        dialog.show();
        // The entries run one behind the ages, so index 41 is age 40. From 40 to 30 is an
        // impossible range, so Apply prompts, stays open and changes nothing.
        child<QComboBox>(dialog, "cboFromAge")->setCurrentIndex(41); // 40
        child<QComboBox>(dialog, "cboToAge")->setCurrentIndex(31); // 30
        child<QPushButton>(dialog, "cmdApply")->click();
        EXPECT_EQ(m_prompts, QStringList { T(2451) });
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.bIsChanged);
        // Despite its name, cmdClear acts as Cancel: the filter keeps the terms of the first
        // block.
        child<QPushButton>(dialog, "cmdClear")->click();
        EXPECT_EQ(termsOf(filter), (QStringList { "And", "MembershipTypeID IN (0, 1)" })) << "Cancel changes nothing";
    }
    {
        frmFilterMembersList dialog(*m_conf, *gdbMain, filter);
        dialog.show();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &esc);
        // Esc differs from Cancel: it clears the filter, yet bIsChanged stays false, so that flag
        // alone does not tell a caller that the filter is now empty.
        EXPECT_TRUE(filter.isEmpty());
        EXPECT_FALSE(dialog.bIsChanged);
    }
}

// Follows the group box, which is offered for a family head chosen alone, and the empty-sheet box,
// which locks the names list while ticked.
TEST_F(MemberFilterDialogTest, FamilyBoxAndCompactLayout)
{
    mdlDB::Filter filter;
    const auto opened = open(filter, true);
    frmFilterMembersList& dialog = *opened;
    auto* members = child<QListWidget>(dialog, "lslEventPerPersonal");
    auto* group = child<QCheckBox>(dialog, "checkSelectGroup");
    auto* search = child<QLineEdit>(dialog, "txtSelMember");
    EXPECT_FALSE(child<QWidget>(dialog, "FrameGender")->isVisibleTo(&dialog));
    // Ticked from the start in this layout, which is where the FemilyHead term in the result below
    // comes from.
    EXPECT_TRUE(child<QCheckBox>(dialog, "ChkFamilyHead")->isChecked());
    EXPECT_FALSE(group->isEnabled());

    search->setText(QStringLiteral("כה"));
    // setText() does not emit textEdited, which Qt sends for typing only, so the signal is sent by
    // hand to start the search.
    emit search->textEdited(search->text());
    const QList<QListWidgetItem*> cohen = members->findItems(QStringLiteral("כהן משה"), Qt::MatchExactly);
    ASSERT_EQ(cohen.size(), 1);
    cohen.first()->setSelected(true);
    // Selecting an item in code emits no itemClicked either, so the click is announced by hand.
    emit members->itemClicked(cohen.first());
    EXPECT_TRUE(group->isEnabled()) << "a family head alone";
    group->setChecked(true);

    auto* sheet = child<QCheckBox>(dialog, "ChkEmptySheet");
    sheet->click();
    EXPECT_FALSE(members->isEnabled());
    // Unticking the sheet gives the list back but leaves the group box unticked, so it has to be
    // ticked again below.
    sheet->click();
    EXPECT_TRUE(members->isEnabled());
    EXPECT_FALSE(group->isChecked());
    group->setChecked(true);

    child<QPushButton>(dialog, "cmdApply")->click();
    // The flag works both ways: set before show() it offers the box, and after Apply it holds the
    // answer, here false as the box is unticked.
    EXPECT_FALSE(dialog.m_bShowEmptySheet);
    EXPECT_EQ(termsOf(filter),
        (QStringList { "And", QStringLiteral("MemberID IN (%1, %2)").arg(m_cohen).arg(m_levi), "And",
            "MembershipTypeID IN (0, 1)", "And", "FemilyHead=-1" }));
    EXPECT_EQ(filter.find("MemberID")->display, QStringLiteral("כהן משה, לוי שרה"));
}

TEST_F(MemberFilterDialogTest, TheNamesListShowsSevenWholeRowsAndEverythingFitsTheWindow)
{
    // With the three members of SetUp this makes fifteen names, more than the seven rows that must
    // be visible at once.
    for (int i = 0; i < 12; ++i)
        addMember({ { "Family", QStringLiteral("Family %1").arg(i) }, { "FirstName", "Name" } });
    for (bool compact : { false, true }) {
        SCOPED_TRACE(compact ? "compact" : "full");
        mdlDB::Filter filter;
        const auto opened = open(filter, compact);
        frmFilterMembersList& dialog = *opened;
        auto* members = child<QListWidget>(dialog, "lslEventPerPersonal");
        ASSERT_GT(members->count(), 7);
        // The viewport is measured because it leaves out the frame, so seven row heights must
        // really fit.
        EXPECT_GE(members->viewport()->height(), 7 * members->sizeHintForRow(0));
        EXPECT_GE(child<QWidget>(dialog, "checkSelectGroup")->y(), members->geometry().bottom())
            << "what stood below the list still does";
        for (const char* name : { "cmdApply", "cmdClear", "cmdHelp", "ChkFamilyHead" })
            EXPECT_LE(child<QWidget>(dialog, name)->geometry().bottom(), dialog.height()) << name;
        EXPECT_LE(dialog.height(), dialog.screen()->availableGeometry().height());
    }
}

// Beside forty members whose names are long in letters but narrow, a member whose name has fewer
// letters but is wider has a row as wide as the name in the filter's list of members, so that the
// list scrolls to its end.
TEST_F(MemberFilterDialogTest, AShortWideNameFitsItsRowAmongLongNarrowOnes)
{
    // This name has 61 characters with its space and the wide one 51, so a width guessed from the
    // longest text would pick the wrong name.
    const QString narrow = QString(30, QChar(0x05D5)) + u' ' + QString(30, QChar(0x05D9)); // vav, yod
    const QString wideFamily(25, QChar(0x05E9)); // shin
    const QString wideFirst(25, QChar(0x05DD)); // final mem
    for (int i = 0; i < 40; ++i)
        addMember({ { "Family", narrow.section(u' ', 0, 0) }, { "FirstName", narrow.section(u' ', 1, 1) } });
    addMember({ { "Family", wideFamily }, { "FirstName", wideFirst } });
    addMember({ { "Family", "תם" }, { "FirstName", "דן" } }); // a short name listed last
    const QString wideName = wideFamily + u' ' + wideFirst;
    mdlDB::Filter filter;
    const auto opened = open(filter, false);
    auto* members = child<QListWidget>(*opened, "lslEventPerPersonal");
    // Lets pending layout work finish before anything is measured.
    QApplication::processEvents();
    const QFontMetrics metrics = members->fontMetrics();
    // Both width checks are conditions of the test itself: with a font in which they fail, the
    // last comparison would prove nothing, so the test stops here.
    ASSERT_GT(metrics.horizontalAdvance(wideName), metrics.horizontalAdvance(narrow))
        << "the name of fewer letters is the wider";
    ASSERT_GT(metrics.horizontalAdvance(wideName), members->viewport()->width()) << "the name is wider than the list";
    const QList<QListWidgetItem*> found = members->findItems(wideName, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    EXPECT_GE(members->visualItemRect(found.first()).width(), metrics.horizontalAdvance(wideName));
}

// The members list filtered through its filter command and the dialog, read as the user sees it.
TEST_F(MemberFilterDialogTest, TheMembersListShowsTheFilteredRows)
{
    // Declared before the list, which goes on using it, so that it is destroyed after the list.
    mdlDB::Filter filter;
    members::MembersContext context(*gdbMain);
    frmMembersList list(*m_conf, context);
    membersview::useMembersFilter(list, *m_conf, *gdbMain, filter);
    bool filteredShown = false;
    QObject::connect(&list, &frmMembersList::filterStateChanged, [&](bool f) { filteredShown = f; });
    list.LoadData();
    // Column 0 of the grid holds the member key. The keys are sorted because the rows need not
    // stand in key order.
    auto shown = [&] {
        QList<int> ids;
        for (int r = 0; r < list.grid()->rowCount(); ++r)
            ids << list.grid()->rowValue(r, 0).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(shown(), (QList<int> { m_cohen, m_levi })) << "the unfiltered list leaves out inactive members";

    auto filterBy = [&](const std::function<void(frmFilterMembersList&)>& choose) {
        // viewFilters(false) opens the dialog modally and does not return until it closes. The
        // timer is therefore set first and fires inside the dialog's own event loop; the captured
        // references are still alive then.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<frmFilterMembersList*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // Replaces the dialog's clock before Apply, so that ages are counted to kToday.
            dialog->today = [] { return kToday; };
            choose(*dialog);
            dialog->findChild<QPushButton*>(QStringLiteral("cmdApply"))->click();
        });
        list.viewFilters(false);
    };
    // Rows of the types list follow the type keys, so row 2 is the inactive type; added to the two
    // preselected ones it brings in the third member.
    filterBy([](frmFilterMembersList& d) { d.findChild<QListWidget*>("lstMemberType")->item(2)->setSelected(true); });
    EXPECT_EQ(shown(), (QList<int> { m_cohen, m_levi, m_israel }));
    EXPECT_TRUE(filteredShown);
    EXPECT_TRUE(list.IsFiltered());

    const struct
    {
        const char* name;
        std::function<void(frmFilterMembersList&)> choose;
        // The default types stay in force, so "without e-mail" gives one member here and two in
        // the builder's test: the third has no address either, but his type is inactive.
        QList<int> expected;
    } cases[] = {
        { "without e-mail",
            [](frmFilterMembersList& d) { d.findChild<QRadioButton*>("OptWithoutEmail")->setChecked(true); },
            { m_levi } },
        { "with e-mail", [](frmFilterMembersList& d) { d.findChild<QRadioButton*>("OptWithEmail")->setChecked(true); },
            { m_cohen } },
        { "a Hebrew name",
            [](frmFilterMembersList& d) {
                d.findChild<QListWidget*>("lslEventPerPersonal")
                    ->findItems(QStringLiteral("לוי שרה"), Qt::MatchExactly)
                    .first()
                    ->setSelected(true);
            },
            { m_levi } },
        { "age from 13", [](frmFilterMembersList& d) { d.findChild<QComboBox*>("cboFromAge")->setCurrentIndex(14); },
            { m_cohen } },
        { "temporary only",
            [](frmFilterMembersList& d) { d.findChild<QListWidget*>("lstMemberType")->item(0)->setSelected(false); },
            { m_levi } },
        { "women", [](frmFilterMembersList& d) { d.findChild<QRadioButton*>("optWoman")->setChecked(true); },
            { m_levi } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list.viewFilters(true); // the filter command on a filtered list clears it
        EXPECT_FALSE(list.IsFiltered());
        EXPECT_FALSE(filteredShown);
        filterBy(c.choose);
        EXPECT_EQ(shown(), c.expected);
    }
}

// A member whose type is stored as none, whom his card shows as a permanent member: the members list
// shows him unfiltered, and a filter of types chosen in the dialog (run as the list runs it, the types
// clicked) takes him where it takes the permanent members, where the list and every filter of types
// left him out.
TEST_F(MemberFilterDialogTest, AMemberOfATypeStoredAsNoneIsShownAsAPermanentMember)
{
    // An empty QVariant stores Null as the type.
    const int none = addMember(
        { { "Family", "Katz" }, { "FirstName", "Dan" }, { "Gender", true }, { "MembershipTypeID", QVariant() } });
    mdlDB::Filter filter;
    members::MembersContext context(*gdbMain);
    frmMembersList list(*m_conf, context);
    membersview::useMembersFilter(list, *m_conf, *gdbMain, filter);
    list.LoadData();
    auto shown = [&] {
        QList<int> ids;
        for (int r = 0; r < list.grid()->rowCount(); ++r)
            ids << list.grid()->rowValue(r, 0).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(shown(), (QList<int> { m_cohen, m_levi, none }));
    const struct
    {
        const char* name;
        // A Ctrl click toggles a row, and rows 0 and 1 start selected. Clicking 0, 1 and 2 thus
        // ends with row 2 alone, and clicking 1 leaves row 0, the permanent members.
        QList<int> typesClicked; // rows of the types list, clicked with Ctrl as the dialog opens
        QList<int> expected;
    } cases[] = {
        { "the types the dialog offers", {}, { m_cohen, m_levi, none } },
        { "permanent only", { 1 }, { m_cohen, none } },
        { "temporary only", { 0 }, { m_levi } },
        { "all three", { 2 }, { m_cohen, m_levi, m_israel, none } },
        { "inactive only", { 0, 1, 2 }, { m_israel } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first round starts unfiltered, with nothing to clear.
        if (list.IsFiltered())
            list.viewFilters(true); // the filter command on a filtered list clears it
        // Set before viewFilters(false) for the same reason as in the test above: that call blocks
        // until the dialog closes.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<frmFilterMembersList*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->today = [] { return kToday; };
            auto* types = dialog->findChild<QListWidget*>("lstMemberType");
            for (int row : c.typesClicked)
                QTest::mouseClick(types->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    types->visualItemRect(types->item(row)).center());
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdApply")), Qt::LeftButton);
        });
        list.viewFilters(false);
        EXPECT_EQ(shown(), c.expected);
    }
}
