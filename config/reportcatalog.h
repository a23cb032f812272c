#pragma once

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

#include "config/orderedmap.h"
#include "core/db/ledgerrule.h"

// A report type. Its code is the number that stands for it where it is stored: 0-14 are offered by
// the report wizard, 16 and 17 by the receipts dialog; 15 names no report.
enum class ReportType : int {
    Members = 0,
    MemberCards = 1,
    MemberSheet = 2,
    Stickers = 3,
    Accountancy = 4,
    PersonalAccountancy = 5,
    AccountingSummary = 6,
    AliaPretenders = 7,
    Aliyot = 8,
    YearlyParashiot = 9,
    PersonalEvents = 10,
    GreetingCards = 11,
    Parashiot = 12,
    Moadim = 13,
    Seats = 14,
    None = 15,
    ProduceReceipts = 16,
    ReprintReceipts = 17,
};
constexpr int kReportTypeCount = 18;

// The code of a report type.
constexpr int reportTypeCode(ReportType type) { return static_cast<int>(type); }
// The report type of a code; nullopt for a number outside 0-17.
constexpr std::optional<ReportType> reportTypeFromCode(int code)
{
    if (code < 0 || code >= kReportTypeCount)
        return std::nullopt;
    return static_cast<ReportType>(code);
}
// The UI text of a report type's title (the wizard's list, the report's title line), from its row.
int reportTitleText(ReportType type);
// A report type as a hash key.
constexpr size_t qHash(ReportType type, size_t seed = 0) noexcept { return qHash(reportTypeCode(type), seed); }
// Every report type, in the order of the codes.
inline constexpr std::array<ReportType, kReportTypeCount> kAllReportTypes = [] {
    std::array<ReportType, kReportTypeCount> all {};
    for (int code = 0; code < kReportTypeCount; ++code)
        all[code] = static_cast<ReportType>(code);
    return all;
}();

// Something kept for each report type, found by the type.
template <typename T> struct PerReportType
{
    std::array<T, kReportTypeCount> items {};

    T& operator[](ReportType type) { return items[reportTypeCode(type)]; }
    const T& operator[](ReportType type) const { return items[reportTypeCode(type)]; }
    auto begin() { return items.begin(); }
    auto end() { return items.end(); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }
};

// How the composer formats a column's value.
enum class ReportFieldFormat : int {
    Text = 0,
    Date = 1,
    SignedMoney = 2, // absolute value, in parentheses when negative ("-" in the personal accountancy report)
    Money = 3, // absolute value
    Number = 4, // Null (and 999999 under NeverAsEmpty) shows the empty text
    Percent = 5,
    NumericText = 11, // a number stored as text
};

// Report total of a column.
enum class ReportSummaryKind : int {
    None = 0,
    Footer = 2, // "Sum"/"Count" over the field, or a whole formula when the column has no field
    Sql = 4, // an SQL statement run on the reports database
};

// How a column's value is worded, beyond its format.
enum class ReportDisplayMode : int {
    Normal = 0,
    SpouseWithoutFather = 1, // the spouse's name without the father's name clause
    NeverAsEmpty = 2, // 999999 stands for "never" and shows the empty text
    BalanceBefore = 3, // SQL total before the start of the filter's movement-date range
    BalanceAtEnd = 4, // SQL total before the end of the filter's movement-date range
};

// A test of a transaction type by the movement the ledger rule gives it (mdlDB::ledgerTypeList).
using LedgerTypeTest = bool (*)(const mdlDB::LedgerMovement& movement);

