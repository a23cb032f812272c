#pragma once

#include "platform/win/wholefile.h"
#include "reportdesign.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;

namespace rpt {

struct PaintCache;
struct TextShape;

// One drawn thing of a laid-out page; rectangles are twips from the page's top-left corner.
struct DrawItem
{
    enum Type { Text, Line, Box, Picture };
    Type type = Text;
    QString object; // the name of the design object that drew it
    QRect rect;
    QString text;
    FontSpec font;
    QColor color = Qt::black;
    QColor back = Qt::transparent;
    int align = AlignLeft; // resolved: left, centre or right
    bool rtl = false; // the text reads right-to-left
    bool startWhenLong = false; // a left-to-right text right-aligned by the report: when too long, its start shows
    int lineThickness = 15;
    QImage image;
    // The text's lines and glyphs as the layout measured them in its box at print resolution, so
    // that printing places them without laying the text out again; null when it was not measured.
    std::shared_ptr<const TextShape> shape;
};

struct LaidOutPage
{
    std::vector<DrawItem> items;
};

class PageSource;

// A report laid out for its paper: what the viewer, the printer and a PDF file all paint. Its pages
// are either held as they stand (pages: a report made by hand, or laid out by layoutReport), or,
// for a report laid out by a LayoutJob, laid out again from its rows when they are asked for: the
// report keeps where each page begins and the last few pages made, so that its memory follows what
// is shown and printed, not its length. Such a report reads its design, which must outlive it.
// A copy holds every page itself (made while the design lives) and needs the design no more.
struct LaidOutReport
{
    LaidOutReport() = default;
    LaidOutReport(const LaidOutReport& other);
    LaidOutReport& operator=(const LaidOutReport& other);
    LaidOutReport(LaidOutReport&&) = default;
    LaidOutReport& operator=(LaidOutReport&&) = default;
    ~LaidOutReport();

    int pageWidth = 11906; // twips
    int pageHeight = 16838;
    std::vector<LaidOutPage> pages; // the pages held as they stand; empty for one laid out on demand
    int recordCount = 0; // rows shown
    // What painting has measured so far, kept for the next pages; made by the first paint.
    mutable std::shared_ptr<PaintCache> paintCache;
    // Lays the pages of a report from a LayoutJob out again; null for one whose pages are held.
    std::shared_ptr<PageSource> source;

