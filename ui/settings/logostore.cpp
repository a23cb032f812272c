#include "logostore.h"

#include "core/fileerror.h"
#include "core/texts.h"
#include "platform/db/database.h"
#include "platform/win/ownfiles.h"
#include "platform/win/regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <stdexcept>

#include <sys/stat.h>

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

// Whether a regular file stands at path, the name itself looked at (a link is none).
bool standsAsFile(const QString& path)
{
    struct stat standing;
    return ::lstat(QFile::encodeName(path).constData(), &standing) == 0 && S_ISREG(standing.st_mode);
}

// Whether path, as stored, is a file the logo's save made and may remove or replace: a file of the
// logo's name form ("Logo", digits or none, an extension or none) in the picture folder, standing as a
// regular file under that name itself (a link is the user's, and so is what it leads to) with no other
// name (a hard link shares its content with a file elsewhere), and named by no member's picture.
bool isOwnLogoFile(const QString& path, const QString& picFolder, const QStringList& memberPictures)
{
    static const QRegularExpression logoName(QStringLiteral("^Logo[0-9]*(\\.[^./]*)?$"));
    const QFileInfo info(path);
    if (path.isEmpty() || !logoName.match(info.fileName()).hasMatch())
        return false;
    const QString realFolder = QFileInfo(picFolder).canonicalFilePath();
    if (realFolder.isEmpty() || QFileInfo(info.absolutePath()).canonicalFilePath() != realFolder)
        return false;
    struct stat logo;
    if (::lstat(QFile::encodeName(path).constData(), &logo) != 0 || !S_ISREG(logo.st_mode) || logo.st_nlink != 1)
        return false;
    // A copy the program may delete: never one of its own files, also where pic leads to db or conf.
    if (!platform::win::removableCopy(QFile::encodeName(path).toStdString(), QFile::encodeName(picFolder).toStdString(),
            platform::win::programFiles()))
        return false;
    const QString cleaned = QDir::cleanPath(QDir::fromNativeSeparators(path));
    for (const QString& picture : memberPictures) {
        if (QDir::cleanPath(QDir::fromNativeSeparators(picture)) == cleaned)
            return false;
        struct stat named;
        if (::stat(QFile::encodeName(QDir::fromNativeSeparators(picture)).constData(), &named) == 0
            && named.st_dev == logo.st_dev && named.st_ino == logo.st_ino)
            return false;
    }
    return true;
}

} // namespace

bool isInsideFolder(const QString& path, const QString& folder)
{
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString dir = QFileInfo(folder).canonicalFilePath();
    return !file.isEmpty() && !dir.isEmpty() && file.startsWith(dir + QLatin1Char('/'));
}

LogoReplacement::LogoReplacement(
    const QString& storedPath, const QString& chosenPath, const QString& picFolder, const QStringList& memberPictures)
    : m_storedPath(storedPath.trimmed())
    , m_picFolder(picFolder)
    , m_memberPictures(memberPictures)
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
    const QString ext = extensionOf(chosen);
    const auto candidate = [&](int n) {
        return QDir(picFolder).filePath(QStringLiteral("Logo") + (n ? QString::number(n) : QString()) + ext);
    };
    if (candidate(0).size() > kLogoPathLimit)
        throw db::DbError(mdlParashot::GetResString(1967));
    makeFolder(picFolder);
    // The stored logo's own file, under its own name: the one file under the logo's names that the
    // program may replace. A stored name that is a link is not, nor is the file it leads to.
    const QString ownName
        = isOwnLogoFile(m_storedPath, picFolder, memberPictures) ? QFileInfo(m_storedPath).fileName() : QString();
    for (int n = 0;; ++n) {
        const QString target = candidate(n);
        if (target.size() > kLogoPathLimit)
            throw db::DbError(mdlParashot::GetResString(1967));
        const QString name = QFileInfo(target).fileName();
        if (!ownName.isEmpty() && ownName == name && standsAsFile(target)) {
            // The stored logo's own file, replaced in one step on commit(): the copy waits beside it
            // under the first name that nothing stands at (no file, no link, not even one that leads
            // nowhere), so that nothing the program did not make is ever replaced or removed.
            for (int waiting = 0; m_tempPath.isEmpty(); ++waiting) {
                const QString temporary
                    = target + (waiting ? QStringLiteral(".%1.new").arg(waiting) : QStringLiteral(".new"));
                if (!nameStands(temporary)
                    && copyWholeFile(chosen, platform::win::FileKind::Picture, temporary, target))
                    m_tempPath = temporary;
            }
            m_pathToStore = target;
            m_inPlace = true;
            return;
        }
        // Any other name is the user's while anything stands there (a picture, a link, a folder): the
        // copy is made whole under the first name that nothing stands at, and nothing stored names it
        // before the row does. Through the one reader: never waits on a pipe, never copies a file
        // larger than a picture.
        if (nameStands(target) || !copyWholeFile(chosen, platform::win::FileKind::Picture, target, target))
            continue;
        m_madePath = target;
        m_pathToStore = target;
        return;
    }
}

LogoReplacement::~LogoReplacement()
{
    if (m_committed)
        return;
    // Only the copies made here: the one waiting beside the stored logo, or the new logo itself.
    for (const QString& made : { m_tempPath, m_madePath })
        if (!made.isEmpty())
            QFile::remove(made);
}

void LogoReplacement::commit()
{
    if (m_committed || m_unchanged)
        return;
    if (!m_tempPath.isEmpty()) {
        // rename() replaces the stored logo's own file in one step, so a logo file of that name is never
        // missing; only while a file stands there, so that a link that came meanwhile is not replaced.
        if (!standsAsFile(m_pathToStore)
            || std::rename(QFile::encodeName(m_tempPath).constData(), QFile::encodeName(m_pathToStore).constData())
                != 0)
            throw failure(QStringLiteral("The picture cannot be stored as "), m_pathToStore);
        m_tempPath.clear();
    }
    m_madePath.clear();
    m_committed = true;
    // The old logo goes only when it is the logo's own file under the stored name itself; anything
    // else the row named (a link, what a link leads to, a member's picture, a file elsewhere) stays,
    // and the row simply names the new logo.
    if (!m_inPlace && isOwnLogoFile(m_storedPath, m_picFolder, m_memberPictures))
        platform::win::removeCopy(QFile::encodeName(m_storedPath).toStdString(),
            QFile::encodeName(m_picFolder).toStdString(), platform::win::programFiles());
}
