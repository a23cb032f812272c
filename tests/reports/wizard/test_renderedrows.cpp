// The rendered-page table's rows of the member cards and sheets, the honours, the portions and
// festivals, the personal events and greeting cards and the seats: each printed and read back
// against its working table.
#include "../renderedpage.h"
#include "tests/support/filterterms.h"

#include "calendar/vemora.h"
#include "core/texts.h"
#include "members/personaleventsfilter.h"
#include "platform/db/jetdate.h"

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
    r.Filter().add(
        testCondition("AliyaYear", "=", QString::number(year), "", TestValue::Plain, mdlDB::FilterMeaning::HebrewYear));
}

// The wizard's request of a type with the row's own choices, as the row's run had it.
clsReportParams requestOf(RenderedPageTest& t, ReportType type, void (*choose)(RenderedPageTest&, clsReportParams&))
{
    clsReportParams r = t.wizardRequest(type);
    if (choose)
        choose(t, r);
    return r;
}

// The column report of a type with its own choices: columns and totals against the rows.
PageCase columnReport(const QString& name, ReportType type, void (*choose)(RenderedPageTest&, clsReportParams&),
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
const PageCaseRow memberCards { { "member cards", ReportType::MemberCards, nullptr, nullptr,
    [](RenderedPageTest& t, const RenderedReport& r) {
        t.expectBlocksOfTheirFields(r, t.wizardRequest(ReportType::MemberCards), QStringLiteral("cardName"));
        EXPECT_EQ(int(r.of("cardName").size()), t.count("MemberCardsReport")) << "one card per member";
    } } };

// One sheet per member, the sheet's captions and values and the member's family and memorial days.
const PageCaseRow memberSheet { { "member sheet", ReportType::MemberSheet, nullptr, nullptr,
    [](RenderedPageTest& t, const RenderedReport& r) {
        t.expectBlocksOfTheirFields(r, t.wizardRequest(ReportType::MemberSheet), QStringLiteral("lblCommunity"));
        EXPECT_EQ(int(r.of("lblCommunity").size()), t.count("memberDetailsSheetWithDataReport"))
            << "one sheet per member";
        // The spouse's particulars say they are the spouse's; the headings of the empty form's
        // value masks are not printed over a filled sheet.
        const std::vector<const ReportColumnDef*> columns
            = RenderedPageTest::chosenColumns(t.wizardRequest(ReportType::MemberSheet));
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

// The caption and value pairs of a card or sheet: caption as drawn -> value as drawn, the first
// pair of each caption.
std::map<QString, QString> pairsOf(const std::map<QString, const pages::PrintedText*>& block, int n)
{
    std::map<QString, QString> pairs;
    for (int i = 1; i <= n; ++i) {
        const auto caption = block.find(QStringLiteral("lblFieldTtl%1").arg(i));
        const auto value = block.find(QStringLiteral("lblFieldData%1").arg(i));
        if (caption != block.end())
            pairs.emplace(caption->second->drawn, value == block.end() ? QString() : value->second->drawn);
    }
    return pairs;
}

// Three roles in the settings; David holds the first and the third, Sara the second, the member of
// the long name all three and a fifth that the settings no longer list.
void rolesChoices(RenderedPageTest& t, clsReportParams&)
{
    for (const auto& [id, text] : { std::pair { 1, 1648 }, std::pair { 2, 1650 }, std::pair { 3, 1651 } })
        gdbMain->Execute("Insert into TableR3 (lng1, text1) values (?, ?)", { id, GetResString(text) });
    g_oAppConf->InitializeRoles();
    gdbMain->Execute("Update Members set text60_3 = '1010000000' where FirstName = 'David'");
    gdbMain->Execute("Update Members set text60_3 = '0100000000' where FirstName = 'Sara'");
    gdbMain->Execute("Update Members set text60_3 = '1110100000' where MemberID = ?", { t.m_longName });
}

// What rolesChoices leaves each of its members, by family and first name: the names of the roles
// held, in the settings' order, or the empty mark for a member without a role.
std::map<QString, QString> rolesHeld()
{
    const auto names = [](std::initializer_list<int> texts) {
        QStringList out;
        for (int text : texts)
            out << GetResString(text);
        return pages::simplified(out.join(QStringLiteral(", ")));
    };
    return { { "Cohen David", names({ 1648, 1651 }) }, { "Cohen Sara", names({ 1650 }) }, { "Cohen Yosef", "-" },
        { RenderedPageTest::kLongFamily + u' ' + RenderedPageTest::kLongFirst, names({ 1648, 1650, 1651 }) } };
}

// Member cards of members who hold roles: beside the roles' caption stand the names of the roles
// the member holds, in the settings' order (printed whole inside their box, as every row checks);
// a member without a role shows the empty mark.
const PageCaseRow memberCardsRoles { { "member cards roles", ReportType::MemberCards, rolesChoices, nullptr,
    [](RenderedPageTest& t, const RenderedReport& r) {
        t.expectBlocksOfTheirFields(r, requestOf(t, ReportType::MemberCards, rolesChoices), QStringLiteral("cardName"));
        const QString roles = pages::simplified(GetResString(1934));
        const std::map<QString, QString> expected = rolesHeld();
        int seen = 0;
        for (const auto& block : r.blocks(QStringLiteral("cardName"))) {
            const QString name = block.at(QStringLiteral("cardName"))->drawn;
            const auto want = expected.find(name);
            if (want == expected.end())
                continue;
            ++seen;
            const std::map<QString, QString> pairs = pairsOf(block, 33);
            ASSERT_TRUE(pairs.count(roles)) << "no roles on the card of " << name.toStdString();
            EXPECT_EQ(pairs.at(roles).toStdString(), want->second.toStdString()) << name.toStdString();
        }
        EXPECT_EQ(seen, int(expected.size()));
    } } };

// The family name, the first name and the roles (the members list's column 40, the labels' 38).
void familyFirstAndRoles(RenderedPageTest& t, clsReportParams& r, int roles)
{
    rolesChoices(t, r);
    Dictionary chosen;
    for (int c : { 1, 2, roles })
        chosen.Add(c, c);
    r.setSelColumns(&chosen);
}

// The members list with the roles' column: each member's line names the roles held, as the cards
// do, never the flags the filters test.
const PageCaseRow membersRoles { { "members roles", ReportType::Members,
    [](RenderedPageTest& t, clsReportParams& r) { familyFirstAndRoles(t, r, 40); }, nullptr,
    [](RenderedPageTest& t, const RenderedReport& r) {
        clsReportParams request = t.wizardRequest(ReportType::Members);
        familyFirstAndRoles(t, request, 40);
        t.expectColumnsOfTheirFields(r, request);
        const std::map<QString, QString> expected = rolesHeld();
        int seen = 0;
        for (const QStringList& row : r.rows(3)) {
            const auto want = expected.find(row[0] + u' ' + row[1]);
            EXPECT_FALSE(row[2].contains(QLatin1String("00"))) << "flags printed: " << row[2].toStdString();
            if (want == expected.end())
                continue;
            ++seen;
            EXPECT_EQ(row[2].toStdString(), want->second.toStdString()) << want->first.toStdString();
        }
        EXPECT_EQ(seen, int(expected.size()));
    } } };

// Labels of the family name, the first name and the roles: the third line of each member's label
// names the roles held; a member without a role has no such line (a label prints no empty mark).
const PageCaseRow labelsRoles { { "labels roles", ReportType::Stickers,
    [](RenderedPageTest& t, clsReportParams& r) { familyFirstAndRoles(t, r, 38); }, nullptr,
    [](RenderedPageTest&, const RenderedReport& r) {
        // The line of one label above another: on the same page, across the same width, and no
        // more than a label's height above it.
        const auto sameLabel = [](const pages::PrintedText* line, const pages::PrintedText* below) {
            return line->page == below->page && line->box.left() < below->box.right()
                && line->box.right() > below->box.left() && line->box.top() < below->box.top()
                && below->box.top() - line->box.top() < 80;
        };
        const auto above = [&](const QString& object, const pages::PrintedText* below) {
            for (const pages::PrintedText* line : r.of(object))
                if (sameLabel(line, below))
                    return line->drawn;
            return QString();
        };
        const std::map<QString, QString> expected = rolesHeld();
        int seen = 0;
        for (const pages::PrintedText* roles : r.of(QStringLiteral("lblFieldData3"))) {
            EXPECT_FALSE(roles->drawn.contains(QLatin1String("00"))) << "flags printed: " << roles->drawn.toStdString();
            const QString name
                = above(QStringLiteral("lblFieldData1"), roles) + u' ' + above(QStringLiteral("lblFieldData2"), roles);
            const auto want = expected.find(name);
            if (want == expected.end())
                continue;
            ++seen;
            EXPECT_EQ(roles->drawn.toStdString(), want->second.toStdString()) << name.toStdString();
        }
        EXPECT_EQ(seen, int(std::count_if(expected.begin(), expected.end(), [](const auto& held) {
            return held.second != QLatin1String("-");
        })));
    } } };

// The member details sheet with Hebrew birth and wedding dates: each Hebrew date stands beside its
// own caption, the Hebrew birth date beside "Hebrew birth date" and the Hebrew wedding date beside
// "Hebrew wedding date".
const PageCaseRow memberSheetHebrewDates { { "member sheet hebrew dates", ReportType::MemberSheet, nullptr, nullptr,
    [](RenderedPageTest& t, const RenderedReport& r) {
        const QString birth = pages::simplified(GetResString(2017));
        const QString wedding = pages::simplified(GetResString(2018));
        std::map<QString, QStringList> expected; // family and first name -> the two Hebrew dates
        db::Recordset rs = t.workingRows(t.wizardRequest(ReportType::MemberSheet));
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            expected[pages::simplified(rs.value("Family").toString() + u' ' + rs.value("FirstName").toString())]
                = { pages::simplified(rs.value("TransBirthdayDate").toString()),
                      pages::simplified(rs.value("TransMarriageDate").toString()) };
        const QString family = pages::simplified(GetResString(1607));
        const QString first = pages::simplified(GetResString(1608));
        int dated = 0;
        for (const auto& block : r.blocks(QStringLiteral("lblCommunity"))) {
            const std::map<QString, QString> pairs = pairsOf(block, 41);
            const QString name
                = pairs.count(family) && pairs.count(first) ? pairs.at(family) + u' ' + pairs.at(first) : QString();
            const auto want = expected.find(name);
            ASSERT_NE(want, expected.end()) << "a sheet of no member: " << name.toStdString();
            const auto at = [&pairs](const QString& caption) {
                const auto found = pairs.find(caption);
                return found == pairs.end() ? QStringLiteral("<no caption>") : found->second;
            };
            EXPECT_EQ(at(birth).toStdString(), want->second[0].toStdString()) << name.toStdString();
            EXPECT_EQ(at(wedding).toStdString(), want->second[1].toStdString()) << name.toStdString();
            dated += name == QLatin1String("Cohen David");
        }
        EXPECT_EQ(dated, 1) << "David Cohen's sheet, with his Hebrew birth and wedding dates, is printed";
    } } };

// The honours given, one with a long name and a long comment.
void honoursChoices(RenderedPageTest& t, clsReportParams&)
{
    gdbMain->Execute("Insert into AliyotMgmt (MemberID, MemberName, ParashaID, AliyaYear, AliyaTypeID, AliyaDate, "
                     "Comment) values (?, ?, 3, 5785, 1, ?, ?)",
        { t.m_longName, RenderedPageTest::kLongFamily + u' ' + RenderedPageTest::kLongFirst, t.day(2024, 11, 9),
            RenderedPageTest::kLongComment });
}

const PageCaseRow honours { columnReport("honours", ReportType::Aliyot, honoursChoices) };

// The candidates of a whole year, by portion.
void yearlyChoices(RenderedPageTest&, clsReportParams& r) { hebrewYear(r, 5786); }

const PageCaseRow yearly { { "yearly portions", ReportType::YearlyParashiot, yearlyChoices, nullptr,
    [](RenderedPageTest& t, const RenderedReport& r) {
        t.expectColumnsOfTheirFields(r, requestOf(t, ReportType::YearlyParashiot, yearlyChoices));
    } } };

// The personal events: a private event is described as one, not as the memorial day of no one.
const PageCaseRow personalEvents { columnReport(
    "personal events", ReportType::PersonalEvents, nullptr, [](RenderedPageTest& t, const RenderedReport& r) {
        const clsReportParams request = requestOf(t, ReportType::PersonalEvents, nullptr);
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

// The personal events of a period the user chose, from the fixture's today to David and Sara's
// wedding anniversary: the page's filter line names the last day chosen, not the day after it,
// and the events of that last day are printed.
QDate weddingAnniversary()
{
    Vemora calendar(g_bInIsrael);
    calendar.SetCivilDate(1, 6, 2005);
    calendar.SetHebrewDate(calendar.HebrewDay(), calendar.HebrewMonth(), 5786);
    return QDate(calendar.CivilYear(), calendar.CivilMonth(), calendar.CivilDay());
}

void periodChoices(RenderedPageTest&, clsReportParams& r)
{
    members::PersonalEventsChoices c;
    c.from = QDate(2025, 11, 1);
    c.to = weddingAnniversary();
    r.setFilter(members::buildPersonalEventsFilter(c));
}

const PageCaseRow personalEventsPeriod { { "personal events period", ReportType::PersonalEvents, periodChoices, nullptr,
    [](RenderedPageTest& t, const RenderedReport& r) {
        const QDate last = weddingAnniversary();
        const QString told = r.first(QStringLiteral("lblUserSubTitle"));
        EXPECT_TRUE(told.contains(pages::simplified(GetResString(2124) + ": " + db::shortDateText(last))))
            << "the filter line reads \"" << told.toStdString() << "\"";
        EXPECT_FALSE(told.contains(db::shortDateText(last.addDays(1))))
            << "the filter line names the day after the last: \"" << told.toStdString() << "\"";
        const auto serial = [](const QDate& d) { return QDate(1899, 12, 30).daysTo(d); };
        ASSERT_GT(t.count("PersonalEventsReport",
                      QStringLiteral("EventDate >= %1 And EventDate < %2").arg(serial(last)).arg(serial(last) + 1)),
            0)
            << "no event on the last day";
        const clsReportParams request = requestOf(t, ReportType::PersonalEvents, periodChoices);
        EXPECT_EQ(int(r.rows(int(RenderedPageTest::chosenColumns(request).size())).size()),
            t.count("PersonalEventsReport",
                QStringLiteral("EventDate >= %1 And EventDate < %2")
                    .arg(serial(QDate(2025, 11, 1)))
                    .arg(serial(last) + 1)))
            << "the events of the period, its last day with them";
    } } };

// The greeting cards of the birthdays and wedding anniversaries: each card names the member, the
// greeting, the weekday and the date of one event, two cards to a row.
void greetingChoices(RenderedPageTest&, clsReportParams& r)
{
    r.Filter().add(testCondition("EventType", " IN ", "(0, 1)", "", TestValue::IdList));
}

const PageCaseRow greetings { { "greeting cards", ReportType::GreetingCards, greetingChoices, nullptr,
    [](RenderedPageTest& t, const RenderedReport& r) {
        QStringList expected;
        db::Recordset rs = t.workingRows(requestOf(t, ReportType::GreetingCards, greetingChoices));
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
const PageCaseRow portions { columnReport("portions", ReportType::Parashiot, portionsChoices) };

void festivalsChoices(RenderedPageTest&, clsReportParams& r) { hebrewYear(r, 5786); }
const PageCaseRow festivals { columnReport("festivals", ReportType::Moadim, festivalsChoices) };

// The seats, one of them with no validity festival: it prints as valid all year, and the run tells
// it once.
void seatsChoices(RenderedPageTest& t, clsReportParams&)
{
    gdbMain->Execute("Insert into Seat (SeatID, YearID, MemID, Hall_ID, MinyanID, HolidayID, lng2) "
                     "values (140, 5785, ?, 0, 1, Null, 3)",
        { t.m_longName });
}

const PageCaseRow seats { [] {
    PageCase row
        = columnReport("seats", ReportType::Seats, seatsChoices, [](RenderedPageTest& t, const RenderedReport& r) {
              const clsReportParams request = requestOf(t, ReportType::Seats, seatsChoices);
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
