#include "core/stylesheetscan.h"

#include <QStringView>

#include <optional>

namespace stylesheet {

namespace {

enum class Token {
    Blank, // blanks and comments
    Ident,
    Function, // a name and "("
    QuotedText,
    OpenQuotedText, // a quoted text that a line end or the end of the sheet cut
    OpenParen,
    CloseParen,
    OpenBrace,
    CloseBrace,
    OpenBracket,
    CloseBracket,
    Semicolon,
    Other
};

struct Symbol
{
    Token token;
    qsizetype start;
    qsizetype length;
};

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f';
}

// Letters as the scanner knows them: the Latin ones and every character from U+0100 on.
bool isNameStart(QChar c)
{
    const char16_t u = c.unicode();
    return u == '_' || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0x100;
}

bool isNameChar(QChar c) { return isNameStart(c) || isDigit(c) || c == u'-'; }

class Scanner
{
public:
    explicit Scanner(QStringView text)
        : m_text(text)
        , m_size(text.size())
    {
    }

    // The tokens up to the first character that begins none.
    QList<Symbol> symbols()
    {
        QList<Symbol> out;
        qsizetype p = 0;
        while (p < m_size) {
            const std::optional<Symbol> symbol = next(p);
            if (!symbol)
                break;
            out.append(*symbol);
            p = symbol->start + symbol->length;
        }
        return out;
    }

    // The token's text with each escaped character standing for itself.
    QString lexem(const Symbol& s) const
    {
        QString out;
        out.reserve(s.length);
        for (qsizetype i = 0; i < s.length; ++i) {
            if (at(s.start + i) == u'\\' && i < s.length - 1)
                ++i;
            out += at(s.start + i);
        }
        return out;
    }

private:
    // The end of the input reads as a character that begins and continues nothing.
    QChar at(qsizetype p) const { return p < m_size ? m_text[p] : QChar(); }

    // A backslash and the character it stands for: any but a line end, a lower-case hex digit or a
    // digit (the upper-case ones were replaced before).
    bool escapeAt(qsizetype p) const
    {
        if (at(p) != u'\\')
            return false;
        const char16_t u = at(p + 1).unicode();
        return u != 0 && u != '\n' && u != '\r' && u != '\f' && !(u >= '0' && u <= '9') && !(u >= 'a' && u <= 'f');
    }

    qsizetype nameCharsFrom(qsizetype p) const
    {
        for (;;) {
            if (p < m_size && isNameChar(at(p)))
                ++p;
            else if (escapeAt(p))
                p += 2;
            else
                return p;
        }
    }

    // The end of a name that starts at p (an optional "-", then a letter or an escape), or -1.
    qsizetype identFrom(qsizetype p) const
    {
        if (at(p) == u'-')
            ++p;
        if (p < m_size && isNameStart(at(p)))
            ++p;
        else if (escapeAt(p))
            p += 2;
        else
            return -1;
        return nameCharsFrom(p);
    }

    // The end of a number that starts at p (digits, or digits, a point and digits), or -1.
    qsizetype numberFrom(qsizetype p) const
    {
        qsizetype q = p;
        while (isDigit(at(q)))
            ++q;
        if (at(q) == u'.' && isDigit(at(q + 1))) {
            q += 2;
            while (isDigit(at(q)))
                ++q;
        }
        return q > p ? q : -1;
    }

    // A quoted text: to its closing quote, or cut before a line end, a character 0 or a backslash
    // that escapes nothing (an open text).
    Symbol quoted(qsizetype p) const
    {
        const QChar quote = at(p);
        qsizetype q = p + 1;
        for (;;) {
            const QChar c = at(q);
            if (q >= m_size || c.unicode() == 0 || c == u'\n' || c == u'\r' || c == u'\f')
                return { Token::OpenQuotedText, p, q - p };
            if (c == quote)
                return { Token::QuotedText, p, q + 1 - p };
            if (c != u'\\') {
                ++q;
                continue;
            }
            const QChar after = at(q + 1);
            if (after == u'\r' && at(q + 2) == u'\n')
                q += 3;
            else if (q + 1 < m_size && (after == u'\n' || after == u'\r' || after == u'\f'))
                q += 2;
            else if (escapeAt(q))
                q += 2;
            else
                return { Token::OpenQuotedText, p, q - p };
        }
    }