// The source entry of a report type: where its rows come from and how the engine treats its
// working table. Its texts are the catalog's own, so an entry is copied freely.
struct reportTableConf
{
    QLatin1StringView sSourceTable {}; // table of the main database; empty for the portions and festivals reports
    QLatin1StringView sReportTable {}; // working table of the reports database ("Accountancy" for the receipt types)
    QLatin1StringView sKeyField {};
    // The entry's own base condition without WHERE; empty for none. baseWhere() joins the two below.
    QLatin1StringView sRowWhere {};
    LedgerTypeTest leftOutTypes = nullptr; // the transaction types that the source leaves out; null for none
    bool menOnly = false; // men only, unless women take part in honours like men
    QLatin1StringView sSelectClause {}; // empty means "Select * "
    QLatin1StringView sJoinClause {}; // a LEFT JOIN placed after the source table
    QLatin1StringView sJoinSelectField {}; // extra select item taken from the joined table
    bool bAlwaysRebuild = false; // the working table is filled afresh for every run
    bool bNoSelectionFormula = false; // the working table holds only the report's rows: no selection formula
    bool bFilterInSourceSql = false; // the filter narrows the source query itself
    bool bBuildReportTable = false; // the engine fills a working table; false: the design reads the main database's
                                    // rows itself (the receipts)

    // The base condition without WHERE: the entry's own, the transaction types it leaves out (their
    // list built by the ledger rule) and, unless women take part in honours like men, men only.
    QString baseWhere(bool womenIncluded) const;

    bool operator==(const reportTableConf&) const = default;
};

// One column that a report of a type can show.
struct ReportColumnDef
{
    QString sFieldName; // empty: the column shows only sEmptyText
    int lCaptionID = -1; // UI text of the title; -1 for none
    bool bTranslated = false; // the report shows the "Trans" twin of the field
    ReportFieldFormat eFieldFormat = ReportFieldFormat::Text;
    bool bSortable = false;
    QString sEmptyText;
    bool bSelectable = false;
    ReportSummaryKind eSummaryKind = ReportSummaryKind::None;
    QString sSummaryExpr; // aggregate name, total formula or SQL statement
    ReportDisplayMode lDisplayMode = ReportDisplayMode::Normal;
    bool bDefaultSort = false; // the report sorts by this column, ascending, until the user chooses

    bool operator==(const ReportColumnDef&) const = default;
};

// Column index -> descriptor, in catalog order.
using ReportColumns = OrderedMap<int, ReportColumnDef>;
using ReportColumnCatalog = PerReportType<ReportColumns>;

namespace reportcatalog {

// How the rows of a report type reach it.
enum class ReportRows {
    None, // no report
    Copied, // the source rows copied into the working table: by one statement, by the ledger loop for the
            // ledger's tables, or by the row copier for a value that needs it
    // Composers of their own build the working table's rows:
    MemberSheet,
    AccountingSummary,
    Candidates, // the aliya candidates and the yearly portions report
    PersonalEvents, // the events and the greeting cards
    Portions,
    Festivals,
    Receipts, // the receipts' rows of the main database, which the design reads itself
};

// Which list of aliya candidates the candidates computation writes.
enum class CandidatesList {
    None,
    Week, // the candidates of a week or a festival, with the members next in turn in each tribe group
    Year, // every claim of a whole Hebrew year, filed by portion
};

// The filter dialog that the report wizard opens for a report type, as that type shows it.
enum class ReportFilterDialog {
    None,
    Members, // the members filter, with the balance
    MemberSheet, // the members filter offering the empty form in place of the balance
    Ledger, // the ledger filter
    PersonalStatement, // the ledger filter of a member's statement, offering the balance line
    AccountingSummary, // the ledger filter of the summary, offering to leave the transfers between funds out
    Candidates, // the aliya candidates filter: a week or a festival, and the numbers in turn
    Honours, // the honours filter
    PortionDates, // the honours filter asking only what the portions and festivals reports ask
    YearlyPortions, // the yearly portions filter
    PersonalEvents, // the events filter
    GreetingCards, // the events filter without memorial days and without the members
    Seats, // the seats filter
};

// The option dialog behind the wizard's Advanced button.
enum class ReportOptionsDialog {
    None, // no Advanced button
    LabelSheet, // the label kinds, which choose the columns, and the sheet's offsets (the format button)
    PersonalStatement, // the group title and subtotals of the statement
    AccountingSummary, // the blocks of totals shown
};

// How the wizard sorts a report of a type: by the column the user chose, in the chosen direction,
// then, unless the user chose column 0, by the columns named here (column 0 alone sorts by itself).
struct ReportSortRule
{
    std::array<int, 2> thenBy { -1, -1 }; // catalog indexes of the columns sorted next; -1 for none
    bool thenDescending = false; // those columns sort descending; otherwise in the chosen direction

