// The rows of the receipt designs, read straight from the main database.
#include "core/vberror.h"
#include "reports/engine/engine_p.h"

using namespace reportengine;

std::shared_ptr<db::Recordset> clsReportGenerator::opComposeReceiptsRS(const clsReportParams& opRepParams)
{
    try {
        const reportTableConf conf = opRepParams.reportTableConf();
        if (conf.sSourceTable.isEmpty())
            throw ReportError(QStringLiteral("Report type %1 has no source.").arg(opRepParams.CurrentReportType()));
        QString sql = QStringLiteral("Select * from ") + conf.sSourceTable;
        bool condition = false;
        if (!conf.sBaseWhere.trimmed().isEmpty()) {
            sql += QStringLiteral(" WHERE ") + conf.sBaseWhere;
            condition = true;
        }
        // The member list (or else the row list) and the transaction types of the receipts dialog.
        // Their values reach the text only through the filter composer, which accepts a list of
        // whole numbers and nothing else.
        const Dictionary& filter = opRepParams.Filter();
        const auto append = [&](const QString& key) {
            Dictionary one;
            one.Add(key, filter.Item(key));
            sql += (condition ? QStringLiteral(" And ") : QStringLiteral(" WHERE "))
                + mdlDB::ComposeSqlWhereClauseFromDictionary(&one, nullptr, QString());
            condition = true;
        };
        if (filter.Exists(QStringLiteral("MemberID")))
            append(QStringLiteral("MemberID"));
        else if (filter.Exists(QStringLiteral("AccountancyID")))
            append(QStringLiteral("AccountancyID"));
        if (filter.Exists(QStringLiteral("TransactionID")))
            append(QStringLiteral("TransactionID"));
        return std::make_shared<db::Recordset>(gdbMain->OpenRecordset(sql));
    } catch (const std::exception& e) {
        throw withContext(QStringLiteral("clsReportGenerator :: opComposeReceiptsRS: "), e);
    }
}