    std::optional<Symbol> next(qsizetype p) const
    {
        const QChar c = at(p);
        const char16_t u = c.unicode();
        const auto one = [p](Token token, qsizetype length = 1) { return Symbol { token, p, length }; };
        if (isBlank(c)) {
            qsizetype q = p;
            while (q < m_size && isBlank(at(q)))
                ++q;
            // Blanks before "{" (and "+", ">", ",", "~") belong to it.
            switch (at(q).unicode()) {
            case '{':
                return one(Token::OpenBrace, q + 1 - p);
            case '+':
            case '>':
            case ',':
            case '~':
                return one(Token::Other, q + 1 - p);
            default:
                return one(Token::Blank, q - p);
            }
        }
        if (c == u'/' && at(p + 1) == u'*') {
            // A comment is a blank; one never closed ends before the last character of the sheet.
            qsizetype q = p + 2;
            while (q < m_size - 1) {
                if (at(q) == u'*' && at(q + 1) == u'/') {
                    q += 2;
                    break;
                }
                ++q;
            }
            return one(Token::Blank, q - p);
        }
        if (c == u'"' || c == u'\'')
            return quoted(p);
        if (isDigit(c) || (c == u'.' && isDigit(at(p + 1)))) {
            const qsizetype end = numberFrom(p);
            if (at(end) == u'%')
                return one(Token::Other, end + 1 - p);
            const qsizetype unit = identFrom(end);
            return one(Token::Other, (unit >= 0 ? unit : end) - p);
        }
        if (c == u'-' || c == u'\\' || isNameStart(c)) {
            const qsizetype end = identFrom(p);
            if (end >= 0)
                return at(end) == u'(' ? one(Token::Function, end + 1 - p) : one(Token::Ident, end - p);
            if (c == u'\\')
                return std::nullopt;
            return one(Token::Other, at(p + 1) == u'-' && at(p + 2) == u'>' ? 3 : 1); // "-->" or "-"
        }
        switch (u) {
        case '#': {
            const qsizetype end = nameCharsFrom(p + 1);
            return end > p + 1 ? std::optional(one(Token::Other, end - p)) : std::nullopt;
        }
        case '@': {
            const qsizetype end = identFrom(p + 1);
            return end >= 0 ? std::optional(one(Token::Other, end - p)) : std::nullopt;
        }
        case '<':
            return at(p + 1) == u'!' && at(p + 2) == u'-' && at(p + 3) == u'-' ? std::optional(one(Token::Other, 4))
                                                                               : std::nullopt;
        case '$':
        case '^':
            return at(p + 1) == u'=' ? std::optional(one(Token::Other, 2)) : std::nullopt;
        case '*':
        case '~':
        case '|':
            return one(Token::Other, at(p + 1) == u'=' ? 2 : 1);
        case '(':
            return one(Token::OpenParen);
        case ')':
            return one(Token::CloseParen);
        case '{':
            return one(Token::OpenBrace);
        case '}':
            return one(Token::CloseBrace);
        case '[':
            return one(Token::OpenBracket);
        case ']':
            return one(Token::CloseBracket);
        case ';':
            return one(Token::Semicolon);
        case '/':
        case '.':
        case '!':
        case ':':
        case '=':
        case '+':
        case '>':
        case ',':
            return one(Token::Other);
        default:
            return std::nullopt; // the scanner stops: the rest of the sheet is not read
        }
    }

