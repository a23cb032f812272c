#include "reportengine.h"
#include "reportmeasuring.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

// Painting a laid-out report's pages on a screen, a printer or a PDF file.
namespace rpt {

using detail::looksNumeric;
using detail::plainText;
using detail::shapeText;

namespace {

// The font a text item is painted in, as the painter of a page sets it.
struct PaintFontKey
{
    QString name;
    int size = -1; // hundredths of a point
    bool bold = false, italic = false, underline = false;
    bool operator==(const PaintFontKey&) const = default;
};

struct ShapeKey
{
    QString text;
    double width = 0;
    bool rtl = false;
    bool operator==(const ShapeKey&) const = default;
};

size_t qHash(const ShapeKey& key, size_t seed = 0) { return qHashMulti(seed, key.text, key.width, key.rtl); }

} // namespace

// Measuring a text shapes it, which is the dearest step of painting a page; a long report
// repeats the same texts page after page, so widths and shaped texts are kept per font, device
// resolution and text for the report's next pages. They are emptied when they grow large.
struct PaintCache
{
    struct FontWidths
    {
        PaintFontKey font;
        int dpiX = 0, dpiY = 0;
        QHash<QString, double> widths;
        // Texts laid out in lines, by text, box width and direction.
        QHash<ShapeKey, std::shared_ptr<const TextShape>> shapes;
        std::optional<double> leading, spaceWidth;
    };
    std::vector<std::unique_ptr<FontWidths>> fonts;

    FontWidths* widthsOf(const PaintFontKey& font, const QPaintDevice* device)
    {
        const int dpiX = device ? device->logicalDpiX() : 0;
        const int dpiY = device ? device->logicalDpiY() : 0;
        for (const auto& f : fonts)
            if (f->font == font && f->dpiX == dpiX && f->dpiY == dpiY)
                return f.get();
        if (fonts.size() >= 64) // a viewer zoomed through many sizes
            fonts.clear();
        auto widths = std::make_unique<FontWidths>();
        widths->font = font;
        widths->dpiX = dpiX;
        widths->dpiY = dpiY;
        fonts.push_back(std::move(widths));
        return fonts.back().get();
    }
};

namespace {

double cachedAdvance(const QFontMetricsF& metrics, PaintCache::FontWidths& cache, const QString& text)
{
    auto it = cache.widths.constFind(text);
    if (it != cache.widths.constEnd())
        return *it;
    if (cache.widths.size() > 50000)
        cache.widths.clear();
    const double advance = metrics.horizontalAdvance(text);
    cache.widths.insert(text, advance);
    return advance;
}

// The text laid out in lines for a box of the given width in the painter's font, kept for the
// same text, width and direction.
const TextShape& cachedShape(
    QPainter& painter, PaintCache::FontWidths& cache, const QString& text, double width, bool rtl)
{
    const ShapeKey key { text, width, rtl };
    auto found = cache.shapes.constFind(key);
    if (found != cache.shapes.constEnd())
        return **found;
    if (cache.shapes.size() > 50000)
        cache.shapes.clear();
    if (!cache.leading) {
        const QFontMetricsF metrics(painter.font(), painter.device());
        cache.leading = metrics.leading();
        cache.spaceWidth = metrics.horizontalAdvance(QLatin1Char(' '));
    }
    return **cache.shapes.insert(
        key, shapeText(text, painter.font(), painter.device(), *cache.leading, *cache.spaceWidth, width, rtl));
}

// The glyphs of the texts of a page gathered by font and colour, so that a printer or PDF sink
// writes each gathering as one run of text rather than one per cell. Glyphs that cross the edge
// of their text's box are gathered under one clip for many boxes: a box joins a clip whose other
// boxes its crossing glyphs do not reach, and whose crossing glyphs do not reach it. The places
// already covered are kept per colour: an item that would be painted over them in another
// colour, or a filled one, has them painted first, so that what lies above stays above.
class GlyphBatches
{
public:
    // On a printer or PDF sink of print resolution glyphs are placed on whole device units: a
    // glyph moves by less than a hundredth of a millimetre, and the sink writes short whole
    // numbers for its places.
    explicit GlyphBatches(const QPainter& painter)
        : m_whole(painter.device() && painter.device()->logicalDpiX() >= kPrintResolution
            && painter.device()->logicalDpiY() >= kPrintResolution
            && painter.combinedTransform().type() <= QTransform::TxTranslate)
    {
    }

