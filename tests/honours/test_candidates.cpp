/*
 * Checks who is listed for an honour, in what order and for what cause, by running the computation
 * on small hand-made communities. A test adds members, memorial days and past honours through the
 * fixture, lets run() fill the report table and reads it back with rows() in the order of
 * RecordID. A test that runs the computation again empties that table in between, so that a
 * reading holds the rows of one run. The expected dates are worked out from the Hebrew calendar
 * rather than written as civil dates. The last test covers the step before the computation, where
 * a request is made from a report's filter.
 */
#include "honours/candidates.h"

#include "candidatesfixture.h"
#include "core/log.h"
#include "reports/engine/candidatesfill.h"
#include "reports/engine/clsreportgenerator.h"
#include "tests/support/filterterms.h"

#include <QFile>

using honours::CandidatesRequest;
using honours::CandidatesSettings;
using reportcatalog::CandidatesList;

namespace {

// One line of the report as the tests compare it. Columns that may be Null stay QVariant, because
// toInt() would turn Null into 0 and some tests have to tell the two apart.
struct Row
{
    int member;
    QString cause;
    int priority;
    QVariant eventType;
    QVariant shabbatMark;
    QVariant parashaId;
    QVariant weeksSince;
    QVariant aliyotTillNow;
};

// Expected causes are built from the same resource texts by number, so a change of wording does
// not break the tests.
QString text(int id) { return mdlParashot::GetResString(id); }
QString fill(int id, const QString& value) { return mdlGUI::FillTemplate(text(id), value, 1); }
// Qt counts Monday as 1 and Sunday as 7. Saturday gives (6 + 1) % 7 = 0 and stays, Sunday gives 1
// day back and Friday 6.
QDate saturdayOnOrBefore(const QDate& d) { return d.addDays(-((d.dayOfWeek() + 1) % 7)); }

// A candidates report's request with the filter: the week's candidates or the yearly list.
clsReportParams candidatesReport(const mdlDB::Filter& filter, CandidatesList list)
{
    clsReportParams request;
    request.setCurrentReportType(
        list == CandidatesList::Week ? ReportType::AliaPretenders : ReportType::YearlyParashiot);
    request.setFilter(filter);
    return request;
}

} // namespace

class Candidates : public HonoursDb
{
protected:
    // Whatever the caller put in inIsrael is overwritten from the global flag, so the computation
    // and the fixture's date helpers work by the same calendar.
    honours::CandidatesResult run(CandidatesRequest request, CandidatesSettings settings = {})
    {
        settings.inIsrael = g_bInIsrael;
        honours::CandidatesContext context;
        context.today = m_today;
        context.step = m_step;
        return honours::GetApplicantsForAliya(*gdbMain, *gdbReports, request, settings, context);
    }
    // The order of RecordID is part of what is tested, so the rows are not sorted in any other
    // way.
    std::vector<Row> rows()
    {
        std::vector<Row> result;
        db::Recordset rs
            = gdbReports->OpenSnapshot(QStringLiteral("Select * from AliaPretendersReport Order by RecordID"));
        for (; !rs.Eof(); rs.MoveNext())
            result.push_back({ rs.value("MemberID").toInt(), rs.value("Cause").toString(),
                rs.value("PriorityID").toInt(), rs.value("EventType"), rs.value("IsShabatYorzeit"),
                rs.value("ParashaID"), rs.value("HowBeforeShabatotAlia"), rs.value("AliotTillNow") });
        return result;
    }
    // Keeps order and repeats, so one comparison of ids shows a wrong order, a missing member and
    // a member listed twice.
    std::vector<int> membersOf(const std::vector<Row>& list)
    {
        std::vector<int> ids;
        for (const Row& r : list)
            ids.push_back(r.member);
        return ids;
    }
    static QVariantMap born(const QDate& date) { return { { "BirthdayDate", QDateTime(date, QTime(0, 0)) } }; }
    // Only the Hebrew day and month are given, without a year, so the anniversary falls on this
    // date's Hebrew day in whatever year is asked for.
    static QVariantMap hebMarriage(const QDate& date)
    {
        Vemora cal(true);
        cal.setCivilDate(date);
        return { { "HebMarriageDay", cal.HebrewDay() }, { "HebMarriageMonth", cal.HebrewMonth() } };
    }
    static int hebDay(const QDate& d)
    {
        Vemora cal(true);
        cal.setCivilDate(d);
        return cal.HebrewDay();
    }
    static int hebMonth(const QDate& d)
    {
        Vemora cal(true);
        cal.setCivilDate(d);
        return cal.HebrewMonth();
    }
    static int hebYear(const QDate& d)
    {
        Vemora cal(true);
        cal.setCivilDate(d);
        return cal.HebrewYear();
    }

