// A report's rows as a spreadsheet: the chosen columns of the working table, with the request's
// filter and sort, under their titles.
#include "config/clsappconf.h"
#include "core/fileerror.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "platform/sheet/sheetwriter.h"
#include "reports/engine/engine_p.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace reportengine;

QString clsReportGenerator::spreadsheetFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    folder
        = folder.isEmpty() ? g_sProgramFolder + QStringLiteral("/Spreadsheets") : folder + QStringLiteral("/TheTamrel");
    QDir().mkpath(folder);
    return folder;
}

namespace {

// A column of numbers kept as text (cheque and hand-written receipt numbers), which the working
// table pads with zeros to the column's size.
bool numberKeptAsText(const db::FieldInfo& field, const ReportColumnDef* def)
{
    return def && def->eFieldFormat == ReportFieldFormat::NumericText
        && (field.type == db::FieldType::Text || field.type == db::FieldType::Memo);
}

// Such a value as the number typed, as the printed page shows it; a text that is no whole number
// (a reference with letters), or has more digits than a spreadsheet keeps exactly, as it is.
QVariant typedNumber(const QVariant& value)
{
    const QString text = mdlDB::strClearNull(value).trimmed();
    static const QRegularExpression digits(QStringLiteral("^0*([0-9]{1,15})$"));
    const QRegularExpressionMatch match = digits.match(text);
    if (!match.hasMatch())
        return value;
    return QVariant(match.captured(1).toLongLong());
}

sheet::ColumnKind kindOf(const db::FieldInfo& field, const ReportColumnDef* def)
{
    if (numberKeptAsText(field, def))
        return sheet::ColumnKind::Number;
    switch (field.type) {
    case db::FieldType::Date:
        return sheet::ColumnKind::Date;
    case db::FieldType::Money:
        return sheet::ColumnKind::Money;
    case db::FieldType::Single:
    case db::FieldType::Double:
        return def
                && (def->eFieldFormat == ReportFieldFormat::Money
                    || def->eFieldFormat == ReportFieldFormat::SignedMoney)
            ? sheet::ColumnKind::Money
            : sheet::ColumnKind::Number;
    case db::FieldType::Long:
    case db::FieldType::Integer:
    case db::FieldType::Byte:
        return sheet::ColumnKind::Number;
    default:
        return sheet::ColumnKind::Text;
    }
}

QString fileNameFor(const QString& caption)
{
    QString base = caption;
    base.replace(QRegularExpression(QStringLiteral(R"([\\/:*?"<>|\x00-\x1f])")), QStringLiteral("_"));
    base = base.simplified();
    if (base.isEmpty())
        base = QStringLiteral("Report");
    return base.left(80) + u'_' + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

} // namespace

QString clsReportGenerator::OpenRsInExcel(const clsReportParams& opRepParams, const QString& caption)
{
    try {
        const QString table = sourceEntry(opRepParams).sReportTable;
        if (table.isEmpty())
            throw ReportError(QStringLiteral("Report type %1 has no rows to export.")
                                  .arg(reportTypeCode(opRepParams.CurrentReportType())));
        const ReportColumns& catalog = reportcatalog::reportColumns(opRepParams.CurrentReportType());
        const db::Recordset shape
            = m_reports->OpenSnapshot(QStringLiteral("Select * from ") + table + QStringLiteral(" where 1=2"));

        // The sheet's columns: one per chosen column that the catalog knows.
        std::vector<sheet::Column> columns;
        std::vector<int> fields;
        std::vector<bool> typed; // numbers kept as text, written as the numbers typed
        QHash<QString, QString> titles;
        for (const QVariant& key : opRepParams.SelColumns().Keys()) {
            const ReportColumnDef* def = catalog.find(key.toInt());
            if (!def)
                continue;
            const QString name = def->bTranslated ? QStringLiteral("Trans") + def->sFieldName : def->sFieldName;
            if (!titles.contains(name))
                titles.insert(name, mdlParashot::GetResString(def->lCaptionID));
            const int field = shape.fieldIndex(name);
            fields.push_back(field);
            typed.push_back(field >= 0 && numberKeptAsText(shape.fieldInfo(field), def));
            columns.push_back(
                { titles.value(name), field >= 0 ? kindOf(shape.fieldInfo(field), def) : sheet::ColumnKind::Text });
        }

        const QString folder = spreadsheetFolder();
        QString path = folder + u'/' + fileNameFor(caption) + QStringLiteral(".xlsx");
        for (int n = 2; QFileInfo::exists(path); ++n)
            path = folder + u'/' + fileNameFor(caption) + QStringLiteral("-%1.xlsx").arg(n);
        sheet::SheetWriter writer(path, columns, g_bExcelRightToLeft);

        // The filter conditions on columns that this table lacks are left to the report's own
        // source (the candidates' minyanim, for one): here they count as true.
        mdlDB::SqlCondition sql { QStringLiteral("Select * from ") + table, {} };
        const mdlDB::SqlCondition where = mdlDB::sqlCondition(opRepParams.Filter(),
            [&shape](const mdlDB::FilterCondition& c) { return shape.fieldIndex(c.field.section(u'.', -1)) < 0; });
        if (!where.isBlank())
            sql += QStringLiteral(" Where ") + where;
        const QString order
            = mdlDB::ComposeSqlOrderByClauseFromDictionary(opRepParams.SortCriteria(), opRepParams.m_bIsAscendingSort);
        if (!order.trimmed().isEmpty())
            sql += QStringLiteral(" Order By ") + order;

        try {
            db::ReadTransaction burst(*m_reports);
            // The rows are read as they are written: a ledger of any size costs one row, and its
            // texts go to the sheet in the database's own UTF-8.
            db::Recordset rows = m_reports->OpenForwardOnly(sql.sql, sql.params);
            std::vector<sheet::SheetWriter::Cell> cells(fields.size());
            const QString yes = mdlParashot::GetResString(1942);
            const QString no = mdlParashot::GetResString(1943);
            for (; !rows.Eof(); rows.MoveNext()) {
                for (size_t c = 0; c < fields.size(); ++c) {
                    sheet::SheetWriter::Cell& cell = cells[c];
                    if (typed[c]) {
                        cell.utf8 = nullptr;
                        cell.value = typedNumber(rows.value(fields[c]));
                        continue;
                    }
                    cell.utf8 = fields[c] >= 0 ? rows.textBytes(fields[c], &cell.bytes) : nullptr;
                    if (cell.utf8)
                        continue;
                    const QVariant v = fields[c] >= 0 ? rows.value(fields[c]) : QVariant();
                    cell.value = v.typeId() == QMetaType::Bool ? QVariant(v.toBool() ? yes : no) : v;
                }
                writer.addRow(cells);
            }
        } catch (const db::DbError& e) {
            // A sheet cut short is no export: the writer leaves no file, and the error is reported.
            mdlPublic::WriteLog(QStringLiteral("clsReportGenerator :: OpenRsInExcel: ") + e.description());
            throw ReportError(e.description());
        }
        QString reason;
        if (!writer.close(nullptr, &reason)) {
            // The file cannot be written: the window names the file and the system's reason. A
            // folder that cannot be made is no missing file; the reason says why.
            FileError::Cause cause = FileError::causeOfWrite(path);
            if (cause == FileError::Cause::Missing)
                cause = FileError::Cause::Other;
            if (writer.refusedAsProgramFile()) {
                cause = FileError::Cause::ProgramFile;
                reason = QStringLiteral("The file is, or leads to, a file of the program itself: nothing was written.");
            }
            throw FileError(reason, path, cause);
        }
        return path;
    } catch (const FileError&) {
        throw;
    } catch (const std::exception& e) {
        throw withContext(QStringLiteral("clsReportGenerator :: OpenRsInExcel: "), e);
    }
}
