#pragma once

#include "platform/db/database.h"

#include <QAbstractTableModel>

namespace db {

// A table model over a static copy of a query's rows (Database::OpenSnapshot), for grids that
// show the rows as the database holds them. Qt::DisplayRole gives the value as text (dates in
// the short date form), Qt::UserRole the stored value; the header gives the column names.
class SnapshotModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit SnapshotModel(Recordset rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QVariant value(int row, int column) const; // the stored value of a cell
    int columnOf(const QString& name) const; // -1 when the rows have no such column
    Recordset& rows() { return m_rows; } // the underlying record set (its own cursor)

private:
    Recordset m_rows;
};

} // namespace db
