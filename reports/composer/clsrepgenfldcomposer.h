#pragma once

#include "config/reportcatalog.h"

#include <QDate>
#include <QString>

#include <functional>

class clsAppConf;
class clsReportParams;
namespace mdlDB {
class Filter;
}
namespace db {
class Database;
}
namespace rpt {
class ReportDesign;
}

// The field composer: writes into a report design every text that the design does not hold by
// itself (dates, organisation lines, titles, column captions and value formulas, footers,
// totals), the record selection formula built from the request's filter and the sort fields.
// One composer serves every design: a formula the design lacks is skipped, except the few the
// report cannot do without (the selection formula "Filter" of a filtered type, the group-title
// sections and the balance switch of the personal accountancy design), whose absence throws.
//
// Compose throws on any error (a missing filter entry, a reports-database error, a date that does
// not read): the report pipeline shows it once and shows no report.
class clsRepGenFldComposer
{
public:
    // reports: the reports database, which the SQL totals read; conf: the settings the texts read
    // (the synagogue's details, the currency, the options of the personal accountancy report, the
    // source entries); today: the civil date the report prints, the system clock when empty. Keeps
    // both references.
    clsRepGenFldComposer(db::Database& reports, const clsAppConf& conf, std::function<QDate()> today = {});

    // Keeps both; false (and cleared) when either is missing.
    bool Initialize(clsReportParams* request, rpt::ReportDesign* design);
    void Compose();
    void Clear();

    // The selection formula of a filter, in the report formula language, over the request's
    // working table. It selects exactly the rows that the SQL condition of the same
    // filter selects from that table (the spreadsheet reads the rows through that condition).
    QString GenerateRepFilter(const mdlDB::Filter& filter) const;
    // The selection formula of a receipts run (types 16 and 17): exactly the request's receipt rows.
    QString ReceiptRowsSelection() const;
    // Appends the request's sort criteria to the design's record sort fields; a receipts run's
    // criteria take the place of the design's own.
    void GenerateSorting();

    // The formula that shows one value (format, aggregate wrapper, empty text, display mode).
    QString valueFormula(ReportFieldFormat format, const QString& wrapper, const QString& emptyText,
        ReportDisplayMode displayMode, const QString& field) const;

private:
    void ComposeReportHeaders();
    void ComposePageHeaders();
    void ComposePageDetails();
    void ComposePageFooters();
    void ComposeReportFooters();
    void ComposeGroupTotals();
    void ComposeAccSummaryTitles();
    void ComposeGreetingTitles();
    void ComposeGreetingDetails();
    void ComposeReceiptPaymentCaptions();
    // The title of a chosen column of a report type.
    static QString columnTitle(ReportType type, const ReportColumnDef& column);
    bool InsertSQLQueryTotals(const ReportColumnDef& column, QString& total) const;

    void SetFormulaString(const QString& name, const QString& text);
    void SetFormula(const QString& name, const QString& text);
    QString GetFormula(const QString& name) const;
    void BuildValueFormula(const QString& name, ReportFieldFormat format, const QString& wrapper,
        const QString& emptyText, ReportDisplayMode displayMode, const QString& field);

    // The chosen columns whose keys the catalog holds, in display order, at most the type's maximum.
    std::vector<std::pair<int, const ReportColumnDef*>> chosenColumns() const;
    // "{table.key}" of a condition's key; the key keeps its blanks, which the formula language ignores.
    QString fieldReference(const QString& key) const;
    bool isTextColumn(const QString& key) const;
    QDate today() const;
    // The source entry of the request's type.
    reportTableConf source() const;

    db::Database& m_reports;
    const clsAppConf& m_conf;
    clsReportParams* m_request = nullptr;
    rpt::ReportDesign* m_design = nullptr;
    std::function<QDate()> m_today;
};

namespace reportcomposer {

// The composer step of a report run: a new composer on the request and the design, whose SQL
// totals read the reports database given and whose texts read the settings given.
void composeDesign(clsReportParams& request, rpt::ReportDesign& design, db::Database& reports, const clsAppConf& conf,
    const std::function<QDate()>& today);

// A text as a string literal of the report formula language: blanks-only texts as one blank,
// double quotes doubled, line feeds joined by Chr(10) & Chr(13).
QString formulaString(const QString& text);

} // namespace reportcomposer
