#include "fileerror.h"

#include "core/texts.h"
#include "platform/win/regularfile.h"
#include "platform/win/wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

FileError::FileError(const QString& description, const QString& path, Cause cause, qint64 largestSize)
    : std::runtime_error(description.toStdString())
    , m_path(path)
    , m_cause(cause)
    , m_largestSize(largestSize)
{
}

FileError::Cause FileError::causeOfWrite(const QString& target, qint64 bytesNeeded, const QString& source)
{
    if (!source.isEmpty() && !QFileInfo(source).isFile())
        return Cause::Missing;
    const QFileInfo file(target);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return Cause::Missing;
    if (!folder.isWritable() || (file.exists() && !file.isWritable()))
        return Cause::ReadOnly;
    const QStorageInfo storage(folder.absoluteFilePath());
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
    case OpenResult::TooLarge: {
        const qint64 largest = platform::win::largestSize(kind);
        return FileError(QStringLiteral("The file is larger than %1 bytes, the most a file of its kind may be, and was "
                                        "not read: ")
                             .arg(largest)
                + path,
            path, Cause::TooLarge, largest);
    }
    case OpenResult::Opened:
    case OpenResult::Refused:
        break;
    }
    return FileError(QStringLiteral("The file cannot be read: ") + path, path, Cause::Unreadable);
}

FileError FileError::ofWrite(const QString& path, int systemError, platform::win::WriteRefusalFd::By refusedBy)
{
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
    if (!file.open(path) || !file.write(data.constData(), size_t(data.size())) || !file.commit())
        throw FileError::ofWrite(path, file.error(), platform::win::WriteRefusalFd::By(int(file.refusal().by)));
}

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
    return ::lstat(QFile::encodeName(path).constData(), &standing) == 0;
}

bool renameToNewName(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace rename: a hard link refuses a name that stands as well.
    if (::link(source.constData(), target.constData()) != 0)
        return false;
    ::unlink(source.constData());
    return true;
}

bool copyWholeFile(const QString& source, platform::win::FileKind kind, const QString& target, const QString& named)
{
    const std::optional<QByteArray> data = readWholeFile(source, kind);
    if (!data)
        throw FileError::ofRead(source, platform::win::OpenResult::Missing, kind);
    // A new file under a name that nothing stands at, whole once named: what stands there stays.
    platform::win::WholeFile copy(platform::win::WholeFile::Making::NewName, platform::win::WholeFile::Owner::Program);
    if (copy.open(target) && copy.write(data->constData(), size_t(data->size())) && copy.commit())
        return true;
    const int error = copy.error();
    if (error == EEXIST && copy.refusal().by == platform::win::WriteRefusal::By::File)
        return false;
    const FileError cause = FileError::ofWrite(named, error);
    if (cause.cause() != FileError::Cause::Other)
        throw FileError(QStringLiteral("The file could not be copied to ") + named + QStringLiteral(": ")
                + QString::fromUtf8(cause.what()),
            named, cause.cause());
    // A cause without a text of its own: said in the UI language, the system's own words below it for
    // support.
    constexpr int kFileNotCopied = 4730;
    const QString systemWords = QString::fromLocal8Bit(std::strerror(error));
    const QString told = mdlGUI::FillPath(mdlParashot::GetResString(kFileNotCopied), named, 1);
    if (told.contains(QLatin1String("%%%")) || told.trimmed().isEmpty())
        throw FileError(QStringLiteral("The file could not be copied to ") + named + QStringLiteral(": ") + systemWords,
            named, FileError::Cause::Other);
    throw FileError(told + QStringLiteral("\r\n") + systemWords, named, FileError::Cause::Other);
}
