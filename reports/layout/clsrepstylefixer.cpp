/*
 * Reworks a loaded report design in place so that it fits the chosen columns, page orientation,
 * language and colour mode. FixReport drives the pass: it places columns or label-sheet objects in
 * left-to-right coordinates, mirrors the result for a right-to-left interface, then sets
 * alignments, fonts, grey printing and the heading titles. The steps share the request and the
 * design held by the fixer, and reach objects by name through find. Some steps catch their own
 * failure and let the pass go on, while DistributeFields and ShowInGrayScale add their name and
 * rethrow to the step that called them. Several steps add to sizes and positions already in the
 * design, so a second pass over the same design would shift it again.
 */
#include "reports/layout/clsrepstylefixer.h"

#include "config/clsappconf.h"
#include "config/reportcatalog.h"
#include "core/errortext.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/vbconv.h"
#include "core/vberror.h"
#include "platform/report/reportdesign.h"
#include "platform/report/reportmirror.h"
#include "reports/engine/clsreportparams.h"
#include "reports/engine/reportlookups.h"
#include "reports/layout/labelsheet.h"

#include <cmath>
#include <utility>

using rpt::ObjectKind;
using rpt::ReportObject;

namespace reportlayout {

// The result depends on the floating-point rounding mode, which by default takes halves to even:
// 2.5 gives 2 and 3.5 gives 4.
int roundTwips(double value) { return int(std::nearbyint(value)); }

// FixReport catches standard exceptions, so the failures gathered up to that point are still moved
// to the request when a step breaks off.
void FixReportStyle(clsReportParams& request, rpt::ReportDesign& design, clsAppConf& conf)
{
    clsRepStyleFixer fixer(conf);
    fixer.Initialize(&request, &design);
    fixer.FixReport();
    for (const mdlGUI::UserText& failure : fixer.takeFailures())
        request.keepFailure(failure);
}

} // namespace reportlayout

namespace {

using reportlayout::roundTwips;

// Space taken off the width of each distributed column; the divider lines are placed inside it.
constexpr int kColumnGap = 60;
// What the user is told of a step that failed, in the UI language.
constexpr int kLayoutPartFailed = 4197;
// Sideways move of the landscape heading items when the design has neither TitlesBox nor
// TitlesBox1 to measure the move from.
constexpr int kLandscapeShift = 3300;
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kBlack(0, 0, 0);
const QColor kButtonFace(0xF0, 0xF0, 0xF0); // the system's button-face colour

// Raised when the fixer has no request or design, and when a step lacks an object it cannot do
// without; optional objects are skipped instead.
VbError notSet() { return VbError(91, QStringLiteral("Object variable or With block variable not set")); }
VbError unsupported() { return VbError(438, QStringLiteral("Object doesn't support this property or method")); }

bool isBox(const ReportObject& o) { return o.kind() == ObjectKind::Box; }
bool isBoxOrLine(const ReportObject& o) { return o.kind() == ObjectKind::Box || o.kind() == ObjectKind::Line; }
bool isText(const ReportObject& o) { return o.kind() == ObjectKind::Field || o.kind() == ObjectKind::Text; }

// Checks the kind before a setter touches a property that only some kinds have. It dereferences o
// at once, so callers test for null first.
ReportObject& require(ReportObject* o, bool (*kindOk)(const ReportObject&))
{
    if (!kindOk(*o))
        throw unsupported();
    return *o;
}

} // namespace

// Takes the request and the design to fix, both or neither: a missing one leaves the fixer empty.
bool clsRepStyleFixer::Initialize(clsReportParams* request, rpt::ReportDesign* design)
{
    const bool complete = request && design;
    m_request = complete ? request : nullptr;
    m_design = complete ? design : nullptr;
    return complete;
}

// The log gets the prefix that names the step together with the error, while the user's list gets
// a text built from the general layout message and the same error.
void clsRepStyleFixer::keepFailure(const QString& prefix, const std::exception& e)
{
    mdlPublic::WriteLog(prefix + errorLogText(e));
    m_failures << mdlGUI::failureText(kLayoutPartFailed, e);
}

