// Rows read and written with the engine's own values, for loops that copy many rows.
#include "platform/db/rawrows.h"

#include "platform/db/connection_p.h"
#include "platform/db/jetdate.h"
#include "platform/db/jetsql.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace db {

QVariant RawValue::toVariant() const
{
    switch (kind) {
    case Kind::Integer:
        return QVariant(qlonglong(integer));
    case Kind::Real:
        return QVariant(real);
    case Kind::Text:
        return utf8Text(text, size_t(bytes));
    case Kind::Blob:
        return QByteArray(text, bytes);
    default:
        return QVariant();
    }
}

RawRows::RawRows(Database& database, const QString& sql, Params params)
    : m_connection(database.m_connection)
    , m_prepared(m_connection->cursorStatement(sql))
    , m_stmt(m_prepared->stmt)
{
    try {
        m_connection->bind(m_stmt, params);
    } catch (...) {
        m_prepared->inUse = false;
        throw;
    }
}

RawRows::~RawRows()
{
    sqlite3_reset(m_stmt);
    m_prepared->inUse = false;
}

bool RawRows::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        m_connection->fail(rc, QStringLiteral("reading the rows"));
    return false;
}

int RawRows::columnCount() const { return sqlite3_column_count(m_stmt); }

QString RawRows::columnName(int column) const { return QString::fromUtf8(sqlite3_column_name(m_stmt, column)); }

int RawRows::columnIndex(const QString& name) const
{
    for (int i = 0; i < columnCount(); ++i) {
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

RawValue rawValueOf(sqlite3_value* v)
{
    // Plain reads of the value: the connection has no mutex to take.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return RawValue::of(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return RawValue::of(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return RawValue::ofText(text, sqlite3_value_bytes(v));
    }
    case SQLITE_BLOB: {
        RawValue raw;
        raw.kind = RawValue::Kind::Blob;
        raw.text = static_cast<const char*>(sqlite3_value_blob(v));
        raw.bytes = sqlite3_value_bytes(v);
        return raw;
    }
    default:
        return RawValue::null();
    }
}

RawValue RawRows::value(int column) const { return rawValueOf(sqlite3_column_value(m_stmt, column)); }

namespace {

// What the Yes/No trigger leaves of a value in a Yes/No column: 0 for Null or zero (a text that
// reads as a number is stored as that number), -1 for anything else.
RawValue yesNoOf(const RawValue& value)
{
    bool zero = false;
    switch (value.kind) {
    case RawValue::Kind::Null:
        zero = true;
        break;
    case RawValue::Kind::Integer:
        zero = value.integer == 0;
        break;
    case RawValue::Kind::Real:
        zero = value.real == 0;
        break;
    case RawValue::Kind::Text: {
        bool number = false;
        const double n = QByteArray(value.text, value.bytes).trimmed().toDouble(&number);
        zero = number && n == 0;
        break;
    }
    default:
        break;
    }
    return RawValue::of(qint64(zero ? 0 : -1));
}

} // namespace

RawInsert::RawInsert(Database& database, const QString& table, const QStringList& columns, YesNoUpkeep upkeep)
    : m_connection(database.m_connection)
    , m_columns(int(columns.size()))
{
    // Bracketed names, as the program's dialect writes them: the statement goes the connection's way.
    const auto bracketed = [](const QString& name) { return u'[' + name + u']'; };
    QStringList names;
    for (const QString& column : columns)
        names << bracketed(column);
    m_head = QStringLiteral("INSERT INTO ") + bracketed(database.schema()) + u'.' + bracketed(table)
        + QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ");
    // The value of each column's default expression, as an INSERT that leaves the column out
    // stores it.
    m_defaults.resize(size_t(m_columns));
    if (upkeep == YesNoUpkeep::ByWriter)
        m_yesNo.assign(size_t(m_columns), 0);
    RawRows declared(database, QStringLiteral("SELECT name, dflt_value, type FROM pragma_table_info(?, ?)"),
        { table, database.schema() });
    while (declared.next()) {
        const RawValue expression = declared.value(1);
        const QString name = declared.value(0).toVariant().toString();
        const auto found = std::find_if(columns.begin(), columns.end(),
            [&name](const QString& column) { return column.compare(name, Qt::CaseInsensitive) == 0; });
        const int column = found == columns.end() ? -1 : int(found - columns.begin());
        if (column >= 0 && !m_yesNo.empty()) {
            int size = 0;
            m_yesNo[size_t(column)] = fieldTypeOf(declared.value(2).toVariant().toString(), &size) == FieldType::YesNo;
        }
        if (column < 0 || expression.isNull())
            continue;
        RawRows evaluated(database, QStringLiteral("SELECT ") + expression.toVariant().toString());
        if (!evaluated.next())
            continue;
        m_defaults[size_t(column)]
            = held(m_yesNo.empty() || !m_yesNo[size_t(column)] ? evaluated.value(0) : yesNoOf(evaluated.value(0)));
    }
    m_defaultBytes = m_texts.size();
    if (!m_yesNo.empty())
        leaveOutYesNoTrigger(database, table);
    // A batch of rows within the engine's limit of values in one statement.
    m_batch = std::max(1, std::min(64, 30000 / std::max(1, m_columns)));
    m_full = statementFor(m_batch);
    m_values.resize(size_t(m_batch) * size_t(m_columns));
    startRows();
}

