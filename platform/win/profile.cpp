#include "profile.h"

#include "regularfile.h"
#include "wholefile.h"

#include <QFile>
#include <QHash>
#include <QList>

#include <memory>
#include <mutex>

#include <sys/stat.h>
#include <time.h>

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

// The lines of the files read last, each kept with the identity, size and change time the file had:
// a file read again is taken from here while these are unchanged, so that reading many keys reads
// the file once. Any change of the file (a write of ours or of another program, a file put in its
// place) gives it a new change time, which no program can set back.
struct FileLines
{
    quint64 inode = 0;
    qint64 size = -1;
    qint64 changedSeconds = 0;
    qint64 changedNanoseconds = 0;
    std::shared_ptr<const QList<QByteArray>> lines;
};

std::mutex& linesMutex()
{
    static std::mutex mutex;
    return mutex;
}

QHash<QString, FileLines>& linesCache()
{
    static QHash<QString, FileLines> cache;
    return cache;
}

void forgetLines(const QString& filePath)
{
    const std::lock_guard<std::mutex> lock(linesMutex());
    linesCache().remove(filePath);
}

// The file's lines, or null when it cannot be read.
std::shared_ptr<const QList<QByteArray>> readLines(const QString& filePath)
{
    struct stat info;
    const bool known = ::stat(QFile::encodeName(filePath).constData(), &info) == 0 && S_ISREG(info.st_mode);
    if (known) {
        const std::lock_guard<std::mutex> lock(linesMutex());
        const auto found = linesCache().constFind(filePath);
        if (found != linesCache().constEnd() && found->inode == quint64(info.st_ino)
            && found->size == qint64(info.st_size) && found->changedSeconds == qint64(info.st_ctim.tv_sec)
            && found->changedNanoseconds == qint64(info.st_ctim.tv_nsec))
            return found->lines;
    }
    // A settings file that is a pipe or a device is not read at all (reading it could wait forever),
    // nor one larger than a settings file may be.
    QByteArray data;
    if (readRegularFile(filePath, FileKind::Settings, data) != OpenResult::Opened)
        return nullptr;
    QByteArray eol;
    auto lines = std::make_shared<const QList<QByteArray>>(splitLines(data, eol));
    // A file changed in the last moments could change again within the same tick of the file
    // system's clock, unseen: it is kept only once its time lies safely behind.
    timespec now;
    if (known && ::clock_gettime(CLOCK_REALTIME, &now) == 0 && now.tv_sec - info.st_ctim.tv_sec >= 2) {
        const std::lock_guard<std::mutex> lock(linesMutex());
        linesCache().insert(filePath,
            { quint64(info.st_ino), qint64(info.st_size), qint64(info.st_ctim.tv_sec), qint64(info.st_ctim.tv_nsec),
                lines });
    }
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
    const std::shared_ptr<const QList<QByteArray>> lines = readLines(filePath);
    if (!lines)
        return;
    bool inSection = false;
    for (const QByteArray& raw : *lines) {
        // Outside the section only its header matters: a line that plainly starts with another
        // character is not decoded (one that starts with a blank or a byte outside ASCII is).
        if (!inSection && !raw.isEmpty() && raw.front() != '[' && uchar(raw.front()) > ' ' && uchar(raw.front()) < 0x80)
            continue;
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

    // A pipe, a device or a folder in the file's place is left alone, and so is a file too large to
    // be read: writing it anew from what could not be read would lose the rest of it.
    QByteArray data;
    switch (readRegularFile(filePath, FileKind::Settings, data)) {
    case OpenResult::Opened:
    case OpenResult::Missing:
        break;
    case OpenResult::NotAFile:
    case OpenResult::TooLarge:
    case OpenResult::Refused:
        return false;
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

    forgetLines(filePath);
    // Written whole into the file that was read, where the system's links lead.
    QByteArray text;
    for (const QByteArray& l : lines)
        text += l + eol;
    // The settings files are the program's own (the judgement of files named from outside would refuse them).
    WholeFile out(WholeFile::Making::Unnamed, WholeFile::Owner::Program);
    return out.open(filePath) && out.write(text.constData(), size_t(text.size())) && out.commit();
}

} // namespace platform::win