QList<mdlGUI::UserText> clsRepStyleFixer::takeFailures()
{
    return std::exchange(m_failures, QList<mdlGUI::UserText>());
}

// Forgets the request and the design but leaves the kept failures, so takeFailures still works
// afterwards. Until the next Initialize, style and find throw.
void clsRepStyleFixer::Clear()
{
    m_request = nullptr;
    m_design = nullptr;
}

// Doubles as the check that the fixer is initialised: FixReport calls it before anything else, so
// the steps it starts can use m_request and m_design without testing them again.
const reportcatalog::ReportStyleRules& clsRepStyleFixer::style() const
{
    if (!m_request || !m_design)
        throw notSet();
    return reportcatalog::reportTypeRow(m_request->CurrentReportType()).style;
}

// Dereferences m_request unchecked, so it may be called only after style has succeeded, as
// UpdateFieldsLocations does.
int clsRepStyleFixer::chosenColumnCount() const { return m_request->SelColumns().Count(); }

// Returns null when the design has no object of that name, which callers treat as "skip" or as an
// error. It throws only when there is no design.
ReportObject* clsRepStyleFixer::find(const QString& name) const
{
    if (!m_design)
        throw notSet();
    return mdlReportFunctionality::FindReportObjectByName(m_design, name, false, false).object;
}

void clsRepStyleFixer::ShowBox(const QString& name, bool show)
{
    if (ReportObject* o = find(name))
        o->Suppress = !show;
}

// The order matters: columns are laid out from left to right before the mirror, and the mirror
// reads the flipper point that the landscape step may have moved. Failures inside the column
// layout or the mirror are kept there and the pass continues; one that reaches this method's own
// handler ends the pass.
void clsRepStyleFixer::FixReport()
{
    try {
        const reportcatalog::ReportStyleRules& rules = style();
        // Designs with fixed columns skip the whole step, including the landscape adjustment, the
        // divider visibility and the label-sheet layout.
        if (!rules.fixedColumns)
            UpdateFieldsLocations();

        // The font steps add up: with the reduced font on (-1), a report step of 1 and a user
        // delta of 2, the fonts are changed by 2 in a non-Russian interface.
        int delta = 0;
        if (g_bReduceReportFont)
            delta -= 1;
        if (g_sLanguageCode.toUpper() == QLatin1String("RUS"))
            delta += rules.russianFontStep;
        delta += rules.fontStep;
        delta += g_lRepFontSizeDelta;

        if (gblnRTL)
            FlipReport();

        if (rules.receiptAlignment) {
            // The copy of a receipt repeats the original's amount line under the name with "_2".
            // The amounts of the amount box keep to the outer edge; a column value keeps to its
            // caption, which stands on its reading side: a left-aligned value in a mirrored receipt
            // would stand beside the caption of the next column.
            const int align = gblnRTL ? rpt::AlignLeft : rpt::AlignRight;
            for (const char* name : { "fldAmount1", "fldAmount2" })
                SetHorAlignment(QLatin1String(name), align);
            for (const char* name : { "lblFieldData5", "lblFieldData5_2" })
                SetHorAlignment(QLatin1String(name), gblnRTL ? rpt::AlignRight : rpt::AlignLeft);
        }

        mdlGUI::FixReportFonts(*m_design, g_sRepFontName, delta, g_lCharSet);

        // Done after the report-wide font pass, so that the nickname field ends with its own font
        // and not the common one.
        if (g_bUseNickFont && !m_request->m_sNickNameFieldName.isEmpty()) {
            if (ReportObject* nick = find(m_request->m_sNickNameFieldName)) {
                // "Default" keeps the font name the field already has; the nickname charset is
                // applied in either case.
                if (g_sNickFontName != QLatin1String("Default"))
                    nick->Font.name = g_sNickFontName;
                nick->Font.charset = g_lNickFontCharset;
            }
        }

        // An error here is rethrown to this method's handler, so the title swap below is then not
        // done.
        ShowInGrayScale(m_request->m_bGrayScale);
        SwapOrgAndSynagogueTitles();
    } catch (const std::exception& e) {
        keepFailure(QStringLiteral("clsRepStyleFixer :: FixReport: "), e);
    }
}

