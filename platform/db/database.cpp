#include "platform/db/database.h"

#include "platform/db/connection_p.h"
#include "platform/db/jetdate.h"
#include "platform/db/jetsql.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include <unistd.h>

namespace db {

DbError::DbError(const QString& description, int code)
    : std::runtime_error(description.toStdString())
    , m_description(description)
    , m_code(code)
{
}

namespace {

constexpr int kStatementCacheLimit = 400;

// A value bound to a query's mark (bindValue's work, inlined into the loop over a query's values).
Q_ALWAYS_INLINE void bindOne(sqlite3_stmt* stmt, int index, const QVariant& value);

} // namespace

// A column's value of the current row as a cell of the store, its text copied into the store.
// Inlined into the loops that read rows: each cell costs a call less.
Q_ALWAYS_INLINE Cell readCell(sqlite3_stmt* stmt, int column, FieldType type, RowStore& store, TextReuse& reuse);

namespace {

// IsNull(x): -1 when x is Null, else 0.
void jetIsNull(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? -1 : 0);
}

// DateValue(text): the serial day of a date text, its time dropped; a text that is no date fails
// the statement.
void jetDateValue(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_double(ctx, std::floor(sqlite3_value_double(argv[0])));
        return;
    default:
        break;
    }
    const auto parsed = parseDateText(utf8Text(argv[0]));
    if (!parsed) {
        sqlite3_result_error(ctx, "Data type mismatch in criteria expression.", -1);
        return;
    }
    sqlite3_result_double(ctx, toSerial(parsed->date()));
}

// The Like operator with the program's pattern syntax; Null on either side gives Null.
void jetLikeFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // like(pattern, text) is how SQLite calls "text LIKE pattern".
    const unsigned char* p = sqlite3_value_text(argv[0]);
    const unsigned char* t = sqlite3_value_text(argv[1]);
    const int pn = sqlite3_value_bytes(argv[0]);
    const int tn = sqlite3_value_bytes(argv[1]);
    // Plain ASCII patterns without wildcards compare directly.
    bool simple = true;
    for (int i = 0; i < pn && simple; ++i)
        simple = p[i] < 0x80 && p[i] != '*' && p[i] != '?' && p[i] != '#' && p[i] != '[';
    for (int i = 0; i < tn && simple; ++i)
        simple = t[i] < 0x80;
    if (simple) {
        bool same = pn == tn;
        for (int i = 0; same && i < pn; ++i)
            same = std::tolower(p[i]) == std::tolower(t[i]);
        sqlite3_result_int(ctx, same ? 1 : 0);
        return;
    }
    sqlite3_result_int(ctx, jetLike(utf8Text(argv[0]), utf8Text(argv[1])) ? 1 : 0);
}

void registerFunctions(sqlite3* handle)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(handle, "jet_isnull", 1, flags, nullptr, jetIsNull, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "datevalue", 1, flags, nullptr, jetDateValue, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "like", 2, flags, nullptr, jetLikeFunction, nullptr, nullptr, nullptr);
}

bool validSchemaName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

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

void Connection::fail(int rc, const QString& context) const
{
    QString text = m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (!context.isEmpty())
        text += QStringLiteral(" (") + context + u')';
    throw DbError(text, m_handle ? sqlite3_extended_errcode(m_handle) : rc);
}

void Connection::execRaw(const char* sql)
{
    if (!m_handle)
        throw DbError(QStringLiteral("The database is closed."));
    endRead();
    check(sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr));
}

