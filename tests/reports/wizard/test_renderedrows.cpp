// The rendered-page table's rows of the member cards and sheets, the honours, the portions and
// festivals, the personal events and greeting cards and the seats: each printed and read back
// against its working table.
#include "../renderedpage.h"

#include "core/texts.h"

using mdlParashot::GetResString;
using pages::RenderedReport;

namespace {

// The column reports: their columns and totals against the working table.
void columnsAndTotals(RenderedPageTest& t, const RenderedReport& report, const clsReportParams& request)
{
    t.expectColumnsOfTheirFields(report, request);
    t.expectTotalsOfTheRows(report, request);
}

// A Hebrew year of the honours, portions and festivals filters.
void hebrewYear(clsReportParams& r, int year)
{
    r.Filter().Add("AliyaYear", mdlDB::NewFilterItem("=", QString::number(year), "", mdlDB::fvkPlain));
}

// The wizard's request of a type with the row's own choices, as the row's run had it.
clsReportParams requestOf(RenderedPageTest& t, int type, void (*choose)(RenderedPageTest&, clsReportParams&))
{
    clsReportParams r = t.wizardRequest(type);
    if (choose)
        choose(t, r);
    return r;
}

// The column report of a type with its own choices: columns and totals against the rows.
PageCase columnReport(const QString& name, int type, void (*choose)(RenderedPageTest&, clsReportParams&),
    std::function<void(RenderedPageTest&, const RenderedReport&)> more = nullptr)
{
    return { name, type, choose, nullptr, [type, choose, more](RenderedPageTest& t, const RenderedReport& r) {
                clsReportParams request = requestOf(t, type, choose);
                columnsAndTotals(t, r, request);
                if (more)
                    more(t, r);
            } };
}

// One card per member: beside each value the caption of its column, and the cards' values are the
// members' rows.
const PageCaseRow memberCards { { "member cards", rtMemberCards, nullptr, nullptr,
    [](RenderedPageTest& t, const RenderedReport& r) {
        t.expectBlocksOfTheirFields(r, t.wizardRequest(rtMemberCards), QStringLiteral("cardName"));
        EXPECT_EQ(int(r.of("cardName").size()), t.count("MemberCardsReport")) << "one card per member";
    } } };

// One sheet per member, the sheet's captions and values and the member's family and memorial days.
const PageCaseRow memberSheet { { "member sheet", rtMemberSheet, nullptr, nullptr,
    [](RenderedPageTest& t, const RenderedReport& r) {
        t.expectBlocksOfTheirFields(r, t.wizardRequest(rtMemberSheet), QStringLiteral("lblCommunity"));
        EXPECT_EQ(int(r.of("lblCommunity").size()), t.count("memberDetailsSheetWithDataReport"))
            << "one sheet per member";
        // The spouse's particulars say they are the spouse's; the headings of the empty form's
        // value masks are not printed over a filled sheet.
        const std::vector<const ReportColumnDef*> columns
            = RenderedPageTest::chosenColumns(t.wizardRequest(rtMemberSheet));
        const QString spouse = pages::simplified(GetResString(3071));
        int spouseCaptions = 0;
        for (int i = 1; i <= int(columns.size()); ++i) {
            const QString field = columns[i - 1] ? columns[i - 1]->sFieldName.trimmed() : QString();
            const bool spouses = field.startsWith("Sp") || field.startsWith("TransSp");
            for (const pages::PrintedText* caption : r.of(QStringLiteral("lblFieldTtl%1").arg(i))) {
                EXPECT_EQ(caption->drawn.contains(spouse), spouses) << caption->drawn.toStdString();
                spouseCaptions += spouses;
            }
        }
        EXPECT_GT(spouseCaptions, 0);
        EXPECT_TRUE(r.of("lblSpouse").empty());
        EXPECT_TRUE(r.of("lblFamilyHead").empty());
    } } };

// The honours given, one with a long name and a long comment.
void honoursChoices(RenderedPageTest& t, clsReportParams&)
{
    gdbMain->Execute("Insert into AliyotMgmt (MemberID, MemberName, ParashaID, AliyaYear, AliyaTypeID, AliyaDate, "
                     "Comment) values (?, ?, 3, 5785, 1, ?, ?)",
        { t.m_longName, RenderedPageTest::kLongFamily + u' ' + RenderedPageTest::kLongFirst, t.day(2024, 11, 9),
            RenderedPageTest::kLongComment });
}

const PageCaseRow honours { columnReport("honours", rtAliyot, honoursChoices) };

// The candidates of a whole year, by portion.
void yearlyChoices(RenderedPageTest&, clsReportParams& r) { hebrewYear(r, 5786); }

const PageCaseRow yearly { { "yearly portions", rtYearlyParashiot, yearlyChoices, nullptr,
    [](RenderedPageTest& t, const RenderedReport& r) {
        t.expectColumnsOfTheirFields(r, requestOf(t, rtYearlyParashiot, yearlyChoices));
    } } };

// The personal events: a private event is described as one, not as the memorial day of no one.
const PageCaseRow personalEvents { columnReport(
    "personal events", rtPersonalEvents, nullptr, [](RenderedPageTest& t, const RenderedReport& r) {
        const clsReportParams request = requestOf(t, rtPersonalEvents, nullptr);
        const std::vector<const ReportColumnDef*> columns = RenderedPageTest::chosenColumns(request);
        const auto at = std::find_if(columns.begin(), columns.end(),
            [](const ReportColumnDef* c) { return c && c->sFieldName.trimmed() == QLatin1String("EventDescription"); });
        ASSERT_NE(at, columns.end()) << "the personal events show their description";
        const int description = int(at - columns.begin());
        const QString noOne = pages::simplified(mdlGUI::FillTemplate(GetResString(2120), QString(), 1));
        int privateEvents = 0;
        for (const QStringList& row : r.rows(int(columns.size()))) {
            EXPECT_NE(row[description].toStdString(), noOne.toStdString())
                << "a description names the memorial day of no one";
            privateEvents += row[description] == pages::simplified(GetResString(2103));
        }
        EXPECT_EQ(privateEvents, t.count("PersonalEventsReport", "EventType = 3"));
        EXPECT_GT(privateEvents, 0);
    }) };

// The greeting cards of the birthdays and wedding anniversaries: each card names the member, the
// greeting, the weekday and the date of one event, two cards to a row.
void greetingChoices(RenderedPageTest&, clsReportParams& r)
{
    r.Filter().Add("EventType", mdlDB::NewFilterItem(" IN ", "(0, 1)", "", mdlDB::fvkIdList));
}

const PageCaseRow greetings { { "greeting cards", rtGreetingCards, greetingChoices, nullptr,
    [](RenderedPageTest& t, const RenderedReport& r) {
        QStringList expected;
        db::Recordset rs = t.workingRows(requestOf(t, rtGreetingCards, greetingChoices));
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            if (rs.value("EventType").toInt() <= 1)
                expected << QStringList { rs.value("FullName").toString(), rs.value("TransBlessingString").toString(),
                    rs.value("TransEventWeekDay").toString(), rs.value("TransEventDate").toString() }
                                .join(" | ");
        QStringList printed;
        for (const auto& block : r.blocks("lblFieldData1"))
            for (int card = 0; card < 2; ++card) {
                QStringList values;
                for (int i = 1; i <= 4; ++i) {
                    const auto found = block.find(QStringLiteral("lblFieldData%1").arg(card * 4 + i));
                    values << (found == block.end() ? QString() : found->second->drawn);
                }
                if (!values.join(QString()).isEmpty())
                    printed << values.join(" | ");
            }
        for (QString& e : expected)
            e = pages::simplified(e);
        expected.sort();
        printed.sort();
        EXPECT_EQ(printed.join("\n").toStdString(), expected.join("\n").toStdString());
        EXPECT_FALSE(printed.isEmpty());
        for (const pages::PrintedText* wish : r.of("lblWish1"))
            EXPECT_EQ(wish->drawn, pages::simplified(GetResString(1547)));
    } } };

void portionsChoices(RenderedPageTest&, clsReportParams& r) { hebrewYear(r, 5786); }
const PageCaseRow portions { columnReport("portions", rtParashiot, portionsChoices) };

void festivalsChoices(RenderedPageTest&, clsReportParams& r) { hebrewYear(r, 5786); }
const PageCaseRow festivals { columnReport("festivals", rtMoadim, festivalsChoices) };

// The seats, one of them with no validity festival: it prints as valid all year, and the run tells
// it once.
void seatsChoices(RenderedPageTest& t, clsReportParams&)
{
    gdbMain->Execute("Insert into Seat (SeatID, YearID, MemID, Hall_ID, MinyanID, HolidayID, lng2) "
                     "values (140, 5785, ?, 0, 1, Null, 3)",
        { t.m_longName });
}

const PageCaseRow seats { [] {
    PageCase row = columnReport("seats", rtSeats, seatsChoices, [](RenderedPageTest& t, const RenderedReport& r) {
        const clsReportParams request = requestOf(t, rtSeats, seatsChoices);
        const std::vector<const ReportColumnDef*> columns = RenderedPageTest::chosenColumns(request);
        int holiday = 0, name = 0;
        for (int i = 1; i <= int(columns.size()); ++i) {
            if (columns[i - 1] && columns[i - 1]->sFieldName.trimmed() == QLatin1String("HolidayID"))
                holiday = i;
            if (columns[i - 1] && columns[i - 1]->sFieldName.trimmed() == QLatin1String("MemberName"))
                name = i;
        }
        ASSERT_GT(holiday, 0) << "the seats report shows the validity festival";
        ASSERT_GT(name, 0) << "the seats report shows the holder";
        bool found = false;
        for (const QStringList& row : r.rows(int(columns.size())))
            if (row[name - 1].startsWith(RenderedPageTest::kLongFamily)) {
                found = true;
                EXPECT_EQ(row[holiday - 1], pages::simplified(GetResString(3252)));
            }
        EXPECT_TRUE(found) << "the seat without a festival is printed";
    });
    row.told = 1;
    return row;
}() };

} // namespace