void clsRepStyleFixer::FlipReport()
{
    try {
        // The formula tells the design itself that it is printed right to left. Without it the
        // mirror is not attempted, and the objects keep their left-to-right places.
        if (!m_design->setFormulaText(QStringLiteral("bIsRtl"), QStringLiteral("True")))
            throw VbError(-1, QStringLiteral("The formula bIsRtl is missing"));
        const ReportObject* flipper = m_design->object(QStringLiteral("flipperPoint"));
        if (!flipper)
            throw notSet();
        // The right edge of flipperPoint is the width the page is mirrored in. In landscape
        // UpdateOrientation has already moved this point to the landscape marker.
        const int width = flipper->right();
        // Groups are mirrored in the page width unless the report type asks for a width of its
        // own, in which case groupFlipperPoint must exist.
        int groupWidth = width;
        if (style().groupFlip) {
            const ReportObject* group = m_design->object(QStringLiteral("groupFlipperPoint"));
            if (!group)
                throw notSet();
            groupWidth = group->right();
        }
        mdlGUI::FlipRepControls(*m_design, width, groupWidth);
    } catch (const std::exception& e) {
        keepFailure(QStringLiteral("clsRepStyleFixer :: FlipReport: "), e);
    }
}

// Replaces colours by black, white and thin lines. It does not keep a failure itself: it rethrows
// with its name, and objects changed before the error stay changed.
void clsRepStyleFixer::ShowInGrayScale(bool gray)
{
    if (!gray)
        return;
    try {
        const reportcatalog::ReportStyleRules& rules = style();
        for (const char* name : { "TitlesBox", "TitlesBox1" }) {
            SetBoxFillColor(QLatin1String(name), kWhite);
            SetLineColor(QLatin1String(name), kBlack);
        }
        SetLineColor(QStringLiteral("bottomLine"), kBlack);
        DivideLineThickness(QStringLiteral("bottomLine"), 2);
        DivideLineThickness(QStringLiteral("totalsBox"), 2);
        SetBoxFillColor(QStringLiteral("totalsBox"), kWhite);
        if (rules.greyColumnTitles) {
            // The names are tried up to 13 whatever the number of chosen columns; a title the
            // design lacks is skipped.
            for (int n = 1; n <= 13; ++n) {
                SetTextColor(QStringLiteral("lblFieldTtl%1").arg(n), kBlack);
                SetTextColor(QStringLiteral("lblFieldTtlEx%1").arg(n), kBlack);
            }
        }
        SetTextColor(QStringLiteral("groupTitleFld"), kBlack);
        SetBackColor(QStringLiteral("groupTitleFld"), kWhite);
        SetFontUnderline(QStringLiteral("groupTitleFld"), true);
        SetTextColor(QStringLiteral("lblTotalsTitle"), kBlack);
        SetFontUnderline(QStringLiteral("lblTotalsTitle"), true);
        // The box was filled white above, so a white frame makes it disappear on white paper.
        if (rules.plainTotalsFrameInGrey)
            SetLineColor(QStringLiteral("totalsBox"), kWhite);
        if (rules.receiptAlignment) {
            SetTextColor(QStringLiteral("IsCancelled"), kButtonFace);
            SetTextColor(QStringLiteral("IsCancelled1"), kButtonFace);
        }
        // These reports swap their two pictures for plain boxes and lines, which are made visible
        // in their place.
        if (rules.plainFramesInGrey) {
            ShowBox(QStringLiteral("Picture1"), false);
            ShowBox(QStringLiteral("Picture2"), false);
            for (const char* name : { "Box1", "Box2", "Line1", "Line2", "Line3", "Line4", "Line5" })
                ShowBox(QLatin1String(name), true);
        }
    } catch (const std::exception& e) {
        throw withContext(QStringLiteral("clsRepStyleFixer :: ShowInGrayScale: "), e);
    }
}

