#include "reportengine.h"

#include "reportmeasuring.h"
#include "reportreading.h"

#include "platform/win/textdirection.h"

#include <QGuiApplication>
#include <QHash>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <deque>
#include <limits>
#include <map>
#include <memory>

// Laying a report's rows out on pages: sections placed one below the other, growing with their
// texts, pages begun and ended with their furniture.
namespace rpt {

using namespace detail;

namespace {

class Layouter
{
public:
    Layouter(ReportDesign& design, ReportContext& ctx, LaidOutReport& out)
        : m_design(design)
        , m_ctx(ctx)
        , m_out(out)
    {
    }

    bool prepare(QString* error)
    {
        const FormulaField* direction = m_design.formula(QStringLiteral("bIsRtl"));
        m_rightToLeft = direction && direction->Text.trimmed().compare(u"True", Qt::CaseInsensitive) == 0;
        // Compile every shown object's expression and every conditional suppression up front, so
        // a broken formula is reported once instead of printing wrongly.
        for (const auto& area : m_design.areas())
            for (const auto& section : area->sections()) {
                if (!compileCondition(section->suppressFormula, error))
                    return false;
                for (const auto& obj : section->objects()) {
                    if (!compileCondition(obj->suppressFormula, error))
                        return false;
                    if (obj->kind() == ObjectKind::Field && !compileExpr(obj->text, error, obj->name()))
                        return false;
                }
            }
        return true;
    }

    // Starts the first page with the report header; the rows follow through layoutRows.
    void begin()
    {
        m_pageFooterHeight = 0;
        for (const auto& area : m_design.areas())
            if (area->kind() == AreaKind::PageFooter)
                for (const auto& s : area->sections())
                    if (!s->Suppress)
                        m_pageFooterHeight += s->Height;
        startPage(0);
        placeArea(AreaKind::ReportHeader, 0);
        m_firstPageStarted = true;
        m_row = 0;
    }

    // Lays out at most count more rows; at the last row the report's end follows. True when the
    // whole report is laid out.
    bool layoutRows(int count)
    {
        const int rows = m_ctx.rowCount();
        const Area* details = m_design.area(AreaKind::Details);
        const int groups = int(m_design.groups().size());
        for (; m_row < rows && count > 0; ++m_row, --count) {
            const int row = m_row;
            int changedLevel = groups;
            for (int level = 0; level < groups; ++level)
                if (row == 0 || m_ctx.m_groupStart[level][row] == row) {
                    changedLevel = level;
                    break;
                }
            if (row > 0)
                for (int level = groups - 1; level >= changedLevel; --level)
                    placeGroupArea(AreaKind::GroupFooter, level, row - 1);
            for (int level = changedLevel; level < groups; ++level)
                placeGroupArea(AreaKind::GroupHeader, level, row);
            if (details)
                placeDetails(*details, row);
        }
        if (m_row < rows)
            return false;
        if (!m_finished) {
            finishColumns();
            if (rows > 0)
                for (int level = groups - 1; level >= 0; --level)
                    placeGroupArea(AreaKind::GroupFooter, level, rows - 1);
            placeArea(AreaKind::ReportFooter, rows - 1);
            endPage(qMax(0, rows - 1));
            resolveDeferred();
            m_finished = true;
        }
        return true;
    }

    void run()
    {
        begin();
        layoutRows(m_ctx.rowCount());
    }

    bool finished() const { return m_finished; }

private:
    struct Deferred
    {
        int page;
        size_t item;
        const ReportObject* obj;
        int row;
    };

    // An object of a section as a row shows it: its drawn item, and whether its text waits for
    // the count of pages.
    struct Cell
    {
        const ReportObject* object;
        DrawItem item;
        bool deferred = false;
    };

    struct SectionRow
    {
        std::vector<Cell> cells;
        int growth = 0;
        int page = 0; // the page its texts were evaluated on
    };

    bool compileCondition(const QString& text, QString* error)
    {
        if (text.trimmed().isEmpty())
            return true;
        return compileExpr(text, error, QString());
    }

