// Every report type fills its rows on the fixture synagogue.
#include "enginefixture.h"
#include "tests/support/filterterms.h"
#include "tests/support/thrownfailure.h"

#include "calendar/vemora.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "reports/engine/candidatesfill.h"
#include "reports/engine/reporttranslate.h"

#include <algorithm>

namespace {

using mdlParashot::GetResString;

// Runs every test on the same synagogue, built anew each time. The expected numbers in the tests
// are worked out from the rows of buildSynagogue, so a movement, member or memorial day added
// there changes counts and sums here.
class Composers : public EngineTest
{
protected:
    void SetUp() override
    {
        // The base SetUp has to come first, since buildSynagogue writes to the database it opens.
        EngineTest::SetUp();
        buildSynagogue();
    }

    // The Hebrew day and month of a civil date.
    static std::pair<int, int> hebrew(const QDate& date)
    {
        // The calendar is made on each call and takes the current g_bInIsrael, so a test that
        // changes the global gets its new value here.
        Vemora cal(g_bInIsrael);
        cal.setCivilDate(date);
        return { cal.HebrewDay(), cal.HebrewMonth() };
    }
};

TEST_F(Composers, MemberReportsCopyTranslateAndCompute)
{
    clsReportParams r = request(ReportType::Members);
    ASSERT_TRUE(run(r));
    db::Recordset rs = rows("MembersReport");
    ASSERT_TRUE(rs.FindFirst(QStringLiteral("MemberID = %1").arg(m_cohen)));
    // The stored nickname is two spaces, so this covers a blank text and not just a missing one.
    EXPECT_EQ(rs.value("NickName").toString(), "David") << "a blank nickname shows the first name";
    EXPECT_EQ(rs.value("SpouseMobile").toString(), "052-2222222");
    EXPECT_EQ(rs.value("SpouseEmail").toString(), "sara@example.org");
    EXPECT_EQ(rs.value("TransShevetID").toString(), GetResString(1616));
    EXPECT_EQ(rs.value("Transmarrid").toString(), GetResString(1621));
    EXPECT_EQ(rs.value("SpouseFatherName").toString(), "Yaakov");
    // Compared with the program's own balance function, so this checks that the report agrees with
    // it and not what the balance is.
    EXPECT_DOUBLE_EQ(rs.value("Balance").toDouble(), mdlDB::GetMemberBalance(*gdbMain, m_cohen, -1));
    EXPECT_EQ(rs.value("Email").toString(), "  -  ") << "an empty text shows the empty mark";
    ASSERT_TRUE(rs.FindFirst(QStringLiteral("MemberID = %1").arg(m_levi)));
    EXPECT_EQ(rs.value("NickName").toString(), "Moshiko");
    // Levi's SpouseID leads to a member with the mobile number 053-3333333, so the empty mark
    // shows that the marital state was looked at and the link was not simply followed.
    EXPECT_EQ(rs.value("SpouseMobile").toString(), "  -  ") << "widowed: no spouse contacts";

    clsReportParams cards = request(ReportType::MemberCards);
    ASSERT_TRUE(run(cards));
    // A NULL would not be counted either, since a comparison with NULL is not true in SQL. What is
    // ruled out is a card with a real number on it.
    EXPECT_EQ(count("MemberCardsReport", "SpouseMobile <> '  -  '"), 0);
    clsReportParams labels = request(ReportType::Stickers);
    ASSERT_TRUE(run(labels));
    db::Recordset st = rows("StickersReport");
    ASSERT_TRUE(st.FindFirst(QStringLiteral("MemberID = %1").arg(m_cohen)));
    // The same two spaces that the members report replaces with "David" are taken as an empty text
    // here and get the empty mark.
    EXPECT_EQ(st.value("NickName").toString(), "  -  ") << "labels keep the copied nickname";
    EXPECT_EQ(st.value("SpouseMobile").toString(), "052-2222222");
}

TEST_F(Composers, AccountancyMovementsCarryTheirSignsAndDates)
{
    clsReportParams r = request(ReportType::Accountancy);
    ASSERT_TRUE(run(r));
    // Eight movements of members that are not deleted, seven named ones without a member, and the
    // two halves of the transfer make 17.
    EXPECT_EQ(count("AccountancyReport"), 17) << "every movement but the deleted one";
    db::Recordset rs = rows("AccountancyReport");
    // BankID picks the payment of 200 from 2024; the other Electric movement, 100 in 2023, is in
    // fund 0.
    ASSERT_TRUE(rs.FindFirst("TransactionID = 2 And MemberName = 'Electric' And BankID = 1"));
    EXPECT_DOUBLE_EQ(rs.value("SignedAmount").toDouble(), -200);
    EXPECT_DOUBLE_EQ(rs.value("Amount").toDouble(), -200);
    EXPECT_DOUBLE_EQ(rs.value("DebtsAmount").toDouble(), 0);
    EXPECT_EQ(rs.value("MovementDate").toDateTime(), day(2024, 4, 1));
    ASSERT_TRUE(rs.FindFirst("TransactionID = 5 And HasReceipt = False"));
    // A debt (type 5) goes to DebtsAmount with a minus sign and leaves SignedAmount at 0. It has
    // no payment date, so its MovementDate falls back to the transaction date.
    EXPECT_DOUBLE_EQ(rs.value("DebtsAmount").toDouble(), -500);
    EXPECT_DOUBLE_EQ(rs.value("SignedAmount").toDouble(), 0);
    EXPECT_EQ(rs.value("MovementDate").toDateTime(), day(2024, 2, 1));
    EXPECT_EQ(rs.value("MemberName").toString(), "Cohen David") << "the name comes from the member";
    ASSERT_TRUE(rs.FindFirst("TransactionID = 7"));
    EXPECT_DOUBLE_EQ(rs.value("SignedAmount").toDouble(), 150);
    ASSERT_TRUE(rs.FindFirst("Amount = 200 And TransactionID = 3"));
    // The receipt number is padded on the left to 50 characters: 47 zeros and the three digits of
    // "123".
    EXPECT_EQ(rs.value("ManualReceiptID").toString(), QString(47, '0') + "123");
    EXPECT_EQ(rs.value("TransPaymentTypeID").toString(), GetResString(1501));
}

TEST_F(Composers, PersonalAccountancyRunsABalancePerMember)
{
    clsReportParams r = request(ReportType::PersonalAccountancy);
    ASSERT_TRUE(run(r));
    // The transfer between funds belongs to no member and is left out here, though the general
    // movements report includes it.
    EXPECT_EQ(count("PersonalAccountancyReport", "TransactionID In (7, 8)"), 0);
    db::Recordset rs = rows("PersonalAccountancyReport");
    std::vector<double> cohen;
    for (; !rs.Eof(); rs.MoveNext()) {
        // The balances are gathered in the order in which the table returns its rows, because that
        // order is part of what is tested. No sorting is asked for.
        if (rs.value("MemberID").toInt() == m_cohen && rs.value("RowBalance").isValid())
            cohen.push_back(rs.value("RowBalance").toDouble());
    }
    // Ordered by movement date: 40 paid, 70 paid, -500, -300, +200, +100, offering 50 (unchanged).
    EXPECT_EQ(cohen, (std::vector<double> { 40, 110, -390, -690, -490, -390, -390 }));
    ASSERT_TRUE(rs.FindFirst("TransactionID = 9"));
    // The offering's 50 is shown in a column of its own, and the running balance stays at -390
    // across it.
    EXPECT_DOUBLE_EQ(rs.value("HowDonatPaid").toDouble(), 50);
    EXPECT_FALSE(rs.value("MemberSubTitle").toString().isEmpty());
    ASSERT_TRUE(rs.FindFirst(QStringLiteral("MemberID = %1").arg(m_levi)));
    EXPECT_DOUBLE_EQ(rs.value("RowBalance").toDouble(), 60) << "the next member starts from 0";
    ASSERT_TRUE(rs.FindFirst("TransactionID = 1"));
    // The balance is NULL and not 0, so a movement without a member cannot be mistaken for a
    // settled account.
    EXPECT_FALSE(rs.value("RowBalance").isValid()) << "no member, no running balance";
}

TEST_F(Composers, AccountingSummaryLines)
{
    clsReportParams r = request(ReportType::AccountingSummary);
    // The period takes in the 2024 movements and leaves the 2023 ones to the opening balance,
    // which is checked at the end of this test.
    r.setFilter(periodFilter(QDate(2024, 1, 1), QDate(2024, 12, 31)));
    ASSERT_TRUE(run(r)) << m_messages.join("\n").toStdString();
    db::Recordset rs = rows("AccountingSummaryReport", "ID");

    ASSERT_TRUE(rs.FindFirst(QStringLiteral("MemberID = %1").arg(m_cohen)));
    // The two debts are split by HasReceipt: the 500 without a receipt goes to DonatDebit and the
    // 300 with one to DebitTax.
    EXPECT_DOUBLE_EQ(rs.value("DonatDebit").toDouble(), 500);
    EXPECT_DOUBLE_EQ(rs.value("DebitTax").toDouble(), 300);
    // The 200 paid in March and the 70 that is dated inside the period. The deleted 999 is of the
    // same type and would show here if it were read.
    EXPECT_DOUBLE_EQ(rs.value("DonatPaid").toDouble(), 270);
    EXPECT_DOUBLE_EQ(rs.value("TaxPaid").toDouble(), 100);
    EXPECT_DOUBLE_EQ(rs.value("HowDonatPaid").toDouble(), 50);
    // All that was paid in the period: 270 + 100 + 50 = 420. The debts of 800 do not lower it, and
    // SignedBalance below is the same 420.
    EXPECT_DOUBLE_EQ(rs.value("HowPaid").toDouble(), 420);
    // The filter's exclusive end is 1 January 2025, the very day this cheque falls due. The cheque
    // of 100, due one day earlier, is not part of the sum.
    EXPECT_DOUBLE_EQ(rs.value("HowSuspend").toDouble(), 200) << "the cheque due on the period's end is deferred";
    EXPECT_DOUBLE_EQ(rs.value("SignedBalance").toDouble(), 420);
    // Unlike the other amounts on this line, the balance is the member's overall one and takes no
    // notice of the period.
    EXPECT_DOUBLE_EQ(rs.value("Balance").toDouble(), mdlDB::GetMemberBalance(*gdbMain, m_cohen, -1));
    EXPECT_EQ(rs.value("TransactionID").toInt(), -1000);
    EXPECT_EQ(rs.value("TransMemberID").toString(), "Cohen David");
    EXPECT_TRUE(rs.value("ShowThisRow").toBool());

    struct Line
    {
        const char* name;
        int type;
        double income, outcome, invested, balance;
    };
    // A name gets one line for each type, so Rent appears twice: income 1000 + 500 = 1500 and
    // expense 300. The 250 received in 2023 is outside the period and not in the 1500.
    for (const Line& l : std::vector<Line> { { "Rent", 1, 1500, 0, 0, 1500 }, { "Rent", 2, 0, 300, 0, -300 },
             { "Electric", 2, 0, 200, 0, -200 }, { "Bank", 6, 0, 0, 400, -400 },
             { "Transfer to fund 2", 8, 150, 0, 0, 150 }, { "Transfer from fund 1", 7, 0, 150, 0, -150 } }) {
        SCOPED_TRACE(std::string(l.name) + " " + std::to_string(l.type));
        ASSERT_TRUE(
            rs.FindFirst(QStringLiteral("TransMemberID = '%1' And TransactionID = %2").arg(l.name).arg(l.type)));
        // The transfers were stored with MemberID -1 and the others with none, but all these lines
        // end with NULL.
        EXPECT_FALSE(rs.value("MemberID").isValid());
        EXPECT_DOUBLE_EQ(rs.value("HowIncome").toDouble(), l.income);
        EXPECT_DOUBLE_EQ(rs.value("HowOutcome").toDouble(), l.outcome);
        EXPECT_DOUBLE_EQ(rs.value("HowInvested").toDouble(), l.invested);
        EXPECT_DOUBLE_EQ(rs.value("SignedBalance").toDouble(), l.balance);
        // Transfer lines are written but hidden, and their priority of 10000 sets them apart from
        // the ordinary lines with 1.
        const bool transfer = l.type == 7 || l.type == 8;
        EXPECT_EQ(rs.value("ShowThisRow").toBool(), !transfer);
        EXPECT_EQ(rs.value("DisplayPriority").toInt(), transfer ? 10000 : 1);
        // The text follows the type: 1 gives resource 1900, 2 gives 1901 and 6 gives 1905. Both
        // halves of a transfer share resource 3149.
        EXPECT_EQ(
            rs.value("TransTransactionID").toString(), transfer ? GetResString(3149) : GetResString(1899 + l.type));
    }
    EXPECT_EQ(count("AccountingSummaryReport"), 9) << "two members, six other lines, the opening balance";

    // The opening balance: income 250 and the member's 40 before the period, less the 100 expense.
    // The payment of 70 made before the period but dated inside it is counted once, in the lines.
    ASSERT_TRUE(rs.FindFirst("DisplayPriority = 20000"));
    // 250 + 40 - 100 = 190. Adding the payment of 70 here as well would give 260 and count it
    // twice.
    EXPECT_DOUBLE_EQ(rs.value("HowRestBefore").toDouble(), 190);
    EXPECT_FALSE(rs.value("ShowThisRow").toBool());
    EXPECT_EQ(rs.value("MemberID").toInt(), std::max(m_cohen, m_levi)) << "the last member line's id";
    // The halves of the transfer, 150 and -150, cancel out, and the opening 190 stands only in
    // HowRestBefore, so neither appears in this total of 1080.
    EXPECT_DOUBLE_EQ(sum("AccountingSummaryReport", "SignedBalance"), 420 + 60 + 1500 - 300 - 200 - 400);
}

TEST_F(Composers, AccountingSummaryStopsOnAMovementOfTheWrongKind)
{
    // Type 1 is income from a source without a member; giving it a MemberID is what makes the
    // movement invalid. Its dates lie inside the period, so the filter selects it.
    const int bad = money({ { "MemberID", m_cohen }, { "TransactionID", 1 }, { "Amount", 5 },
        { "PayDate", day(2024, 7, 1) }, { "TransactionDate", day(2024, 7, 1) } });
    clsReportParams r = request(ReportType::AccountingSummary);
    r.setFilter(periodFilter(QDate(2024, 1, 1), QDate(2024, 12, 31)));
    const QString failure = testsupport::loggedFailure([&] { run(r); });
    EXPECT_TRUE(failure.startsWith("clsReportGenerator :: bPrepareGenRep: ")) << failure.toStdString();
    // The logged text ends with the movement's own id, which is how the offending row can be
    // found.
    EXPECT_TRUE(
        failure.endsWith(QStringLiteral("Invalid Payment Type for member in accounting at AccountancyID=%1").arg(bad)));
    EXPECT_TRUE(m_messages.isEmpty());
    // The synagogue's valid movements are in the period too, yet none of them is left in the
    // table: one bad movement leaves the whole summary empty.
    EXPECT_EQ(count("AccountingSummaryReport"), 0);
}

TEST_F(Composers, MemberDetailsSheet)
{
    clsReportParams r = request(ReportType::MemberSheet);
    ASSERT_TRUE(run(r));
    db::Recordset rs = rows("memberDetailsSheetWithDataReport");
    ASSERT_TRUE(rs.FindFirst(QStringLiteral("MemberID = %1").arg(m_cohen)));
    EXPECT_EQ(rs.value("SpFirstName").toString(), "Sara");
    EXPECT_EQ(rs.value("SpMobilePhone").toString(), "052-2222222");
    const QString sep = g_sValueSeparator;
    EXPECT_TRUE(rs.value("YorzeitStuff1").toString().startsWith("Father" + sep));
    // The entry begins with the comment and ends with the text of the relation, here relation 0
    // with resource 1200.
    EXPECT_TRUE(rs.value("YorzeitStuff1").toString().endsWith(sep + GetResString(1200)));
    EXPECT_TRUE(rs.value("YorzeitStuff2").toString().startsWith(sep)) << "no comment";
    // Cohen has three memorial rows, so the fourth slot stays NULL.
    EXPECT_FALSE(rs.value("YorzeitStuff4").isValid());
    EXPECT_TRUE(rs.value("GroupingStuff1").toString().startsWith("Cohen Sara" + sep));
    EXPECT_TRUE(rs.value("GroupingStuff2").toString().startsWith("Cohen Yosef" + sep));
    EXPECT_TRUE(rs.value("GroupingStuff2").toString().endsWith(sep)) << "no mobile number";
    ASSERT_TRUE(rs.FindFirst(QStringLiteral("MemberID = %1").arg(m_israel)));
    // Israeli's row still has a SpouseID, so the NULL comes from his being divorced.
    EXPECT_FALSE(rs.value("SpFirstName").isValid()) << "divorced: no spouse";
    ASSERT_TRUE(rs.FindFirst(QStringLiteral("MemberID = %1").arg(m_levi)));
    // The sheet names the late spouse, while the members report shows the empty mark in place of
    // her number.
    EXPECT_EQ(rs.value("SpFirstName").toString(), "Rivka") << "widowed: the late spouse";
}

TEST_F(Composers, PersonalEventsOnTheirHebrewDates)
{
    clsReportParams r = request(ReportType::PersonalEvents);
    ASSERT_TRUE(run(r)) << m_messages.join("\n").toStdString();
    EXPECT_TRUE(m_messages.isEmpty()) << "a memorial day without a date is skipped";
    db::Recordset rs = rows("PersonalEventsReport", "RecordID");

    // Born on 10 March 1980 after nightfall: the birthday is the Hebrew date of 11 March.
    const auto born = hebrew(QDate(1980, 3, 11));
    int birthdays = 0;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        if (rs.value("MemberID").toInt() != m_cohen || rs.value("EventType").toInt() != 1)
            continue;
        ++birthdays;
        EXPECT_EQ(hebrew(rs.value("EventDate").toDate()), born);
        EXPECT_EQ(rs.value("TransBlessingString").toString(), GetResString(2126));
        // The Shabbat before: a Saturday within the week before the event.
        const QDate shabbat = rs.value("ParashaDate").toDate();
        EXPECT_EQ(shabbat.dayOfWeek(), 6);
        EXPECT_LT(shabbat, rs.value("EventDate").toDate());
        // The range is from one to seven days before. An event that falls on a Saturday itself
        // gets the Saturday a week earlier, exactly seven days back.
        EXPECT_GE(shabbat, rs.value("EventDate").toDate().addDays(-7));
    }
    EXPECT_EQ(birthdays, 2) << "this Hebrew year and the next";

