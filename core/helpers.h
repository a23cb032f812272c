#pragma once

#include "dictionary.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace mdlPublic {

// Dictionaries. A procedure that returns a dictionary returns a new one.
Dictionary CopyDictionary(const Dictionary& source);
// Keys in ascending order: numbers by value, texts by character codes, numbers before texts.
Dictionary SortDictionaryByKey(const Dictionary& source);
// The largest key (at least start); with stopAtGap, the last key of the unbroken run after start. Keys
// must be whole numbers (a key that is not a number throws VbError 13).
qint32 GetMaxDictionaryKey(const Dictionary& dict, qint32 start, bool stopAtGap);
// The distinct parts of text split at delimiter, as keys and items, in their first order.
Dictionary SplitToDictionary(const QString& text, const QString& delimiter);
// The keys as texts joined by delimiter; "" for a missing or empty dictionary.
QString JoinDictionaryKeys(const Dictionary* dict, const QString& delimiter);
// Removes the text key when present; a number key with the same digits stays.
void RemoveDictionaryKey(Dictionary& dict, const QString& key);

// Compares two values as the sorts do: numbers by value, texts by character codes (case counts), a number
// before any text. Negative, 0 or positive.
int CompareValues(const QVariant& a, const QVariant& b);
// Sorts values[0..upperBound] in place (the whole list when upperBound is absent); elements above it are
// not touched.
void BubbleSortArray(QVariantList& values, std::optional<qsizetype> upperBound = std::nullopt, bool descending = false);
// Every element becomes "".
void ClearStringArray(QStringList& values);

// Dates.
// dateOnly: the calendar day at 00:00; otherwise the date less its whole hours. addOneDay adds a day.
QDateTime TruncateDate(const QDateTime& date, bool addOneDay, bool dateOnly);
// Null when the value is Null or not a date; otherwise the date the value's text reads as.
QVariant ToDateOrNull(const QVariant& value);
bool IsValidWeekDay(qint32 day);

// Numbers, texts and files.
bool IsWholeNumber(const QVariant& value, bool allowBlank);
bool IsNonNegativeNumber(const QVariant& value);
// The absolute whole value with leading pad characters to width digits; Null and non-numbers unchanged.
QVariant FormatWithPadding(const QVariant& value, int width, const QString& pad);
QString CapitalizeFirst(const QString& text);
// True when the path is not blank and names an existing file.
bool IsExistingFile(const QString& path);

} // namespace mdlPublic

namespace mdlParashot {
// Adds to target every key of source that it lacks, in source's order; a missing target becomes a copy.
void MergeDictionary(const Dictionary& source, std::optional<Dictionary>& target);
} // namespace mdlParashot
