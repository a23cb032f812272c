#include "platform/db/jetsql.h"

#include "platform/db/jetdate.h"

#include <QDate>

#include <algorithm>
#include <vector>

namespace db {

namespace {

enum class Tok { Space, Ident, Number, String, Bracket, Punct, Hash };

struct Token
{
    Tok kind;
    QString text; // String: the literal's value (unquoted); Bracket: empty
    qsizetype begin = 0; // Bracket: where its inner text starts and ends in the statement
    qsizetype end = 0;
};

bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }

bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// The position of the bracket that closes the one at open, or end when none does. Every bracket met
// on the way is remembered in closes, so that the brackets of derived tables nested in one another
// are scanned once in all rather than once per level.
qsizetype closingBracket(const QString& s, qsizetype open, qsizetype end, std::vector<qsizetype>& closes)
{
    if (closes[size_t(open)] < 0) {
        std::vector<qsizetype> opened;
        for (qsizetype j = open; j < end; ++j) {
            const QChar c = s[j];
            if (c == u'[') {
                opened.push_back(j);
            } else if (c == u']') {
                closes[size_t(opened.back())] = j;
                opened.pop_back();
                if (opened.empty())
                    break;
            } else if (c == u'\'' || c == u'"') {
                for (++j; j < end && s[j] != c; ++j) { }
            }
        }
        for (qsizetype p : opened)
            closes[size_t(p)] = end;
    }
    return std::min(closes[size_t(open)], end);
}

// The tokens of s[begin, end).
std::vector<Token> tokenize(const QString& s, qsizetype begin, qsizetype n, std::vector<qsizetype>& closes)
{
    std::vector<Token> out;
    qsizetype i = begin;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            qsizetype j = i;
            while (j < n && s[j].isSpace())
                ++j;
            out.push_back({ Tok::Space, s.mid(i, j - i) });
            i = j;
        } else if (c == u'\'' || c == u'"') {
            QString value;
            qsizetype j = i + 1;
            while (j < n) {
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) {
                        value += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                value += s[j++];
            }
            out.push_back({ Tok::String, value });
            i = j + 1;
        } else if (c == u'`') {
            // A name quoted in back quotes (a doubled one stands for itself) is kept as written:
            // nothing inside it is a keyword, operator or literal.
            qsizetype j = i + 1;
            while (j < n && (s[j] != c || (j + 1 < n && s[j + 1] == c)))
                j += s[j] == c ? 2 : 1;
            j = std::min(j + 1, n);
            out.push_back({ Tok::Ident, s.mid(i, j - i) });
            i = j;
        } else if (c == u'[') {
            // Bracketed identifier or derived table: find the matching bracket.
            const qsizetype j = closingBracket(s, i, n, closes);
            out.push_back({ Tok::Bracket, QString(), i + 1, j });
            i = j + 1;
        } else if (c == u'#' && i + 1 < n && s[i + 1].isDigit()) {
            const qsizetype j = s.indexOf(u'#', i + 1);
            if (j < 0) {
                out.push_back({ Tok::Punct, QString(c) });
                ++i;
            } else {
                out.push_back({ Tok::Hash, s.mid(i + 1, j - i - 1) });
                i = j + 1;
            }
        } else if (isIdentStart(c)) {
            qsizetype j = i;
            while (j < n && isIdentChar(s[j]))
                ++j;
            out.push_back({ Tok::Ident, s.mid(i, j - i) });
            i = j;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            qsizetype j = i;
            while (j < n && (s[j].isDigit() || s[j] == u'.'))
                ++j;
            if (j < n && (s[j] == u'e' || s[j] == u'E') && j + 1 < n
                && (s[j + 1].isDigit()
                    || ((s[j + 1] == u'+' || s[j + 1] == u'-') && j + 2 < n && s[j + 2].isDigit()))) {
                j += 2;
                while (j < n && s[j].isDigit())
                    ++j;
            }
            out.push_back({ Tok::Number, s.mid(i, j - i) });
            i = j;
        } else {
            if (i + 1 < n) {
                const QString two = s.mid(i, 2);
                if (two == u"<>" || two == u"<=" || two == u">=" || two == u"!=" || two == u"||") {
                    out.push_back({ Tok::Punct, two });
                    i += 2;
                    continue;
                }
            }
            out.push_back({ Tok::Punct, QString(c) });
            ++i;
        }
    }
    return out;
}

