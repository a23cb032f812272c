#include "log.h"

#include "globals.h"
#include "vbconv.h"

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
    if (!info.isFile())
        return false;
    QFile file(path);
    static const QByteArray header("SQLite format 3", 16); // with its closing zero byte
    return file.open(QIODevice::ReadOnly) && file.read(header.size()) == header;
}

void WriteLog(const QString& text)
{
    if (g_sLogFile.isEmpty())
        return;
    const QDateTime now = clockSlot() ? clockSlot()() : QDateTime::currentDateTime();
    const QByteArray line
        = (vb::formatGeneralDate(now) + QStringLiteral(": ") + text + QStringLiteral("\r\n")).toUtf8();
    // Opened and closed for every line, so the file can be read, copied or removed between two lines.
    QFile file(g_sLogFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(line) != line.size() || !file.flush()) {
        g_sLogFile.clear();
        return;
    }
    file.close();
    if (file.error() != QFileDevice::NoError)
        g_sLogFile.clear();
}

} // namespace mdlPublic
