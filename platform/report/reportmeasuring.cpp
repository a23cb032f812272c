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
    // Of single characters, as they are met: those of Latin and Hebrew texts by their code, the
    // others by a hash.
    static constexpr char16_t kTabledCharacters = 0x600;
    mutable std::vector<qreal> tabledAdvances = std::vector<qreal>(kTabledCharacters, -1);
    mutable QHash<char16_t, qreal> advances;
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
        if (c.unicode() < kTabledCharacters) {
            qreal& advance = tabledAdvances[c.unicode()];
            if (advance < 0)
                advance = metrics.horizontalAdvance(c);
            return advance;
        }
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

    // Whether the digits 0 to 9 stand for one another in the width of a text at every size: each
    // is one glyph of the font, all of one design width and measured at that width (so that at any
    // size they stay as wide as each other), and no two of them are kerned or joined. Found once.
    bool digitsAlike() const
    {
        if (m_digitsAlike < 0) {
            m_digitsAlike = 0;
            raw = QRawFont::fromFont(font);
            const QString digits = QStringLiteral("0123456789");
            const QList<quint32> glyphs = raw.glyphIndexesForString(digits);
            if (glyphs.size() != digits.size() || glyphs.contains(0))
                return false;
            digitGlyphs = glyphs;
            const QList<QPointF> design = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
            digitWidth = design.at(0).x();
            for (qsizetype d = 0; d < digits.size(); ++d)
                if (design.at(d).x() != digitWidth || characterWidth(digits.at(d)) != digitWidth)
                    return false;
            for (const QChar first : digits)
                for (const QChar second : digits)
                    if (metrics.horizontalAdvance(QString(first) + second) != 2 * digitWidth)
                        return false;
            m_digitsAlike = 1;
        }
        return m_digitsAlike == 1;
    }
    // Whether a character is kerned or joined with no digit on either side of it. Found once a
    // character, where digitsAlike holds.
    bool plainBesideDigits(QChar c) const
    {
        auto found = besideDigits.constFind(c.unicode());
        if (found == besideDigits.constEnd()) {
            const qreal pair = characterWidth(c) + digitWidth;
            bool plain = true;
            for (char16_t d = u'0'; d <= u'9' && plain; ++d)
                plain = metrics.horizontalAdvance(QString(c) + QChar(d)) == pair
                    && metrics.horizontalAdvance(QString(QChar(d)) + c) == pair;
            found = besideDigits.insert(c.unicode(), plain);
        }
        return *found;
    }
    // Whether a text laid out in this font was given its characters' own glyphs, one a character
    // in its order and none of another font: no glyph was put for others or joined with them.
    bool ownGlyphs(const TextShape& shape, const QString& text) const
    {
        return shape.runs.size() == 1 && shape.glyphs.size() == size_t(text.size())
            && std::equal(shape.glyphs.begin(), shape.glyphs.end(), raw.glyphIndexesForString(text).cbegin());
    }

    // Whether the digits are as wide as each other at another size, where digitsAlike holds: each
    // alone and the ten in a row, as the layout measures them there. Found once a size.
    bool digitsAlikeAt(double size) const
    {
        auto found = alikeAt.constFind(size);
        if (found == alikeAt.constEnd()) {
            if (alikeAt.size() >= 4096)
                alikeAt.clear();
            const QFontMetricsF sized(atSize(size), &measuringDevice());
            const qreal zero = sized.horizontalAdvance(QLatin1Char('0'));
            bool alike = sized.horizontalAdvance(QStringLiteral("0123456789")) == 10 * zero;
            for (char16_t d = u'1'; d <= u'9' && alike; ++d)
                alike = sized.horizontalAdvance(QChar(d)) == zero;
            found = alikeAt.insert(size, alike);
        }
        return *found;
    }

    mutable QRawFont raw; // the font's glyphs, where digitsAlike was asked
    mutable qreal digitWidth = 0;
    mutable QList<quint32> digitGlyphs; // of 0 to 9, where digitsAlike was asked
    mutable QHash<char16_t, bool> besideDigits;
    mutable QHash<double, bool> alikeAt;