// When no organisation title is configured, the synagogue title takes over the room of the empty
// line above it. A title of blanks counts as empty, and any other title leaves the heading as
// designed.
void clsRepStyleFixer::SwapOrgAndSynagogueTitles()
{
    const QString* orgTitle = m_conf.m_oSynagogueSettings.find(QStringLiteral("OrgTitle"));
    if (orgTitle && !orgTitle->trimmed().isEmpty())
        return;
    for (const auto& [synagogueName, orgName] :
        { std::pair { "lblSynagogue", "lblOrgName" }, std::pair { "lblSynagogue1", "lblOrgName1" } }) {
        ReportObject* synagogue = find(QLatin1String(synagogueName));
        ReportObject* org = find(QLatin1String(orgName));
        // Both objects of a pair are needed, since one takes its new place from the other; an
        // incomplete pair is left alone.
        if (!synagogue || !org)
            continue;
        // With the organisation line at top 100 and height 300, and the synagogue line at top 400
        // and height 500, the latter becomes top 100 and height 800, so its bottom stays at 900.
        synagogue->Height = synagogue->Height + org->Height;
        synagogue->Top = org->Top;
        org->Suppress = true;
    }
}

// ---- Column layout -------------------------------------------------------------------------

void clsRepStyleFixer::UpdateFieldsLocations()
{
    // Names the part being worked on, so that the log entry of a failure tells how far the layout
    // got.
    QString step;
    try {
        const reportcatalog::ReportStyleRules& rules = style();
        // A label sheet has no column grid, so it is laid out separately and none of the
        // orientation, divider or landscape work below applies to it.
        if (rules.labelSheet) {
            LayoutStickers();
            return;
        }
        if (rules.centredGroupTitles) {
            SetHorAlignment(QStringLiteral("GroupCenteredTitle1"), rpt::AlignCenter);
            SetHorAlignment(QStringLiteral("GroupCenteredTitle2"), rpt::AlignCenter);
        }
        step = QStringLiteral("UpdateOrientation");
        // Must come before titlesPoint is read: in landscape it moves that point, and the point
        // sets the right limit of the columns.
        UpdateOrientation();
        step = QStringLiteral("ShowVerticalLines");
        ShowVerticalLines(m_request->m_bShowVerticalLines);
        step = QStringLiteral("ShowHorizontalLines");
        ShowHorizontalLines(m_request->m_bShowHorizontalLines);
        const int n = chosenColumnCount();
        // With no chosen columns there is nothing to divide the width by, and the landscape frames
        // and headings below are left as they are too.
        if (n == 0)
            return;
        step = QStringLiteral("m_opRepDesign.flipperPoint.Right");
        // Only its presence is checked here; a design without the point is reported before any
        // column is moved.
        if (!m_design->object(QStringLiteral("flipperPoint")))
            throw notSet();
        step = QStringLiteral("find titlesPoint as fldMax");
        const ReportObject* titlesPoint = find(QStringLiteral("titlesPoint"));
        if (!titlesPoint)
            return;
        // The left edge of titlesPoint, not its right, is the limit that columns, frames and
        // footer lines reach.
        const int fldMax = titlesPoint->Left;
        step = QStringLiteral("DistributeFields lblFieldTtl");
        // The dividers are placed along with the titles; the data columns then get the same limit,
        // count and gap, so they line up with the titles when both rows start at the same left.
        DistributeFields(QStringLiteral("lblFieldTtl"), fldMax, n, QStringLiteral("divider"), kColumnGap);
        step = QStringLiteral("DistributeFields lblFieldData");
        DistributeFields(QStringLiteral("lblFieldData"), fldMax, n, QString(), kColumnGap);
        if (m_request->m_ePageOrientation != rpt::Landscape)
            return;

        // Landscape: the frames and footer reach the new limit; the header items follow.
        int shift = kLandscapeShift;
        // The shift is measured before the boxes are stretched below; afterwards it would be zero.
        // When both boxes exist, TitlesBox1 decides. With a limit of 15000 and a box ending at
        // 11000, the shift is 4000.
        if (const ReportObject* box = find(QStringLiteral("TitlesBox")))
            shift = fldMax - box->right();
        if (const ReportObject* box = find(QStringLiteral("TitlesBox1")))
            shift = fldMax - box->right();
        for (const char* name : { "TitlesBox", "TitlesBox1", "lblDetailsBox", "totalsBox" })
            SetBoxRight(QLatin1String(name), fldMax);
        for (const char* name : { "bottomLine", "dividerHoriz" })
            SetLineRight(QLatin1String(name), fldMax);
        // The page number keeps its width, so that it stays in the corner where the portrait page
        // prints it instead of reading from the far side of a stretched box.
        for (const char* name : { "lblUserBottomTitle", "lblProductionString" })
            StretchRightTo(QLatin1String(name), fldMax);
        // The logo and the provider's lines stand at the heading's right and follow the right edge;
        // the date block stands at the left and keeps its corner.
        for (const char* name : { "LogoPict", "companyTitle", "companyLink" })
            MoveBy(QLatin1String(name), shift, false);
        // Widening the page on one side moves its middle by half as much, so the titles move by
        // half: 2000 for a shift of 4000.
        const int halfShift = roundTwips(shift / 2.0);
        for (const char* name : { "lblReportTitle", "lblUserSubTitle" })
            MoveBy(QLatin1String(name), halfShift, false);
    } catch (const std::exception& e) {
        keepFailure(QStringLiteral("clsRepStyleFixer :: UpdateFieldsLocations: ") + step + QStringLiteral(" - "), e);
    }
}

