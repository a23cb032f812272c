#include "reportmeasuring.h"

#include "reportengine.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <utility>

namespace rpt::detail {

namespace {

// How a text is wrapped in its box: at word boundaries, and a word longer than the box where it
// reaches the box's edge, so that an e-mail address or a long name is never cut by the box.
QTextOption wrapOption(bool rtl)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    return option;
}

// Texts are measured as the painter lays them out on a printer: one device unit per twip.
QImage& measuringDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMeter = qRound(kPrintResolution / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

QFont fontOf(const FontSpec& spec)
{
    QFont font(spec.name);
    font.setPointSizeF(spec.size);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    return font;
}

// A report uses a handful of fonts over thousands of rows: each is resolved and measured once.
// The font is made for the measuring device, so that every text laid out or measured in it finds
// the font's engines already chosen instead of choosing them again for each text.
struct MeasuredFont
{
    explicit MeasuredFont(const QFont& f)
        : font(f, &measuringDevice())
        , metrics(f, &measuringDevice())
        , spaceWidth(metrics.horizontalAdvance(QLatin1Char(' ')))
    {
    }
    QFont font;
    QFontMetricsF metrics;
    qreal spaceWidth;
    mutable QHash<char16_t, qreal> advances; // of single characters, as they are met
    mutable QHash<double, QFont> sizes; // the font at the smaller sizes that texts are tried in

    // The font at another size. The sizes that texts are fitted in recur, and a font kept for its
    // size has its engines chosen once.
    const QFont& atSize(double size) const
    {
        auto found = sizes.constFind(size);
        if (found == sizes.constEnd()) {
            if (sizes.size() >= 4096)
                sizes.clear();
            QFont sized = font;
            sized.setPointSizeF(size);
            found = sizes.insert(size, sized);
        }
        return *found;
    }

    // The width of a text as the sum of its characters' own widths: within a hair of the shaped
    // width (which kerning makes narrower, and joined marks too), at a fraction of its cost.
    qreal characterWidth(QChar c) const
    {
        auto found = advances.constFind(c.unicode());
        if (found == advances.constEnd())
            found = advances.insert(c.unicode(), metrics.horizontalAdvance(c));
        return *found;
    }
    qreal characterWidths(const QString& text) const
    {
        qreal width = 0;
        for (const QChar c : text)
            width += characterWidth(c);
        return width;
    }
    // The same for the widest word, the words as the line breaking sees them: parted by blanks,
    // and a hyphenated name may break after a hyphen, but a hyphen before a digit holds its
    // number together (an account number "12-345-678901" is one word).
    qreal widestWordWidth(const QString& text) const
    {
        qreal widest = 0;
        qreal word = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c.isSpace()) {
                word = 0;
                continue;
            }
            word += characterWidth(c);
            widest = qMax(widest, word);
            if (c == u'-' && !(i + 1 < text.size() && text.at(i + 1).isDigit()))
                word = 0;
        }
        return widest;
    }
};

const MeasuredFont& measured(const FontSpec& spec)
{
    thread_local std::vector<std::pair<FontSpec, std::unique_ptr<MeasuredFont>>> fonts;
    for (const auto& [known, font] : fonts)
        if (known.size == spec.size && known.bold == spec.bold && known.italic == spec.italic
            && known.underline == spec.underline && known.name == spec.name)
            return *font;
    fonts.emplace_back(spec, std::make_unique<MeasuredFont>(fontOf(spec)));
    return *fonts.back().second;
}

// The fit of fittedFont keeps a little room, as the printer's glyphs may come out a little wider than
// measured; a text is not set smaller than kSmallestFit of its size.
constexpr double kSmallestFit = 0.6;
constexpr double kFitRoom = 0.96;

