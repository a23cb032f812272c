/*
 * Prints laid-out reports to PDF, reads the words back with pdftotext, and holds them against what
 * the layout drew and what the database stores. A request goes through composing, styling and
 * layout to a file; readPdf and pairTexts then hand each printed word to the drawn text around it,
 * and the checks work on the resulting RenderedReport. The checks in the pages namespace return
 * lists of faults, empty when they find none, and the fixture turns these into test failures. The
 * expected captions, rows and totals are worked out again from the column catalogue and the report
 * table, so they are to be compared after the run they belong to. Layout positions are in twips
 * and PDF positions in points, and the two meet in pairTexts.
 */
#include "renderedpage.h"

#include "tests/support/application.h"
#include "tests/support/scriptedmsgbox.h"

#include "core/texts.h"

using mdlParashot::GetResString;

#include "platform/report/widgets/reportviewercontrol.h"
#include "reports/composer/clsrepgenfldcomposer.h"
#include "reports/designs/reportdesigns.h"
#include "reports/engine/candidatesfill.h"
#include "reports/layout/clsrepstylefixer.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>

namespace pages {

// error may be null and is written only on failure, so a caller that reuses one string must clear
// it itself.
bool printToPdf(const rpt::LaidOutReport& report, const QString& path, QString* error)
{
    // For PDF output, HighResolution means 1200 dots per inch. wordsBrokenInside measures with the
    // same figure, so a change of mode here has to be made there too.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    if (!rpt::printLaidOutReport(report, printer)) {
        if (error)
            *error = QStringLiteral("printing to %1 failed").arg(path);
        return false;
    }
    return true;
}

// Returns one PdfPage per page in document order, sizes and boxes in points from the top left. If
// the tool fails the result is empty; if its output stops being valid XML, the pages read so far
// are returned. Both cases set error, so callers must look at error and not only at an empty
// result.
std::vector<PdfPage> readPdf(const QString& path, QString* error)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), { QStringLiteral("-bbox-layout"), path, QStringLiteral("-") });
    // A program that cannot be started and one that runs past 60 seconds both end here, before the
    // exit code is asked for. The message joins the tool's own error output with the process error
    // because a tool that never started has written nothing.
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("pdftotext failed on %1: %2")
                         .arg(path, QString::fromUtf8(pdftotext.readAllStandardError()) + pdftotext.errorString());
        return {};
    }
    std::vector<PdfPage> pages;
    QXmlStreamReader xml(pdftotext.readAllStandardOutput());
    // Reads from the element the reader stands on; an attribute that is absent gives 0.
    const auto number = [&xml](const char* name) { return xml.attributes().value(QLatin1String(name)).toDouble(); };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            pages.push_back({ QSizeF(number("width"), number("height")), {} });
        } else if (xml.name() == QLatin1String("word") && !pages.empty()) {
            // The box has to be taken before readElementText(), which moves the reader to the end
            // tag, where the attributes are gone.
            const QRectF box(QPointF(number("xMin"), number("yMin")), QPointF(number("xMax"), number("yMax")));
            pages.back().words.push_back({ xml.readElementText(), box });
        }
    }
    // Pages already read are still returned, so a broken tail shows up as an error together with a
    // short page list.
    if (xml.hasError() && error)
        *error = xml.errorString();
    return pages;
}

// Brings drawn and printed text to one form, so that two texts differing only in invisible
// direction marks or in spacing compare as equal. Every text to be compared with
// PrintedText::drawn must go through here as well.
QString simplified(const QString& text)
{
    QString t = text;
    // The marks go first and the spaces are collapsed after: a mark standing between two spaces
    // leaves a double space, which simplified() then makes one.
    t.remove(QRegularExpression(QStringLiteral("[\u200e\u200f\u202a-\u202e\u2066-\u2069]")));
    return t.simplified();
}

namespace {

// One character of the Hebrew block is enough, so a text mixing Hebrew and Latin counts as Hebrew.
bool isHebrew(const QString& text)
{
    return std::any_of(
        text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0590 && c.unicode() <= 0x05ff; });
}

// The words of one text in reading order: lines top to bottom, and in a line from the right for a
// right-to-left text.
QString joined(std::vector<PdfWord> words, bool rtl)
{
    // Two words share a line when their centres are no further apart than half the height of the
    // lower box. With heights 10 and 12 the limit is 5: centres at 100 and 104 are one line,
    // ordered by x, while 100 and 106 are two, ordered by y.
    std::sort(words.begin(), words.end(), [rtl](const PdfWord& a, const PdfWord& b) {
        const double lineA = a.box.center().y(), lineB = b.box.center().y();
        if (std::abs(lineA - lineB) > std::min(a.box.height(), b.box.height()) / 2)
            return lineA < lineB;
        return rtl ? a.box.right() > b.box.right() : a.box.left() < b.box.left();
    });
    QStringList texts;
    for (const PdfWord& w : words)
        texts << w.text;
    return simplified(texts.join(u' '));
}

// 1440 twips and 72 points both make an inch, and 1440 / 72 = 20.
constexpr double kTwipsPerPoint = 20.0;
constexpr double kSlack = 1.0; // points a glyph's box may pass its text box by (font bearings)

} // namespace