    // A fixed day in place of the real one, so the results do not depend on when the tests run.
    QDate m_today { 2025, 1, 1 };
    // Passed to the computation by run(); a test sets it to return false when the run should be
    // cancelled.
    std::function<bool()> m_step;
};

// Rows written a batch at a time hold exactly what the record set writes: every stored value of
// a week's list (claims, a spouse, a memorial day on Shabbat, members in turn) and of a year's.
TEST_F(Candidates, BatchesWriteWhatTheRecordSetWrites)
{
    const int year = 5785;
    const int portion = portionOn(hebrew(1, 5, year));
    const QDate s = shabbatOf(year, portion);
    QVariantMap barMitzva = born(QDate(1980, 1, 1));
    barMitzva.insert("Parasha", portion);
    // Text outside ASCII, here and in the memorial comment below, so that both ways of writing are
    // also compared on their encoding.
    barMitzva.insert("NickName", QString::fromUtf8("\xd7\x99\xd7\x95\xd7\xa1\xd7\x99"));
    const int a = member("A", barMitzva);
    // B brings an anniversary, a link to a spouse and a Hebrew birthday in one member, which fills
    // columns that A leaves alone.
    QVariantMap married = hebMarriage(s.addDays(2));
    married.insert("Marrid", 1);
    married.insert("SpouseID", a);
    married.insert("HebBirthdayDay", 15);
    married.insert("HebBirthdayMonth", 7);
    const int b = member("B", married);
    memorial(b, 1, hebDay(s), hebMonth(s), 5700, QString::fromUtf8("\xd7\x90\xd7\x91\xd7\x90"));
    memorial(a, 20, hebDay(s.addDays(1)), hebMonth(s.addDays(1)), 5700);
    aliya(a, year, portionOn(s.addDays(-7)));
    member("K", { { "ShevetID", 0 }, { "VIP", true } });
    member("L", { { "ShevetID", 1 } });

    // Empties the report table, runs the request with one of the two ways of writing and returns
    // each stored row as a single text.
    const auto stored = [&](const CandidatesRequest& request, bool rowByRow) {
        CandidatesSettings settings;
        settings.inIsrael = g_bInIsrael;
        // Birthdays are asked for in the yearly run only, so the two requests also differ in the
        // kinds of claims they write.
        settings.birthdayOption = request.list == CandidatesList::Year ? 1 : 0;
        honours::CandidatesContext context;
        context.today = m_today;
        context.rowByRow = rowByRow;
        gdbReports->Execute(QStringLiteral("Delete * from AliaPretendersReport"));
        honours::GetApplicantsForAliya(*gdbMain, *gdbReports, request, settings, context);
        const db::Recordset shape = gdbReports->OpenSnapshot(QStringLiteral("Select * from AliaPretendersReport"));
        QStringList columns;
        // quote() gives each value as an SQL literal, so Null, 0 and '0' stay different. It also
        // turns Null into the text NULL; a bare Null would make the whole joined row Null. Column
        // names come from the table itself, so a new column is compared without a change here.
        for (int i = 0; i < shape.fieldCount(); ++i)
            columns << QStringLiteral("quote([%1])").arg(shape.fieldInfo(i).name);
        QStringList out;
        for (const auto& row :
            gdbReports->readRows(QStringLiteral("Select ") + columns.join(QStringLiteral(" || '|' || "))
                + QStringLiteral(" from AliaPretendersReport order by rowid")))
            out << row.value(0).toString();
        return out;
    };
    for (const CandidatesRequest& request : { CandidatesRequest { CandidatesList::Week, year, portion, false, {} },
             CandidatesRequest { CandidatesList::Year, year, -1, false, {} } }) {
        // The row-by-row result is the reference. The minimum of three rows keeps two empty lists
        // from passing as equal.
        const QStringList byRows = stored(request, true);
        EXPECT_GE(byRows.size(), 3) << int(request.list);
        EXPECT_EQ(stored(request, false), byRows) << int(request.list);
    }
}

