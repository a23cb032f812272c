#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// A failure of the database engine or of a record-set operation. Every call of this layer that
// fails throws it; description() is the text shown to the user after a developer prefix.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString& description, int code = 0);
    QString description() const { return m_description; }
    int code() const { return m_code; } // SQLite's extended result code, 0 for the layer's own errors

private:
    QString m_description;
    int m_code;
};

// The declared type of a column, read from its declaration in the table.
enum class FieldType { Unknown, Long, Integer, Byte, YesNo, Date, Single, Double, Money, Text, Memo };

// The type of a column from its declaration ("VARCHAR(50)", "YESNO", "MONEY", ...), and in *size
// a text column's characters (255 when it names none), a number's bytes, 0 for a long text or an
// unknown type: the one reading of declared types.
FieldType fieldTypeOf(const QString& declared, int* size);

// Whether a value holds a number of any integer or floating kind (not a Boolean, text or date).
bool isNumberType(const QVariant& value);

// A value as a record set reads it from a column of the type: the values an SqlFunction gets
// (qint64, double, QString) become what value() gives for that column (int, bool, QDateTime, ...).
QVariant valueAsRead(const QVariant& stored, FieldType type);

// One column of a record set.
struct FieldInfo
{
    QString name; // name in the result (its alias when the query gives one)
    QString table; // base table, empty for an expression
    QString column; // base column, empty for an expression
    FieldType type = FieldType::Unknown;
    int size = 0; // declared size of a text column; bytes of a number; 0 for a long text
    bool autoNumber = false;
};

// Column and index definitions for creating tables.
struct FieldDef
{
    QString name;
    FieldType type = FieldType::Long;
    int size = 0; // text columns only
    bool autoNumber = false; // an AutoNumber key: INTEGER PRIMARY KEY AUTOINCREMENT
};
struct IndexDef
{
    QString name;
    QStringList fields; // column names
    bool unique = false;
    // An index over values computed from the columns: SQL expressions written by the program, in
    // place of fields. A query reaches it only where it writes the same expression.
    QStringList expressions {};
    // A partial index's condition, written by the program; empty for every row. A query reaches
    // such an index only where its own condition repeats this one.
    QString where {};
};
struct TableDef
{
    QString name;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
};

// The SQL text that creates a table with its indexes and the triggers that keep Yes/No columns
// at -1/0 whatever a statement writes into them.
QStringList createTableSql(const TableDef& def, const QString& schema = QStringLiteral("main"));
// The SQL text that creates one index of a table.
QString createIndexSql(const QString& table, const IndexDef& index, const QString& schema = QStringLiteral("main"));
// The name of the trigger of createTableSql that keeps a table's Yes/No columns at -1/0 on INSERT.
QString yesNoInsertTrigger(const QString& table);
// The SQL text that adds one column to an existing table.
QString addColumnSql(const QString& table, const FieldDef& field, const QString& schema = QStringLiteral("main"));

class Connection;
struct RowStore;
struct QueryShape;
class Recordset;

// One row of a result as Database::readEachRow reads it, for a reader that keeps the values in a
// form of its own without a variant for each: a value as readRows gives it, or, without making the
// value, the UTF-8 bytes of a text (the value is the text they spell) or the serial number of a
// date (the value is fromSerial of it). Valid only during the call that it is given to.
class RowView
{
public:
    int columns() const;
    QVariant value(int column) const;
    // False when the value is no text read from UTF-8 bytes.
    bool text(int column, const char** bytes, qsizetype* size) const;
    // The value of a text cell of these bytes, for a reader that kept the bytes in its stead.
    static QString textOf(const char* bytes, qsizetype size);
    // False when the value is no date read from a serial number.
    bool dateSerial(int column, double* serial) const;

private:
    friend class Connection;
    RowView(sqlite3_stmt* stmt, const QueryShape& shape)
        : m_stmt(stmt)
        , m_shape(&shape)
    {
    }
    sqlite3_stmt* m_stmt;
    const QueryShape* m_shape;
};