// Gives one PrintedText for each drawn text that is not blank, page by page in drawing order. Only
// pages present on both sides are paired; a difference in page count is reported by render(). A
// word whose centre lies in no box is dropped here and found again by wordsOutsideTheirBox.
std::vector<PrintedText> pairTexts(const rpt::LaidOutReport& report, const std::vector<PdfPage>& pdf)
{
    std::vector<PrintedText> out;
    for (int p = 0; p < report.pageCount() && p < int(pdf.size()); ++p) {
        // Marks where this page's texts start in out, so that a word is offered only to boxes of
        // its own page.
        const size_t first = out.size();
        for (const rpt::DrawItem& item : report.page(p)->items) {
            // Blank texts must stay out: an empty box drawn over another could be the smaller one
            // and take its words.
            if (item.type != rpt::DrawItem::Text || simplified(item.text).isEmpty())
                continue;
            PrintedText t;
            t.page = p;
            t.object = item.object;
            t.box = QRectF(item.rect.x() / kTwipsPerPoint, item.rect.y() / kTwipsPerPoint,
                item.rect.width() / kTwipsPerPoint, item.rect.height() / kTwipsPerPoint);
            // The direction decides from which side joined() reads a line, so Hebrew letters count
            // even when the item is not flagged as right-to-left.
            t.rtl = item.rtl || isHebrew(item.text);
            t.drawn = simplified(item.text);
            out.push_back(std::move(t));
        }
        // A word belongs to the smallest drawn box that holds its centre (a box drawn inside
        // another, such as a total inside its frame, takes its own words).
        for (const PdfWord& w : pdf[p].words) {
            // Points into out, which does not grow while words are handed out. The comparison is
            // strict, so of two boxes of equal area the one drawn first keeps the word. A total of
            // 40 by 12 points (480) wins over the 200 by 60 frame (12000) around it.
            PrintedText* owner = nullptr;
            for (size_t i = first; i < out.size(); ++i) {
                PrintedText& t = out[i];
                if (t.box.contains(w.box.center())
                    && (!owner || t.box.width() * t.box.height() < owner->box.width() * owner->box.height()))
                    owner = &t;
            }
            if (owner)
                owner->words.push_back(w);
        }
        // Joined only now, when all words of the page have their owner, because the sort needs the
        // whole set.
        for (size_t i = first; i < out.size(); ++i)
            out[i].printed = joined(out[i].words, out[i].rtl);
    }
    return out;
}

// Finds the texts of one object in reading order over the whole report. The pointers lead into
// texts, so they hold only while this report lives and its texts are not changed.
std::vector<const PrintedText*> RenderedReport::of(const QString& object) const
{
    std::vector<const PrintedText*> found;
    for (const PrintedText& t : texts)
        if (t.object == object)
            found.push_back(&t);
    // Stable, so texts of the same page and height keep their drawing order.
    std::stable_sort(found.begin(), found.end(), [](const PrintedText* a, const PrintedText* b) {
        return a->page != b->page ? a->page < b->page : a->box.top() < b->box.top();
    });
    return found;
}

// Takes the topmost text of the object on that page. An empty result means either that the object
// is not on the page or that its text was blank, since pairTexts leaves blank texts out.
QString RenderedReport::first(const QString& object, int page) const
{
    for (const PrintedText* t : of(object))
        if (t->page == page)
            return t->drawn;
    return QString();
}

// Rebuilds the table from the objects lblFieldData1 to lblFieldData<n>. The map's key is page,
// then height, so the rows come out in printed order. A line whose cells are all blank has no text
// to be found by and gives no row.
std::vector<QStringList> RenderedReport::rows(int n) const
{
    // A row is the drawn values of one line of the details: the same page and the same top.
    std::map<std::pair<int, int>, QStringList> byLine;
    for (int i = 1; i <= n; ++i)
        for (const PrintedText* t : of(QStringLiteral("lblFieldData%1").arg(i))) {
            // Turning points back into whole twips makes a key that compares exactly: 1234 twips
            // became 61.7 points and rounds to 1234 again, whatever the division lost.
            QStringList& row = byLine[{ t->page, qRound(t->box.top() * kTwipsPerPoint) }];
            // The row gets its full width at its first cell, so a blank cell keeps its place: with
            // n = 3 and only the second value printed, the row is "", value, "".
            while (row.size() < n)
                row << QString();
            row[i - 1] = t->drawn;
        }
    std::vector<QStringList> out;
    for (auto& [line, row] : byLine)
        out.push_back(row);
    return out;
}

// Cuts each page into bands, one for every text of the anchor object, and maps object names to the
// texts in the band. If an object has several texts in one band, the last in texts stays. The
// pointers live as long as those of of().
std::vector<std::map<QString, const PrintedText*>> RenderedReport::blocks(const QString& anchor) const
{
    std::vector<std::map<QString, const PrintedText*>> out;
    const auto anchors = of(anchor);
    for (size_t a = 0; a < anchors.size(); ++a) {
        const PrintedText* start = anchors[a];
        // An anchor on a later page does not bound this one; the last block of a page runs to the
        // page's end.
        const PrintedText* next
            = a + 1 < anchors.size() && anchors[a + 1]->page == start->page ? anchors[a + 1] : nullptr;
        std::map<QString, const PrintedText*> block;
        // Both edges are moved up by the same slack, so neighbouring bands neither overlap nor
        // leave a gap. Anchors at 100 and 160 give 99 up to but not including 159, which lets a
        // text up to a point above its anchor still join its block.
        for (const PrintedText& t : texts)
            if (t.page == start->page && t.box.top() >= start->box.top() - kSlack
                && (!next || t.box.top() < next->box.top() - kSlack))
                block[t.object] = &t;
        out.push_back(std::move(block));
    }
    return out;
}

QStringList cutTexts(const RenderedReport& report)
{
    // Compared letter by letter without spaces: the PDF keeps no spaces between the letters of a
    // Hebrew word, and a line of both directions may come back in another order, but a text cut
    // or a line left out always loses letters.
    const auto letters = [](const QString& text) {
        QString t = text;
        t.remove(u' ');
        std::sort(t.begin(), t.end());
        return t;
    };
    QStringList faults;
    // The three texts go into one arg() call, which fills their places in a single pass; chained
    // calls would take a "%3" inside the data for a place to fill.
    for (const PrintedText& t : report.texts)
        if (letters(t.drawn) != letters(t.printed))
            faults << QStringLiteral("page %1, %2: drawn \"%3\", printed \"%4\"")
                          .arg(t.page + 1)
                          .arg(t.object, t.drawn, t.printed);
    return faults;
}

