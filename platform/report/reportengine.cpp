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

namespace detail {

// Lays the rows out in units (the report's start, each row, the report's end) and keeps, for each
// page, where the layout stood at the start of the unit that began it. The first pass keeps no
// drawn item, unless it holds every page (holdPages); a page is made by laying out again from its
// unit until the next page begins, which gives it the items the pass drew on it, as every step
// depends on where the layout stood alone.
class Layouter
{
public:
    Layouter(ReportDesign& design, ReportContext& ctx)
        : m_design(design)
        , m_ctx(ctx)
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
        layoutUnit();
    }

    // Lays the report out again from its start, keeping the items of every page that this pass
    // draws in pages; the texts that read the count of pages are given it once the last row is
    // laid out. A report held whole is laid out once, not once more for each of its pages.
    void holdPages(std::vector<LaidOutPage>* pages)
    {
        m_held = pages;
        m_held->clear();
        m_heldDeferred.clear();
        m_at = Position();
        m_pageStarts.clear();
        begin();
    }

    // Lays out at most count more rows; at the last row the report's end follows. True when the
    // whole report is laid out.
    bool layoutRows(int count)
    {
        const int rows = m_ctx.rowCount();
        for (; m_at.unit < rows && count > 0; --count)
            layoutUnit();
        if (m_at.unit < rows)
            return false;
        if (!m_finished) {
            layoutUnit();
            m_pageCountAtEnd = m_at.page;
            m_finished = true;
            resolveHeldDeferred();
        }
        return true;
    }

    bool finished() const { return m_finished; }
    // The rows laid out so far, and all the rows of the report.
    int rowsLaidOut() const { return std::min(m_at.unit, m_ctx.rowCount()); }
    int rowCount() const { return m_ctx.rowCount(); }
    // The pages begun so far.
    int pageCount() const { return m_at.page; }

    // Page index (from 0) as the layout so far drew it, laid out again: from the unit that began
    // it until the next page begins or the layout so far ends. Its texts that read the count of
    // pages show it once the whole report is laid out.
    void makePage(int index, LaidOutPage* out)
    {
        const Position pass = m_at;
        m_at = m_pageStarts[size_t(index)];
        m_ctx.m_page = m_at.page;
        m_making = index + 1;
        m_made = out;
        while (m_at.page <= index + 1 && m_at.unit < pass.unit)
            layoutUnit();
        m_making = 0;
        m_made = nullptr;
        m_at = pass;
        m_ctx.m_page = m_at.page;
    }

private:
    // Where the layout stands: all that the placing of the next unit depends on.
    struct Position
    {
        int unit = -1; // the next unit: -1 the report's start, a row, the row count the report's end
        int page = 0; // pages begun
        int y = 0;
        int bottom = 0;
        int bodyTop = 0;
        int lastRow = -1;
        bool breakPending = false;
        bool inPageHeader = false;
        bool pageHeaderPending = false;
        bool firstPageStarted = false;
        int column = 0;
        int rowTop = 0;
        int rowHeight = 0;
        bool columnsOpen = false;
    };