// Only A4 and Letter have a landscape marker. Another size throws, and UpdateOrientation keeps the
// failure and leaves both points where they were.
QString clsRepStyleFixer::GetLandscapeFlipperPointName() const
{
    switch (m_request->m_ePaperSize) {
    case rpt::PaperA4:
        return QStringLiteral("landscapeA4FlipperPoint");
    case rpt::PaperLetter:
        return QStringLiteral("landscapeLetterFlipperPoint");
    default:
        throw VbError(-1, QStringLiteral("Error: Not supported Page Size"));
    }
}

void clsRepStyleFixer::UpdateOrientation()
{
    try {
        mdlPublic::WriteLog(QStringLiteral("Setting Paper Orientation"));
        if (m_request->m_ePageOrientation != rpt::Landscape)
            return;
        const ReportObject* marker = find(GetLandscapeFlipperPointName());
        if (!marker)
            return;
        // Gives a point both edges of the landscape marker, so that later steps read landscape
        // limits from the same two names they use in portrait.
        auto takeMarker = [marker](ReportObject& box) {
            box.setRight(marker->right());
            box.setLeftEdge(marker->Left);
        };
        if (ReportObject* flipper = find(QStringLiteral("flipperPoint")))
            takeMarker(*flipper);
        ReportObject* titlesPoint = find(QStringLiteral("titlesPoint"));
        if (!titlesPoint)
            return;
        takeMarker(*titlesPoint);
    } catch (const std::exception& e) {
        keepFailure(QStringLiteral("clsRepStyleFixer :: UpdateOrientation: "), e);
    }
}

void clsRepStyleFixer::ShowVerticalLines(bool show)
{
    try {
        // Page-keeping is switched off on a found line whether it is shown or hidden.
        auto apply = [this, show](const QString& name) {
            if (ReportObject* line = find(name)) {
                line->Suppress = !show;
                line->keepTogether = false;
            }
        };
        const int n = chosenColumnCount();
        for (int i = 1; i <= n; ++i)
            apply(QStringLiteral("divider%1").arg(i));
        // Further dividers that belong to the report type and do not depend on the number of
        // chosen columns.
        for (int i = 1; i <= style().extraDividers; ++i)
            apply(QStringLiteral("dividerEx%1").arg(i));
        if (ReportObject* first = find(QStringLiteral("DividerFirst")))
            first->Suppress = !show;
    } catch (const std::exception& e) {
        keepFailure(QStringLiteral("clsRepStyleFixer :: ShowVerticalLines: "), e);
    }
}

