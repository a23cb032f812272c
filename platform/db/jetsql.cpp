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

// Appends the translation of sql[begin, end) to out; a derived table is translated in place.
void translateRange(
    const QString& sql, qsizetype begin, qsizetype end, std::vector<qsizetype>& closes, QString& out, int level)
{
    const std::vector<Token> toks = tokenize(sql, begin, end, closes);
    const qsizetype start = out.size();
    std::vector<QString> pendingLimit(1); // per parenthesis depth
    int depth = 0;
    bool lastWasString = false; // the last significant token written was a string literal

    for (size_t i = 0; i < toks.size(); ++i) {
        const Token& t = toks[i];
        bool wroteString = false;
        switch (t.kind) {
        case Tok::Space:
            out += t.text;
            continue;
        case Tok::String:
            out += quoteText(t.text);
            wroteString = true;
            break;
        case Tok::Hash:
            out += hashDateSerial(t.text);
            break;
        case Tok::Number:
            out += t.text;
            break;
        case Tok::Bracket: {
            const size_t next = nextSignificant(toks, i + 1);
            if (level < kMaxDerivedDepth && startsWithSelect(sql, t) && next < toks.size()
                && isPunct(toks[next], u'.')) {
                out += u'(';
                translateRange(sql, t.begin, t.end, closes, out, level + 1);
                out += u')';
                i = next; // drop the dot
            } else {
                out += u'[' + bracketText(sql, t) + u']';
            }
            break;
        }
        case Tok::Punct:
            if (t.text == u"(") {
                ++depth;
                if (pendingLimit.size() <= size_t(depth))
                    pendingLimit.resize(depth + 1);
                out += t.text;
            } else if (t.text == u")") {
                if (depth > 0) {
                    if (!pendingLimit[depth].isEmpty()) {
                        out += QStringLiteral(" LIMIT ") + pendingLimit[depth];
                        pendingLimit[depth].clear();
                    }
                    --depth;
                }
                out += t.text;
            } else if (t.text == u"&") {
                out += QStringLiteral("||");
            } else if (t.text == u"+") {
                const size_t next = nextSignificant(toks, i + 1);
                const bool nextIsString = next < toks.size() && toks[next].kind == Tok::String;
                out += (lastWasString || nextIsString) ? QStringLiteral("||") : t.text;
            } else if (t.text == u";") {
                if (!pendingLimit[depth].isEmpty()) {
                    out += QStringLiteral(" LIMIT ") + pendingLimit[depth];
                    pendingLimit[depth].clear();
                }
                out += t.text;
            } else {
                out += t.text;
            }
            break;
        case Tok::Ident: {
            const size_t next = nextSignificant(toks, i + 1);
            const bool callFollows = next < toks.size() && isPunct(toks[next], u'(');
            bool afterDot = false;
            for (qsizetype k = out.size() - 1; k >= start; --k) {
                if (out[k].isSpace())
                    continue;
                afterDot = out[k] == u'.';
                break;
            }
            if (afterDot) {
                out += t.text;
            } else if ((is(t, "True") || is(t, "False")) && !callFollows) {
                out += is(t, "True") ? QStringLiteral("-1") : QStringLiteral("0");
            } else if (is(t, "IsNull") && callFollows) {
                // In a condition, IsNull(column) becomes "column IS NULL", which an index can serve;
                // elsewhere it keeps its value -1/0.
                size_t prev = i;
                while (prev > 0 && toks[prev - 1].kind == Tok::Space)
                    --prev;
                const bool condition = prev > 0
                    && (is(toks[prev - 1], "Not") || is(toks[prev - 1], "Where") || is(toks[prev - 1], "And")
                        || is(toks[prev - 1], "Or") || is(toks[prev - 1], "On") || is(toks[prev - 1], "When")
                        || is(toks[prev - 1], "Having"));
                const size_t first = nextSignificant(toks, next + 1);
                size_t k = first;
                while (k < toks.size()
                    && (toks[k].kind == Tok::Ident || toks[k].kind == Tok::Bracket || isPunct(toks[k], u'.')))
                    k = nextSignificant(toks, k + 1);
                if (condition && k > first && k < toks.size() && isPunct(toks[k], u')')) {
                    out += u'(';
                    for (size_t c = first; c < k; c = nextSignificant(toks, c + 1))
                        out += toks[c].kind == Tok::Bracket ? u'[' + bracketText(sql, toks[c]) + u']' : toks[c].text;
                    out += QStringLiteral(" IS NULL)");
                    i = k;
                } else {
                    out += QStringLiteral("jet_isnull");
                }
            } else if (is(t, "Mid") && callFollows) {
                out += QStringLiteral("substr");
            } else if (is(t, "DISTINCTROW")) {
                out += QStringLiteral("DISTINCT");
            } else if (is(t, "Delete") && next < toks.size() && isPunct(toks[next], u'*')) {
                out += QStringLiteral("DELETE");
                i = next; // drop the star; the blank before FROM follows
            } else if (is(t, "Select")) {
                out += t.text;
                // SELECT [DISTINCT|DISTINCTROW|ALL] TOP n
                size_t k = next;
                QString modifier;
                if (k < toks.size() && (is(toks[k], "DISTINCT") || is(toks[k], "DISTINCTROW") || is(toks[k], "ALL"))) {
                    modifier = is(toks[k], "ALL") ? QStringLiteral("ALL") : QStringLiteral("DISTINCT");
                    k = nextSignificant(toks, k + 1);
                }
                if (k < toks.size() && is(toks[k], "TOP")) {
                    const size_t num = nextSignificant(toks, k + 1);
                    if (num < toks.size() && toks[num].kind == Tok::Number) {
                        pendingLimit[depth] = toks[num].text;
                        if (!modifier.isEmpty())
                            out += u' ' + modifier;
                        i = num;
                    }
                }
            } else {
                out += t.text;
            }
            break;
        }
        }
        lastWasString = wroteString;
    }
    if (!pendingLimit[0].isEmpty())
        out += QStringLiteral(" LIMIT ") + pendingLimit[0];
}

} // namespace

QString translateJetSql(const QString& sql)
{
    std::vector<qsizetype> closes(size_t(sql.size()), -1);
    QString out;
    out.reserve(sql.size() + 16);
    translateRange(sql, 0, sql.size(), closes, out, 0);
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
