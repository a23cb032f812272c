#include "platform/win/wholefd.h"

#include "platform/win/ownfiles.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::win {

namespace {

// The bytes of the file's name that its hidden name repeats: with the dot before and the file number
// and the mark after, a hidden name stays within the 255 bytes that a name may take, whatever its
// letters.
constexpr size_t kNamePartBytes = 200;
constexpr int kSuffixLetters = 6;
constexpr int kNameTries = 100;
// The end of the hidden name of a new file this writer made: ".<name>.<its own file number in
// hex><kMadeMark>". No other file can carry the number its name tells, so that a file under such a
// name is this writer's, and the next write of the name removes it when its writer was killed.
constexpr char kMadeMark[] = ".tamrel-new";
constexpr size_t kMadeMarkBytes = sizeof kMadeMark - 1;

// The first bytes of a name, cut before a letter that would not fit whole.
std::string namePart(const std::string& name)
{
    if (name.size() <= kNamePartBytes)
        return name;
    size_t end = kNamePartBytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end);
}

std::string hiddenPrefix(const std::string& name) { return '.' + namePart(name) + '.'; }

std::string hexNumber(uint64_t number)
{
    char text[17];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(number));
    return text;
}

// The hidden name that the new file numbered `number` takes while it is written for `name`.
std::string madeName(const std::string& name, uint64_t number)
{
    return hiddenPrefix(name) + hexNumber(number) + kMadeMark;
}

// The file number that entry, a name in the folder of `name`, tells as the hidden name of a new file
// of this writer (madeName), or 0 when it has no such form. Only the form madeName gives is taken
// (lower-case hex without leading zeros), so that the name read is the name removed.
uint64_t madeNumberOf(const std::string& entry, const std::string& prefix)
{
    if (entry.size() <= prefix.size() + kMadeMarkBytes || entry.compare(0, prefix.size(), prefix) != 0
        || entry.compare(entry.size() - kMadeMarkBytes, kMadeMarkBytes, kMadeMark) != 0)
        return 0;
    const std::string digits = entry.substr(prefix.size(), entry.size() - prefix.size() - kMadeMarkBytes);
    if (digits.size() > 16 || digits.find_first_not_of("0123456789abcdef") != std::string::npos)
        return 0;
    const uint64_t number = std::strtoull(digits.c_str(), nullptr, 16);
    return hexNumber(number) == digits ? number : 0;
}

// The path by which a handle's file can be named again (the system's way to name an unnamed file).
std::string handlePath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Where a folder opened as a place is, for the user: its path with every link resolved.
std::string folderPath(int folder, const std::string& asTyped)
{
    std::string resolved(PATH_MAX, '\0');
    const ssize_t length = ::readlink(handlePath(folder).c_str(), resolved.data(), resolved.size());
    if (length > 0 && size_t(length) < resolved.size()) {
        resolved.resize(size_t(length));
        return resolved;
    }
    if (!asTyped.empty() && asTyped[0] == '/')
        return asTyped;
    std::string current(PATH_MAX, '\0');
    if (!::getcwd(current.data(), current.size()))
        return asTyped;
    current.resize(current.find('\0'));
    return asTyped == "." ? current : current + '/' + asTyped;
}

} // namespace

WholeFd::WholeFd(Making making, Owner owner)
    : m_making(making)
    , m_owner(owner)
{
}

WholeFd::~WholeFd() { discard(); }

bool WholeFd::fail(int error, WriteRefusalFd::By by)
{
    if (!m_error) {
        m_error = error ? error : EIO;
        m_refusal.by = by;
        m_refusal.writableFileStood = by == WriteRefusalFd::By::Folder && m_standing;
    }
    return false;
}