// Lays a text's lines out for a box of the given width, one below the other, each started on a
// whole unit; the height of all its lines.
double layOutLines(QTextLayout& layout, double leading, double width, bool rtl)
{
    layout.setTextOption(wrapOption(rtl));
    layout.setCacheEnabled(true); // the glyphs are read after the lines are laid out
    double height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(qMax<qreal>(0, width));
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

// The lines and glyphs of a text laid out by layOutLines.
std::shared_ptr<const TextShape> shapeOf(
    const QTextLayout& layout, double height, double spaceWidth, double width, bool rtl)
{
    const QString& text = layout.text();
    auto shape = std::make_shared<TextShape>();
    shape->height = int(std::ceil(height));
    // A long report keeps the shapes of thousands of values: each list is made as long as it holds.
    std::vector<QList<QGlyphRun>> lineRuns(layout.lineCount());
    size_t runs = 0, glyphs = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        lineRuns[i] = layout.lineAt(i).glyphRuns();
        runs += lineRuns[i].size();
        for (const QGlyphRun& run : lineRuns[i])
            glyphs += run.glyphIndexes().size();
    }
    shape->lines.reserve(layout.lineCount());
    shape->runs.reserve(runs);
    shape->glyphs.reserve(glyphs);
    shape->positions.reserve(glyphs);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        TextShape::Line& shaped = shape->lines.emplace_back();
        shaped.bottom = line.y() + line.height();
        shaped.width = line.naturalTextWidth();
        // A right-to-left line keeps the spaces it broke at on its right, as the painter places it.
        int spaces = 0;
        const int end = line.textStart() + line.textLength();
        for (int c = end - 1; rtl && end < text.size() && c >= line.textStart() && text.at(c).isSpace(); --c)
            ++spaces;
        shaped.trailing = spaces * spaceWidth;
        shaped.firstRun = int(shape->runs.size());
        for (const QGlyphRun& run : lineRuns[i]) {
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            const QRawFont runFont = run.rawFont();
            shape->runs.push_back(TextShape::Run { runFont, int(shape->glyphs.size()), int(glyphs.size()) });
            for (int g = 0; g < glyphs.size(); ++g) {
                shape->glyphs.push_back(glyphs[g]);
                shape->positions.push_back(positions[g]);
                shaped.ink |= runFont.boundingRect(glyphs[g]).translated(positions[g]).adjusted(-1, -1, 1, 1);
            }
        }
        shaped.runs = int(shape->runs.size()) - shaped.firstRun;
    }
    // As wide as the painter measures the text on one line: with the spaces it ends in.
    int endSpaces = 0;
    for (int c = int(text.size()) - 1; c >= 0 && text.at(c).isSpace(); --c)
        ++endSpaces;
    shape->fitsOneLine = shape->lines.size() == 1 && shape->lines.front().width + endSpaces * spaceWidth <= width;
    return shape;
}

} // namespace

bool hasRtlLetter(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
        [](QChar c) { return c.direction() == QChar::DirR || c.direction() == QChar::DirAL; });
}

bool isRtlText(const QString& text)
{
    for (QChar c : text) {
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
            return true;
        case QChar::DirL:
            return false;
        default:
            break;
        }
    }
    return false;
}

bool looksNumeric(const QString& text)
{
    bool digit = false;
    for (QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (c.isLetter())
            return false;
    }
    return digit;
}

