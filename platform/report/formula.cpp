/*
 * Compiles the formulas of a report from text into trees and computes their values row by row.
 * Formula::compile runs the Parser, whose methods call one another from the loosest operator down
 * to single values, and keeps the tree it returns. Formula::evaluate walks that tree with an
 * Evaluator, which takes fields, other formulas and page numbers from the EvalContext. Errors in
 * the text surface when compiling, while a missing operand or a division by zero gives Null when
 * evaluating. Totals are cached in the context under the formula's id, and findFormulaCycle looks
 * for formulas that lead back to themselves.
 */
#include "formula.h"

#include "platform/db/collation.h"
#include "platform/db/jetdate.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace rpt {

namespace {
// Day zero of the serial numbers in which dates are held: serial 1 is 31 December 1899.
const QDate kEpoch(1899, 12, 30);

// Sets a comma wherever the count of digits still to come is a multiple of three: "1234567" has 7
// digits, so commas go before the digits at 1 and 4 and give "1,234,567". It expects digits alone;
// the caller adds sign and fraction afterwards.
QString groupThousands(const QString& digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

// A formula's number taken as a whole number for a count, position or date part: cut towards zero
// and held within a billion either way (far past any text or date), a value that is no number read as 0.
int wholeNumber(double v)
{
    // Casting NaN or a value beyond int's range to int is undefined in C++, so NaN is answered
    // here and the clamp below comes before the cast.
    if (std::isnan(v))
        return 0;
    return int(std::clamp(v, -1e9, 1e9));
}

// Shifts the wanted decimals in front of the point, rounds and shifts back; std::round takes
// halves away from zero, so 2.5 gives 3 and -2.5 gives -3. Negative decimals round to tens and
// hundreds: 1234 with -2 becomes 12.34, then 12, then 1200.
double roundHalfAway(double v, int decimals)
{
    const double p = std::pow(10.0, decimals);
    return std::round(v * p) / p;
}

// Commas are dropped wherever they stand, so "1,234.5" reads as 1234.5. The point is the decimal
// sign whatever the user's locale. out may be null for a mere test and is left alone when the text
// is no number.
bool parseNumber(const QString& text, double* out)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (ok && out)
        *out = d;
    return ok;
}

// Gives the serial of the day the text names. As in parseNumber, out may be null when only the
// answer yes or no is wanted.
bool parseDate(const QString& text, double* out)
{
    const QString t = text.trimmed();
    // The program's own form first, so that a date CStr wrote reads back as the same day where the
    // month comes first ("1/5/2026" is the fifth of January under such a locale).
    const QDate own = QLocale::c().toDate(t, db::shortDateFormat());
    if (own.isValid()) {
        if (out)
            *out = dateToSerial(own);
        return true;
    }
    // Tried in this order, with the day before the month except in the form that starts with the
    // year: "3/4/2026" is the third of April unless the program's own form has already read it
    // otherwise.
    static const char* formats[] = { "d/M/yyyy", "d/M/yy", "yyyy-M-d", "d.M.yyyy", "d-M-yyyy" };
    for (const char* f : formats) {
        QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) {
            if (out)
                *out = dateToSerial(d);
            return true;
        }
    }
    return false;
}

// Translates the pattern into a regular expression: * stands for any run of characters, also an
// empty one, and ? for exactly one. Everything else is escaped, so a dot or a bracket in the
// pattern matches only itself.
bool likeMatch(const QString& text, const QString& pattern)
{
    QString rx;
    for (QChar c : pattern) {
        if (c == QLatin1Char('*'))
            rx += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(c));
    }
    // Anchored, so the pattern has to cover the whole text: "ab*" matches "ABC" but not "cab". The
    // dot option lets * run across line breaks.
    QRegularExpression re(QRegularExpression::anchoredPattern(rx),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re.match(text).hasMatch();
}
} // namespace

// The fraction of a serial is the time of day. Floor rather than a cast keeps times before day
// zero on their own day: -0.5 falls on 29 December 1899, where a cast would give the 30th.
QDate serialToDate(double serial) { return kEpoch.addDays(qint64(std::floor(serial))); }

double dateToSerial(const QDate& d) { return double(kEpoch.daysTo(d)); }

// Only the zeros, the # signs after the point, a comma and the first point of the mask count; its
// other characters are not printed. Zeros are digits that must appear, and # signs after the point
// are digits that may. -1234.5 with "#,##0.00" gives "-1,234.50".
QString formatNumberMask(double value, const QString& mask)
{
    const int dot = int(mask.indexOf(QLatin1Char('.')));
    const QString intMask = dot < 0 ? mask : mask.left(dot);
    const QString fracMask = dot < 0 ? QString() : mask.mid(dot + 1);
    const bool grouping = intMask.contains(QLatin1Char(','));
    const int minInt = int(intMask.count(QLatin1Char('0')));
    const int minFrac = int(fracMask.count(QLatin1Char('0')));
    const int maxFrac = minFrac + int(fracMask.count(QLatin1Char('#')));
    // The sign is put aside until the end, so that padding and grouping work on digits alone.
    const double rounded = roundHalfAway(std::fabs(value), maxFrac);
    QString fixed = QString::number(rounded, 'f', maxFrac);
    QString intPart = fixed;
    QString fracPart;
    if (maxFrac > 0) {
        intPart = fixed.left(fixed.indexOf(QLatin1Char('.')));
        fracPart = fixed.mid(fixed.indexOf(QLatin1Char('.')) + 1);
        // Drops trailing zeros that only a # allowed for: 2.5 with "0.0#" is first "2.50", and one
        // zero goes because the mask demands a single decimal.
        while (fracPart.size() > minFrac && fracPart.endsWith(QLatin1Char('0')))
            fracPart.chop(1);
    }
    if (intPart == QLatin1String("0") && minInt == 0 && !fracPart.isEmpty())
        intPart = QStringLiteral("0");
    // Padding comes before grouping so that the added zeros are grouped too: 12 with "0,000"
    // becomes "0012" and then "0,012".
    while (intPart.size() < minInt)
        intPart.prepend(QLatin1Char('0'));
    if (grouping)
        intPart = groupThousands(intPart);
    QString out = intPart;
    if (!fracPart.isEmpty())
        out += QLatin1Char('.') + fracPart;
    // The rounded value is tested as well, so that -0.001 with "0.00" prints "0.00" and not
    // "-0.00".
    const bool negative = value < 0 && rounded != 0;
    return negative ? QLatin1Char('-') + out : out;
}

// Decides conditions, And, Or and Not. A text is true only when it reads "true" in any case, so
// "1" and "yes" are false; Null and dates are false too.
bool Value::truthy() const
{
    switch (type) {
    case Bool:
    case Number:
        return num != 0;
    case String:
        return str.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    default:
        return false;
    }
}