void clsRepStyleFixer::ShowHorizontalLines(bool show)
{
    try {
        for (const char* name :
            { "dividerHoriz", "dividerHorizTot1", "dividerHorizTot2", "dividerHorizTot3", "dividerHorizTot4" }) {
            if (ReportObject* line = find(QLatin1String(name))) {
                line->Suppress = !show;
                line->keepTogether = false;
            }
        }
    } catch (const std::exception& e) {
        keepFailure(QStringLiteral("clsRepStyleFixer :: ShowHorizontalLines: "), e);
    }
}

// Divides the room from the first column's left edge to fldMax into equal slots. The first column
// stays where it is and anchors the rest, so it must exist. With left 200, limit 10200 and 4
// columns, the pitch is 2500 and each width 2440.
void clsRepStyleFixer::DistributeFields(
    const QString& prefix, int fldMax, int columns, const QString& dividerPrefix, int gap)
{
    try {
        const int n = columns;
        if (n <= 0)
            return;
        ReportObject* first = find(prefix + QLatin1Char('1'));
        if (!first)
            throw notSet();
        const int pitch = roundTwips(double(fldMax - first->Left) / n);
        int next = first->Left + pitch;
        first->Width = pitch - gap;
        // Puts the divider in the middle of the gap: 200 + 2440 + 30 = 2670 in the example above.
        if (ReportObject* divider = find(dividerPrefix + QLatin1Char('1')))
            divider->Left = first->Left + first->Width + gap / 2;
        for (int i = 2; i <= n; ++i) {
            ReportObject* column = find(prefix + QString::number(i));
            if (column) {
                column->Width = pitch - gap;
                column->Left = next;
            }
            if (ReportObject* divider = find(dividerPrefix + QString::number(i))) {
                // A divider is placed from its own column, so a divider whose column is missing is
                // an error, while a column without a divider is fine.
                if (!column)
                    throw notSet();
                // The last divider takes the full gap and so closes the grid at the limit: column
                // 4 starts at 7700, and 7700 + 2440 + 60 = 10200. When the pitch had to be
                // rounded, it may miss the limit by a few units.
                divider->Left = column->Left + column->Width + (i == n ? gap : gap / 2);
            }
            // Advances even when the column is missing, so its slot stays empty and later columns
            // keep their places.
            next += pitch;
        }
    } catch (const std::exception& e) {
        throw withContext(QStringLiteral("clsRepStyleFixer :: DistributeFields: "), e);
    }
}

// ---- Label sheets --------------------------------------------------------------------------

void clsRepStyleFixer::ApplyStickersOffsets()
{
    // The configuration's offsets: those chosen in this run even when the settings file did not
    // take them, not the file read again.
    const labelsheet::LabelSheetTexts& stored = m_conf.labelSheet();
    // A setting that the sheet cannot hold is told, and its default is used.
    const auto settings = reportlayout::labelSheetSettings(reportlayout::labelSheetOf(*m_design));
    double value[reportlayout::kLabelSheetSettings];
    // The settings and the stored texts share one index, and the offset constants below pick from
    // the values by that same index.
    for (int i = 0; i < reportlayout::kLabelSheetSettings; ++i) {
        QString notice;
        value[i] = reportlayout::labelSheetValue(settings[i], stored[i], &notice);
        if (!notice.isEmpty())
            m_failures << mdlGUI::UserText::composed(notice);
    }
    const double topOffset = value[reportlayout::kTopOffset];
    const double leftOffset = value[reportlayout::kLeftOffset];
    const double internalTopOffset = value[reportlayout::kInternalTopOffset];
    const double verticalDistance = value[reportlayout::kVerticalPitch];

    using mdlReportFunctionality::FindReportObjectByName;
    // The top offset is added to the page header's height, which pushes down what prints below it.
    // A design without this section simply does not get the offset.
    if (rpt::Section* header = FindReportObjectByName(m_design, QStringLiteral("PageHeaderSect"), true, false).section)
        header->Height = roundTwips(header->Height + topOffset);
    rpt::Section* label = FindReportObjectByName(m_design, QStringLiteral("detailsSection"), true, false).section;
    if (!label)
        return;
    // The section height sets the distance from one row of labels to the next, so the setting is
    // added to it and does not replace it.
    label->Height = roundTwips(label->Height + verticalDistance);
    // The left offset moves the sheet to the right on the paper: a right-to-left sheet, mirrored
    // afterwards, takes it off its objects' left so that the mirror turns it into that same move.
    const double sheetShift = gblnRTL ? -leftOffset : leftOffset;
    // With an offset of 100 in a right-to-left sheet 10000 wide, an object at left 500 and width
    // 300 goes to 400; mirrored it stands at 9300 instead of 9200, which is 100 further right.
    for (const auto& object : label->objects()) {
        object->Left = roundTwips(object->Left + sheetShift);
        object->Top = roundTwips(object->Top + internalTopOffset);
    }
}

