#include "textdirection.h"

namespace platform::win {

QString isolateLtrRuns(const QString& text)
{
    // Left-to-right marks rather than an embedding: the message boxes' text control lays an
    // embedding out wrongly, a mark everywhere.
    constexpr QChar kLrm(0x200E);
    if (text.contains(kLrm))
        return text;
    const auto isStrongLtr = [](QChar c) { return c.direction() == QChar::DirL; };
    const auto isAnchor = [](QChar c) {
        const QChar::Direction d = c.direction();
        return d == QChar::DirL || d == QChar::DirEN || d == QChar::DirAN;
    };
    const auto endsRun = [](QChar c) {
        const QChar::Direction d = c.direction();
        return d == QChar::DirR || d == QChar::DirAL || d == QChar::DirB || c == u'\n' || c == u'\r';
    };
    QString out;
    out.reserve(text.size() + 8);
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
        out.chop(i - start);
        i = start;
        qsizetype last = i;
        bool latin = false;
        qsizetype j = i;
        for (; j < n && !endsRun(text[j]); ++j) {
            if (isAnchor(text[j]))
                last = j;
            latin = latin || isStrongLtr(text[j]);
        }
        const QStringView run = QStringView(text).mid(i, last - i + 1);
        if (latin) {
            out += kLrm;
            out += run;
            out += kLrm;
        } else {
            out += run;
        }
        i = last + 1;
    }
    return out;
}

QString leftToRightName(const QString& name)
{
    constexpr QChar kLri(0x2066), kRli(0x2067), kPdi(0x2069);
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