// Looks for two kinds of fault: a word that belongs to a text but reaches over its edge, and a
// word that belongs to no text at all.
QStringList wordsOutsideTheirBox(const RenderedReport& report)
{
    QStringList faults;
    // The whole word must lie within the box widened by a point on each side. In a box from 100 to
    // 200 a word ending at 200.8 passes and one ending at 201.5 is a fault.
    for (const PrintedText& t : report.texts)
        for (const PdfWord& w : t.words)
            if (!t.box.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(w.box))
                faults << QStringLiteral("page %1, %2: \"%3\" at %4..%5 passes its box %6..%7")
                              .arg(t.page + 1)
                              .arg(t.object, w.text)
                              .arg(w.box.left(), 0, 'f', 1)
                              .arg(w.box.right(), 0, 'f', 1)
                              .arg(t.box.left(), 0, 'f', 1)
                              .arg(t.box.right(), 0, 'f', 1);
    // Applies the centre test of pairTexts again to find the words it dropped. On a PDF page with
    // no laid-out counterpart there are no texts, so every word there is reported.
    for (int p = 0; p < int(report.pdf.size()); ++p)
        for (const PdfWord& w : report.pdf[p].words) {
            const bool owned = std::any_of(report.texts.begin(), report.texts.end(),
                [&](const PrintedText& t) { return t.page == p && t.box.contains(w.box.center()); });
            if (!owned)
                faults << QStringLiteral("page %1: \"%2\" lies in no drawn text").arg(p + 1).arg(w.text);
        }
    return faults;
}

// margin is in points and is taken off all four sides: a page of 595 by 842 with a margin of 10
// leaves 10 to 585 across and 10 to 832 down. A word must lie inside with its whole box, not just
// its centre.
QStringList wordsOffPaper(const RenderedReport& report, double margin)
{
    QStringList faults;
    for (int p = 0; p < int(report.pdf.size()); ++p) {
        const PdfPage& page = report.pdf[p];
        const QRectF printable(margin, margin, page.size.width() - 2 * margin, page.size.height() - 2 * margin);
        for (const PdfWord& w : page.words)
            if (!printable.contains(w.box))
                faults << QStringLiteral("page %1: \"%2\" at (%3, %4)-(%5, %6) is outside the printable area")
                              .arg(p + 1)
                              .arg(w.text)
                              .arg(w.box.left(), 0, 'f', 1)
                              .arg(w.box.top(), 0, 'f', 1)
                              .arg(w.box.right(), 0, 'f', 1)
                              .arg(w.box.bottom(), 0, 'f', 1);
    }
    return faults;
}

// Only words with a Latin letter are judged; numbers and pure Hebrew pass. A word is known when it
// occurs inside an allowed one, not the other way round, because a name broken at a hyphen prints
// in parts: "Ben-" is accepted through "Abramovitz-Ben-Yehoshua".
QStringList foreignWords(const RenderedReport& report, const QStringList& allowed)
{
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    QStringList faults;
    for (int p = 0; p < int(report.pdf.size()); ++p)
        for (const PdfWord& w : report.pdf[p].words) {
            if (!w.text.contains(latin))
                continue;
            const bool known = std::any_of(allowed.begin(), allowed.end(),
                [&](const QString& a) { return a.contains(w.text, Qt::CaseInsensitive); });
            if (!known)
                faults << QStringLiteral("page %1: \"%2\" is not Hebrew and not the data's").arg(p + 1).arg(w.text);
        }
    return faults;
}

// Compares each title with the next by number, which settles the order of the whole line. The
// first number without a printed title ends the walk, and each title is judged by its first
// appearance in the report.
QStringList columnsNotRightToLeft(const RenderedReport& report)
{
    QStringList faults;
    for (int i = 1;; ++i) {
        const auto here = report.of(QStringLiteral("lblFieldTtl%1").arg(i));
        const auto next = report.of(QStringLiteral("lblFieldTtl%1").arg(i + 1));
        if (here.empty() || next.empty())
            break;
        // Titles on one line read from the right; a card's titles one below the other do not
        // compare.
        if (std::abs(here.front()->box.top() - next.front()->box.top()) < 2
            && here.front()->box.left() <= next.front()->box.left())
            faults << QStringLiteral("column %1 (\"%2\") is not right of column %3 (\"%4\")")
                          .arg(i)
                          .arg(here.front()->printed)
                          .arg(i + 1)
                          .arg(next.front()->printed);
    }
    return faults;
}

