// The values of the layer: declared column types, the cells a record set's store holds and the
// QVariants it hands out of them, stored UTF-8 texts, and values bound to queries or coerced for
// a field.
#include "platform/db/connection_p.h"
#include "platform/db/jetdate.h"
#include "platform/db/values_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace db {

FieldType fieldTypeOf(const QString& declared, int* size)
{
    const QString d = declared.trimmed().toUpper();
    *size = 0;
    if (d.startsWith(QLatin1String("VARCHAR")) || d.startsWith(QLatin1String("CHAR"))
        || d.startsWith(QLatin1String("NVARCHAR"))) {
        const qsizetype open = d.indexOf(u'(');
        const qsizetype close = d.indexOf(u')');
        *size = open > 0 && close > open ? d.mid(open + 1, close - open - 1).trimmed().toInt() : 255;
        return FieldType::Text;
    }
    // The other declarations by their first word (or the whole of it), in this order: LONGTEXT is
    // a long text before LONG is a whole number.
    static const struct
    {
        const char* word;
        bool whole;
        FieldType type;
        int size;
    } kinds[] = { { "LONGTEXT", false, FieldType::Memo, 0 }, { "TEXT", true, FieldType::Memo, 0 },
        { "MEMO", false, FieldType::Memo, 0 }, { "YESNO", false, FieldType::YesNo, 1 },
        { "BOOLEAN", false, FieldType::YesNo, 1 }, { "DATETIME", false, FieldType::Date, 8 },
        { "MONEY", false, FieldType::Money, 8 }, { "DOUBLE", false, FieldType::Double, 8 },
        { "REAL", true, FieldType::Double, 8 }, { "FLOAT", false, FieldType::Single, 4 },
        { "SINGLE", false, FieldType::Single, 4 }, { "SMALLINT", false, FieldType::Integer, 2 },
        { "TINYINT", false, FieldType::Byte, 1 }, { "INT", false, FieldType::Long, 4 },
        { "LONG", false, FieldType::Long, 4 } };
    for (const auto& kind : kinds) {
        const QLatin1String word(kind.word);
        if (kind.whole ? d == word : d.startsWith(word)) {
            *size = kind.size;
            return kind.type;
        }
    }
    return FieldType::Unknown;
}

QVariant readColumn(sqlite3_stmt* stmt, int column, FieldType type)
{
    return readValue(sqlite3_column_value(stmt, column), type);
}

QVariant readValue(sqlite3_value* value, FieldType type)
{
    const int storage = sqlite3_value_type(value);
    if (storage == SQLITE_NULL)
        return type == FieldType::YesNo ? QVariant(false) : QVariant();
    switch (type) {
    case FieldType::Long:
    case FieldType::Integer:
    case FieldType::Byte:
        if (storage == SQLITE_INTEGER) {
            const qint64 v = sqlite3_value_int64(value);
            return v >= INT32_MIN && v <= INT32_MAX ? QVariant(int(v)) : QVariant(v);
        }
        if (storage == SQLITE_FLOAT) {
            // A whole real as the whole number it names; any other as the real it is (see readsAsWhole).
            const double real = sqlite3_value_double(value);
            if (!readsAsWhole(real))
                return QVariant(real);
            const auto whole = qint64(real);
            return whole >= INT32_MIN && whole <= INT32_MAX ? QVariant(int(whole)) : QVariant(whole);
        }
        break;
    case FieldType::YesNo:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return QVariant(sqlite3_value_double(value) != 0.0);
        break;
    case FieldType::Date:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return fromSerial(sqlite3_value_double(value));
        break;
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::Money:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return QVariant(sqlite3_value_double(value));
        break;
    case FieldType::Text:
    case FieldType::Memo:
        return utf8Text(value);
    case FieldType::Unknown:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_value_int64(value);
        return v >= INT32_MIN && v <= INT32_MAX ? QVariant(int(v)) : QVariant(v);
    }
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_TEXT:
        return utf8Text(value);
    default:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(value)), sqlite3_value_bytes(value)));
    }
}

