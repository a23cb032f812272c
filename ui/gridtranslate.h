#pragma once

#include "config/orderedmap.h"

#include <QDate>
#include <QList>
#include <QString>

class clsAppConf;
class ColumnList;
class Dictionary;
class GridColumn;
class GridControl;
struct GridSortMemory;

// One entry of a list window's column table: query field name, caption, item index and width of a
// grid column (the two unnamed words are not read here).
struct RColInfo
{
    QString fieldName;
    QString caption;
    QString word3;
    int itemIndex = 0;
    QString word5;
    int width = 0;
};

// Shared routines of the grids: value translation of coded columns, sort priorities, the focus
// after a reload, the sort-order memory of the run, column captions, layout and selection, look.
namespace mdlDBGridTranslate {

// For i = first..last: caption UI text (textBase + i) for the value (valueOffset + i), widened by
// the extra dictionary's item for that value; then optionally one extra pair.
void TransSimpleGridColumnByList(GridControl* grid, GridColumn* column, int textBase, int first, int last,
    int valueOffset, const Dictionary* extraDict, bool addExtra, const QString& extraCaption, int extraValue);
void TransSimpleGridColumnByDict(GridControl* grid, GridColumn* column, const Dictionary* dict);
void TransGridBooleanColumn(GridColumn* column, int trueTextID, int falseTextID, GridControl* grid);
void TranslateGridParashotColumn(GridColumn* column, GridControl* grid, const QDate& today = QDate::currentDate());
void FillHebrewYearColumnConstraints(GridColumn* column, const QDate& today = QDate::currentDate());
// Gives the records the priority prioNull where the column is empty, else prioValue; records
// appended later take the same priorities.
void SetNULLValuesSortPriority(GridControl* grid, const QList<GridColumn*>& columns, int prioNull, int prioValue);
void RecoverGridLineById(GridControl* grid, int rowIndex);

// The sort-order memory: the configuration object's, or the one given.
using SortMemory = OrderedMap<QString, GridSortMemory>;
// The memory is the configuration's (clsAppConf::m_oGridsLastColumnOrder), kept for the run.
void SaveGridSortOrder(GridControl* grid, const QString& key, SortMemory& memory);
void RestoreGridSortOrder(GridControl* grid, const QString& key, SortMemory& memory);
void ClearGridSortOrder(GridControl* grid, const QString& key, SortMemory& memory);

void SetGridColumnsCaptions(GridControl* grid, const QList<RColInfo>& table, int count);
void SetGridColumnsLayout(GridControl* grid, const QList<RColInfo>& table, int count);
void ApplyGridColumnsSelection(GridControl* grid, const QList<RColInfo>& table, const ColumnList& selected);
// Column key -> caption of every column, in display order.
void GetGridColumnsDict(GridControl* grid, ColumnList& dict);
void GetGridColumnsByVisibility(GridControl* grid, ColumnList& visible, ColumnList& hidden);
void ApplyGridStyle(GridControl* grid);

// The extra dictionary of the fund column: fund index -> [name, account number].
Dictionary fundNamesDictionary(const clsAppConf& conf);

} // namespace mdlDBGridTranslate
