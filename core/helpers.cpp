/*
 * Small helpers for dictionaries, sorting, dates, numbers, texts and files. The dictionary
 * functions that return a dictionary build a new one and leave their source as it was, while
 * sorting, key removal and merging change their argument in place. Sorting by key, the array sort
 * and the value comparison form one chain, so a change to the comparison changes the order of
 * sorted dictionaries too.
 */
#include "helpers.h"

#include "vbconv.h"

#include <QFileInfo>

#include <cmath>

namespace mdlPublic {

Dictionary CopyDictionary(const Dictionary& source)
{
    Dictionary copy;
    for (qsizetype i = 0; i < source.Keys().size(); ++i)
        copy.Add(source.Keys()[i], source.Items()[i]);
    return copy;
}

// Sorts a copy of the keys and then looks each item up by its key, so the items need no sorting of
// their own.
Dictionary SortDictionaryByKey(const Dictionary& source)
{
    QVariantList keys = source.Keys();
    BubbleSortArray(keys);
    Dictionary sorted;
    for (const QVariant& key : keys)
        sorted.Add(key, source.Item(key));
    return sorted;
}

// With stopAtGap the keys must come in ascending order, since each is compared only with the one
// before it. From start 0, keys 1, 2, 3, 5 give 3, because 5 - 3 is more than 1, but keys 1, 3, 2
// give 1.
qint32 GetMaxDictionaryKey(const Dictionary& dict, qint32 start, bool stopAtGap)
{
    qint32 result = start;
    qint32 previous = start;
    for (const QVariant& keyValue : dict.Keys()) {
        const qint32 key = vb::CLng(keyValue);
        if (stopAtGap) {
            // The subtraction is done in 64 bits because two distant 32-bit keys could overflow
            // it.
            if (qint64(key) - previous > 1)
                return previous;
            previous = key;
        }
        if (key > result)
            result = key;
    }
    return result;
}

Dictionary SplitToDictionary(const QString& text, const QString& delimiter)
{
    Dictionary dict;
    // An empty text gives no keys at all, whereas splitting it would give one empty part.
    if (text.isEmpty())
        return dict;
    // QString::split with an empty delimiter cuts between all characters, so the text is kept as
    // one part instead.
    const QStringList parts = delimiter.isEmpty() ? QStringList { text } : text.split(delimiter);
    for (const QString& part : parts)
        if (!dict.Exists(part))
            dict.Add(part, part);
    return dict;
}

QString JoinDictionaryKeys(const Dictionary* dict, const QString& delimiter)
{
    if (!dict || dict->Count() == 0)
        return QString();
    QStringList keys;
    for (const QVariant& key : dict->Keys())
        keys << vb::CStr(key);
    return keys.join(delimiter);
}

void RemoveDictionaryKey(Dictionary& dict, const QString& key)
{
    if (dict.Exists(key))
        dict.Remove(key);
}

int CompareValues(const QVariant& a, const QVariant& b)
{
    const bool aText = a.typeId() == QMetaType::QString;
    const bool bText = b.typeId() == QMetaType::QString;
    if (aText && bText) {
        const QString sa = a.toString();
        const QString sb = b.toString();
        return sa < sb ? -1 : (sb < sa ? 1 : 0);
    }
    // When just one side is text, the type alone decides: the number 10 comes before the text "9".
    if (aText != bText)
        return aText ? 1 : -1;
    const double da = vb::CDbl(a);
    const double db = vb::CDbl(b);
    return da < db ? -1 : (db < da ? 1 : 0);
}

void BubbleSortArray(QVariantList& values, std::optional<qsizetype> upperBound, bool descending)
{
    if (values.isEmpty())
        return;
    // The bound is an index, not a count, and is cut to the last element; a bound of 0 or less
    // sorts nothing.
    qsizetype limit = upperBound.value_or(values.size() - 1);
    limit = qMin(limit, values.size() - 1);
    while (limit > 0) {
        qsizetype lastSwap = 0;
        for (qsizetype i = 0; i < limit; ++i) {
            const bool greater = CompareValues(values[i], values[i + 1]) > 0;
            // Ascending swaps only when the left value is greater, so equal values keep their
            // order; descending swaps whenever it is not greater, so theirs can change.
            if (greater != descending) {
                values.swapItemsAt(i, i + 1);
                lastSwap = i;
            }
        }
        // Descending swaps equal neighbours too: stop once a pass moved nothing past the first pair.
        limit = lastSwap;
    }
}

void ClearStringArray(QStringList& values)
{
    for (QString& value : values)
        value.clear();
}

QDateTime TruncateDate(const QDateTime& date, bool addOneDay, bool dateOnly)
{
    // Without dateOnly just the hour is set to zero: 14:35:20 becomes 00:35:20 on the same day.
    QDateTime result = dateOnly
        ? QDateTime(date.date(), QTime(0, 0))
        : QDateTime(date.date(), QTime(0, date.time().minute(), date.time().second(), date.time().msec()));
    if (addOneDay)
        result = result.addDays(1);
    return result;
}

QVariant ToDateOrNull(const QVariant& value)
{
    if (vb::IsNull(value) || !vb::IsDate(value))
        return QVariant();
    return vb::CDate(vb::CStr(value));
}

bool IsValidWeekDay(qint32 day) { return day >= 1 && day <= 7; }

// A blank text passes only with allowBlank, and Null does not count as blank. 2.0 is whole, while
// 2.5 differs from its rounded value and is not.
bool IsWholeNumber(const QVariant& value, bool allowBlank)
{
    if (allowBlank && !vb::IsNull(value) && value.toString().trimmed().isEmpty())
        return true;
    if (!vb::IsNumeric(value))
        return false;
    const double d = vb::CDbl(value);
    return d == vb::Round(d, 0);
}

bool IsNonNegativeNumber(const QVariant& value) { return vb::IsNumeric(value) && vb::CDbl(value) >= 0; }

QVariant FormatWithPadding(const QVariant& value, int width, const QString& pad)
{
    if (vb::IsNull(value) || !vb::IsNumeric(value) || pad.isEmpty())
        return value;
    // The sign is dropped and the value rounded before padding: -7 with width 3 and pad "0" gives
    // "007". Only the first character of pad is used, and a number longer than width is returned
    // uncut.
    const double magnitude = std::fabs(vb::CDbl(value));
    const QString digits = QString::number(qint64(vb::Round(magnitude, 0)));
    if (digits.size() >= width)
        return digits;
    return QString(width - digits.size(), pad[0]) + digits;
}

QString CapitalizeFirst(const QString& text)
{
    if (text.size() <= 1)
        return text.toUpper();
    return text.left(1).toUpper() + text.mid(1);
}

bool IsExistingFile(const QString& path)
{
    if (path.trimmed().isEmpty())
        return false;
    // A folder gives false even though it exists.
    return QFileInfo(path).isFile();
}

} // namespace mdlPublic

namespace mdlParashot {
void MergeDictionary(const Dictionary& source, std::optional<Dictionary>& target)
{
    if (!target) {
        target = mdlPublic::CopyDictionary(source);
        return;
    }
    // Items already in target win: merging keys 1 and 2 into a target that holds 2 adds only 1,
    // after the existing key.
    for (qsizetype i = 0; i < source.Keys().size(); ++i)
        if (!target->Exists(source.Keys()[i]))
            target->Add(source.Keys()[i], source.Items()[i]);
}
} // namespace mdlParashot