QString Value::toText() const
{
    switch (type) {
    case Null:
        return QString();
    case Bool:
        return num != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Number:
        // Whole numbers print without decimals, 3 as "3", and others with two, 2.5 as "2.50". The
        // limit keeps the value well inside qint64 for the cast.
        if (num == std::floor(num) && std::fabs(num) < 1e15)
            return QString::number(qint64(num));
        return formatNumberMask(num, QStringLiteral("0.00"));
    case String:
        return str;
    case Date:
        return db::shortDateText(serialToDate(num));
    }
    return QString();
}

// ---------------------------------------------------------------------------------------------
// Syntax tree

enum class Op { Or, And, Not, Eq, Ne, Lt, Gt, Le, Ge, In, Like, Concat, Add, Sub, Mul, Div, Neg };

// The items of a list of literals ([1, 2, 3] after In) in sorted tables, so that In finds a value
// among thousands (the rows of a receipts run) by a search instead of comparing it with each item
// in turn, with the same matches as those comparisons.
class LiteralSet
{
public:
    // The numbers of the list read as plain numbers, and its other items, all literals.
    LiteralSet(std::vector<double> numbers, const std::vector<std::unique_ptr<Node>>& items);

    // Has to give the answer that compareValues would give against each item in turn, so a change
    // to the rules of one must be made in the other. Null matches nothing.
    bool contains(const Value& v) const
    {
        switch (v.type) {
        case Value::String:
            // The texts were stored and sorted by this same key; searching with the bare text
            // would miss matches and break the order the binary search relies on.
            return std::binary_search(m_texts.begin(), m_texts.end(), db::textColumnKey(v.str));
        case Value::Bool:
            // A truth value equals any item that is no text and has its truth.
            return v.num != 0 ? m_truthy : m_falsy;
        case Value::Number:
        case Value::Date:
            // Against True or False a number is compared by its truth, so 5 matches a list that
            // holds True although 5 is not among its numbers.
            if (v.num != 0 ? m_trueBool : m_falseBool)
                return true;
            // A number that is not a number is neither above nor below any other.
            if (std::isnan(v.num))
                return !m_numbers.empty();
            return std::binary_search(m_numbers.begin(), m_numbers.end(), v.num);
        case Value::Null:
            break;
        }
        return false;
    }

private:
    std::vector<double> m_numbers; // the numbers and dates
    std::vector<QString> m_texts; // the texts as the database compares them (compareValues), ordered
    // Two pairs, because the comparison is asked from both sides: a number looks for a True or
    // False item, while a truth value looks for any item without text that has its truth. In [0,
    // True], 7 matches through m_trueBool and False matches through m_falsy.
    bool m_trueBool = false, m_falseBool = false; // True, False among the items
    bool m_truthy = false, m_falsy = false; // items that are no text, by their truth
};

// One operation or value of a formula. The order of kids depends on the kind: left and right for
// Binary, with a List on the right of In; condition, result and optional else for If; the
// arguments in order for Call. Each node owns its kids.
struct Node
{
    enum Kind {
        Literal,
        Field,
        FormulaRef,
        Unary,
        Binary,
        If,
        Call,
        List,
        RecordNumber,
        PageNumber,
        TotalPages,
        Today
    };
    Kind kind;
    Value value;
    Op op = Op::Add;
    QString name; // function or formula name
    // Index given by the field resolver. It stays -1 when the formula was compiled without one,
    // and the field then evaluates to Null.
    int column = -1;
    int depth = 1; // levels of the tree from this node down
    std::vector<std::unique_ptr<Node>> kids;
    // When set, plain numbers of the list are held here alone and have no nodes among the kids.
    std::unique_ptr<const LiteralSet> literals; // a list whose items are all literals, for In
    // A total (Sum, Count, Maximum, Minimum) of the same text as one before it in the formula: that one.
    const Node* sameTotal = nullptr;
    explicit Node(Kind k)
        : kind(k)
    {
    }
};

// Merges the numbers read straight from the text with the items that have nodes, and sorts both
// tables at the end, since contains searches them by halves.
LiteralSet::LiteralSet(std::vector<double> numbers, const std::vector<std::unique_ptr<Node>>& items)
    : m_numbers(std::move(numbers))
{
    // The numbers handed over skip the loop below, so their truth is noted here.
    for (const double n : m_numbers)
        (n != 0 ? m_truthy : m_falsy) = true;
    for (const auto& item : items) {
        const Value& v = item->value;
        switch (v.type) {
        case Value::String:
            m_texts.push_back(db::textColumnKey(v.str));
            // Leaves out the truth flags at the end of the loop, because a text never equals a
            // truth value.
            continue;
        case Value::Bool:
            (v.num != 0 ? m_trueBool : m_falseBool) = true;
            break;
        case Value::Number:
        case Value::Date:
            m_numbers.push_back(v.num);
            break;
        case Value::Null:
            continue;
        }
        (v.num != 0 ? m_truthy : m_falsy) = true;
    }
    std::sort(m_numbers.begin(), m_numbers.end());
    std::sort(m_texts.begin(), m_texts.end());
}

namespace {

// How deep a formula may nest: brackets, unary signs, Not, If, function arguments and chains of
// operators each add a level. Parsing, evaluating and freeing a formula recurse once per level, so
// a damaged design's formula nested far deeper than any real one is refused as a syntax error
// rather than run the program out of stack.
constexpr int kMaxNesting = 256;

// One piece of the text. text holds a string without its quotes, the inside of a field's braces, a
// formula's name without the @, a word or a symbol; num is used by numbers only.
struct Token
{
    enum Type { End, Number, String, Ident, Field, FormulaRef, Symbol };
    Type type = End;
    QString text;
    double num = 0;
    // Where the token begins, counted from 0; error messages add 1.
    int pos = 0;
};

// A recursive descent parser that looks one token ahead: m_tok is the token not yet used and m_pos
// the text right behind it. Each parse method starts with m_tok on its first token and leaves it
// on the first one it does not use. The resolver and the name check are held by reference and must
// outlive the parser. One parser reads one formula.
class Parser
{
public:
    Parser(const QString& text, int syntax, const FieldResolver& fields, const FormulaExists& formulas)
        : m_text(text)
        , m_basic(syntax == 1)
        , m_fields(fields)
        , m_formulas(formulas)
    {
    }

    // The three results are written only when the whole text was accepted; an error leaves them
    // untouched. In the Basic syntax the text must start with "formula =", which is skipped before
    // the expression.
    std::unique_ptr<Node> parse(bool* usesTotal, bool* usesPage, QStringList* references)
    {
        advance();
        if (m_basic) {
            if (!(m_tok.type == Token::Ident && isWord("formula")))
                fail(QStringLiteral("\"formula =\" is expected here"));
            advance();
            if (!isSymbol("="))
                fail(QStringLiteral("\"=\" is expected here"));
            advance();
        }
        std::unique_ptr<Node> root;
        if (m_tok.type == Token::End)
            root = std::make_unique<Node>(Node::Literal); // an empty formula is Null
        else
            root = parseOr();
        // An expression ends where no operator follows, so "1 2" would pass as 1 without this
        // check.
        if (m_tok.type != Token::End)
            fail(QStringLiteral("the remaining text does not appear to be part of the formula"));
        *usesTotal = m_usesTotal;
        *usesPage = m_usesPage;
        *references = m_references;
        return root;
    }