void RawInsert::startRows()
{
    for (size_t at = 0; at < m_values.size(); at += size_t(m_columns))
        std::copy(m_defaults.begin(), m_defaults.end(), m_values.begin() + qsizetype(at));
    m_texts.resize(m_defaultBytes);
    m_rows = 0;
}

RawInsert::~RawInsert()
{
    try {
        restoreYesNoTrigger();
    } catch (const DbError&) {
        // Only a rollback is left to the transaction, which restores the trigger itself.
    }
}

void RawInsert::leaveOutYesNoTrigger(Database& database, const QString& table)
{
    if (m_connection->depth == 0 || sqlite3_get_autocommit(m_connection->handle()))
        return; // outside a write transaction (a read burst ends at the first write) the trigger keeps its work
    const QString quotedSchema = quoteText(database.schema(), u'"');
    QString name;
    QString sql;
    {
        RawRows found(database,
            QStringLiteral("SELECT name, sql FROM [") + database.schema()
                + QStringLiteral("].sqlite_master WHERE type = 'trigger' AND name = ? COLLATE NOCASE"),
            { yesNoInsertTrigger(table) });
        if (found.next()) {
            name = found.value(0).toVariant().toString();
            sql = found.value(1).toVariant().toString();
        }
    }
    // The engine keeps a trigger's text without its schema: it is put back into the same one.
    static const QString head = QStringLiteral("CREATE TRIGGER ");
    if (name.isEmpty() || !sql.startsWith(head, Qt::CaseInsensitive))
        return;
    // The engine prepares again by itself any statement that the trigger's going and coming
    // concerns: the connection's statements and column facts stay as they are.
    m_connection->execRaw(
        (QStringLiteral("DROP TRIGGER ") + quotedSchema + u'.' + quoteText(name, u'"')).toUtf8().constData());
    m_yesNoTrigger = (head + quotedSchema + u'.' + sql.mid(head.size())).toUtf8();
}

void RawInsert::restoreYesNoTrigger()
{
    if (m_yesNoTrigger.isEmpty())
        return;
    const QByteArray create = std::exchange(m_yesNoTrigger, QByteArray());
    // After a failed write the engine may have rolled the transaction back, trigger and all.
    if (m_connection->depth > 0 && !sqlite3_get_autocommit(m_connection->handle()))
        m_connection->execRaw(create.constData());
}

std::shared_ptr<Prepared> RawInsert::statementFor(int rows)
{
    QString row = QStringLiteral("(");
    for (int i = 0; i < m_columns; ++i)
        row += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    row += u')';
    QStringList all;
    for (int r = 0; r < rows; ++r)
        all << row;
    return m_connection->prepare(m_head + all.join(QStringLiteral(", ")), false, false);
}

RawInsert::Held RawInsert::held(const RawValue& value)
{
    Held held;
    held.kind = value.kind;
    held.integer = value.integer;
    held.real = value.real;
    if (value.kind == RawValue::Kind::Text || value.kind == RawValue::Kind::Blob) {
        held.offset = m_texts.size();
        held.bytes = value.bytes;
        m_texts.append(value.text, size_t(value.bytes));
    }
    return held;
}

void RawInsert::set(int column, const RawValue& value)
{
    m_values[size_t(m_rows) * size_t(m_columns) + size_t(column)]
        = held(m_yesNo.empty() || !m_yesNo[size_t(column)] ? value : yesNoOf(value));
}

void RawInsert::run()
{
    ++m_rows;
    if (m_rows == m_batch)
        write(m_rows);
}

void RawInsert::finish()
{
    if (m_rows > 0)
        write(m_rows);
    restoreYesNoTrigger();
}