    // Lays out the next unit: the first page with the report header, a row with the group footers
    // that end before it and the headers that begin at it, or the report's end.
    void layoutUnit()
    {
        m_unitStart = m_at;
        const int rows = m_ctx.rowCount();
        const int groups = int(m_design.groups().size());
        const int row = m_at.unit;
        if (row < 0) {
            startPage(0);
            placeArea(AreaKind::ReportHeader, 0);
            m_at.firstPageStarted = true;
        } else if (row < rows) {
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
            if (const Area* details = m_design.area(AreaKind::Details))
                placeDetails(*details, row);
        } else {
            finishColumns();
            if (rows > 0)
                for (int level = groups - 1; level >= 0; --level)
                    placeGroupArea(AreaKind::GroupFooter, level, rows - 1);
            placeArea(AreaKind::ReportFooter, rows - 1);
            endPage(qMax(0, rows - 1));
        }
        m_at.unit = row + 1;
    }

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
        ++m_at.page;
        // The first pass keeps where the unit that begins the page started.
        if (!m_making && size_t(m_at.page) > m_pageStarts.size())
            m_pageStarts.push_back(m_unitStart);
        if (m_held && !m_making && size_t(m_at.page) > m_held->size()) {
            m_held->resize(size_t(m_at.page));
            // A page holds about as many items as the one before it: they are placed without the
            // page's list being moved as it grows.
            if (m_at.page > 1)
                m_held->back().items.reserve((*m_held)[size_t(m_at.page - 2)].items.size());
        }
        m_ctx.m_page = m_at.page;
        m_at.y = m_design.topMargin;
        m_at.bodyTop = m_at.y;
        m_at.bottom = m_design.pageHeight() - m_design.bottomMargin - m_pageFooterHeight;
        m_at.inPageHeader = true;
        if (m_at.firstPageStarted || m_at.page > 1)
            placeArea(AreaKind::PageHeader, row);
        else
            m_at.pageHeaderPending = true;
        m_at.inPageHeader = false;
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
    }

    void newPage(int row)
    {
        endPage(m_at.lastRow < 0 ? row : m_at.lastRow);
        startPage(row);
    }

    void placeArea(AreaKind kind, int row)
    {
        for (const auto& area : m_design.areas())
            if (area->kind() == kind)
                for (const auto& s : area->sections())
                    placeSection(*s, row);
        if (kind == AreaKind::ReportHeader && m_at.pageHeaderPending) {
            m_at.pageHeaderPending = false;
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
        if (m_at.breakPending && !furniture) {
            m_at.breakPending = false;
            newPage(row);
        }
        SectionRow shown = evaluateSection(s, row, true);
        if (!furniture && m_at.y + s.Height + shown.growth > m_at.bottom && m_at.y > m_at.bodyTop)
            newPage(row);
        drawSection(s, row, shown, 0, m_at.y);
        m_at.y += s.Height + shown.growth;
        if (!furniture)
            m_at.lastRow = row;
        if (s.newPageAfter)
            m_at.breakPending = true;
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
        if (m_at.column == 0) {
            if (m_at.breakPending) {
                m_at.breakPending = false;
                newPage(row);
            }
            if (m_at.y + cellHeight > m_at.bottom && m_at.y > m_at.bodyTop)
                newPage(row);
            m_at.rowTop = m_at.y;
            m_at.rowHeight = 0;
        }
        int y = m_at.rowTop;
        const int slot = details.columnsFromRight ? columns - 1 - m_at.column : m_at.column;
        const int x = columns > 1 ? slot * details.columnWidth : 0;
        for (size_t i = 0; i < shown.size(); ++i) {
            drawSection(*shown[i], row, evaluated[i], x, y);
            y += shown[i]->Height + evaluated[i].growth;
            if (shown[i]->newPageAfter)
                m_at.breakPending = true;
        }
        m_at.lastRow = row;
        m_at.rowHeight = qMax(m_at.rowHeight, cellHeight);
        if (columns > 1) {
            m_at.column = (m_at.column + 1) % columns;
            m_at.y = m_at.rowTop + (m_at.column == 0 ? m_at.rowHeight : 0);
            m_at.columnsOpen = m_at.column != 0;
        } else {
            m_at.y = m_at.rowTop + cellHeight;
        }
    }

    void finishColumns()
    {
        if (m_at.columnsOpen) {
            m_at.y = m_at.rowTop + m_at.rowHeight;
            m_at.column = 0;
            m_at.columnsOpen = false;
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
        shown.cells.reserve(s.objects().size());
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
        // The values measured since the last turn, and those of the turn before it.
        QHash<QString, MeasuredValue> values;
        QHash<QString, MeasuredValue> older;
        DigitFits fits; // of the texts of one pattern of digits (telephone numbers, amounts)
        DigitShapes shapes; // the same texts' sizes and shapes
    };

    // The value fitted to the object's box and laid out there once. A report shows the same values
    // row after row (a family's name, a city, a column's title on every page): a value already
    // measured in the same font and width is not measured again, and its rows share its shape. The
    // direction and the text as shown (item) follow from the value alone in one report.
    const MeasuredValue& measuredValue(const QString& value, const DrawItem& item, const ReportObject& o)
    {
        const bool wholeLine = !o.canGrow && holdsOneLine(o);
        MeasuredBox& box = measuredBox(o.Font, o.Width, wholeLine);
        const auto found = box.values.find(value);
        if (found != box.values.end() && found->size >= 0)
            return *found;
        // The box keeps at most as many values as some pages show, in two turns: when the values of
        // this turn are half of them, they become the older turn and those of the turn before go. A
        // value shown again (a city, a first name) moves to this turn and is not measured again,
        // where emptying the whole box measured every such value anew after it.
        if (box.values.size() >= kMeasuredValuesKept / 2) {
            box.older = std::move(box.values);
            box.values = QHash<QString, MeasuredValue>();
        }
        const auto kept = box.older.find(value);
        if (kept != box.older.end() && kept->size >= 0) {
            MeasuredValue& moved = box.values[value];
            moved = std::move(*kept);
            box.older.erase(kept);
            return moved;
        }
        MeasuredValue& measured = box.values[value];
        // A text that the painter lays out as it stands is kept with its lines and glyphs, laid out
        // by the fit when it tried the text in its box. A right-to-left value printed as it stands
        // (no Latin run set apart in it) is tried in the direction it is printed in.
        const bool shaped = !item.text.isEmpty() && plainText(item.text) && !o.Font.underline;
        // A number of a pattern of digits that the box has printed before (a telephone number, an
        // amount, an identity number) is printed at its size, in its lines and places, with its own
        // digits: it is not fitted nor laid out.
        const bool byDigits = shaped && !item.rtl && item.text == value;
        if (byDigits) {
            measured.shape = shapeByDigits(value, o.Font, box.shapes, &measured.size);
            if (measured.shape) {
                measured.shown = item.text;
                return measured;
            }
        }
        const bool fitShapes = shaped && (!item.rtl || item.text == value);
        const FontSpec font
            = fittedFont(value, o.Font, o.Width, wholeLine, fitShapes ? &measured.shape : nullptr, item.rtl, &box.fits);
        measured.size = font.size;
        if (shaped && !measured.shape)
            measured.shape = shapeForPrint(item.text, font, o.Width, item.rtl);
        if (byDigits)
            keepDigitShape(value, o.Font, font.size, measured.shape, &box.shapes);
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
        return m_measured.emplace_back(MeasuredBox { font, width, wholeLine, {}, {}, {}, {} });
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
        if (m_at.inPageHeader || (s.area() && s.area()->kind() == AreaKind::PageHeader))
            m_at.bodyTop = top + s.Height + growth;
        // Only a page being made keeps what is drawn on it, or every page when the pass holds them.
        LaidOutPage* const target = m_made && m_at.page == m_making ? m_made
            : m_held && !m_making                                   ? &(*m_held)[size_t(m_at.page - 1)]
                                                                    : nullptr;
        if (!target)
            return;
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
            if (cell.deferred && m_finished) {
                // The count of pages is known: the text reads it as on its page.
                m_ctx.m_totalPages = m_pageCountAtEnd;
                item.text = normaliseBreaks(m_exprs[o.text].formula->evaluate(m_ctx, row).toText());
                m_ctx.m_totalPages = 1;
                resolveAlignment(item, o.HorAlignment);
            } else if (cell.deferred && target != m_made) {
                m_heldDeferred.push_back({ m_at.page - 1, target->items.size(), &o, row, m_ctx.m_page });
            }
            target->items.push_back(std::move(item));
        }
    }

    // The texts of the held pages that read the count of pages, now that it is known: each as it
    // reads on its page, as a page made again gives it.
    void resolveHeldDeferred()
    {
        const int page = m_ctx.m_page;
        for (const HeldDeferred& d : m_heldDeferred) {
            DrawItem& item = (*m_held)[size_t(d.page)].items[d.item];
            m_ctx.m_page = d.pageNumber;
            m_ctx.m_totalPages = m_pageCountAtEnd;
            item.text = normaliseBreaks(m_exprs[d.object->text].formula->evaluate(m_ctx, d.row).toText());
            m_ctx.m_totalPages = 1;
            resolveAlignment(item, d.object->HorAlignment);
        }
        m_heldDeferred.clear();
        m_ctx.m_page = page;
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

    struct Compiled
    {
        std::shared_ptr<Formula> formula;
        bool deferred = false; // reads the count of pages, known once every row is laid out
        bool pageNumbered = false; // reads the page's number
    };

    ReportDesign& m_design;
    ReportContext& m_ctx;
    bool m_rightToLeft = false; // the design's formula bIsRtl is True
    std::map<QString, Compiled> m_exprs;
    // Measured values by box, at most as many as some pages show (half of them in each of its two
    // turns): a value that rows near each other show is measured once, and a long report of ever
    // new values keeps few.
    static constexpr qsizetype kMeasuredValuesKept = 4096;
    std::deque<MeasuredBox> m_measured;
    int m_pageFooterHeight = 0;
    Position m_at; // where the layout stands
    Position m_unitStart; // where it stood when the unit being laid out began
    std::vector<Position> m_pageStarts; // for each page, where the unit that began it started
    int m_making = 0; // the page (from 1) being made again, 0 in the first pass
    LaidOutPage* m_made = nullptr; // its items
    // Every page's items, while a pass holds them (holdPages), and where its texts that read the
    // count of pages stand.
    struct HeldDeferred
    {
        int page;
        size_t item;
        const ReportObject* object;
        int row;
        int pageNumber;
    };
    std::vector<LaidOutPage>* m_held = nullptr;
    std::vector<HeldDeferred> m_heldDeferred;
    bool m_finished = false;
    int m_pageCountAtEnd = 0;
};

} // namespace detail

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