void Connection::beginRead()
{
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

FieldType fieldTypeOf(const QString& declared, int* size)
{
    const QString d = declared.trimmed().toUpper();
    *size = 0;
    if (d.startsWith(QLatin1String("VARCHAR")) || d.startsWith(QLatin1String("CHAR"))
        || d.startsWith(QLatin1String("NVARCHAR"))) {
        const qsizetype open = d.indexOf(u'(');
        const qsizetype close = d.indexOf(u')');
        *size = open > 0 && close > open ? d.mid(open + 1, close - open - 1).trimmed().toInt() : 255;
        return FieldType::Text;
    }
    // The other declarations by their first word (or the whole of it), in this order: LONGTEXT is
    // a long text before LONG is a whole number.
    static const struct
    {
        const char* word;
        bool whole;
        FieldType type;
        int size;
    } kinds[] = { { "LONGTEXT", false, FieldType::Memo, 0 }, { "TEXT", true, FieldType::Memo, 0 },
        { "MEMO", false, FieldType::Memo, 0 }, { "YESNO", false, FieldType::YesNo, 1 },
        { "BOOLEAN", false, FieldType::YesNo, 1 }, { "DATETIME", false, FieldType::Date, 8 },
        { "MONEY", false, FieldType::Money, 8 }, { "DOUBLE", false, FieldType::Double, 8 },
        { "REAL", true, FieldType::Double, 8 }, { "FLOAT", false, FieldType::Single, 4 },
        { "SINGLE", false, FieldType::Single, 4 }, { "SMALLINT", false, FieldType::Integer, 2 },
        { "TINYINT", false, FieldType::Byte, 1 }, { "INT", false, FieldType::Long, 4 },
        { "LONG", false, FieldType::Long, 4 } };
    for (const auto& kind : kinds) {
        const QLatin1String word(kind.word);
        if (kind.whole ? d == word : d.startsWith(word)) {
            *size = kind.size;
            return kind.type;
        }
    }
    return FieldType::Unknown;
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

// ---- values ---------------------------------------------------------------------------------

QVariant readColumn(sqlite3_stmt* stmt, int column, FieldType type)
{
    return readValue(sqlite3_column_value(stmt, column), type);
}

QVariant readValue(sqlite3_value* value, FieldType type)
{
    const int storage = sqlite3_value_type(value);
    if (storage == SQLITE_NULL)
        return type == FieldType::YesNo ? QVariant(false) : QVariant();
    switch (type) {
    case FieldType::Long:
    case FieldType::Integer:
    case FieldType::Byte:
        if (storage == SQLITE_INTEGER) {
            const qint64 v = sqlite3_value_int64(value);
            return v >= INT32_MIN && v <= INT32_MAX ? QVariant(int(v)) : QVariant(v);
        }
        if (storage == SQLITE_FLOAT)
            return QVariant(int(std::nearbyint(sqlite3_value_double(value))));
        break;
    case FieldType::YesNo:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return QVariant(sqlite3_value_double(value) != 0.0);
        break;
    case FieldType::Date:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return fromSerial(sqlite3_value_double(value));
        break;
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::Money:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return QVariant(sqlite3_value_double(value));
        break;
    case FieldType::Text:
    case FieldType::Memo:
        return utf8Text(value);
    case FieldType::Unknown:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_value_int64(value);
        return v >= INT32_MIN && v <= INT32_MAX ? QVariant(int(v)) : QVariant(v);
    }
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_TEXT:
        return utf8Text(value);
    default:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(value)), sqlite3_value_bytes(value)));
    }
}

namespace {

Cell intCell(qint64 v, Cell::Kind kind = Cell::Int)
{
    Cell c;
    c.kind = kind;
    c.i = v;
    return c;
}

Cell realCell(double v, Cell::Kind kind = Cell::Real)
{
    Cell c;
    c.kind = kind;
    c.d = v;
    return c;
}

Cell indexCell(Cell::Kind kind, size_t index) { return intCell(qint64(index), kind); }

// Inlined into the loops that read rows, as readCell is: each cell costs a call less.
Q_ALWAYS_INLINE Cell textCell(sqlite3_value* value, RowStore& store, TextReuse& reuse)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const auto bytes = size_t(sqlite3_value_bytes(value));
    if (size_t(reuse.index) < store.texts.size() && store.texts[size_t(reuse.index)].size == bytes
        && std::memcmp(store.textData(size_t(reuse.index)), text, bytes) == 0)
        return intCell(reuse.index, Cell::Text);
    reuse.index = qint64(store.addText(text, bytes));
    return intCell(reuse.index, Cell::Text);
}

} // namespace

