#include "platform/win/ownfiles.h"

#include "platform/win/regularfd.h"

#include <cerrno>
#include <climits>
#include <mutex>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::win {

namespace {

// Links followed before a name is taken for a loop of links, as the system counts them.
constexpr int kMostLinks = 40;
// Folders climbed towards the root, and folders descended into looking for another name of a file.
constexpr int kMostDepth = 256;

const char* const kJournalSuffixes[] = { "-journal", "-wal", "-shm" };

// The folder part and the last part of a path: "." for a bare name, "/" for a name at the root.
std::pair<std::string, std::string> splitPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return { std::string("."), path };
    return { slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1) };
}

// A file, the same however it is named.
struct Identity
{
    dev_t device = 0;
    ino_t node = 0;
    bool operator==(const Identity& other) const { return device == other.device && node == other.node; }
};

Identity identityOf(const struct stat& info) { return { info.st_dev, info.st_ino }; }

// The folder itself and every folder that holds it, up to the root, as the system reaches them.
std::vector<Identity> foldersHolding(int folder)
{
    std::vector<Identity> chain;
    int current = ::openat(folder, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (int depth = 0; current >= 0 && depth < kMostDepth; ++depth) {
        struct stat info;
        if (::fstat(current, &info) != 0)
            break;
        // The root's ".." is the root itself.
        if (!chain.empty() && chain.back() == identityOf(info))
            break;
        chain.push_back(identityOf(info));
        const int up = ::openat(current, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(current);
        current = up;
    }
    if (current >= 0)
        ::close(current);
    return chain;
}

// Where the file at path is, its links followed: its folder's identity and its name there. False when
// even its folder cannot be reached.
bool placeOf(const std::string& path, Identity& folder, std::string& name)
{
    LinkEnd end;
    const int error = reachLinkEnd(path, end);
    struct stat info;
    const bool reached = error == 0 && ::fstat(end.folder, &info) == 0;
    if (end.folder >= 0)
        ::close(end.folder);
    if (!reached)
        return false;
    folder = identityOf(info);
    name = end.name;
    return true;
}

// Whether path's file is the entry (named name in the folder of identity folder, the file entry when
// it exists): by its place, or as the same file under another name.
bool isEntry(const std::string& path, const Identity& folder, const std::string& name, const struct stat* entry)
{
    if (path.empty())
        return false;
    Identity place;
    std::string placeName;
    if (placeOf(path, place, placeName) && place == folder && placeName == name)
        return true;
    struct stat info;
    return entry && S_ISREG(entry->st_mode) && ::stat(path.c_str(), &info) == 0
        && identityOf(info) == identityOf(*entry);
}

bool beginsAsDatabase(int folder, const std::string& name)
{
    static const std::string header("SQLite format 3", 16); // with its closing zero byte
    std::string head;
    return readHeadAt(folder, name.c_str(), header.size(), head) == OpenResult::Opened && head == header;
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether a file in the folder tree under folder (links not followed) is the file of identity file.
bool holdsAnotherName(int folder, const Identity& file, int depth)
{
    if (depth > kMostDepth)
        return false;
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return false;
    DIR* entries = ::fdopendir(listed);
    if (!entries) {
        ::close(listed);
        return false;
    }
    bool found = false;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat info;
        if (::fstatat(listed, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(info.st_mode) && identityOf(info) == file) {
            found = true;
            break;
        }
        if (S_ISDIR(info.st_mode) && info.st_dev == file.device) {
            const int inner = ::openat(listed, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner >= 0) {
                found = holdsAnotherName(inner, file, depth + 1);
                ::close(inner);
                if (found)
                    break;
            }
        }
    }
    ::closedir(entries);
    return found;
}

std::mutex& programFilesLock()
{
    static std::mutex lock;
    return lock;
}

ProgramFiles& programFilesSlot()
{
    static ProgramFiles files;
    return files;
}

} // namespace

int reachLinkEnd(const std::string& path, LinkEnd& end)
{
    end = LinkEnd();
    auto [folder, name] = splitPath(path);
    end.folderAsWritten = folder;
    end.folder = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (end.folder < 0) {
        end.byFolder = true;
        return errno;
    }
    for (int links = 0;; ++links) {
        if (name.empty())
            return EISDIR;
        struct stat info;
        if (::fstatat(end.folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(info.st_mode)) {
            end.name = name;
            return 0;
        }
        if (links == kMostLinks)
            return ELOOP;
        // The link leads from the folder that holds it, as the system reached that folder.
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlinkat(end.folder, name.c_str(), target.data(), target.size());
        if (length < 0)
            return errno;
        if (size_t(length) >= target.size())
            return ENAMETOOLONG;
        target.resize(size_t(length));
        auto [linkFolder, linkName] = splitPath(target);
        const int next = ::openat(end.folder, linkFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int error = errno;
        ::close(end.folder);
        end.folder = next;
        if (next < 0) {
            end.byFolder = true;
            return error;
        }
        end.folderAsWritten = linkFolder;
        name = linkName;
    }
}

ProgramFile programFileAt(int folder, const std::string& name, const ProgramFiles& own)
{
    struct stat here;
    if (::fstat(folder, &here) != 0)
        return ProgramFile::None;
    const Identity place = identityOf(here);
    struct stat entry;
    const bool stands = ::fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
    const struct stat* standing = stands ? &entry : nullptr;

    // The databases and their journals, by their place or as the same file.
    for (const std::string& database : own.databases) {
        if (database.empty())
            continue;
        if (isEntry(database, place, name, standing))
            return ProgramFile::Database;
        for (const char* suffix : kJournalSuffixes)
            if (isEntry(database + suffix, place, name, standing))
                return ProgramFile::Database;
    }
    // Any database, and the journal beside one: a file the program may have made (a backup copy, a
    // database of another year) that no print or log line may replace or go into.
    if (stands && S_ISREG(entry.st_mode) && beginsAsDatabase(folder, name))
        return ProgramFile::Database;
    for (const char* suffix : kJournalSuffixes)
        if (endsWith(name, suffix)
            && beginsAsDatabase(folder, name.substr(0, name.size() - std::string(suffix).size())))
            return ProgramFile::Database;

    for (const std::string& file : own.files)
        if (isEntry(file, place, name, standing))
            return ProgramFile::Other;

    // Everything in the program's folders, at any depth, made yet or not.
    const std::vector<Identity> holding = foldersHolding(folder);
    for (const std::string& ownFolder : own.folders) {
        struct stat info;
        if (ownFolder.empty() || ::stat(ownFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            continue;
        for (const Identity& holder : holding)
            if (holder == identityOf(info))
                return ProgramFile::Other;
    }

    // Another name of a file in those folders: the same file, which a write in place would change.
    if (stands && S_ISREG(entry.st_mode) && entry.st_nlink > 1) {
        for (const std::string& ownFolder : own.folders) {
            const int opened = ownFolder.empty() ? -1 : ::open(ownFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (opened < 0)
                continue;
            const bool found = holdsAnotherName(opened, identityOf(entry), 0);
            ::close(opened);
            if (found)
                return ProgramFile::Other;
        }
    }
    return ProgramFile::None;
}

ProgramFile programFileOf(const std::string& path, const ProgramFiles& own)
{
    LinkEnd end;
    const int error = reachLinkEnd(path, end);
    const ProgramFile judged = error == 0 ? programFileAt(end.folder, end.name, own) : ProgramFile::None;
    if (end.folder >= 0)
        ::close(end.folder);
    return judged;
}

ProgramFiles besides(const ProgramFiles& own, const std::string& folder)
{
    // By the names the program gives its folders: every other folder still counts, also one that
    // folder leads to.
    const auto holds = [&folder](const std::string& ownFolder) {
        std::string base = ownFolder;
        while (base.size() > 1 && base.back() == '/')
            base.pop_back();
        return !base.empty() && (folder == base || folder.compare(0, base.size() + 1, base + "/") == 0);
    };
    ProgramFiles others = own;
    others.folders.clear();
    for (const std::string& ownFolder : own.folders)
        if (!holds(ownFolder))
            others.folders.push_back(ownFolder);
    return others;
}

namespace {

// The judgement of removableCopy on the entry name of the folder at (a folder handle).
bool removableAt(int at, const std::string& name, const std::string& folder, const ProgramFiles& own, bool otherEntries)
{
    struct stat entry;
    struct stat copies;
    if (name.empty() || name == "." || name == ".." || folder.empty()
        || ::fstatat(at, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 || ::stat(folder.c_str(), &copies) != 0
        || !S_ISDIR(copies.st_mode))
        return false;
    if (S_ISDIR(entry.st_mode) || (!S_ISREG(entry.st_mode) && !otherEntries)
        || (S_ISREG(entry.st_mode) && entry.st_nlink != 1))
        return false;
    bool inside = false;
    for (const Identity& holder : foldersHolding(at))
        inside = inside || holder == identityOf(copies);
    if (!inside)
        return false;
    return programFileAt(at, name, besides(own, folder)) == ProgramFile::None;
}

} // namespace

bool removableCopy(const std::string& path, const std::string& folder, const ProgramFiles& own, bool otherEntries)
{
    const auto [holder, name] = splitPath(path);
    const int at = ::open(holder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (at < 0)
        return false;
    const bool removable = removableAt(at, name, folder, own, otherEntries);
    ::close(at);
    return removable;
}

int removeCopy(const std::string& path, const std::string& folder, const ProgramFiles& own, bool otherEntries)
{
    const auto [holder, name] = splitPath(path);
    const int at = ::open(holder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (at < 0)
        return errno;
    // The entry judged is the one deleted: the folder is held, not named again.
    int result = EPERM;
    if (removableAt(at, name, folder, own, otherEntries))
        result = ::unlinkat(at, name.c_str(), 0) == 0 ? 0 : errno;
    ::close(at);
    return result;
}

void setProgramFiles(ProgramFiles files)
{
    const std::lock_guard<std::mutex> hold(programFilesLock());
    programFilesSlot() = std::move(files);
}

void addProgramDatabase(const std::string& path)
{
    const std::lock_guard<std::mutex> hold(programFilesLock());
    std::vector<std::string>& databases = programFilesSlot().databases;
    for (const std::string& known : databases)
        if (known == path)
            return;
    databases.push_back(path);
}

ProgramFiles programFiles()
{
    const std::lock_guard<std::mutex> hold(programFilesLock());
    return programFilesSlot();
}

} // namespace platform::win
