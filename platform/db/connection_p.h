#pragma once

// Internal to the database layer: the connection and the rows a record set holds.

#include "platform/db/database.h"
#include "platform/db/rawrows.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include <sqlite3.h>

namespace db {

// The columns of a prepared query and how its rows can be written back.
struct QueryShape
{
    std::vector<FieldInfo> fields; // visible columns
    std::vector<int> sourceColumn; // statement column of each visible column
    QHash<QString, int> indexByName; // lower-case name -> first visible column of that name
    QHash<QString, int> indexByExactName; // the same by the name as the query spells it
    QString schema; // schema and table of an updatable set
    QString table;
    int rowidColumn = -1; // statement column holding the row's rowid; -1 read-only
    bool injectedRowid = false;
};

struct Prepared
{
    sqlite3_stmt* stmt = nullptr;
    std::shared_ptr<const QueryShape> shape;
    bool inUse = false; // a cursor of raw rows is stepping through it
    ~Prepared();

    // Whether the statement's plan yields one row at most (a read by a unique key, with no loop):
    // its result is whole after the first row, and the statement is reset there instead of being
    // stepped to its end. Learnt from the plan on the statement's second run, and again whenever
    // the engine has compiled the statement anew (the schema changed under it).
    bool yieldsOneRowAtMost(sqlite3* handle)
    {
        const int compiled = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
        if (compiled == m_planCompiled)
            return m_oneRow;
        return learnRowLimit(handle, compiled);
    }

private:
    bool learnRowLimit(sqlite3* handle, int compiled);
    int m_planCompiled = -1; // the statement's compilations when its plan was read; -1 unread
    int m_runs = 0;
    int m_plansRead = 0;
    bool m_oneRow = false;
};

// One stored value of a record set, kept compact: texts and rare kinds live beside the cells.
struct Cell
{
    enum Kind : quint8 { Null, Int, Real, Text, Date, Bool, Other };
    Kind kind = Null;
    union {
        qint64 i = 0; // Int, Bool; the index of a Text or Other value
        double d; // Real; Date as its serial day
    };
};

// Cells in blocks of a fixed size: a large result grows without moving what it already holds.
class CellBlocks
{
public:
    static constexpr size_t kBlock = 1 << 15;
    void push_back(const Cell& cell)
    {
        if (m_size < kBlock) {
            // The first block grows as needed, so that a small result stays small and costs a
            // single allocation.
            if (m_first.empty())
                m_first.reserve(64);
            m_first.push_back(cell);
        } else {
            if (m_size % kBlock == 0)
                m_more.emplace_back().reserve(kBlock);
            m_more.back().push_back(cell);
        }
        ++m_size;
    }
    Cell& operator[](size_t index)
    {
        return index < kBlock ? m_first[index] : m_more[index / kBlock - 1][index % kBlock];
    }
    const Cell& operator[](size_t index) const
    {
        return index < kBlock ? m_first[index] : m_more[index / kBlock - 1][index % kBlock];
    }
    size_t size() const { return m_size; }
    // Drops the cells from index size on (the cells of a row whose writing failed).
    void truncate(size_t size)
    {
        while (m_size > size) {
            if (m_size <= kBlock) {
                m_first.resize(size);
                m_size = size;
            } else {
                std::vector<Cell>& last = m_more.back();
                const size_t keep = std::max(size, m_size - last.size());
                last.resize(last.size() - (m_size - keep));
                m_size = keep;
                if (last.empty())
                    m_more.pop_back();
            }
        }
    }
    // Empties the cells, keeping the first block's memory.
    void clear()
    {
        m_first.clear();
        m_more.clear();
        m_size = 0;
    }

private:
    std::vector<Cell> m_first; // cells 0 .. kBlock-1
    std::vector<std::vector<Cell>> m_more; // the blocks after it
    size_t m_size = 0;
};

// Bytes appended back to back, keeping their memory when emptied: the texts of a result.
class ByteBuffer
{
public:
    size_t size() const { return m_size; }
    const char* data() const { return m_data.get(); }
    Q_ALWAYS_INLINE void append(const char* bytes, size_t count)
    {
        if (m_capacity - m_size < count)
            grow(count);
        char* to = m_data.get() + m_size;
        // The short texts of most cells in two overlapping moves of fixed size, without a call.
        if (count >= 8 && count <= 16) {
            std::memcpy(to, bytes, 8);
            std::memcpy(to + count - 8, bytes + count - 8, 8);
        } else if (count >= 4 && count < 8) {
            std::memcpy(to, bytes, 4);
            std::memcpy(to + count - 4, bytes + count - 4, 4);
        } else if (count) {
            std::memcpy(to, bytes, count);
        }
        m_size += count;
    }
    void truncate(size_t size) { m_size = std::min(size, m_size); }
    void clear() { m_size = 0; }

private:
    void grow(size_t count)
    {
        const size_t capacity = std::max({ m_capacity * 2, m_size + count, size_t(256) });
        std::unique_ptr<char[]> data(new char[capacity]);
        if (m_size)
            std::memcpy(data.get(), m_data.get(), m_size);
        m_data = std::move(data);
        m_capacity = capacity;
    }
    std::unique_ptr<char[]> m_data;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// The last text read from one column: a repeated value (a city, a blank) shares one span.
struct TextReuse
{
    qint64 index = -1;
};

struct RowStore
{
    int holds = 0; // RowsHold objects on this store
    std::shared_ptr<Connection> connection;
    std::shared_ptr<const QueryShape> shape;
    int columns = 0;
    CellBlocks cells; // row-major
    // Texts stay UTF-8 as the database gives them, back to back in one buffer; a text cell holds
    // the index of its span. A text becomes a QString only when it is read, so a large result
    // costs one copy of its bytes and a grid converts only the cells it shows.
    struct TextSpan
    {
        size_t offset;
        size_t size;
    };
    ByteBuffer textBytes;
    std::vector<TextSpan> texts;
    std::vector<QVariant> others;
    Q_ALWAYS_INLINE size_t addText(const char* bytes, size_t size)
    {
        const size_t index = texts.size();
        texts.push_back({ textBytes.size(), size });
        textBytes.append(bytes, size);
        if (index < converted.size())
            converted[index].ready = false; // the slot held a text of an earlier result
        return index;
    }
    const char* textData(size_t index) const { return textBytes.data() + texts[index].offset; }
    QVariant textValue(size_t index) const; // the text as value() hands it out
    QString textString(size_t index) const; // the same text as a string
    // The first texts of a result as QStrings, each made on its first read and handed out again
    // on the next. A slot keeps its string's memory for the same text of the store's next result,
    // which writes over it when the caller has let go of the string: reads by key one after
    // another convert their texts without allocating.
    struct Converted
    {
        QString text;
        bool ready = false; // text holds the text of this index in the current result
    };
    mutable std::vector<Converted> converted;
    // Empties the rows for another result of the same connection, keeping the memory.
    void clearRows();
    void clearRowsOnly(); // the values alone: a forward-only cursor's row before the next one
    QVariant value(size_t index) const; // the cell as the record set hands it out
    void store(size_t index, const QVariant& value);
    Cell cellOf(const QVariant& value);
    // The INSERT texts by the columns set on a new row: rows added one after another set the same
    // few sets of columns (a row with or without a comment), and each text is made once.
    std::map<std::vector<bool>, QString> insertSqls;
    bool appendOnly = false; // new rows are written and not kept
    // A forward-only cursor: its own statement, stepped as the cursor moves; the store holds the
    // current row only, and reached counts the rows read so far.
    std::shared_ptr<Prepared> forward;
    std::vector<TextReuse> forwardReuse;
    int reached = 0;
    std::vector<qint64> rowids; // of an updatable set only
    std::vector<char> deleted; // sized when the first row is deleted
    int count = 0;
    int live = 0;
    int rows() const { return count; }
    bool isDeleted(int row) const { return size_t(row) < deleted.size() && deleted[size_t(row)]; }
    void markDeleted(int row)
    {
        deleted.resize(size_t(count), 0);
        deleted[size_t(row)] = 1;
        --live;
    }
};

class Connection : public std::enable_shared_from_this<Connection>
{
public:
    explicit Connection(sqlite3* handle);
    ~Connection();