    // 10 Adar of a common year, custom "both": one row in 5786, two in the leap year 5787.
    EXPECT_EQ(count("PersonalEventsReport", QStringLiteral("MemberID = %1 And EventType = 2").arg(m_cohen)), 3);
    // Custom "Adar II" only: one row each year.
    EXPECT_EQ(count("PersonalEventsReport", QStringLiteral("MemberID = %1 And EventType = 2").arg(m_israel)), 2);
    // The private event of relation 20 comes once in each of the two years. The row of relation 14
    // has no date and adds nothing.
    EXPECT_EQ(count("PersonalEventsReport", QStringLiteral("MemberID = %1 And EventType = 3").arg(m_cohen)), 2);
    ASSERT_TRUE(rs.FindFirst(QStringLiteral("MemberID = %1 And EventType = 0").arg(m_cohen)));
    EXPECT_TRUE(rs.value("FullName").toString().contains("Sara"));
    EXPECT_EQ(count("PersonalEventsReport", QStringLiteral("EventType = 0")), 4) << "each spouse, two years";
    EXPECT_EQ(count("PersonalEventsReport", QStringLiteral("MemberID = %1").arg(m_inactive)), 0);
    // Levi has a marriage date of 1990, so the missing rows are due to his marital state and not
    // to missing data.
    EXPECT_EQ(count("PersonalEventsReport", QStringLiteral("MemberID = %1 And EventType = 0").arg(m_levi)), 0)
        << "widowed: no wedding anniversary";
    // The rows store the family head's Yes/No as -1 or 0 themselves, and the table's trigger that
    // keeps it so for every other writer is back after the fill.
    EXPECT_EQ(count("PersonalEventsReport", QStringLiteral("FemilyHead = -1 And MemberID = %1").arg(m_cohen)),
        count("PersonalEventsReport", QStringLiteral("MemberID = %1").arg(m_cohen)));
    // Makes sure the fill also met members who are not family heads; otherwise the check above
    // could pass with -1 in every row.
    EXPECT_GT(count("PersonalEventsReport", QStringLiteral("FemilyHead = 0")), 0);
    // NULL needs its own test, because Not In gives neither true nor false for it and would let
    // such rows through unseen.
    EXPECT_EQ(count("PersonalEventsReport", QStringLiteral("FemilyHead Not In (0, -1) Or FemilyHead Is Null")), 0);
    // The trigger is looked up in the catalogue of the reports database. A schema name cannot be a
    // bound value in SQLite, so it goes into the text, while the trigger's name is bound.
    EXPECT_EQ(gdbReports
                  ->lookup(QStringLiteral("Select Count(*) from [%1].sqlite_master where type = 'trigger' and name = ?")
                               .arg(gdbReports->schema()),
                      { db::yesNoInsertTrigger(QStringLiteral("PersonalEventsReport")) })
                  ->toInt(),
        1);
}