Q_ALWAYS_INLINE Cell readCell(sqlite3_stmt* stmt, int column, FieldType type, RowStore& store, TextReuse& reuse)
{
    // One call for the column's value and plain reads of it after: each column call of the
    // statement repeats its checks. A connection is used from one thread, so the value needs no
    // protection of its own.
    sqlite3_value* value = sqlite3_column_value(stmt, column);
    const int storage = sqlite3_value_type(value);
    if (storage == SQLITE_NULL)
        return type == FieldType::YesNo ? intCell(0, Cell::Bool) : Cell();
    const bool number = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
    switch (type) {
    case FieldType::Long:
    case FieldType::Integer:
    case FieldType::Byte:
        if (storage == SQLITE_INTEGER)
            return intCell(sqlite3_value_int64(value));
        if (storage == SQLITE_FLOAT)
            return intCell(qint64(std::nearbyint(sqlite3_value_double(value))));
        break;
    case FieldType::YesNo:
        if (number)
            return intCell(sqlite3_value_double(value) != 0.0 ? 1 : 0, Cell::Bool);
        break;
    case FieldType::Date:
        if (number)
            return realCell(sqlite3_value_double(value), Cell::Date);
        break;
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::Money:
        if (number)
            return realCell(sqlite3_value_double(value));
        break;
    case FieldType::Text:
    case FieldType::Memo:
        return textCell(value, store, reuse);
    case FieldType::Unknown:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER:
        return intCell(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return realCell(sqlite3_value_double(value));
    case SQLITE_TEXT:
        return textCell(value, store, reuse);
    default:
        store.others.push_back(
            QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(value)), sqlite3_value_bytes(value))));
        return indexCell(Cell::Other, store.others.size() - 1);
    }
}

