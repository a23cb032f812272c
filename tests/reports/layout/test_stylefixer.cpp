/*
 * Runs the style fixer on small designs built here and on the program's own designs, then checks
 * the places, sizes, fonts, colours and visibility of their objects. A test sets the globals for
 * direction, language and fonts, builds a request, and passes it with a design to fix(), which
 * changes the design in place. Failures stay in the request until takeFailures() hands them over
 * once, and message boxes are recorded so that tests can check that none appeared. The globals are
 * read during the fix, so they must be set before it. The label sheet tests at the end reuse the
 * same fixture with a helper that builds and fixes a label design in one call.
 */
#include "config/clsappconf.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "platform/report/reportdesign.h"
#include "platform/win/module.h"
#include "reports/designs/reportdesigns.h"
#include "reports/engine/clsreportparams.h"
#include "reports/layout/clsrepstylefixer.h"
#include "tests/support/scriptedmsgbox.h"

#include <gtest/gtest.h>

using namespace rpt;

namespace {

// A small column design: markers, titles and values of six columns with their dividers, and the
// page furniture that a landscape page widens or moves.
struct ColumnDesign
{
    std::unique_ptr<ReportDesign> design = std::make_unique<ReportDesign>(QStringLiteral("test"));
    // Both pointers lead into sections that the design owns, so they hold as long as it lives.
    Section* header = nullptr;
    Section* details = nullptr;

    // fldMax is the limit that the columns spread to in portrait, firstLeft the first column's
    // left edge. Columns are drawn 900 wide at a pitch of 1000, and a divider stands 30 before the
    // next column: with firstLeft 100, column 2 starts at 1100 and divider2 at 2070.
    ColumnDesign(int fldMax, int firstLeft, bool titlesBox)
    {
        // The fixer writes the direction into this formula; it starts as False so that the
        // right-to-left test can see it change.
        design->addFormula(QStringLiteral("bIsRtl"), QStringLiteral("False"));
        header = &design->addArea(AreaKind::PageHeader, QStringLiteral("PH")).addSection(QStringLiteral("PHS"), 600);
        details = &design->addArea(AreaKind::Details, QStringLiteral("D"))
                       .addSection(QStringLiteral("detailsSection"), 300);
        // The axis for mirroring is this box's right edge, 11100, and not its left.
        add(*header, ObjectKind::Box, "flipperPoint", 11000, 100);
        // The limit is this box's left edge; its width of 100 lies beyond the columns.
        add(*header, ObjectKind::Box, "titlesPoint", fldMax, 100);
        // The limits that landscape takes instead of titlesPoint's place, one for each paper, and
        // different so that a mix-up of the papers shows.
        add(*header, ObjectKind::Box, "landscapeA4FlipperPoint", 16000, 100);
        add(*header, ObjectKind::Box, "landscapeLetterFlipperPoint", 15000, 100);
        // Optional because landscape measures its shift from this box's right end when there is
        // one, and uses a fixed shift otherwise.
        if (titlesBox)
            add(*header, ObjectKind::Box, "TitlesBox", 0, fldMax - 500);
        add(*header, ObjectKind::Line, "DividerFirst", firstLeft - 30, 0);
        for (int i = 1; i <= 6; ++i) {
            add(*header, ObjectKind::Field, QStringLiteral("lblFieldTtl%1").arg(i), firstLeft + (i - 1) * 1000, 900);
            add(*details, ObjectKind::Field, QStringLiteral("lblFieldData%1").arg(i), firstLeft + (i - 1) * 1000, 900);
            add(*header, ObjectKind::Line, QStringLiteral("divider%1").arg(i), firstLeft + i * 1000 - 30, 0);
        }
        add(*details, ObjectKind::Line, "dividerHoriz", 0, fldMax - 500);
        add(*header, ObjectKind::Picture, "LogoPict", 9000, 1200);
        add(*header, ObjectKind::Field, "lblReportTitle", 3000, 4000);
        add(*header, ObjectKind::Field, "lblFormattedPageNumber", 100, 1000);
        add(*header, ObjectKind::Line, "bottomLine", 0, fldMax - 500);
    }
    // Static, so that tests can also add objects to designs that are not built by this struct. Top
    // and Height are the same for each object, as the column and landscape checks look at
    // horizontal places.
    static ReportObject& add(Section& s, ObjectKind kind, const QString& name, int left, int width)
    {
        ReportObject& o = s.add(kind, name);
        o.Left = left;
        o.Top = 10;
        o.Width = width;
        o.Height = 200;
        return o;
    }
    // The name must be in the design: the pointer is dereferenced without a check.
    ReportObject& operator[](const char* name) const { return *design->object(QLatin1String(name)); }
    ReportObject& operator[](const QString& name) const { return *design->object(name); }
};

class StyleFixerTest : public ::testing::Test
{
protected:
    // Sets the globals that the fixer reads to a plain left-to-right English setup with no font
    // change, so that a test starts the same whatever ran before it. A test that needs another
    // value sets it after this.
    void SetUp() override
    {
        gblnRTL = false;
        g_sLanguageCode = QStringLiteral("ENG");
        g_bReduceReportFont = false;
        g_bUseNickFont = false;
        g_lRepFontSizeDelta = 0;
        g_sRepFontName = QStringLiteral("David");
        g_lCharSet = 1;
        // A box that no test planned for is answered with OK, so the run goes on and the test can
        // report its prompt.
        m_shown.unscripted = mdlGUI::vbOK;
    }
    void TearDown() override
    {
        // Direction and language go back to their values for tests outside this fixture.
        gblnRTL = false;
        g_sLanguageCode = QStringLiteral("HEB");
    }

