#include "reportreading.h"

#include "reportengine.h"

#include "platform/db/database.h"
#include "platform/db/jetdate.h"
#include "platform/db/readmemory.h"

#include <QCollator>
#include <QDir>
#include <QSet>
#include <QTemporaryFile>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <numeric>

namespace rpt::detail {

// The values of a table's columns that are not kept in memory, a row at a time in a temporary file:
// each value as its kind (a byte) and, but for Null, its number (8 bytes) or its text (its length
// in UTF-16 units, 4 bytes, and those units). The file has no name while it is open, so that
// nothing stays behind a program that ends without closing it.
class SpilledRows
{
public:
    // False when no temporary file can be made.
    bool open(int slotCount)
    {
        m_slots = slotCount;
        m_file.setFileTemplate(QDir::tempPath() + QStringLiteral("/tamrel-report-XXXXXX"));
        if (!m_file.open())
            return false;
        // Its name goes at once (and with it any later use of the name by this object).
        QFile::remove(m_file.fileName());
        m_file.setAutoRemove(false);
        m_offsets.push_back(0);
        return true;
    }

    void append(const Value& v)
    {
        m_buffer.append(char(v.type));
        if (v.type == Value::String) {
            const qint32 length = qint32(v.str.size());
            m_buffer.append(reinterpret_cast<const char*>(&length), sizeof length);
            m_buffer.append(reinterpret_cast<const char*>(v.str.constData()), qsizetype(length) * 2);
        } else if (v.type != Value::Null) {
            m_buffer.append(reinterpret_cast<const char*>(&v.num), sizeof v.num);
        }
    }

    void endRow()
    {
        m_offsets.push_back(m_written + m_buffer.size());
        if (m_buffer.size() >= kWriteBytes)
            flush();
    }

    // Every row written; false with the error when the file could not take them.
    bool finish(QString* error)
    {
        flush();
        m_buffer = QByteArray();
        m_offsets.shrink_to_fit();
        if (!m_writeError.isEmpty()) {
            *error = QStringLiteral("the rows could not be written to a temporary file: %1").arg(m_writeError);
            return false;
        }
        return true;
    }

    Value value(const std::vector<int>& order, int position, int slot) const
    {
        const int first = position - position % kChunkRows;
        Chunk* chunk = nullptr;
        for (Chunk& c : m_chunks)
            if (c.first == first && position - first < int(c.rows.size())
                && c.rows[size_t(position - first)] == order[size_t(position)])
                chunk = &c;
        if (!chunk) {
            chunk = &*std::min_element(
                m_chunks.begin(), m_chunks.end(), [](const Chunk& a, const Chunk& b) { return a.used < b.used; });
            load(*chunk, order, first);
        }
        chunk->used = ++m_clock;
        return chunk->values[size_t((position - first) * m_slots + slot)];
    }

private:
    static constexpr int kChunkRows = 256;
    static constexpr qsizetype kWriteBytes = 1 << 20;

    // The rows shown at positions first.. of order, a few hundred, read back from the file.
    struct Chunk
    {
        int first = -1;
        std::vector<int> rows; // the table's rows at those positions
        std::vector<Value> values; // each row's values by slot
        quint64 used = 0;
    };

    void flush()
    {
        if (m_buffer.isEmpty())
            return;
        // Written through to the file, which is read back beside the file object.
        if (m_writeError.isEmpty() && (m_file.write(m_buffer) != m_buffer.size() || !m_file.flush()))
            m_writeError = m_file.errorString();
        m_written += m_buffer.size();
        m_buffer.clear();
    }

