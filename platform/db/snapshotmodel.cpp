/*
 * Offers a record set's rows to Qt's views as a read-only table. Cells are read from the row store
 * by row and column, so painting neither needs nor moves the record set's cursor.
 */
#include "platform/db/snapshotmodel.h"

#include "platform/db/connection_p.h"
#include "platform/db/jetdate.h"

namespace db {

SnapshotModel::SnapshotModel(Recordset rows, QObject* parent)
    : QAbstractTableModel(parent)
    , m_rows(std::move(rows))
{
}

int SnapshotModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_rows.isOpen() ? 0 : m_rows.RecordCount();
}

int SnapshotModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_rows.isOpen() ? 0 : m_rows.fieldCount();
}

QVariant SnapshotModel::value(int row, int column) const
{
    // The rows must be open here, as the store is read before any check; a position outside it
    // gives an invalid QVariant.
    const RowStore& store = *m_rows.m_store;
    if (row < 0 || row >= store.rows() || column < 0 || column >= store.columns)
        return QVariant();
    return store.value(size_t(row) * store.columns + column);
}

int SnapshotModel::columnOf(const QString& name) const { return m_rows.isOpen() ? m_rows.fieldIndex(name) : -1; }

QVariant SnapshotModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const QVariant v = value(index.row(), index.column());
    if (role == Qt::UserRole)
        return v;
    if (role != Qt::DisplayRole)
        return QVariant();
    if (v.typeId() == QMetaType::QDateTime)
        return shortDateText(v.toDateTime());
    return v.toString();
}

QVariant SnapshotModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections out of range go to the base class, which numbers them from 1. The
    // range test also keeps fieldInfo from throwing into Qt's painting.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !m_rows.isOpen() || section < 0
        || section >= m_rows.fieldCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_rows.fieldInfo(section).name;
}

} // namespace db