// Finds words that are too wide for their box even on a line of their own, so that breaking the
// text between words cannot make them fit. It reads the laid-out items and not the PDF, and passes
// over texts that carry their own line breaks.
QStringList wordsBrokenInside(const RenderedReport& report)
{
    // Measured as the layout measures a text (one device unit per twip) and as the PDF printer
    // draws it (1200 dots per inch), the wider of the two, in twips.
    std::vector<QImage> devices;
    // The images are never drawn on; they serve only to give the font metrics a resolution. It is
    // set in dots per metre, so 1440 dots per inch becomes 1440 / 0.0254, rounded to 56693.
    for (const int dpi : { 1440, 1200 }) {
        QImage device(1, 1, QImage::Format_Mono);
        device.setDotsPerMeterX(qRound(dpi / 0.0254));
        device.setDotsPerMeterY(qRound(dpi / 0.0254));
        devices.push_back(device);
    }
    // Words as the line breaking sees them: a hyphenated name may break after a hyphen, but a
    // hyphen before a digit does not part a number ("12-345-678901" is one word).
    static const QRegularExpression space(QStringLiteral("\\s+|(?<=-)(?![0-9])"));
    // Digits with separators, optionally led by a minus or a bracket and closed by a bracket:
    // "(1,234.5)", "01/07/2024" and "054-4444444" match, "36%" does not.
    static const QRegularExpression number(QStringLiteral("^[-(]?[0-9][0-9,./:-]*[)]?$"));
    QStringList faults;
    for (int p = 0; p < int(report.laidOut.pages.size()); ++p)
        for (const rpt::DrawItem& item : report.laidOut.pages[p].items) {
            if (item.type != rpt::DrawItem::Text || item.text.contains(u'\n'))
                continue;
            QFont font(item.font.name);
            font.setPointSizeF(item.font.size);
            font.setBold(item.font.bold);
            font.setItalic(item.font.italic);
            // Turns device units into twips to compare with the item's box: an advance of 600 at
            // 1200 dots per inch is 600 * 1440 / 1200 = 720 twips. At 1440 dots the factor is 1.
            const auto width = [&](const QString& text) {
                double widest = 0;
                for (QImage& device : devices)
                    widest = std::max(
                        widest, QFontMetricsF(font, &device).horizontalAdvance(text) * 1440 / device.logicalDpiX());
                return widest;
            };
            // A text on one line that fits is never broken; numbers are drawn smaller instead.
            if (width(item.text) <= item.rect.width())
                continue;
            // A number alone in its box is drawn smaller; a number among words is broken with them.
            const bool alone = simplified(item.text).contains(number);
            for (const QString& word : simplified(item.text).split(space, Qt::SkipEmptyParts))
                if (width(word) > item.rect.width() && !alone)
                    faults << QStringLiteral("page %1, %2: \"%3\" is wider than its box (%4 of %5 pt)")
                                  .arg(p + 1)
                                  .arg(item.object, word)
                                  .arg(width(word) / kTwipsPerPoint, 0, 'f', 1)
                                  .arg(item.rect.width() / kTwipsPerPoint, 0, 'f', 1);
        }
    return faults;
}

// In a right-to-left line, a Latin word that comes earlier in the text must stand to the right of
// a later one when Hebrew parts them. Latin words with no Hebrew between them form one
// left-to-right run, in which the earlier word rightly stands on the left, so those pairs are not
// compared.
QStringList mixedTextsOutOfOrder(const RenderedReport& report)
{
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    QStringList faults;
    for (const PrintedText& t : report.texts) {
        if (!isHebrew(t.drawn))
            continue;
        const QStringList tokens = t.drawn.split(u' ', Qt::SkipEmptyParts);
        // The printed word of a token, when the text prints it once.
        const auto wordOf = [&t](const QString& token) -> const PdfWord* {
            const PdfWord* found = nullptr;
            for (const PdfWord& w : t.words)
                if (w.text == token) {
                    if (found)
                        return nullptr;
                    found = &w;
                }
            return found;
        };
        for (int i = 0; i < tokens.size(); ++i) {
            if (!tokens[i].contains(latin))
                continue;
            // Stays set once a Hebrew token has been passed, so every later Latin token is
            // compared with token i, not only the nearest.
            bool hebrewBetween = false;
            for (int j = i + 1; j < tokens.size(); ++j) {
                hebrewBetween |= isHebrew(tokens[j]);
                if (!hebrewBetween || !tokens[j].contains(latin))
                    continue;
                const PdfWord* first = wordOf(tokens[i]);
                const PdfWord* later = wordOf(tokens[j]);
                // A token printed twice or not found has no certain position. Words more than 2
                // points apart in height are on different lines, where left and right say nothing
                // about their order.
                if (!first || !later || std::abs(first->box.center().y() - later->box.center().y()) > 2)
                    continue;
                if (first->box.left() < later->box.left())
                    faults << QStringLiteral("page %1, %2: \"%3\" reads from the left (\"%4\" left of \"%5\")")
                                  .arg(t.page + 1)
                                  .arg(t.object, t.drawn, tokens[i], tokens[j]);
            }
        }
    }
    return faults;
}

// A line must lie wholly inside a single frame on its own page; two frames that cover it only
// together do not count. On a page without the frame every line with the prefix is a fault.
// Positions are the layout's, in twips.
QStringList linesOutsideTheirFrame(const RenderedReport& report, const QString& frame, const QString& linePrefix)
{
    QStringList faults;
    for (int p = 0; p < int(report.laidOut.pages.size()); ++p) {
        const auto& items = report.laidOut.pages[p].items;
        std::vector<QRect> frames;
        for (const rpt::DrawItem& item : items)
            if (item.type == rpt::DrawItem::Box && item.object == frame)
                frames.push_back(item.rect);
        for (const rpt::DrawItem& item : items) {
            if (item.type != rpt::DrawItem::Line || !item.object.startsWith(linePrefix))
                continue;
            // normalized() puts the corners of a line with negative width or height in order
            // before the test.
            const bool inside = std::any_of(
                frames.begin(), frames.end(), [&item](const QRect& f) { return f.contains(item.rect.normalized()); });
            if (!inside)
                faults << QStringLiteral("page %1: the line %2 at %3 twips from the top lies outside %4")
                              .arg(p + 1)
                              .arg(item.object)
                              .arg(item.rect.top())
                              .arg(frame);
        }
    }
    return faults;
}

// Drops the sign, so a caller that needs it must add it, as signedMoney does.
QString money(double amount)
{
    // "###,##0.0#": thousands grouped by commas, one or two decimals.
    QString text = QString::number(std::abs(amount), 'f', 2);
    // Takes off one zero at most, which keeps at least one decimal: 36 goes from "36.00" to "36.0"
    // and 250.5 from "250.50" to "250.5".
    if (text.endsWith(u'0'))
        text.chop(1);
    // Works leftwards from the point, so an inserted comma does not shift the places still to
    // come. In "1234567.89" the point is at 7: commas go in at 4 and at 1, giving "1,234,567.89".
    // Stopping at 0 keeps "123.0" free of a leading comma.
    for (qsizetype at = text.indexOf(u'.') - 3; at > 0; at -= 3)
        text.insert(at, u',');
    return text;
}