// The values of a query's "?" marks, in order: a braced list ({ memberId }) or a QVariantList.
// It only refers to the caller's values for the length of the call, so that a read by key
// builds no list; it is a parameter type, never kept.
class Params
{
public:
    Params() = default;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
// The braced values live until the end of the call that they are given to, which is all a
// Params needs of them.
#pragma GCC diagnostic ignored "-Winit-list-lifetime"
#endif
    Params(std::initializer_list<QVariant> values)
        : m_data(values.begin())
        , m_size(qsizetype(values.size()))
    {
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    Params(const QVariantList& values)
        : m_data(values.constData())
        , m_size(values.size())
    {
    }
    // A list in braces would become a single value holding the list: pass the list itself.
    template <typename T, typename = std::enable_if_t<std::is_same_v<T, QVariantList>>>
    Params(std::initializer_list<T>) = delete;

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    const QVariant& operator[](qsizetype index) const { return m_data[index]; }
    const QVariant* begin() const { return m_data; }
    const QVariant* end() const { return m_data + m_size; }

private:
    const QVariant* m_data = nullptr;
    qsizetype m_size = 0;
};

enum class OpenMode { ReadWrite, ReadOnly };

// One database file reached through the process's connection. The main database owns the
// connection; a database attached to it shares it, so one transaction spans both.
// Queries are written in the program's dialect (see jetsql.h); a "?" in the text takes the next
// value of params, bound and never spliced into the text.
class Database
{
public:
    // Opens an existing file; throws when it is missing ("Could not find file '<path>'."; a file is
    // never created here), when it is no regular file ("Not a regular file: '<path>'.": a folder, a
    // pipe or a device, never opened), when its path is longer than the engine opens ("The path of the
    // database file is longer than the <n> bytes the engine opens: '<path>'.", code SQLITE_CANTOPEN; see
    // filePathTooLong) or is not a database.
    static std::shared_ptr<Database> open(const QString& path, OpenMode mode = OpenMode::ReadWrite);
    // Creates a new, empty database file; throws when the path already exists or is longer than the
    // engine opens (as open).
    static std::shared_ptr<Database> create(const QString& path);

    // Attaches another existing file to this connection under the given schema name; refuses a
    // missing file, one that is no regular file and one whose path is too long as open does.
    std::shared_ptr<Database> attach(const QString& path, const QString& schemaName);

    // An updatable record set over the query's rows (read-only when it reads more than one table,
    // groups, or uses DISTINCT or UNION), or over a whole table named alone. The rows are read at once.
    Recordset OpenRecordset(const QString& sql, Params params = {});
    // A record set that only adds rows to a table (a working table filled row by row): AddNew
    // and Update write each row without keeping it, so that any number of rows costs no memory.
    // It holds no rows and has no current row; a new row's values read back only until Update.
    Recordset OpenAppendOnly(const QString& table);
    // A read-only cursor that reads the query's rows one at a time as it moves on (a report fill
    // reading a large result once): it costs the memory of one row. Only MoveNext moves it (and
    // MoveFirst while it is on its first row); RecordCount counts the rows it has reached.
    Recordset OpenForwardOnly(const QString& sql, Params params = {});
    // A read-only static copy of the query's rows, for grids and reports.
    Recordset OpenSnapshot(const QString& sql, Params params = {});
    // Runs an action statement; returns the number of rows it changed. A SELECT is refused.
    // Every row of a read-only query as the values a snapshot's value() gives, without keeping a
    // record set: for a window that holds its own copy of many rows. fieldNames, when given,
    // receives the columns' names. Throws DbError.
    std::vector<QVector<QVariant>> readRows(const QString& sql, Params params = {}, QStringList* fieldNames = nullptr);
    // The same, each row given to eachRow as it is read, none kept: for a window that keeps the
    // values in a form of its own. Returns the rows read. Throws DbError.
    qint64 readEachRow(const QString& sql, Params params, const std::function<void(const RowView&)>& eachRow,
        QStringList* fieldNames = nullptr);
    int Execute(const QString& sql, Params params = {});
    // The first column of the query's first row (Null when that value is Null); none without a row.
    std::optional<QVariant> lookup(const QString& sql, Params params = {});
    // The AutoNumber (rowid) of the row that the connection's last INSERT added; 0 before any.
    qint64 lastInsertId() const;

    bool tableExists(const QString& name) const; // without regard to case
    // What holds the name in this database, without regard to case: "table", "view" or "index";
    // empty when nothing does. Triggers, whose names are apart, are not looked at.
    QString objectKind(const QString& name) const;
    QStringList tableNames() const;
    void createTable(const TableDef& def);
    void dropTable(const QString& name);
    // Adds a column (not a Yes/No or AutoNumber one) to an existing table; its rows get Null.
    void addColumn(const QString& table, const FieldDef& field);
    // Adds an index to an existing table; throws DbError when the name is taken or the table or a
    // column is missing.
    void createIndex(const QString& table, const IndexDef& index);
    // Gives an existing table the definition def, which the engine cannot do by altering a
    // column's type: the table is made anew with def's columns, indexes and triggers, and every
    // row is kept, each column that both have keeping its values (stored as the column's new type
    // stores them; a column that def adds gets Null, one that def lacks is left out). All of it in
    // one transaction (a savepoint inside one): a failure leaves the table as it was.
    void rebuildTable(const TableDef& def);

