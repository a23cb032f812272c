// Copies of a database into a new file: a page-by-page backup, and a compacted copy.
#include "platform/db/connection_p.h"
#include "platform/db/database.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

// Creates path as a new empty file, refusing one that exists (atomically, so that two writers
// never share a file); an empty file is an empty database to the engine.
void createEmptyFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw DbError(QFileInfo::exists(path) ? QStringLiteral("Database '%1' already exists.").arg(path)
                                              : QStringLiteral("Cannot create '%1': %2").arg(path, file.errorString()));
}

// The empty regular file a caller made for the copy, judged as it stands (a link is none).
void requireGivenFile(const QString& path)
{
    struct stat given;
    if (::lstat(QFile::encodeName(path).constData(), &given) != 0 || !S_ISREG(given.st_mode) || given.st_size != 0)
        throw DbError(QStringLiteral("Cannot copy into '%1': it is no new empty file.").arg(path));
}

void prepare(const QString& path, Database::NewFile newFile)
{
    if (newFile == Database::NewFile::Make)
        createEmptyFile(path);
    else
        requireGivenFile(path);
}

// What a failed copy made goes: the file it made itself, and the engine's journal beside it.
void removeWithJournal(const QString& path, Database::NewFile newFile)
{
    if (newFile == Database::NewFile::Make)
        QFile::remove(path);
    struct stat journal;
    const QByteArray journalName = QFile::encodeName(path + QStringLiteral("-journal"));
    if (::lstat(journalName.constData(), &journal) == 0 && S_ISREG(journal.st_mode))
        ::unlink(journalName.constData());
}

// Forces a finished file to the disk, so that a copy reported as written survives a power cut.
void syncFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || ::fsync(file.handle()) != 0)
        throw DbError(QStringLiteral("Cannot write '%1' to the disk.").arg(path));
}

} // namespace

void Database::backupTo(const QString& path, NewFile newFile)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    prepare(target, newFile);
    sqlite3* destination = nullptr;
    try {
        int rc = sqlite3_open_v2(
            target.toUtf8().constData(), &destination, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(destination)), rc);
        sqlite3_extended_result_codes(destination, 1);
        // The new file is nobody else's until it is complete, and it is removed when the copy fails:
        // it needs no journal.
        sqlite3_exec(destination, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        sqlite3_backup* backup = sqlite3_backup_init(destination, "main", handle(), m_schema.toUtf8().constData());
        if (!backup)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(destination)), sqlite3_extended_errcode(destination));
        // One step copies every page under one read lock of the source: a single snapshot. A writer
        // of another process that holds the file is waited for, as the busy timeout does for queries.
        for (int waited = 0;; waited += 20) {
            rc = sqlite3_backup_step(backup, -1);
            if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || waited >= 5000)
                break;
            sqlite3_sleep(20);
        }
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) {
            const int code
                = sqlite3_extended_errcode(destination) != SQLITE_OK ? sqlite3_extended_errcode(destination) : rc;
            throw DbError(QString::fromUtf8(sqlite3_errstr(code)), code);
        }
        rc = sqlite3_close(destination);
        destination = nullptr;
        if (rc != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errstr(rc)), rc);
        syncFile(target);
    } catch (...) {
        sqlite3_close_v2(destination);
        removeWithJournal(target, newFile);
        throw;
    }
}

void Database::compactInto(const QString& path, NewFile newFile)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    // VACUUM INTO refuses a file that is not empty; an empty one made here claims the name.
    prepare(target, newFile);
    try {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray sql = QStringLiteral("VACUUM %1 INTO ?").arg(m_schema).toUtf8();
        m_connection->check(sqlite3_prepare_v2(handle(), sql.constData(), -1, &stmt, nullptr));
        const QByteArray file = target.toUtf8();
        sqlite3_bind_text(stmt, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        m_connection->check(rc);
        syncFile(target);
    } catch (...) {
        removeWithJournal(target, newFile);
        throw;
    }
}

} // namespace db
