/*
 * Gives grid columns the captions shown for their stored numbers, and saves, restores or sets a
 * grid's sort order, captions, layout, visible columns and colours. The column translators add one
 * constraint per value and call constraintMode at the end, so a failure part way keeps the
 * constraints already added but leaves the mode unset. Functions with a try block report a failure
 * through ShowFailure instead of passing it to the caller; the others let it through. Sort memory
 * and column lists identify a column by its itemIndex written as text, so it is found again after
 * columns are moved.
 */
#include "gridtranslate.h"

#include "calendar/vemora.h"
#include "config/clsappconf.h"
#include "config/columnlist.h"
#include "core/dictionary.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/parashot/parashot.h"
#include "core/parashot/parashotlists.h"
#include "core/texts.h"
#include "gridcontrol.h"

#include <QSet>

#include <stdexcept>

namespace mdlDBGridTranslate {

namespace {
// What failed when a column's values cannot be translated, in the UI language.
constexpr int kWindowNotReady = 4190;

// Constraint mode: the column translates values only; the grids are read-only lists.
void constraintMode(GridColumn* column)
{
    column->setAllowEdit(false);
    column->setConstraintEdit(true);
    column->setDropDownButton(true);
}

// Gives one line of text for a dictionary item, joining a list's elements with commas. The
// separator depends on the text gathered so far, so {"Main", "12"} gives "Main, 12" and {"", "12"}
// gives just "12".
QString itemText(const QVariant& item)
{
    if (item.typeId() == QMetaType::QStringList || item.typeId() == QMetaType::QVariantList) {
        QString widening;
        for (const QVariant& element : item.toList()) {
            if (!widening.trimmed().isEmpty())
                widening += QStringLiteral(", ");
            const QString text = element.toString();
            if (!text.isEmpty())
                widening += text;
        }
        return widening;
    }
    return item.toString();
}
} // namespace

// Text number and stored value run in step from the same i but from separate bases: textBase 1000,
// valueOffset 0 and the range 0 to 59 pair texts 1000..1059 with values 0..59. An empty range
// returns before the column is even checked, so the column's mode stays as it was.
void TransSimpleGridColumnByList(GridControl*, GridColumn* column, int textBase, int first, int last, int valueOffset,
    const Dictionary* extraDict, bool addExtra, const QString& extraCaption, int extraValue)
{
    if (first > last)
        return;
    try {
        if (!column)
            throw std::runtime_error("input column is nothing");
        for (int i = first; i <= last; ++i) {
            QString caption = mdlParashot::GetResString(textBase + i);
            const int value = valueOffset + i;
            // The lookup uses the stored value, not the text number: with valueOffset 10 and i 2
            // the key is 12. The key is a qint32 variant, the form fundNamesDictionary gives its
            // keys.
            if (extraDict && extraDict->Exists(QVariant(qint32(value)))) {
                const QString widening = itemText(extraDict->Item(QVariant(qint32(value))));
                // A blank addition leaves the caption as it is, without a trailing comma.
                if (!widening.trimmed().isEmpty())
                    caption += QStringLiteral(", ") + widening;
            }
            column->addConstraint(caption, value);
        }
        if (addExtra)
            column->addConstraint(extraCaption, extraValue);
        constraintMode(column);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kWindowNotReady, e, QStringLiteral("TransSimpleGridColumnByList"));
    }
}

// Each key must convert to a whole number, which becomes the stored value, with the item at the
// same position as its caption. Null input is only logged, while a bad key is reported through
// ShowFailure.
void TransSimpleGridColumnByDict(GridControl*, GridColumn* column, const Dictionary* dict)
{
    if (!column || !dict) {
        mdlPublic::WriteLog(QStringLiteral("TransSimpleGridColumnByDict>input is invalid"));
        return;
    }
    try {
        for (int i = 0; i < dict->Count(); ++i) {
            const QVariant key = dict->Keys().at(i);
            bool ok = false;
            const qint64 value = key.toLongLong(&ok);
            // Entries before the bad key are already in the column; the throw skips the later ones
            // and constraintMode.
            if (!ok)
                throw std::runtime_error("Type mismatch");
            column->addConstraint(dict->Items().at(i).toString(), value);
        }
        constraintMode(column);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kWindowNotReady, e, QStringLiteral("TransSimpleGridColumnByDict"));
    }
}

