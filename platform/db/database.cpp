// A database on the connection: opening, creating and attaching files, the record sets and
// statements run on it, its tables, transactions and checks. The connection's statements are in
// statements.cpp, the values they read and bind in values.cpp, copies of the file in backup.cpp.
#include "platform/db/database.h"

#include "platform/db/connection_p.h"
#include "platform/db/filecheck.h"
#include "platform/db/jetsql.h"
#include "platform/db/readmemory.h"

#include <QFileInfo>

#include <algorithm>

namespace db {

// The code is the engine's result code, plain or extended: code that tests it for one kind of
// failure masks it with 0xff first, as quickCheckFileProblems does.
DbError::DbError(const QString& description, int code)
    : std::runtime_error(description.toStdString())
    , m_description(description)
    , m_code(code)
{
}

// Several of these may share one connection, told apart by the schema name: "main" for the file
// the connection opened, the attached name for the others.
Database::Database(std::shared_ptr<Connection> connection, QString path, QString schema)
    : m_connection(std::move(connection))
    , m_path(std::move(path))
    , m_schema(std::move(schema))
{
}

namespace {

// Each database of the connection keeps a page cache of its own, of 128 MB: the reads of a whole
// table and a fill of a large working table stay in memory until the commit.
void sizePageCache(Connection& connection, const QString& schema)
{
    // A negative cache_size counts KiB instead of pages: 131072 KiB is 128 MB whatever the page
    // size of the file.
    connection.execRaw(QStringLiteral("PRAGMA %1.cache_size=-131072").arg(schema).toUtf8().constData());
}

// How long a statement waits for another connection's or program's lock.
constexpr int kDefaultBusyTimeoutMs = 5000;

std::shared_ptr<Connection> openConnection(const QString& path, int flags, int busyTimeoutMs)
{
    sqlite3* handle = nullptr;
    const QByteArray file = QFileInfo(path).absoluteFilePath().toUtf8();
    // SQLITE_OPEN_NOMUTEX leaves out the engine's own locking of the handle, so two threads must
    // not use this connection at the same time.
    const int rc = sqlite3_open_v2(file.constData(), &handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // The engine may hand back a handle even when opening fails. The Connection takes it before rc
    // is looked at, because fail() is called on that object.
    auto connection = std::make_shared<Connection>(handle);
    if (rc != SQLITE_OK)
        connection->fail(rc, path);
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, busyTimeoutMs);
    // A rollback journal keeps a transaction over attached databases atomic across all of them.
    connection->execRaw("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; "
                        "PRAGMA temp_store=MEMORY; PRAGMA mmap_size=268435456;");
    sizePageCache(*connection, QStringLiteral("main"));
    // Reading the schema tells a database from any other file.
    connection->execRaw("SELECT count(*) FROM sqlite_master");
    registerFunctions(handle);
    registerStoreFunctions(handle);
    return connection;
}

// Refuses a path longer than the engine opens with its own text (the engine's own says only that it
// cannot open the file), before the engine would try it.
void requireOpenableLength(const QString& path)
{
    if (filePathTooLong(path))
        throw DbError(
            QStringLiteral("The path of the database file is longer than the %1 bytes the engine opens: '%2'.")
                .arg(longestFilePathBytes())
                .arg(path),
            SQLITE_CANTOPEN);
}

// Refuses a path that names nothing, and one that names something other than a regular file (a
// folder, a pipe, a device), each with its own text, and one longer than the engine opens, before the
// engine would open it.
void requireRegularFile(const QString& path)
{
    const QFileInfo file(path);
    // exists() follows links, so a link whose target is gone is reported as not found, too.
    if (path.trimmed().isEmpty() || !file.exists())
        throw DbError(QStringLiteral("Could not find file '%1'.").arg(path));
    if (!file.isFile())
        throw DbError(QStringLiteral("Not a regular file: '%1'.").arg(path));
    requireOpenableLength(path);
}

} // namespace

std::shared_ptr<Database> Database::open(const QString& path, OpenMode mode)
{
    return openWaiting(path, mode, kDefaultBusyTimeoutMs);
}

// Without SQLITE_OPEN_CREATE in the flags the engine makes no file here, even if the path vanishes
// between the check and the opening.
std::shared_ptr<Database> openWaiting(const QString& path, OpenMode mode, int busyTimeoutMs)
{
    requireRegularFile(path);
    auto connection = openConnection(
        path, mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, busyTimeoutMs);
    return std::make_shared<Database>(connection, QFileInfo(path).absoluteFilePath(), QStringLiteral("main"));
}

// The limit comes from the default VFS of the engine. Where none is found, 512 is taken instead,
// which leaves 512 - 8 = 504 bytes for the path.
qsizetype longestFilePathBytes()
{
    // The engine's journal is the file's path with this suffix, within the engine's path limit.
    constexpr qsizetype kJournalSuffix = 8; // "-journal"
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    return (vfs ? vfs->mxPathname : 512) - kJournalSuffix;
}

// Measures UTF-8 bytes, not characters ("é" counts two), and returns the longer of the path as
// given, made absolute, and the path its links lead to.
qsizetype filePathBytes(const QString& path)
{
    const QFileInfo file(path);
    // Where links lead: the engine follows them, and a short link may lead deep.
    QString resolved = file.canonicalFilePath();
    // The canonical path is empty for a file that does not exist yet, which is the case in
    // create(). The links of its folder are resolved then and the file name is added to them.
    if (resolved.isEmpty()) {
        const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
        // When the folder does not exist either, resolved stays empty with size 0, and the
        // absolute path alone decides.
        if (!folder.isEmpty())
            resolved = folder + u'/' + file.fileName();
    }
    return std::max(file.absoluteFilePath().toUtf8().size(), resolved.toUtf8().size());
}

bool filePathTooLong(const QString& path) { return filePathBytes(path) > longestFilePathBytes(); }

std::shared_ptr<Database> Database::create(const QString& path)
{
    // SQLITE_OPEN_CREATE would open an existing file just as it is, so only this check makes
    // create() refuse one.
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("Database '%1' already exists.").arg(path));
    requireOpenableLength(path);
    auto connection = openConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, kDefaultBusyTimeoutMs);
    return std::make_shared<Database>(connection, QFileInfo(path).absoluteFilePath(), QStringLiteral("main"));
}

