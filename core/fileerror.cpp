/*
 * Reads, writes, copies and names whole files, makes folders, and turns what goes wrong into a
 * FileError that carries a cause, a path and a text. The system's error number or the open result
 * picks the cause, which other code maps to a message in the UI language. Copying builds on
 * readWholeFile and ofWrite. Some outcomes are answers and not failures: a missing file on
 * reading, and a name already taken on copying, come back as return values for the caller to
 * handle.
 */
#include "fileerror.h"

#include "core/texts.h"
#include "platform/win/regularfile.h"
#include "platform/win/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

// The description is stored as UTF-8, so code that reads what() back into a QString must decode it
// as UTF-8, as copyIntoNewFile does.
FileError::FileError(const QString& description, const QString& path, Cause cause, qint64 largestSize)
    : std::runtime_error(description.toStdString())
    , m_path(path)
    , m_cause(cause)
    , m_largestSize(largestSize)
{
}

// Finds the cause by looking at the file system as it is now, not from an error number. The tests
// run from the broadest obstacle to the narrowest, and the first that holds wins: without a
// folder, asking about permissions or room would mean nothing.
FileError::Cause FileError::causeOfWrite(const QString& target, qint64 bytesNeeded, const QString& source)
{
    if (!source.isEmpty() && !QFileInfo(source).isFile())
        return Cause::Missing;
    const QFileInfo file(target);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return Cause::Missing;
    // A target that does not exist yet is judged by its folder alone.
    if (!folder.isWritable() || (file.exists() && !file.isWritable()))
        return Cause::ReadOnly;
    const QStorageInfo storage(folder.absoluteFilePath());
    // Room exactly equal to the need counts as full: 4096 bytes free for 4096 needed gives
    // DiskFull.
    if (storage.isValid() && storage.bytesAvailable() <= bytesNeeded)
        return Cause::DiskFull;
    return Cause::Other;
}

FileError FileError::ofRead(const QString& path, platform::win::OpenResult result, platform::win::FileKind kind)
{
    using platform::win::OpenResult;
    switch (result) {
    case OpenResult::Missing:
        return FileError(QStringLiteral("The file is missing: ") + path, path, Cause::Missing);
    case OpenResult::NotAFile:
        return FileError(
            QStringLiteral("The file is no regular file (a folder, a pipe or a device) and was not read: ") + path,
            path, Cause::NotAFile);
    // The limit travels as a number besides standing in the text, because the UI message shows it
    // in whole units of 1024 * 1024 bytes: 10485760 is told as 10.
    case OpenResult::TooLarge: {
        const qint64 largest = platform::win::largestSize(kind);
        return FileError(QStringLiteral("The file is larger than %1 bytes, the most a file of its kind may be, and was "
                                        "not read: ")
                             .arg(largest)
                + path,
            path, Cause::TooLarge, largest);
    }
    // Opened is no failure and is listed only to complete the switch; passed here, it would be
    // reported as Unreadable.
    case OpenResult::Opened:
    case OpenResult::Refused:
        break;
    }
    return FileError(QStringLiteral("The file cannot be read: ") + path, path, Cause::Unreadable);
}

FileError FileError::ofWrite(const QString& path, int systemError, platform::win::WriteRefusalFd::By refusedBy)
{
    // Tested before the error number, which could otherwise pass the refusal off as plain write
    // protection.
    if (refusedBy == platform::win::WriteRefusalFd::By::ProgramFile)
        return FileError(
            QStringLiteral("The file is, or leads to, a file of the program itself and was not written: ") + path, path,
            Cause::ProgramFile);
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
        return FileError(QStringLiteral("The disk has no room for the file ") + path, path, Cause::DiskFull);
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return FileError(QStringLiteral("The file or its folder may not be written: ") + path, path, Cause::ReadOnly);
    // Writing makes the file itself when it is absent, so a missing path component is blamed on
    // the folder.
    case ENOENT:
    case ENOTDIR:
        return FileError(QStringLiteral("The folder of the file is missing: ") + path, path, Cause::Missing);
    default:
        break;
    }
    return FileError(
        QStringLiteral("The file cannot be written (%1): ").arg(QString::fromLocal8Bit(std::strerror(systemError)))
            + path,
        path, Cause::Other);
}

FileError FileError::notWritten(const QString& what, const QString& path)
{
    return notWritten(what, path, causeOfWrite(path));
}

