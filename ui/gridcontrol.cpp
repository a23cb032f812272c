/*
 * Shows database rows in a read-only, sortable table. Records stay in m_records in the order they
 * were read, and m_rowOrder gives the record behind each shown row, so a sort rearranges numbers
 * and leaves the data in place. Setting records empties the view; populate(), or
 * beginPopulateInSteps() followed by calls of populateStep(), then makes the order and shows it.
 * Records appended to an unsorted grid can join the view without a reset. The model fetches a cell
 * through the row order, its column turns the value into text, and the delegate draws that text
 * from a cache of layouts.
 */
#include "gridcontrol.h"

#include "core/texts.h"
#include "platform/db/database.h"
#include "platform/db/jetdate.h"
#include "platform/report/reportengine.h"
#include "platform/win/textdirection.h"

#include <QApplication>
#include <QCache>
#include <QCollator>
#include <QElapsedTimer>
#include <QEvent>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
const QCollator& hebrewCollator()
{
    // Built once and used for both captions and stored texts, so that they sort alike. With
    // numeric mode off digits compare as characters: "10" comes before "9".
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Hebrew, QLocale::Israel));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(false);
        return c;
    }();
    return collator;
}

// The collation as a plain function, which is handed to each GridRecords made here.
int hebrewTextCompare(const QString& a, const QString& b) { return hebrewCollator().compare(a, b); }

// Records from which a sort shows the wait cursor, and a grid let go of gives its memory back.
constexpr int kWaitCursorRecords = 100000;

// A variant holding a zero-length text, not a null one, counts as a value.
bool isEmptyValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool isNumeric(const QVariant& v) { return db::isNumberType(v) || v.typeId() == QMetaType::Bool; }

// Orders two stored values: empty first, numbers by value, dates by time, texts by the Hebrew collation.
int compareValues(const QVariant& a, const QVariant& b)
{
    const bool ae = isEmptyValue(a), be = isEmptyValue(b);
    if (ae || be)
        return ae == be ? 0 : (ae ? -1 : 1);
    // Yes/No values take part as 0 and 1, so No comes before Yes in an ascending sort.
    if (isNumeric(a) && isNumeric(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // A plain date converts to the start of its day, which lets it be compared with a value that
    // has a time.
    if (a.typeId() == QMetaType::QDateTime || a.typeId() == QMetaType::QDate) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return hebrewCollator().compare(a.toString(), b.toString());
}

// The constraint whose value a stored value names, if any.
const GridConstraint* constraintNaming(const QList<GridConstraint>& constraints, const QVariant& value)
{
    if (constraints.isEmpty() || isEmptyValue(value))
        return nullptr;
    // A Yes/No value is stored as -1 and 0, whatever form the snapshot gives it.
    const bool yesNo = value.typeId() == QMetaType::Bool;
    bool ok = yesNo;
    // Yes looks for a constraint with value -1 and No for one with value 0, the same keys a stored
    // number would give.
    qint64 key = yesNo ? (value.toBool() ? -1 : 0) : 0;
    if (value.typeId() == QMetaType::Double) {
        // A real names the value it is: one that is not whole (2.6) names no constraint's value,
        // never the one it would round to, and shows as stored.
        const double real = value.toDouble();
        // The bound keeps the cast inside the range of qint64, which ends near 9.22e18, and the
        // comparison also turns away NaN. 3.0 passes and gives key 3.
        ok = std::fabs(real) < 9.2e18 && real == std::trunc(real);
        key = ok ? qint64(real) : 0;
    } else if (!yesNo) {
        // Text that reads as a whole number counts too: "12" looks for value 12, while "abc"
        // clears ok and names nothing.
        key = value.toLongLong(&ok);
    }
    // The first match wins if two constraints share a value. The pointer returned leads into the
    // caller's list and lasts only as long as that list is unchanged.
    if (ok)
        for (const GridConstraint& c : constraints)
            if (c.value == key)
                return &c;
    return nullptr;
}

// Where a stored value of a column with constraints comes in a sort by it: the values that show
// nothing first, then the numbers that no constraint names (shown as stored) by their number, then
// the texts shown, by the Hebrew collation.
struct ShownPlace
{
    // 0 for values that show nothing, 1 for unnamed numbers, 2 for texts; number is used in group
    // 1 and text in group 2.
    int group = 0;
    double number = 0;
    QString text;
};

// With one constraint, 1 shown as "Paid", the value 1 gives group 2 with "Paid", 7 gives group 1
// with 7, and null gives group 0.
ShownPlace shownPlace(const GridColumn& column, const QVariant& value)
{
    if (isEmptyValue(value))
        return {};
    if (!constraintNaming(column.constraints(), value) && db::isNumberType(value))
        return { 1, value.toDouble(), QString() };
    const QString text = column.displayText(value);
    // A caption that is itself empty joins the values that show nothing.
    return { text.isEmpty() ? 0 : 2, 0, text };
}

int compareShown(const ShownPlace& a, const ShownPlace& b)
{
    // The group decides first, so a number is never compared with a text and the order stays
    // consistent across mixed values.
    if (a.group != b.group)
        return a.group < b.group ? -1 : 1;
    if (a.group == 1)
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    return a.group == 0 ? 0 : hebrewCollator().compare(a.text, b.text);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Draws the cells as the style draws them, except that the text of a plain cell is shaped once per
// text, width and alignment and then kept: the style lays a cell's text out three times on every
// paint (its size, its elision and its drawing), which in a list of Hebrew names and dates was
// most of the time a list took to show. A plain cell is one line of text that fits its width, in
// a cell without an icon, a check box or the focus frame, under no style sheet but the grid's own;
// every other cell is drawn by the style itself. Its text is drawn as the style draws it: the
// same layout, pen, clip and position.
class GridItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Uses a kept layout where the cell allows it and otherwise leaves the whole cell to the
    // style. In the first case the style still draws the background and the selection, and the
    // text goes on top.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        const ShapedText* shaped = nullptr;
        QRect textRect;
        if (isPlain(opt)) {
            // The side margin that Qt's common style leaves around an item's text; another value
            // would shift these texts against those the style draws.
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
            textRect = opt.rect.adjusted(margin, 0, -margin, 0);
            shaped = shapedText(opt, textRect.width());
            // Text that is too wide or too tall goes back to the style, which elides it.
            if (!shaped->fits || shaped->size.height() > textRect.height())
                shaped = nullptr;
        }
        if (!shaped) {
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
            return;
        }
        // The style gets a copy without the text; otherwise it would draw the text as well,
        // underneath the kept layout.
        QStyleOptionViewItem background = opt;
        background.text.clear();
        background.features &= ~QStyleOptionViewItem::HasDisplay;
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

        // Chosen the way the style chooses it, so that the text colour belongs to the same state
        // of the window, disabled, inactive or active, as the background.
        QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->save();
        painter->setClipRect(opt.rect);
        painter->setPen(
            opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        // Just the vertical place is taken from this rectangle. The horizontal alignment is
        // already in the layout, whose line is as wide as textRect, so drawing starts at the left
        // edge of textRect.
        const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment, shaped->size, textRect);
        shaped->layout.draw(painter, QPointF(textRect.x(), placed.top()));
        painter->restore();
    }

private:
    // All that a layout depends on except the font, for which shapedText clears the cache. The
    // colour is left out because the pen supplies it, so a selected and an unselected cell share
    // one layout.
    struct TextKey
    {
        QString text;
        int width;
        int alignment;
        int direction;
        bool operator==(const TextKey& other) const
        {
            return width == other.width && alignment == other.alignment && direction == other.direction
                && text == other.text;
        }
        // Must cover the same fields as the equality above; a field added to one belongs in the
        // other.
        friend size_t qHash(const TextKey& key, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, key.text, key.width, key.alignment, key.direction);
        }
    };
    struct ShapedText
    {
        QTextLayout layout;
        QSize size; // of the laid-out text, as the style places it in the cell
        bool fits = false; // one line no wider than the cell's text
    };
    // Enough for several screens of distinct texts.
    static constexpr int kKeptTexts = 4096;

    static bool isPlain(const QStyleOptionViewItem& opt)
    {
        // initStyleOption turns line feeds into line separators, so this test catches texts of
        // several lines.
        if (opt.text.isEmpty() || opt.text.contains(QChar::LineSeparator))
            return false;
        if (opt.features
            & (QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator
                | QStyleOptionViewItem::HasDecoration))
            return false;
        if (opt.state & (QStyle::State_HasFocus | QStyle::State_Editing))
            return false;
        // A style sheet of the windows around the grid may style its items.
        if (!qApp->styleSheet().isEmpty())
            return false;
        // The walk starts at the view's parent: the sheet that applyPaintSettings puts on the view
        // itself styles grid lines and headings, not items, and must not switch the cache off.
        for (const QWidget* w = opt.widget ? opt.widget->parentWidget() : nullptr; w; w = w->parentWidget())
            if (!w->styleSheet().isEmpty())
                return false;
        return true;
    }

    // The result belongs to the cache and may be gone after the next call, so a caller uses it at
    // once and doesn't keep it.
    const ShapedText* shapedText(const QStyleOptionViewItem& opt, int width) const
    {
        // Layouts hold glyphs of the old font, and the font is not in the key, so a change of font
        // empties the cache.
        if (opt.font != m_font) {
            m_texts.clear();
            m_font = opt.font;
        }
        const TextKey key { opt.text, width, int(opt.displayAlignment), int(opt.direction) };
        if (const ShapedText* kept = m_texts.object(key))
            return kept;
        auto* shaped = new ShapedText;
        QTextOption textOption;
        // Lines break only where the text itself has a break, so a long text stays one line and
        // shows up as too wide in the test of its natural width.
        textOption.setWrapMode(QTextOption::ManualWrap);
        textOption.setTextDirection(opt.direction);
        // Turns leading and trailing into real sides: in a right-to-left cell AlignLeft becomes
        // AlignRight unless it is marked absolute.
        textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
        shaped->layout.setText(opt.text);
        shaped->layout.setFont(opt.font);
        shaped->layout.setTextOption(textOption);
        shaped->layout.setCacheEnabled(true); // keeps the shaped glyphs after the layout
        shaped->layout.beginLayout();
        QTextLine line = shaped->layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, 0));
        }
        // Asking for a second line is the test for more than one, and has to come before
        // endLayout().
        const bool oneLine = line.isValid() && !shaped->layout.createLine().isValid();
        shaped->layout.endLayout();
        // A text that does not fit is kept as well, so that the next paint knows this without
        // shaping it again.
        shaped->fits = oneLine && line.naturalTextWidth() <= width;
        shaped->size = shaped->layout.boundingRect().size().toSize();
        // QCache takes ownership and would delete at once an object that costs more than its
        // limit. The default cost of 1 against 4096 keeps the pointer returned below valid.
        m_texts.insert(key, shaped);
        return shaped;
    }

    // Mutable because paint() is const in Qt's interface, although it fills the cache.
    mutable QCache<TextKey, ShapedText> m_texts { kKeptTexts };
    mutable QFont m_font;
};