// Negative amounts stand in brackets: -250.5 becomes "(250.5)".
QString signedMoney(double amount) { return amount < 0 ? u'(' + money(amount) + u')' : money(amount); }

// The short form of the Hebrew system locale the pages are printed under, in numbers; under a
// locale whose short form has month names (C, a server), the numeric dd/MM/yyyy.
QString pageDate(const QDate& date)
{
    // Reads the variable that SetUpTestSuite sets, so the expected dates follow the locale of the
    // run: 1 July 2024 is "1.7.2024" under he_IL and "01/07/2024" otherwise.
    const bool hebrew = qEnvironmentVariable("LC_ALL").startsWith(QLatin1String("he_IL"));
    return date.toString(hebrew ? QStringLiteral("d.M.yyyy") : QStringLiteral("dd/MM/yyyy"));
}

} // namespace pages

// ---- the fixture -------------------------------------------------------------------------------

const QString RenderedPageTest::kLongFamily = QStringLiteral("Abramovitz-Ben-Yehoshua");
// Can break only after its hyphen, into "Avraham-" and "Mordechai"; wordsBrokenInside measures the
// two parts separately.
const QString RenderedPageTest::kLongFirst = QStringLiteral("Avraham-Mordechai");
// Has neither space nor hyphen, so wordsBrokenInside takes it as one word that a box must hold
// whole.
const QString RenderedPageTest::kLongEmail = QStringLiteral("avraham.mordechai@example.co.il");
const QString RenderedPageTest::kLongComment = QStringLiteral("Pledge for the whole year of 5785 and more");

// The locale belongs to the whole process and so to every test of the suite. The default applies
// only while TAMREL_PAGES_LOCALE is unset.
void RenderedPageTest::SetUpTestSuite()
{
    // The pages are read as a Hebrew office prints them: under a Hebrew system locale, set before
    // anything reads the system's locale. TAMREL_PAGES_LOCALE names another (a server's C.UTF-8)
    // to compare the pages of two locales.
    qputenv("LC_ALL", qEnvironmentVariable("TAMREL_PAGES_LOCALE", "he_IL.UTF-8").toUtf8());
    testsupport::ensureApp();
    EngineTest::SetUpTestSuite();
}