    // A text laid out in lines, placed in its box: the first line and those below it that fit
    // whole in the box (a line cut through its letters would show only their tops under the
    // text), each aligned left, right or centred in the box. Glyphs inside the box are gathered
    // with the page's other texts, those that cross its edge under a clip, and those wholly
    // outside it are left out.
    void addShaped(const TextShape& shape, const QRectF& box, int align, const QColor& color)
    {
        const QRectF local(QPointF(0, 0), box.size());
        const QPointF corner = box.topLeft();
        struct Crossing
        {
            const QRawFont* font;
            quint32 glyph;
            QPointF at;
        };
        std::vector<Crossing> crossing;
        QRectF crossingInk;
        int shown = 0;
        for (const TextShape::Line& line : shape.lines) {
            if (shown > 0 && line.bottom > local.height() + 1)
                break;
            ++shown;
            const double x = align == AlignRight ? local.width() - line.width - line.trailing
                : align == AlignCenter           ? (local.width() - line.width) / 2
                                                 : 0;
            // Most lines lie wholly inside their box; only the glyphs of one that does not are
            // held against the box one by one.
            const bool inside = local.contains(line.ink.translated(x, 0));
            for (int r = line.firstRun; r < line.firstRun + line.runs; ++r) {
                const TextShape::Run& run = shape.runs[r];
                Batch* batch = nullptr;
                for (int g = run.firstGlyph; g < run.firstGlyph + run.glyphs; ++g) {
                    const QPointF at = shape.positions[g] + QPointF(x, 0);
                    if (!inside) {
                        const QRectF ink = run.font.boundingRect(shape.glyphs[g]).translated(at).adjusted(-1, -1, 1, 1);
                        if (!local.contains(ink)) {
                            if (local.intersects(ink)) {
                                crossing.push_back(Crossing { &run.font, shape.glyphs[g], at });
                                crossingInk |= ink;
                            }
                            continue;
                        }
                    }
                    if (!batch)
                        batch = &batchOf(m_batches, run.font, color);
                    put(*batch, shape.glyphs[g], at + corner);
                }
            }
            if (line.bottom >= local.height())
                break;
        }
        if (!crossing.empty()) {
            std::vector<Batch>& batches = clipFor(box, crossingInk.translated(corner)).batches;
            for (const Crossing& c : crossing)
                put(batchOf(batches, *c.font, color), c.glyph, c.at + corner);
        }
        coveredOf(color.rgba()).push_back(box);
    }

    // A line across or down the page joins a line of the same pen that it continues: the rules
    // of a table's rows become one line per column.
    void addLine(const QPen& pen, const QPointF& from, const QPointF& to, const QRectF& covered)
    {
        const bool across = from.y() == to.y();
        const double start = across ? qMin(from.x(), to.x()) : qMin(from.y(), to.y());
        const double end = across ? qMax(from.x(), to.x()) : qMax(from.y(), to.y());
        const double at = across ? from.y() : from.x();
        for (Line& line : m_lines)
            if (line.across == across && line.at == at && start <= line.end && end >= line.start && line.pen == pen) {
                line.start = qMin(line.start, start);
                line.end = qMax(line.end, end);
                coveredOf(pen.color().rgba()).push_back(covered);
                return;
            }
        m_lines.push_back(Line { pen, across, at, start, end });
        coveredOf(pen.color().rgba()).push_back(covered);
    }

    // Paints what lies under r first when it is to be covered in another colour (or in any
    // colour when sameColourToo).
    void before(QPainter& painter, const QRectF& r, QRgb color, bool sameColourToo)
    {
        for (const auto& [rgba, rects] : m_covered) {
            if (rgba == color && !sameColourToo)
                continue;
            for (const QRectF& c : rects)
                if (c.intersects(r))
                    return flush(painter);
        }
    }