// What a laid-out report lays its pages out again from: the rows, their evaluation context and the
// layouter, shared by the layout job while it runs and the report; and the last pages made.
class PageSource
{
public:
    TableData data;
    std::unique_ptr<ReportContext> ctx;
    std::unique_ptr<Layouter> layouter;

    std::shared_ptr<const LaidOutPage> page(int index)
    {
        if (!layouter || index < 0 || index >= layouter->pageCount())
            return nullptr;
        // A page made before the count of pages was known is made again once it is.
        if (m_madeFinished != layouter->finished()) {
            m_made.clear();
            m_madeFinished = layouter->finished();
        }
        for (auto it = m_made.begin(); it != m_made.end(); ++it)
            if (it->first == index) {
                auto page = it->second;
                m_made.erase(it);
                m_made.emplace_front(index, page);
                return page;
            }
        auto page = std::make_shared<LaidOutPage>();
        layouter->makePage(index, page.get());
        // A page that is still being laid out is not kept: its rest is still to come.
        if (layouter->finished() || index + 1 < layouter->pageCount()) {
            m_made.emplace_front(index, page);
            if (m_made.size() > kPagesKept)
                m_made.pop_back();
        }
        return page;
    }

private:
    // The pages last asked for: the page a viewer shows and those beside it.
    static constexpr size_t kPagesKept = 4;
    std::deque<std::pair<int, std::shared_ptr<const LaidOutPage>>> m_made;
    bool m_madeFinished = false;
};

