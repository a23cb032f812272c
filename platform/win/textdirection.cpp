#include "textdirection.h"

#include <algorithm>

namespace platform::win {

namespace {

constexpr QChar kLrm(0x200E), kLri(0x2066), kRli(0x2067), kFsi(0x2068), kPdi(0x2069);

// The runs of one stretch of text outside any isolate, each enclosed in marks.
void markRuns(QStringView text, QString& out)
{
    const auto isStrongLtr = [](QChar c) { return c.direction() == QChar::DirL; };
    const auto isAnchor = [](QChar c) {
        const QChar::Direction d = c.direction();
        return d == QChar::DirL || d == QChar::DirEN || d == QChar::DirAN;
    };
    const auto endsRun = [](QChar c) {
        const QChar::Direction d = c.direction();
        return d == QChar::DirR || d == QChar::DirAL || d == QChar::DirB || c == u'\n' || c == u'\r';
    };
    const qsizetype base = out.size();
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (!isAnchor(text[i])) {
            out += text[i++];
            continue;
        }
        // The run: from this anchor, with the marks written against it ("/home", "(C"), to the last
        // anchor before a right-to-left letter or line break.
        qsizetype start = i;
        while (start > 0 && !text[start - 1].isSpace() && !endsRun(text[start - 1]))
            --start;
        out.chop(std::min(i - start, out.size() - base));
        i = start;
        qsizetype last = i;
        bool latin = false;
        qsizetype j = i;
        for (; j < n && !endsRun(text[j]); ++j) {
            if (isAnchor(text[j]))
                last = j;
            latin = latin || isStrongLtr(text[j]);
        }
        const QStringView run = text.mid(i, last - i + 1);
        // A run enclosed already (the marks are left-to-right letters themselves) stays as it is.
        if (latin && !(run.size() > 1 && run.front() == kLrm && run.back() == kLrm)) {
            out += kLrm;
            out += run;
            out += kLrm;
        } else {
            out += run;
        }
        i = last + 1;
    }
}

// A number, alone in its text: digits with signs, brackets, separators or blanks around or between
// them ("-1", "(250)", "03 - 1234", "5%"), and no letter. One of digits with the separators that
// keep their places in any line (".", ",", "/", ":") alone needs nothing.
bool needsNumberOrder(const QString& text)
{
    bool digit = false, other = false;
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirEN:
        case QChar::DirAN:
            digit = true;
            continue;
        case QChar::DirL:
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirB:
        case QChar::DirLRE:
        case QChar::DirRLE:
        case QChar::DirLRO:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return false;
        default:
            if (c != u'.' && c != u',' && c != u'/' && c != u':')
                other = true;
        }
    }
    return digit && other;
}

} // namespace

QString isolateLtrRuns(const QString& text)
{
    // A number alone reads left to right as a whole: in a right-to-left line its sign, brackets or
    // blanks would change places with its digits ("1-" for -1).
    if (needsNumberOrder(text))
        return kLrm + text + kLrm;
    // Left-to-right marks rather than an embedding: the message boxes' text control lays an
    // embedding out wrongly, a mark everywhere. What an isolate holds keeps its own order already.
    QString out;
    out.reserve(text.size() + 8);
    qsizetype outside = 0;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == kLri || c == kRli || c == kFsi) {
            if (depth++ == 0) {
                markRuns(QStringView(text).mid(outside, i - outside), out);
                outside = i;
            }
        } else if (c == kPdi && depth > 0 && --depth == 0) {
            out += QStringView(text).mid(outside, i + 1 - outside);
            outside = i + 1;
        }
    }
    if (depth > 0)
        out += QStringView(text).mid(outside); // an isolate left open keeps the rest as it is
    else
        markRuns(QStringView(text).mid(outside), out);
    return out;
}

QString leftToRightName(const QString& name)
{
    const auto isRtl = [](QChar c) { return c.direction() == QChar::DirR || c.direction() == QChar::DirAL; };
    // Blanks and marks between two right-to-left letters belong to their run; digits, Latin letters
    // and the separators of a path's folders end it.
    const auto joinsRun = [](QChar c) {
        const QChar::Direction d = c.direction();
        return c != u'/' && c != u'\\'
            && (d == QChar::DirWS || d == QChar::DirON || d == QChar::DirCS || d == QChar::DirNSM);
    };
    QString out;
    out.reserve(name.size() + 8);
    out += kLri;
    qsizetype i = 0;
    const qsizetype n = name.size();
    while (i < n) {
        if (!isRtl(name[i])) {
            out += name[i++];
            continue;
        }
        qsizetype last = i;
        for (qsizetype j = i + 1; j < n && (isRtl(name[j]) || joinsRun(name[j])); ++j)
            if (isRtl(name[j]))
                last = j;
        out += kRli;
        out += QStringView(name).mid(i, last - i + 1);
        out += kPdi;
        i = last + 1;
    }
    out += kPdi;
    return out;
}

} // namespace platform::win
