// The report viewer shows what the page prints: a report printed from the viewer to PDF and read back
// word by word, and the same pages as the viewer shows them at every zoom it offers.
#include "../renderedpage.h"

#include "tests/ui/screenshot.h"

#include "config/reportcatalog.h"
#include "platform/report/widgets/reportviewercontrol.h"
#include "reports/composer/clsrepgenfldcomposer.h"
#include "reports/designs/reportdesigns.h"
#include "reports/layout/clsrepstylefixer.h"
#include "reports/view/frmreportview.h"

#include <QImage>
#include <QPrinter>
#include <QScrollArea>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Names of two words, as a narrow column of names meets them: some printed on one line of their box
// and some wrapped, in widths close to the column's.
const char* const kFamilies[] = { "כהן", "אברהם", "לוי", "מזרחי", "פרידמן", "רוזנברג", "בן דוד", "שטרנברג" };
const char* const kFirstNames[] = { "יעקב", "אברהם1007", "שרה", "משה", "יצחק", "רבקה", "אליהו", "מרדכי" };

// Whether the screen shows ink inside a word's box: a pixel clearly darker than the lightest of the
// box (the page's or a row's background).
bool inked(const QImage& shot, const QRect& box)
{
    const QRect inside = box.intersected(shot.rect());
    if (inside.isEmpty())
        return false;
    int lightest = 0, darkest = 255;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const int grey = qGray(shot.pixel(x, y));
            lightest = qMax(lightest, grey);
            darkest = qMin(darkest, grey);
        }
    return lightest - darkest >= 48;
}

// The words of a text as printed: the PDF's reader gives a Hebrew word letter by letter, so the
// letters of a line that stand closer than a narrow space are joined into their word.
std::vector<pages::PdfWord> joinedWords(std::vector<pages::PdfWord> letters)
{
    std::sort(letters.begin(), letters.end(), [](const pages::PdfWord& a, const pages::PdfWord& b) {
        const bool sameLine = std::abs(a.box.center().y() - b.box.center().y()) < a.box.height() / 2;
        return sameLine ? a.box.left() < b.box.left() : a.box.top() < b.box.top();
    });
    std::vector<pages::PdfWord> words;
    for (const pages::PdfWord& letter : letters) {
        if (!words.empty()) {
            pages::PdfWord& last = words.back();
            const bool sameLine = std::abs(last.box.center().y() - letter.box.center().y()) < last.box.height() / 2;
            if (sameLine && letter.box.left() - last.box.right() < letter.box.height() / 5) {
                last.text += letter.text;
                last.box |= letter.box;
                continue;
            }
        }
        words.push_back(letter);
    }
    return words;
}

} // namespace