    sqlite3* handle() const { return m_handle; }
    bool isOpen() const { return m_handle != nullptr; }
    void close();

    // A prepared statement for the query text (cached); shape only for record sets. The reference
    // stays valid until the next call: a caller that prepares again meanwhile keeps a copy. With
    // tableAlone, a table's name alone stands for a query of the whole table.
    const std::shared_ptr<Prepared>& prepare(
        const QString& sqlOrTable, bool forRecordset, bool readOnly, bool tableAlone = false)
    {
        if (Q_UNLIKELY(insideProgress))
            refuseInsideProgress();
        // The same text object again (a literal, or a string kept by a loop) is found without
        // comparing its characters, nor reading it for a table name.
        const LastStatement& last = m_last[statementKind(forRecordset, readOnly)];
        if (m_handle && last.prepared && sqlOrTable.size() == last.sql.size()
            && sqlOrTable.constData() == last.sql.constData())
            return last.prepared;
        return prepareAgain(sqlOrTable, forRecordset, readOnly, tableAlone);
    }
    void bind(sqlite3_stmt* stmt, Params params);
    // The queries of record sets and readRows: the text or a table's name alone.
    RowsHold query(const QString& sql, Params params, bool readOnly);
    RowsHold queryForward(const QString& sql, Params params);
    // A statement of the same text as prepared, of its own: for a cursor that steps through it
    // while the cached one may run again.
    std::shared_ptr<Prepared> copyOf(const Prepared& prepared);
    // The statement of a query for a cursor of raw rows (no shape): the cached one, marked in use
    // until the cursor gives it back, or a copy of its own when another cursor holds it.
    std::shared_ptr<Prepared> cursorStatement(const QString& sql);
    // Reads the next row of a forward-only store in place of the current one; false at the end.
    bool fetchNext(RowStore& store);
    std::vector<QVector<QVariant>> readRows(const QString& sql, Params params, QStringList* names);
    qint64 readEachRow(
        const QString& sql, Params params, const std::function<void(const RowView&)>& eachRow, QStringList* names);
    int execute(const QString& sql, Params params);
    std::optional<QVariant> lookup(const QString& sql, Params params);
    void execRaw(const char* sql); // internal statements without values
    void schemaChanged(); // forgets cached statements and column facts