TEST_F(Composers, PersonalEventsReadEveryFormOfAStoredDate)
{
    // The same birthday stored as a day number at 23:00, as a text, and at another time of the
    // evening's day: the first two are evening dates, the third is not.
    const int asNumber = member({ { "Family", "A" }, { "FirstName", "Number" }, { "MembershipTypeID", 0 },
        { "BirthdayDate", day(1990, 5, 5, 23) } });
    const int asText = member({ { "Family", "B" }, { "FirstName", "Text" }, { "MembershipTypeID", 0 } });
    // Written by a direct update so that the column holds the text itself.
    gdbMain->Execute("Update Members set BirthdayDate = '1990-05-05 23:00' where MemberID = ?", { asText });
    const int byDay = member({ { "Family", "C" }, { "FirstName", "Day" }, { "MembershipTypeID", 0 },
        { "BirthdayDate", QDateTime(QDate(1990, 5, 5), QTime(10, 30)) } });
    clsReportParams r = request(ReportType::PersonalEvents);
    ASSERT_TRUE(run(r)) << m_messages.join("\n").toStdString();
    const auto birthdays = [&](int id) {
        QStringList dates;
        for (const auto& row : gdbReports->readRows(
                 QStringLiteral("Select EventDate from PersonalEventsReport where MemberID = %1 And EventType = 1 "
                                "Order By EventDate")
                     .arg(id)))
            dates << row.value(0).toDate().toString(Qt::ISODate);
        return dates;
    };
    const QStringList evening = birthdays(asNumber);
    ASSERT_EQ(evening.size(), 2);
    // 23:00 on 5 May 1990 already belongs to the Hebrew day of 6 May, while 10:30 on 5 May,
    // checked last, stays on its own day.
    EXPECT_EQ(hebrew(QDate::fromString(evening[0], Qt::ISODate)), hebrew(QDate(1990, 5, 6)));
    // The whole lists are compared, so both stored forms must give the same civil dates in both
    // years.
    EXPECT_EQ(birthdays(asText), evening);
    const QStringList morning = birthdays(byDay);
    ASSERT_EQ(morning.size(), 2);
    EXPECT_EQ(hebrew(QDate::fromString(morning[0], Qt::ISODate)), hebrew(QDate(1990, 5, 5)));
}