bool is(const Token& t, const char* word)
{
    return t.kind == Tok::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isPunct(const Token& t, char16_t c) { return t.kind == Tok::Punct && t.text.size() == 1 && t.text[0] == c; }

// Index of the next token that is not blank, or size() when none.
size_t nextSignificant(const std::vector<Token>& toks, size_t i)
{
    while (i < toks.size() && toks[i].kind == Tok::Space)
        ++i;
    return i;
}

QString bracketText(const QString& s, const Token& t) { return s.mid(t.begin, t.end - t.begin); }

bool startsWithSelect(const QString& s, const Token& t)
{
    qsizetype i = t.begin;
    while (i < t.end && s[i].isSpace())
        ++i;
    return QStringView(s).mid(i, t.end - i).startsWith(QLatin1String("select"), Qt::CaseInsensitive);
}

// #m/d/yyyy# literals carry the month first.
QString hashDateSerial(const QString& text)
{
    const QStringList parts = text.trimmed().split(u' ', Qt::SkipEmptyParts);
    const QStringList mdy = parts.value(0).split(u'/');
    if (mdy.size() == 3 && parts.size() <= 2) {
        const QDate date(mdy[2].toInt(), mdy[0].toInt(), mdy[1].toInt());
        QTime time(0, 0);
        if (parts.size() == 2) {
            time = QTime::fromString(parts[1], QStringLiteral("H:mm:ss"));
            if (!time.isValid())
                time = QTime::fromString(parts[1], QStringLiteral("H:mm"));
        }
        if (date.isValid() && time.isValid())
            return QString::number(toSerial(QDateTime(date, time)), 'g', 17);
    }
    // Not a date: keep it as text so the statement fails where the engine reads it.
    return quoteText(u'#' + text + u'#');
}

} // namespace

QString quoteText(const QString& text, QChar quote)
{
    QString out;
    out.reserve(text.size() + 2);
    out += quote;
    for (QChar c : text) {
        if (c == quote)
            out += quote;
        out += c;
    }
    out += quote;
    return out;
}

