/*
 * Walks, searches and edits a query's rows kept in a RowStore that several record sets can share,
 * each with its own cursor, edit mode and buffer. A deleted row keeps its index, and the moves
 * step over it. AddNew or Edit opens the buffer, setValue fills it and marks the columns, and
 * Update writes the marked ones to the table, then brings the store in line unless it is
 * append-only. A forward-only set reads its current row at position 0, MoveNext fetches the next
 * one, and it can be neither edited nor searched.
 */
#include "platform/db/connection_p.h"

namespace db {

namespace {

[[noreturn]] void noCurrentRecord() { throw DbError(QStringLiteral("No current record.")); }

[[noreturn]] void notForwardOnly()
{
    throw DbError(QStringLiteral("Operation is not supported for this type of object."));
}

QString quotedName(const QString& name)
{
    // Brackets: generated statements pass through the dialect translator, which reads double
    // quotes as text literals.
    return u'[' + name + u']';
}

} // namespace

Recordset::Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::~Recordset() = default;

// Counts itself among the store's holds; a null store is allowed and counts nothing.
RowsHold::RowsHold(RowStore* store)
    : m_store(store)
{
    if (m_store)
        ++m_store->holds;
}

// Goes through the constructor above, so that a copy adds a hold of its own.
RowsHold::RowsHold(const RowsHold& other)
    : RowsHold(other.m_store)
{
}

Recordset::Recordset(RowsHold store)
    : m_store(std::move(store))
{
    // Starts on the first row not deleted: with rows 0 and 1 deleted, on row 2. The store must not
    // be null here.
    m_pos = m_store->deleted.empty() ? 0 : firstLive(0);
}

void Recordset::Close()
{
    m_store.reset();
    m_mode = EditMode::None;
    m_buffer.clear();
    m_changed.clear();
}

void Recordset::requireOpen() const
{
    if (!m_store)
        throw DbError(QStringLiteral("Object invalid or no longer set."));
}

// Gives rows() when no live row follows, which Eof reads as the end. With rows 0 to 4, of which 1
// and 2 are deleted, firstLive(1) gives 3.
int Recordset::firstLive(int from) const
{
    const int n = m_store->rows();
    for (int r = std::max(from, 0); r < n; ++r) {
        if (!m_store->isDeleted(r))
            return r;
    }
    return n;
}

// The same search backwards: -1 when no live row is left, which Bof reads as before the start.
// With rows 1 and 2 deleted, lastLive(2) gives 0.
int Recordset::lastLive(int from) const
{
    for (int r = std::min(from, m_store->rows() - 1); r >= 0; --r) {
        if (!m_store->isDeleted(r))
            return r;
    }
    return -1;
}

bool Recordset::Eof() const
{
    requireOpen();
    // Without a live row the set is at its end wherever the cursor stands, as after its last row
    // was deleted.
    return m_store->live == 0 || m_pos >= m_store->rows();
}

bool Recordset::Bof() const
{
    requireOpen();
    // A forward-only set cannot go back before a row it has reached, so this holds just until the
    // first one.
    if (m_store->reached > 0 || m_store->forward)
        return m_store->reached == 0;
    return m_store->live == 0 || m_pos < 0;
}

int Recordset::RecordCount() const
{
    requireOpen();
    // A forward-only set knows the rows it has reached so far, not how many the query will give.
    if (forwardOnly())
        return m_store->reached;
    return m_store->live;
}

void Recordset::MoveFirst()
{
    requireOpen();
    if (forwardOnly()) {
        // While the first row is the only one reached, the cursor is still on it and there is
        // nothing to do; after a second fetch it cannot be had again.
        if (m_store->reached != 1 || m_store->live == 0)
            notForwardOnly();
        return;
    }
    if (m_store->live == 0)
        noCurrentRecord();
    m_mode = EditMode::None;
    m_pos = firstLive(0);
}

void Recordset::MoveLast()
{
    requireOpen();
    if (forwardOnly())
        notForwardOnly();
    if (m_store->live == 0)
        noCurrentRecord();
    m_mode = EditMode::None;
    m_pos = lastLive(m_store->rows() - 1);
}

void Recordset::MoveNext()
{
    // Eof also throws for a closed set, which has to come before forwardOnly reads the store.
    if (Eof())
        noCurrentRecord();
    if (forwardOnly()) {
        m_mode = EditMode::None;
        m_store->connection->fetchNext(*m_store);
        // The fetched row is read at index 0; when none was left, 1 takes the cursor off it.
        m_pos = m_store->live ? 0 : 1;
        return;
    }
    m_mode = EditMode::None;
    // Also leads on from a row just deleted, where the cursor still stands: after deleting row 2
    // of 0 to 4 it goes to row 3.
    m_pos = firstLive(m_pos + 1);
}

void Recordset::MovePrevious()
{
    // A closed set skips this test, as forwardOnly would read a null store, and gets its error
    // from Bof.
    if (isOpen() && forwardOnly())
        notForwardOnly();
    if (Bof())
        noCurrentRecord();
    m_mode = EditMode::None;
    m_pos = lastLive(m_pos - 1);
}

int Recordset::fieldCount() const
{
    requireOpen();
    return m_store->columns;
}

const FieldInfo& Recordset::fieldInfo(int index) const
{
    requireOpen();
    if (index < 0 || index >= m_store->columns)
        throw DbError(QStringLiteral("Item not found in this collection."));
    return m_store->shape->fields[index];
}

// Tries the name as spelled first, which needs no lower-case copy, then without regard to case,
// then as "Table.Column". Gives -1 for an unknown name; the callers here turn that into an error.
int Recordset::fieldIndex(const QString& name) const
{
    requireOpen();
    const auto& exact = m_store->shape->indexByExactName;
    if (auto found = exact.constFind(name); found != exact.constEnd())
        return *found;
    const auto& byName = m_store->shape->indexByName;
    auto it = byName.constFind(name.toLower());
    if (it != byName.constEnd())
        return *it;
    // "Table.Column" names the column of that table.
    const qsizetype dot = name.lastIndexOf(u'.');
    // Splits at the last dot, so a table's name may hold dots itself: "A.B.Qty" is column Qty of
    // table A.B. A name that begins with its only dot has no table and is not searched for.
    if (dot > 0) {
        const QString table = name.left(dot);
        const QString column = name.mid(dot + 1);
        const auto& fields = m_store->shape->fields;
        for (int i = 0; i < int(fields.size()); ++i) {
            if (fields[i].table.compare(table, Qt::CaseInsensitive) == 0
                && fields[i].name.compare(column, Qt::CaseInsensitive) == 0)
                return i;
        }
    }
    return -1;
}

Field Recordset::Fields(const QString& name)
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw DbError(QStringLiteral("Item not found in this collection. (%1)").arg(name));
    return Field(this, index);
}