    struct Error
    {
        QString message;
    };

private:
    [[noreturn]] void fail(const QString& message)
    {
        // Thrown rather than returned, so that it leaves all the nested calls at once; compile
        // catches it, and the nodes built so far are freed by their owners on the way.
        throw Error { message + QStringLiteral(" (at position %1)").arg(m_tok.pos + 1) };
    }

    [[noreturn]] void failTooDeep() { fail(QStringLiteral("the formula is nested too deeply")); }

    // Counts one level of the parser's recursion while it lives.
    class Nesting
    {
    public:
        explicit Nesting(Parser& parser)
            : m_parser(parser)
        {
            // Guards the descent itself. Brackets add no node to the tree, so "((((1))))" is deep
            // for the parser and flat for the depth kept in the nodes.
            if (++m_parser.m_nesting > kMaxNesting)
                m_parser.failTooDeep();
        }
        ~Nesting() { --m_parser.m_nesting; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& m_parser;
    };

    // A finished node above its kids: refused when the tree below it is too deep.
    std::unique_ptr<Node> nested(std::unique_ptr<Node> n)
    {
        // Guards the finished tree. A chain such as 1 + 1 + 1 is read in a loop without deeper
        // recursion, yet each + puts the earlier ones one level further down, and evaluating and
        // freeing recurse that far.
        for (const auto& kid : n->kids)
            n->depth = std::max(n->depth, kid->depth + 1);
        if (n->depth > kMaxNesting)
            failTooDeep();
        return n;
    }

    // Keywords are matched in any case, and only as words: a string "and" is never taken for the
    // operator.
    bool isWord(const char* w) const
    {
        return m_tok.type == Token::Ident && m_tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char* s) const { return m_tok.type == Token::Symbol && m_tok.text == QLatin1String(s); }

    void skipSpaceAndComments()
    {
        // Loops because a comment may be followed by more space and another comment. The
        // apostrophe starts a comment in the Basic syntax only; in the other one it opens a string
        // and // starts the comment.
        for (;;) {
            while (m_pos < m_text.size() && m_text[m_pos].isSpace())
                ++m_pos;
            const bool crystalComment = !m_basic && m_pos + 1 < m_text.size() && m_text[m_pos] == QLatin1Char('/')
                && m_text[m_pos + 1] == QLatin1Char('/');
            const bool basicComment = m_basic && m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('\'');
            if (!crystalComment && !basicComment)
                return;
            while (m_pos < m_text.size() && m_text[m_pos] != QLatin1Char('\n'))
                ++m_pos;
        }
    }

    // Reads the next token into m_tok and moves m_pos behind it. At the end of the text the token
    // stays of type End, however often this is called.
    void advance()
    {
        skipSpaceAndComments();
        m_tok = Token();
        // Set before the token is read, so that an error inside it, such as a missing quote, is
        // reported at its beginning.
        m_tok.pos = int(m_pos);
        if (m_pos >= m_text.size())
            return;
        const QChar c = m_text[m_pos];
        // Takes in every digit and point first and judges the whole afterwards, so that "1.2.3" is
        // one badly written number and not two. A sign is not part of the number; parseUnary
        // handles it.
        if (c.isDigit() || (c == QLatin1Char('.') && m_pos + 1 < m_text.size() && m_text[m_pos + 1].isDigit())) {
            qsizetype e = m_pos;
            while (e < m_text.size() && (m_text[e].isDigit() || m_text[e] == QLatin1Char('.')))
                ++e;
            m_tok.type = Token::Number;
            bool ok = false;
            m_tok.num = QStringView(m_text).mid(m_pos, e - m_pos).toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("a number is badly written"));
            m_pos = e;
            return;
        }
        if (c == QLatin1Char('"') || (c == QLatin1Char('\'') && !m_basic)) {
            QString s;
            qsizetype i = m_pos + 1;
            for (;;) {
                if (i >= m_text.size())
                    fail(QStringLiteral("the string is missing its closing quote"));
                // A doubled quote stands for one quote inside the string, so "a""b" written
                // between double quotes is a"b. The other kind of quote is an ordinary character.
                if (m_text[i] == c) {
                    if (i + 1 < m_text.size() && m_text[i + 1] == c) {
                        s += c;
                        i += 2;
                        continue;
                    }
                    break;
                }
                s += m_text[i++];
            }
            m_tok.type = Token::String;
            m_tok.text = s;
            m_pos = i + 1;
            return;
        }
        if (c == QLatin1Char('{')) {
            const qsizetype close = m_text.indexOf(QLatin1Char('}'), m_pos);
            if (close < 0)
                fail(QStringLiteral("the field name is missing its closing brace"));
            const QString inner = m_text.mid(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
            // An @ makes the braces name a formula instead of a column. The name is trimmed on
            // both sides of the @, so "{ @ Total }" and "{@Total}" are the same.
            if (inner.trimmed().startsWith(QLatin1Char('@'))) {
                m_tok.type = Token::FormulaRef;
                m_tok.text = inner.trimmed().mid(1).trimmed();
            } else {
                m_tok.type = Token::Field;
                m_tok.text = inner;
            }
            return;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype e = m_pos;
            while (e < m_text.size() && (m_text[e].isLetterOrNumber() || m_text[e] == QLatin1Char('_')))
                ++e;
            m_tok.type = Token::Ident;
            m_tok.text = m_text.mid(m_pos, e - m_pos);
            m_pos = e;
            return;
        }
        // Tried before the single characters; otherwise "<=" would be read as "<" followed by "=".
        static const char* two[] = { "<>", "<=", ">=" };
        for (const char* t : two) {
            if (QStringView(m_text).mid(m_pos, 2) == QLatin1String(t)) {
                m_tok.type = Token::Symbol;
                m_tok.text = QLatin1String(t);
                m_pos += 2;
                return;
            }
        }
        if (QStringLiteral("&+-*/=<>()[],").contains(c)) {
            m_tok.type = Token::Symbol;
            m_tok.text = QString(c);
            ++m_pos;
            return;
        }
        fail(QStringLiteral("the character '%1' is not part of the formula language").arg(c));
    }

    std::unique_ptr<Node> binary(Op op, std::unique_ptr<Node> a, std::unique_ptr<Node> b)
    {
        auto n = std::make_unique<Node>(Node::Binary);
        n->op = op;
        n->kids.push_back(std::move(a));
        n->kids.push_back(std::move(b));
        return nested(std::move(n));
    }

    // Every inner expression starts here, whether in brackets, as a function's argument or as a
    // part of an If, so one Nesting counts them all. Or binds loosest, and the loop groups from
    // the left: a Or b Or c becomes (a Or b) Or c.
    std::unique_ptr<Node> parseOr()
    {
        const Nesting level(*this);
        auto left = parseAnd();
        while (isWord("or")) {
            advance();
            left = binary(Op::Or, std::move(left), parseAnd());
        }
        return left;
    }

