/*
 * Holds records column by column, each value as a kind and one integer: the number itself, the
 * bits of a double, or an index into pools of texts, dates and other values that the columns
 * share. Adding a record pushes one entry on every column, so they stay equally long, and value()
 * turns kind and integer back into a QVariant. For sorting, prepareCompare() first ranks a
 * column's texts; compareCompact() then compares two records, and orderKeys() makes a key for each
 * record. Records added or cut off afterwards outdate the ranks, and prepareCompare() has to run
 * again.
 */
#include "gridrecords.h"

#include "platform/db/database.h"

#include <QByteArrayView>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
constexpr std::int64_t kMsecsPerDay = 86400000;

bool fitsNarrow(std::int64_t v)
{
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// A local date-time as one number that orders as the local day and time do; -1 when it has none
// (another time spec, or no valid day or time).
std::int64_t localKey(const QDateTime& value)
{
    if (value.timeSpec() != Qt::LocalTime)
        return -1;
    const QDate date = value.date();
    const QTime time = value.time();
    // Negative days are refused so that no real key can be -1. The upper bound leaves a whole day
    // of room, so the multiplication and addition below cannot overflow.
    if (!date.isValid() || !time.isValid() || date.toJulianDay() < 0
        || date.toJulianDay() > std::numeric_limits<std::int64_t>::max() / kMsecsPerDay - 1)
        return -1;
    // Day 2451545 at 00:00:01 gives 2451545 * 86400000 + 1000 = 211813488001000.
    return date.toJulianDay() * kMsecsPerDay + time.msecsSinceStartOfDay();
}
} // namespace

// count is the number of entries the column holds already. As long as they are all of one kind,
// kinds stays empty and uniform stands for them; the first other kind writes the list out. Three
// Ints and then a Null make kinds Int, Int, Int, Null.
void GridRecords::Column::push(Kind kind, std::int64_t number, int count)
{
    if (count == 0) {
        uniform = kind;
    } else if (kinds.empty() && kind != uniform) {
        // Only one of narrow and wide holds memory at a time, so the sum is the room of the one in
        // use.
        kinds.reserve(narrow.capacity() + wide.capacity());
        kinds.assign(size_t(count), uniform);
    }
    if (!kinds.empty())
        kinds.push_back(kind);
    // Has to come before the number is stored, since the cast to 32 bits below would cut it. One
    // such number widens the whole column, which then stays wide until clear().
    if (!isWide && !fitsNarrow(number))
        widen(count);
    if (isWide)
        wide.push_back(number);
    else
        narrow.push_back(static_cast<std::int32_t>(number));
}

void GridRecords::Column::widen(int count)
{
    if (isWide)
        return;
    // Keeps the room that reserve() made for the narrow numbers, and at least enough for the entry
    // about to be pushed.
    wide.reserve(std::max(narrow.capacity(), size_t(count) + 1));
    wide.assign(narrow.begin(), narrow.end());
    // Swapping with an empty vector frees the narrow numbers' memory at once; clear() on the
    // vector would keep it.
    std::vector<std::int32_t>().swap(narrow);
    isWide = true;
}

void GridRecords::clear()
{
    // Made anew rather than emptied, so that every column, pool and index gives its memory back:
    // an emptied list or vector keeps what it held.
    TextCompare compare = std::move(m_textCompare);
    *this = GridRecords();
    // The text comparison is a setting rather than data, so it alone outlives the reset.
    m_textCompare = std::move(compare);
}

namespace {
// Room for at least n values, growing by half again at least, so that reserving a window of
// records at a time costs no more copying than adding one at a time.
template <typename T> void makeRoom(std::vector<T>& values, size_t n)
{
    // With a capacity of 1000, asking for 1001 reserves 1500, and the next requests up to 1500
    // copy nothing.
    if (n > values.capacity())
        values.reserve(std::max(n, values.capacity() + values.capacity() / 2));
}
} // namespace

void GridRecords::reserve(int records)
{
    // Remembered for the columns that columnFor() makes later, which start with the same room.
    m_reserved = std::max(m_reserved, records);
    for (Column& column : m_columns) {
        if (column.isWide)
            makeRoom(column.wide, size_t(records));
        else
            makeRoom(column.narrow, size_t(records));
        if (!column.kinds.empty())
            makeRoom(column.kinds, size_t(records));
    }
}