// A week of a portion: the claims of each day in the order of the day's collectors, then the
// members in turn, skipping those already listed.
TEST_F(Candidates, WeekListsClaimsByDayThenMembersInTurn)
{
    const int year = 5785;
    const int portion = portionOn(hebrew(1, 5, year)); // the Shabbat on or after 1 Av
    const QDate s = shabbatOf(year, portion);
    const int previous = portionOn(s.addDays(-7));

    QVariantMap barMitzva = born(QDate(1980, 1, 1));
    // A claims the portion of his bar mitzva and was honoured one Shabbat earlier, which is where
    // the two values of 1 for weeks and honours come from below.
    barMitzva.insert("Parasha", portion);
    const int a = member("A", barMitzva);
    aliya(a, year, previous);
    // The claims are spread over the week out of the order of adding: B on day 2, C on day 3, D on
    // the Shabbat itself and E on day 1. The expected order a, d, e, b, c therefore follows the
    // days and not the ids.
    const int b = member("B", hebMarriage(s.addDays(2)));
    const int c = member("C");
    memorial(c, 0, hebDay(s.addDays(3)), hebMonth(s.addDays(3)), 5700);
    const int d = member("D");
    memorial(d, 1, hebDay(s), hebMonth(s), 5700);
    const int e = member("E");
    memorial(e, 20, hebDay(s.addDays(1)), hebMonth(s.addDays(1)), 5700);
    // The woman, the inactive member and the boy each have a claim in this week and must still be
    // absent. The boy is 4380 days old on the Shabbat, a few days short of twelve years.
    QVariantMap woman = hebMarriage(s.addDays(2));
    woman.insert("Gender", false);
    member("Woman", woman);
    QVariantMap inactive = hebMarriage(s.addDays(2));
    inactive.insert("MembershipTypeID", 2);
    member("Inactive", inactive);
    QVariantMap boy = born(s.addDays(-365 * 12));
    boy.insert("Parasha", portion);
    member("Boy", boy);
    // Both are Cohanim, but K1 was honoured the week before and K2 never, so the single Cohen
    // place goes to K2.
    const int k1 = member("K1", { { "ShevetID", 0 } });
    aliya(k1, year, previous, 0);
    const int k2 = member("K2", { { "ShevetID", 0 } });
    const int l1 = member("L1", { { "ShevetID", 1 } });
    aliya(l1, year - 1, previous, 1);
    const int l2 = member("L2", { { "ShevetID", 1 }, { "VIP", true } });
    aliya(l2, year - 1, previous, 1);

    CandidatesSettings settings;
    // The first count is for Cohanim and the second for Leviim, one place each. The 5 in the last
    // place adds nobody here.
    settings.inTurnCounts = { 1, 1, 0, 5 };
    const auto result = run({ CandidatesList::Week, year, portion, false, {} }, settings);
    EXPECT_FALSE(result.cancelled);
    // The Shabbat and the six days after it.
    EXPECT_EQ(result.days, 7);

    const std::vector<Row> list = rows();
    // L1 and L2 had no aliya this year and their last one was on the same Shabbat: the
    // distinguished member comes first.
    ASSERT_EQ(membersOf(list), (std::vector<int> { a, d, e, b, c, k2, l2 }));
    EXPECT_EQ(list[0].cause, text(2142));
    EXPECT_EQ(list[0].eventType.toInt(), 1);
    EXPECT_EQ(list[0].weeksSince.toInt(), 1);
    EXPECT_EQ(list[0].aliyotTillNow.toInt(), 1);
    // The relation's name is the text numbered 1200 plus the relation: relation 1 gives 1201.
    EXPECT_EQ(list[1].cause, fill(2120, text(1201)));
    // The mark is 1 for a memorial day on the Shabbat itself and 0 for one on a weekday, as with C
    // below. For E's private event it stays Null.
    EXPECT_EQ(list[1].shabbatMark.toInt(), 1);
    EXPECT_EQ(list[2].cause, text(3172));
    EXPECT_EQ(list[2].eventType.toInt(), 3);
    EXPECT_TRUE(list[2].shabbatMark.isNull());
    EXPECT_EQ(list[3].cause, text(1550));
    EXPECT_EQ(list[4].shabbatMark.toInt(), 0);
    EXPECT_EQ(list[5].cause, fill(2526, text(3005)));
    EXPECT_EQ(list[5].priority, 2);
    // A member listed in turn has no event behind the row, so the type is Null and not 0.
    EXPECT_TRUE(list[5].eventType.isNull());
    // The value for a member with no earlier honour; it makes K2 count as the one who has waited
    // longest.
    EXPECT_EQ(list[5].weeksSince.toInt(), 999999);
    EXPECT_EQ(list[6].priority, 1);
    // Claims of the weekdays are filed under the portion of the Shabbat that opens the week, too.
    for (const Row& r : list)
        EXPECT_EQ(r.parashaId.toInt(), portion);
    EXPECT_EQ(result.rows, 7);
}

