#include "regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::win {

PathKind pathKind(const QString& path)
{
    struct stat info;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return PathKind::Missing;
    return S_ISREG(info.st_mode) ? PathKind::RegularFile : PathKind::Other;
}

OpenResult openRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode)
{
    if (path.isEmpty())
        return OpenResult::Missing;
    const bool append = mode.testFlag(QIODevice::WriteOnly);
    // O_NONBLOCK: a pipe opened for reading with no writer, or for writing with no reader, returns at
    // once (the latter with an error) instead of waiting; fstat then tells what was opened.
    const int flags = O_CLOEXEC | O_NONBLOCK | (append ? O_WRONLY | O_APPEND | O_CREAT : O_RDONLY);
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0666);
    if (fd < 0) {
        switch (pathKind(path)) {
        case PathKind::Missing:
            return OpenResult::Missing;
        case PathKind::Other:
            return OpenResult::NotAFile;
        case PathKind::RegularFile:
            return OpenResult::Refused;
        }
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return OpenResult::NotAFile;
    }
    // A regular file never waits; its later reads and writes are plain blocking ones.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return OpenResult::Refused;
    }
    return OpenResult::Opened;
}

} // namespace platform::win