// Drops the records from the given number on. The pools keep their entries, even those no record
// uses any more, because the indexes in the remaining records must stay valid.
void GridRecords::truncate(int records)
{
    if (records < 0 || records >= m_count)
        return;
    for (Column& column : m_columns) {
        if (column.isWide)
            column.wide.resize(size_t(records));
        else
            column.narrow.resize(size_t(records));
        if (!column.kinds.empty())
            column.kinds.resize(size_t(records));
        // Record counts alone would not show the change: with 10 records ranked, cut to 8 and 2
        // added, the count is 10 again, though the new ones may use texts this column never
        // ranked. No record count equals -1, so the next prepareCompare() ranks anew.
        column.rankedRecords = -1;
    }
    m_count = records;
}

// Makes every column up to the item, not just the item's own, and fills each with Null for the
// records already there. The item must not be negative; both append() functions check for a record
// without items first.
GridRecords::Column& GridRecords::columnFor(int item)
{
    while (int(m_columns.size()) <= item) {
        // A new item: the records before it lack it.
        Column& column = m_columns.emplace_back();
        column.narrow.reserve(size_t(std::max(m_reserved, m_count)));
        for (int r = 0; r < m_count; ++r)
            column.push(Null, 0, r);
    }
    return m_columns[size_t(item)];
}

// Returns the index of the text, adding it only when the pool lacks it, so that equal texts share
// one index.
std::uint32_t GridRecords::poolText(const QString& text)
{
    const auto found = m_textIndex.constFind(text);
    if (found != m_textIndex.constEnd())
        return *found;
    const auto index = static_cast<std::uint32_t>(m_texts.size());
    m_texts.append(text);
    m_textIndex.insert(text, index);
    return index;
}

// Callers first check that localKey() is not negative: dates without a key would all meet under -1
// and be taken for one another.
std::uint32_t GridRecords::poolDate(const QDateTime& value)
{
    const std::int64_t key = localKey(value);
    const auto found = m_dateIndex.constFind(key);
    if (found != m_dateIndex.constEnd())
        return *found;
    const auto index = static_cast<std::uint32_t>(m_dates.size());
    m_dates.append(value);
    // Grows in step with m_dates, so one index finds both the date and its key.
    m_dateKeys.push_back(key);
    m_dateIndex.insert(key, index);
    return index;
}

// Picks the compact form of a value. What has none, such as a typed null, a date without a local
// key or another type, is kept whole as Other, so that value() can give it back with its type.
void GridRecords::appendValue(Column& column, const QVariant& value)
{
    const int count = m_count;
    if (!value.isValid()) {
        column.push(Null, 0, count);
        return;
    }
    if (!value.isNull()) {
        switch (value.typeId()) {
        case QMetaType::Bool:
            column.push(Bool, value.toBool() ? 1 : 0, count);
            return;
        case QMetaType::Int:
            column.push(Int, value.toInt(), count);
            return;
        // Kept apart from Int even where the number fits 32 bits, so that value() returns the type
        // that was put in.
        case QMetaType::LongLong:
            column.push(LongLong, value.toLongLong(), count);
            return;
        case QMetaType::Double: {
            const double d = value.toDouble();
            std::int64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            // Kept wide even where the bits would fit: a column of doubles stays of one width.
            column.widen(count);
            column.push(Double, bits, count);
            return;
        }
        case QMetaType::QString: {
            const QString text = value.toString();
            // A null text would come back as an empty one from the pool, which holds them as equal.
            if (!text.isNull()) {
                column.push(Text, poolText(text), count);
                return;
            }
            break;
        }
        case QMetaType::QDateTime:
            if (localKey(value.toDateTime()) >= 0) {
                column.push(DateTime, poolDate(value.toDateTime()), count);
                return;
            }
            break;
        default:
            break;
        }
    }
    // The size before the append is the index the value is about to get, so the push comes first.
    column.push(Other, m_others.size(), count);
    m_others.append(value);
}

void GridRecords::append(const QVector<QVariant>& record)
{
    append(int(record.size()), [&record](int item) { return record[item]; });
}