    std::unique_ptr<Node> parseAnd()
    {
        // And binds tighter than Or, so "a Or b And c" is read as a Or (b And c).
        auto left = parseNot();
        while (isWord("and")) {
            advance();
            left = binary(Op::And, std::move(left), parseNot());
        }
        return left;
    }

    // Not takes a whole comparison as its operand: "Not a = b" means Not (a = b). It calls itself
    // for "Not Not a", and that recursion does not pass through parseOr, hence the Nesting of its
    // own.
    std::unique_ptr<Node> parseNot()
    {
        if (isWord("not")) {
            const Nesting level(*this);
            advance();
            auto n = std::make_unique<Node>(Node::Unary);
            n->op = Op::Not;
            n->kids.push_back(parseNot());
            return nested(std::move(n));
        }
        return parseComparison();
    }

    // All comparisons, Like and In share one level and group from the left. Their operands are
    // read by parseConcat, so "a & b = c" compares the joined text.
    std::unique_ptr<Node> parseComparison()
    {
        auto left = parseConcat();
        for (;;) {
            Op op;
            if (isSymbol("="))
                op = Op::Eq;
            else if (isSymbol("<>"))
                op = Op::Ne;
            else if (isSymbol("<"))
                op = Op::Lt;
            else if (isSymbol(">"))
                op = Op::Gt;
            else if (isSymbol("<="))
                op = Op::Le;
            else if (isSymbol(">="))
                op = Op::Ge;
            else if (isWord("like"))
                op = Op::Like;
            else if (isWord("in"))
                op = Op::In;
            else
                return left;
            advance();
            if (op == Op::In) {
                if (!isSymbol("["))
                    fail(QStringLiteral("a list in [ ] is expected after In"));
                advance();
                auto list = std::make_unique<Node>(Node::List);
                std::vector<double> numbers; // the items that are plain numbers
                if (!isSymbol("]")) {
                    for (;;) {
                        if (m_tok.type == Token::Number) {
                            // Remembers how many numbers there were, to tell below whether
                            // readPlainNumbers got any further. If it did, the token now starts a
                            // new item and the loop looks again. If not, this very item is more
                            // than a number and parseConcat reads it, as for the second item of
                            // [1, 2 + 3].
                            const size_t before = numbers.size();
                            if (readPlainNumbers(&numbers))
                                break;
                            if (numbers.size() != before)
                                continue;
                        }
                        list->kids.push_back(parseConcat());
                        if (isSymbol(",")) {
                            advance();
                            continue;
                        }
                        break;
                    }
                }
                if (!isSymbol("]"))
                    fail(QStringLiteral("the ] is missing"));
                advance();
                // Taken now, since numbers may be moved away just below.
                const bool anyNumber = !numbers.empty();
                // Also true when no item has a node, so a list of plain numbers gets its set, and
                // the empty list gets one that matches nothing.
                if (std::all_of(list->kids.begin(), list->kids.end(),
                        [](const auto& item) { return item->kind == Node::Literal; })) {
                    list->literals = std::make_unique<const LiteralSet>(std::move(numbers), list->kids);
                } else {
                    // A list with other items than literals compares the value with each item.
                    for (const double n : numbers) {
                        auto item = std::make_unique<Node>(Node::Literal);
                        item->value = Value::number(n);
                        // The numbers land behind the other items, out of their written order; In
                        // only asks whether some item matches, so the order does not change the
                        // answer.
                        list->kids.push_back(std::move(item));
                    }
                }
                if (anyNumber)
                    list->depth = 2; // as deep as a list of literal items
                left = binary(Op::In, std::move(left), nested(std::move(list)));
            } else {
                left = binary(op, std::move(left), parseConcat());
            }
        }
    }

    // Reads the items of a list that are plain numbers straight from the text, without a token or a
    // node for each: a receipts run lists hundreds of thousands of row ids ("[1, 2, 3]"), and each
    // item read as any other spent more than the whole check of a design's formulas. Starts at a
    // number token that begins an item. Stops at the list's ] (true, with the ] as the token) or at
    // the start of an item that is not a plain number ("2 + 3", a field: false, with that item's
    // first token), which is read as any item. The numbers read are those the tokens give.
    bool readPlainNumbers(std::vector<double>* numbers)
    {
        // The caller's token has already been read, so the loop starts with its value and the
        // place to go back to.
        double value = m_tok.num;
        qsizetype itemStart = m_tok.pos;
        for (;;) {
            // m_pos stands right after the number (value) that begins at itemStart.
            skipSpaceAndComments();
            const QChar after = m_pos < m_text.size() ? m_text[m_pos] : QChar();
            if (after == QLatin1Char(']')) {
                numbers->push_back(value);
                advance();
                return true;
            }
            if (after != QLatin1Char(',')) {
                // The number was only the start of a longer item, or the text ended. Going back
                // and reading the token again hands the item over whole: for "2 + 3" the token is
                // the 2 once more.
                m_pos = itemStart;
                advance();
                return false;
            }
            numbers->push_back(value);
            ++m_pos;
            skipSpaceAndComments();
            itemStart = m_pos;
            // No plain number follows the comma. m_pos has not moved, so advance reads what is
            // there as an ordinary token, and a badly written number gets its usual error.
            if (!scanPlainNumber(&value)) {
                advance();
                return false;
            }
        }
    }

    // A number at m_pos as the tokens read it, m_pos then after it; false (m_pos as it was) where
    // none begins there or it is badly written.
    bool scanPlainNumber(double* value)
    {
        const qsizetype start = m_pos;
        const QChar* text = m_text.constData();
        const qsizetype size = m_text.size();
        if (start >= size
            || !(text[start].isDigit()
                || (text[start] == QLatin1Char('.') && start + 1 < size && text[start + 1].isDigit())))
            return false;
        qsizetype e = start;
        // A whole number of up to 15 ASCII digits is exact as a double: added up digit by digit.
        bool whole = true;
        qint64 n = 0;
        for (; e < size && (text[e].isDigit() || text[e] == QLatin1Char('.')); ++e) {
            const char16_t c = text[e].unicode();
            // The sixteenth digit or a point switches to the general conversion; n is then
            // dropped, but the loop goes on to find the number's end.
            if (c >= u'0' && c <= u'9' && e - start < 15)
                n = n * 10 + (c - u'0');
            else
                whole = false;
        }
        if (whole) {
            *value = double(n);
        } else {
            bool ok = false;
            *value = QStringView(m_text).mid(start, e - start).toDouble(&ok);
            if (!ok)
                return false;
        }
        m_pos = e;
        return true;
    }

    // & binds looser than + and -, so "a" & 1 + 2 joins the text with the sum and gives "a3".
    std::unique_ptr<Node> parseConcat()
    {
        auto left = parseAdditive();
        while (isSymbol("&")) {
            advance();
            left = binary(Op::Concat, std::move(left), parseAdditive());
        }
        return left;
    }