LaidOutReport::~LaidOutReport() = default;

LaidOutReport::LaidOutReport(const LaidOutReport& other)
    : pageWidth(other.pageWidth)
    , pageHeight(other.pageHeight)
    , pages(other.pages)
    , recordCount(other.recordCount)
    , paintCache(other.paintCache)
{
    if (other.source)
        for (int p = 0; p < other.pageCount(); ++p)
            pages.push_back(*other.page(p));
}

LaidOutReport& LaidOutReport::operator=(const LaidOutReport& other)
{
    if (this != &other)
        *this = LaidOutReport(other);
    return *this;
}

int LaidOutReport::pageCount() const
{
    return source && source->layouter ? source->layouter->pageCount() : int(pages.size());
}

std::shared_ptr<const LaidOutPage> LaidOutReport::page(int index) const
{
    if (source)
        return source->page(index);
    if (index < 0 || index >= int(pages.size()))
        return nullptr;
    // A page held by the report: shared without an owner, as the report holds it.
    return std::shared_ptr<const LaidOutPage>(std::shared_ptr<const LaidOutPage>(), &pages[size_t(index)]);
}

// A layout in progress lays out the report's source further.
struct LayoutJob::State
{
    std::shared_ptr<PageSource> source;
};

bool LayoutJob::start(ReportDesign& design, LaidOutReport* out, QString* error)
{
    m = std::make_unique<State>();
    m_cancelled = false;
    *out = LaidOutReport();
    out->pageWidth = design.pageWidth();
    out->pageHeight = design.pageHeight();
    auto fail = [this, error](const QString& why) {
        if (error)
            *error = why;
        m.reset();
        return false;
    };
    auto source = std::make_shared<PageSource>();
    QString err;
    const DatabaseTable* table = drivingTable(design);
    if (table && !readTable(design, *table, &source->data, &err, &m_cancelled))
        return fail(err);
    // What the fill of the working table and its reading held goes back to the system before the
    // layout, which needs the rows alone.
    releaseFreedMemory();
    source->ctx = std::make_unique<ReportContext>(design, table, source->data);
    ReportContext& ctx = *source->ctx;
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

    // Between the steps over every row of a long table, the progress of its reading is told again,
    // so that the window sees its events (a repaint, the Cancel) between them.
    const int read = source->data.rowCount();
    const auto stepTold = [&]() {
        if (read < kRowsPerProgressTell || PrintProgressScope::tell(read, read))
            return true;
        m_cancelled = true;
        fail(QStringLiteral("The layout was cancelled"));
        return false;
    };
    if (!stepTold())
        return false;
    if (!selectRows(ctx, &err, &m_cancelled))
        return fail(err);
    if (!stepTold())
        return false;
    sortRows(ctx);
    if (!stepTold())
        return false;
    findGroupRanges(ctx);
    out->recordCount = ctx.rowCount();
    if (ctx.rowCount() == 0)
        for (const auto& listener : design.noDataListeners)
            listener();

    // The rows are laid out through advance, the first page first.
    auto layouter = std::make_unique<Layouter>(design, ctx);
    if (!layouter->prepare(&err))
        return fail(err);
    layouter->begin();
    source->layouter = std::move(layouter);
    out->source = source;
    m->source = std::move(source);
    return true;
}