// With the memorial days running to the Saturday, the following Shabbat adds memorial days
// marked 2, and nothing else of that day.
TEST_F(Candidates, TillSaturdayAddsOnlyMemorialDaysOfTheFollowingShabbat)
{
    const int year = 5785;
    const int portion = portionOn(hebrew(1, 5, year));
    // The eighth day, counted from the Shabbat of the portion, which an ordinary week does not
    // reach.
    const QDate next = shabbatOf(year, portion).addDays(7);
    const int mourner = member("M");
    memorial(mourner, 0, hebDay(next), hebMonth(next), 5700);
    // The anniversary is on the same day as the memorial, so W would appear if the extra day were
    // treated like the others.
    member("W", hebMarriage(next));

    CandidatesSettings settings;
    // With all counts at zero nobody is listed in turn, and the rows that remain come from claims
    // alone.
    settings.inTurnCounts = { 0, 0, 0, 0 };
    settings.memorialTillSaturday = true;
    EXPECT_EQ(run({ CandidatesList::Week, year, portion, false, {} }, settings).days, 8);
    const std::vector<Row> list = rows();
    ASSERT_EQ(membersOf(list), std::vector<int> { mourner });
    EXPECT_EQ(list[0].shabbatMark.toInt(), 2);

    // Without the setting the same data must give no row, so the first run's row has to go before
    // the second run.
    gdbReports->Execute(QStringLiteral("Delete * from AliaPretendersReport"));
    settings.memorialTillSaturday = false;
    run({ CandidatesList::Week, year, portion, false, {} }, settings);
    EXPECT_TRUE(rows().empty());
}

// Days a short month or a common year lacks are listed on the day before, or on Adar.
TEST_F(Candidates, MissingDaysLandOnTheDayTheYearHas)
{
    // A year whose Cheshvan has 29 days and one whose Kislev has 29 days.
    auto yearOfType = [](std::initializer_list<int> types) {
        // The type is read on 1 Tishri, month 7, of each year. The first match is returned, and 0
        // means that no year in the range fits, which the test refuses before using it.
        for (int y = 5780; y < 5800; ++y) {
            Vemora cal(true);
            cal.SetHebrewDate(1, 7, y);
            if (std::find(types.begin(), types.end(), cal.YearIndex()) != types.end())
                return y;
        }
        return 0;
    };
    struct Case
    {
        const char* name;
        int year, day, month; // the day the memorial is kept
        int listedDay, listedMonth; // the day of the year it lands on
    };
    const int shortCheshvan = yearOfType({ 4, 5, 6, 7, 11, 12, 13, 14 });
    // These types are all in the list above as well: a year with a short Kislev also has a short
    // Cheshvan.
    const int shortKislev = yearOfType({ 4, 5, 11, 12, 13 });
    const int common = yearOfType({ 1, 2, 3, 4, 5, 6, 7 });
    const Case cases[] = {
        { "30 Cheshvan", shortCheshvan, 30, 8, 29, 8 },
        { "30 Kislev", shortKislev, 30, 9, 29, 9 },
        { "12 Adar I in a common year", common, 12, 12, 12, 13 },
        { "30 Adar I in a common year", common, 30, 12, 29, 13 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.year, 0);
        gdbReports->Execute(QStringLiteral("Delete * from AliaPretendersReport"));
        // The members of earlier cases stay in the table, but without memorial days and with no
        // places in turn they are not listed.
        gdbMain->Execute(QStringLiteral("Delete * from Yortzite"));
        const int mourner = member(c.name);
        // 5700 is a leap year in which both Cheshvan and Kislev have 30 days, so each of these
        // dates exists in the year of the memorial itself.
        memorial(mourner, 0, c.day, c.month, 5700);
        const QDate listed = hebrew(c.listedDay, c.listedMonth, c.year);
        // The week asked for opens with the Shabbat on or before the listed day, so the portion is
        // taken from that Saturday and not from the day itself.
        const int portion = portionOn(saturdayOnOrBefore(listed));
        CandidatesSettings settings;
        settings.inTurnCounts = { 0, 0, 0, 0 };
        run({ CandidatesList::Week, c.year, portion, false, {} }, settings);
        const std::vector<Row> list = rows();
        ASSERT_EQ(membersOf(list), std::vector<int> { mourner });
        EXPECT_EQ(list[0].shabbatMark.toInt(), listed.dayOfWeek() == Qt::Saturday ? 1 : 0);
    }
}