// ---------------------------------------------------------------------------------------------
class GridModel : public QAbstractTableModel
{
    static constexpr int kSearchTextRole = Qt::UserRole + 1;

public:
    explicit GridModel(GridControl* grid)
        : QAbstractTableModel(grid)
        , m_grid(grid)
    {
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_grid->rowCount(); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_grid->columnCount();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        // Columns are found by logical index, which stays the same when the user drags a heading;
        // the item index then names the field in the record.
        const GridColumn* column = m_grid->m_columns.at(index.column()).get();
        const QVariant value = m_grid->rowValue(index.row(), column->itemIndex());
        switch (role) {
        case Qt::DisplayRole:
            // A date or Latin text in a right-to-left grid keeps its own order.
            return m_grid->layoutDirection() == Qt::RightToLeft
                ? platform::win::isolateLtrRuns(column->displayText(value))
                : column->displayText(value);
        case Qt::UserRole:
            return value;
        case kSearchTextRole:
            return column->displayText(value);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(column->alignment() | Qt::AlignVCenter);
        // An invalid colour is answered with an empty variant, which leaves the text in the
        // palette's colour.
        case Qt::ForegroundRole: {
            const QColor colour = m_grid->rowTextColour(index.row());
            return colour.isValid() ? QVariant(colour) : QVariant();
        }
        default:
            return {};
        }
    }

