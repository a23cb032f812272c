// Label sheets and the report command's runs, laid out on pages: where the first labels land for
// the user's sheet offsets and label sub-type, in both reading directions.
#include "layoutfixture.h"

#include "core/globals.h"
#include "platform/report/reportengine.h"
#include "platform/report/widgets/reportviewercontrol.h"
#include "reports/designs/reportdesigns.h"
#include "reports/layout/clsrepstylefixer.h"
#include "reports/view/frmreportview.h"
#include "reports/wizard/frmwizard.h"

#include <QComboBox>
#include <QDir>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

// Runs the label sheet report through preparation and page layout, then compares the positions of
// drawn text with positions worked out by hand. SetUp supplies steps that print a record tag such
// as L1 on each label, setOffsets stores the user's sheet settings, sheet builds and lays out a
// fresh design, and label finds a tag on the first page. The reading direction is the global
// gblnRTL, so a test has to set it, and the offsets, before calling sheet.
class LabelSheetTest : public LayoutTest
{
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        buildSynagogue();
        // The first value line of every label names its record; the layout pass is the program's.
        m_labelSteps.compose = [](clsReportParams&, rpt::ReportDesign& design) {
            design.setFormulaText(QStringLiteral("lblFieldData1"), QStringLiteral("\"L\" & CStr(RecordNumber, \"0\")"));
        };
        // The configuration is read when the step runs, not here, so offsets a test sets after
        // SetUp still count.
        m_labelSteps.fixStyle
            = [](clsReportParams& r, rpt::ReportDesign& d) { reportlayout::FixReportStyle(r, d, *g_oAppConf); };
    }

    // The values stay text, so a test can store blanks, words or fractions and see how the layout
    // reads them.
    void setOffsets(const char* top, const char* left, const char* pitch, const char* internal)
    {
        g_oAppConf->setLabelSheetText(labelsheet::kTopOffset, QLatin1String(top));
        g_oAppConf->setLabelSheetText(labelsheet::kLeftOffset, QLatin1String(left));
        g_oAppConf->setLabelSheetText(labelsheet::kVerticalPitch, QLatin1String(pitch));
        g_oAppConf->setLabelSheetText(labelsheet::kInternalTopOffset, QLatin1String(internal));
        g_oAppConf->SaveStickersReportSettings();
    }

    // Runs a label sheet with the chosen columns and lays it out.
    rpt::LaidOutReport sheet(const QList<int>& columns)
    {
        // Failures here are EXPECT, not ASSERT, because Google Test's fatal assertions need a
        // function that returns void.
        clsReportParams params = request(ReportType::Stickers);
        for (int c : columns)
            params.SelColumns().Add(c, c);
        auto design = reportdesigns::dsrStickersReport();
        // A test calls this several times, so each run starts with an empty progress log.
        m_progress = ProgressLog();
        EXPECT_TRUE(m_generator->bPrepareGenRep(params, design.get(), true, m_labelSteps, &m_scripted))
            << m_messages.join("\n").toStdString();
        rpt::LaidOutReport out;
        QString error;
        EXPECT_TRUE(rpt::layoutReport(*design, &out, &error)) << error.toStdString();
        // With this variable set, the pages are also written as a PDF. The name depends only on
        // the direction, so sheets of one direction share a file.
        const QString folder = qEnvironmentVariable("TAMREL_RENDER_DIR");
        if (!folder.isEmpty())
            rpt::writePdf(
                out, QDir(folder).filePath(QStringLiteral("labels-%1.pdf").arg(gblnRTL ? "rtl" : "ltr")), &error);
        return out;
    }

    // The whole text must match, so L1 is not taken for L10. The report needs at least one page; a
    // missing label fails the test and gives a null rectangle.
    static QRect label(const rpt::LaidOutReport& out, int record)
    {
        const QString text = QStringLiteral("L%1").arg(record);
        for (const rpt::DrawItem& item : out.pages.front().items)
            if (item.type == rpt::DrawItem::Text && item.text == text)
                return item.rect;
        ADD_FAILURE() << "no label " << record;
        return QRect();
    }

    DesignSteps m_labelSteps;
};

TEST_F(LabelSheetTest, FirstLabelsLandWhereTheOffsetsPutThem)
{
    // The fourth label is the first of the second row, so fewer members would leave the vertical
    // pitch untested.
    ASSERT_GE(count("Members"), 4);
    // Every line keeps 400 twips from its label's sides.
    const int labelWidth = 3969, labelHeight = 2098, valueLineTop = 230, inset = 400, valueWidth = 3169,
              groupWidth = 3969;
    // The four texts are what the user stored; the numbers are what the layout must make of them,
    // so "12.6" is expected as 13.
    struct Case
    {
        const char* top;
        const char* left;
        const char* pitch;
        const char* internal;
        int headerHeight; // the sheet's top margin
        int leftOffset;
        int pitchAdded;
        int internalOffset;
    } cases[] = {
        { "", "", "", "", 301, 120, 0, 100 }, // a fresh installation
        { "0", "0", "0", "0", 0, 0, 0, 0 }, { "500", "200", "100", "50", 500, 200, 100, 50 },
        { "abc", "-40", " ", "12.6", 301, -40, 0, 13 }, // words and blanks take the defaults
    };
    for (bool rtl : { false, true }) {
        gblnRTL = rtl;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << rtl << " top " << c.top << " left " << c.left);
            setOffsets(c.top, c.left, c.pitch, c.internal);
            const rpt::LaidOutReport out = sheet({ 0, 1, 2, 3, 4 });
            // Inside a label the right-to-left layout mirrors against the label's own width, and the
            // left offset moves the sheet to the right on the paper in both directions; a
            // right-to-left sheet begins at the right.
            const int x = rtl ? groupWidth - (inset + valueWidth) + c.leftOffset : inset + c.leftOffset;
            // For a fresh installation y is 301 + 230 + 100 = 631 and x is 400 + 120 = 520. The
            // fourth label then lies at 631 + 2098 = 2729.
            const int y = c.headerHeight + valueLineTop + c.internalOffset;
            // Three labels fill a row. Right to left, the first starts at 2 * 3969 = 7938 and each
            // next one lies 3969 further left.
            const int first = rtl ? 2 * labelWidth : 0, step = rtl ? -labelWidth : labelWidth;
            EXPECT_EQ(label(out, 1).topLeft(), QPoint(first + x, y));
            EXPECT_EQ(label(out, 2).topLeft(), QPoint(first + step + x, y));
            EXPECT_EQ(label(out, 3).topLeft(), QPoint(first + 2 * step + x, y));
            EXPECT_EQ(label(out, 4).topLeft(), QPoint(first + x, y + labelHeight + c.pitchAdded));
        }
    }
}

