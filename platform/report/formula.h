#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <tuple>

// The report formula language.
//
// A formula is one expression (Crystal form, the default) or, in Basic form, one assignment
// "formula = <expression>". Comments: "//" to the end of a line (Crystal), "'" (Basic).
//
// Values: Null, Boolean, Number (double), String, Date (serial days from 1899-12-30; the
// fraction is the time of day). A field holding SQL NULL gives Null. Null passes through
// operators and functions (the result is Null) except where noted; a formula whose value is
// Null prints nothing.
//
// Literals: 12, 3.5, "text" and 'text' (a doubled quote stands for one), True, False,
// [a, b, c] (a list, only after In).
// References: {Table.Field} a column of the report's table (blanks around the names ignored),
// {@Name} the value of another formula field.
// Operators, loosest first:
//   Or;  And;  Not;  = <> < > <= >=  In [list]  Like "pattern" (* any run, ? one character,
//   case-insensitive);  & (joins the texts of both sides);  + -;  * /;  unary -.
//   Text comparison ignores case. Or/And/If/IIF take Null as False.
// Conditional: If c Then a [Else b] (no Else: Null), nestable as "Else If".
// Functions (names ignore case):
//   IIF(c, a, b); IsNull(x) (never Null); IsDate(x); IsNumeric(x) (False for Null);
//   ToNumber(x) (text with optional grouping commas, True 1, False 0); CBool(x);
//   CStr(x [, mask | decimals]) alias ToText: numbers with a mask of 0 # , . ("###,##0.0#",
//   "000000000") or a count of decimals (grouped), without either in their shortest form;
//   dates as dd/MM/yyyy or with a date mask; Booleans as True/False;
//   DateValue(x) or DateValue(y, m, d) alias Date; Abs(n); Round(n [, decimals]); Remainder(a, b);
//   Mid(s, start [, length]) (1-based); Left(s, n); Right(s, n); Len(s); Trim(s);
//   UpperCase(s) alias UCase; LowerCase(s) alias LCase; InStr(s, t); Chr(n);
//   Sum(x [, {group field}]), Count(x [, {group field}]), Maximum, Minimum: over every shown row,
//   or over the rows of the current group of that field (Count counts non-Null values);
//   Next(x), Previous(x): x at the following or preceding shown row (Null past the ends).
// Special values: RecordNumber (1 for the first shown row), PageNumber, TotalPageCount,
// CurrentDate.
namespace rpt {

struct Value
{
    enum Type : unsigned char { Null, Bool, Number, String, Date };
    Type type = Null;
    double num = 0;
    QString str;

    Value() = default;
    static Value boolean(bool b)
    {
        Value v;
        v.type = Bool;
        v.num = b ? 1 : 0;
        return v;
    }
    static Value number(double d)
    {
        Value v;
        v.type = Number;
        v.num = d;
        return v;
    }
    static Value string(const QString& s)
    {
        Value v;
        v.type = String;
        v.str = s;
        return v;
    }
    static Value date(double serial)
    {
        Value v;
        v.type = Date;
        v.num = serial;
        return v;
    }
    bool isNull() const { return type == Null; }
    bool truthy() const; // Null and False are false
    QString toText() const; // CStr without a mask
};

QDate serialToDate(double serial);
double dateToSerial(const QDate& d);
// Formats a number with a mask of 0 # , . characters.
QString formatNumberMask(double value, const QString& mask);

struct Node;

// What a formula needs from its surroundings while it is evaluated.
class EvalContext
{
public:
    virtual ~EvalContext() = default;
    // The value of a resolved column at a shown row (0-based); rows outside give Null.
    virtual Value fieldValue(int column, int row) = 0;
    virtual Value formulaValue(const QString& name, int row) = 0;
    // The first and one-past-last shown row of the group of the given column around row; the
    // whole report when the column groups nothing.
    virtual std::pair<int, int> groupRange(int column, int row) = 0;
    virtual int rowCount() const = 0;
    virtual int pageNumber() const { return 1; }
    virtual int totalPageCount() const { return 1; }
    virtual QDate currentDate() const { return QDate::currentDate(); }

    // Totals already computed in this evaluation run, by aggregate and first row of its range:
    // a total shown on every row is summed once.
    std::map<std::tuple<quint64, const void*, int>, Value> aggregateCache;
};

// Resolves {Table.Field} while compiling: the column index (>= 0), or -1 with an error text
// for a field that does not exist. Without a resolver every field is accepted and reads Null.
using FieldResolver = std::function<int(const QString& table, const QString& column, QString* error)>;
using FormulaExists = std::function<bool(const QString& name)>;

class Formula
{
public:
    ~Formula();
    // Parses text; on failure returns null and sets error to a message with the position.
    static std::shared_ptr<Formula> compile(
        const QString& text, int syntax, const FieldResolver& fields, const FormulaExists& formulas, QString* error);
    Value evaluate(EvalContext& ctx, int row) const;
    bool usesTotalPageCount() const { return m_usesTotalPages; }
    bool usesPageNumber() const { return m_usesPageNumber; }
    // The formula fields this formula refers to by {@Name}, each once, in the order first named.
    const QStringList& referencedFormulas() const { return m_references; }

private:
    Formula() = default;
    std::unique_ptr<Node> m_root;
    quint64 m_id = 0; // never reused, so cached totals of a freed formula are never hit
    bool m_usesTotalPages = false;
    bool m_usesPageNumber = false;
    QStringList m_references;
};

// Formula fields that refer to themselves, directly or through others, would be evaluated without
// end. Walks the references from each of names (referencesOf gives a formula's references, none
// for an unknown name; names compare without regard to case) and returns the first cycle found as
// the chain of names that leads back to its first ("A", "B", "A"); empty when there is none.
QStringList findFormulaCycle(const QStringList& names, const std::function<QStringList(const QString&)>& referencesOf);

} // namespace rpt
