#include "config/reportcatalog.h"

#include "core/db/columns/members.h"
#include "core/db/columns/seat.h"

#include <QStringList>

namespace reportcatalog {

namespace {

using enum ReportRows;

// The transaction types a source leaves out, by the ledger rule.
constexpr bool isTransfer(const mdlDB::LedgerMovement& movement) { return movement.transfer; }
constexpr bool isCommitment(const mdlDB::LedgerMovement& movement) { return movement.debt != 0; }

// The joins of the sources that take a value of another row: the spouse's father's name for every
// member, the membership type of the honoured member, the seat holder's name.
constexpr const char* kJoinSpouseFather
    = "LEFT JOIN [Select FatherName as SpouseFatherName,MemberID as SpouseMemberID  From Members]. AS T "
      " ON Members.SpouseID = T.SpouseMemberID";
constexpr const char* kJoinHonouredMembership
    = "LEFT JOIN [Select MembershipTypeID, MemberId  From Members]. AS M  ON AliyotMgmt.MemberID = M.MemberID";
constexpr const char* kJoinSeatHolder
    = "LEFT JOIN [Select Family, firstName, MemberId  From Members]. AS M  ON Seat.MemID = M.MemberID";

// One row per report type, in the order of the codes.
constexpr ReportTypeRow kTypeRows[kReportTypeCount] = {
    { .type = ReportType::Members,
        .design = "dsrGenericReport",
        .rows = Copied,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "MembersSel",
        .helpTopic = "ReportMembers.htm#DocHeading",
        .spreadsheet = true,
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::Members,
        .defaultFilter = DefaultFilter::CurrentMembers,
        .fill = { .memberColumns = true, .spouseContacts = true, .nicknameForBlank = true },
        .source = { .sourceTable = "Members",
            .reportTable = "MembersReport",
            .keyField = "MemberID",
            .joinClause = kJoinSpouseFather,
            .joinSelectField = "T.SpouseFatherName" } },
    { .type = ReportType::MemberCards,
        .design = "dsrMemberCardsReport",
        .rows = Copied,
        .maxColumns = 33,
        .columnsKey = "MemCardsSel",
        .helpTopic = "ReportMemCard.htm#DocHeading",
        .skipsTitleSteps = true,
        .fixedPageOptions = true,
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::Members,
        .defaultFilter = DefaultFilter::CurrentMembers,
        .fill = { .memberColumns = true, .nicknameForBlank = true },
        .style = { .fixedColumns = true, .greyColumnTitles = false },
        .source = { .sourceTable = "Members", .reportTable = "MemberCardsReport", .keyField = "MemberID" } },
    { .type = ReportType::MemberSheet,
        .design = "dsrMemberDetailsSheet",
        .rows = MemberSheet,
        .maxColumns = 41,
        .columnsKey = "MemDetSel",
        .helpTopic = "ReportMemDetSheet.htm#DocHeading",
        .skipsTitleSteps = true,
        .fixedPageOptions = true,
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::MemberSheet,
        .emptyForm = true,
        .compose = { .sheetCaptions = true },
        .style = { .fixedColumns = true, .fontStep = -3 },
        // The sheet's working table holds the members' values as texts, not the coded columns the
        // member filter tests: the filter chooses the members in the source query, as the list does.
        .source = { .sourceTable = "Members",
            .reportTable = "memberDetailsSheetWithDataReport",
            .keyField = "MemberID",
            .alwaysRebuild = true,
            .noSelectionFormula = true,
            .filterInSourceSql = true } },
    { .type = ReportType::Stickers,
        .design = "dsrStickersReport",
        .rows = Copied,
        .columnChoice = true,
        .maxColumns = 8,
        .columnsKey = "StickersSel",
        .helpTopic = "ReportSteekers.htm#DocHeading",
        .fixedPageOptions = true,
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::Members,
        .optionsDialog = ReportOptionsDialog::LabelSheet,
        .defaultFilter = DefaultFilter::CurrentMembers,
        .compose = { .labelTexts = true },
        .fill = { .memberColumns = true, .spouseContacts = true },
        .style = { .labelSheet = true, .fontStep = -2, .groupFlip = true },
        .source = { .sourceTable = "Members", .reportTable = "StickersReport", .keyField = "MemberID" } },
    { .type = ReportType::Accountancy,
        .design = "dsrGenericReport",
        .rows = Copied,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "AccountancySel",
        .helpTopic = "ReportAccounting.htm#DocHeading",
        .spreadsheet = true,
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::Ledger,
        .fill = { .ledger = true },
        .source = { .sourceTable = "Accountancy",
            .reportTable = "AccountancyReport",
            .keyField = "AccountancyID",
            .baseWhere = "IsDeleted=0" } },
    { .type = ReportType::PersonalAccountancy,
        .design = "dsrPersonalAccountancyReport",
        .rows = Copied,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "PersAccountancySel",
        .helpTopic = "ReportPersonalAccounting.htm#DocHeading",
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::PersonalStatement,
        .optionsDialog = ReportOptionsDialog::PersonalStatement,
        .defaultFilter = DefaultFilter::MemberRows,
        .memberStatement = true,
        .fill = { .ledger = true },
        .style = { .centredGroupTitles = true, .plainTotalsFrameInGrey = true },
        .source = { .sourceTable = "Accountancy",
            .reportTable = "PersonalAccountancyReport",
            .keyField = "AccountancyID",
            .baseWhere = "IsDeleted=0",
            .leftOutTypes = isTransfer } },
    { .type = ReportType::AccountingSummary,
        .design = "dsrAccountingSummaryReport",
        .rows = AccountingSummary,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "AccSumSel",
        .helpTopic = "AccountingSummary.htm#DocHeading",
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::AccountingSummary,
        .optionsDialog = ReportOptionsDialog::AccountingSummary,
        .defaultFilter = DefaultFilter::CivilYear,
        .compose = { .extraTitles = { 3023, 3133, 1810 }, .periodTotals = true },
        .fill = { .progressSteps = 10 },
        .style = { .extraDividers = 3 },
        .source = { .sourceTable = "Accountancy",
            .reportTable = "AccountingSummaryReport",
            .keyField = "ID",
            .baseWhere = "IsDeleted=0",
            .alwaysRebuild = true,
            .noSelectionFormula = true,
            .filterInSourceSql = true } },
    { .type = ReportType::AliaPretenders,
        .design = "dsrGenericReport",
        .rows = Candidates,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "AliaPretSel",
        .helpTopic = "ReportAlyiotPretend.htm#DocHeading",
        .spreadsheet = true,
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::Candidates,
        .sortRule = ReportSortRule::ThenPriority,
        .descendingSort = true,
        .defaultFilter = DefaultFilter::WeeksPortion,
        .candidates = CandidatesList::Week,
        .compose = { .memorialStar = true },
        .source = { .sourceTable = "Members",
            .reportTable = "AliaPretendersReport",
            .keyField = "RecordID",
            .menOnly = true,
            .alwaysRebuild = true,
            .noSelectionFormula = true } },
    { .type = ReportType::Aliyot,
        .design = "dsrGenericReport",
        .rows = Copied,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "AliotSel",
        .helpTopic = "ReportAlyiot.htm#DocHeading",
        .spreadsheet = true,
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::Honours,
        .source = { .sourceTable = "AliyotMgmt",
            .reportTable = "AliyotMgmtReport",
            .keyField = "AliyotMgmtID",
            .selectClause = "Select AliyotMgmt.* ",
            .joinClause = kJoinHonouredMembership,
            .joinSelectField = " M.MembershipTypeID " } },
    { .type = ReportType::YearlyParashiot,
        .design = "dsrYearlyParashiot",
        .rows = Candidates,
        .maxColumns = 2,
        .columnsKey = "YearlyParashiotSel",
        .helpTopic = "ReportYearlyEvents.htm#DocHeading",
        .fixedPageOptions = true,
        .fixedSortOrder = true,
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::YearlyPortions,
        .defaultFilter = DefaultFilter::HebrewYearPortions,
        .candidates = CandidatesList::Year,
        .fill = { .progressSteps = 393 },
        .style = { .fixedColumns = true, .groupFlip = true },
        .source = { .sourceTable = "Members",
            .reportTable = "AliaPretendersReport",
            .keyField = "RecordID",
            .alwaysRebuild = true } },
    { .type = ReportType::PersonalEvents,
        .design = "dsrGenericReport",
        .rows = PersonalEvents,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "PersEvSel",
        .helpTopic = "ReportEvents.htm#DocHeading",
        .spreadsheet = true,
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::PersonalEvents,
        .defaultFilter = DefaultFilter::WeeksEvents,
        .fill = { .stepsPerRow = 2 },
        .source = { .sourceTable = "Members",
            .reportTable = "PersonalEventsReport",
            .keyField = "MemberID",
            .baseWhere = "MembershipTypeID<>2" } },
    { .type = ReportType::GreetingCards,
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
        .source = { .sourceTable = "Members",
            .reportTable = "PersonalEventsReport",
            .keyField = "MemberID",
            .baseWhere = "MembershipTypeID<>2" } },
    { .type = ReportType::Parashiot,
        .design = "dsrGenericReport",
        .rows = Portions,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "ParashiotSel",
        .helpTopic = "ReportParashiot.htm#DocHeading",
        .spreadsheet = true,
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::PortionDates,
        .defaultFilter = DefaultFilter::HebrewYear,
        .fill = { .progressSteps = 63 },
        .source = { .reportTable = "ParashiotReport",
            .keyField = "RecordID",
            .alwaysRebuild = true,
            .noSelectionFormula = true } },
    { .type = ReportType::Moadim,
        .design = "dsrGenericReport",
        .rows = Festivals,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "MoadimSel",
        .helpTopic = "ReportMoadim.htm#DocHeading",
        .spreadsheet = true,
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::PortionDates,
        .defaultFilter = DefaultFilter::HebrewYear,
        .fill = { .progressSteps = 393 },
        .source = { .reportTable = "MoadimReport",
            .keyField = "RecordID",
            .alwaysRebuild = true,
            .noSelectionFormula = true } },
    { .type = ReportType::Seats,
        .design = "dsrGenericReport",
        .rows = Copied,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "SeatsSel",
        .spreadsheet = true,
        .offeredByWizard = true,
        .filterDialog = ReportFilterDialog::Seats,
        .sortRule = ReportSortRule::ThenRowAndSeat,
        .source = { .sourceTable = "Seat",
            .reportTable = "SeatReport",
            .keyField = Seat::RecordId.data(),
            .joinClause = kJoinSeatHolder,
            .joinSelectField = "(M.Family + ' ' +  M.firstName) As MemberName" } },
    { .type = ReportType::None },
    { .type = ReportType::ProduceReceipts,
        .rows = Receipts,
        .columnChoice = true,
        .maxColumns = 11,
        .columnsKey = "ReceiptsSel",
        .helpTopic = "Receipts.htm#DocHeading",
        .defaultFilter = DefaultFilter::ReceiptsToProduce,
        .style = { .fixedColumns = true, .receiptAlignment = true },
        .source = { .sourceTable = "Accountancy",
            .reportTable = "Accountancy",
            .keyField = "AccountancyID",
            .baseWhere = "IsDeleted=0 And ISNULL(AutoReceiptID)",
            .leftOutTypes = isCommitment,
            .alwaysRebuild = true,
            .workingTable = false } },
    { .type = ReportType::ReprintReceipts,
        .rows = Receipts,
        .columnChoice = true,
        .maxColumns = 11,
        .columnsKey = "ReceiptsSel",
        .helpTopic = "Receipts.htm#DocHeading",
        .defaultFilter = DefaultFilter::IssuedReceipts,
        .style = { .fixedColumns = true, .receiptAlignment = true },
        .source = { .sourceTable = "Accountancy",
            .reportTable = "Accountancy",
            .keyField = "AccountancyID",
            .baseWhere = "Not ISNULL(AutoReceiptID)",
            .leftOutTypes = isCommitment,
            .alwaysRebuild = true,
            .workingTable = false } },
};

constexpr bool rowsInCodeOrder()
{
    for (ReportType type : kAllReportTypes)
        if (kTypeRows[reportTypeCode(type)].type != type)
            return false;
    return true;
}
static_assert(rowsInCodeOrder(), "the row of each report type stands at its code");

// One row of the column catalog, in the order of the descriptor's elements that vary.
struct ColumnRow
{
    ReportType type;
    int index;
    const char* field;
    int caption;
    bool translated;
    int format;
    bool sortable;
    const char* emptyText;
    bool selectable;
    int summaryKind;
    const char* summaryExpr;
    int displayMode;
    bool defaultSort;
};

namespace columnrows {

using enum ReportType;

const ColumnRow kColumns[] = {
    // members: 41 columns
    { Members, 0, "MemberID", 1601, false, 4, true, "", true, 0, "", 0, false },
    { Members, 1, "Family", 1607, false, 0, true, "", true, 0, "", 0, false },
    { Members, 2, "FirstName", 1608, false, 0, true, "", true, 0, "", 0, false },
    { Members, 3, "MidName", 1610, false, 0, true, "", true, 0, "", 0, false },
    { Members, 4, "Nickname", 1611, false, 0, true, "", true, 0, "", 0, false },
    { Members, 5, "City", 128, false, 0, true, "", true, 0, "", 0, false },
    { Members, 6, "Address", 127, false, 0, true, "", true, 0, "", 0, false },
    { Members, 7, "Zip", 130, false, 0, true, "", true, 0, "", 0, false },
    { Members, 8, "Country", 129, false, 0, true, "", true, 0, "", 0, false },
    { Members, 39, "ID", 1609, false, 0, true, "", true, 0, "", 0, false },
    { Members, 9, "TelHome", 1641, false, 0, false, "", true, 0, "", 0, false },
    { Members, 10, "MobilePhone", 1643, false, 0, false, "", true, 0, "", 0, false },
    { Members, 36, "SpouseMobile", 2548, false, 0, false, "", true, 0, "", 0, false },
    { Members, 37, "SpouseEmail", 3135, false, 0, false, "", true, 0, "", 0, false },
    { Members, 41, "SpouseFatherName", 3180, false, 0, false, "", true, 0, "", 0, false },
    { Members, 11, "TelWork", 1642, false, 0, false, "", true, 0, "", 0, false },
    { Members, 14, "Email", 1640, false, 0, true, "", true, 0, "", 0, false },
    { Members, 12, "marrid", 1619, true, 0, true, "", true, 0, "", 0, false },
    { Members, 15, "Gender", 1612, true, 0, true, "", true, 0, "", 0, false },
    { Members, 19, "ShevetID", 1615, true, 0, true, "", true, 0, "", 0, false },
    { Members, 21, "MembershipTypeID", 1654, true, 0, true, "", true, 0, "", 0, false },
    { Members, 22, "BirthdayDate", 2017, true, 0, true, "  -  ", true, 0, "", 0, false },
    { Members, 23, "BirthdayDate", 120, false, 1, true, "  -  ", true, 0, "", 0, false },
    { Members, 24, "MarriageDate", 2018, true, 0, true, "  -  ", true, 0, "", 0, false },
    { Members, 25, "MarriageDate", 1663, false, 1, true, "  -  ", true, 0, "", 0, false },
    { Members, 26, "MinyanIndex", 1653, true, 0, true, "", true, 0, "", 0, false },
    { Members, 27, "Parasha", 1627, true, 0, true, "", true, 0, "", 0, false },
    { Members, 13, "Fax", 1644, false, 0, false, "", true, 0, "", 0, false },
    { Members, 16, "FatherName", 1656, false, 0, false, "", true, 0, "", 0, false },
    { Members, 17, "MotherName", 1657, false, 0, false, "", true, 0, "", 0, false },
    { Members, 18, "SpouseID", 1662, true, 0, false, "", true, 0, "", 1, false },
    { Members, 28, "AmotaMember", 1652, true, 0, true, "", true, 0, "", 0, false },
    { Members, 29, "VIP", 1647, true, 0, true, "", true, 0, "", 0, false },
    { Members, 30, "Hazan", 1648, true, 0, true, "", true, 0, "", 0, false },
    { Members, 31, "DevarTora", 1650, true, 0, true, "", true, 0, "", 0, false },
    { Members, 32, "KoreAftra", 1651, true, 0, true, "", true, 0, "", 0, false },
    { Members, 33, "KoreTora", 1649, true, 0, true, "", true, 0, "", 0, false },
    { Members, 40, Members::Roles.data(), 1934, true, 0, false, "  -  ", true, 0, "", 0, false },
    { Members, 34, "Percent", 1655, false, 5, true, "", true, 0, "", 0, false },
    { Members, 35, "Balance", 600, false, 2, false, "", true, 2, "Sum", 0, false },
    { Members, 38, "MemberID", 2012, false, 4, false, "", false, 2, "Count", 0, false },
    // member cards: 33 columns
    { MemberCards, 0, "MemberID", 1601, false, 4, true, "  -  ", true, 0, "", 0, false },
    { MemberCards, 1, "Family", 1607, false, 0, true, "  -  ", true, 0, "", 0, false },
    { MemberCards, 2, "FirstName", 1608, false, 0, true, "  -  ", true, 0, "", 0, false },
    { MemberCards, 3, "MidName", 1610, false, 0, true, "  -  ", true, 0, "", 0, false },
    { MemberCards, 4, "Nickname", 1611, false, 0, true, "  -  ", true, 0, "", 0, false },
    { MemberCards, 5, "ShevetID", 1615, true, 0, true, "  -  ", true, 0, "", 0, false },
    { MemberCards, 6, "FatherName", 1656, false, 0, false, "  -  ", true, 0, "", 0, false },
    { MemberCards, 7, "MotherName", 1657, false, 0, false, "  -  ", true, 0, "", 0, false },
    { MemberCards, 8, "Gender", 1612, true, 0, true, "  -  ", true, 0, "", 0, false },
    { MemberCards, 9, "marrid", 1619, true, 0, true, "  -  ", true, 0, "", 0, false },
    { MemberCards, 10, "FemilyHead", 1664, true, 0, true, "  -  ", true, 0, "", 0, false },
    { MemberCards, 12, "Parasha", 1627, true, 0, true, "  -  ", true, 0, "", 0, false },
    { MemberCards, 13, "BirthdayDate", 1626, true, 0, true, "  -  ", true, 0, "", 0, false },
    { MemberCards, 15, "Address", 127, false, 0, true, "  -  ", true, 0, "", 0, false },
    { MemberCards, 14, "City", 128, false, 0, true, "  -  ", true, 0, "", 0, false },
    { MemberCards, 16, "Zip", 130, false, 0, true, "  -  ", true, 0, "", 0, false },
    { MemberCards, 18, "TelHome", 1641, false, 0, false, "  -  ", true, 0, "", 0, false },
    { MemberCards, 19, "MobilePhone", 1643, false, 0, false, "  -  ", true, 0, "", 0, false },
    { MemberCards, 21, "Fax", 1644, false, 0, false, "  -  ", true, 0, "", 0, false },
    { MemberCards, 20, "TelWork", 1642, false, 0, false, "  -  ", true, 0, "", 0, false },
    { MemberCards, 22, "Email", 1640, false, 0, true, "  -  ", true, 0, "", 0, false },
    { MemberCards, 23, "SpouseID", 1662, true, 0, false, "  -  ", true, 0, "", 0, false },
    { MemberCards, 24, "MarriageDate", 1663, true, 0, true, "  -  ", true, 0, "", 0, false },
    { MemberCards, 26, "AmotaMember", 1652, true, 0, true, "  -  ", true, 0, "", 0, false },
    { MemberCards, 27, "VIP", 1647, true, 0, true, "  -  ", true, 0, "", 0, false },
    { MemberCards, 28, "Hazan", 1648, true, 0, true, "  -  ", true, 0, "", 0, false },
    { MemberCards, 29, "DevarTora", 1650, true, 0, true, "  -  ", true, 0, "", 0, false },
    { MemberCards, 30, "KoreAftra", 1651, true, 0, true, "  -  ", true, 0, "", 0, false },
    { MemberCards, 31, "KoreTora", 1649, true, 0, true, "  -  ", true, 0, "", 0, false },
    { MemberCards, 33, Members::Roles.data(), 1934, true, 0, false, "  -  ", true, 0, "", 0, false },
    { MemberCards, 25, "MinyanIndex", 1653, true, 0, true, "  -  ", true, 0, "", 0, false },
    { MemberCards, 11, "MembershipTypeID", 1654, true, 0, true, "  -  ", true, 0, "", 0, false },
    { MemberCards, 32, "BlessedList", 1665, false, 0, false, "  -  ", true, 0, "", 0, false },
    // member sheet: 43 columns
    { MemberSheet, 0, "MemberID", 1601, false, 4, true, "  -  ", false, 0, "", 0, false },
    { MemberSheet, 1, "Family", 1607, false, 0, true, " ", true, 0, "", 0, false },
    { MemberSheet, 2, "ShevetID", 1615, true, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 3, "FirstName", 1608, false, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 4, "MidName", 1610, false, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 5, "Nickname", 1611, false, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 6, "Gender", 1612, true, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 8, "marrid", 1619, true, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 7, "ID", 1609, false, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 9, "BirthdayDate", 120, false, 1, false, " ", true, 0, "", 0, false },
    { MemberSheet, 10, "Parasha", 1627, true, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 11, "MobilePhone", 1643, false, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 13, "Email", 1640, false, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 12, "TelWork", 1642, false, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 14, "FatherName", 1656, false, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 15, "MotherName", 1657, false, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 16, "SpFirstName", 1608, false, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 17, "SpMidName", 1610, false, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 18, "SpNickName", 1611, false, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 19, "SpID", 1609, false, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 20, "SpBirthdayDate", 120, false, 1, false, " ", true, 0, "", 0, false },
    { MemberSheet, 21, "TransSpParasha", 1627, false, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 22, "SpMobilePhone", 1643, false, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 23, "SpEmail", 1640, false, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 24, "SpTelWork", 1642, false, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 25, "SpFatherName", 1656, false, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 26, "SpMotherName", 1657, false, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 27, "Address", 127, false, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 28, "City", 128, false, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 29, "Country", 129, false, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 30, "Zip", 130, false, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 31, "TelHome", 1641, false, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 32, "MarriageDate", 1663, false, 1, false, " ", true, 0, "", 0, false },
    { MemberSheet, 33, "Hazan", 1648, true, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 34, "DevarTora", 1650, true, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 35, "KoreAftra", 1651, true, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 36, "KoreTora", 1649, true, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 37, "AmotaMember", 1652, true, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 38, "VIP", 1647, true, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 49, Members::Roles.data(), 1934, false, 0, false, "  -  ", true, 0, "", 0, false },
    { MemberSheet, 39, "BirthdayDate", 2017, true, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 40, "MarriageDate", 2018, true, 0, false, " ", true, 0, "", 0, false },
    { MemberSheet, 41, "SpBirthdayDate", 2017, true, 0, false, " ", true, 0, "", 0, false },
    // labels: 38 columns
    { Stickers, 0, "", 2550, false, 0, false, " ", true, 0, "", 0, false },
    { Stickers, 1, "Family", 1607, false, 0, true, " ", true, 0, "", 0, false },
    { Stickers, 2, "FirstName", 1608, false, 0, true, " ", true, 0, "", 0, false },
    { Stickers, 3, "SpouseID", 1662, true, 0, true, "", true, 0, "", 1, false },
    { Stickers, 4, "Address", 127, false, 0, true, " ", true, 0, "", 0, false },
    { Stickers, 5, "City", 128, false, 0, true, " ", true, 0, "", 0, false },
    { Stickers, 6, "Country", 129, false, 0, true, " ", true, 0, "", 0, false },
    { Stickers, 7, "Zip", 130, false, 0, true, " ", true, 0, "", 0, false },
    { Stickers, 8, "MemberID", 1601, false, 4, true, "", false, 0, "", 0, false },
    { Stickers, 9, "MidName", 1610, false, 0, false, "", false, 0, "", 0, false },
    { Stickers, 10, "Nickname", 1611, false, 0, false, "", false, 0, "", 0, false },
    { Stickers, 11, "TelHome", 1641, false, 0, false, "", false, 0, "", 0, false },
    { Stickers, 12, "MobilePhone", 1643, false, 0, false, "", false, 0, "", 0, false },
    { Stickers, 37, "SpouseMobile", 2548, false, 0, false, "", false, 0, "", 0, false },
    { Stickers, 13, "TelWork", 1642, false, 0, false, "", false, 0, "", 0, false },
    { Stickers, 16, "Email", 1640, false, 0, false, "", false, 0, "", 0, false },
    { Stickers, 14, "marrid", 1619, false, 0, false, "", false, 0, "", 0, false },
    { Stickers, 17, "Gender", 1612, false, 0, false, "", false, 0, "", 0, false },
    { Stickers, 20, "ShevetID", 1615, false, 0, false, "", false, 0, "", 0, false },
    { Stickers, 22, "MembershipTypeID", 1654, false, 0, false, "", false, 0, "", 0, false },
    { Stickers, 23, "BirthdayDate", 2017, false, 0, false, "  -  ", false, 0, "", 0, false },
    { Stickers, 24, "BirthdayDate", 120, false, 1, false, "  -  ", false, 0, "", 0, false },
    { Stickers, 25, "MarriageDate", 2018, false, 0, false, "  -  ", false, 0, "", 0, false },
    { Stickers, 26, "MarriageDate", 1663, false, 1, false, "  -  ", false, 0, "", 0, false },
    { Stickers, 27, "MinyanIndex", 1653, false, 0, false, "", false, 0, "", 0, false },
    { Stickers, 28, "Parasha", 1627, false, 0, false, "", false, 0, "", 0, false },
    { Stickers, 15, "Fax", 1644, false, 0, false, "", false, 0, "", 0, false },
    { Stickers, 18, "FatherName", 1656, false, 0, false, "", false, 0, "", 0, false },
    { Stickers, 19, "MotherName", 1657, false, 0, false, "", false, 0, "", 0, false },
    { Stickers, 29, "AmotaMember", 1652, false, 0, false, "", false, 0, "", 0, false },
    { Stickers, 30, "VIP", 1647, false, 0, false, "", false, 0, "", 0, false },
    { Stickers, 31, "Hazan", 1648, false, 0, false, "", false, 0, "", 0, false },
    { Stickers, 32, "DevarTora", 1650, false, 0, false, "", false, 0, "", 0, false },
    { Stickers, 33, "KoreAftra", 1651, false, 0, false, "", false, 0, "", 0, false },
    { Stickers, 34, "KoreTora", 1649, false, 0, false, "", false, 0, "", 0, false },
    { Stickers, 35, "Percent", 1655, false, 5, false, "", false, 0, "", 0, false },
    { Stickers, 36, "Balance", 600, false, 2, false, "", false, 0, "", 0, false },
    { Stickers, 38, Members::Roles.data(), 1934, true, 0, false, "  -  ", true, 0, "", 0, false },
    // accountancy: 20 columns
    { Accountancy, 0, "AccountancyID", 1814, false, 4, true, "", true, 0, "", 0, false },
    { Accountancy, 2, "MemberName", 1812, false, 0, true, "", true, 0, "", 0, false },
    { Accountancy, 4, "Amount", 1810, false, 2, true, "", true, 0, "", 0, false },
    { Accountancy, 5, "TransactionDate", 1809, false, 1, false, "  -  ", false, 0, "", 0, false },
    { Accountancy, 7, "PayDate", 1807, false, 1, false, "  -  ", false, 0, "", 0, false },
    { Accountancy, 10, "CheckExpirationDate", 1804, false, 1, true, "  -  ", true, 0, "", 0, false },
    { Accountancy, 8, "PaymentTypeID", 1806, true, 0, true, "", true, 0, "", 0, false },
    { Accountancy, 1, "MemberID", 1813, false, 4, true, "", true, 0, "", 0, false },
    { Accountancy, 13, "Proof", 1801, false, 0, false, "", true, 0, "", 0, false },
    { Accountancy, 11, "ManualReceiptID", 1803, false, 11, true, "", true, 0, "", 0, false },
    { Accountancy, 9, "CheckNumber", 1805, false, 11, true, "", true, 0, "", 0, false },
    { Accountancy, 6, "Comment", 1808, false, 0, false, "", true, 0, "", 0, false },
    { Accountancy, 3, "TransactionID", 1811, true, 0, true, "", true, 0, "", 0, false },
    { Accountancy, 12, "BankID", 1802, true, 0, true, "", true, 0, "", 0, false },
    { Accountancy, 18, "AutoReceiptID", 2543, false, 0, true, "", true, 0, "", 0, false },
    { Accountancy, 19, "MovementDate", 3017, false, 1, true, "  -  ", true, 0, "", 0, true },
    { Accountancy, 16, "AccountancyID", 2012, false, 4, false, "", false, 2, "Count", 0, false },
    { Accountancy, 15, "SignedAmount", 2173, false, 2, false, "", false, 2, "Sum", 0, false },
    { Accountancy, 17, "DebtsAmount", 2174, false, 3, false, "", false, 2, "Sum", 0, false },
    { Accountancy, 20, "", 3022, false, 3, false, "", false, 4, "Select Sum([SignedAmount]) from  [AccountancyReport]",
        3, false },
    // personal accountancy: 21 columns
    { PersonalAccountancy, 0, "AccountancyID", 1814, false, 4, false, "", true, 0, "", 0, false },
    { PersonalAccountancy, 2, "MemberName", 1812, false, 0, false, "", false, 0, "", 0, false },
    { PersonalAccountancy, 4, "Amount", 1810, false, 2, true, "", true, 0, "", 0, false },
    { PersonalAccountancy, 5, "TransactionDate", 1809, false, 1, false, "  -  ", false, 0, "", 0, false },
    { PersonalAccountancy, 7, "PayDate", 1807, false, 1, false, "  -  ", false, 0, "", 0, false },
    { PersonalAccountancy, 10, "CheckExpirationDate", 1804, false, 1, true, "  -  ", true, 0, "", 0, false },
    { PersonalAccountancy, 8, "PaymentTypeID", 1806, true, 0, true, "", true, 0, "", 0, false },
    { PersonalAccountancy, 1, "MemberID", 1813, false, 4, false, "", false, 0, "", 0, false },
    { PersonalAccountancy, 13, "Proof", 1801, false, 0, false, "", true, 0, "", 0, false },
    { PersonalAccountancy, 11, "ManualReceiptID", 1803, false, 11, true, "", true, 0, "", 0, false },
    { PersonalAccountancy, 9, "CheckNumber", 1805, false, 11, true, "", true, 0, "", 0, false },
    { PersonalAccountancy, 6, "Comment", 1808, false, 0, false, "", true, 0, "", 0, false },
    { PersonalAccountancy, 3, "TransactionID", 1811, true, 0, true, "", true, 0, "", 0, false },
    { PersonalAccountancy, 12, "BankID", 1802, true, 0, true, "", true, 0, "", 0, false },
    { PersonalAccountancy, 19, "AutoReceiptID", 2543, false, 0, true, "", true, 0, "", 0, false },
    { PersonalAccountancy, 20, "MovementDate", 3017, false, 1, true, "  -  ", true, 0, "", 0, true },
    { PersonalAccountancy, 21, "RowBalance", 3148, false, 2, false, "  -  ", true, 0, "", 0, false },
    { PersonalAccountancy, 23, "", 3035, false, 3, false, "", false, 2,
        "IIF(Sum({PersonalAccountancyReport.SignedAmount}) + Sum({PersonalAccountancyReport.DebtsAmount})>= 0, "
        "CStr(Sum({PersonalAccountancyReport.SignedAmount}) + Sum({PersonalAccountancyReport.DebtsAmount}), "
        "\"###,##0.0#\"), \"(\" & "
        "CStr(Abs(Sum({PersonalAccountancyReport.SignedAmount}) + Sum({PersonalAccountancyReport.DebtsAmount})), "
        "\"###,##0.0#\") & \")\")",
        0, false },
    { PersonalAccountancy, 22, "", 3022, false, 3, false, "", false, 4,
        "Select Sum([SignedAmount]) + Sum([DebtsAmount]) from  [PersonalAccountancyReport]", 3, false },
    { PersonalAccountancy, 24, "", 3055, false, 3, false, "", false, 4,
        "Select Sum([SignedAmount]) + Sum([DebtsAmount]) from  [PersonalAccountancyReport]", 4, false },
    { PersonalAccountancy, 25, "", -1, false, 0, false, " ", false, 0, "", 0, false },
    // accounting summary: 23 columns
    { AccountingSummary, 0, "MemberID", 3036, false, 4, true, "  -  ", true, 0, "", 0, false },
    { AccountingSummary, 1, "MemberID", 3023, true, 0, false, "  -  ", true, 0, "", 0, false },
    { AccountingSummary, 2, "DonatDebit", 3024, false, 2, false, "  -  ", true, 0, "", 0, false },
    { AccountingSummary, 3, "DonatPaid", 3025, false, 2, false, "  -  ", true, 0, "", 0, false },
    { AccountingSummary, 4, "DebitTax", 3026, false, 2, false, "  -  ", true, 0, "", 0, false },
    { AccountingSummary, 5, "TaxPaid", 3027, false, 2, false, "  -  ", true, 0, "", 0, false },
    { AccountingSummary, 6, "HowPaid", 3028, false, 2, false, "  -  ", true, 0, "", 0, false },
    { AccountingSummary, 7, "HowSuspend", 3029, false, 2, false, "  -  ", true, 0, "", 0, false },
    { AccountingSummary, 8, "HowDonatPaid", 3138, false, 2, false, "  -  ", true, 0, "", 0, false },
    { AccountingSummary, 9, "Balance", 600, false, 2, false, "", true, 0, "", 0, false },
    { AccountingSummary, 24, "TransMemberID", 3023, false, 0, true, "  -  ", false, 0, "", 0, true },
    { AccountingSummary, 11, "DonatDebit", 3051, false, 2, false, "  -  ", false, 2, "Sum", 0, false },
    { AccountingSummary, 12, "DebitTax", 3052, false, 2, false, "  -  ", false, 2, "Sum", 0, false },
    { AccountingSummary, 13, "DonatPaid", 3053, false, 2, false, "  -  ", false, 2, "Sum", 0, false },
    { AccountingSummary, 14, "TaxPaid", 3054, false, 2, false, "  -  ", false, 2, "Sum", 0, false },
    { AccountingSummary, 15, "HowDonatPaid", 3139, false, 2, false, "  -  ", false, 2, "Sum", 0, false },
    { AccountingSummary, 16, "HowPaid", 3030, false, 2, false, "  -  ", false, 2, "Sum", 0, false },
    { AccountingSummary, 17, "HowInvested", 3031, false, 2, false, "  -  ", false, 2, "Sum", 0, false },
    { AccountingSummary, 18, "HowOutcome", 3032, false, 2, false, "  -  ", false, 2, "Sum", 0, false },
    { AccountingSummary, 19, "HowIncome", 3033, false, 2, false, "  -  ", false, 2, "Sum", 0, false },
    { AccountingSummary, 21, "SignedBalance", 3035, false, 2, false, "  -  ", false, 2, "Sum", 0, false },
    { AccountingSummary, 20, "HowRestBefore", 3038, false, 2, false, "  -  ", false, 2, "Sum", 0, false },
    { AccountingSummary, 22, "", 2012, false, 3, false, "", false, 2,
        "IIF(Sum({AccountingSummaryReport.SignedBalance}) + Sum({AccountingSummaryReport.HowRestBefore})>= 0, "
        "CStr(Sum({AccountingSummaryReport.SignedBalance}) + Sum({AccountingSummaryReport.HowRestBefore}), "
        "\"###,##0.0#\"), \"(\" & "
        "CStr(Abs(Sum({AccountingSummaryReport.SignedBalance}) + Sum({AccountingSummaryReport.HowRestBefore})), "
        "\"###,##0.0#\") & \")\")",
        0, false },
    // aliya candidates: 25 columns
    { AliaPretenders, 0, "PriorityID", 2139, false, 4, true, "", false, 0, "", 0, false },
    { AliaPretenders, 1, "MemberID", 1601, false, 4, true, "", true, 0, "", 0, false },
    { AliaPretenders, 2, "Family", 1606, false, 0, true, "", true, 0, "", 0, false },
    { AliaPretenders, 3, "FirstName", 1608, false, 0, true, "", true, 0, "", 0, false },
    { AliaPretenders, 4, "MidName", 1610, false, 0, false, "", true, 0, "", 0, false },
    { AliaPretenders, 5, "NickName", 1611, false, 0, false, "", true, 0, "", 0, false },
    { AliaPretenders, 6, "ShevetID", 107, true, 0, true, "", true, 0, "", 0, false },
    { AliaPretenders, 7, "FatherName", 1656, false, 0, false, "", true, 0, "", 0, false },
    { AliaPretenders, 8, "MotherName", 1657, false, 0, false, "", true, 0, "", 0, false },
    { AliaPretenders, 9, "SpouseName", 2146, false, 0, false, "", true, 0, "", 0, false },
    { AliaPretenders, 10, "SpouseFatherName", 2140, false, 0, false, "", true, 0, "", 0, false },
    { AliaPretenders, 11, "Cause", 2143, false, 0, false, "", true, 0, "", 0, false },
    { AliaPretenders, 12, "AliotTillNow", 2144, false, 4, true, "", true, 0, "", 0, false },
    { AliaPretenders, 13, "FutureAliot", 2145, false, 4, false, "", true, 0, "", 0, false },
    { AliaPretenders, 21, "FutureAliotRest", 2525, false, 4, false, "", true, 0, "", 0, false },
    { AliaPretenders, 22, "HowBeforeShabatotAlia", 2524, false, 4, true, "  -  ", true, 0, "", 2, false },
    { AliaPretenders, 14, "VIP", 1647, true, 0, true, "", true, 0, "", 0, false },
    { AliaPretenders, 23, "FemilyHead", 1664, true, 0, true, "", true, 0, "", 0, false },
    { AliaPretenders, 20, "Hazan", 1648, true, 0, true, "", true, 0, "", 0, false },
    { AliaPretenders, 19, "KoreAftra", 1651, true, 0, true, "", true, 0, "", 0, false },
    { AliaPretenders, 18, "KoreTora", 1649, true, 0, true, "", true, 0, "", 0, false },
    { AliaPretenders, 15, "ParashaID", 711, true, 0, false, "  -  ", false, 0, "", 0, false },
    { AliaPretenders, 17, "AliyaYear", -1, false, 0, false, "  -  ", false, 0, "", 0, false },
    { AliaPretenders, 24, "FutureTillShabat", 3122, false, 4, false, "  -  ", true, 0, "", 0, false },
    { AliaPretenders, 25, "SpouseMidName", 3279, false, 0, false, "", true, 0, "", 0, false },
    // honours: 10 columns
    { Aliyot, 1, "MemberName", 707, false, 0, true, "", true, 0, "", 0, false },
    { Aliyot, 0, "AliyotMgmtID", 706, false, 4, true, "", true, 0, "", 0, false },
    { Aliyot, 7, "MemberID", 1601, false, 4, true, "", true, 0, "", 0, false },
    { Aliyot, 3, "AliyaTypeID", 708, true, 0, true, "", true, 0, "", 0, false },
    { Aliyot, 2, "ParashaID", 711, true, 0, true, "", true, 0, "", 0, false },
    { Aliyot, 4, "AliyaYear", 709, true, 0, true, "", true, 0, "", 0, false },
    { Aliyot, 5, "Comment", 710, false, 0, true, "", true, 0, "", 0, false },
    { Aliyot, 6, "AliyaDate", 712, false, 1, true, "", true, 0, "", 0, false },
    { Aliyot, 8, "MembershipTypeID", 1654, true, 0, true, "", true, 0, "", 0, false },
    { Aliyot, 9, "AliyaDate", 2119, true, 0, true, "", true, 0, "", 0, false },
    // yearly by portion: 6 columns
    { YearlyParashiot, 1, "FullName", 2115, false, 0, false, "", true, 0, "", 0, false },
    { YearlyParashiot, 2, "Cause", 2116, false, 0, false, "", true, 0, "", 0, false },
    { YearlyParashiot, 3, "EventDate", 2117, false, 1, false, "  -  ", false, 0, "", 0, false },
    { YearlyParashiot, 4, "EventDate", 2119, true, 0, false, "  -  ", false, 0, "", 0, false },
    { YearlyParashiot, 5, "EventWeekDay", 2118, true, 0, false, "  -  ", false, 0, "", 0, false },
    { YearlyParashiot, 6, "ParashaID", 711, false, 0, true, "  -  ", false, 0, "", 0, false },
    // events: 11 columns
    { PersonalEvents, 3, "EventDate", 2117, false, 1, true, "  -  ", true, 0, "", 0, false },
    { PersonalEvents, 0, "MemberID", 1601, false, 4, false, "  -  ", false, 0, "", 0, false },
    { PersonalEvents, 1, "FullName", 2115, false, 0, true, "", true, 0, "", 0, false },
    { PersonalEvents, 2, "EventDescription", 2116, false, 0, false, "", true, 0, "", 0, false },
    { PersonalEvents, 4, "EventDate", 2119, true, 0, false, "  -  ", true, 0, "", 0, false },
    { PersonalEvents, 5, "EventWeekDay", 2118, true, 0, false, "  -  ", true, 0, "", 0, false },
    { PersonalEvents, 6, "ParashaID", -1, false, 0, false, "  -  ", false, 0, "", 0, false },
    { PersonalEvents, 8, "Comment", 2172, false, 0, false, "  -  ", true, 0, "", 0, false },
    { PersonalEvents, 7, "FemilyHead", 1664, true, 0, true, "  -  ", true, 0, "", 0, false },
    { PersonalEvents, 10, "NickName", 1611, false, 0, true, "", true, 0, "", 0, false },
    { PersonalEvents, 9, "ShevetID", 107, true, 0, true, "", true, 0, "", 0, false },
    // greeting cards: 5 columns
    { GreetingCards, 1, "FullName", 2115, false, 0, false, "", true, 0, "", 0, false },
    { GreetingCards, 3, "EventDate", 2117, false, 1, true, "  -  ", true, 0, "", 0, false },
    { GreetingCards, 4, "EventDate", 2119, true, 0, false, "", true, 0, "", 0, false },
    { GreetingCards, 5, "EventWeekDay", 2118, true, 0, false, "", true, 0, "", 0, false },
    { GreetingCards, 6, "BlessingString", -1, true, 0, false, "", true, 0, "", 0, false },
    // portions: 6 columns
    { Parashiot, 0, "RecordID", -1, false, 0, false, "", false, 0, "", 0, false },
    { Parashiot, 1, "ParashaID", 711, true, 0, false, "  -  ", true, 0, "", 0, false },
    { Parashiot, 2, "ParashaDate", 2170, true, 0, false, "  -  ", true, 0, "", 0, false },
    { Parashiot, 3, "ParashaDate", 2171, false, 1, true, "  -  ", true, 0, "", 0, false },
    { Parashiot, 5, "Comment", 2172, false, 0, false, "  -  ", true, 0, "", 0, false },
    { Parashiot, 4, "HebYear", -1, false, 0, false, "  -  ", false, 0, "", 0, false },
    // festivals: 7 columns
    { Moadim, 0, "RecordID", -1, false, 0, false, "", false, 0, "", 0, false },
    { Moadim, 1, "MoedID", 2400, true, 0, false, "  -  ", true, 0, "", 0, false },
    { Moadim, 2, "MoedDate", 2170, true, 0, false, "  -  ", true, 0, "", 0, false },
    { Moadim, 3, "MoedDate", 2171, false, 1, true, "  -  ", true, 0, "", 0, false },
    { Moadim, 5, "Comment", 2172, false, 0, false, "  -  ", true, 0, "", 0, false },
    { Moadim, 4, "HebYear", -1, false, 0, false, "  -  ", false, 0, "", 0, false },
    { Moadim, 6, "EventWeekDay", 2118, true, 0, false, "  -  ", true, 0, "", 0, false },
    // seats: 10 columns
    { Seats, 4, "MemberName", 3240, false, 0, true, "  -  ", true, 0, "", 0, false },
    { Seats, 3, "MemID", 500, false, 4, false, "  -  ", true, 0, "", 0, false },
    { Seats, 0, "YearID", 3242, true, 0, true, "  -  ", true, 0, "", 0, false },
    { Seats, 5, "HolidayID", 3243, true, 0, true, "  -  ", true, 0, "", 0, false },
    { Seats, 1, "MinyanID", 3244, true, 0, true, "  -  ", true, 0, "", 0, false },
    { Seats, 2, "Hall_ID", 3245, true, 0, true, "  -  ", true, 0, "", 0, false },
    { Seats, 6, Seat::RowNumber.data(), 3246, false, 4, false, "  -  ", true, 0, "", 0, false },
    { Seats, 7, Seat::RecordId.data(), 3251, false, 4, true, "  -  ", true, 0, "", 0, false },
    { Seats, 8, "SeatID", 3241, false, 4, false, "  -  ", true, 0, "", 0, false },
    { Seats, 9, "", 3258, false, 0, true, "  -  ", false, 0, "", 0, false },
    // producing receipts: 12 columns
    { ProduceReceipts, 0, "", 2180, false, 0, false, "  -  ", true, 0, "", 0, false },
    { ProduceReceipts, 1, "", 2181, false, 0, false, "  -  ", true, 0, "", 0, false },
    { ProduceReceipts, 2, "MemberName", 2182, false, 0, false, "  -  ", true, 0, "", 0, false },
    { ProduceReceipts, 3, "Comment", 2183, false, 0, false, "  -  ", true, 0, "", 0, false },
    { ProduceReceipts, 4, "Amount", 1810, false, 2, false, "  -  ", true, 0, "", 0, false },
    { ProduceReceipts, 5, "ManualReceiptID", 1803, false, 0, false, "  -  ", true, 0, "", 0, false },
    { ProduceReceipts, 6, "AutoReceiptID", 2543, false, 0, false, "  -  ", true, 0, "", 0, false },
    { ProduceReceipts, 7, "", 2184, false, 0, false, "_________________", true, 0, "", 0, false },
    { ProduceReceipts, 8, "", 2185, false, 0, false, "  -  ", true, 0, "", 0, false },
    { ProduceReceipts, 9, "PayDate", 1807, false, 1, false, "  -  ", true, 0, "", 0, false },
    { ProduceReceipts, 10, "CheckNumber", 1805, false, 11, true, "", true, 0, "", 0, false },
    { ProduceReceipts, 11, "AccountancyID", 1814, false, 4, false, "  -  ", false, 0, "", 0, false },
    // re-printing receipts: 11 columns
    { ReprintReceipts, 0, "", 2181, false, 0, false, "  -  ", true, 0, "", 0, false },
    { ReprintReceipts, 1, "", 2181, false, 0, false, "  -  ", true, 0, "", 0, false },
    { ReprintReceipts, 2, "MemberName", 2182, false, 0, false, "  -  ", true, 0, "", 0, false },
    { ReprintReceipts, 3, "Comment", 2183, false, 0, false, "  -  ", true, 0, "", 0, false },
    { ReprintReceipts, 4, "Amount", 1810, false, 2, false, "  -  ", true, 0, "", 0, false },
    { ReprintReceipts, 5, "ManualReceiptID", 1803, false, 0, false, "  -  ", true, 0, "", 0, false },
    { ReprintReceipts, 6, "AutoReceiptID", 2543, false, 0, false, "  -  ", true, 0, "", 0, false },
    { ReprintReceipts, 7, "", 2184, false, 0, false, "_________________", true, 0, "", 0, false },
    { ReprintReceipts, 8, "", 2185, false, 0, false, "  -  ", true, 0, "", 0, false },
    { ReprintReceipts, 9, "PayDate", 1807, false, 1, false, "  -  ", true, 0, "", 0, false },
    { ReprintReceipts, 10, "CheckNumber", 1805, false, 11, true, "", true, 0, "", 0, false },
};

} // namespace columnrows

} // namespace

const ReportTypeRow& reportTypeRow(ReportType reportType) { return kTypeRows[reportTypeCode(reportType)]; }

reportTableConf sourceEntry(ReportType reportType, bool womenIncluded)
{
    const ReportSource& source = reportTypeRow(reportType).source;
    reportTableConf conf;
    if (!*source.reportTable)
        return conf;
    conf.sSourceTable = QString::fromLatin1(source.sourceTable);
    conf.sReportTable = QString::fromLatin1(source.reportTable);
    conf.sKeyField = QString::fromLatin1(source.keyField);
    QStringList where;
    if (*source.baseWhere)
        where << QString::fromLatin1(source.baseWhere);
    if (source.leftOutTypes)
        where << QStringLiteral("Not TransactionID In (") + mdlDB::ledgerTypeList(source.leftOutTypes) + u')';
    if (source.menOnly && !womenIncluded)
        where << QStringLiteral("Gender=True");
    conf.sBaseWhere = where.join(QStringLiteral(" And "));
    conf.sSelectClause = QString::fromLatin1(source.selectClause);
    conf.bAlwaysRebuild = source.alwaysRebuild;
    conf.bNoSelectionFormula = source.noSelectionFormula;
    conf.bBuildReportTable = source.workingTable;
    conf.bFilterInSourceSql = source.filterInSourceSql;
    conf.sJoinClause = QString::fromLatin1(source.joinClause);
    conf.sJoinSelectField = QString::fromLatin1(source.joinSelectField);
    return conf;
}

QString reportHelpTopic(ReportType reportType) { return QString::fromLatin1(reportTypeRow(reportType).helpTopic); }

OrderedMap<ReportType, int> maxReportColumns()
{
    OrderedMap<ReportType, int> result;
    for (const ReportTypeRow& row : kTypeRows)
        if (row.maxColumns >= 0)
            result.add(row.type, row.maxColumns);
    return result;
}

bool addReportColumnDef(ReportColumns& columns, int columnIndex, const ReportColumnDef& def)
{
    return columns.add(columnIndex, def);
}

void buildReportColumnCatalog(ReportColumnCatalog& catalog)
{
    for (auto& columns : catalog)
        columns.clear();
    for (const ColumnRow& row : columnrows::kColumns) {
        ReportColumnDef def;
        def.sFieldName = QString::fromLatin1(row.field);
        def.lCaptionID = row.caption;
        def.bTranslated = row.translated;
        def.eFieldFormat = row.format;
        def.bSortable = row.sortable;
        def.sEmptyText = QString::fromLatin1(row.emptyText);
        def.bSelectable = row.selectable;
        def.eSummaryKind = row.summaryKind;
        def.sSummaryExpr = QString::fromLatin1(row.summaryExpr);
        def.lDisplayMode = row.displayMode;
        def.bDefaultSort = row.defaultSort;
        def.bDefaultSortAsc = true;
        addReportColumnDef(catalog[row.type], row.index, def);
    }
}

const ReportColumns& reportColumns(ReportType reportType)
{
    static const ReportColumnCatalog catalog = [] {
        ReportColumnCatalog built;
        buildReportColumnCatalog(built);
        return built;
    }();
    return catalog[reportType];
}

QString reportColumnsKey(ReportType reportType) { return QString::fromLatin1(reportTypeRow(reportType).columnsKey); }

bool hasColumnChoice(ReportType reportType) { return reportTypeRow(reportType).columnChoice; }

ReceiptHalf receiptMarkHalf(ReportType reportType, int columnIndex)
{
    if (reportTypeRow(reportType).rows != ReportRows::Receipts)
        return ReceiptHalf::None;
    return columnIndex == 0 ? ReceiptHalf::Original : columnIndex == 1 ? ReceiptHalf::Copy : ReceiptHalf::None;
}

} // namespace reportcatalog