namespace {

// Writes the UTF-16 form of well-formed UTF-8 to out, which has room for one unit per byte, and
// returns its length; -1 for bytes that are not well-formed UTF-8, which QString::fromUtf8 then
// converts with its own replacement of the bad sequences.
qsizetype decodeUtf8(const unsigned char* in, size_t size, char16_t* out)
{
    if (size >= 3 && in[0] == 0xEF && in[1] == 0xBB && in[2] == 0xBF)
        return -1; // a byte-order mark, which QString::fromUtf8 drops
    const unsigned char* const end = in + size;
    char16_t* const start = out;
    while (in < end) {
        if (*in < 0x80) {
            *out++ = char16_t(*in++);
            continue;
        }
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        // Four Hebrew letters at once: each is D7 followed by 80-BF, for U+05C0-U+05FF.
        if (end - in >= 8) {
            quint64 four;
            std::memcpy(&four, in, sizeof four);
            if ((four & 0xC0FFC0FFC0FFC0FFull) == 0x80D780D780D780D7ull) {
                const quint64 units = ((four >> 8) & 0x003F003F003F003Full) | 0x05C005C005C005C0ull;
                std::memcpy(out, &units, sizeof units);
                out += 4;
                in += 8;
                continue;
            }
        }
#endif
        const int code = nextCodePoint(in, end);
        if (code < 0)
            return -1;
        if (code < 0x10000) {
            *out++ = char16_t(code);
        } else {
            *out++ = char16_t(0xD800 + ((code - 0x10000) >> 10));
            *out++ = char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
    return out - start;
}

// Texts of a result beyond the first ones, and long texts, are converted on each read and not kept.
constexpr size_t kConvertedTexts = 64;
constexpr size_t kConvertedTextBytes = 512;

} // namespace

QString utf8Text(const char* bytes, size_t size)
{
    // The units are decoded beside the string and copied into one of their own length: a text
    // has at most one unit per byte, but a string sized by its bytes would keep twice the memory
    // a Hebrew text needs. Empty and long texts, and bytes that are no well-formed UTF-8, take
    // QString::fromUtf8's own way.
    if (size > 0 && size <= kConvertedTextBytes) {
        char16_t units[kConvertedTextBytes];
        const qsizetype length = decodeUtf8(reinterpret_cast<const unsigned char*>(bytes), size, units);
        if (length >= 0)
            return QString(reinterpret_cast<const QChar*>(units), length);
    }
    return QString::fromUtf8(bytes, qsizetype(size));
}

Q_ALWAYS_INLINE QString RowStore::textString(size_t index) const
{
    const TextSpan& span = texts[index];
    const char* bytes = textData(index);
    if (index >= kConvertedTexts || span.size == 0 || span.size > kConvertedTextBytes)
        return utf8Text(bytes, span.size);
    if (converted.size() <= index)
        converted.resize(std::min(std::max(texts.size(), index + 1), kConvertedTexts));
    Converted& slot = converted[index];
    if (!slot.ready) {
        qsizetype length = -1;
        // The memory of the slot's earlier string is written over only when no one else holds it;
        // a text has at most one unit per byte, so a string with that room takes it directly.
        if (slot.text.isDetached() && slot.text.capacity() >= qsizetype(span.size)) {
            length = decodeUtf8(reinterpret_cast<const unsigned char*>(bytes), span.size,
                reinterpret_cast<char16_t*>(slot.text.data()));
            if (length >= 0 && length != slot.text.size())
                slot.text.resize(length);
        }
        if (length < 0) {
            // A slot's string has room for a unit per byte, so that the next result's text of the
            // slot (a Hebrew text takes half as many units as bytes) is written over it.
            QString text(qsizetype(span.size), Qt::Uninitialized);
            length = decodeUtf8(
                reinterpret_cast<const unsigned char*>(bytes), span.size, reinterpret_cast<char16_t*>(text.data()));
            if (length >= 0) {
                text.resize(length);
                slot.text = std::move(text);
            } else {
                slot.text = utf8Text(bytes, span.size);
            }
        }
        slot.ready = true;
    }
    return slot.text;
}

Q_ALWAYS_INLINE QVariant RowStore::textValue(size_t index) const { return QVariant(textString(index)); }

QVariant RowStore::value(size_t index) const
{
    const Cell& c = cells[index];
    switch (c.kind) {
    case Cell::Null:
        return QVariant();
    case Cell::Int:
        return c.i >= INT32_MIN && c.i <= INT32_MAX ? QVariant(int(c.i)) : QVariant(c.i);
    case Cell::Real:
        return QVariant(c.d);
    case Cell::Text:
        return textValue(size_t(c.i));
    case Cell::Date:
        return fromSerial(c.d);
    case Cell::Bool:
        return QVariant(c.i != 0);
    case Cell::Other:
        return others[size_t(c.i)];
    }
    return QVariant();
}

// Here rather than beside the record set, so that the text conversion inlines into it: a loop
// over many rows reads its values here.
QVariant Recordset::value(int index) const
{
    // The checks of fieldInfo and requireCurrent without their calls, which throw when one fails:
    // a loop over many rows reads its values here.
    const RowStore* store = m_store.get();
    if (!store || index < 0 || index >= store->columns)
        fieldInfo(index);
    if (m_mode != EditMode::None)
        return m_buffer[index];
    if (m_pos < 0 || m_pos >= store->rows() || store->isDeleted(m_pos))
        requireCurrent();
    const size_t at = size_t(m_pos) * store->columns + index;
    const Cell& cell = store->cells[at];
    if (cell.kind == Cell::Text) // the common case without the switch over every kind
        return store->textValue(size_t(cell.i));
    return store->value(at);
}

// Beside value() for the same reason: a read by key hands its texts out here.
QString Recordset::text(int index) const
{
    // The checks of value(); a text cell is handed out as its string, without a QVariant around it.
    const RowStore* store = m_store.get();
    if (!store || index < 0 || index >= store->columns)
        fieldInfo(index);
    if (m_mode != EditMode::None)
        return m_buffer[index].toString();
    if (m_pos < 0 || m_pos >= store->rows() || store->isDeleted(m_pos))
        requireCurrent();
    const size_t at = size_t(m_pos) * store->columns + index;
    const Cell& cell = store->cells[at];
    if (cell.kind == Cell::Text)
        return store->textString(size_t(cell.i));
    if (cell.kind == Cell::Null)
        return QString();
    return store->value(at).toString();
}

QVariant Recordset::storedValue(int index) const
{
    const QVariant read = value(index); // checks the column and the row
    if (m_mode != EditMode::None || read.typeId() != QMetaType::QDateTime || read.toDateTime().isValid())
        return read;
    const Cell& cell = m_store->cells[size_t(m_pos) * m_store->columns + index];
    return cell.kind == Cell::Date ? QVariant(cell.d) : read;
}

Cell RowStore::cellOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return Cell();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return intCell(value.toBool() ? 1 : 0, Cell::Bool);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        return intCell(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return realCell(value.toDouble());
    case QMetaType::QDateTime:
        return realCell(toSerial(value.toDateTime()), Cell::Date);
    case QMetaType::QString: {
        const QByteArray utf8 = value.toString().toUtf8();
        return indexCell(Cell::Text, addText(utf8.constData(), size_t(utf8.size())));
    }
    default:
        others.push_back(value);
        return indexCell(Cell::Other, others.size() - 1);
    }
}

void RowStore::store(size_t index, const QVariant& value) { cells[index] = cellOf(value); }

void bindCell(sqlite3_stmt* stmt, int index, const RowStore& store, const Cell& cell)
{
    switch (cell.kind) {
    case Cell::Null:
        sqlite3_bind_null(stmt, index);
        return;
    case Cell::Int:
        sqlite3_bind_int64(stmt, index, cell.i);
        return;
    case Cell::Bool:
        sqlite3_bind_int(stmt, index, cell.i ? -1 : 0);
        return;
    case Cell::Real:
    case Cell::Date:
        sqlite3_bind_double(stmt, index, cell.d);
        return;
    case Cell::Text:
        if (sqlite3_bind_text(
                stmt, index, store.textData(size_t(cell.i)), int(store.texts[size_t(cell.i)].size), SQLITE_TRANSIENT)
            != SQLITE_OK)
            throw DbError(QStringLiteral("A value cannot be given to the query."));
        return;
    case Cell::Other:
        bindValue(stmt, index, store.others[size_t(cell.i)]);
        return;
    }
}

SqlValue SqlValue::of(const QVariant& value)
{
    SqlValue r;
    if (!value.isValid() || value.isNull())
        return r;
    switch (value.typeId()) {
    case QMetaType::Bool:
        r.kind = SQLITE_INTEGER;
        r.integer = value.toBool() ? -1 : 0;
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        r.kind = SQLITE_INTEGER;
        r.integer = value.toLongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        r.kind = SQLITE_FLOAT;
        r.real = value.toDouble();
        break;
    case QMetaType::QDateTime:
        r.kind = SQLITE_FLOAT;
        r.real = toSerial(value.toDateTime());
        break;
    case QMetaType::QDate:
        r.kind = SQLITE_FLOAT;
        r.real = toSerial(value.toDate());
        break;
    case QMetaType::QByteArray:
        r.kind = SQLITE_BLOB;
        r.bytes = value.toByteArray();
        break;
    default:
        r.kind = SQLITE_TEXT;
        r.bytes = value.toString().toUtf8();
        break;
    }
    return r;
}

int SqlValue::bind(sqlite3_stmt* stmt, int index) const
{
    switch (kind) {
    case SQLITE_INTEGER:
        return sqlite3_bind_int64(stmt, index, integer);
    case SQLITE_FLOAT:
        return sqlite3_bind_double(stmt, index, real);
    case SQLITE_TEXT:
        return sqlite3_bind_text(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    case SQLITE_BLOB:
        return sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    default:
        return sqlite3_bind_null(stmt, index);
    }
}

void SqlValue::give(sqlite3_context* ctx) const
{
    switch (kind) {
    case SQLITE_INTEGER:
        sqlite3_result_int64(ctx, integer);
        break;
    case SQLITE_FLOAT:
        sqlite3_result_double(ctx, real);
        break;
    case SQLITE_TEXT:
        sqlite3_result_text(ctx, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    case SQLITE_BLOB:
        sqlite3_result_blob(ctx, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    default:
        sqlite3_result_null(ctx);
        break;
    }
}

void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value) { bindOne(stmt, index, value); }

bool isNumberType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

namespace {

[[noreturn]] void conversionError() { throw DbError(QStringLiteral("Data type conversion error.")); }

// The whole numbers a Long, Integer or Byte column holds.
std::pair<qint64, qint64> wholeRange(FieldType type)
{
    if (type == FieldType::Long)
        return { INT32_MIN, INT32_MAX };
    return type == FieldType::Integer ? std::pair<qint64, qint64> { -32768, 32767 }
                                      : std::pair<qint64, qint64> { 0, 255 };
}

double numberOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    if (isNumberType(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    conversionError();
}

// A text that reads as no number (another program's, or an empty one).
bool isTextOfNoNumber(const QVariant& v)
{
    if (v.typeId() != QMetaType::QString)
        return false;
    bool ok = false;
    v.toString().trimmed().toDouble(&ok);
    return !ok;
}

} // namespace

QVariant coerceForField(const FieldInfo& field, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return field.type == FieldType::YesNo ? QVariant(false) : QVariant();
    switch (field.type) {
    case FieldType::Long:
    case FieldType::Integer:
    case FieldType::Byte: {
        const double d = std::nearbyint(numberOf(value));
        const auto [lo, hi] = wholeRange(field.type);
        if (d < double(lo) || d > double(hi))
            throw DbError(QStringLiteral("Overflow."));
        return QVariant(int(d));
    }
    case FieldType::YesNo:
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                return QVariant(true);
            if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                return QVariant(false);
        }
        return QVariant(numberOf(value) != 0.0);
    case FieldType::Date:
        if (value.typeId() == QMetaType::QDateTime)
            return value;
        if (value.typeId() == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        if (value.typeId() == QMetaType::QString) {
            const auto parsed = parseDateText(value.toString());
            if (!parsed)
                conversionError();
            return *parsed;
        }
        return fromSerial(numberOf(value));
    case FieldType::Money:
        return QVariant(std::nearbyint(numberOf(value) * 100.0) / 100.0);
    case FieldType::Single:
    case FieldType::Double:
        return QVariant(numberOf(value));
    case FieldType::Text:
    case FieldType::Memo: {
        QString text;
        if (value.typeId() == QMetaType::Bool)
            text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else if (value.typeId() == QMetaType::QDateTime)
            text = shortDateText(value.toDateTime());
        else
            text = value.toString();
        if (field.type == FieldType::Text && field.size > 0 && text.size() > field.size)
            throw DbError(QStringLiteral("The field is too small to accept the amount of data you attempted to add. "
                                         "Try inserting or pasting less data. (%1)")
                              .arg(field.name));
        return text;
    }
    case FieldType::Unknown:
        break;
    }
    return value;
}

QVariant coerceKeepingStored(const FieldInfo& field, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return coerceForField(field, value);
    // Bytes (a blob) in a number, date or Yes/No column are no value that the column or a report can
    // show: the column is left empty (a Yes/No column No), where its conversion failed.
    const bool text = field.type == FieldType::Text || field.type == FieldType::Memo;
    if (value.typeId() == QMetaType::QByteArray && !text && field.type != FieldType::Unknown)
        return coerceForField(field, QVariant());
    switch (field.type) {
    case FieldType::Text:
        if (field.size > 0 && (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray)
            && value.toString().size() > field.size)
            return coerceForField(field, fitText(value.toString(), field.size));
        break;
    case FieldType::Long:
    case FieldType::Integer:
    case FieldType::Byte: {
        if (value.typeId() == QMetaType::Bool)
            break;
        // A text that is no number (another program's, or an empty one) as it is, and so is a text of a
        // number that is not whole ("2.6"), which a whole-number column reads as that text.
        if (isTextOfNoNumber(value) || (value.typeId() == QMetaType::QString && !readsAsWhole(numberOf(value))))
            return value;
        const auto [lo, hi] = wholeRange(field.type);
        // A 64-bit whole number as it is: a double would round one beyond 2^53.
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
            const qint64 whole = value.toLongLong();
            if (whole < lo || whole > hi)
                return QVariant(whole);
            break;
        }
        // A real that a whole-number column reads as the real it is (2.6, 1e300) as it is.
        if ((value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            && !readsAsWhole(value.toDouble()))
            return QVariant(value.toDouble());
        const double d = std::nearbyint(numberOf(value));
        if (std::isfinite(d) && (d < double(lo) || d > double(hi)))
            return QVariant(qint64(d));
        break;
    }
    case FieldType::Date:
        // A text that is no date (another program's, or an empty one) as it is.
        if (value.typeId() == QMetaType::QString && !parseDateText(value.toString()))
            return value;
        // A number that names no day (millions of years away, an infinity) as it is, where the date
        // made of it would be stored as the first day of the serial count; a date that names none
        // (read from such a number) as no date.
        if (value.typeId() == QMetaType::Double && !fromSerial(value.toDouble()).isValid())
            return value;
        if (value.typeId() == QMetaType::QDateTime && !value.toDateTime().isValid())
            return QVariant();
        break;
    case FieldType::Money:
    case FieldType::Single:
    case FieldType::Double:
        if (isTextOfNoNumber(value))
            return value;
        break;
    case FieldType::YesNo:
        // A text that reads as no number and is not "True" or "False" as it is.
        if (isTextOfNoNumber(value)) {
            const QString s = value.toString().trimmed();
            if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) != 0
                && s.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0)
                return value;
        }
        break;
    default:
        break;
    }
    return coerceForField(field, value);
}

} // namespace db
