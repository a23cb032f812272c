#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLocalServer;

namespace platform::win {

// A named single-instance lock and a hand-over channel to the copy that holds it. The lock behaves
// like an owned mutex: the owner may take it again, and it is freed when every taking has been
// released or the process ends, however it ends (the system frees it). The lock is a file in a folder
// that every copy of one installation shares, so that a copy of another session, user or machine on a
// shared folder finds it held too; its owner writes who it is (user, machine, process) into a record
// beside it for a later copy to tell, and a record that no live owner holds names nobody. The owning copy listens on a
// local socket in the session's runtime folder so that a later copy of the same session can ask it to bring its main
// window to the front. The lock may hold a file of the installation as well (its main database): a lock on that file
// itself, which every name of it shares (a hard link in another folder, a link), so that two copies
// that reach one file by different names never run side by side.
class InstanceGuard
{
public:
    // Who holds the lock, as its owner wrote it; empty texts and pid 0 when it wrote nothing (yet).
    struct Holder
    {
        QString user;
        QString host;
        qint64 pid = 0;
        QString installation; // the folder of the holder's installation; empty when it wrote none
    };

    // folder: where the lock file lives (an installation's folder; it must exist); empty means the
    // per-user runtime folder, which is made when missing. The socket always lives in the runtime
    // folder, named after the installation (setInstallation) or else the lock's folder, so that copies
    // of different installations do not meet, also where they share one lock.
    // heldFile: a file that the lock holds too, by its own identity (empty: none); a file that is not
    // there or cannot be opened holds nothing, and the lock file alone guards.
    explicit InstanceGuard(const QString& name, const QString& folder = QString(), const QString& heldFile = QString());
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    // Takes the lock as its initial owner when no other copy holds it. Returns true when this copy
    // owns it; false means another copy holds it (holder() then tells who) or the lock could not be
    // made at all (failed()). A held file that another copy holds (under whatever name) refuses the
    // lock as well; holder() then names that copy by the record it keeps in the file's locks, which
    // every name of the file reaches (a link, a hard link in another folder), or else by the record
    // beside the file.
    bool create();
    // The folder of this copy's installation, written into its records for a later copy to tell
    // whether the holder is a copy of its own installation or of another, and naming the socket on
    // which a copy of the same installation asks it to raise its window. Before create().
    void setInstallation(const QString& folder) { m_installation = folder; }
    bool ownsLock() const { return m_takings > 0; }
    // True when the lock could not be made at all (no folder, no rights, something other than a
    // regular file at its name): only the hand-over can then tell whether another copy runs.
    bool failed() const { return m_failed; }
    // Who held the lock when create() last found it held, or who holds the file that create() or
    // holdFile() last found held (as the record beside that file names it).
    const std::optional<Holder>& holder() const { return m_holder; }
    // Takes the lock once more; false when this copy does not own it.
    bool wait();
    // Drops one taking; the lock is freed when none remains.
    void release();
    // Holds one more file by its own identity while this copy owns the lock (a database the settings
    // name outside the installation). False when another copy holds that file, under whatever name;
    // true when it is held now, or when there is no file to hold or this copy owns no lock.
    bool holdFile(const QString& path);

    enum class HandOver {
        NoAnswer, // no copy of this session answered
        Answered, // the copy of this session answered, and had no window to bring to the front
        Raised, // the copy of this session brought a window with one of the captions to the front
    };
    // Sends the captions to the copy of this session that holds the lock and tells what it did.
    HandOver askRunningCopyToRaise(const QStringList& captions, int timeoutMs = 1000) const;

    // Called in the owning copy with the captions a later copy asks for; returns true when a window
    // was brought to the front. Installed by the window layer.
    using RaiseHandler = std::function<bool(const QStringList& captions)>;
    static void setRaiseHandler(RaiseHandler handler);

    QString lockFilePath() const;
    // The record of who holds the lock, beside the lock file.
    QString holderFilePath() const;
    QString socketPath() const;

    // The record of who holds a held file, beside the file its name leads to (links resolved); empty
    // when no file is there.
    QString heldFileHolderPath(const QString& heldFile) const;

private:
    void listen();
    // Writes the lock's record, and the held file's beside that file.
    void writeHolder();
    void writeHeldFileRecord(const QString& heldFile);
    // A new record of this copy at the name (replacing whatever stands there, a link itself and never
    // what it leads to), read-locked and left open; -1 when the folder takes no new file.
    int writeRecord(const QString& at, int mode) const;
    // The text of this copy's record: process, user, machine and installation, a line each.
    QByteArray recordText() const;
    static std::optional<Holder> parseRecord(const QByteArray& text);
    // The holder named in the record at path, when a live copy holds that record; else none.
    static std::optional<Holder> readHolder(const QByteArray& path);
    std::optional<Holder> readHeldFileHolder(const QString& heldFile) const;
    // Who holds the held file open at fd, which another copy holds.
    std::optional<Holder> heldFileHolder(int fd, const QString& heldFile) const;

    QString m_name;
    QString m_folder;
    bool m_inRuntimeFolder = false;
    QString m_heldFile;
    QString m_installation;
    int m_lockFd = -1; // the open lock file while this copy holds its lock
    int m_heldFd = -1; // the open held file while this copy holds its lock
    int m_holderFd = -1; // the record of this copy as the holder, read-locked while it holds the lock
    std::vector<int> m_moreHeldFds; // the files holdFile() holds
    std::vector<int> m_heldRecordFds; // the records beside the held files, read-locked while held
    QStringList m_heldRecordPaths;
    std::unique_ptr<QLocalServer> m_server;
    int m_takings = 0;
    bool m_failed = false;
    std::optional<Holder> m_holder;
};

} // namespace platform::win
