#include "profile.h"

#include <QFile>
#include <QList>
#include <QSaveFile>

namespace platform::win {

namespace {

struct ParsedLine
{
    enum Kind { Other, Section, Key } kind = Other;
    QString name; // section or key name, trimmed
    QString value; // key value, trimmed
};

ParsedLine parseLine(const QByteArray& raw)
{
    ParsedLine line;
    const QString text = QString::fromUtf8(raw).trimmed();
    if (text.isEmpty() || text.startsWith(u';'))
        return line;
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close > 0) {
            line.kind = ParsedLine::Section;
            line.name = text.mid(1, close - 1).trimmed();
        }
        return line;
    }
    const qsizetype eq = text.indexOf(u'=');
    if (eq <= 0)
        return line;
    line.kind = ParsedLine::Key;
    line.name = text.left(eq).trimmed();
    line.value = text.mid(eq + 1).trimmed();
    return line;
}

// Splits the file into lines without their line ends; remembers the line end the file uses.
QList<QByteArray> splitLines(const QByteArray& data, QByteArray& eol)
{
    eol = data.contains("\r\n") || data.isEmpty() ? QByteArray("\r\n") : QByteArray("\n");
    QList<QByteArray> lines = data.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString unquote(const QString& value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'\'' || first == u'"') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

// Hands each key line of the section (name and unquoted value, in file order) to visit until it
// returns false. Only the first section of the name counts, as on writing; names are compared
// without the blanks at their ends, as they are stored.
template <typename Visit> void visitSection(const QString& sectionName, const QString& filePath, Visit visit)
{
    const QString section = sectionName.trimmed();
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray eol;
    const QList<QByteArray> lines = splitLines(file.readAll(), eol);
    bool inSection = false;
    for (const QByteArray& raw : lines) {
        const ParsedLine line = parseLine(raw);
        if (line.kind == ParsedLine::Section) {
            if (inSection)
                return;
            inSection = sameName(line.name, section);
        } else if (inSection && line.kind == ParsedLine::Key && !visit(line.name, unquote(line.value))) {
            return;
        }
    }
}

} // namespace

QString GetPrivateProfileString(const QString& sectionName, const QString& keyName, const QString& defaultValue,
    int bufferSize, const QString& filePath)
{
    const QString key = keyName.trimmed();
    const int limit = bufferSize > 0 ? bufferSize - 1 : 0;
    QString result = defaultValue.trimmed();
    visitSection(sectionName, filePath, [&](const QString& name, const QString& value) {
        if (!sameName(name, key))
            return true;
        result = value;
        return false;
    });
    return result.left(limit);
}

QList<std::pair<QString, QString>> GetPrivateProfileSection(const QString& sectionName, const QString& filePath)
{
    QList<std::pair<QString, QString>> keys;
    visitSection(sectionName, filePath, [&](const QString& name, const QString& value) {
        keys.append({ name, value });
        return true;
    });
    return keys;
}

bool WritePrivateProfileString(
    const QString& sectionName, const QString& keyName, const QString& value, const QString& filePath)
{
    const QString section = sectionName.trimmed();
    const QString key = keyName.trimmed();
    // A line break would start a line of its own choosing (another key, another section); such a
    // write is refused rather than let a value rewrite other settings.
    const auto breaksLine = [](const QString& text) { return text.contains(u'\n') || text.contains(u'\r'); };
    // A key line that starts with "[" reads back as a section line and one that starts with ";" as a
    // comment: the value would be lost, so such a key name is refused like any other invalid name.
    if (breaksLine(section) || breaksLine(key) || breaksLine(value) || section.contains(u']') || key.contains(u'=')
        || key.isEmpty() || key.startsWith(u'[') || key.startsWith(u';'))
        return false;

    QByteArray data;
    {
        QFile file(filePath);
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly))
                return false;
            data = file.readAll();
        }
    }
    QByteArray eol;
    QList<QByteArray> lines = splitLines(data, eol);
    const QByteArray newLine = key.trimmed().toUtf8() + '=' + value.toUtf8();

    qsizetype sectionStart = -1; // index of the section's header line
    qsizetype lastContent = -1; // last non-blank line of the section
    qsizetype keyLine = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ParsedLine line = parseLine(lines[i]);
        if (line.kind == ParsedLine::Section) {
            if (sectionStart >= 0)
                break;
            if (sameName(line.name, section)) {
                sectionStart = i;
                lastContent = i;
            }
            continue;
        }
        if (sectionStart < 0)
            continue;
        if (!lines[i].trimmed().isEmpty())
            lastContent = i;
        if (line.kind == ParsedLine::Key && sameName(line.name, key)) {
            keyLine = i;
            break;
        }
    }
    if (keyLine >= 0) {
        lines[keyLine] = newLine;
    } else if (sectionStart >= 0) {
        lines.insert(lastContent + 1, newLine);
    } else {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QByteArray());
        lines.append('[' + section.trimmed().toUtf8() + ']');
        lines.append(newLine);
    }

    QSaveFile out(filePath);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    for (const QByteArray& l : lines) {
        out.write(l);
        out.write(eol);
    }
    return out.commit();
}

} // namespace platform::win