    // Column keys count from 0 while the design's objects count from 1, so 3 columns select 0 to 2
    // and fill lblFieldData1 to lblFieldData3. With 0 columns, the test is about something other
    // than the spreading of columns.
    clsReportParams request(ReportType type, int columns)
    {
        clsReportParams r;
        r.setCurrentReportType(type);
        for (int i = 0; i < columns; ++i)
            r.SelColumns().Add(i, i);
        return r;
    }
    void fix(clsReportParams& r, ReportDesign& d) { reportlayout::FixReportStyle(r, d, m_conf); }

    // The settings of a fresh installation: no organisation title, no label sheet offsets.
    IniFileWrapper m_ini;
    // Built from m_ini, so it must stay declared after it: members are constructed in the order of
    // their declaration.
    clsAppConf m_conf { m_ini, nullptr };
    testsupport::ScriptedMsgBox m_shown;
    // Refers into m_shown and therefore has to follow it too.
    QStringList& m_boxes = m_shown.prompts;
};

TEST_F(StyleFixerTest, ChosenColumnsShareTheWidthUpToTheLimit)
{
    struct Case
    {
        int fldMax;
        int firstLeft;
        int columns;
        // The space from the first column to the limit divided by the number of columns, rounded
        // to a whole number with halves going to the even one: (902 - 100) / 4 is 200.5 and gives
        // 200.
        int pitch;
        // A divider stands 30 before the next column, so with pitch 200 the first is at 100 + 200
        // - 30 = 270. The last of several takes no such step back and stands at 100 + 4 * 200 =
        // 900. A single column's divider does keep it, at 9970.
        std::vector<int> dividers;
    } cases[] = {
        { 900, 100, 4, 200, { 270, 470, 670, 900 } }, { 901, 100, 4, 200, { 270, 470, 670, 900 } }, // 200.25
        { 902, 100, 4, 200, { 270, 470, 670, 900 } }, // 200.5 rounds to the even 200
        { 906, 100, 4, 202, { 272, 474, 676, 908 } }, // 201.5 rounds to the even 202
        { 10000, 100, 1, 9900, { 10000 - 30 } }, // one column: half a gap short of the limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fldMax << " " << c.columns);
        ColumnDesign d(c.fldMax, c.firstLeft, false);
        clsReportParams r = request(ReportType::Members, c.columns);
        fix(r, *d.design);
        for (int i = 1; i <= c.columns; ++i) {
            for (const char* prefix : { "lblFieldTtl", "lblFieldData" }) {
                const ReportObject& o = d[QLatin1String(prefix) + QString::number(i)];
                EXPECT_EQ(o.Left, c.firstLeft + (i - 1) * c.pitch) << prefix << i;
                // The 60 is the gap between neighbouring columns, with the divider in its middle.
                EXPECT_EQ(o.Width, c.pitch - 60) << prefix << i;
            }
            EXPECT_EQ(d[QStringLiteral("divider%1").arg(i)].Left, c.dividers[i - 1]) << i;
        }
        // Columns beyond the chosen ones keep their place.
        EXPECT_EQ(d["lblFieldTtl6"].Left, c.firstLeft + 5000);
    }
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
}

TEST_F(StyleFixerTest, DividerLinesFollowTheChoiceAndLaterOnesKeepTheirDesign)
{
    ColumnDesign d(12000, 100, false);
    // Made visible beforehand, so that the check below proves that a divider beyond the five
    // chosen columns was left as it was, even with vertical lines switched off.
    d["divider6"].Suppress = false;
    ReportObject& ex = ColumnDesign::add(*d.details, ObjectKind::Line, "dividerEx2", 50, 0);
    clsReportParams r = request(ReportType::Members, 5);
    r.m_bShowVerticalLines = false;
    r.m_bShowHorizontalLines = false;
    fix(r, *d.design);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(d[QStringLiteral("divider%1").arg(i)].Suppress) << i;
        EXPECT_FALSE(d[QStringLiteral("divider%1").arg(i)].keepTogether) << i;
    }
    EXPECT_FALSE(d["divider6"].Suppress);
    EXPECT_TRUE(d["DividerFirst"].Suppress);
    EXPECT_TRUE(d["dividerHoriz"].Suppress);
    EXPECT_FALSE(ex.Suppress) << "only the accounting summary has further lines";

