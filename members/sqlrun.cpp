/*
 * Runs SQL directly on an sqlite3 connection. A Statement prepares its text, binds the values, is
 * stepped by next() and read by value(); execute and scalar wrap that cycle for single calls.
 * WriteTransaction groups the writes made during its life under a savepoint. The date helpers
 * convert between serial days and QDateTime.
 */
#include "sqlrun.h"

#include <algorithm>
#include <atomic>

namespace members {

namespace {
// sqlite3_errmsg describes the connection's latest call, so this must run before anything else
// uses the connection.
[[noreturn]] void fail(sqlite3* db, const QString& what)
{
    throw DbError(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(db))).toStdString());
}

} // namespace

Statement::Statement(sqlite3* db, const QString& sql, const QVariantList& params)
    : m_db(db)
{
    const QByteArray text = sql.toUtf8();
    // The length is in UTF-8 bytes, not characters. The null tail pointer means that only the
    // first statement of the text is prepared and the rest is ignored.
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
        fail(db, QStringLiteral("prepare \"%1\"").arg(sql));
    // SQLite counts parameters from 1, so params.at(0) goes to parameter 1. Parameters beyond the
    // list stay Null.
    for (int i = 0; i < params.size(); ++i)
        bind(i + 1, params.at(i));
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

void Statement::bind(int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            // SQL that tests such a column should compare with 0 or -1; a test for 1 misses true.
            rc = sqlite3_bind_int(m_stmt, index, value.toBool() ? -1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QDateTime:
            rc = sqlite3_bind_double(m_stmt, index, vb::toSerialDate(value.toDateTime()));
            break;
        // Other types are stored as their text. A plain QDate lands here too, so pass a QDateTime
        // where a serial day is wanted.
        default: {
            const QByteArray text = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy, needed because text is destroyed at
            // the end of this block.
            rc = sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        fail(m_db, QStringLiteral("bind"));
}

bool Statement::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(m_db, QStringLiteral("step"));
}

void Statement::run()
{
    while (next()) { }
}

void Statement::reset()
{
    // The result can be ignored: an error here only repeats what the last step already reported.
    // Resetting alone keeps the old values, so the bindings are cleared as well and a parameter
    // not bound again is Null.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)), sqlite3_column_bytes(m_stmt, column)));
    // A blob ends here as well and reads like Null.
    default:
        return QVariant();
    }
}

QVariant Statement::value(const char* name) const
{
    const int n = sqlite3_column_count(m_stmt);
    // The first match wins when a join returns two columns of the same name.
    for (int i = 0; i < n; ++i)
        if (sqlite3_stricmp(sqlite3_column_name(m_stmt, i), name) == 0)
            return value(i);
    throw DbError(std::string("no column ") + name);
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

int execute(sqlite3* db, const QString& sql, const QVariantList& params)
{
    Statement st(db, sql, params);
    st.run();
    // SQLite counts only INSERT, UPDATE and DELETE; after another kind of statement this is still
    // the count of the previous change.
    return sqlite3_changes(db);
}

QVariant scalar(sqlite3* db, const QString& sql, const QVariantList& params)
{
    Statement st(db, sql, params);
    // A Null in the first column looks the same as no row.
    return st.next() ? st.value(0) : QVariant();
}

WriteTransaction::WriteTransaction(sqlite3* db)
    : m_db(db)
{
    // The running number gives each guard its own savepoint name, so a nested guard cannot be
    // confused with the one around it.
    static std::atomic<int> counter { 0 };
    m_name = "members_write_" + QByteArray::number(++counter);
    if (sqlite3_exec(db, ("SAVEPOINT " + m_name).constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db, QStringLiteral("begin"));
}

WriteTransaction::~WriteTransaction()
{
    if (!m_done) {
        // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE then removes it
        // and, if it was the outermost, ends the transaction. Results are ignored because a
        // destructor must not throw.
        sqlite3_exec(m_db, ("ROLLBACK TO " + m_name).constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, ("RELEASE " + m_name).constData(), nullptr, nullptr, nullptr);
    }
}

void WriteTransaction::commit()
{
    if (sqlite3_exec(m_db, ("RELEASE " + m_name).constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(m_db, QStringLiteral("commit"));
    // Set only after success, so a failed commit is still rolled back by the destructor.
    // Committing a nested guard is not final: a rollback of the outer one undoes it too.
    m_done = true;
}

QHash<QString, int> columnSizes(sqlite3* db, const char* table)
{
    QHash<QString, int> sizes;
    Statement st(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), { QString::fromLatin1(table) });
    while (st.next()) {
        const QString type = mdlDB::strClearNull(st.value(1)).toUpper();
        int size = 0;
        const int open = type.indexOf(QLatin1Char('('));
        // For VARCHAR(50) the brackets are at 7 and 10, so two characters are taken and the size
        // is 50.
        if (open >= 0)
            size = type.mid(open + 1, type.indexOf(QLatin1Char(')')) - open - 1).toInt();
        else if (type.startsWith(QLatin1String("INTEGER")) || type.startsWith(QLatin1String("LONG")))
            size = 4;
        else if (type.startsWith(QLatin1String("SMALLINT")))
            size = 2;
        sizes.insert(mdlDB::strClearNull(st.value(0)).toLower(), size);
    }
    return sizes;
}

QDateTime dateFromVariant(const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return QDateTime();
    if (stored.typeId() == QMetaType::QDateTime)
        return stored.toDateTime();
    bool ok = false;
    const double serial = stored.toDouble(&ok);
    if (!ok)
        return QDateTime();
    // Round to the second: stored fractions carry binary noise.
    const QDateTime exact = vb::fromSerialDate(serial);
    // 11:59:59.700 becomes 12:00:00. The cap keeps 23:59:59.800 at 23:59:59, since rounding up
    // would give 86400000, which is no valid time of day.
    const int msecs = std::min((exact.time().msecsSinceStartOfDay() + 500) / 1000 * 1000, 86399000);
    return QDateTime(exact.date(), QTime::fromMSecsSinceStartOfDay(msecs));
}

QVariant dateToVariant(const QDateTime& value)
{
    return value.isValid() ? QVariant(vb::toSerialDate(value)) : QVariant();
}

} // namespace members
