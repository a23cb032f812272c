/*
 * Keeps column keys in display order, each with an item text, in one list of pairs. Additions,
 * removals and lookups go through the same linear search by key, so a key is held once and keeps
 * the place where it was added. Building a list from text or from keys uses the same add.
 */
#include "config/columnlist.h"

ColumnList ColumnList::fromText(const QString& text)
{
    ColumnList list;
    // Splitting an empty text would yield one empty part, and the list would then hold a column
    // with an empty key.
    if (text.isEmpty())
        return list;
    for (const QString& part : text.split(QLatin1Char(',')))
        if (!list.contains(part))
            list.add(part);
    return list;
}

ColumnList ColumnList::fromKeys(const QStringList& keys)
{
    ColumnList list;
    for (const QString& key : keys)
        list.add(key);
    return list;
}

int ColumnList::indexOf(const QString& key) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).first == key)
            return i;
    return -1;
}

QString ColumnList::item(const QString& key) const
{
    const int i = indexOf(key);
    return i >= 0 ? m_entries.at(i).second : QString();
}

void ColumnList::add(const QString& key, const QString& item)
{
    const int i = indexOf(key);
    if (i >= 0)
        m_entries[i].second = item;
    else
        m_entries.append({ key, item });
}

bool ColumnList::remove(const QString& key)
{
    const int i = indexOf(key);
    if (i < 0)
        return false;
    m_entries.removeAt(i);
    return true;
}

QStringList ColumnList::keys() const
{
    QStringList result;
    result.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        result.append(entry.first);
    return result;
}
