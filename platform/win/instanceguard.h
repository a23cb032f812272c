#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;

namespace platform::win {

// A named, system-wide single-instance lock (per user) and a hand-over channel to the copy that holds
// it. The lock behaves like an owned mutex: the owner may take it again, and it is freed when every
// taking has been released or the process ends. The owning copy listens on a local socket beside the
// lock so that a later copy can ask it to bring its main window to the front.
class InstanceGuard
{
public:
    // folder: where the lock and its socket live; empty means the per-user runtime folder.
    explicit InstanceGuard(const QString& name, const QString& folder = QString());
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    // Takes the lock as its initial owner when no other copy holds it. Returns true when this copy
    // owns it; false means another copy holds it (or the lock could not be made at all).
    bool create();
    bool ownsLock() const { return m_takings > 0; }
    // True when the lock could not be made at all (no folder, no rights): only the hand-over can then
    // tell whether another copy runs.
    bool failed() const { return m_failed; }
    // Takes the lock once more; false when this copy does not own it.
    bool wait();
    // Drops one taking; the lock is freed when none remains.
    void release();

    // Sends the captions to the copy that holds the lock and returns true when it brought a window
    // with one of them to the front. False when no copy answers within timeoutMs.
    bool askRunningCopyToRaise(const QStringList& captions, int timeoutMs = 1000) const;

    // Called in the owning copy with the captions a later copy asks for; returns true when a window
    // was brought to the front. Installed by the window layer.
    using RaiseHandler = std::function<bool(const QStringList& captions)>;
    static void setRaiseHandler(RaiseHandler handler);

    QString lockFilePath() const;
    QString socketPath() const;

private:
    void listen();

    QString m_name;
    QString m_folder;
    int m_lockFd = -1; // the open lock file while this copy holds its lock
    std::unique_ptr<QLocalServer> m_server;
    int m_takings = 0;
    bool m_failed = false;
};

} // namespace platform::win
