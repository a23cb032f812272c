#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QWidget>

#include "ui/gridrecords.h"

#include <functional>
#include <memory>
#include <vector>

class GridControl;
class QTableView;
namespace db {
class Database;
class Params;
class Recordset;
}

// One value-to-text pair of a column: cells holding the value are shown with the caption.
struct GridConstraint
{
    QString caption;
    qint64 value;
};

// One column of a grid. It shows the record item with its item index; its place on screen is its
// display position, which the user can change by dragging.
class GridColumn
{
public:
    int itemIndex() const { return m_itemIndex; }
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    int width() const { return m_width; }
    void setWidth(int width);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment headerAlignment() const { return m_headerAlignment; }
    void setHeaderAlignment(Qt::Alignment alignment);
    bool sortAscending() const { return m_sortAscending; }
    void setSortAscending(bool ascending) { m_sortAscending = ascending; }
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on) { m_autoSize = on; }
    int displayPosition() const;
    void moveTo(int displayPosition);

    // Edit options: the constraint list and the editing flags.
    const QList<GridConstraint>& constraints() const { return m_constraints; }
    void addConstraint(const QString& caption, qint64 value) { m_constraints.append({ caption, value }); }
    bool allowEdit() const { return m_allowEdit; }
    void setAllowEdit(bool on) { m_allowEdit = on; }
    bool constraintEdit() const { return m_constraintEdit; }
    void setConstraintEdit(bool on) { m_constraintEdit = on; }
    bool dropDownButton() const { return m_dropDownButton; }
    void setDropDownButton(bool on) { m_dropDownButton = on; }

    // Turns a stored value into its text where no constraint matches (dates, money, ...).
    using Formatter = std::function<QString(const QVariant&)>;
    void setFormatter(Formatter formatter) { m_formatter = std::move(formatter); }
    // The text a cell of this column shows for a stored value.
    QString displayText(const QVariant& value) const;

private:
    friend class GridControl;
    GridColumn(GridControl* grid, int logicalIndex, int itemIndex, const QString& caption, int width);
    GridControl* m_grid;
    int m_logicalIndex;
    int m_itemIndex;
    QString m_caption;
    bool m_visible = true;
    int m_width;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignAbsolute;
    Qt::Alignment m_headerAlignment = Qt::AlignLeft | Qt::AlignAbsolute;
    bool m_sortAscending = true;
    bool m_autoSize = false;
    QList<GridConstraint> m_constraints;
    bool m_allowEdit = true;
    bool m_constraintEdit = false;
    bool m_dropDownButton = false;
    Formatter m_formatter;
};

// The look of a grid: colours and flags of its drawing.
struct GridPaintSettings
{
    QString emptyText;
    bool shadeSortColumn = false;
    QColor sortColumnShade;
    bool horizontalGrid = true;
    bool verticalGrid = true;
    QColor gridLineColor;
    QColor headerTextColor;
    QColor headerBackColor;
    QColor selectionTextColor;
    QColor selectionBackColor;
    bool hotTracking = false;
    QColor textColor;
    QColor highlightColor;
    QColor alternateColor;
    int charset = 0;
};

class GridModel;

// The grid control every list window and list dialog uses: records (rows of stored values)
// shown through columns, value-to-text constraints, a sort order with sort priorities, focused
// and selected rows, and the layout of its columns as one text.
class GridControl : public QWidget
{
    Q_OBJECT
public:
    explicit GridControl(QWidget* parent = nullptr);
    ~GridControl() override;

    // Columns: the collection in display order; hidden columns keep their position.
    GridColumn* addColumn(int itemIndex, const QString& caption, int width = 100);
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    GridColumn* columnAt(int displayPosition) const;
    GridColumn* findColumn(int itemIndex) const;
    QList<GridColumn*> columnsInDisplayOrder() const;
    void removeAllColumns();
    // Widens each column whose caption its width would cut, at the heading's present font, to
    // hold the caption whole; wider columns keep their widths.
    void widenColumnsToCaptions();

    // Records: stored values by item index. Sort priorities start at 0 with every new set of
    // records.
    void setRecords(const QStringList& fieldNames, std::vector<QVector<QVariant>> rows);
    // Takes every row of a record set (from its first row on), the item index being the field's
    // position in the query. The record set's cursor ends past its last row.
    void setRecords(db::Recordset& rows);
    // Adds records after the last one. A grid without a sort order shows them in that order, at
    // once when show is true and otherwise with the next records shown or showAppendedRecords();
    // a sorted grid shows them at its next populate().
    void appendRecords(std::vector<QVector<QVariant>> rows, bool show = true);
    // The same two with the rows of a read-only query, read straight into the grid's records with
    // the field names of the query: no copy of a row is made beside them. Throw DbError; a failed
    // read keeps the rows read before the failure. appendRecords returns the records added.
    void setRecords(db::Database& database, const QString& sql, db::Params params);
    int appendRecords(db::Database& database, const QString& sql, db::Params params, bool show = true);
    void showAppendedRecords();
    // Every row of a record set from its first row on, and the field names when asked.
    static std::vector<QVector<QVariant>> readRecords(db::Recordset& rows, QStringList* fieldNames = nullptr);
    void clearRecords();
    int recordCount() const { return m_records.size(); }
    QVariant recordValue(int record, int itemIndex) const;
    int fieldIndex(const QString& fieldName) const; // item index of a field name, -1 when absent
    QStringList fieldNames() const { return m_fieldNames; }
    int sortPriority(int record, int itemIndex) const;
    void setSortPriority(int record, int itemIndex, int priority);
    // Gives every record, also those appended later, the priority prioNull where its value of the
    // item is Null and prioValue elsewhere, in place of the item's priorities set one by one.
    void setNullSortPriorities(int itemIndex, int prioNull, int prioValue);

