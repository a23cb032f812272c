// The report request, the type tests and design lookups, and the source queries.
#include "enginefixture.h"
#include "tests/support/boundsql.h"
#include "tests/support/filterterms.h"
#include "tests/support/thrownfailure.h"

#include "honours/candidates.h"
#include "platform/report/reportdesign.h"
#include "reports/engine/candidatesfill.h"
#include "reports/engine/reportlookups.h"

namespace {

using namespace mdlReportFunctionality;

// Drives the report layer from its inputs inwards. The first tests build clsReportParams by hand
// and read back its defaults, the answers it draws from its filter and its refusals. The lookups
// run on a small design built in memory. The SourceQueries suite then hands requests to the
// generator and compares the SQL text, the bound values and the count query it returns, running
// one of these texts on the database as well. Where many filters are tried, a table of cases pairs
// each with its expected answer.
TEST(ReportRequest, ANewOrClearedRequestHasTheDefaults)
{
    clsReportParams r;
    EXPECT_EQ(r.CurrentReportType(), ReportType::None);
    EXPECT_TRUE(r.Filter().isEmpty());
    EXPECT_EQ(r.SortCriteria().Count(), 0);
    EXPECT_EQ(r.SelColumns().Count(), 0);
    EXPECT_EQ(r.m_ePaperSize, rpt::PaperA4);
    EXPECT_EQ(r.m_ePageOrientation, rpt::Portrait);
    EXPECT_EQ(r.m_eAccSumTotalsShowHideConf, 127);
    EXPECT_TRUE(r.m_bNoKupotTransfers);
    EXPECT_TRUE(r.m_bShowInsraelStateHolidays);
    EXPECT_EQ(r.m_lFirstReceiptID, -1);

    r.setCurrentReportType(ReportType::AccountingSummary);
    r.Filter().add(testCondition("BankID", "=", "1", "", TestValue::Plain));
    r.m_ePaperSize = rpt::PaperLetter;
    r.m_bGrayScale = true;
    r.setShowPersonalAccBalance(true);
    // A null column list is taken as no columns: SelColumns() still returns a list that can be
    // counted, so callers need no null check.
    r.setSelColumns(nullptr);
    EXPECT_EQ(r.SelColumns().Count(), 0);
    r.Clear();
    EXPECT_EQ(r.CurrentReportType(), ReportType::None);
    EXPECT_TRUE(r.Filter().isEmpty());
    EXPECT_EQ(r.m_ePaperSize, rpt::PaperA4);
    EXPECT_TRUE(r.m_bGrayScale) << "Clear leaves the grey scale";
    EXPECT_TRUE(r.ShowPersonalAccBalance());
}

// The request answers what its filter asks by the conditions' meanings, wherever they stand: inside
// groups, after conditions on the same column of a joined table or on the same field that mean
// nothing to the reader (a range of years, a test that a portion is there, the cheques' expiry).
TEST(ReportRequest, AnswersTheYearReadingMinyanimAndPeriodByMeaning)
{
    using mdlDB::FilterLink;
    using mdlDB::FilterMeaning;
    // A condition made without the last argument has the meaning None, so the request must pass
    // over it when it looks for a year, a portion, minyanim or a period, whatever its field is
    // called.
    const auto c = [](const char* field, const char* op, const QString& value, TestValue kind,
                       FilterMeaning meaning = FilterMeaning::None) {
        return testCondition(field, op, value, QString(), kind, meaning);
    };
    // These year conditions carry no meaning and stand first in the whole filter. A reader that
    // went by the field name would answer 5700 here instead of 5785.
    mdlDB::Filter years;
    years.add(c("Aliyot.AliyaYear", "=", "5700", TestValue::Plain))
        .add(FilterLink::Or, c("AliyaYear", ">=", "5780", TestValue::Plain));
    // The year and the portion to be found. MinyanIndex 7 has no meaning, so minyanim() must not
    // report it; the list (0, 2) further on is the one that counts.
    mdlDB::Filter chosen;
    chosen.add(c("MinyanIndex", "=", "7", TestValue::Plain))
        .add(FilterLink::And, c("AliyaYear", "=", "5785", TestValue::Plain, FilterMeaning::HebrewYear))
        .add(FilterLink::And, c("ParashaID", "=", "112", TestValue::Plain, FilterMeaning::Portion));
    // Puts the chosen conditions one group deeper, behind a ParashaID of 3 without a meaning. Once
    // this is nested in the honours filter, 5785 and 112 lie two groups down, so the search has to
    // go into groups within groups.
    mdlDB::Filter reading;
    reading.add(c("Aliyot.ParashaID", "=", "3", TestValue::Plain)).group(FilterLink::Or, chosen);
    mdlDB::Filter honours;
    honours.group(years)
        .add(FilterLink::And, c("ParashaID", "<>", "Null", TestValue::NullTest))
        .group(FilterLink::And, reading)
        .add(FilterLink::And, c("MinyanIndex", "IN", "(0, 2)", TestValue::IdList, FilterMeaning::Minyanim));
    // A half-open period: the first day belongs to it, the end day does not. The end is answered
    // as it stands in the condition, so "<" 2024-05-01 gives 2024-05-01 and not the last day of
    // April.
    const auto range = [&](const char* field, FilterMeaning first, FilterMeaning end) {
        mdlDB::Filter r;
        r.add(c(field, ">=", "2024-03-01", TestValue::Date, first))
            .add(FilterLink::And, c(field, "<", "2024-05-01", TestValue::Date, end));
        return r;
    };
    // The same period is asked of two date fields joined by Or, after expiry dates that have no
    // meaning. When the period and the transaction types are taken out, the emptied groups must go
    // with their brackets and links, leaving just the two expiry terms with one And between them.
    mdlDB::Filter ledger;
    ledger.add(c("CheckExpirationDate", ">=", "2023-01-01", TestValue::Date))
        .add(FilterLink::And, c("CheckExpirationDate", "<", "2023-02-01", TestValue::Date))
        .group(FilterLink::And,
            mdlDB::Filter()
                .group(range("TransactionDate", FilterMeaning::PeriodStart, FilterMeaning::PeriodEnd))
                .group(FilterLink::Or, range("PayDate", FilterMeaning::PeriodStart, FilterMeaning::PeriodEnd)))
        .add(FilterLink::And, c("TransactionID", "IN", "(3)", TestValue::IdList, FilterMeaning::TransactionTypes));
    // The "<" condition has no meaning, so it is not the end of the period: the end stays unset
    // and the condition stays in the selection.
    mdlDB::Filter openEnded;
    openEnded.add(c("MovementDate", "<", "2024-01-01", TestValue::Date))
        .add(FilterLink::And, c("MovementDate", ">=", "2024-02-01", TestValue::Date, FilterMeaning::PeriodStart));
    // An empty optional means that the filter does not ask, which is different from asking for a
    // value such as minyan 0.
    const struct
    {
        const char* name;
        mdlDB::Filter filter;
        std::optional<int> year;
        std::optional<int> portion;
        std::optional<std::vector<int>> minyanim;
        std::optional<QDate> first;
        std::optional<QDate> end;
        // The terms left when the minyanim, the period and the transaction types leave.
        QStringList selection;
    } cases[] = {
        { "a year and a reading in a group", honours, 5785, 112, std::vector<int> { 0, 2 }, {}, {},
            { "(", "Aliyot.AliyaYear=5700", "Or", "AliyaYear>=5780", ")", "And", "ParashaID<>Null", "And", "(",
                "Aliyot.ParashaID=3", "Or", "(", "MinyanIndex=7", "And", "AliyaYear=5785", "And", "ParashaID=112", ")",
                ")" } },
        { "a period of entries or payments after the cheques' expiry", ledger, {}, {}, {}, QDate(2024, 3, 1),
            QDate(2024, 5, 1),
            { "CheckExpirationDate>=" + db::shortDateText(QDate(2023, 1, 1)), "And",
                "CheckExpirationDate<" + db::shortDateText(QDate(2023, 2, 1)) } },
        { "a period without its end", openEnded, {}, {}, {}, QDate(2024, 2, 1), {},
            { "MovementDate<" + db::shortDateText(QDate(2024, 1, 1)) } },
        { "nothing asked", mdlDB::Filter(), {}, {}, {}, {}, {}, {} },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        clsReportParams r;
        r.setFilter(k.filter);
        EXPECT_EQ(r.hebrewYear(), k.year);
        EXPECT_EQ(r.portion(), k.portion);
        EXPECT_EQ(r.minyanim(), k.minyanim);
        EXPECT_EQ(r.period().first, k.first);
        EXPECT_EQ(r.period().end, k.end);
        // Conditions with a listed meaning are dropped and the others keep their order, links and
        // brackets. The year and the portion are not listed, so AliyaYear=5785 and ParashaID=112
        // remain in the first case while the minyan list goes.
        EXPECT_EQ(termsOf(r.selectionWithout({ FilterMeaning::Minyanim, FilterMeaning::PeriodStart,
                      FilterMeaning::PeriodEnd, FilterMeaning::TransactionTypes })),
            k.selection);
        EXPECT_EQ(r.Filter(), k.filter) << "the request keeps its filter";
    }
}

// A year, reading or minyan list that is no whole number is refused by the candidates with its own
// text, before any SQL sees it; a period bounded by no day is refused by the request.
TEST(ReportRequest, RefusesValuesOfAnotherKindThanTheirMeaning)
{
    using mdlDB::FilterMeaning;
    const auto request = [](std::initializer_list<mdlDB::FilterCondition> conditions) {
        clsReportParams r;
        r.setCurrentReportType(ReportType::AliaPretenders);
        for (const mdlDB::FilterCondition& condition : conditions)
            r.Filter().add(mdlDB::FilterLink::And, condition);
        return r;
    };
    // A valid year goes into the cases about the reading and the minyanim, so that the second
    // condition alone can be the cause of the refusal.
    const mdlDB::FilterCondition year
        = testCondition("AliyaYear", "=", "5785", "", TestValue::Plain, FilterMeaning::HebrewYear);
    // Being numeric is not enough: 5785.5 is refused as a year just as the word is. A list is
    // refused as a whole when one member is no whole number, as in (1, 2.5), and an empty list is
    // refused too instead of being read as no minyan condition.
    const struct
    {
        clsReportParams request;
        QString refusal;
    } cases[] = {
        { request({ testCondition("AliyaYear", "=", "5785.5", "", TestValue::Plain, FilterMeaning::HebrewYear) }),
            "The Hebrew year of the report is not a number" },
        { request({ testCondition("AliyaYear", "=", "next", "", TestValue::Quoted, FilterMeaning::HebrewYear) }),
            "The Hebrew year of the report is not a number" },
        { request(
              { year, testCondition("ParashaID", "=", "(1) Or 1=1", "", TestValue::Quoted, FilterMeaning::Portion) }),
            "The reading of the report is not a number" },
        { request({ year, testCondition("MinyanIndex", "IN", "()", "", TestValue::IdList, FilterMeaning::Minyanim) }),
            "The minyan condition is not a list of whole numbers" },
        { request(
              { year, testCondition("MinyanIndex", "IN", "(1, 2.5)", "", TestValue::IdList, FilterMeaning::Minyanim) }),
            "The minyan condition is not a list of whole numbers" },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.refusal.toStdString());
        // Caught by hand because the text of the error is compared as well as its type. A call
        // that returns is marked as a failure, since the loop would otherwise pass without
        // checking anything.
        try {
            reportengine::candidatesCall(k.request);
            ADD_FAILURE() << "accepted";
        } catch (const honours::CandidatesError& e) {
            EXPECT_EQ(e.description(), k.refusal);
        }
    }
    // 2024 is a plain number and names no day. Building the request with it succeeds; the error
    // comes when period() reads the condition.
    const clsReportParams period
        = request({ testCondition("PayDate", ">=", "2024", "", TestValue::Plain, FilterMeaning::PeriodStart) });
    EXPECT_THROW(period.period(), clsReportParams::ValueError);
}

