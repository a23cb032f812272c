#include "namerows.h"

#include <QApplication>
#include <QListWidget>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <typeinfo>
#include <vector>

namespace mdlGUI {

namespace {

// The names longest in letters are measured for the width of a row; in a proportional font the
// widest name is among them.
constexpr qsizetype kMeasuredNames = 32;

// Gives the size of the row the view samples (with uniform item sizes it asks once a layout) widened
// to the widest of the longest names the list has held.
class NameRowsDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setLongest(const QStringList& names)
    {
        std::vector<const QString*> byLength;
        byLength.reserve(static_cast<std::size_t>(names.size()));
        for (const QString& name : names)
            byLength.push_back(&name);
        const auto measured = static_cast<std::ptrdiff_t>(std::min(kMeasuredNames, names.size()));
        std::partial_sort(byLength.begin(), byLength.begin() + measured, byLength.end(),
            [](const QString* a, const QString* b) { return a->size() > b->size(); });
        m_longest.clear();
        for (std::ptrdiff_t i = 0; i < measured; ++i)
            m_longest << *byLength[static_cast<std::size_t>(i)];
    }

    void addNames(const QStringList& names) { setLongest(m_longest + names); }

    void addName(const QString& name)
    {
        if (m_longest.size() >= kMeasuredNames) {
            const auto shortest = std::min_element(m_longest.begin(), m_longest.end(),
                [](const QString& a, const QString& b) { return a.size() < b.size(); });
            if (shortest->size() >= name.size())
                return;
            m_longest.erase(shortest);
        }
        m_longest << name;
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (m_longest.isEmpty())
            return size;
        QStyleOptionViewItem row = option;
        initStyleOption(&row, index);
        const QWidget* widget = row.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        for (const QString& name : m_longest) {
            row.text = name;
            size = size.expandedTo(style->sizeFromContents(QStyle::CT_ItemViewItem, &row, QSize(), widget));
        }
        return size;
    }

private:
    QStringList m_longest;
};

// The list's rows of one size, and the delegate that widens them; none where the list's owner gave it a
// delegate of its own, which then sizes the rows.
NameRowsDelegate* nameRows(QListWidget* list)
{
    list->setUniformItemSizes(true);
    QAbstractItemDelegate* current = list->itemDelegate();
    if (auto* own = dynamic_cast<NameRowsDelegate*>(current))
        return own;
    if (current && typeid(*current) != typeid(QStyledItemDelegate))
        return nullptr;
    auto* delegate = new NameRowsDelegate(list);
    list->setItemDelegate(delegate);
    return delegate;
}

} // namespace

void FillNameRows(QListWidget* list, const QStringList& names, const QList<int>& ids)
{
    if (NameRowsDelegate* rows = nameRows(list))
        rows->setLongest(names);
    list->clear();
    list->addItems(names);
    // The items are made from the names in one insertion, then each is given its number by its row.
    // (An item made with its list as parent looks for itself through the whole list as it takes its
    // text, which made filling a long list one item at a time grow with the square of its length.)
    for (int row = 0; row < list->count() && row < ids.size(); ++row)
        list->item(row)->setData(Qt::UserRole, ids[row]);
}

void AppendNameRows(QListWidget* list, const QStringList& names)
{
    if (NameRowsDelegate* rows = nameRows(list))
        rows->addNames(names);
    list->addItems(names);
}

void InsertNameRow(QListWidget* list, int row, const QString& name, int id)
{
    if (NameRowsDelegate* rows = nameRows(list))
        rows->addName(name);
    auto* item = new QListWidgetItem(name);
    item->setData(Qt::UserRole, id);
    list->insertItem(row < 0 || row > list->count() ? list->count() : row, item);
}

} // namespace mdlGUI
