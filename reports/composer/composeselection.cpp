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
#include "platform/report/reportdesign.h"
#include "reports/engine/clsreportparams.h"
#include "reports/engine/reportlookups.h"

#include <QRegularExpression>

#include <algorithm>

using mdlPublic::WriteLog;

namespace {

QString textLiteral(const QString& value)
{
    QString doubled = value;
    doubled.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + doubled + u'"';
}

// A number in the form the formula language reads, whatever the user's locale wrote.
QString numberLiteral(const QString& value)
{
    const double d = vb::CDbl(value);
    if (d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', 15);
}

bool listHoldsEmptyText(const QString& list)
{
    static const QRegularExpression empty(QStringLiteral(R"([(,]\s*''\s*[,)])"));
    return empty.match(list).hasMatch();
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
    QString text;
    for (const mdlDB::Filter::Term& term : filter.terms()) {
        if (term.link) {
            mdlDB::appendLinkText(*term.link, text);
            continue;
        }
        const QString& key = term.condition.field;
        const QString& op = term.condition.op;
        const QString& value = term.condition.value;
        const mdlDB::FilterValueKind kind = term.condition.kind;
        const QString R = fieldReference(key);
        const QString listOp = op.simplified().toUpper();

        if (listOp == QLatin1String("IN") || listOp == QLatin1String("NOT IN")
            || kind == mdlDB::FilterValueKind::IdList) {
            const QString trimmed = value.trimmed();
            const QString list = trimmed.mid(1, trimmed.size() - 2);
            if (listOp == QLatin1String("IN")) {
                text += listHoldsEmptyText(trimmed) ? QStringLiteral("(") + R + QStringLiteral(" In [") + list
                        + QStringLiteral("] Or IsNull(") + R + QStringLiteral("))")
                                                    : R + QStringLiteral(" In [") + list + u']';
            } else {
                text += QStringLiteral("Not (") + R + QStringLiteral(" In [") + list + QStringLiteral("])");
            }
            continue;
        }
        switch (kind) {
        case mdlDB::FilterValueKind::Date: {
            QDate d;
            if (vb::IsDate(value)) {
                d = vb::CDate(value).date();
            } else {
                // A whole day number (an age bound of the member filter): the SQL condition compares
                // the column with it as a number, that is with the start of that day.
                bool whole = false;
                const qint64 serial = value.trimmed().toLongLong(&whole);
                if (!whole)
                    throw std::runtime_error(
                        QStringLiteral("The filter date \"%1\" is not a date.").arg(value).toStdString());
                d = db::fromSerial(double(serial)).date();
            }
            text += u'(' + R + op + QStringLiteral("DateValue(%1,%2,%3)").arg(d.year()).arg(d.month()).arg(d.day())
                + QStringLiteral(" And Not IsNull(") + R + QStringLiteral("))");
            break;
        }
        case mdlDB::FilterValueKind::Flag:
            text += R + op + QStringLiteral("CBool(") + value.trimmed() + u')';
            break;
        case mdlDB::FilterValueKind::NullTest:
            text += op.trimmed() == QLatin1String("<>") ? QStringLiteral("Not IsNull(") + R + u')'
                                                        : QStringLiteral("IsNull(") + R + u')';
            break;
        case mdlDB::FilterValueKind::Quoted:
            text += R + op + textLiteral(value);
            break;
        case mdlDB::FilterValueKind::Raw: {
            QString raw = value;
            const QString table = source().sReportTable;
            raw.replace(Members::Roles, u'{' + table + u'.' + Members::Roles + u'}');
            raw.replace(Members::MailingLists, u'{' + table + u'.' + Members::MailingLists + u'}');
            text += raw;
            break;
        }
        case mdlDB::FilterValueKind::Self:
            text += R + op + R;
            break;
        default:
            // Numbers, and the kinds that no dialog writes: a number unless the column holds text
            // or the value is no number, as the SQL condition reads them.
            if (vb::IsNumeric(value) && !isTextColumn(key))
                text += R + op + QStringLiteral("ToNumber(") + numberLiteral(value) + u')';
            else
                text += R + op + textLiteral(value);
            break;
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