// Asks for the items in rising order, once each. Columns beyond the record's own items get Null,
// which keeps all columns at the same length.
void GridRecords::append(int items, const std::function<QVariant(int item)>& values)
{
    if (items > 0)
        columnFor(items - 1);
    for (int item = 0; item < int(m_columns.size()); ++item) {
        Column& column = m_columns[size_t(item)];
        if (item < items)
            appendValue(column, values(item));
        else
            column.push(Null, 0, m_count);
    }
    // Raised last, because columnFor() and the pushes above take m_count as the number of records
    // before this one.
    ++m_count;
}

// Finds or adds a text by its bytes, in a hash table searched slot by slot. A slot holds the
// text's index plus one, and 0 means free. Text i lies in m_utf8Bytes from m_utf8Starts[i] up to
// m_utf8Starts[i + 1].
std::uint32_t GridRecords::poolUtf8(const char* bytes, qsizetype size)
{
    const auto hashOf = [](const char* b, qsizetype n) { return qHash(QByteArrayView(b, n)); };
    const auto place = [this](size_t hash) {
        // Works as a remainder only because the table size is a power of two: 1024, doubled each
        // time.
        const size_t mask = m_utf8Slots.size() - 1;
        size_t slot = hash & mask;
        // Needs no comparison of texts, as those placed anew are already known to differ.
        while (m_utf8Slots[slot] != 0)
            slot = (slot + 1) & mask;
        return slot;
    };
    // With 1024 slots the 513th text makes 513 * 2 = 1026 and doubles the table to 2048. The free
    // slots this leaves are also what ends the search loops.
    if (size_t(utf8Count() + 1) * 2 > m_utf8Slots.size()) {
        // Kept at most half full: made twice as large, each text placed anew.
        m_utf8Slots.assign(std::max<size_t>(1024, m_utf8Slots.size() * 2), 0);
        for (std::uint32_t index = 0; index < std::uint32_t(utf8Count()); ++index) {
            const std::uint64_t start = m_utf8Starts[index];
            m_utf8Slots[place(hashOf(m_utf8Bytes.data() + start, qsizetype(m_utf8Starts[index + 1] - start)))]
                = index + 1;
        }
    }
    const size_t hash = hashOf(bytes, size);
    const size_t mask = m_utf8Slots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t entry = m_utf8Slots[slot];
        if (entry == 0) {
            m_utf8Bytes.insert(m_utf8Bytes.end(), bytes, bytes + size);
            m_utf8Starts.push_back(m_utf8Bytes.size());
            // The new start is already pushed, so the count is the new index plus one, just what a
            // slot holds.
            m_utf8Slots[slot] = std::uint32_t(utf8Count());
            return std::uint32_t(utf8Count() - 1);
        }
        const std::uint64_t start = m_utf8Starts[entry - 1];
        if (qsizetype(m_utf8Starts[entry] - start) == size
            && std::memcmp(m_utf8Bytes.data() + start, bytes, size_t(size)) == 0)
            return entry - 1;
    }
}

QString GridRecords::utf8At(std::uint32_t index) const
{
    const std::uint64_t start = m_utf8Starts[index];
    const qsizetype size = qsizetype(m_utf8Starts[index + 1] - start);
    // An empty text as the engine gives it: bytes of no length, never none.
    return db::RowView::textOf(size == 0 ? "" : m_utf8Bytes.data() + start, size);
}

// Pools a value for the table of date serials and returns its index instead of pushing it on a
// column. The table has one number per serial, so an index into m_others is marked with
// kOtherEntry to tell it from one into m_dates.
std::uint32_t GridRecords::pooledValue(const QVariant& value, Kind* kind)
{
    if (value.typeId() == QMetaType::QString && !value.isNull() && !value.toString().isNull()) {
        *kind = Text;
        return poolText(value.toString());
    }
    if (value.typeId() == QMetaType::QDateTime && !value.isNull() && localKey(value.toDateTime()) >= 0) {
        *kind = DateTime;
        return poolDate(value.toDateTime());
    }
    *kind = Other;
    m_others.append(value);
    return static_cast<std::uint32_t>(m_others.size() - 1) | kOtherEntry;
}

