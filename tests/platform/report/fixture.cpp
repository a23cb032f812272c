/*
 * Gives report tests a database file they can fill with raw SQL and then read through
 * db::Database. Both routes meet only in the file at m_path: exec and insert open and close their
 * own SQLite connection on each call, while database() keeps one shared object.
 */
#include "fixture.h"

#include "platform/db/database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

ReportFixtureDb::ReportFixtureDb()
    : m_path(m_dir.filePath(QStringLiteral("info2.tmr")))
{
}

ReportFixtureDb::ReportFixtureDb(const QString& existingFile)
    : m_path(existingFile)
{
}

std::shared_ptr<db::Database> ReportFixtureDb::database()
{
    // Opened on first use, so a test can create its tables with exec beforehand.
    if (!m_database)
        m_database = db::Database::open(m_path);
    return m_database;
}

void ReportFixtureDb::exec(const QString& sql)
{
    sqlite3* db = nullptr;
    // A fatal assertion leaves only this method; the calling test runs on unless it checks for
    // failure.
    ASSERT_EQ(sqlite3_open(m_path.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr); // a throwaway file
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    // err stays null on success, and sqlite3_free accepts null.
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "") << " in " << sql.toStdString();
    sqlite3_free(err);
    sqlite3_close(db);
}

void ReportFixtureDb::insert(const QString& table, const QStringList& columns, const std::vector<QVariant>& values)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_path.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr); // a throwaway file
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    // Names cannot be bound, so they go in as text: table T with columns A and B gives INSERT INTO
    // T (A,B) VALUES (?,?).
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // SQLite numbers parameters from 1, and one left unbound is stored as NULL.
    for (int i = 0; i < int(values.size()); ++i) {
        // The four numeric types are bound as doubles, with true stored as -1; other types go in
        // as text.
        const QVariant& v = values[i];
        if (!v.isValid() || v.isNull())
            sqlite3_bind_null(stmt, i + 1);
        else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong
            || v.typeId() == QMetaType::Bool)
            sqlite3_bind_double(stmt, i + 1, v.typeId() == QMetaType::Bool ? (v.toBool() ? -1 : 0) : v.toDouble());
        else {
            const QByteArray s = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since s is gone before sqlite3_step
            // runs.
            sqlite3_bind_text(stmt, i + 1, s.constData(), s.size(), SQLITE_TRANSIENT);
        }
    }
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}
