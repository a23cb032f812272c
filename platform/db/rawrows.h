#pragma once

// Rows read and written as the engine holds their values, for copying many rows in a loop of our
// own (a fill of a working table that works out some columns itself): no QVariant or QString is
// made for a value that is only passed on.

#include "platform/db/database.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace db {

struct Prepared;

// One value as SQLite holds it. A text's bytes (UTF-8) belong to whoever made the value: the
// reader's until it moves on, the caller's for a value it binds.
struct RawValue
{
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    const char* text = nullptr;
    int bytes = 0;

    static RawValue null() { return {}; }
    static RawValue of(qint64 value)
    {
        RawValue v;
        v.kind = Kind::Integer;
        v.integer = value;
        return v;
    }
    static RawValue of(double value)
    {
        RawValue v;
        v.kind = Kind::Real;
        v.real = value;
        return v;
    }
    static RawValue ofText(const char* text, int bytes)
    {
        RawValue v;
        v.kind = Kind::Text;
        v.text = text;
        v.bytes = bytes;
        return v;
    }
    static RawValue ofText(const QByteArray& text) { return ofText(text.constData(), int(text.size())); }
    bool isNull() const { return kind == Kind::Null; }
    bool isNumber() const { return kind == Kind::Integer || kind == Kind::Real; }
    double number() const { return kind == Kind::Integer ? double(integer) : real; }
    // The value as an SqlFunction gets it (Null invalid, qint64, double, QString, QByteArray).
    QVariant toVariant() const;
};

// A query of the program's dialect read one row at a time, forward only. Its statement is the
// connection's cached one (another cursor of the same text alive meanwhile gets one of its own).
class RawRows
{
public:
    RawRows(Database& database, const QString& sql, Params params = {});
    ~RawRows();
    RawRows(const RawRows&) = delete;
    RawRows& operator=(const RawRows&) = delete;

    bool next(); // moves to the next row; false after the last. Throws DbError.
    int columnCount() const;
    QString columnName(int column) const;
    int columnIndex(const QString& name) const; // without regard to case; -1 when missing
    RawValue value(int column) const; // of the current row; texts valid until next()

private:
    std::shared_ptr<Connection> m_connection;
    std::shared_ptr<Prepared> m_prepared;
    sqlite3_stmt* m_stmt = nullptr;
};

// An INSERT of a table's columns prepared once, for many rows: the rows are written a batch at a
// time by one statement of many rows, so that each row does not pay for a statement of its own.
// A row starts from the columns' defaults, so that a column it leaves unset stores what an INSERT
// that leaves the column out stores (the defaults are read once: they must be constants). Like
// every write, a batch first ends a read transaction open on the connection (see ReadTransaction),
// so that it commits at once outside a write transaction.
class RawInsert
{
public:
    // Who keeps the table's Yes/No columns at -1 or 0. ByTrigger: the table's trigger, after every
    // row. ByWriter: this object stores -1 or 0 itself (Null and 0 as 0, any other value as -1, as
    // the trigger does) and the trigger is left out while the object lives, so that a row does not
    // pay for the trigger's run; only inside a transaction (outside one the trigger keeps its
    // work), and the table's rows are then written through this object alone until finish(),
    // which puts the trigger back (the object's end does it too, and a rollback in any case).
    enum class YesNoUpkeep { ByTrigger, ByWriter };

    // table: a table of database (its schema is added); columns: the columns rows may set.
    RawInsert(Database& database, const QString& table, const QStringList& columns,
        YesNoUpkeep upkeep = YesNoUpkeep::ByTrigger);
    ~RawInsert();
    RawInsert(const RawInsert&) = delete;
    RawInsert& operator=(const RawInsert&) = delete;