TEST(ReportLookups, ObjectsSectionsFieldsAndFormulasByName)
{
    rpt::ReportDesign design("d");
    rpt::Area& header = design.addArea(rpt::AreaKind::PageHeader, "PageHeaderArea");
    // The section and the text object share one name on purpose, so the flags of the search decide
    // which of them is answered.
    rpt::Section& section = header.addSection("lblReportTitle", 300);
    rpt::ReportObject& title = section.add(rpt::ObjectKind::Text, "lblReportTitle");
    design.addFormula("frmTitle", "\"x\"");

    // With both flags off the object is found, with outer blanks and letter case ignored.
    EXPECT_EQ(FindReportObjectByName(&design, "  lblreporttitle ", false, false).object, &title);
    EXPECT_EQ(FindReportObjectByName(&design, "lblreporttitle", true, false).section, &section);
    // The last flag asks for the area. It is found by the name of what it holds, as its own name
    // is PageHeaderArea.
    EXPECT_EQ(FindReportObjectByName(&design, "lblreporttitle", false, true).area, &header);
    EXPECT_EQ(FindReportObjectByName(&design, " lblreporttitle", true, false).object, &title)
        << "a name with blanks finds no section, and the search goes on into the objects";
    EXPECT_FALSE(FindReportObjectByName(&design, "nothing", true, true));
    EXPECT_TRUE(ReportFormulaExists("FRMTITLE", &design));
    EXPECT_FALSE(ReportFormulaExists("other", &design));
    // The design has no tables, and a field that cannot be found gives a null pointer.
    EXPECT_EQ(opFindReportField(&design, "MembersReport", "Family"), nullptr);
}

