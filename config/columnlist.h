#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A list of grid or report columns in display order: each column key (its index as decimal text)
// once, with an item text (the key itself, or a caption when the list holds column titles).
// Stored in the INI file as one value, the keys joined by ",".
class ColumnList
{
public:
    ColumnList() = default;

    // Splits the text at every ","; a repeated part keeps its first place. Parts are not trimmed and
    // an empty part is a key like any other; an empty text gives an empty list.
    static ColumnList fromText(const QString& text);
    static ColumnList fromKeys(const QStringList& keys);
    // The keys joined by ","; "" for an empty list.
    QString toText() const { return join(QStringLiteral(",")); }
    QString join(const QString& separator) const { return keys().join(separator); }

    // Appends the key at the end; a key already held keeps its place and gets the new item.
    void add(const QString& key, const QString& item);
    void add(const QString& key) { add(key, key); }
    // Removes the key; false when it was not held.
    bool remove(const QString& key);
    bool contains(const QString& key) const { return indexOf(key) >= 0; }
    int indexOf(const QString& key) const;
    QString item(const QString& key) const;
    void clear() { m_entries.clear(); }
    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    QStringList keys() const;

    bool operator==(const ColumnList&) const = default;

private:
    QList<QPair<QString, QString>> m_entries;
};
