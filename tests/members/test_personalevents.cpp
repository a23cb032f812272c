/*
 * Drives the personal-events filter dialog against a test database and compares the filter that OK
 * writes with the expected conditions, texts and order. Each dialog is given a fixed day as today,
 * so the dates it offers do not move with the clock. The filter is passed in from outside: OK
 * replaces its contents, while a refused range or a cancel leaves it as it was. One test skips the
 * dialog and runs the built filter as SQL over rows placed around the edges of the period, and
 * another types into the member box inside a running dialog.
 */
#include "programfixture.h"

#include "calendar/vemora.h"
#include "core/parashot/parashot.h"
#include "members/frmfilterpersonalevents.h"
#include "members/personaleventsfilter.h"
#include "platform/db/jetdate.h"
#include "tests/support/filterterms.h"
#include "ui/datectl/updown.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {
using mdlDB::FilterCondition;
// The expected dates hang on this day: the next Saturday is 6 June, so the coming week runs from 6
// to 12 June and its exclusive end is 13 June.
const QDate kToday(2026, 6, 3); // a Wednesday
QString dateText(const QDate& d) { return db::shortDateText(QDateTime(d, QTime(0, 0))); }
// A filter that no dialog writes, to tell whether a dialog replaced it.
mdlDB::Filter keptFilter()
{
    mdlDB::Filter kept;
    kept.add(testCondition("Kept", "=", "1", QString(), TestValue::Plain));
    return kept;
}
} // namespace

class PersonalEventsFilterTest : public MembersProgramTest
{
protected:
    static void SetUpTestSuite()
    {
        // This static method hides the one of the base class, so the base's set-up runs only
        // because it is called here.
        MembersProgramTest::SetUpTestSuite();
        mdlParashot::InitParashOfYear();
    }
    // The day and both flags are set before load(), because what load() fills in depends on them:
    // four event types normally, two for the greetings report.
    void open(frmFilterPersonalEvents& dialog, bool greetings = false)
    {
        dialog.today = [] { return kToday; };
        dialog.IsGreetingsReport = greetings;
        dialog.DontShowMembers = greetings;
        dialog.load();
    }
};

TEST_F(PersonalEventsFilterTest, OkAtOnceWritesTheComingWeek)
{
    const int member = addMember({ { "Family", "כהן" }, { "FirstName", "משה" } });
    mdlDB::Filter filter = keptFilter();
    frmFilterPersonalEvents dialog(*gdbMain, filter);
    open(dialog);
    EXPECT_EQ(dialog.eventTypes()->count(), 4);
    EXPECT_TRUE(dialog.membersCombo()->isEnabled());
    dialog.OK();
    ASSERT_TRUE(dialog.bIsChanged);
    const QString from = dateText(QDate(2026, 6, 6));
    const QString last = dateText(QDate(2026, 6, 12));
    const QString end = dateText(QDate(2026, 6, 13));
    // The whole list is compared, so this also shows that the "Kept" condition is gone: OK
    // replaces the filter and does not add to it.
    EXPECT_EQ(termsOf(filter), (QStringList { "And", "EventDate>=" + from, "And", "EventDate<" + end }));
    EXPECT_EQ(*filter.find("EventDate", mdlDB::isLowerBound),
        (testCondition("EventDate", ">=", from, T(2123) + ": " + from, TestValue::Date)));
    // The condition ends before the day after the last day; its text names the last day itself.
    EXPECT_EQ(*filter.find("EventDate", mdlDB::isUpperBound),
        (testCondition("EventDate", "<", end, T(2124) + ": " + last, TestValue::Date)));

    // a member and two event types, in list order
    frmFilterPersonalEvents second(*gdbMain, filter);
    open(second);
    second.membersCombo()->setCurrentIndex(second.membersCombo()->findData(member));
    // Chosen in reverse, 3 before 1, yet the condition must read IN (1, 3): the order comes from
    // the list and not from the clicks.
    second.eventTypes()->item(3)->setSelected(true);
    second.eventTypes()->item(1)->setSelected(true);
    second.OK();
    // Only the first two conditions are compared here; each takes two entries, its "And" and its
    // term.
    EXPECT_EQ(termsOf(filter).mid(0, 4),
        (QStringList { "And", "MemberID=" + QString::number(member), "And", "EventType IN (1, 3)" }));
    EXPECT_EQ(filter.find("MemberID")->display, QStringLiteral("כהן משה"));
    EXPECT_EQ(filter.find("EventType")->display, T(2101) + ", " + T(2103));

    // the greeting-card report: no member, two event types, the last entries exclude the others
    frmFilterPersonalEvents greetings(*gdbMain, filter);
    open(greetings, true);
    EXPECT_EQ(greetings.eventTypes()->count(), 2);
    EXPECT_FALSE(greetings.membersCombo()->isEnabled());
    // Disabling the box does not stop code from selecting an entry. The terms expected below hold
    // no MemberID, so a selection left in the disabled box must not reach the filter.
    greetings.membersCombo()->setCurrentIndex(1);
    greetings.OK();
    // The same filter has now passed through three dialogs. The MemberID and IN conditions of the
    // second one must be gone, and the two types not offered here, 2 and 3, are excluded by
    // number.
    EXPECT_EQ(termsOf(filter),
        (QStringList { "And", "EventDate>=" + from, "And", "EventDate<" + end, "And", "EventType NOT IN (2, 3)" }));
    EXPECT_EQ(testValueOf(*filter.find("EventType")), TestValue::IdList);
    EXPECT_EQ(filter.find("EventType")->display, QString());
}