    QStringView m_text;
    qsizetype m_size;
};

// The index just past the parenthesis that closes the function at index f, counting brackets and
// braces as the parser does, or -1 when none closes it.
qsizetype closingParen(const QList<Symbol>& symbols, qsizetype f)
{
    int braces = 0;
    int brackets = 0;
    int parens = 1;
    for (qsizetype i = f + 1; i < symbols.size(); ++i) {
        const Token t = symbols[i].token;
        switch (t) {
        case Token::OpenBrace:
            ++braces;
            break;
        case Token::CloseBrace:
            --braces;
            break;
        case Token::OpenBracket:
            ++brackets;
            break;
        case Token::CloseBracket:
            --brackets;
            break;
        case Token::Function:
        case Token::OpenParen:
            ++parens;
            break;
        case Token::CloseParen:
            --parens;
            break;
        default:
            break;
        }
        if (t == Token::CloseParen && braces <= 0 && brackets <= 0 && parens <= 0)
            return i + 1;
        if (braces < 0 || brackets < 0 || parens < 0)
            return -1;
    }
    return -1;
}

// A property's value ends at ";" or at the end of its block.
bool setsText(const QList<Symbol>& symbols, qsizetype property, QStringView text)
{
    for (qsizetype i = property + 1; i < symbols.size(); ++i) {
        const Symbol& s = symbols[i];
        if (s.token == Token::Semicolon || s.token == Token::CloseBrace)
            return false;
        if (s.token == Token::QuotedText || s.token == Token::OpenQuotedText
            || text.mid(s.start, s.length).contains(u'\\'))
            return true;
    }
    return false;
}

} // namespace

QString withHexEscapesReplaced(const QString& sheet)
{
    QString text = sheet;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i++) != u'\\')
            continue;
        const qsizetype start = i;
        while (i < text.size() && i - start < 7 && isHexDigit(text.at(i)))
            ++i;
        if (i == start)
            continue;
        const qsizetype digits = qMin<qsizetype>(i - start, 6);
        bool ok = false;
        const ushort code = QStringView(text).mid(start, digits).toUShort(&ok, 16);
        // A number past the characters a text holds stays as written.
        if (ok)
            text.replace(start - 1, digits + 1, QChar(code));
        i = start;
    }
    return text;
}

ScannedSheet scanSheet(const QString& sheet)
{
    ScannedSheet out;
    out.text = withHexEscapesReplaced(sheet);
    for (qsizetype i = 0; i + 1 < out.text.size(); ++i)
        if (out.text.at(i) == u'\\' && isHexDigit(out.text.at(i + 1)))
            out.plain = false;
    Scanner scanner(out.text);
    const QList<Symbol> symbols = scanner.symbols();
    for (qsizetype f = 0; f < symbols.size(); ++f) {
        const Symbol& s = symbols[f];
        if (s.token == Token::Ident) {
            const QString name = scanner.lexem(s);
            if (name.startsWith(QLatin1String("qproperty-"), Qt::CaseInsensitive) && setsText(symbols, f, out.text))
                out.textProperties.append(name);
            continue;
        }
        if (s.token != Token::Function || scanner.lexem(s).compare(QLatin1String("url("), Qt::CaseInsensitive) != 0)
            continue;
        const qsizetype end = closingParen(symbols, f);
        if (end < 0)
            continue; // the parser takes no value from a function that is never closed
        qsizetype first = f + 1;
        while (first < end - 1 && symbols[first].token == Token::Blank)
            ++first;
        QString named;
        for (qsizetype a = first; a < end - 1; ++a)
            named += scanner.lexem(symbols[a]);
        if (named.startsWith(u'\'') || named.startsWith(u'"')) {
            named.remove(0, 1);
            named.chop(1);
        }
        const Symbol& close = symbols[end - 1];
        out.urls.append({ s.start, close.start + close.length, named });
    }
    return out;
}

} // namespace stylesheet