    // The pages laid out so far (every page once the layout finished).
    int pageCount() const;
    // One page of those (from 0), null outside them. A page still in layout is complete once the
    // next one is begun; a text that reads the count of pages shows it once the layout finished.
    std::shared_ptr<const LaidOutPage> page(int index) const;
};

// A formula that does not compile: its name, its text and the error.
struct FormulaProblem
{
    QString name;
    QString text;
    QString error;
};

// Checks one formula field of the design against its tables and formulas; false with the error.
bool checkFormula(const ReportDesign& design, const FormulaField& formula, QString* error);

// Reads the rows of the design's table at its location (one read transaction), applies the
// record selection, the groups and the sort fields, and lays the sections out on pages. A design
// that finds no rows calls its no-data listeners and still gets its page furniture. Every page is
// held in the output (for a short report, or a test that reads its pages); a long report is laid
// out by a LayoutJob. Returns false with an error text when the data cannot be read or a formula of
// the layout does not compile.
bool layoutReport(ReportDesign& design, LaidOutReport* out, QString* error);

// A layout done in steps, so that a viewer shows the first page while the rest is laid out:
// start reads, selects and sorts the rows and finds their groups (false with the error, as
// layoutReport, and the job is then finished), advance lays out more rows. The reading of a long
// table tells its rows read to the innermost PrintProgressScope, whose answer false stops it: start
// is then false and cancelled() true. The output keeps where
// each page begins and lays a page out again when it is asked for (LaidOutReport::page); the texts
// that read the count of pages (TotalPageCount) show it once the last row is laid out. The design
// must outlive the job and the output.
class LayoutJob
{
public:
    LayoutJob();
    ~LayoutJob();
    bool start(ReportDesign& design, LaidOutReport* out, QString* error);
    // Lays out at most rows more rows; true once the whole report is laid out.
    bool advance(int rows);
    bool finished() const;
    // The report's rows laid out so far, and all its rows: a long layout's count for its progress.
    int rowsLaidOut() const;
    int rowCount() const;
    // The first page is complete (a second one begun, or the report finished).
    bool firstPageReady() const;
    // The last start was stopped by its progress.
    bool cancelled() const { return m_cancelled; }

private:
    struct State;
    std::unique_ptr<State> m;
    bool m_cancelled = false;
};

// Hands the memory that laid-out reports no longer hold back to the system. A long report is made
// of millions of small blocks, which the C library would otherwise keep for the process once the
// report is gone; called when a report is closed or replaced.
void releaseFreedMemory();

// Paints one page into target (device coordinates of the painter).
void paintPage(QPainter& painter, const LaidOutReport& report, int pageIndex, const QRectF& target);

// The resolution that printers and PDF files are set to: one device unit per twip, so that every
// position and line width of a page is written as a whole number, which keeps the files small.
constexpr int kPrintResolution = 1440;

// Where a page is painted on a printer or PDF writer: the laid-out page at its true size from the
// paper's corner, one device unit per twip at kPrintResolution.
QRectF printTarget(const LaidOutReport& report, const QPaintDevice& device);

// Why a print did not finish. For a print to a file: the file as named, the system's error number
// (errno) of the step that failed, 0 when the pages could not be painted, and the system's text.
struct PrintFailure
{
    QString file; // empty for a printer
    int systemError = 0;
    QString description;
    // Which part of the file's path refused it (its folder or the file itself), where it is known.
    platform::win::WriteRefusal refusal;
    // The user stopped the print (PrintProgressScope): nothing more was printed and no file was left.
    bool cancelled = false;
};

// The progress of a print while it runs: told each page painted (printed of total) and, while the
// report's last pages are still being laid out before the print, nothing yet of an unknown count
// (0 of 0). Answers false when the user has cancelled the print.
using PrintProgress = std::function<bool(int printed, int total)>;

// While it lives, every print of this thread (writePdf, the printing of the viewer's widgets) tells
// it its progress, as do a search of a report's pages (findText) and the reading of a long report's
// rows (LayoutJob::start), and stops when it answers false: the print fails as
// cancelled, a PDF file is not written and a printer's job is aborted. Scopes nest; the innermost is told.
class PrintProgressScope
{
public:
    explicit PrintProgressScope(PrintProgress progress);
    ~PrintProgressScope();
    PrintProgressScope(const PrintProgressScope&) = delete;
    PrintProgressScope& operator=(const PrintProgressScope&) = delete;

    // Tells the innermost scope's progress; true when there is none or the print goes on.
    static bool tell(int printed, int total);
    // Tells the scope around this one, as tell would without this one.
    bool tellOuter(int printed, int total) const;

private:
    PrintProgress m_progress;
    PrintProgressScope* m_outer;
};

// Writes the pages firstPage..lastPage (from 1; lastPage 0 for the last page) to a PDF file, whole or
// not at all (platform::win::WholeFile): the pages go to a new file in the folder of the named one,
// which takes its name once every byte is written, so that the named file is replaced whole or left
// as it was and no part of a file stays behind (a full disk, a file that may not be written, a
// program killed while writing). A name that links elsewhere writes where the system's links lead,
// and stays a link; a device or a pipe is written as it stands (a pipe without a reader is refused).
// False with the failure, which says which part of the path refused.
bool writePdf(
    const LaidOutReport& report, const QString& path, PrintFailure* failure, int firstPage = 1, int lastPage = 0);
// The same for every page, with the failure as one text naming the file.
bool writePdf(const LaidOutReport& report, const QString& path, QString* error);

enum class FindResult {
    Found,
    NotFound,
    Cancelled,
};

// The first text item at or after item of the page whose text contains what (case-insensitive); -1
// when there is none.
int findTextOnPage(const LaidOutPage& page, const QString& what, int item);

// The next text item at or after (page, item) whose text contains what (case-insensitive): Found
// with its page and item, NotFound when there is none up to the end. Every page searched is told to
// the innermost PrintProgressScope (pages searched of those to search), and an answer false stops
// the search at once: Cancelled, with page and item as they were.
FindResult findText(const LaidOutReport& report, const QString& what, int* page, int* item);

} // namespace rpt