TEST_F(LabelSheetTest, OneNameLabelsCentreTheNameInLargeType)
{
    setOffsets("500", "200", "0", "50");
    for (bool rtl : { false, true }) {
        gblnRTL = rtl;
        // An unprepared copy of the design gives the frame and font size to compare with, since
        // sheet builds and alters its own.
        auto plain = reportdesigns::dsrStickersReport();
        const rpt::ReportObject& frame = *plain->object(QStringLiteral("lblCenter"));
        const double size = plain->object(QStringLiteral("lblFieldData1"))->Font.size;
        // The sub-type "family name" chooses the family name column alone.
        const rpt::LaidOutReport out = sheet({ 1 });
        const QRect first = label(out, 1);
        // Right to left, the label sits in the third column and its frame is mirrored within the
        // label's width; the offset of 200 is added in both directions.
        const int x = rtl ? 2 * 3969 + 3969 - (frame.Left + frame.Width) + 200 : frame.Left + 200;
        EXPECT_EQ(first, QRect(x, 500 + frame.Top + 50, frame.Width, frame.Height)) << rtl;
        for (const rpt::DrawItem& item : out.pages.front().items)
            if (item.text == QLatin1String("L1")) {
                // The expected size starts from the ordinary value line, not from lblCenter, and
                // ends 10 above it.
                EXPECT_EQ(item.font.size, size + 12 - 2);
            }
    }
}

TEST_F(LabelSheetTest, TheReportCommandLaysOutWhatItShows)
{
    gblnRTL = true;
    frmWizard wizard(*g_oAppConf, gdbMain, gdbReports);
    QString rtl;
    QString font;
    // Stands in for showing dialogs: the viewer's design is read while the viewer exists, and
    // every dialog is answered as accepted.
    wizard.execDialog = [&](QDialog& dialog) {
        if (auto* viewer = qobject_cast<frmReportView*>(&dialog)) {
            viewer->Load();
            rpt::ReportDesign& design = *viewer->CRViewer1->reportSource();
            rtl = design.formula(QStringLiteral("bIsRtl"))->Text;
            font = design.object(QStringLiteral("lblFieldData1"))->Font.name;
        }
        return int(QDialog::Accepted);
    };
    wizard.RunReport();
    // An empty text means no viewer was reached, so the run's messages are shown instead of
    // comparing further.
    ASSERT_FALSE(rtl.isEmpty()) << m_messages.join("\n").toStdString();
    EXPECT_EQ(rtl, QStringLiteral("True"));
    EXPECT_EQ(font, g_sRepFontName);
}

} // namespace

namespace {

using PrinterChoiceTest = LayoutTest;

TEST_F(PrinterChoiceTest, PrinterSetUpKeepsNameDriverAndPortForTheRun)
{
    buildSynagogue();
    clsReportParams params = request(ReportType::Members);
    params.SelColumns().Add(1, 1);
    auto design = reportdesigns::dsrGenericReport();
    ASSERT_TRUE(m_generator->bPrepareGenRep(params, design.get(), true, {}, &m_scripted));
    frmReportView view(*g_oAppConf);
    // The view gets a plain pointer; design is declared first and so outlives it.
    view.SetReport(design.get());
    ASSERT_TRUE(view.Load());
    const QString file = m_dir.filePath(QStringLiteral("report.pdf"));
    // Plays the user's part in printer setup. Qt switches a printer to PDF output when its file
    // name ends in .pdf, which gives the driver and port expected below.
    auto old = frmReportView::setPrinterSetupHandler([&file](QPrinter& printer, QWidget*) {
        printer.setOutputFileName(file);
        return true;
    });
    view.runCommand(1022);
    // The handler is static and refers to the local file, so the former one is put back before the
    // test ends.
    frmReportView::setPrinterSetupHandler(old);
    EXPECT_EQ(g_oAppConf->PrinterDriver(), QStringLiteral("PDF"));
    EXPECT_EQ(g_oAppConf->PrinterPort(), file);
    // The name depends on the machine, so it is compared with the viewer's own printer.
    EXPECT_EQ(g_oAppConf->PrinterName(), view.CRViewer1->printer().printerName());
}

} // namespace