void clsRepStyleFixer::LayoutStickers()
{
    // Comes before the test for chosen columns, so the sheet offsets are applied even when none is
    // chosen, and before placements are copied from one object to another.
    ApplyStickersOffsets();
    const Dictionary& columns = m_request->SelColumns();
    const int n = columns.Count();
    if (n == 0)
        return;
    // Keys are compared as numbers, so a key held as the text "2" matches column 2, and
    // non-numeric keys are passed over.
    auto chosen = [&columns](int column) {
        for (const QVariant& key : columns.Keys())
            if (vb::IsNumeric(key) && vb::CDbl(key) == column)
                return true;
        return false;
    };
    const QVariant& firstKey = columns.Keys().first();
    // The titles stay only when column 0 is the first key; a 0 further on does not count. The
    // early return above guarantees that a first key exists.
    const bool titleFirst = vb::IsNumeric(firstKey) && vb::CDbl(firstKey) == 0;
    if (!titleFirst)
        for (const char* name : { "lblFieldTtl1", "lblFieldTtl11", "lblFieldTtl111" })
            ShowBox(QLatin1String(name), false);

    // lblAnd joins columns 2 and 3 and is hidden unless both are chosen.
    if (chosen(2) && chosen(3)) {
        if (gblnRTL)
            SetWidth(QStringLiteral("lblAnd"), 100);
        else
            SetHorAlignment(QStringLiteral("lblAnd"), rpt::AlignCenter);
        // Reads the joiner after its width may have changed, so that lblFieldData4 starts right
        // where the joiner ends.
        if (const ReportObject* joiner = find(QStringLiteral("lblAnd")))
            SetLeft(QStringLiteral("lblFieldData4"), joiner->Left + joiner->Width);
        if (m_request->m_bDisplayStickerTitles) {
            ShowBox(QStringLiteral("lblAnd"), false);
            ShowBox(QStringLiteral("lblFieldData4"), false);
        }
    } else {
        ShowBox(QStringLiteral("lblAnd"), false);
    }

    // Only sheets with one or two keys that include column 1 or 2 get the large centred lines. Key
    // 0 counts too: keys 0 and 1 make two lines, while key 3 alone makes none.
    if (n > 2 || (!chosen(1) && !chosen(2)))
        return;
    const QString center = QStringLiteral("lblCenter");
    const QStringList lines = n == 1 ? QStringList { QStringLiteral("lblFieldData1") }
                                     : QStringList { QStringLiteral("lblFieldData1"), QStringLiteral("lblFieldData2") };
    // Both lines first take the same place as lblCenter and so overlap; the step below separates
    // them.
    for (const QString& line : lines) {
        CopyPlacement(center, line, true);
        CopyPlacement(center, line, false);
        AddFontSize(line, 12);
    }
    // Moves the lines apart by half a height each: from top 1000 and height 400 they go to 800 and
    // 1200, so they touch without overlapping and stay centred as a pair.
    if (n == 2) {
        if (const ReportObject* second = find(QStringLiteral("lblFieldData2"))) {
            const int half = roundTwips(second->Height / 2.0);
            MoveBy(QStringLiteral("lblFieldData1"), -half, true);
            MoveBy(QStringLiteral("lblFieldData2"), half, true);
        }
    }
}

