#include "log.h"

#include "globals.h"
#include "msgbox.h"
#include "vbconv.h"

#include "platform/win/regularfile.h"

#include <QCoreApplication>
#include <QFile>

#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace mdlPublic {

namespace {
LogClock& clockSlot()
{
    static LogClock clock;
    return clock;
}
} // namespace

LogClock setLogClock(LogClock clock) { return std::exchange(clockSlot(), std::move(clock)); }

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

// Whether the log opened in file is still a file of its own: judged where each line opens it, so that a
// link or another name of a database put at its name during the run takes no line. The opened file
// must be the one at the name before and after the judgement; opening to append wrote nothing.
bool isOwnLog(const QFile& file)
{
    const QByteArray name = QFile::encodeName(g_sLogFile);
    const auto isTheOpenedFile = [&] {
        struct stat opened, named;
        return ::fstat(file.handle(), &opened) == 0 && ::stat(name.constData(), &named) == 0
            && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
    };
    return isTheOpenedFile() && logFileRefusal(g_sLogFile, platform::win::programFiles()) == LogFileRefusal::None
        && isTheOpenedFile();
}

// Tells, once the program is back at its events, that the log file became one it may not write while
// the program ran, as the start tells a refused setting: the log goes on without a file. A line may be
// logged anywhere (within a transaction, a paint, another thread), so the notice waits for the events.
void tellRefusedDuringRun(const QString& path, LogFileRefusal refusal)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    const int textId = refusal == LogFileRefusal::DatabaseFile ? 3999
        : refusal == LogFileRefusal::OwnFile                   ? 4242
                                                               : 4000;
    QMetaObject::invokeMethod(
        app,
        [path, textId] {
            mdlGUI::ShowFailure(mdlGUI::UserText(textId).pathArg(1, path), QStringLiteral("WriteLog: log file refused"),
                mdlGUI::vbExclamation);
        },
        Qt::QueuedConnection);
}

} // namespace

LogFileRefusal logFileRefusal(const QString& path, const platform::win::ProgramFiles& own)
{
    if (platform::win::pathKind(path) == platform::win::PathKind::Other)
        return LogFileRefusal::NotAFile;
    // Judged by the file the path leads to: a link (even to a file not made yet) is no way around it.
    switch (platform::win::programFileOf(QFile::encodeName(path).toStdString(), own)) {
    case platform::win::ProgramFile::Database:
        return LogFileRefusal::DatabaseFile;
    case platform::win::ProgramFile::Other:
        return LogFileRefusal::OwnFile;
    case platform::win::ProgramFile::None:
        break;
    }
    // A line goes into the file as it stands, which would spoil a picture kept outside the program's
    // folders.
    return isPictureFile(platform::win::resolvedPath(path)) ? LogFileRefusal::OwnFile : LogFileRefusal::None;
}

void WriteLog(const QString& text)
{
    if (g_sLogFile.isEmpty())
        return;
    const QDateTime now = clockSlot() ? clockSlot()() : QDateTime::currentDateTime();
    const QByteArray line
        = (vb::formatGeneralDate(now) + QStringLiteral(": ") + text + QStringLiteral("\r\n")).toUtf8();
    // Opened and closed for every line, so the file can be read, copied or removed between two lines;
    // judged where it is opened, before anything is made (see openAppendFd).
    QFile file;
    int fd = -1;
    platform::win::ProgramFile judged = platform::win::ProgramFile::None;
    const platform::win::OpenResult opened = platform::win::openAppendFd(
        QFile::encodeName(g_sLogFile).constData(), platform::win::programFiles(), fd, &judged);
    if (opened == platform::win::OpenResult::Opened
        && !file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle))
        ::close(fd);
    LogFileRefusal refusal = judged == platform::win::ProgramFile::Database ? LogFileRefusal::DatabaseFile
        : judged == platform::win::ProgramFile::Other                       ? LogFileRefusal::OwnFile
        : opened == platform::win::OpenResult::NotAFile                     ? LogFileRefusal::NotAFile
                                                                            : LogFileRefusal::None;
    if (file.isOpen() && !isOwnLog(file))
        refusal = logFileRefusal(g_sLogFile, platform::win::programFiles());
    if (!file.isOpen() || refusal != LogFileRefusal::None || file.write(line) != line.size() || !file.flush()) {
        const QString refused = g_sLogFile;
        g_sLogFile.clear();
        if (refusal != LogFileRefusal::None)
            tellRefusedDuringRun(refused, refusal);
        return;
    }
    file.close();
    if (file.error() != QFileDevice::NoError)
        g_sLogFile.clear();
}

} // namespace mdlPublic