    // + and - share one level and group from the left: 10 - 3 - 2 is (10 - 3) - 2, which is 5.
    std::unique_ptr<Node> parseAdditive()
    {
        auto left = parseTerm();
        while (isSymbol("+") || isSymbol("-")) {
            const Op op = isSymbol("+") ? Op::Add : Op::Sub;
            advance();
            left = binary(op, std::move(left), parseTerm());
        }
        return left;
    }

    // * and / bind tighter than + and - and group from the left as well: 12 / 3 * 2 is 8.
    std::unique_ptr<Node> parseTerm()
    {
        auto left = parseUnary();
        while (isSymbol("*") || isSymbol("/")) {
            const Op op = isSymbol("*") ? Op::Mul : Op::Div;
            advance();
            left = binary(op, std::move(left), parseUnary());
        }
        return left;
    }

    // A sign binds tighter than * and /, so -2 * 3 is (-2) * 3. The method calls itself for
    // repeated signs, which the Nesting counts.
    std::unique_ptr<Node> parseUnary()
    {
        if (isSymbol("-")) {
            const Nesting level(*this);
            advance();
            auto n = std::make_unique<Node>(Node::Unary);
            n->op = Op::Neg;
            n->kids.push_back(parseUnary());
            return nested(std::move(n));
        }
        if (isSymbol("+")) {
            const Nesting level(*this);
            advance();
            // A leading plus leaves no node behind, so its operand keeps whatever type it has.
            return parseUnary();
        }
        return parsePrimary();
    }

    std::unique_ptr<Node> parsePrimary()
    {
        // A copy, because advance overwrites m_tok while the text and number are still needed.
        const Token t = m_tok;
        switch (t.type) {
        case Token::End:
            fail(QStringLiteral("a value is expected here"));
        case Token::Number: {
            advance();
            auto n = std::make_unique<Node>(Node::Literal);
            n->value = Value::number(t.num);
            return n;
        }
        case Token::String: {
            advance();
            auto n = std::make_unique<Node>(Node::Literal);
            n->value = Value::string(t.text);
            return n;
        }
        case Token::Field: {
            QString table, column;
            const QString full = QLatin1Char('{') + t.text + QLatin1Char('}');
            // The first dot parts table from column, so a column's name may hold further dots. No
            // dot at all, or nothing in front of it, is refused.
            const int dot = int(t.text.indexOf(QLatin1Char('.')));
            if (dot <= 0)
                fail(QStringLiteral("this field name is not known: %1").arg(full));
            table = t.text.left(dot).trimmed();
            column = t.text.mid(dot + 1).trimmed();
            auto n = std::make_unique<Node>(Node::Field);
            n->name = table + QLatin1Char('.') + column;
            if (m_fields) {
                QString err;
                // Names are resolved once, here; evaluation then works by column index. Failing
                // before advance makes the error point at the field itself.
                n->column = m_fields(table, column, &err);
                if (n->column < 0)
                    fail(err.isEmpty() ? QStringLiteral("this field name is not known: %1").arg(full) : err);
            }
            advance();
            return n;
        }
        case Token::FormulaRef: {
            if (m_formulas && !m_formulas(t.text))
                fail(QStringLiteral("this formula name is not known: {@%1}").arg(t.text));
            // Kept once whatever its case, since "{@Total}" and "{@total}" are taken as the same
            // name.
            if (!m_references.contains(t.text, Qt::CaseInsensitive))
                m_references << t.text;
            advance();
            auto n = std::make_unique<Node>(Node::FormulaRef);
            n->name = t.text;
            return n;
        }
        case Token::Symbol:
            if (isSymbol("(")) {
                advance();
                // Brackets only steer the grouping: the inner tree is returned as it is, without a
                // node for the brackets.
                auto inner = parseOr();
                if (!isSymbol(")"))
                    fail(QStringLiteral("the ) is missing"));
                advance();
                return inner;
            }
            fail(QStringLiteral("a value is expected here"));
        case Token::Ident:
            break;
        }
        if (isWord("if"))
            return parseIf();
        if (isWord("true") || isWord("false")) {
            auto n = std::make_unique<Node>(Node::Literal);
            n->value = Value::boolean(isWord("true"));
            advance();
            return n;
        }
        if (isWord("recordnumber") || isWord("pagenumber") || isWord("totalpagecount") || isWord("currentdate")) {
            Node::Kind k = isWord("recordnumber") ? Node::RecordNumber
                : isWord("pagenumber")            ? Node::PageNumber
                : isWord("totalpagecount")        ? Node::TotalPages
                                                  : Node::Today;
            // Noted while parsing, so the flag is set even when the word stands in a branch of an
            // If that no row ever reaches.
            if (k == Node::TotalPages)
                m_usesTotal = true;
            if (k == Node::PageNumber)
                m_usesPage = true;
            advance();
            return std::make_unique<Node>(k);
        }
        return parseCall();
    }

    // Each part is a full expression, so an Else takes in all that follows it: "If a Then 1 Else 2
    // + 3" gives 1 or 5. With nested Ifs an Else belongs to the nearest one still open.
    std::unique_ptr<Node> parseIf()
    {
        advance();
        auto n = std::make_unique<Node>(Node::If);
        n->kids.push_back(parseOr());
        if (!isWord("then"))
            fail(QStringLiteral("the keyword 'then' is missing"));
        advance();
        n->kids.push_back(parseOr());
        // Without an Else the node has two kids, and the evaluator answers Null when the condition
        // does not hold.
        if (isWord("else")) {
            advance();
            n->kids.push_back(parseOr());
        }
        return nested(std::move(n));
    }