    [[noreturn]] void fail(int rc, const QString& context = QString()) const;
    void check(int rc) const
    {
        if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
            fail(rc);
    }

    int depth = 0; // transaction nesting
    int readScopes = 0; // ReadTransaction objects alive on this connection
    bool readOpen = false; // a read transaction begun for them is open
    void beginRead();
    void endRead(); // before a write: ends the read transaction, if one is open

    QString translated(const QString& sql);

    // The handler of Database::setProgressHandler, and whether it runs now. The engine forbids
    // starting, stepping or ending any statement of the connection from inside the handler: while
    // it runs (and the window events it lets run), every such call throws instead.
    std::function<bool()> progress;
    bool insideProgress = false;
    [[noreturn]] void refuseInsideProgress() const;

private:
    static int statementKind(bool forRecordset, bool readOnly) { return forRecordset ? (readOnly ? 1 : 0) : 2; }
    const std::shared_ptr<Prepared>& prepareAgain(
        const QString& sqlOrTable, bool forRecordset, bool readOnly, bool tableAlone);
    FieldInfo describe(sqlite3_stmt* stmt, int column);
    std::shared_ptr<const QueryShape> makeShape(sqlite3_stmt* stmt, int firstColumn);

    sqlite3* m_handle;
    // Prepared statements by query text: for record sets, for read-only sets and for the rest.
    QHash<QString, std::shared_ptr<Prepared>> m_statements[3];
    // The statement last asked for, per kind: a loop that runs one query many times finds it by
    // one comparison of the text, without hashing it.
    struct LastStatement
    {
        QString sql;
        std::shared_ptr<Prepared> prepared;
    };
    LastStatement m_last[3];
    void forgetStatements();
    int m_statementCount = 0;
    QHash<QString, QString> m_translations;
    QHash<QString, FieldInfo> m_columnFacts; // "schema.table.column" lower-case
    std::vector<TextReuse> m_reuse; // per column, while a query is read
    // The store of the last small result, handed back when its last record set is gone: the next
    // query fills it again instead of allocating its memory anew. While it waits here it holds
    // no reference to the connection.
    std::unique_ptr<RowStore> m_spare;
    RowStore* freshStore(); // the spare store, or a new one, for the next result

public:
    // Takes back a store whose last hold is gone: kept as the spare when it is small, else deleted.
    static void recycle(RowStore* store);
};

// The code point of the well-formed UTF-8 sequence at in, moving in past it; -1, leaving in as
// it was, for bytes that start none (a stray or cut sequence, an overlong form, a surrogate, a
// value past U+10FFFF), which QString::fromUtf8 replaces. The one reading of UTF-8 of the layer.
inline int nextCodePoint(const unsigned char*& in, const unsigned char* end)
{
    const unsigned lead = *in;
    // The bits of a continuation byte, or more than 0x3F when the byte is none.
    const auto tail = [](unsigned char byte) { return unsigned(byte ^ 0x80); };
    if (lead < 0x80) {
        ++in;
        return int(lead);
    }
    if (lead - 0xC2 <= 0xDF - 0xC2) { // two bytes
        if (end - in < 2 || tail(in[1]) > 0x3F)
            return -1;
        const int code = int(((lead & 0x1F) << 6) | tail(in[1]));
        in += 2;
        return code;
    }
    if (lead - 0xE0 <= 0xEF - 0xE0) { // three bytes: the rest of the first plane
        if (end - in < 3 || (tail(in[1]) | tail(in[2])) > 0x3F)
            return -1;
        const unsigned code = ((lead & 0x0F) << 12) | (tail(in[1]) << 6) | tail(in[2]);
        if (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))
            return -1;
        in += 3;
        return int(code);
    }
    if (lead - 0xF0 <= 0xF4 - 0xF0) { // four bytes: the other planes
        if (end - in < 4 || (tail(in[1]) | tail(in[2]) | tail(in[3])) > 0x3F)
            return -1;
        const unsigned code = ((lead & 0x07) << 18) | (tail(in[1]) << 12) | (tail(in[2]) << 6) | tail(in[3]);
        if (code < 0x10000 || code > 0x10FFFF)
            return -1;
        in += 4;
        return int(code);
    }
    return -1;
}

// The engine's text of the last failure on handle (rc when there is no handle). A failure to read or
// write a file (read-only, a disk error, no database, damaged) while a file of the connection was
// replaced or removed under it names that file first, as "The database file '<path>' was replaced or
// removed while it was open: ": the engine's own words would blame write protection.
QString failureText(sqlite3* handle, int rc);

// A stored text (UTF-8) as a QString, as QString::fromUtf8 makes it: the one way of the layer.
QString utf8Text(const char* bytes, size_t size);
inline QString utf8Text(sqlite3_value* value)
{
    return utf8Text(reinterpret_cast<const char*>(sqlite3_value_text(value)), size_t(sqlite3_value_bytes(value)));
}
// A value of the engine as it stands, its text or bytes still the engine's.
RawValue rawValueOf(sqlite3_value* value);

// Value conversions between the stored forms and QVariant.
QVariant readColumn(sqlite3_stmt* stmt, int column, FieldType type);
QVariant readValue(sqlite3_value* value, FieldType type); // a column's value of the current row
void bindCell(sqlite3_stmt* stmt, int index, const RowStore& store, const Cell& cell);
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value);

