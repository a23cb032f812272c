#pragma once

#include "core/dictionary.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace mdlDB {

// How a condition's value is read: as a date, a number or text, a Yes/No flag, a Null test, a list,
// the field itself, a quoted text or an expression of the program's own. The number of each kind is
// its code in the stored form.
enum class FilterValueKind : int {
    None = 0, // a link: the stored item holds no kind
    Date = 1,
    Plain = 4,
    Flag = 6,
    NullTest = 7,
    IdList = 8,
    Self = 9,
    Quoted = 10,
    Raw = 12,
};

// How a filter joins its conditions: And and Or between two conditions or groups, Open and Close
// around a group.
enum class FilterLink { And, Or, Open, Close };

// One condition of a filter.
struct FilterCondition
{
    QString field; // the column it tests, without blanks; for a Raw condition only a name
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

// A filter: its conditions in order, joined by links. A filter is kept in its stored form, a filter
// dictionary, only by those who keep filters that way (the filter dialogs and the list windows):
// each term is stored under a key, a link under a marker ("___And1", "___BeginFilterBracket", ...)
// and a condition under its field with the blanks that set apart two conditions on one field
// (" MemberID", "PayDate "), and each item holds eight texts (0 operator, 1 value, 2 display text,
// 4 the kind's code). A filter read from that form keeps each key, so that it is stored again
// exactly as it was read; a term added without one gets a key of its own when the filter is stored.
class Filter
{
public:
    struct Term
    {
        std::optional<FilterLink> link; // set for a link, which holds no condition
        FilterCondition condition;
        QString name; // the key the stored form keeps it under; empty: made when stored

        // How the SQL condition and the selection formula name a condition's field: by its key, whose
        // blanks change nothing, or by the field.
        QString key() const { return name.isEmpty() ? condition.field : name; }
        bool operator==(const Term&) const = default;
    };

    bool isEmpty() const { return m_terms.empty(); }
    const std::vector<Term>& terms() const { return m_terms; }
    void clear() { m_terms.clear(); }

    // Appends a link or a condition; name: the key of its stored form, empty for one made then.
    Filter& add(FilterLink link, const QString& name = QString());
    Filter& add(const FilterCondition& condition, const QString& name = QString());
    // Appends the link and then the condition: the way a filter joins its next condition.
    Filter& add(FilterLink link, const FilterCondition& condition);

    // The first condition on a field (its name without blanks) that passes the test (any when the
    // test is empty); null when there is none.
    const FilterCondition* find(
        const QString& field, const std::function<bool(const FilterCondition&)>& test = {}) const;
    // Removes the conditions that pass the test, each with the link that joined it to the rest,
    // and the brackets that hold no condition any more with their links.
    void removeConditions(const std::function<bool(const FilterCondition&)>& test);

    // The stored form: every term under its key, in order.
    Dictionary toDictionary() const;
    // A filter from its stored form: a key that holds a link's marker is that link (as the SQL
    // builder reads it), any other key a condition on the key's field. The kind's code of an item
    // that is no number throws VbError 13.
    static Filter fromDictionary(const Dictionary& stored);

    bool operator==(const Filter&) const = default;

private:
    std::vector<Term> m_terms;
};

// The stored item of a condition or, with no arguments, of a link: eight texts, 0 operator, 1 value,
// 2 display text, 4 the kind's code (empty for a link).
QStringList NewFilterItem(const QString& op = QString(), const QString& value = QString(),
    const QString& display = QString(), FilterValueKind kind = FilterValueKind::None);
// The code of a value kind as an item holds it ("4" for Plain).
inline QString filterValueKindText(FilterValueKind kind) { return QString::number(static_cast<int>(kind)); }
// The value kind an item holds: None when element 4 is empty; a number that names no kind stays
// that number, which every reader treats as a plain value.
FilterValueKind filterValueKind(const QStringList& item);

// The display texts of a filter's conditions joined by separator (UI text 1999 for an empty
// filter); withoutMemberLists leaves out the lists of members (a report that names its member in
// the group titles).
QString DescribeFilter(const Filter& filter, const QString& separator, bool withoutMemberLists);
QString DescribeFilter(const Dictionary* filter, const QString& separator, bool withoutMemberLists);

// The SQL condition of a filter, without WHERE; a condition that passes skip is written as " 1=1 ".
// Values never change the statement's structure: numbers are written as numbers, dates are read
// strictly, texts are quoted with their quotes doubled (a digits-only value of a text column stays
// text), and an IN list must be whole numbers; anything else throws VbError 5, and a condition
// without a kind VbError 13. A field is written as the condition's key names it. Raw expressions
// (kind 12) come only from the program's own code.
QString sqlCondition(const Filter& filter, const std::function<bool(const FilterCondition&)>& skip = {});
// The same of a filter's stored form; skip names keys, prefix goes before each field.
QString ComposeSqlWhereClauseFromDictionary(const Dictionary* filter, const Dictionary* skip, const QString& prefix);
// Appends the text of a link's marker and returns true; false for a condition's key.
bool AppendFilterToken(const QString& key, QString& text);
// Appends the text of a link: " ( ", " ) ", and " And " or " Or " unless the text is still empty.
void appendLinkText(FilterLink link, QString& text);
// "[F] ASC, [G] DESC" from a sort dictionary (field -> -1 default, 0 descending, other ascending).
QString ComposeSqlOrderByClauseFromDictionary(const Dictionary& sort, bool defaultAscending);

} // namespace mdlDB