// ---- Object setters ------------------------------------------------------------------------

void clsRepStyleFixer::SetBoxFillColor(const QString& name, const QColor& color)
{
    if (ReportObject* o = find(name))
        require(o, isBox).FillColor = color;
}

void clsRepStyleFixer::SetLineColor(const QString& name, const QColor& color)
{
    if (ReportObject* o = find(name))
        require(o, isBoxOrLine).LineColor = color;
}

void clsRepStyleFixer::DivideLineThickness(const QString& name, int divisor)
{
    ReportObject* o = find(name);
    if (!o)
        return;
    ReportObject& shape = require(o, isBoxOrLine);
    // A divisor of zero or less leaves the thickness alone. Halving rounds to even, so 3 becomes 2
    // and 1 becomes 0.
    if (divisor > 0)
        shape.LineThickness = roundTwips(double(shape.LineThickness) / divisor);
}

void clsRepStyleFixer::SetTextColor(const QString& name, const QColor& color)
{
    if (ReportObject* o = find(name))
        require(o, isText).TextColor = color;
}

void clsRepStyleFixer::SetBackColor(const QString& name, const QColor& color)
{
    if (ReportObject* o = find(name))
        require(o, isText).BackColor = color;
}

void clsRepStyleFixer::SetFontUnderline(const QString& name, bool underline)
{
    if (ReportObject* o = find(name))
        require(o, isText).Font.underline = underline;
}

void clsRepStyleFixer::SetHorAlignment(const QString& name, int alignment)
{
    if (ReportObject* o = find(name))
        require(o, isText).HorAlignment = alignment;
}

void clsRepStyleFixer::AddFontSize(const QString& name, int points)
{
    if (ReportObject* o = find(name)) {
        // The points are added to the size the design gives the object, so lines of different size
        // keep their difference.
        ReportObject& text = require(o, isText);
        text.Font.size = text.Font.size + points;
    }
}

void clsRepStyleFixer::CopyPlacement(const QString& source, const QString& target, bool topAndHeight)
{
    const ReportObject* from = find(source);
    ReportObject* to = find(target);
    if (!from || !to)
        return;
    // Each call copies one axis only, so a full placement takes two calls, as LayoutStickers
    // makes. Nothing is copied when either object is absent.
    if (topAndHeight) {
        to->Top = from->Top;
        to->Height = from->Height;
    } else {
        to->Left = from->Left;
        to->Width = from->Width;
    }
}

void clsRepStyleFixer::SetBoxRight(const QString& name, int right)
{
    if (ReportObject* o = find(name))
        require(o, isBox).setRight(right);
}

void clsRepStyleFixer::SetWidth(const QString& name, int width)
{
    if (ReportObject* o = find(name))
        require(o, isText).Width = width;
}

void clsRepStyleFixer::SetLeft(const QString& name, int left)
{
    if (ReportObject* o = find(name))
        require(o, isText).Left = left;
}

void clsRepStyleFixer::StretchRightTo(const QString& name, int right)
{
    if (ReportObject* o = find(name)) {
        ReportObject& field = require(o, isText);
        // Keeps the left edge and changes only the width, so right must lie beyond the object's
        // left edge for the width to be positive.
        field.Width = right - field.Left;
    }
}

void clsRepStyleFixer::SetLineRight(const QString& name, int right)
{
    // Accepts lines only, unlike SetLineColor, which also takes boxes; a box is stretched through
    // SetBoxRight.
    if (ReportObject* o = find(name))
        require(o, [](const ReportObject& line) { return line.kind() == ObjectKind::Line; }).setRight(right);
}

// Makes no check of the kind, since any object has a position; this lets it move the logo picture
// as well as texts. A negative delta moves up or left.
void clsRepStyleFixer::MoveBy(const QString& name, int delta, bool vertical)
{
    if (ReportObject* o = find(name)) {
        if (vertical)
            o->Top = o->Top + delta;
        else
            o->Left = o->Left + delta;
    }
}
