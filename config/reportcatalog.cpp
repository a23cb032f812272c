/*
 * Keeps the fixed facts about each report type in constant tables and answers the program's
 * questions from them. One table has a row per type, found directly by the type's code, and the
 * small accessors below read single facts out of that row. A second set of tables lists the
 * columns of each report; these are turned once into the catalog that reportColumns shares with
 * its callers. The SQL condition that chooses the records of a source is put together by baseWhere
 * from that source's own settings. Both sets of tables are checked or filled by type, so a new
 * report type needs a row in each, and its columns need indexes that do not repeat.
 */
#include "config/reportcatalog.h"

#include "core/db/columns/members.h"
#include "core/db/columns/seat.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <iterator>
#include <span>

namespace reportcatalog {

namespace {

using namespace Qt::StringLiterals;
using enum ReportRows;

// The transaction types a source leaves out, by the ledger rule.
constexpr bool isTransfer(const mdlDB::LedgerMovement& movement) { return movement.transfer; }
// Counts a transaction type as a commitment when its movement has a debt other than zero, of
// either sign. Both receipt rows hand this test to baseWhere as their leftOutTypes, so that no
// receipt is offered for a movement that records an obligation.
constexpr bool isCommitment(const mdlDB::LedgerMovement& movement) { return movement.debt != 0; }

// The joins of the sources that take a value of another row: the spouse's
// father's name for every member, the membership type of the honoured member,
// the seat holder's name.
constexpr QLatin1StringView kJoinSpouseFather = "LEFT JOIN [Select FatherName as SpouseFatherName,MemberID as "
                                                "SpouseMemberID  From Members]. AS T "
                                                " ON Members.SpouseID = T.SpouseMemberID"_L1;
// The source text is a derived table in the Access manner, square brackets closed by a dot. The
// LEFT JOIN keeps an honour whose MemberID matches no member, with a Null membership type. The
// alias M must stay as it is, because the honours row selects " M.MembershipTypeID " by that name.
constexpr QLatin1StringView kJoinHonouredMembership
    = "LEFT JOIN [Select MembershipTypeID, MemberId  From Members]. AS M  ON AliyotMgmt.MemberID = M.MemberID"_L1;
// Here the seat names its holder in MemID, not MemberID. A seat without a holder stays in the list
// through the LEFT JOIN; its MemberName, joined in the seats row with +, is then Null, since +
// gives Null when either side is Null. That row also relies on the alias M.
constexpr QLatin1StringView kJoinSeatHolder
    = "LEFT JOIN [Select Family, firstName, MemberId  From Members]. AS M  ON Seat.MemID = M.MemberID"_L1;

// One row per report type, in the order of the codes.
constexpr ReportTypeRow kTypeRows[kReportTypeCount] = {
    { .type = ReportType::Members,
        .titleText = 820,
        .design = "dsrGenericReport",
        .rows = Copied,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "MembersSel",
        .defaultColumns = "0,1,2,6,5,9,10,14",
        .helpTopic = "ReportMembers.htm#DocHeading",
        .spreadsheet = true,
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::Members,
        .defaultFilter = DefaultFilter::CurrentMembers,
        .fill = { .memberColumns = true, .spouseContacts = true, .nicknameForBlank = true },
        .source = { .sSourceTable = "Members"_L1,
            .sReportTable = "MembersReport"_L1,
            .sKeyField = "MemberID"_L1,
            .sJoinClause = kJoinSpouseFather,
            .sJoinSelectField = "T.SpouseFatherName"_L1,
            .bBuildReportTable = true } },
    { .type = ReportType::MemberCards,
        .titleText = 821,
        .design = "dsrMemberCardsReport",
        .rows = Copied,
        .maxColumns = 33,
        .columnsKey = "MemCardsSel",
        .defaultColumns = "0,1,2,3,4,5,6,7,8,9,10,12,13,15,14,16,18,19,21,20,22,"
                          "23,24,26,27,28,29,30,31,33,25,11,32",
        .helpTopic = "ReportMemCard.htm#DocHeading",
        .skipsTitleSteps = true,
        .fixedPageOptions = true,
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::Members,
        .defaultFilter = DefaultFilter::CurrentMembers,
        .fill = { .memberColumns = true, .nicknameForBlank = true },
        .style = { .fixedColumns = true, .greyColumnTitles = false },
        .source = { .sSourceTable = "Members"_L1,
            .sReportTable = "MemberCardsReport"_L1,
            .sKeyField = "MemberID"_L1,
            .bBuildReportTable = true } },
    { .type = ReportType::MemberSheet,
        .titleText = 822,
        .design = "dsrMemberDetailsSheet",
        .rows = MemberSheet,
        .maxColumns = 41,
        .columnsKey = "MemDetSel",
        .defaultColumns = "1,2,3,4,5,6,8,7,9,10,11,13,12,14,15,16,17,18,19,20,21,"
                          "22,23,24,25,26,27,28,29,30,31,32,33,"
                          "34,35,36,37,38,49,39,40",
        .helpTopic = "ReportMemDetSheet.htm#DocHeading",
        .skipsTitleSteps = true,
        .fixedPageOptions = true,
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::MemberSheet,
        .emptyForm = true,
        .compose = { .sheetCaptions = true },
        .style = { .fixedColumns = true, .fontStep = -3 },
        // The sheet's working table holds the members' values as texts, not the
        // coded columns the member filter tests: the filter chooses the members in
        // the source query, as the list does.
        .source = { .sSourceTable = "Members"_L1,
            .sReportTable = "memberDetailsSheetWithDataReport"_L1,
            .sKeyField = "MemberID"_L1,
            .bAlwaysRebuild = true,
            .bNoSelectionFormula = true,
            .bFilterInSourceSql = true,
            .bBuildReportTable = true } },
    { .type = ReportType::Stickers,
        .titleText = 823,
        .design = "dsrStickersReport",
        .rows = Copied,
        .columnChoice = true,
        .maxColumns = 8,
        .columnsKey = "StickersSel",
        .defaultColumns = "0,1,2,3,4,5,6,7",
        .helpTopic = "ReportSteekers.htm#DocHeading",
        .fixedPageOptions = true,
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::Members,
        .optionsDialog = ReportOptionsDialog::LabelSheet,
        .defaultFilter = DefaultFilter::CurrentMembers,
        .compose = { .labelTexts = true },
        .fill = { .memberColumns = true, .spouseContacts = true },
        .style = { .labelSheet = true, .fontStep = -2, .groupFlip = true },
        .source = { .sSourceTable = "Members"_L1,
            .sReportTable = "StickersReport"_L1,
            .sKeyField = "MemberID"_L1,
            .bBuildReportTable = true } },
    { .type = ReportType::Accountancy,
        .titleText = 824,
        .design = "dsrGenericReport",
        .rows = Copied,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "AccountancySel",
        .defaultColumns = "0,1,2,4,19,8,9,11,13,6,3,12,18",
        .helpTopic = "ReportAccounting.htm#DocHeading",
        .spreadsheet = true,
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::Ledger,
        .fill = { .ledger = true },
        .source = { .sSourceTable = "Accountancy"_L1,
            .sReportTable = "AccountancyReport"_L1,
            .sKeyField = "AccountancyID"_L1,
            .sRowWhere = "IsDeleted=0"_L1,
            .bBuildReportTable = true } },
    { .type = ReportType::PersonalAccountancy,
        .titleText = 825,
        .design = "dsrPersonalAccountancyReport",
        .rows = Copied,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "PersAccountancySel",
        .defaultColumns = "0,19,4,10,8,13,11,9,6,3,12,20,21",
        .helpTopic = "ReportPersonalAccounting.htm#DocHeading",
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::PersonalStatement,
        .optionsDialog = ReportOptionsDialog::PersonalStatement,
        .defaultFilter = DefaultFilter::MemberRows,
        .memberStatement = true,
        .fill = { .ledger = true },
        .style = { .centredGroupTitles = true, .plainTotalsFrameInGrey = true },
        .source = { .sSourceTable = "Accountancy"_L1,
            .sReportTable = "PersonalAccountancyReport"_L1,
            .sKeyField = "AccountancyID"_L1,
            .sRowWhere = "IsDeleted=0"_L1,
            .leftOutTypes = isTransfer,
            .bBuildReportTable = true } },
    { .type = ReportType::AccountingSummary,
        .titleText = 826,
        .design = "dsrAccountingSummaryReport",
        .rows = AccountingSummary,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "AccSumSel",
        .defaultColumns = "0,1,2,3,4,5,6,7,8,9",
        .helpTopic = "AccountingSummary.htm#DocHeading",
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::AccountingSummary,
        .optionsDialog = ReportOptionsDialog::AccountingSummary,
        .defaultFilter = DefaultFilter::CivilYear,
        .compose = { .extraTitles = { 3023, 3133, 1810 }, .periodTotals = true },
        .fill = { .progressSteps = 10 },
        .style = { .extraDividers = 3 },
        .source = { .sSourceTable = "Accountancy"_L1,
            .sReportTable = "AccountingSummaryReport"_L1,
            .sKeyField = "ID"_L1,
            .sRowWhere = "IsDeleted=0"_L1,
            .bAlwaysRebuild = true,
            .bNoSelectionFormula = true,
            .bFilterInSourceSql = true,
            .bBuildReportTable = true } },
    { .type = ReportType::AliaPretenders,
        .titleText = 827,
        .design = "dsrGenericReport",
        .rows = Candidates,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "AliaPretSel",
        .defaultColumns = "1,2,3,6,11,12,13,21,22",
        .helpTopic = "ReportAlyiotPretend.htm#DocHeading",
        .spreadsheet = true,
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::Candidates,
        .sortRule = { .thenBy = { 0, -1 }, .thenDescending = true },
        .descendingSort = true,
        .defaultFilter = DefaultFilter::WeeksPortion,
        .candidates = CandidatesList::Week,
        .compose = { .memorialStar = true },
        .source = { .sSourceTable = "Members"_L1,
            .sReportTable = "AliaPretendersReport"_L1,
            .sKeyField = "RecordID"_L1,
            .menOnly = true,
            .bAlwaysRebuild = true,
            .bNoSelectionFormula = true,
            .bBuildReportTable = true } },
    { .type = ReportType::Aliyot,
        .titleText = 828,
        .design = "dsrGenericReport",
        .rows = Copied,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "AliotSel",
        .defaultColumns = "1,0,7,3,2,4,5,6",
        .helpTopic = "ReportAlyiot.htm#DocHeading",
        .spreadsheet = true,
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::Honours,
        .source = { .sSourceTable = "AliyotMgmt"_L1,
            .sReportTable = "AliyotMgmtReport"_L1,
            .sKeyField = "AliyotMgmtID"_L1,
            .sSelectClause = "Select AliyotMgmt.* "_L1,
            .sJoinClause = kJoinHonouredMembership,
            .sJoinSelectField = " M.MembershipTypeID "_L1,
            .bBuildReportTable = true } },
    { .type = ReportType::YearlyParashiot,
        .titleText = 829,
        .design = "dsrYearlyParashiot",
        .rows = Candidates,
        .maxColumns = 2,
        .columnsKey = "YearlyParashiotSel",
        .defaultColumns = "1,2",
        .helpTopic = "ReportYearlyEvents.htm#DocHeading",
        .fixedPageOptions = true,
        .fixedSortOrder = true,
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::YearlyPortions,
        .defaultFilter = DefaultFilter::HebrewYearPortions,
        .candidates = CandidatesList::Year,
        .fill = { .progressSteps = 393 },
        .style = { .fixedColumns = true, .groupFlip = true },
        .source = { .sSourceTable = "Members"_L1,
            .sReportTable = "AliaPretendersReport"_L1,
            .sKeyField = "RecordID"_L1,
            .bAlwaysRebuild = true,
            .bBuildReportTable = true } },
    { .type = ReportType::PersonalEvents,
        .titleText = 830,
        .design = "dsrGenericReport",
        .rows = PersonalEvents,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "PersEvSel",
        .defaultColumns = "3,1,2,4,5,8",
        .helpTopic = "ReportEvents.htm#DocHeading",
        .spreadsheet = true,
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::PersonalEvents,
        .defaultFilter = DefaultFilter::WeeksEvents,
        .fill = { .stepsPerRow = 2 },
        .source = { .sSourceTable = "Members"_L1,
            .sReportTable = "PersonalEventsReport"_L1,
            .sKeyField = "MemberID"_L1,
            .sRowWhere = "(MembershipTypeID<>2 Or IsNull(MembershipTypeID))"_L1,
            .bBuildReportTable = true } },
    { .type = ReportType::GreetingCards,
        .titleText = 831,
        .design = "dsrGreetingsReport",
        .rows = PersonalEvents,
        .maxColumns = 0,
        .columnsKey = "GreetingCSet",
        .helpTopic = "ReportGreetingCard.htm#DocHeading",
        .skipsTitleSteps = true,
        .fixedPageOptions = true,
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::GreetingCards,
        .defaultFilter = DefaultFilter::WeeksOccasions,
        .compose = { .greetingTexts = true },
        .fill = { .stepsPerRow = 2 },
        .style = { .fixedColumns = true, .russianFontStep = -4, .plainFramesInGrey = true },
        .source = { .sSourceTable = "Members"_L1,
            .sReportTable = "PersonalEventsReport"_L1,
            .sKeyField = "MemberID"_L1,
            .sRowWhere = "(MembershipTypeID<>2 Or IsNull(MembershipTypeID))"_L1,
            .bBuildReportTable = true } },
    { .type = ReportType::Parashiot,
        .titleText = 832,
        .design = "dsrGenericReport",
        .rows = Portions,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "ParashiotSel",
        .defaultColumns = "1,2,3,5",
        .helpTopic = "ReportParashiot.htm#DocHeading",
        .spreadsheet = true,
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::PortionDates,
        .defaultFilter = DefaultFilter::HebrewYear,
        .fill = { .progressSteps = 63 },
        .source = { .sReportTable = "ParashiotReport"_L1,
            .sKeyField = "RecordID"_L1,
            .bAlwaysRebuild = true,
            .bNoSelectionFormula = true,
            .bBuildReportTable = true } },
    { .type = ReportType::Moadim,
        .titleText = 833,
        .design = "dsrGenericReport",
        .rows = Festivals,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "MoadimSel",
        .defaultColumns = "1,2,3,6,5",
        .helpTopic = "ReportMoadim.htm#DocHeading",
        .spreadsheet = true,
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::PortionDates,
        .defaultFilter = DefaultFilter::HebrewYear,
        .fill = { .progressSteps = 393 },
        .source = { .sReportTable = "MoadimReport"_L1,
            .sKeyField = "RecordID"_L1,
            .bAlwaysRebuild = true,
            .bNoSelectionFormula = true,
            .bBuildReportTable = true } },
    { .type = ReportType::Seats,
        .titleText = 834,
        .design = "dsrGenericReport",
        .rows = Copied,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "SeatsSel",
        .defaultColumns = "4,3,0,5,1,2,6,8",
        .spreadsheet = true,
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::Seats,
        .sortRule = { .thenBy = { 6, 8 } },
        .source = { .sSourceTable = "Seat"_L1,
            .sReportTable = "SeatReport"_L1,
            .sKeyField = Seat::RecordId,
            .sJoinClause = kJoinSeatHolder,
            .sJoinSelectField = "(M.Family + ' ' +  M.firstName) As MemberName"_L1,
            .bBuildReportTable = true } },
    { .type = ReportType::None },
    { .type = ReportType::ProduceReceipts,
        .titleText = 836,
        .rows = Receipts,
        .columnChoice = true,
        .maxColumns = 11,
        .columnsKey = "ReceiptsSel",
        .defaultColumns = "0,1,2,3,4,5,6,7,8,9,10",
        .helpTopic = "Receipts.htm#DocHeading",
        .defaultFilter = DefaultFilter::ReceiptsToProduce,
        .style = { .fixedColumns = true, .receiptAlignment = true },
        .source = { .sSourceTable = "Accountancy"_L1,
            .sReportTable = "Accountancy"_L1,
            .sKeyField = "AccountancyID"_L1,
            .sRowWhere = "IsDeleted=0 And ISNULL(AutoReceiptID)"_L1,
            .leftOutTypes = isCommitment,
            .bAlwaysRebuild = true } },
    { .type = ReportType::ReprintReceipts,
        .titleText = 837,
        .rows = Receipts,
        .columnChoice = true,
        .maxColumns = 11,
        .columnsKey = "ReceiptsSel",
        .defaultColumns = "0,1,2,3,4,5,6,7,8,9,10",
        .helpTopic = "Receipts.htm#DocHeading",
        .defaultFilter = DefaultFilter::IssuedReceipts,
        .style = { .fixedColumns = true, .receiptAlignment = true },
        .source = { .sSourceTable = "Accountancy"_L1,
            .sReportTable = "Accountancy"_L1,
            .sKeyField = "AccountancyID"_L1,
            .sRowWhere = "Not ISNULL(AutoReceiptID)"_L1,
            .leftOutTypes = isCommitment,
            .bAlwaysRebuild = true } },
};

// Proves at compile time that the type table can be indexed by code. A row left out in the middle
// would move all later rows one place up the table, and the first type looked up after the gap
// would then find a row of another type.
constexpr bool rowsInCodeOrder()
{
    // Goes from the type to its place and not the other way, so it tests the very lookup
    // reportTypeRow makes. A code beyond the table would also stop the build, because reading
    // outside an array is not allowed in a constant expression.
    for (ReportType type : kAllReportTypes)
        if (kTypeRows[reportTypeCode(type)].type != type)
            return false;
    // Reached when no listed type met a foreign row; a single mismatch has already ended the check
    // with false.
    return true;
}
// Stops the build when rows are out of order. reportTypeRow makes no test of its own at run time,
// so without this two swapped rows, say those of the members list and the member cards, would
// quietly exchange their titles, designs, filters and sources.
static_assert(rowsInCodeOrder(), "the row of each report type stands at its code");

// One column of the catalog: what varies among the descriptors; every other
// element keeps the descriptor's default.
struct ColumnRow
{
    // The column's number within its report, and its key in the catalog; it is not its position in
    // the list. The defaultColumns texts name columns by it: the members report's
    // "0,1,2,6,5,9,10,14" means MemberID, Family, FirstName, Address, City, TelHome, MobilePhone
    // and Email. It must be unique within one report, and changing it changes what such a text
    // selects.
    int index = -1;
    // One field may serve several columns: in the members report BirthdayDate is column 22 as a
    // translated text and column 23 as a date. The text is read up to its closing zero character,
    // so a constant given through data(), such as Members::Roles, must end with one. A total
    // without a field takes its value from summaryExpr.
    const char* field = ""; // empty: the column shows only its empty text
    // Not unique within a report: on the member sheet 1608 titles both FirstName (column 3) and
    // SpFirstName (column 16). A column must therefore be recognised by its index and not by its
    // title.
    int caption = -1; // UI text of the title; -1 for none
    // Set it with the plain field name. Where the name already carries the prefix, as with
    // TransSpParasha or TransMemberID, the flag stays false. The accounting summary uses both
    // ways: column 1 shows MemberID translated, and column 24 names TransMemberID itself so that
    // the report can be sorted by it.
    bool translated = false; // the report shows the "Trans" twin of the field
    // Text unless a row says otherwise. It belongs to the column and not to the field: CheckNumber
    // is NumericText wherever it is listed, while ManualReceiptID is NumericText in the ledger
    // reports and plain text on the receipts.
    ReportFieldFormat format = ReportFieldFormat::Text;
    // Independent of selectable: the labels can be sorted by MemberID (column 8), which they do
    // not offer for display, while the members report offers TelHome without letting it be sorted
    // by.
    bool sortable = false;
    // Given in three kinds: nothing, a blank or dash that fills the place of a missing value, or,
    // for a column without a field, the whole content. Receipt column 7 is such a case: it has no
    // field, and its row of underscores is what gets printed.
    const char* emptyText = "";
    // False unless set, so columns kept for sorting, filters or totals stay out of the choice by
    // default. A total may still be selectable: Balance in the members report (column 35) is an
    // ordinary column that is also summed in the footer, while the count in column 38 is a total
    // alone.
    bool selectable = false;
    // Decides how summaryExpr is to be read, so the two must be changed together. In the tables
    // below each Sql total carries a complete Select statement, and each Footer total an aggregate
    // name or a formula.
    ReportSummaryKind summaryKind = ReportSummaryKind::None;
    // Takes "Sum" or "Count" for the column's field, a formula over several sums, or a statement.
    // The longer ones spell out the working table, such as PersonalAccountancyReport, so renaming
    // a source's sReportTable means changing them as well. Their formulas write a negative result
    // without its minus sign and in parentheses: a total of -50 appears as 50 between brackets.
    const char* summaryExpr = ""; // aggregate name, total formula or SQL statement
    // Can be the one thing that tells two columns apart. The personal statement's columns 22 and
    // 24 hold the same SQL text, and BalanceBefore or BalanceAtEnd marks which of the two balances
    // each stands for.
    ReportDisplayMode displayMode = ReportDisplayMode::Normal;
    // Set on at most one column of a report: the movement date in both ledger lists and the
    // member's name in the accounting summary. The latter, column 24, is sortable but not
    // selectable, so a report can be ordered by a column that is not offered for display.
    bool defaultSort = false;
};

namespace columnrows {

using enum ReportFieldFormat;

// The columns of the members report.
constexpr ColumnRow kMembersColumns[] = {
    { .index = 0, .field = "MemberID", .caption = 1601, .format = Number, .sortable = true, .selectable = true },
    { .index = 1, .field = "Family", .caption = 1607, .sortable = true, .selectable = true },
    { .index = 2, .field = "FirstName", .caption = 1608, .sortable = true, .selectable = true },
    { .index = 3, .field = "MidName", .caption = 1610, .sortable = true, .selectable = true },
    { .index = 4, .field = "Nickname", .caption = 1611, .sortable = true, .selectable = true },
    { .index = 5, .field = "City", .caption = 128, .sortable = true, .selectable = true },
    { .index = 6, .field = "Address", .caption = 127, .sortable = true, .selectable = true },
    { .index = 7, .field = "Zip", .caption = 130, .sortable = true, .selectable = true },
    { .index = 8, .field = "Country", .caption = 129, .sortable = true, .selectable = true },
    { .index = 39, .field = "ID", .caption = 1609, .sortable = true, .selectable = true },
    { .index = 9, .field = "TelHome", .caption = 1641, .selectable = true },
    { .index = 10, .field = "MobilePhone", .caption = 1643, .selectable = true },
    { .index = 36, .field = "SpouseMobile", .caption = 2548, .selectable = true },
    { .index = 37, .field = "SpouseEmail", .caption = 3135, .selectable = true },
    { .index = 41, .field = "SpouseFatherName", .caption = 3180, .selectable = true },
    { .index = 11, .field = "TelWork", .caption = 1642, .selectable = true },
    { .index = 14, .field = "Email", .caption = 1640, .sortable = true, .selectable = true },
    { .index = 12, .field = "marrid", .caption = 1619, .translated = true, .sortable = true, .selectable = true },
    { .index = 15, .field = "Gender", .caption = 1612, .translated = true, .sortable = true, .selectable = true },
    { .index = 19, .field = "ShevetID", .caption = 1615, .translated = true, .sortable = true, .selectable = true },
    { .index = 21,
        .field = "MembershipTypeID",
        .caption = 1654,
        .translated = true,
        .sortable = true,
        .selectable = true },
    { .index = 22,
        .field = "BirthdayDate",
        .caption = 2017,
        .translated = true,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 23,
        .field = "BirthdayDate",
        .caption = 120,
        .format = Date,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 24,
        .field = "MarriageDate",
        .caption = 2018,
        .translated = true,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 25,
        .field = "MarriageDate",
        .caption = 1663,
        .format = Date,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 26, .field = "MinyanIndex", .caption = 1653, .translated = true, .sortable = true, .selectable = true },
    { .index = 27, .field = "Parasha", .caption = 1627, .translated = true, .sortable = true, .selectable = true },
    { .index = 13, .field = "Fax", .caption = 1644, .selectable = true },
    { .index = 16, .field = "FatherName", .caption = 1656, .selectable = true },
    { .index = 17, .field = "MotherName", .caption = 1657, .selectable = true },
    { .index = 18,
        .field = "SpouseID",
        .caption = 1662,
        .translated = true,
        .selectable = true,
        .displayMode = ReportDisplayMode::SpouseWithoutFather },
    { .index = 28, .field = "AmotaMember", .caption = 1652, .translated = true, .sortable = true, .selectable = true },
    { .index = 29, .field = "VIP", .caption = 1647, .translated = true, .sortable = true, .selectable = true },
    { .index = 30, .field = "Hazan", .caption = 1648, .translated = true, .sortable = true, .selectable = true },
    { .index = 31, .field = "DevarTora", .caption = 1650, .translated = true, .sortable = true, .selectable = true },
    { .index = 32, .field = "KoreAftra", .caption = 1651, .translated = true, .sortable = true, .selectable = true },
    { .index = 33, .field = "KoreTora", .caption = 1649, .translated = true, .sortable = true, .selectable = true },
    { .index = 40,
        .field = Members::Roles.data(),
        .caption = 1934,
        .translated = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 34, .field = "Percent", .caption = 1655, .format = Percent, .sortable = true, .selectable = true },
    { .index = 35,
        .field = "Balance",
        .caption = 600,
        .format = SignedMoney,
        .selectable = true,
        .summaryKind = ReportSummaryKind::Footer,
        .summaryExpr = "Sum" },
    { .index = 38,
        .field = "MemberID",
        .caption = 2012,
        .format = Number,
        .summaryKind = ReportSummaryKind::Footer,
        .summaryExpr = "Count" },
};

// The columns of the member cards report.
constexpr ColumnRow kMemberCardsColumns[] = {
    { .index = 0,
        .field = "MemberID",
        .caption = 1601,
        .format = Number,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 1, .field = "Family", .caption = 1607, .sortable = true, .emptyText = "  -  ", .selectable = true },
    { .index = 2, .field = "FirstName", .caption = 1608, .sortable = true, .emptyText = "  -  ", .selectable = true },
    { .index = 3, .field = "MidName", .caption = 1610, .sortable = true, .emptyText = "  -  ", .selectable = true },
    { .index = 4, .field = "Nickname", .caption = 1611, .sortable = true, .emptyText = "  -  ", .selectable = true },
    { .index = 5,
        .field = "ShevetID",
        .caption = 1615,
        .translated = true,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 6, .field = "FatherName", .caption = 1656, .emptyText = "  -  ", .selectable = true },
    { .index = 7, .field = "MotherName", .caption = 1657, .emptyText = "  -  ", .selectable = true },
    { .index = 8,
        .field = "Gender",
        .caption = 1612,
        .translated = true,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 9,
        .field = "marrid",
        .caption = 1619,
        .translated = true,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 10,
        .field = "FemilyHead",
        .caption = 1664,
        .translated = true,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 12,
        .field = "Parasha",
        .caption = 1627,
        .translated = true,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 13,
        .field = "BirthdayDate",
        .caption = 1626,
        .translated = true,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 15, .field = "Address", .caption = 127, .sortable = true, .emptyText = "  -  ", .selectable = true },
    { .index = 14, .field = "City", .caption = 128, .sortable = true, .emptyText = "  -  ", .selectable = true },
    { .index = 16, .field = "Zip", .caption = 130, .sortable = true, .emptyText = "  -  ", .selectable = true },
    { .index = 18, .field = "TelHome", .caption = 1641, .emptyText = "  -  ", .selectable = true },
    { .index = 19, .field = "MobilePhone", .caption = 1643, .emptyText = "  -  ", .selectable = true },
    { .index = 21, .field = "Fax", .caption = 1644, .emptyText = "  -  ", .selectable = true },
    { .index = 20, .field = "TelWork", .caption = 1642, .emptyText = "  -  ", .selectable = true },
    { .index = 22, .field = "Email", .caption = 1640, .sortable = true, .emptyText = "  -  ", .selectable = true },
    { .index = 23, .field = "SpouseID", .caption = 1662, .translated = true, .emptyText = "  -  ", .selectable = true },
    { .index = 24,
        .field = "MarriageDate",
        .caption = 1663,
        .translated = true,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 26,
        .field = "AmotaMember",
        .caption = 1652,
        .translated = true,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 27,
        .field = "VIP",
        .caption = 1647,
        .translated = true,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 28,
        .field = "Hazan",
        .caption = 1648,
        .translated = true,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 29,
        .field = "DevarTora",
        .caption = 1650,
        .translated = true,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 30,
        .field = "KoreAftra",
        .caption = 1651,
        .translated = true,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 31,
        .field = "KoreTora",
        .caption = 1649,
        .translated = true,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 33,
        .field = Members::Roles.data(),
        .caption = 1934,
        .translated = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 25,
        .field = "MinyanIndex",
        .caption = 1653,
        .translated = true,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 11,
        .field = "MembershipTypeID",
        .caption = 1654,
        .translated = true,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 32, .field = "BlessedList", .caption = 1665, .emptyText = "  -  ", .selectable = true },
};

// The columns of the member sheet report.
constexpr ColumnRow kMemberSheetColumns[] = {
    { .index = 0, .field = "MemberID", .caption = 1601, .format = Number, .sortable = true, .emptyText = "  -  " },
    { .index = 1, .field = "Family", .caption = 1607, .sortable = true, .emptyText = " ", .selectable = true },
    { .index = 2, .field = "ShevetID", .caption = 1615, .translated = true, .emptyText = " ", .selectable = true },
    { .index = 3, .field = "FirstName", .caption = 1608, .emptyText = " ", .selectable = true },
    { .index = 4, .field = "MidName", .caption = 1610, .emptyText = " ", .selectable = true },
    { .index = 5, .field = "Nickname", .caption = 1611, .emptyText = " ", .selectable = true },
    { .index = 6, .field = "Gender", .caption = 1612, .translated = true, .emptyText = " ", .selectable = true },
    { .index = 8, .field = "marrid", .caption = 1619, .translated = true, .emptyText = " ", .selectable = true },
    { .index = 7, .field = "ID", .caption = 1609, .emptyText = " ", .selectable = true },
    { .index = 9, .field = "BirthdayDate", .caption = 120, .format = Date, .emptyText = " ", .selectable = true },
    { .index = 10, .field = "Parasha", .caption = 1627, .translated = true, .emptyText = " ", .selectable = true },
    { .index = 11, .field = "MobilePhone", .caption = 1643, .emptyText = " ", .selectable = true },
    { .index = 13, .field = "Email", .caption = 1640, .emptyText = " ", .selectable = true },
    { .index = 12, .field = "TelWork", .caption = 1642, .emptyText = " ", .selectable = true },
    { .index = 14, .field = "FatherName", .caption = 1656, .emptyText = " ", .selectable = true },
    { .index = 15, .field = "MotherName", .caption = 1657, .emptyText = " ", .selectable = true },
    { .index = 16, .field = "SpFirstName", .caption = 1608, .emptyText = " ", .selectable = true },
    { .index = 17, .field = "SpMidName", .caption = 1610, .emptyText = " ", .selectable = true },
    { .index = 18, .field = "SpNickName", .caption = 1611, .emptyText = " ", .selectable = true },
    { .index = 19, .field = "SpID", .caption = 1609, .emptyText = " ", .selectable = true },
    { .index = 20, .field = "SpBirthdayDate", .caption = 120, .format = Date, .emptyText = " ", .selectable = true },
    { .index = 21, .field = "TransSpParasha", .caption = 1627, .emptyText = " ", .selectable = true },
    { .index = 22, .field = "SpMobilePhone", .caption = 1643, .emptyText = " ", .selectable = true },
    { .index = 23, .field = "SpEmail", .caption = 1640, .emptyText = " ", .selectable = true },
    { .index = 24, .field = "SpTelWork", .caption = 1642, .emptyText = " ", .selectable = true },
    { .index = 25, .field = "SpFatherName", .caption = 1656, .emptyText = " ", .selectable = true },
    { .index = 26, .field = "SpMotherName", .caption = 1657, .emptyText = " ", .selectable = true },
    { .index = 27, .field = "Address", .caption = 127, .emptyText = " ", .selectable = true },
    { .index = 28, .field = "City", .caption = 128, .emptyText = " ", .selectable = true },
    { .index = 29, .field = "Country", .caption = 129, .emptyText = " ", .selectable = true },
    { .index = 30, .field = "Zip", .caption = 130, .emptyText = " ", .selectable = true },
    { .index = 31, .field = "TelHome", .caption = 1641, .emptyText = " ", .selectable = true },
    { .index = 32, .field = "MarriageDate", .caption = 1663, .format = Date, .emptyText = " ", .selectable = true },
    { .index = 33, .field = "Hazan", .caption = 1648, .translated = true, .emptyText = " ", .selectable = true },
    { .index = 34, .field = "DevarTora", .caption = 1650, .translated = true, .emptyText = " ", .selectable = true },
    { .index = 35, .field = "KoreAftra", .caption = 1651, .translated = true, .emptyText = " ", .selectable = true },
    { .index = 36, .field = "KoreTora", .caption = 1649, .translated = true, .emptyText = " ", .selectable = true },
    { .index = 37, .field = "AmotaMember", .caption = 1652, .translated = true, .emptyText = " ", .selectable = true },
    { .index = 38, .field = "VIP", .caption = 1647, .translated = true, .emptyText = " ", .selectable = true },
    { .index = 49, .field = Members::Roles.data(), .caption = 1934, .emptyText = "  -  ", .selectable = true },
    { .index = 39, .field = "BirthdayDate", .caption = 2017, .translated = true, .emptyText = " ", .selectable = true },
    { .index = 40, .field = "MarriageDate", .caption = 2018, .translated = true, .emptyText = " ", .selectable = true },
    { .index = 41,
        .field = "SpBirthdayDate",
        .caption = 2017,
        .translated = true,
        .emptyText = " ",
        .selectable = true },
};

// The columns of the labels report.
constexpr ColumnRow kStickersColumns[] = {
    { .index = 0, .caption = 2550, .emptyText = " ", .selectable = true },
    { .index = 1, .field = "Family", .caption = 1607, .sortable = true, .emptyText = " ", .selectable = true },
    { .index = 2, .field = "FirstName", .caption = 1608, .sortable = true, .emptyText = " ", .selectable = true },
    { .index = 3,
        .field = "SpouseID",
        .caption = 1662,
        .translated = true,
        .sortable = true,
        .selectable = true,
        .displayMode = ReportDisplayMode::SpouseWithoutFather },
    { .index = 4, .field = "Address", .caption = 127, .sortable = true, .emptyText = " ", .selectable = true },
    { .index = 5, .field = "City", .caption = 128, .sortable = true, .emptyText = " ", .selectable = true },
    { .index = 6, .field = "Country", .caption = 129, .sortable = true, .emptyText = " ", .selectable = true },
    { .index = 7, .field = "Zip", .caption = 130, .sortable = true, .emptyText = " ", .selectable = true },
    { .index = 8, .field = "MemberID", .caption = 1601, .format = Number, .sortable = true },
    { .index = 9, .field = "MidName", .caption = 1610 },
    { .index = 10, .field = "Nickname", .caption = 1611 },
    { .index = 11, .field = "TelHome", .caption = 1641 },
    { .index = 12, .field = "MobilePhone", .caption = 1643 },
    { .index = 37, .field = "SpouseMobile", .caption = 2548 },
    { .index = 13, .field = "TelWork", .caption = 1642 },
    { .index = 16, .field = "Email", .caption = 1640 },
    { .index = 14, .field = "marrid", .caption = 1619 },
    { .index = 17, .field = "Gender", .caption = 1612 },
    { .index = 20, .field = "ShevetID", .caption = 1615 },
    { .index = 22, .field = "MembershipTypeID", .caption = 1654 },
    { .index = 23, .field = "BirthdayDate", .caption = 2017, .emptyText = "  -  " },
    { .index = 24, .field = "BirthdayDate", .caption = 120, .format = Date, .emptyText = "  -  " },
    { .index = 25, .field = "MarriageDate", .caption = 2018, .emptyText = "  -  " },
    { .index = 26, .field = "MarriageDate", .caption = 1663, .format = Date, .emptyText = "  -  " },
    { .index = 27, .field = "MinyanIndex", .caption = 1653 },
    { .index = 28, .field = "Parasha", .caption = 1627 },
    { .index = 15, .field = "Fax", .caption = 1644 },
    { .index = 18, .field = "FatherName", .caption = 1656 },
    { .index = 19, .field = "MotherName", .caption = 1657 },
    { .index = 29, .field = "AmotaMember", .caption = 1652 },
    { .index = 30, .field = "VIP", .caption = 1647 },
    { .index = 31, .field = "Hazan", .caption = 1648 },
    { .index = 32, .field = "DevarTora", .caption = 1650 },
    { .index = 33, .field = "KoreAftra", .caption = 1651 },
    { .index = 34, .field = "KoreTora", .caption = 1649 },
    { .index = 35, .field = "Percent", .caption = 1655, .format = Percent },
    { .index = 36, .field = "Balance", .caption = 600, .format = SignedMoney },
    { .index = 38,
        .field = Members::Roles.data(),
        .caption = 1934,
        .translated = true,
        .emptyText = "  -  ",
        .selectable = true },
};

// The ledger's movement columns that the ledger report and the personal
// statement both offer, alike in both: the amount, dates and payment, before
// the member's number ...
constexpr ColumnRow kLedgerPaymentColumns[] = {
    { .index = 4, .field = "Amount", .caption = 1810, .format = SignedMoney, .sortable = true, .selectable = true },
    { .index = 5, .field = "TransactionDate", .caption = 1809, .format = Date, .emptyText = "  -  " },
    { .index = 7, .field = "PayDate", .caption = 1807, .format = Date, .emptyText = "  -  " },
    { .index = 10,
        .field = "CheckExpirationDate",
        .caption = 1804,
        .format = Date,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 8, .field = "PaymentTypeID", .caption = 1806, .translated = true, .sortable = true, .selectable = true },
};

// ... and the proof, receipt, cheque, comment, type and bank after it.
constexpr ColumnRow kLedgerDetailColumns[] = {
    { .index = 13, .field = "Proof", .caption = 1801, .selectable = true },
    { .index = 11,
        .field = "ManualReceiptID",
        .caption = 1803,
        .format = NumericText,
        .sortable = true,
        .selectable = true },
    { .index = 9,
        .field = "CheckNumber",
        .caption = 1805,
        .format = NumericText,
        .sortable = true,
        .selectable = true },
    { .index = 6, .field = "Comment", .caption = 1808, .selectable = true },
    { .index = 3, .field = "TransactionID", .caption = 1811, .translated = true, .sortable = true, .selectable = true },
    { .index = 12, .field = "BankID", .caption = 1802, .translated = true, .sortable = true, .selectable = true },
};

// The lists one after the other, as one list.
template <std::size_t... N> constexpr std::array<ColumnRow, (N + ...)> joinedColumns(const ColumnRow (&... parts)[N])
{
    // The size is the sum of the parts' sizes, worked out by the compiler: the accountancy list is
    // 2 + 5 + 1 + 6 + 6 = 20 columns. Each place first holds a default ColumnRow with index -1,
    // and the copies below overwrite them all.
    std::array<ColumnRow, (N + ...)> joined {};
    // The next free place. The comma fold takes the parts from left to right and moves this on by
    // the size of each, so for the accountancy list the parts begin at 0, 2, 7, 8 and 14 and it
    // ends at 20. The order of the arguments is thus the order of the columns.
    std::size_t at = 0;
    ((std::copy(std::begin(parts), std::end(parts), joined.begin() + at), at += N), ...);
    // Returned by value, so the result must be kept in a constant of its own. Both uses below do
    // that at namespace level, which gives the spans in kColumns something lasting to point to.
    return joined;
}

// The ledger report's own columns: the row, the member (sortable and offered:
// the report lists many members), and the totals.
constexpr ColumnRow kAccountancyLead[] = {
    { .index = 0, .field = "AccountancyID", .caption = 1814, .format = Number, .sortable = true, .selectable = true },
    { .index = 2, .field = "MemberName", .caption = 1812, .sortable = true, .selectable = true },
};
// Stands alone, and not with the lead columns, because the member's number comes between the two
// shared lists; joined, it is the eighth column. Splitting it off also lets the personal statement
// put its own version in the same place.
constexpr ColumnRow kAccountancyMember[] = {
    { .index = 1, .field = "MemberID", .caption = 1813, .format = Number, .sortable = true, .selectable = true },
};
// The shared lists take the indexes 3 to 13 and the columns above 0 to 2, so these begin at 15. An
// index says nothing across reports: 19 is MovementDate here but AutoReceiptID in the personal
// statement, where MovementDate is 20. The opening balance (column 20) adds SignedAmount alone,
// unlike the statement's, which adds DebtsAmount too.
constexpr ColumnRow kAccountancyTail[] = {
    { .index = 18, .field = "AutoReceiptID", .caption = 2543, .sortable = true, .selectable = true },
    { .index = 19,
        .field = "MovementDate",
        .caption = 3017,
        .format = Date,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true,
        .defaultSort = true },
    { .index = 16,
        .field = "AccountancyID",
        .caption = 2012,
        .format = Number,
        .summaryKind = ReportSummaryKind::Footer,
        .summaryExpr = "Count" },
    { .index = 15,
        .field = "SignedAmount",
        .caption = 2173,
        .format = SignedMoney,
        .summaryKind = ReportSummaryKind::Footer,
        .summaryExpr = "Sum" },
    { .index = 17,
        .field = "DebtsAmount",
        .caption = 2174,
        .format = Money,
        .summaryKind = ReportSummaryKind::Footer,
        .summaryExpr = "Sum" },
    { .index = 20,
        .caption = 3022,
        .format = Money,
        .summaryKind = ReportSummaryKind::Sql,
        .summaryExpr = "Select Sum([SignedAmount]) from  [AccountancyReport]",
        .displayMode = ReportDisplayMode::BalanceBefore },
};

// The columns of the accountancy report.
constexpr auto kAccountancyColumns = joinedColumns(
    kAccountancyLead, kLedgerPaymentColumns, kAccountancyMember, kLedgerDetailColumns, kAccountancyTail);

// The personal statement's own columns: the row and its one member (neither
// sorted by nor offered), the row's balance and the statement's totals.
constexpr ColumnRow kPersonalAccountancyLead[] = {
    { .index = 0, .field = "AccountancyID", .caption = 1814, .format = Number, .selectable = true },
    { .index = 2, .field = "MemberName", .caption = 1812 },
};
// Keeps index 1 and the place it has in the ledger report, but leaves sortable and selectable
// false: with a single member the number is the same on each row, so neither sorting by it nor
// showing it would tell the reader anything.
constexpr ColumnRow kPersonalAccountancyMember[] = {
    { .index = 1, .field = "MemberID", .caption = 1813, .format = Number },
};
// Totals here add SignedAmount and DebtsAmount, so commitments count in the balance: with sums of
// 300 and -350, column 23 comes to -50. Column 23 stands before 22 on purpose of order, as
// position and not index decides the sequence. Column 25 has neither field nor title and gives a
// single blank.
constexpr ColumnRow kPersonalAccountancyTail[] = {
    { .index = 19, .field = "AutoReceiptID", .caption = 2543, .sortable = true, .selectable = true },
    { .index = 20,
        .field = "MovementDate",
        .caption = 3017,
        .format = Date,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true,
        .defaultSort = true },
    { .index = 21,
        .field = "RowBalance",
        .caption = 3148,
        .format = SignedMoney,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 23,
        .caption = 3035,
        .format = Money,
        .summaryKind = ReportSummaryKind::Footer,
        .summaryExpr = "IIF(Sum({PersonalAccountancyReport.SignedAmount}) + "
                       "Sum({PersonalAccountancyReport.DebtsAmount})>= 0, "
                       "CStr(Sum({PersonalAccountancyReport.SignedAmount}) + "
                       "Sum({PersonalAccountancyReport.DebtsAmount}), "
                       "\"###,##0.0#\"), \"(\" & "
                       "CStr(Abs(Sum({PersonalAccountancyReport.SignedAmount}) + "
                       "Sum({PersonalAccountancyReport.DebtsAmount})), "
                       "\"###,##0.0#\") & \")\")" },
    { .index = 22,
        .caption = 3022,
        .format = Money,
        .summaryKind = ReportSummaryKind::Sql,
        .summaryExpr = "Select Sum([SignedAmount]) + Sum([DebtsAmount]) from  "
                       "[PersonalAccountancyReport]",
        .displayMode = ReportDisplayMode::BalanceBefore },
    { .index = 24,
        .caption = 3055,
        .format = Money,
        .summaryKind = ReportSummaryKind::Sql,
        .summaryExpr = "Select Sum([SignedAmount]) + Sum([DebtsAmount]) from  "
                       "[PersonalAccountancyReport]",
        .displayMode = ReportDisplayMode::BalanceAtEnd },
    { .index = 25, .emptyText = " " },
};

// The columns of the personal accountancy report.
constexpr auto kPersonalAccountancyColumns = joinedColumns(kPersonalAccountancyLead, kLedgerPaymentColumns,
    kPersonalAccountancyMember, kLedgerDetailColumns, kPersonalAccountancyTail);

// The columns of the accounting summary report.
constexpr ColumnRow kAccountingSummaryColumns[] = {
    { .index = 0,
        .field = "MemberID",
        .caption = 3036,
        .format = Number,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 1, .field = "MemberID", .caption = 3023, .translated = true, .emptyText = "  -  ", .selectable = true },
    { .index = 2,
        .field = "DonatDebit",
        .caption = 3024,
        .format = SignedMoney,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 3,
        .field = "DonatPaid",
        .caption = 3025,
        .format = SignedMoney,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 4,
        .field = "DebitTax",
        .caption = 3026,
        .format = SignedMoney,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 5,
        .field = "TaxPaid",
        .caption = 3027,
        .format = SignedMoney,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 6,
        .field = "HowPaid",
        .caption = 3028,
        .format = SignedMoney,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 7,
        .field = "HowSuspend",
        .caption = 3029,
        .format = SignedMoney,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 8,
        .field = "HowDonatPaid",
        .caption = 3138,
        .format = SignedMoney,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 9, .field = "Balance", .caption = 600, .format = SignedMoney, .selectable = true },
    { .index = 24,
        .field = "TransMemberID",
        .caption = 3023,
        .sortable = true,
        .emptyText = "  -  ",
        .defaultSort = true },
    { .index = 11,
        .field = "DonatDebit",
        .caption = 3051,
        .format = SignedMoney,
        .emptyText = "  -  ",
        .summaryKind = ReportSummaryKind::Footer,
        .summaryExpr = "Sum" },
    { .index = 12,
        .field = "DebitTax",
        .caption = 3052,
        .format = SignedMoney,
        .emptyText = "  -  ",
        .summaryKind = ReportSummaryKind::Footer,
        .summaryExpr = "Sum" },
    { .index = 13,
        .field = "DonatPaid",
        .caption = 3053,
        .format = SignedMoney,
        .emptyText = "  -  ",
        .summaryKind = ReportSummaryKind::Footer,
        .summaryExpr = "Sum" },
    { .index = 14,
        .field = "TaxPaid",
        .caption = 3054,
        .format = SignedMoney,
        .emptyText = "  -  ",
        .summaryKind = ReportSummaryKind::Footer,
        .summaryExpr = "Sum" },
    { .index = 15,
        .field = "HowDonatPaid",
        .caption = 3139,
        .format = SignedMoney,
        .emptyText = "  -  ",
        .summaryKind = ReportSummaryKind::Footer,
        .summaryExpr = "Sum" },
    { .index = 16,
        .field = "HowPaid",
        .caption = 3030,
        .format = SignedMoney,
        .emptyText = "  -  ",
        .summaryKind = ReportSummaryKind::Footer,
        .summaryExpr = "Sum" },
    { .index = 17,
        .field = "HowInvested",
        .caption = 3031,
        .format = SignedMoney,
        .emptyText = "  -  ",
        .summaryKind = ReportSummaryKind::Footer,
        .summaryExpr = "Sum" },
    { .index = 18,
        .field = "HowOutcome",
        .caption = 3032,
        .format = SignedMoney,
        .emptyText = "  -  ",
        .summaryKind = ReportSummaryKind::Footer,
        .summaryExpr = "Sum" },
    { .index = 19,
        .field = "HowIncome",
        .caption = 3033,
        .format = SignedMoney,
        .emptyText = "  -  ",
        .summaryKind = ReportSummaryKind::Footer,
        .summaryExpr = "Sum" },
    { .index = 21,
        .field = "SignedBalance",
        .caption = 3035,
        .format = SignedMoney,
        .emptyText = "  -  ",
        .summaryKind = ReportSummaryKind::Footer,
        .summaryExpr = "Sum" },
    { .index = 20,
        .field = "HowRestBefore",
        .caption = 3038,
        .format = SignedMoney,
        .emptyText = "  -  ",
        .summaryKind = ReportSummaryKind::Footer,
        .summaryExpr = "Sum" },
    { .index = 22,
        .caption = 2012,
        .format = Money,
        .summaryKind = ReportSummaryKind::Footer,
        .summaryExpr = "IIF(Sum({AccountingSummaryReport.SignedBalance}) + "
                       "Sum({AccountingSummaryReport.HowRestBefore})>= 0, "
                       "CStr(Sum({AccountingSummaryReport.SignedBalance}) + "
                       "Sum({AccountingSummaryReport.HowRestBefore}), "
                       "\"###,##0.0#\"), \"(\" & "
                       "CStr(Abs(Sum({AccountingSummaryReport.SignedBalance}) + "
                       "Sum({AccountingSummaryReport.HowRestBefore})), "
                       "\"###,##0.0#\") & \")\")" },
};

// The columns of the aliya candidates report.
constexpr ColumnRow kAliaPretendersColumns[] = {
    { .index = 0, .field = "PriorityID", .caption = 2139, .format = Number, .sortable = true },
    { .index = 1, .field = "MemberID", .caption = 1601, .format = Number, .sortable = true, .selectable = true },
    { .index = 2, .field = "Family", .caption = 1606, .sortable = true, .selectable = true },
    { .index = 3, .field = "FirstName", .caption = 1608, .sortable = true, .selectable = true },
    { .index = 4, .field = "MidName", .caption = 1610, .selectable = true },
    { .index = 5, .field = "NickName", .caption = 1611, .selectable = true },
    { .index = 6, .field = "ShevetID", .caption = 107, .translated = true, .sortable = true, .selectable = true },
    { .index = 7, .field = "FatherName", .caption = 1656, .selectable = true },
    { .index = 8, .field = "MotherName", .caption = 1657, .selectable = true },
    { .index = 9, .field = "SpouseName", .caption = 2146, .selectable = true },
    { .index = 10, .field = "SpouseFatherName", .caption = 2140, .selectable = true },
    { .index = 11, .field = "Cause", .caption = 2143, .selectable = true },
    { .index = 12, .field = "AliotTillNow", .caption = 2144, .format = Number, .sortable = true, .selectable = true },
    { .index = 13, .field = "FutureAliot", .caption = 2145, .format = Number, .selectable = true },
    { .index = 21, .field = "FutureAliotRest", .caption = 2525, .format = Number, .selectable = true },
    { .index = 22,
        .field = "HowBeforeShabatotAlia",
        .caption = 2524,
        .format = Number,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true,
        .displayMode = ReportDisplayMode::NeverAsEmpty },
    { .index = 14, .field = "VIP", .caption = 1647, .translated = true, .sortable = true, .selectable = true },
    { .index = 23, .field = "FemilyHead", .caption = 1664, .translated = true, .sortable = true, .selectable = true },
    { .index = 20, .field = "Hazan", .caption = 1648, .translated = true, .sortable = true, .selectable = true },
    { .index = 19, .field = "KoreAftra", .caption = 1651, .translated = true, .sortable = true, .selectable = true },
    { .index = 18, .field = "KoreTora", .caption = 1649, .translated = true, .sortable = true, .selectable = true },
    { .index = 15, .field = "ParashaID", .caption = 711, .translated = true, .emptyText = "  -  " },
    { .index = 17, .field = "AliyaYear", .emptyText = "  -  " },
    { .index = 24,
        .field = "FutureTillShabat",
        .caption = 3122,
        .format = Number,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 25, .field = "SpouseMidName", .caption = 3279, .selectable = true },
};

// The columns of the honours report.
constexpr ColumnRow kAliyotColumns[] = {
    { .index = 1, .field = "MemberName", .caption = 707, .sortable = true, .selectable = true },
    { .index = 0, .field = "AliyotMgmtID", .caption = 706, .format = Number, .sortable = true, .selectable = true },
    { .index = 7, .field = "MemberID", .caption = 1601, .format = Number, .sortable = true, .selectable = true },
    { .index = 3, .field = "AliyaTypeID", .caption = 708, .translated = true, .sortable = true, .selectable = true },
    { .index = 2, .field = "ParashaID", .caption = 711, .translated = true, .sortable = true, .selectable = true },
    { .index = 4, .field = "AliyaYear", .caption = 709, .translated = true, .sortable = true, .selectable = true },
    { .index = 5, .field = "Comment", .caption = 710, .sortable = true, .selectable = true },
    { .index = 6, .field = "AliyaDate", .caption = 712, .format = Date, .sortable = true, .selectable = true },
    { .index = 8,
        .field = "MembershipTypeID",
        .caption = 1654,
        .translated = true,
        .sortable = true,
        .selectable = true },
    { .index = 9, .field = "AliyaDate", .caption = 2119, .translated = true, .sortable = true, .selectable = true },
};

// The columns of the yearly by portion report.
constexpr ColumnRow kYearlyParashiotColumns[] = {
    { .index = 1, .field = "FullName", .caption = 2115, .selectable = true },
    { .index = 2, .field = "Cause", .caption = 2116, .selectable = true },
    { .index = 3, .field = "EventDate", .caption = 2117, .format = Date, .emptyText = "  -  " },
    { .index = 4, .field = "EventDate", .caption = 2119, .translated = true, .emptyText = "  -  " },
    { .index = 5, .field = "EventWeekDay", .caption = 2118, .translated = true, .emptyText = "  -  " },
    { .index = 6, .field = "ParashaID", .caption = 711, .sortable = true, .emptyText = "  -  " },
};

// The columns of the events report.
constexpr ColumnRow kPersonalEventsColumns[] = {
    { .index = 3,
        .field = "EventDate",
        .caption = 2117,
        .format = Date,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 0, .field = "MemberID", .caption = 1601, .format = Number, .emptyText = "  -  " },
    { .index = 1, .field = "FullName", .caption = 2115, .sortable = true, .selectable = true },
    { .index = 2, .field = "EventDescription", .caption = 2116, .selectable = true },
    { .index = 4, .field = "EventDate", .caption = 2119, .translated = true, .emptyText = "  -  ", .selectable = true },
    { .index = 5,
        .field = "EventWeekDay",
        .caption = 2118,
        .translated = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 6, .field = "ParashaID", .emptyText = "  -  " },
    { .index = 8, .field = "Comment", .caption = 2172, .emptyText = "  -  ", .selectable = true },
    { .index = 7,
        .field = "FemilyHead",
        .caption = 1664,
        .translated = true,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 10, .field = "NickName", .caption = 1611, .sortable = true, .selectable = true },
    { .index = 9, .field = "ShevetID", .caption = 107, .translated = true, .sortable = true, .selectable = true },
};

// The columns of the greeting cards report.
constexpr ColumnRow kGreetingCardsColumns[] = {
    { .index = 1, .field = "FullName", .caption = 2115, .selectable = true },
    { .index = 3,
        .field = "EventDate",
        .caption = 2117,
        .format = Date,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 4, .field = "EventDate", .caption = 2119, .translated = true, .selectable = true },
    { .index = 5, .field = "EventWeekDay", .caption = 2118, .translated = true, .selectable = true },
    { .index = 6, .field = "BlessingString", .translated = true, .selectable = true },
};

// The columns of the portions report.
constexpr ColumnRow kParashiotColumns[] = {
    { .index = 0, .field = "RecordID" },
    { .index = 1, .field = "ParashaID", .caption = 711, .translated = true, .emptyText = "  -  ", .selectable = true },
    { .index = 2,
        .field = "ParashaDate",
        .caption = 2170,
        .translated = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 3,
        .field = "ParashaDate",
        .caption = 2171,
        .format = Date,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 5, .field = "Comment", .caption = 2172, .emptyText = "  -  ", .selectable = true },
    { .index = 4, .field = "HebYear", .emptyText = "  -  " },
};

// The columns of the festivals report.
constexpr ColumnRow kMoadimColumns[] = {
    { .index = 0, .field = "RecordID" },
    { .index = 1, .field = "MoedID", .caption = 2400, .translated = true, .emptyText = "  -  ", .selectable = true },
    { .index = 2, .field = "MoedDate", .caption = 2170, .translated = true, .emptyText = "  -  ", .selectable = true },
    { .index = 3,
        .field = "MoedDate",
        .caption = 2171,
        .format = Date,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 5, .field = "Comment", .caption = 2172, .emptyText = "  -  ", .selectable = true },
    { .index = 4, .field = "HebYear", .emptyText = "  -  " },
    { .index = 6,
        .field = "EventWeekDay",
        .caption = 2118,
        .translated = true,
        .emptyText = "  -  ",
        .selectable = true },
};

// The columns of the seats report.
constexpr ColumnRow kSeatsColumns[] = {
    { .index = 4, .field = "MemberName", .caption = 3240, .sortable = true, .emptyText = "  -  ", .selectable = true },
    { .index = 3, .field = "MemID", .caption = 500, .format = Number, .emptyText = "  -  ", .selectable = true },
    { .index = 0,
        .field = "YearID",
        .caption = 3242,
        .translated = true,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 5,
        .field = "HolidayID",
        .caption = 3243,
        .translated = true,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 1,
        .field = "MinyanID",
        .caption = 3244,
        .translated = true,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 2,
        .field = "Hall_ID",
        .caption = 3245,
        .translated = true,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 6,
        .field = Seat::RowNumber.data(),
        .caption = 3246,
        .format = Number,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 7,
        .field = Seat::RecordId.data(),
        .caption = 3251,
        .format = Number,
        .sortable = true,
        .emptyText = "  -  ",
        .selectable = true },
    { .index = 8, .field = "SeatID", .caption = 3241, .format = Number, .emptyText = "  -  ", .selectable = true },
    { .index = 9, .caption = 3258, .sortable = true, .emptyText = "  -  " },
};

// The columns of the producing receipts report.
constexpr ColumnRow kProduceReceiptsColumns[] = {
    { .index = 0, .caption = 2180, .emptyText = "  -  ", .selectable = true },
    { .index = 1, .caption = 2181, .emptyText = "  -  ", .selectable = true },
    { .index = 2, .field = "MemberName", .caption = 2182, .emptyText = "  -  ", .selectable = true },
    { .index = 3, .field = "Comment", .caption = 2183, .emptyText = "  -  ", .selectable = true },
    { .index = 4, .field = "Amount", .caption = 1810, .format = SignedMoney, .emptyText = "  -  ", .selectable = true },
    { .index = 5, .field = "ManualReceiptID", .caption = 1803, .emptyText = "  -  ", .selectable = true },
    { .index = 6, .field = "AutoReceiptID", .caption = 2543, .emptyText = "  -  ", .selectable = true },
    { .index = 7, .caption = 2184, .emptyText = "_________________", .selectable = true },
    { .index = 8, .caption = 2185, .emptyText = "  -  ", .selectable = true },
    { .index = 9, .field = "PayDate", .caption = 1807, .format = Date, .emptyText = "  -  ", .selectable = true },
    { .index = 10,
        .field = "CheckNumber",
        .caption = 1805,
        .format = NumericText,
        .sortable = true,
        .selectable = true },
    { .index = 11, .field = "AccountancyID", .caption = 1814, .format = Number, .emptyText = "  -  " },
};

// The columns of the re-printing receipts report.
constexpr ColumnRow kReprintReceiptsColumns[] = {
    { .index = 0, .caption = 2181, .emptyText = "  -  ", .selectable = true },
    { .index = 1, .caption = 2181, .emptyText = "  -  ", .selectable = true },
    { .index = 2, .field = "MemberName", .caption = 2182, .emptyText = "  -  ", .selectable = true },
    { .index = 3, .field = "Comment", .caption = 2183, .emptyText = "  -  ", .selectable = true },
    { .index = 4, .field = "Amount", .caption = 1810, .format = SignedMoney, .emptyText = "  -  ", .selectable = true },
    { .index = 5, .field = "ManualReceiptID", .caption = 1803, .emptyText = "  -  ", .selectable = true },
    { .index = 6, .field = "AutoReceiptID", .caption = 2543, .emptyText = "  -  ", .selectable = true },
    { .index = 7, .caption = 2184, .emptyText = "_________________", .selectable = true },
    { .index = 8, .caption = 2185, .emptyText = "  -  ", .selectable = true },
    { .index = 9, .field = "PayDate", .caption = 1807, .format = Date, .emptyText = "  -  ", .selectable = true },
    { .index = 10,
        .field = "CheckNumber",
        .caption = 1805,
        .format = NumericText,
        .sortable = true,
        .selectable = true },
};

// The columns of each report type, in catalog order (15 has none).
struct TypeColumns
{
    // The key under which the list is stored in the catalog. The rows need not follow the codes
    // here, since buildReportColumnCatalog looks the type up and does not count places.
    ReportType type;
    // A view that owns nothing. It accepts the plain arrays and the joined std::array alike, and
    // stays valid because the lists it points to are constants at namespace level; a list built
    // inside a function could not be used here.
    std::span<const ColumnRow> columns;
};
// The compile-time check above covers kTypeRows alone. A type without a row here simply ends up
// with an empty set of columns, and a type entered twice would get both lists one after the other,
// with the first column kept wherever an index repeats.
constexpr TypeColumns kColumns[] = {
    { ReportType::Members, kMembersColumns },
    { ReportType::MemberCards, kMemberCardsColumns },
    { ReportType::MemberSheet, kMemberSheetColumns },
    { ReportType::Stickers, kStickersColumns },
    { ReportType::Accountancy, kAccountancyColumns },
    { ReportType::PersonalAccountancy, kPersonalAccountancyColumns },
    { ReportType::AccountingSummary, kAccountingSummaryColumns },
    { ReportType::AliaPretenders, kAliaPretendersColumns },
    { ReportType::Aliyot, kAliyotColumns },
    { ReportType::YearlyParashiot, kYearlyParashiotColumns },
    { ReportType::PersonalEvents, kPersonalEventsColumns },
    { ReportType::GreetingCards, kGreetingCardsColumns },
    { ReportType::Parashiot, kParashiotColumns },
    { ReportType::Moadim, kMoadimColumns },
    { ReportType::Seats, kSeatsColumns },
    { ReportType::ProduceReceipts, kProduceReceiptsColumns },
    { ReportType::ReprintReceipts, kReprintReceiptsColumns },
};

} // namespace columnrows

} // namespace

// A plain array access without a range test, so the type must be one of the enumeration's own
// values. The reference points into a constant table and may be kept for as long as the program
// runs. ReportType::None has a row as well, at place 15, in which nothing but the type is set.
const ReportTypeRow& reportTypeRow(ReportType reportType) { return kTypeRows[reportTypeCode(reportType)]; }

} // namespace reportcatalog