// The accounting summary of names in a narrow column, printed from the viewer to a PDF file and shown
// by the viewer on screen at every zoom that its commands and its own zoom tools offer: every word
// that the PDF prints inside a text's box shows on the screen at its place in that box. A name
// printed on one line is not cut to its first word on the screen, where another row wraps.
TEST_F(RenderedPageTest, TheViewerShowsEveryWordThatThePagePrintsAtEveryZoom)
{
    int n = 0;
    for (const char* family : kFamilies)
        for (const char* first : kFirstNames) {
            if (++n % 3 != 0)
                continue; // a third of the pairs: every family and every first name, in two pages or so
            const int id = member({ { "Family", QString::fromUtf8(family) }, { "FirstName", QString::fromUtf8(first) },
                { "Gender", true }, { "ShevetID", 2 }, { "MembershipTypeID", 0 } });
            money({ { "MemberID", id }, { "TransactionID", 3 }, { "Amount", 100 + n }, { "PayDate", day(2024, 5, 1) },
                { "TransactionDate", day(2024, 5, 1) }, { "PaymentTypeID", 0 } });
        }
    clsReportParams request = wizardRequest(ReportType::AccountingSummary);
    request.setFilter(periodFilter(QDate(2024, 1, 1), QDate(2024, 12, 31)));
    request.SortCriteria().RemoveAll();
    auto design = reportdesigns::createDesign(reportdesigns::designNameForReportType(ReportType::AccountingSummary));
    const DesignSteps steps { [](clsReportParams& r, rpt::ReportDesign& d) {
                                 reportcomposer::composeDesign(r, d, *gdbReports, *g_oAppConf, [] { return today(); });
                             },
        [](clsReportParams& r, rpt::ReportDesign& d) { reportlayout::FixReportStyle(r, d, *g_oAppConf); } };
    ASSERT_TRUE(m_generator->bPrepareGenRep(request, design.get(), true, steps, &m_scripted))
        << m_messages.join("\n").toStdString();

    frmReportView viewer(*g_oAppConf);
    viewer.SetReport(design.get());
    viewer.m_eReportType = ReportType::AccountingSummary;
    ASSERT_TRUE(viewer.Load());
    viewer.resize(1200, 900);
    viewer.show();
    screenshot(viewer, QStringLiteral("viewer-accounting-summary"));

    // Printed by the viewer's Print command into a PDF file, and read back.
    const QString pdfPath = m_dir.filePath(QStringLiteral("summary-from-the-viewer.pdf"));
    const rpt::PrintDialogHandler oldDialog = rpt::setPrintDialogHandler([&pdfPath](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        return true;
    });
    viewer.runCommand(1023);
    rpt::setPrintDialogHandler(oldDialog);
    ASSERT_TRUE(viewer.m_bIsPrinted);
    QString error;
    const std::vector<pages::PdfPage> pdf = pages::readPdf(pdfPath, &error);
    ASSERT_FALSE(pdf.empty()) << error.toStdString();
    const rpt::LaidOutReport& laidOut = viewer.CRViewer1->laidOut();
    const std::vector<pages::PrintedText> printed = pages::pairTexts(laidOut, pdf);
    // The names of the narrow column are printed whole.
    int names = 0;
    for (const pages::PrintedText& t : printed)
        names += t.drawn.contains(QStringLiteral("אברהם1007"));
    ASSERT_GT(names, 0);

    // Every zoom the viewer offers: its Enlarge and Reduce steps from the regular 95, and the levels
    // of the control's own zoom tools.
    std::set<int> zooms { 25, 50, 75, 100, 150, 200, 300, 400 };
    for (int zoom = 20; zoom <= 420; zoom += 25)
        zooms.insert(zoom);
    auto* scroll = viewer.CRViewer1->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QStringList missing;
    for (const int zoom : zooms) {
        viewer.CRViewer1->setZoom(zoom);
        for (int page = 0; page < laidOut.pageCount(); ++page) {
            viewer.CRViewer1->showPage(page + 1);
            QWidget* shown = scroll->widget();
            const QImage shot = shown->grab().toImage();
            // Where the viewer paints the page: centred, 10 pixels from the top, at the zoom.
            const double scale = zoom / 100.0 * shown->logicalDpiX() / 1440.0;
            const QSize size(qMax(1, int(laidOut.pageWidth * scale)), qMax(1, int(laidOut.pageHeight * scale)));
            const QPointF corner((shown->width() - size.width()) / 2.0, 10);
            const double pxPerPointX = 20.0 * size.width() / laidOut.pageWidth;
            const double pxPerPointY = 20.0 * size.height() / laidOut.pageHeight;
            for (const pages::PrintedText& t : printed) {
                if (t.page != page)
                    continue;
                for (const pages::PdfWord& word : joinedWords(t.words)) {
                    // A mark of punctuation stands off the middle of its box.
                    if (std::none_of(word.text.begin(), word.text.end(), [](QChar c) { return c.isLetterOrNumber(); }))
                        continue;
                    // The middle of the word's box, a fifth in from each side, where its letters
                    // stand tall enough to be told apart from the rows above and below it.
                    const QRectF box = word.box.height() * pxPerPointY >= 10 ? word.box.adjusted(word.box.width() / 5,
                                           word.box.height() / 5, -word.box.width() / 5, -word.box.height() / 5)
                                                                             : word.box;
                    const QRect onScreen = QRectF(corner.x() + box.left() * pxPerPointX,
                        corner.y() + box.top() * pxPerPointY, box.width() * pxPerPointX, box.height() * pxPerPointY)
                                               .toAlignedRect();
                    // Letters of a few pixels are too small to be told by their ink: at the smallest
                    // zooms only the larger texts are held against the page.
                    if (onScreen.height() < 5)
                        continue;
                    if (!inked(shot, onScreen))
                        missing << QStringLiteral("zoom %1, page %2: \"%3\" of \"%4\" (%5)")
                                       .arg(zoom)
                                       .arg(page + 1)
                                       .arg(word.text, t.printed, t.object);
                }
            }
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " words printed but not shown, such as:\n"
                                   << missing.mid(0, 20).join("\n").toStdString();
}
