#include "taborder.h"

#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace mdlGUI {

namespace {

// A control that takes Tab, or a block of units kept together. The units of a block are ordered by
// place unless the block gives their order (a tab widget: its bar, then its pages).
struct Unit
{
    QRect rect; // in the window's coordinates
    QWidget* control = nullptr;
    QList<Unit> units;
    bool ordered = false;
};

// Two rectangles closer than this are taken as touching, not as separated by a gap.
constexpr int kSlack = 2;

QRect inWindow(const QRect& rect, const QWidget* parent, const QWidget* window)
{
    return rect.translated(parent->mapTo(window, QPoint(0, 0)));
}

bool takesTab(const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus; }

QList<Unit> unitsOf(QWidget* container, QWidget* window);

std::optional<Unit> unitOf(QWidget* w, QWidget* window)
{
    if (w->isWindow() || w->isHidden())
        return std::nullopt;
    Unit unit;
    unit.rect = inWindow(w->geometry(), w->parentWidget(), window);
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        unit.ordered = true;
        unit.units.append(Unit { inWindow(tabs->tabBar()->geometry(), tabs, window), tabs->tabBar(), {}, false });
        for (int i = 0; i < tabs->count(); ++i)
            unit.units.append(Unit { unit.rect, nullptr, unitsOf(tabs->widget(i), window), false });
        return unit;
    }
    if (auto* stack = qobject_cast<QStackedWidget*>(w)) {
        unit.ordered = true;
        for (int i = 0; i < stack->count(); ++i)
            unit.units.append(Unit { unit.rect, nullptr, unitsOf(stack->widget(i), window), false });
        return unit;
    }
    if (auto* scroll = qobject_cast<QScrollArea*>(w); scroll && scroll->widget()) {
        unit.units = unitsOf(scroll->widget(), window);
        return unit;
    }
    // A checkable group box takes Tab itself, before its controls.
    if (qobject_cast<QGroupBox*>(w) && takesTab(w))
        unit.control = w;
    else if (takesTab(w))
        return Unit { unit.rect, w, {}, false };
    unit.units = unitsOf(w, window);
    if (unit.units.isEmpty() && !unit.control)
        return std::nullopt;
    return unit;
}

QList<Unit> unitsOfLayout(QLayout* layout, QWidget* window, QSet<QWidget*>& placed)
{
    QList<Unit> units;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* w = item->widget()) {
            placed.insert(w);
            if (auto unit = unitOf(w, window))
                units.append(*unit);
        } else if (QLayout* nested = item->layout()) {
            Unit block { inWindow(nested->geometry(), layout->parentWidget(), window), nullptr,
                unitsOfLayout(nested, window, placed), false };
            if (!block.units.isEmpty())
                units.append(block);
        }
    }
    return units;
}

QList<Unit> unitsOf(QWidget* container, QWidget* window)
{
    QList<Unit> units;
    QSet<QWidget*> placed;
    if (QLayout* layout = container->layout())
        units = unitsOfLayout(layout, window, placed);
    for (QObject* child : container->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || placed.contains(w))
            continue;
        if (auto unit = unitOf(w, window))
            units.append(*unit);
    }
    return units;
}

// Splits units into runs separated by a gap along one axis that no unit bridges.
QList<QList<Unit>> splitByGaps(QList<Unit> units, bool alongY)
{
    const auto start = [alongY](const Unit& u) { return alongY ? u.rect.top() : u.rect.left(); };
    const auto end = [alongY](const Unit& u) { return alongY ? u.rect.bottom() : u.rect.right(); };
    std::stable_sort(units.begin(), units.end(), [&](const Unit& a, const Unit& b) { return start(a) < start(b); });
    QList<QList<Unit>> runs;
    int reach = 0;
    for (const Unit& u : units) {
        if (runs.isEmpty() || start(u) > reach - kSlack) {
            runs.append(QList<Unit>());
            reach = end(u);
        }
        runs.last().append(u);
        reach = std::max(reach, end(u));
    }
    return runs;
}

void appendInOrder(QList<Unit> units, bool rightToLeft, QList<QWidget*>& chain);

void appendUnit(const Unit& unit, bool rightToLeft, QList<QWidget*>& chain)
{
    if (unit.control)
        chain.append(unit.control);
    if (unit.ordered) {
        for (const Unit& u : unit.units)
            appendUnit(u, rightToLeft, chain);
    } else {
        appendInOrder(unit.units, rightToLeft, chain);
    }
}

// Rows first: bands across the whole width top to bottom; a band that no row gap divides is split
// into columns in reading order, and each part is ordered the same way again.
void appendInOrder(QList<Unit> units, bool rightToLeft, QList<QWidget*>& chain)
{
    if (units.size() == 1) {
        appendUnit(units.first(), rightToLeft, chain);
        return;
    }
    const QList<QList<Unit>> rows = splitByGaps(units, true);
    if (rows.size() > 1) {
        for (const QList<Unit>& row : rows)
            appendInOrder(row, rightToLeft, chain);
        return;
    }
    QList<QList<Unit>> columns = splitByGaps(units, false);
    if (columns.size() > 1) {
        if (rightToLeft)
            std::reverse(columns.begin(), columns.end());
        for (const QList<Unit>& column : columns)
            appendInOrder(column, rightToLeft, chain);
        return;
    }
    // Overlapping controls: by their middles, top to bottom, then in reading order.
    std::stable_sort(units.begin(), units.end(), [rightToLeft](const Unit& a, const Unit& b) {
        if (a.rect.center().y() != b.rect.center().y())
            return a.rect.center().y() < b.rect.center().y();
        return rightToLeft ? a.rect.center().x() > b.rect.center().x() : a.rect.center().x() < b.rect.center().x();
    });
    for (const Unit& u : units)
        appendUnit(u, rightToLeft, chain);
}

// Lays out every layout of the widget and its children, parents first, so that the pages not shown
// and any pending change of direction have their final geometry.
void layOutTree(QWidget* top)
{
    QList<QWidget*> widgets { top };
    widgets += top->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            const QWidget* shown = tabs->currentWidget();
            for (int i = 0; shown && i < tabs->count(); ++i)
                if (tabs->widget(i) != shown)
                    tabs->widget(i)->setGeometry(shown->geometry());
        }
        if (QLayout* layout = w->layout()) {
            layout->invalidate();
            layout->activate();
        }
    }
}

class DialogTabOrder : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QDialog*>(watched)) {
                // After the dialog's own show handling and the layout work it posts.
                QPointer<QDialog> shown(dialog);
                QTimer::singleShot(0, this, [shown] {
                    if (shown)
                        orderTabsByPosition(shown);
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void orderTabsByPosition(QWidget* window)
{
    if (!window)
        return;
    layOutTree(window);
    QList<QWidget*> chain;
    appendInOrder(unitsOf(window, window), window->isRightToLeft(), chain);
    for (int i = 0; i + 1 < chain.size(); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);
}

void installDialogTabOrder(QObject* application)
{
    if (application)
        application->installEventFilter(new DialogTabOrder(application));
}

} // namespace mdlGUI