    void flush(QPainter& painter)
    {
        for (const Line& line : m_lines) {
            if (painter.pen() != line.pen)
                painter.setPen(line.pen);
            if (line.across)
                painter.drawLine(QPointF(line.start, line.at), QPointF(line.end, line.at));
            else
                painter.drawLine(QPointF(line.at, line.start), QPointF(line.at, line.end));
        }
        m_lines.clear();
        paint(painter, m_batches);
        for (Clip& clip : m_clips) {
            QPainterPath path;
            path.setFillRule(Qt::WindingFill);
            for (const QRectF& box : clip.boxes)
                path.addRect(box);
            painter.save();
            painter.setClipPath(path, Qt::IntersectClip);
            paint(painter, clip.batches);
            painter.restore();
        }
        m_clips.clear();
        for (auto& covered : m_covered)
            covered.second.clear();
    }

private:
    struct Batch
    {
        QRawFont font;
        QColor color;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    struct Line
    {
        QPen pen;
        bool across; // or down
        double at, start, end;
    };
    struct Clip
    {
        std::vector<QRectF> boxes, inks; // a box and what its crossing glyphs cover
        std::vector<Batch> batches;
    };
    const bool m_whole;
    std::vector<Batch> m_batches;
    std::vector<Clip> m_clips;
    std::vector<Line> m_lines;
    std::vector<std::pair<QRgb, std::vector<QRectF>>> m_covered;

    static Batch& batchOf(std::vector<Batch>& batches, const QRawFont& font, const QColor& color)
    {
        for (Batch& b : batches)
            if (b.color == color && b.font == font)
                return b;
        return batches.emplace_back(Batch { font, color, {}, {} });
    }

    void put(Batch& batch, quint32 glyph, const QPointF& at) const
    {
        batch.glyphs.append(glyph);
        batch.positions.append(m_whole ? QPointF(std::round(at.x()), std::round(at.y())) : at);
    }

    static void paint(QPainter& painter, std::vector<Batch>& batches)
    {
        for (Batch& batch : batches) {
            if (batch.glyphs.isEmpty())
                continue;
            const QPen& pen = painter.pen();
            if (pen.style() == Qt::NoPen || pen.brush().style() != Qt::SolidPattern || pen.color() != batch.color)
                painter.setPen(batch.color);
            QGlyphRun run;
            run.setRawFont(batch.font);
            run.setGlyphIndexes(batch.glyphs);
            run.setPositions(batch.positions);
            painter.drawGlyphRun(QPointF(0, 0), run);
            batch.glyphs.clear();
            batch.positions.clear();
        }
    }

    Clip& clipFor(const QRectF& box, const QRectF& ink)
    {
        for (Clip& clip : m_clips) {
            bool apart = true;
            for (size_t i = 0; apart && i < clip.boxes.size(); ++i)
                apart = clip.boxes[i] == box || (!ink.intersects(clip.boxes[i]) && !clip.inks[i].intersects(box));
            if (apart) {
                clip.boxes.push_back(box);
                clip.inks.push_back(ink);
                return clip;
            }
        }
        Clip& clip = m_clips.emplace_back();
        clip.boxes.push_back(box);
        clip.inks.push_back(ink);
        return clip;
    }

    std::vector<QRectF>& coveredOf(QRgb color)
    {
        for (auto& c : m_covered)
            if (c.first == color)
                return c.second;
        m_covered.emplace_back(color, std::vector<QRectF>());
        return m_covered.back().second;
    }
};

// The units a page is painted in on its target.
struct PageUnits
{
    bool onPaper; // twips at the target's print resolution: the page at its true size
    double penScale; // of a line's width
    QPointF origin; // of the page, in the painter's units
};

// Sets the painter to paint a page's twips on target. A page is painted in its own units, one a
// twip, as a printer or PDF file of print resolution paints it at its true size. Anywhere else
// (the screen, at any zoom) the painter scales those units to the target, so that every text is
// painted in the size it has on paper, as the layout measured it: its box shows the lines, broken
// where they break, that the page prints. Lines keep their width at the target's scale, and at
// least half a pixel.
PageUnits setUpPageUnits(QPainter& painter, const LaidOutReport& report, const QRectF& target)
{
    const bool onPaper = target.width() == report.pageWidth && target.height() == report.pageHeight && painter.device()
        && painter.device()->logicalDpiX() == kPrintResolution && painter.device()->logicalDpiY() == kPrintResolution;
    if (onPaper)
        return { true, 1, target.topLeft() };
    painter.translate(target.topLeft());
    painter.scale(target.width() / report.pageWidth, target.height() / report.pageHeight);
    return { false, target.height() / report.pageHeight, QPointF(0, 0) };
}

// Paints the items of one page in order, on a painter set to the page's units. Font, pen and
// direction change only when an item needs another one.
class PagePainter
{
public:
    PagePainter(QPainter& painter, const LaidOutReport& report, const QRectF& target)
        : m_painter(painter)
        , m_cache(*report.paintCache)
        , m_dpi(painter.device() ? painter.device()->logicalDpiY() : 96)
        , m_units(setUpPageUnits(painter, report, target))
        , m_batches(painter)
    {
    }

