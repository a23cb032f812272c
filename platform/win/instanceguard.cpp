#include "instanceguard.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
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
} // namespace

InstanceGuard::InstanceGuard(const QString& name, const QString& folder)
    : m_name(name)
    , m_folder(folder.isEmpty() ? runtimeFolder() : folder)
{
}

InstanceGuard::~InstanceGuard()
{
    if (m_server)
        m_server->close();
    if (m_lockFd >= 0)
        ::close(m_lockFd); // frees the lock
}

QString InstanceGuard::lockFilePath() const { return QDir(m_folder).filePath(m_name + QStringLiteral(".lock")); }

QString InstanceGuard::socketPath() const { return QDir(m_folder).filePath(m_name + QStringLiteral(".sock")); }

bool InstanceGuard::create()
{
    if (m_takings > 0)
        return true;
    QDir().mkpath(m_folder);
    // An advisory lock on the file: the system frees it when the process ends however it ends, so
    // a copy that crashed leaves nothing to clean up, and taking it writes nothing to the disk.
    const int fd = ::open(QFile::encodeName(lockFilePath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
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
        ::close(fd);
        return false;
    }
    m_failed = false;
    m_lockFd = fd;
    m_takings = 1;
    listen();
    return true;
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
        ::close(m_lockFd);
        m_lockFd = -1;
    }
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

bool InstanceGuard::askRunningCopyToRaise(const QStringList& captions, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray request;
    {
        QDataStream out(&request, QIODevice::WriteOnly);
        out << captions;
    }
    socket.write(request);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    if (!socket.waitForReadyRead(timeoutMs))
        return false;
    return socket.read(1) == "1";
}

void InstanceGuard::setRaiseHandler(RaiseHandler handler) { raiseHandler() = std::move(handler); }

} // namespace platform::win
