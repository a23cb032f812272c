#include "instanceguard.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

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
    if (m_lock && m_takings > 0)
        m_lock->unlock();
}

QString InstanceGuard::lockFilePath() const { return QDir(m_folder).filePath(m_name + QStringLiteral(".lock")); }

QString InstanceGuard::socketPath() const { return QDir(m_folder).filePath(m_name + QStringLiteral(".sock")); }

bool InstanceGuard::create()
{
    if (m_takings > 0)
        return true;
    QDir().mkpath(m_folder);
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    m_lock->setStaleLockTime(0); // only a lock whose process has ended is stale
    if (!m_lock->tryLock(0)) {
        m_failed = m_lock->error() != QLockFile::LockFailedError;
        return false;
    }
    m_failed = false;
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
        m_lock->unlock();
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
