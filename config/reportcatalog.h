#pragma once

#include <QString>

#include <array>

#include "config/orderedmap.h"

// Report type codes. 0-14 are offered by the report wizard, 16 and 17 by the receipts dialog;
// 15 names no report.
enum ReportType : int {
    rtMembers = 0,
    rtMemberCards = 1,
    rtMemberSheet = 2,
    rtStickers = 3,
    rtAccountancy = 4,
    rtPersonalAccountancy = 5,
    rtAccountingSummary = 6,
    rtAliaPretenders = 7,
    rtAliyot = 8,
    rtYearlyParashiot = 9,
    rtPersonalEvents = 10,
    rtGreetingCards = 11,
    rtParashiot = 12,
    rtMoadim = 13,
    rtSeats = 14,
    rtNone = 15,
    rtProduceReceipts = 16,
    rtReprintReceipts = 17,
};
constexpr int kReportTypeCount = 18;

// How the composer formats a column's value.
enum ReportFieldFormat : int {
    rffText = 0,
    rffDate = 1,
    rffSignedMoney = 2, // absolute value, in parentheses when negative ("-" in the personal accountancy report)
    rffMoney = 3, // absolute value
    rffNumber = 4, // Null (and 999999 under rdmNeverAsEmpty) shows the empty text
    rffPercent = 5,
    rffNumericText = 11, // a number stored as text
};

// Report total of a column.
enum ReportSummaryKind : int {
    rskNone = 0,
    rskFooter = 2, // "Sum"/"Count" over the field, or a whole formula when the column has no field
    rskSql = 4, // an SQL statement run on the reports database
};

enum ReportDisplayMode : int {
    rdmNormal = 0,
    rdmSpouseWithoutFather = 1,
    rdmNeverAsEmpty = 2, // 999999 stands for "never" and shows the empty text
    rdmBalanceBefore = 3, // SQL total before the start of the filter's movement-date range
    rdmBalanceAtEnd = 4, // SQL total before the end of the filter's movement-date range
};

// Where a report type's rows come from and how the engine treats its working table.
struct reportTableConf
{
    QString sSourceTable; // table of the main database; empty for the portions and festivals reports
    QString sReportTable; // working table of the reports database ("Accountancy" for the receipt types)
    QString sKeyField;
    QString sBaseWhere; // base condition without WHERE; empty for none
    QString sSelectClause; // empty means "Select * "
    bool bAlwaysRebuild = false;
    bool bNoSelectionFormula = false;
    bool bBuildReportTable = false;
    bool bFilterInSourceSql = false;
    QString sJoinClause; // a LEFT JOIN placed after the source table
    QString sJoinSelectField; // extra select item taken from the joined table

    bool operator==(const reportTableConf&) const = default;
};

// One column that a report of a type can show.
struct ReportColumnDef
{
    QString sFieldName; // empty: the column shows only sEmptyText
    int lCaptionID = -1; // UI text of the title; -1 for none
    bool bTranslated = false; // the report shows the "Trans" twin of the field
    QString sFieldPrefix;
    int eFieldFormat = rffText;
    bool bSortable = false;
    QString sEmptyText;
    QString sCaptionSuffix;
    bool bSelectable = false;
    int eSummaryKind = rskNone;
    QString sSummaryExpr; // aggregate name, total formula or SQL statement
    int lDisplayMode = rdmNormal;
    bool bReserved = false;
    bool bDefaultSort = false;
    bool bDefaultSortAsc = true;

    bool operator==(const ReportColumnDef&) const = default;
};

// Column index -> descriptor, in catalog order.
using ReportColumns = OrderedMap<int, ReportColumnDef>;
using ReportColumnCatalog = std::array<ReportColumns, kReportTypeCount>;

namespace reportcatalog {

// Help topic of a report type inside the help file; empty for 14 and 15,
// "Reporting.htm#DocHeading" for a number outside 0-17.
QString reportHelpTopic(int reportType);

// Largest number of chosen columns per report type (no entry for 15).
OrderedMap<int, int> maxReportColumns();

// The source entry of every report type but 15. The candidates report (7) takes men only unless
// women take part in honours like men.
OrderedMap<int, reportTableConf> reportTables(bool womenIncluded);

// Empties every type's dictionary and adds the whole column catalog in catalog order.
void buildReportColumnCatalog(ReportColumnCatalog& catalog);

// Adds a descriptor under a column index unless the type already holds that index: the first
// descriptor added for an index stays. Returns false when nothing was added.
bool addReportColumnDef(ReportColumns& columns, int columnIndex, const ReportColumnDef& def);

// Key of a report type's column lists in the INI sections RepSelectedCol and
// RepSelectedColDefaults; empty for 15 and for numbers outside the catalog.
QString reportColumnsKey(int reportType);

// True for the types whose columns the user chooses (every keyed type but 1, 2, 9 and 11).
bool hasColumnChoice(int reportType);

// The copy marks of a receipt (types 16 and 17): catalog column 0 marks the original, the upper
// half, and column 1 the copy, the lower half. A mark shows its caption on its own half only and
// never a value, so that each half reads once what it is.
enum class ReceiptHalf { None, Original, Copy };
ReceiptHalf receiptMarkHalf(int reportType, int columnIndex);

} // namespace reportcatalog
