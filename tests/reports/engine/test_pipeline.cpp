// The pipeline: one transaction per fill, reuse of filled tables, cancel, empty reports, errors,
// the progress range, designs pointed at the right database, and older reports databases.
#include "enginefixture.h"
#include "tests/support/filterterms.h"

#include "core/db/schema.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "reports/designs/reportdesigns.h"
#include "tests/support/scriptedmsgbox.h"
#include "tests/support/thrownfailure.h"

namespace {

using mdlParashot::GetResString;

class Pipeline : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        buildSynagogue();
    }
};

// The member added between the runs tells a reuse from a refill. The same generator still shows 6
// rows after it, while another generator, which has filled nothing yet, writes the table anew and
// shows 7.
TEST_F(Pipeline, AFilledTableIsReusedByTheSameGeneratorAndRefilledByAnother)
{
    clsReportParams r = request(ReportType::Members);
    ASSERT_TRUE(run(r));
    const int members = count("MembersReport");
    EXPECT_EQ(members, 6);
    // Calling back() on an empty list is undefined, so the test stops here if the run reported no
    // range. With 6 members the range expected next is 0 to 9.
    ASSERT_FALSE(m_progress.ranges.empty());
    EXPECT_EQ(m_progress.ranges.back(), std::make_pair(0, members + 3)) << "the count query plus 3";

    member({ { "Family", "New" }, { "FirstName", "Member" } });
    ASSERT_TRUE(run(r));
    EXPECT_EQ(m_progress.ranges.back(), std::make_pair(0, 4)) << "a reuse";
    EXPECT_EQ(count("MembersReport"), members) << "nothing deleted or written";

    clsReportGenerator other(*g_oAppConf, gdbMain, gdbReports);
    ASSERT_TRUE(other.bPrepareGenRep(r, nullptr, true));
    EXPECT_EQ(count("MembersReport"), members + 1);
}

TEST_F(Pipeline, AlwaysRebuiltTypesAndTheEmptySheetAreFilledEveryRun)
{
    clsReportParams r = request(ReportType::Moadim);
    r.Filter().add(testCondition("AliyaYear", "=", "5785", "", TestValue::Plain, mdlDB::FilterMeaning::HebrewYear));
    ASSERT_TRUE(run(r));
    const int festivals = count("MoadimReport");
    ASSERT_TRUE(run(r));
    EXPECT_EQ(count("MoadimReport"), festivals) << "refilled, not doubled";
    EXPECT_EQ(m_progress.ranges.at(1), std::make_pair(0, 393));
    // Reuse goes by the list of filled tables. This type stays off the list even after a
    // successful run, so the next run fills its table again.
    EXPECT_FALSE(m_generator->filledTables().contains("MoadimReport"));

    // A run without rows is normally refused, yet the empty sheet succeeds with 0 rows. The same
    // parameters with the flag off then have to give 6 rows, which shows that the empty run did
    // not leave its table behind as one to reuse.
    clsReportParams sheet = request(ReportType::MemberSheet);
    sheet.m_bIsEmptySheet = true;
    EXPECT_TRUE(run(sheet)) << "the empty form is no empty report";
    EXPECT_EQ(count("memberDetailsSheetWithDataReport"), 0);
    EXPECT_TRUE(m_messages.isEmpty());
    sheet.m_bIsEmptySheet = false;
    ASSERT_TRUE(run(sheet));
    EXPECT_EQ(count("memberDetailsSheetWithDataReport"), 6);
}

TEST_F(Pipeline, CancelDuringAFillLeavesThePreviousRows)
{
    clsReportParams r = request(ReportType::Accountancy);
    ASSERT_TRUE(run(r));
    const int before = count("AccountancyReport");
    money({ { "MemberID", m_cohen }, { "TransactionID", 3 }, { "Amount", 5 }, { "PayDate", day(2024, 8, 1) } });

    // The fixture's generator has already filled this table and would reuse it, so the copy that
    // is to be cancelled would not take place. A fresh generator has to fill.
    clsReportGenerator fresh(*g_oAppConf, gdbMain, gdbReports);
    // The log is replaced before the cancel point is set; the other way round, the assignment
    // would wipe the setting and the run would go through.
    m_progress = ProgressLog();
    m_progress.cancelAfterEvents = 4; // during the copy
    EXPECT_FALSE(fresh.bPrepareGenRep(r, nullptr, true, {}, &m_scripted));
    EXPECT_TRUE(m_messages.isEmpty()) << "a cancel shows nothing";
    EXPECT_EQ(count("AccountancyReport"), before);
    // A cancelled fill must not count as filled, or the next run of this generator would reuse the
    // old rows as if they were up to date. The depth of 0 below shows that the transaction was
    // ended and not left open.
    EXPECT_TRUE(fresh.filledTables().isEmpty());
    EXPECT_EQ(gdbMain->transactionDepth(), 0);
}