bool WholeFd::open(const std::string& path)
{
    discard();
    m_inPlace = m_standing = m_unnamed = false;
    m_error = 0;
    m_refusal = WriteRefusalFd();
    if (path.empty())
        return fail(ENOENT, WriteRefusalFd::By::Folder);
    if (m_making == Making::NewName) {
        if (!reachNewName(path))
            return false;
        if (m_owner == Owner::Outside && programFileAt(m_folder, m_name, programFiles()) != ProgramFile::None)
            return fail(EPERM, WriteRefusalFd::By::ProgramFile);
        removeLeftovers();
        return makeNewFile();
    }
    if (!reachFile(path))
        return false;
    // Judged where the links led, before anything is made, removed or opened there: a link changed
    // after the user chose the name is judged as it now stands. The file is then written as a new one
    // that takes the judged name in the judged folder, so that whatever comes under the name meanwhile
    // is only replaced as a name.
    if (m_owner == Owner::Outside && programFileAt(m_folder, m_name, programFiles()) != ProgramFile::None)
        return fail(EPERM, WriteRefusalFd::By::ProgramFile);
    struct stat standing;
    if (::fstatat(m_folder, m_name.c_str(), &standing, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return fail(errno, WriteRefusalFd::By::File);
    } else if (S_ISDIR(standing.st_mode)) {
        return fail(EISDIR, WriteRefusalFd::By::File);
    } else if (!S_ISREG(standing.st_mode)) {
        // A pipe without a reader is refused at once instead of being waited for.
        m_fd = ::openat(m_folder, m_name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
        if (m_fd < 0)
            return fail(errno, WriteRefusalFd::By::File);
        // Judged by what was opened: a regular file that came under the name since (another name of a
        // database, say) is never written in place.
        struct stat opened;
        if (::fstat(m_fd, &opened) != 0 || S_ISREG(opened.st_mode) || S_ISDIR(opened.st_mode))
            return fail(EBUSY, WriteRefusalFd::By::File);
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
        m_inPlace = true;
        return true;
    } else {
        // A file that may not be written is not replaced either; the new one keeps its permissions.
        if (::faccessat(m_folder, m_name.c_str(), W_OK, 0) != 0)
            return fail(errno, WriteRefusalFd::By::File);
        m_standing = true;
        m_mode = standing.st_mode & 07777;
    }
    removeLeftovers();
    return makeNewFile();
}

bool WholeFd::reachFile(const std::string& path)
{
    LinkEnd end;
    const int error = reachLinkEnd(path, end);
    m_folder = end.folder;
    if (m_folder >= 0)
        m_refusal.folder = folderPath(m_folder, end.folderAsWritten);
    if (error)
        return fail(error, end.byFolder ? WriteRefusalFd::By::Folder : WriteRefusalFd::By::File);
    m_name = end.name;
    return true;
}

bool WholeFd::reachNewName(const std::string& path)
{
    // The folder as the system reaches it, links and all; the name itself is looked at, never followed.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
        : slash == 0                                      ? std::string("/")
                                                          : path.substr(0, slash);
    m_folder = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0)
        return fail(errno, WriteRefusalFd::By::Folder);
    m_refusal.folder = folderPath(m_folder, folder);
    m_name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (m_name.empty())
        return fail(EISDIR, WriteRefusalFd::By::File);
    struct stat standing;
    if (::fstatat(m_folder, m_name.c_str(), &standing, AT_SYMLINK_NOFOLLOW) == 0)
        return fail(EEXIST, WriteRefusalFd::By::File);
    if (errno != ENOENT)
        return fail(errno, WriteRefusalFd::By::File);
    return true;
}

bool WholeFd::makeNewFile()
{
    // The unnamed file is named through its handle's path, which needs the process file system.
    if (m_making != Making::Hidden && ::access("/proc/self/fd", X_OK) == 0) {
        m_fd = ::openat(m_folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, m_standing ? 0600 : 0666);
        if (m_fd >= 0) {
            // Locked before it has a name, so that no other writer takes it for a killed one's.
            ::flock(m_fd, LOCK_EX | LOCK_NB);
            m_unnamed = true;
            return true;
        }
        // A file system without unnamed files says so in one of these ways.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return fail(errno, WriteRefusalFd::By::Folder);
    }
    return makeHiddenFile();
}

bool WholeFd::makeHiddenFile()
{
    // The file is made under a name of chance first, for its number is known only once it is made,
    // and then takes the name that tells its number without replacing anything.
    for (int tries = 0; tries < kNameTries; ++tries) {
        const std::string name = hiddenName();
        m_fd = ::openat(
            m_folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, m_standing ? 0600 : 0666);
        if (m_fd < 0) {
            if (errno != EEXIST)
                return fail(errno, WriteRefusalFd::By::Folder);
            continue;
        }
        ::flock(m_fd, LOCK_EX | LOCK_NB);
        m_hidden = name;
        const std::string made = madeName(m_name, fileNumber());
        if (::renameat2(m_folder, name.c_str(), m_folder, made.c_str(), RENAME_NOREPLACE) == 0) {
            m_hidden = made;
            return true;
        }
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system without the no-replace rename: a hard link refuses a name that stands too.
            if (::linkat(m_folder, name.c_str(), m_folder, made.c_str(), 0) == 0) {
                ::unlinkat(m_folder, name.c_str(), 0);
                m_hidden = made;
                return true;
            }
        }
        if (errno != EEXIST) {
            // A file system that gives no second name keeps the name of chance: the file is written,
            // though a writer killed meanwhile leaves it for the user to remove.
            return true;
        }
        // Another file stands under the name that tells this one's number: a new file gets a new number.
        ::unlinkat(m_folder, name.c_str(), 0);
        m_hidden.clear();
        ::close(m_fd);
        m_fd = -1;
    }
    return fail(EEXIST, WriteRefusalFd::By::Folder);
}

std::string WholeFd::hiddenName() const
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random { std::random_device {}() };
    std::uniform_int_distribution<int> letter(0, int(sizeof letters) - 2);
    std::string name = hiddenPrefix(m_name);
    for (int i = 0; i < kSuffixLetters; ++i)
        name += letters[letter(random)];
    return name;
}

