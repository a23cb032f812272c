#include "platform/com/registry.h"

#include "platform/win/wholefd.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace com::registry {
namespace {

constexpr const char* kEnvVar = "TAMREL_COM_REGISTRY";

// Key and value names are ASCII; comparing them must not depend on the locale.
constexpr int asciiLower(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(asciiLower(c)); });
    return s;
}

struct CaseLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        const size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            const int ca = asciiLower(static_cast<unsigned char>(a[i]));
            const int cb = asciiLower(static_cast<unsigned char>(b[i]));
            if (ca != cb)
                return ca < cb;
        }
        return a.size() < b.size();
    }
};

using Values = std::map<std::string, std::string, CaseLess>;
using Tree = std::map<std::string, Values, CaseLess>;

// Values are stored on one line; backslash escapes keep line breaks and backslashes.
std::string escape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char n = s[++i];
            out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The tree of the file; empty when the file is missing or cannot be read (result tells which): a
// pipe or a device in its place is never waited on, nor a file larger than a settings file may be.
Tree load(const std::string& file, platform::win::OpenResult& result)
{
    Tree tree;
    std::string text;
    result = platform::win::readRegularFile(file.c_str(), platform::win::FileKind::Settings, text);
    std::istringstream in(text);
    std::string line;
    Values* current = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            current = &tree[line.substr(1, line.size() - 2)];
            continue;
        }
        if (!current)
            continue;
        // The value name never holds "=" unescaped; "@" is the default value.
        auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string name = unescape(line.substr(0, eq));
        if (name == "@")
            name.clear();
        (*current)[name] = unescape(line.substr(eq + 1));
    }
    return tree;
}

// Writes the tree as the whole file; 0, or the system's error number of the failure.
int save(const std::string& file, const Tree& tree)
{
    std::ostringstream out;
    out << "; Component registry of TheTamrel\n";
    for (const auto& [key, values] : tree) {
        out << '[' << key << "]\n";
        for (const auto& [name, value] : values) {
            std::string n = name.empty() ? "@" : escape(name);
            // An "=" in a name would end it early when read back.
            std::string safe;
            for (char c : n)
                safe += c == '=' ? '_' : c;
            out << safe << '=' << escape(value) << '\n';
        }
    }
    // Written whole into the file that was read, where the system's links lead: a full disk or a
    // folder that takes no new file leaves the file as it was and no new file beside it.
    return platform::win::writeWholeFd(file, out.str(), nullptr, platform::win::WholeFd::Owner::Program);
}

// Holds an exclusive lock on a companion file for one read-modify-write.
class FileLock
{
public:
    explicit FileLock(const std::string& file)
    {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
        m_fd = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
        else
            m_error = errno;
    }
    ~FileLock()
    {
        if (m_fd >= 0) {
            ::flock(m_fd, LOCK_UN);
            ::close(m_fd);
        }
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool ok() const { return m_fd >= 0; }
    int error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};

// Object creation reads the registry each time: the parsed file is kept until the file changes
// (a write by this process or another one).
struct ParsedFile
{
    std::mutex mutex;
    std::string file;
    struct timespec time
    {
    };
    off_t size = 0;
    std::shared_ptr<const Tree> tree;
};

ParsedFile& parsedFile()
{
    static ParsedFile parsed;
    return parsed;
}

std::shared_ptr<const Tree> cachedLoad(const std::string& file)
{
    struct stat st
    {
    };
    if (::stat(file.c_str(), &st) != 0)
        return std::make_shared<const Tree>();
    ParsedFile& parsed = parsedFile();
    std::lock_guard lock(parsed.mutex);
    const bool same = parsed.tree && file == parsed.file && st.st_mtim.tv_sec == parsed.time.tv_sec
        && st.st_mtim.tv_nsec == parsed.time.tv_nsec && st.st_size == parsed.size;
    if (!same) {
        platform::win::OpenResult result;
        parsed.tree = std::make_shared<const Tree>(load(file, result));
        parsed.file = file;
        parsed.time = st.st_mtim;
        parsed.size = st.st_size;
    }
    return parsed.tree;
}

void forgetParsedFile()
{
    ParsedFile& parsed = parsedFile();
    std::lock_guard lock(parsed.mutex);
    parsed.tree.reset();
}

std::atomic<unsigned long> g_generation { 0 };
std::atomic<int> g_lastChangeError { 0 };

bool changeFailed(int error)
{
    g_lastChangeError = error ? error : EIO;
    return false;
}

template <class Change> bool modify(Change change)
{
    ++g_generation;
    g_lastChangeError = 0;
    const std::string file = path();
    FileLock lock(file);
    if (!lock.ok())
        return changeFailed(lock.error());
    // A file that could not be read is not written anew from nothing: that would lose what it holds.
    platform::win::OpenResult result;
    Tree tree = load(file, result);
    if (result != platform::win::OpenResult::Opened && result != platform::win::OpenResult::Missing)
        return changeFailed(EIO);
    change(tree);
    forgetParsedFile();
    const int error = save(file, tree);
    ++g_generation;
    return error ? changeFailed(error) : true;
}

bool isBelow(const std::string& key, const std::string& root)
{
    const std::string k = lower(key), r = lower(root);
    return k == r || (k.size() > r.size() && k.compare(0, r.size(), r) == 0 && k[r.size()] == '\\');
}

} // namespace

std::string path()
{
    if (const char* env = std::getenv(kEnvVar); env && *env)
        return env;
    // The folder is made in one step: a literal assigned to a string made before draws a false
    // overlap warning (-Wrestrict) from GCC 12 at -O3.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    const std::string base = xdg && *xdg ? std::string(xdg)
        : home && *home                  ? std::string(home) + "/.config"
                                         : std::string(".");
    return base + "/TheTamrel/registry.ini";
}

platform::win::OpenResult fileState()
{
    return platform::win::checkRegularFile(path().c_str(), platform::win::FileKind::Settings);
}

unsigned long generation() { return g_generation.load(std::memory_order_acquire); }

int lastChangeError() { return g_lastChangeError.load(); }

void countChange()
{
    forgetParsedFile();
    ++g_generation;
}

void setPath(const std::string& file)
{
    ++g_generation;
    if (file.empty())
        ::unsetenv(kEnvVar);
    else
        ::setenv(kEnvVar, file.c_str(), 1);
}

bool setValue(const std::string& key, const std::string& name, const std::string& value)
{
    return modify([&](Tree& tree) { tree[key][name] = value; });
}

bool deleteTree(const std::string& key)
{
    return modify([&](Tree& tree) {
        for (auto it = tree.begin(); it != tree.end();) {
            if (isBelow(it->first, key))
                it = tree.erase(it);
            else
                ++it;
        }
    });
}

Snapshot::Snapshot()
    : m_tree(cachedLoad(path()))
{
}

std::optional<std::string> Snapshot::value(const std::string& key, const std::string& name) const
{
    const Tree& tree = *static_cast<const Tree*>(m_tree.get());
    auto k = tree.find(key);
    if (k == tree.end())
        return std::nullopt;
    auto v = k->second.find(name);
    if (v == k->second.end())
        return std::nullopt;
    return v->second;
}

bool Snapshot::keyExists(const std::string& key) const
{
    return static_cast<const Tree*>(m_tree.get())->count(key) > 0;
}

std::optional<std::string> value(const std::string& key, const std::string& name)
{
    return Snapshot().value(key, name);
}

bool keyExists(const std::string& key) { return Snapshot().keyExists(key); }

} // namespace com::registry
