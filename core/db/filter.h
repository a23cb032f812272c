#pragma once

#include "core/dictionary.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace mdlDB {

// What a condition tests of its field. FlagSetAt tests one character of a text of flags (a member's
// roles, mailing lists): the one at the value's position is '1'.
enum class FilterOp {
    Equal,
    NotEqual,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    In,
    NotIn,
    IsNull,
    IsNotNull,
    Like,
    FlagSetAt
};

// The value a condition compares its field with: none (a null test), a number, a day, a text, a
// Yes/No flag, a list of numbers or texts, or the field itself.
class FilterValue
{
public:
    enum class Type { None, Number, Date, Text, Flag, List, SameField };
    // An element of a list.
    using Item = std::variant<double, QString>;

    FilterValue() = default;
    static FilterValue number(double value) { return FilterValue(value); }
    static FilterValue date(const QDate& value) { return FilterValue(value); }
    static FilterValue text(const QString& value) { return FilterValue(value); }
    static FilterValue flag(bool value) { return FilterValue(Flag { value }); }
    static FilterValue list(std::vector<Item> items) { return FilterValue(std::move(items)); }
    // A list of whole numbers.
    static FilterValue numbers(const std::vector<qint64>& values);
    static FilterValue sameField() { return FilterValue(SameFieldTag {}); }

    Type type() const { return Type(m_value.index()); }
    double toNumber() const { return std::get<double>(m_value); }
    QDate toDate() const { return std::get<QDate>(m_value); }
    const QString& toText() const { return std::get<QString>(m_value); }
    bool toFlag() const { return std::get<Flag>(m_value).on; }
    const std::vector<Item>& items() const { return std::get<std::vector<Item>>(m_value); }

    bool operator==(const FilterValue&) const = default;

private:
    struct Flag
    {
        bool on = false;
        bool operator==(const Flag&) const = default;
    };
    struct SameFieldTag
    {
        bool operator==(const SameFieldTag&) const = default;
    };
    template <typename T>
    explicit FilterValue(T value)
        : m_value(std::move(value))
    {
    }

    std::variant<std::monostate, double, QDate, QString, Flag, std::vector<Item>, SameFieldTag> m_value;
};

// How a filter joins its conditions: And and Or between two conditions or groups, Open and Close
// around a group (which only Filter::group writes, so that every group is closed).
enum class FilterLink { And, Or, Open, Close };

// What a condition tells the one who reads the request back, beyond the rows it selects: set by the
// one who builds the condition, so that a reader asks for the meaning, never for a field's name.
// Most conditions only select rows (None). HebrewYear and Portion: the year and the reading (a
// portion or a festival's) a report is for; Minyanim: the minyanim whose members count; PeriodStart
// and PeriodEnd: the first day of the report's period and the day after its last; TransactionTypes
// and Receipt: the kinds of ledger rows chosen, and whether a commitment was given a receipt;
// Members: the members chosen by name; DeletedRows: whether the ledger's deleted rows are taken
// (the ledger's own rule on them stands only where the filter has none).
enum class FilterMeaning {
    None,
    HebrewYear,
    Portion,
    Minyanim,
    PeriodStart,
    PeriodEnd,
    TransactionTypes,
    Receipt,
    Members,
    DeletedRows
};

// One condition of a filter.
struct FilterCondition
{
    QString field; // the column it tests
    FilterOp op = FilterOp::Equal;
    FilterValue value;
    QString display; // how the filter's text tells it to the user; empty: the text leaves it out
    FilterMeaning meaning = FilterMeaning::None;
    // The code a Null of the field stands for where the program shows it (a member's type stored as
    // none is shown as a permanent member's): a row whose field is Null passes wherever that code
    // would. None: a Null passes no comparison.
    std::optional<double> nullReadsAs = std::nullopt;

    bool operator==(const FilterCondition&) const = default;
};

// A member's type stored as none (Null) is shown as a permanent member's (0), as the member card shows
// it: a condition on the type takes such a member wherever it takes a permanent one.
constexpr double kMemberTypeOfNull = 0;
// The members the lists show while no filter is chosen: every one but the inactive (type 2), those of
// a type stored as none among them.
FilterCondition activeMembersCondition();

// A condition's operator is the lower bound (>=) or the upper bound (<) of a range: a period's
// first day, and the day after its last.
bool isLowerBound(const FilterCondition& condition);
bool isUpperBound(const FilterCondition& condition);

// A filter: its conditions and groups in order, joined by links. Its terms are read in order, a
// group as Open, its terms and Close; a filter is built only by joining conditions and whole
// groups, so that every group it holds is closed and no link follows an Open. A filter is kept for
// the run only: the list windows keep theirs in the configuration object, a report request its
// own, and a filter dialog replaces the one it is given.
class Filter
{
public:
    struct Term
    {
        std::optional<FilterLink> link; // set for a link, which holds no condition
        FilterCondition condition;

        bool operator==(const Term&) const = default;
    };

    bool isEmpty() const { return m_terms.empty(); }
    const std::vector<Term>& terms() const { return m_terms; }
    void clear() { m_terms.clear(); }

    // Appends a condition joined by the link to what precedes it; without a link, the first
    // condition of a filter stands alone and a later one is joined with And. A filter's first link
    // joins it to nothing and is not written. A link other than And or Or is refused
    // (std::invalid_argument).
    Filter& add(const FilterCondition& condition);
    Filter& add(FilterLink link, const FilterCondition& condition);
    // Appends the terms of another filter in brackets, joined to what precedes them as add joins a
    // condition; an empty filter appends nothing, not even its link.
    Filter& group(const Filter& inner);
    Filter& group(FilterLink link, const Filter& inner);

