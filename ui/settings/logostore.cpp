#include "logostore.h"

#include "core/fileerror.h"
#include "core/texts.h"
#include "platform/db/database.h"
#include "platform/win/regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <stdexcept>

namespace {
// A failure to write target, with its cause (missing source, read-only folder, full disk).
FileError failure(const QString& text, const QString& target, const QString& source = QString())
{
    return FileError::notWritten(text, target, FileError::causeOfWrite(target, QFileInfo(source).size(), source));
}

// The extension of a file name from its last ".", the dot included; "" when it has none.
QString extensionOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

} // namespace

bool isInsideFolder(const QString& path, const QString& folder)
{
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString dir = QFileInfo(folder).canonicalFilePath();
    return !file.isEmpty() && !dir.isEmpty() && file.startsWith(dir + QLatin1Char('/'));
}

LogoReplacement::LogoReplacement(const QString& storedPath, const QString& chosenPath, const QString& picFolder)
    : m_storedPath(storedPath.trimmed())
    , m_picFolder(picFolder)
{
    const QString chosen = chosenPath.trimmed();
    if (chosen == m_storedPath) {
        m_unchanged = true;
        m_pathToStore = storedPath;
        return;
    }
    if (chosen.isEmpty())
        return;
    // The row stores the copy's path, which in a deep installation can pass the field although the
    // chosen path does not: it is judged before anything is made or copied.
    const QString toStore = QDir(picFolder).filePath(QStringLiteral("Logo") + extensionOf(chosen));
    if (toStore.size() > kLogoPathLimit)
        throw db::DbError(mdlParashot::GetResString(1967));
    if (!QDir().mkpath(picFolder))
        throw failure(QStringLiteral("The picture folder cannot be created: "), picFolder);
    m_pathToStore = toStore;
    // The copy waits under a name of its own beside the logo's: the first that nothing stands at (no
    // file, no link, not even one that leads nowhere), so that nothing the program did not make is
    // ever replaced or removed. Through the one reader: never waits on a pipe, never copies a file
    // larger than a picture.
    for (int n = 0;; ++n) {
        const QString temporary = m_pathToStore + (n ? QStringLiteral(".%1.new").arg(n) : QStringLiteral(".new"));
        if (nameStands(temporary))
            continue;
        if (copyWholeFile(chosen, platform::win::FileKind::Picture, temporary, m_pathToStore)) {
            m_tempPath = temporary;
            break;
        }
    }
}

LogoReplacement::~LogoReplacement()
{
    if (!m_committed && !m_tempPath.isEmpty())
        QFile::remove(m_tempPath);
}

void LogoReplacement::commit()
{
    if (m_committed || m_unchanged)
        return;
    if (!m_tempPath.isEmpty()) {
        // rename() replaces the target in one step, so a logo file of that name is never missing.
        if (std::rename(QFile::encodeName(m_tempPath).constData(), QFile::encodeName(m_pathToStore).constData()) != 0)
            throw failure(QStringLiteral("The picture cannot be stored as "), m_pathToStore);
        m_tempPath.clear();
    }
    m_committed = true;
    // The old logo is judged, and removed, as the file its path leads to: a link to it from outside
    // the folder is never removed itself, and a link to the new logo never removes that.
    const QString stored = platform::win::resolvedPath(m_storedPath);
    const bool replacedInPlace = !m_pathToStore.isEmpty() && stored == platform::win::resolvedPath(m_pathToStore);
    if (!stored.isEmpty() && !replacedInPlace && isInsideFolder(stored, m_picFolder))
        QFile::remove(stored);
}
