/*
 * Hands links and files to the desktop's opener, and separately asks the desktop whether a program
 * is registered for a file's type.
 */
#include "shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace platform::win {

bool ShellExecuteOpen(const QString& target)
{
    if (target.trimmed().isEmpty())
        return false;
    const QFileInfo file(target);
    // An existing absolute path goes through fromLocalFile, so that "#" in "/tmp/a#b" stays in the
    // name instead of starting a fragment.
    const QUrl url = file.isAbsolute() && file.exists() ? QUrl::fromLocalFile(file.absoluteFilePath())
                                                        : QUrl(target, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

bool HasProgramFor(const QString& file)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return true;
    const QString type = QMimeDatabase().mimeTypeForFile(file).name();
    QProcess process;
    process.start(query, { QStringLiteral("query"), QStringLiteral("default"), type });
    // A query that fails to start ends here too, like one over five seconds; both count as a
    // program being there.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
        return true;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
        && !process.readAllStandardOutput().trimmed().isEmpty();
#else
    Q_UNUSED(file);
    return true;
#endif
}

} // namespace platform::win