TEST_F(Composers, FestivalsInAndOutsideIsrael)
{
    const auto names = [&](bool inIsrael, bool stateHolidays) {
        // The setting is a global that outlasts the call, so each call sets it anew.
        g_bInIsrael = inIsrael;
        clsReportParams r = request(ReportType::Moadim);
        r.m_bShowInsraelStateHolidays = stateHolidays;
        r.Filter().add(testCondition("AliyaYear", "=", "5785", "", TestValue::Plain, mdlDB::FilterMeaning::HebrewYear));
        // A fatal assertion cannot be used in a lambda that returns a value, so a failed run is
        // recorded and the test goes on.
        EXPECT_TRUE(run(r));
        QStringList out;
        for (db::Recordset rs = rows("MoadimReport", "MoedDate"); !rs.Eof(); rs.MoveNext())
            out << QStringLiteral("%1:%2").arg(rs.value("MoedID").toInt()).arg(rs.value("TransMoedID").toString());
        // The number of rows of 5785 must equal the number of all rows, which shows that no
        // festival of another year slipped in.
        EXPECT_EQ(count("MoadimReport", "HebYear = 5785"), out.size());
        return out;
    };
    const QStringList israel = names(true, false);
    // The colon in the pattern closes the number and the caret opens it, so ids such as 14 or 17
    // do not match. Ids 4 and 7 appear only when the state holidays are asked for.
    EXPECT_EQ(israel.filter(QRegularExpression("^(4|7):")).size(), 0);
    EXPECT_EQ(names(true, true).filter(QRegularExpression("^(4|7):")).size(), 2);
    EXPECT_EQ(israel.filter(QRegularExpression("^18:")).size(), 1);
    EXPECT_EQ(israel.filter(QRegularExpression("^2:")),
        QStringList({ "2:" + GetResString(2302), "2:" + GetResString(2331) }));
    const QString first = mdlGUI::FillTemplate(GetResString(2313), GetResString(1400), 1);
    EXPECT_EQ(israel.first(), "13:" + first) << "Rosh Hashanah opens the year";

    const QStringList abroad = names(false, false);
    // Comparing lists checks the order by date as well as the texts: id 2 has two rows in Israel
    // and four abroad.
    EXPECT_EQ(abroad.filter(QRegularExpression("^2:")),
        QStringList({ "2:" + GetResString(2362), "2:" + GetResString(2363), "2:" + GetResString(2366),
            "2:" + GetResString(2367) }));
    EXPECT_EQ(abroad.filter(QRegularExpression("^18:")),
        QStringList({ "18:" + GetResString(2360), "18:" + GetResString(2361) }));
    EXPECT_EQ(abroad.filter(QRegularExpression("^8:")).size(), 2);
}