    void paint(const DrawItem& item)
    {
        const QRectF r = QRectF(item.rect).translated(m_units.origin);
        switch (item.type) {
        case DrawItem::Line:
            paintLine(item, r);
            break;
        case DrawItem::Box:
            paintBox(item, r);
            break;
        case DrawItem::Picture:
            m_batches.before(m_painter, r, 0, true);
            m_painter.drawImage(r, item.image);
            break;
        case DrawItem::Text:
            paintText(item, r);
            break;
        }
    }

    // Paints what is still gathered.
    void finish() { m_batches.flush(m_painter); }

private:
    QPen penOf(const DrawItem& item) const
    {
        QPen pen(item.color);
        pen.setWidthF(qMax(0.5, item.lineThickness * m_units.penScale));
        pen.setCosmetic(!m_units.onPaper); // its width in pixels of the target
        return pen;
    }

    void paintLine(const DrawItem& item, const QRectF& r)
    {
        const QPen pen = penOf(item);
        const double half = pen.widthF() / 2 / m_units.penScale;
        const QRectF covered = r.adjusted(-half, -half, half, half);
        m_batches.before(m_painter, covered, item.color.rgba(), false);
        if (item.rect.height() == 0 || item.rect.width() == 0) {
            m_batches.addLine(pen, r.topLeft(), item.rect.height() == 0 ? r.topRight() : r.bottomLeft(), covered);
            return;
        }
        if (pen != m_painter.pen())
            m_painter.setPen(pen);
        m_painter.drawLine(r.topLeft(),
            item.rect.height() == 0 ? r.topRight() : (item.rect.width() == 0 ? r.bottomLeft() : r.bottomRight()));
    }

    void paintBox(const DrawItem& item, const QRectF& r)
    {
        const QPen pen = penOf(item);
        const double half = pen.widthF() / 2 / m_units.penScale;
        m_batches.before(m_painter, r.adjusted(-half, -half, half, half), item.color.rgba(), item.back.alpha() != 0);
        m_painter.setPen(item.color.alpha() == 0 ? QPen(Qt::NoPen) : pen);
        m_painter.setBrush(item.back.alpha() == 0 ? QBrush(Qt::NoBrush) : QBrush(item.back));
        m_painter.drawRect(r);
        m_painter.setBrush(Qt::NoBrush);
    }

    void paintText(const DrawItem& item, const QRectF& r)
    {
        if (item.back.alpha() != 0) {
            m_batches.before(m_painter, r, 0, true);
            m_painter.fillRect(r, item.back);
        }
        if (item.text.isEmpty())
            return;
        // The size in points on the device that makes the text as many units high as twips on paper.
        const double pointSize = item.font.size * 20 * 72.0 / m_dpi;
        if (pointSize < 0.5)
            return;
        // A text that the layout measured is painted as it was laid out, unless it is a number too
        // wide for its box, which is set smaller below.
        if (item.shape && (item.shape->fitsOneLine || !looksNumeric(item.text))) {
            const int align = item.startWhenLong && !item.shape->fitsOneLine ? AlignLeft : item.align;
            m_batches.before(m_painter, r, item.color.rgba(), false);
            m_batches.addShaped(*item.shape, r, align, item.color);
            return;
        }
        useFont(item, pointSize);
        const bool multiLine = item.text.contains(QLatin1Char('\n'));
        // A number wider than its box is drawn on one line in a smaller size: broken over two
        // lines or cut at the box, it would read as another amount, date or telephone number.
        std::optional<QFontMetricsF> shrunk;
        if (!multiLine && looksNumeric(item.text)) {
            const double advance = cachedAdvance(*m_metrics, *m_widths, item.text);
            if (advance > r.width() && advance > 0) {
                QFont smaller = m_painter.font();
                smaller.setPointSizeF(pointSize * std::max(0.5, r.width() / advance));
                m_painter.setFont(smaller);
                m_font = PaintFontKey {}; // the next text sets its own font again
                shrunk.emplace(smaller, m_painter.device());
            }
        }
        // A Latin text that the report's direction put on the right shows its start when it is
        // wider than its box, as an address or e-mail reads from its beginning.
        const int align
            = item.startWhenLong && !multiLine && cachedAdvance(*m_metrics, *m_widths, item.text) > r.width()
            ? AlignLeft
            : item.align;
        // A plain text is laid out once for the report and its glyphs are painted with the page's
        // other texts of its font and colour.
        if (!shrunk && !item.font.underline && plainText(item.text)) {
            m_batches.before(m_painter, r, item.color.rgba(), false);
            m_batches.addShaped(
                cachedShape(m_painter, *m_widths, item.text, r.width(), item.rtl), r, align, item.color);
            return;
        }
        drawText(item, r, align, multiLine, shrunk ? &*shrunk : nullptr);
    }