    // Reads the rows of the chunk in the order they stand in the file, the rows that follow one
    // another there (a report shown in the table's order) with one read.
    void load(Chunk& chunk, const std::vector<int>& order, int first) const
    {
        const int count = std::min(kChunkRows, int(order.size()) - first);
        chunk.first = first;
        chunk.rows.assign(order.begin() + first, order.begin() + first + count);
        chunk.values.assign(size_t(count * m_slots), Value());
        std::vector<int> byPlace(static_cast<size_t>(count));
        std::iota(byPlace.begin(), byPlace.end(), 0);
        std::sort(byPlace.begin(), byPlace.end(),
            [&](int a, int b) { return chunk.rows[size_t(a)] < chunk.rows[size_t(b)]; });
        for (size_t i = 0; i < byPlace.size();) {
            const qint64 start = m_offsets[size_t(chunk.rows[size_t(byPlace[i])])];
            size_t j = i + 1;
            while (j < byPlace.size() && chunk.rows[size_t(byPlace[j])] == chunk.rows[size_t(byPlace[j - 1])] + 1)
                ++j;
            const qint64 end = m_offsets[size_t(chunk.rows[size_t(byPlace[j - 1])] + 1)];
            m_read.resize(qsizetype(end - start));
            if (::pread(m_file.handle(), m_read.data(), size_t(m_read.size()), off_t(start)) != m_read.size()) {
                qWarning("report rows: cannot read back the temporary file of the rows");
                m_read.fill(0); // Null values
            }
            for (size_t k = i; k < j; ++k) {
                const int place = byPlace[k];
                const char* at = m_read.constData() + (m_offsets[size_t(chunk.rows[size_t(place)])] - start);
                for (int slot = 0; slot < m_slots; ++slot)
                    decode(at, chunk.values[size_t(place * m_slots + slot)]);
            }
            i = j;
        }
    }

    static void decode(const char*& at, Value& v)
    {
        v.type = Value::Type(*at++);
        if (v.type == Value::String) {
            qint32 length = 0;
            std::memcpy(&length, at, sizeof length);
            at += sizeof length;
            v.str = QString(reinterpret_cast<const QChar*>(at), length);
            at += qsizetype(length) * 2;
        } else if (v.type != Value::Null) {
            std::memcpy(&v.num, at, sizeof v.num);
            at += sizeof v.num;
        }
    }

