// The rows of the receipt designs, read straight from the main database.
#include "config/clsappconf.h"
#include "core/vberror.h"
#include "reports/engine/engine_p.h"

using namespace reportengine;

namespace {

// The receipts fill no working table: their design reads the rows the receipts dialog chose.
class ReceiptsFill : public ReportFill
{
public:
    bool fill(FillRun&, clsReportParams&, const QString&, const mdlDB::SqlCondition&) const override { return false; }
    std::shared_ptr<db::Recordset> directRows(
        const clsAppConf& conf, db::Database& main, const clsReportParams& request, bool firstRowOnly) const override;
};

std::shared_ptr<db::Recordset> ReceiptsFill::directRows(
    const clsAppConf& conf, db::Database& main, const clsReportParams& request, bool firstRowOnly) const
{
    const reportTableConf source = conf.reportSource(request.CurrentReportType());
    if (source.sSourceTable.isEmpty())
        throw ReportError(
            QStringLiteral("Report type %1 has no source.").arg(reportTypeCode(request.CurrentReportType())));
    QString sql = (firstRowOnly ? QStringLiteral("Select TOP 1 * from ") : QStringLiteral("Select * from "))
        + source.sSourceTable;
    bool condition = false;
    const QString baseWhere = conf.reportBaseWhere(request.CurrentReportType());
    if (!baseWhere.trimmed().isEmpty()) {
        sql += QStringLiteral(" WHERE ") + baseWhere;
        condition = true;
    }
    // Exactly the rows that the receipts dialog chose for the run. They are the program's own
    // whole numbers, read from the database, so they stand in the text as numbers.
    QStringList ids;
    for (const qint64 id : request.m_receiptRows)
        ids << QString::number(id);
    sql += (condition ? QStringLiteral(" And AccountancyID IN (") : QStringLiteral(" WHERE AccountancyID IN ("))
        + (ids.isEmpty() ? QStringLiteral("NULL") : ids.join(u',')) + u')';
    return std::make_shared<db::Recordset>(main.OpenRecordset(sql));
}

} // namespace

const ReportFill& reportengine::receiptsFill() { return theFill<ReceiptsFill>(); }