    ColumnDesign summary(12000, 100, false);
    ReportObject& ex6 = ColumnDesign::add(*summary.details, ObjectKind::Line, "dividerEx2", 50, 0);
    // Hidden first: if it shows afterwards, the fixer did it. The same object in the members
    // report above had to stay untouched.
    ex6.Suppress = true;
    clsReportParams r6 = request(ReportType::AccountingSummary, 3);
    r6.m_bShowVerticalLines = true;
    fix(r6, *summary.design);
    EXPECT_FALSE(ex6.Suppress);
    EXPECT_FALSE(summary["divider3"].Suppress);
}

// The program's column designs have more column places than most reports choose: the dividers
// of the places left unused never show, wherever the design drew them.
TEST_F(StyleFixerTest, OnlyTheChosenColumnsDividersShowInTheProgramsDesigns)
{
    for (const auto& [design, type] : { std::pair { "dsrGenericReport", ReportType::PersonalEvents },
             std::pair { "dsrAccountingSummaryReport", ReportType::AccountingSummary },
             std::pair { "dsrPersonalAccountancyReport", ReportType::PersonalAccountancy } }) {
        for (const bool lines : { false, true }) {
            SCOPED_TRACE(testing::Message() << design << (lines ? " with" : " without") << " vertical lines");
            auto d = reportdesigns::createDesign(QString::fromLatin1(design));
            ASSERT_TRUE(d);
            clsReportParams r = request(type, 3);
            r.m_bShowVerticalLines = lines;
            fix(r, *d);
            // Covers the highest divider number looked for; designs have different numbers of
            // places, so a name that is not found is passed over.
            for (int i = 1; i <= 13; ++i) {
                const ReportObject* divider = d->object(QStringLiteral("divider%1").arg(i));
                if (divider) {
                    // With lines, dividers 1 to 3 show and 4 to 13 are hidden; without lines they
                    // are hidden throughout.
                    EXPECT_EQ(divider->Suppress, !(lines && i <= 3)) << i;
                }
            }
        }
    }
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
}

// The labels and the member details sheet print smaller than the other reports by their deltas;
// their designs make up for it, so that their values print in the size of the others' values.
TEST_F(StyleFixerTest, LabelsAndDetailsSheetPrintTheirValuesInTheOthersSize)
{
    auto generic = reportdesigns::createDesign(QStringLiteral("dsrGenericReport"));
    clsReportParams members = request(ReportType::Members, 3);
    fix(members, *generic);
    // Read after the fix, because the fixer changes font sizes and the comparison is about the
    // printed size.
    const double size = generic->object(QStringLiteral("lblFieldData1"))->Font.size;
    for (const auto& [design, type, value] :
        { std::tuple { "dsrMemberDetailsSheet", ReportType::MemberSheet, "lblFieldData1" },
            std::tuple { "dsrStickersReport", ReportType::Stickers, "lblFieldData2" } }) {
        SCOPED_TRACE(design);
        auto d = reportdesigns::createDesign(QString::fromLatin1(design));
        clsReportParams r = request(type, 4);
        fix(r, *d);
        // A larger value is accepted; the rule is that these two must not print smaller.
        EXPECT_GE(d->object(QLatin1String(value))->Font.size, size);
    }
}