// A memorial day of a common year's Adar, in a leap year: custom 0 on both Adars, 1 on Adar I,
// 2 on Adar II; the yearly report files each under the portion of its week.
TEST_F(Candidates, AdarCustomsOfALeapYear)
{
    const int leap = 5784;
    // The test means nothing in a common year, so the calendar is asked first whether this one is
    // leap.
    ASSERT_TRUE([] {
        Vemora cal(true);
        cal.SetHebrewDate(1, 7, 5784);
        return cal.HebLeapYear();
    }());
    // lng2 holds the member's custom; the fixture's default is 2, so each member sets it openly.
    const int both = member("Both", { { "lng2", 0 } });
    const int first = member("First", { { "lng2", 1 } });
    const int second = member("Second", { { "lng2", 2 } });
    // 5783 is a common year, so month 13 is its only Adar and the custom has to decide where the
    // day goes in 5784.
    for (int id : { both, first, second })
        memorial(id, 0, 10, 13, 5783); // 10 Adar of a common year

    run({ CandidatesList::Year, leap, -1, false, {} });
    // Each Adar's day belongs to the week opened by the Saturday on or before it, and that
    // Saturday gives the expected portion.
    const int adarI = portionOn(saturdayOnOrBefore(hebrew(10, 12, leap)));
    const int adarII = portionOn(saturdayOnOrBefore(hebrew(10, 13, leap)));
    // One entry for each row, so the count for a member is the number of times he was listed.
    std::multimap<int, int> seen;
    for (const Row& r : rows())
        seen.emplace(r.member, r.parashaId.toInt());
    EXPECT_EQ(seen.count(both), 2u);
    EXPECT_EQ(seen.count(first), 1u);
    EXPECT_EQ(seen.count(second), 1u);
    EXPECT_EQ(seen.find(first)->second, adarI);
    EXPECT_EQ(seen.find(second)->second, adarII);
}

// The yearly report walks every day from the first Shabbat of the year to the Friday before the
// next year's first Shabbat and lists nobody in turn.
TEST_F(Candidates, YearlyReportCoversTheWholeYearWithoutTurns)
{
    const int year = 5785;
    // The birthdays are 15 Tishri and 28 Elul, close to the two ends of the walk, so a year cut
    // short at either end loses one of them.
    const int early = member("Early", { { "HebBirthdayDay", 15 }, { "HebBirthdayMonth", 7 } });
    const int late = member("Late", { { "HebBirthdayDay", 28 }, { "HebBirthdayMonth", 6 } });
    // This member has no claim of any kind and could appear only in turn.
    member("Cohen", { { "ShevetID", 0 } });
    CandidatesSettings settings;
    settings.birthdayOption = 1;
    const auto result = run({ CandidatesList::Year, year, -1, false, {} }, settings);
    // When 1 Tishri is itself a Saturday the loop does not move. In 5785 it is a Thursday, so the
    // walk starts on 3 Tishri.
    QDate start = hebrew(1, 7, year);
    while (start.dayOfWeek() != Qt::Saturday)
        start = start.addDays(1);
    QDate end = hebrew(1, 7, year + 1);
    while (end.dayOfWeek() != Qt::Saturday)
        end = end.addDays(1);
    // The end day is not counted, as it opens the next year's walk. From 5 October 2024 to 27
    // September 2025 there are 357 days, or 51 full weeks.
    EXPECT_EQ(result.days, start.daysTo(end));
    EXPECT_EQ(result.days % 7, 0);
    const std::vector<Row> list = rows();
    ASSERT_EQ(membersOf(list), (std::vector<int> { early, late }));
    EXPECT_EQ(list[0].cause, text(1549));
}

