#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QListView;
class QListWidget;

// Long lists of names (the members of a synagogue, tens of thousands) in a QListWidget: every row is
// one line of text in the list's font, so the list lays its rows out at one size and is told of all of
// them in one insertion, where it measured each name and was told of each row apart.
namespace mdlGUI {

// Empties the list and fills it with the names in their order, each with its number as its
// Qt::UserRole data. Its rows are as high as a line of its font and as wide as the widest of the
// names (measured over the few that the sum of their letters' widths gives as the widest), so that
// the list still scrolls to the end of every name. ids holds one number a name.
void FillNameRows(QListWidget* list, const QStringList& names, const QList<int>& ids);

// Appends the names in their order in one insertion, with no numbers, widening the rows to the
// widest of them.
void AppendNameRows(QListWidget* list, const QStringList& names);

// Inserts one name with its number at row (appended when row is past the end or negative), widening
// the rows when it is among the widest names the list has held.
void InsertNameRow(QListWidget* list, int row, const QString& name, int id);

// A list view over a model of its own whose rows are one line of text each: its rows take one size,
// widened to the widest of these names and of those given before (the texts of its rows, or those
// that stand for them).
void WidenNameRows(QListView* list, const QStringList& names);

} // namespace mdlGUI
