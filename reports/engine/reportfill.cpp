#include "reports/engine/reportfill.h"

#include "config/clsappconf.h"
#include "core/log.h"
#include "reports/engine/clsreportparams.h"
#include "reports/engine/engine_p.h"

namespace reportengine {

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
    return db::AppendedRows::writeAll(database, write, byRecordSet, [&composer] {
        mdlPublic::WriteLog(QStringLiteral("clsReportGenerator::") + composer + QStringLiteral("> row by row"));
    });
}

reportTableConf FillRun::sourceEntry(const clsReportParams& request) const
{
    return conf.reportSource(request.CurrentReportType());
}

int ReportFill::progressMaximum(const FillRun& run, const clsReportParams& request, const QString& countSql) const
{
    const reportcatalog::ReportFillRules& rules = reportcatalog::reportTypeRow(request.CurrentReportType()).fill;
    if (rules.progressSteps > 0)
        return rules.progressSteps;
    return (mdlDB::GetLongFromSql(run.main, countSql) + 3) * rules.stepsPerRow;
}

std::shared_ptr<db::Recordset> ReportFill::directRows(
    const clsAppConf&, db::Database&, const clsReportParams& request) const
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
    case ReportRows::None:
        break;
    }
    return copiedFill();
}

} // namespace reportengine