// Gives the number of the UI text and not the text itself: 820 for the members report, 837 for
// reprinted receipts. The caller still has to fetch the wording in the current language.
int reportTitleText(ReportType type) { return reportcatalog::reportTypeRow(type).titleText; }

namespace reportcatalog {
} // namespace reportcatalog

// Joins up to three conditions: the source's own, the transaction types it leaves out, and men
// alone. The result has no Where in front and may be empty, so the caller must add the keyword
// itself and only when there is something to follow it. For the candidates of the week it is
// "Gender=True" without women and empty with them.
QString reportTableConf::baseWhere(bool womenIncluded) const
{
    // Conditions are collected first and joined at the end, so that no " And " can stand at the
    // beginning or the end, whichever of the three are present.
    QStringList where;
    // The text goes in as it stands, without added parentheses. Since And binds more tightly than
    // Or, a condition with Or must bring its own, as the events' "(MembershipTypeID<>2 Or
    // IsNull(MembershipTypeID))" does. Its second half is needed because Null<>2 is not true, and
    // members without a type would otherwise drop out.
    if (!sRowWhere.isEmpty())
        where << sRowWhere;
    // A null pointer means that the source leaves out no types. Otherwise the test itself is
    // handed to ledgerTypeList, which names the types it holds for, so a change in the ledger rule
    // reaches the query without a list of numbers here. In SQL a row whose TransactionID is Null
    // fails this condition too.
    if (leftOutTypes)
        where << QStringLiteral("Not TransactionID In (") + mdlDB::ledgerTypeList(leftOutTypes) + u')';
    // Both parts are needed: the source must ask for men alone, and the installation must not
    // count women in. In the type table the candidates of the week are the one source that asks;
    // the yearly candidates fill the same working table without this condition.
    if (menOnly && !womenIncluded)
        where << QStringLiteral("Gender=True");
    // One condition comes back as it is, such as "IsDeleted=0" for the ledger report, and none
    // gives an empty string. For new receipts the parts become "IsDeleted=0 And
    // ISNULL(AutoReceiptID) And Not TransactionID In (...)".
    return where.join(QStringLiteral(" And "));
}