TEST_F(Pipeline, AnEmptyReportIsRefusedForTheWindowToSaySo)
{
    clsReportParams r = request(ReportType::Parashiot); // no year in the filter: no rows
    EXPECT_FALSE(run(r));
    EXPECT_TRUE(m_generator->foundNoRows());
    EXPECT_TRUE(m_messages.isEmpty()) << "the window that started the run tells it";
    // The flag speaks of the last run: a run that finds rows clears what the refused one had set
    // on the same generator.
    clsReportParams members = request(ReportType::Members);
    ASSERT_TRUE(run(members));
    EXPECT_FALSE(m_generator->foundNoRows());
}

TEST_F(Pipeline, ARowCopyErrorRollsTheWholeFillBackAndIsReported)
{
    clsReportParams r = request(ReportType::Accountancy);
    ASSERT_TRUE(run(r));
    const int before = count("AccountancyReport");
    // The working table refuses the write of the last row (the engine fails it): the copy fails at the
    // last row, which the row copier writes.
    const int bad
        = money({ { "MemberID", m_cohen }, { "TransactionID", 3 }, { "Amount", 1 }, { "PayDate", day(2024, 9, 1) } });
    // Raise(Abort) undoes the failing insert alone and leaves the transaction open with the rows
    // written before it. The old count can therefore come back only if the generator itself rolls
    // back the whole fill.
    gdbMain->Execute(QStringLiteral("Create Trigger reports.refuse_row Before Insert On AccountancyReport "
                                    "When New.AccountancyID = %1 Begin Select Raise(Abort, 'row refused'); End")
                         .arg(bad));

    clsReportGenerator fresh(*g_oAppConf, gdbMain, gdbReports);
    // The log gets the full chain of places, the outermost first, and the id of the row that
    // failed. The text thrown to the caller, checked further down, carries the reason without the
    // places.
    const QString failure = testsupport::loggedFailure([&] { fresh.bPrepareGenRep(r, nullptr, true); });
    EXPECT_TRUE(failure.startsWith("clsReportGenerator :: bPrepareGenRep: clsReportGenerator :: "
                                   "TransformSourceRSToTargetRS: "))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("Accounting Record ID = %1").arg(bad))) << failure.toStdString();
    // The same generator fails a second time because the trigger is still there and the failed
    // fill was not remembered as done; a reuse would have thrown nothing.
    const QString shown = testsupport::thrownFailure([&] { fresh.bPrepareGenRep(r, nullptr, true); });
    EXPECT_FALSE(shown.contains("::")) << "the user reads no place of the program";
    EXPECT_TRUE(shown.contains("row refused")) << shown.toStdString();
    EXPECT_TRUE(m_messages.isEmpty()) << "the window that started the run shows it";
    EXPECT_EQ(count("AccountancyReport"), before) << "the rows of the last complete fill, not half a new one";
    EXPECT_EQ(gdbMain->transactionDepth(), 0);
}

// A seat whose validity festival is Null or no number reads as valid all year, in either way of
// filling, and the run keeps one text for the window to tell once, however many seats carry it.
TEST_F(Pipeline, ASeatWithoutAFestivalReadsAsValidAllYearAndIsToldOnce)
{
    // The seats already there lose their festival and one more comes without any, which makes
    // three in the report. A notice told per seat would show up as three texts instead of one.
    gdbMain->Execute("Update Seat set HolidayID = Null");
    gdbMain->Execute("Insert into Seat (SeatID, YearID, MemID, Hall_ID, MinyanID, HolidayID, lng2) "
                     "values (14, 5785, ?, 0, 1, Null, 3)",
        { m_levi });
    for (const bool rowByRow : { false, true }) {
        SCOPED_TRACE(rowByRow ? "row by row" : "one statement");
        // Each way of filling gets its own generator; a shared one could reuse the rows of the
        // first round, and the row by row copy would go untested.
        clsReportGenerator generator(*g_oAppConf, gdbMain, gdbReports);
        generator.setCopyRowByRow(rowByRow);
        clsReportParams r = request(ReportType::Seats);
        ASSERT_TRUE(generator.bPrepareGenRep(r, nullptr, true));
        db::Recordset seats = rows("SeatReport", "lng2");
        ASSERT_EQ(seats.RecordCount(), 3);
        for (; !seats.Eof(); seats.MoveNext())
            EXPECT_EQ(seats.value("TransHolidayID").toString(), GetResString(3252));
        // The notice travels in the run's parameters, not in a message box. Its opening is built
        // with string 3252, the same text the rows show in place of the festival.
        const QStringList told = testsupport::textsOf(r.takeFailures());
        ASSERT_EQ(told.size(), 1) << told.join("\n").toStdString();
        EXPECT_TRUE(told[0].startsWith(mdlGUI::FillSubject(GetResString(3981), GetResString(3252), 1)));
        EXPECT_FALSE(told[0].contains("TranslateMoedFieldValueForSeatsReport")) << "the program's place is not told";
        EXPECT_TRUE(m_messages.isEmpty()) << "the window that started the run tells it";
    }
    // The counterpart: -1 is the regular value for a seat valid all year, so unlike Null it leaves
    // nothing to tell.
    gdbMain->Execute("Update Seat set HolidayID = -1");
    clsReportParams r = request(ReportType::Seats);
    ASSERT_TRUE(clsReportGenerator(*g_oAppConf, gdbMain, gdbReports).bPrepareGenRep(r, nullptr, true));
    EXPECT_TRUE(r.takeFailures().isEmpty()) << "seats valid all year are no notice";
}