// Only the cause Other takes the loaded UI text, and what is then dropped. With a known cause the
// English text stays, since the cause is enough for the window to choose its own message.
FileError FileError::notWritten(const QString& what, const QString& path, Cause cause)
{
    constexpr int kFileNotWritten = 4312;
    if (cause == Cause::Other) {
        const QString told = mdlGUI::FillPath(mdlParashot::GetResString(kFileNotWritten), path, 1);
        if (!told.contains(QLatin1String("%%%")) && !told.trimmed().isEmpty())
            return FileError(told, path, cause);
    }
    return FileError(what + path, path, cause);
}

void writeWholeFile(const QString& path, const QByteArray& data, platform::win::WholeFd::Owner owner)
{
    platform::win::WholeFile file(platform::win::WholeFile::Making::Unnamed, owner);
    // The chain stops at the first step that fails, so error() and refusal() describe that step.
    // The refusal is converted by its number, so ProgramFile must have the same value in both
    // enumerations.
    if (!file.open(path) || !file.write(data.constData(), size_t(data.size())) || !file.commit())
        throw FileError::ofWrite(path, file.error(), platform::win::WriteRefusalFd::By(int(file.refusal().by)));
}

// An empty optional means that no file was there, which differs from a file with no content; every
// other failure throws.
std::optional<QByteArray> readWholeFile(const QString& path, platform::win::FileKind kind)
{
    QByteArray data;
    const platform::win::OpenResult result = platform::win::readRegularFile(path, kind, data);
    if (result == platform::win::OpenResult::Missing)
        return std::nullopt;
    if (result != platform::win::OpenResult::Opened)
        throw FileError::ofRead(path, result, kind);
    return data;
}

bool nameStands(const QString& path)
{
    // A name whose folder cannot be reached stands nowhere: the making of a file there then fails with
    // its own cause.
    struct stat standing;
    // lstat looks at the name itself and does not follow it, so a link that leads nowhere still
    // counts as standing.
    return ::lstat(QFile::encodeName(path).constData(), &standing) == 0;
}

bool renameToNewName(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these two errors suggest that the no-replace flag is unsupported. Any other, such as
    // EEXIST for a name already taken, is the final answer. The hard link below serves files only,
    // as Linux refuses one to a folder.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace rename: a hard link refuses a name that stands as well.
    if (::link(source.constData(), target.constData()) != 0)
        return false;
    ::unlink(source.constData());
    return true;
}

namespace {

// A cause without a text of its own, said in the UI language by the text textId naming named, the
// system's own words below it for support; english opens the log's line where no text is loaded.
FileError toldWithSystemWords(int textId, const QString& english, const QString& named, int systemError)
{
    const QString systemWords = QString::fromLocal8Bit(std::strerror(systemError));
    const QString told = mdlGUI::FillPath(mdlParashot::GetResString(textId), named, 1);
    if (told.contains(QLatin1String("%%%")) || told.trimmed().isEmpty())
        return FileError(english + named + QStringLiteral(": ") + systemWords, named, FileError::Cause::Other);
    return FileError(told + QStringLiteral("\r\n") + systemWords, named, FileError::Cause::Other);
}

// Copies source into a new file at target, or, with nameFor, at the name nameFor gives the new file's
// number in target's folder; the path made, or "" where the name stood.
QString copyIntoNewFile(const QString& source, platform::win::FileKind kind, const QString& target,
    const QString& named, const std::function<QString(quint64)>& nameFor)
{
    // The source is read whole before the target is opened, so a failed read leaves no new file
    // behind.
    const std::optional<QByteArray> data = readWholeFile(source, kind);
    if (!data)
        throw FileError::ofRead(source, platform::win::OpenResult::Missing, kind);
    // A new file under a name that nothing stands at, whole once named: what stands there stays.
    platform::win::WholeFile copy(platform::win::WholeFile::Making::NewName, platform::win::WholeFile::Owner::Program);
    QString made = target;
    bool opened = copy.open(target);
    // The number exists only once the file is open, so the final name is given between opening and
    // writing. If nameFor turns 0 into "c0" and the new file has number 81, it is opened as "c0"
    // and named "c81".
    if (opened && nameFor) {
        const QString name = nameFor(copy.fileNumber());
        made = QFileInfo(target).dir().filePath(name);
        opened = copy.fileNumber() != 0 && copy.nameAs(name);
    }
    if (opened && copy.write(data->constData(), size_t(data->size())) && copy.commit())
        return made;
    const int error = copy.error();
    // A taken name is reported as an empty path and not thrown, so that the caller can decide what
    // to do; both conditions must hold, or the error is treated as a real failure.
    if (error == EEXIST && copy.refusal().by == platform::win::WriteRefusal::By::File)
        return QString();
    // ofWrite serves here to classify the error number. A known cause is kept and its text put
    // after the copy's own words; the messages name named, which may differ from the path written.
    const FileError cause = FileError::ofWrite(named, error);
    if (cause.cause() != FileError::Cause::Other)
        throw FileError(QStringLiteral("The file could not be copied to ") + named + QStringLiteral(": ")
                + QString::fromUtf8(cause.what()),
            named, cause.cause());
    constexpr int kFileNotCopied = 4730;
    throw toldWithSystemWords(kFileNotCopied, QStringLiteral("The file could not be copied to "), named, error);
}

} // namespace