namespace reportcatalog {

// Gives the help page of a report together with its anchor, ready to be opened. A type that names
// no page of its own gets the general page on reports, so the result is never empty.
QString reportHelpTopic(ReportType reportType)
{
    // Points into the constant table, so nothing has to be freed. The test below reads the first
    // character, and therefore a type without a page must hold an empty text here, not a null
    // pointer.
    const char* topic = reportTypeRow(reportType).helpTopic;
    // The first character is the closing zero when the text is empty, which picks the general
    // page. The members report gives "ReportMembers.htm#DocHeading"; the seats report, whose row
    // sets no topic, gives "Reporting.htm#DocHeading".
    return QString::fromLatin1(*topic ? topic : "Reporting.htm#DocHeading");
}

// Lists how many columns each report can take, for the types that have such a limit. The map is
// built anew at each call, so a caller that asks often does better to keep the result.
OrderedMap<ReportType, int> maxReportColumns()
{
    // An ordered map, so that going through the limits follows the table and with it the codes of
    // the types. No type occurs in two rows, so each add below succeeds.
    OrderedMap<ReportType, int> result;
    // A negative limit means that the type has none and is left out of the map. Zero is a real
    // limit and goes in: the greeting cards have 0, as their columns are not laid out by choice.
    for (const ReportTypeRow& row : kTypeRows)
        if (row.maxColumns >= 0)
            result.add(row.type, row.maxColumns);
    // A caller that uses value() gets 0 for a type that is absent, just as it does for the
    // greeting cards. To tell a missing limit from a limit of zero, it has to ask with contains()
    // or find().
    return result;
}

// Adds one column to a report under its index. When the index is taken, the column already there
// stays unchanged and the result is false, so this cannot be used to replace a definition.
bool addReportColumnDef(ReportColumns& columns, int columnIndex, const ReportColumnDef& def)
{
    // The place in the list is fixed by this call: columns are read back in the order in which
    // they were added, whatever their indexes. In the members report column 39 thus stands between
    // 8 and 9.
    return columns.add(columnIndex, def);
}

// Fills the catalog from the constant lists, turning each compact ColumnRow into the full
// descriptor that the rest of the program reads. Whatever the catalog held before is dropped, so
// it can be run again on the same object with the same result.
void buildReportColumnCatalog(ReportColumnCatalog& catalog)
{
    // Must come first. Adding keeps the column that is already present, so without this a second
    // run would leave old definitions in place and ignore the new ones.
    for (auto& columns : catalog)
        columns.clear();
    // Takes each type with its list by reference, so neither the views nor the rows are copied.
    // ReportType::None is not among them and keeps the empty set left by the clearing above.
    for (const auto& [type, columns] : columnrows::kColumns) {
        // The order of the rows is carried over into the catalog, and the wizard lists its sort
        // criteria and unchosen columns by it. Moving a row in a table therefore changes what the
        // user sees, even though its index stays the same.
        for (const ColumnRow& row : columns) {
            // A new descriptor for each row, so that nothing of one column is carried into the
            // next, and elements for which ColumnRow has no counterpart keep the descriptor's own
            // defaults.
            ReportColumnDef def;
            // The conversion takes one byte for one character, which suits the plain field names
            // of the tables. An empty name stays empty and is the sign of a column without a
            // field.
            def.sFieldName = QString::fromLatin1(row.field);
            // Copied without a test: -1 arrives in the catalog as -1, so whoever shows a title has
            // to treat it as none before looking up a UI text. RecordID in the portions and
            // festivals reports is such a column.
            def.lCaptionID = row.caption;
            // The field name is stored without the "Trans" prefix, and this flag travels beside
            // it. Code that reads the catalog must look at both to know which field of the working
            // table the report shows.
            def.bTranslated = row.translated;
            // The row and the descriptor share the enumeration, so the value passes over
            // unchanged. A row that names no format arrives here as Text.
            def.eFieldFormat = row.format;
            // Says that the column may be sorted by, which does not depend on whether it is
            // offered or shown.
            def.bSortable = row.sortable;
            // Spaces are kept as written, and they matter: the member sheet's single blank is a
            // different text from the empty one, and the two blanks on either side of the dash are
            // part of what is printed.
            def.sEmptyText = QString::fromLatin1(row.emptyText);
            // Rows that do not mention it arrive as false. Such columns are still in the catalog
            // and can be found by their index, which is what sorting and the totals need.
            def.bSelectable = row.selectable;
            // Goes over together with the expression below; None leaves that expression empty in
            // the tables, and any other kind comes with one.
            def.eSummaryKind = row.summaryKind;
            // Copied letter for letter, with the names of the working tables inside it. No table
            // name is put in here, so the text has to agree with the sReportTable of the report's
            // own source.
            def.sSummaryExpr = QString::fromLatin1(row.summaryExpr);
            // Kept apart from the format, because it changes which value is shown and not how a
            // number or date is written. HowBeforeShabatotAlia, for instance, is a Number with the
            // mode NeverAsEmpty.
            def.lDisplayMode = row.displayMode;
            // Not checked for being single: two rows of one report with this mark would both carry
            // it into the catalog, so the tables have to keep to one at most.
            def.bDefaultSort = row.defaultSort;
            // The answer is not looked at. If two rows of a report shared an index, the later one
            // would be missing from the catalog without any notice, which is why the indexes in
            // each table must differ. For the joined ledger lists this holds across all their
            // parts.
            addReportColumnDef(catalog[type], row.index, def);
        }
    }
}

// Gives the columns of one report from a catalog that the whole program shares. The reference
// stays valid until the program ends, and the catalog is constant, so a caller that wants to
// change columns has to work on a copy.
const ReportColumns& reportColumns(ReportType reportType)
{
    // Built at the first call, for all report types at once, and not again after that; C++ makes
    // sure that threads calling at the same moment wait for a single build. The catalog can be
    // const because the function written in place here does all the filling before the value is
    // stored.
    static const ReportColumnCatalog catalog = [] {
        // A local object that may still be changed; it becomes the constant catalog when it is
        // returned.
        ReportColumnCatalog built;
        // Uses the same function that is open to other callers, so a catalog they build for
        // themselves has the same contents as the shared one.
        buildReportColumnCatalog(built);
        // Handed over whole to the static above. No one can see the catalog half filled, since it
        // is not reachable before this.
        return built;
    }();
    // For ReportType::None this is an empty set, because no list is entered for it. A caller
    // should be ready to find no columns and not rely on a first one.
    return catalog[reportType];
}

// The name under which a report's choice of columns is known. It does not identify the type:
// producing and reprinting receipts both have "ReceiptsSel", so whatever is kept under that key is
// shared by the two.
QString reportColumnsKey(ReportType reportType) { return QString::fromLatin1(reportTypeRow(reportType).columnsKey); }

// Tells whether the user may pick the columns. Having a limit and a key is not enough: the member
// cards have room for 33 columns and the key "MemCardsSel", yet their row does not set
// columnChoice.
bool hasColumnChoice(ReportType reportType) { return reportTypeRow(reportType).columnChoice; }

// Tells which half of a receipt a column marks, the original or the copy, and None for any other
// column or report. It goes by the index and not by the title, because in the reprinting list
// columns 0 and 1 both have the UI text 2181.
ReceiptHalf receiptMarkHalf(ReportType reportType, int columnIndex)
{
    // Has to be asked first, since the indexes 0 and 1 exist in other reports with another
    // meaning: in the members report they are MemberID and Family. Testing the way the rows are
    // made covers both receipt types at once.
    if (reportTypeRow(reportType).rows != ReportRows::Receipts)
        return ReceiptHalf::None;
    // Column 0 gives Original, 1 gives Copy, and from 2 on, as for an index that does not exist,
    // the answer is None. Both receipt lists keep their two marks at these indexes, so renumbering
    // them there means changing this line too.
    return columnIndex == 0 ? ReceiptHalf::Original : columnIndex == 1 ? ReceiptHalf::Copy : ReceiptHalf::None;
}

} // namespace reportcatalog