    QTemporaryFile m_file;
    int m_slots = 0;
    QByteArray m_buffer; // rows not yet written
    qint64 m_written = 0;
    QString m_writeError;
    std::vector<qint64> m_offsets; // where each row begins in the file, and the end of the last
    mutable std::array<Chunk, 4> m_chunks;
    mutable quint64 m_clock = 0;
    mutable QByteArray m_read;
};

TableData::TableData() = default;
TableData::~TableData() = default;

Value TableData::keptValue(int row, int column) const
{
    const Column& c = m_columns[size_t(column)];
    Value v;
    v.type = c.types[size_t(row)];
    if (v.type == Value::String)
        v.str = c.texts[size_t(c.at(row))];
    else
        v.num = c.at(row);
    return v;
}

Value TableData::valueAt(const std::vector<int>& order, int position, int column) const
{
    if (column < 0 || column >= int(m_columns.size()) || position < 0 || position >= int(order.size()))
        return Value();
    const Column& c = m_columns[size_t(column)];
    if (c.slot >= 0)
        return m_spilled->value(order, position, c.slot);
    return keptValue(order[size_t(position)], column);
}

void TableData::beginReading(int rows)
{
    int slotCount = 0;
    for (const Column& c : m_columns)
        if (!c.kept)
            ++slotCount;
    if (slotCount > 0) {
        auto spilled = std::make_unique<SpilledRows>();
        if (spilled->open(slotCount)) {
            m_spilled = std::move(spilled);
            int slot = 0;
            for (Column& c : m_columns)
                if (!c.kept)
                    c.slot = slot++;
        }
    }
    for (Column& c : m_columns)
        if (c.slot < 0) {
            c.types.reserve(size_t(rows));
            c.whole.reserve(size_t(rows));
        }
}

void TableData::append(int column, const Value& v)
{
    Column& c = m_columns[size_t(column)];
    if (c.slot >= 0) {
        m_spilled->append(v);
        return;
    }
    c.types.push_back(v.type);
    double n = v.num;
    if (v.type == Value::String) {
        const auto found = c.indexOf.constFind(v.str);
        if (found != c.indexOf.constEnd()) {
            n = *found;
        } else {
            n = double(c.texts.size());
            c.indexOf.insert(v.str, int(c.texts.size()));
            c.texts.push_back(v.str);
        }
    }
    if (!c.wide) {
        if (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max() && n == std::trunc(n)
            && !(n == 0 && std::signbit(n))) {
            c.whole.push_back(qint32(n));
            return;
        }
        // A number with a fraction, or too large: the column's numbers take 64 bits from now on.
        c.numbers.reserve(c.whole.capacity());
        c.numbers.assign(c.whole.begin(), c.whole.end());
        c.whole = std::vector<qint32>();
        c.wide = true;
    }
    c.numbers.push_back(n);
}

void TableData::endRow()
{
    if (m_spilled)
        m_spilled->endRow();
    ++m_rows;
}

bool TableData::endReading(QString* error)
{
    // Every row read: the lists take no more room than they hold.
    for (Column& c : m_columns) {
        c.indexOf = QHash<QString, int>();
        c.types.shrink_to_fit();
        c.whole.shrink_to_fit();
        c.numbers.shrink_to_fit();
        c.texts.shrink_to_fit();
    }
    return !m_spilled || m_spilled->finish(error);
}

namespace {

enum class ColumnKind { Plain, Date, Bool };

// How a column's numbers read in formulas: as dates, as Booleans or as plain numbers. Besides the
// types of the record-set layer, report tables also declare "DATE", "TIME" and "BIT" columns.
ColumnKind kindOf(const QString& declared)
{
    int size = 0;
    switch (db::fieldTypeOf(declared, &size)) {
    case db::FieldType::Date:
        return ColumnKind::Date;
    case db::FieldType::YesNo:
        return ColumnKind::Bool;
    default:
        break;
    }
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        return ColumnKind::Date;
    if (t.contains(QLatin1String("BIT")) || t.contains(QLatin1String("BOOL")))
        return ColumnKind::Bool;
    return ColumnKind::Plain;
}

Value valueOf(const QVariant& v, ColumnKind kind)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return Value();
    case QMetaType::QString:
        return Value::string(v.toString());
    case QMetaType::QByteArray:
        return Value::string(QString::fromUtf8(v.toByteArray()));
    case QMetaType::QDateTime: {
        // A stored number that names no date (millions of years away, an infinity) reads as no
        // date: it is shown empty, not as the first day of the serial count.
        const QDateTime date = v.toDateTime();
        return date.isValid() ? Value::date(db::toSerial(date)) : Value();
    }
    case QMetaType::Bool:
        return Value::boolean(v.toBool());
    default: {
        const double d = v.toDouble();
        return kind == ColumnKind::Date ? Value::date(d)
            : kind == ColumnKind::Bool  ? Value::boolean(d != 0)
                                        : Value::number(d);
    }
    }
}

// The columns of the table that the design names anywhere ("{table.column}" in its selection, sort,
// groups, formulas, object texts and suppression conditions), in the table's order; empty when
// the table's columns are not known, and then every column is read. A report of a wide table
// reads only what it shows, filters, sorts or groups by.
QStringList referencedColumns(const ReportDesign& design, const DatabaseTable& table)
{
    if (table.fields().empty())
        return {};
    const QString all = design.columnNamingTexts();
    static const QRegularExpression ref(QStringLiteral("\\{\\s*([^@}.][^}.]*)\\.([^}]*)\\}"));
    QSet<QString> named;
    auto it = ref.globalMatch(all);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).trimmed().compare(table.name(), Qt::CaseInsensitive) == 0)
            named.insert(m.captured(2).trimmed().toLower());
    }
    QStringList columns;
    for (const DatabaseField& f : table.fields())
        if (named.contains(f.column.toLower()))
            columns << f.column;
    // A report that names no column of its table still counts its rows.
    if (columns.isEmpty())
        columns << table.fields().front().column;
    return columns;
}