    // Typing to find compares with the text shown, without the marks that keep a number's or a Latin
    // run's order in a right-to-left grid: "04-76" finds the telephone "04-7685125" shown between marks.
    QModelIndexList match(
        const QModelIndex& start, int role, const QVariant& value, int hits, Qt::MatchFlags flags) const override
    {
        return QAbstractTableModel::match(start, role == Qt::DisplayRole ? kSearchTextRole : role, value, hits, flags);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= m_grid->columnCount())
            return {};
        const GridColumn* column = m_grid->m_columns.at(section).get();
        if (role == Qt::DisplayRole)
            return column->caption();
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(column->headerAlignment() | Qt::AlignVCenter);
        return {};
    }

    // The grid has already changed its data when it calls this. The pair makes the view forget its
    // selection, current cell and indexes and read everything again, so callers that want to keep
    // the focus must save it first.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    void columnsInserted(int first, int last)
    {
        beginInsertColumns({}, first, last);
        endInsertColumns();
    }
    // Call this before m_rowOrder grows and endAppend() after it, as Qt's model rules require;
    // showAppendedRecords keeps that order. Unlike reset(), it leaves selection and current cell
    // alone.
    void beginAppend(int first, int last) { beginInsertRows({}, first, last); }
    void endAppend() { endInsertRows(); }
    void headerChanged(int section) { emit headerDataChanged(Qt::Horizontal, section, section); }
    void columnDataChanged(int section)
    {
        // Without rows there is no last row to name, and index(-1, section) would be invalid.
        if (rowCount() > 0)
            emit dataChanged(index(0, section), index(rowCount() - 1, section));
    }

private:
    GridControl* m_grid;
};

// ---------------------------------------------------------------------------------------------
GridColumn::GridColumn(GridControl* grid, int logicalIndex, int itemIndex, const QString& caption, int width)
    : m_grid(grid)
    , m_logicalIndex(logicalIndex)
    , m_itemIndex(itemIndex)
    , m_caption(caption)
    , m_width(width)
{
}

void GridColumn::setCaption(const QString& caption)
{
    m_caption = caption;
    m_grid->m_model->headerChanged(m_logicalIndex);
}

void GridColumn::setVisible(bool visible)
{
    m_visible = visible;
    m_grid->columnChanged(this);
}

void GridColumn::setWidth(int width)
{
    m_width = width;
    m_grid->columnChanged(this);
}

void GridColumn::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    m_grid->m_model->columnDataChanged(m_logicalIndex);
}

void GridColumn::setHeaderAlignment(Qt::Alignment alignment)
{
    m_headerAlignment = alignment;
    m_grid->m_model->headerChanged(m_logicalIndex);
}

int GridColumn::displayPosition() const { return m_grid->m_view->horizontalHeader()->visualIndex(m_logicalIndex); }

// A position outside the columns, or the one the column already has, is ignored.
void GridColumn::moveTo(int displayPosition)
{
    QHeaderView* header = m_grid->m_view->horizontalHeader();
    const int from = header->visualIndex(m_logicalIndex);
    if (from < 0 || displayPosition < 0 || displayPosition >= m_grid->columnCount() || from == displayPosition)
        return;
    // The flag tells the sectionMoved handler that the program makes this move, so
    // columnsChangedByUser is not emitted.
    m_grid->m_updatingHeader = true;
    header->moveSection(from, displayPosition);
    m_grid->m_updatingHeader = false;
}

// The first rule that applies wins: a constraint's caption, then nothing for an empty value in a
// column with constraints, then the formatter, then the form for the value's type. In a column
// without constraints the formatter receives empty values too and must cope with them.
QString GridColumn::displayText(const QVariant& value) const
{
    const bool yesNo = value.typeId() == QMetaType::Bool;
    if (const GridConstraint* named = constraintNaming(m_constraints, value))
        return named->caption;
    if (!m_constraints.isEmpty() && isEmptyValue(value))
        return QString();
    if (m_formatter)
        return m_formatter(value);
    if (isEmptyValue(value))
        return QString();
    if (yesNo)
        return mdlParashot::GetResString(value.toBool() ? 1942 : 1943);
    if (value.typeId() == QMetaType::QDateTime)
        return db::shortDateText(value.toDateTime().date());
    if (value.typeId() == QMetaType::QDate)
        return db::shortDateText(value.toDate());
    return value.toString();
}

// The order of beginPopulateInSteps made in steps: the sort columns' keys one column a step, then
// runs of rows each sorted at once, then merged two by two, pass after pass, as a merge sort does.
struct GridControl::SortSteps
{
    // One entry for each sort column, in the order of m_sortOrder, so keyedLess tries them in that
    // order.
    std::vector<SortKey> keys;
    qsizetype columnsKeyed = 0;
    // Each pass merges from order into merged and then swaps the two, so order is the input of the
    // next pass.
    std::vector<int> order, merged;
    size_t width = 0; // of the runs sorted; 0 while runs are still to be sorted
    size_t at = 0; // the first row of the next run or pair of runs
};

namespace {
// Rows of a run sorted in one piece: a few milliseconds.
constexpr size_t kSortRun = 32768;
} // namespace

// ---------------------------------------------------------------------------------------------
GridControl::GridControl(QWidget* parent)
    : QWidget(parent)
    , m_view(new QTableView(this))
    , m_model(new GridModel(this))
{
    m_records.setTextCompare(hebrewTextCompare);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new GridItemDelegate(m_view));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With word wrap on, the view would mark cells as wrapping and isPlain would turn them all
    // away.
    m_view->setWordWrap(false);
    makeRowHeader();
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* header = m_view->horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setSortIndicatorShown(false);
    connect(header, &QHeaderView::sectionMoved, this, [this] {
        if (!m_updatingHeader)
            emit columnsChangedByUser();
    });
    // The width is stored directly, since setWidth would resize the section again. Hiding a
    // section reports size 0, which is skipped so that the column gets its old width back when it
    // is shown.
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
        if (!m_updatingHeader && logical >= 0 && logical < columnCount() && newSize > 0)
            m_columns[logical]->m_width = newSize;
    });
    connect(header, &QHeaderView::sectionClicked, this, &GridControl::onHeaderClicked);
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit rowDoubleClicked(index.row());
    });
    // Connected after setModel, which gives the view a new selection model; connections to an
    // earlier one would be lost.
    connect(
        m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit selectionChanged(); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) { emit focusedRowChanged(current.isValid() ? current.row() : -1); });
    // Keys and focus arrive at the view but mouse events at its viewport, so eventFilter has to
    // watch both.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    setFocusProxy(m_view);
}

// Defined here because SortSteps must be a complete type where its owning pointer is destroyed.
GridControl::~GridControl() = default;

// The logical index is the number of columns before it and stays fixed. The grid owns the column,
// and the pointer returned stays valid as more are added, until removeAllColumns().
GridColumn* GridControl::addColumn(int itemIndex, const QString& caption, int width)
{
    const int logical = columnCount();
    m_columns.emplace_back(new GridColumn(this, logical, itemIndex, caption, width));
    m_model->columnsInserted(logical, logical);
    m_updatingHeader = true;
    m_view->horizontalHeader()->resizeSection(logical, width);
    m_updatingHeader = false;
    return m_columns.back().get();
}