    bool compileExpr(const QString& text, QString* error, const QString& objectName)
    {
        if (m_exprs.count(text))
            return true;
        QString err;
        auto f = m_ctx.compile(text, CrystalSyntax, &err);
        if (!f) {
            *error = objectName.isEmpty() ? err : QStringLiteral("%1: %2").arg(objectName, err);
            return false;
        }
        m_exprs[text] = { f, m_ctx.reads(f.get(), text, &Formula::usesTotalPageCount),
            m_ctx.reads(f.get(), text, &Formula::usesPageNumber) };
        return true;
    }

    bool condition(const QString& text, int row)
    {
        if (text.trimmed().isEmpty())
            return false;
        auto it = m_exprs.find(text);
        return it != m_exprs.end() && it->second.formula->evaluate(m_ctx, row).truthy();
    }

    bool sectionShown(Section& s, int row) { return !s.Suppress && !condition(s.suppressFormula, row); }

    void startPage(int row)
    {
        // A page holds about as many items as the one before it.
        const size_t expected = m_out.pages.empty() ? 0 : m_out.pages.back().items.size();
        m_out.pages.emplace_back();
        m_out.pages.back().items.reserve(expected);
        m_ctx.m_page = int(m_out.pages.size());
        m_y = m_design.topMargin;
        m_bodyTop = m_y;
        m_bottom = m_design.pageHeight() - m_design.bottomMargin - m_pageFooterHeight;
        m_inPageHeader = true;
        if (m_firstPageStarted || m_out.pages.size() > 1)
            placeArea(AreaKind::PageHeader, row);
        else
            m_pageHeaderPending = true;
        m_inPageHeader = false;
    }

    void endPage(int row)
    {
        int y = m_design.pageHeight() - m_design.bottomMargin - m_pageFooterHeight;
        for (const auto& area : m_design.areas())
            if (area->kind() == AreaKind::PageFooter)
                for (const auto& s : area->sections())
                    if (sectionShown(*s, row)) {
                        SectionRow shown = evaluateSection(*s, row, false);
                        drawSection(*s, row, shown, 0, y);
                        y += s->Height;
                    }
        // A page that held more items than the one before it has grown its list to twice the
        // room: a report of thousands of pages keeps each list as long as its items.
        m_out.pages.back().items.shrink_to_fit();
    }

    void newPage(int row)
    {
        endPage(m_lastRow < 0 ? row : m_lastRow);
        startPage(row);
    }

    void placeArea(AreaKind kind, int row)
    {
        for (const auto& area : m_design.areas())
            if (area->kind() == kind)
                for (const auto& s : area->sections())
                    placeSection(*s, row);
        if (kind == AreaKind::ReportHeader && m_pageHeaderPending) {
            m_pageHeaderPending = false;
            placeArea(AreaKind::PageHeader, row);
        }
    }

    void placeGroupArea(AreaKind kind, int level, int row)
    {
        finishColumns();
        for (const auto& area : m_design.areas())
            if (area->kind() == kind && area->groupLevel == level)
                for (const auto& s : area->sections())
                    placeSection(*s, row);
    }

    void placeSection(Section& s, int row)
    {
        if (s.onFormat)
            s.onFormat(m_design, s);
        if (!sectionShown(s, row))
            return;
        const bool furniture = s.area() && s.area()->kind() == AreaKind::PageHeader;
        if (m_breakPending && !furniture) {
            m_breakPending = false;
            newPage(row);
        }
        SectionRow shown = evaluateSection(s, row, true);
        if (!furniture && m_y + s.Height + shown.growth > m_bottom && m_y > m_bodyTop)
            newPage(row);
        drawSection(s, row, shown, 0, m_y);
        m_y += s.Height + shown.growth;
        if (!furniture)
            m_lastRow = row;
        if (s.newPageAfter)
            m_breakPending = true;
    }