// Adds a query row without making a QString for its texts, whose bytes go straight to the pool. A
// date serial is turned into a date only the first time it is met; later rows find its index in
// m_serialIndex.
void GridRecords::append(const db::RowView& row)
{
    const int items = row.columns();
    if (items > 0)
        columnFor(items - 1);
    for (int item = 0; item < int(m_columns.size()); ++item) {
        Column& column = m_columns[size_t(item)];
        const char* bytes = nullptr;
        qsizetype size = 0;
        double serial = 0;
        // Tested first, so that the row is not asked for columns it does not have.
        if (item >= items) {
            column.push(Null, 0, m_count);
        } else if (row.text(item, &bytes, &size)) {
            column.push(Utf8, poolUtf8(bytes, size), m_count);
        } else if (row.dateSerial(item, &serial)) {
            quint64 bits;
            // The exact bits are the key, so only identical serials share an entry.
            std::memcpy(&bits, &serial, sizeof bits);
            auto found = m_serialIndex.constFind(bits);
            if (found == m_serialIndex.constEnd()) {
                Kind kind; // DateTime, or Other for a date with no local day and time
                found = m_serialIndex.insert(bits, pooledValue(row.value(item), &kind));
            }
            const std::uint32_t entry = *found;
            // The mark chooses the kind and is taken off again, leaving the plain index.
            column.push(entry & kOtherEntry ? Other : DateTime, entry & ~kOtherEntry, m_count);
        } else {
            appendValue(column, row.value(item));
        }
    }
    ++m_count;
}

QVariant GridRecords::value(int record, int item) const
{
    if (record < 0 || record >= m_count || item < 0 || item >= int(m_columns.size()))
        return {};
    const Column& column = m_columns[size_t(item)];
    const std::int64_t number = column.numberAt(record);
    switch (column.kindAt(record)) {
    case Null:
        return {};
    case Bool:
        return QVariant(number != 0);
    case Int:
        return QVariant(static_cast<int>(number));
    case LongLong:
        return QVariant(static_cast<qlonglong>(number));
    case Double: {
        double d;
        std::memcpy(&d, &number, sizeof d);
        return QVariant(d);
    }
    case Text:
        return QVariant(m_texts[qsizetype(number)]);
    case Utf8:
        return QVariant(utf8At(std::uint32_t(number)));
    case DateTime:
        return QVariant(m_dates[qsizetype(number)]);
    case Other:
        return m_others[qsizetype(number)];
    }
    return {};
}

// Tells nulls without building the value. Besides Null itself only Other can be null, since a
// typed null is kept there whole.
bool GridRecords::isNull(int record, int item) const
{
    if (record < 0 || record >= m_count || item < 0 || item >= int(m_columns.size()))
        return true;
    const Column& column = m_columns[size_t(item)];
    switch (column.kindAt(record)) {
    case Null:
        return true;
    case Other:
        return m_others[qsizetype(column.numberAt(record))].isNull();
    default:
        return false;
    }
}

// Ranks the column's texts so that sorting compares integers and the text comparison runs only on
// distinct texts, not on every pair of records.
void GridRecords::prepareCompare(int item) const
{
    if (item < 0 || item >= int(m_columns.size()))
        return;
    const Column& column = m_columns[size_t(item)];
    // The pools are shared, so a text added through another column also outdates these ranks.
    if (column.rankedTexts == m_texts.size() && column.rankedUtf8 == utf8Count() && column.rankedRecords == m_count)
        return;
    // The texts of the column, each once, in the collator's order; equal texts share a rank,
    // whichever pool holds them.
    struct Entry
    {
        QString text;
        bool utf8;
        std::uint32_t index;
    };
    std::vector<char> usedTexts(size_t(m_texts.size()), 0), usedUtf8(size_t(utf8Count()), 0);
    std::vector<Entry> entries;
    for (int r = 0; r < m_count; ++r) {
        const Kind kind = column.kindAt(r);
        if (kind != Text && kind != Utf8)
            continue;
        const auto index = static_cast<std::uint32_t>(column.numberAt(r));
        char& used = kind == Text ? usedTexts[index] : usedUtf8[index];
        if (!used) {
            used = 1;
            entries.push_back({ kind == Text ? m_texts[qsizetype(index)] : utf8At(index), kind == Utf8, index });
        }
    }
    const auto compare
        = [this](const QString& a, const QString& b) { return m_textCompare ? m_textCompare(a, b) : a.compare(b); };
    std::stable_sort(
        entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) { return compare(a.text, b.text) < 0; });
    // Sized for the whole pool so that a text's index finds its rank directly; texts this column
    // does not use stay at 0 and are not looked up.
    column.textRanks.assign(size_t(m_texts.size()), 0);
    column.utf8Ranks.assign(size_t(utf8Count()), 0);
    std::uint32_t rank = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        // If the comparison takes "a" and "A" as equal, then "a", "A", "b" get the ranks 0, 0, 1.
        if (i > 0 && compare(entries[i - 1].text, entries[i].text) != 0)
            ++rank;
        (entries[i].utf8 ? column.utf8Ranks : column.textRanks)[entries[i].index] = rank;
    }
    column.rankedTexts = m_texts.size();
    column.rankedUtf8 = utf8Count();
    column.rankedRecords = m_count;
}

