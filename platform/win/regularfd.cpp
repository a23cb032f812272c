#include "regularfd.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::win {

namespace {
constexpr std::int64_t kMiB = 1024 * 1024;

// What is at path when it could not be opened: nothing (or a link to nothing), something that is no
// regular file, or a regular file that refused.
OpenResult whyNotOpened(const char* path)
{
    struct stat info;
    if (::stat(path, &info) != 0)
        return OpenResult::Missing;
    return S_ISREG(info.st_mode) ? OpenResult::Refused : OpenResult::NotAFile;
}
} // namespace

std::int64_t largestSize(FileKind kind)
{
    // Each far above what a real file of the kind holds (the settings file and a grid's layout are a
    // few kilobytes, a style sheet tens of kilobytes, a photograph a few megabytes), yet read in a
    // moment and held in memory without harm.
    switch (kind) {
    case FileKind::Settings:
    case FileKind::Translation:
        return 16 * kMiB;
    case FileKind::Layout:
    case FileKind::StyleSheet:
        return 1 * kMiB;
    case FileKind::Picture:
    case FileKind::Library:
        return 64 * kMiB;
    case FileKind::HelpPage:
        return 8 * kMiB;
    case FileKind::Database:
    case FileKind::Log:
        break;
    }
    return std::numeric_limits<std::int64_t>::max();
}

OpenResult openRegularFd(const char* path, FileKind kind, bool append, int& fd)
{
    fd = -1;
    if (!path || !*path)
        return OpenResult::Missing;
    if (append)
        return openAppendFd(path, programFiles(), fd);
    // O_NONBLOCK: a pipe opened for reading with no writer returns at once instead of waiting; fstat
    // then tells what was opened.
    const int opened = ::open(path, O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_RDONLY);
    if (opened < 0)
        return whyNotOpened(path);
    struct stat info;
    OpenResult result = OpenResult::Opened;
    if (::fstat(opened, &info) != 0)
        result = OpenResult::Refused;
    else if (!S_ISREG(info.st_mode))
        result = OpenResult::NotAFile;
    else if (std::int64_t(info.st_size) > largestSize(kind))
        result = OpenResult::TooLarge;
    if (result != OpenResult::Opened) {
        ::close(opened);
        return result;
    }
    // A regular file never waits; its later reads and writes are plain blocking ones.
    ::fcntl(opened, F_SETFL, ::fcntl(opened, F_GETFL) & ~O_NONBLOCK);
    fd = opened;
    return OpenResult::Opened;
}

OpenResult openAppendFd(const char* path, const ProgramFiles& own, int& fd, ProgramFile* judged)
{
    fd = -1;
    if (judged)
        *judged = ProgramFile::None;
    if (!path || !*path)
        return OpenResult::Missing;
    LinkEnd end;
    const int reached = reachLinkEnd(path, end);
    const auto done = [&end](OpenResult result) {
        if (end.folder >= 0)
            ::close(end.folder);
        return result;
    };
    if (reached != 0)
        return done(reached == ENOENT ? OpenResult::Missing : OpenResult::Refused);
    const auto refusedAsOwn = [&] {
        const ProgramFile found = programFileAt(end.folder, end.name, own);
        if (judged)
            *judged = found;
        return found != ProgramFile::None;
    };
    // Judged before anything is made where the links led.
    if (refusedAsOwn())
        return done(OpenResult::Refused);
    // O_NOFOLLOW: a link that came at the name since the judgement is not followed. O_NONBLOCK: a pipe
    // with no reader refuses at once instead of waiting.
    const int opened = ::openat(end.folder, end.name.c_str(),
        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (opened < 0) {
        const int error = errno;
        return done(error == ENOENT                                                       ? OpenResult::Missing
                : error == ELOOP || error == ENXIO || error == EISDIR || error == ENOTDIR ? OpenResult::NotAFile
                                                                                          : OpenResult::Refused);
    }
    struct stat info;
    struct stat named;
    OpenResult result = OpenResult::Opened;
    if (::fstat(opened, &info) != 0)
        result = OpenResult::Refused;
    else if (!S_ISREG(info.st_mode))
        result = OpenResult::NotAFile;
    // Judged again as it now stands, and it must be the file opened: what came under the name between
    // the judgement and the opening takes no byte.
    else if (refusedAsOwn())
        result = OpenResult::Refused;
    else if (::fstatat(end.folder, end.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != info.st_dev
        || named.st_ino != info.st_ino)
        result = OpenResult::Refused;
    if (result != OpenResult::Opened) {
        ::close(opened);
        return done(result);
    }
    // A regular file never waits; its later writes are plain blocking ones.
    ::fcntl(opened, F_SETFL, ::fcntl(opened, F_GETFL) & ~O_NONBLOCK);
    fd = opened;
    return done(OpenResult::Opened);
}

OpenResult readRegularFile(const char* path, FileKind kind, std::string& data)
{
    data.clear();
    int fd = -1;
    const OpenResult opened = openRegularFd(path, kind, false, fd);
    if (opened != OpenResult::Opened)
        return opened;
    const std::int64_t limit = largestSize(kind);
    struct stat info;
    if (::fstat(fd, &info) == 0)
        data.reserve(std::size_t(info.st_size));
    // One byte more than the limit tells a file that grew past it since it was opened.
    char buffer[1 << 16];
    OpenResult result = OpenResult::Opened;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            result = OpenResult::Refused;
            break;
        }
        if (got == 0)
            break;
        if (std::int64_t(data.size()) + got > limit) {
            result = OpenResult::TooLarge;
            break;
        }
        data.append(buffer, std::size_t(got));
    }
    ::close(fd);
    if (result != OpenResult::Opened)
        data = std::string();
    return result;
}

OpenResult readHeadAt(int folder, const char* name, std::size_t size, std::string& head)
{
    head.clear();
    const int fd = ::openat(folder, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? OpenResult::Missing : errno == ELOOP ? OpenResult::NotAFile : OpenResult::Refused;
    struct stat info;
    OpenResult result = OpenResult::Opened;
    if (::fstat(fd, &info) != 0)
        result = OpenResult::Refused;
    else if (!S_ISREG(info.st_mode))
        result = OpenResult::NotAFile;
    while (result == OpenResult::Opened && head.size() < size) {
        char buffer[64];
        const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, size - head.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            result = OpenResult::Refused;
        if (got <= 0)
            break;
        head.append(buffer, std::size_t(got));
    }
    ::close(fd);
    return result;
}

OpenResult checkRegularFile(const char* path, FileKind kind)
{
    struct stat info;
    if (!path || !*path || ::stat(path, &info) != 0)
        return OpenResult::Missing;
    if (!S_ISREG(info.st_mode))
        return OpenResult::NotAFile;
    return std::int64_t(info.st_size) > largestSize(kind) ? OpenResult::TooLarge : OpenResult::Opened;
}

void* loadRegularLibrary(const char* path, int flags, OpenResult* result)
{
    const OpenResult checked = checkRegularFile(path, FileKind::Library);
    if (result)
        *result = checked;
    return checked == OpenResult::Opened ? ::dlopen(path, flags) : nullptr;
}

} // namespace platform::win
