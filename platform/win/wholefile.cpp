#include "wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::win {

namespace {

// Links followed before a name is taken for a loop of links, as the system counts them.
constexpr int kMostLinks = 40;
// The bytes of the file's name that its hidden name repeats: with the dot before and the suffix
// after, a hidden name stays within the 255 bytes that a name may take, whatever its letters.
constexpr qsizetype kNamePartBytes = 200;
constexpr int kSuffixLetters = 6;
constexpr int kNameTries = 100;

// The folder part and the last part of a path: "." for a bare name, "/" for a name at the root.
std::pair<QByteArray, QByteArray> splitPath(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return { QByteArray("."), path };
    return { slash == 0 ? QByteArray("/") : path.left(slash), path.mid(slash + 1) };
}

// The first bytes of a name, cut before a letter that would not fit whole.
QByteArray namePart(const QByteArray& name)
{
    if (name.size() <= kNamePartBytes)
        return name;
    qsizetype end = kNamePartBytes;
    while (end > 0 && (uchar(name.at(end)) & 0xC0) == 0x80)
        --end;
    return name.left(end);
}

bool isSuffixLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// ".<name>.XXXXXX", a hidden name that a writer of the named file gives its new file.
bool isHiddenNameOf(const QByteArray& entry, const QByteArray& prefix)
{
    if (entry.size() != prefix.size() + kSuffixLetters || !entry.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < entry.size(); ++i)
        if (!isSuffixLetter(entry.at(i)))
            return false;
    return true;
}

QByteArray hiddenPrefix(const QByteArray& name) { return '.' + namePart(name) + '.'; }

// Where a folder opened as a place is, for the user: its path with every link resolved.
QString folderPath(int folder, const QByteArray& asTyped)
{
    const QString resolved = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(folder));
    return resolved.isEmpty() ? QFileInfo(QFile::decodeName(asTyped)).absoluteFilePath() : resolved;
}

// The path by which a handle's file can be named again (the system's way to name an unnamed file).
QByteArray handlePath(int fd) { return "/proc/self/fd/" + QByteArray::number(fd); }

} // namespace

WholeFile::WholeFile(Making making)
    : m_making(making)
{
}

WholeFile::~WholeFile() { discard(); }

bool WholeFile::fail(int error, WriteRefusal::By by)
{
    if (!m_error) {
        m_error = error ? error : EIO;
        m_refusal.by = by;
        m_refusal.writableFileStood = by == WriteRefusal::By::Folder && m_standing;
    }
    return false;
}

