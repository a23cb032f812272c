/*
 * Chooses ids for new settings entries and checks the typed maximum amount. Ids are stored as text
 * but compared as numbers, and one that does not parse throws. The id functions work on copies, so
 * a caller's list is left unchanged.
 */
#include "appsettingsdraft.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {
qint64 numericKey(const QString& key)
{
    bool ok = false;
    const qint64 value = key.trimmed().toLongLong(&ok);
    if (!ok)
        throw std::invalid_argument("Type mismatch: the id " + key.toStdString() + " is not a number");
    return value;
}

// The largest key, at least start; with stopAtGap, the last key of the unbroken run after start.
qint64 maxKey(const SettingList& entries, qint64 start, bool stopAtGap)
{
    // With stopAtGap the entries must be ascending: from start 1, keys 1, 2, 3, 5 return 3 at the
    // jump to 5, so the next id is 4.
    qint64 result = start;
    qint64 previous = start;
    for (const SettingEntry& entry : entries) {
        const qint64 key = numericKey(entry.key);
        if (stopAtGap) {
            if (key - previous > 1)
                return previous;
            previous = key;
        }
        result = std::max(result, key);
    }
    return result;
}
} // namespace

bool isValidMaxAmount(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    return ok && value >= 0 && std::isfinite(value);
}

QString nextHonourId(const SettingList& honours) { return QString::number(maxKey(honours, 10000, false) + 1); }

int nextFlagId(const SettingList& entries) { return int(maxKey(entries, 1, true) + 1); }

QString nextListId(bool honours, const SettingList& entries, const QStringList& keptKeys)
{
    SettingList taken = entries;
    for (const QString& key : keptKeys)
        taken.append({ key, QString() });
    if (honours)
        return nextHonourId(taken);
    // Kept keys were appended at the end, and the search for a gap needs order. Entries 1, 2, 4
    // with 3 kept would otherwise give 3, which is taken; sorted, they give 5.
    sortByNumericKey(taken);
    return QString::number(nextFlagId(taken));
}

int nextEntityId(const SettingList& entities, const QStringList& keptKeys)
{
    SettingList taken = entities;
    for (const QString& key : keptKeys)
        taken.append({ key, QString() });
    return int(maxKey(taken, 0, false) + 1);
}

void sortByNumericKey(SettingList& entries)
{
    std::stable_sort(entries.begin(), entries.end(),
        [](const SettingEntry& a, const SettingEntry& b) { return numericKey(a.key) < numericKey(b.key); });
}