namespace {

// Writes the UTF-16 form of well-formed UTF-8 to out, which has room for one unit per byte, and
// returns its length; -1 for bytes that are not well-formed UTF-8, which QString::fromUtf8 then
// converts with its own replacement of the bad sequences.
qsizetype decodeUtf8(const unsigned char* in, size_t size, char16_t* out)
{
    if (size >= 3 && in[0] == 0xEF && in[1] == 0xBB && in[2] == 0xBF)
        return -1; // a byte-order mark, which QString::fromUtf8 drops
    const unsigned char* const end = in + size;
    char16_t* const start = out;
    while (in < end) {
        if (*in < 0x80) {
            *out++ = char16_t(*in++);
            continue;
        }
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        // Four Hebrew letters at once: each is D7 followed by 80-BF, for U+05C0-U+05FF.
        if (end - in >= 8) {
            quint64 four;
            std::memcpy(&four, in, sizeof four);
            if ((four & 0xC0FFC0FFC0FFC0FFull) == 0x80D780D780D780D7ull) {
                const quint64 units = ((four >> 8) & 0x003F003F003F003Full) | 0x05C005C005C005C0ull;
                std::memcpy(out, &units, sizeof units);
                out += 4;
                in += 8;
                continue;
            }
        }
#endif
        const int code = nextCodePoint(in, end);
        if (code < 0)
            return -1;
        if (code < 0x10000) {
            *out++ = char16_t(code);
        } else {
            *out++ = char16_t(0xD800 + ((code - 0x10000) >> 10));
            *out++ = char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
    return out - start;
}

// Texts of a result beyond the first ones, and long texts, are converted on each read and not kept.
constexpr size_t kConvertedTexts = 64;
constexpr size_t kConvertedTextBytes = 512;

} // namespace

QString utf8Text(const char* bytes, size_t size)
{
    // The units are decoded beside the string and copied into one of their own length: a text
    // has at most one unit per byte, but a string sized by its bytes would keep twice the memory
    // a Hebrew text needs. Empty and long texts, and bytes that are no well-formed UTF-8, take
    // QString::fromUtf8's own way.
    if (size > 0 && size <= kConvertedTextBytes) {
        char16_t units[kConvertedTextBytes];
        const qsizetype length = decodeUtf8(reinterpret_cast<const unsigned char*>(bytes), size, units);
        if (length >= 0)
            return QString(reinterpret_cast<const QChar*>(units), length);
    }
    return QString::fromUtf8(bytes, qsizetype(size));
}

Q_ALWAYS_INLINE QVariant RowStore::textValue(size_t index) const
{
    const TextSpan& span = texts[index];
    const char* bytes = textData(index);
    if (index >= kConvertedTexts || span.size == 0 || span.size > kConvertedTextBytes)
        return utf8Text(bytes, span.size);
    if (converted.size() <= index)
        converted.resize(std::min(std::max(texts.size(), index + 1), kConvertedTexts));
    Converted& slot = converted[index];
    if (!slot.ready) {
        qsizetype length = -1;
        // The memory of the slot's earlier string is written over only when no one else holds it;
        // a text has at most one unit per byte, so a string with that room takes it directly.
        if (slot.text.isDetached() && slot.text.capacity() >= qsizetype(span.size)) {
            length = decodeUtf8(reinterpret_cast<const unsigned char*>(bytes), span.size,
                reinterpret_cast<char16_t*>(slot.text.data()));
            if (length >= 0 && length != slot.text.size())
                slot.text.resize(length);
        }
        if (length < 0)
            slot.text = utf8Text(bytes, span.size);
        slot.ready = true;
    }
    return QVariant(slot.text);
}

QVariant RowStore::value(size_t index) const
{
    const Cell& c = cells[index];
    switch (c.kind) {
    case Cell::Null:
        return QVariant();
    case Cell::Int:
        return c.i >= INT32_MIN && c.i <= INT32_MAX ? QVariant(int(c.i)) : QVariant(c.i);
    case Cell::Real:
        return QVariant(c.d);
    case Cell::Text:
        return textValue(size_t(c.i));
    case Cell::Date:
        return fromSerial(c.d);
    case Cell::Bool:
        return QVariant(c.i != 0);
    case Cell::Other:
        return others[size_t(c.i)];
    }
    return QVariant();
}

// Here rather than beside the record set, so that the text conversion inlines into it: a loop
// over many rows reads its values here.
QVariant Recordset::value(int index) const
{
    // The checks of fieldInfo and requireCurrent without their calls, which throw when one fails:
    // a loop over many rows reads its values here.
    const RowStore* store = m_store.get();
    if (!store || index < 0 || index >= store->columns)
        fieldInfo(index);
    if (m_mode != EditMode::None)
        return m_buffer[index];
    if (m_pos < 0 || m_pos >= store->rows() || store->isDeleted(m_pos))
        requireCurrent();
    const size_t at = size_t(m_pos) * store->columns + index;
    const Cell& cell = store->cells[at];
    if (cell.kind == Cell::Text) // the common case without the switch over every kind
        return store->textValue(size_t(cell.i));
    return store->value(at);
}

Cell RowStore::cellOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return Cell();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return intCell(value.toBool() ? 1 : 0, Cell::Bool);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        return intCell(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return realCell(value.toDouble());
    case QMetaType::QDateTime:
        return realCell(toSerial(value.toDateTime()), Cell::Date);
    case QMetaType::QString: {
        const QByteArray utf8 = value.toString().toUtf8();
        return indexCell(Cell::Text, addText(utf8.constData(), size_t(utf8.size())));
    }
    default:
        others.push_back(value);
        return indexCell(Cell::Other, others.size() - 1);
    }
}

void RowStore::store(size_t index, const QVariant& value) { cells[index] = cellOf(value); }

void RowStore::clearRowsOnly()
{
    cells.clear();
    textBytes.clear();
    texts.clear();
    if (!others.empty())
        others.clear();
    count = 0;
    live = 0;
}

Q_ALWAYS_INLINE void RowStore::clearRows()
{
    clearRowsOnly();
    rowids.clear();
    deleted.clear();
    // What only some results hold, checked first: a read by key clears its store each time.
    if (!insertSqls.empty())
        insertSqls.clear();
    appendOnly = false;
    if (forward)
        forward.reset();
    forwardReuse.clear();
    reached = 0;
}

void bindCell(sqlite3_stmt* stmt, int index, const RowStore& store, const Cell& cell)
{
    switch (cell.kind) {
    case Cell::Null:
        sqlite3_bind_null(stmt, index);
        return;
    case Cell::Int:
        sqlite3_bind_int64(stmt, index, cell.i);
        return;
    case Cell::Bool:
        sqlite3_bind_int(stmt, index, cell.i ? -1 : 0);
        return;
    case Cell::Real:
    case Cell::Date:
        sqlite3_bind_double(stmt, index, cell.d);
        return;
    case Cell::Text:
        if (sqlite3_bind_text(
                stmt, index, store.textData(size_t(cell.i)), int(store.texts[size_t(cell.i)].size), SQLITE_TRANSIENT)
            != SQLITE_OK)
            throw DbError(QStringLiteral("A value cannot be given to the query."));
        return;
    case Cell::Other:
        bindValue(stmt, index, store.others[size_t(cell.i)]);
        return;
    }
}

SqlValue SqlValue::of(const QVariant& value)
{
    SqlValue r;
    if (!value.isValid() || value.isNull())
        return r;
    switch (value.typeId()) {
    case QMetaType::Bool:
        r.kind = SQLITE_INTEGER;
        r.integer = value.toBool() ? -1 : 0;
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        r.kind = SQLITE_INTEGER;
        r.integer = value.toLongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        r.kind = SQLITE_FLOAT;
        r.real = value.toDouble();
        break;
    case QMetaType::QDateTime:
        r.kind = SQLITE_FLOAT;
        r.real = toSerial(value.toDateTime());
        break;
    case QMetaType::QDate:
        r.kind = SQLITE_FLOAT;
        r.real = toSerial(value.toDate());
        break;
    case QMetaType::QByteArray:
        r.kind = SQLITE_BLOB;
        r.bytes = value.toByteArray();
        break;
    default:
        r.kind = SQLITE_TEXT;
        r.bytes = value.toString().toUtf8();
        break;
    }
    return r;
}

int SqlValue::bind(sqlite3_stmt* stmt, int index) const
{
    switch (kind) {
    case SQLITE_INTEGER:
        return sqlite3_bind_int64(stmt, index, integer);
    case SQLITE_FLOAT:
        return sqlite3_bind_double(stmt, index, real);
    case SQLITE_TEXT:
        return sqlite3_bind_text(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    case SQLITE_BLOB:
        return sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    default:
        return sqlite3_bind_null(stmt, index);
    }
}

void SqlValue::give(sqlite3_context* ctx) const
{
    switch (kind) {
    case SQLITE_INTEGER:
        sqlite3_result_int64(ctx, integer);
        break;
    case SQLITE_FLOAT:
        sqlite3_result_double(ctx, real);
        break;
    case SQLITE_TEXT:
        sqlite3_result_text(ctx, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    case SQLITE_BLOB:
        sqlite3_result_blob(ctx, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    default:
        sqlite3_result_null(ctx);
        break;
    }
}

namespace {

Q_ALWAYS_INLINE void bindOne(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    // The common kinds straight from the variant's storage, without a conversion.
    switch (value.typeId()) {
    case QMetaType::Int:
        rc = sqlite3_bind_int(stmt, index, *static_cast<const int*>(value.constData()));
        break;
    case QMetaType::LongLong:
        rc = sqlite3_bind_int64(stmt, index, *static_cast<const qlonglong*>(value.constData()));
        break;
    case QMetaType::Double:
        rc = sqlite3_bind_double(stmt, index, *static_cast<const double*>(value.constData()));
        break;
    default:
        // Every other kind: Null, yes/no, the smaller and unsigned numbers, dates, bytes, text.
        rc = SqlValue::of(value).bind(stmt, index);
        break;
    }
    if (rc != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errstr(rc)), rc);
}

} // namespace

void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value) { bindOne(stmt, index, value); }

bool isNumberType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

namespace {

[[noreturn]] void conversionError() { throw DbError(QStringLiteral("Data type conversion error.")); }

double numberOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    if (isNumberType(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    conversionError();
}

} // namespace

QVariant coerceForField(const FieldInfo& field, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return field.type == FieldType::YesNo ? QVariant(false) : QVariant();
    switch (field.type) {
    case FieldType::Long:
    case FieldType::Integer:
    case FieldType::Byte: {
        const double d = std::nearbyint(numberOf(value));
        const double lo = field.type == FieldType::Long ? INT32_MIN : field.type == FieldType::Integer ? -32768 : 0;
        const double hi = field.type == FieldType::Long ? INT32_MAX : field.type == FieldType::Integer ? 32767 : 255;
        if (d < lo || d > hi)
            throw DbError(QStringLiteral("Overflow."));
        return QVariant(int(d));
    }
    case FieldType::YesNo:
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                return QVariant(true);
            if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                return QVariant(false);
        }
        return QVariant(numberOf(value) != 0.0);
    case FieldType::Date:
        if (value.typeId() == QMetaType::QDateTime)
            return value;
        if (value.typeId() == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        if (value.typeId() == QMetaType::QString) {
            const auto parsed = parseDateText(value.toString());
            if (!parsed)
                conversionError();
            return *parsed;
        }
        return fromSerial(numberOf(value));
    case FieldType::Money:
        return QVariant(std::nearbyint(numberOf(value) * 100.0) / 100.0);
    case FieldType::Single:
    case FieldType::Double:
        return QVariant(numberOf(value));
    case FieldType::Text:
    case FieldType::Memo: {
        QString text;
        if (value.typeId() == QMetaType::Bool)
            text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else if (value.typeId() == QMetaType::QDateTime)
            text = shortDateText(value.toDateTime());
        else
            text = value.toString();
        if (field.type == FieldType::Text && field.size > 0 && text.size() > field.size)
            throw DbError(QStringLiteral("The field is too small to accept the amount of data you attempted to add. "
                                         "Try inserting or pasting less data. (%1)")
                              .arg(field.name));
        return text;
    }
    case FieldType::Unknown:
        break;
    }
    return value;
}

// ---- Database -------------------------------------------------------------------------------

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
    connection.execRaw(QStringLiteral("PRAGMA %1.cache_size=-131072").arg(schema).toUtf8().constData());
}

// How long a statement waits for another connection's or program's lock.
constexpr int kDefaultBusyTimeoutMs = 5000;

std::shared_ptr<Connection> openConnection(const QString& path, int flags, int busyTimeoutMs)
{
    sqlite3* handle = nullptr;
    const QByteArray file = QFileInfo(path).absoluteFilePath().toUtf8();
    const int rc = sqlite3_open_v2(file.constData(), &handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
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

} // namespace

std::shared_ptr<Database> Database::open(const QString& path, OpenMode mode)
{
    return openWaiting(path, mode, kDefaultBusyTimeoutMs);
}

std::shared_ptr<Database> openWaiting(const QString& path, OpenMode mode, int busyTimeoutMs)
{
    if (path.trimmed().isEmpty() || !QFileInfo(path).isFile())
        throw DbError(QStringLiteral("Could not find file '%1'.").arg(path));
    auto connection = openConnection(
        path, mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, busyTimeoutMs);
    return std::make_shared<Database>(connection, QFileInfo(path).absoluteFilePath(), QStringLiteral("main"));
}

std::shared_ptr<Database> Database::create(const QString& path)
{
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("Database '%1' already exists.").arg(path));
    auto connection = openConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, kDefaultBusyTimeoutMs);
    return std::make_shared<Database>(connection, QFileInfo(path).absoluteFilePath(), QStringLiteral("main"));
}

std::shared_ptr<Database> Database::attach(const QString& path, const QString& schemaName)
{
    if (!validSchemaName(schemaName))
        throw DbError(QStringLiteral("Invalid database name '%1'.").arg(schemaName));
    if (path.trimmed().isEmpty() || !QFileInfo(path).isFile())
        throw DbError(QStringLiteral("Could not find file '%1'.").arg(path));
    m_connection->execute(QStringLiteral("ATTACH DATABASE ? AS ") + schemaName, { QFileInfo(path).absoluteFilePath() });
    try {
        m_connection->execRaw(
            QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(schemaName).toUtf8().constData());
    } catch (const DbError&) {
        m_connection->execRaw(QStringLiteral("DETACH DATABASE %1").arg(schemaName).toUtf8().constData());
        throw;
    }
    sizePageCache(*m_connection, schemaName);
    m_connection->schemaChanged();
    return std::make_shared<Database>(m_connection, QFileInfo(path).absoluteFilePath(), schemaName);
}

Recordset Database::OpenRecordset(const QString& sql, Params params)
{
    return Recordset(m_connection->query(sql, params, false));
}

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

int Database::Execute(const QString& sql, Params params) { return m_connection->execute(sql, params); }

std::optional<QVariant> Database::lookup(const QString& sql, Params params)
{
    return m_connection->lookup(sql, params);
}

qint64 Database::lastInsertId() const { return sqlite3_last_insert_rowid(m_connection->handle()); }

bool Database::tableExists(const QString& name) const
{
    const auto found = m_connection->lookup(
        QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type='table' AND name=? COLLATE NOCASE")
            .arg(m_schema),
        { name });
    return found && found->toInt() > 0;
}

QStringList Database::tableNames() const
{
    QStringList names;
    Recordset rs(m_connection->query(
        QStringLiteral(
            "SELECT name FROM %1.sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite[_]*' ORDER BY name")
            .arg(m_schema),
        {}, true));
    for (; !rs.Eof(); rs.MoveNext())
        names << rs.value(0).toString();
    return names;
}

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

void Database::dropTable(const QString& name)
{
    if (!tableExists(name))
        throw DbError(QStringLiteral("Item not found in this collection."));
    m_connection->execRaw(QStringLiteral("DROP TABLE %1.%2").arg(m_schema, quoteText(name, u'"')).toUtf8().constData());
    m_connection->schemaChanged();
}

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
    if (c.depth == 1)
        c.execRaw("COMMIT");
    else
        c.execRaw(QStringLiteral("RELEASE tamrel_sp%1").arg(c.depth - 1).toUtf8().constData());
    --c.depth;
}