private:
    mutable int m_digitsAlike = -1;
};

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The text with each digit made 0, where its digits stand for one another (see digitsAlike) and
// none is kerned or joined with its neighbours: the texts of one pattern are as wide as each
// other at every size, when each is given its characters' own glyphs. Empty for a text without
// digits, or where they may not stand for one another.
QString digitPattern(const QString& text, const MeasuredFont& font)
{
    if (std::none_of(text.begin(), text.end(), isDigit) || !font.digitsAlike())
        return QString();
    QString pattern = text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isDigit(c))
            pattern[i] = u'0';
        else if (((i > 0 && isDigit(text.at(i - 1))) || (i + 1 < text.size() && isDigit(text.at(i + 1))))
            && !font.plainBesideDigits(c))
            return QString();
    }
    return pattern;
}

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
    std::shared_ptr<const TextShape>* shape, bool rtl, DigitFits* fits)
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
    // A value measured whole (one word, or a text held on one line) in Latin or Hebrew letters is
    // tried at a smaller size by laying it out in its box as it is printed, in its direction: on
    // one line the line is as wide as the text, and the lines of the size it takes are its shape,
    // which is then not laid out again. Laid out on more lines, it is measured on its own.
    const ushort lastLetter = rtl ? 0x5ff : 0x58f;
    const bool layOutTries = shape && words.size() == 1 && words.front() == text && plainText(text)
        && !text.back().isSpace()
        && std::all_of(text.begin(), text.end(), [lastLetter](QChar c) { return c.unicode() <= lastLetter; });
    // A column of telephone numbers or amounts shows many texts of one pattern of digits, each as
    // wide as the others at every size: such a text takes the size that the box's first text of its
    // pattern took, after the same tries, and only its lines at that size are laid out. Where its
    // lines there do not hold its own glyphs on one line within the room, it is fitted as any text.
    const QString pattern = layOutTries && !rtl && fits ? digitPattern(text, measuredFont) : QString();
    if (!pattern.isEmpty()) {
        const auto known = fits->constFind(pattern);
        if (known != fits->constEnd()) {
            double scale = room / known->wide;
            for (int step = 0; step < known->steps; ++step)
                scale -= 0.02;
            FontSpec fitted = spec;
            fitted.size = spec.size * scale;
            QTextLayout layout(text, measuredFont.atSize(fitted.size), &measuringDevice());
            const double height = layOutLines(layout, measuredFont.metrics.leading(), width, rtl);
            if (layout.lineCount() == 1 && layout.lineAt(0).naturalTextWidth() <= room) {
                auto laidOut = shapeOf(layout, height, measured(fitted).spaceWidth, width, rtl);
                if (measuredFont.ownGlyphs(*laidOut, text)) {
                    *shape = std::move(laidOut);
                    return fitted;
                }
            }
        }
    }
    // A text far too wide to be set smaller (an e-mail address in a narrow column) keeps its size:
    // its lines there, which it is printed in, are laid out first, and where they add up to a width
    // well beyond what the smallest size fits, its width is not measured apart. The lines' widths
    // leave out the blanks they break at, so the text is no narrower than they add up to.
    if (layOutTries && measuredFont.characterWidths(text) * kSmallestFit > room) {
        QTextLayout layout(text, measuredFont.font, &measuringDevice());
        const double height = layOutLines(layout, measuredFont.metrics.leading(), width, rtl);
        double lines = 0;
        for (int i = 0; i < layout.lineCount(); ++i)
            lines += layout.lineAt(i).naturalTextWidth();
        if (layout.lineCount() > 1 && room / lines < kSmallestFit * 0.98) {
            *shape = shapeOf(layout, height, measuredFont.spaceWidth, width, rtl);
            return spec;
        }
    }
    const double wide = widest(measuredFont.font);
    if (wide <= width)
        return spec;
    FontSpec smaller = spec;
    int step = 0;
    for (double scale = room / wide; scale >= kSmallestFit; scale -= 0.02, ++step) {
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
            if (!pattern.isEmpty() && measuredFont.ownGlyphs(**shape, text)) {
                if (fits->size() >= 4096)
                    fits->clear();
                fits->insert(pattern, DigitFit { wide, step });
            }
            return smaller;
        }
    }
    return spec;
}

std::shared_ptr<const TextShape> shapeByDigits(
    const QString& text, const FontSpec& spec, const DigitShapes& shapes, double* size)
{
    if (shapes.isEmpty())
        return nullptr;
    const MeasuredFont& measuredFont = measured(spec);
    const auto found = shapes.constFind(digitPattern(text, measuredFont));
    if (found == shapes.constEnd())
        return nullptr;
    // The kept text's lines, places and glyphs, and this text's digits: the text's own glyphs (the
    // kept text's are its characters' own), whose ink the line covers as a layout gives it.
    auto shape = std::make_shared<TextShape>(*found->shape);
    const QRawFont& font = shape->runs.front().font;
    TextShape::Line& line = shape->lines.front();
    line.ink = QRectF();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isDigit(text.at(i)))
            shape->glyphs[size_t(i)] = measuredFont.digitGlyphs.at(text.at(i).unicode() - u'0');
        line.ink |= font.boundingRect(shape->glyphs[size_t(i)])
                        .translated(shape->positions[size_t(i)])
                        .adjusted(-1, -1, 1, 1);
    }
    *size = found->size;
    return shape;
}

void keepDigitShape(const QString& text, const FontSpec& spec, double size,
    const std::shared_ptr<const TextShape>& shape, DigitShapes* shapes)
{
    if (!shape || shape->lines.size() != 1)
        return;
    const MeasuredFont& measuredFont = measured(spec);
    const QString pattern = digitPattern(text, measuredFont);
    if (pattern.isEmpty() || shapes->contains(pattern) || !measuredFont.ownGlyphs(*shape, text)
        || !measuredFont.digitsAlikeAt(size))
        return;
    if (shapes->size() >= 4096)
        shapes->clear();
    shapes->insert(pattern, DigitShape { size, shape });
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