QString normaliseBreaks(QString s)
{
    // Most values hold no carriage return: they are kept as they are, without a copy.
    if (!s.contains(QLatin1Char('\r')))
        return s;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

bool plainText(const QString& text)
{
    for (QChar c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QLatin1Char('&'))
            return false;
    return true;
}

bool holdsOneLine(const ReportObject& o) { return o.Height < 2 * measured(o.Font).metrics.height(); }

FontSpec fittedFont(const QString& text, const FontSpec& spec, int width, bool wholeLine,
    std::shared_ptr<const TextShape>* shape, bool rtl)
{
    // Words as the line breaking sees them: a hyphenated name may break after a hyphen, a number
    // not before its digits.
    static const QRegularExpression breaks(QStringLiteral("\\s+|(?<=-)(?![0-9])"));
    if (width <= 0 || text.trimmed().isEmpty() || text.contains(QLatin1Char('\n')))
        return spec;
    const MeasuredFont& measuredFont = measured(spec);
    // Most values plainly fit their column, on one line or wrapped between words: only a text
    // near its box's width is shaped to be measured exactly.
    const double room = width * kFitRoom;
    if (measuredFont.characterWidths(text) <= room || (!wholeLine && measuredFont.widestWordWidth(text) <= room))
        return spec;
    // Only a word whose characters are wider than the room can be too wide for the box, at this
    // size or a smaller one; a text that fits its box on one line has no word wider than the box.
    QStringList words;
    const bool oneWord = std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSpace() || c == u'-'; });
    if (wholeLine || oneWord) {
        words << text;
    } else {
        for (const QString& word : text.split(breaks, Qt::SkipEmptyParts))
            if (measuredFont.characterWidths(word) > room)
                words << word;
    }
    const auto widest = [&words](const QFont& f) {
        const QFontMetricsF metrics(f, &measuringDevice());
        double w = 0;
        for (const QString& word : words)
            w = qMax(w, metrics.horizontalAdvance(word));
        return w;
    };
    const double wide = widest(measuredFont.font);
    if (wide <= width)
        return spec;
    // A value measured whole (one word, or a text held on one line) in Latin or Hebrew letters is
    // tried at a smaller size by laying it out in its box as it is printed, in its direction: on
    // one line the line is as wide as the text, and the lines of the size it takes are its shape,
    // which is then not laid out again. Laid out on more lines, it is measured on its own.
    const ushort lastLetter = rtl ? 0x5ff : 0x58f;
    const bool layOutTries = shape && words.size() == 1 && words.front() == text && plainText(text)
        && !text.back().isSpace()
        && std::all_of(text.begin(), text.end(), [lastLetter](QChar c) { return c.unicode() <= lastLetter; });
    FontSpec smaller = spec;
    for (double scale = room / wide; scale >= kSmallestFit; scale -= 0.02) {
        smaller.size = spec.size * scale;
        const QFont& font = measuredFont.atSize(smaller.size);
        if (!layOutTries) {
            if (widest(font) <= room)
                return smaller;
            continue;
        }
        // The leading between lines matters only to a text laid out on more than one line, which is
        // measured again.
        QTextLayout layout(text, font, &measuringDevice());
        const double height = layOutLines(layout, measuredFont.metrics.leading(), width, rtl);
        if (layout.lineCount() != 1) {
            if (widest(font) <= room)
                return smaller;
        } else if (layout.lineAt(0).naturalTextWidth() <= room) {
            *shape = shapeOf(layout, height, measured(smaller).spaceWidth, width, rtl);
            return smaller;
        }
    }
    return spec;
}

int wrappedHeight(const QString& text, const FontSpec& spec, int width)
{
    QPaintDevice* device = &measuringDevice();
    const MeasuredFont& measuredFont = measured(spec);
    const QFont& font = measuredFont.font;
    const double leading = measuredFont.metrics.leading();
    double height = -leading;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font, device);
        layout.setTextOption(wrapOption(false));
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(qMax(0, width));
            height = std::ceil(height + leading) + line.height();
        }
        layout.endLayout();
    }
    return int(std::ceil(height));
}

std::shared_ptr<const TextShape> shapeText(const QString& text, const QFont& font, QPaintDevice* device, double leading,
    double spaceWidth, double width, bool rtl)
{
    QTextLayout layout(text, font, device);
    const double height = layOutLines(layout, leading, width, rtl);
    return shapeOf(layout, height, spaceWidth, width, rtl);
}

std::shared_ptr<const TextShape> shapeForPrint(const QString& text, const FontSpec& spec, int width, bool rtl)
{
    const MeasuredFont& measuredFont = measured(spec);
    return shapeText(text, measuredFont.font, &measuringDevice(), measuredFont.metrics.leading(),
        measuredFont.spaceWidth, width, rtl);
}

} // namespace rpt::detail
