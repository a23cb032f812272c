#pragma once

#include <QHash>
#include <QList>
#include <QVariant>

// The ordered dictionary of the program: keys are texts or numbers (a number and its text are different
// keys; 1 and 1.0 are the same key), items keep their insertion order. Items that are objects are
// shared, not copied, when they are held as shared pointers.
class Dictionary
{
public:
    int Count() const { return int(m_keys.size()); }
    bool Exists(const QVariant& key) const { return m_index.contains(normalized(key)); }
    // Adds a new key at the end; throws VbError 457 when the key already exists.
    void Add(const QVariant& key, const QVariant& item);
    // The item of the key; Null when the key is missing.
    QVariant Item(const QVariant& key) const;
    // Sets the item of the key, adding the key at the end when it is missing.
    void setItem(const QVariant& key, const QVariant& item);
    // Removes the key; throws VbError 32811 when it is missing.
    void Remove(const QVariant& key);
    void RemoveAll();
    const QList<QVariant>& Keys() const { return m_keys; }
    const QList<QVariant>& Items() const { return m_items; }

    bool operator==(const Dictionary& other) const { return m_keys == other.m_keys && m_items == other.m_items; }

private:
    // Numbers are compared by value and texts by their characters; the kind is part of the key.
    static QString normalized(const QVariant& key);
    void reindexFrom(qsizetype position);

    QList<QVariant> m_keys;
    QList<QVariant> m_items;
    QHash<QString, qsizetype> m_index;
};