    // Engine transactions on the connection, spanning every attached database. A nested
    // BeginTrans opens a savepoint. CommitTrans or Rollback without a transaction throws.
    // WriteLock::AtBegin takes the write lock of every attached database at once; AtFirstWrite
    // takes each database's at its first write, so that a transaction that writes one database
    // of several commits it alone (no journal tying the databases' commits together, and none of
    // its disk syncs).
    enum class WriteLock { AtBegin, AtFirstWrite };
    void BeginTrans(WriteLock lock = WriteLock::AtBegin);
    void CommitTrans();
    void Rollback();
    int transactionDepth() const;
    // True while a write transaction open on the connection holds this database's write lock (from
    // its BEGIN with WriteLock::AtBegin, else from its first write here): a read on the connection
    // then sees the transaction's changes, which its rollback may still take back. A reader driven
    // by a timer that shows rows asks first and reads once the transaction has ended.
    bool writePending() const;

    QString path() const { return m_path; }
    QString schema() const { return m_schema; }
    bool isOpen() const;
    // While held, the connection refuses every write to every database attached to it (the engine's
    // query_only): an action statement, a new row or a write transaction throws DbError with
    // SQLITE_READONLY (8); reads go on. For the time between opening files and checking them.
    void holdWrites(bool held);
    // Closes the connection (and with it every database attached to it). Never throws.
    void close();

    // Who makes the new file a copy is written into: the copy itself (NewFile::Make: made where
    // nothing stands, never through a link, and removed again when the copy fails), or the caller
    // (NewFile::Given: an empty regular file that the caller made and removes, written where it stands).
    enum class NewFile { Make, Given };
    // Writes a consistent copy of this database's main file into a new file at path with the
    // engine's online backup: one snapshot, even while another connection or process writes to
    // the source (inside a ReadTransaction it is that transaction's snapshot). Throws when path
    // exists (NewFile::Make) or is no empty regular file (NewFile::Given), or the copy fails; a failed
    // copy leaves no file it made at path.
    void backupTo(const QString& path, NewFile newFile = NewFile::Make);
    // Writes a compacted copy of the main file into a new file at path (VACUUM INTO), made as for
    // backupTo. Throws when path exists (or is no empty file given) or compacting fails; a failed copy
    // leaves no file it made at path. Not inside a transaction.
    void compactInto(const QString& path, NewFile newFile = NewFile::Make);
    // The problems the engine's integrity check finds in the main file; empty when it is sound.
    QStringList integrityProblems();
    // The number of rows of every table of this database, by table name.
    QMap<QString, qint64> rowCounts();

    // A scalar function that the connection's SQL can call by name, for work done inside one
    // statement (a fill of many rows by INSERT ... SELECT): it gets the call's values (Null as an
    // invalid QVariant, integers as qint64, reals as double, texts as QString) and returns the
    // value to give back, stored as a bound value would be (Yes/No as -1/0, dates as serial days).
    // An exception it throws fails the statement with the exception's text.
    using SqlFunction = std::function<QVariant(const QVariantList& args)>;
    enum class FunctionResults {
        EveryCall, // called for every row
        KeptByArguments // the result for the same values is computed once while registered
    };
    // Registers (or replaces) a function of argCount values under name, which must be a plain
    // identifier; throws on a bad name. The same name serves every database of the connection.
    void registerFunction(
        const QString& name, int argCount, SqlFunction function, FunctionResults results = FunctionResults::EveryCall);
    // Removes a function registered here; nothing happens when there is none.
    void removeFunction(const QString& name, int argCount);

    // Calls handler about every `instructions` steps of the engine while a statement runs (and
    // never when handler is empty, which removes it). A handler that returns true interrupts the
    // statement, which then throws DbError with code SQLITE_INTERRUPT (9); inside an engine
    // transaction the interrupted write may have ended the transaction, so the guard's rollback
    // is the only thing left to do.
    void setProgressHandler(int instructions, std::function<bool()> handler);
    // True while the progress handler runs, and so while any window events it lets run do. No
    // statement may start on the connection then: one started throws DbError (SQLITE_MISUSE), so a
    // reader driven by a timer asks first and comes back once the handler has returned.
    bool insideProgressHandler() const;

