// The report request, the type tests and design lookups, and the source queries.
#include "enginefixture.h"
#include "tests/support/filterterms.h"
#include "tests/support/thrownfailure.h"

#include "platform/report/reportdesign.h"
#include "reports/engine/reportlookups.h"

namespace {

using namespace mdlReportFunctionality;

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
    r.setSelColumns(nullptr);
    EXPECT_EQ(r.SelColumns().Count(), 0);
    r.Clear();
    EXPECT_EQ(r.CurrentReportType(), ReportType::None);
    EXPECT_TRUE(r.Filter().isEmpty());
    EXPECT_EQ(r.m_ePaperSize, rpt::PaperA4);
    EXPECT_TRUE(r.m_bGrayScale) << "Clear leaves the grey scale";
    EXPECT_TRUE(r.ShowPersonalAccBalance());
}

TEST(ReportLookups, ObjectsSectionsFieldsAndFormulasByName)
{
    rpt::ReportDesign design("d");
    rpt::Area& header = design.addArea(rpt::AreaKind::PageHeader, "PageHeaderArea");
    rpt::Section& section = header.addSection("lblReportTitle", 300);
    rpt::ReportObject& title = section.add(rpt::ObjectKind::Text, "lblReportTitle");
    design.addFormula("frmTitle", "\"x\"");

    EXPECT_EQ(FindReportObjectByName(&design, "  lblreporttitle ", false, false).object, &title);
    EXPECT_EQ(FindReportObjectByName(&design, "lblreporttitle", true, false).section, &section);
    EXPECT_EQ(FindReportObjectByName(&design, "lblreporttitle", false, true).area, &header);
    EXPECT_EQ(FindReportObjectByName(&design, " lblreporttitle", true, false).object, &title)
        << "a name with blanks finds no section, and the search goes on into the objects";
    EXPECT_FALSE(FindReportObjectByName(&design, "nothing", true, true));
    EXPECT_TRUE(ReportFormulaExists("FRMTITLE", &design));
    EXPECT_FALSE(ReportFormulaExists("other", &design));
    EXPECT_EQ(opFindReportField(&design, "MembersReport", "Family"), nullptr);
}

class SourceQueries : public EngineTest
{
};

TEST_F(SourceQueries, TextsOfTheTypes)
{
    QString source, count;
    clsReportParams r = request(ReportType::AccountingSummary);
    m_generator->GenerateRepSourceQueries(r, source, count);
    EXPECT_EQ(source, "Select *  from Accountancy WHERE IsDeleted=0");
    r.Filter().add(testCondition("BankID", "=", "1", "", TestValue::Plain));
    m_generator->GenerateRepSourceQueries(r, source, count);
    EXPECT_EQ(source, "Select *  from Accountancy WHERE IsDeleted=0 And  (BankID=1)");
    EXPECT_EQ(count, "Select Count(*) from Accountancy WHERE IsDeleted=0");

    r = request(ReportType::PersonalAccountancy);
    m_generator->GenerateRepSourceQueries(r, source, count);
    EXPECT_TRUE(source.startsWith(" Select * from [")) << source.toStdString();
    EXPECT_TRUE(source.endsWith("Dataset.tmp_MovementDate Asc"));
    EXPECT_TRUE(source.contains("\r\n UNION \r\n"));

    r = request(ReportType::Members);
    m_generator->GenerateRepSourceQueries(r, source, count);
    EXPECT_TRUE(count.startsWith("Select Count(*)  from (")) << "a join: two blanks";
    r = request(ReportType::MemberCards);
    m_generator->GenerateRepSourceQueries(r, source, count);
    EXPECT_EQ(count, "Select Count(*) from Members");

    g_bWomenInHonours = true;
    g_oAppConf->Initialize();
    r = request(ReportType::AliaPretenders);
    m_generator->GenerateRepSourceQueries(r, source, count);
    EXPECT_FALSE(source.contains(" WHERE "));

    r = request(ReportType::None);
    EXPECT_TRUE(testsupport::loggedFailure([&] {
        m_generator->GenerateRepSourceQueries(r, source, count);
    }).startsWith("clsReportGenerator :: GenerateRepSourceQueries: "));
    EXPECT_TRUE(m_messages.isEmpty());
}

} // namespace