TEST_F(Pipeline, TheDesignGetsPaperAndItsTablesPointAtTheDatabaseOfTheRows)
{
    std::vector<std::string> steps;
    // Both callbacks write to one list, so the check below covers their order as well as the fact
    // that each ran once. It has to come before the second run, which gets the same steps and may
    // add to the list.
    const DesignSteps designSteps { [&](clsReportParams&, rpt::ReportDesign&) { steps.push_back("compose"); },
        [&](clsReportParams&, rpt::ReportDesign&) { steps.push_back("fix"); } };
    auto design = reportdesigns::dsrGenericReport();
    clsReportParams r = request(ReportType::Seats);
    r.m_ePaperSize = rpt::PaperLetter;
    r.m_ePageOrientation = rpt::Landscape;
    ASSERT_TRUE(m_generator->bPrepareGenRep(r, design.get(), true, designSteps, &m_scripted));
    EXPECT_EQ(design->PaperSize, 1);
    EXPECT_EQ(design->PaperOrientation, 2);
    // The rows of the seat report lie in a working table, so the design reads the reports
    // database. The reprinted receipts further down are read from the main database, and their
    // design has to point there.
    for (const auto& t : design->tables())
        EXPECT_EQ(t->location(), gdbReports->path());
    EXPECT_EQ(steps, (std::vector<std::string> { "compose", "fix" }));
    EXPECT_EQ(r.DataRS(), nullptr) << "released after the emptiness test";

    auto receipts = reportdesigns::dsrReceiptsReport();
    clsReportParams p = request(ReportType::ReprintReceipts);
    // The ids of all payments are handed over, those without a receipt number too, so the 2
    // records at the end show that the run itself leaves the others out.
    for (db::Recordset rs = gdbMain->OpenSnapshot("Select AccountancyID from Accountancy Order By AccountancyID");
         !rs.Eof(); rs.MoveNext())
        p.m_receiptRows.push_back(rs.value(0).toLongLong());
    ASSERT_TRUE(m_generator->bPrepareGenRep(p, receipts.get(), false, designSteps, &m_scripted));
    for (const auto& t : receipts->tables())
        EXPECT_EQ(t->location(), g_sMainDbPath);
    ASSERT_NE(p.DataRS(), nullptr);
    EXPECT_EQ(p.DataRS()->RecordCount(), 2) << "the two payments with a receipt number";
}

TEST_F(Pipeline, PersonalEventsProgressIsTwiceTheMembersPlusSix)
{
    clsReportParams r = request(ReportType::PersonalEvents);
    ASSERT_TRUE(run(r));
    const int active = 5; // one member is inactive
    // With 5 active members this gives 2 * (5 + 3) = 16, which is twice the members plus 6.
    // Counting the inactive one as well would give 18.
    EXPECT_EQ(m_progress.ranges.at(1), std::make_pair(0, 2 * (active + 3)));
}

TEST(ReportsDatabase, AnOlderFileGetsTheMissingWorkingColumnsWhenOpened)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("info2.tmr");
    {
        auto old = db::Database::create(path);
        // The older file is made from today's table list. Each definition is taken by value, so
        // fields can be erased from the copy: two tables lose their event columns, and SeatReport
        // is not created at all.
        for (db::TableDef t : mdlDB::ReportsDatabaseTables()) {
            if (t.name == "MoadimReport" || t.name == "AliaPretendersReport") {
                std::erase_if(t.fields, [](const db::FieldDef& f) {
                    return f.name == "HebYear" || f.name == "EventDate" || f.name.startsWith("TransEvent");
                });
            }
            if (t.name != "SeatReport")
                old->createTable(t);
        }
        // The row names columns that the cut-down table still has. It is there to show that adding
        // columns keeps existing data.
        old->Execute("Insert into MoadimReport (RecordID, AliyaYear) values (1, 5785)");
        old->close();
    }
    auto reports = db::Database::open(path);
    mdlDB::AddMissingReportColumns(*reports);
    const db::Recordset moadim = reports->OpenSnapshot("Select * from MoadimReport");
    EXPECT_GE(moadim.fieldIndex("HebYear"), 0);
    EXPECT_EQ(moadim.RecordCount(), 1) << "the rows stay";
    // TransEventWeekDay starts with TransEvent, so it was among the erased fields; an index of 0
    // or more means the column is back.
    EXPECT_GE(reports->OpenSnapshot("Select * from AliaPretendersReport").fieldIndex("TransEventWeekDay"), 0);
    // A table missing as a whole is created too, not just single columns.
    EXPECT_TRUE(reports->tableExists("SeatReport"));
    reports->close();
}

} // namespace