    void placeDetails(const Area& details, int row)
    {
        const int columns = qMax(1, details.columnCount);
        int cellHeight = 0;
        std::vector<Section*> shown;
        std::vector<SectionRow> evaluated;
        for (const auto& s : details.sections()) {
            if (s->onFormat)
                s->onFormat(m_design, *s);
            if (sectionShown(*s, row)) {
                shown.push_back(s.get());
                evaluated.push_back(evaluateSection(*s, row, columns == 1));
                cellHeight += s->Height + evaluated.back().growth;
            }
        }
        if (shown.empty())
            return;
        if (m_column == 0) {
            if (m_breakPending) {
                m_breakPending = false;
                newPage(row);
            }
            if (m_y + cellHeight > m_bottom && m_y > m_bodyTop)
                newPage(row);
            m_rowTop = m_y;
            m_rowHeight = 0;
        }
        int y = m_rowTop;
        const int slot = details.columnsFromRight ? columns - 1 - m_column : m_column;
        const int x = columns > 1 ? slot * details.columnWidth : 0;
        for (size_t i = 0; i < shown.size(); ++i) {
            drawSection(*shown[i], row, evaluated[i], x, y);
            y += shown[i]->Height + evaluated[i].growth;
            if (shown[i]->newPageAfter)
                m_breakPending = true;
        }
        m_lastRow = row;
        m_rowHeight = qMax(m_rowHeight, cellHeight);
        if (columns > 1) {
            m_column = (m_column + 1) % columns;
            m_y = m_rowTop + (m_column == 0 ? m_rowHeight : 0);
            m_columnsOpen = m_column != 0;
        } else {
            m_y = m_rowTop + cellHeight;
        }
    }

    void finishColumns()
    {
        if (m_columnsOpen) {
            m_y = m_rowTop + m_rowHeight;
            m_column = 0;
            m_columnsOpen = false;
        }
    }

    // A section's objects as one row shows them, placed from the section's top-left corner: the
    // text of each field evaluated, fitted to its box and laid out once, here, for its section's
    // height and for printing. With measureGrowth, also how much taller than designed the section
    // must be for the texts of its growing fields to print whole on as many lines as they need.
    SectionRow evaluateSection(const Section& s, int row, bool measureGrowth)
    {
        SectionRow shown;
        shown.page = m_ctx.m_page;
        // Texts are measured with the fonts of a graphical application; a layout without one (a
        // test of the rows alone) keeps the designed heights.
        const bool measure = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        for (const auto& objPtr : s.objects()) {
            const ReportObject& o = *objPtr;
            if (o.Suppress || condition(o.suppressFormula, row))
                continue;
            Cell cell { &o, DrawItem(), false };
            DrawItem& item = cell.item;
            item.object = o.name();
            item.rect = QRect(o.Left, o.Top, o.Width, o.Height);
            item.font = o.Font;
            item.color = o.TextColor;
            item.back = o.BackColor;
            item.lineThickness = o.LineThickness;
            switch (o.kind()) {
            case ObjectKind::Line:
                item.type = DrawItem::Line;
                item.color = o.LineColor;
                break;
            case ObjectKind::Box:
                item.type = DrawItem::Box;
                item.color = o.LineColor;
                item.back = o.FillColor;
                break;
            case ObjectKind::Picture:
                if (o.picture.isNull())
                    continue;
                item.type = DrawItem::Picture;
                item.image = o.picture;
                break;
            case ObjectKind::Text:
                item.type = DrawItem::Text;
                item.text = normaliseBreaks(o.text);
                break;
            case ObjectKind::Field: {
                item.type = DrawItem::Text;
                auto it = m_exprs.find(o.text);
                if (it == m_exprs.end())
                    continue;
                if (it->second.deferred)
                    cell.deferred = true;
                else
                    item.text = normaliseBreaks(it->second.formula->evaluate(m_ctx, row).toText());
                break;
            }
            default:
                continue;
            }
            const QString value = item.text;
            if (item.type == DrawItem::Text)
                resolveAlignment(item, o.HorAlignment);
            if (measure && o.kind() == ObjectKind::Field && !cell.deferred) {
                const MeasuredValue& measured = measuredValue(value, item, o);
                item.font.size = measured.size;
                item.shape = measured.shape;
                // The rows that show the same value share its text.
                if (measured.shown == item.text)
                    item.text = measured.shown;
                if (o.canGrow && measureGrowth && !item.text.isEmpty()) {
                    const int height = item.shape ? item.shape->height : wrappedHeight(item.text, item.font, o.Width);
                    shown.growth = qMax(shown.growth, height - o.Height);
                }
            }
            shown.cells.push_back(std::move(cell));
        }
        return shown;
    }

