/*
 * Keeps keys and items in two parallel lists in insertion order, with a hash from each key's
 * normalized text to its position in both. Lookups go through normalized(), so a change there
 * changes which keys count as equal, and a removal must renumber the hash.
 */
#include "dictionary.h"

#include "vbconv.h"
#include "vberror.h"

QString Dictionary::normalized(const QVariant& key)
{
    if (vb::IsNull(key))
        return QStringLiteral("n:");
    if (key.typeId() == QMetaType::QString)
        return QStringLiteral("s:") + key.toString();
    // True becomes -1, so it shares an entry with the number -1.
    if (key.typeId() == QMetaType::Bool)
        return QStringLiteral("d:") + QString::number(key.toBool() ? -1.0 : 0.0, 'g', 17);
    // Seventeen significant digits tell unequal doubles apart.
    if (vb::IsNumeric(key))
        return QStringLiteral("d:") + QString::number(key.toDouble(), 'g', 17);
    if (vb::IsDate(key))
        return QStringLiteral("t:") + QString::number(vb::toSerialDate(vb::CDate(key)), 'g', 17);
    return QStringLiteral("s:") + key.toString();
}

void Dictionary::Add(const QVariant& key, const QVariant& item)
{
    const QString n = normalized(key);
    if (m_index.contains(n))
        throw VbError(457, QStringLiteral("This key is already associated with an element of this collection"));
    // The size before the appends is the new entry's position.
    m_index.insert(n, m_keys.size());
    m_keys.append(key);
    m_items.append(item);
}

QVariant Dictionary::Item(const QVariant& key) const
{
    const auto it = m_index.constFind(normalized(key));
    return it == m_index.constEnd() ? QVariant() : m_items[*it];
}

void Dictionary::setItem(const QVariant& key, const QVariant& item)
{
    const auto it = m_index.constFind(normalized(key));
    if (it == m_index.constEnd())
        Add(key, item);
    else
        m_items[*it] = item;
}

void Dictionary::Remove(const QVariant& key)
{
    const auto it = m_index.constFind(normalized(key));
    if (it == m_index.constEnd())
        throw VbError(32811, QStringLiteral("Element not found"));
    // Copied first, as the erase invalidates the iterator.
    const qsizetype position = *it;
    m_index.erase(it);
    m_keys.removeAt(position);
    m_items.removeAt(position);
    reindexFrom(position);
}

void Dictionary::RemoveAll()
{
    m_keys.clear();
    m_items.clear();
    m_index.clear();
}

void Dictionary::reindexFrom(qsizetype position)
{
    // With a, b, c stored, removing a moves b from 1 to 0 and c from 2 to 1.
    for (qsizetype i = position; i < m_keys.size(); ++i)
        m_index[normalized(m_keys[i])] = i;
}