void RenderedPageTest::SetUp()
{
    // The installation's INI file, with the default column choices of every report.
    QFile::copy(TAMREL_SOURCE_DIR "/app/conf/Tamrel.ini", m_dir.filePath("Tamrel.ini"));
    // QFile::copy() carries the permissions over, so a copy of a read-only source would be
    // read-only too; the owner is given write access explicitly.
    QFile(m_dir.filePath("Tamrel.ini")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    EngineTest::SetUp();
    // The candidates reports run the honours subsystem's own computation.
    reportengine::setCandidatesComputation(nullptr);
    buildSynagogue();
    buildDistinctiveSynagogue();
}

// Adds two members at opposite ends: one with long values in nearly every text field, to strain
// widths and line breaking, and one with so few fields that cells stay blank. Their ids are kept
// before the money rows, which refer to them through MemberID.
void RenderedPageTest::buildDistinctiveSynagogue()
{
    m_longName = member({ { "Family", kLongFamily }, { "FirstName", kLongFirst }, { "Gender", true }, { "ShevetID", 2 },
        { "MembershipTypeID", 0 }, { "Email", kLongEmail }, { "MobilePhone", "054-4444444" },
        { "Address", "Rehov HaRav Kook 117 apartment 12" }, { "City", "Petah Tikva" }, { "FemilyHead", true },
        { "Marrid", 0 } });
    m_noEmail = member({ { "Family", "Dahan" }, { "FirstName", "Eli" }, { "Gender", true }, { "ShevetID", 2 },
        { "MembershipTypeID", 0 }, { "City", "Haifa" } });
    // A refund (negative), a large donation by cheque and a cash payment.
    money({ { "MemberID", m_longName }, { "TransactionID", 5 }, { "Amount", 1234567.89 },
        { "TransactionDate", day(2024, 7, 1) }, { "Comment", kLongComment } });
    // Inside the fixture, money() stores a row; the function that formats an amount is written
    // pages::money there.
    money(
        { { "MemberID", m_longName }, { "TransactionID", 3 }, { "Amount", 1234567.89 }, { "PayDate", day(2024, 7, 2) },
            { "TransactionDate", day(2024, 7, 2) }, { "PaymentTypeID", 1 }, { "CheckNumber", "4455667" },
            { "CheckExpirationDate", day(2024, 8, 1) }, { "Comment", kLongComment }, { "Proof", "REF-2024-117" } });
    money({ { "MemberID", m_noEmail }, { "TransactionID", 3 }, { "Amount", 36 }, { "PayDate", day(2024, 7, 3) },
        { "TransactionDate", day(2024, 7, 3) }, { "PaymentTypeID", 0 } });
    // By the rules of formatted(), this amount is expected as "(250.5)" in a signed money column,
    // but as "-250.5" in the PersonalAccountancy report.
    money({ { "MemberID", m_noEmail }, { "TransactionID", 4 }, { "Amount", -250.5 }, { "PayDate", day(2024, 7, 4) },
        { "TransactionDate", day(2024, 7, 4) }, { "PaymentTypeID", 0 } });
}

// Supplies words for foreignWords to allow. Hebrew words are collected too and change nothing,
// since that check looks only at words with a Latin letter. Latin text that reaches a page from
// any other table is reported unless the caller adds it.
QStringList RenderedPageTest::dataWords() const
{
    // Every Latin text the fixtures store, split into words.
    QStringList words;
    for (const QString& table : { QStringLiteral("Members"), QStringLiteral("Accountancy"), QStringLiteral("Yortzite"),
             QStringLiteral("AliyotMgmt") }) {
        db::Recordset rs = gdbMain->OpenSnapshot("Select * from " + table);
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            for (int c = 0; c < rs.fieldCount(); ++c) {
                const QVariant v = rs.value(c);
                // Only values typed as strings count; numbers and dates are left out.
                if (v.typeId() == QMetaType::QString)
                    words << v.toString().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            }
    }
    return words;
}

// Builds a request from the configured column selection and the catalogue's default sort, so a
// test gets the report as it comes without further choices. If there is no stored selection, no
// column is chosen here.
clsReportParams RenderedPageTest::wizardRequest(ReportType type)
{
    clsReportParams r = request(type);
    r.m_bShowHorizontalLines = true;
    r.m_bIsAscendingSort = true;
    const ReportColumns& catalog = g_oAppConf->GetReportFields(type);
    bool defaults = true;
    Dictionary chosen;
    if (std::shared_ptr<ColumnList> choice = g_oAppConf->GetReportColSelection(type, defaults))
        for (const QString& key : choice->keys()) {
            bool isNumber = false;
            const int index = key.trimmed().toInt(&isNumber);
            // A key that is not a number is never looked up; toInt() would turn it into 0, which
            // could be taken for a column. Columns that are unknown, not selectable or already
            // chosen are skipped too, and the rest keep the order of the selection.
            const ReportColumnDef* def = isNumber ? catalog.find(index) : nullptr;
            if (def && def->bSelectable && !chosen.Exists(index))
                chosen.Add(index, index);
        }
    r.setSelColumns(&chosen);
    // The first column in catalogue order that qualifies becomes the only sort field added here.
    for (const auto& [index, def] : catalog)
        if (def.bDefaultSort && def.bSortable && !def.sFieldName.isEmpty()) {
            r.SortCriteria().Add(def.sFieldName, -1);
            r.m_bIsAscendingSort = true;
            break;
        }
    return r;
}

// Runs a request through the generator, lays the design out and passes the result to the other
// render(). params is changed by the run: its failures are taken out and returned in told.
pages::RenderedReport RenderedPageTest::render(clsReportParams& params, const QString& name)
{
    auto design = reportdesigns::createDesign(reportdesigns::designNameForReportType(params.CurrentReportType()));
    const DesignSteps steps { [](clsReportParams& r, rpt::ReportDesign& d) {
                                 reportcomposer::composeDesign(r, d, *gdbReports, *g_oAppConf, [] { return today(); });
                             },
        [](clsReportParams& r, rpt::ReportDesign& d) { reportlayout::FixReportStyle(r, d, *g_oAppConf); } };
    // Starts empty for each run, so a second render in one test does not show the progress of the
    // first.
    m_progress = ProgressLog();
    // A failed run is recorded without leaving, because gtest's ASSERT macros cannot be used in a
    // function that returns a value. out then stays empty, and the other render() reports the
    // missing pages.
    const bool ran = m_generator->bPrepareGenRep(params, design.get(), true, steps, &m_scripted);
    EXPECT_TRUE(ran) << "the run of " << name.toStdString()
                     << " made no report: " << m_messages.join("\n").toStdString();
    const QStringList told = testsupport::textsOf(params.takeFailures());
    rpt::LaidOutReport out;
    QString error;
    if (ran) {
        EXPECT_TRUE(rpt::layoutReport(*design, &out, &error)) << error.toStdString();
    }
    pages::RenderedReport report = render(out, name);
    // Set last, since render() returns a new report that knows nothing of the run's messages.
    report.told = told;
    return report;
}

// Always returns a report, even after a failure. If there are no pages or printing fails, pdf and
// texts stay empty and most page checks then find nothing to fault, so the failure added here is
// what fails the test.
pages::RenderedReport RenderedPageTest::render(const rpt::LaidOutReport& laidOut, const QString& name)
{
    pages::RenderedReport r;
    r.laidOut = laidOut;
    r.pdfPath = m_dir.filePath(name + QStringLiteral(".pdf"));
    if (r.laidOut.pages.empty()) {
        ADD_FAILURE() << name.toStdString() << " has no page";
        return r;
    }
    QString error;
    if (!pages::printToPdf(laidOut, r.pdfPath, &error)) {
        ADD_FAILURE() << error.toStdString();
        return r;
    }
    r.pdf = pages::readPdf(r.pdfPath, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // pairTexts quietly stops at the shorter side, so a lost or surplus page has to be caught
    // here.
    EXPECT_EQ(r.pdf.size(), r.laidOut.pages.size());
    r.texts = pages::pairTexts(r.laidOut, r.pdf);
    // Kept for a look at the page: TAMREL_PAGES_DIR names a folder to copy every PDF into.
    const QString keep = qEnvironmentVariable("TAMREL_PAGES_DIR");
    if (!keep.isEmpty()) {
        // QFile::copy() does not overwrite, so without the removal the folder would keep the PDF
        // of an earlier run.
        QFile::remove(keep + u'/' + name + QStringLiteral(".pdf"));
        QFile::copy(r.pdfPath, keep + u'/' + name + QStringLiteral(".pdf"));
    }
    return r;
}

// Runs every check even when an earlier one finds faults, so a single run shows all that is wrong
// with the pages. words are the Latin words the data may bring, as dataWords() collects them.
void RenderedPageTest::expectSoundPages(const pages::RenderedReport& report, const QStringList& words)
{
    const auto expectNone = [](const char* what, const QStringList& faults) {
        EXPECT_TRUE(faults.isEmpty()) << what << ":\n  " << faults.join("\n  ").toStdString();
    };
    expectNone("texts not printed whole", pages::cutTexts(report));
    expectNone("words outside their box", pages::wordsOutsideTheirBox(report));
    expectNone("words off the paper", pages::wordsOffPaper(report));
    expectNone("English outside the data", pages::foreignWords(report, words));
    expectNone("columns not right to left", pages::columnsNotRightToLeft(report));
    expectNone("words broken inside", pages::wordsBrokenInside(report));
    expectNone("Hebrew lines laid out from the left", pages::mixedTextsOutOfOrder(report));
    expectNone("rule lines outside their frame", pages::linesOutsideTheirFrame(report));
}

// Works out the text a value should be printed as, from the column's format. Missing means invalid
// or null, and each format treats it in its own way: a date shows the column's empty text, money
// shows "0.0".
QString RenderedPageTest::formatted(const QVariant& value, const ReportColumnDef& column, ReportType type)
{
    const bool missing = !value.isValid() || value.isNull();
    const auto number = [&value] { return value.toDouble(); };
    switch (column.eFieldFormat) {
    case ReportFieldFormat::Date:
        return missing ? column.sEmptyText : pages::pageDate(value.toDateTime().date());
    case ReportFieldFormat::SignedMoney:
        if (missing)
            return pages::money(0);
        // pages::money drops the sign, so the minus is put back by hand for this one report type;
        // the others show negative amounts in brackets.
        return type == ReportType::PersonalAccountancy && number() < 0 ? u'-' + pages::money(number())
                                                                       : pages::signedMoney(number());
    case ReportFieldFormat::Money:
        return pages::money(missing ? 0 : number());
    case ReportFieldFormat::Number:
        // The value 999999 gives way to the empty text only in columns with this display mode; in
        // any other Number column it is printed as it is.
        if (missing || (column.lDisplayMode == ReportDisplayMode::NeverAsEmpty && number() == 999999))
            return column.sEmptyText;
        return QString::number(qRound64(number()));
    case ReportFieldFormat::Percent:
        // Has no case for a missing value: null converts to 0 and gives "0%".
        return QString::number(number()) + u'%';
    case ReportFieldFormat::NumericText: {
        bool isNumber = false;
        // Text that reads as a number is printed as a whole one, so "007" becomes "7", while "A12"
        // stays as it is. A missing value is an empty string, fails the conversion and stays
        // empty.
        const double n = value.toString().trimmed().toDouble(&isNumber);
        return isNumber ? QString::number(qRound64(n)) : value.toString();
    }
    default:
        if (missing)
            return QString();
        // Fifteen significant digits hide the noise of binary fractions, and the format adds no
        // trailing zeros: 36.0 becomes "36", and 0.1 + 0.2 becomes "0.3". The C locale keeps the
        // result apart from the one the pages are printed under.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int
            || value.typeId() == QMetaType::LongLong)
            return QLocale::c().toString(value.toDouble(), 'g', 15);
        return value.toString();
    }
}

// Reads the table as it stands at the call, so ask after the run to be checked and before another
// one of the same type.
db::Recordset RenderedPageTest::workingRows(const clsReportParams& request)
{
    return rows(g_oAppConf->reportSource(request.CurrentReportType()).sReportTable);
}

// Entry i - 1 belongs to the objects lblFieldTtl<i> and lblFieldData<i>, so the order of the
// request's keys matters. A key the catalogue does not know stays in the list as null to keep the
// later numbers right; callers must test for it. Keys beyond the type's maximum are cut off.
std::vector<const ReportColumnDef*> RenderedPageTest::chosenColumns(const clsReportParams& request)
{
    const ReportType type = request.CurrentReportType();
    const ReportColumns& catalog = g_oAppConf->GetReportFields(type);
    const int maximum = reportcatalog::reportTypeRow(type).maxColumns;
    std::vector<const ReportColumnDef*> columns;
    for (const QVariant& key : request.SelColumns().Keys())
        if (int(columns.size()) < maximum)
            columns.push_back(catalog.find(key.toInt()));
    return columns;
}

namespace {

QString line(const QStringList& values) { return values.join(QStringLiteral(" | ")); }

// The lines of one list not in the other, both sorted, as a failure's text (empty when the same).
QString differences(const QStringList& expected, const QStringList& printed)
{
    QStringList missing, extra;
    // Repeated rows are counted: with a, a, b expected and a, b, c printed, one a is missing and c
    // is extra. Both lists must be sorted the way QString compares, which sort() without arguments
    // does.
    std::set_difference(expected.begin(), expected.end(), printed.begin(), printed.end(), std::back_inserter(missing));
    std::set_difference(printed.begin(), printed.end(), expected.begin(), expected.end(), std::back_inserter(extra));
    if (missing.isEmpty() && extra.isEmpty())
        return QString();
    return QStringLiteral("rows of the data not printed:\n  ") + missing.join(QStringLiteral("\n  "))
        + QStringLiteral("\nrows printed:\n  ") + extra.join(QStringLiteral("\n  "));
}

} // namespace

// Gives one line per row of the report table, with the cells in column order. The lines are
// sorted, so comparing them proves which rows are printed but not in what order.
QStringList RenderedPageTest::expectedLines(const clsReportParams& request)
{
    const ReportType type = request.CurrentReportType();
    const std::vector<const ReportColumnDef*> columns = chosenColumns(request);
    QStringList expected;
    db::Recordset rs = workingRows(request);
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        QStringList row;
        for (const ReportColumnDef* c : columns) {
            // An unknown column gives an empty cell, and a column without a field shows its empty
            // text in every row.
            const QString field = c ? c->sFieldName.trimmed() : QString();
            // A translated column is read from the field with "Trans" before its name: City would
            // come from TransCity.
            const QVariant v = field.isEmpty()
                ? QVariant()
                : rs.value((c->bTranslated ? QStringLiteral("Trans") : QString()) + field);
            row << (c ? pages::simplified(field.isEmpty() ? c->sEmptyText : formatted(v, *c, type)) : QString());
        }
        expected << line(row);
    }
    expected.sort();
    return expected;
}