// False means only that the name was taken; other failures throw.
bool copyWholeFile(const QString& source, platform::win::FileKind kind, const QString& target, const QString& named)
{
    return !copyIntoNewFile(source, kind, target, named, {}).isEmpty();
}

QString copyWholeFileNumbered(const QString& source, platform::win::FileKind kind, const QString& folder,
    const std::function<QString(quint64)>& nameFor, const QString& named)
{
    // Opened under the name of no file (no file has the number 0), then named for the file made.
    return copyIntoNewFile(source, kind, QDir(folder).filePath(nameFor(0)), named, nameFor);
}

// Returns the error without throwing it, leaving that to the caller.
FileError nameTakenMeanwhile(const QString& path)
{
    constexpr int kNameTaken = 4810;
    const QString told = mdlGUI::FillPath(mdlParashot::GetResString(kNameTaken), path, 1);
    if (told.contains(QLatin1String("%%%")) || told.trimmed().isEmpty())
        return FileError(
            QStringLiteral("Another file came under the name meanwhile, nothing was stored: ") + path, path);
    return FileError(told, path);
}

// Makes the folder and each missing parent, following links whose destination does not exist yet.
// Each pass walks the path from the root; meeting such a link rewrites the path to where it leads
// and starts a new pass.
void makeFolder(const QString& folder)
{
    constexpr int kFolderNotMade = 4780;
    constexpr int kMostLinks = 40;
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // Passes run from 0 to 40, so 40 links can be followed; a 41st ends in ELOOP, which also stops
    // links that lead round in a circle.
    for (int links = 0; links <= kMostLinks; ++links) {
        // Each folder on the way is made in turn, so that the first the system refuses gives the reason.
        int error = 0;
        QString linkAt;
        // The search starts at 1 to skip the root slash. For "/a/b/c" the steps are "/a", "/a/b"
        // and, when no slash is left, the whole path.
        for (qsizetype slash = path.indexOf(u'/', 1); !error; slash = path.indexOf(u'/', slash + 1)) {
            const QString step = slash < 0 ? path : path.left(slash);
            const QByteArray name = QFile::encodeName(step);
            // Making comes first and looking after, so a folder that another process makes in
            // between is simply accepted as standing.
            if (::mkdir(name.constData(), 0777) != 0) {
                if (errno != EEXIST) {
                    error = errno;
                    break;
                }
                struct stat standing;
                // stat follows links, so a link to an existing folder passes as a folder, while a
                // plain file in the way gives ENOTDIR.
                if (::stat(name.constData(), &standing) == 0) {
                    if (!S_ISDIR(standing.st_mode))
                        error = ENOTDIR;
                } else if ((errno == ENOENT || errno == ENOTDIR) && QFileInfo(step).isSymLink()) {
                    // A link to a folder not made yet: the folder is made where it leads.
                    linkAt = step;
                    break;
                } else {
                    return; // a name that stands but cannot be reached: what is made there tells why
                }
            }
            if (slash < 0)
                break;
        }
        if (error)
            throw toldWithSystemWords(kFolderNotMade, QStringLiteral("The folder cannot be made: "), folder, error);
        // No link interrupted the walk, so the last step was reached and the folder stands.
        if (linkAt.isEmpty())
            return;
        const QString led = platform::win::resolvedPath(linkAt);
        if (led.isEmpty())
            throw toldWithSystemWords(kFolderNotMade, QStringLiteral("The folder cannot be made: "), folder, ELOOP);
        // The part after the link is kept: with "/a/l" leading to "/b/x", the path "/a/l/c"
        // becomes "/b/x/c", and the next pass makes "/b" and "/b/x" too if they are missing.
        path = QDir::cleanPath(led + path.mid(linkAt.size()));
    }
    throw toldWithSystemWords(kFolderNotMade, QStringLiteral("The folder cannot be made: "), folder, ELOOP);
}