    // The first condition on a field that passes the test (any when the test is empty); null when
    // there is none.
    const FilterCondition* find(
        const QString& field, const std::function<bool(const FilterCondition&)>& test = {}) const;
    // The first condition of the meaning, wherever it stands (in a group, beside conditions on the
    // same field); null when there is none.
    const FilterCondition* find(FilterMeaning meaning) const;
    // Removes the conditions that pass the test, each with the link that joined it to the rest,
    // and the groups that hold no condition any more with their links, so that the filter stays
    // balanced.
    void removeConditions(const std::function<bool(const FilterCondition&)>& test);

    bool operator==(const Filter&) const = default;

private:
    Filter& appendGroup(const Filter& inner);

    std::vector<Term> m_terms;
};

// The display texts of a filter's conditions joined by separator (UI text 1999 for an empty
// filter); withoutMemberLists leaves out the lists of members (a report that names its member in
// the group titles).
QString DescribeFilter(const Filter& filter, const QString& separator, bool withoutMemberLists);

// The number of a text as the user's locale writes it; VbError 5 when it is none.
double numberOf(const QString& text);
// A number as queries and report formulas read it: a whole number in digits, any other in up to
// 15 significant digits, whatever the user's locale writes.
QString numberLiteral(double value);
// The list holds the empty text: a text column that holds no value at all is Null, not the empty
// text, so a list that asks for the empty text finds those rows too.
bool holdsEmptyText(const FilterValue& list);
// The operator as a query writes it between a field and its value ("=", "<>", " IN ", ...).
QString operatorText(FilterOp op);

// SQL text with the values of its "?" marks, in the order the marks stand in the text: a filter's
// condition, or a statement built around one, run through platform/db's Params. Joining two keeps
// their values in the order of their texts; text of the program's own added to one holds no mark.
struct SqlCondition
{
    QString sql;
    QVariantList params;

    bool isBlank() const { return sql.trimmed().isEmpty(); }
    SqlCondition& operator+=(const QString& text)
    {
        sql += text;
        return *this;
    }
    SqlCondition& operator+=(const SqlCondition& other)
    {
        sql += other.sql;
        params += other.params;
        return *this;
    }
    friend SqlCondition operator+(SqlCondition left, const QString& right) { return left += right; }
    friend SqlCondition operator+(SqlCondition left, const SqlCondition& right) { return left += right; }
    friend SqlCondition operator+(const QString& left, SqlCondition right)
    {
        right.sql.prepend(left);
        return right;
    }
    bool operator==(const SqlCondition&) const = default;
};

// The writer of a filter in one language: the SQL condition of a query, the selection formula of a
// report. writeFilter walks the filter's terms once and tells the writer what each term means;
// the writer only spells it, so that every language a filter is written in selects the same rows.
class FilterWriter
{
public:
    virtual ~FilterWriter() = default;
    // A link between two conditions or groups, or a bracket around a group (appendLinkText's text).
    virtual void link(FilterLink link) = 0;
    // A condition that the caller leaves out: it passes every row.
    virtual void passes() = 0;
    // The field holds no value, or holds one.
    virtual void isNull(const FilterCondition& condition) = 0;
    virtual void isNotNull(const FilterCondition& condition) = 0;
    // The flag at the value's position of the field's text of flags is set.
    virtual void flagSet(const FilterCondition& condition) = 0;
    // The field holds an element of the list; orNull: the list asks for the empty text, and a text
    // column that holds no value at all is Null, not the empty text, so those rows pass too.
    virtual void inList(const FilterCondition& condition, bool orNull) = 0;
    // The field holds no element of the list.
    virtual void notInList(const FilterCondition& condition) = 0;
    // The field compared with itself.
    virtual void sameField(const FilterCondition& condition) = 0;
    // The field compared with the condition's number, day, text or Yes/No flag.
    virtual void compare(const FilterCondition& condition) = 0;
};
// Walks the filter's terms in order and writes each through the writer; a condition that passes
// skip is written as passes().
void writeFilter(
    const Filter& filter, FilterWriter& writer, const std::function<bool(const FilterCondition&)>& skip = {});

// The SQL condition of a filter, without WHERE; a condition that passes skip is written as " 1=1 ".
// Every value is bound to a "?" mark of its own, so that no value can change the statement: a
// whole number as qint64, any other number as a double, a day as its serial day (DateValue's of
// the day), a text as itself, a Yes/No flag as -1/0, each element of a list by itself ("(?, ?)"),
// a number compared with a text column as its text. Each is bound as the kind of value that its
// literal in the text would be; a bound value, like a literal, has no affinity of its own, so
// that every comparison selects the rows the literal selected.
SqlCondition sqlCondition(const Filter& filter, const std::function<bool(const FilterCondition&)>& skip = {});
// Appends the text of a link: " ( ", " ) ", and " And " or " Or " unless the text is still empty.
void appendLinkText(FilterLink link, QString& text);
// "[F] ASC, [G] DESC" from a sort dictionary (field -> -1 default, 0 descending, other ascending).
QString ComposeSqlOrderByClauseFromDictionary(const Dictionary& sort, bool defaultAscending);

} // namespace mdlDB