void GridControl::widenColumnsToCaptions()
{
    const QHeaderView* header = m_view->horizontalHeader();
    // the heading's text keeps the style's margin, or the padding of the painted heading, on each side
    const int margins = 2 * std::max(header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header), 4) + 2;
    for (const auto& column : m_columns) {
        // A caption 50 pixels wide with a margin of 4 needs 50 + 2 * 4 + 2 = 60. Columns are
        // widened, never narrowed, and hidden ones are left alone.
        const int need = header->fontMetrics().horizontalAdvance(column->caption()) + margins;
        if (column->visible() && column->width() < need)
            column->setWidth(need);
    }
}

// Null for a position outside the columns, for which the header gives -1.
GridColumn* GridControl::columnAt(int displayPosition) const
{
    const int logical = m_view->horizontalHeader()->logicalIndex(displayPosition);
    return logical >= 0 && logical < columnCount() ? m_columns[logical].get() : nullptr;
}

GridColumn* GridControl::findColumn(int itemIndex) const
{
    for (const auto& column : m_columns)
        if (column->itemIndex() == itemIndex)
            return column.get();
    return nullptr;
}

QList<GridColumn*> GridControl::columnsInDisplayOrder() const
{
    QList<GridColumn*> result;
    for (int i = 0; i < columnCount(); ++i)
        result.append(columnAt(i));
    return result;
}

// Pointers that addColumn returned are dead after this. The sort order goes with the columns,
// since it holds their logical indexes.
void GridControl::removeAllColumns()
{
    // The view lets go of its indexes while the columns still exist; the second reset reports that
    // there are none.
    m_model->reset();
    m_columns.clear();
    m_sortOrder.clear();
    m_model->reset();
}

void GridControl::setRecords(const QStringList& fieldNames, std::vector<QVector<QVariant>> rows)
{
    m_fieldNames = fieldNames;
    m_records.clear();
    m_records.reserve(static_cast<int>(rows.size()));
    for (QVector<QVariant>& row : rows) {
        m_records.append(row);
        row = {}; // each row given back as soon as it is held
    }
    resetRecords();
}

// Drops everything tied to the numbers of the old records: a sort in steps, priorities, null rules
// and the row order. The sort columns remain, so the next populate() sorts the new records by
// them. Null rules and priorities must be set again after this.
void GridControl::resetRecords()
{
    m_sortSteps.reset();
    m_unshownFrom = -1;
    m_priorities.clear();
    m_nullPriorities.clear();
    std::vector<int>().swap(m_rowOrder); // its memory given back, not kept for the next rows
    m_model->reset();
}

std::vector<QVector<QVariant>> GridControl::readRecords(db::Recordset& rows, QStringList* fieldNames)
{
    const int fields = rows.fieldCount();
    if (fieldNames) {
        fieldNames->clear();
        for (int f = 0; f < fields; ++f)
            fieldNames->append(rows.fieldInfo(f).name);
    }
    std::vector<QVector<QVariant>> records;
    // A negative count reserves nothing, and the loop below reads up to Eof whatever the count
    // says.
    records.reserve(std::max(0, rows.RecordCount()));
    // Both ends at once mean an empty recordset. MoveFirst takes one that was partly read back to
    // its start, so that all its rows are included.
    if (!rows.Eof() || !rows.Bof()) {
        if (rows.RecordCount() > 0)
            rows.MoveFirst();
        while (!rows.Eof()) {
            QVector<QVariant> record(fields);
            for (int f = 0; f < fields; ++f)
                record[f] = rows.value(f);
            records.push_back(std::move(record));
            rows.MoveNext();
        }
    }
    return records;
}

void GridControl::setRecords(db::Recordset& rows)
{
    // Read straight into the grid's compact records, with no copy of every row beside them.
    const int fields = rows.fieldCount();
    m_fieldNames.clear();
    for (int f = 0; f < fields; ++f)
        m_fieldNames.append(rows.fieldInfo(f).name);
    m_records.clear();
    m_records.reserve(std::max(0, rows.RecordCount()));
    if (!rows.Eof() || !rows.Bof()) {
        if (rows.RecordCount() > 0)
            rows.MoveFirst();
        while (!rows.Eof()) {
            m_records.append(fields, [&rows](int f) { return rows.value(f); });
            rows.MoveNext();
        }
    }
    resetRecords();
}

void GridControl::appendRecords(std::vector<QVector<QVariant>> rows, bool show)
{
    if (rows.empty())
        return;
    // The reading is handed over as a function, so that undoing a failure, extending priorities
    // and showing the rows are done in one place for both kinds of append.
    appendRecordsWith(
        [&] {
            m_records.reserve(recordCount() + static_cast<int>(rows.size()));
            for (QVector<QVariant>& row : rows) {
                m_records.append(row);
                row = {}; // each row given back as soon as it is held
            }
        },
        show);
}

// Returns the number of rows read. An exception from the read passes through to the caller after
// the grid has dropped the rows added so far.
int GridControl::appendRecords(db::Database& database, const QString& sql, db::Params params, bool show)
{
    int added = 0;
    appendRecordsWith(
        [&] {
            added = static_cast<int>(
                database.readEachRow(sql, params, [this](const db::RowView& row) { m_records.append(row); }));
        },
        show);
    return added;
}

void GridControl::setRecords(db::Database& database, const QString& sql, db::Params params)
{
    // Read beside the records held, which a failed read leaves as they were.
    GridRecords records;
    // These records replace m_records as a whole, so they need the text comparison the constructor
    // gave the old ones.
    records.setTextCompare(hebrewTextCompare);
    QStringList names;
    database.readEachRow(
        sql, params, [&records](const db::RowView& row) { records.append(row); }, &names);
    m_fieldNames = names;
    m_records = std::move(records);
    resetRecords();
}