    std::unique_ptr<Node> parseCall()
    {
        // name is what the formula writes and canonical the name Evaluator::call looks for, so
        // several spellings share one implementation. A new function needs a row here and a branch
        // there; without the branch it gives Null.
        struct Fn
        {
            const char* name;
            const char* canonical;
            int minArgs;
            int maxArgs;
        };
        static const Fn fns[] = {
            { "iif", "iif", 3, 3 },
            { "isnull", "isnull", 1, 1 },
            { "isdate", "isdate", 1, 1 },
            { "isnumeric", "isnumeric", 1, 1 },
            { "tonumber", "tonumber", 1, 1 },
            { "cbool", "cbool", 1, 1 },
            { "cstr", "cstr", 1, 2 },
            { "totext", "cstr", 1, 2 },
            { "datevalue", "datevalue", 1, 3 },
            { "date", "datevalue", 3, 3 },
            { "abs", "abs", 1, 1 },
            { "round", "round", 1, 2 },
            { "mid", "mid", 2, 3 },
            { "left", "left", 2, 2 },
            { "right", "right", 2, 2 },
            { "len", "len", 1, 1 },
            { "length", "len", 1, 1 },
            { "trim", "trim", 1, 1 },
            { "uppercase", "upper", 1, 1 },
            { "ucase", "upper", 1, 1 },
            { "lowercase", "lower", 1, 1 },
            { "lcase", "lower", 1, 1 },
            { "instr", "instr", 2, 2 },
            { "chr", "chr", 1, 1 },
            { "remainder", "remainder", 2, 2 },
            { "chrw", "chr", 1, 1 },
            { "sum", "sum", 1, 2 },
            { "count", "count", 1, 2 },
            { "maximum", "maximum", 1, 2 },
            { "minimum", "minimum", 1, 2 },
            { "next", "next", 1, 1 },
            { "previous", "previous", 1, 1 },
        };
        const Fn* fn = nullptr;
        for (const Fn& f : fns)
            if (isWord(f.name))
                fn = &f;
        if (!fn)
            fail(QStringLiteral("'%1' is not a known function or value").arg(m_tok.text));
        const int start = m_tok.pos;
        advance();
        auto n = std::make_unique<Node>(Node::Call);
        n->name = QLatin1String(fn->canonical);
        if (!isSymbol("("))
            fail(QStringLiteral("the ( is missing after %1").arg(QLatin1String(fn->name)));
        advance();
        if (!isSymbol(")")) {
            for (;;) {
                n->kids.push_back(parseOr());
                if (isSymbol(",")) {
                    advance();
                    continue;
                }
                break;
            }
        }
        if (!isSymbol(")"))
            fail(QStringLiteral("the ) is missing"));
        const int argc = int(n->kids.size());
        // datevalue takes either one value or year, month and day; the table's range of 1 to 3
        // would let two through.
        if (argc < fn->minArgs || argc > fn->maxArgs || (n->name == QLatin1String("datevalue") && argc == 2))
            fail(QStringLiteral("wrong number of arguments for %1").arg(QLatin1String(fn->name)));
        const bool aggregate = n->name == QLatin1String("sum") || n->name == QLatin1String("count")
            || n->name == QLatin1String("maximum") || n->name == QLatin1String("minimum");
        // The evaluator uses only the column of this argument, to ask the context for the group's
        // rows, so no other expression can stand here.
        if (aggregate && argc == 2 && n->kids[1]->kind != Node::Field)
            fail(QStringLiteral("a group field is expected as the second argument of %1").arg(QLatin1String(fn->name)));
        if (aggregate) {
            // A total written again in the same formula is the same total: it is summed once.
            const QString source = m_text.mid(start, m_tok.pos + 1 - start);
            // The key is the exact text from the function's name to its closing bracket. A total
            // spelled with other spaces or case is not recognised as the same and is simply worked
            // out separately. The pointer stays good because moving a unique_ptr does not move the
            // node.
            const auto same = m_aggregates.constFind(source);
            if (same != m_aggregates.constEnd())
                n->sameTotal = *same;
            else
                m_aggregates.insert(source, n.get());
        }
        advance();
        return nested(std::move(n));
    }

    QString m_text;
    bool m_basic;
    const FieldResolver& m_fields;
    const FormulaExists& m_formulas;
    qsizetype m_pos = 0;
    Token m_tok;
    int m_nesting = 0; // levels of recursion the parser is in
    bool m_usesTotal = false;
    bool m_usesPage = false;
    QStringList m_references; // the formulas named by {@Name}, each once
    QHash<QString, const Node*> m_aggregates; // the totals by their text, the first of each text
};

// ---------------------------------------------------------------------------------------------
// Evaluation

int compareValues(const Value& a, const Value& b, bool* comparable)
{
    *comparable = true;
    if (a.type == Value::String || b.type == Value::String) {
        if (a.type != b.type) {
            *comparable = false;
            return 0;
        }
        // As the database compares the texts of its columns, so that a selection formula picks the
        // rows the same condition in SQL picks.
        return db::textColumnKey(a.str).compare(db::textColumnKey(b.str));
    }
    if (a.type == Value::Bool || b.type == Value::Bool) {
        // As soon as one side is a truth value, both are compared by truth, with True above False:
        // True = 5 holds, although 1 = 5 does not.
        const bool x = a.num != 0, y = b.num != 0;
        return x == y ? 0 : (x ? 1 : -1);
    }
    return a.num < b.num ? -1 : (a.num > b.num ? 1 : 0);
}

// Computes a tree for one row by recursion. It holds nothing but the context and the formula's id,
// so it is made anew for each evaluation; what should last between rows goes into the context's
// cache.
class Evaluator
{
public:
    Evaluator(EvalContext& ctx, quint64 formulaId)
        : m_ctx(ctx)
        , m_formulaId(formulaId)
    {
    }

    // Rows count from 0. The row is passed down with every call because totals, Next and Previous
    // evaluate the same nodes for other rows.
    Value eval(const Node& n, int row)
    {
        switch (n.kind) {
        case Node::Literal:
            return n.value;
        case Node::Field:
            return n.column < 0 ? Value() : m_ctx.fieldValue(n.column, row);
        case Node::FormulaRef:
            return m_ctx.formulaValue(n.name, row);
        case Node::RecordNumber:
            return Value::number(row + 1);
        case Node::PageNumber:
            return Value::number(m_ctx.pageNumber());
        case Node::TotalPages:
            return Value::number(m_ctx.totalPageCount());
        case Node::Today:
            return Value::date(dateToSerial(m_ctx.currentDate()));
        case Node::Unary: {
            const Value v = eval(*n.kids[0], row);
            // Null passes through Not and the minus sign unchanged: Not Null is Null, not True.
            if (v.isNull())
                return v;
            if (n.op == Op::Not)
                return Value::boolean(!v.truthy());
            if (v.type != Value::Number)
                return Value();
            return Value::number(-v.num);
        }
        case Node::If: {
            // Only the branch chosen is evaluated. A condition that is Null is not true and leads
            // to the Else.
            if (eval(*n.kids[0], row).truthy())
                return eval(*n.kids[1], row);
            return n.kids.size() > 2 ? eval(*n.kids[2], row) : Value();
        }
        case Node::Binary:
            return binary(n, row);
        case Node::Call:
            return call(n, row);
        // The parser makes a list only to the right of In, and binary reads its items there
        // itself, so a list has no value of its own.
        case Node::List:
            return Value();
        }
        return Value();
    }

private:
    Value binary(const Node& n, int row)
    {
        // Or and And answer with True or False even for Null, which counts as false. The right
        // side is not evaluated when the left one settles the answer.
        if (n.op == Op::Or)
            return Value::boolean(eval(*n.kids[0], row).truthy() || eval(*n.kids[1], row).truthy());
        if (n.op == Op::And)
            return Value::boolean(eval(*n.kids[0], row).truthy() && eval(*n.kids[1], row).truthy());
        const Value a = eval(*n.kids[0], row);
        if (n.op == Op::In) {
            // An unknown value gives Null rather than False. Null among the items is skipped below
            // and matches nothing.
            if (a.isNull())
                return Value();
            if (const LiteralSet* literals = n.kids[1]->literals.get())
                return Value::boolean(literals->contains(a));
            for (const auto& item : n.kids[1]->kids) {
                const Value b = eval(*item, row);
                bool comparable = false;
                if (!b.isNull() && compareValues(a, b, &comparable) == 0 && comparable)
                    return Value::boolean(true);
            }
            return Value::boolean(false);
        }
        const Value b = eval(*n.kids[1], row);
        // From here on a single Null operand makes the whole result Null, for joining and
        // comparing as for arithmetic.
        if (a.isNull() || b.isNull())
            return Value();
        switch (n.op) {
        case Op::Concat:
            return Value::string(a.toText() + b.toText());
        case Op::Add:
            // + joins two texts but does not convert: a text plus a number is Null, whereas &
            // turns both sides into text.
            if (a.type == Value::String && b.type == Value::String)
                return Value::string(a.str + b.str);
            if (a.type == Value::String || b.type == Value::String)
                return Value();
            if (a.type == Value::Date || b.type == Value::Date)
                return Value::date(a.num + b.num);
            return Value::number(a.num + b.num);
        case Op::Sub:
            if (a.type == Value::String || b.type == Value::String)
                return Value();
            // A date less a number of days is a date, while a date less a date falls through to a
            // plain number of days.
            if (a.type == Value::Date && b.type != Value::Date)
                return Value::date(a.num - b.num);
            return Value::number(a.num - b.num);
        case Op::Mul:
            if (a.type == Value::String || b.type == Value::String)
                return Value();
            return Value::number(a.num * b.num);
        case Op::Div:
            // Dividing by zero gives Null, so the infinity that floating point would yield never
            // gets into a report's totals.
            if (a.type == Value::String || b.type == Value::String || b.num == 0)
                return Value();
            return Value::number(a.num / b.num);
        case Op::Like:
            return Value::boolean(likeMatch(a.toText(), b.toText()));
        default:
            break;
        }
        bool comparable = false;
        const int c = compareValues(a, b, &comparable);
        // Values of kinds that cannot be compared are simply different: "5" <> 5 is True, and the
        // other five comparisons are False.
        if (!comparable)
            return n.op == Op::Ne ? Value::boolean(true) : Value::boolean(false);
        switch (n.op) {
        case Op::Eq:
            return Value::boolean(c == 0);
        case Op::Ne:
            return Value::boolean(c != 0);
        case Op::Lt:
            return Value::boolean(c < 0);
        case Op::Gt:
            return Value::boolean(c > 0);
        case Op::Le:
            return Value::boolean(c <= 0);
        case Op::Ge:
            return Value::boolean(c >= 0);
        default:
            return Value();
        }
    }

