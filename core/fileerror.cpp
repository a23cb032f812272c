#include "fileerror.h"

#include <QFileInfo>
#include <QStorageInfo>

FileError::FileError(const QString& description, const QString& path, Cause cause)
    : std::runtime_error(description.toStdString())
    , m_path(path)
    , m_cause(cause)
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