    // Gives the painter the item's font in pointSize, unless it has it.
    void useFont(const DrawItem& item, double pointSize)
    {
        const PaintFontKey key { item.font.name, qRound(pointSize * 100), item.font.bold, item.font.italic,
            item.font.underline };
        if (key == m_font)
            return;
        QFont f(item.font.name);
        f.setPointSizeF(pointSize);
        f.setBold(item.font.bold);
        f.setItalic(item.font.italic);
        f.setUnderline(item.font.underline);
        m_painter.setFont(f);
        m_font = key;
        m_metrics.emplace(m_painter.fontMetrics());
        m_widths = m_cache.widthsOf(key, m_painter.device());
    }

    // A text that the painter lays out itself, in the painter's font (shrunk: a number set smaller
    // to fit its box): on one line where it fits its box, else wrapped in it.
    void drawText(const DrawItem& item, const QRectF& r, int align, bool multiLine, const QFontMetricsF* shrunk)
    {
        const QFontMetricsF& metrics = shrunk ? *shrunk : *m_metrics;
        const double advance = multiLine ? 0
            : shrunk                     ? shrunk->horizontalAdvance(item.text)
                                         : cachedAdvance(metrics, *m_widths, item.text);
        const bool fits = shrunk || (!multiLine && advance <= r.width() && metrics.height() <= r.height() + 1);
        // What is drawn at once keeps its place above what was drawn before it.
        m_batches.before(m_painter, r, item.color.rgba(), false);
        // Text takes only its colour from the pen: a line's pen of the same colour is kept, as
        // every change of pen is written out again by a printer or PDF sink.
        const QPen& pen = m_painter.pen();
        if (pen.style() == Qt::NoPen || pen.brush().style() != Qt::SolidPattern || pen.color() != item.color)
            m_painter.setPen(item.color);
        const Qt::LayoutDirection direction = item.rtl ? Qt::RightToLeft : Qt::LeftToRight;
        if (direction != m_direction) {
            m_painter.setLayoutDirection(direction);
            m_direction = direction;
        }
        int flags = Qt::AlignTop | Qt::AlignAbsolute; // right means right on the page, whatever the text direction
        flags |= align == AlignRight ? Qt::AlignRight : align == AlignCenter ? Qt::AlignHCenter : Qt::AlignLeft;
        if (!fits) {
            m_painter.drawText(r, flags | Qt::TextWordWrap, item.text);
            return;
        }
        const double x = align == AlignRight ? r.right() - advance
            : align == AlignCenter           ? r.left() + (r.width() - advance) / 2
                                             : r.left();
        m_painter.drawText(QPointF(x, r.top() + metrics.ascent()), item.text);
    }

    QPainter& m_painter;
    PaintCache& m_cache;
    const double m_dpi;
    const PageUnits m_units;
    GlyphBatches m_batches;
    PaintFontKey m_font; // the painter's, as last set by useFont
    Qt::LayoutDirection m_direction = Qt::LayoutDirectionAuto;
    std::optional<QFontMetricsF> m_metrics; // of m_font
    PaintCache::FontWidths* m_widths = nullptr; // of m_font on the device
};

} // namespace

void paintPage(QPainter& painter, const LaidOutReport& report, int pageIndex, const QRectF& target)
{
    const std::shared_ptr<const LaidOutPage> laidOut = report.page(pageIndex);
    if (!laidOut)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!report.paintCache)
        report.paintCache = std::make_shared<PaintCache>();
    PagePainter page(painter, report, target);
    for (const DrawItem& item : laidOut->items)
        page.paint(item);
    page.finish();
    painter.restore();
}

QRectF printTarget(const LaidOutReport& report, const QPaintDevice& device)
{
    return QRectF(
        0, 0, report.pageWidth * device.logicalDpiX() / 1440.0, report.pageHeight * device.logicalDpiY() / 1440.0);
}

} // namespace rpt