    // A total costs a walk over all its rows, but every row that shows it asks again, so the
    // result is kept. Without a group field it spans the whole report; with one, the range the
    // context gives for this row, from first up to but not including last.
    Value aggregate(const Node& n, int row)
    {
        int first = 0, last = m_ctx.rowCount();
        if (n.kids.size() > 1) {
            const auto range = m_ctx.groupRange(n.kids[1]->column, row);
            first = range.first;
            last = range.second;
        }
        // Repeated totals use the node of the first one and so share its entry. The range's first
        // row tells the groups of one total apart.
        const auto key = std::make_tuple(m_formulaId, static_cast<const void*>(n.sameTotal ? n.sameTotal : &n), first);
        auto cached = m_ctx.aggregateCache.find(key);
        if (cached != m_ctx.aggregateCache.end())
            return cached->second;
        const Value result = aggregateOver(n, first, last);
        m_ctx.aggregateCache.emplace(key, result);
        return result;
    }

    // Null values are left out altogether. Texts are counted but add nothing to a sum.
    Value aggregateOver(const Node& n, int first, int last)
    {
        double sum = 0;
        int count = 0;
        Value best;
        for (int r = first; r < last; ++r) {
            const Value v = eval(*n.kids[0], r);
            if (v.isNull())
                continue;
            ++count;
            if (v.type == Value::Number || v.type == Value::Bool || v.type == Value::Date)
                sum += v.num;
            bool comparable = false;
            // The first value that is not Null sets the kind. Later values that cannot be compared
            // with it are passed over.
            if (best.isNull())
                best = v;
            else if (n.name == QLatin1String("maximum") && compareValues(v, best, &comparable) > 0 && comparable)
                best = v;
            else if (n.name == QLatin1String("minimum") && compareValues(v, best, &comparable) < 0 && comparable)
                best = v;
        }
        if (n.name == QLatin1String("count"))
            return Value::number(count);
        if (n.name == QLatin1String("sum"))
            return Value::number(sum);
        // Over no values Sum and Count give 0, but Maximum and Minimum give Null.
        return best;
    }

