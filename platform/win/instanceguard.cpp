#include "instanceguard.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#include <cerrno>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::win {

namespace {
InstanceGuard::RaiseHandler& raiseHandler()
{
    static InstanceGuard::RaiseHandler handler;
    return handler;
}

QString runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

QString userName()
{
    const uid_t uid = ::geteuid();
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    const QString fromEnvironment = qEnvironmentVariable("USER");
    return fromEnvironment.isEmpty() ? QString::number(uid) : fromEnvironment;
}

// The open file when it is a regular file; else it is closed, and -1 (as for a file not opened).
int regularFileOnly(int fd)
{
    if (fd < 0)
        return -1;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int openLockFile(const QByteArray& path, bool shared)
{
    // Never through a link, and never waiting on what is no file (a pipe at the name).
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    // The lock file of a shared installation is made for every user the folder lets in (the umask
    // decides); a user who may only read it still takes the lock, and writes no name into it.
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | kFlags, shared ? 0666 : 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(path.constData(), O_RDONLY | kFlags);
    return regularFileOnly(fd);
}

// The byte of a held file that the lock takes: far beyond the bytes that the database engine locks
// (a gigabyte into the file), so that the two locks never meet, also where a network file system
// keeps such locks for every machine. A lock of the open file (not of the process): the engine's own
// locks of the same file are not touched by it, and the system frees it when the process ends.
constexpr off_t kHeldByte = off_t(1) << 62;

enum class HeldLock { Taken, HeldByAnother, NotTaken };

// The holder's record kept in the held file's own lock table, where every name of the file reaches
// it (a hard link in another folder finds no record beside it): a read lock of one byte at
// kPidBase + the holder's process number, and for each byte of the record text one at
// kRecordBase + pid * kRecordStride + its index * 256 + its value. The locks go with the file's lock
// when the holder ends, however it ends. A record byte is never 0, so that two of them never touch
// and merge.
constexpr off_t kPidBase = off_t(1) << 60;
constexpr off_t kPidSpan = off_t(1) << 32;
constexpr off_t kRecordBase = off_t(1) << 61;
constexpr int kRecordBytes = 4096;
constexpr off_t kRecordStride = off_t(kRecordBytes) * 256;

bool lockByte(int fd, off_t at)
{
    struct flock lock = {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = at;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// The start of a lock of another open file that meets a write lock of the range; -1 when none does.
off_t lockedByAnother(int fd, off_t start, off_t length)
{
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    if (::fcntl(fd, F_OFD_GETLK, &lock) != 0 || lock.l_type == F_UNLCK)
        return -1;
    return lock.l_start;
}

void keepRecordInLocks(int fd, const QByteArray& text)
{
    const qint64 pid = ::getpid();
    if (pid <= 0 || pid >= kPidSpan)
        return;
    const off_t base = kRecordBase + off_t(pid) * kRecordStride;
    for (int i = 0; i < text.size() && i < kRecordBytes; ++i) {
        const auto byte = static_cast<unsigned char>(text.at(i));
        if (byte == 0 || !lockByte(fd, base + off_t(i) * 256 + byte))
            return;
    }
    // The process number last: a reader that finds it finds the whole record.
    lockByte(fd, kPidBase + off_t(pid));
}

QByteArray recordInLocks(int fd)
{
    const off_t pidAt = lockedByAnother(fd, kPidBase, kPidSpan);
    if (pidAt < kPidBase)
        return QByteArray();
    const off_t base = kRecordBase + (pidAt - kPidBase) * kRecordStride;
    QByteArray text;
    for (int i = 0; i < kRecordBytes; ++i) {
        const off_t slot = base + off_t(i) * 256;
        const off_t at = lockedByAnother(fd, slot, 256);
        if (at <= slot || at >= slot + 256)
            break;
        text.append(char(at - slot));
    }
    // The text starts with the process number the lock names, or it is not the holder's.
    return text.startsWith(QByteArray::number(qint64(pidAt - kPidBase)) + '\n') ? text : QByteArray();
}

// Opens the file behind the name, links followed (the file itself is what is held), never waiting on
// what is no file; -1 when there is no regular file to hold.
int openHeldFile(const QByteArray& path, bool& writable)
{
    constexpr int kFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    writable = true;
    int fd = ::open(path.constData(), O_RDWR | kFlags);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        writable = false;
        fd = ::open(path.constData(), O_RDONLY | kFlags);
    }
    return regularFileOnly(fd);
}

HeldLock lockHeldFile(int fd, bool writable)
{
    struct flock lock = {};
    // A copy that may only read the file shares it with others that only read; one that writes it
    // shares it with none.
    lock.l_type = writable ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kHeldByte;
    lock.l_len = 1;
    int result;
    do
        result = ::fcntl(fd, F_OFD_SETLK, &lock);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return HeldLock::Taken;
    return errno == EAGAIN || errno == EACCES ? HeldLock::HeldByAnother : HeldLock::NotTaken;
}
} // namespace

InstanceGuard::InstanceGuard(const QString& name, const QString& folder, const QString& heldFile)
    : m_name(name)
    , m_folder(folder.isEmpty() ? runtimeFolder() : folder)
    , m_inRuntimeFolder(folder.isEmpty())
    , m_heldFile(heldFile)
{
}

InstanceGuard::~InstanceGuard()
{
    if (m_server)
        m_server->close();
    if (m_heldFd >= 0)
        ::close(m_heldFd);
    for (const int fd : m_moreHeldFds)
        ::close(fd);
    for (const int fd : m_heldRecordFds)
        ::close(fd);
    if (m_holderFd >= 0)
        ::close(m_holderFd);
    if (m_lockFd >= 0)
        ::close(m_lockFd); // frees the lock
}

QString InstanceGuard::lockFilePath() const { return QDir(m_folder).filePath(m_name + QStringLiteral(".lock")); }

QString InstanceGuard::socketPath() const
{
    // One socket per installation, in this session's own folder: a copy of another session, user or
    // machine never answers on it. It is named after the installation's own folder where one is set,
    // not after the lock's: an installation whose database (or its folder) is a link into another
    // shares that one's lock, and a copy of it is never the one to bring this installation's window
    // forward.
    const QString named = m_installation.isEmpty() ? m_folder : m_installation;
    if (m_inRuntimeFolder && m_installation.isEmpty())
        return QDir(m_folder).filePath(m_name + QStringLiteral(".sock"));
    const QString folder = QFileInfo(named).canonicalFilePath();
    const QByteArray key = QCryptographicHash::hash(
        QFile::encodeName(folder.isEmpty() ? QFileInfo(named).absoluteFilePath() : folder), QCryptographicHash::Sha1)
                               .toHex()
                               .left(16);
    return QDir(runtimeFolder()).filePath(m_name + u'-' + QString::fromLatin1(key) + QStringLiteral(".sock"));
}

QString InstanceGuard::holderFilePath() const { return QDir(m_folder).filePath(m_name + QStringLiteral(".holder")); }

bool InstanceGuard::create()
{
    if (m_takings > 0)
        return true;
    if (m_inRuntimeFolder)
        QDir().mkpath(m_folder);
    // An advisory lock on the file: the system frees it when the process ends however it ends, so
    // a copy that crashed leaves nothing to clean up; its record is replaced by the next.
    const int fd = openLockFile(QFile::encodeName(lockFilePath()), !m_inRuntimeFolder);
    if (fd < 0) {
        m_failed = true;
        return false;
    }
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        m_failed = errno != EWOULDBLOCK;
        if (!m_failed)
            m_holder = readHolder(QFile::encodeName(holderFilePath()));
        ::close(fd);
        return false;
    }
    // The held file by its own identity: a copy that reaches it by another name (a hard link in
    // another installation's folder) holds it as well. That copy's name is in its own lock file,
    // which this one cannot find.
    int heldFd = -1;
    if (!m_heldFile.isEmpty()) {
        bool writable = false;
        heldFd = openHeldFile(QFile::encodeName(m_heldFile), writable);
        const HeldLock held = heldFd >= 0 ? lockHeldFile(heldFd, writable) : HeldLock::NotTaken;
        if (held == HeldLock::HeldByAnother) {
            m_holder = heldFileHolder(heldFd, m_heldFile);
            ::close(heldFd);
            ::close(fd);
            m_failed = false;
            return false;
        }
        if (held == HeldLock::NotTaken && heldFd >= 0) {
            ::close(heldFd);
            heldFd = -1;
        }
    }
    m_failed = false;
    m_holder.reset();
    m_lockFd = fd;
    m_heldFd = heldFd;
    m_takings = 1;
    writeHolder();
    listen();
    return true;
}

QString InstanceGuard::heldFileHolderPath(const QString& heldFile) const
{
    // The record beside the file itself, links resolved: the one that the installation owning the file
    // writes as the holder of its own lock (its lock lives in its database's folder), so that a copy of
    // another installation that holds the file names itself where that installation looks, and the
    // reverse. A hard link in another folder leads elsewhere, and finds no record.
    const QString file = QFileInfo(heldFile).canonicalFilePath();
    if (file.isEmpty())
        return QString();
    return QDir(QFileInfo(file).absolutePath()).filePath(m_name + QStringLiteral(".holder"));
}

void InstanceGuard::writeHolder()
{
    m_holderFd = writeRecord(holderFilePath(), m_inRuntimeFolder ? 0600 : 0644);
    if (m_heldFd >= 0) {
        keepRecordInLocks(m_heldFd, recordText());
        writeHeldFileRecord(m_heldFile);
    }
}

QByteArray InstanceGuard::recordText() const
{
    QByteArray text = QByteArray::number(qint64(::getpid())) + '\n' + userName().toUtf8() + '\n'
        + QSysInfo::machineHostName().toUtf8() + '\n';
    if (!m_installation.isEmpty())
        text += QFile::encodeName(m_installation) + '\n';
    return text;
}

void InstanceGuard::writeHeldFileRecord(const QString& heldFile)
{
    const QString path = heldFileHolderPath(heldFile);
    if (path.isEmpty())
        return;
    // Written once where it is the lock's own record as well.
    if (m_holderFd >= 0 && QFileInfo(path).absoluteFilePath() == QFileInfo(holderFilePath()).absoluteFilePath())
        return;
    for (const QString& written : m_heldRecordPaths)
        if (written == path)
            return;
    const int fd = writeRecord(path, 0644);
    if (fd < 0)
        return;
    m_heldRecordFds.push_back(fd);
    m_heldRecordPaths << path;
}

int InstanceGuard::writeRecord(const QString& at, int mode) const
{
    // The record is a new file written beside the old one and renamed over it: a record that a copy
    // which ended left behind (another user's, that this one may not write) is replaced whole, never
    // kept. The new file is held by a read lock of its open file for as long as this copy holds the
    // lock, so that a reader tells the record of a live holder from one left behind. Where the folder
    // takes no new file, no record is written and the left one, held by nobody, names nobody.
    const QByteArray text = recordText();
    // A link at the record's name is replaced by the rename, never followed.
    const QByteArray path = QFile::encodeName(at);
    QByteArray written = path + ".XXXXXX";
    const int fd = ::mkostemp(written.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct flock lock = {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    bool ok = ::fchmod(fd, mode_t(mode)) == 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0
        && ::pwrite(fd, text.constData(), size_t(text.size()), 0) == ssize_t(text.size());
    ok = ok && ::rename(written.constData(), path.constData()) == 0;
    if (!ok) {
        ::unlink(written.constData());
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<InstanceGuard::Holder> InstanceGuard::readHeldFileHolder(const QString& heldFile) const
{
    const QString path = heldFileHolderPath(heldFile);
    return path.isEmpty() ? std::nullopt : readHolder(QFile::encodeName(path));
}

std::optional<InstanceGuard::Holder> InstanceGuard::heldFileHolder(int fd, const QString& heldFile) const
{
    // The record in the file's locks first, which every name of the file reaches; then the one
    // beside the file, which a holder that keeps none there may have written (waiting for it a
    // moment, as for a holder that has just taken the file); then the locks once more.
    if (auto holder = parseRecord(recordInLocks(fd)))
        return holder;
    if (auto holder = readHeldFileHolder(heldFile))
        return holder;
    return parseRecord(recordInLocks(fd));
}

std::optional<InstanceGuard::Holder> InstanceGuard::parseRecord(const QByteArray& text)
{
    const QList<QByteArray> lines = text.split('\n');
    bool ok = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&ok);
    if (!ok || pid <= 0)
        return std::nullopt;
    return Holder { QString::fromUtf8(lines.value(1)).trimmed(), QString::fromUtf8(lines.value(2)).trimmed(), pid,
        QFile::decodeName(lines.value(3)) };
}

std::optional<InstanceGuard::Holder> InstanceGuard::readHolder(const QByteArray& path)
{
    // The owner writes its record right after it takes the lock: a copy that comes in between finds
    // none, or the record of a copy that ended, held by nobody, for a moment.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (attempt > 0)
            QThread::msleep(25);
        const int fd = regularFileOnly(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        if (fd < 0)
            continue;
        // Held when a live copy keeps a read lock on it: a write lock would meet that.
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
        char buffer[1024];
        const ssize_t n = held ? ::pread(fd, buffer, sizeof buffer, 0) : 0;
        ::close(fd);
        if (n <= 0)
            continue;
        if (auto holder = parseRecord(QByteArray(buffer, int(n))))
            return holder;
    }
    return std::nullopt;
}

bool InstanceGuard::wait()
{
    if (m_takings <= 0)
        return false;
    ++m_takings;
    return true;
}

void InstanceGuard::release()
{
    if (m_takings <= 0)
        return;
    if (--m_takings == 0) {
        if (m_server) {
            m_server->close();
            m_server.reset();
        }
        if (m_heldFd >= 0)
            ::close(m_heldFd);
        m_heldFd = -1;
        for (const int fd : m_moreHeldFds)
            ::close(fd);
        m_moreHeldFds.clear();
        // The records, held by nobody now, name nobody; they stay for the next holder to replace.
        for (const int fd : m_heldRecordFds)
            ::close(fd);
        m_heldRecordFds.clear();
        m_heldRecordPaths.clear();
        if (m_holderFd >= 0)
            ::close(m_holderFd);
        m_holderFd = -1;
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

bool InstanceGuard::holdFile(const QString& path)
{
    if (m_takings <= 0 || path.isEmpty())
        return true;
    bool writable = false;
    const int fd = openHeldFile(QFile::encodeName(path), writable);
    if (fd < 0)
        return true;
    // A file this copy holds already (the installation's own database under another name): a second
    // lock of it would meet the first.
    struct stat file;
    if (::fstat(fd, &file) == 0) {
        std::vector<int> held = m_moreHeldFds;
        if (m_heldFd >= 0)
            held.push_back(m_heldFd);
        for (const int heldFd : held) {
            struct stat other;
            if (::fstat(heldFd, &other) == 0 && other.st_dev == file.st_dev && other.st_ino == file.st_ino) {
                ::close(fd);
                return true;
            }
        }
    }
    switch (lockHeldFile(fd, writable)) {
    case HeldLock::Taken:
        m_moreHeldFds.push_back(fd);
        keepRecordInLocks(fd, recordText());
        writeHeldFileRecord(path);
        return true;
    case HeldLock::HeldByAnother:
        m_holder = heldFileHolder(fd, path);
        ::close(fd);
        return false;
    case HeldLock::NotTaken:
        break;
    }
    ::close(fd);
    return true;
}

void InstanceGuard::listen()
{
    // Only the owner of the lock listens, so a socket left behind by a copy that crashed is ours to
    // remove.
    QLocalServer::removeServer(socketPath());
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        m_server.reset();
        return;
    }
    QLocalServer* server = m_server.get();
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                QDataStream in(socket);
                in.startTransaction();
                QStringList captions;
                in >> captions;
                if (!in.commitTransaction())
                    return; // wait for the rest of the request
                const auto& handler = raiseHandler();
                const bool raised = handler && handler(captions);
                socket->write(raised ? "1" : "0");
                socket->flush();
                socket->disconnectFromServer();
            });
        }
    });
}

InstanceGuard::HandOver InstanceGuard::askRunningCopyToRaise(const QStringList& captions, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMs))
        return HandOver::NoAnswer;
    QByteArray request;
    {
        QDataStream out(&request, QIODevice::WriteOnly);
        out << captions;
    }
    socket.write(request);
    if (!socket.waitForBytesWritten(timeoutMs))
        return HandOver::NoAnswer;
    if (!socket.waitForReadyRead(timeoutMs))
        return HandOver::NoAnswer;
    return socket.read(1) == "1" ? HandOver::Raised : HandOver::Answered;
}

void InstanceGuard::setRaiseHandler(RaiseHandler handler) { raiseHandler() = std::move(handler); }

} // namespace platform::win