TEST_F(StyleFixerTest, LandscapeMovesTheMarkersAndWidensThePage)
{
    struct Case
    {
        PaperSize paper;
        bool titlesBox;
        int shift; // of the logo; the title moves half of it, halves to even
        int titleShift;
        int limit;
    } cases[] = {
        { PaperA4, false, 3300, 1650, 16000 }, { PaperLetter, false, 3300, 1650, 15000 },
        { PaperA4, true, 500, 250, 16000 }, // TitlesBox ends 500 short of the portrait limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper);
        ColumnDesign d(10500, 100, c.titlesBox);
        clsReportParams r = request(ReportType::Members, 4);
        r.m_ePageOrientation = Landscape;
        r.m_ePaperSize = c.paper;
        fix(r, *d.design);
        // The marker moves to the paper's landscape limit before the columns are spread, so the
        // columns fill the wider page: on A4 the pitch is (16000 - 100) / 4 = 3975 and the fourth
        // column ends at 15940.
        EXPECT_EQ(d["titlesPoint"].Left, c.limit);
        EXPECT_EQ(d["titlesPoint"].right(), c.limit + 100);
        EXPECT_EQ(d["flipperPoint"].Left, c.limit);
        // With a titles box the shift is the way from the box's end to the new limit: on A4 16000
        // - 10000 = 6000, which puts the logo at 15000. The title moves half as far, from 3000 to
        // 6000, so that it stays centred.
        EXPECT_EQ(d["LogoPict"].Left, 9000 + (c.titlesBox ? c.limit - 10000 : c.shift));
        EXPECT_EQ(d["lblReportTitle"].Left, 3000 + (c.titlesBox ? (c.limit - 10000) / 2 : c.titleShift));
        // The line is stretched and not moved: it keeps its left end at 0 and grows to the limit.
        EXPECT_EQ(d["bottomLine"].right(), c.limit);
        EXPECT_EQ(d["lblFormattedPageNumber"].right(), 1100) << "the page number stays in its corner";
        EXPECT_EQ(d["lblFieldTtl4"].right(), c.limit - 60);
        if (c.titlesBox) {
            EXPECT_EQ(d["TitlesBox"].right(), c.limit);
        }
    }
    // Odd shifts: 5 moves the titles by 2, 7 by 4.
    for (const auto& [shift, half] : { std::pair { 5, 2 }, std::pair { 7, 4 } }) {
        ColumnDesign d(10500, 100, true);
        // The box starts at 0, so this width makes the distance to the A4 limit exactly the shift.
        // Half of 5 is 2.5 and rounds to 2, half of 7 is 3.5 and rounds to 4; plain rounding up
        // would give 3 for the first.
        d["TitlesBox"].Width = 16000 - shift;
        clsReportParams r = request(ReportType::Members, 2);
        r.m_ePageOrientation = Landscape;
        fix(r, *d.design);
        EXPECT_EQ(d["lblReportTitle"].Left, 3000 + half) << shift;
    }
    EXPECT_TRUE(m_boxes.isEmpty());
}

TEST_F(StyleFixerTest, FailuresAreKeptForTheWindowAndTheRestStillRuns)
{
    // What the user is told, in the UI language: that part of the layout was not done, and why; the
    // fixer's steps go to the log.
    struct HebrewTexts
    {
        // Texts are read from the library in this global handle. The destructor frees it and
        // clears the handle, also when an ASSERT leaves the test early, so that later tests don't
        // read from a freed library.
        HebrewTexts() { g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll")); }
        ~HebrewTexts()
        {
            platform::win::FreeLibrary(g_hLangDll);
            g_hLangDll = nullptr;
        }
    } hebrew;
    // A failure's text is this sentence, a line break and then the reason. It must be fetched
    // while the library is loaded.
    const QString partFailed = mdlParashot::GetResString(4197) + QStringLiteral("\r\n");
    // The line break alone is 2 characters, so this proves that the sentence was really found;
    // otherwise the comparisons below would hold with an empty one.
    ASSERT_GT(partFailed.size(), 2);
    // An unknown paper: the markers stay, the columns spread to the portrait limit.
    ColumnDesign d(10500, 100, false);
    clsReportParams r = request(ReportType::Members, 2);
    r.m_ePageOrientation = Landscape;
    // A value that is neither A4 nor Letter, so there is no landscape limit to go to.
    r.m_ePaperSize = PaperSize(5);
    fix(r, *d.design);
    const QStringList failures = testsupport::textsOf(r.takeFailures());
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0], partFailed + QStringLiteral("Error: Not supported Page Size"));
    EXPECT_TRUE(r.takeFailures().isEmpty()) << "taken once";
    EXPECT_EQ(d["titlesPoint"].Left, 10500);
    EXPECT_EQ(d["lblFieldTtl2"].right(), 10500 - 60);
    // The logo's fixed shift doesn't depend on the paper and is still made.
    EXPECT_EQ(d["LogoPict"].Left, 9000 + 3300);
    EXPECT_EQ(d["lblFieldTtl1"].Font.name, QStringLiteral("David")) << "the fonts still run";

    // A missing first column: one failure.
    clsReportParams r2 = request(ReportType::Members, 2);
    // Has the formula and both markers but not one column object, so the failure comes from the
    // columns and not from an earlier step.
    ReportDesign empty;
    empty.addFormula(QStringLiteral("bIsRtl"));
    Section& s = empty.addArea(AreaKind::PageHeader, QStringLiteral("PH")).addSection(QStringLiteral("S"), 100);
    ColumnDesign::add(s, ObjectKind::Box, "flipperPoint", 11000, 100);
    ColumnDesign::add(s, ObjectKind::Box, "titlesPoint", 10000, 100);
    fix(r2, empty);
    const QStringList missing = testsupport::textsOf(r2.takeFailures());
    ASSERT_EQ(missing.size(), 1) << missing.join('\n').toStdString();
    EXPECT_EQ(missing[0], partFailed + QStringLiteral("Object variable or With block variable not set"));

    // A request-less fixer fails on its first access and changes nothing.
    clsRepStyleFixer fixer(m_conf);
    // Without a request there is nowhere to hand failures to, so they stay in the fixer itself.
    // FixReport() is called despite the false result, to show that it records one failure and
    // returns.
    EXPECT_FALSE(fixer.Initialize(nullptr, d.design.get()));
    fixer.FixReport();
    const QStringList unset = testsupport::textsOf(fixer.takeFailures());
    ASSERT_EQ(unset.size(), 1);
    EXPECT_TRUE(unset[0].startsWith(partFailed));
    EXPECT_FALSE(unset[0].contains(QStringLiteral("clsRepStyleFixer"))) << "the program's place is not told";
    EXPECT_TRUE(fixer.takeFailures().isEmpty());

    // A step that passes its failure up ends the pass there: greys that meet an object of the
    // wrong kind leave the titles as they are.
    auto generic = reportdesigns::dsrGenericReport();
    // A field under the name that the grey step expects for a box, put in the first section of the
    // first area, where the step meets it.
    ColumnDesign::add(*generic->areas().front()->sections().front(), ObjectKind::Field, "TitlesBox", 0, 100);
    clsReportParams grey = request(ReportType::MemberCards, 0);
    grey.m_bGrayScale = true;
    fix(grey, *generic);
    EXPECT_EQ(testsupport::textsOf(grey.takeFailures()),
        QStringList { partFailed + QStringLiteral("Object doesn't support this property or method") });
    // For this report type a pass that runs through hides the empty organisation title. That it is
    // still visible shows that the pass stopped before the titles.
    EXPECT_FALSE(generic->object(QStringLiteral("lblOrgName"))->Suppress);

    EXPECT_TRUE(m_boxes.isEmpty()) << "the fixer shows nothing: " << m_boxes.join('\n').toStdString();
}