    bool operator==(const ReportSortRule&) const = default;
};

// The filter with which a new report of a type starts (clsAppConf::GetReportDefaultFilters).
enum class DefaultFilter {
    None,
    CurrentMembers, // regular and temporary members
    MemberRows, // the ledger rows of a member
    CivilYear, // the current civil year, by commitment or payment date, without transfers
    WeeksPortion, // this week's portion of this Hebrew year
    HebrewYear, // the current Hebrew year
    HebrewYearPortions, // the rows of the current Hebrew year that carry a portion
    WeeksEvents, // this week's events
    WeeksOccasions, // this week's events but memorial days
    ReceiptsToProduce, // rows that may get a receipt
    IssuedReceipts, // receipts already issued
};

// What the field composer writes into the design of a report type beyond what it writes into every
// design.
struct ReportComposeRules
{
    std::array<int, 3> extraTitles {}; // UI texts of the extra column titles lblFieldTtlEx1..3; 0 for none
    bool periodTotals = false; // the period's titles, the blocks' names and switches, totals without transfers
    bool sheetCaptions = false; // the captions of the member sheet, the spouse's columns named as such
    bool greetingTexts = false; // fixed titles and the cards' texts in place of chosen columns
    bool labelTexts = false; // the word between two names and the user's own titles of the labels
    bool memorialStar = false; // the star that marks a candidate's memorial day on the Saturday

    bool operator==(const ReportComposeRules&) const = default;
};

// How the engine fills the working table of a report type whose rows are copied, and how far its
// progress runs.
struct ReportFillRules
{
    bool ledger = false; // the ledger rule's columns, by the ledger loop: movement date, debt, signed amount
    bool memberColumns = false; // the member's balance and the spouse's mobile and e-mail (empty marks)
    bool spouseContacts = false; // the spouse's mobile and e-mail of a married member
    bool nicknameForBlank = false; // the first name where the nickname is blank
    int progressSteps = 0; // a fixed number of progress steps; 0: the source rows counted
    int stepsPerRow = 1; // progress steps per counted source row

    bool operator==(const ReportFillRules&) const = default;
};

// What the style fixer does to the design of a report type beyond what it does to every design.
struct ReportStyleRules
{
    bool fixedColumns = false; // the design places its own columns: no column layout, lines or orientation
    bool labelSheet = false; // the columns are laid out as the labels of a sheet
    int fontStep = 0; // added to the size of every text's font
    int russianFontStep = 0; // added again under the Russian UI
    bool groupFlip = false; // a mirrored page turns its group part about the group's own flip point
    bool greyColumnTitles = true; // grey scale writes the column titles in black
    bool centredGroupTitles = false; // the two centred group titles of an account statement
    bool plainTotalsFrameInGrey = false; // grey scale draws no line about the totals
    bool receiptAlignment = false; // amounts to the outer edge, column values on their caption's side;
                                   // grey scale writes the cancelled mark in the button face colour
    bool plainFramesInGrey = false; // grey scale hides the coloured pictures and shows the drawn frame
    int extraDividers = 0; // the vertical lines include dividerEx1 .. dividerEx<n> of the extra titles