// The columns of the table that the rows are sorted or grouped by: every row is compared on them,
// so they are kept in memory.
QStringList keyColumns(const ReportDesign& design, const DatabaseTable& table)
{
    QStringList names;
    for (const auto& g : design.groups())
        names << g.conditionField;
    for (const auto& sortField : design.RecordSortFields)
        names << sortField.field;
    QStringList keys;
    for (const QString& name : names) {
        QString tableName, column;
        if (splitFieldName(name, &tableName, &column) && tableName.compare(table.name(), Qt::CaseInsensitive) == 0)
            keys << column;
    }
    return keys;
}

// The columns of the table that the report's totals (Sum, Count, Maximum, Minimum) read: a total
// of the whole report or of a long group reads its column at every row, so they are kept in memory.
// Each text of the design is searched for the totals' arguments, and a formula field named in one
// counts with every column it names, directly or through other formula fields.
QStringList aggregatedColumns(const ReportDesign& design, const DatabaseTable& table)
{
    static const QRegularExpression total(
        QStringLiteral("(?<![\\w@])(sum|count|maximum|minimum)\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression columnRef(QStringLiteral("\\{\\s*([^@}.][^}.]*)\\.([^}]*)\\}"));
    static const QRegularExpression formulaRef(QStringLiteral("\\{\\s*@([^}]*)\\}"));
    QStringList texts { design.RecordSelectionFormula };
    for (const auto& f : design.formulas())
        texts << f->Text;
    for (const auto& area : design.areas())
        for (const auto& section : area->sections()) {
            texts << section->suppressFormula;
            for (const auto& o : section->objects())
                texts << o->text << o->suppressFormula;
        }
    QSet<QString> columns;
    QSet<QString> formulasSeen;
    // Every column that a piece of formula text names, and those of the formula fields it names.
    std::function<void(QStringView)> collect = [&](QStringView text) {
        auto refs = columnRef.globalMatch(text);
        while (refs.hasNext()) {
            const QRegularExpressionMatch m = refs.next();
            if (m.captured(1).trimmed().compare(table.name(), Qt::CaseInsensitive) == 0)
                columns.insert(m.captured(2).trimmed().toLower());
        }
        auto named = formulaRef.globalMatch(text);
        while (named.hasNext()) {
            const QString name = named.next().captured(1).trimmed();
            const FormulaField* f = design.formula(name);
            if (f && !formulasSeen.contains(name.toLower())) {
                formulasSeen.insert(name.toLower());
                collect(f->Text);
            }
        }
    };
    for (const QString& text : texts) {
        auto calls = total.globalMatch(text);
        while (calls.hasNext()) {
            // The total's arguments: up to its closing parenthesis, outside texts in quotes.
            const qsizetype open = calls.next().capturedEnd() - 1;
            int depth = 0;
            QChar quote;
            qsizetype end = open;
            for (; end < text.size(); ++end) {
                const QChar c = text[end];
                if (!quote.isNull()) {
                    if (c == quote)
                        quote = QChar();
                } else if (c == u'"' || c == u'\'') {
                    quote = c;
                } else if (c == u'(') {
                    ++depth;
                } else if (c == u')' && --depth == 0) {
                    break;
                }
            }
            collect(QStringView(text).mid(open, end - open));
        }
    }
    QStringList kept;
    for (const DatabaseField& f : table.fields())
        if (columns.contains(f.column.toLower()))
            kept << f.column;
    return kept;
}

