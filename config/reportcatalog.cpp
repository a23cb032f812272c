#include "config/reportcatalog.h"

#include "core/db/columns/members.h"
#include "core/db/columns/seat.h"

namespace reportcatalog {

namespace {

using enum ReportRows;

// One row per report type, in the order of the codes.
constexpr ReportTypeRow kTypeRows[kReportTypeCount] = {
    { .type = ReportType::Members,
        .design = "dsrGenericReport",
        .rows = Copied,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "MembersSel",
        .helpTopic = "ReportMembers.htm#DocHeading",
        .spreadsheet = true },
    { .type = ReportType::MemberCards,
        .design = "dsrMemberCardsReport",
        .rows = Copied,
        .maxColumns = 33,
        .columnsKey = "MemCardsSel",
        .helpTopic = "ReportMemCard.htm#DocHeading",
        .skipsTitleSteps = true,
        .fixedPageOptions = true,
        .style = { .fixedColumns = true, .greyColumnTitles = false } },
    { .type = ReportType::MemberSheet,
        .design = "dsrMemberDetailsSheet",
        .rows = MemberSheet,
        .maxColumns = 41,
        .columnsKey = "MemDetSel",
        .helpTopic = "ReportMemDetSheet.htm#DocHeading",
        .skipsTitleSteps = true,
        .fixedPageOptions = true,
        .style = { .fixedColumns = true, .fontStep = -3 } },
    { .type = ReportType::Stickers,
        .design = "dsrStickersReport",
        .rows = Copied,
        .columnChoice = true,
        .maxColumns = 8,
        .columnsKey = "StickersSel",
        .helpTopic = "ReportSteekers.htm#DocHeading",
        .fixedPageOptions = true,
        .style = { .labelSheet = true, .fontStep = -2, .groupFlip = true } },
    { .type = ReportType::Accountancy,
        .design = "dsrGenericReport",
        .rows = Copied,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "AccountancySel",
        .helpTopic = "ReportAccounting.htm#DocHeading",
        .spreadsheet = true },
    { .type = ReportType::PersonalAccountancy,
        .design = "dsrPersonalAccountancyReport",
        .rows = Copied,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "PersAccountancySel",
        .helpTopic = "ReportPersonalAccounting.htm#DocHeading",
        .style = { .centredGroupTitles = true, .plainTotalsFrameInGrey = true } },
    { .type = ReportType::AccountingSummary,
        .design = "dsrAccountingSummaryReport",
        .rows = AccountingSummary,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "AccSumSel",
        .helpTopic = "AccountingSummary.htm#DocHeading",
        .style = { .extraDividers = 3 } },
    { .type = ReportType::AliaPretenders,
        .design = "dsrGenericReport",
        .rows = Candidates,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "AliaPretSel",
        .helpTopic = "ReportAlyiotPretend.htm#DocHeading",
        .spreadsheet = true },
    { .type = ReportType::Aliyot,
        .design = "dsrGenericReport",
        .rows = Copied,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "AliotSel",
        .helpTopic = "ReportAlyiot.htm#DocHeading",
        .spreadsheet = true },
    { .type = ReportType::YearlyParashiot,
        .design = "dsrYearlyParashiot",
        .rows = Candidates,
        .maxColumns = 2,
        .columnsKey = "YearlyParashiotSel",
        .helpTopic = "ReportYearlyEvents.htm#DocHeading",
        .fixedPageOptions = true,
        .fixedSortOrder = true,
        .style = { .fixedColumns = true, .groupFlip = true } },
    { .type = ReportType::PersonalEvents,
        .design = "dsrGenericReport",
        .rows = PersonalEvents,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "PersEvSel",
        .helpTopic = "ReportEvents.htm#DocHeading",
        .spreadsheet = true },
    { .type = ReportType::GreetingCards,
        .design = "dsrGreetingsReport",
        .rows = PersonalEvents,
        .maxColumns = 0,
        .columnsKey = "GreetingCSet",
        .helpTopic = "ReportGreetingCard.htm#DocHeading",
        .skipsTitleSteps = true,
        .fixedPageOptions = true,
        .style = { .fixedColumns = true, .russianFontStep = -4, .plainFramesInGrey = true } },
    { .type = ReportType::Parashiot,
        .design = "dsrGenericReport",
        .rows = Portions,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "ParashiotSel",
        .helpTopic = "ReportParashiot.htm#DocHeading",
        .spreadsheet = true },
    { .type = ReportType::Moadim,
        .design = "dsrGenericReport",
        .rows = Festivals,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "MoadimSel",
        .helpTopic = "ReportMoadim.htm#DocHeading",
        .spreadsheet = true },
    { .type = ReportType::Seats,
        .design = "dsrGenericReport",
        .rows = Copied,
        .columnChoice = true,
        .maxColumns = 13,
        .columnsKey = "SeatsSel",
        .spreadsheet = true },
    { .type = ReportType::None },
    { .type = ReportType::ProduceReceipts,
        .rows = Receipts,
        .columnChoice = true,
        .maxColumns = 11,
        .columnsKey = "ReceiptsSel",
        .helpTopic = "Receipts.htm#DocHeading",
        .style = { .fixedColumns = true, .receiptAlignment = true } },
    { .type = ReportType::ReprintReceipts,
        .rows = Receipts,
        .columnChoice = true,
        .maxColumns = 11,
        .columnsKey = "ReceiptsSel",
        .helpTopic = "Receipts.htm#DocHeading",
        .style = { .fixedColumns = true, .receiptAlignment = true } },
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
    int type; // the report type's code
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

const ColumnRow kColumns[] = {
    // members: 41 columns
    { 0, 0, "MemberID", 1601, false, 4, true, "", true, 0, "", 0, false },
    { 0, 1, "Family", 1607, false, 0, true, "", true, 0, "", 0, false },
    { 0, 2, "FirstName", 1608, false, 0, true, "", true, 0, "", 0, false },
    { 0, 3, "MidName", 1610, false, 0, true, "", true, 0, "", 0, false },
    { 0, 4, "Nickname", 1611, false, 0, true, "", true, 0, "", 0, false },
    { 0, 5, "City", 128, false, 0, true, "", true, 0, "", 0, false },
    { 0, 6, "Address", 127, false, 0, true, "", true, 0, "", 0, false },
    { 0, 7, "Zip", 130, false, 0, true, "", true, 0, "", 0, false },
    { 0, 8, "Country", 129, false, 0, true, "", true, 0, "", 0, false },
    { 0, 39, "ID", 1609, false, 0, true, "", true, 0, "", 0, false },
    { 0, 9, "TelHome", 1641, false, 0, false, "", true, 0, "", 0, false },
    { 0, 10, "MobilePhone", 1643, false, 0, false, "", true, 0, "", 0, false },
    { 0, 36, "SpouseMobile", 2548, false, 0, false, "", true, 0, "", 0, false },
    { 0, 37, "SpouseEmail", 3135, false, 0, false, "", true, 0, "", 0, false },
    { 0, 41, "SpouseFatherName", 3180, false, 0, false, "", true, 0, "", 0, false },
    { 0, 11, "TelWork", 1642, false, 0, false, "", true, 0, "", 0, false },
    { 0, 14, "Email", 1640, false, 0, true, "", true, 0, "", 0, false },
    { 0, 12, "marrid", 1619, true, 0, true, "", true, 0, "", 0, false },
    { 0, 15, "Gender", 1612, true, 0, true, "", true, 0, "", 0, false },
    { 0, 19, "ShevetID", 1615, true, 0, true, "", true, 0, "", 0, false },
    { 0, 21, "MembershipTypeID", 1654, true, 0, true, "", true, 0, "", 0, false },
    { 0, 22, "BirthdayDate", 2017, true, 0, true, "  -  ", true, 0, "", 0, false },
    { 0, 23, "BirthdayDate", 120, false, 1, true, "  -  ", true, 0, "", 0, false },
    { 0, 24, "MarriageDate", 2018, true, 0, true, "  -  ", true, 0, "", 0, false },
    { 0, 25, "MarriageDate", 1663, false, 1, true, "  -  ", true, 0, "", 0, false },
    { 0, 26, "MinyanIndex", 1653, true, 0, true, "", true, 0, "", 0, false },
    { 0, 27, "Parasha", 1627, true, 0, true, "", true, 0, "", 0, false },
    { 0, 13, "Fax", 1644, false, 0, false, "", true, 0, "", 0, false },
    { 0, 16, "FatherName", 1656, false, 0, false, "", true, 0, "", 0, false },
    { 0, 17, "MotherName", 1657, false, 0, false, "", true, 0, "", 0, false },
    { 0, 18, "SpouseID", 1662, true, 0, false, "", true, 0, "", 1, false },
    { 0, 28, "AmotaMember", 1652, true, 0, true, "", true, 0, "", 0, false },
    { 0, 29, "VIP", 1647, true, 0, true, "", true, 0, "", 0, false },
    { 0, 30, "Hazan", 1648, true, 0, true, "", true, 0, "", 0, false },
    { 0, 31, "DevarTora", 1650, true, 0, true, "", true, 0, "", 0, false },
    { 0, 32, "KoreAftra", 1651, true, 0, true, "", true, 0, "", 0, false },
    { 0, 33, "KoreTora", 1649, true, 0, true, "", true, 0, "", 0, false },
    { 0, 40, Members::Roles.data(), 1934, true, 0, false, "  -  ", true, 0, "", 0, false },
    { 0, 34, "Percent", 1655, false, 5, true, "", true, 0, "", 0, false },
    { 0, 35, "Balance", 600, false, 2, false, "", true, 2, "Sum", 0, false },
    { 0, 38, "MemberID", 2012, false, 4, false, "", false, 2, "Count", 0, false },
    // member cards: 33 columns
    { 1, 0, "MemberID", 1601, false, 4, true, "  -  ", true, 0, "", 0, false },
    { 1, 1, "Family", 1607, false, 0, true, "  -  ", true, 0, "", 0, false },
    { 1, 2, "FirstName", 1608, false, 0, true, "  -  ", true, 0, "", 0, false },
    { 1, 3, "MidName", 1610, false, 0, true, "  -  ", true, 0, "", 0, false },
    { 1, 4, "Nickname", 1611, false, 0, true, "  -  ", true, 0, "", 0, false },
    { 1, 5, "ShevetID", 1615, true, 0, true, "  -  ", true, 0, "", 0, false },
    { 1, 6, "FatherName", 1656, false, 0, false, "  -  ", true, 0, "", 0, false },
    { 1, 7, "MotherName", 1657, false, 0, false, "  -  ", true, 0, "", 0, false },
    { 1, 8, "Gender", 1612, true, 0, true, "  -  ", true, 0, "", 0, false },
    { 1, 9, "marrid", 1619, true, 0, true, "  -  ", true, 0, "", 0, false },
    { 1, 10, "FemilyHead", 1664, true, 0, true, "  -  ", true, 0, "", 0, false },
    { 1, 12, "Parasha", 1627, true, 0, true, "  -  ", true, 0, "", 0, false },
    { 1, 13, "BirthdayDate", 1626, true, 0, true, "  -  ", true, 0, "", 0, false },
    { 1, 15, "Address", 127, false, 0, true, "  -  ", true, 0, "", 0, false },
    { 1, 14, "City", 128, false, 0, true, "  -  ", true, 0, "", 0, false },
    { 1, 16, "Zip", 130, false, 0, true, "  -  ", true, 0, "", 0, false },
    { 1, 18, "TelHome", 1641, false, 0, false, "  -  ", true, 0, "", 0, false },
    { 1, 19, "MobilePhone", 1643, false, 0, false, "  -  ", true, 0, "", 0, false },
    { 1, 21, "Fax", 1644, false, 0, false, "  -  ", true, 0, "", 0, false },
    { 1, 20, "TelWork", 1642, false, 0, false, "  -  ", true, 0, "", 0, false },
    { 1, 22, "Email", 1640, false, 0, true, "  -  ", true, 0, "", 0, false },
    { 1, 23, "SpouseID", 1662, true, 0, false, "  -  ", true, 0, "", 0, false },
    { 1, 24, "MarriageDate", 1663, true, 0, true, "  -  ", true, 0, "", 0, false },
    { 1, 26, "AmotaMember", 1652, true, 0, true, "  -  ", true, 0, "", 0, false },
    { 1, 27, "VIP", 1647, true, 0, true, "  -  ", true, 0, "", 0, false },
    { 1, 28, "Hazan", 1648, true, 0, true, "  -  ", true, 0, "", 0, false },
    { 1, 29, "DevarTora", 1650, true, 0, true, "  -  ", true, 0, "", 0, false },
    { 1, 30, "KoreAftra", 1651, true, 0, true, "  -  ", true, 0, "", 0, false },
    { 1, 31, "KoreTora", 1649, true, 0, true, "  -  ", true, 0, "", 0, false },
    { 1, 33, Members::Roles.data(), 1934, true, 0, false, "  -  ", true, 0, "", 0, false },
    { 1, 25, "MinyanIndex", 1653, true, 0, true, "  -  ", true, 0, "", 0, false },
    { 1, 11, "MembershipTypeID", 1654, true, 0, true, "  -  ", true, 0, "", 0, false },
    { 1, 32, "BlessedList", 1665, false, 0, false, "  -  ", true, 0, "", 0, false },
    // member sheet: 43 columns
    { 2, 0, "MemberID", 1601, false, 4, true, "  -  ", false, 0, "", 0, false },
    { 2, 1, "Family", 1607, false, 0, true, " ", true, 0, "", 0, false },
    { 2, 2, "ShevetID", 1615, true, 0, false, " ", true, 0, "", 0, false },
    { 2, 3, "FirstName", 1608, false, 0, false, " ", true, 0, "", 0, false },
    { 2, 4, "MidName", 1610, false, 0, false, " ", true, 0, "", 0, false },
    { 2, 5, "Nickname", 1611, false, 0, false, " ", true, 0, "", 0, false },
    { 2, 6, "Gender", 1612, true, 0, false, " ", true, 0, "", 0, false },
    { 2, 8, "marrid", 1619, true, 0, false, " ", true, 0, "", 0, false },
    { 2, 7, "ID", 1609, false, 0, false, " ", true, 0, "", 0, false },
    { 2, 9, "BirthdayDate", 120, false, 1, false, " ", true, 0, "", 0, false },
    { 2, 10, "Parasha", 1627, true, 0, false, " ", true, 0, "", 0, false },
    { 2, 11, "MobilePhone", 1643, false, 0, false, " ", true, 0, "", 0, false },
    { 2, 13, "Email", 1640, false, 0, false, " ", true, 0, "", 0, false },
    { 2, 12, "TelWork", 1642, false, 0, false, " ", true, 0, "", 0, false },
    { 2, 14, "FatherName", 1656, false, 0, false, " ", true, 0, "", 0, false },
    { 2, 15, "MotherName", 1657, false, 0, false, " ", true, 0, "", 0, false },
    { 2, 16, "SpFirstName", 1608, false, 0, false, " ", true, 0, "", 0, false },
    { 2, 17, "SpMidName", 1610, false, 0, false, " ", true, 0, "", 0, false },
    { 2, 18, "SpNickName", 1611, false, 0, false, " ", true, 0, "", 0, false },
    { 2, 19, "SpID", 1609, false, 0, false, " ", true, 0, "", 0, false },
    { 2, 20, "SpBirthdayDate", 120, false, 1, false, " ", true, 0, "", 0, false },
    { 2, 21, "TransSpParasha", 1627, false, 0, false, " ", true, 0, "", 0, false },
    { 2, 22, "SpMobilePhone", 1643, false, 0, false, " ", true, 0, "", 0, false },
    { 2, 23, "SpEmail", 1640, false, 0, false, " ", true, 0, "", 0, false },
    { 2, 24, "SpTelWork", 1642, false, 0, false, " ", true, 0, "", 0, false },
    { 2, 25, "SpFatherName", 1656, false, 0, false, " ", true, 0, "", 0, false },
    { 2, 26, "SpMotherName", 1657, false, 0, false, " ", true, 0, "", 0, false },
    { 2, 27, "Address", 127, false, 0, false, " ", true, 0, "", 0, false },
    { 2, 28, "City", 128, false, 0, false, " ", true, 0, "", 0, false },
    { 2, 29, "Country", 129, false, 0, false, " ", true, 0, "", 0, false },
    { 2, 30, "Zip", 130, false, 0, false, " ", true, 0, "", 0, false },
    { 2, 31, "TelHome", 1641, false, 0, false, " ", true, 0, "", 0, false },
    { 2, 32, "MarriageDate", 1663, false, 1, false, " ", true, 0, "", 0, false },
    { 2, 33, "Hazan", 1648, true, 0, false, " ", true, 0, "", 0, false },
    { 2, 34, "DevarTora", 1650, true, 0, false, " ", true, 0, "", 0, false },
    { 2, 35, "KoreAftra", 1651, true, 0, false, " ", true, 0, "", 0, false },
    { 2, 36, "KoreTora", 1649, true, 0, false, " ", true, 0, "", 0, false },
    { 2, 37, "AmotaMember", 1652, true, 0, false, " ", true, 0, "", 0, false },
    { 2, 38, "VIP", 1647, true, 0, false, " ", true, 0, "", 0, false },
    { 2, 49, Members::Roles.data(), 1934, false, 0, false, "  -  ", true, 0, "", 0, false },
    { 2, 39, "BirthdayDate", 2017, true, 0, false, " ", true, 0, "", 0, false },
    { 2, 40, "MarriageDate", 2018, true, 0, false, " ", true, 0, "", 0, false },
    { 2, 41, "SpBirthdayDate", 2017, true, 0, false, " ", true, 0, "", 0, false },
    // labels: 38 columns
    { 3, 0, "", 2550, false, 0, false, " ", true, 0, "", 0, false },
    { 3, 1, "Family", 1607, false, 0, true, " ", true, 0, "", 0, false },
    { 3, 2, "FirstName", 1608, false, 0, true, " ", true, 0, "", 0, false },
    { 3, 3, "SpouseID", 1662, true, 0, true, "", true, 0, "", 1, false },
    { 3, 4, "Address", 127, false, 0, true, " ", true, 0, "", 0, false },
    { 3, 5, "City", 128, false, 0, true, " ", true, 0, "", 0, false },
    { 3, 6, "Country", 129, false, 0, true, " ", true, 0, "", 0, false },
    { 3, 7, "Zip", 130, false, 0, true, " ", true, 0, "", 0, false },
    { 3, 8, "MemberID", 1601, false, 4, true, "", false, 0, "", 0, false },
    { 3, 9, "MidName", 1610, false, 0, false, "", false, 0, "", 0, false },
    { 3, 10, "Nickname", 1611, false, 0, false, "", false, 0, "", 0, false },
    { 3, 11, "TelHome", 1641, false, 0, false, "", false, 0, "", 0, false },
    { 3, 12, "MobilePhone", 1643, false, 0, false, "", false, 0, "", 0, false },
    { 3, 37, "SpouseMobile", 2548, false, 0, false, "", false, 0, "", 0, false },
    { 3, 13, "TelWork", 1642, false, 0, false, "", false, 0, "", 0, false },
    { 3, 16, "Email", 1640, false, 0, false, "", false, 0, "", 0, false },
    { 3, 14, "marrid", 1619, false, 0, false, "", false, 0, "", 0, false },
    { 3, 17, "Gender", 1612, false, 0, false, "", false, 0, "", 0, false },
    { 3, 20, "ShevetID", 1615, false, 0, false, "", false, 0, "", 0, false },
    { 3, 22, "MembershipTypeID", 1654, false, 0, false, "", false, 0, "", 0, false },
    { 3, 23, "BirthdayDate", 2017, false, 0, false, "  -  ", false, 0, "", 0, false },
    { 3, 24, "BirthdayDate", 120, false, 1, false, "  -  ", false, 0, "", 0, false },
    { 3, 25, "MarriageDate", 2018, false, 0, false, "  -  ", false, 0, "", 0, false },
    { 3, 26, "MarriageDate", 1663, false, 1, false, "  -  ", false, 0, "", 0, false },
    { 3, 27, "MinyanIndex", 1653, false, 0, false, "", false, 0, "", 0, false },
    { 3, 28, "Parasha", 1627, false, 0, false, "", false, 0, "", 0, false },
    { 3, 15, "Fax", 1644, false, 0, false, "", false, 0, "", 0, false },
    { 3, 18, "FatherName", 1656, false, 0, false, "", false, 0, "", 0, false },
    { 3, 19, "MotherName", 1657, false, 0, false, "", false, 0, "", 0, false },
    { 3, 29, "AmotaMember", 1652, false, 0, false, "", false, 0, "", 0, false },
    { 3, 30, "VIP", 1647, false, 0, false, "", false, 0, "", 0, false },
    { 3, 31, "Hazan", 1648, false, 0, false, "", false, 0, "", 0, false },
    { 3, 32, "DevarTora", 1650, false, 0, false, "", false, 0, "", 0, false },
    { 3, 33, "KoreAftra", 1651, false, 0, false, "", false, 0, "", 0, false },
    { 3, 34, "KoreTora", 1649, false, 0, false, "", false, 0, "", 0, false },
    { 3, 35, "Percent", 1655, false, 5, false, "", false, 0, "", 0, false },
    { 3, 36, "Balance", 600, false, 2, false, "", false, 0, "", 0, false },
    { 3, 38, Members::Roles.data(), 1934, true, 0, false, "  -  ", true, 0, "", 0, false },
    // accountancy: 20 columns
    { 4, 0, "AccountancyID", 1814, false, 4, true, "", true, 0, "", 0, false },
    { 4, 2, "MemberName", 1812, false, 0, true, "", true, 0, "", 0, false },
    { 4, 4, "Amount", 1810, false, 2, true, "", true, 0, "", 0, false },
    { 4, 5, "TransactionDate", 1809, false, 1, false, "  -  ", false, 0, "", 0, false },
    { 4, 7, "PayDate", 1807, false, 1, false, "  -  ", false, 0, "", 0, false },
    { 4, 10, "CheckExpirationDate", 1804, false, 1, true, "  -  ", true, 0, "", 0, false },
    { 4, 8, "PaymentTypeID", 1806, true, 0, true, "", true, 0, "", 0, false },
    { 4, 1, "MemberID", 1813, false, 4, true, "", true, 0, "", 0, false },
    { 4, 13, "Proof", 1801, false, 0, false, "", true, 0, "", 0, false },
    { 4, 11, "ManualReceiptID", 1803, false, 11, true, "", true, 0, "", 0, false },
    { 4, 9, "CheckNumber", 1805, false, 11, true, "", true, 0, "", 0, false },
    { 4, 6, "Comment", 1808, false, 0, false, "", true, 0, "", 0, false },
    { 4, 3, "TransactionID", 1811, true, 0, true, "", true, 0, "", 0, false },
    { 4, 12, "BankID", 1802, true, 0, true, "", true, 0, "", 0, false },
    { 4, 18, "AutoReceiptID", 2543, false, 0, true, "", true, 0, "", 0, false },
    { 4, 19, "MovementDate", 3017, false, 1, true, "  -  ", true, 0, "", 0, true },
    { 4, 16, "AccountancyID", 2012, false, 4, false, "", false, 2, "Count", 0, false },
    { 4, 15, "SignedAmount", 2173, false, 2, false, "", false, 2, "Sum", 0, false },
    { 4, 17, "DebtsAmount", 2174, false, 3, false, "", false, 2, "Sum", 0, false },
    { 4, 20, "", 3022, false, 3, false, "", false, 4, "Select Sum([SignedAmount]) from  [AccountancyReport]", 3,
        false },
    // personal accountancy: 21 columns
    { 5, 0, "AccountancyID", 1814, false, 4, false, "", true, 0, "", 0, false },
    { 5, 2, "MemberName", 1812, false, 0, false, "", false, 0, "", 0, false },
    { 5, 4, "Amount", 1810, false, 2, true, "", true, 0, "", 0, false },
    { 5, 5, "TransactionDate", 1809, false, 1, false, "  -  ", false, 0, "", 0, false },
    { 5, 7, "PayDate", 1807, false, 1, false, "  -  ", false, 0, "", 0, false },
    { 5, 10, "CheckExpirationDate", 1804, false, 1, true, "  -  ", true, 0, "", 0, false },
    { 5, 8, "PaymentTypeID", 1806, true, 0, true, "", true, 0, "", 0, false },
    { 5, 1, "MemberID", 1813, false, 4, false, "", false, 0, "", 0, false },
    { 5, 13, "Proof", 1801, false, 0, false, "", true, 0, "", 0, false },
    { 5, 11, "ManualReceiptID", 1803, false, 11, true, "", true, 0, "", 0, false },
    { 5, 9, "CheckNumber", 1805, false, 11, true, "", true, 0, "", 0, false },
    { 5, 6, "Comment", 1808, false, 0, false, "", true, 0, "", 0, false },
    { 5, 3, "TransactionID", 1811, true, 0, true, "", true, 0, "", 0, false },
    { 5, 12, "BankID", 1802, true, 0, true, "", true, 0, "", 0, false },
    { 5, 19, "AutoReceiptID", 2543, false, 0, true, "", true, 0, "", 0, false },
    { 5, 20, "MovementDate", 3017, false, 1, true, "  -  ", true, 0, "", 0, true },
    { 5, 21, "RowBalance", 3148, false, 2, false, "  -  ", true, 0, "", 0, false },
    { 5, 23, "", 3035, false, 3, false, "", false, 2,
        "IIF(Sum({PersonalAccountancyReport.SignedAmount}) + Sum({PersonalAccountancyReport.DebtsAmount})>= 0, "
        "CStr(Sum({PersonalAccountancyReport.SignedAmount}) + Sum({PersonalAccountancyReport.DebtsAmount}), "
        "\"###,##0.0#\"), \"(\" & "
        "CStr(Abs(Sum({PersonalAccountancyReport.SignedAmount}) + Sum({PersonalAccountancyReport.DebtsAmount})), "
        "\"###,##0.0#\") & \")\")",
        0, false },
    { 5, 22, "", 3022, false, 3, false, "", false, 4,
        "Select Sum([SignedAmount]) + Sum([DebtsAmount]) from  [PersonalAccountancyReport]", 3, false },
    { 5, 24, "", 3055, false, 3, false, "", false, 4,
        "Select Sum([SignedAmount]) + Sum([DebtsAmount]) from  [PersonalAccountancyReport]", 4, false },
    { 5, 25, "", -1, false, 0, false, " ", false, 0, "", 0, false },
    // accounting summary: 23 columns
    { 6, 0, "MemberID", 3036, false, 4, true, "  -  ", true, 0, "", 0, false },
    { 6, 1, "MemberID", 3023, true, 0, false, "  -  ", true, 0, "", 0, false },
    { 6, 2, "DonatDebit", 3024, false, 2, false, "  -  ", true, 0, "", 0, false },
    { 6, 3, "DonatPaid", 3025, false, 2, false, "  -  ", true, 0, "", 0, false },
    { 6, 4, "DebitTax", 3026, false, 2, false, "  -  ", true, 0, "", 0, false },
    { 6, 5, "TaxPaid", 3027, false, 2, false, "  -  ", true, 0, "", 0, false },
    { 6, 6, "HowPaid", 3028, false, 2, false, "  -  ", true, 0, "", 0, false },
    { 6, 7, "HowSuspend", 3029, false, 2, false, "  -  ", true, 0, "", 0, false },
    { 6, 8, "HowDonatPaid", 3138, false, 2, false, "  -  ", true, 0, "", 0, false },
    { 6, 9, "Balance", 600, false, 2, false, "", true, 0, "", 0, false },
    { 6, 24, "TransMemberID", 3023, false, 0, true, "  -  ", false, 0, "", 0, true },
    { 6, 11, "DonatDebit", 3051, false, 2, false, "  -  ", false, 2, "Sum", 0, false },
    { 6, 12, "DebitTax", 3052, false, 2, false, "  -  ", false, 2, "Sum", 0, false },
    { 6, 13, "DonatPaid", 3053, false, 2, false, "  -  ", false, 2, "Sum", 0, false },
    { 6, 14, "TaxPaid", 3054, false, 2, false, "  -  ", false, 2, "Sum", 0, false },
    { 6, 15, "HowDonatPaid", 3139, false, 2, false, "  -  ", false, 2, "Sum", 0, false },
    { 6, 16, "HowPaid", 3030, false, 2, false, "  -  ", false, 2, "Sum", 0, false },
    { 6, 17, "HowInvested", 3031, false, 2, false, "  -  ", false, 2, "Sum", 0, false },
    { 6, 18, "HowOutcome", 3032, false, 2, false, "  -  ", false, 2, "Sum", 0, false },
    { 6, 19, "HowIncome", 3033, false, 2, false, "  -  ", false, 2, "Sum", 0, false },
    { 6, 21, "SignedBalance", 3035, false, 2, false, "  -  ", false, 2, "Sum", 0, false },
    { 6, 20, "HowRestBefore", 3038, false, 2, false, "  -  ", false, 2, "Sum", 0, false },
    { 6, 22, "", 2012, false, 3, false, "", false, 2,
        "IIF(Sum({AccountingSummaryReport.SignedBalance}) + Sum({AccountingSummaryReport.HowRestBefore})>= 0, "
        "CStr(Sum({AccountingSummaryReport.SignedBalance}) + Sum({AccountingSummaryReport.HowRestBefore}), "
        "\"###,##0.0#\"), \"(\" & "
        "CStr(Abs(Sum({AccountingSummaryReport.SignedBalance}) + Sum({AccountingSummaryReport.HowRestBefore})), "
        "\"###,##0.0#\") & \")\")",
        0, false },
    // aliya candidates: 25 columns
    { 7, 0, "PriorityID", 2139, false, 4, true, "", false, 0, "", 0, false },
    { 7, 1, "MemberID", 1601, false, 4, true, "", true, 0, "", 0, false },
    { 7, 2, "Family", 1606, false, 0, true, "", true, 0, "", 0, false },
    { 7, 3, "FirstName", 1608, false, 0, true, "", true, 0, "", 0, false },
    { 7, 4, "MidName", 1610, false, 0, false, "", true, 0, "", 0, false },
    { 7, 5, "NickName", 1611, false, 0, false, "", true, 0, "", 0, false },
    { 7, 6, "ShevetID", 107, true, 0, true, "", true, 0, "", 0, false },
    { 7, 7, "FatherName", 1656, false, 0, false, "", true, 0, "", 0, false },
    { 7, 8, "MotherName", 1657, false, 0, false, "", true, 0, "", 0, false },
    { 7, 9, "SpouseName", 2146, false, 0, false, "", true, 0, "", 0, false },
    { 7, 10, "SpouseFatherName", 2140, false, 0, false, "", true, 0, "", 0, false },
    { 7, 11, "Cause", 2143, false, 0, false, "", true, 0, "", 0, false },
    { 7, 12, "AliotTillNow", 2144, false, 4, true, "", true, 0, "", 0, false },
    { 7, 13, "FutureAliot", 2145, false, 4, false, "", true, 0, "", 0, false },
    { 7, 21, "FutureAliotRest", 2525, false, 4, false, "", true, 0, "", 0, false },
    { 7, 22, "HowBeforeShabatotAlia", 2524, false, 4, true, "  -  ", true, 0, "", 2, false },
    { 7, 14, "VIP", 1647, true, 0, true, "", true, 0, "", 0, false },
    { 7, 23, "FemilyHead", 1664, true, 0, true, "", true, 0, "", 0, false },
    { 7, 20, "Hazan", 1648, true, 0, true, "", true, 0, "", 0, false },
    { 7, 19, "KoreAftra", 1651, true, 0, true, "", true, 0, "", 0, false },
    { 7, 18, "KoreTora", 1649, true, 0, true, "", true, 0, "", 0, false },
    { 7, 15, "ParashaID", 711, true, 0, false, "  -  ", false, 0, "", 0, false },
    { 7, 17, "AliyaYear", -1, false, 0, false, "  -  ", false, 0, "", 0, false },
    { 7, 24, "FutureTillShabat", 3122, false, 4, false, "  -  ", true, 0, "", 0, false },
    { 7, 25, "SpouseMidName", 3279, false, 0, false, "", true, 0, "", 0, false },
    // honours: 10 columns
    { 8, 1, "MemberName", 707, false, 0, true, "", true, 0, "", 0, false },
    { 8, 0, "AliyotMgmtID", 706, false, 4, true, "", true, 0, "", 0, false },
    { 8, 7, "MemberID", 1601, false, 4, true, "", true, 0, "", 0, false },
    { 8, 3, "AliyaTypeID", 708, true, 0, true, "", true, 0, "", 0, false },
    { 8, 2, "ParashaID", 711, true, 0, true, "", true, 0, "", 0, false },
    { 8, 4, "AliyaYear", 709, true, 0, true, "", true, 0, "", 0, false },
    { 8, 5, "Comment", 710, false, 0, true, "", true, 0, "", 0, false },
    { 8, 6, "AliyaDate", 712, false, 1, true, "", true, 0, "", 0, false },
    { 8, 8, "MembershipTypeID", 1654, true, 0, true, "", true, 0, "", 0, false },
    { 8, 9, "AliyaDate", 2119, true, 0, true, "", true, 0, "", 0, false },
    // yearly by portion: 6 columns
    { 9, 1, "FullName", 2115, false, 0, false, "", true, 0, "", 0, false },
    { 9, 2, "Cause", 2116, false, 0, false, "", true, 0, "", 0, false },
    { 9, 3, "EventDate", 2117, false, 1, false, "  -  ", false, 0, "", 0, false },
    { 9, 4, "EventDate", 2119, true, 0, false, "  -  ", false, 0, "", 0, false },
    { 9, 5, "EventWeekDay", 2118, true, 0, false, "  -  ", false, 0, "", 0, false },
    { 9, 6, "ParashaID", 711, false, 0, true, "  -  ", false, 0, "", 0, false },
    // events: 11 columns
    { 10, 3, "EventDate", 2117, false, 1, true, "  -  ", true, 0, "", 0, false },
    { 10, 0, "MemberID", 1601, false, 4, false, "  -  ", false, 0, "", 0, false },
    { 10, 1, "FullName", 2115, false, 0, true, "", true, 0, "", 0, false },
    { 10, 2, "EventDescription", 2116, false, 0, false, "", true, 0, "", 0, false },
    { 10, 4, "EventDate", 2119, true, 0, false, "  -  ", true, 0, "", 0, false },
    { 10, 5, "EventWeekDay", 2118, true, 0, false, "  -  ", true, 0, "", 0, false },
    { 10, 6, "ParashaID", -1, false, 0, false, "  -  ", false, 0, "", 0, false },
    { 10, 8, "Comment", 2172, false, 0, false, "  -  ", true, 0, "", 0, false },
    { 10, 7, "FemilyHead", 1664, true, 0, true, "  -  ", true, 0, "", 0, false },
    { 10, 10, "NickName", 1611, false, 0, true, "", true, 0, "", 0, false },
    { 10, 9, "ShevetID", 107, true, 0, true, "", true, 0, "", 0, false },
    // greeting cards: 5 columns
    { 11, 1, "FullName", 2115, false, 0, false, "", true, 0, "", 0, false },
    { 11, 3, "EventDate", 2117, false, 1, true, "  -  ", true, 0, "", 0, false },
    { 11, 4, "EventDate", 2119, true, 0, false, "", true, 0, "", 0, false },
    { 11, 5, "EventWeekDay", 2118, true, 0, false, "", true, 0, "", 0, false },
    { 11, 6, "BlessingString", -1, true, 0, false, "", true, 0, "", 0, false },
    // portions: 6 columns
    { 12, 0, "RecordID", -1, false, 0, false, "", false, 0, "", 0, false },
    { 12, 1, "ParashaID", 711, true, 0, false, "  -  ", true, 0, "", 0, false },
    { 12, 2, "ParashaDate", 2170, true, 0, false, "  -  ", true, 0, "", 0, false },
    { 12, 3, "ParashaDate", 2171, false, 1, true, "  -  ", true, 0, "", 0, false },
    { 12, 5, "Comment", 2172, false, 0, false, "  -  ", true, 0, "", 0, false },
    { 12, 4, "HebYear", -1, false, 0, false, "  -  ", false, 0, "", 0, false },
    // festivals: 7 columns
    { 13, 0, "RecordID", -1, false, 0, false, "", false, 0, "", 0, false },
    { 13, 1, "MoedID", 2400, true, 0, false, "  -  ", true, 0, "", 0, false },
    { 13, 2, "MoedDate", 2170, true, 0, false, "  -  ", true, 0, "", 0, false },
    { 13, 3, "MoedDate", 2171, false, 1, true, "  -  ", true, 0, "", 0, false },
    { 13, 5, "Comment", 2172, false, 0, false, "  -  ", true, 0, "", 0, false },
    { 13, 4, "HebYear", -1, false, 0, false, "  -  ", false, 0, "", 0, false },
    { 13, 6, "EventWeekDay", 2118, true, 0, false, "  -  ", true, 0, "", 0, false },
    // seats: 10 columns
    { 14, 4, "MemberName", 3240, false, 0, true, "  -  ", true, 0, "", 0, false },
    { 14, 3, "MemID", 500, false, 4, false, "  -  ", true, 0, "", 0, false },
    { 14, 0, "YearID", 3242, true, 0, true, "  -  ", true, 0, "", 0, false },
    { 14, 5, "HolidayID", 3243, true, 0, true, "  -  ", true, 0, "", 0, false },
    { 14, 1, "MinyanID", 3244, true, 0, true, "  -  ", true, 0, "", 0, false },
    { 14, 2, "Hall_ID", 3245, true, 0, true, "  -  ", true, 0, "", 0, false },
    { 14, 6, Seat::RowNumber.data(), 3246, false, 4, false, "  -  ", true, 0, "", 0, false },
    { 14, 7, Seat::RecordId.data(), 3251, false, 4, true, "  -  ", true, 0, "", 0, false },
    { 14, 8, "SeatID", 3241, false, 4, false, "  -  ", true, 0, "", 0, false },
    { 14, 9, "", 3258, false, 0, true, "  -  ", false, 0, "", 0, false },
    // producing receipts: 12 columns
    { 16, 0, "", 2180, false, 0, false, "  -  ", true, 0, "", 0, false },
    { 16, 1, "", 2181, false, 0, false, "  -  ", true, 0, "", 0, false },
    { 16, 2, "MemberName", 2182, false, 0, false, "  -  ", true, 0, "", 0, false },
    { 16, 3, "Comment", 2183, false, 0, false, "  -  ", true, 0, "", 0, false },
    { 16, 4, "Amount", 1810, false, 2, false, "  -  ", true, 0, "", 0, false },
    { 16, 5, "ManualReceiptID", 1803, false, 0, false, "  -  ", true, 0, "", 0, false },
    { 16, 6, "AutoReceiptID", 2543, false, 0, false, "  -  ", true, 0, "", 0, false },
    { 16, 7, "", 2184, false, 0, false, "_________________", true, 0, "", 0, false },
    { 16, 8, "", 2185, false, 0, false, "  -  ", true, 0, "", 0, false },
    { 16, 9, "PayDate", 1807, false, 1, false, "  -  ", true, 0, "", 0, false },
    { 16, 10, "CheckNumber", 1805, false, 11, true, "", true, 0, "", 0, false },
    { 16, 11, "AccountancyID", 1814, false, 4, false, "  -  ", false, 0, "", 0, false },
    // re-printing receipts: 11 columns
    { 17, 0, "", 2181, false, 0, false, "  -  ", true, 0, "", 0, false },
    { 17, 1, "", 2181, false, 0, false, "  -  ", true, 0, "", 0, false },
    { 17, 2, "MemberName", 2182, false, 0, false, "  -  ", true, 0, "", 0, false },
    { 17, 3, "Comment", 2183, false, 0, false, "  -  ", true, 0, "", 0, false },
    { 17, 4, "Amount", 1810, false, 2, false, "  -  ", true, 0, "", 0, false },
    { 17, 5, "ManualReceiptID", 1803, false, 0, false, "  -  ", true, 0, "", 0, false },
    { 17, 6, "AutoReceiptID", 2543, false, 0, false, "  -  ", true, 0, "", 0, false },
    { 17, 7, "", 2184, false, 0, false, "_________________", true, 0, "", 0, false },
    { 17, 8, "", 2185, false, 0, false, "  -  ", true, 0, "", 0, false },
    { 17, 9, "PayDate", 1807, false, 1, false, "  -  ", true, 0, "", 0, false },
    { 17, 10, "CheckNumber", 1805, false, 11, true, "", true, 0, "", 0, false },
};

reportTableConf entry(const char* source, const char* report, const char* key, const char* where, const char* select,
    bool alwaysRebuild, bool noSelectionFormula, bool buildReportTable, bool filterInSourceSql,
    const QString& join = QString(), const QString& joinSelect = QString())
{
    reportTableConf conf;
    conf.sSourceTable = QString::fromLatin1(source);
    conf.sReportTable = QString::fromLatin1(report);
    conf.sKeyField = QString::fromLatin1(key);
    conf.sBaseWhere = QString::fromLatin1(where);
    conf.sSelectClause = QString::fromLatin1(select);
    conf.bAlwaysRebuild = alwaysRebuild;
    conf.bNoSelectionFormula = noSelectionFormula;
    conf.bBuildReportTable = buildReportTable;
    conf.bFilterInSourceSql = filterInSourceSql;
    conf.sJoinClause = join;
    conf.sJoinSelectField = joinSelect;
    return conf;
}

} // namespace

const ReportTypeRow& reportTypeRow(ReportType reportType) { return kTypeRows[reportTypeCode(reportType)]; }

QString reportHelpTopic(ReportType reportType) { return QString::fromLatin1(reportTypeRow(reportType).helpTopic); }

OrderedMap<ReportType, int> maxReportColumns()
{
    OrderedMap<ReportType, int> result;
    for (const ReportTypeRow& row : kTypeRows)
        if (row.maxColumns >= 0)
            result.add(row.type, row.maxColumns);
    return result;
}

OrderedMap<ReportType, reportTableConf> reportTables(bool womenIncluded)
{
    // The spouse's father's name for every member.
    const QString joinSpouseFather
        = QStringLiteral(
              "LEFT JOIN [Select FatherName as SpouseFatherName,MemberID as SpouseMemberID  From Members]. AS T ")
        + QStringLiteral(" ON Members.SpouseID = T.SpouseMemberID");
    // The membership type of the honoured member.
    const QString joinMembership = QStringLiteral("LEFT JOIN [Select MembershipTypeID, MemberId  From Members]. AS M ")
        + QStringLiteral(" ON AliyotMgmt.MemberID = M.MemberID");
    // The seat holder's name.
    const QString joinSeatHolder = QStringLiteral("LEFT JOIN [Select Family, firstName, MemberId  From Members]. AS M ")
        + QStringLiteral(" ON Seat.MemID = M.MemberID");

    using enum ReportType;
    OrderedMap<ReportType, reportTableConf> t;
    t.add(Members,
        entry("Members", "MembersReport", "MemberID", "", "", false, false, true, false, joinSpouseFather,
            QStringLiteral("T.SpouseFatherName")));
    t.add(MemberCards, entry("Members", "MemberCardsReport", "MemberID", "", "", false, false, true, false));
    t.add(MemberSheet,
        entry("Members", "memberDetailsSheetWithDataReport", "MemberID", "", "", false, false, true, false));
    t.add(Stickers, entry("Members", "StickersReport", "MemberID", "", "", false, false, true, false));
    t.add(Accountancy,
        entry("Accountancy", "AccountancyReport", "AccountancyID", "IsDeleted=0", "", false, false, true, false));
    t.add(PersonalAccountancy,
        entry("Accountancy", "PersonalAccountancyReport", "AccountancyID",
            "IsDeleted=0 And Not TransactionID In (7, 8) ", "", false, false, true, false));
    t.add(AccountingSummary,
        entry("Accountancy", "AccountingSummaryReport", "ID", "IsDeleted=0", "", true, true, true, true));
    t.add(AliaPretenders,
        entry("Members", "AliaPretendersReport", "RecordID", womenIncluded ? "" : "Gender=True", "", true, true, true,
            false));
    t.add(Aliyot,
        entry("AliyotMgmt", "AliyotMgmtReport", "AliyotMgmtID", "", "Select AliyotMgmt.* ", false, false, true, false,
            joinMembership, QStringLiteral(" M.MembershipTypeID ")));
    t.add(YearlyParashiot, entry("Members", "AliaPretendersReport", "RecordID", "", "", true, false, true, false));
    t.add(PersonalEvents,
        entry("Members", "PersonalEventsReport", "MemberID", "MembershipTypeID<>2", "", false, false, true, false));
    t.add(GreetingCards,
        entry("Members", "PersonalEventsReport", "MemberID", "MembershipTypeID<>2", "", false, false, true, false));
    t.add(Parashiot, entry("", "ParashiotReport", "RecordID", "", "", true, true, true, false));
    t.add(Moadim, entry("", "MoadimReport", "RecordID", "", "", true, true, true, false));
    t.add(Seats,
        entry("Seat", "SeatReport", Seat::RecordId.data(), "", "", false, false, true, false, joinSeatHolder,
            QStringLiteral("(M.Family + ' ' +  M.firstName) As MemberName")));
    t.add(ProduceReceipts,
        entry("Accountancy", "Accountancy", "AccountancyID",
            "IsDeleted=0 And ISNULL(AutoReceiptID) And TransactionID<>5", "", true, false, false, false));
    t.add(ReprintReceipts,
        entry("Accountancy", "Accountancy", "AccountancyID", "Not ISNULL(AutoReceiptID) And TransactionID<>5", "", true,
            false, false, false));
    return t;
}

bool addReportColumnDef(ReportColumns& columns, int columnIndex, const ReportColumnDef& def)
{
    return columns.add(columnIndex, def);
}

void buildReportColumnCatalog(ReportColumnCatalog& catalog)
{
    for (auto& columns : catalog)
        columns.clear();
    for (const ColumnRow& row : kColumns) {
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
        addReportColumnDef(catalog[*reportTypeFromCode(row.type)], row.index, def);
    }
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