// Returns false, with cmp left as it was, where the compact forms cannot decide: a record out of
// range, an Other value, kinds that do not match, or texts whose ranks are out of date.
bool GridRecords::compareCompact(int a, int b, int item, int* cmp) const
{
    if (item < 0 || item >= int(m_columns.size()) || a < 0 || b < 0 || a >= m_count || b >= m_count)
        return false;
    const Column& column = m_columns[size_t(item)];
    const Kind ka = column.kindAt(a), kb = column.kindAt(b);
    if (ka == Other || kb == Other)
        return false; // an empty value of another form, or a kind of its own
    // Null comes before every value and equals another Null.
    if (ka == Null || kb == Null) {
        *cmp = ka == kb ? 0 : (ka == Null ? -1 : 1);
        return true;
    }
    const auto asDouble = [&column](Kind kind, int record) {
        const std::int64_t number = column.numberAt(record);
        if (kind != Double)
            return static_cast<double>(number);
        double d;
        std::memcpy(&d, &number, sizeof d);
        return d;
    };
    const auto numeric = [](Kind kind) { return kind == Bool || kind == Int || kind == LongLong || kind == Double; };
    if (numeric(ka) && numeric(kb)) {
        const double x = asDouble(ka, a), y = asDouble(kb, b);
        *cmp = x < y ? -1 : (x > y ? 1 : 0);
        return true;
    }
    if (ka == DateTime && kb == DateTime) {
        const std::int64_t x = m_dateKeys[size_t(column.numberAt(a))], y = m_dateKeys[size_t(column.numberAt(b))];
        *cmp = x < y ? -1 : (x > y ? 1 : 0);
        return true;
    }
    const auto text = [](Kind kind) { return kind == Text || kind == Utf8; };
    if (text(ka) && text(kb) && column.rankedTexts == m_texts.size() && column.rankedUtf8 == utf8Count()
        && column.rankedRecords == m_count) {
        const auto rankOf = [&column](Kind kind, int record) {
            return (kind == Text ? column.textRanks : column.utf8Ranks)[size_t(column.numberAt(record))];
        };
        const std::uint32_t x = rankOf(ka, a), y = rankOf(kb, b);
        *cmp = x < y ? -1 : (x > y ? 1 : 0);
        return true;
    }
    return false;
}

namespace {
// A double as a number that orders as the double does; zero of either sign is one key.
std::int64_t doubleKey(double d)
{
    // Negative zero also equals 0, and the assignment replaces it with the positive one.
    if (d == 0)
        d = 0;
    std::int64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    // Negative doubles have bits that grow with their size, the wrong way round, so all bits but
    // the sign are flipped. -1.0 becomes 0xC00FFFFFFFFFFFFF and -2.0 becomes 0xBFFFFFFFFFFFFFFF,
    // which is the smaller, as it should be.
    return bits >= 0 ? bits : bits ^ std::numeric_limits<std::int64_t>::max();
}
} // namespace