    // A field's value as measured in its box: the size it is printed in and, for a text that the
    // painter lays out as it stands, its lines and glyphs.
    struct MeasuredValue
    {
        double size = -1; // of the box's font, fitted to the box; below 0 while not yet measured
        std::shared_ptr<const TextShape> shape;
        QString shown; // the text as the item shows it
    };

    // The values measured in boxes of one font and width.
    struct MeasuredBox
    {
        FontSpec font;
        int width = 0;
        bool wholeLine = false;
        QHash<QString, MeasuredValue> values;
    };

    // The value fitted to the object's box and laid out there once. A report shows the same values
    // row after row (a family's name, a city, a column's title on every page): a value already
    // measured in the same font and width is not measured again, and its rows share its shape. The
    // direction and the text as shown (item) follow from the value alone in one report.
    const MeasuredValue& measuredValue(const QString& value, const DrawItem& item, const ReportObject& o)
    {
        const bool wholeLine = !o.canGrow && holdsOneLine(o);
        MeasuredBox& box = measuredBox(o.Font, o.Width, wholeLine);
        if (box.values.size() >= kMeasuredValuesKept)
            box.values.clear();
        MeasuredValue& measured = box.values[value];
        if (measured.size >= 0)
            return measured;
        // A text that the painter lays out as it stands is kept with its lines and glyphs, laid out
        // by the fit when it tried the text in its box.
        const bool shaped = !item.text.isEmpty() && plainText(item.text) && !o.Font.underline;
        const FontSpec font
            = fittedFont(value, o.Font, o.Width, wholeLine, shaped && !item.rtl ? &measured.shape : nullptr);
        measured.size = font.size;
        if (shaped && !measured.shape)
            measured.shape = shapeForPrint(item.text, font, o.Width, item.rtl);
        measured.shown = item.text;
        return measured;
    }

    MeasuredBox& measuredBox(const FontSpec& font, int width, bool wholeLine)
    {
        for (MeasuredBox& box : m_measured)
            if (box.width == width && box.wholeLine == wholeLine && box.font.size == font.size
                && box.font.bold == font.bold && box.font.italic == font.italic && box.font.underline == font.underline
                && box.font.name == font.name)
                return box;
        return m_measured.emplace_back(MeasuredBox { font, width, wholeLine, {} });
    }

    // Whether a text or a condition of the section's objects reads the page's number.
    bool readsPageNumber(const Section& s) const
    {
        const auto pageNumbered = [this](const QString& text) {
            auto it = m_exprs.find(text);
            return it != m_exprs.end() && it->second.pageNumbered;
        };
        return std::any_of(s.objects().begin(), s.objects().end(), [&](const auto& o) {
            return (o->kind() == ObjectKind::Field && pageNumbered(o->text)) || pageNumbered(o->suppressFormula);
        });
    }

    // Draws a section's objects as the row shows them from top. A section grown by growth twips
    // gives its growing fields, and the boxes and vertical lines that reach down to them, that much
    // more height, and moves what lies below its growing fields down by as much. What was
    // evaluated before a new page began and reads the page's number is evaluated again.
    void drawSection(const Section& s, int row, SectionRow& shown, int dx, int top)
    {
        if (shown.page != m_ctx.m_page && readsPageNumber(s)) {
            const int growth = shown.growth;
            shown = evaluateSection(s, row, false);
            shown.growth = growth;
        }
        const int growth = shown.growth;
        int growingBottom = s.Height;
        if (growth > 0)
            for (const auto& o : s.objects())
                if (o->canGrow)
                    growingBottom = qMin(growingBottom, o->Top + o->Height);
        if (m_inPageHeader || (s.area() && s.area()->kind() == AreaKind::PageHeader))
            m_bodyTop = top + s.Height + growth;
        LaidOutPage& page = m_out.pages.back();
        for (Cell& cell : shown.cells) {
            const ReportObject& o = *cell.object;
            DrawItem& item = cell.item;
            item.rect.translate(m_design.leftMargin + dx, top);
            if (growth > 0) {
                const bool frame = o.kind() == ObjectKind::Box || (o.kind() == ObjectKind::Line && o.Width == 0);
                if (o.canGrow || (frame && o.Top < growingBottom && o.Top + o.Height >= growingBottom))
                    item.rect.setHeight(o.Height + growth);
                else if (o.Top >= growingBottom)
                    item.rect.translate(0, growth);
            }
            if (cell.deferred)
                m_deferred.push_back({ int(m_out.pages.size()) - 1, page.items.size(), &o, row });
            page.items.push_back(std::move(item));
        }
    }

