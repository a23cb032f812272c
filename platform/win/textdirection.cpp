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

} // namespace platform::win