    // The order of the branches matters. Functions that choose the row or the argument to evaluate
    // come first, then those that must see Null, then the check that answers Null for any Null
    // argument, and last the functions that can rely on having values.
    Value call(const Node& n, int row)
    {
        const QString& f = n.name;
        if (f == QLatin1String("sum") || f == QLatin1String("count") || f == QLatin1String("maximum")
            || f == QLatin1String("minimum"))
            return aggregate(n, row);
        if (f == QLatin1String("next") || f == QLatin1String("previous")) {
            // The argument is evaluated as a whole for the neighbouring row, so Next(Next(x))
            // looks two rows ahead. Before the first row and after the last the answer is Null.
            const int other = row + (f == QLatin1String("next") ? 1 : -1);
            if (other < 0 || other >= m_ctx.rowCount())
                return Value();
            return eval(*n.kids[0], other);
        }
        // Handled before the arguments are collected, so that only the chosen one is evaluated.
        if (f == QLatin1String("iif"))
            return eval(*n.kids[0], row).truthy() ? eval(*n.kids[1], row) : eval(*n.kids[2], row);
        std::vector<Value> args;
        for (const auto& k : n.kids)
            args.push_back(eval(*k, row));
        const Value& a = args[0];
        // These three tests answer for Null as well, so they stand before the check that would
        // turn their result into Null.
        if (f == QLatin1String("isnull"))
            return Value::boolean(a.isNull());
        if (f == QLatin1String("isdate"))
            return Value::boolean(a.type == Value::Date || (a.type == Value::String && parseDate(a.str, nullptr)));
        if (f == QLatin1String("isnumeric"))
            return Value::boolean(a.type == Value::Number || (a.type == Value::String && parseNumber(a.str, nullptr)));
        for (const Value& v : args)
            if (v.isNull())
                return Value();
        if (f == QLatin1String("tonumber")) {
            if (a.type == Value::String) {
                double d = 0;
                return parseNumber(a.str, &d) ? Value::number(d) : Value();
            }
            // True counts as 1 here, whatever non-zero number stands for it; a date gives its
            // serial.
            if (a.type == Value::Bool)
                return Value::number(a.num != 0 ? 1 : 0);
            return Value::number(a.num);
        }
        if (f == QLatin1String("cbool")) {
            if (a.type == Value::String) {
                double d = 0;
                // A text that reads as a number goes by its value, so "0" is False and "12" is
                // True; any other text is True only when it says "true".
                if (parseNumber(a.str, &d))
                    return Value::boolean(d != 0);
                return Value::boolean(a.truthy());
            }
            return Value::boolean(a.num != 0);
        }
        if (f == QLatin1String("cstr")) {
            if (args.size() == 1)
                return Value::string(a.toText());
            const Value& m = args[1];
            if (a.type == Value::Date)
                return Value::string(serialToDate(a.num).toString(m.toText()));
            if (a.type == Value::Number) {
                if (m.type == Value::Number) {
                    // A number as second argument is a count of decimals, held between 0 and 15.
                    // CStr(1234.5, 2) builds the mask "#,##0.00" and gives "1,234.50"; with 0 the
                    // point is left out of the mask as well.
                    const int decimals = qBound(0, wholeNumber(m.num), 15);
                    return Value::string(formatNumberMask(a.num,
                        QStringLiteral("#,##0")
                            + (decimals ? QStringLiteral(".") + QString(decimals, QLatin1Char('0')) : QString())));
                }
                return Value::string(formatNumberMask(a.num, m.toText()));
            }
            return Value::string(a.toText());
        }
        if (f == QLatin1String("datevalue")) {
            if (args.size() == 3) {
                const QDate d(wholeNumber(args[0].num), wholeNumber(args[1].num), wholeNumber(args[2].num));
                // A day the calendar does not have, such as 30 February, gives Null instead of
                // rolling over into March.
                return d.isValid() ? Value::date(dateToSerial(d)) : Value();
            }
            if (a.type == Value::Date || a.type == Value::Number)
                return Value::date(std::floor(a.num));
            double d = 0;
            return parseDate(a.toText(), &d) ? Value::date(d) : Value();
        }
        if (f == QLatin1String("abs"))
            return a.type == Value::Number ? Value::number(std::fabs(a.num)) : Value();
        // fmod keeps the sign of the first argument: -7 and 3 give -1. A divisor of zero gives
        // Null.
        if (f == QLatin1String("remainder"))
            return args[1].num == 0 ? Value() : Value::number(std::fmod(a.num, args[1].num));
        if (f == QLatin1String("round")) {
            const int decimals = args.size() > 1 ? wholeNumber(args[1].num) : 0;
            return Value::number(roundHalfAway(a.num, decimals));
        }
        // From here on the first argument is taken as text, so Len(2.5) counts the characters of
        // "2.50" and gives 4.
        const QString s = a.toText();
        if (f == QLatin1String("mid")) {
            // Positions in formulas count from 1 and those of QString from 0: Mid("abcd", 2, 2)
            // starts at 1 and gives "bc". A position below 1 gives an empty text.
            const int start = wholeNumber(args[1].num) - 1;
            if (start < 0)
                return Value::string(QString());
            // A negative length is raised to 0, because QString::mid would take -1 as everything
            // up to the end.
            return Value::string(args.size() > 2 ? s.mid(start, qMax(0, wholeNumber(args[2].num))) : s.mid(start));
        }
        // Raised to 0 here and for Right too, since QString returns the whole text for a negative
        // count.
        if (f == QLatin1String("left"))
            return Value::string(s.left(qMax(0, wholeNumber(args[1].num))));
        if (f == QLatin1String("right"))
            return Value::string(s.right(qMax(0, wholeNumber(args[1].num))));
        if (f == QLatin1String("len"))
            return Value::number(s.size());
        if (f == QLatin1String("trim"))
            return Value::string(s.trimmed());
        if (f == QLatin1String("upper"))
            return Value::string(s.toUpper());
        if (f == QLatin1String("lower"))
            return Value::string(s.toLower());
        // The search ignores case. indexOf's -1 for a text not found becomes 0, and a match at the
        // very start becomes 1.
        if (f == QLatin1String("instr"))
            return Value::number(s.indexOf(args[1].toText(), 0, Qt::CaseInsensitive) + 1);
        if (f == QLatin1String("chr"))
            return Value::string(QString(QChar(char16_t(wholeNumber(a.num)))));
        return Value();
    }

    EvalContext& m_ctx;
    quint64 m_formulaId;
};

} // namespace

// Defined here because Node is a complete type in this place, which freeing the tree requires.
Formula::~Formula() = default;

// Returns null when the text is no formula, with the reason and position in error if the caller
// passed one. The callbacks are used only during this call. An empty text is valid and evaluates
// to Null.
std::shared_ptr<Formula> Formula::compile(
    const QString& text, int syntax, const FieldResolver& fields, const FormulaExists& formulas, QString* error)
{
    Parser parser(text, syntax, fields, formulas);
    try {
        // Every compilation gets an id of its own. The cache of totals is keyed by it besides the
        // node's address, because a new formula's nodes may be given addresses that a freed
        // formula had used.
        static std::atomic<quint64> nextId { 1 };
        std::shared_ptr<Formula> f(new Formula);
        f->m_id = nextId++;
        f->m_root = parser.parse(&f->m_usesTotalPages, &f->m_usesPageNumber, &f->m_references);
        return f;
    } catch (const Parser::Error& e) {
        if (error)
            *error = e.message;
        return nullptr;
    }
}

// The context must be the same from row to row for the totals cached in it to be of use.
Value Formula::evaluate(EvalContext& ctx, int row) const
{
    Evaluator ev(ctx, m_id);
    return ev.eval(*m_root, row);
}

QStringList findFormulaCycle(const QStringList& names, const std::function<QStringList(const QString&)>& referencesOf)
{
    // A depth-first walk over the references: a formula met again while it is still on the
    // walk's path closes a cycle. Each formula is walked once, however often it is referred to.
    enum State { OnPath, Done };
    // A name missing here has not been visited. OnPath and Done have to be told apart, since
    // meeting a finished formula again is only a shared reference and not a cycle.
    std::map<QString, State> seen; // by lower-case name
    QStringList path;
    std::function<QStringList(const QString&)> walk = [&](const QString& name) -> QStringList {
        const QString key = name.toLower();
        const auto it = seen.find(key);
        if (it != seen.end()) {
            if (it->second == Done)
                return {};
            QStringList cycle;
            // Collects backwards from the end of the path to the earlier mention, leaving out what
            // merely led there. For A to B to C to B the path is A, B, C and the answer is B, C,
            // B.
            for (qsizetype i = path.size() - 1; i >= 0; --i) {
                cycle.prepend(path[i]);
                if (path[i].compare(name, Qt::CaseInsensitive) == 0)
                    break;
            }
            cycle << name;
            return cycle;
        }
        // Marked before its references are followed; a formula that names itself would otherwise
        // recurse without end.
        seen[key] = OnPath;
        path << name;
        for (const QString& next : referencesOf(name)) {
            QStringList cycle = walk(next);
            if (!cycle.isEmpty())
                return cycle;
        }
        // Only reached when nothing below led back. Leaving the path and being marked Done go
        // together, so OnPath always means that the name is in path.
        path.removeLast();
        seen[key] = Done;
        return {};
    };
    // Started from each name in turn, because one walk sees only what its first formula reaches.
    // The first cycle found ends the search, and an empty list means there is none.
    for (const QString& name : names) {
        QStringList cycle = walk(name);
        if (!cycle.isEmpty())
            return cycle;
    }
    return {};
}

} // namespace rpt
