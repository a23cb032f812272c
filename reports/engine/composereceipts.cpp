// The rows of the receipt designs, read straight from the main database.
#include "core/vberror.h"
#include "reports/engine/engine_p.h"

using namespace reportengine;

std::shared_ptr<db::Recordset> clsReportGenerator::opComposeReceiptsRS(const clsReportParams& opRepParams)
{
    try {
        const reportTableConf conf = sourceEntry(opRepParams);
        if (conf.sSourceTable.isEmpty())
            throw ReportError(
                QStringLiteral("Report type %1 has no source.").arg(reportTypeCode(opRepParams.CurrentReportType())));
        QString sql = QStringLiteral("Select * from ") + conf.sSourceTable;
        bool condition = false;
        const QString baseWhere = m_conf.reportBaseWhere(opRepParams.CurrentReportType());
        if (!baseWhere.trimmed().isEmpty()) {
            sql += QStringLiteral(" WHERE ") + baseWhere;
            condition = true;
        }
        // Exactly the rows that the receipts dialog chose for the run. They are the program's own
        // whole numbers, read from the database, so they stand in the text as numbers.
        QStringList ids;
        for (const qint64 id : opRepParams.m_receiptRows)
            ids << QString::number(id);
        sql += (condition ? QStringLiteral(" And AccountancyID IN (") : QStringLiteral(" WHERE AccountancyID IN ("))
            + (ids.isEmpty() ? QStringLiteral("NULL") : ids.join(u',')) + u')';
        return std::make_shared<db::Recordset>(m_main->OpenRecordset(sql));
    } catch (const std::exception& e) {
        throw withContext(QStringLiteral("clsReportGenerator :: opComposeReceiptsRS: "), e);
    }
}
