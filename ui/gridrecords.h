#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include <cstdint>
#include <functional>
#include <vector>

namespace db {
class RowView;
}

// The records of a grid held column by column in a compact form, so that a list of millions of
// rows holds a few bytes a cell rather than a variant with its own copy of every text: each item
// (column) keeps one number a cell (an integer, a double, or the index of a text or a date-time in
// pools shared by every cell holding the same value) and, only where its cells differ in kind, one
// kind a cell. A value is made again as the variant it was given as (the same type, the same null
// or invalid form) when it is asked for; values of a kind with no compact form are kept as given.
// Texts read from a query are kept as their stored UTF-8 bytes, each text once, and made into a
// string as the database layer makes it when asked for.
class GridRecords
{
public:
    int size() const { return m_count; }
    void clear();
    void reserve(int records);
    void truncate(int records); // keeps the first records only
    // Adds one record; a record shorter than others has Null (invalid) values in the items it lacks.
    void append(const QVector<QVariant>& record);
    // Adds one record from values(item) for items 0..items-1.
    void append(int items, const std::function<QVariant(int item)>& values);
    // Adds the row of a query as it is read, its texts and dates taken into the pools by their
    // stored form (a text's bytes, a date's serial number): no variant is made for a text, and a
    // date's value only the first time its serial number is met.
    void append(const db::RowView& row);

    QVariant value(int record, int item) const;
    bool isNull(int record, int item) const; // value(record, item).isNull(), without making it

    // Made ready before comparing by an item: the order of its texts and date-times.
    void prepareCompare(int item) const;
    // Orders the values of two records in an item when both are of one kind that has a compact
    // order (numbers by value, texts by their order as the collator gave it to prepareCompare,
    // local date-times by day and time, which is their order in time): true with the result in *cmp. False when the
    // caller must compare the values themselves (another kind, two kinds, or an item not prepared since it changed).
    bool compareCompact(int a, int b, int item, int* cmp) const;

    // Keys that order an item's values as compareCompact orders them, one a record: Null before
    // every value, numbers by value, texts by their rank (prepareCompare first), local date-times by
    // day and time. False when the item holds values that have no such key: another kind, kinds of
    // two families (texts beside numbers), a number that is not a number, or texts not prepared.
    bool orderKeys(int item, std::vector<std::int64_t>* keys) const;
    // Each record's class in an item: records holding the same stored value (of the same kind and
    // compact number) share one. representatives holds a record of each class, by class number.
    void valueClasses(int item, std::vector<std::uint32_t>* classes, std::vector<int>* representatives) const;

    // The text order prepareCompare uses: <0, 0, >0 as a sorts before, with, after b.
    using TextCompare = std::function<int(const QString& a, const QString& b)>;
    void setTextCompare(TextCompare compare) { m_textCompare = std::move(compare); }

private:
    // Text: a QString of the pool of texts; Utf8: a text read from a query, kept as its stored bytes.
    enum Kind : std::uint8_t { Null, Bool, Int, LongLong, Double, Text, DateTime, Utf8, Other };
    struct Column
    {
        Kind uniform = Null; // the kind of every cell while kinds is empty
        std::vector<std::uint8_t> kinds; // one a cell once the cells differ in kind
        std::vector<std::int32_t> narrow; // the numbers while each fits 32 bits
        std::vector<std::int64_t> wide; // once one does not
        bool isWide = false;
        // The order of the pooled values in the column: rank by pool index, made for the pools and
        // records as they were when counted.
        mutable std::vector<std::uint32_t> textRanks, utf8Ranks;
        mutable qsizetype rankedTexts = -1, rankedUtf8 = -1;
        mutable int rankedRecords = -1;

        Kind kindAt(int record) const { return kinds.empty() ? uniform : Kind(kinds[size_t(record)]); }
        std::int64_t numberAt(int record) const { return isWide ? wide[size_t(record)] : narrow[size_t(record)]; }
        void push(Kind kind, std::int64_t number, int count);
        void widen(int count);
    };
    void appendValue(Column& column, const QVariant& value);
    Column& columnFor(int item);
    std::uint32_t poolText(const QString& text);
    std::uint32_t poolDate(const QDateTime& value);
    // The kind and number of a value of a stored form met before, or of the value made now.
    std::uint32_t pooledValue(const QVariant& value, Kind* kind);

    int m_count = 0;
    int m_reserved = 0;
    std::vector<Column> m_columns;
    QList<QString> m_texts;
    QHash<QString, std::uint32_t> m_textIndex;
    QList<QDateTime> m_dates;
    std::vector<std::int64_t> m_dateKeys; // of each pooled date-time: its local day and time as one number
    QHash<std::int64_t, std::uint32_t> m_dateIndex;
    QList<QVariant> m_others;
    // The texts read from queries, each once: their UTF-8 bytes back to back, where each starts
    // (and one more for the end), and an open hash table of their numbers + 1 (0 where free).
    std::vector<char> m_utf8Bytes;
    std::vector<std::uint64_t> m_utf8Starts { 0 };
    std::vector<std::uint32_t> m_utf8Slots;
    std::uint32_t poolUtf8(const char* bytes, qsizetype size);
    QString utf8At(std::uint32_t index) const;
    qsizetype utf8Count() const { return qsizetype(m_utf8Starts.size()) - 1; }
    // The dates met by append(RowView): the bits of a serial number -> the value's number, with
    // kOtherEntry set when it is of the kind Other.
    static constexpr std::uint32_t kOtherEntry = 0x80000000u;
    QHash<quint64, std::uint32_t> m_serialIndex;
    TextCompare m_textCompare;
};