    bool operator==(const ReportStyleRules&) const = default;
};

// Every trait of one report type, read by the catalog, the engine, the designs, the wizard and
// the style fixer.
struct ReportTypeRow
{
    ReportType type = ReportType::None;
    int titleText = 0; // UI text of the title: the wizard's list, the report's title line; 0 for none
    const char* design = ""; // name of the design; empty where there is none (receipts choose theirs by paper)
    ReportRows rows = ReportRows::None;
    bool columnChoice = false; // the user chooses its columns
    int maxColumns = -1; // largest number of chosen columns; -1 for none
    const char* columnsKey = ""; // key of its column lists in the INI; empty for none
    // The columns shown until the user chooses, as the INI writes them ("0,1,2"): the INI's own
    // default list takes their place where it has one.
    const char* defaultColumns = "";
    const char* helpTopic = ""; // topic of the help file; empty for none
    bool skipsTitleSteps = false; // the wizard leaves out the titles and columns steps
    bool fixedPageOptions = false; // the wizard offers no page shape and no lines: the design sets them
    bool fixedSortOrder = false; // the wizard offers no sort order: the rows come in the design's order
    bool spreadsheet = false; // the wizard offers to open it as a spreadsheet
    bool offeredByWizard = false; // the report wizard lists it
    ReportFilterDialog filterDialog = ReportFilterDialog::None;
    ReportOptionsDialog optionsDialog = ReportOptionsDialog::None;
    ReportSortRule sortRule {};
    bool descendingSort = false; // the wizard starts the sort descending
    DefaultFilter defaultFilter = DefaultFilter::None;
    CandidatesList candidates = CandidatesList::None; // the list the candidates computation writes
    // A statement of each member's account: the member's payments and debts by date with a running
    // balance, the balances before and at the end of the period, each member under a title of its
    // own with totals; its filter text leaves out the lists of members, which the titles name.
    bool memberStatement = false;
    // The report can be printed as an empty form: it is shown without rows, and the form's table is
    // not kept for the next run.
    bool emptyForm = false;
    ReportComposeRules compose {};
    ReportFillRules fill {};
    ReportStyleRules style {};
    reportTableConf source {};

    // A composer of its own builds the rows (or, for the receipts, the rows the design reads).
    bool hasComposer() const { return rows != ReportRows::None && rows != ReportRows::Copied; }
    // The rows are copied, so one statement (or the ledger loop) can write them.
    bool fillsBySql() const { return rows == ReportRows::Copied; }
    // The receipts of a run: the rows of the main database that the receipts dialog chose.
    bool printsReceipts() const { return rows == ReportRows::Receipts; }
};

// The row of a report type.
const ReportTypeRow& reportTypeRow(ReportType reportType);

// The help topic the wizard and the viewer open for a report type: the page of its row, or the page
// of the reports in general for a type whose row names none (14 and 15).
QString reportHelpTopic(ReportType reportType);

// Largest number of chosen columns per report type (no entry for 15).
OrderedMap<ReportType, int> maxReportColumns();

// Empties every type's dictionary and adds the whole column catalog in catalog order.
void buildReportColumnCatalog(ReportColumnCatalog& catalog);
// The columns of a report type, in catalog order, from the catalog built once for the process.
const ReportColumns& reportColumns(ReportType reportType);

// Adds a descriptor under a column index unless the type already holds that index: the first
// descriptor added for an index stays. Returns false when nothing was added.
bool addReportColumnDef(ReportColumns& columns, int columnIndex, const ReportColumnDef& def);

// Key of a report type's column lists in the INI sections RepSelectedCol and
// RepSelectedColDefaults; empty for 15.
QString reportColumnsKey(ReportType reportType);

// True for the types whose columns the user chooses (every keyed type but 1, 2, 9 and 11).
bool hasColumnChoice(ReportType reportType);

// The copy marks of a receipt (types 16 and 17): catalog column 0 marks the original, the upper
// half, and column 1 the copy, the lower half. A mark shows its caption on its own half only and
// never a value, so that each half reads once what it is.
enum class ReceiptHalf { None, Original, Copy };
ReceiptHalf receiptMarkHalf(ReportType reportType, int columnIndex);

} // namespace reportcatalog
