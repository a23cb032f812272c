/*
 * Pins the program's report tables to literal values: the columns of each report type, the SQL
 * parts behind its rows, and the per-type rules for wizard, engine, composer and style. The column
 * tests fill a fresh catalog and look inside it, while the other tests read the rows and lookups
 * of reportcatalog directly and build nothing first. Plain numbers become types through
 * reportTypeFromCode(), and some expectations are arrays or conditions on the codes 0 to 17, where
 * 15 is None, the type with no columns. The tests share only constant strings and two small
 * helpers, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include "config/reportcatalog.h"

#include <array>
#include <iterator>
#include <map>

namespace {

// The builder fills a catalog passed in by reference, so this wrapper gives a test its own filled
// copy as a value. One test can then rebuild its catalog without touching what the others see.
ReportColumnCatalog builtCatalog()
{
    ReportColumnCatalog catalog;
    reportcatalog::buildReportColumnCatalog(catalog);
    return catalog;
}

TEST(ReportColumnCatalog, EveryTypeHasItsColumnCount)
{
    const auto catalog = builtCatalog();
    // Indexed by report type code, so the order of the numbers matters: position 0 is Members with
    // 41 columns and position 15 is None with 0. If kReportTypeCount grows, the missing entries
    // become 0 and a new type with columns fails the test; if it shrinks, the surplus values no
    // longer compile.
    const int expected[kReportTypeCount] = { 41, 33, 43, 38, 20, 21, 23, 25, 10, 6, 11, 5, 6, 7, 10, 0, 12, 11 };
    // The loop goes over types rather than codes, and the code serves only to find the expected
    // count and to name the type in a failure message.
    for (ReportType type : kAllReportTypes)
        EXPECT_EQ(catalog[type].count(), expected[reportTypeCode(type)]) << "type " << reportTypeCode(type);
}

// A column's index is its key, not its place. Code that walks a catalog entry gets the columns in
// the order they were added, so sorting the keys would change the order that this test fixes.
TEST(ReportColumnCatalog, KeepsCatalogOrderNotIndexOrder)
{
    const auto catalog = builtCatalog();
    // Only the first twelve of the 41 keys are compared. Key 39 stands between 8 and 9, which puts
    // it at position 9 counted from zero.
    EXPECT_EQ(catalog[ReportType::Members].keys().mid(0, 12), (QList<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 39, 9, 10 }));
    // The whole list of ten keys, starting with 1 before 0 and holding 7 ahead of 3 and 2. A
    // container that sorts by key would return 0 to 9 and fail here.
    EXPECT_EQ(catalog[ReportType::Aliyot].keys(), (QList<int> { 1, 0, 7, 3, 2, 4, 5, 6, 8, 9 }));
    EXPECT_EQ(catalog[ReportType::Moadim].keys(), (QList<int> { 0, 1, 2, 3, 5, 4, 6 }));
    // Accountancy has 20 columns, yet its last key is 20, one more than the highest position of
    // 19. Keys therefore can't be used as positions, nor taken to run without gaps.
    EXPECT_EQ(catalog[ReportType::Accountancy].keys().last(), 20);
}

// One expected column: where to find it, and the full descriptor that must be there. The samples
// fill it by position, so the order of these fields has to stay as it is.
struct SampleColumn
{
    // The numeric code of the report type, which must lie within 0 to 17 because the test
    // dereferences the result of reportTypeFromCode() without checking it.
    int type;
    // The key handed to find(), not the position in the list.
    int index;
    ReportColumnDef def;
};

// Builds a complete expected descriptor from positional arguments. The last four have defaults
// that suit a plain column, but to set a display mode or the default sort a caller must also spell
// out the summary arguments before it, which is why some samples pass ReportSummaryKind::None and
// an empty expression.
ReportColumnDef col(const char* field, int caption, bool translated, ReportFieldFormat format, bool sortable,
    const char* emptyText, bool selectable, ReportSummaryKind summaryKind = ReportSummaryKind::None,
    const QString& summary = QString(), ReportDisplayMode mode = ReportDisplayMode::Normal, bool defaultSort = false)
{
    // The whole descriptor is compared later, so a field that is added to ReportColumnDef and not
    // set here keeps its own default in every expected value.
    ReportColumnDef d;
    d.sFieldName = QString::fromLatin1(field);
    d.lCaptionID = caption;
    d.bTranslated = translated;
    d.eFieldFormat = format;
    d.bSortable = sortable;
    d.sEmptyText = QString::fromLatin1(emptyText);
    d.bSelectable = selectable;
    d.eSummaryKind = summaryKind;
    // Some samples pass "" and others leave the default QString(). Qt's comparison treats a null
    // and an empty string as equal, so both forms match the same catalog value.
    d.sSummaryExpr = summary;
    d.lDisplayMode = mode;
    d.bDefaultSort = defaultSort;
    return d;
}

// Expected footer formula of type 5, index 23. It adds the two sums and chooses the form by sign:
// with -150 and 30 the balance is -120, the test >= 0 fails, and the amount goes through Abs and
// is put in parentheses instead of carrying a minus. Zero takes the first branch. The text is
// compared character by character, so spacing counts too.
const QString kBalanceFormula5 = QStringLiteral(
    "IIF(Sum({PersonalAccountancyReport.SignedAmount}) + Sum({PersonalAccountancyReport.DebtsAmount})>= 0, "
    "CStr(Sum({PersonalAccountancyReport.SignedAmount}) + Sum({PersonalAccountancyReport.DebtsAmount}), "
    "\"###,##0.0#\"), \"(\" & "
    "CStr(Abs(Sum({PersonalAccountancyReport.SignedAmount}) + Sum({PersonalAccountancyReport.DebtsAmount})), "
    "\"###,##0.0#\") & \")\")");
// The same sign rule for type 6, index 22, over the fields of AccountingSummaryReport, the working
// table that the source entry of that type names. With sums of 200 and 50 the balance is 250 and
// prints without parentheses.
const QString kBalanceFormula6 = QStringLiteral(
    "IIF(Sum({AccountingSummaryReport.SignedBalance}) + Sum({AccountingSummaryReport.HowRestBefore})>= 0, "
    "CStr(Sum({AccountingSummaryReport.SignedBalance}) + Sum({AccountingSummaryReport.HowRestBefore}), "
    "\"###,##0.0#\"), \"(\" & "
    "CStr(Abs(Sum({AccountingSummaryReport.SignedBalance}) + Sum({AccountingSummaryReport.HowRestBefore})), "
    "\"###,##0.0#\") & \")\")");
// The balances of the personal accountancy report sum that report's own working table.
const QString kPersonalBalanceSql
    = QStringLiteral("Select Sum([SignedAmount]) + Sum([DebtsAmount]) from  [PersonalAccountancyReport]");

TEST(ReportColumnCatalog, SampleDescriptorsOfEveryType)
{
    // Every type with columns has at least one sample; code 15 has none to show. The empty texts
    // differ on purpose in what they compare: "", a single space, a dash with two spaces on each
    // side and a run of underscores are separate values. Indexes 22 and 24 of type 5 share one SQL
    // text and are told apart by caption and display mode, BalanceBefore against BalanceAtEnd.
    const SampleColumn samples[] = {
        { 0, 0, col("MemberID", 1601, false, ReportFieldFormat::Number, true, "", true) },
        { 0, 18,
            col("SpouseID", 1662, true, ReportFieldFormat::Text, false, "", true, ReportSummaryKind::None, "",
                ReportDisplayMode::SpouseWithoutFather) },
        { 0, 22, col("BirthdayDate", 2017, true, ReportFieldFormat::Text, true, "  -  ", true) },
        { 0, 35,
            col("Balance", 600, false, ReportFieldFormat::SignedMoney, false, "", true, ReportSummaryKind::Footer,
                "Sum") },
        { 0, 38,
            col("MemberID", 2012, false, ReportFieldFormat::Number, false, "", false, ReportSummaryKind::Footer,
                "Count") },
        // The members list and the labels print the names of the roles held, as the cards do.
        { 0, 40, col("text60_3", 1934, true, ReportFieldFormat::Text, false, "  -  ", true) },
        { 3, 38, col("text60_3", 1934, true, ReportFieldFormat::Text, false, "  -  ", true) },
        { 1, 5, col("ShevetID", 1615, true, ReportFieldFormat::Text, true, "  -  ", true) },
        { 1, 32, col("BlessedList", 1665, false, ReportFieldFormat::Text, false, "  -  ", true) },
        // The cards print the names of the roles held, not the flags.
        { 1, 33, col("text60_3", 1934, true, ReportFieldFormat::Text, false, "  -  ", true) },
        { 2, 0, col("MemberID", 1601, false, ReportFieldFormat::Number, true, "  -  ", false) },
        { 2, 21, col("TransSpParasha", 1627, false, ReportFieldFormat::Text, false, " ", true) },
        { 2, 49, col("text60_3", 1934, false, ReportFieldFormat::Text, false, "  -  ", true) },
        // Each Hebrew date under its own caption: birth dates 2017, the wedding date 2018.
        { 2, 39, col("BirthdayDate", 2017, true, ReportFieldFormat::Text, false, " ", true) },
        { 2, 40, col("MarriageDate", 2018, true, ReportFieldFormat::Text, false, " ", true) },
        { 2, 41, col("SpBirthdayDate", 2017, true, ReportFieldFormat::Text, false, " ", true) },
        { 3, 0, col("", 2550, false, ReportFieldFormat::Text, false, " ", true) },
        { 3, 3,
            col("SpouseID", 1662, true, ReportFieldFormat::Text, true, "", true, ReportSummaryKind::None, "",
                ReportDisplayMode::SpouseWithoutFather) },
        { 3, 36, col("Balance", 600, false, ReportFieldFormat::SignedMoney, false, "", false) },
        { 4, 19,
            col("MovementDate", 3017, false, ReportFieldFormat::Date, true, "  -  ", true, ReportSummaryKind::None, "",
                ReportDisplayMode::Normal, true) },
        { 4, 11, col("ManualReceiptID", 1803, false, ReportFieldFormat::NumericText, true, "", true) },
        { 4, 20,
            col("", 3022, false, ReportFieldFormat::Money, false, "", false, ReportSummaryKind::Sql,
                "Select Sum([SignedAmount]) from  [AccountancyReport]", ReportDisplayMode::BalanceBefore) },
        { 5, 21, col("RowBalance", 3148, false, ReportFieldFormat::SignedMoney, false, "  -  ", true) },
        { 5, 23,
            col("", 3035, false, ReportFieldFormat::Money, false, "", false, ReportSummaryKind::Footer,
                kBalanceFormula5) },
        { 5, 22,
            col("", 3022, false, ReportFieldFormat::Money, false, "", false, ReportSummaryKind::Sql,
                kPersonalBalanceSql, ReportDisplayMode::BalanceBefore) },
        { 5, 24,
            col("", 3055, false, ReportFieldFormat::Money, false, "", false, ReportSummaryKind::Sql,
                kPersonalBalanceSql, ReportDisplayMode::BalanceAtEnd) },
        { 5, 25, col("", -1, false, ReportFieldFormat::Text, false, " ", false) },
        { 6, 1, col("MemberID", 3023, true, ReportFieldFormat::Text, false, "  -  ", true) },
        { 6, 9, col("Balance", 600, false, ReportFieldFormat::SignedMoney, false, "", true) },
        { 6, 24,
            col("TransMemberID", 3023, false, ReportFieldFormat::Text, true, "  -  ", false, ReportSummaryKind::None,
                "", ReportDisplayMode::Normal, true) },
        { 6, 22,
            col("", 2012, false, ReportFieldFormat::Money, false, "", false, ReportSummaryKind::Footer,
                kBalanceFormula6) },
        { 7, 22,
            col("HowBeforeShabatotAlia", 2524, false, ReportFieldFormat::Number, true, "  -  ", true,
                ReportSummaryKind::None, "", ReportDisplayMode::NeverAsEmpty) },
        { 7, 17, col("AliyaYear", -1, false, ReportFieldFormat::Text, false, "  -  ", false) },
        { 7, 25, col("SpouseMidName", 3279, false, ReportFieldFormat::Text, false, "", true) },
        { 8, 9, col("AliyaDate", 2119, true, ReportFieldFormat::Text, true, "", true) },
        { 9, 1, col("FullName", 2115, false, ReportFieldFormat::Text, false, "", true) },
        { 9, 6, col("ParashaID", 711, false, ReportFieldFormat::Text, true, "  -  ", false) },
        { 10, 6, col("ParashaID", -1, false, ReportFieldFormat::Text, false, "  -  ", false) },
        { 10, 9, col("ShevetID", 107, true, ReportFieldFormat::Text, true, "", true) },
        { 11, 3, col("EventDate", 2117, false, ReportFieldFormat::Date, true, "  -  ", true) },
        { 11, 6, col("BlessingString", -1, true, ReportFieldFormat::Text, false, "", true) },
        { 12, 0, col("RecordID", -1, false, ReportFieldFormat::Text, false, "", false) },
        { 12, 3, col("ParashaDate", 2171, false, ReportFieldFormat::Date, true, "  -  ", true) },
        { 13, 6, col("EventWeekDay", 2118, true, ReportFieldFormat::Text, false, "  -  ", true) },
        { 14, 9, col("", 3258, false, ReportFieldFormat::Text, true, "  -  ", false) },
        { 14, 7, col("lng2", 3251, false, ReportFieldFormat::Number, true, "  -  ", true) },
        { 16, 0, col("", 2180, false, ReportFieldFormat::Text, false, "  -  ", true) },
        { 16, 7, col("", 2184, false, ReportFieldFormat::Text, false, "_________________", true) },
        { 16, 10, col("CheckNumber", 1805, false, ReportFieldFormat::NumericText, true, "", true) },
        { 17, 0, col("", 2181, false, ReportFieldFormat::Text, false, "  -  ", true) },
        { 17, 9, col("PayDate", 1807, false, ReportFieldFormat::Date, false, "  -  ", true) },
    };
    // Kept in a local variable because find() returns a pointer, which is read further down while
    // the catalog is still alive.
    const auto catalog = builtCatalog();
    for (const auto& sample : samples) {
        // The sample's number is turned into a type first, since the catalog is indexed by
        // ReportType and not by a plain integer.
        const ReportColumnDef* found = catalog[*reportTypeFromCode(sample.type)].find(sample.index);
        // A missing index gives a null pointer. ASSERT ends the test at that point, before the
        // next line would dereference it, so the samples after a missing one are not examined in
        // that run.
        ASSERT_NE(found, nullptr) << "type " << sample.type << " index " << sample.index;
        // Compares whole descriptors, so a wrong caption, format, flag or summary each fails here.
        // The message gives type and index, enough to find the sample.
        EXPECT_EQ(*found, sample.def) << "type " << sample.type << " index " << sample.index;
    }
}

// Walks every column of every type rather than samples, so it catches a default sort flag set on a
// column where none belongs as well as one that is missing.
TEST(ReportColumnCatalog, DefaultSortColumns)
{
    const auto catalog = builtCatalog();
    for (ReportType type : kAllReportTypes) {
        QList<int> sorted;
        // Iterating an entry yields pairs of index and descriptor in catalog order, so the
        // collected list would also follow that order if a type had several such columns.
        for (const auto& [index, def] : catalog[type]) {
            if (def.bDefaultSort)
                sorted.append(index);
        }
        // Three ledger types have exactly one default sort column, and all others, None included,
        // must give an empty list. For Accountancy it is index 19, the MovementDate column of the
        // samples; for AccountingSummary it is index 24, TransMemberID.
        const QList<int> expected = type == ReportType::Accountancy ? QList<int> { 19 }
            : type == ReportType::PersonalAccountancy               ? QList<int> { 20 }
            : type == ReportType::AccountingSummary                 ? QList<int> { 24 }
                                                                    : QList<int> {};
        EXPECT_EQ(sorted, expected) << "type " << reportTypeCode(type);
    }
}

// Covers the two ways a column could appear twice: adding an index that is already taken, and
// building into a catalog that is already filled.
TEST(ReportColumnCatalog, FirstDescriptorAddedForAnIndexStays)
{
    ReportColumns columns;
    EXPECT_TRUE(reportcatalog::addReportColumnDef(
        columns, 4, col("Family", 1607, false, ReportFieldFormat::Text, true, "", true)));
    // The second call uses the same index 4 with another field and must be refused. The return
    // value is the caller's only sign that its descriptor was not stored.
    EXPECT_FALSE(reportcatalog::addReportColumnDef(
        columns, 4, col("FirstName", 1608, false, ReportFieldFormat::Text, true, "", true)));
    EXPECT_EQ(columns.count(), 1);
    // The first descriptor has to survive unchanged; a count of 1 alone would also fit an
    // overwrite by the second one.
    EXPECT_EQ(columns.value(4).sFieldName, QStringLiteral("Family"));

    // Rebuilding empties first instead of stacking a second copy.
    auto catalog = builtCatalog();
    reportcatalog::buildReportColumnCatalog(catalog);
    EXPECT_EQ(catalog[ReportType::Members].count(), 41);
}

TEST(ReportCatalog, HelpTopics)
{
    using reportcatalog::reportHelpTopic;
    // The expected text is a page name followed by the anchor #DocHeading. The page names are
    // fixed strings and don't always follow the type's name, as Stickers with ReportSteekers.htm
    // shows.
    EXPECT_EQ(reportHelpTopic(ReportType::Members), QStringLiteral("ReportMembers.htm#DocHeading"));
    EXPECT_EQ(reportHelpTopic(ReportType::Stickers), QStringLiteral("ReportSteekers.htm#DocHeading"));
    EXPECT_EQ(reportHelpTopic(ReportType::Moadim), QStringLiteral("ReportMoadim.htm#DocHeading"));
    // A type whose row names no page opens the page of the reports in general.
    EXPECT_EQ(reportHelpTopic(ReportType::Seats), QStringLiteral("Reporting.htm#DocHeading"));
    // None has an empty help entry in its row, just like Seats, so both take the general page
    // instead of yielding an empty topic.
    EXPECT_EQ(reportHelpTopic(ReportType::None), QStringLiteral("Reporting.htm#DocHeading"));
    // Producing and reprinting receipts share one help page, so a change for one type has to be
    // weighed for the other.
    EXPECT_EQ(reportHelpTopic(ReportType::ProduceReceipts), QStringLiteral("Receipts.htm#DocHeading"));
    EXPECT_EQ(reportHelpTopic(ReportType::ReprintReceipts), QStringLiteral("Receipts.htm#DocHeading"));
}

TEST(ReportCatalog, MaximumColumns)
{
    const auto max = reportcatalog::maxReportColumns();
    // One entry for each of the 18 types except None.
    EXPECT_EQ(max.count(), 17);
    // None has to be absent rather than present with 0, because 0 is a real maximum: GreetingCards
    // has it. Its row carries -1 instead.
    EXPECT_FALSE(max.contains(ReportType::None));
    // Pairs of type code and maximum, for selected types only. The maximum is not the number of
    // columns in the catalog: Members offers 41 columns but allows 13, while MemberCards has 33 of
    // each.
    const std::pair<int, int> expected[]
        = { { 0, 13 }, { 1, 33 }, { 2, 41 }, { 3, 8 }, { 9, 2 }, { 11, 0 }, { 14, 13 }, { 16, 11 }, { 17, 11 } };
    // In Qt's maps value() returns 0 for a key that isn't there, so for code 11 this line can't
    // tell a stored 0 from a missing entry. The count of 17 together with the absence of None
    // settles that.
    for (auto [code, maximum] : expected)
        EXPECT_EQ(max.value(*reportTypeFromCode(code)), maximum) << "type " << code;
}

// The source entry of every type as the engine reads it: the transaction types a base condition
// leaves out are listed by the ledger rule, and the candidates take men only unless women take
// part in honours.
TEST(ReportCatalog, SourceEntries)
{
    // Members is joined to a selection from itself to reach the father's name of the spouse. The
    // inner columns are renamed so they don't clash with those of the outer table, and LEFT JOIN
    // keeps members who have no spouse, with a null name. The square brackets followed by a dot
    // are the Access way to write a subquery as a table.
    const QString spouseFather
        = "LEFT JOIN [Select FatherName as SpouseFatherName,MemberID as SpouseMemberID  From Members]. AS T  ON "
          "Members.SpouseID = T.SpouseMemberID";
    // Brings the membership type to each honour. Being a LEFT JOIN, it also keeps honours whose
    // MemberID matches no member.
    const QString membership
        = "LEFT JOIN [Select MembershipTypeID, MemberId  From Members]. AS M  ON AliyotMgmt.MemberID = M.MemberID";
    const QString seatHolder = "LEFT JOIN [Select Family, firstName, MemberId  From Members]. AS M  ON Seat.MemID = "
                               "M.MemberID";
    // Holds the expected source entry of one type, filled by position. Seven strings in a row have
    // the same type, so two swapped values would still compile and show up only as failed
    // comparisons.
    struct Expected
    {
        ReportType type;
        QString source;
        QString table;
        QString key;
        // The base condition with women not taking part in honours, as baseWhere(false) returns
        // it.
        QString where;
        QString select;
        QString join;
        QString joinSelect;
        // always rebuilt, no selection formula, a working table, the filter in the source query
        std::array<bool, 4> flags;
    };
    // Types can share a working table: AliaPretenders and YearlyParashiot both name
    // AliaPretendersReport, and PersonalEvents and GreetingCards both name PersonalEventsReport.
    // The condition of the last two needs its IsNull part, because in SQL a comparison of NULL
    // with 2 is not true, so members with no membership type would otherwise drop out. The receipt
    // types name Accountancy as both source and report table and have the working table flag off.
    const Expected cases[] = {
        { ReportType::Members, "Members", "MembersReport", "MemberID", "", "", spouseFather, "T.SpouseFatherName",
            { false, false, true, false } },
        { ReportType::MemberCards, "Members", "MemberCardsReport", "MemberID", "", "", "", "",
            { false, false, true, false } },
        { ReportType::MemberSheet, "Members", "memberDetailsSheetWithDataReport", "MemberID", "", "", "", "",
            { true, true, true, true } },
        { ReportType::Stickers, "Members", "StickersReport", "MemberID", "", "", "", "",
            { false, false, true, false } },
        { ReportType::Accountancy, "Accountancy", "AccountancyReport", "AccountancyID", "IsDeleted=0", "", "", "",
            { false, false, true, false } },
        { ReportType::PersonalAccountancy, "Accountancy", "PersonalAccountancyReport", "AccountancyID",
            "IsDeleted=0 And Not TransactionID In (7,8)", "", "", "", { false, false, true, false } },
        { ReportType::AccountingSummary, "Accountancy", "AccountingSummaryReport", "ID", "IsDeleted=0", "", "", "",
            { true, true, true, true } },
        { ReportType::AliaPretenders, "Members", "AliaPretendersReport", "RecordID", "Gender=True", "", "", "",
            { true, true, true, false } },
        { ReportType::Aliyot, "AliyotMgmt", "AliyotMgmtReport", "AliyotMgmtID", "", "Select AliyotMgmt.* ", membership,
            " M.MembershipTypeID ", { false, false, true, false } },
        { ReportType::YearlyParashiot, "Members", "AliaPretendersReport", "RecordID", "", "", "", "",
            { true, false, true, false } },
        { ReportType::PersonalEvents, "Members", "PersonalEventsReport", "MemberID",
            "(MembershipTypeID<>2 Or IsNull(MembershipTypeID))", "", "", "", { false, false, true, false } },
        { ReportType::GreetingCards, "Members", "PersonalEventsReport", "MemberID",
            "(MembershipTypeID<>2 Or IsNull(MembershipTypeID))", "", "", "", { false, false, true, false } },
        { ReportType::Parashiot, "", "ParashiotReport", "RecordID", "", "", "", "", { true, true, true, false } },
        { ReportType::Moadim, "", "MoadimReport", "RecordID", "", "", "", "", { true, true, true, false } },
        { ReportType::Seats, "Seat", "SeatReport", "lng2", "", "", seatHolder,
            "(M.Family + ' ' +  M.firstName) As MemberName", { false, false, true, false } },
        { ReportType::None, "", "", "", "", "", "", "", { false, false, false, false } },
        { ReportType::ProduceReceipts, "Accountancy", "Accountancy", "AccountancyID",
            "IsDeleted=0 And ISNULL(AutoReceiptID) And Not TransactionID In (5)", "", "", "",
            { true, false, false, false } },
        { ReportType::ReprintReceipts, "Accountancy", "Accountancy", "AccountancyID",
            "Not ISNULL(AutoReceiptID) And Not TransactionID In (5)", "", "", "", { true, false, false, false } },
    };
    // Stops the test when a type has been added without an entry in the list, which the loop alone
    // would pass over in silence.
    ASSERT_EQ(std::size(cases), size_t(kReportTypeCount));
    for (const Expected& e : cases) {
        // Adds the type code to each failure in this round of the loop, since the comparisons
        // below don't name the type themselves.
        SCOPED_TRACE(reportTypeCode(e.type));
        const reportTableConf entry = reportcatalog::reportTypeRow(e.type).source;
        EXPECT_EQ(entry.sSourceTable, e.source);
        EXPECT_EQ(entry.sReportTable, e.table);
        EXPECT_EQ(entry.sKeyField, e.key);
        // The condition is asked for through a method rather than read from a field because it
        // depends on whether women take part, and for some types on the ledger rule as well.
        EXPECT_EQ(entry.baseWhere(false), e.where);
        EXPECT_EQ(entry.sSelectClause, e.select);
        EXPECT_EQ(entry.sJoinClause, e.join);
        EXPECT_EQ(entry.sJoinSelectField, e.joinSelect);
        // The order must match the one described at the flags field of Expected. Comparing the
        // four together reports one failure that shows both sets.
        const std::array<bool, 4> flags
            = { entry.bAlwaysRebuild, entry.bNoSelectionFormula, entry.bBuildReportTable, entry.bFilterInSourceSql };
        EXPECT_EQ(flags, e.flags);
    }
    // With women in honours the candidates are every member.
    EXPECT_EQ(reportcatalog::reportTypeRow(ReportType::AliaPretenders).source.baseWhere(true), QString());
    // The argument matters to the candidates but not to the ledger: here both calls must give the
    // same condition, the one with types 7 and 8 left out.
    EXPECT_EQ(reportcatalog::reportTypeRow(ReportType::PersonalAccountancy).source.baseWhere(true),
        reportcatalog::reportTypeRow(ReportType::PersonalAccountancy).source.baseWhere(false));
}

TEST(ReportCatalog, ColumnListKeysAndChoice)
{
    using namespace reportcatalog;
    // Both receipt types use one key, so a column list kept under it serves producing and
    // reprinting alike.
    EXPECT_EQ(reportColumnsKey(ReportType::ProduceReceipts), reportColumnsKey(ReportType::ReprintReceipts));
    EXPECT_EQ(reportColumnsKey(ReportType::GreetingCards), QStringLiteral("GreetingCSet"));
    // None has no column list, and its key is empty.
    EXPECT_TRUE(reportColumnsKey(ReportType::None).isEmpty());
    for (int code = 0; code < kReportTypeCount; ++code) {
        // These codes are MemberCards, MemberSheet, YearlyParashiot and GreetingCards, whose
        // columns the user doesn't choose.
        const bool fixed = code == 1 || code == 2 || code == 9 || code == 11;
        // Code 15 is excluded separately since None has no columns at all. Code 3, for instance,
        // gives true on both sides, and code 9 gives false.
        EXPECT_EQ(hasColumnChoice(*reportTypeFromCode(code)), code != 15 && !fixed) << "type " << code;
    }
}

// The row of every report type: its design, where its rows come from, its column lists and help,
// and what the wizard offers for it.
TEST(ReportTypeRows, EachTypeHasItsRow)
{
    using reportcatalog::ReportRows;
    struct Expected
    {
        ReportType type;
        // A plain C string, empty rather than null for types without a design, as None and the
        // receipt types have.
        const char* design;
        ReportRows rows;
        bool columnChoice;
        // -1 marks the type that has no maximum at all, while 0 is a true limit.
        int maxColumns;
        const char* columnsKey;
        const char* helpTopic;
        bool skipsTitleSteps;
        bool spreadsheet;
    };
    // The order follows the type codes, though the test finds each row by its type and so doesn't
    // rely on it.
    const Expected cases[] = {
        { ReportType::Members, "dsrGenericReport", ReportRows::Copied, true, 13, "MembersSel",
            "ReportMembers.htm#DocHeading", false, true },
        { ReportType::MemberCards, "dsrMemberCardsReport", ReportRows::Copied, false, 33, "MemCardsSel",
            "ReportMemCard.htm#DocHeading", true, false },
        { ReportType::MemberSheet, "dsrMemberDetailsSheet", ReportRows::MemberSheet, false, 41, "MemDetSel",
            "ReportMemDetSheet.htm#DocHeading", true, false },
        { ReportType::Stickers, "dsrStickersReport", ReportRows::Copied, true, 8, "StickersSel",
            "ReportSteekers.htm#DocHeading", false, false },
        { ReportType::Accountancy, "dsrGenericReport", ReportRows::Copied, true, 13, "AccountancySel",
            "ReportAccounting.htm#DocHeading", false, true },
        { ReportType::PersonalAccountancy, "dsrPersonalAccountancyReport", ReportRows::Copied, true, 13,
            "PersAccountancySel", "ReportPersonalAccounting.htm#DocHeading", false, false },
        { ReportType::AccountingSummary, "dsrAccountingSummaryReport", ReportRows::AccountingSummary, true, 13,
            "AccSumSel", "AccountingSummary.htm#DocHeading", false, false },
        { ReportType::AliaPretenders, "dsrGenericReport", ReportRows::Candidates, true, 13, "AliaPretSel",
            "ReportAlyiotPretend.htm#DocHeading", false, true },
        { ReportType::Aliyot, "dsrGenericReport", ReportRows::Copied, true, 13, "AliotSel",
            "ReportAlyiot.htm#DocHeading", false, true },
        { ReportType::YearlyParashiot, "dsrYearlyParashiot", ReportRows::Candidates, false, 2, "YearlyParashiotSel",
            "ReportYearlyEvents.htm#DocHeading", false, false },
        { ReportType::PersonalEvents, "dsrGenericReport", ReportRows::PersonalEvents, true, 13, "PersEvSel",
            "ReportEvents.htm#DocHeading", false, true },
        { ReportType::GreetingCards, "dsrGreetingsReport", ReportRows::PersonalEvents, false, 0, "GreetingCSet",
            "ReportGreetingCard.htm#DocHeading", true, false },
        { ReportType::Parashiot, "dsrGenericReport", ReportRows::Portions, true, 13, "ParashiotSel",
            "ReportParashiot.htm#DocHeading", false, true },
        { ReportType::Moadim, "dsrGenericReport", ReportRows::Festivals, true, 13, "MoadimSel",
            "ReportMoadim.htm#DocHeading", false, true },
        { ReportType::Seats, "dsrGenericReport", ReportRows::Copied, true, 13, "SeatsSel", "", false, true },
        { ReportType::None, "", ReportRows::None, false, -1, "", "", false, false },
        { ReportType::ProduceReceipts, "", ReportRows::Receipts, true, 11, "ReceiptsSel", "Receipts.htm#DocHeading",
            false, false },
        { ReportType::ReprintReceipts, "", ReportRows::Receipts, true, 11, "ReceiptsSel", "Receipts.htm#DocHeading",
            false, false },
    };
    ASSERT_EQ(std::size(cases), size_t(kReportTypeCount));
    for (const Expected& e : cases) {
        SCOPED_TRACE(reportTypeCode(e.type));
        const reportcatalog::ReportTypeRow& row = reportcatalog::reportTypeRow(e.type);
        // Confirms that the lookup returned the row of the type asked for, which would reveal rows
        // stored out of order.
        EXPECT_EQ(row.type, e.type);
        // EXPECT_STREQ compares the characters; EXPECT_EQ on two char pointers would compare
        // addresses. It also treats null and "" as different, so an absent design, key or help
        // page must be stored as an empty string.
        EXPECT_STREQ(row.design, e.design);
        EXPECT_EQ(row.rows, e.rows);
        EXPECT_EQ(row.columnChoice, e.columnChoice);
        EXPECT_EQ(row.maxColumns, e.maxColumns);
        EXPECT_STREQ(row.columnsKey, e.columnsKey);
        EXPECT_STREQ(row.helpTopic, e.helpTopic);
        EXPECT_EQ(row.skipsTitleSteps, e.skipsTitleSteps);
        EXPECT_EQ(row.spreadsheet, e.spreadsheet);
        // A type's rows are either copied, by one statement where the values allow, or composed.
        EXPECT_EQ(row.fillsBySql(), e.rows == ReportRows::Copied);
        // None is neither copied nor composed, so both predicates are false for it. For any other
        // type exactly one of them is true: Members fills by SQL, Moadim has a composer.
        EXPECT_EQ(row.hasComposer(), e.rows != ReportRows::Copied && e.rows != ReportRows::None);
    }

    // The wizard leaves the page shape and lines of these types to their designs, and the order
    // of the yearly portions too.
    for (int code = 0; code < kReportTypeCount; ++code) {
        const reportcatalog::ReportTypeRow& row = reportcatalog::reportTypeRow(*reportTypeFromCode(code));
        // Not the same set as the types without column choice: code 3, the labels, has a fixed
        // page but still lets the user choose columns.
        const bool fixedPage = code == 1 || code == 2 || code == 3 || code == 9 || code == 11;
        EXPECT_EQ(row.fixedPageOptions, fixedPage) << "type " << code;
        // Holds for YearlyParashiot alone; the other types with a fixed page leave their order
        // open.
        EXPECT_EQ(row.fixedSortOrder, code == 9) << "type " << code;
    }
}

// What each type's row tells the wizard (its list, filter dialog, options, sort and first filter),
// the engine (how its rows are filled and counted) and the field composer.
TEST(ReportTypeRows, EachTypeHasItsRulesOfWizardEngineAndComposer)
{
    using namespace reportcatalog;
    // The defaults describe a type with no special rules, so each entry below states only what
    // differs. A rule left out is still checked, because the default is compared with the row like
    // any stated value.
    struct Expected
    {
        ReportType type;
        // True by default, since only None and the two receipt types are kept out of the wizard's
        // list.
        bool offered = true;
        ReportFilterDialog filter = ReportFilterDialog::None;
        ReportOptionsDialog options = ReportOptionsDialog::None;
        ReportSortRule sort {};
        bool descending = false;
        DefaultFilter defaults = DefaultFilter::None;
        CandidatesList candidates = CandidatesList::None;
        bool statement = false;
        bool emptyForm = false;
        ReportComposeRules compose {};
        ReportFillRules fill {};
    };
    // The full set of member rules, used by Members. MemberCards goes without spouseContacts and
    // Stickers without nicknameForBlank, so those two write out their own sets.
    const ReportFillRules memberFill { .memberColumns = true, .spouseContacts = true, .nicknameForBlank = true };
    // Designated initialisers must follow the order in which the members are declared, or the list
    // doesn't compile. A new member of Expected therefore has to be named at its declared place in
    // each entry that uses it.
    const Expected cases[] = {
        { .type = ReportType::Members,
            .filter = ReportFilterDialog::Members,
            .defaults = DefaultFilter::CurrentMembers,
            .fill = memberFill },
        { .type = ReportType::MemberCards,
            .filter = ReportFilterDialog::Members,
            .defaults = DefaultFilter::CurrentMembers,
            .fill = { .memberColumns = true, .nicknameForBlank = true } },
        { .type = ReportType::MemberSheet,
            .filter = ReportFilterDialog::MemberSheet,
            .emptyForm = true,
            .compose = { .sheetCaptions = true } },
        { .type = ReportType::Stickers,
            .filter = ReportFilterDialog::Members,
            .options = ReportOptionsDialog::LabelSheet,
            .defaults = DefaultFilter::CurrentMembers,
            .compose = { .labelTexts = true },
            .fill = { .memberColumns = true, .spouseContacts = true } },
        { .type = ReportType::Accountancy, .filter = ReportFilterDialog::Ledger, .fill = { .ledger = true } },
        { .type = ReportType::PersonalAccountancy,
            .filter = ReportFilterDialog::PersonalStatement,
            .options = ReportOptionsDialog::PersonalStatement,
            .defaults = DefaultFilter::MemberRows,
            .statement = true,
            .fill = { .ledger = true } },
        { .type = ReportType::AccountingSummary,
            .filter = ReportFilterDialog::AccountingSummary,
            .options = ReportOptionsDialog::AccountingSummary,
            .defaults = DefaultFilter::CivilYear,
            .compose = { .extraTitles = { 3023, 3133, 1810 }, .periodTotals = true },
            .fill = { .progressSteps = 10 } },
        { .type = ReportType::AliaPretenders,
            .filter = ReportFilterDialog::Candidates,
            .sort = { .thenBy = { 0, -1 }, .thenDescending = true },
            .descending = true,
            .defaults = DefaultFilter::WeeksPortion,
            .candidates = CandidatesList::Week,
            .compose = { .memorialStar = true } },
        { .type = ReportType::Aliyot, .filter = ReportFilterDialog::Honours },
        { .type = ReportType::YearlyParashiot,
            .filter = ReportFilterDialog::YearlyPortions,
            .defaults = DefaultFilter::HebrewYearPortions,
            .candidates = CandidatesList::Year,
            .fill = { .progressSteps = 393 } },
        { .type = ReportType::PersonalEvents,
            .filter = ReportFilterDialog::PersonalEvents,
            .defaults = DefaultFilter::WeeksEvents,
            .fill = { .stepsPerRow = 2 } },
        { .type = ReportType::GreetingCards,
            .filter = ReportFilterDialog::GreetingCards,
            .defaults = DefaultFilter::WeeksOccasions,
            .compose = { .greetingTexts = true },
            .fill = { .stepsPerRow = 2 } },
        { .type = ReportType::Parashiot,
            .filter = ReportFilterDialog::PortionDates,
            .defaults = DefaultFilter::HebrewYear,
            .fill = { .progressSteps = 63 } },
        { .type = ReportType::Moadim,
            .filter = ReportFilterDialog::PortionDates,
            .defaults = DefaultFilter::HebrewYear,
            .fill = { .progressSteps = 393 } },
        { .type = ReportType::Seats, .filter = ReportFilterDialog::Seats, .sort = { .thenBy = { 6, 8 } } },
        { .type = ReportType::None, .offered = false },
        { .type = ReportType::ProduceReceipts, .offered = false, .defaults = DefaultFilter::ReceiptsToProduce },
        { .type = ReportType::ReprintReceipts, .offered = false, .defaults = DefaultFilter::IssuedReceipts },
    };
    ASSERT_EQ(std::size(cases), size_t(kReportTypeCount));
    for (const Expected& e : cases) {
        SCOPED_TRACE(reportTypeCode(e.type));
        const ReportTypeRow& row = reportTypeRow(e.type);
        EXPECT_EQ(row.offeredByWizard, e.offered);
        EXPECT_EQ(row.filterDialog, e.filter);
        EXPECT_EQ(row.optionsDialog, e.options);
        // Only AliaPretenders and Seats state a sort rule; for the others the row must hold the
        // default one.
        EXPECT_EQ(row.sortRule, e.sort);
        EXPECT_EQ(row.descendingSort, e.descending);
        EXPECT_EQ(row.defaultFilter, e.defaults);
        EXPECT_EQ(row.candidates, e.candidates);
        EXPECT_EQ(row.memberStatement, e.statement);
        EXPECT_EQ(row.emptyForm, e.emptyForm);
        // Needs only an == for the rule set. A failure shows just that the sets differ, along with
        // the type code from the trace, not which rule is wrong.
        EXPECT_TRUE(row.compose == e.compose);
        EXPECT_TRUE(row.fill == e.fill);
        // The candidates computation writes the rows of exactly the types that name a list.
        EXPECT_EQ(row.rows == ReportRows::Candidates, e.candidates != CandidatesList::None);
        // Follows from the source of the rows alone, so it is true for ProduceReceipts and
        // ReprintReceipts and false for the rest.
        EXPECT_EQ(row.printsReceipts(), row.rows == ReportRows::Receipts);
    }
}

// What the style fixer does to each type's design beyond what it does to every design; the types
// left out keep every rule at its default.
TEST(ReportTypeRows, EachTypeHasItsStyleRules)
{
    using reportcatalog::ReportStyleRules;
    // Holds only the nine types with rules of their own. The other nine are compared with a
    // default ReportStyleRules, so a rule switched on for one of them by accident fails as well.
    std::map<ReportType, ReportStyleRules> expected;
    expected[ReportType::MemberCards] = { .fixedColumns = true, .greyColumnTitles = false };
    expected[ReportType::MemberSheet] = { .fixedColumns = true, .fontStep = -3 };
    expected[ReportType::Stickers] = { .labelSheet = true, .fontStep = -2, .groupFlip = true };
    expected[ReportType::PersonalAccountancy] = { .centredGroupTitles = true, .plainTotalsFrameInGrey = true };
    expected[ReportType::AccountingSummary] = { .extraDividers = 3 };
    expected[ReportType::YearlyParashiot] = { .fixedColumns = true, .groupFlip = true };
    expected[ReportType::GreetingCards] = { .fixedColumns = true, .russianFontStep = -4, .plainFramesInGrey = true };
    // The two receipt types get equal rules, and a change to one needs the same change on the next
    // line if they are to stay alike.
    expected[ReportType::ProduceReceipts] = { .fixedColumns = true, .receiptAlignment = true };
    expected[ReportType::ReprintReceipts] = { .fixedColumns = true, .receiptAlignment = true };
    for (ReportType type : kAllReportTypes) {
        // contains() is asked first because operator[] on a map would insert an entry for each
        // type that is missing.
        const ReportStyleRules rules = expected.contains(type) ? expected[type] : ReportStyleRules {};
        EXPECT_TRUE(reportcatalog::reportTypeRow(type).style == rules) << "type " << reportTypeCode(type);
    }
}

// A stored number becomes a report type only when it is one of the codes.
TEST(ReportTypeCodes, AStoredNumberIsATypeOnlyWithinTheCodes)
{
    for (int code = 0; code < kReportTypeCount; ++code) {
        // The dereferences below need a value, so a code that yields none ends the test here
        // instead of reading an empty result.
        ASSERT_TRUE(reportTypeFromCode(code)) << code;
        // Going from code to type and back must return the same number. This is what lets other
        // tests index arrays by reportTypeCode().
        EXPECT_EQ(reportTypeCode(*reportTypeFromCode(code)), code);
        // The list of all types has to stand in code order, so that a position in it and a code
        // mean the same.
        EXPECT_EQ(kAllReportTypes[code], *reportTypeFromCode(code));
    }
    // -1 and 18 are the nearest numbers outside the range 0 to 17, where an off-by-one in the
    // bounds would show; 42 lies well beyond it.
    for (int outside : { -1, 18, 42 })
        EXPECT_FALSE(reportTypeFromCode(outside)) << outside;
    // Checks the titles of the first and last codes, 0 and 17. Their numbers 820 and 837 lie 17
    // apart, the same distance as the codes.
    EXPECT_EQ(reportTitleText(ReportType::Members), 820);
    EXPECT_EQ(reportTitleText(ReportType::ReprintReceipts), 837);
}

} // namespace
