#include "core/db/filter.h"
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

bool isLowerBound(const FilterCondition& condition) { return condition.op.trimmed() == QLatin1String(">="); }

bool isUpperBound(const FilterCondition& condition) { return condition.op.trimmed() == QLatin1String("<"); }

Filter& Filter::add(FilterLink link)
{
    m_terms.push_back({ link, FilterCondition() });
    return *this;
}

Filter& Filter::add(const FilterCondition& condition)
{
    m_terms.push_back({ std::nullopt, condition });
    return *this;
}

Filter& Filter::add(FilterLink link, const FilterCondition& condition) { return add(link).add(condition); }

const FilterCondition* Filter::find(const QString& field, const std::function<bool(const FilterCondition&)>& test) const
{
    for (const Term& term : m_terms)
        if (!term.link && term.condition.field == field && (!test || test(term.condition)))
            return &term.condition;
    return nullptr;
}

void Filter::removeConditions(const std::function<bool(const FilterCondition&)>& test)
{
    const auto isJoin = [](const Term& t) { return t.link == FilterLink::And || t.link == FilterLink::Or; };
    // Removes the terms first..last with the link that joins them to the rest: the one before them,
    // or, where they open their group or the filter, the one after them. Returns where the terms
    // that followed now begin.
    const auto removeJoined = [&](size_t first, size_t last) {
        if (first > 0 && isJoin(m_terms[first - 1]))
            --first;
        else if (last + 1 < m_terms.size() && isJoin(m_terms[last + 1]))
            ++last;
        m_terms.erase(m_terms.begin() + qsizetype(first), m_terms.begin() + qsizetype(last) + 1);
        return first;
    };
    for (size_t i = 0; i < m_terms.size();)
        i = !m_terms[i].link && test(m_terms[i].condition) ? removeJoined(i, i) : i + 1;
    // A pair of brackets left empty goes too, with its link, and then perhaps the pair around it.
    for (size_t i = 0; i + 1 < m_terms.size();) {
        if (m_terms[i].link == FilterLink::Open && m_terms[i + 1].link == FilterLink::Close) {
            const size_t at = removeJoined(i, i + 1);
            i = at > 0 ? at - 1 : 0;
        } else {
            ++i;
        }
    }
}

QString DescribeFilter(const Filter& filter, const QString& separator, bool withoutMemberLists)
{
    if (filter.isEmpty())
        return mdlParashot::GetResString(1999);
    QStringList parts;
    for (const Filter::Term& term : filter.terms()) {
        if (term.link)
            continue;
        const FilterCondition& c = term.condition;
        if (withoutMemberLists && c.kind == FilterValueKind::IdList
            && (c.field.contains(QStringLiteral("MemberName")) || c.field.contains(QStringLiteral("MemberID"))))
            continue;
        if (!c.display.trimmed().isEmpty())
            parts.append(c.display);
    }
    return parts.join(separator);
}

void appendLinkText(FilterLink link, QString& text)
{
    switch (link) {
    case FilterLink::Open:
        text += QStringLiteral(" ( ");
        break;
    case FilterLink::Close:
        text += QStringLiteral(" ) ");
        break;
    case FilterLink::Or:
        if (!text.trimmed().isEmpty())
            text += QStringLiteral(" Or ");
        break;
    case FilterLink::And:
        if (!text.trimmed().isEmpty())
            text += QStringLiteral(" And ");
        break;
    }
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

QString sqlCondition(const Filter& filter, const std::function<bool(const FilterCondition&)>& skip)
{
    QString r;
    for (const Filter::Term& term : filter.terms()) {
        if (term.link) {
            appendLinkText(*term.link, r);
            continue;
        }
        if (skip && skip(term.condition)) {
            r += QStringLiteral(" 1=1 ");
            continue;
        }
        const QString& field = term.condition.field;
        const QString& op = term.condition.op;
        const QString& v = term.condition.value;
        const FilterValueKind kind = term.condition.kind;
        const QString listOp = op.simplified().toUpper();
        if (listOp == QLatin1String("IN") || listOp == QLatin1String("NOT IN")) {
            // Tested first: a list such as "(3,4,9)" would otherwise read as a number. The
            // operator gets its blanks, which the bare "IN" of the report filters lacks.
            const QString list = checkedList(v, IsMainTextField(field.section(u'.', -1)));
            const QString condition = field + u' ' + listOp + u' ' + list;
            // A text column that holds no value at all is Null, not the empty text: a list that
            // asks for the empty text finds those rows too, and NOT IN leaves them out.
            if (listOp == QLatin1String("IN") && holdsEmptyText(list))
                r += QStringLiteral("(") + condition + QStringLiteral(" Or IsNull(") + field + QStringLiteral("))");
            else
                r += condition;
        } else if (kind == FilterValueKind::Date && vb::IsDate(v)) {
            // Read as a date before any number test: under a locale whose short dates use the
            // thousands separator ("01.01.2023" in German) the text also reads as a number.
            r += dateCondition(field + op, v);
        } else if (vb::IsNumeric(v) && kind != FilterValueKind::Quoted) {
            // A digits-only value for a text column is compared as text.
            if (IsMainTextField(field.section(u'.', -1)))
                r += field + op + db::quoteText(v);
            else
                r += field + op + numberText(v);
        } else if (vb::IsDate(v)) {
            r += dateCondition(field + op, v);
        } else if (kind == FilterValueKind::Self) {
            r += field + op + field;
        } else if (kind == FilterValueKind::Quoted) {
            r += field + op + db::quoteText(v, u'"');
        } else if (kind == FilterValueKind::NullTest) {
            r += (op.trimmed() == QLatin1String("=") ? QStringLiteral(" IsNull(") : QStringLiteral("Not IsNull("))
                + field + u')';
        } else if (kind == FilterValueKind::Raw) {
            r += v;
        } else {
            r += field + op + db::quoteText(v);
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