void Database::Rollback()
{
    Connection& c = *m_connection;
    if (c.depth == 0)
        throw DbError(
            QStringLiteral("You tried to commit or rollback a transaction without first beginning a transaction."));
    --c.depth;
    if (c.depth == 0) {
        c.execRaw("ROLLBACK");
    } else {
        const QByteArray sp = QStringLiteral("tamrel_sp%1").arg(c.depth).toUtf8();
        c.execRaw(("ROLLBACK TO " + sp + "; RELEASE " + sp).constData());
    }
}

int Database::transactionDepth() const { return m_connection->depth; }

bool Database::isOpen() const { return m_connection && m_connection->isOpen(); }

void Database::holdWrites(bool held) { m_connection->execRaw(held ? "PRAGMA query_only=1" : "PRAGMA query_only=0"); }

void Database::close()
{
    if (m_connection)
        m_connection->close();
}

sqlite3* Database::handle() const { return m_connection->handle(); }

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

void removeWithJournal(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// Forces a finished file to the disk, so that a copy reported as written survives a power cut.
void syncFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || ::fsync(file.handle()) != 0)
        throw DbError(QStringLiteral("Cannot write '%1' to the disk.").arg(path));
}

} // namespace

void Database::backupTo(const QString& path)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    createEmptyFile(target);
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
        removeWithJournal(target);
        throw;
    }
}

