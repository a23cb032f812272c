/*
 * Chooses the object that fills a report type's rows and gives the behaviour a fill has unless it
 * overrides it. The catalog row of the type decides in reportFill, and types without a composer of
 * their own share copiedFill. The source query is put together from the settings' entry, the
 * type's base condition and, where the entry asks for it, the request's filter. The progress range
 * comes from the same catalog row. Failures are thrown as ReportError.
 */
#include "reports/engine/reportfill.h"

#include "config/clsappconf.h"
#include "core/log.h"
#include "reports/engine/clsreportparams.h"
#include "reports/engine/engine_p.h"

namespace reportengine {

// Turns the negative index of a missing column into an exception, so a caller can use the answer
// as an index without testing it.
int requiredColumn(const db::Recordset& set, const QString& name)
{
    const int index = set.fieldIndex(name);
    if (index < 0)
        throw ReportError(QStringLiteral("Item not found in this collection: ") + name);
    return index;
}

bool AppendedRows::writeAll(
    db::Database& database, const std::function<bool(bool batches)>& write, bool byRecordSet, const QString& composer)
{
    // The log callback holds composer by reference, so it may run only while this call lasts.
    return db::AppendedRows::writeAll(database, write, byRecordSet, [&composer] {
        mdlPublic::WriteLog(QStringLiteral("clsReportGenerator::") + composer + QStringLiteral("> row by row"));
    });
}

reportTableConf FillRun::sourceEntry(const clsReportParams& request) const
{
    return conf.reportSource(request.CurrentReportType());
}

void addSourceFilter(mdlDB::SqlCondition& condition, const reportTableConf& conf, const clsReportParams& request)
{
    if (!conf.bFilterInSourceSql)
        return;
    // A blank filter must stop here, or the query would end in an empty pair of brackets.
    const mdlDB::SqlCondition filter = mdlDB::sqlCondition(request.Filter());
    if (filter.isBlank())
        return;
    // In brackets: the filter's own "Or" must not reach past the base condition (a deleted movement
    // would otherwise pass through the second half of the period).
    if (!condition.isBlank())
        condition += QStringLiteral(" And ");
    // A base condition A with the filter "B Or C" becomes A And (B Or C). The filter is joined as
    // a SqlCondition, not as bare text, so that its values stay with it.
    condition += QStringLiteral(" (") + filter + QStringLiteral(")");
}

mdlDB::SqlCondition ReportFill::sourceQuery(const clsAppConf& conf, const clsReportParams& request) const
{
    const reportTableConf entry = conf.reportSource(request.CurrentReportType());
    const auto blank = [](const QString& text) { return text.trimmed().isEmpty(); };
    // The entry's clause brings its own "Select" word, since nothing below adds one.
    const QString select = blank(entry.sSelectClause) ? QStringLiteral("Select * ") : entry.sSelectClause;
    mdlDB::SqlCondition source;
    // A join needs both its clause and its fields; with one of them blank the plain table is read.
    // The joined fields follow the select list after a comma, and the table with its join stands
    // in brackets.
    if (!blank(entry.sJoinClause) && !blank(entry.sJoinSelectField)) {
        source = { select + QStringLiteral(", ") + entry.sJoinSelectField + QStringLiteral(" from (")
                + entry.sSourceTable + u' ' + entry.sJoinClause + QStringLiteral(") "),
            {} };
    } else {
        source = { select + QStringLiteral(" from ") + entry.sSourceTable, {} };
    }
    mdlDB::SqlCondition condition { conf.reportBaseWhere(request.CurrentReportType()), {} };
    addSourceFilter(condition, entry, request);
    if (!condition.isBlank())
        source += QStringLiteral(" WHERE ") + condition;
    return source;
}

int ReportFill::progressMaximum(const FillRun& run, const clsReportParams& request, const QString& countSql) const
{
    const reportcatalog::ReportFillRules& rules = reportcatalog::reportTypeRow(request.CurrentReportType()).fill;
    // Fixed steps win, and then the count query is not run.
    if (rules.progressSteps > 0)
        return rules.progressSteps;
    // Three extra rows are counted, so an empty source still gives a range above zero when
    // stepsPerRow is positive. Ten rows at 2 steps each give (10 + 3) * 2 = 26.
    return (mdlDB::GetLongFromSql(run.main, countSql) + 3) * rules.stepsPerRow;
}

std::shared_ptr<db::Recordset> ReportFill::directRows(
    const clsAppConf&, db::Database&, const clsReportParams& request, bool) const
{
    throw ReportError(
        QStringLiteral("Report type %1 fills a working table.").arg(reportTypeCode(request.CurrentReportType())));
}

const ReportFill& reportFill(ReportType type)
{
    using reportcatalog::ReportRows;
    switch (reportcatalog::reportTypeRow(type).rows) {
    case ReportRows::MemberSheet:
        return memberSheetFill();
    case ReportRows::AccountingSummary:
        return accountingSummaryFill();
    case ReportRows::Candidates:
        return candidatesFill();
    case ReportRows::PersonalEvents:
        return personalEventsFill();
    case ReportRows::Portions:
        return portionsFill();
    case ReportRows::Festivals:
        return festivalsFill();
    case ReportRows::Receipts:
        return receiptsFill();
    case ReportRows::Copied:
        // Copied types split here: a member statement has its own fill, and the others leave the
        // switch for copiedFill, as None does.
        if (reportcatalog::reportTypeRow(type).memberStatement)
            return statementFill();
        break;
    case ReportRows::None:
        break;
    }
    return copiedFill();
}

} // namespace reportengine