void RawInsert::write(int rows)
{
    // A write inside a read burst ends the burst's transaction first, as every write does: else
    // the rows would wait for the burst's end to be committed, and a failure there goes unseen.
    m_connection->endRead();
    std::optional<DbError> error;
    for (int first = 0; first < rows && !error;) {
        // The rest of the rows in batches of halving sizes: few statements, each prepared once.
        int count = m_batch;
        while (count > rows - first)
            count /= 2;
        const std::shared_ptr<Prepared> statement = count == m_batch ? m_full : statementFor(count);
        sqlite3_stmt* stmt = statement->stmt;
        const size_t offset = size_t(first) * size_t(m_columns);
        for (int i = 0; i < count * m_columns; ++i) {
            const Held& held = m_values[offset + size_t(i)];
            const int index = i + 1;
            switch (held.kind) {
            case RawValue::Kind::Integer:
                sqlite3_bind_int64(stmt, index, held.integer);
                break;
            case RawValue::Kind::Real:
                sqlite3_bind_double(stmt, index, held.real);
                break;
            case RawValue::Kind::Text:
                sqlite3_bind_text(stmt, index, m_texts.data() + held.offset, held.bytes, SQLITE_STATIC);
                break;
            case RawValue::Kind::Blob:
                sqlite3_bind_blob(stmt, index, m_texts.data() + held.offset, held.bytes, SQLITE_STATIC);
                break;
            default:
                sqlite3_bind_null(stmt, index);
                break;
            }
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            sqlite3* handle = m_connection->handle();
            error.emplace(QStringLiteral("Cannot write the rows: ") + failureText(handle, SQLITE_ERROR),
                sqlite3_extended_errcode(handle));
        }
        sqlite3_reset(stmt);
        first += count;
    }
    startRows();
    if (error)
        throw *error;
}

AppendedRows::AppendedRows(
    Database& database, Recordset& target, const std::vector<int>& columns, bool batches, RawInsert::YesNoUpkeep upkeep)
    : m_target(target)
{
    if (!batches)
        return;
    QStringList names;
    m_position.assign(size_t(target.fieldCount()), -1);
    for (int column : columns) {
        m_position[size_t(column)] = int(names.size());
        names << target.fieldInfo(column).name;
    }
    m_insert = std::make_unique<RawInsert>(database, target.tableName(), names, upkeep);
}

AppendedRows::~AppendedRows() = default;

void AppendedRows::start()
{
    if (!m_insert)
        m_target.AddNew();
}

void AppendedRows::set(int column, const QVariant& value)
{
    if (!m_insert) {
        m_target.setValue(column, value);
        return;
    }
    const FieldInfo& field = m_target.fieldInfo(column);
    RawValue stored;
    if (!storedForm(value, field.type, field.size, m_text, &stored))
        throw NotPlain();
    place(column, stored);
}

void AppendedRows::set(int column, const RawValue& value)
{
    if (!m_insert) {
        m_target.setValue(column, value.toVariant());
        return;
    }
    const FieldInfo& field = m_target.fieldInfo(column);
    RawValue stored;
    if (!storedForm(value, field.type, field.size, &stored))
        throw NotPlain();
    place(column, stored);
}

void AppendedRows::place(int column, const RawValue& stored)
{
    if (m_position[size_t(column)] < 0)
        throw NotPlain();
    m_insert->set(m_position[size_t(column)], stored);
}

void AppendedRows::end()
{
    if (m_insert)
        m_insert->run();
    else
        m_target.Update();
}

void AppendedRows::finish()
{
    if (m_insert)
        m_insert->finish();
}

bool AppendedRows::writeAll(Database& database, const std::function<bool(bool batches)>& write, bool byRecordSet,
    const std::function<void()>& fallingBack)
{
    if (byRecordSet)
        return write(false);
    try {
        WriteTransaction attempt(database); // a savepoint: a value for the record set leaves nothing written
        const bool done = write(true);
        attempt.commit();
        return done;
    } catch (const NotPlain&) {
        if (fallingBack)
            fallingBack();
    }
    return write(false);
}

bool storedForm(const QVariant& value, FieldType type, int size, QByteArray& text, RawValue* stored)
{
    RawValue raw;
    if (value.isValid() && !value.isNull()) {
        // The common kinds straight from the variant's storage, without a conversion.
        switch (value.typeId()) {
        case QMetaType::Bool:
            // True is -1, as a record set stores it.
            raw = RawValue::of(qint64(*static_cast<const bool*>(value.constData()) ? -1 : 0));
            break;
        case QMetaType::Int:
            raw = RawValue::of(qint64(*static_cast<const int*>(value.constData())));
            break;
        case QMetaType::LongLong:
            raw = RawValue::of(qint64(*static_cast<const qlonglong*>(value.constData())));
            break;
        case QMetaType::Double:
            raw = RawValue::of(*static_cast<const double*>(value.constData()));
            break;
        case QMetaType::QString:
            text = value.toString().toUtf8();
            raw = RawValue::ofText(text);
            break;
        case QMetaType::QDateTime:
            raw = RawValue::of(toSerial(value.toDateTime()));
            break;
        default:
            return false;
        }
    }
    return storedForm(raw, type, size, stored);
}

} // namespace db
