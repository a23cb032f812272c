#include "programfixture.h"

#include "calendar/vemora.h"
#include "core/parashot/parashot.h"
#include "members/frmfilterpersonalevents.h"
#include "members/personaleventsfilter.h"
#include "platform/db/jetdate.h"
#include "ui/datectl/updown.h"

#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QRadioButton>

namespace {
const QDate kToday(2026, 6, 3); // a Wednesday
QString dateText(const QDate& d) { return db::shortDateText(QDateTime(d, QTime(0, 0))); }
} // namespace

class PersonalEventsFilterTest : public MembersProgramTest
{
protected:
    static void SetUpTestSuite()
    {
        MembersProgramTest::SetUpTestSuite();
        mdlParashot::InitParashOfYear();
    }
    void open(frmFilterPersonalEvents& dialog, Dictionary& filter, bool greetings = false)
    {
        dialog.today = [] { return kToday; };
        dialog.IsGreetingsReport = greetings;
        dialog.DontShowMembers = greetings;
        dialog.setFilterDict(&filter);
        dialog.load();
    }
};

TEST_F(PersonalEventsFilterTest, OkAtOnceWritesTheComingWeek)
{
    const int member = addMember({ { "Family", "כהן" }, { "FirstName", "משה" } });
    Dictionary filter;
    filter.Add(QStringLiteral("old"), mdlDB::NewFilterItem());
    frmFilterPersonalEvents dialog;
    open(dialog, filter);
    EXPECT_EQ(dialog.eventTypes()->count(), 4);
    EXPECT_TRUE(dialog.membersCombo()->isEnabled());
    dialog.OK();
    ASSERT_TRUE(dialog.bIsChanged);
    EXPECT_EQ(keysOf(filter), (QStringList { "___AndFromDate", "EventDate", "___AndToDate", "EventDate " }));
    EXPECT_EQ(mdlDB::Filter::fromDictionary(filter).toDictionary(), filter) << "stored again as it was read";
    const QString from = dateText(QDate(2026, 6, 6));
    const QString last = dateText(QDate(2026, 6, 12));
    const QString end = dateText(QDate(2026, 6, 13));
    EXPECT_EQ(filter.Item("EventDate").toStringList(),
        (QStringList { ">=", from, T(2123) + ": " + from, "", "1", "", "", "" }));
    // The condition ends before the day after the last day; its text names the last day itself.
    EXPECT_EQ(
        filter.Item("EventDate ").toStringList().mid(0, 5), (QStringList { "<", end, T(2124) + ": " + last, "", "1" }));

    // a member and two event types, in list order
    frmFilterPersonalEvents second;
    open(second, filter);
    second.membersCombo()->setCurrentIndex(second.membersCombo()->findData(member));
    second.eventTypes()->item(3)->setSelected(true);
    second.eventTypes()->item(1)->setSelected(true);
    second.OK();
    EXPECT_EQ(keysOf(filter).mid(0, 4), (QStringList { "___AndMembers", "MemberID", "___AndEventType", "EventType" }));
    EXPECT_EQ(
        filter.Item("MemberID").toStringList().mid(0, 3), (QStringList { "=", QString::number(member), "כהן משה" }));
    EXPECT_EQ(filter.Item("EventType").toStringList().mid(0, 3),
        (QStringList { " IN ", "(1, 3)", T(2101) + ", " + T(2103) }));

    // the greeting-card report: no member, two event types, the last entries exclude the others
    frmFilterPersonalEvents greetings;
    open(greetings, filter, true);
    EXPECT_EQ(greetings.eventTypes()->count(), 2);
    EXPECT_FALSE(greetings.membersCombo()->isEnabled());
    greetings.membersCombo()->setCurrentIndex(1);
    greetings.OK();
    EXPECT_EQ(keysOf(filter),
        (QStringList {
            "___AndFromDate", "EventDate", "___AndToDate", "EventDate ", "___AndYorzeits    ", "eventType    " }));
    EXPECT_EQ(
        filter.Item("eventType    ").toStringList().mid(0, 5), (QStringList { " NOT IN ", "(2,3)", "", "", "8" }));
}