void TransGridBooleanColumn(GridColumn* column, int trueTextID, int falseTextID, GridControl*)
{
    try {
        if (!column)
            throw std::runtime_error("input column is nothing");
        // True is bound to -1, not 1, so the column's data has to hold true as -1 to get this
        // caption.
        column->addConstraint(mdlParashot::GetResString(trueTextID), -1);
        column->addConstraint(mdlParashot::GetResString(falseTextID), 0);
        constraintMode(column);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kWindowNotReady, e, QStringLiteral("TransGridBooleanColumn"));
    }
}

void TranslateGridParashotColumn(GridColumn* column, GridControl* grid, const QDate& today)
{
    try {
        if (!column)
            throw std::runtime_error("input column is nothing");
        // Ids already given a caption, so that a festival that is also one of the three fixed ids
        // is not added twice.
        QSet<qint64> added;
        for (int id : { 99, 103, 119 }) {
            // The text table starts at id 99, so ids 99, 103 and 119 read entries 0, 4 and 20.
            column->addConstraint(mdlParashot::GetResString(g_aHagStringIDs[id - 99]), id);
            added.insert(id);
        }
        constraintMode(column);

        // The festival list of a common year: this Hebrew year, or the next when this one is a leap year.
        Vemora calendar(g_bInIsrael);
        calendar.SetCivilDate(today.day(), today.month(), today.year());
        // Hebrew leap years never follow one another, so the loop steps forward once at most.
        while (calendar.YearIndex() < 1 || calendar.YearIndex() > 7)
            calendar.IncreaseYear(1);
        const int year = calendar.HebrewYear();
        for (const mdlParashot::MoedListItem& entry : mdlParashot::GetMoadimArray(year, false, 3001, false, false)) {
            if (!added.contains(entry.id)) {
                column->addConstraint(entry.name, entry.id);
                added.insert(entry.id);
            }
        }
        // Adds values 0..59 with texts 1000..1059. It catches its own failures, so these are
        // reported under its name rather than this one's.
        TransSimpleGridColumnByList(grid, column, 1000, 0, 59, 0, nullptr, false, QString(), 0);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kWindowNotReady, e, QStringLiteral("TranslateGridParashotColumn"));
    }
}

// Offers the years from 30 before to 30 after the current Hebrew year, 61 in all; if today falls
// in 5784, that is 5754 to 5814. Outside right-to-left mode the column is left untouched.
void FillHebrewYearColumnConstraints(GridColumn* column, const QDate& today)
{
    if (!gblnRTL || !column)
        return;
    Vemora calendar(g_bInIsrael);
    calendar.SetCivilDate(today.day(), today.month(), today.year());
    calendar.DecreaseYear(30);
    for (int i = 0; i <= 60; ++i) {
        const int year = calendar.HebrewYear();
        column->addConstraint(mdlParashot::GetHebNumber(year, false), year);
        calendar.IncreaseYear(1);
    }
    constraintMode(column);
}

void SetNULLValuesSortPriority(GridControl* grid, const QList<GridColumn*>& columns, int prioNull, int prioValue)
{
    try {
        if (!grid)
            throw std::runtime_error("Object variable not set");
        for (GridColumn* column : columns) {
            if (!column)
                throw std::runtime_error("Object variable not set");
            // Set column by column, so a null entry further on in the list leaves the earlier
            // columns with their new priorities.
            grid->setNullSortPriorities(column->itemIndex(), prioNull, prioValue);
        }
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kWindowNotReady, e, QStringLiteral("SetNULLValuesSortPriority"));
    }
}

void RecoverGridLineById(GridControl* grid, int rowIndex)
{
    try {
        if (!grid)
            throw std::runtime_error("Object variable not set");
        if (grid->recordCount() != 0)
            grid->setFocusedRow(rowIndex);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kWindowNotReady, e, QStringLiteral("mdlDBGridTranslate::RecoverGridLineById"));
    }
}

void SaveGridSortOrder(GridControl* grid, const QString& key, SortMemory& memory)
{
    // Dropped before the sort order is looked at, so saving an unsorted grid also forgets the
    // older entry.
    memory.remove(key);
    const QList<GridColumn*> order = grid->sortOrder();
    if (order.isEmpty())
        return;
    const GridColumn* first = order.first();
    // Only the first sort column is remembered, as two texts: item 3 sorted descending is kept as
    // "3" and "False".
    memory.add(key,
        GridSortMemory { QString::number(first->itemIndex()),
            first->sortAscending() ? QStringLiteral("True") : QStringLiteral("False") });
}

