#include "regularfile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace platform::win {

namespace {
// Links followed at most, as the system itself follows them.
constexpr int kMostLinks = 40;

// The real path of an existing file or folder, every link on the way followed by the system; empty
// when nothing is there. loop is set when links go round.
QString realPath(const QString& path, bool& loop)
{
    char real[PATH_MAX];
    if (::realpath(QFile::encodeName(path).constData(), real))
        return QFile::decodeName(real);
    loop = errno == ELOOP;
    return QString();
}

// path taken as it is written (no "." or ".." dropped before the links before them are followed).
QString resolvedPath(const QString& path, int& links)
{
    QString current = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + u'/' + path;
    while (links <= kMostLinks) {
        // Whatever exists is resolved by the system, every link on the way included.
        bool loop = false;
        if (const QString real = realPath(current, loop); !real.isEmpty() || loop)
            return real;
        const qsizetype slash = current.lastIndexOf(u'/');
        const QString name = current.mid(slash + 1);
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            return QDir::cleanPath(current);
        // Missing here: the folder is resolved first, then a link to nothing at its place is followed.
        const QString folder = slash > 0 ? resolvedPath(current.left(slash), links) : QStringLiteral("/");
        if (folder.isEmpty())
            return QString();
        const QString here = folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(QFile::encodeName(here).constData(), target, sizeof target);
        if (length < 0)
            return here;
        const QString next = QFile::decodeName(QByteArray(target, length));
        current = QDir::isAbsolutePath(next) ? next : folder + u'/' + next;
        ++links;
    }
    return QString();
}
} // namespace

PathKind pathKind(const QString& path)
{
    struct stat info;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return PathKind::Missing;
    return S_ISREG(info.st_mode) ? PathKind::RegularFile : PathKind::Other;
}

OpenResult openRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode, FileKind kind)
{
    int fd = -1;
    const OpenResult result
        = openRegularFd(QFile::encodeName(path).constData(), kind, mode.testFlag(QIODevice::WriteOnly), fd);
    if (result != OpenResult::Opened)
        return result;
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return OpenResult::Refused;
    }
    return OpenResult::Opened;
}

OpenResult readRegularFile(const QString& path, FileKind kind, QByteArray& data)
{
    std::string bytes;
    const OpenResult result = readRegularFile(QFile::encodeName(path).constData(), kind, bytes);
    data = QByteArray(bytes.data(), qsizetype(bytes.size()));
    return result;
}

OpenResult checkRegularFile(const QString& path, FileKind kind)
{
    return checkRegularFile(QFile::encodeName(path).constData(), kind);
}

QString resolvedPath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    int links = 0;
    return resolvedPath(path, links);
}

} // namespace platform::win