// The returned Database shares this one's connection, and with it the transaction depth, the
// cached statements and close().
std::shared_ptr<Database> Database::attach(const QString& path, const QString& schemaName)
{
    // The name is written into the SQL text unquoted, here and in later statements that use the
    // schema, so it must be a plain identifier. The path is bound as a value and needs no such
    // rule.
    if (!plainName(schemaName))
        throw DbError(QStringLiteral("Invalid database name '%1'.").arg(schemaName));
    requireRegularFile(path);
    m_connection->execute(QStringLiteral("ATTACH DATABASE ? AS ") + schemaName, { QFileInfo(path).absoluteFilePath() });
    try {
        m_connection->execRaw(
            QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(schemaName).toUtf8().constData());
    } catch (const DbError&) {
        // Without the DETACH, the failed file would stay attached and its schema name would be
        // taken at the next try.
        m_connection->execRaw(QStringLiteral("DETACH DATABASE %1").arg(schemaName).toUtf8().constData());
        throw;
    }
    sizePageCache(*m_connection, schemaName);
    // Column facts are kept under "schema.table.column", so those of a file attached earlier by
    // the same name must not be used for this one.
    m_connection->schemaChanged();
    return std::make_shared<Database>(m_connection, QFileInfo(path).absoluteFilePath(), schemaName);
}

Recordset Database::OpenRecordset(const QString& sql, Params params)
{
    return Recordset(m_connection->query(sql, params, false));
}

