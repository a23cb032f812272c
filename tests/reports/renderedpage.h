#pragma once

// The rendered-page check: a report is run as the wizard runs it, printed to a PDF file by the
// viewer's printing routine, and the PDF's words with their boxes (poppler's pdftotext) are read
// back and held against the texts the painter drew and against the report's data.
#include "engine/enginefixture.h"

#include "platform/report/reportengine.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace pages {

// One word of a PDF page: its text and box in points from the page's top-left corner.
struct PdfWord
{
    QString text;
    QRectF box;
};

struct PdfPage
{
    QSizeF size; // points
    std::vector<PdfWord> words;
};

// Prints every page of the laid-out report into a PDF file through the viewer's printing routine
// (the Print command without its dialog). False with the error.
bool printToPdf(const rpt::LaidOutReport& report, const QString& path, QString* error);

// The words of every page of a PDF file, as pdftotext -bbox-layout reads them. Empty with the
// error when the file cannot be read.
std::vector<PdfPage> readPdf(const QString& path, QString* error);

// One text the painter drew, with the words the PDF shows inside its box.
struct PrintedText
{
    int page = 0; // from 0
    QString object; // the design object that drew it
    QRectF box; // points
    bool rtl = false;
    QString drawn; // the text the painter was given, spaces collapsed
    QString printed; // the PDF's words whose centre lies inside the box, in reading order
    std::vector<PdfWord> words;
};

// A report as printed: the painter's pages, the PDF's pages and the pairs of the two.
struct RenderedReport
{
    rpt::LaidOutReport laidOut;
    std::vector<PdfPage> pdf;
    std::vector<PrintedText> texts;
    QString pdfPath;
    QStringList told; // the failures the run keeps to tell the user once, after it

    // The texts of one object (e.g. "lblFieldData3"), page by page, top to bottom.
    std::vector<const PrintedText*> of(const QString& object) const;
    // The text of the first object of that name on the page, as drawn (cutTexts holds every drawn
    // text against the PDF's words); empty when it is not there.
    QString first(const QString& object, int page = 0) const;
    // The rows of the columns 1..n ("lblFieldData"i) as drawn: one list of n texts per row, in page
    // and line order. A column whose object a row does not draw gives an empty text.
    std::vector<QStringList> rows(int n) const;
    // The texts of each block that repeats down the pages (a card, a sheet): a block starts at a
    // text of the anchor object and holds, by object, every text of its page from the anchor's top
    // down to the next anchor's.
    std::vector<std::map<QString, const PrintedText*>> blocks(const QString& anchor) const;
};

// Pairs every drawn text with the PDF's words inside its box.
std::vector<PrintedText> pairTexts(const rpt::LaidOutReport& report, const std::vector<PdfPage>& pdf);

// The faults every page must be free of, each named with its page and text:
// - a drawn text whose printed words differ from it (cut, or a line left out);
// - a printed word that reaches outside the box of the text it belongs to, or lies in no box;
// - a word outside the printable area (margin points from every edge of the paper);
// - a word with Latin letters that is not one of the data's words (allowed);
// - a column title that is not right of the next one (the columns read right to left);
// - a word broken inside because it is wider than its box;
// - a line of Hebrew and Latin words laid out left to right;
// - a rule line of a frame drawn outside it.
QStringList cutTexts(const RenderedReport& report);
QStringList wordsOutsideTheirBox(const RenderedReport& report);
QStringList wordsOffPaper(const RenderedReport& report, double margin = 12);
QStringList foreignWords(const RenderedReport& report, const QStringList& allowed);
QStringList columnsNotRightToLeft(const RenderedReport& report);
// A word of a drawn text wider than its box, which the printer breaks inside the word (a title
// of a narrow column read as two words).
QStringList wordsBrokenInside(const RenderedReport& report);
// A text of Hebrew and Latin words whose Latin words, apart by Hebrew ones, stand left to right
// on the page: the line was laid out left to right ("Sara daughter of Yaakov" read from the right
// as "Yaakov daughter of Sara").
QStringList mixedTextsOutOfOrder(const RenderedReport& report);
// The painter's lines named linePrefix followed by a number that do not lie inside the box named
// frame on their page (the rule lines of the totals box).
QStringList linesOutsideTheirFrame(const RenderedReport& report, const QString& frame = QStringLiteral("totalsBox"),
    const QString& linePrefix = QStringLiteral("dividerHorizTot"));

// The money forms of the pages: "###,##0.0#" of the absolute value; signed, in parentheses when
// negative.
QString money(double amount);
QString signedMoney(double amount);
// A date as the pages print it.
QString pageDate(const QDate& date);
// Spaces collapsed and direction marks removed: how a printed text is compared.
QString simplified(const QString& text);

} // namespace pages