// A festival on a weekday: one day in Israel; the second day of the diaspora adds its own
// claims. The rows are filed under the Shabbat that follows.
TEST_F(Candidates, WeekdayFestivalTakesItsDaysOnly)
{
    const int year = 5785;
    const QDate shavuot = hebrew(6, 3, year);
    // In 5785 the festival falls on a Monday; on a Shabbat the case tested here would not arise.
    ASSERT_NE(shavuot.dayOfWeek(), Qt::Saturday);
    // The member of the second day is added first and has the lower id, so the expected order can
    // only come from the days.
    const int secondDay = member("Second", { { "HebBirthdayDay", 7 }, { "HebBirthdayMonth", 3 } });
    const int firstDay = member("First", { { "HebBirthdayDay", 6 }, { "HebBirthdayMonth", 3 } });
    QVariantMap barMitzva;
    // This member has the portion of the Shabbat after the festival. The rows are filed under that
    // portion, but it is no claim on the festival, so he must not be listed.
    barMitzva.insert("Parasha", portionOn(shavuot));
    member("Portion", barMitzva);
    CandidatesSettings settings;
    settings.birthdayOption = 1;
    settings.inTurnCounts = { 0, 0, 0, 0 };
    for (bool inIsrael : { true, false }) {
        SCOPED_TRACE(inIsrael ? "Israel" : "diaspora");
        // The global is changed and not the settings, because run() copies it and portionOn reads
        // it as well.
        g_bInIsrael = inIsrael;
        gdbReports->Execute(QStringLiteral("Delete * from AliaPretendersReport"));
        Vemora cal(inIsrael);
        cal.setCivilDate(shavuot);
        // A festival is asked for as 100 plus its number in the calendar, together with the
        // request's flag set to true.
        const int festival = 100 + cal.Moed();
        const auto result = run({ CandidatesList::Week, year, festival, true, {} }, settings);
        EXPECT_EQ(result.days, inIsrael ? 1 : 2);
        const std::vector<Row> list = rows();
        const std::vector<int> expected
            = inIsrael ? std::vector<int> { firstDay } : std::vector<int> { firstDay, secondDay };
        EXPECT_EQ(membersOf(list), expected);
        for (const Row& r : list)
            EXPECT_EQ(r.parashaId.toInt(), portionOn(shavuot));
    }
    g_bInIsrael = true;
}

// A family head is listed on the Hebrew birthday of a linked relative of a chosen relation, once
// per such relative; an empty relation list lists nobody.
TEST_F(Candidates, RelativesBirthdaysGoToTheFamilyHead)
{
    const int year = 5785;
    const int portion = portionOn(hebrew(1, 5, year));
    const QDate s = shabbatOf(year, portion);
    const int head = member("Head");
    // A relative is a member row linked by FatherID, with the relation in lng1. Gender is false so
    // that the relatives are not listed in their own right.
    auto relative = [&](const char* name, int relation, const QDate& day) {
        member(name,
            { { "FatherID", head }, { "lng1", relation }, { "HebBirthdayDay", hebDay(day) },
                { "HebBirthdayMonth", hebMonth(day) }, { "Gender", false } });
    };
    relative("Son", 7, s.addDays(1));
    relative("Daughter", 8, s.addDays(1));
    // Relation 11 is not in the chosen list, so this birthday must add no row for the head.
    relative("Friend", 11, s.addDays(2));
    CandidatesSettings settings;
    settings.inTurnCounts = { 0, 0, 0, 0 };
    // The entry that is no number is passed over and does not spoil the 7 and the 8 beside it.
    settings.relativesList = QStringLiteral("7, 8, x");
    run({ CandidatesList::Week, year, portion, false, {} }, settings);
    const std::vector<Row> list = rows();
    // The same member stands twice on the same day: rows for relatives are not merged into one for
    // each head.
    ASSERT_EQ(membersOf(list), (std::vector<int> { head, head }));
    EXPECT_EQ(list[0].cause, fill(3218, text(1207)));
    EXPECT_EQ(list[1].cause, fill(3218, text(1208)));

    gdbReports->Execute(QStringLiteral("Delete * from AliaPretendersReport"));
    // The birthdays are still in the week, so an empty result shows that the list alone decides.
    settings.relativesList.clear();
    run({ CandidatesList::Week, year, portion, false, {} }, settings);
    EXPECT_TRUE(rows().empty());
}