// The condition 1=2 matches no row: the query only yields the columns and whether the table can be
// written to. A rowidColumn of -1 marks a set without a row id to write by, which is refused here
// and not at the first new row.
Recordset Database::OpenAppendOnly(const QString& table)
{
    RowsHold store = m_connection->query(QStringLiteral("SELECT * FROM [%1] WHERE 1=2").arg(table), {}, false);
    if (store->shape->rowidColumn < 0)
        throw DbError(QStringLiteral("Cannot update. Database or object is read-only."));
    store->appendOnly = true;
    return Recordset(std::move(store));
}

Recordset Database::OpenForwardOnly(const QString& sql, Params params)
{
    return Recordset(m_connection->queryForward(sql, params));
}

Recordset Database::OpenSnapshot(const QString& sql, Params params)
{
    return Recordset(m_connection->query(sql, params, true));
}

std::vector<QVector<QVariant>> Database::readRows(const QString& sql, Params params, QStringList* fieldNames)
{
    return m_connection->readRows(sql, params, fieldNames);
}

qint64 Database::readEachRow(
    const QString& sql, Params params, const std::function<void(const RowView&)>& eachRow, QStringList* fieldNames)
{
    return m_connection->readEachRow(sql, params, eachRow, fieldNames);
}

int Database::Execute(const QString& sql, Params params) { return m_connection->execute(sql, params); }

std::optional<QVariant> Database::lookup(const QString& sql, Params params)
{
    return m_connection->lookup(sql, params);
}

// The engine keeps this per connection, not per schema: an insert through another Database on the
// same connection replaces it, and it is 0 before the first insert.
qint64 Database::lastInsertId() const { return sqlite3_last_insert_rowid(m_connection->handle()); }

// NOCASE ignores case for A to Z only: "Orders" finds "orders", but "Ärzte" does not find "ärzte".
// A view of that name does not count.
bool Database::tableExists(const QString& name) const
{
    const auto found = m_connection->lookup(
        QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type='table' AND name=? COLLATE NOCASE")
            .arg(m_schema),
        { name });
    return found && found->toInt() > 0;
}

// Yields "table", "view" or "index", or an empty string when nothing has the name. Triggers are
// left out because a trigger may bear the same name as a table.
QString Database::objectKind(const QString& name) const
{
    const auto found = m_connection->lookup(
        QStringLiteral("SELECT type FROM %1.sqlite_master WHERE type<>'trigger' AND name=? COLLATE NOCASE")
            .arg(m_schema),
        { name });
    return found ? found->toString() : QString();
}

QStringList Database::tableNames() const
{
    QStringList names;
    // This runs through query() and so uses the query dialect's LIKE, where * stands for any run
    // of characters. It keeps out the engine's own tables, such as sqlite_sequence.
    Recordset rs(m_connection->query(
        QStringLiteral(
            "SELECT name FROM %1.sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite[_]*' ORDER BY name")
            .arg(m_schema),
        {}, true));
    for (; !rs.Eof(); rs.MoveNext())
        names << rs.value(0).toString();
    return names;
}

// Runs the statements one by one and opens no transaction itself. A caller that needs them done
// together or not at all opens one around the call, as rebuildTable does.
void Database::createTable(const TableDef& def)
{
    for (const QString& statement : createTableSql(def, m_schema))
        m_connection->execRaw(statement.toUtf8().constData());
    m_connection->schemaChanged();
}

void Database::addColumn(const QString& table, const FieldDef& field)
{
    m_connection->execRaw(addColumnSql(table, field, m_schema).toUtf8().constData());
    m_connection->schemaChanged();
}

void Database::createIndex(const QString& table, const IndexDef& index)
{
    m_connection->execRaw(createIndexSql(table, index, m_schema).toUtf8().constData());
    m_connection->schemaChanged();
}