// A fixture synagogue whose values show what a page does wrong: a long name, a long e-mail, an
// empty field, negative and large amounts, a cash payment and a cheque, beside the engine
// fixture's families. Reports run as the wizard runs them and are printed as Print prints them.
class RenderedPageTest : public EngineTest
{
public:
    static void SetUpTestSuite();
    void SetUp() override;

    // Adds the distinctive rows to the engine fixture's synagogue.
    void buildDistinctiveSynagogue();

    // The engine fixture's helpers, for the table's rows.
    using EngineTest::count;
    using EngineTest::day;
    using EngineTest::member;
    using EngineTest::money;
    using EngineTest::periodFilter;
    using EngineTest::sum;

    // The wizard's default request of a type: its default columns and sort, A4 portrait with
    // horizontal lines, ascending unless the type's default sort says otherwise.
    clsReportParams wizardRequest(ReportType type);
    // Runs the request with the wizard's design steps, lays the design out as the viewer does,
    // prints it to a PDF in the test's folder and reads the PDF back. Fails the test when the run
    // does not produce a report.
    pages::RenderedReport render(clsReportParams& request, const QString& name);
    // Prints an already laid-out report (receipts, built by their own dialog) and reads it back.
    pages::RenderedReport render(const rpt::LaidOutReport& laidOut, const QString& name);
    // Every check of every page at once; a fault names its page and text.
    void expectSoundPages(const pages::RenderedReport& report, const QStringList& dataWords);

    // The Latin words of the fixture's data, which pages may print.
    QStringList dataWords() const;

    // A stored value as a column of that format prints it: text as stored, money in its form
    // (signed money in parentheses, or after a minus in the personal accountancy), dates as
    // pageDate, whole numbers and numbers stored as text without decimals; a missing date or
    // number as the column's empty text.
    static QString formatted(const QVariant& value, const ReportColumnDef& column, ReportType type);
    // The column reports: under the title of every chosen column, whose text is the catalog's
    // caption, stand the values of its field, row by row as the working table holds them (the
    // rows compared as a whole, in any order).
    void expectColumnsOfTheirFields(const pages::RenderedReport& report, const clsReportParams& request);
    // The chosen columns of a request in their places 1, 2, ..., up to the type's largest number of
    // columns (null for a column the catalog lacks).
    static std::vector<const ReportColumnDef*> chosenColumns(const clsReportParams& request);
    // The working table's rows as the chosen columns print them: one line per row, the values
    // joined by " | ", sorted.
    QStringList expectedLines(const clsReportParams& request);
    // The reports of a block per row (member cards, member sheets): in every block, beside each
    // value, its column's caption, and the blocks' values are the working table's rows (in any
    // order); each value stands left of its caption, as a right-to-left card reads. A block starts
    // at the anchor object, above its first caption.
    void expectBlocksOfTheirFields(
        const pages::RenderedReport& report, const clsReportParams& request, const QString& anchor);
    // The printed totals of the report footer: caption -> value as drawn, in total order.
    static std::vector<std::pair<QString, QString>> totals(const pages::RenderedReport& report);
    // Every footer total that is a sum or a count over a field equals that sum or count over the
    // working table's rows, in its column's form; a report without such totals counts its rows.
    void expectTotalsOfTheRows(const pages::RenderedReport& report, const clsReportParams& request);
    // The working table's rows of the request.
    db::Recordset workingRows(const clsReportParams& request);

    int m_longName = 0, m_noEmail = 0, m_rich = 0;
    static const QString kLongFamily, kLongFirst, kLongEmail, kLongComment;
};

// One row of the rendered-page table: a report type (or a sub-type), the choices beyond the
// wizard's defaults, and the checks of its own data beside the common ones. A row may lay its
// report out itself (the receipts, which the receipts dialog builds).
struct PageCase
{
    QString name;
    ReportType type = ReportType::None;
    std::function<void(RenderedPageTest&, clsReportParams&)> choose; // may be empty
    std::function<rpt::LaidOutReport(RenderedPageTest&)> layOut; // empty: the wizard's run
    std::function<void(RenderedPageTest&, const pages::RenderedReport&)> check; // may be empty
    int told = 0; // how many failures the run keeps to tell after it
    QStringList allowed {}; // Latin words the row's page prints beside the data's (a title in English)
};

// gtest prints a row by its name.
void PrintTo(const PageCase& row, std::ostream* out);

// The table: rows are added by the files that check a report (before main runs).
std::vector<PageCase>& pageCases();
struct PageCaseRow
{
    PageCaseRow(PageCase row) { pageCases().push_back(std::move(row)); }
};
