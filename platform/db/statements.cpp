// The statements of a connection: prepared and cached by their text, bound, run for record sets,
// rows, cursors and changes; and the connection's own transaction of reads.
#include "platform/db/connection_p.h"
#include "platform/db/jetdate.h"
#include "platform/db/jetsql.h"
#include "platform/db/values_p.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_set>

namespace db {

namespace {

constexpr int kStatementCacheLimit = 400;

// True when the statement, at its outer level, is one plain SELECT whose rows map one to one onto
// rows of a table.
bool plainSelect(const QString& sql)
{
    const QString s = sql.trimmed();
    if (!s.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        return false;
    int depth = 0;
    QString word;
    QString lastWord; // the last word at the outer level
    auto is = [](const QString& w, const char* keyword) {
        return w.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    };
    auto blocked = [&is](const QString& w) {
        return is(w, "distinct") || is(w, "group") || is(w, "intersect") || is(w, "except") || is(w, "join");
    };
    for (qsizetype i = 0; i <= s.size(); ++i) {
        const QChar c = i < s.size() ? s[i] : QChar(u' ');
        if (c == u'\'') {
            for (++i; i < s.size(); ++i) {
                if (s[i] == u'\'' && !(i + 1 < s.size() && s[i + 1] == u'\''))
                    break;
                if (s[i] == u'\'')
                    ++i;
            }
            continue;
        }
        if (c.isLetterOrNumber() || c == u'_') {
            word += c;
            continue;
        }
        if (!word.isEmpty()) {
            // A compound select anywhere, or grouping and joins at the outer level, give rows that
            // are not rows of one table.
            if (is(word, "union") || (depth == 0 && blocked(word)))
                return false;
            if (depth == 0)
                lastWord = word;
            word.clear();
        }
        if (c == u'(') {
            if (depth == 0 && is(lastWord, "from"))
                return false; // a derived table
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (!c.isSpace() && depth == 0) {
            lastWord.clear();
        }
    }
    return true;
}

} // namespace

Prepared::~Prepared() { sqlite3_finalize(stmt); }

namespace {

// Whether a statement's program yields one row at most, read from its plan (EXPLAIN): it has one
// ResultRow, and no loop can lead back to it. Every instruction is one of those that read one row
// by a unique key or compute values, and every jump goes forward, but for the one from the start-up
// block at the program's end back to its beginning. Anything else (Next, Prev, Yield, Gosub, a
// sorter, an aggregate, ...) may make more rows.
bool planYieldsOneRowAtMost(sqlite3* handle, sqlite3_stmt* stmt)
{
    static const std::unordered_set<std::string_view> straight { "Transaction", "TableLock", "OpenRead", "Variable",
        "Integer", "Int64", "Real", "String8", "String", "Null", "SoftNull", "Blob", "Column", "Rowid", "ResultRow",
        "Halt", "Copy", "SCopy", "IntCopy", "Affinity", "Not", "BitNot", "BitAnd", "BitOr", "And", "Or", "Add",
        "Subtract", "Multiply", "Divide", "Remainder", "Concat", "Cast", "Function", "PureFunc", "Noop", "ColumnsUsed",
        "Explain", "ReleaseReg", "CursorHint", "DeferredSeek", "IdxRowid", "NullRow", "IsTrue", "ZeroOrNull",
        "RealAffinity", "FinishSeek", "CollSeq", "Trace" };
    // Instructions whose second operand is where they may jump.
    static const std::unordered_set<std::string_view> jumps { "Init", "Goto", "If", "IfNot", "IsNull", "NotNull", "Eq",
        "Ne", "Lt", "Le", "Gt", "Ge", "SeekRowid", "NotExists", "SeekGE", "SeekGT", "SeekLE", "SeekLT", "IdxGE",
        "IdxGT", "IdxLE", "IdxLT", "Once", "MustBeInt", "IfNullRow" };
    const QByteArray explain = QByteArrayLiteral("EXPLAIN ") + sqlite3_sql(stmt);
    sqlite3_stmt* plan = nullptr;
    if (sqlite3_prepare_v2(handle, explain.constData(), int(explain.size()), &plan, nullptr) != SQLITE_OK || !plan) {
        sqlite3_finalize(plan);
        return false;
    }
    int results = 0;
    bool halted = false;
    bool oneRow = true;
    int rc = SQLITE_DONE;
    while (oneRow && (rc = sqlite3_step(plan)) == SQLITE_ROW) {
        const int address = sqlite3_column_int(plan, 0);
        const std::string_view opcode(
            reinterpret_cast<const char*>(sqlite3_column_text(plan, 1)), size_t(sqlite3_column_bytes(plan, 1)));
        const int target = sqlite3_column_int(plan, 3);
        if (opcode == "ResultRow")
            ++results;
        else if (opcode == "Halt")
            halted = true;
        if (jumps.count(opcode))
            oneRow = target > address || (opcode == "MustBeInt" && target == 0) // fails instead
                || (opcode == "Goto" && target == 1 && halted);
        else
            oneRow = straight.count(opcode) > 0;
    }
    sqlite3_finalize(plan);
    // A plan read only in part (its reading interrupted) says nothing.
    return oneRow && rc == SQLITE_DONE && results == 1;
}

} // namespace

bool Prepared::learnRowLimit(sqlite3* handle, int compiled)
{
    // A statement run once is not worth reading its plan; one compiled anew again and again (its
    // plan chosen by the values bound) is taken as yielding any number of rows.
    if (++m_runs < 2)
        return false;
    m_planCompiled = compiled;
    m_oneRow = ++m_plansRead <= 4 && planYieldsOneRowAtMost(handle, stmt);
    return m_oneRow;
}

Connection::Connection(sqlite3* handle)
    : m_handle(handle)
{
}

Connection::~Connection() { close(); }

void Connection::forgetStatements()
{
    for (auto& statements : m_statements)
        statements.clear();
    for (auto& last : m_last)
        last = LastStatement();
    m_statementCount = 0;
}

void Connection::close()
{
    readOpen = false;
    forgetStatements();
    m_spare.reset();
    if (m_handle) {
        sqlite3_close_v2(m_handle);
        m_handle = nullptr;
    }
    depth = 0;
}

QString failureText(sqlite3* handle, int rc)
{
    QString text = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
    const int code = handle ? sqlite3_extended_errcode(handle) : rc;
    switch (code & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        break;
    default:
        return text;
    }
    // Each file of the connection (the main one and those attached) is asked whether the file at its
    // path is still the one the engine has open.
    for (int i = 0; handle; ++i) {
        const char* schema = sqlite3_db_name(handle, i);
        if (!schema)
            break;
        int moved = 0;
        const char* file = sqlite3_db_filename(handle, schema);
        if (file && *file && sqlite3_file_control(handle, schema, SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
            return QStringLiteral("The database file '%1' was replaced or removed while it was open: ")
                       .arg(QString::fromUtf8(file))
                + text;
    }
    return text;
}

void Connection::fail(int rc, const QString& context) const
{
    QString text = failureText(m_handle, rc);
    if (!context.isEmpty())
        text += QStringLiteral(" (") + context + u')';
    throw DbError(text, m_handle ? sqlite3_extended_errcode(m_handle) : rc);
}

void Connection::refuseInsideProgress() const
{
    throw DbError(
        QStringLiteral("A statement was started on the connection while its progress handler runs."), SQLITE_MISUSE);
}

void Connection::execRaw(const char* sql)
{
    if (!m_handle)
        throw DbError(QStringLiteral("The database is closed."));
    if (insideProgress)
        refuseInsideProgress();
    endRead();
    check(sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr));
}

void Connection::beginRead()
{
    if (insideProgress)
        refuseInsideProgress(); // before the count, which a refused scope would leave raised
    ++readScopes;
    if (readScopes == 1 && depth == 0 && m_handle && sqlite3_get_autocommit(m_handle)) {
        execRaw("BEGIN DEFERRED");
        readOpen = true;
    }
}

void Connection::endRead()
{
    if (!readOpen)
        return;
    readOpen = false;
    // Only reads ran in it: ending it cannot lose anything.
    if (m_handle && depth == 0 && !sqlite3_get_autocommit(m_handle))
        execRaw("COMMIT");
}

void Connection::schemaChanged()
{
    forgetStatements();
    m_columnFacts.clear();
}

QString Connection::translated(const QString& sql)
{
    auto it = m_translations.constFind(sql);
    if (it != m_translations.constEnd())
        return *it;
    if (m_translations.size() > 4 * kStatementCacheLimit)
        m_translations.clear();
    const QString out = translateJetSql(sql);
    m_translations.insert(sql, out);
    return out;
}

FieldInfo Connection::describe(sqlite3_stmt* stmt, int column)
{
    FieldInfo info;
    info.name = QString::fromUtf8(sqlite3_column_name(stmt, column));
    const char* table = sqlite3_column_table_name(stmt, column);
    const char* origin = sqlite3_column_origin_name(stmt, column);
    const char* schema = sqlite3_column_database_name(stmt, column);
    if (!table || !origin)
        return info; // an expression: typed by its values
    info.table = QString::fromUtf8(table);
    info.column = QString::fromUtf8(origin);
    const QString key
        = (QString::fromUtf8(schema ? schema : "main") + u'.' + info.table + u'.' + info.column).toLower();
    auto it = m_columnFacts.constFind(key);
    if (it != m_columnFacts.constEnd()) {
        FieldInfo cached = *it;
        cached.name = info.name;
        return cached;
    }
    const char* declared = nullptr;
    const char* collation = nullptr;
    int notNull = 0, primaryKey = 0, autoIncrement = 0;
    if (sqlite3_table_column_metadata(
            m_handle, schema, table, origin, &declared, &collation, &notNull, &primaryKey, &autoIncrement)
        == SQLITE_OK) {
        info.type = fieldTypeOf(QString::fromUtf8(declared ? declared : ""), &info.size);
        info.autoNumber = autoIncrement != 0;
    }
    m_columnFacts.insert(key, info);
    return info;
}

std::shared_ptr<const QueryShape> Connection::makeShape(sqlite3_stmt* stmt, int firstColumn)
{
    auto shape = std::make_shared<QueryShape>();
    const int count = sqlite3_column_count(stmt);
    for (int c = firstColumn; c < count; ++c) {
        shape->fields.push_back(describe(stmt, c));
        shape->sourceColumn.push_back(c);
        const QString lower = shape->fields.back().name.toLower();
        if (!shape->indexByName.contains(lower))
            shape->indexByName.insert(lower, static_cast<int>(shape->fields.size()) - 1);
        if (!shape->indexByExactName.contains(shape->fields.back().name))
            shape->indexByExactName.insert(shape->fields.back().name, static_cast<int>(shape->fields.size()) - 1);
    }
    return shape;
}

namespace {

// The text to run for sqlOrTable: the text itself, or, for a table name alone, a query over the
// whole table made in whole.
const QString& queryText(const QString& sqlOrTable, QString& whole)
{
    // A blank between words marks a query; only a single word can name a table.
    const QChar* begin = sqlOrTable.constData();
    const QChar* end = begin + sqlOrTable.size();
    while (begin < end && begin->isSpace())
        ++begin;
    while (end > begin && end[-1].isSpace())
        --end;
    if (std::find(begin, end, QChar(u' ')) != end)
        return sqlOrTable;
    static const QRegularExpression name(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*$"));
    const QRegularExpressionMatch m = name.match(sqlOrTable);
    if (!m.hasMatch() || m.captured(1).compare(QLatin1String("select"), Qt::CaseInsensitive) == 0)
        return sqlOrTable;
    whole = QStringLiteral("SELECT * FROM [") + m.captured(1) + u']';
    return whole;
}

} // namespace

const std::shared_ptr<Prepared>& Connection::prepareAgain(
    const QString& sqlOrTable, bool forRecordset, bool readOnly, bool tableAlone)
{
    if (!m_handle)
        throw DbError(QStringLiteral("The database is closed."));
    const int kind = statementKind(forRecordset, readOnly);
    LastStatement& last = m_last[kind];
    QString whole;
    const QString& sql = tableAlone ? queryText(sqlOrTable, whole) : sqlOrTable;
    if (last.prepared && sql == last.sql) {
        last.sql = sql; // the next call with this object takes the quick path
        return last.prepared;
    }
    auto& statements = m_statements[kind];
    auto it = statements.constFind(sql);
    if (it != statements.constEnd()) {
        last = { sql, *it };
        return last.prepared;
    }

    const QString text = translated(sql);
    auto compile = [this](const QString& s, sqlite3_stmt** out) {
        const QByteArray utf8 = s.toUtf8();
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v3(
            m_handle, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_PREPARE_PERSISTENT, out, &tail);
        if (rc == SQLITE_OK && tail) {
            while (*tail == ' ' || *tail == '\t' || *tail == '\r' || *tail == '\n' || *tail == ';')
                ++tail;
            if (*tail) {
                sqlite3_finalize(*out);
                *out = nullptr;
                return SQLITE_MISUSE;
            }
        }
        return rc;
    };

    auto prepared = std::make_shared<Prepared>();
    int rc = compile(text, &prepared->stmt);
    if (rc == SQLITE_MISUSE)
        throw DbError(QStringLiteral("Characters found after end of SQL statement."));
    if (rc != SQLITE_OK)
        fail(rc);

    if (forRecordset) {
        auto shape = makeShape(prepared->stmt, 0);
        if (!readOnly && plainSelect(text)) {
            // Updatable when every column that comes from a table comes from one table.
            QString table, schema;
            bool single = true;
            int keyColumn = -1;
            for (int c = 0; c < sqlite3_column_count(prepared->stmt) && single; ++c) {
                const char* t = sqlite3_column_table_name(prepared->stmt, c);
                if (!t)
                    continue;
                const QString name = QString::fromUtf8(t);
                const QString db = QString::fromUtf8(sqlite3_column_database_name(prepared->stmt, c));
                if (table.isEmpty()) {
                    table = name;
                    schema = db;
                } else if (table != name || schema != db) {
                    single = false;
                }
                if (shape->fields[c].autoNumber && keyColumn < 0)
                    keyColumn = c;
            }
            if (single && !table.isEmpty()) {
                if (keyColumn >= 0) {
                    auto s = std::make_shared<QueryShape>(*shape);
                    s->schema = schema;
                    s->table = table;
                    s->rowidColumn = keyColumn;
                    shape = s;
                } else {
                    // Read the rowid beside the columns so that rows can be written back.
                    const qsizetype at = text.indexOf(QRegularExpression(
                                             QStringLiteral("select"), QRegularExpression::CaseInsensitiveOption))
                        + 6;
                    const QString withRowid = text.left(at) + QStringLiteral(" rowid AS __rowid__,") + text.mid(at);
                    sqlite3_stmt* second = nullptr;
                    if (compile(withRowid, &second) == SQLITE_OK) {
                        sqlite3_finalize(prepared->stmt);
                        prepared->stmt = second;
                        auto s = std::const_pointer_cast<QueryShape>(makeShape(second, 1));
                        s->schema = schema;
                        s->table = table;
                        s->rowidColumn = 0;
                        s->injectedRowid = true;
                        shape = s;
                    }
                }
            }
        }
        prepared->shape = shape;
    }

    if (++m_statementCount > kStatementCacheLimit) {
        forgetStatements();
        m_statementCount = 1;
    }
    statements.insert(sql, prepared);
    last = { sql, prepared };
    return last.prepared;
}

void Connection::bind(sqlite3_stmt* stmt, Params params)
{
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != params.size())
        throw DbError(QStringLiteral("The query expects %1 values but was given %2.").arg(expected).arg(params.size()));
    for (int i = 0; i < params.size(); ++i)
        bindOne(stmt, i + 1, params[i]);
}

namespace {
// Resets a statement when the reading ends, the error path included. Its values stay bound
// until the next use binds every one of them anew.
struct StatementUse
{
    sqlite3_stmt* stmt;
    ~StatementUse() { sqlite3_reset(stmt); }
};
} // namespace

namespace {
// A result kept for reuse by the next query: a few rows of a few dozen columns.
constexpr size_t kSpareCells = 4096;
constexpr size_t kSpareTextBytes = 64 * 1024;
} // namespace

std::vector<QVector<QVariant>> Connection::readRows(const QString& sql, Params params, QStringList* names)
{
    const auto prepared = prepare(sql, true, true, true);
    sqlite3_stmt* stmt = prepared->stmt;
    StatementUse use { stmt };
    bind(stmt, params);
    const QueryShape& shape = *prepared->shape;
    const int columns = static_cast<int>(shape.fields.size());
    if (names) {
        names->clear();
        for (const FieldInfo& field : shape.fields)
            names->append(field.name);
    }
    // A local date-time asks the time zone each time it is made; the rows of one read share their
    // dates, so each stored date is made once.
    QHash<double, QVariant> dates;
    std::vector<QVector<QVariant>> rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QVector<QVariant> row(columns);
        QVariant* out = row.data();
        for (int c = 0; c < columns; ++c) {
            // One call for the column's value, plain reads of it after (see readCell).
            sqlite3_value* value = sqlite3_column_value(stmt, shape.sourceColumn[c]);
            const FieldType type = shape.fields[c].type;
            const int storage = sqlite3_value_type(value);
            if (type == FieldType::Date && (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)) {
                const double serial = sqlite3_value_double(value);
                auto found = dates.constFind(serial);
                if (found == dates.constEnd())
                    found = dates.insert(serial, fromSerial(serial));
                out[c] = *found;
            } else {
                out[c] = readValue(value, type);
            }
        }
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        fail(rc);
    return rows;
}

int RowView::columns() const { return static_cast<int>(m_shape->fields.size()); }

QVariant RowView::value(int column) const
{
    double serial;
    if (dateSerial(column, &serial))
        return fromSerial(serial);
    return readValue(
        sqlite3_column_value(m_stmt, m_shape->sourceColumn[size_t(column)]), m_shape->fields[size_t(column)].type);
}

bool RowView::text(int column, const char** bytes, qsizetype* size) const
{
    // A stored text reads as its text whatever the column's type (see readValue).
    sqlite3_value* value = sqlite3_column_value(m_stmt, m_shape->sourceColumn[size_t(column)]);
    if (sqlite3_value_type(value) != SQLITE_TEXT)
        return false;
    *bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
    *size = sqlite3_value_bytes(value);
    return true;
}

QString RowView::textOf(const char* bytes, qsizetype size) { return utf8Text(bytes, size_t(size)); }

bool RowView::dateSerial(int column, double* serial) const
{
    if (m_shape->fields[size_t(column)].type != FieldType::Date)
        return false;
    sqlite3_value* value = sqlite3_column_value(m_stmt, m_shape->sourceColumn[size_t(column)]);
    const int storage = sqlite3_value_type(value);
    if (storage != SQLITE_INTEGER && storage != SQLITE_FLOAT)
        return false;
    *serial = sqlite3_value_double(value);
    return true;
}

qint64 Connection::readEachRow(
    const QString& sql, Params params, const std::function<void(const RowView&)>& eachRow, QStringList* names)
{
    const auto prepared = prepare(sql, true, true, true);
    sqlite3_stmt* stmt = prepared->stmt;
    StatementUse use { stmt };
    bind(stmt, params);
    const QueryShape& shape = *prepared->shape;
    if (names) {
        names->clear();
        for (const FieldInfo& field : shape.fields)
            names->append(field.name);
    }
    const RowView row(stmt, shape);
    qint64 count = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        eachRow(row);
        ++count;
    }
    if (rc != SQLITE_DONE)
        fail(rc);
    return count;
}

Q_ALWAYS_INLINE RowStore* Connection::freshStore()
{
    RowStore* store = m_spare ? m_spare.release() : new RowStore;
    store->connection = shared_from_this();
    return store;
}

RowsHold Connection::query(const QString& sql, Params params, bool readOnly)
{
    // The cached statement stays alive until the next prepare, which nothing below calls.
    Prepared& prepared = *prepare(sql, true, readOnly, true);
    sqlite3_stmt* stmt = prepared.stmt;
    StatementUse use { stmt };
    bind(stmt, params);

    RowsHold hold(freshStore());
    RowStore& store = *hold;
    // The spare store of a query run again already has its shape.
    if (store.shape != prepared.shape)
        store.shape = prepared.shape;
    const QueryShape& shape = *prepared.shape;
    const int columns = static_cast<int>(shape.fields.size());
    store.columns = columns;
    // The spans that the last query's columns read stay as they were: textCell takes one only when
    // this result holds it and its bytes are the same.
    std::vector<TextReuse>& reuse = m_reuse;
    if (reuse.size() < size_t(columns))
        reuse.resize(size_t(columns));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c)
            store.cells.push_back(readCell(stmt, shape.sourceColumn[c], shape.fields[c].type, store, reuse[c]));
        if (shape.rowidColumn >= 0)
            store.rowids.push_back(sqlite3_column_int64(stmt, shape.rowidColumn));
        ++store.count;
        // A read by a unique key ends with its row: the reset below ends the statement as a last
        // step would. Asked after the first step, which compiles the statement anew if it must.
        if (store.count == 1 && prepared.yieldsOneRowAtMost(m_handle)) {
            rc = SQLITE_DONE;
            break;
        }
    }
    if (rc != SQLITE_DONE)
        fail(rc);
    store.live = store.count;
    return hold;
}

RowsHold Connection::queryForward(const QString& sql, Params params)
{
    // A statement of its own: the cached one may run again while this cursor is still reading.
    std::shared_ptr<Prepared> own = copyOf(*prepare(sql, true, true, true));
    bind(own->stmt, params);
    RowsHold hold(freshStore());
    RowStore& store = *hold;
    store.shape = own->shape;
    store.columns = static_cast<int>(own->shape->fields.size());
    store.forward = std::move(own);
    store.forwardReuse.resize(size_t(store.columns));
    fetchNext(store);
    return hold;
}

std::shared_ptr<Prepared> Connection::copyOf(const Prepared& prepared)
{
    auto own = std::make_shared<Prepared>();
    const int rc = sqlite3_prepare_v3(m_handle, sqlite3_sql(prepared.stmt), -1, 0, &own->stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    own->shape = prepared.shape;
    return own;
}

std::shared_ptr<Prepared> Connection::cursorStatement(const QString& sql)
{
    std::shared_ptr<Prepared> cached = prepare(sql, false, true);
    if (cached->inUse)
        return copyOf(*cached);
    cached->inUse = true;
    return cached;
}

bool Connection::fetchNext(RowStore& store)
{
    if (insideProgress)
        refuseInsideProgress(); // the cursor keeps its row
    store.clearRowsOnly();
    if (!store.forward || !store.forward->stmt)
        return false;
    if (!m_handle)
        throw DbError(QStringLiteral("The database is closed."));
    sqlite3_stmt* stmt = store.forward->stmt;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) {
        store.forward.reset(); // the statement is finished with
        return false;
    }
    if (rc != SQLITE_ROW) {
        store.forward.reset();
        fail(rc);
    }
    const QueryShape& shape = *store.shape;
    for (int c = 0; c < store.columns; ++c) {
        TextReuse& reuse = store.forwardReuse[size_t(c)];
        reuse.index = -1;
        store.cells.push_back(readCell(stmt, shape.sourceColumn[c], shape.fields[c].type, store, reuse));
    }
    store.count = 1;
    store.live = 1;
    ++store.reached;
    return true;
}

Q_ALWAYS_INLINE void Connection::recycle(RowStore* store)
{
    std::shared_ptr<Connection> connection = std::move(store->connection);
    // Only a small result is kept: a large one's memory goes back at once.
    if (connection && connection->isOpen() && !connection->m_spare && store->cells.size() <= kSpareCells
        && store->textBytes.size() <= kSpareTextBytes) {
        // The shape stays: a query run again finds it in place.
        store->clearRows();
        connection->m_spare.reset(store);
    } else {
        delete store;
    }
}

// Here rather than beside the record set, so that recycling the store inlines into it.
RowsHold::~RowsHold()
{
    if (m_store && --m_store->holds == 0)
        Connection::recycle(m_store);
}

int Connection::execute(const QString& sql, Params params)
{
    const auto prepared = prepare(sql, false, true);
    endRead();
    sqlite3_stmt* stmt = prepared->stmt;
    // A statement that changes the schema makes the cached statements and column facts stale.
    auto changesSchema = [stmt] {
        const char* text = sqlite3_sql(stmt);
        while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
            ++text;
        for (const char* word : { "create", "drop", "alter" }) {
            if (sqlite3_strnicmp(text, word, int(std::strlen(word))) == 0)
                return true;
        }
        return false;
    };
    const bool ddl = !sqlite3_stmt_readonly(stmt) && sqlite3_column_count(stmt) == 0 && changesSchema();
    if (sqlite3_column_count(stmt) > 0)
        throw DbError(QStringLiteral("Cannot execute a select query."));
    int changes = 0;
    {
        StatementUse use { stmt };
        bind(stmt, params);
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE)
            fail(rc);
        changes = sqlite3_changes(m_handle);
    }
    if (ddl)
        schemaChanged();
    return changes;
}

std::optional<QVariant> Connection::lookup(const QString& sql, Params params)
{
    const Prepared& prepared = *prepare(sql, true, true);
    sqlite3_stmt* stmt = prepared.stmt;
    StatementUse use { stmt };
    bind(stmt, params);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW)
        fail(rc);
    return readColumn(stmt, 0, prepared.shape->fields.empty() ? FieldType::Unknown : prepared.shape->fields[0].type);
}

} // namespace db