// Runs add, which may only append to m_records, and then brings the rest of the grid in line. With
// show false the new records wait for showAppendedRecords() or populate().
void GridControl::appendRecordsWith(const std::function<void()>& add, bool show)
{
    // The keys and order of a sort in steps were made for the old number of records and would be
    // too short.
    m_sortSteps.reset();
    // The number of records before the read is both the first new record and the mark to cut back
    // to when the read fails.
    const int first = recordCount();
    // Every record before them is shown, in record order, and no sort order waits for populate().
    const bool shownInRecordOrder = m_sortOrder.isEmpty() && rowCount() == (m_unshownFrom >= 0 ? m_unshownFrom : first);
    try {
        add();
    } catch (...) {
        m_records.truncate(first); // a failed read adds nothing
        throw;
    }
    // A column with priorities set one by one holds an entry for each record, so it must grow with
    // them. Empty columns need nothing, because sortPriority works theirs out from the null rule.
    for (int item = 0; item < static_cast<int>(m_priorities.size()); ++item) {
        std::vector<int>& column = m_priorities[item];
        if (column.empty())
            continue;
        column.reserve(size_t(recordCount()));
        for (int r = first; r < recordCount(); ++r)
            column.push_back(ruledPriority(r, item));
    }
    // When a sort is set, or earlier records are not on show, the new ones can't simply go at the
    // end and wait for populate().
    if (!shownInRecordOrder || recordCount() == first)
        return;
    // The mark stays at the first record not shown. With 100 rows shown, 20 records appended
    // unshown set it to 100, 30 more leave it there, and showing them later adds rows 100 to 149.
    if (m_unshownFrom < 0)
        m_unshownFrom = first;
    if (show)
        showAppendedRecords();
}

void GridControl::showAppendedRecords()
{
    const int from = m_unshownFrom;
    // Cleared before the tests, so that a mark that no longer fits the rows is dropped and not
    // tried again later.
    m_unshownFrom = -1;
    if (from < 0 || !m_sortOrder.isEmpty() || rowCount() != from || from >= recordCount())
        return;
    m_model->beginAppend(from, recordCount() - 1);
    m_rowOrder.reserve(size_t(recordCount()));
    for (int r = from; r < recordCount(); ++r)
        m_rowOrder.push_back(r);
    m_model->endAppend();
}

void GridControl::clearRecords()
{
    // Taken first, because the next line brings the count to 0.
    const bool large = recordCount() >= kWaitCursorRecords;
    setRecords(m_fieldNames, {});
    if (large) {
        // The row header keeps an entry a row it has shown, which emptying it does not give back:
        // a new one takes its place. What the rows held goes back to the system.
        makeRowHeader();
        rpt::releaseFreedMemory();
    }
}

void GridControl::makeRowHeader()
{
    // The row height of the header before it, or at first that of the view's font.
    const QHeaderView* before = m_view->verticalHeader();
    // Qt's built-in header is there at the first call, but its row height is not wanted, which is
    // what the flag is for. Later calls carry the height over.
    const int rowHeight = m_rowHeaderMade && before ? before->defaultSectionSize() : m_view->fontMetrics().height() + 6;
    auto* header = new QHeaderView(Qt::Vertical, m_view);
    // QTableView deletes its own previous header here, so the row height had to be read before
    // this.
    m_view->setVerticalHeader(header);
    header->hide();
    header->setDefaultSectionSize(rowHeight);
    m_rowHeaderMade = true;
}

QVariant GridControl::recordValue(int record, int itemIndex) const { return m_records.value(record, itemIndex); }