// Makes one integer per record that orders as the values do. Where it returns false, keys may be
// partly filled and must not be used.
bool GridRecords::orderKeys(int item, std::vector<std::int64_t>* keys) const
{
    constexpr std::int64_t kNullKey = std::numeric_limits<std::int64_t>::min();
    if (item < 0 || item >= int(m_columns.size())) {
        keys->assign(size_t(m_count), kNullKey); // every value Null
        return true;
    }
    const Column& column = m_columns[size_t(item)];
    bool kindsSeen[Other + 1] = {};
    if (column.kinds.empty()) {
        kindsSeen[column.uniform] = true;
    } else {
        for (const std::uint8_t kind : column.kinds)
            kindsSeen[kind] = true;
    }
    const bool numbers = kindsSeen[Bool] || kindsSeen[Int] || kindsSeen[LongLong] || kindsSeen[Double];
    const bool texts = kindsSeen[Text] || kindsSeen[Utf8];
    // Numbers, texts and dates have keys on scales of their own, so a column may hold only one of
    // these groups; an Int beside a Text counts 2 and is refused. Null mixes with any group.
    if (kindsSeen[Other] || int(numbers) + int(texts) + int(kindsSeen[DateTime]) > 1)
        return false;
    if (texts
        && (column.rankedTexts != m_texts.size() || column.rankedUtf8 != utf8Count()
            || column.rankedRecords != m_count))
        return false;
    // Numbers of two widths compare as doubles, as compareCompact compares them.
    const bool asDoubles = kindsSeen[Double];
    keys->resize(size_t(m_count));
    for (int r = 0; r < m_count; ++r) {
        const std::int64_t number = column.numberAt(r);
        std::int64_t& key = (*keys)[size_t(r)];
        switch (column.kindAt(r)) {
        case Null:
            key = kNullKey;
            break;
        case Bool:
        case Int:
        case LongLong:
            // The lowest 64-bit number is also the key of Null. It would tie with Null although
            // values come after it, so a column holding it gets no keys.
            if (asDoubles)
                key = doubleKey(static_cast<double>(number));
            else if (number == kNullKey)
                return false;
            else
                key = number;
            break;
        case Double: {
            double d;
            std::memcpy(&d, &number, sizeof d);
            if (std::isnan(d))
                return false; // equal to every number as compareCompact compares it
            // Stays above kNullKey even for minus infinity, so Null still comes first.
            key = doubleKey(d);
            break;
        }
        case Text:
            key = column.textRanks[size_t(number)];
            break;
        case Utf8:
            key = column.utf8Ranks[size_t(number)];
            break;
        case DateTime:
            key = m_dateKeys[size_t(number)];
            break;
        case Other:
            return false;
        }
    }
    return true;
}

// Numbers the distinct stored values in order of first appearance and notes the first record of
// each. Values 5, 5, 7, 5 give the classes 0, 0, 1, 0 and the representatives 0, 2. Records of one
// class hold the same stored value, but equal values can fall in two classes, such as one text
// held as both Text and Utf8.
void GridRecords::valueClasses(int item, std::vector<std::uint32_t>* classes, std::vector<int>* representatives) const
{
    representatives->clear();
    if (item < 0 || item >= int(m_columns.size())) {
        // An item no record has is Null throughout: one class, represented by record 0 if there is
        // one.
        classes->assign(size_t(m_count), 0);
        if (m_count > 0)
            representatives->push_back(0);
        return;
    }
    const Column& column = m_columns[size_t(item)];
    classes->resize(size_t(m_count));
    // One table per kind, because the same number means different things in different kinds: 1 may
    // be an Int or the index of a text.
    QHash<std::int64_t, std::uint32_t> seen[Other + 1];
    // Codes come in runs and from a few values: the class of the record before is tried first.
    Kind lastKind = Null;
    std::int64_t lastNumber = 0;
    std::uint32_t lastClass = 0;
    for (int r = 0; r < m_count; ++r) {
        const Kind kind = column.kindAt(r);
        const std::int64_t number = column.numberAt(r);
        // The first record needs its own test: a Null there would match the starting values of
        // lastKind and lastNumber and leave its class without a representative.
        if (r == 0 || kind != lastKind || number != lastNumber) {
            const auto found = seen[kind].constFind(number);
            if (found != seen[kind].constEnd()) {
                lastClass = *found;
            } else {
                lastClass = static_cast<std::uint32_t>(representatives->size());
                seen[kind].insert(number, lastClass);
                representatives->push_back(r);
            }
            lastKind = kind;
            lastNumber = number;
        }
        (*classes)[size_t(r)] = lastClass;
    }
}