// For reports laid out as a table: checks the titles against the catalogue's captions, then all
// rows of all pages against the report table.
void RenderedPageTest::expectColumnsOfTheirFields(const pages::RenderedReport& report, const clsReportParams& request)
{
    const std::vector<const ReportColumnDef*> columns = chosenColumns(request);
    const int n = int(columns.size());
    for (int i = 1; i <= n; ++i) {
        SCOPED_TRACE(QStringLiteral("column %1").arg(i).toStdString());
        // Leaves the function on an unknown column, before the next statement uses the pointer.
        ASSERT_TRUE(columns[i - 1]);
        EXPECT_EQ(report.first(QStringLiteral("lblFieldTtl%1").arg(i)),
            pages::simplified(GetResString(columns[i - 1]->lCaptionID)));
    }
    QStringList printed;
    for (const QStringList& row : report.rows(n))
        printed << line(row);
    printed.sort();
    const QString faults = differences(expectedLines(request), printed);
    EXPECT_TRUE(faults.isEmpty()) << faults.toStdString();
}

// For reports laid out as cards, where each block begun by an anchor text stands for one row of
// the table. The anchor must therefore be an object printed in every card, since a card without it
// would merge into the one before.
void RenderedPageTest::expectBlocksOfTheirFields(
    const pages::RenderedReport& report, const clsReportParams& request, const QString& anchor)
{
    const std::vector<const ReportColumnDef*> columns = chosenColumns(request);
    const int n = int(columns.size());
    QStringList printed;
    int b = 0;
    for (const std::map<QString, const pages::PrintedText*>& block : report.blocks(anchor)) {
        ++b;
        QStringList row;
        for (int i = 1; i <= n; ++i) {
            const auto text = [&block](const QString& object) -> const pages::PrintedText* {
                const auto found = block.find(object);
                return found == block.end() ? nullptr : found->second;
            };
            const pages::PrintedText* caption = text(QStringLiteral("lblFieldTtl%1").arg(i));
            const pages::PrintedText* value = text(QStringLiteral("lblFieldData%1").arg(i));
            // The caption names the column (and may say more: whose it is).
            if (columns[i - 1]) {
                EXPECT_TRUE((caption ? caption->drawn : QString())
                                .startsWith(pages::simplified(GetResString(columns[i - 1]->lCaptionID))))
                    << "the caption of value " << i << " in block " << b << " reads \""
                    << (caption ? caption->drawn : QString()).toStdString() << "\"";
            }
            // Blank texts are not in the block, so the position is checked only when both are
            // printed. The value may reach just under a point into its caption: with the caption
            // starting at 300, its right edge must stay below 301.
            if (caption && value) {
                EXPECT_LT(value->box.right(), caption->box.left() + 1)
                    << "value " << i << " (\"" << value->drawn.toStdString() << "\") is not left of its caption \""
                    << caption->drawn.toStdString() << "\" in block " << b;
            }
            // A blank value still takes its place, so the line has as many cells as the one from
            // expectedLines.
            row << (value ? value->drawn : QString());
        }
        printed << line(row);
    }
    printed.sort();
    const QString faults = differences(expectedLines(request), printed);
    EXPECT_TRUE(faults.isEmpty()) << faults.toStdString();
}