void Database::dropTable(const QString& name)
{
    // Asked first so that a missing table gives this text and not the engine's own.
    if (!tableExists(name))
        throw DbError(QStringLiteral("Item not found in this collection."));
    m_connection->execRaw(QStringLiteral("DROP TABLE %1.%2").arg(m_schema, quoteText(name, u'"')).toUtf8().constData());
    m_connection->schemaChanged();
}

// Gives a table a new definition while keeping the rows, inside one transaction, so that an
// exception at any step brings the old table back. Values are carried over by column name,
// ignoring case: from (Id, Name, Fax) to (id, Name, Mail), id and Name are copied, Fax is lost and
// Mail gets its default. No table called <name>_rebuilt may exist beforehand.
void Database::rebuildTable(const TableDef& def)
{
    if (!tableExists(def.name))
        throw DbError(QStringLiteral("Item not found in this collection."));
    const QString schema = quoteText(m_schema, u'"');
    const QString kept = def.name + QStringLiteral("_rebuilt");
    WriteTransaction txn(*this);
    // The old table steps aside under another name; its indexes and triggers, whose names the new
    // table's take, go with it before the new one is made.
    m_connection->execRaw(QStringLiteral("ALTER TABLE %1.%2 RENAME TO %3")
                              .arg(schema, quoteText(def.name, u'"'), quoteText(kept, u'"'))
                              .toUtf8()
                              .constData());
    // The rename has already changed tbl_name, hence the search for the new name. Indexes the
    // engine made itself for a UNIQUE or PRIMARY KEY constraint have no sql and cannot be dropped
    // singly; they go with the table.
    const QString objects = QStringLiteral("SELECT type || ' ' || name FROM %1.sqlite_master WHERE tbl_name = %2 "
                                           "AND type IN ('index', 'trigger') AND sql IS NOT NULL")
                                .arg(schema, quoteText(kept));
    // rawColumn has read the whole list and finalized its statement before the first DROP runs;
    // the engine refuses a DROP while a SELECT is still open.
    for (const QString& object : rawColumn(objects)) {
        // A type holds no space, so the first one ends it and the rest is the name, spaces
        // included: "index By Name" becomes DROP INDEX with the name "By Name".
        const QString type = object.section(u' ', 0, 0).toUpper();
        m_connection->execRaw(QStringLiteral("DROP %1 %2.%3")
                                  .arg(type, schema, quoteText(object.section(u' ', 1), u'"'))
                                  .toUtf8()
                                  .constData());
    }
    QStringList shared;
    for (const QString& column : rawColumn(
             QStringLiteral("SELECT name FROM pragma_table_info(%1, %2)").arg(quoteText(kept), quoteText(m_schema)))) {
        for (const FieldDef& f : def.fields)
            if (f.name.compare(column, Qt::CaseInsensitive) == 0)
                shared << quoteText(f.name, u'"');
    }
    createTable(def);
    // With no column in common the INSERT would have an empty column list, which is no valid SQL.
    // It is skipped, and the new table starts without rows.
    if (!shared.isEmpty()) {
        const QString columns = shared.join(QStringLiteral(", "));
        m_connection->execRaw(QStringLiteral("INSERT INTO %1.%2 (%3) SELECT %3 FROM %1.%4")
                                  .arg(schema, quoteText(def.name, u'"'), columns, quoteText(kept, u'"'))
                                  .toUtf8()
                                  .constData());
    }
    m_connection->execRaw(QStringLiteral("DROP TABLE %1.%2").arg(schema, quoteText(kept, u'"')).toUtf8().constData());
    m_connection->schemaChanged();
    txn.commit();
}