void WholeFd::removeLeftovers()
{
    const int folder = ::openat(m_folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return; // a folder that may not be read keeps what it holds
    DIR* entries = ::fdopendir(folder);
    if (!entries) {
        ::close(folder);
        return;
    }
    const std::string prefix = hiddenPrefix(m_name);
    std::vector<std::pair<std::string, uint64_t>> found;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name(entry->d_name);
        if (const uint64_t number = madeNumberOf(name, prefix))
            found.emplace_back(name, number);
    }
    ::closedir(entries);
    for (const auto& [name, number] : found) {
        const int fd = ::openat(m_folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Only the very file a killed writer made: the file its name numbers, a regular file of this
        // user with that one name, that no living writer holds locked, and still the file under the
        // name once locked. Any other file under such a name (one renamed to it, a second name of a
        // user's file) is not this writer's and stays.
        struct stat info;
        struct stat named;
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && uint64_t(info.st_ino) == number && info.st_nlink == 1
            && info.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(m_folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == info.st_dev
            && named.st_ino == info.st_ino)
            ::unlinkat(m_folder, name.c_str(), 0);
        ::close(fd);
    }
}

uint64_t WholeFd::fileNumber() const
{
    struct stat made;
    if (m_fd < 0 || m_inPlace || ::fstat(m_fd, &made) != 0)
        return 0;
    return uint64_t(made.st_ino);
}

bool WholeFd::nameAs(const std::string& name)
{
    if (m_making != Making::NewName || m_fd < 0 || name.empty() || name.find('/') != std::string::npos)
        return fail(EINVAL, WriteRefusalFd::By::File);
    m_name = name;
    return true;
}

bool WholeFd::write(const char* data, size_t size) { return put(data, size, nullptr); }

bool WholeFd::writeAt(uint64_t offset, const char* data, size_t size) { return put(data, size, &offset); }

bool WholeFd::put(const char* data, size_t size, const uint64_t* offset)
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

bool WholeFd::nameNewFile()
{
    if (m_making == Making::NewName) {
        // Only where no name stands: one that came meanwhile stays as it stands.
        if (m_unnamed) {
            if (::linkat(AT_FDCWD, handlePath(m_fd).c_str(), m_folder, m_name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                return true;
            return fail(errno, errno == EEXIST ? WriteRefusalFd::By::File : WriteRefusalFd::By::Folder);
        }
        bool named = ::renameat2(m_folder, m_hidden.c_str(), m_folder, m_name.c_str(), RENAME_NOREPLACE) == 0;
        if (!named && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without the no-replace rename: a hard link refuses a name that stands too.
            named = ::linkat(m_folder, m_hidden.c_str(), m_folder, m_name.c_str(), 0) == 0;
            if (named)
                ::unlinkat(m_folder, m_hidden.c_str(), 0);
        }
        if (!named)
            return fail(errno, errno == EEXIST ? WriteRefusalFd::By::File : WriteRefusalFd::By::Folder);
        m_hidden.clear();
        return true;
    }
    if (m_unnamed) {
        const std::string self = handlePath(m_fd);
        if (!m_standing) {
            if (::linkat(AT_FDCWD, self.c_str(), m_folder, m_name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                return true;
            // A file that came under the name meanwhile is replaced as one that stood.
            if (errno != EEXIST)
                return fail(errno, WriteRefusalFd::By::Folder);
        }
        // The system names a file only where no name stands: the new file takes a hidden name that
        // tells its number, which then replaces the named file in one step. Where another file stands
        // under that name, a name of chance serves for that instant.
        const std::string made = madeName(m_name, fileNumber());
        if (::linkat(AT_FDCWD, self.c_str(), m_folder, made.c_str(), AT_SYMLINK_FOLLOW) == 0)
            m_hidden = made;
        else if (errno != EEXIST)
            return fail(errno, WriteRefusalFd::By::Folder);
        for (int tries = 0; tries < kNameTries && m_hidden.empty(); ++tries) {
            const std::string name = hiddenName();
            if (::linkat(AT_FDCWD, self.c_str(), m_folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                m_hidden = name;
            else if (errno != EEXIST)
                return fail(errno, WriteRefusalFd::By::Folder);
        }
        if (m_hidden.empty())
            return fail(EEXIST, WriteRefusalFd::By::Folder);
    }
    if (::renameat(m_folder, m_hidden.c_str(), m_folder, m_name.c_str()) != 0)
        return fail(errno, WriteRefusalFd::By::Folder);
    m_hidden.clear();
    return true;
}

bool WholeFd::commit()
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

void WholeFd::discard()
{
    // The hidden name goes while the handle still holds its lock.
    if (!m_hidden.empty() && m_folder >= 0)
        ::unlinkat(m_folder, m_hidden.c_str(), 0);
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

int writeWholeFd(const std::string& path, const std::string& data, WriteRefusalFd* refusal, WholeFd::Owner owner)
{
    WholeFd file(WholeFd::Making::Unnamed, owner);
    const bool written = file.open(path) && file.write(data.data(), data.size()) && file.commit();
    if (refusal)
        *refusal = file.refusal();
    return written ? 0 : file.error();
}

} // namespace platform::win
