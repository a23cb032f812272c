// The rows of the receipt designs, read straight from the main database.
#include "config/clsappconf.h"
#include "core/vberror.h"
#include "reports/engine/engine_p.h"

#include <algorithm>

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
    const auto chosen = [&](size_t from, size_t count) {
        QStringList ids;
        for (size_t i = from; i < from + count; ++i)
            ids << QString::number(request.m_receiptRows[i]);
        return (condition ? QStringLiteral(" And AccountancyID IN (") : QStringLiteral(" WHERE AccountancyID IN ("))
            + (ids.isEmpty() ? QStringLiteral("NULL") : ids.join(u',')) + u')';
    };
    const size_t rows = request.m_receiptRows.size();
    if (!firstRowOnly)
        return std::make_shared<db::Recordset>(main.OpenRecordset(sql + chosen(0, rows)));
    // The first row is looked for among a few hundred chosen rows at a time: a statement naming every
    // chosen row took a second to make for the receipts of every member of ten times the synagogue.
    constexpr size_t kRowsAsked = 500;
    for (size_t from = 0;; from += kRowsAsked) {
        auto first = std::make_shared<db::Recordset>(
            main.OpenRecordset(sql + chosen(from, std::min(kRowsAsked, rows - from))));
        if (!first->Eof() || from + kRowsAsked >= rows)
            return first;
    }
}

} // namespace

const ReportFill& reportengine::receiptsFill() { return theFill<ReceiptsFill>(); }