// Minyanim reach the computation only as whole numbers; a list narrows the members.
TEST_F(Candidates, MinyanListNarrowsAndBadTextIsRefused)
{
    const int year = 5785;
    const int portion = portionOn(hebrew(1, 5, year));
    const QDate s = shabbatOf(year, portion);
    // Both members have the same anniversary on the same Shabbat and differ only in their minyan,
    // so the list of minyanim alone decides who is left.
    QVariantMap zero = hebMarriage(s);
    const int inZero = member("Zero", zero);
    QVariantMap two = hebMarriage(s);
    two.insert("MinyanIndex", 2);
    const int inTwo = member("Two", two);
    CandidatesSettings settings;
    settings.inTurnCounts = { 0, 0, 0, 0 };
    // Minyan 1 has no members here; naming it does no harm and minyan 2 is still found.
    run({ CandidatesList::Week, year, portion, false, { 1, 2 } }, settings);
    EXPECT_EQ(membersOf(rows()), std::vector<int> { inTwo });
    gdbReports->Execute(QStringLiteral("Delete * from AliaPretendersReport"));
    run({ CandidatesList::Year, year, portion, false, { 0 } }, settings);
    EXPECT_EQ(membersOf(rows()), std::vector<int> { inZero });
    gdbReports->Execute(QStringLiteral("Delete * from AliaPretendersReport"));
    // A minyan condition that holds other than whole numbers is refused before any SQL sees it.
    mdlDB::Filter refused;
    // Placed in a query as it stands, this text would turn the condition into one that holds for
    // every member. It has to fail while the request is being made.
    refused
        .add(testCondition(
            "AliyaYear", "=", QString::number(year), "", TestValue::Plain, mdlDB::FilterMeaning::HebrewYear))
        .add(mdlDB::FilterLink::And,
            { "MinyanIndex", mdlDB::FilterOp::In, mdlDB::FilterValue::list({ QStringLiteral("(0) Or 1=1") }), "",
                mdlDB::FilterMeaning::Minyanim });
    // candidatesCall makes the request from the filter; the exception comes from there, and the
    // table emptied above stays empty.
    EXPECT_THROW(
        reportengine::candidatesCall(candidatesReport(refused, CandidatesList::Week)), honours::CandidatesError);
    EXPECT_TRUE(rows().empty());
}

// A membership or tribe code that holds no number (bytes, or a text that reads as none, another
// program's) names no entry, as Null does: the member is no regular member and no Cohen, where both
// read as 0.
TEST_F(Candidates, ACodeThatHoldsNoNumberNamesNoEntry)
{
    const int year = 5785;
    const int portion = portionOn(hebrew(1, 5, year));
    const QDate s = shabbatOf(year, portion);
    // These two have proper codes and must be listed, which shows that the others are missing
    // because of their codes and not because the week lists nobody.
    const int regular = member("Regular", hebMarriage(s.addDays(2)));
    const int cohen = member("Cohen", { { "ShevetID", 0 } });
    for (const QVariant& code :
        { QVariant(QByteArray::fromHex("00ff01")), QVariant(QString("garbage")), QVariant(QString("")) }) {
        const int noMembership = member("NoMembership", hebMarriage(s.addDays(2)));
        // The code is written by a direct update once the member exists. This member has the same
        // anniversary as Regular, so only his membership can keep him out.
        gdbMain->Execute("Update Members Set MembershipTypeID = ? Where MemberID = ?", { code, noMembership });
        // He has no claim, so he would appear only if his code were read as 0 and he were taken
        // for a Cohen.
        const int noTribe = member("NoTribe");
        gdbMain->Execute("Update Members Set ShevetID = ? Where MemberID = ?", { code, noTribe });
    }
    CandidatesSettings settings;
    // Five places for one real Cohen and three members with odd codes: nobody is missing for want
    // of a place.
    settings.inTurnCounts = { 5, 0, 0, 0 };
    run({ CandidatesList::Week, year, portion, false, {} }, settings);
    EXPECT_EQ(membersOf(rows()), (std::vector<int> { regular, cohen }));
}