// Pairs titles and values by number and stops at the first number without a title. Of a total
// printed more than once the last is taken, the lowest on the last page that has it. A title
// without a value gives an empty string.
std::vector<std::pair<QString, QString>> RenderedPageTest::totals(const pages::RenderedReport& report)
{
    std::vector<std::pair<QString, QString>> out;
    for (int c = 1;; ++c) {
        const auto titles = report.of(QStringLiteral("lblTotalsTitle%1").arg(c));
        if (titles.empty())
            break;
        const auto values = report.of(QStringLiteral("lblTotalsData%1").arg(c));
        out.push_back({ titles.back()->drawn, values.empty() ? QString() : values.back()->drawn });
    }
    return out;
}

// Computes each footer total from the report table and looks it up by its caption. Totals printed
// beyond the expected ones are not a failure.
void RenderedPageTest::expectTotalsOfTheRows(const pages::RenderedReport& report, const clsReportParams& request)
{
    const ReportType type = request.CurrentReportType();
    const ReportColumns& catalog = g_oAppConf->GetReportFields(type);
    const QString table = g_oAppConf->reportSource(request.CurrentReportType()).sReportTable;
    std::vector<std::pair<QString, QString>> expected;
    for (const auto& [index, def] : catalog) {
        // A selectable column is expected to have a total only when the request chose it; one that
        // cannot be selected is expected regardless.
        if (def.eSummaryKind != ReportSummaryKind::Footer || def.sFieldName.trimmed().isEmpty()
            || (def.bSelectable && !request.SelColumns().Exists(index)))
            continue;
        // Count takes the rows where the field is not null; every other summary expression is
        // checked as a sum.
        const bool isCount = def.sSummaryExpr.compare(QLatin1String("Count"), Qt::CaseInsensitive) == 0;
        const double value
            = isCount ? count(table, def.sFieldName + QStringLiteral(" Is Not Null")) : sum(table, def.sFieldName);
        expected.push_back(
            { pages::simplified(GetResString(def.lCaptionID)), pages::simplified(formatted(value, def, type)) });
    }
    // With no footer column to sum, the expected total is the plain number of rows.
    if (expected.empty())
        expected.push_back({ pages::simplified(GetResString(2012)), QString::number(count(table)) });
    const auto printed = totals(report);
    for (const auto& [caption, value] : expected) {
        const auto found = std::find_if(
            printed.begin(), printed.end(), [&caption](const auto& total) { return total.first == caption; });
        if (found == printed.end())
            ADD_FAILURE() << "the total \"" << caption.toStdString() << "\" is not printed";
        else
            EXPECT_EQ(found->second.toStdString(), value.toStdString())
                << "the total \"" << caption.toStdString() << "\"";
    }
}

// The list is created at the first call, so other source files can add cases during static
// initialisation in whatever order they are linked.
std::vector<PageCase>& pageCases()
{
    static std::vector<PageCase> cases;
    return cases;
}

// GoogleTest finds this overload by the argument's type and shows the case's name in its messages,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const PageCase& row, std::ostream* out) { *out << row.name.toStdString(); }
