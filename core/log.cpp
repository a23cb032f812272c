#include "log.h"

#include "globals.h"
#include "vbconv.h"

#include "platform/win/regularfile.h"

#include <QDirIterator>
#include <QFile>

#include <utility>

#include <sys/stat.h>

namespace mdlPublic {

namespace {
LogClock& clockSlot()
{
    static LogClock clock;
    return clock;
}
} // namespace

LogClock setLogClock(LogClock clock) { return std::exchange(clockSlot(), std::move(clock)); }

bool isDatabaseFile(const QString& path, const QStringList& databases)
{
    // The file each path leads to, links followed, whether it exists yet or not.
    const QString self = platform::win::resolvedPath(path);
    for (const QString& database : databases)
        if (!database.trimmed().isEmpty() && platform::win::resolvedPath(database) == self)
            return true;
    QFile file;
    if (platform::win::openRegularFile(file, path, QIODevice::ReadOnly, platform::win::FileKind::Database)
        != platform::win::OpenResult::Opened)
        return false;
    static const QByteArray header("SQLite format 3", 16); // with its closing zero byte
    return file.read(header.size()) == header;
}

namespace {

// Whether the file begins as a picture does (PNG, JPEG, GIF, BMP, WebP, TIFF): a member's picture or a
// logo kept outside the program's folders. Only a regular file is read, and only its first bytes.
bool isPictureFile(const QString& path)
{
    QFile file;
    if (platform::win::openRegularFile(file, path, QIODevice::ReadOnly, platform::win::FileKind::Database)
        != platform::win::OpenResult::Opened)
        return false;
    const QByteArray head = file.read(12);
    static const QByteArray signatures[] = { QByteArray("\x89PNG\r\n\x1a\n"), QByteArray("\xff\xd8\xff"),
        QByteArray("GIF87a"), QByteArray("GIF89a"), QByteArray("II*\0", 4), QByteArray("MM\0*", 4) };
    for (const QByteArray& signature : signatures)
        if (head.startsWith(signature))
            return true;
    // A bitmap: its reserved bytes after the size are zero.
    if (head.startsWith("BM") && head.mid(6, 4) == QByteArray(4, '\0'))
        return true;
    return head.startsWith("RIFF") && head.mid(8, 4) == "WEBP";
}

// Whether real, a file with other names beside it (hard links), is also one of own's files or a file
// in one of its folders under another name: the same file on the same device, whatever it is called.
bool isOwnFileByAnotherName(const QString& real, const OwnFiles& own)
{
    struct stat log
    {
    };
    if (::stat(QFile::encodeName(real).constData(), &log) != 0 || !S_ISREG(log.st_mode) || log.st_nlink < 2)
        return false;
    const auto same = [&](const QString& file) {
        struct stat other
        {
        };
        return ::stat(QFile::encodeName(file).constData(), &other) == 0 && other.st_dev == log.st_dev
            && other.st_ino == log.st_ino;
    };
    for (const QString& file : own.files)
        if (!file.trimmed().isEmpty() && same(file))
            return true;
    for (const QString& folder : own.folders) {
        if (folder.trimmed().isEmpty())
            continue;
        QDirIterator it(
            folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (same(it.next()))
                return true;
    }
    return false;
}

} // namespace

LogFileRefusal logFileRefusal(const QString& path, const OwnFiles& own)
{
    if (platform::win::pathKind(path) == platform::win::PathKind::Other)
        return LogFileRefusal::NotAFile;
    // Judged by the file the path leads to: a link (even to a file not made yet) is no way around it.
    const QString real = platform::win::resolvedPath(path);
    if (isDatabaseFile(real, own.databases))
        return LogFileRefusal::DatabaseFile;
    // The files the database engine keeps beside a database while it writes: a line there would be
    // taken for the database's own journal.
    for (const QLatin1String suffix : { QLatin1String("-journal"), QLatin1String("-wal"), QLatin1String("-shm") })
        if (real.endsWith(suffix) && isDatabaseFile(real.chopped(suffix.size()), own.databases))
            return LogFileRefusal::DatabaseFile;
    for (const QString& file : own.files)
        if (!file.trimmed().isEmpty() && platform::win::resolvedPath(file) == real)
            return LogFileRefusal::OwnFile;
    for (const QString& folder : own.folders)
        if (!folder.trimmed().isEmpty() && real.startsWith(platform::win::resolvedPath(folder) + u'/'))
            return LogFileRefusal::OwnFile;
    if (isPictureFile(real) || isOwnFileByAnotherName(real, own))
        return LogFileRefusal::OwnFile;
    return LogFileRefusal::None;
}

void WriteLog(const QString& text)
{
    if (g_sLogFile.isEmpty())
        return;
    const QDateTime now = clockSlot() ? clockSlot()() : QDateTime::currentDateTime();
    const QByteArray line
        = (vb::formatGeneralDate(now) + QStringLiteral(": ") + text + QStringLiteral("\r\n")).toUtf8();
    // Opened and closed for every line, so the file can be read, copied or removed between two lines.
    QFile file;
    if (platform::win::openRegularFile(
            file, g_sLogFile, QIODevice::WriteOnly | QIODevice::Append, platform::win::FileKind::Log)
            != platform::win::OpenResult::Opened
        || file.write(line) != line.size() || !file.flush()) {
        g_sLogFile.clear();
        return;
    }
    file.close();
    if (file.error() != QFileDevice::NoError)
        g_sLogFile.clear();
}

} // namespace mdlPublic