// A cancelled run leaves no row of its own.
TEST_F(Candidates, CancelRollsTheRunBack)
{
    const int year = 5785;
    // All five have their birthday on 15 Tishri, in the second week of the walk, so the claims lie
    // early in the run.
    for (int i = 0; i < 5; ++i)
        member(QString::number(i), { { "HebBirthdayDay", 15 }, { "HebBirthdayMonth", 7 } });
    int steps = 0;
    // The first 39 calls let the run go on and the 40th stops it.
    m_step = [&] { return ++steps < 40; };
    CandidatesSettings settings;
    settings.birthdayOption = 1;
    const auto result = run({ CandidatesList::Year, year, -1, false, {} }, settings);
    EXPECT_TRUE(result.cancelled);
    // The count is that of rows kept, so it must be 0 after a cancelled run, in agreement with the
    // empty table.
    EXPECT_EQ(result.rows, 0);
    EXPECT_TRUE(rows().empty());
}

// The engine's step: the request comes from the filter, whose minyan entries are removed.
TEST_F(Candidates, RequestIsTakenFromTheReportFilter)
{
    using mdlDB::FilterLink;
    using mdlDB::FilterMeaning;
    mdlDB::Filter stored;
    // The portion, the minyanim and the year are told apart by their meaning. The last condition
    // is on the field ParashaID too but has no such meaning, so the field's name is not enough to
    // find the portion.
    stored.add(FilterLink::And, testCondition("ParashaID", "=", "12", "x", TestValue::Plain, FilterMeaning::Portion))
        .add(FilterLink::And,
            testCondition("MinyanIndex", "IN", "(0, 2)", "x", TestValue::IdList, FilterMeaning::Minyanim))
        .add(FilterLink::And, testCondition("AliyaYear", "=", "5785", "x", TestValue::Plain, FilterMeaning::HebrewYear))
        // The yearly portions' test that a row carries a portion names no portion.
        .add(FilterLink::And, testCondition("ParashaID", "<>", "Null", "", TestValue::NullTest));
    const clsReportParams report = candidatesReport(stored, CandidatesList::Week);
    const auto request = reportengine::candidatesCall(report);
    // Gives the report's filter without the minyan condition; the other conditions keep their
    // order.
    const mdlDB::Filter filter = report.selectionWithout({ FilterMeaning::Minyanim });
    ASSERT_TRUE(request);
    EXPECT_EQ(request->year, 5785);
    EXPECT_EQ(request->parashaId, 12);
    // The stored list "(0, 2)" arrives as two whole numbers.
    EXPECT_EQ(request->minyanim, (std::vector<int> { 0, 2 }));
    EXPECT_EQ(
        termsOf(filter), (QStringList { "And", "ParashaID=12", "And", "AliyaYear=5785", "And", "ParashaID<>Null" }))
        << "the minyanim leave with their link";

    mdlDB::Filter yearly = stored;
    // Takes out the condition that names portion 12 and leaves the test against Null, which has
    // the same field name.
    yearly.removeConditions([](const mdlDB::FilterCondition& c) {
        return c.field == QLatin1String("ParashaID") && testValueOf(c) != TestValue::NullTest;
    });
    // With only the Null test left no portion is named, which the request shows as -1, the value
    // the yearly runs above pass by hand.
    EXPECT_EQ(reportengine::candidatesCall(candidatesReport(yearly, CandidatesList::Year))->parashaId, -1);

    // An empty filter names no year, and without a year no request is made.
    mdlDB::Filter noYear;
    EXPECT_FALSE(reportengine::candidatesCall(candidatesReport(noYear, CandidatesList::Year)));
}