    // The connection also knows the functions jet_long, jet_integer, jet_byte, jet_yesno,
    // jet_date, jet_money, jet_double (one value) and jet_text (value, size): each gives the form
    // that setValue and Update would store of a value in a column of that type, and fails the
    // statement where setValue would throw. jet_blank(x) is 1 for Null or a text that trimming
    // leaves empty, else 0; jet_text_or(x, size, default) gives the default for such a value and
    // jet_text(x, size) for any other.

    sqlite3* handle() const; // the raw connection, for work this layer does not cover

    Database(std::shared_ptr<Connection> connection, QString path, QString schema);

private:
    friend class ReadTransaction;
    friend class RawRows;
    friend class RawInsert;
    QStringList rawColumn(const QString& sql);
    std::shared_ptr<Connection> m_connection;
    QString m_path;
    QString m_schema;
};

// The guard of every write: begins a transaction on construction (a savepoint inside another)
// and rolls it back on destruction unless commit() ran. It ends an open read transaction first
// (see ReadTransaction), so a write never waits inside a read burst.
class WriteTransaction
{
public:
    explicit WriteTransaction(Database& database, Database::WriteLock lock = Database::WriteLock::AtBegin);
    ~WriteTransaction();
    void commit();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

private:
    Database& m_database;
    bool m_done = false;
};

// Holds one read transaction over a burst of reads (a grid load, a report fill, many reads by
// key): every query inside it reads the same state of the files and skips the file locking that
// each query outside a transaction repeats. Writing is unaffected: before an action statement,
// a new row or BeginTrans the read transaction ends, so that every write commits as it would
// outside. Scopes nest; inside a write transaction one does nothing.
class ReadTransaction
{
public:
    explicit ReadTransaction(Database& database);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    std::shared_ptr<Connection> m_connection;
};

class Field;

// A counted hold on the rows of a record set, shared by the set and its clones. When the last
// hold goes, the rows go back to their connection, whose next query fills the same memory. The
// count is plain: a connection and its record sets are used from one thread.
class RowsHold
{
public:
    RowsHold() = default;
    explicit RowsHold(RowStore* store); // takes a hold of its own
    RowsHold(const RowsHold& other);
    RowsHold(RowsHold&& other) noexcept
        : m_store(other.m_store)
    {
        other.m_store = nullptr;
    }
    RowsHold& operator=(RowsHold other) noexcept
    {
        std::swap(m_store, other.m_store);
        return *this;
    }
    ~RowsHold();
    RowStore* get() const { return m_store; }
    explicit operator bool() const { return m_store != nullptr; }
    RowStore* operator->() const { return m_store; }
    RowStore& operator*() const { return *m_store; }
    void reset() { *this = RowsHold(); }

private:
    RowStore* m_store = nullptr;
};

// A cursor over the rows of a query, with the current row, an edit buffer and searches.
// Positions: BOF before the first row, EOF after the last; an empty set is both.
class Recordset
{
public:
    enum class EditMode { None, Edit, AddNew };

    Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool isOpen() const { return m_store.get() != nullptr; }
    void Close();

    bool Eof() const;
    bool Bof() const;
    int RecordCount() const; // rows of the set, deleted ones left out
    // Moving past EOF or before BOF, or MoveFirst/MoveLast on an empty set, throws "No current record."
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();

    int fieldCount() const;
    const FieldInfo& fieldInfo(int index) const;
    int fieldIndex(const QString& name) const; // without regard to case; -1 when there is none
    Field Fields(const QString& name);
    Field Fields(int index);
    // The current row's value (the edit buffer's during Edit or AddNew). Null is an invalid QVariant.
    // Long/Integer/Byte read as int, Yes/No as bool, dates as QDateTime, numbers as double, text as QString.
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    // The current row's value as value(index).toString() gives it (Null a null string), without a
    // QVariant in between: for a caller that reads a text column, whose values are texts or Null.
    // Throws as value() does.
    QString text(int index) const;
    QString text(const QString& name) const;
    // The current row's value as value() reads it, except a number in a date column that names no day
    // (millions of years away, an infinity, not a number): that number as stored, a double, where
    // value() reads an invalid date-time. For a window that names a stored value it cannot show.
    QVariant storedValue(int index) const;
    QVariant storedValue(const QString& name) const;
    // The current row's text in a column as the database holds it (UTF-8), without making a
    // QString: null when the value is no text or a row is being edited. Valid until the cursor
    // moves or the set changes.
    const char* textBytes(int index, int* size) const;
    // Sets a value in the edit buffer, converted to the column's type (Yes/No to -1/0, money to
    // 2 decimals, dates strictly parsed); a text longer than its column or a value of the wrong
    // kind throws.
    void setValue(int index, const QVariant& value);
    void setValue(const QString& name, const QVariant& value);
    // From now on setValue stores what a stored row held where the column cannot hold it, instead of
    // refusing it: a text longer than its column cut to the column's size, its last character the mark
    // fitTextMark, a number beyond a whole-number column's range as the whole number it is, a text
    // that a date, number or Yes/No column cannot read as that text (a Yes/No column's own rule then
    // stores it as Yes), and bytes (a blob) in such a column as no value (a Yes/No column's No). For a
    // working table whose rows a report shows, where a stored value that outgrew its column is shown,
    // never a failure.
    void keepStoredValues() { m_keepStoredValues = true; }