TEST_F(StyleFixerTest, ReportFontsTakeTheDeltaOfLanguageAndType)
{
    struct Case
    {
        const char* language;
        bool reduce;
        ReportType type;
        // Added to the delta of language and report type: labels have -2, so an installation delta
        // of 2 brings them back to 0.
        int installationDelta;
        int expected;
    } cases[] = {
        { "RUS", false, ReportType::GreetingCards, 0, -4 },
        { "SPA", true, ReportType::GreetingCards, 0, -1 },
        { "HEB", false, ReportType::MemberSheet, 0, -3 },
        { "HEB", false, ReportType::Stickers, 2, 0 },
        { "HEB", false, ReportType::Members, 1, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        g_sLanguageCode = QLatin1String(c.language);
        g_bReduceReportFont = c.reduce;
        g_lRepFontSizeDelta = c.installationDelta;
        ReportDesign d;
        Section& s = d.addArea(AreaKind::Details, QStringLiteral("D")).addSection(QStringLiteral("S"), 300);
        ReportObject& field = s.add(ObjectKind::Field, QStringLiteral("value"));
        field.Font.size = 10;
        // The start of this name exempts the object from the size change but not from the report's
        // font name.
        ReportObject& fixed = s.add(ObjectKind::Text, QStringLiteral("noresizeCaption"));
        fixed.Font.size = 10;
        // A line prints no text and keeps its font as it was.
        ReportObject& line = s.add(ObjectKind::Line, QStringLiteral("line"));
        clsReportParams r = request(c.type, 0);
        fix(r, d);
        EXPECT_EQ(field.Font.size, 10 + c.expected);
        EXPECT_EQ(field.Font.name, QStringLiteral("David"));
        EXPECT_EQ(fixed.Font.size, 10);
        EXPECT_EQ(fixed.Font.name, QStringLiteral("David"));
        EXPECT_NE(line.Font.name, QStringLiteral("David"));
    }
}

TEST_F(StyleFixerTest, NicknameColumnTakesItsOwnFontInHebrewOnly)
{
    g_sNickFontName = QStringLiteral("Nick Face");
    g_lNickFontCharset = 177;
    for (bool hebrew : { true, false }) {
        for (const char* face : { "Nick Face", "Default" }) {
            // The flag alone decides here: the language code stays ENG from SetUp in both rounds.
            g_bUseNickFont = hebrew;
            g_sNickFontName = QLatin1String(face);
            ColumnDesign d(10500, 100, false);
            clsReportParams r = request(ReportType::Members, 3);
            r.m_sNickNameFieldName = QStringLiteral("lblFieldData2");
            fix(r, *d.design);
            const FontSpec& font = d["lblFieldData2"].Font;
            EXPECT_EQ(font.name,
                hebrew && QLatin1String(face) != QLatin1String("Default") ? QString("Nick Face") : QString("David"));
            // The charset follows the flag even when the face is "Default": the column then keeps
            // David as its font name but takes charset 177.
            EXPECT_EQ(font.charset, hebrew ? 177 : 1);
        }
    }
    g_bUseNickFont = false;
}

TEST_F(StyleFixerTest, RightToLeftMirrorsAgainstTheAxisAfterTheColumns)
{
    gblnRTL = true;
    ColumnDesign d(10500, 100, false);
    clsReportParams r = request(ReportType::Members, 2);
    fix(r, *d.design);
    EXPECT_EQ(d.design->formula(QStringLiteral("bIsRtl"))->Text, QStringLiteral("True"));
    // Columns are spread first (pitch 5200, width 5140), then mirrored against flipperPoint's right 11100.
    EXPECT_EQ(d["lblFieldTtl1"].Left, 11100 - 100 - 5140);
    // A mirrored left edge is the axis minus the old right edge. Column 2 ran from 5300 to 10440
    // and now starts at 660; column 1 ran from 100 to 5240 and now starts at 5860, to the right of
    // it.
    EXPECT_EQ(d["lblFieldTtl2"].Left, 11100 - 5300 - 5140);
    EXPECT_EQ(d["titlesPoint"].Left, 10500) << "markers stay";

    // A design without the axis: right-to-left formulas, objects unmirrored, one failure.
    ReportDesign bare;
    bare.addFormula(QStringLiteral("bIsRtl"), QStringLiteral("False"));
    Section& s = bare.addArea(AreaKind::Details, QStringLiteral("D")).addSection(QStringLiteral("S"), 300);
    ReportObject& o = ColumnDesign::add(s, ObjectKind::Field, "x", 100, 100);
    clsReportParams r1 = request(ReportType::MemberCards, 0);
    fix(r1, bare);
    EXPECT_EQ(bare.formula(QStringLiteral("bIsRtl"))->Text, QStringLiteral("True"));
    // With no axis there is nothing to mirror against, so the object keeps its place while the
    // formula above has already changed.
    EXPECT_EQ(o.Left, 100);
    const QStringList failures = testsupport::textsOf(r1.takeFailures());
    ASSERT_EQ(failures.size(), 1);
    EXPECT_FALSE(failures[0].isEmpty());
    EXPECT_FALSE(failures[0].contains(QStringLiteral("clsRepStyleFixer"))) << "the step goes to the log only";
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
}

TEST_F(StyleFixerTest, ReceiptAmountsAlignByDirectionAndTheAmountColumnKeepsToItsCaption)
{
    for (bool rtl : { true, false }) {
        gblnRTL = rtl;
        auto d = reportdesigns::dsrReceiptsReportA4();
        clsReportParams r = request(ReportType::ProduceReceipts, 0);
        fix(r, *d);
        // The original's and the copy's amount lines alike: the amount box's amounts to the outer
        // edge, the amount column's value beside its caption (to the right of the value when
        // mirrored), not beside the next column's caption.
        for (const char* name : { "fldAmount1", "fldAmount2" }) {
            ASSERT_TRUE(d->object(QLatin1String(name))) << name;
            // The outer edge is on the right in a left-to-right receipt and on the left in a
            // mirrored one.
            EXPECT_EQ(d->object(QLatin1String(name))->HorAlignment, rtl ? AlignLeft : AlignRight) << name;
        }
        for (const char* name : { "lblFieldData5", "lblFieldData5_2" }) {
            ASSERT_TRUE(d->object(QLatin1String(name))) << name;
            // The opposite of the amount lines above: the two groups must not share one alignment
            // rule.
            EXPECT_EQ(d->object(QLatin1String(name))->HorAlignment, rtl ? AlignRight : AlignLeft) << name;
        }
    }
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
}

TEST_F(StyleFixerTest, GreyScaleRecoloursAndThinsOnlyWhenAsked)
{
    for (bool gray : { false, true }) {
        auto d = reportdesigns::dsrGenericReport();
        // Odd thicknesses, because grey halves them with halves going to the even number: 15 gives
        // 7.5 and becomes 8, 25 gives 12.5 and becomes 12.
        d->object(QStringLiteral("bottomLine"))->LineThickness = 15;
        d->object(QStringLiteral("totalsBox"))->LineThickness = 25;
        // Copied before the fix, which may recolour the object itself.
        const QColor titleColour = d->object(QStringLiteral("lblFieldTtl13"))->TextColor;
        clsReportParams r = request(ReportType::Members, 3);
        r.m_bGrayScale = gray;
        fix(r, *d);
        EXPECT_EQ(d->object(QStringLiteral("bottomLine"))->LineThickness, gray ? 8 : 15);
        EXPECT_EQ(d->object(QStringLiteral("totalsBox"))->LineThickness, gray ? 12 : 25);
        EXPECT_EQ(
            d->object(QStringLiteral("TitlesBox"))->FillColor, gray ? QColor(Qt::white) : QColor(0xDD, 0xE6, 0xF0));
        EXPECT_EQ(d->object(QStringLiteral("lblFieldTtl13"))->TextColor, gray ? QColor(Qt::black) : titleColour);
    }
    auto cards = reportdesigns::dsrGreetingsReport();
    clsReportParams r = request(ReportType::GreetingCards, 0);
    r.m_bGrayScale = true;
    fix(r, *cards);
    // Grey hides the cards' pictures, while the boxes and lines checked below stay visible.
    EXPECT_TRUE(cards->object(QStringLiteral("Picture1"))->Suppress);
    EXPECT_TRUE(cards->object(QStringLiteral("Picture2"))->Suppress);
    for (const char* name : { "Box1", "Box2", "Line1", "Line5" })
        EXPECT_FALSE(cards->object(QLatin1String(name))->Suppress) << name;
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
}

TEST_F(StyleFixerTest, EmptyOrganisationTitleGivesItsPlaceToTheSynagogue)
{
    auto d = reportdesigns::dsrGenericReport();
    // A copy and not a reference: the checks need the place and height from before the fix.
    const ReportObject org = *d->object(QStringLiteral("lblOrgName"));
    const int synagogueHeight = d->object(QStringLiteral("lblSynagogue"))->Height;
    clsReportParams r = request(ReportType::MemberCards, 0);
    fix(r, *d);
    const ReportObject& synagogue = *d->object(QStringLiteral("lblSynagogue"));
    EXPECT_EQ(synagogue.Top, org.Top);
    // The synagogue's name moves up to the organisation's top and grows by its height, so it fills
    // the freed place as well as its own.
    EXPECT_EQ(synagogue.Height, synagogueHeight + org.Height);
    EXPECT_TRUE(d->object(QStringLiteral("lblOrgName"))->Suppress);
}

// ---- Label sheets -----------------------------------------------------------------------------

class LabelLayoutTest : public StyleFixerTest
{
protected:
    // Fixes a fresh label design for the given columns, in the given order, which matters: the
    // first column decides about the title and the joiner. The caller owns the result, and
    // references taken with at() hold only while it lives.
    std::unique_ptr<ReportDesign> labels(const QList<int>& columns, bool titles = false)
    {
        auto d = reportdesigns::dsrStickersReport();
        clsReportParams r;
        r.setCurrentReportType(ReportType::Stickers);
        for (int c : columns)
            r.SelColumns().Add(c, c);
        r.m_bDisplayStickerTitles = titles;
        fix(r, *d);
        return d;
    }
    static const ReportObject& at(const std::unique_ptr<ReportDesign>& d, const char* name)
    {
        return *d->object(QLatin1String(name));
    }
};

TEST_F(LabelLayoutTest, FreshInstallationOffsetsTheSheetAndEveryLabelObject)
{
    // An untouched twin of the design, to measure the moves against.
    auto plain = reportdesigns::dsrStickersReport();
    auto d = labels({ 0, 1, 2, 3, 4 });
    // The sheet's top offset, 301 by default, is added to the page header's height and so pushes
    // the labels down together; the label's own height stays.
    EXPECT_EQ(d->section(QStringLiteral("PageHeaderSect"))->Height,
        plain->section(QStringLiteral("PageHeaderSect"))->Height + 301);
    EXPECT_EQ(
        d->section(QStringLiteral("detailsSection"))->Height, plain->section(QStringLiteral("detailsSection"))->Height);
    for (const auto& o : plain->section(QStringLiteral("detailsSection"))->objects()) {
        // Objects are matched by name, so the order in the section doesn't matter.
        const ReportObject& moved = *d->object(o->name());
        if (o->name() == QLatin1String("lblFieldData4") || o->name() == QLatin1String("lblAnd"))
            continue; // placed by the column rules
        // The default left offset of 120 and inner top offset of 100 are added to the objects
        // themselves.
        EXPECT_EQ(moved.Left, o->Left + 120) << o->name().toStdString();
        EXPECT_EQ(moved.Top, o->Top + 100) << o->name().toStdString();
    }
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
}

TEST_F(LabelLayoutTest, ColumnsDecideTitlesJoinerAndCentring)
{
    auto plain = reportdesigns::dsrStickersReport();
    const ReportObject& center = *plain->object(QStringLiteral("lblCenter"));
    const double dataSize = plain->object(QStringLiteral("lblFieldData1"))->Font.size;

    // Column 0 is chosen but stands second, which is not enough for the title or the joiner.
    auto notFirst = labels({ 1, 0, 4 });
    EXPECT_TRUE(at(notFirst, "lblFieldTtl1").Suppress);
    EXPECT_TRUE(at(notFirst, "lblFieldTtl111").Suppress);
    EXPECT_TRUE(at(notFirst, "lblAnd").Suppress);

    auto all = labels({ 0, 1, 2, 3 });
    EXPECT_FALSE(at(all, "lblFieldTtl1").Suppress);
    EXPECT_FALSE(at(all, "lblAnd").Suppress);
    EXPECT_EQ(at(all, "lblAnd").HorAlignment, AlignCenter);
    // The fourth value starts where the joiner ends, so the two read as one line.
    EXPECT_EQ(at(all, "lblFieldData4").Left, at(all, "lblAnd").Left + at(all, "lblAnd").Width);

    auto withTitles = labels({ 0, 1, 2, 3 }, true);
    // With printed titles the joined line is given up: the joiner and the fourth value are both
    // hidden.
    EXPECT_TRUE(at(withTitles, "lblAnd").Suppress);
    EXPECT_TRUE(at(withTitles, "lblFieldData4").Suppress);

    // One line: the frame's place, 12 points larger (then the labels' -2).
    auto one = labels({ 1 });
    EXPECT_EQ(at(one, "lblFieldData1").Left, center.Left + 120);
    EXPECT_EQ(at(one, "lblFieldData1").Top, center.Top + 100);
    EXPECT_EQ(at(one, "lblFieldData1").Width, center.Width);
    EXPECT_EQ(at(one, "lblFieldData1").Height, center.Height);
    // The labels' font delta of -2 is applied on top of the enlargement, so a value of size 10
    // would print at 20.
    EXPECT_EQ(at(one, "lblFieldData1").Font.size, dataSize + 12 - 2);

    // Two lines: one above the other around the frame's middle.
    for (const QList<int>& columns : { QList<int> { 1, 2 }, QList<int> { 0, 1 } }) {
        auto two = labels(columns);
        // Whole-number division, as in the places expected below: the lines stand this far above
        // and below the frame's top, 2 * half apart.
        const int half = center.Height / 2;
        EXPECT_EQ(at(two, "lblFieldData1").Top, center.Top + 100 - half);
        EXPECT_EQ(at(two, "lblFieldData2").Top, center.Top + 100 + half);
        EXPECT_EQ(at(two, "lblFieldData2").Left, center.Left + 120);
    }

    // Three or more: the block stays as designed.
    auto three = labels({ 1, 2, 4 });
    EXPECT_EQ(at(three, "lblFieldData1").Top, plain->object(QStringLiteral("lblFieldData1"))->Top + 100);
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
}

TEST_F(LabelLayoutTest, RightToLeftNarrowsTheJoinerAndMirrorsInsideTheLabel)
{
    // Must be set before labels(), which runs the fixer.
    gblnRTL = true;
    auto d = labels({ 0, 1, 2, 3 });
    const ReportObject& joiner = at(d, "lblAnd");
    EXPECT_EQ(joiner.Width, 100);
    // Mirroring on labels is done against this marker's right edge inside the label, not against a
    // page-wide axis, so each label's contents stay within it.
    const int groupWidth = d->object(QStringLiteral("groupFlipperPoint"))->right();
    // Before mirroring the spouse's name followed the joiner; mirrored it precedes it.
    EXPECT_EQ(at(d, "lblFieldData4").right(), joiner.Left);
    // The sheet's left offset of 120 stays a move to the right once mirrored.
    const int designLeft = reportdesigns::dsrStickersReport()->object(QStringLiteral("lblFieldData1"))->Left;
    // The offset is subtracted before mirroring: the left edge designLeft - 120 becomes groupWidth
    // - designLeft - Width + 120, which is 120 further right than without an offset.
    EXPECT_EQ(at(d, "lblFieldData1").Left, groupWidth - (designLeft - 120 + at(d, "lblFieldData1").Width));
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
}

} // namespace
