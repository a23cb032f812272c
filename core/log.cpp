#include "log.h"

#include "globals.h"
#include "vbconv.h"

#include <QFile>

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