void Database::compactInto(const QString& path)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    // VACUUM INTO refuses a file that is not empty; an empty one made here claims the name.
    createEmptyFile(target);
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
        removeWithJournal(target);
        throw;
    }
}

// Every row's first column of an internal statement that takes no values.
QStringList Database::rawColumn(const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    m_connection->check(sqlite3_prepare_v2(handle(), sql.toUtf8().constData(), -1, &stmt, nullptr));
    QStringList values;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    m_connection->check(rc);
    return values;
}

QStringList Database::integrityProblems()
{
    QStringList problems = rawColumn(QStringLiteral("PRAGMA %1.integrity_check").arg(m_schema));
    problems.removeAll(QStringLiteral("ok"));
    return problems;
}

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
    if (rc != SQLITE_DONE) {
        const int code = sqlite3_extended_errcode(handle);
        const QString text = QString::fromUtf8(sqlite3_errmsg(handle));
        if ((code & 0xff) != SQLITE_CORRUPT && (code & 0xff) != SQLITE_NOTADB)
            throw DbError(text, code);
        problems << text;
    }
    problems.removeAll(QStringLiteral("ok"));
    return problems;
}

QMap<QString, qint64> Database::rowCounts()
{
    QMap<QString, qint64> counts;
    for (const QString& table : tableNames()) {
        // The name comes from the file's own schema; doubling its quotes keeps it one identifier.
        QString quoted = table;
        quoted.replace(u'"', QStringLiteral("\"\""));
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
    m_database.BeginTrans(lock);
}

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
    m_done = true;
}

} // namespace db