Field Recordset::Fields(int index)
{
    // Called for its checks alone: it throws for a closed set or an index out of range.
    fieldInfo(index);
    return Field(this, index);
}

int Recordset::requireCurrent() const
{
    requireOpen();
    // The range alone is not enough: after Delete the cursor stays on the deleted row until it is
    // moved.
    if (m_pos < 0 || m_pos >= m_store->rows() || m_store->isDeleted(m_pos))
        noCurrentRecord();
    return m_pos;
}

const char* Recordset::textBytes(int index, int* size) const
{
    fieldInfo(index);
    // During an edit the buffer holds the row's values, so the store's bytes could be out of date.
    // As with a cell that is not text, the caller gets nullptr and size is left unset.
    if (m_mode != EditMode::None)
        return nullptr;
    const int row = requireCurrent();
    // Cells lie row after row: column 3 of row 2 in a set of 5 columns is cell 2 * 5 + 3 = 13. The
    // cast comes first so that the product is not computed in int.
    const Cell& c = m_store->cells[size_t(row) * m_store->columns + index];
    if (c.kind != Cell::Text)
        return nullptr;
    *size = int(m_store->texts[size_t(c.i)].size);
    return m_store->textData(size_t(c.i));
}

QVariant Recordset::value(const QString& name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw DbError(QStringLiteral("Item not found in this collection. (%1)").arg(name));
    return value(index);
}

QString Recordset::text(const QString& name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw DbError(QStringLiteral("Item not found in this collection. (%1)").arg(name));
    return text(index);
}

QVariant Recordset::storedValue(const QString& name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw DbError(QStringLiteral("Item not found in this collection. (%1)").arg(name));
    return storedValue(index);
}

