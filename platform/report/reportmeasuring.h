#pragma once

// Measuring a report's texts, inside the report runtime: a text's direction, the size it is fitted
// to its box in, and its lines and glyphs laid out at print resolution once, as the layout places
// it, for the layout's heights and for printing. Not for use outside platform/report.
#include "reportdesign.h"

#include <QFont>
#include <QHash>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class QPaintDevice;

namespace rpt {

// A text laid out in lines for its box's width as the painter's wrapping lays it out at print
// resolution: the glyphs of each line with their places from the box's top-left corner (before
// the line is aligned), where each line ends below the top, how wide it is and what its glyphs'
// ink covers. Made once by the layout and painted as it stands on a printer or PDF file.
struct TextShape
{
    struct Line
    {
        double bottom = 0;
        double width = 0; // without the spaces it broke at
        double trailing = 0; // the width of those spaces, kept on the right of a right-to-left line
        QRectF ink; // a unit around what its glyphs cover, for the smoothing of their edges
        int firstRun = 0, runs = 0;
    };
    struct Run
    {
        QRawFont font;
        int firstGlyph = 0, glyphs = 0;
    };
    std::vector<Line> lines;
    std::vector<Run> runs;
    std::vector<quint32> glyphs;
    std::vector<QPointF> positions;
    int height = 0; // of all its lines, in twips
    bool fitsOneLine = false; // the whole text is no wider than the box
};

namespace detail {

// Whether the text holds a letter of a right-to-left script.
bool hasRtlLetter(const QString& text);

// Whether the text reads right to left: its first letter of a strong direction is a right-to-left
// one.
bool isRtlText(const QString& text);

// A text of digits and signs without letters: an amount, a date or a telephone number.
bool looksNumeric(const QString& text);

// The text with its line breaks (CR LF, LF CR, CR) made LF.
QString normaliseBreaks(QString s);

// A text that the painter lays out as it stands: without tabs, line breaks or mnemonics.
bool plainText(const QString& text);

// A box too low for a second line of its text.
bool holdsOneLine(const ReportObject& o);

// How a text of one pattern of digits was fitted to a box (see fittedFont): its width at its own
// size, and the smaller sizes tried before the one it took.
struct DigitFit
{
    double wide = 0;
    int steps = 0;
};
// The fits of one box by pattern: the text with each digit made 0.
using DigitFits = QHash<QString, DigitFit>;

// The size a text is printed in when it is wider than its box. A growing text keeps its own size
// unless its widest word is wider than the box; then it is set smaller, down to six tenths of its
// size, so that a word of a narrow column (a Hebrew title such as "commitment for donation") wraps
// whole at its boundaries instead of being broken inside. A text whose box does not grow and holds
// one line (a card's address) is set smaller until it fits that line whole. A text that would need
// a size smaller still keeps its size (an e-mail address in a narrow column is then broken where
// it reaches the box's edge). The fit keeps a little room, as the printer's glyphs may come out a
// little wider than measured. With shape, a text that the fit laid out in its box at the size it
// took (or at its own size, where it is far too wide to be set smaller) is given that shape there
// (as shapeForPrint makes it, in the direction rtl gives; the text is then the one printed); shape
// is left as it is otherwise. With fits, the fits of the box that
// the text is shown in, a left-to-right text whose digits stand for one another in its width is
// fitted as the box's texts of its pattern were (they take the same size at any width of the box),
// laid out only at that size; it adds its own fit there.
FontSpec fittedFont(const QString& text, const FontSpec& spec, int width, bool wholeLine,
    std::shared_ptr<const TextShape>* shape = nullptr, bool rtl = false, DigitFits* fits = nullptr);

// The shapes of one box by pattern of digits (see DigitFits): the size its first left-to-right text
// of the pattern was printed in and its shape there.
struct DigitShape
{
    double size = 0;
    std::shared_ptr<const TextShape> shape;
};
using DigitShapes = QHash<QString, DigitShape>;

// The size and shape of a left-to-right text in a box that has printed a text of its pattern of
// digits (kept by keepDigitShape): that text's size, lines and places, with this text's glyphs for
// its digits. A text of one pattern takes the same size as the others in a box, and there its own
// layout gives it the same lines and places: its digits are one glyph each, as wide as each other
// at that size, and kerned or joined with nothing. Null where no text of its pattern was kept.
std::shared_ptr<const TextShape> shapeByDigits(
    const QString& text, const FontSpec& spec, const DigitShapes& shapes, double* size);

// Keeps the size and shape of a left-to-right text printed in a box for the texts of its pattern
// of digits that follow, where the text is shaped as one line of its characters' own glyphs and
// its font's digits are as wide as each other at that size.
void keepDigitShape(const QString& text, const FontSpec& spec, double size,
    const std::shared_ptr<const TextShape>& shape, DigitShapes* shapes);

// The height in twips of a text wrapped in a box of the given width, measured as the painter lays
// it out on a printer (one device unit per twip): its lines one below the other.
int wrappedHeight(const QString& text, const FontSpec& spec, int width);

// Lays a text out in lines for a box of the given width as the painter's wrapping lays it out on
// the device, in its font: lines broken at word boundaries (a word longer than the box where it
// reaches the box's edge), one below the other, each started on a whole unit. leading and
// spaceWidth are the font's on that device.
std::shared_ptr<const TextShape> shapeText(const QString& text, const QFont& font, QPaintDevice* device, double leading,
    double spaceWidth, double width, bool rtl);

// The shape of a field's text in its fitted font at print resolution, as a printer or PDF file
// paints it.
std::shared_ptr<const TextShape> shapeForPrint(const QString& text, const FontSpec& spec, int width, bool rtl);

} // namespace detail

} // namespace rpt