    // Sets the value of columns[column] of the row being made (a text's bytes are copied).
    void set(int column, const RawValue& value);
    // Ends the row: its values wait for the batch; the next row starts with the columns' defaults
    // (Null for a column without one). Throws DbError when writing a full batch fails.
    void run();
    // Writes the rows still waiting (in batches of fewer rows: each size's statement is kept by
    // the connection), and puts the Yes/No trigger back. Rows not finished are lost with the object.
    void finish();

private:
    struct Held
    {
        RawValue::Kind kind = RawValue::Kind::Null;
        qint64 integer = 0;
        double real = 0;
        size_t offset = 0; // of a text's bytes in m_texts
        int bytes = 0;
    };
    Held held(const RawValue& value); // a text's bytes are copied to m_texts
    std::shared_ptr<Prepared> statementFor(int rows);
    void write(int rows);
    void startRows(); // every row of the batch holds the defaults again
    void leaveOutYesNoTrigger(Database& database, const QString& table);
    void restoreYesNoTrigger(); // throws DbError when it cannot

    std::shared_ptr<Connection> m_connection;
    QString m_head; // INSERT INTO ... VALUES
    int m_columns = 0;
    int m_batch = 1;
    std::shared_ptr<Prepared> m_full; // the statement of a full batch
    std::vector<Held> m_defaults; // of each column; their texts open m_texts
    size_t m_defaultBytes = 0;
    std::vector<Held> m_values; // m_batch rows of m_columns values
    std::string m_texts;
    int m_rows = 0; // rows waiting
    std::vector<char> m_yesNo; // per column: a Yes/No column this object keeps at -1 or 0
    QByteArray m_yesNoTrigger; // the statement that puts the trigger left out back, or empty
};

// Rows appended to a table by a fill of our own: by the table's append-only record set, or a batch
// of rows at a time as the engine stores them (RawInsert). The two ways store the same rows: a
// value is stored in the form the record set stores it, and a column a row leaves unset takes the
// table's default either way; a value only the record set can store throws NotPlain, and the fill
// writes its rows again by the record set (see writeAll).
class AppendedRows
{
public:
    struct NotPlain
    {
    };
    // target: an append-only record set of a table of database (Database::OpenAppendOnly);
    // columns: the record set's indexes of the columns rows may set; upkeep: of the Yes/No columns
    // by the batches (see RawInsert), until finish().
    AppendedRows(Database& database, Recordset& target, const std::vector<int>& columns, bool batches,
        RawInsert::YesNoUpkeep upkeep = RawInsert::YesNoUpkeep::ByTrigger);
    ~AppendedRows();
    AppendedRows(const AppendedRows&) = delete;
    AppendedRows& operator=(const AppendedRows&) = delete;

    void start(); // a new row
    void set(int column, const QVariant& value); // by the record set's index of the column
    void set(int column, const RawValue& value); // the same of a value as the engine holds it
    void end(); // the row is complete
    void finish(); // writes the rows still waiting

    // Runs write(true), the rows in batches, under a savepoint of database's connection, and when
    // a value needs the record set, rolls them back, calls fallingBack (to log it) and runs
    // write(false); byRecordSet runs write(false) alone. Gives the result of the write that ran.
    static bool writeAll(Database& database, const std::function<bool(bool batches)>& write, bool byRecordSet,
        const std::function<void()>& fallingBack = {});

private:
    void place(int column, const RawValue& stored);

    Recordset& m_target;
    std::unique_ptr<RawInsert> m_insert;
    std::vector<int> m_position; // the batch's place of each column of the record set, or -1
    QByteArray m_text;
};

// The value a record set's setValue and Update store of value in a column of the type and size
// (the quick forms of the store functions jet_long, ..., jet_text: Null, numbers in range, texts
// that fit); false for anything else, which only a record set can tell. A text result shares
// value's bytes.
bool storedForm(const RawValue& value, FieldType type, int size, RawValue* stored);
// The same of a value as a record set's setValue gets it (Null, a whole number, a Yes/No, a real,
// a text, a date-time): false for any other kind as well. A text's bytes are kept in text, which
// the caller holds until the value is used.
bool storedForm(const QVariant& value, FieldType type, int size, QByteArray& text, RawValue* stored);
// Whether a value is Null or a text of nothing but the white space that QString::trimmed() removes.
bool isBlank(const RawValue& value);

} // namespace db