// Compares the values of a column at two rows of the table: Null first, then numbers, dates and
// Booleans by their number, then texts by the collator.
int compareForSort(const TableData& data, int column, int a, int b, const QCollator& collator)
{
    const Value::Type ta = data.type(a, column), tb = data.type(b, column);
    if (ta == Value::Null || tb == Value::Null)
        return ta == tb ? 0 : (ta == Value::Null ? -1 : 1);
    if (ta == Value::String && tb == Value::String)
        return collator.compare(data.text(a, column), data.text(b, column));
    if (ta == Value::String || tb == Value::String)
        return ta == Value::String ? 1 : -1;
    const double na = data.number(a, column), nb = data.number(b, column);
    return na < nb ? -1 : (na > nb ? 1 : 0);
}

} // namespace

bool readTable(const ReportDesign& design, const DatabaseTable& table, TableData* out, QString* error, bool* cancelled)
{
    if (cancelled)
        *cancelled = false;
    const std::shared_ptr<db::Database>& database = table.database();
    if (!database) {
        *error = QStringLiteral("The table %1 has no database location").arg(table.name());
        return false;
    }
    try {
        // The table and column names are the design's own and the table's; they are bracketed as
        // identifiers.
        const QStringList wanted = referencedColumns(design, table);
        if (table.name().contains(u']'))
            throw db::DbError(QStringLiteral("no such table: %1").arg(table.name()));
        QString list = QStringLiteral("*");
        if (!wanted.isEmpty()) {
            QStringList bracketed;
            for (const QString& column : wanted) {
                if (column.contains(u']'))
                    throw db::DbError(QStringLiteral("no such column: %1").arg(column));
                bracketed << QLatin1Char('[') + column + QLatin1Char(']');
            }
            list = bracketed.join(QStringLiteral(", "));
        }
        // The working table is read once, from start to end: its pages do not stay in memory
        // beside the rows read from them.
        const db::OneTimeRead once(*database);
        db::ReadTransaction burst(*database);
        // The count first, so that each column's list is made once as long as the rows.
        const int count
            = database
                  ->OpenForwardOnly(
                      QStringLiteral("SELECT COUNT(*) FROM [%1].[%2]").arg(database->schema(), table.name()))
                  .value(0)
                  .toInt();
        // The table is read in its own database, whatever else the connection has attached.
        db::Recordset rs = database->OpenForwardOnly(
            QStringLiteral("SELECT %1 FROM [%2].[%3]").arg(list, database->schema(), table.name()));
        const int n = rs.fieldCount();
        out->setColumnCount(n);
        const QStringList keys = keyColumns(design, table) + aggregatedColumns(design, table);
        std::vector<ColumnKind> kinds;
        for (int i = 0; i < n; ++i) {
            const QString column = rs.fieldInfo(i).name;
            out->columns << column;
            if (keys.contains(column, Qt::CaseInsensitive))
                out->keepInMemory(i);
            const DatabaseField* field = table.field(column);
            kinds.push_back(kindOf(field ? field->declaredType : QString()));
        }
        out->beginReading(count);
        for (int read = 0; !rs.Eof(); rs.MoveNext()) {
            for (int i = 0; i < n; ++i)
                out->append(i, valueOf(rs.value(i), kinds[i]));
            out->endRow();
            // A long table tells the rows read of its rows; a short one is read before it could be seen.
            if (++read % kRowsPerProgressTell == 0 && !PrintProgressScope::tell(read, std::max(read, count))) {
                if (cancelled)
                    *cancelled = true;
                *error = QStringLiteral("The reading of the table %1 was cancelled").arg(table.name());
                return false;
            }
        }
        QString spillError;
        if (!out->endReading(&spillError))
            throw db::DbError(spillError);
    } catch (const db::DbError& e) {
        *error = QStringLiteral("Cannot read the table %1: %2").arg(table.name(), e.description());
        return false;
    }
    return true;
}

const DatabaseTable* drivingTable(const ReportDesign& design)
{
    QString all = design.selectionSortAndFormulaTexts();
    for (ReportObject* o : design.allObjects())
        if (o->kind() == ObjectKind::Field)
            all += o->text;
    static const QRegularExpression ref(QStringLiteral("\\{\\s*([^@}.][^}.]*)\\."));
    QStringList named;
    auto it = ref.globalMatch(all);
    while (it.hasNext())
        named << it.next().captured(1).trimmed();
    for (const auto& t : design.tables())
        if (named.contains(t->name(), Qt::CaseInsensitive))
            return t.get();
    return design.tables().empty() ? nullptr : design.tables().front().get();
}