bool LayoutJob::advance(int rows) { return !m || m->source->layouter->layoutRows(rows); }

bool LayoutJob::finished() const { return !m || m->source->layouter->finished(); }

int LayoutJob::rowsLaidOut() const { return m ? m->source->layouter->rowsLaidOut() : 0; }

int LayoutJob::rowCount() const { return m ? m->source->layouter->rowCount() : 0; }

bool LayoutJob::firstPageReady() const { return finished() || m->source->layouter->pageCount() > 1; }

LayoutJob::LayoutJob() = default;
LayoutJob::~LayoutJob() = default;

bool layoutReport(ReportDesign& design, LaidOutReport* out, QString* error)
{
    LayoutJob job;
    if (!job.start(design, out, error))
        return false;
    // Every page is held as the layout draws it, so that the report needs its design no more.
    std::vector<LaidOutPage> pages;
    out->source->layouter->holdPages(&pages);
    job.advance(std::numeric_limits<int>::max());
    LaidOutReport kept;
    kept.pageWidth = out->pageWidth;
    kept.pageHeight = out->pageHeight;
    kept.pages = std::move(pages);
    kept.recordCount = out->recordCount;
    kept.paintCache = out->paintCache;
    *out = std::move(kept);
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

bool PrintProgressScope::tellOuter(int printed, int total) const
{
    return !m_outer || !m_outer->m_progress || m_outer->m_progress(printed, total);
}

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

int findTextOnPage(const LaidOutPage& page, const QString& what, int item)
{
    for (int i = qMax(0, item); i < int(page.items.size()); ++i)
        if (page.items[size_t(i)].type == DrawItem::Text
            && page.items[size_t(i)].text.contains(what, Qt::CaseInsensitive))
            return i;
    return -1;
}

FindResult findText(const LaidOutReport& report, const QString& what, int* page, int* item)
{
    const int first = qMax(0, *page);
    const int count = report.pageCount();
    for (int p = first; p < count; ++p) {
        if (!PrintProgressScope::tell(p - first, count - first))
            return FindResult::Cancelled;
        const int i = findTextOnPage(*report.page(p), what, p == *page ? *item : 0);
        if (i >= 0) {
            PrintProgressScope::tell(count - first, count - first);
            *page = p;
            *item = i;
            return FindResult::Found;
        }
    }
    PrintProgressScope::tell(count - first, count - first);
    return FindResult::NotFound;
}

} // namespace rpt