void Recordset::setValue(int index, const QVariant& value)
{
    const FieldInfo& info = fieldInfo(index);
    if (m_mode == EditMode::None)
        throw DbError(QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    // Update writes to a single table, so a column of another table, or one that comes from no
    // table, is refused.
    if (info.table.isEmpty() || info.table != m_store->shape->table)
        throw DbError(QStringLiteral("Field '%1' cannot be updated.").arg(info.name));
    // A text that the row holds already is left as it is stored, even where it is longer than its
    // column (another program wrote it there): an edit that gives a field its own text never fails.
    if (m_mode == EditMode::Edit && !m_changed[index] && value.typeId() == QMetaType::QString
        && m_buffer[index].typeId() == QMetaType::QString && value.toString() == m_buffer[index].toString())
        return;
    // The conversion comes before the mark: if it throws, the field keeps its former value and is
    // not written because of this call.
    m_buffer[index] = m_keepStoredValues ? coerceKeepingStored(info, value) : coerceForField(info, value);
    m_changed[index] = true;
}

// Cuts a text to at most size UTF-16 units, the mark included: "abcdef" with size 4 becomes "abc"
// and the mark. A size of 0 or less sets no limit.
QString fitText(const QString& text, int size)
{
    if (size <= 0 || text.size() <= size)
        return text;
    qsizetype kept = size - 1;
    // A cut inside a surrogate pair would leave half a character, so its first half goes too and
    // the result is one unit shorter than size.
    if (kept > 0 && text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept) + QChar(fitTextMark);
}

void Recordset::setValue(const QString& name, const QVariant& value)
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw DbError(QStringLiteral("Item not found in this collection. (%1)").arg(name));
    setValue(index, value);
}

// Reads the store unchecked: callers make sure first that the set is open.
bool Recordset::forwardOnly() const { return m_store->reached > 0 || m_store->forward; }

bool Recordset::isUpdatable() const
{
    // Update and Delete find a row in its table by rowid, so a set without that column is
    // read-only.
    return m_store && !forwardOnly() && m_store->shape->rowidColumn >= 0 && m_store->connection->isOpen();
}

QString Recordset::tableName() const
{
    requireOpen();
    return m_store->shape->table;
}

void Recordset::AddNew()
{
    requireOpen();
    if (!isUpdatable())
        throw DbError(QStringLiteral("Cannot update. Database or object is read-only."));
    const QueryShape& shape = *m_store->shape;
    const int n = m_store->columns;
    m_buffer.assign(n, QVariant());
    m_changed.assign(n, false);
    // A yes/no field starts as false instead of Null. It is not marked, so the INSERT leaves it
    // out unless setValue sets it.
    for (int c = 0; c < n; ++c) {
        if (shape.fields[c].type == FieldType::YesNo && shape.fields[c].table == shape.table)
            m_buffer[c] = false;
    }
    // The AutoNumber of the new row is known before Update, as callers read it right away.
    for (int c = 0; c < n; ++c) {
        const FieldInfo& f = shape.fields[c];
        if (!f.autoNumber || f.table != shape.table)
            continue;
        // The new number is one above the larger of the highest rowid and the sequence's last
        // value, which can be higher once rows were deleted: 7 and 9 give 10. With neither, the
        // first row gets 1.
        Connection& conn = *m_store->connection;
        const QString table = quotedName(shape.table);
        const QString schema = quotedName(shape.schema);
        const auto maxKey = conn.lookup(QStringLiteral("SELECT max(rowid) FROM %1.%2").arg(schema, table), {});
        qint64 next = maxKey && maxKey->isValid() ? maxKey->toLongLong() : 0;
        const auto seq = conn.lookup(
            QStringLiteral("SELECT seq FROM %1.sqlite_sequence WHERE name=?").arg(schema), { shape.table });
        if (seq && seq->isValid())
            next = std::max(next, seq->toLongLong());
        m_buffer[c] = QVariant(int(next + 1));
        // Marked so that the INSERT writes this very number, the one callers have already read.
        m_changed[c] = true;
    }
    m_mode = EditMode::AddNew;
}

void Recordset::Edit()
{
    const int row = requireCurrent();
    if (!isUpdatable())
        throw DbError(QStringLiteral("Cannot update. Database or object is read-only."));
    const int n = m_store->columns;
    m_buffer.resize(n);
    for (int c = 0; c < n; ++c)
        m_buffer[c] = m_store->value(size_t(row) * n + c);
    // Nothing is marked yet: Update right after Edit runs no statement.
    m_changed.assign(n, false);
    m_mode = EditMode::Edit;
}