// A QVariant in the form SQLite takes it (Yes as -1, dates as serial numbers, texts as UTF-8): bound
// to a statement, or handed back as a SQL function's result (and kept for a function whose results
// are kept by their arguments).
struct SqlValue
{
    int kind = SQLITE_NULL;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes;

    static SqlValue of(const QVariant& value);
    int bind(sqlite3_stmt* stmt, int index) const;
    void give(sqlite3_context* ctx) const;
};
// The magnitude below which a real's whole value is a 64-bit whole number.
inline constexpr double kWhole64Limit = 9.2e18;
// Whether a real stored in a whole-number column reads as the whole number it names: a whole real
// within the 64-bit whole numbers. Any other (2.6, an infinity, not a number, 1e300) is read as the
// real it is, as a text there is read as the text, so that no code reads as another.
inline bool readsAsWhole(double real) { return std::fabs(real) < kWhole64Limit && real == std::trunc(real); }
QVariant coerceForField(const FieldInfo& field, const QVariant& value); // throws DbError
// The value as coerceForField stores it, except what a stored row held that the column cannot: a text
// longer than its column cut to its size with the mark fitTextMark, and a number whose whole value lies
// beyond a whole-number column's range kept as that whole number (a 64-bit one, or the rounded real
// beyond that), a real that is not whole (which a whole-number column reads as the real it is) as it
// is, and so is a text of such a number ("2.6"), a text that a date, number or Yes/No column cannot
// read as that text, and bytes (a blob) in such a column as no value (No in a Yes/No column). Throws
// DbError for what coerceForField refuses otherwise.
QVariant coerceKeepingStored(const FieldInfo& field, const QVariant& value);
// True for a name the layer may write into SQL unquoted (a schema, a function): a letter or an
// underscore, then letters, digits and underscores.
bool plainName(const QString& name);
// Registers the functions of the query dialect (jet_isnull, datevalue, like) on a new connection.
void registerFunctions(sqlite3* handle);
// Registers the store-form functions (jet_long, ..., jet_text) on a new connection.
void registerStoreFunctions(sqlite3* handle);

} // namespace db
