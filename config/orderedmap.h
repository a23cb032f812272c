#pragma once

#include <QHash>
#include <QList>

#include <utility>

// A map that keeps its keys in insertion order. The report catalog is read in that order: the
// wizard lists sort criteria and unchosen columns by it and the composer makes the totals by it.
template <typename Key, typename Value> class OrderedMap
{
public:
    // Adds the pair unless the key is already present; the first value added for a key stays.
    // Returns false when the key was present.
    bool add(const Key& key, Value value)
    {
        if (m_index.contains(key))
            return false;
        m_index.insert(key, m_entries.size());
        m_entries.append({ key, std::move(value) });
        return true;
    }

    bool contains(const Key& key) const { return m_index.contains(key); }
    qsizetype count() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    void clear()
    {
        m_entries.clear();
        m_index.clear();
    }

    // Replaces the value of a present key, or adds the pair at the end.
    void set(const Key& key, Value value)
    {
        auto it = m_index.constFind(key);
        if (it == m_index.constEnd())
            add(key, std::move(value));
        else
            m_entries[*it].second = std::move(value);
    }

    // Removes a key; returns false when it was absent.
    bool remove(const Key& key)
    {
        auto it = m_index.constFind(key);
        if (it == m_index.constEnd())
            return false;
        m_entries.removeAt(*it);
        m_index.clear();
        for (qsizetype i = 0; i < m_entries.size(); ++i)
            m_index.insert(m_entries.at(i).first, i);
        return true;
    }

    // The value of a key; a default-constructed value when the key is absent.
    Value value(const Key& key) const
    {
        auto it = m_index.constFind(key);
        return it == m_index.constEnd() ? Value() : m_entries.at(*it).second;
    }
    const Value* find(const Key& key) const
    {
        auto it = m_index.constFind(key);
        return it == m_index.constEnd() ? nullptr : &m_entries.at(*it).second;
    }

    Value* find(const Key& key)
    {
        auto it = m_index.constFind(key);
        return it == m_index.constEnd() ? nullptr : &m_entries[*it].second;
    }

    QList<Key> keys() const
    {
        QList<Key> result;
        result.reserve(m_entries.size());
        for (const auto& entry : m_entries)
            result.append(entry.first);
        return result;
    }

    bool operator==(const OrderedMap& other) const { return m_entries == other.m_entries; }

    auto begin() const { return m_entries.cbegin(); }
    auto end() const { return m_entries.cend(); }

private:
    QList<std::pair<Key, Value>> m_entries;
    QHash<Key, qsizetype> m_index;
};