void Recordset::CancelUpdate()
{
    requireOpen();
    m_mode = EditMode::None;
    m_buffer.clear();
    m_changed.clear();
}

// Writes the pending row and ends the edit. When it throws, mode, buffer and marks stay, so that
// the caller can correct a value and try again or call CancelUpdate.
void Recordset::Update()
{
    requireOpen();
    if (m_mode == EditMode::None)
        throw DbError(QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    const QueryShape& shape = *m_store->shape;
    Connection& conn = *m_store->connection;
    const auto target = [&] { return quotedName(shape.schema) + u'.' + quotedName(shape.table); };
    const int n = m_store->columns;
    if (m_mode == EditMode::AddNew) {
        RowStore& store = *m_store;
        // The statement's text is kept for each set of marked columns, so that many rows filled
        // alike build it once. Columns A and C of A, B, C give "([A],[C]) VALUES (?,?)".
        QString& insertSql = store.insertSqls[m_changed];
        if (insertSql.isEmpty()) {
            QStringList names;
            QStringList marks;
            for (int c = 0; c < n; ++c) {
                if (m_changed[c]) {
                    names << quotedName(shape.fields[c].column);
                    marks << QStringLiteral("?");
                }
            }
            // SQL has no INSERT with an empty column list, so a row with nothing set takes the
            // table's defaults.
            insertSql = names.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(target())
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(target(), names.join(u','), marks.join(u','));
        }
        const auto prepared = conn.prepare(insertSql, false, true);
        conn.endRead();
        // An append-only store keeps no copy of the rows it writes: the values are bound straight
        // from the buffer, and neither the counts nor the cursor change.
        if (store.appendOnly) {
            sqlite3_stmt* stmt = prepared->stmt;
            int parameter = 0;
            int rc = SQLITE_DONE;
            try {
                for (int c = 0; c < n; ++c) {
                    if (m_changed[c])
                        bindValue(stmt, ++parameter, m_buffer[c]);
                }
                rc = sqlite3_step(stmt);
            } catch (...) {
                sqlite3_reset(stmt);
                sqlite3_clear_bindings(stmt);
                throw;
            }
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            if (rc != SQLITE_DONE)
                conn.fail(rc);
            m_mode = EditMode::None;
            m_buffer.clear();
            m_changed.clear();
            return;
        }
        // The new row's cells first: the statement reads its values from them, so that a text is
        // converted once. A row that cannot be written leaves them out again.
        const size_t firstCell = store.cells.size();
        const size_t textBytes = store.textBytes.size();
        const size_t texts = store.texts.size();
        const size_t others = store.others.size();
        // Cuts all four arrays back to their sizes before this row; cells left behind would shift
        // those of the rows added later.
        const auto dropRow = [&] {
            store.cells.truncate(firstCell);
            store.textBytes.truncate(textBytes);
            store.texts.resize(texts);
            store.others.resize(others);
        };
        sqlite3_stmt* stmt = prepared->stmt;
        int rc = SQLITE_DONE;
        try {
            for (const QVariant& v : m_buffer)
                store.cells.push_back(store.cellOf(v));
            // Parameters number the marked columns alone, in the order of the statement's marks,
            // while cells has one for each column: with 0 and 2 marked, cell 2 goes to parameter
            // 2.
            int parameter = 0;
            for (int c = 0; c < n; ++c) {
                if (m_changed[c])
                    bindCell(stmt, ++parameter, store, store.cells[firstCell + size_t(c)]);
            }
            rc = sqlite3_step(stmt);
        } catch (...) {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            dropRow();
            throw;
        }
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc != SQLITE_DONE) {
            dropRow();
            conn.fail(rc);
        }
        // Read before another insert on the connection can change it. The row counts from here on,
        // once its INSERT has succeeded.
        store.rowids.push_back(sqlite3_last_insert_rowid(conn.handle()));
        ++store.count;
        ++store.live;
        // The new row stands last, whatever the query's order, and becomes the current one.
        m_pos = store.rows() - 1;
    } else {
        // Checked again, as a clone that shares the store may have deleted the row since Edit.
        const int row = requireCurrent();
        QStringList names;
        QVariantList values;
        for (int c = 0; c < n; ++c) {
            if (!m_changed[c])
                continue;
            names << quotedName(shape.fields[c].column);
            values << m_buffer[c];
        }
        if (!names.isEmpty()) {
            QStringList sets;
            for (const QString& name : names)
                sets << name + QStringLiteral("=?");
            // The rowid's mark stands after those of the SET list, so its value is added last.
            values << m_store->rowids[row];
            conn.execute(QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(target(), sets.join(u',')), values);
            // The store follows once the table has taken the values, so a failed UPDATE leaves the
            // rows in memory as they were.
            for (int c = 0; c < n; ++c) {
                if (m_changed[c])
                    m_store->store(size_t(row) * n + c, m_buffer[c]);
            }
        }
    }
    m_mode = EditMode::None;
    m_buffer.clear();
    m_changed.clear();
}

