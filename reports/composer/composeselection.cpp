// The record selection formula and the sort fields of a report.
//
// The screen and the printer select a report's rows through this formula; the spreadsheet of the
// same report reads the same working table through the SQL condition of the same filter. Both must
// pick the same rows, so both are written by one walk over the filter's terms (mdlDB::writeFilter),
// which decides what each term is; the formula's writer below only spells it: a list operator makes
// a list whatever kind each item is, a number compared with a text column is compared as text, and
// the bounds of a date range compare whole days with the end day excluded.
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
#include <charconv>
#include <functional>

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

namespace {

using mdlDB::FilterCondition;
using mdlDB::FilterOp;
using mdlDB::FilterValue;

// The selection formula: the field as the working table's column ({Table.Field}), each value
// written into the formula as its literal.
class FormulaWriter final : public mdlDB::FilterWriter
{
public:
    // reference: the column of a field; textColumn: the column holds text.
    FormulaWriter(std::function<QString(const QString&)> reference, std::function<bool(const QString&)> textColumn)
        : m_reference(std::move(reference))
        , m_textColumn(std::move(textColumn))
    {
    }

    QString text;

    void link(mdlDB::FilterLink link) override { mdlDB::appendLinkText(link, text); }
    void passes() override { text += QStringLiteral("True"); }
    void isNull(const FilterCondition& c) override { text += QStringLiteral("IsNull(") + m_reference(c.field) + u')'; }
    void isNotNull(const FilterCondition& c) override
    {
        text += QStringLiteral("Not IsNull(") + m_reference(c.field) + u')';
    }
    void flagSet(const FilterCondition& c) override
    {
        text += QStringLiteral("MID(") + m_reference(c.field) + u',' + mdlDB::numberLiteral(c.value.toNumber())
            + QStringLiteral(",1) Like '1'");
    }
    void inList(const FilterCondition& c, bool orNull) override
    {
        const QString R = m_reference(c.field);
        text += orNull ? QStringLiteral("(") + R + QStringLiteral(" In [") + list(c.value)
                + QStringLiteral("] Or IsNull(") + R + QStringLiteral("))")
                       : R + QStringLiteral(" In [") + list(c.value) + u']';
    }
    void notInList(const FilterCondition& c) override
    {
        text += QStringLiteral("Not (") + m_reference(c.field) + QStringLiteral(" In [") + list(c.value)
            + QStringLiteral("])");
    }
    void sameField(const FilterCondition& c) override
    {
        const QString R = m_reference(c.field);
        text += R + mdlDB::operatorText(c.op) + R;
    }
    void compare(const FilterCondition& c) override
    {
        const QString R = m_reference(c.field);
        const QString op = mdlDB::operatorText(c.op);
        switch (c.value.type()) {
        case FilterValue::Type::Date: {
            // The SQL condition compares the column with the start of the day.
            const QDate d = c.value.toDate();
            text += u'(' + R + op + QStringLiteral("DateValue(%1,%2,%3)").arg(d.year()).arg(d.month()).arg(d.day())
                + QStringLiteral(" And Not IsNull(") + R + QStringLiteral("))");
            return;
        }
        case FilterValue::Type::Flag:
            text += R + op + QStringLiteral("CBool(") + (c.value.toFlag() ? QStringLiteral("-1") : QStringLiteral("0"))
                + u')';
            return;
        case FilterValue::Type::Number:
            // A number compared with a text column is compared as its text, as the SQL condition does.
            if (!m_textColumn(c.field))
                text += R + op + QStringLiteral("ToNumber(") + mdlDB::numberLiteral(c.value.toNumber()) + u')';
            else
                text += R + op + textLiteral(mdlDB::numberLiteral(c.value.toNumber()));
            return;
        case FilterValue::Type::Text:
            text += R + op + textLiteral(c.value.toText());
            return;
        case FilterValue::Type::None:
        case FilterValue::Type::List:
        case FilterValue::Type::SameField:
            break;
        }
        throw std::runtime_error(
            QStringLiteral("The filter condition on \"%1\" has no value to compare.").arg(c.field).toStdString());
    }

private:
    // A list operator makes a list whatever kind each item is: numbers as digits, texts quoted.
    static QString list(const FilterValue& value)
    {
        QStringList items;
        for (const FilterValue::Item& item : value.items())
            items << (std::holds_alternative<double>(item) ? mdlDB::numberLiteral(std::get<double>(item))
                                                           : db::quoteText(std::get<QString>(item)));
        return items.join(QStringLiteral(", "));
    }

    std::function<QString(const QString&)> m_reference;
    std::function<bool(const QString&)> m_textColumn;
};

} // namespace

QString clsRepGenFldComposer::GenerateRepFilter(const mdlDB::Filter& filter) const
{
    if (filter.isEmpty())
        return QStringLiteral("True");
    FormulaWriter writer([this](const QString& field) { return fieldReference(field); },
        [this](const QString& field) { return isTextColumn(field); });
    mdlDB::writeFilter(filter, writer);
    return writer.text.trimmed().isEmpty() ? QStringLiteral("True") : writer.text;
}

QString clsRepGenFldComposer::ReceiptRowsSelection() const
{
    const std::vector<qint64>& rows = m_request->m_receiptRows;
    if (rows.empty())
        return QStringLiteral("False");
    // Compared with the range first, so that the list is searched only for rows that can be in it.
    const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
    QString text = QStringLiteral("{Accountancy.AccountancyID} >= %1 And {Accountancy.AccountancyID} <= %2 And "
                                  "{Accountancy.AccountancyID} In [")
                       .arg(*low)
                       .arg(*high);
    // The ids written straight into the text: a run of every member names hundreds of thousands.
    text.reserve(text.size() + qsizetype(rows.size()) * 8 + 1);
    char digits[24];
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            text += u',';
        const char* end = std::to_chars(digits, digits + sizeof digits, rows[i]).ptr;
        text += QLatin1String(digits, end - digits);
    }
    text += u']';
    return text;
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
