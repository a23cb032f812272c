#include "log.h"

#include "globals.h"
#include "vbconv.h"

#include "platform/win/regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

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
    const QFileInfo info(path);
    // The real path where the file exists, else the absolute one with "." and ".." resolved.
    const auto identity = [](const QFileInfo& file) {
        const QString real = file.canonicalFilePath();
        return real.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : real;
    };
    const QString self = identity(info);
    for (const QString& database : databases)
        if (!database.trimmed().isEmpty() && identity(QFileInfo(database)) == self)
            return true;
    QFile file;
    if (platform::win::openRegularFile(file, path, QIODevice::ReadOnly, platform::win::FileKind::Database)
        != platform::win::OpenResult::Opened)
        return false;
    static const QByteArray header("SQLite format 3", 16); // with its closing zero byte
    return file.read(header.size()) == header;
}

LogFileRefusal logFileRefusal(const QString& path, const QStringList& databases)
{
    if (platform::win::pathKind(path) == platform::win::PathKind::Other)
        return LogFileRefusal::NotAFile;
    if (isDatabaseFile(path, databases))
        return LogFileRefusal::DatabaseFile;
    // The files the database engine keeps beside a database while it writes: a line there would be
    // taken for the database's own journal.
    for (const QLatin1String suffix : { QLatin1String("-journal"), QLatin1String("-wal"), QLatin1String("-shm") })
        if (path.endsWith(suffix) && isDatabaseFile(path.chopped(suffix.size()), databases))
            return LogFileRefusal::DatabaseFile;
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