bool WholeFile::open(const QString& path)
{
    discard();
    m_inPlace = m_standing = m_unnamed = false;
    m_error = 0;
    m_refusal = WriteRefusal();
    if (path.isEmpty())
        return fail(ENOENT, WriteRefusal::By::Folder);
    if (!reachFile(QFile::encodeName(path)))
        return false;
    struct stat standing;
    if (::fstatat(m_folder, m_name.constData(), &standing, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return fail(errno, WriteRefusal::By::File);
    } else if (S_ISDIR(standing.st_mode)) {
        return fail(EISDIR, WriteRefusal::By::File);
    } else if (!S_ISREG(standing.st_mode)) {
        // A pipe without a reader is refused at once instead of being waited for.
        m_fd = ::openat(m_folder, m_name.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
        if (m_fd < 0)
            return fail(errno, WriteRefusal::By::File);
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
        m_inPlace = true;
        return true;
    } else {
        // A file that may not be written is not replaced either; the new one keeps its permissions.
        if (::faccessat(m_folder, m_name.constData(), W_OK, 0) != 0)
            return fail(errno, WriteRefusal::By::File);
        m_standing = true;
        m_mode = standing.st_mode & 07777;
    }
    removeLeftovers();
    return makeNewFile();
}

bool WholeFile::reachFile(const QByteArray& path)
{
    auto [folder, name] = splitPath(path);
    m_folder = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0)
        return fail(errno, WriteRefusal::By::Folder);
    for (int links = 0;; ++links) {
        m_refusal.folder = folderPath(m_folder, folder);
        if (name.isEmpty())
            return fail(EISDIR, WriteRefusal::By::File);
        struct stat info;
        if (::fstatat(m_folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(info.st_mode)) {
            m_name = name;
            return true;
        }
        if (links == kMostLinks)
            return fail(ELOOP, WriteRefusal::By::File);
        // The link leads from the folder that holds it, as the system reached that folder.
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlinkat(m_folder, name.constData(), target.data(), size_t(target.size()));
        if (length < 0)
            return fail(errno, WriteRefusal::By::File);
        if (length >= target.size())
            return fail(ENAMETOOLONG, WriteRefusal::By::File);
        target.truncate(length);
        auto [linkFolder, linkName] = splitPath(target);
        const int next = ::openat(m_folder, linkFolder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (next < 0) {
            m_refusal.folder.clear();
            return fail(errno, WriteRefusal::By::Folder);
        }
        ::close(m_folder);
        m_folder = next;
        folder = linkFolder;
        name = linkName;
    }
}

bool WholeFile::makeNewFile()
{
    // The unnamed file is named through its handle's path, which needs the process file system.
    if (m_making == Making::Unnamed && ::access("/proc/self/fd", X_OK) == 0) {
        m_fd = ::openat(m_folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, m_standing ? 0600 : 0666);
        if (m_fd >= 0) {
            // Locked before it has a name, so that no other writer takes it for a killed one's.
            ::flock(m_fd, LOCK_EX | LOCK_NB);
            m_unnamed = true;
            return true;
        }
        // A file system without unnamed files says so in one of these ways.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return fail(errno, WriteRefusal::By::Folder);
    }
    return makeHiddenFile();
}

bool WholeFile::makeHiddenFile()
{
    for (int tries = 0; tries < kNameTries; ++tries) {
        const QByteArray name = hiddenName();
        m_fd = ::openat(
            m_folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, m_standing ? 0600 : 0666);
        if (m_fd >= 0) {
            ::flock(m_fd, LOCK_EX | LOCK_NB);
            m_hidden = name;
            return true;
        }
        if (errno != EEXIST)
            return fail(errno, WriteRefusal::By::Folder);
    }
    return fail(EEXIST, WriteRefusal::By::Folder);
}

QByteArray WholeFile::hiddenName() const
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = hiddenPrefix(m_name);
    for (int i = 0; i < kSuffixLetters; ++i)
        name += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
    return name;
}

void WholeFile::removeLeftovers()
{
    const int folder = ::openat(m_folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return; // a folder that may not be read keeps what it holds
    DIR* entries = ::fdopendir(folder);
    if (!entries) {
        ::close(folder);
        return;
    }
    const QByteArray prefix = hiddenPrefix(m_name);
    std::vector<QByteArray> found;
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (isHiddenNameOf(name, prefix))
            found.push_back(name);
    }
    ::closedir(entries);
    for (const QByteArray& name : found) {
        const int fd = ::openat(m_folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Only a regular file of this user that no living writer holds locked.
        struct stat info;
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(m_folder, name.constData(), 0);
        ::close(fd);
    }
}

bool WholeFile::write(const char* data, size_t size) { return put(data, size, nullptr); }

bool WholeFile::writeAt(uint64_t offset, const char* data, size_t size) { return put(data, size, &offset); }

bool WholeFile::put(const char* data, size_t size, const uint64_t* offset)
{
    if (m_error)
        return false;
    if (m_fd < 0)
        return fail(EBADF);
    uint64_t at = offset ? *offset : 0;
    while (size > 0) {
        const ssize_t written = offset ? ::pwrite(m_fd, data, size, off_t(at)) : ::write(m_fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return fail(written < 0 ? errno : EIO);
        data += written;
        size -= size_t(written);
        at += uint64_t(written);
    }
    return true;
}

bool WholeFile::nameNewFile()
{
    if (m_unnamed) {
        const QByteArray self = handlePath(m_fd);
        if (!m_standing) {
            if (::linkat(AT_FDCWD, self.constData(), m_folder, m_name.constData(), AT_SYMLINK_FOLLOW) == 0)
                return true;
            // A file that came under the name meanwhile is replaced as one that stood.
            if (errno != EEXIST)
                return fail(errno, WriteRefusal::By::Folder);
        }
        // The system names a file only where no name stands: the new file takes a hidden name,
        // which then replaces the named file in one step.
        for (int tries = 0; tries < kNameTries && m_hidden.isEmpty(); ++tries) {
            const QByteArray name = hiddenName();
            if (::linkat(AT_FDCWD, self.constData(), m_folder, name.constData(), AT_SYMLINK_FOLLOW) == 0)
                m_hidden = name;
            else if (errno != EEXIST)
                return fail(errno, WriteRefusal::By::Folder);
        }
        if (m_hidden.isEmpty())
            return fail(EEXIST, WriteRefusal::By::Folder);
    }
    if (::renameat(m_folder, m_hidden.constData(), m_folder, m_name.constData()) != 0)
        return fail(errno, WriteRefusal::By::Folder);
    m_hidden.clear();
    return true;
}

bool WholeFile::commit()
{
    if (m_fd < 0) {
        fail(EBADF);
        discard();
        return false;
    }
    if (m_inPlace) {
        if (::close(m_fd) != 0)
            fail(errno);
        m_fd = -1;
        discard();
        return !m_error;
    }
    if (!m_error && m_standing && ::fchmod(m_fd, m_mode) != 0)
        fail(errno);
    if (!m_error && ::fsync(m_fd) != 0)
        fail(errno);
    if (!m_error)
        nameNewFile();
    if (m_error) {
        discard();
        return false;
    }
    // Every byte is synced and named: the handle, which held the lock until now, is only let go.
    ::close(m_fd);
    m_fd = -1;
    discard();
    return true;
}

void WholeFile::discard()
{
    // The hidden name goes while the handle still holds its lock.
    if (!m_hidden.isEmpty() && m_folder >= 0)
        ::unlinkat(m_folder, m_hidden.constData(), 0);
    m_hidden.clear();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_folder >= 0) {
        ::close(m_folder);
        m_folder = -1;
    }
}

} // namespace platform::win