    // Sort order: the columns that sort the rows, first one first.
    QList<GridColumn*> sortOrder() const;
    void clearSortOrder();
    void addSortColumn(GridColumn* column);

    // Orders the rows by the sort order and shows them.
    void populate();
    // The same, on the same focused record and with the same top row (rows added to a sorted grid).
    void populateKeepingFocus();
    // populateKeepingFocus() in steps, so that a long list's window is not frozen while its order is
    // made: beginPopulateInSteps() starts it, and each populateStep() makes about budgetMs of the
    // order and returns true once the rows show in it (at once with no sort order: nothing to
    // make), the rows shown until then as they were. The focused record and the top row are those of the last step. New
    // records, another sort order or a populate() meanwhile drop the steps left; a step then does
    // nothing and returns true.
    void beginPopulateInSteps();
    bool populateStep(int budgetMs);

    // Rows: the records in shown order.
    int rowCount() const { return static_cast<int>(m_rowOrder.size()); }
    int recordOfRow(int row) const;
    int rowOfRecord(int record) const; // -1 when the record is not shown
    QVariant rowValue(int row, int itemIndex) const { return recordValue(recordOfRow(row), itemIndex); }
    QString rowText(int row, int itemIndex) const; // what the cell shows
    int focusedRow() const; // -1 when none
    void setFocusedRow(int row); // clamps past the last row to the last one
    QList<int> selectedRows() const;
    void selectRow(int row, bool add = false);
    void selectAll();
    int topRow() const;
    void setTopRow(int row);

    // Layout of the columns (positions, visibility, widths and sort order) as one text.
    QString layoutText() const;
    bool loadLayout(const QString& text);

    // The text colour of a record's row, asked before the row is drawn; an invalid colour keeps
    // the grid's own. It must read only the record's own values.
    using RowColourFn = std::function<QColor(int record)>;
    void setRowTextColour(RowColourFn colour) { m_rowColour = std::move(colour); }
    QColor rowTextColour(int row) const { return m_rowColour ? m_rowColour(recordOfRow(row)) : QColor(); }

    GridPaintSettings& paintSettings() { return m_paint; }
    void applyPaintSettings();

    // What the window does with a key pressed in the grid: true when it acted on the key, which then
    // goes no further, neither to the view nor to the windows around the grid, so that a window
    // that also answers the key itself acts on one key press once; false leaves the key to the view
    // and then to the windows around it.
    using KeyHandler = std::function<bool(int key, Qt::KeyboardModifiers modifiers)>;
    void setKeyHandler(KeyHandler handler) { m_keyHandler = std::move(handler); }

    QTableView* view() const { return m_view; }
    QFont headFont() const;
    void setHeadFont(const QFont& font);

signals:
    void rowDoubleClicked(int row);
    void selectionChanged();
    void focusedRowChanged(int row);
    void mouseUp(Qt::MouseButton button, const QPoint& pos);
    void columnsChangedByUser();
    void focusReceived();
    void sortOrderChangedByUser();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class GridColumn;
    friend class GridModel;
    void columnChanged(GridColumn* column);
    void onHeaderClicked(int logicalIndex);
    bool lessRecord(int a, int b) const;
    // Orders m_rowOrder by keys made once a sort column; false (the order untouched) where a
    // column's values have no such keys.
    bool sortRowsByKeys();
    // A sort column as numbers a record: its priorities where it has any, and a key that orders its
    // values; false where its values have no such keys.
    struct SortKey
    {
        std::vector<int> priorities;
        std::vector<std::int64_t> values;
        bool ascending = true;
    };
    bool makeSortKey(int logical, SortKey* key);
    static bool keyedLess(const std::vector<SortKey>& keys, int a, int b);
    void showSortIndicator();
    struct SortSteps;
    std::unique_ptr<SortSteps> m_sortSteps; // of beginPopulateInSteps, until the order is shown
    void captionKeys(const GridColumn* column, std::vector<std::int64_t>* keys) const;
    void makeRowHeader(); // a hidden row header of the grid's row height, in place of the one before
    void resetRecords(); // after new records: no priorities, no rows shown until populate()
    void appendRecordsWith(const std::function<void()>& add, bool show);
    int ruledPriority(int record, int itemIndex) const; // by the item's Null rule, else 0

    QTableView* m_view;
    GridModel* m_model;
    std::vector<std::unique_ptr<GridColumn>> m_columns;
    QStringList m_fieldNames;
    GridRecords m_records;
    // Priorities by item index, one per record, set one by one; an item's stays empty until then.
    std::vector<std::vector<int>> m_priorities;
    QHash<int, QPair<int, int>> m_nullPriorities; // item index -> (priority of Null, of a value)
    QList<int> m_sortOrder; // logical column indexes
    std::vector<int> m_rowOrder;
    int m_unshownFrom = -1; // the first record appended and not yet shown, -1 when none
    GridPaintSettings m_paint;
    RowColourFn m_rowColour;
    KeyHandler m_keyHandler;
    bool m_updatingHeader = false;
    bool m_rowHeaderMade = false;
};
