// The record selection formula and the sort fields of a report.
//
// The screen and the printer select a report's rows through this formula; the spreadsheet of the
// same report reads the same working table through the SQL condition of the same filter. Both must
// pick the same rows, so each piece below decides as the SQL builder does: a list operator makes a
// list whatever kind the item names, a list that asks for the empty text also takes the rows
// without a value, a number compared with a text column is compared as text, and the bounds of a
// date range compare whole days with the end day excluded.
#include "reports/composer/clsrepgenfldcomposer.h"

#include "core/db/columns/members.h"
#include "core/db/mdldb.h"
#include "core/db/schema.h"
#include "core/dictionary.h"
#include "core/log.h"
#include "core/vbconv.h"
#include "platform/db/jetdate.h"
#include "platform/db/jetsql.h"
#include "platform/report/reportdesign.h"
#include "reports/engine/clsreportparams.h"
#include "reports/engine/reportlookups.h"

#include <algorithm>

using mdlPublic::WriteLog;

namespace {

QString textLiteral(const QString& value)
{
    QString doubled = value;
    doubled.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + doubled + u'"';
}

} // namespace

QString clsRepGenFldComposer::fieldReference(const QString& key) const
{
    return u'{' + source().sReportTable + u'.' + key + u'}';
}

bool clsRepGenFldComposer::isTextColumn(const QString& key) const
{
    const QString column = key.trimmed().section(u'.', -1);
    if (m_design) {
        const rpt::DatabaseField* field
            = mdlReportFunctionality::opFindReportField(m_design, source().sReportTable, column);
        if (field) {
            const QString type = field->declaredType.toUpper();
            return type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("TEXT"))
                || type.contains(QLatin1String("MEMO"));
        }
    }
    return mdlDB::IsMainTextField(column);
}

QString clsRepGenFldComposer::GenerateRepFilter(const mdlDB::Filter& filter) const
{
    if (filter.isEmpty())
        return QStringLiteral("True");
    using mdlDB::FilterOp;
    using mdlDB::FilterValue;
    QString text;
    for (const mdlDB::Filter::Term& term : filter.terms()) {
        if (term.link) {
            mdlDB::appendLinkText(*term.link, text);
            continue;
        }
        const mdlDB::FilterCondition& c = term.condition;
        const QString R = fieldReference(c.field);
        const QString op = mdlDB::operatorText(c.op);

        switch (c.op) {
        case FilterOp::In:
        case FilterOp::NotIn: {
            QStringList items;
            for (const FilterValue::Item& item : c.value.items())
                items << (std::holds_alternative<double>(item) ? mdlDB::numberLiteral(std::get<double>(item))
                                                               : db::quoteText(std::get<QString>(item)));
            const QString list = items.join(QStringLiteral(", "));
            if (c.op == FilterOp::In) {
                text += mdlDB::holdsEmptyText(c.value) ? QStringLiteral("(") + R + QStringLiteral(" In [") + list
                        + QStringLiteral("] Or IsNull(") + R + QStringLiteral("))")
                                                       : R + QStringLiteral(" In [") + list + u']';
            } else {
                text += QStringLiteral("Not (") + R + QStringLiteral(" In [") + list + QStringLiteral("])");
            }
            continue;
        }
        case FilterOp::IsNull:
            text += QStringLiteral("IsNull(") + R + u')';
            continue;
        case FilterOp::IsNotNull:
            text += QStringLiteral("Not IsNull(") + R + u')';
            continue;
        case FilterOp::FlagSetAt:
            text += QStringLiteral("MID(") + R + u',' + mdlDB::numberLiteral(c.value.toNumber())
                + QStringLiteral(",1) Like '1'");
            continue;
        default:
            break;
        }
        switch (c.value.type()) {
        case FilterValue::Type::Date: {
            // The SQL condition compares the column with the start of the day.
            const QDate d = c.value.toDate();
            text += u'(' + R + op + QStringLiteral("DateValue(%1,%2,%3)").arg(d.year()).arg(d.month()).arg(d.day())
                + QStringLiteral(" And Not IsNull(") + R + QStringLiteral("))");
            break;
        }
        case FilterValue::Type::Flag:
            text += R + op + QStringLiteral("CBool(") + (c.value.toFlag() ? QStringLiteral("-1") : QStringLiteral("0"))
                + u')';
            break;
        case FilterValue::Type::SameField:
            text += R + op + R;
            break;
        case FilterValue::Type::Number:
            // A number compared with a text column is compared as its text, as the SQL condition does.
            if (!isTextColumn(c.field))
                text += R + op + QStringLiteral("ToNumber(") + mdlDB::numberLiteral(c.value.toNumber()) + u')';
            else
                text += R + op + textLiteral(mdlDB::numberLiteral(c.value.toNumber()));
            break;
        case FilterValue::Type::Text:
            text += R + op + textLiteral(c.value.toText());
            break;
        case FilterValue::Type::None:
        case FilterValue::Type::List:
            throw std::runtime_error(
                QStringLiteral("The filter condition on \"%1\" has no value to compare.").arg(c.field).toStdString());
        }
    }
    return text.trimmed().isEmpty() ? QStringLiteral("True") : text;
}

QString clsRepGenFldComposer::ReceiptRowsSelection() const
{
    const std::vector<qint64>& rows = m_request->m_receiptRows;
    if (rows.empty())
        return QStringLiteral("False");
    // Compared with the range first, so that the list is searched only for rows that can be in it.
    const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
    QStringList ids;
    for (const qint64 id : rows)
        ids << QString::number(id);
    return QStringLiteral("{Accountancy.AccountancyID} >= %1 And {Accountancy.AccountancyID} <= %2 And "
                          "{Accountancy.AccountancyID} In [%3]")
        .arg(*low)
        .arg(*high)
        .arg(ids.join(u','));
}

void clsRepGenFldComposer::GenerateSorting()
{
    WriteLog(QStringLiteral("clsRepGenFldComposer::clsRepGenFldComposer> Beginning: "));
    WriteLog(QStringLiteral("clsRepGenFldComposer::clsRepGenFldComposer> Embedded sorted fields in designer: ")
        + QString::number(m_design->RecordSortFields.size()));
    const QString table = source().sReportTable;
    // Receipts print in the order that the numbering gives them their numbers: the request's alone.
    if (reportcatalog::reportTypeRow(m_request->CurrentReportType()).printsReceipts())
        m_design->RecordSortFields.clear();
    const Dictionary& sort = m_request->SortCriteria();
    for (qsizetype i = 0; i < sort.Keys().size(); ++i) {
        const QString key = sort.Keys()[i].toString();
        const int direction = vb::CLng(sort.Items()[i]);
        const bool ascending = direction == -1 ? m_request->m_bIsAscendingSort : direction != 0;
        const rpt::DatabaseField* field = mdlReportFunctionality::opFindReportField(m_design, table, key);
        if (!field)
            continue;
        WriteLog(QStringLiteral("clsRepGenFldComposer::clsRepGenFldComposer> Add Sorted Field: ") + key + u' '
            + (ascending ? QStringLiteral("ASC") : QStringLiteral("DESC")));
        m_design->RecordSortFields.push_back({ field->name, ascending ? rpt::SortAscending : rpt::SortDescending });
    }
    WriteLog(QStringLiteral("clsRepGenFldComposer::clsRepGenFldComposer> Finishing"));
}