TEST_F(Composers, PortionsOfAYearInCalendarOrder)
{
    clsReportParams r = request(ReportType::Parashiot);
    r.Filter().add(testCondition("AliyaYear", "=", "5785", "", TestValue::Plain, mdlDB::FilterMeaning::HebrewYear));
    ASSERT_TRUE(run(r));
    Vemora cal(g_bInIsrael);
    // The calendar is placed inside 5785 so that YearIndex gives the type of that year, and with
    // it the number of rows to expect.
    cal.SetHebrewDate(1, 7, 5785);
    EXPECT_EQ(count("ParashiotReport"), g_aParashotCountOfYearType[cal.YearIndex()]);
    QDate previous;
    for (db::Recordset rs = rows("ParashiotReport", "RecordID"); !rs.Eof(); rs.MoveNext()) {
        const QDate date = rs.value("ParashaDate").toDate();
        EXPECT_EQ(date.dayOfWeek(), 6);
        // The first row has nothing before it. After that each date is exactly a week later, so no
        // Shabbat is skipped or repeated.
        EXPECT_TRUE(!previous.isValid() || date == previous.addDays(7));
        previous = date;
        EXPECT_EQ(rs.value("TransParashaID").toString(),
            mdlReportFunctionality::FieldTranslator(*gdbMain, *g_oAppConf)("ParashaID", rs.value("ParashaID"), "")
                .toString());
    }
}

