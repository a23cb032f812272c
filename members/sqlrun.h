#pragma once

#include "core/db/mdldb.h"
#include "core/vbconv.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <sqlite3.h>

#include <stdexcept>

namespace members {

// A database failure; the message holds SQLite's own description.
class DbError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One prepared statement. Values are always bound, never pasted into the SQL text.
// Null is an invalid QVariant; Booleans are stored as -1 and 0.
class Statement
{
public:
    Statement(sqlite3* db, const QString& sql, const QVariantList& params = {});
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const QVariant& value); // index from 1
    bool next(); // steps to the next row; false when done
    void run(); // runs an action statement to its end
    void reset(); // ready to run again with new bound values
    QVariant value(int column) const; // invalid QVariant for Null
    QVariant value(const char* name) const; // by column name, without regard to case
    int columnCount() const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// Runs an action statement and returns the number of changed rows.
int execute(sqlite3* db, const QString& sql, const QVariantList& params = {});
// The first column of the first row, or an invalid QVariant when there is none.
QVariant scalar(sqlite3* db, const QString& sql, const QVariantList& params = {});

// The write guard: opens a savepoint (a transaction when none is open, a nested one otherwise)
// that its destructor rolls back unless commit() ran.
class WriteTransaction
{
public:
    explicit WriteTransaction(sqlite3* db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    void commit();

private:
    sqlite3* m_db;
    QByteArray m_name;
    bool m_done = false;
};

// Stored dates are serial days (vb::toSerialDate); the null-safe readers are mdlDB's.
QDateTime dateFromVariant(const QVariant& stored);
QVariant dateToVariant(const QDateTime& value); // Null for an invalid date-time

// Declared sizes of a table's columns by lower-case name: a text column its characters, a whole
// number its bytes (4 or 2), anything else 0. The table name is one of the program's own.
QHash<QString, int> columnSizes(sqlite3* db, const char* table);

} // namespace members