// Adds nothing to EngineTest; it gives these tests their own suite name with the generator and
// databases of the fixture.
class SourceQueries : public EngineTest
{
};

TEST_F(SourceQueries, TextsOfTheTypes)
{
    // Both results are reused from call to call. The exact comparisons below hold only because
    // each call replaces the earlier text and parameters instead of adding to them.
    mdlDB::SqlCondition source;
    QString count;
    clsReportParams r = request(ReportType::AccountingSummary);
    m_generator->GenerateRepSourceQueries(r, source, count);
    EXPECT_EQ(source.sql, "Select *  from Accountancy WHERE IsDeleted=0");
    EXPECT_EQ(paramsOf(source), "");
    // The filter goes into brackets after the query's own condition, and its value leaves the text
    // for a placeholder, so the 1 appears among the parameters only.
    r.Filter().add(testCondition("BankID", "=", "1", "", TestValue::Plain));
    m_generator->GenerateRepSourceQueries(r, source, count);
    EXPECT_EQ(source.sql, "Select *  from Accountancy WHERE IsDeleted=0 And  (BankID=?)");
    EXPECT_EQ(paramsOf(source), "1");
    // A list gets one placeholder for each number: (3, 4) becomes (?, ?). The parameters must
    // follow the order of the placeholders in the text, here 1, 3, 4.
    r.Filter().add(mdlDB::FilterLink::And, testCondition("MemberID", "IN", "(3, 4)", "", TestValue::IdList));
    m_generator->GenerateRepSourceQueries(r, source, count);
    EXPECT_EQ(source.sql, "Select *  from Accountancy WHERE IsDeleted=0 And  (BankID=? And MemberID IN (?, ?))");
    EXPECT_EQ(paramsOf(source), "1, 3, 4");
    // Runs the query, because a text can equal the expected one and still be refused by the
    // database, or not fit its parameters.
    EXPECT_NO_THROW(gdbMain->OpenSnapshot(source.sql, source.params));
    // The count query leaves the filter out: after two added conditions it still counts all
    // movements that are not deleted.
    EXPECT_EQ(count, "Select Count(*) from Accountancy WHERE IsDeleted=0");

    // This type is read from a union, so just its opening, its joint and its closing sort are
    // compared. The sort has to come last to order the united rows.
    r = request(ReportType::PersonalAccountancy);
    m_generator->GenerateRepSourceQueries(r, source, count);
    EXPECT_TRUE(source.sql.startsWith(" Select * from [")) << source.sql.toStdString();
    EXPECT_TRUE(source.sql.endsWith("Dataset.tmp_MovementDate Asc"));
    EXPECT_TRUE(source.sql.contains("\r\n UNION \r\n"));

    r = request(ReportType::Members);
    m_generator->GenerateRepSourceQueries(r, source, count);
    EXPECT_TRUE(count.startsWith("Select Count(*)  from (")) << "a join: two blanks";
    r = request(ReportType::MemberCards);
    m_generator->GenerateRepSourceQueries(r, source, count);
    EXPECT_EQ(count, "Select Count(*) from Members");

    // The flag is set before Initialize so that the configuration is built with it. In this state
    // the query for the candidates must have no WHERE at all.
    g_bWomenInHonours = true;
    g_oAppConf->Initialize();
    r = request(ReportType::AliaPretenders);
    m_generator->GenerateRepSourceQueries(r, source, count);
    EXPECT_FALSE(source.sql.contains(" WHERE "));

    // A type without a source is a failure that goes to the log under the class and method name,
    // while no message reaches the user.
    r = request(ReportType::None);
    EXPECT_TRUE(testsupport::loggedFailure([&] {
        m_generator->GenerateRepSourceQueries(r, source, count);
    }).startsWith("clsReportGenerator :: GenerateRepSourceQueries: "));
    EXPECT_TRUE(m_messages.isEmpty());
}

} // namespace