TEST_F(PersonalEventsFilterTest, DateRangesAreCheckedAndCancelKeepsTheFilter)
{
    const members::HebrewYears years = members::hebrewYearsOf(kToday);
    Vemora calendar(g_bInIsrael);
    // Day 1 of month 7 opens the Hebrew year when months are counted from Nisan. The accepted
    // range runs from this day up to, but not including, the same day of the year after next.
    calendar.SetHebrewDate(1, 7, years.current);
    const QDate firstOfCurrent = calendar.civilDate();
    calendar.SetHebrewDate(1, 7, years.next + 1);
    const QDate firstAfterNext = calendar.civilDate();
    struct Case
    {
        const char* name;
        QDate from, to;
        // Number of the message expected when OK refuses the range, or 0 when the range is
        // accepted.
        int refusal;
    };
    // The cases sit on both sides of each limit. A single day is a valid range: from and to are
    // both 3 June, and the exclusive upper bound becomes 4 June.
    const Case cases[] = {
        { "one day", kToday, kToday, 0 },
        { "first day after the last", kToday.addDays(1), kToday, 1937 },
        { "from the last day of the previous year", firstOfCurrent.addDays(-1), kToday, 2129 },
        { "to the last day of the next year", firstOfCurrent, firstAfterNext.addDays(-1), 0 },
        { "into the year after", kToday, firstAfterNext, 2129 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mdlDB::Filter filter = keptFilter();
        frmFilterPersonalEvents dialog(*gdbMain, filter);
        open(dialog);
        dialog.fromDate()->setDate(c.from);
        dialog.toDate()->setDate(c.to);
        // Cleared after the dates are set, so that only messages shown by OK() are compared.
        m_prompts.clear();
        dialog.OK();
        if (c.refusal) {
            EXPECT_EQ(m_prompts, QStringList { T(c.refusal) });
            EXPECT_FALSE(dialog.bIsChanged);
            EXPECT_EQ(filter, keptFilter());
        } else {
            EXPECT_TRUE(m_prompts.isEmpty());
            EXPECT_EQ(valueNotation(filter.find("EventDate", mdlDB::isUpperBound)->value), dateText(c.to.addDays(1)));
            EXPECT_EQ(filter.find("EventDate", mdlDB::isUpperBound)->display, T(2124) + ": " + dateText(c.to));
        }
    }
    // A choice followed by a cancel: the selected event type must not leak into the filter.
    mdlDB::Filter filter = keptFilter();
    frmFilterPersonalEvents dialog(*gdbMain, filter);
    open(dialog);
    dialog.eventTypes()->item(0)->setSelected(true);
    dialog.reject();
    EXPECT_FALSE(dialog.bIsChanged);
    EXPECT_EQ(filter, keptFilter());
}

TEST_F(PersonalEventsFilterTest, AReadingOfTheNextYearGivesItsWeekAndTheYearStaysInRange)
{
    const members::HebrewYears years = members::hebrewYearsOf(kToday);
    mdlDB::Filter filter;
    frmFilterPersonalEvents dialog(*gdbMain, filter);
    open(dialog);
    EXPECT_EQ(dialog.yearUpDown()->value(), years.current);
    EXPECT_GE(dialog.readings()->currentIndex(), 0) << "the reading of the coming week is chosen";

    m_prompts.clear();
    // A year outside the two allowed ones is answered with a message and put back to the nearest
    // allowed year: next + 1 becomes next, and current - 1 becomes current.
    dialog.yearUpDown()->setValue(years.next + 1);
    EXPECT_EQ(m_prompts, QStringList { T(2129) });
    EXPECT_EQ(dialog.yearUpDown()->value(), years.next);
    m_prompts.clear();
    dialog.yearUpDown()->setValue(years.current - 1);
    EXPECT_EQ(m_prompts, QStringList { T(2129) });
    EXPECT_EQ(dialog.yearUpDown()->value(), years.current);

    dialog.yearUpDown()->setValue(years.next);
    // With the reading option chosen, the period comes from the reading, and the date box is
    // locked.
    dialog.readingOption()->click();
    EXPECT_FALSE(dialog.fromDate()->isEnabled());
    // The entry is looked up by its stored number, 0, the same number GetParashaDate gets below.
    // findData returns -1 when there is no such entry, hence the check before the index is used.
    const int bereshit = dialog.readings()->findData(0);
    ASSERT_GE(bereshit, 0);
    dialog.readings()->setCurrentIndex(bereshit);
    dialog.OK();
    ASSERT_TRUE(dialog.bIsChanged);
    // The expected Saturday is worked out separately from the dialog, with the same Israel
    // setting, since the reading of a week can differ between Israel and elsewhere. In Qt's
    // numbering day 6 is Saturday.
    Vemora calendar(g_bInIsrael);
    ASSERT_TRUE(calendar.GetParashaDate(years.next, 0));
    const QDate shabbat = calendar.civilDate();
    EXPECT_EQ(shabbat.dayOfWeek(), 6);
    const FilterCondition* first = filter.find("EventDate", mdlDB::isLowerBound);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(valueNotation(first->value), dateText(shabbat));
    EXPECT_EQ(first->display, dialog.readings()->itemText(bereshit));
    // Seven days after the Saturday is the exclusive end, so the period covers Saturday to Friday.
    EXPECT_EQ(valueNotation(filter.find("EventDate", mdlDB::isUpperBound)->value), dateText(shabbat.addDays(7)));
    EXPECT_FALSE(filter.find("EventDate", mdlDB::isUpperBound)->display.isEmpty());
}

// The rows of the report's working table that the filter of each choice selects: the first day and
// the last day of the period whole (an event after nightfall too), a member, event types, and the
// greeting cards without memorial days and special events.
TEST_F(PersonalEventsFilterTest, TheChoicesSelectTheirEventsOfTheWorkingTable)
{
    const QDate first(2026, 6, 6), last(2026, 6, 12);
    struct Event
    {
        int member, type;
        QDateTime date;
    };
    // Rows 3 and 5 test the upper bound, which is "before 13 June 0:00": 12 June 23:00 passes and
    // 13 June 0:00 does not. A bound of "up to 12 June" at midnight would lose row 5.
    const Event events[] = {
        { 1, 0, QDateTime(first, QTime(0, 0)) }, // row 1
        { 1, 2, QDateTime(last, QTime(0, 0)) }, // row 2: a memorial day
        { 2, 1, QDateTime(last.addDays(1), QTime(0, 0)) }, // row 3: the day after
        { 2, 3, QDateTime(first.addDays(-1), QTime(0, 0)) }, // row 4: the day before
        { 2, 1, QDateTime(last, QTime(23, 0)) }, // row 5: after nightfall of the last day
    };
    int record = 0;
    for (const Event& e : events)
        gdbReports->Execute(
            "Insert into PersonalEventsReport (RecordID, MemberID, EventType, EventDate) values (?, ?, ?, ?)",
            { ++record, e.member, e.type, e.date });
    // Each case starts from the plain period and lets choose() change it; rows holds the RecordIDs
    // expected, in ascending order.
    struct Case
    {
        const char* name;
        std::function<void(members::PersonalEventsChoices&)> choose;
        QList<int> rows;
    };
    // For the two event types, rows 2, 3 and 5 have type 1 or 2, but row 3 lies after the period,
    // which leaves 2 and 5. For greeting cards, row 2 drops out of 1, 2 and 5 because its type is
    // 2.
    const Case cases[] = {
        { "the period", [](members::PersonalEventsChoices&) {}, { 1, 2, 5 } },
        { "one member", [](members::PersonalEventsChoices& c) { c.memberId = 1; }, { 1, 2 } },
        { "two event types",
            [](members::PersonalEventsChoices& c) {
                c.eventTypes = { { 1, "" }, { 2, "" } };
            },
            { 2, 5 } },
        { "greeting cards", [](members::PersonalEventsChoices& c) { c.greetings = true; }, { 1, 5 } },
        { "a day more on each side",
            [&](members::PersonalEventsChoices& c) {
                c.from = first.addDays(-1);
                c.to = last.addDays(1);
            },
            { 1, 2, 3, 4, 5 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        members::PersonalEventsChoices choices;
        choices.from = first;
        choices.to = last;
        c.choose(choices);
        QList<int> rows;
        // The SQL text and its parameters belong together and are handed over together; the query
        // adds only the sort order that makes the lists comparable.
        const mdlDB::SqlCondition where = mdlDB::sqlCondition(members::buildPersonalEventsFilter(choices));
        db::Recordset rs = gdbReports->OpenSnapshot(
            "Select RecordID from PersonalEventsReport where " + where.sql + " order by RecordID", where.params);
        for (; !rs.Eof(); rs.MoveNext())
            rows << rs.value(0).toInt();
        EXPECT_EQ(rows, c.rows);
    }
}

// A member's name typed key by key into the filter's member box reads as typed: each key replaces the
// completion the box offers, as in every box that completes a member's name.
TEST_F(PersonalEventsFilterTest, AMemberTypedKeyByKeyReadsAsTyped)
{
    // Both members share the family name, so a completion offered while it is typed may be the
    // wrong one; only the first name tells them apart.
    addMember({ { "Family", "כהן" }, { "FirstName", "משה" } });
    addMember({ { "Family", "כהן" }, { "FirstName", "לאה" } });
    mdlDB::Filter filter = keptFilter();
    frmFilterPersonalEvents dialog(*gdbMain, filter);
    open(dialog);
    QStringList shown;
    // Queued before exec(), which blocks; the typing then runs inside the dialog's own event loop,
    // and reject() at its end lets exec() return.
    QTimer::singleShot(0, &dialog, [&] {
        // ADD_FAILURE records the failure and goes on. An ASSERT would leave the lambda before
        // reject(), and exec() would never return.
        if (!QTest::qWaitForWindowActive(&dialog))
            ADD_FAILURE() << "the filter is not active";
        QLineEdit* edit = dialog.membersCombo()->lineEdit();
        edit->setFocus();
        // Selects the text already in the box, so that the first key replaces it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : QStringLiteral("כהן לאה")) {
            // The Hebrew letter travels as the event's text, with no key code of its own.
            // sendEvent delivers it at once, so the text read next already includes any
            // completion.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
            shown << edit->text();
        }
        dialog.reject();
    });
    dialog.exec();
    // last() needs a list that is not empty. The texts after each key are printed on failure, to
    // show where the typing went astray.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), QStringLiteral("כהן לאה")) << shown.join(" | ").toStdString();
}