void RestoreGridSortOrder(GridControl* grid, const QString& key, SortMemory& memory)
{
    if (!memory.contains(key))
        return;
    const GridSortMemory remembered = memory.value(key);
    // Reached only when something is remembered; otherwise the current sorting stays. If the
    // remembered column is no longer in the grid, the grid ends up unsorted.
    grid->clearSortOrder();
    for (GridColumn* column : grid->columnsInDisplayOrder())
        if (QString::number(column->itemIndex()) == remembered.sColumnIndex) {
            grid->addSortColumn(column);
            column->setSortAscending(remembered.sAscending.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0);
            break;
        }
}

// Forgets the remembered order too, so a later RestoreGridSortOrder with this key changes nothing.
void ClearGridSortOrder(GridControl* grid, const QString& key, SortMemory& memory)
{
    grid->clearSortOrder();
    memory.remove(key);
}

void SetGridColumnsCaptions(GridControl* grid, const QList<RColInfo>& table, int count)
{
    // Stops at the shorter of count and the table, and passes over entries whose column the grid
    // does not have.
    for (int i = 0; i < count && i < table.size(); ++i)
        if (GridColumn* column = grid->findColumn(table[i].itemIndex))
            column->setCaption(table[i].caption);
}

void SetGridColumnsLayout(GridControl* grid, const QList<RColInfo>& table, int count)
{
    // AlignAbsolute keeps Qt from mirroring left and right in a right-to-left layout, which would
    // turn AlignRight back to the left side.
    const Qt::Alignment alignment = (gblnRTL ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    for (int i = 0; i < count && i < table.size(); ++i)
        if (GridColumn* column = grid->findColumn(table[i].itemIndex)) {
            column->setAlignment(alignment);
            column->setHeaderAlignment(alignment);
            column->setCaption(table[i].caption);
            column->setWidth(table[i].width);
        }
}

void ApplyGridColumnsSelection(GridControl* grid, const QList<RColInfo>&, const ColumnList& selected)
{
    const QStringList keys = selected.keys();
    // Columns are placed in the selection's order; the others are hidden where they stand.
    const QList<GridColumn*> columns = grid->columnsInDisplayOrder();
    // Works on the list taken before any move, so moveTo below does not disturb the search.
    for (GridColumn* column : columns)
        column->setVisible(keys.contains(QString::number(column->itemIndex())));
    // Positions are filled from 0 upwards in the order of the keys: a selection of "5", "2" puts
    // item 5 at 0 and then item 2 at 1.
    for (int position = 0; position < keys.size(); ++position)
        for (GridColumn* column : columns)
            if (QString::number(column->itemIndex()) == keys[position]) {
                column->moveTo(position);
                break;
            }
}

void GetGridColumnsDict(GridControl* grid, ColumnList& dict)
{
    dict.clear();
    for (GridColumn* column : grid->columnsInDisplayOrder())
        dict.add(QString::number(column->itemIndex()), column->caption());
}

// Splits the columns in display order, with the itemIndex text as both key and value.
// ApplyGridColumnsSelection reads only the keys, so the visible list can be handed back to it.
void GetGridColumnsByVisibility(GridControl* grid, ColumnList& visible, ColumnList& hidden)
{
    visible.clear();
    hidden.clear();
    for (GridColumn* column : grid->columnsInDisplayOrder()) {
        const QString key = QString::number(column->itemIndex());
        (column->visible() ? visible : hidden).add(key, key);
    }
}

void ApplyGridStyle(GridControl* grid)
{
    // A reference to the grid's own settings, so each assignment changes them directly;
    // applyPaintSettings follows once all are set.
    GridPaintSettings& paint = grid->paintSettings();
    paint.emptyText = QString();
    paint.shadeSortColumn = true;
    paint.sortColumnShade = QColor(236, 244, 255);
    paint.alternateColor = QColor(236, 244, 255);
    paint.horizontalGrid = true;
    paint.verticalGrid = true;
    paint.gridLineColor = QColor(165, 191, 225);
    paint.selectionTextColor = Qt::white;
    paint.selectionBackColor = QColor(94, 191, 238);
    paint.hotTracking = true;
    paint.textColor = QColor(98, 98, 98);
    paint.headerTextColor = Qt::white;
    paint.headerBackColor = QColor(57, 143, 210);
    paint.highlightColor = QColor(100, 200, 243);
    paint.charset = g_lCharSet;
    grid->applyPaintSettings();
}

Dictionary fundNamesDictionary(const clsAppConf& conf)
{
    Dictionary funds;
    // Each fund's item is a list of name and account, which itemText joins into the addition to a
    // caption when this is passed as extraDict.
    for (const auto& [fund, name] : conf.m_oBanksCustomNames)
        funds.setItem(QVariant(qint32(fund)), QStringList { name.sName, name.sAccount });
    return funds;
}

} // namespace mdlDBGridTranslate