    bool isUpdatable() const;
    EditMode editMode() const { return m_mode; }
    // Starts a new row: every column Null, Yes/No False, the AutoNumber key already assigned.
    void AddNew();
    void Edit();
    // Stores the buffer. A new row becomes the current row.
    void Update();
    void CancelUpdate();
    void Delete(); // deletes the current row; move off it before reading again

    // Searches the rows from the first (FindFirst) or after the current one (FindNext) for one
    // that satisfies a condition in the query dialect, naming the set's columns. Makes it current;
    // NoMatch() tells whether none did (the position is then kept).
    bool FindFirst(const QString& criteria);
    bool FindNext(const QString& criteria);
    bool NoMatch() const { return m_noMatch; }

    // An independent cursor over the same rows, positioned on the first row.
    Recordset Clone() const;

    QString tableName() const; // the base table of an updatable set

private:
    friend class Database;
    friend class Connection;
    friend class SnapshotModel;
    explicit Recordset(RowsHold store);
    void requireOpen() const;
    bool forwardOnly() const;
    int requireCurrent() const;
    int firstLive(int from) const;
    int lastLive(int from) const;
    bool find(const QString& criteria, int from);

    RowsHold m_store;
    int m_pos = -1;
    EditMode m_mode = EditMode::None;
    std::vector<QVariant> m_buffer;
    std::vector<bool> m_changed;
    bool m_noMatch = false;
    bool m_keepStoredValues = false;
};

// The mark that ends a text cut to fit its column.
inline constexpr char16_t fitTextMark = u'\u2026';
// text cut to size characters, its last one the mark, when it is longer (a surrogate pair is never
// split); unchanged otherwise, and for a size of 0 or less.
QString fitText(const QString& text, int size);

// One column of a record set's current row.
class Field
{
public:
    Field(Recordset* recordset, int index)
        : m_recordset(recordset)
        , m_index(index)
    {
    }
    QVariant Value() const { return m_recordset->value(m_index); }
    void setValue(const QVariant& value) { m_recordset->setValue(m_index, value); }
    QString Name() const { return m_recordset->fieldInfo(m_index).name; }
    FieldType Type() const { return m_recordset->fieldInfo(m_index).type; }
    int Size() const { return m_recordset->fieldInfo(m_index).size; }

private:
    Recordset* m_recordset;
    int m_index;
};

// The longest path of a database file that the engine opens, in bytes of its UTF-8 form as the engine
// resolves it (absolute, every link followed): the engine names the file's journal beside it within a
// path limit of its own, and cannot open a file whose journal's path would pass it.
qsizetype longestFilePathBytes();

// The length of path as the engine takes it, in bytes of its UTF-8 form: the longer of the path as the
// engine receives it (absolute) and where its links lead (a file not made yet: where its folder's lead).
qsizetype filePathBytes(const QString& path);

// Whether the engine cannot open path for its length: filePathBytes() passes longestFilePathBytes().
bool filePathTooLong(const QString& path);

// Opens an existing file as Database::open does, but every statement of the connection (the
// opening's own reading of the schema first) waits at most busyTimeoutMs for another connection's
// or program's lock before it throws DbError with SQLITE_BUSY (5).
std::shared_ptr<Database> openWaiting(const QString& path, OpenMode mode, int busyTimeoutMs);

// The problems the engine's quick check finds in the database's file (the main file, or the
// attached one it names); empty when it is sound. It reads every page and checks the structure of
// every table and index, not whether the indexes agree with their tables, so it costs one read of
// the file. A file so damaged that the check itself stops is one problem, the engine's text; any
// other failure (a locked file) throws DbError.
QStringList quickCheckProblems(Database& database);

} // namespace db