bool selectRows(ReportContext& ctx, QString* error, bool* cancelled)
{
    const TableData& data = ctx.m_data;
    ctx.m_order.resize(size_t(data.rowCount()));
    for (int i = 0; i < data.rowCount(); ++i)
        ctx.m_order[size_t(i)] = i;
    const QString& formula = ctx.m_design.RecordSelectionFormula;
    if (formula.trimmed().isEmpty())
        return true;
    QString err;
    auto selection = ctx.compile(formula, CrystalSyntax, &err);
    if (!selection) {
        if (error)
            *error = QStringLiteral("Record selection: %1").arg(err);
        return false;
    }
    std::vector<int> kept;
    const int rows = data.rowCount();
    for (int i = 0; i < rows; ++i) {
        if (selection->evaluate(ctx, i).truthy())
            kept.push_back(i);
        // A long table tells the rows selected of its rows, as its reading did.
        if ((i + 1) % kRowsPerProgressTell == 0 && !PrintProgressScope::tell(i + 1, rows)) {
            if (cancelled)
                *cancelled = true;
            if (error)
                *error = QStringLiteral("The selection of the rows was cancelled");
            return false;
        }
    }
    ctx.m_order = std::move(kept);
    return true;
}

void sortRows(ReportContext& ctx)
{
    const ReportDesign& design = ctx.m_design;
    const TableData& data = ctx.m_data;
    struct Key
    {
        int column;
        bool descending;
    };
    std::vector<Key> keys;
    for (const auto& g : design.groups())
        keys.push_back({ ctx.columnOf(g.conditionField), g.direction == SortDescending });
    for (const auto& s : design.RecordSortFields)
        keys.push_back({ ctx.columnOf(s.field), s.direction == SortDescending });
    keys.erase(std::remove_if(keys.begin(), keys.end(), [](const Key& k) { return k.column < 0; }), keys.end());
    if (keys.empty())
        return;
    QCollator collator { QLocale(QLocale::Hebrew, QLocale::Israel) };
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(ctx.m_order.begin(), ctx.m_order.end(), [&](int a, int b) {
        for (const Key& k : keys) {
            int c = compareForSort(data, k.column, a, b, collator);
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        return false;
    });
}

void findGroupRanges(ReportContext& ctx)
{
    const TableData& data = ctx.m_data;
    const int rows = ctx.rowCount();
    for (const auto& g : ctx.m_design.groups()) {
        const int level = int(ctx.m_groupColumns.size());
        const int column = ctx.columnOf(g.conditionField);
        ctx.m_groupColumns.push_back(column);
        std::vector<int> start(rows), end(rows);
        int begin = 0;
        for (int r = 0; r < rows; ++r) {
            bool change = r == 0;
            if (!change && level > 0 && ctx.m_groupStart[level - 1][r] == r)
                change = true;
            if (!change && column >= 0) {
                const int a = ctx.m_order[size_t(r)], b = ctx.m_order[size_t(r - 1)];
                const Value::Type ta = data.type(a, column), tb = data.type(b, column);
                change = ta != tb
                    || (ta != Value::Null
                        && (ta == Value::String ? data.text(a, column) != data.text(b, column)
                                                : data.number(a, column) != data.number(b, column)));
            }
            if (change)
                begin = r;
            start[r] = begin;
        }
        int stop = rows;
        for (int r = rows - 1; r >= 0; --r) {
            end[r] = stop;
            if (start[r] == r)
                stop = r;
        }
        ctx.m_groupStart.push_back(std::move(start));
        ctx.m_groupEnd.push_back(std::move(end));
    }
}

} // namespace rpt::detail
