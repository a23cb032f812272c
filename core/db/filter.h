#pragma once

#include "core/dictionary.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace mdlDB {

// How a condition's value is read: as a date, a number or text, a Yes/No flag, a Null test, a list,
// the field itself, a quoted text or an expression of the program's own.
enum class FilterValueKind { Date, Plain, Flag, NullTest, IdList, Self, Quoted, Raw };

// How a filter joins its conditions: And and Or between two conditions or groups, Open and Close
// around a group.
enum class FilterLink { And, Or, Open, Close };

// One condition of a filter.
struct FilterCondition
{
    QString field; // the column it tests; of a Raw condition, the column its expression reads
    QString op; // as written between the field and the value: "=", "<", " IN ", " NOT IN ", ...
    QString value;
    QString display; // how the filter's text tells it to the user; empty: the text leaves it out
    FilterValueKind kind = FilterValueKind::Plain;

    bool operator==(const FilterCondition&) const = default;
};

// A condition's operator is the lower bound (">=") or the upper bound ("<") of a range: a period's
// first day, and the day after its last.
bool isLowerBound(const FilterCondition& condition);
bool isUpperBound(const FilterCondition& condition);

// A filter: its conditions in order, joined by links. A filter is kept for the run only: the list
// windows keep theirs in the configuration object, a report request its own, and a filter dialog
// replaces the one it is given.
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

    // Appends a link, a condition, or a link and the condition it joins to what precedes it.
    Filter& add(FilterLink link);
    Filter& add(const FilterCondition& condition);
    Filter& add(FilterLink link, const FilterCondition& condition);

    // The first condition on a field that passes the test (any when the test is empty); null when
    // there is none.
    const FilterCondition* find(
        const QString& field, const std::function<bool(const FilterCondition&)>& test = {}) const;
    // Removes the conditions that pass the test, each with the link that joined it to the rest,
    // and the brackets that hold no condition any more with their links.
    void removeConditions(const std::function<bool(const FilterCondition&)>& test);

    bool operator==(const Filter&) const = default;

private:
    std::vector<Term> m_terms;
};

// The display texts of a filter's conditions joined by separator (UI text 1999 for an empty
// filter); withoutMemberLists leaves out the lists of members (a report that names its member in
// the group titles).
QString DescribeFilter(const Filter& filter, const QString& separator, bool withoutMemberLists);

// The SQL condition of a filter, without WHERE; a condition that passes skip is written as " 1=1 ".
// Values never change the statement's structure: numbers are written as numbers, dates are read
// strictly, texts are quoted with their quotes doubled (a digits-only value of a text column stays
// text), and an IN list must be whole numbers (or, for a text column, quoted texts); anything else
// throws VbError 5. Raw expressions come only from the program's own code.
QString sqlCondition(const Filter& filter, const std::function<bool(const FilterCondition&)>& skip = {});
// Appends the text of a link: " ( ", " ) ", and " And " or " Or " unless the text is still empty.
void appendLinkText(FilterLink link, QString& text);
// "[F] ASC, [G] DESC" from a sort dictionary (field -> -1 default, 0 descending, other ascending).
QString ComposeSqlOrderByClauseFromDictionary(const Dictionary& sort, bool defaultAscending);

} // namespace mdlDB
