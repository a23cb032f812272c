#include "namerows.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QListWidget>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace mdlGUI {

namespace {

// The names estimated widest are measured for the width of a row; the estimate (the sum of the
// advances of a name's characters) differs from the measure only where characters join or kern, and
// the widest name is among the widest estimated.
constexpr qsizetype kMeasuredNames = 32;

// Estimates the width of names in a font: the sum of the advances of their characters, each
// character measured once and kept, so that tens of thousands of names cost one look-up a letter.
class WidthEstimate
{
public:
    explicit WidthEstimate(const QFont& font)
        : m_font(font)
        , m_metrics(font)
    {
    }

    const QFont& font() const { return m_font; }

    int operator()(QStringView name)
    {
        int width = 0;
        for (qsizetype i = 0; i < name.size(); ++i) {
            const QChar c = name[i];
            if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
                width += beyondPlane(name.mid(i, 2));
                ++i;
            } else {
                width += advance(c.unicode());
            }
        }
        return width;
    }

private:
    // The characters of the first plane, in pages of 256 made as a name first holds one of theirs.
    int advance(char16_t c)
    {
        std::unique_ptr<Page>& page = m_pages[c >> 8];
        if (!page) {
            page = std::make_unique<Page>();
            page->fill(-1);
        }
        int& known = (*page)[c & 0xff];
        if (known < 0)
            known = m_metrics.horizontalAdvance(QChar(c));
        return known;
    }

    int beyondPlane(QStringView pair)
    {
        const char32_t c = QChar::surrogateToUcs4(pair[0], pair[1]);
        auto found = m_beyond.constFind(c);
        if (found == m_beyond.constEnd())
            found = m_beyond.insert(c, m_metrics.horizontalAdvance(pair.toString()));
        return *found;
    }

    using Page = std::array<int, 256>;
    QFont m_font;
    QFontMetrics m_metrics;
    std::array<std::unique_ptr<Page>, 256> m_pages;
    QHash<char32_t, int> m_beyond;
};

// Gives the size of the row the view samples (with uniform item sizes it asks once a layout) widened
// to the widest of the names estimated widest that the list has held.
class NameRowsDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The names a list is filled with, in its font.
    void setWidest(const QStringList& names, const QFont& font)
    {
        m_widest.clear();
        addNames(names, font);
    }

    void addNames(const QStringList& names, const QFont& font)
    {
        WidthEstimate& estimate = estimateIn(font);
        for (const QString& name : names)
            consider(estimate(name), name);
    }

    void addName(const QString& name, const QFont& font) { consider(estimateIn(font)(name), name); }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (m_widest.empty())
            return size;
        QStyleOptionViewItem row = option;
        initStyleOption(&row, index);
        const QWidget* widget = row.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        for (const auto& [estimated, name] : m_widest) {
            row.text = name;
            size = size.expandedTo(style->sizeFromContents(QStyle::CT_ItemViewItem, &row, QSize(), widget));
        }
        return size;
    }

private:
    using Estimated = std::pair<int, QString>;

    // The estimate in the list's font; the names kept are estimated again when the font changed.
    WidthEstimate& estimateIn(const QFont& font)
    {
        if (m_estimate && m_estimate->font() == font)
            return *m_estimate;
        m_estimate = std::make_unique<WidthEstimate>(font);
        std::vector<Estimated> kept;
        kept.swap(m_widest);
        for (auto& [estimated, name] : kept)
            consider((*m_estimate)(name), std::move(name));
        return *m_estimate;
    }

    // Keeps the name among the widest: m_widest is a heap whose first is the narrowest kept.
    void consider(int estimated, QString name)
    {
        const auto narrowerFirst = [](const Estimated& a, const Estimated& b) { return a.first > b.first; };
        if (m_widest.size() < static_cast<std::size_t>(kMeasuredNames)) {
            m_widest.emplace_back(estimated, std::move(name));
            std::push_heap(m_widest.begin(), m_widest.end(), narrowerFirst);
            return;
        }
        if (estimated <= m_widest.front().first)
            return;
        std::pop_heap(m_widest.begin(), m_widest.end(), narrowerFirst);
        m_widest.back() = { estimated, std::move(name) };
        std::push_heap(m_widest.begin(), m_widest.end(), narrowerFirst);
    }

    std::vector<Estimated> m_widest;
    std::unique_ptr<WidthEstimate> m_estimate;
};

// The list's rows of one size, and the delegate that widens them; none where the list's owner gave it a
// delegate of its own, which then sizes the rows.
NameRowsDelegate* nameRows(QListView* list)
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
        rows->setWidest(names, list->font());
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
        rows->addNames(names, list->font());
    list->addItems(names);
}

void WidenNameRows(QListView* list, const QStringList& names)
{
    if (NameRowsDelegate* rows = nameRows(list))
        rows->addNames(names, list->font());
}

void InsertNameRow(QListWidget* list, int row, const QString& name, int id)
{
    if (NameRowsDelegate* rows = nameRows(list))
        rows->addName(name, list->font());
    auto* item = new QListWidgetItem(name);
    item->setData(Qt::UserRole, id);
    list->insertItem(row < 0 || row > list->count() ? list->count() : row, item);
}

} // namespace mdlGUI