// Ignores case, and gives the first match if two fields share a name, or -1 if there is none.
int GridControl::fieldIndex(const QString& fieldName) const
{
    for (int i = 0; i < m_fieldNames.size(); ++i)
        if (m_fieldNames[i].compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Priorities set one by one come first, then the column's null rule, then 0. A record or item out
// of range also gives 0.
int GridControl::sortPriority(int record, int itemIndex) const
{
    if (record < 0 || record >= recordCount() || itemIndex < 0)
        return 0;
    if (itemIndex < static_cast<int>(m_priorities.size()) && !m_priorities[itemIndex].empty())
        return m_priorities[itemIndex][record];
    return ruledPriority(record, itemIndex);
}

int GridControl::ruledPriority(int record, int itemIndex) const
{
    const auto rule = m_nullPriorities.constFind(itemIndex);
    if (rule == m_nullPriorities.constEnd())
        return 0;
    // The rule holds the priority for nulls first and the one for values second. With { 1, 0 } an
    // ascending sort puts nulls last.
    return m_records.isNull(record, itemIndex) ? rule->first : rule->second;
}

void GridControl::setSortPriority(int record, int itemIndex, int priority)
{
    if (record < 0 || record >= recordCount() || itemIndex < 0)
        return;
    if (static_cast<int>(m_priorities.size()) <= itemIndex)
        m_priorities.resize(itemIndex + 1);
    std::vector<int>& column = m_priorities[itemIndex];
    // The first priority set in a column fills in all its records from the null rule. Without that
    // the others would fall to 0 as soon as the column stopped being empty.
    if (column.empty()) {
        column.resize(size_t(recordCount()));
        for (int r = 0; r < recordCount(); ++r)
            column[r] = ruledPriority(r, itemIndex);
    }
    column[record] = priority;
}

void GridControl::setNullSortPriorities(int itemIndex, int prioNull, int prioValue)
{
    if (itemIndex < 0)
        return;
    m_nullPriorities.insert(itemIndex, { prioNull, prioValue });
    // The new rule replaces priorities set one by one before it, so a caller that wants both must
    // set the rule first.
    if (itemIndex < static_cast<int>(m_priorities.size()))
        m_priorities[itemIndex].clear();
}

QList<GridColumn*> GridControl::sortOrder() const
{
    QList<GridColumn*> result;
    for (int logical : m_sortOrder)
        result.append(m_columns[logical].get());
    return result;
}

// Rows on show keep their order until the next populate().
void GridControl::clearSortOrder()
{
    m_sortSteps.reset();
    m_sortOrder.clear();
}

void GridControl::addSortColumn(GridColumn* column)
{
    // A column already in the order keeps its place, and one of another grid is refused, since its
    // logical index would point to the wrong column here.
    if (column && column->m_grid == this && !m_sortOrder.contains(column->m_logicalIndex)) {
        m_sortSteps.reset();
        m_sortOrder.append(column->m_logicalIndex);
    }
}

// The comparison used when a column can't be turned into keys. Columns are tried in sort order,
// and in each the priority decides before the value.
bool GridControl::lessRecord(int a, int b) const
{
    for (int logical : m_sortOrder) {
        const GridColumn* column = m_columns[logical].get();
        const int item = column->itemIndex();
        int cmp = sortPriority(a, item) - sortPriority(b, item);
        if (cmp == 0) {
            if (column->constraints().isEmpty()) {
                // When the compact form can't compare the two values, they are fetched as variants
                // and compared by type.
                if (!m_records.compareCompact(a, b, item, &cmp))
                    cmp = compareValues(recordValue(a, item), recordValue(b, item));
            } else {
                cmp = compareShown(
                    shownPlace(*column, recordValue(a, item)), shownPlace(*column, recordValue(b, item)));
            }
        }
        if (cmp != 0)
            return column->sortAscending() ? cmp < 0 : cmp > 0;
    }
    return false;
}

// Returns false when the column's values have no numeric keys; the callers then give up keys for
// the whole sort and compare records instead.
bool GridControl::makeSortKey(int logical, SortKey* key)
{
    const GridColumn* column = m_columns[logical].get();
    const int item = column->itemIndex();
    key->ascending = column->sortAscending();
    // The priorities stay empty when neither a rule nor single priorities exist, and keyedLess
    // then skips them.
    if (m_nullPriorities.contains(item) || (item < int(m_priorities.size()) && !m_priorities[item].empty())) {
        key->priorities.resize(size_t(recordCount()));
        for (int r = 0; r < recordCount(); ++r)
            key->priorities[size_t(r)] = sortPriority(r, item);
    }
    if (!column->constraints().isEmpty()) {
        captionKeys(column, &key->values);
        return true;
    }
    m_records.prepareCompare(item);
    return m_records.orderKeys(item, &key->values);
}

// Must order records as lessRecord does, since either may be used for the same grid.
bool GridControl::keyedLess(const std::vector<SortKey>& keys, int a, int b)
{
    for (const SortKey& key : keys) {
        // The values must be known to differ before this form is used. For 5 against 3 descending,
        // false == (5 < 3) gives true, so 5 comes first. Equal values would also give true, in
        // both directions, and a sort needs a strict order.
        if (!key.priorities.empty() && key.priorities[size_t(a)] != key.priorities[size_t(b)])
            return key.ascending == (key.priorities[size_t(a)] < key.priorities[size_t(b)]);
        const std::int64_t x = key.values[size_t(a)], y = key.values[size_t(b)];
        if (x != y)
            return key.ascending == (x < y);
    }
    return false;
}

bool GridControl::sortRowsByKeys()
{
    // Each sort column as one or two numbers a record, made once: its priorities where it has
    // any, and a key that orders its values (for a column of captions, the rank of each caption
    // among the captions shown, each caption compared once), so that the sort compares numbers.
    std::vector<SortKey> keys(size_t(m_sortOrder.size()));
    for (qsizetype i = 0; i < m_sortOrder.size(); ++i)
        if (!makeSortKey(m_sortOrder[i], &keys[size_t(i)]))
            return false;
    // The rows come in by record number, and a stable sort leaves records with equal keys that
    // way.
    std::stable_sort(m_rowOrder.begin(), m_rowOrder.end(), [&keys](int a, int b) { return keyedLess(keys, a, b); });
    return true;
}

// Compares captions once for each different stored value and not for each record, then gives a
// record the rank of its value's caption.
void GridControl::captionKeys(const GridColumn* column, std::vector<std::int64_t>* keys) const
{
    std::vector<std::uint32_t> classes;
    std::vector<int> representatives;
    // classes gives each record the number of its value's class, and representatives names one
    // record for each class.
    m_records.valueClasses(column->itemIndex(), &classes, &representatives);
    std::vector<ShownPlace> places;
    places.reserve(representatives.size());
    for (const int record : representatives)
        places.push_back(shownPlace(*column, recordValue(record, column->itemIndex())));
    // Holds class numbers, which the sort below puts in the order of what the classes show.
    std::vector<std::uint32_t> order(representatives.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = std::uint32_t(i);
    std::stable_sort(order.begin(), order.end(),
        [&](std::uint32_t a, std::uint32_t b) { return compareShown(places[a], places[b]) < 0; });
    // Values shown alike share a rank.
    std::vector<std::int64_t> rank(order.size());
    // Classes that show "", "A", "A" and "B" in sorted order get the ranks 0, 1, 1 and 2. The
    // equal ranks let the next sort column decide between the two that show "A".
    std::int64_t next = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && compareShown(places[order[i - 1]], places[order[i]]) != 0)
            ++next;
        rank[order[i]] = next;
    }
    keys->resize(classes.size());
    for (size_t r = 0; r < classes.size(); ++r)
        (*keys)[r] = rank[classes[r]];
}

// The rows on show stay as they are until the last step puts the new order in place. Setting or
// appending records, or changing the sort order, drops the work.
void GridControl::beginPopulateInSteps()
{
    // With no sort order there is no order to make.
    if (m_sortOrder.isEmpty())
        m_sortSteps.reset();
    else
        m_sortSteps = std::make_unique<SortSteps>();
}

// Does pieces of the sort until about budgetMs have passed, and returns true when nothing is left
// to do. The time is checked between pieces, so at least one is done in each call and a long one
// can run over the budget.
bool GridControl::populateStep(int budgetMs)
{
    // Also true when a change to the grid dropped the sort; it must then be begun again.
    if (!m_sortSteps)
        return true;
    SortSteps& steps = *m_sortSteps;
    const size_t records = size_t(recordCount());
    QElapsedTimer time;
    time.start();
    do {
        if (steps.columnsKeyed < m_sortOrder.size()) {
            steps.keys.emplace_back();
            if (!makeSortKey(m_sortOrder[steps.columnsKeyed], &steps.keys.back())) {
                // Values with no keys: ordered at once by comparing them.
                m_sortSteps.reset();
                populateKeepingFocus();
                return true;
            }
            ++steps.columnsKeyed;
            if (steps.columnsKeyed == m_sortOrder.size()) {
                // All keys are made, so the order can start out as record order, which is what
                // equal records fall back to.
                steps.order.resize(records);
                for (size_t i = 0; i < records; ++i)
                    steps.order[i] = int(i);
            }
            // In a do loop this goes on to the time check below, so the budget is looked at after
            // each piece.
            continue;
        }
        const auto less = [&steps](int a, int b) { return keyedLess(steps.keys, a, b); };
        if (steps.width == 0) {
            // 70000 records make runs starting at 0, 32768 and 65536, the last one 4464 records
            // long.
            const size_t end = std::min(steps.at + kSortRun, records);
            std::stable_sort(steps.order.begin() + qsizetype(steps.at), steps.order.begin() + qsizetype(end), less);
            steps.at = end;
            if (end == records) {
                // A width other than 0 moves the work on to merging. With no records this is
                // reached at once, and the next piece shows the empty order.
                steps.width = kSortRun;
                steps.at = 0;
                steps.merged.resize(records);
            }
            continue;
        }
        // One run now covers all records. 70000 of them take two passes, with widths 32768 and
        // 65536, before the width reaches 131072.
        if (steps.width >= records) {
            // The order is made: shown with the focused record and the top row kept.
            const int focused = recordOfRow(focusedRow());
            const int top = topRow();
            m_unshownFrom = -1;
            m_rowOrder = std::move(steps.order);
            // This destroys what steps refers to, so nothing below may use it; the order was moved
            // out one line earlier.
            m_sortSteps.reset();
            m_model->reset();
            showSortIndicator();
            for (int row = 0; focused >= 0 && row < rowCount(); ++row)
                if (recordOfRow(row) == focused) {
                    setFocusedRow(row);
                    break;
                }
            // Comes last because setFocusedRow scrolls to its row, which would undo this.
            setTopRow(top);
            return true;
        }
        // The next pair of runs merged, earlier rows first among equals as a stable sort keeps them.
        const size_t low = steps.at, middle = std::min(low + steps.width, records),
                     high = std::min(low + 2 * steps.width, records);
        // A run without a partner is copied as it is: at width 32768 in 70000 records, low 65536
        // gives 70000 for both middle and high, so the second range is empty.
        std::merge(steps.order.begin() + qsizetype(low), steps.order.begin() + qsizetype(middle),
            steps.order.begin() + qsizetype(middle), steps.order.begin() + qsizetype(high),
            steps.merged.begin() + qsizetype(low), less);
        steps.at = high;
        if (high == records) {
            // The merged rows become the input of the next pass, and the old input is overwritten
            // by it.
            steps.order.swap(steps.merged);
            steps.width *= 2;
            steps.at = 0;
        }
    } while (time.elapsed() < budgetMs);
    return false;
}

// Makes the whole order in one go and shows it. The reset at the end clears selection and focus;
// populateKeepingFocus() brings the focused record and the top row back.
void GridControl::populate()
{
    m_sortSteps.reset();
    m_unshownFrom = -1;
    // Starting from record order each time makes the result depend on the sort columns alone, not
    // on how the rows were sorted before.
    m_rowOrder.resize(size_t(recordCount()));
    for (size_t i = 0; i < m_rowOrder.size(); ++i)
        m_rowOrder[i] = static_cast<int>(i);
    if (!m_sortOrder.isEmpty()) {
        // A list of hundreds of thousands of rows takes a moment to sort.
        const bool longSort = recordCount() >= kWaitCursorRecords;
        if (longSort)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        if (!sortRowsByKeys()) {
            // Only columns without constraints go through compareCompact in lessRecord, so only
            // those are prepared.
            for (int logical : m_sortOrder)
                if (m_columns[logical]->constraints().isEmpty())
                    m_records.prepareCompare(m_columns[logical]->itemIndex());
            std::stable_sort(m_rowOrder.begin(), m_rowOrder.end(), [this](int a, int b) { return lessRecord(a, b); });
        }
        // Qt stacks override cursors, so each one set needs exactly one restore.
        if (longSort)
            QApplication::restoreOverrideCursor();
    }
    m_model->reset();
    showSortIndicator();
}

void GridControl::showSortIndicator()
{
    QHeaderView* header = m_view->horizontalHeader();
    if (!m_sortOrder.isEmpty()) {
        // The header has a single arrow, so it marks the first sort column even when there are
        // several.
        const GridColumn* first = m_columns[m_sortOrder.first()].get();
        header->setSortIndicator(
            first->m_logicalIndex, first->sortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
        header->setSortIndicatorShown(true);
    } else {
        header->setSortIndicatorShown(false);
    }
}

void GridControl::populateKeepingFocus()
{
    // Remembered as a record, because its row number changes with the sort. The top row below is
    // kept as a position on purpose of the screen and not of a record.
    const int focused = recordOfRow(focusedRow());
    const int top = topRow();
    populate();
    for (int row = 0; focused >= 0 && row < rowCount(); ++row)
        if (recordOfRow(row) == focused) {
            setFocusedRow(row);
            break;
        }
    setTopRow(top);
}

int GridControl::recordOfRow(int row) const { return row >= 0 && row < rowCount() ? m_rowOrder[row] : -1; }

// Gives -1 for a record that is not on show, such as one appended but still waiting.
int GridControl::rowOfRecord(int record) const
{
    if (record < 0)
        return -1;
    // In an unsorted grid row and record number are the same, which saves the search through all
    // rows.
    if (record < rowCount() && m_rowOrder[size_t(record)] == record)
        return record; // shown in record order
    const auto it = std::find(m_rowOrder.begin(), m_rowOrder.end(), record);
    return it == m_rowOrder.end() ? -1 : static_cast<int>(it - m_rowOrder.begin());
}

// An item that no column shows is given as its plain stored value.
QString GridControl::rowText(int row, int itemIndex) const
{
    const GridColumn* column = findColumn(itemIndex);
    const QVariant value = rowValue(row, itemIndex);
    return column ? column->displayText(value) : value.toString();
}

int GridControl::focusedRow() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void GridControl::setFocusedRow(int row)
{
    if (rowCount() == 0)
        return;
    // A row beyond the end lands on the last one: 50 in a grid of 10 rows becomes 9.
    row = std::clamp(row, 0, rowCount() - 1);
    int column = 0;
    // The current cell goes in the first visible column on screen, which may differ from logical
    // column 0 after a move or a hiding.
    for (GridColumn* c : columnsInDisplayOrder())
        if (c->visible()) {
            column = c->m_logicalIndex;
            break;
        }
    const QModelIndex index = m_model->index(row, column);
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

QList<int> GridControl::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows())
        rows.append(index.row());
    // Qt returns the rows by selection ranges, in the order they were picked, so they are sorted
    // here.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Changes the selection but not the current cell, unlike setFocusedRow.
void GridControl::selectRow(int row, bool add)
{
    if (row < 0 || row >= rowCount())
        return;
    const auto flags
        = (add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) | QItemSelectionModel::Rows;
    m_view->selectionModel()->select(m_model->index(row, 0), flags);
}

void GridControl::selectAll() { m_view->selectAll(); }

int GridControl::topRow() const
{
    // rowAt gives -1 when no row lies at the top edge, as in an empty grid.
    const int row = m_view->rowAt(0);
    return row < 0 ? 0 : row;
}

void GridControl::setTopRow(int row)
{
    if (row >= 0 && row < rowCount())
        m_view->scrollTo(m_model->index(row, 0), QAbstractItemView::PositionAtTop);
}

QString GridControl::layoutText() const
{
    QJsonArray columns;
    // Columns are named by item index, so a saved layout still fits if the program later adds its
    // columns in another order.
    for (const auto& column : m_columns) {
        QJsonObject c;
        c.insert("item", column->itemIndex());
        c.insert("pos", column->displayPosition());
        c.insert("visible", column->visible());
        c.insert("width", column->width());
        columns.append(c);
    }
    QJsonArray sort;
    // The order of the entries is the order of the sort columns, and loadLayout adds them back in
    // the same sequence.
    for (int logical : m_sortOrder) {
        QJsonObject s;
        s.insert("item", m_columns[logical]->itemIndex());
        s.insert("asc", m_columns[logical]->sortAscending());
        sort.append(s);
    }
    QJsonObject root;
    root.insert("columns", columns);
    root.insert("sort", sort);
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

// Returns false, with nothing changed, for text that is not a JSON object. The rows are not sorted
// here; the caller has to populate the grid to see the loaded sort order.
bool GridControl::loadLayout(const QString& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return false;
    const QJsonObject root = doc.object();
    QList<QPair<int, GridColumn*>> placed;
    for (const QJsonValue& v : root.value("columns").toArray()) {
        const QJsonObject c = v.toObject();
        GridColumn* column = findColumn(c.value("item").toInt(-1));
        // Items the grid has no column for are passed over. A missing "visible" counts as true,
        // and a missing width keeps the present one.
        if (!column)
            continue;
        column->setVisible(c.value("visible").toBool(true));
        column->setWidth(c.value("width").toInt(column->width()));
        placed.append({ c.value("pos").toInt(), column });
    }
    // Placing from the left means later moves don't disturb columns already placed. To get C, A, B
    // from A, B, C, moving C to 0 is enough, and A and B are then in place.
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [pos, column] : placed)
        column->moveTo(pos);
    const QJsonArray sort = root.value("sort").toArray();
    // A layout without a sort part therefore leaves the grid unsorted.
    clearSortOrder();
    for (const QJsonValue& v : sort) {
        const QJsonObject s = v.toObject();
        if (GridColumn* column = findColumn(s.value("item").toInt(-1))) {
            column->setSortAscending(s.value("asc").toBool(true));
            addSortColumn(column);
        }
    }
    return true;
}

void GridControl::applyPaintSettings()
{
    // Starts from the present palette, so a colour that is not valid leaves what was there before.
    QPalette pal = m_view->palette();
    if (m_paint.selectionBackColor.isValid())
        pal.setColor(QPalette::Highlight, m_paint.selectionBackColor);
    if (m_paint.selectionTextColor.isValid())
        pal.setColor(QPalette::HighlightedText, m_paint.selectionTextColor);
    if (m_paint.textColor.isValid())
        pal.setColor(QPalette::Text, m_paint.textColor);
    if (m_paint.alternateColor.isValid()) {
        pal.setColor(QPalette::AlternateBase, m_paint.alternateColor);
        m_view->setAlternatingRowColors(true);
    }
    m_view->setPalette(pal);
    m_view->setShowGrid(m_paint.horizontalGrid || m_paint.verticalGrid);
    QString sheet;
    if (m_paint.gridLineColor.isValid())
        sheet += QStringLiteral("QTableView { gridline-color: %1; }").arg(m_paint.gridLineColor.name());
    // Either colour starts the heading rule. Both borders take the grid line colour, or the grey
    // when none is set.
    if (m_paint.headerBackColor.isValid() || m_paint.headerTextColor.isValid()) {
        sheet += QStringLiteral("QHeaderView::section { padding: 2px 4px; border: 0px; border-right: 1px solid %1; "
                                "border-bottom: 1px solid %1;")
                     .arg(m_paint.gridLineColor.isValid() ? m_paint.gridLineColor.name() : QStringLiteral("#a0a0a0"));
        if (m_paint.headerBackColor.isValid())
            sheet += QStringLiteral(" background-color: %1;").arg(m_paint.headerBackColor.name());
        if (m_paint.headerTextColor.isValid())
            sheet += QStringLiteral(" color: %1;").arg(m_paint.headerTextColor.name());
        sheet += QStringLiteral(" }");
    }
    // Replaces the view's whole sheet, so an empty one removes what an earlier call set.
    m_view->setStyleSheet(sheet);
}

QFont GridControl::headFont() const { return m_view->horizontalHeader()->font(); }

void GridControl::setHeadFont(const QFont& font) { m_view->horizontalHeader()->setFont(font); }

void GridControl::columnChanged(GridColumn* column)
{
    QHeaderView* header = m_view->horizontalHeader();
    // Hiding and resizing make the header report new sizes, which must not be written back as if
    // the user had dragged a border.
    m_updatingHeader = true;
    header->setSectionHidden(column->m_logicalIndex, !column->visible());
    // A width of 0 or less leaves the section at the size it has.
    if (column->visible() && column->width() > 0)
        header->resizeSection(column->m_logicalIndex, column->width());
    m_updatingHeader = false;
}

void GridControl::onHeaderClicked(int logicalIndex)
{
    if (logicalIndex < 0 || logicalIndex >= columnCount())
        return;
    GridColumn* column = m_columns[logicalIndex].get();
    // A click on the column that already sorts first turns its direction round; another column
    // starts ascending.
    if (!m_sortOrder.isEmpty() && m_sortOrder.first() == logicalIndex)
        column->setSortAscending(!column->sortAscending());
    else
        column->setSortAscending(true);
    // Read before populate(), whose reset clears the current cell.
    const int focusedRecord = recordOfRow(focusedRow());
    // The clicked column replaces the whole order, including further columns set by addSortColumn
    // or a layout.
    m_sortOrder = { logicalIndex };
    populate();
    if (focusedRecord >= 0) {
        const auto it = std::find(m_rowOrder.begin(), m_rowOrder.end(), focusedRecord);
        if (it != m_rowOrder.end())
            setFocusedRow(static_cast<int>(it - m_rowOrder.begin()));
    }
    emit sortOrderChangedByUser();
}

bool GridControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_keyHandler && m_keyHandler(key->key(), key->modifiers())) {
            key->accept();
            // Returning true keeps the key from the view, so a key the handler takes does not also
            // move the selection or start a search.
            return true;
        }
    } else if (watched == m_view && event->type() == QEvent::FocusIn) {
        emit focusReceived();
    } else if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The position is in the viewport's coordinates, which leave out the heading.
        emit mouseUp(mouse->button(), mouse->position().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}
