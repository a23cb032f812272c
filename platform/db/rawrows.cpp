// Rows read and written with the engine's own values, for loops that copy many rows.
#include "platform/db/rawrows.h"

#include "platform/db/connection_p.h"
#include "platform/db/jetdate.h"
#include "platform/db/jetsql.h"

#include <algorithm>
#include <optional>

namespace db {

namespace {

[[noreturn]] void failOn(sqlite3* handle, const QString& context)
{
    throw DbError(
        context + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(handle)), sqlite3_extended_errcode(handle));
}

sqlite3_stmt* prepared(Database& database, const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v3(database.handle(), utf8.constData(), int(utf8.size()), 0, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        failOn(database.handle(), QStringLiteral("Cannot prepare the query"));
    }
    return stmt;
}

} // namespace

QVariant RawValue::toVariant() const
{
    switch (kind) {
    case Kind::Integer:
        return QVariant(qlonglong(integer));
    case Kind::Real:
        return QVariant(real);
    case Kind::Text:
        return QString::fromUtf8(text, bytes);
    case Kind::Blob:
        return QByteArray(text, bytes);
    default:
        return QVariant();
    }
}

RawRows::RawRows(Database& database, const QString& sql, Params params)
    : m_database(database)
    , m_stmt(prepared(database, translateJetSql(sql)))
{
    for (qsizetype i = 0; i < params.size(); ++i)
        bindValue(m_stmt, int(i) + 1, params[i]);
}

RawRows::~RawRows() { sqlite3_finalize(m_stmt); }

bool RawRows::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        failOn(m_database.handle(), QStringLiteral("Cannot read the rows"));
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

RawValue RawRows::value(int column) const
{
    // One call for the column, then the value's own reads: the connection has no mutex to take.
    sqlite3_value* v = sqlite3_column_value(m_stmt, column);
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

RawInsert::RawInsert(Database& database, const QString& table, const QStringList& columns)
    : m_database(database)
    , m_columns(int(columns.size()))
{
    QStringList names;
    for (const QString& column : columns)
        names << quoteText(column, u'"');
    m_head = QStringLiteral("INSERT INTO ") + quoteText(database.schema(), u'"') + u'.' + quoteText(table, u'"')
        + QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ");
    // A batch of rows within the engine's limit of values in one statement.
    m_batch = std::max(1, std::min(64, 30000 / std::max(1, m_columns)));
    m_full = statementFor(m_batch);
    m_values.resize(size_t(m_batch) * size_t(m_columns));
}

RawInsert::~RawInsert() { sqlite3_finalize(m_full); }

sqlite3_stmt* RawInsert::statementFor(int rows)
{
    QString row = QStringLiteral("(");
    for (int i = 0; i < m_columns; ++i)
        row += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    row += u')';
    QStringList all;
    for (int r = 0; r < rows; ++r)
        all << row;
    return prepared(m_database, m_head + all.join(QStringLiteral(", ")));
}

void RawInsert::set(int column, const RawValue& value)
{
    Held& held = m_values[size_t(m_rows) * size_t(m_columns) + size_t(column)];
    held.kind = value.kind;
    held.integer = value.integer;
    held.real = value.real;
    if (value.kind == RawValue::Kind::Text || value.kind == RawValue::Kind::Blob) {
        held.offset = m_texts.size();
        held.bytes = value.bytes;
        m_texts.append(value.text, size_t(value.bytes));
    }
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
}

void RawInsert::write(int rows)
{
    sqlite3_stmt* stmt = rows == m_batch ? m_full : statementFor(rows);
    const auto finalize = [&]() {
        if (stmt != m_full)
            sqlite3_finalize(stmt);
    };
    for (int i = 0; i < rows * m_columns; ++i) {
        const Held& held = m_values[size_t(i)];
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
    const int rc = sqlite3_step(stmt);
    std::optional<DbError> error;
    if (rc != SQLITE_DONE) {
        error.emplace(
            QStringLiteral("Cannot write the rows: ") + QString::fromUtf8(sqlite3_errmsg(m_database.handle())),
            sqlite3_extended_errcode(m_database.handle()));
    }
    sqlite3_reset(stmt);
    finalize();
    std::fill(m_values.begin(), m_values.end(), Held());
    m_texts.clear();
    m_rows = 0;
    if (error)
        throw *error;
}

bool storedForm(const QVariant& value, FieldType type, int size, QByteArray& text, RawValue* stored)
{
    RawValue raw;
    if (value.isValid() && !value.isNull()) {
        switch (value.typeId()) {
        case QMetaType::Bool:
            raw = RawValue::of(qint64(value.toBool() ? -1 : 0)); // True is -1, as a record set stores it
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
            raw = RawValue::of(value.toLongLong());
            break;
        case QMetaType::Double:
            raw = RawValue::of(value.toDouble());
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
