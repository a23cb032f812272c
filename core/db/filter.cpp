/*
 * Keeps a filter as a flat list of terms, each a condition or a link (And, Or, an opening or a
 * closing bracket), and turns it into SQL or into a description. Adding puts a joining link
 * between neighbours and removing takes it out again, so the list stays well formed. writeFilter
 * walks the terms in order and chooses the FilterWriter call for each condition, adding a Null
 * test where one is needed. SqlWriter answers these calls with SQL text and bound values, appended
 * together so that marks and values keep the same order.
 */
#include "core/db/filter.h"
#include "core/db/mdldb.h"
#include "core/db/schema.h"

#include "core/log.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "core/vberror.h"
#include "platform/db/jetdate.h"

#include <algorithm>
#include <stdexcept>

#include <cmath>

namespace mdlDB {

// With the test below, this makes a range half open: of 10 to 20, the 10 passes and the 20 does
// not. Greater and LessOrEqual count as neither bound.
bool isLowerBound(const FilterCondition& condition) { return condition.op == FilterOp::GreaterOrEqual; }

bool isUpperBound(const FilterCondition& condition) { return condition.op == FilterOp::Less; }

// Items are held as doubles, which are exact for whole numbers up to 2^53.
FilterValue FilterValue::numbers(const std::vector<qint64>& values)
{
    std::vector<Item> items;
    items.reserve(values.size());
    for (const qint64 v : values)
        items.emplace_back(double(v));
    return list(std::move(items));
}

namespace {

// False for brackets, and for a condition too: its link is an empty optional, which equals neither
// value.
bool isJoin(const Filter::Term& term) { return term.link == FilterLink::And || term.link == FilterLink::Or; }

void checkJoin(FilterLink link)
{
    if (link != FilterLink::And && link != FilterLink::Or)
        throw std::invalid_argument("A filter joins its conditions and groups with And or Or only.");
}

} // namespace

Filter& Filter::add(const FilterCondition& condition)
{
    Term term { std::nullopt, condition }; // before the filter grows: the condition may be one of its own
    if (!isEmpty())
        m_terms.push_back({ FilterLink::And, FilterCondition() });
    m_terms.push_back(std::move(term));
    return *this;
}

// The link is stored even in an empty filter, so a filter may begin with And or Or. appendLinkText
// writes no such leading link, and appendGroup drops it.
Filter& Filter::add(FilterLink link, const FilterCondition& condition)
{
    checkJoin(link);
    Term term { std::nullopt, condition };
    m_terms.push_back({ link, FilterCondition() });
    m_terms.push_back(std::move(term));
    return *this;
}

Filter& Filter::group(const Filter& inner)
{
    // The terms grow while the inner ones are read, and a vector cannot insert a range of itself,
    // so a filter grouped into itself works from a copy.
    if (&inner == this)
        return group(Filter(inner));
    if (inner.isEmpty())
        return *this;
    if (!isEmpty())
        m_terms.push_back({ FilterLink::And, FilterCondition() });
    return appendGroup(inner);
}

Filter& Filter::group(FilterLink link, const Filter& inner)
{
    checkJoin(link);
    if (&inner == this)
        return group(link, Filter(inner));
    // Tested before the link is stored: an empty group would otherwise leave a link with nothing
    // after it.
    if (inner.isEmpty())
        return *this;
    m_terms.push_back({ link, FilterCondition() });
    return appendGroup(inner);
}

// The inner filter must not be empty, since its first term is read at once, and must not be this
// filter; both group methods see to that. An inner "And A Or B" is appended as "( A Or B )".
Filter& Filter::appendGroup(const Filter& inner)
{
    // The inner filter's first link joined it to nothing; inside the brackets it has nothing to join.
    auto first = inner.m_terms.begin();
    if (isJoin(*first))
        ++first;
    m_terms.push_back({ FilterLink::Open, FilterCondition() });
    m_terms.insert(m_terms.end(), first, inner.m_terms.end());
    m_terms.push_back({ FilterLink::Close, FilterCondition() });
    return *this;
}

// Gives the first match in term order; an empty test accepts any condition on the field. The
// pointer leads into the filter's own terms, so adding or removing terms makes it invalid.
const FilterCondition* Filter::find(const QString& field, const std::function<bool(const FilterCondition&)>& test) const
{
    for (const Term& term : m_terms)
        if (!term.link && term.condition.field == field && (!test || test(term.condition)))
            return &term.condition;
    return nullptr;
}

const FilterCondition* Filter::find(FilterMeaning meaning) const
{
    for (const Term& term : m_terms)
        if (!term.link && term.condition.meaning == meaning)
            return &term.condition;
    return nullptr;
}

void Filter::removeConditions(const std::function<bool(const FilterCondition&)>& test)
{
    // Removes the terms first..last with the link that joins them to the rest: the one before them,
    // or, where they open their group or the filter, the one after them. Returns where the terms
    // that followed now begin.
    const auto removeJoined = [&](size_t first, size_t last) {
        // In "A And B And C", removing B (index 2) takes the And at index 1 with it and leaves "A
        // And C". Removing A finds no link before it and takes the one after. In "( B Or C )",
        // removing B takes the Or, as a bracket is no joining link.
        if (first > 0 && isJoin(m_terms[first - 1]))
            --first;
        else if (last + 1 < m_terms.size() && isJoin(m_terms[last + 1]))
            ++last;
        m_terms.erase(m_terms.begin() + qsizetype(first), m_terms.begin() + qsizetype(last) + 1);
        return first;
    };
    // After a removal the scan goes on from the returned index, where the next unread term now
    // stands; stepping past it would skip that term.
    for (size_t i = 0; i < m_terms.size();)
        i = !m_terms[i].link && test(m_terms[i].condition) ? removeJoined(i, i) : i + 1;
    // A pair of brackets left empty goes too, with its link, and then perhaps the pair around it.
    for (size_t i = 0; i + 1 < m_terms.size();) {
        if (m_terms[i].link == FilterLink::Open && m_terms[i + 1].link == FilterLink::Close) {
            const size_t at = removeJoined(i, i + 1);
            // One step back, because the bracket before the removed pair may now stand next to its
            // own closing one. "A And ( ( B ) )" without B first loses the inner pair at index 3;
            // the scan returns to index 2, finds the outer pair and removes it with the And,
            // leaving "A".
            i = at > 0 ? at - 1 : 0;
        } else {
            ++i;
        }
    }
}

// Links and brackets are left out, so the text does not tell And from Or. Conditions with a blank
// display text are passed over; if that leaves none, the result is empty, while text 1999 stands
// for a filter without terms.
QString DescribeFilter(const Filter& filter, const QString& separator, bool withoutMemberLists)
{
    if (filter.isEmpty())
        return mdlParashot::GetResString(1999);
    QStringList parts;
    for (const Filter::Term& term : filter.terms()) {
        if (term.link)
            continue;
        const FilterCondition& c = term.condition;
        if (withoutMemberLists && c.value.type() == FilterValue::Type::List
            && (c.field.contains(QStringLiteral("MemberName")) || c.field.contains(QStringLiteral("MemberID"))))
            continue;
        if (!c.display.trimmed().isEmpty())
            parts.append(c.display);
    }
    return parts.join(separator);
}

// A join is left out while the text is still blank, but after an opening bracket the text is no
// longer blank. A group must therefore not begin with a join, which appendGroup ensures.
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

double numberOf(const QString& text)
{
    if (!vb::IsNumeric(text))
        throw VbError(5, QStringLiteral("Invalid filter value: ") + text);
    // Text that passes as numeric can still give no finite number; it ends in the same error 5.
    const double d = vb::CDbl(text);
    if (!std::isfinite(d))
        throw VbError(5, QStringLiteral("Invalid filter value: ") + text);
    return d;
}

QString numberLiteral(double value)
{
    // Whole numbers below 1e15 are written as plain digits, and the limit also keeps the cast
    // within qint64. So 2.0 gives "2" and 2.5 gives "2.5", while 1e15 takes the other path and
    // gives "1e+15".
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

// writeFilter asks this for an In list: one that holds the empty text also takes rows whose field
// is Null.
bool holdsEmptyText(const FilterValue& list)
{
    if (list.type() != FilterValue::Type::List)
        return false;
    return std::any_of(list.items().begin(), list.items().end(), [](const FilterValue::Item& item) {
        const QString* text = std::get_if<QString>(&item);
        return text && text->isEmpty();
    });
}

// The word operators carry their own spaces, because SqlWriter puts field, operator and value
// together with nothing between them.
QString operatorText(FilterOp op)
{
    switch (op) {
    case FilterOp::Equal:
    case FilterOp::IsNull:
        return QStringLiteral("=");
    case FilterOp::NotEqual:
    case FilterOp::IsNotNull:
        return QStringLiteral("<>");
    case FilterOp::Less:
        return QStringLiteral("<");
    case FilterOp::LessOrEqual:
        return QStringLiteral("<=");
    case FilterOp::Greater:
        return QStringLiteral(">");
    case FilterOp::GreaterOrEqual:
        return QStringLiteral(">=");
    case FilterOp::In:
        return QStringLiteral(" IN ");
    case FilterOp::NotIn:
        return QStringLiteral(" NOT IN ");
    case FilterOp::Like:
        return QStringLiteral(" Like ");
    case FilterOp::FlagSetAt:
        return QStringLiteral(" ");
    }
    return QString();
}

namespace {

// A number as a query binds it: the value and the kind of value that its literal (numberLiteral)
// reads as, digits as an integer and any other as the double its 15 digits give.
QVariant numberValue(double value)
{
    // Going through the literal binds 3.0 as the integer 3 and 2.5 as a double. "1e+15" is not
    // read as an integer, so 1e15 stays a double.
    const QString literal = numberLiteral(value);
    bool digits = false;
    const qint64 whole = literal.toLongLong(&digits);
    return digits ? QVariant(whole) : QVariant(literal.toDouble());
}

// A text as a query binds it: never the null value, which the empty text is not.
QVariant textValue(const QString& text) { return QVariant(text.isNull() ? QStringLiteral("") : text); }

// A value's "?" mark (or a list's marks) appended to the condition with its value; a number
// compared with a text column is bound as its text.
void appendValue(const FilterValue& value, bool textColumn, SqlCondition& condition)
{
    switch (value.type()) {
    case FilterValue::Type::Number:
        condition.sql += u'?';
        condition.params << (textColumn ? textValue(numberLiteral(value.toNumber())) : numberValue(value.toNumber()));
        return;
    case FilterValue::Type::Date:
        // The serial day that DateValue gives of the day's text.
        condition.sql += u'?';
        condition.params << QVariant(db::toSerial(value.toDate()));
        return;
    case FilterValue::Type::Text:
        condition.sql += u'?';
        condition.params << textValue(value.toText());
        return;
    case FilterValue::Type::Flag:
        condition.sql += u'?';
        // True is bound as -1, the value that Jet and Visual Basic use for it.
        condition.params << QVariant(qint64(value.toFlag() ? -1 : 0));
        return;
    // Each item goes through this function again as a single value, so three numbers give "(?, ?,
    // ?)" and three bound values, turned into text where the column is text. An empty list gives
    // "()".
    case FilterValue::Type::List: {
        condition.sql += u'(';
        bool first = true;
        for (const FilterValue::Item& item : value.items()) {
            if (!first)
                condition.sql += QStringLiteral(", ");
            first = false;
            if (const double* number = std::get_if<double>(&item))
                appendValue(FilterValue::number(*number), textColumn, condition);
            else
                appendValue(FilterValue::text(std::get<QString>(item)), textColumn, condition);
        }
        condition.sql += u')';
        return;
    }
    case FilterValue::Type::None:
    case FilterValue::Type::SameField:
        break;
    }
    // Neither of these kinds has a value to bind. writeFilter sends a comparison of a field with
    // itself to sameField, which needs none.
    throw VbError(5, QStringLiteral("Invalid filter value"));
}

} // namespace

namespace {

// Whether the code a Null of the condition's field stands for passes the condition.
bool nullPasses(const FilterCondition& c)
{
    // Without a code, Null keeps its SQL meaning: a comparison with it is not true, so no Null
    // test is added.
    if (!c.nullReadsAs)
        return false;
    const double code = *c.nullReadsAs;
    const auto listHolds = [&] {
        return std::any_of(c.value.items().begin(), c.value.items().end(), [&](const FilterValue::Item& item) {
            const double* number = std::get_if<double>(&item);
            return number && *number == code;
        });
    };
    switch (c.op) {
    case FilterOp::In:
        return c.value.type() == FilterValue::Type::List && listHolds();
    case FilterOp::NotIn:
        // A list without the code lets Null pass, and so does an empty list. Text items are not
        // compared with the code.
        return c.value.type() == FilterValue::Type::List && !listHolds();
    case FilterOp::Equal:
    case FilterOp::NotEqual:
    case FilterOp::Less:
    case FilterOp::LessOrEqual:
    case FilterOp::Greater:
    case FilterOp::GreaterOrEqual:
        break;
    default:
        return false;
    }
    // The operators that reach this point compare with one number; against another kind of value
    // the code has no meaning, and Null does not pass.
    if (c.value.type() != FilterValue::Type::Number)
        return false;
    const double value = c.value.toNumber();
    switch (c.op) {
    case FilterOp::Equal:
        return code == value;
    case FilterOp::NotEqual:
        return code != value;
    case FilterOp::Less:
        return code < value;
    case FilterOp::LessOrEqual:
        return code <= value;
    case FilterOp::Greater:
        return code > value;
    default:
        return code >= value;
    }
}

} // namespace

// In SQL, Null <> 2 is not true, so members without a type would drop out. nullReadsAs lets them
// pass as long as the code it gives is not 2. The empty display text keeps this condition out of
// DescribeFilter's result.
FilterCondition activeMembersCondition()
{
    FilterCondition condition { QStringLiteral("MembershipTypeID"), FilterOp::NotEqual, FilterValue::number(2),
        QString() };
    condition.nullReadsAs = kMemberTypeOfNull;
    return condition;
}

void writeFilter(const Filter& filter, FilterWriter& writer, const std::function<bool(const FilterCondition&)>& skip)
{
    for (const Filter::Term& term : filter.terms()) {
        if (term.link) {
            writer.link(*term.link);
            continue;
        }
        const FilterCondition& c = term.condition;
        if (skip && skip(c)) {
            // A skipped condition is replaced by one that holds, not dropped, so the links and
            // brackets around it still have something to join. Joined by Or, it makes that whole
            // chain true.
            writer.passes();
            continue;
        }
        // A Null that stands for a code the condition takes passes too.
        const bool orNull = nullPasses(c);
        // And binds tighter than Or: without brackets, "A And B<>? Or IsNull(B)" would also take
        // rows that fail A. An In condition is left out here because inList writes its own Null
        // test and brackets.
        if (orNull && c.op != FilterOp::In)
            writer.link(FilterLink::Open);
        switch (c.op) {
        case FilterOp::IsNull:
            writer.isNull(c);
            break;
        case FilterOp::IsNotNull:
            writer.isNotNull(c);
            break;
        case FilterOp::FlagSetAt:
            writer.flagSet(c);
            break;
        case FilterOp::In:
            writer.inList(c, orNull || holdsEmptyText(c.value));
            break;
        case FilterOp::NotIn:
            writer.notInList(c);
            break;
        default:
            if (c.value.type() == FilterValue::Type::SameField)
                writer.sameField(c);
            else
                writer.compare(c);
            break;
        }
        if (orNull && c.op != FilterOp::In) {
            writer.link(FilterLink::Or);
            writer.isNull(c);
            writer.link(FilterLink::Close);
        }
    }
}

namespace {

// The SQL condition: the field by its name, each value bound to a "?" mark of its own.
class SqlWriter final : public FilterWriter
{
public:
    SqlCondition result;

    void link(FilterLink link) override { appendLinkText(link, result.sql); }
    void passes() override { result.sql += QStringLiteral(" 1=1 "); }
    void isNull(const FilterCondition& c) override { result.sql += QStringLiteral(" IsNull(") + c.field + u')'; }
    void isNotNull(const FilterCondition& c) override { result.sql += QStringLiteral("Not IsNull(") + c.field + u')'; }
    void flagSet(const FilterCondition& c) override
    {
        // The position is bound and counts from 1: for the flags "0100", position 2 reads "1" and
        // passes, position 3 does not.
        result.sql += QStringLiteral("MID(") + c.field + QStringLiteral(",?,1) Like '1'");
        result.params << numberValue(c.value.toNumber());
    }
    void inList(const FilterCondition& c, bool orNull) override
    {
        // The brackets hold the list and its Null test together beside other conditions: "(F IN
        // (?, ?) Or IsNull(F))".
        if (orNull)
            result.sql += u'(';
        result.sql += c.field + operatorText(c.op);
        appendValue(c.value, textColumn(c), result);
        if (orNull)
            result.sql += QStringLiteral(" Or IsNull(") + c.field + QStringLiteral("))");
    }
    void notInList(const FilterCondition& c) override
    {
        result.sql += c.field + operatorText(c.op);
        appendValue(c.value, textColumn(c), result);
    }
    // Nothing is bound. With Equal, a field equals itself unless it is Null, so "F=F" drops just
    // the Null rows.
    void sameField(const FilterCondition& c) override { result.sql += c.field + operatorText(c.op) + c.field; }
    void compare(const FilterCondition& c) override
    {
        result.sql += c.field + operatorText(c.op);
        appendValue(c.value, textColumn(c), result);
    }

private:
    // The column name is looked up without its table: "Members.text60_2" is asked as "text60_2",
    // and a name without a dot is taken whole.
    static bool textColumn(const FilterCondition& c) { return IsMainTextField(c.field.section(u'.', -1)); }
};

} // namespace

SqlCondition sqlCondition(const Filter& filter, const std::function<bool(const FilterCondition&)>& skip)
{
    SqlWriter writer;
    writeFilter(filter, writer, skip);
    return writer.result;
}

// The keys' order in the dictionary is the order of sorting, and the words ORDER BY are not part
// of the result. An item of -1 takes the default direction, 0 is descending and any other number
// ascending: Name = -1 and City = 0 with an ascending default give "[Name] ASC, [City] DESC".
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