TEST_F(Composers, HonoursSeatsAndReceipts)
{
    clsReportParams honours = request(ReportType::Aliyot);
    ASSERT_TRUE(run(honours));
    db::Recordset h = rows("AliyotMgmtReport");
    ASSERT_EQ(h.RecordCount(), 1);
    // The honour was stored with AliyaTypeID 0, which gives resource 1100.
    EXPECT_EQ(h.value("TransAliyaTypeID").toString(), GetResString(1100));
    clsReportParams seats = request(ReportType::Seats);
    ASSERT_TRUE(run(seats));
    db::Recordset s = rows("SeatReport", "lng2");
    ASSERT_EQ(s.RecordCount(), 2);
    EXPECT_EQ(s.value("MemberName").toString(), "Cohen David");
    EXPECT_EQ(s.value("TransHolidayID").toString(), GetResString(3252));

    // The receipt types read exactly the rows that the run chose, and of them only those that meet
    // the type's base condition.
    const auto ids = [](const QString& where) {
        // The expected ids are read from the table by a plain condition, in ascending order, so
        // that they do not depend on the composer under test.
        std::vector<qint64> list;
        for (db::Recordset rs = gdbMain->OpenSnapshot(
                 "Select AccountancyID from Accountancy where " + where + " Order By AccountancyID");
             !rs.Eof(); rs.MoveNext())
            list.push_back(rs.value(0).toLongLong());
        return list;
    };
    const auto read = [](const std::shared_ptr<db::Recordset>& rs) {
        std::vector<qint64> list;
        // A null recordset gives an empty list. The ids are sorted because the composer's own
        // order is not what is compared.
        for (; rs && !rs->Eof(); rs->MoveNext())
            list.push_back(rs->value("AccountancyID").toLongLong());
        std::sort(list.begin(), list.end());
        return list;
    };
    // All eight of Cohen's rows, including the deleted one, the two debts and the one already
    // numbered. The composer has to drop those four itself when it produces receipts.
    const std::vector<qint64> cohens = ids(QStringLiteral("MemberID = %1").arg(m_cohen));
    const std::vector<qint64> unnumbered
        = ids(QStringLiteral("MemberID = %1 And IsDeleted = 0 And AutoReceiptID Is Null And TransactionID <> 5")
                  .arg(m_cohen));
    const std::vector<qint64> numbered = ids(QStringLiteral("AutoReceiptID Is Not Null"));
    ASSERT_EQ(unnumbered.size(), 4u) << "the fee, the offering and two donations without a number";
    // Fatal because the cases below take numbered.front(). That is Cohen's row, which was added
    // before Levi's and so has the lower id.
    ASSERT_EQ(numbered.size(), 2u);
    // A thousand chosen rows gone meanwhile, before those that are there.
    std::vector<qint64> afterGone;
    // Ids 1000001 to 1001000 match no row. Cohen's rows come after them, so they are found only if
    // the whole list is looked through.
    for (qint64 gone = 1; gone <= 1000; ++gone)
        afterGone.push_back(1000000 + gone);
    afterGone.insert(afterGone.end(), cohens.begin(), cohens.end());
    const struct
    {
        const char* name;
        ReportType type;
        std::vector<qint64> rows;
        std::vector<qint64> read;
    } cases[] = {
        { "produce: all of a member's rows", ReportType::ProduceReceipts, cohens, unnumbered },
        { "produce: no row chosen", ReportType::ProduceReceipts, {}, {} },
        { "reprint: a member's rows", ReportType::ReprintReceipts, cohens, { numbered.front() } },
        { "reprint: every numbered row", ReportType::ReprintReceipts, numbered, numbered },
        { "produce: a member's rows after a thousand gone", ReportType::ProduceReceipts, afterGone, unnumbered },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsReportParams receipts = request(c.type);
        receipts.m_receiptRows = c.rows;
        // A filter of the report's kind selects no receipt rows: the run's rows alone do.
        receipts.Filter().add(
            testCondition("MemberID", "IN", QStringLiteral("(%1)").arg(m_levi), "", TestValue::IdList));
        const std::shared_ptr<db::Recordset> rs = m_generator->opComposeReceiptsRS(receipts);
        ASSERT_NE(rs, nullptr);
        EXPECT_EQ(read(rs), c.read);
        // Whether there is any: one of those rows, or none.
        const std::vector<qint64> first = read(m_generator->opComposeReceiptsRS(receipts, true));
        ASSERT_EQ(first.size(), c.read.empty() ? 0u : 1u);
        if (!first.empty()) {
            // The search needs a sorted list, which the expected ids are by the way they were
            // read.
            EXPECT_TRUE(std::binary_search(c.read.begin(), c.read.end(), first.front()));
        }
    }
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(Composers, CandidatesRunTheComputationOnACopyOfTheFilter)
{
    clsReportParams r = request(ReportType::AliaPretenders);
    r.Filter().add(testCondition("AliyaYear", "=", "5771", "", TestValue::Plain, mdlDB::FilterMeaning::HebrewYear));
    r.Filter().add(testCondition("ParashaID", "=", "10", "", TestValue::Plain, mdlDB::FilterMeaning::Portion));
    r.Filter().add(mdlDB::FilterLink::And,
        testCondition("MinyanIndex", " IN ", "(0, 1)", "", TestValue::IdList, mdlDB::FilterMeaning::Minyanim));
    ASSERT_TRUE(run(r));
    // The same request object is used again on purpose. If a run took the minyanim out of the
    // caller's filter, this second one would write an empty Cause.
    ASSERT_TRUE(run(r)) << "a second run in the same window";
    EXPECT_EQ(m_candidateCalls, 2) << "refilled every run";
    db::Recordset rs = rows("AliaPretendersReport");
    // Two calls wrote one row each, so a single row means that the table was emptied before the
    // second fill.
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.value("Cause").toString(), "(0, 1)") << "the second run keeps the minyanim";
    EXPECT_EQ(rs.value("ParashaID").toInt(), 10);
    EXPECT_TRUE(r.Filter().find("MinyanIndex"));

    clsReportParams yearly = request(ReportType::YearlyParashiot);
    yearly.Filter().add(
        testCondition("AliyaYear", "=", "5771", "", TestValue::Plain, mdlDB::FilterMeaning::HebrewYear));
    ASSERT_TRUE(run(yearly));
    // The yearly list is written to the same table as the weekly one. Its filter has no portion,
    // and the call then receives -1.
    EXPECT_EQ(rows("AliaPretendersReport").value("ParashaID").toInt(), -1) << "the whole year";

    clsReportParams none = request(ReportType::YearlyParashiot);
    EXPECT_FALSE(run(none)) << "no year: no rows";
    // Two weekly runs and one yearly run make three, so the request without a year was turned down
    // before the computation was called.
    EXPECT_EQ(m_candidateCalls, 3);
}

} // namespace

namespace {

TEST_F(Composers, TheHonoursComputationFillsTheYearlyList)
{
    // An empty function takes out the replacement that SetUp installed. This has to come before
    // the run, or the one-row answer would be used.
    reportengine::setCandidatesComputation(nullptr); // the honours subsystem's own
    clsReportParams r = request(ReportType::YearlyParashiot);
    r.Filter().add(testCondition("AliyaYear", "=", "5786", "", TestValue::Plain, mdlDB::FilterMeaning::HebrewYear));
    ASSERT_TRUE(run(r)) << m_messages.join("\n").toStdString();
    EXPECT_GT(count("AliaPretendersReport"), 0);
    EXPECT_GT(count("AliaPretendersReport", QStringLiteral("MemberID = %1").arg(m_cohen)), 0);
    // Fatal because the next line reads the third range, which a shorter list would not have.
    ASSERT_GE(m_progress.ranges.size(), 3u);
    // A common Hebrew year has 353 to 355 days, so a maximum above 300 fits a step per day, while
    // a step per week would stay near 50.
    EXPECT_GT(m_progress.ranges[2].second, 300) << "a step per day of the year";
}

} // namespace
