#include "log.h"

#include "globals.h"

#include <QDateTime>
#include <QFile>

namespace mdlPublic {
void WriteLog(const QString& text)
{
    if (g_sLogFile.isEmpty())
        return;
    QFile file(g_sLogFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        g_sLogFile.clear();
        return;
    }
    const QByteArray line = (QDateTime::currentDateTime().toString(Qt::ISODate) + ": " + text + "\r\n").toUtf8();
    if (file.write(line) != line.size())
        g_sLogFile.clear();
}
} // namespace mdlPublic
