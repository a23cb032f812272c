#pragma once

#include <QList>
#include <QPair>
#include <QString>

// An ordered set of grid columns by column key (a column's item index as decimal text), each with
// an item text (the key itself, or a caption in a titles set). Order is insertion order.
class ColumnSet
{
public:
    ColumnSet() = default;
    static ColumnSet fromKeys(const QStringList& keys)
    {
        ColumnSet set;
        for (const QString& key : keys)
            set.add(key, key);
        return set;
    }

    int count() const { return static_cast<int>(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    bool contains(const QString& key) const { return indexOf(key) >= 0; }
    int indexOf(const QString& key) const
    {
        for (int i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].first == key)
                return i;
        return -1;
    }
    QString item(const QString& key) const
    {
        const int i = indexOf(key);
        return i >= 0 ? m_entries[i].second : QString();
    }
    QStringList keys() const
    {
        QStringList result;
        for (const auto& e : m_entries)
            result.append(e.first);
        return result;
    }
    // Appends the key at the end; a key already held keeps its place and gets the new item.
    void add(const QString& key, const QString& item)
    {
        const int i = indexOf(key);
        if (i >= 0)
            m_entries[i].second = item;
        else
            m_entries.append({ key, item });
    }
    void remove(const QString& key)
    {
        const int i = indexOf(key);
        if (i >= 0)
            m_entries.removeAt(i);
    }
    void clear() { m_entries.clear(); }
    QString join(const QString& separator) const { return keys().join(separator); }
    bool operator==(const ColumnSet& other) const { return m_entries == other.m_entries; }

private:
    QList<QPair<QString, QString>> m_entries;
};