void Recordset::Delete()
{
    const int row = requireCurrent();
    if (!isUpdatable())
        throw DbError(QStringLiteral("Cannot update. Database or object is read-only."));
    const QueryShape& shape = *m_store->shape;
    m_store->connection->execute(
        QStringLiteral("DELETE FROM %1.%2 WHERE rowid=?").arg(quotedName(shape.schema), quotedName(shape.table)),
        { m_store->rowids[row] });
    // Marked after the DELETE has run, so a failure keeps the row. The cursor stays on it, and
    // reading throws until a move.
    m_store->markDeleted(row);
    m_mode = EditMode::None;
}

bool Recordset::find(const QString& criteria, int from)
{
    requireOpen();
    if (forwardOnly())
        notForwardOnly();
    const QueryShape& shape = *m_store->shape;
    Connection& conn = *m_store->connection;
    // The criteria run against one row at a time, its values bound under the set's column names.
    QStringList columns;
    for (int c = 0; c < m_store->columns; ++c) {
        const bool text = shape.fields[c].type == FieldType::Text || shape.fields[c].type == FieldType::Memo;
        // A text Name and a number Qty give "?1 COLLATE NOCASE AS [Name],?2 AS [Qty]", so that the
        // criteria compare texts without regard to ASCII case.
        columns << QStringLiteral("?%1%2 AS %3")
                       .arg(c + 1)
                       .arg(text ? QStringLiteral(" COLLATE NOCASE") : QString())
                       .arg(quotedName(shape.fields[c].name));
    }
    if (columns.isEmpty())
        columns << QStringLiteral("NULL");
    const QString sql = QStringLiteral("SELECT 1 FROM (SELECT %1) WHERE %2").arg(columns.join(u','), criteria);
    const auto prepared = conn.prepare(sql, false, true);
    sqlite3_stmt* stmt = prepared->stmt;
    const int n = m_store->columns;
    for (int r = from; r < m_store->rows(); ++r) {
        if (m_store->isDeleted(r))
            continue;
        for (int c = 0; c < n; ++c)
            bindCell(stmt, c + 1, *m_store, m_store->cells[size_t(r) * n + c]);
        const int rc = sqlite3_step(stmt);
        // SQLite refuses new bindings while a statement is under way, so it is reset before the
        // next row. Each row binds all columns anew, and nothing of the last one remains.
        sqlite3_reset(stmt);
        if (rc == SQLITE_ROW) {
            sqlite3_clear_bindings(stmt);
            m_pos = r;
            m_mode = EditMode::None;
            m_noMatch = false;
            return true;
        }
        if (rc != SQLITE_DONE) {
            sqlite3_clear_bindings(stmt);
            conn.fail(rc);
        }
    }
    sqlite3_clear_bindings(stmt);
    // Without a match the cursor and a pending edit stay as they were; a match moves the one and
    // drops the other.
    m_noMatch = true;
    return false;
}

bool Recordset::FindFirst(const QString& criteria) { return find(criteria, 0); }

bool Recordset::FindNext(const QString& criteria)
{
    requireOpen();
    // Begins behind the current row, so that repeated calls go from match to match.
    return find(criteria, std::max(m_pos + 1, 0));
}

Recordset Recordset::Clone() const
{
    requireOpen();
    if (forwardOnly())
        notForwardOnly();
    // The clone shares the rows: what one writes or deletes, the other sees. Its cursor is its own
    // and starts at the first live row, not at this set's.
    return Recordset(m_store);
}

} // namespace db