QString escapeLike(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[') {
            out += u'[';
            out += c;
            out += u']';
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

// Derived tables nested deeper than this are left as bracketed names, which the engine refuses; no
// query of the program comes near it, and the translation's own depth stays bounded.
constexpr int kMaxDerivedDepth = 64;

// Translates one range of a statement, appending to out: the tokens are read in order and each
// rewrite of the dialect is one method below. A rewrite that reads ahead moves m_i to the last
// token it took. A derived table is translated in place by a translator of its own.
class JetTranslator
{
public:
    JetTranslator(const QString& sql, std::vector<qsizetype>& closes, QString& out, int level)
        : m_sql(sql)
        , m_closes(closes)
        , m_out(out)
        , m_level(level)
    {
    }

    void translate(qsizetype begin, qsizetype end);

private:
    size_t nextSignificant(size_t i) const { return db::nextSignificant(m_toks, i); }
    bool followedBy(size_t next, char16_t c) const { return next < m_toks.size() && isPunct(m_toks[next], c); }

    void bracket(const Token& t);
    void punctuation(const Token& t, bool lastWasString);
    void identifier(const Token& t);

    void derivedTable(const Token& t, size_t dot);
    void openParenthesis();
    void closeParenthesis();
    void concatenation(const Token& plus, bool lastWasString);
    void writePendingLimit(int depth);
    bool afterDot() const;
    bool afterOperand() const;
    void booleanLiteral(const Token& t);
    void isNullCall(size_t open);
    void selectTop(size_t next);

    const QString& m_sql;
    std::vector<qsizetype>& m_closes;
    QString& m_out;
    const int m_level;
    qsizetype m_start = 0; // where this range's text begins in out
    std::vector<Token> m_toks;
    size_t m_i = 0; // the token being translated
    std::vector<QString> m_pendingLimit = std::vector<QString>(1); // a TOP's row count per parenthesis depth
    int m_depth = 0;
};

void JetTranslator::translate(qsizetype begin, qsizetype end)
{
    m_toks = tokenize(m_sql, begin, end, m_closes);
    m_start = m_out.size();
    bool lastWasString = false; // the last significant token written was a string literal
    for (m_i = 0; m_i < m_toks.size(); ++m_i) {
        const Token& t = m_toks[m_i];
        bool wroteString = false;
        switch (t.kind) {
        case Tok::Space:
            m_out += t.text;
            continue;
        case Tok::String:
            m_out += quoteText(t.text);
            wroteString = true;
            break;
        case Tok::Hash:
            m_out += hashDateSerial(t.text);
            break;
        case Tok::Number:
            m_out += t.text;
            break;
        case Tok::Bracket:
            bracket(t);
            break;
        case Tok::Punct:
            punctuation(t, lastWasString);
            break;
        case Tok::Ident:
            identifier(t);
            break;
        }
        lastWasString = wroteString;
    }
    writePendingLimit(0);
}

// ---- brackets -------------------------------------------------------------------------------

void JetTranslator::bracket(const Token& t)
{
    const size_t next = nextSignificant(m_i + 1);
    if (m_level < kMaxDerivedDepth && startsWithSelect(m_sql, t) && followedBy(next, u'.'))
        derivedTable(t, next);
    else
        m_out += u'[' + bracketText(m_sql, t) + u']';
}

// "[Select ...]. AS T" becomes "(SELECT ...) AS T".
void JetTranslator::derivedTable(const Token& t, size_t dot)
{
    m_out += u'(';
    JetTranslator(m_sql, m_closes, m_out, m_level + 1).translate(t.begin, t.end);
    m_out += u')';
    m_i = dot; // drop the dot
}

// ---- punctuation ----------------------------------------------------------------------------

void JetTranslator::punctuation(const Token& t, bool lastWasString)
{
    if (t.text == u"(") {
        openParenthesis();
    } else if (t.text == u")") {
        closeParenthesis();
    } else if (t.text == u"&") {
        m_out += QStringLiteral("||");
    } else if (t.text == u"+") {
        concatenation(t, lastWasString);
    } else if (t.text == u";") {
        writePendingLimit(m_depth);
        m_out += t.text;
    } else {
        m_out += t.text;
    }
}

void JetTranslator::openParenthesis()
{
    ++m_depth;
    if (m_pendingLimit.size() <= size_t(m_depth))
        m_pendingLimit.resize(m_depth + 1);
    m_out += u'(';
}

// The LIMIT of a TOP inside the parentheses goes before the one that closes them.
void JetTranslator::closeParenthesis()
{
    if (m_depth > 0) {
        writePendingLimit(m_depth);
        --m_depth;
    }
    m_out += u')';
}

// Whether the token before the one being translated ends an operand, so that a "+" here adds
// or joins two values rather than being the sign of the value after it.
bool JetTranslator::afterOperand() const
{
    size_t prev = m_i;
    while (prev > 0 && m_toks[prev - 1].kind == Tok::Space)
        --prev;
    if (prev == 0)
        return false;
    const Token& t = m_toks[prev - 1];
    if (t.kind == Tok::Punct)
        return isPunct(t, u')');
    if (t.kind != Tok::Ident)
        return true;
    for (const char* word : { "SELECT", "DISTINCT", "DISTINCTROW", "WHERE", "HAVING", "ON", "AND", "OR", "NOT", "LIKE",
             "IS", "IN", "BETWEEN", "BY", "SET", "CASE", "WHEN", "THEN", "ELSE" })
        if (is(t, word))
            return false;
    return true;
}

// A "+" between two values, one of them a string literal, concatenates; a sign stays a sign.
void JetTranslator::concatenation(const Token& plus, bool lastWasString)
{
    if (!afterOperand()) {
        m_out += plus.text;
        return;
    }
    const size_t next = nextSignificant(m_i + 1);
    const bool nextIsString = next < m_toks.size() && m_toks[next].kind == Tok::String;
    m_out += (lastWasString || nextIsString) ? QStringLiteral("||") : plus.text;
}

void JetTranslator::writePendingLimit(int depth)
{
    QString& limit = m_pendingLimit[size_t(depth)];
    if (!limit.isEmpty()) {
        m_out += QStringLiteral(" LIMIT ") + limit;
        limit.clear();
    }
}

// ---- words ----------------------------------------------------------------------------------

void JetTranslator::identifier(const Token& t)
{
    const size_t next = nextSignificant(m_i + 1);
    const bool callFollows = followedBy(next, u'(');
    if (afterDot()) {
        m_out += t.text; // a column that bears a keyword's name
    } else if ((is(t, "True") || is(t, "False")) && !callFollows) {
        booleanLiteral(t);
    } else if (is(t, "IsNull") && callFollows) {
        isNullCall(next);
    } else if (is(t, "Mid") && callFollows) {
        m_out += QStringLiteral("substr");
    } else if (is(t, "DISTINCTROW")) {
        m_out += QStringLiteral("DISTINCT");
    } else if (is(t, "Delete") && followedBy(next, u'*')) {
        m_out += QStringLiteral("DELETE");
        m_i = next; // drop the star; the blank before FROM follows
    } else if (is(t, "Select")) {
        m_out += t.text;
        selectTop(next);
    } else {
        m_out += t.text;
    }
}

bool JetTranslator::afterDot() const
{
    for (qsizetype k = m_out.size() - 1; k >= m_start; --k) {
        if (!m_out[k].isSpace())
            return m_out[k] == u'.';
    }
    return false;
}

void JetTranslator::booleanLiteral(const Token& t)
{
    m_out += is(t, "True") ? QStringLiteral("-1") : QStringLiteral("0");
}

// In a condition, IsNull(column) becomes "column IS NULL", which an index can serve; elsewhere it
// keeps its value -1/0 through jet_isnull.
void JetTranslator::isNullCall(size_t open)
{
    size_t prev = m_i;
    while (prev > 0 && m_toks[prev - 1].kind == Tok::Space)
        --prev;
    const bool condition = prev > 0
        && (is(m_toks[prev - 1], "Not") || is(m_toks[prev - 1], "Where") || is(m_toks[prev - 1], "And")
            || is(m_toks[prev - 1], "Or") || is(m_toks[prev - 1], "On") || is(m_toks[prev - 1], "When")
            || is(m_toks[prev - 1], "Having"));
    const size_t first = nextSignificant(open + 1);
    size_t k = first;
    while (k < m_toks.size()
        && (m_toks[k].kind == Tok::Ident || m_toks[k].kind == Tok::Bracket || isPunct(m_toks[k], u'.')))
        k = nextSignificant(k + 1);
    if (condition && k > first && followedBy(k, u')')) {
        m_out += u'(';
        for (size_t c = first; c < k; c = nextSignificant(c + 1))
            m_out += m_toks[c].kind == Tok::Bracket ? u'[' + bracketText(m_sql, m_toks[c]) + u']' : m_toks[c].text;
        m_out += QStringLiteral(" IS NULL)");
        m_i = k;
    } else {
        m_out += QStringLiteral("jet_isnull");
    }
}

// SELECT [DISTINCT|DISTINCTROW|ALL] TOP n: the count waits for the end of that SELECT as a LIMIT.
void JetTranslator::selectTop(size_t next)
{
    size_t k = next;
    QString modifier;
    if (k < m_toks.size() && (is(m_toks[k], "DISTINCT") || is(m_toks[k], "DISTINCTROW") || is(m_toks[k], "ALL"))) {
        modifier = is(m_toks[k], "ALL") ? QStringLiteral("ALL") : QStringLiteral("DISTINCT");
        k = nextSignificant(k + 1);
    }
    if (k < m_toks.size() && is(m_toks[k], "TOP")) {
        const size_t num = nextSignificant(k + 1);
        if (num < m_toks.size() && m_toks[num].kind == Tok::Number) {
            m_pendingLimit[size_t(m_depth)] = m_toks[num].text;
            if (!modifier.isEmpty())
                m_out += u' ' + modifier;
            m_i = num;
        }
    }
}

} // namespace

QString translateJetSql(const QString& sql)
{
    std::vector<qsizetype> closes(size_t(sql.size()), -1);
    QString out;
    out.reserve(sql.size() + 16);
    JetTranslator(sql, closes, out, 0).translate(0, sql.size());
    return out;
}

namespace {

bool classMatches(const QString& pattern, qsizetype& p, QChar c)
{
    // pattern[p] is '['; on return p indexes the closing ']'.
    qsizetype q = p + 1;
    bool negate = false;
    if (q < pattern.size() && pattern[q] == u'!') {
        negate = true;
        ++q;
    }
    bool found = false;
    const QChar folded = c.toCaseFolded();
    bool first = true;
    while (q < pattern.size() && (pattern[q] != u']' || first)) {
        first = false;
        QChar lo = pattern[q].toCaseFolded();
        if (q + 2 < pattern.size() && pattern[q + 1] == u'-' && pattern[q + 2] != u']') {
            const QChar hi = pattern[q + 2].toCaseFolded();
            if (folded >= lo && folded <= hi)
                found = true;
            q += 3;
        } else {
            if (folded == lo)
                found = true;
            ++q;
        }
    }
    p = q;
    return found != negate;
}

// True when the element of the pattern at p (anything but "*") matches c; p then indexes the
// element after it.
bool elementMatches(const QString& pattern, qsizetype& p, QChar c)
{
    const QChar pc = pattern[p];
    bool matches = false;
    if (pc == u'?') {
        matches = true;
    } else if (pc == u'#') {
        matches = c.isDigit();
    } else if (pc == u'[') {
        matches = classMatches(pattern, p, c); // an unclosed class takes the rest of the pattern
    } else {
        matches = pc == c || pc.toCaseFolded() == c.toCaseFolded();
    }
    p = std::min(p + 1, pattern.size());
    return matches;
}

} // namespace

bool jetLike(const QString& pattern, const QString& text)
{
    // Every element but "*" matches one character, so on a mismatch it is enough to let the last
    // "*" take one character more: time in proportion to the pattern's length times the text's,
    // whatever the number of stars.
    const qsizetype np = pattern.size();
    const qsizetype nt = text.size();
    qsizetype p = 0;
    qsizetype t = 0;
    qsizetype afterStar = -1; // the pattern after the last "*" met, or -1
    qsizetype starText = 0; // where the text stood when that "*" was met, plus what it took since
    while (t < nt) {
        if (p < np && pattern[p] == u'*') {
            afterStar = ++p;
            starText = t;
            continue;
        }
        qsizetype next = p;
        if (p < np && elementMatches(pattern, next, text[t])) {
            p = next;
            ++t;
            continue;
        }
        if (afterStar < 0)
            return false;
        p = afterStar;
        t = ++starText;
    }
    while (p < np && pattern[p] == u'*')
        ++p;
    return p == np;
}

} // namespace db
