#pragma once

// The baselines' side of a members grid: rows read with the plain SQLite library into variants
// and a plain table model that shows them. Header only, so that a baseline program links nothing
// of ours.

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QString>
#include <QTableView>
#include <QVariant>

#include <sqlite3.h>

#include <vector>

namespace bench {

using PlainRows = std::vector<std::vector<QVariant>>;

// Steps the statement to its end: whole numbers and texts as variants, anything else Null.
inline PlainRows readPlainRows(sqlite3_stmt* stmt, int columns)
{
    PlainRows rows;
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<QVariant> row(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                row[size_t(c)] = qlonglong(sqlite3_column_int64(stmt, c));
                break;
            case SQLITE_TEXT:
                row[size_t(c)] = QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)), sqlite3_column_bytes(stmt, c));
                break;
            default:
                break;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

class PlainTableModel : public QAbstractTableModel
{
public:
    explicit PlainTableModel(int columns, PlainRows rows = {})
        : m_columns(columns)
        , m_rows(std::move(rows))
    {
    }
    void reset(PlainRows rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    int rowCount(const QModelIndex& = QModelIndex()) const override { return int(m_rows.size()); }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return m_columns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return QVariant();
        return m_rows[size_t(index.row())][size_t(index.column())];
    }

private:
    int m_columns;
    PlainRows m_rows;
};

// A shown view over a plain model, the size of a list window: the baseline of a grid load.
class PlainTableView
{
public:
    explicit PlainTableView(int columns)
        : m_model(columns)
    {
        m_view.setModel(&m_model);
        m_view.resize(1200, 800);
        m_view.show();
    }
    // Shows the rows as the program's grid shows them: in its font, each row one line of it high
    // with the same margin, without row numbers; so that a screen holds as many cells as the grid's.
    void showAsGrid(const QTableView& grid)
    {
        m_view.setFont(grid.font());
        m_view.verticalHeader()->setVisible(grid.verticalHeader()->isVisible());
        m_view.verticalHeader()->setDefaultSectionSize(grid.verticalHeader()->defaultSectionSize());
    }
    // Shows the rows and lets the view paint them; returns how many it shows.
    std::size_t show(PlainRows rows)
    {
        const std::size_t count = rows.size();
        m_model.reset(std::move(rows));
        QApplication::processEvents();
        return count;
    }

private:
    PlainTableModel m_model;
    QTableView m_view;
};

} // namespace bench
