// Giving back what a connection keeps in memory of its files: sqlite3_db_release_memory for the
// caches, and a change of each file's mapping size, which lets go of the mapped pages.
#include "platform/db/readmemory.h"

#include "platform/db/connection_p.h"

#include <sqlite3.h>

namespace db {

namespace {

// Runs a pragma of the connection and gives its first value; the connection's read transaction, if
// one is open, stays open.
qint64 pragmaValue(sqlite3* handle, const QByteArray& sql)
{
    sqlite3_stmt* stmt = nullptr;
    qint64 value = 0;
    if (sqlite3_prepare_v2(handle, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

// The schemas of the databases open on the connection (main and each attached one).
QStringList schemasOf(sqlite3* handle)
{
    QStringList schemas;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA database_list", -1, &stmt, nullptr) == SQLITE_OK)
        while (sqlite3_step(stmt) == SQLITE_ROW)
            schemas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
    sqlite3_finalize(stmt);
    schemas.removeAll(QStringLiteral("temp"));
    return schemas;
}

QByteArray schemaPragma(const QString& schema, const char* pragma)
{
    // A schema name is a plain identifier (attach refuses any other); quoted all the same.
    QString quoted = schema;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return QStringLiteral("PRAGMA \"%1\".%2").arg(quoted, QLatin1String(pragma)).toUtf8();
}

// Sets a mapping's size that differs from the one it has: the engine then lets go of the mapped
// pages; setting it back maps the file again only as later reads need it.
void unmapFile(sqlite3* handle, const QString& schema)
{
    const QByteArray pragma = schemaPragma(schema, "mmap_size");
    const qint64 size = pragmaValue(handle, pragma);
    if (size <= 0)
        return;
    pragmaValue(handle, pragma + "=0");
    pragmaValue(handle, pragma + '=' + QByteArray::number(size));
}

} // namespace

void releaseReadMemory(Database& database)
{
    if (!database.isOpen())
        return;
    sqlite3* db = database.handle();
    sqlite3_db_release_memory(db);
    for (const QString& schema : schemasOf(db))
        unmapFile(db, schema);
}

void writeOutChanges(Database& database)
{
    if (!database.isOpen())
        return;
    sqlite3* db = database.handle();
    // The engine writes the journal (synced) before a changed page goes to its file. A file that
    // another connection reads cannot be written now: BUSY leaves its pages to the commit.
    const int rc = sqlite3_db_cacheflush(db);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        throw DbError(QStringLiteral("Cannot write the changes: ") + failureText(db, rc), rc);
}

void syncToDisk(Database& database)
{
    if (!database.isOpen())
        return;
    sqlite3* db = database.handle();
    sqlite3_file* file = nullptr;
    const QByteArray schema = database.schema().toUtf8();
    if (sqlite3_file_control(db, schema.constData(), SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods)
        return; // a database without a file
    const int synced = file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
    if (synced != SQLITE_OK)
        throw DbError(QStringLiteral("Cannot write the changes: ") + failureText(nullptr, synced), synced);
}

OneTimeRead::OneTimeRead(Database& database)
    : m_database(database)
{
    if (!database.isOpen())
        return;
    sqlite3* db = database.handle();
    releaseReadMemory(database);
    const QByteArray cache = schemaPragma(database.schema(), "cache_size");
    const QByteArray mmap = schemaPragma(database.schema(), "mmap_size");
    m_cacheSize = pragmaValue(db, cache);
    m_mmapSize = pragmaValue(db, mmap);
    pragmaValue(db, cache + "=-2048");
    pragmaValue(db, mmap + "=0");
}

OneTimeRead::~OneTimeRead()
{
    if (!m_database.isOpen())
        return;
    sqlite3* db = m_database.handle();
    const QByteArray cache = schemaPragma(m_database.schema(), "cache_size");
    const QByteArray mmap = schemaPragma(m_database.schema(), "mmap_size");
    pragmaValue(db, cache + '=' + QByteArray::number(m_cacheSize));
    pragmaValue(db, mmap + '=' + QByteArray::number(m_mmapSize));
    sqlite3_db_release_memory(db);
}

} // namespace db