    // A text whose object leaves the alignment open takes the side of its own direction, numbers
    // the right; in a report that reads right to left (its formula bIsRtl is True) every such text
    // takes the right, as the column titles do, so that a Latin name or address stays under its
    // own title instead of drifting to the neighbouring column.
    void resolveAlignment(DrawItem& item, int align) const
    {
        // In a report that reads right to left, a line with any Hebrew word reads from the right
        // even when it starts with a Latin name ("Sara daughter of Yaakov").
        item.rtl = isRtlText(item.text) || (m_rightToLeft && hasRtlLetter(item.text));
        // A date or Latin name inside a right-to-left text keeps its own order on the page.
        if (item.rtl)
            item.text = platform::win::isolateLtrRuns(item.text);
        item.startWhenLong = false;
        if (align == AlignLeft || align == AlignCenter || align == AlignRight) {
            item.align = align;
        } else if (item.rtl || looksNumeric(item.text)) {
            item.align = AlignRight;
        } else {
            item.align = m_rightToLeft ? AlignRight : AlignLeft;
            item.startWhenLong = m_rightToLeft;
        }
    }

    void resolveDeferred()
    {
        m_ctx.m_totalPages = int(m_out.pages.size());
        for (const Deferred& d : m_deferred) {
            m_ctx.m_page = d.page + 1;
            DrawItem& item = m_out.pages[d.page].items[d.item];
            item.text = normaliseBreaks(m_exprs[d.obj->text].formula->evaluate(m_ctx, d.row).toText());
            resolveAlignment(item, d.obj->HorAlignment);
        }
    }

    struct Compiled
    {
        std::shared_ptr<Formula> formula;
        bool deferred = false; // reads the count of pages, known once every row is laid out
        bool pageNumbered = false; // reads the page's number
    };

