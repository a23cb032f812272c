#include "core/db/mdldb.h"
#include "core/db/schema.h"

#include "core/log.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "core/vberror.h"
#include "platform/db/jetdate.h"
#include "platform/db/jetsql.h"

#include <QRegularExpression>

#include <cmath>

namespace mdlDB {

QStringList NewFilterItem(const QString& op, const QString& value, const QString& display, FilterValueKind kind)
{
    QStringList item(8);
    item[0] = op;
    item[1] = value;
    item[2] = display;
    if (kind != FilterValueKind::None)
        item[4] = filterValueKindText(kind);
    return item;
}

FilterValueKind filterValueKind(const QStringList& item)
{
    const QString text = item.value(4).trimmed();
    return text.isEmpty() ? FilterValueKind::None : static_cast<FilterValueKind>(vb::CLng(text));
}

QString DescribeFilter(const Dictionary* filter, const QString& separator, bool withoutMemberLists)
{
    if (!filter || filter->Count() == 0)
        return mdlParashot::GetResString(1999);
    QStringList parts;
    for (int i = 0; i < filter->Count(); ++i) {
        const QString key = filter->Keys().at(i).toString();
        const QStringList item = filter->Items().at(i).toStringList();
        const QString display = item.value(2);
        if (withoutMemberLists && filterValueKind(item) == FilterValueKind::IdList
            && (key.contains(QStringLiteral("MemberName")) || key.contains(QStringLiteral("MemberID"))))
            continue;
        if (!display.trimmed().isEmpty())
            parts.append(display);
    }
    return parts.join(separator);
}

bool AppendFilterToken(const QString& key, QString& text)
{
    if (key.contains(QLatin1String("___BeginFilterBracket"))) {
        text += QStringLiteral(" ( ");
        return true;
    }
    if (key.contains(QLatin1String("___EndFilterBracket"))) {
        text += QStringLiteral(" ) ");
        return true;
    }
    if (key.contains(QLatin1String("___Or"))) {
        if (!text.trimmed().isEmpty())
            text += QStringLiteral(" Or ");
        return true;
    }
    if (key.contains(QLatin1String("___And"))) {
        if (!text.trimmed().isEmpty())
            text += QStringLiteral(" And ");
        return true;
    }
    return false;
}

namespace {

[[noreturn]] void badFilter(const QString& what) { throw VbError(5, QStringLiteral("Invalid filter value: ") + what); }

// The number as the query reads it, whatever form the user's locale wrote it in.
QString numberText(const QString& value)
{
    const double d = vb::CDbl(value);
    if (!std::isfinite(d))
        badFilter(value);
    if (d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', 15);
}

// A list of whole numbers; for a text column also a list of texts in single quotes, each quote
// inside a text doubled, so that no value can end the list early.
QString checkedList(const QString& value, bool textColumn)
{
    static const QRegularExpression numbers(QStringLiteral(R"(^\s*\(\s*(-?\d+(\s*,\s*-?\d+)*)?\s*\)\s*$)"));
    static const QRegularExpression texts(
        QStringLiteral(R"(^\s*\(\s*'(?:[^']|'')*'(?:\s*,\s*'(?:[^']|'')*')*\s*\)\s*$)"));
    if (!numbers.match(value).hasMatch() && !(textColumn && texts.match(value).hasMatch()))
        badFilter(value);
    return value.trimmed();
}

// True when a list of texts holds the empty text as one of its elements.
bool holdsEmptyText(const QString& list)
{
    static const QRegularExpression empty(QStringLiteral(R"([(,]\s*''\s*[,)])"));
    return empty.match(list).hasMatch();
}

QString dateCondition(const QString& fieldAndOperator, const QString& value)
{
    return fieldAndOperator + QStringLiteral(" DateValue('") + db::shortDateText(vb::CDate(value))
        + QStringLiteral("') ");
}

} // namespace

QString ComposeSqlWhereClauseFromDictionary(const Dictionary* filter, const Dictionary* skip, const QString& prefix)
{
    if (!filter || filter->Count() == 0)
        return QString();
    QString r;
    const QList<QVariant>& keys = filter->Keys();
    const QList<QVariant>& items = filter->Items();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString key = keys[i].toString();
        if (AppendFilterToken(key.trimmed(), r))
            continue;
        if (skip && skip->Exists(key)) {
            r += QStringLiteral(" 1=1 ");
            continue;
        }
        const QStringList item = items[i].toStringList();
        const QString op = item.value(0);
        const QString v = item.value(1);
        const FilterValueKind kind = filterValueKind(item);
        // Only a connector is without a kind; a condition without one is refused as a value of the
        // wrong type, as any element 4 that reads as no number.
        if (kind == FilterValueKind::None)
            throw VbError(13, QStringLiteral("Type mismatch"));
        const QString listOp = op.simplified().toUpper();
        if (listOp == QLatin1String("IN") || listOp == QLatin1String("NOT IN")) {
            // Tested first: a list such as "(3,4,9)" would otherwise read as a number. The
            // operator gets its blanks, which the bare "IN" of the report filters lacks.
            const QString list = checkedList(v, IsMainTextField(key.trimmed().section(u'.', -1)));
            const QString condition = prefix + key + u' ' + listOp + u' ' + list;
            // A text column that holds no value at all is Null, not the empty text: a list that
            // asks for the empty text finds those rows too, and NOT IN leaves them out.
            if (listOp == QLatin1String("IN") && holdsEmptyText(list))
                r += QStringLiteral("(") + condition + QStringLiteral(" Or IsNull(") + prefix + key
                    + QStringLiteral("))");
            else
                r += condition;
        } else if (kind == FilterValueKind::Date && vb::IsDate(v)) {
            // Read as a date before any number test: under a locale whose short dates use the
            // thousands separator ("01.01.2023" in German) the text also reads as a number.
            r += dateCondition(prefix + key + op, v);
        } else if (vb::IsNumeric(v) && kind != FilterValueKind::Quoted) {
            // A digits-only value for a text column is compared as text.
            if (IsMainTextField(key.section(u'.', -1)))
                r += prefix + key + op + db::quoteText(v);
            else
                r += prefix + key + op + numberText(v);
        } else if (vb::IsDate(v)) {
            r += dateCondition(prefix + key + op, v);
        } else if (kind == FilterValueKind::Self) {
            r += prefix + key + op + key;
        } else if (kind == FilterValueKind::Quoted) {
            r += prefix + key + op + db::quoteText(v, u'"');
        } else if (kind == FilterValueKind::NullTest) {
            r += (op.trimmed() == QLatin1String("=") ? QStringLiteral(" IsNull(") : QStringLiteral("Not IsNull("))
                + prefix + key + u')';
        } else if (kind == FilterValueKind::Raw) {
            r += v;
        } else {
            r += prefix + key + op + db::quoteText(v);
        }
    }
    return r;
}

QString ComposeSqlOrderByClauseFromDictionary(const Dictionary& sort, bool defaultAscending)
{
    mdlPublic::WriteLog(QStringLiteral("mdlDB::ComposeSqlOrderByClauseFromDictionary> Beginning: "));
    QString r;
    const QList<QVariant>& keys = sort.Keys();
    const QList<QVariant>& items = sort.Items();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const int direction = vb::CLng(items[i]);
        const bool ascending = direction == -1 ? defaultAscending : direction != 0;
        if (!r.isEmpty())
            r += QStringLiteral(", ");
        r += u'[' + keys[i].toString() + QStringLiteral("] ")
            + (ascending ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    }
    mdlPublic::WriteLog(QStringLiteral("mdlDB::ComposeSqlOrderByClauseFromDictionary> Finishing"));
    return r;
}

} // namespace mdlDB