// Only the outermost level is a real transaction; inner ones are savepoints named after the depth
// they start at, and for them lock has no effect. Three calls in a row run BEGIN, SAVEPOINT
// tamrel_sp1 and SAVEPOINT tamrel_sp2, leaving depth at 3.
void Database::BeginTrans(WriteLock lock)
{
    Connection& c = *m_connection;
    if (c.depth == 0)
        c.execRaw(lock == WriteLock::AtBegin ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
    else
        c.execRaw(QStringLiteral("SAVEPOINT tamrel_sp%1").arg(c.depth).toUtf8().constData());
    ++c.depth;
}

void Database::CommitTrans()
{
    Connection& c = *m_connection;
    if (c.depth == 0)
        throw DbError(
            QStringLiteral("You tried to commit or rollback a transaction without first beginning a transaction."));
    // The innermost savepoint bears the number depth - 1: at depth 3 it is tamrel_sp2.
    if (c.depth == 1)
        c.execRaw("COMMIT");
    else
        c.execRaw(QStringLiteral("RELEASE tamrel_sp%1").arg(c.depth - 1).toUtf8().constData());
    // Lowered only after the engine has agreed: when COMMIT throws, for instance because the file
    // is busy, the level still counts and can be committed again or rolled back.
    --c.depth;
}

void Database::Rollback()
{
    Connection& c = *m_connection;
    if (c.depth == 0)
        throw DbError(
            QStringLiteral("You tried to commit or rollback a transaction without first beginning a transaction."));
    // Lowered before the engine is asked, unlike in CommitTrans, so the level is given up even if
    // the ROLLBACK throws. The new depth is also the number of the savepoint to undo.
    --c.depth;
    if (c.depth == 0) {
        c.execRaw("ROLLBACK");
    } else {
        const QByteArray sp = QStringLiteral("tamrel_sp%1").arg(c.depth).toUtf8();
        // ROLLBACK TO undoes the changes but leaves the savepoint itself in place; RELEASE then
        // removes it.
        c.execRaw(("ROLLBACK TO " + sp + "; RELEASE " + sp).constData());
    }
}

int Database::transactionDepth() const { return m_connection->depth; }

// Tells whether this schema's file is in a write transaction, not merely whether one was begun:
// after a deferred BEGIN the answer stays false until something is written to this file.
bool Database::writePending() const
{
    if (!isOpen() || m_connection->depth == 0)
        return false;
    return sqlite3_txn_state(handle(), m_schema.toUtf8().constData()) == SQLITE_TXN_WRITE;
}

bool Database::isOpen() const { return m_connection && m_connection->isOpen(); }

// query_only belongs to the connection, so it holds writes back for each Database that shares it,
// not for this schema alone.
void Database::holdWrites(bool held) { m_connection->execRaw(held ? "PRAGMA query_only=1" : "PRAGMA query_only=0"); }

// Closes the shared connection, and thereby the databases attached to it as well.
void Database::close()
{
    if (m_connection)
        m_connection->close();
}

sqlite3* Database::handle() const { return m_connection->handle(); }

// Every row's first column of an internal statement that takes no values.
QStringList Database::rawColumn(const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    m_connection->check(sqlite3_prepare_v2(handle(), sql.toUtf8().constData(), -1, &stmt, nullptr));
    QStringList values;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    // Finalized before rc is checked, so that the statement is freed when check() throws; the
    // handle keeps the error text.
    sqlite3_finalize(stmt);
    m_connection->check(rc);
    return values;
}

QStringList Database::integrityProblems()
{
    QStringList problems = rawColumn(QStringLiteral("PRAGMA %1.integrity_check").arg(m_schema));
    // A database without problems answers with the single row "ok"; removing it makes an empty
    // list mean that nothing was found.
    problems.removeAll(QStringLiteral("ok"));
    return problems;
}

// Does not use rawColumn, which would throw on damage: here damage that stops the check is itself
// a finding, added to the rows read so far.
QStringList quickCheckProblems(Database& database)
{
    const QByteArray sql = QStringLiteral("PRAGMA %1.quick_check").arg(database.schema()).toUtf8();
    sqlite3* handle = database.handle();
    sqlite3_stmt* stmt = nullptr;
    QStringList problems;
    int rc = sqlite3_prepare_v2(handle, sql.constData(), -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            problems << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    // A failed prepare arrives here as well as a check broken off midway; only a check that ran to
    // its end leaves SQLITE_DONE.
    if (rc != SQLITE_DONE) {
        const int code = sqlite3_extended_errcode(handle);
        const QString text = QString::fromUtf8(sqlite3_errmsg(handle));
        // The low byte of an extended code is its basic code: SQLITE_CORRUPT_INDEX is 779, and 779
        // & 0xff is 11, SQLITE_CORRUPT. Other failures, such as a lock, say nothing about the
        // file's state and are thrown.
        if ((code & 0xff) != SQLITE_CORRUPT && (code & 0xff) != SQLITE_NOTADB)
            throw DbError(text, code);
        problems << text;
    }
    problems.removeAll(QStringLiteral("ok"));
    return problems;
}

QStringList quickCheckFileProblems(const QString& path, const std::function<bool()>& stopped)
{
    std::shared_ptr<Database> file;
    try {
        file = Database::open(path, OpenMode::ReadOnly);
    } catch (const DbError& e) {
        // Opening already reads the schema, so a badly damaged file, or one that is no database,
        // fails there. That becomes the one problem returned; a missing file or a lock is still
        // thrown.
        if ((e.code() & 0xff) != SQLITE_CORRUPT && (e.code() & 0xff) != SQLITE_NOTADB)
            throw;
        return { e.description() };
    }
    if (stopped)
        file->setProgressHandler(10000, stopped);
    QStringList problems;
    {
        // The check reads every page of the file once: none of them stays in memory after it.
        const OneTimeRead once(*file);
        problems = quickCheckProblems(*file);
    }
    // By now the OneTimeRead has ended with its block, while the file was still open.
    file->close();
    return problems;
}

// Each table is counted by its own statement, and each count walks a whole table or index. Only a
// transaction held around the call makes the counts belong to one state of the file.
QMap<QString, qint64> Database::rowCounts()
{
    QMap<QString, qint64> counts;
    for (const QString& table : tableNames()) {
        // The name comes from the file's own schema; doubling its quotes keeps it one identifier.
        QString quoted = table;
        quoted.replace(u'"', QStringLiteral("\"\""));
        // Both values go in through one arg() call, so that a table name containing "%1" is not
        // itself filled in.
        counts.insert(table,
            rawColumn(QStringLiteral("SELECT count(*) FROM %1.\"%2\"").arg(m_schema, quoted)).value(0).toLongLong());
    }
    return counts;
}

ReadTransaction::ReadTransaction(Database& database)
    : m_connection(database.m_connection)
{
    m_connection->beginRead();
}

ReadTransaction::~ReadTransaction()
{
    // Scopes may be nested on one connection; only the last one to go ends the read transaction.
    if (--m_connection->readScopes > 0)
        return;
    try {
        m_connection->endRead();
    } catch (const DbError&) {
        // The connection is gone: nothing is left to end.
    }
}

WriteTransaction::WriteTransaction(Database& database, Database::WriteLock lock)
    : m_database(database)
{
    // If this throws, the object was never made and its destructor does not run, so no outer level
    // is rolled back by mistake.
    m_database.BeginTrans(lock);
}

// Undoes the innermost open level, so these objects must end in the reverse order of their making,
// and the Database must outlive them.
WriteTransaction::~WriteTransaction()
{
    if (!m_done) {
        try {
            m_database.Rollback();
        } catch (const DbError&) {
            // The connection is gone: nothing is left to roll back.
        }
    }
}

void WriteTransaction::commit()
{
    m_database.CommitTrans();
    // Set only once the commit has succeeded: after one that threw, the destructor still rolls
    // back.
    m_done = true;
}

} // namespace db
