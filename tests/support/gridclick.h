#pragma once

#include "ui/gridcontrol.h"

#include <QAbstractItemView>
#include <QTableView>
#include <QTest>

namespace testsupport {

// Double-clicks a row of a shown grid as the user does: the first click focuses the row, the
// second opens it. A dialog it runs by exec() is answered by a timer set before the call.
inline void doubleClickRow(GridControl& grid, int row)
{
    QTableView* view = grid.view();
    // The row's first shown column: a grid hides the columns that hold its keys.
    QRect cell;
    for (int column = 0; column < view->model()->columnCount() && cell.isEmpty(); ++column)
        cell = view->visualRect(view->model()->index(row, column));
    const QPoint at = cell.center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

} // namespace testsupport
