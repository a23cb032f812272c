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
#include <QSet>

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

bool isLowerBound(const FilterCondition& condition) { return condition.op.trimmed() == QLatin1String(">="); }

bool isUpperBound(const FilterCondition& condition) { return condition.op.trimmed() == QLatin1String("<"); }

namespace {

// The link a stored key marks, read as the SQL builder has always read it; none for a condition.
std::optional<FilterLink> linkOfKey(const QString& key)
{
    if (key.contains(QLatin1String("___BeginFilterBracket")))
        return FilterLink::Open;
    if (key.contains(QLatin1String("___EndFilterBracket")))
        return FilterLink::Close;
    if (key.contains(QLatin1String("___Or")))
        return FilterLink::Or;
    if (key.contains(QLatin1String("___And")))
        return FilterLink::And;
    return std::nullopt;
}

QString linkMarker(FilterLink link)
{
    switch (link) {
    case FilterLink::And:
        return QStringLiteral("___And");
    case FilterLink::Or:
        return QStringLiteral("___Or");
    case FilterLink::Open:
        return QStringLiteral("___BeginFilterBracket");
    case FilterLink::Close:
        return QStringLiteral("___EndFilterBracket");
    }
    return QString();
}

} // namespace

Filter& Filter::add(FilterLink link, const QString& name)
{
    m_terms.push_back({ link, FilterCondition(), name });
    return *this;
}

Filter& Filter::add(const FilterCondition& condition, const QString& name)
{
    m_terms.push_back({ std::nullopt, condition, name });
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

Dictionary Filter::toDictionary() const
{
    QSet<QString> used;
    for (const Term& term : m_terms)
        used.insert(term.name);
    Dictionary stored;
    for (const Term& term : m_terms) {
        QString key = term.name;
        if (key.isEmpty()) {
            // A condition's field with as many blanks as set it apart; a link's marker numbered.
            if (term.link) {
                key = linkMarker(*term.link);
                for (int n = 1; used.contains(key); ++n)
                    key = linkMarker(*term.link) + QString::number(n);
            } else {
                key = term.condition.field;
                while (used.contains(key))
                    key += u' ';
            }
            used.insert(key);
        }
        const FilterCondition& c = term.condition;
        stored.Add(key, term.link ? NewFilterItem() : NewFilterItem(c.op, c.value, c.display, c.kind));
    }
    return stored;
}

Filter Filter::fromDictionary(const Dictionary& stored)
{
    Filter filter;
    const QList<QVariant>& keys = stored.Keys();
    const QList<QVariant>& items = stored.Items();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString key = keys[i].toString();
        if (const std::optional<FilterLink> link = linkOfKey(key.trimmed())) {
            filter.add(*link, key);
            continue;
        }
        const QStringList item = items[i].toStringList();
        filter.add({ key.trimmed(), item.value(0), item.value(1), item.value(2), filterValueKind(item) }, key);
    }
    return filter;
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

QString DescribeFilter(const Dictionary* filter, const QString& separator, bool withoutMemberLists)
{
    if (!filter || filter->Count() == 0)
        return mdlParashot::GetResString(1999);
    return DescribeFilter(Filter::fromDictionary(*filter), separator, withoutMemberLists);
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

bool AppendFilterToken(const QString& key, QString& text)
{
    const std::optional<FilterLink> link = linkOfKey(key);
    if (link)
        appendLinkText(*link, text);
    return link.has_value();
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

namespace {

QString sqlOfTerms(const Filter& filter, const std::function<bool(const Filter::Term&)>& skip, const QString& prefix)
{
    QString r;
    for (const Filter::Term& term : filter.terms()) {
        if (term.link) {
            appendLinkText(*term.link, r);
            continue;
        }
        if (skip && skip(term)) {
            r += QStringLiteral(" 1=1 ");
            continue;
        }
        const QString key = term.key();
        const QString& op = term.condition.op;
        const QString& v = term.condition.value;
        const FilterValueKind kind = term.condition.kind;
        // Only a link is without a kind; a condition without one is refused as a value of the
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

} // namespace

QString sqlCondition(const Filter& filter, const std::function<bool(const FilterCondition&)>& skip)
{
    if (!skip)
        return sqlOfTerms(filter, {}, QString());
    return sqlOfTerms(
        filter, [&skip](const Filter::Term& term) { return skip(term.condition); }, QString());
}

QString ComposeSqlWhereClauseFromDictionary(const Dictionary* filter, const Dictionary* skip, const QString& prefix)
{
    if (!filter || filter->Count() == 0)
        return QString();
    const auto skipped = [skip](const Filter::Term& term) { return skip && skip->Exists(term.name); };
    return sqlOfTerms(Filter::fromDictionary(*filter), skipped, prefix);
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