TEST_F(PersonalEventsFilterTest, DateRangesAreCheckedAndCancelKeepsTheFilter)
{
    const members::HebrewYears years = members::hebrewYearsOf(kToday);
    Vemora calendar(g_bInIsrael);
    calendar.SetHebrewDate(1, 7, years.current);
    const QDate firstOfCurrent = calendar.civilDate();
    calendar.SetHebrewDate(1, 7, years.next + 1);
    const QDate firstAfterNext = calendar.civilDate();
    struct Case
    {
        const char* name;
        QDate from, to;
        int refusal;
    };
    const Case cases[] = {
        { "one day", kToday, kToday, 0 },
        { "first day after the last", kToday.addDays(1), kToday, 1937 },
        { "from the last day of the previous year", firstOfCurrent.addDays(-1), kToday, 2129 },
        { "to the last day of the next year", firstOfCurrent, firstAfterNext.addDays(-1), 0 },
        { "into the year after", kToday, firstAfterNext, 2129 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dictionary filter;
        filter.Add(QStringLiteral("kept"), mdlDB::NewFilterItem());
        frmFilterPersonalEvents dialog;
        open(dialog, filter);
        dialog.fromDate()->setDate(c.from);
        dialog.toDate()->setDate(c.to);
        m_prompts.clear();
        dialog.OK();
        if (c.refusal) {
            EXPECT_EQ(m_prompts, QStringList { T(c.refusal) });
            EXPECT_FALSE(dialog.bIsChanged);
            EXPECT_EQ(keysOf(filter), QStringList { "kept" });
        } else {
            EXPECT_TRUE(m_prompts.isEmpty());
            EXPECT_EQ(filter.Item("EventDate ").toStringList().value(1), dateText(c.to.addDays(1)));
            EXPECT_EQ(filter.Item("EventDate ").toStringList().value(2), T(2124) + ": " + dateText(c.to));
        }
    }
    Dictionary filter;
    filter.Add(QStringLiteral("kept"), mdlDB::NewFilterItem());
    frmFilterPersonalEvents dialog;
    open(dialog, filter);
    dialog.eventTypes()->item(0)->setSelected(true);
    dialog.reject();
    EXPECT_FALSE(dialog.bIsChanged);
    EXPECT_EQ(keysOf(filter), QStringList { "kept" });
}

TEST_F(PersonalEventsFilterTest, AReadingOfTheNextYearGivesItsWeekAndTheYearStaysInRange)
{
    const members::HebrewYears years = members::hebrewYearsOf(kToday);
    Dictionary filter;
    frmFilterPersonalEvents dialog;
    open(dialog, filter);
    EXPECT_EQ(dialog.yearUpDown()->value(), years.current);
    EXPECT_GE(dialog.readings()->currentIndex(), 0) << "the reading of the coming week is chosen";

    m_prompts.clear();
    dialog.yearUpDown()->setValue(years.next + 1);
    EXPECT_EQ(m_prompts, QStringList { T(2129) });
    EXPECT_EQ(dialog.yearUpDown()->value(), years.next);
    m_prompts.clear();
    dialog.yearUpDown()->setValue(years.current - 1);
    EXPECT_EQ(m_prompts, QStringList { T(2129) });
    EXPECT_EQ(dialog.yearUpDown()->value(), years.current);

    dialog.yearUpDown()->setValue(years.next);
    dialog.readingOption()->click();
    EXPECT_FALSE(dialog.fromDate()->isEnabled());
    const int bereshit = dialog.readings()->findData(0);
    ASSERT_GE(bereshit, 0);
    dialog.readings()->setCurrentIndex(bereshit);
    dialog.OK();
    ASSERT_TRUE(dialog.bIsChanged);
    Vemora calendar(g_bInIsrael);
    ASSERT_TRUE(calendar.GetParashaDate(years.next, 0));
    const QDate shabbat = calendar.civilDate();
    EXPECT_EQ(shabbat.dayOfWeek(), 6);
    EXPECT_EQ(filter.Item("EventDate").toStringList().mid(0, 3),
        (QStringList { ">=", dateText(shabbat), dialog.readings()->itemText(bereshit) }));
    EXPECT_EQ(filter.Item("EventDate ").toStringList().value(1), dateText(shabbat.addDays(7)));
    EXPECT_FALSE(filter.Item("EventDate ").toStringList().value(2).isEmpty());
}