    ReportDesign& m_design;
    ReportContext& m_ctx;
    LaidOutReport& m_out;
    bool m_rightToLeft = false; // the design's formula bIsRtl is True
    std::map<QString, Compiled> m_exprs;
    // Measured values by box, each emptied when a long report of ever new values has filled it.
    static constexpr qsizetype kMeasuredValuesKept = 100000;
    std::deque<MeasuredBox> m_measured;
    std::vector<Deferred> m_deferred;
    int m_y = 0;
    int m_bottom = 0;
    int m_bodyTop = 0;
    int m_pageFooterHeight = 0;
    int m_lastRow = -1;
    bool m_breakPending = false;
    bool m_inPageHeader = false;
    bool m_pageHeaderPending = false;
    bool m_firstPageStarted = false;
    int m_column = 0;
    int m_rowTop = 0;
    int m_rowHeight = 0;
    bool m_columnsOpen = false;
    int m_row = 0;
    bool m_finished = false;
};

} // namespace

bool checkFormula(const ReportDesign& design, const FormulaField& formula, QString* error)
{
    FieldResolver fields = [&design](const QString& table, const QString& column, QString* err) -> int {
        const DatabaseTable* t = design.table(table);
        if (!t) {
            *err = QStringLiteral("this table name is not known: %1").arg(table);
            return -1;
        }
        if (!t->fields().empty() && !t->field(column)) {
            *err = QStringLiteral("this field name is not known: {%1.%2}").arg(table, column);
            return -1;
        }
        return 0;
    };
    FormulaExists formulas = [&design](const QString& name) { return design.formula(name) != nullptr; };
    QString err;
    const bool ok = Formula::compile(formula.Text, formula.syntax, fields, formulas, &err) != nullptr;
    if (!ok && error)
        *error = err;
    return ok;
}

// What a layout in progress holds: the rows, their evaluation context and the layouter.
struct LayoutJob::State
{
    TableData data;
    std::unique_ptr<ReportContext> ctx;
    std::unique_ptr<Layouter> layouter;
    LaidOutReport* out = nullptr;
};

bool LayoutJob::start(ReportDesign& design, LaidOutReport* out, QString* error)
{
    m = std::make_unique<State>();
    *out = LaidOutReport();
    out->pageWidth = design.pageWidth();
    out->pageHeight = design.pageHeight();
    auto fail = [this, error](const QString& why) {
        if (error)
            *error = why;
        m.reset();
        return false;
    };
    QString err;
    const DatabaseTable* table = drivingTable(design);
    if (table && !readTable(design, *table, &m->data, &err))
        return fail(err);
    m->ctx = std::make_unique<ReportContext>(design, table, m->data);
    ReportContext& ctx = *m->ctx;
    // Every formula field must compile before a row is read through it.
    for (const auto& f : design.formulas())
        if (!ctx.formulaField(f->name(), &err))
            return fail(err);
    // A formula that refers to itself, directly or through others, could never be evaluated.
    QStringList names;
    for (const auto& f : design.formulas())
        names << f->name();
    const QStringList cycle = findFormulaCycle(names, [&ctx](const QString& name) {
        const auto f = ctx.formulaField(name, nullptr);
        return f ? f->referencedFormulas() : QStringList();
    });
    if (!cycle.isEmpty())
        return fail(QStringLiteral("%1: the formula refers to itself through {@%2}")
                        .arg(cycle.first(), cycle.join(QStringLiteral("} -> {@"))));

    if (!selectRows(ctx, &err))
        return fail(err);
    sortRows(ctx);
    findGroupRanges(ctx);
    out->recordCount = ctx.rowCount();
    if (ctx.rowCount() == 0)
        for (const auto& listener : design.noDataListeners)
            listener();

    // The rows are laid out through advance, the first page first.
    m->layouter = std::make_unique<Layouter>(design, ctx, *out);
    m->out = out;
    if (!m->layouter->prepare(&err))
        return fail(err);
    m->layouter->begin();
    return true;
}

bool LayoutJob::advance(int rows) { return !m || m->layouter->layoutRows(rows); }

bool LayoutJob::finished() const { return !m || m->layouter->finished(); }

bool LayoutJob::firstPageReady() const { return finished() || m->out->pages.size() > 1; }

LayoutJob::LayoutJob() = default;
LayoutJob::~LayoutJob() = default;

bool layoutReport(ReportDesign& design, LaidOutReport* out, QString* error)
{
    LayoutJob job;
    if (!job.start(design, out, error))
        return false;
    job.advance(std::numeric_limits<int>::max());
    return true;
}

namespace {
thread_local PrintProgressScope* t_printProgress = nullptr;
} // namespace

PrintProgressScope::PrintProgressScope(PrintProgress progress)
    : m_progress(std::move(progress))
    , m_outer(t_printProgress)
{
    t_printProgress = this;
}

PrintProgressScope::~PrintProgressScope() { t_printProgress = m_outer; }

bool PrintProgressScope::tell(int printed, int total)
{
    return !t_printProgress || !t_printProgress->m_progress || t_printProgress->m_progress(printed, total);
}

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

bool findText(const LaidOutReport& report, const QString& what, int* page, int* item)
{
    for (int p = qMax(0, *page); p < int(report.pages.size()); ++p) {
        const auto& items = report.pages[p].items;
        for (int i = (p == *page ? qMax(0, *item) : 0); i < int(items.size()); ++i)
            if (items[i].type == DrawItem::Text && items[i].text.contains(what, Qt::CaseInsensitive)) {
                *page = p;
                *item = i;
                return true;
            }
    }
    return false;
}

} // namespace rpt
