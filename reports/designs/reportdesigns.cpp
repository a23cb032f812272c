#include "reportdesigns.h"

#include "config/reportcatalog.h"

#include <algorithm>

namespace reportdesigns {

using namespace rpt;

namespace {

LogoLoader& logoLoader()
{
    static LogoLoader loader;
    return loader;
}

// Loads the logo with the given suffix the first time the section is laid out: the logo is the same
// on every row and page, and the picture stays in the design's object for all of them.
void loadLogoOnFormat(Section& section, const QStringList& suffixes)
{
    section.onFormat = [suffixes, loaded = false](ReportDesign& design, Section&) mutable {
        if (loaded || !logoLoader())
            return;
        loaded = true;
        for (const QString& suffix : suffixes)
            logoLoader()(design, suffix);
    };
}

// Small helpers that keep the designs readable: every position in twips from the section's
// top-left corner.
class Builder
{
public:
    explicit Builder(ReportDesign& d)
        : m_d(d)
    {
    }

    // A formula field (created once) shown by a field object of the same name.
    ReportObject& formula(Section& s, const QString& name, int l, int t, int w, int h, double size = 9,
        bool bold = false, int align = AlignDefault, const QString& initial = QStringLiteral("\"\""))
    {
        if (!m_d.formula(name))
            m_d.addFormula(name, initial);
        return expr(s, name, QStringLiteral("{@%1}").arg(name), l, t, w, h, size, bold, align);
    }

    ReportObject& expr(Section& s, const QString& name, const QString& expression, int l, int t, int w, int h,
        double size = 9, bool bold = false, int align = AlignDefault)
    {
        ReportObject& o = s.add(ObjectKind::Field, name);
        o.text = expression;
        place(o, l, t, w, h);
        o.Font.size = size;
        o.Font.bold = bold;
        o.HorAlignment = align;
        return o;
    }

    ReportObject& text(Section& s, const QString& name, const QString& text, int l, int t, int w, int h,
        double size = 9, bool bold = false)
    {
        ReportObject& o = s.add(ObjectKind::Text, name);
        o.text = text;
        place(o, l, t, w, h);
        o.Font.size = size;
        o.Font.bold = bold;
        return o;
    }

    ReportObject& box(Section& s, const QString& name, int l, int t, int w, int h, QColor fill = Qt::transparent)
    {
        ReportObject& o = s.add(ObjectKind::Box, name);
        place(o, l, t, w, h);
        o.FillColor = fill;
        return o;
    }

    // A horizontal line (h 0) or a vertical one (w 0).
    ReportObject& line(Section& s, const QString& name, int l, int t, int w, int h, int thickness = 10)
    {
        ReportObject& o = s.add(ObjectKind::Line, name);
        place(o, l, t, w, h);
        o.LineThickness = thickness;
        return o;
    }

    ReportObject& picture(Section& s, const QString& name, int l, int t, int w, int h)
    {
        ReportObject& o = s.add(ObjectKind::Picture, name);
        place(o, l, t, w, h);
        return o;
    }

    // A marker box: never printed; the layout reads and moves its edges.
    ReportObject& marker(Section& s, const QString& name, int l, int w)
    {
        ReportObject& o = box(s, name, l, 0, w, 0);
        o.Suppress = true;
        return o;
    }

    void formulas(const QStringList& names, const QString& initial = QStringLiteral("\"\""))
    {
        for (const QString& n : names)
            if (!m_d.formula(n))
                m_d.addFormula(n, initial);
    }

private:
    static void place(ReportObject& o, int l, int t, int w, int h)
    {
        o.Left = l;
        o.Top = t;
        o.Width = w;
        o.Height = h;
    }
    ReportDesign& m_d;
};

// Usable widths of A4 and Letter between the default margins, portrait and landscape.
constexpr int kA4Width = 11906 - 720;
constexpr int kA4LandscapeWidth = 16838 - 720;
constexpr int kLetterLandscapeWidth = 15840 - 720;
const QColor kTitleFill(0xDD, 0xE6, 0xF0);
const QColor kTitleText(0x1F, 0x3A, 0x60);

// The markers of the mirroring and column layout: portrait and landscape axes.
void addMarkers(Builder& b, Section& s, int titlesLimit = kA4Width - 100)
{
    b.marker(s, QStringLiteral("flipperPoint"), kA4Width - 100, 100);
    b.marker(s, QStringLiteral("titlesPoint"), titlesLimit, 100);
    b.marker(s, QStringLiteral("landscapeA4FlipperPoint"), kA4LandscapeWidth - 100, 100);
    b.marker(s, QStringLiteral("landscapeLetterFlipperPoint"), kLetterLandscapeWidth - 100, 100);
    b.marker(s, QStringLiteral("portraitPoint"), kA4Width - 100, 100);
    b.marker(s, QStringLiteral("landscapePoint"), kA4LandscapeWidth - 100, 100);
}

// The heading of a report's first page: logo, organisation, title, sub-title, dates, provider.
// The logo and the provider's lines stand at the right and the dates at the left, each short of the
// mirroring axis, so that a right-to-left page mirrors them into opposite corners and a landscape
// page moves the logo along with the right edge (an object that reaches the axis is not mirrored).
void addHeading(Builder& b, Section& s, int width = kA4Width)
{
    b.picture(s, QStringLiteral("LogoPict"), width - 1300, 0, 1200, 1200);
    b.formula(s, QStringLiteral("lblOrgName"), 1400, 0, width - 2800, 280, 10, true, AlignCenter);
    b.formula(s, QStringLiteral("lblSynagogue"), 1400, 280, width - 2800, 360, 14, true, AlignCenter);
    b.formula(s, QStringLiteral("lblReportTitle"), 1400, 700, width - 2800, 400, 16, true, AlignCenter).TextColor
        = kTitleText;
    b.formula(s, QStringLiteral("lblUserSubTitle"), 1400, 1120, width - 2800, 500, 9, false, AlignCenter);
    b.formula(s, QStringLiteral("lblCivilDate"), 0, 0, 1300, 240, 8);
    b.formula(s, QStringLiteral("lblHebDate"), 0, 240, 1300, 240, 8);
    // The provider's name and link under the logo.
    b.formulas(
        { QStringLiteral("lblCompanyTitle"), QStringLiteral("lblCompanyLink"), QStringLiteral("lblCompanyTel") });
    b.expr(s, QStringLiteral("companyTitle"), QStringLiteral("{@lblCompanyTitle}"), width - 1500, 1250, 1400, 200, 6);
    b.expr(s, QStringLiteral("companyLink"), QStringLiteral("{@lblCompanyLink}"), width - 1500, 1450, 1400, 200, 6);
}

// The page footer: line, page N of M, the user's footer, the credit line and the link.
void addPageFooter(Builder& b, ReportDesign& d, int width = kA4Width)
{
    Section& s = d.addArea(AreaKind::PageFooter, QStringLiteral("PageFooterArea"))
                     .addSection(QStringLiteral("PageFooterSect"), 700);
    b.line(s, QStringLiteral("bottomLine"), 0, 40, width, 0, 15);
    b.expr(s, QStringLiteral("lblFormattedPageNumber"),
        QStringLiteral("CStr(PageNumber) & \" / \" & CStr(TotalPageCount)"), 0, 100, 1500, 240, 8, false, AlignLeft);
    b.formula(s, QStringLiteral("lblUserBottomTitle"), 1600, 100, width - 3200, 240, 8, false, AlignCenter);
    b.formula(s, QStringLiteral("lblProductionString"), 1600, 360, width - 3200, 220, 6, false, AlignCenter);
    b.formula(s, QStringLiteral("lblURL"), width - 1500, 100, 1500, 240, 7, false, AlignRight);
    b.formulas({ QStringLiteral("lblShortProductionString"), QStringLiteral("lblCurrencyBefore"),
        QStringLiteral("lblCurrencyAfter") });
}

// Column titles in the page header and column values in the details, n columns spread from
// left to limit, with the vertical dividers after each column. The dividers start hidden: the
// style fixer moves and shows those of the chosen columns, and the others, left where the design
// put them, would cross the columns spread over the page.
void addColumns(
    Builder& b, Section& titles, int titlesTop, Section& details, int n, int left, int limit, int rowHeight = 300)
{
    const int pitch = (limit - left) / n;
    b.box(titles, QStringLiteral("TitlesBox"), 0, titlesTop, limit, 360, kTitleFill);
    b.line(titles, QStringLiteral("DividerFirst"), left - 30, titlesTop, 0, 360);
    for (int i = 1; i <= n; ++i) {
        const int x = left + (i - 1) * pitch;
        // A title too long for its column takes a second line and the titles' band grows with it.
        ReportObject& title
            = b.formula(titles, QStringLiteral("lblFieldTtl%1").arg(i), x, titlesTop + 60, pitch - 60, 280, 8, true);
        title.TextColor = kTitleText;
        title.canGrow = true;
        // A value too long for its column wraps onto more lines and the row grows with it.
        b.formula(details, QStringLiteral("lblFieldData%1").arg(i), x, 30, pitch - 60, rowHeight - 40, 8).canGrow
            = true;
        b.line(details, QStringLiteral("divider%1").arg(i), x + pitch - 30, 0, 0, rowHeight, 5).Suppress = true;
    }
    b.line(details, QStringLiteral("dividerHoriz"), 0, rowHeight - 5, limit, 0, 5);
}

// The totals block of the report footer: captions and values with their currency signs.
void addTotals(Builder& b, Section& s, int count, int width = kA4Width)
{
    const int rows = (count + 1) / 2;
    // The frame holds the title and every row of totals with the rule under it.
    b.box(s, QStringLiteral("totalsBox"), 0, 100, width - 100, 300 + rows * 300);
    b.formula(s, QStringLiteral("lblTotalsTitle"), 200, 120, 3000, 260, 9, true);
    const int half = (width - 100) / 2;
    for (int i = 1; i <= count; ++i) {
        const int col = (i - 1) % 2;
        const int row = (i - 1) / 2;
        const int x = 200 + col * half;
        const int y = 400 + row * 300;
        b.formula(s, QStringLiteral("lblTotalsTitle%1").arg(i), x, y, 2600, 260, 8, true);
        b.formula(s, QStringLiteral("lblCurrencyBefore%1").arg(i), x + 2650, y, 300, 260, 8);
        b.formula(s, QStringLiteral("lblTotalsData%1").arg(i), x + 2950, y, 1600, 260, 8, false, AlignRight);
        b.formula(s, QStringLiteral("lblCurrencyAfter%1").arg(i), x + 4560, y, 300, 260, 8);
    }
    // The four rules of the rows: under each row, those beyond the last row under the last one,
    // so that none is drawn below the frame.
    for (int i = 1; i <= 4; ++i)
        b.line(s, QStringLiteral("dividerHorizTot%1").arg(i), 200, 400 + std::min(i, rows) * 300 - 20, half - 400, 0, 5)
            .Suppress
            = true;
}

// What every design starts from: its tables, the right-to-left switch, the record selection
// through the formula Filter (for the types that have one), the heading with the synagogue's
// details and logo, and the page header with the layout markers. Each design then adds what is
// its own through the builder and takes the finished design.
class Skeleton
{
public:
    enum class Selection { ByFilter, None };
    Skeleton(const QString& name, const QStringList& tables, Selection selection = Selection::ByFilter)
        : m_design(std::make_unique<ReportDesign>(name))
        , m_builder(*m_design)
    {
        for (const QString& t : tables)
            m_design->addTable(t);
        m_builder.formulas({ QStringLiteral("bIsRtl") }, QStringLiteral("False"));
        if (selection == Selection::ByFilter) {
            m_builder.formulas({ QStringLiteral("Filter") }, QStringLiteral("True"));
            m_design->RecordSelectionFormula = QStringLiteral("{@Filter}");
        }
    }

    ReportDesign& design() { return *m_design; }
    Builder& builder() { return m_builder; }
    std::unique_ptr<ReportDesign> take() { return std::move(m_design); }

    enum class Heading { FirstPage, FirstPageWithoutLogo, EveryPage };
    // The heading section "Section1" with the synagogue's details: on the first page (the report
    // header) or on every page (the page header, which then also carries the markers). The logo
    // loads each time the section is laid out.
    Section& heading(Heading where)
    {
        const bool everyPage = where == Heading::EveryPage;
        Area& area = everyPage ? m_design->addArea(AreaKind::PageHeader, QStringLiteral("PageHeaderArea"))
                               : m_design->addArea(AreaKind::ReportHeader, QStringLiteral("ReportHeaderArea"));
        Section& s = area.addSection(QStringLiteral("Section1"), 1800);
        addHeading(m_builder, s);
        synagogueDetails();
        if (everyPage)
            addMarkers(m_builder, s);
        if (where != Heading::FirstPageWithoutLogo)
            loadLogoOnFormat(s, { QString() });
        return s;
    }

    // The formulas of the synagogue's address, numbers and their captions.
    void synagogueDetails()
    {
        m_builder.formulas({ QStringLiteral("lblSynagogueDetailsAddr"), QStringLiteral("lblSynagogueDetailsAddrTtl"),
            QStringLiteral("lblSynagogueDetailsAssNum"), QStringLiteral("lblSynagogueDetailsAssTtl"),
            QStringLiteral("lblSynagogueDetailsTel"), QStringLiteral("lblSynagogueDetailsTelTtl"),
            QStringLiteral("lblSynagogueDetailsFax"), QStringLiteral("lblSynagogueDetailsFaxTtl"),
            QStringLiteral("lblSynagogueDetailsMalKar"), QStringLiteral("lblSynagogueDetailsMalKarTtl") });
    }

    // The page header "PageHeaderSect" with the markers of the mirroring and column layout.
    Section& pageHeader(int height)
    {
        Section& s = m_design->addArea(AreaKind::PageHeader, QStringLiteral("PageHeaderArea"))
                         .addSection(QStringLiteral("PageHeaderSect"), height);
        addMarkers(m_builder, s);
        return s;
    }

private:
    std::unique_ptr<ReportDesign> m_design;
    Builder m_builder;
};

// One packed value of the member details sheet (parts joined by the characters 28 and 29) in
// three columns under the block's captions: name, date, and relation or mobile number.
void addPackedLine(Builder& b, Section& s, const QString& column, int top, int height)
{
    const QString f = QStringLiteral("{MemberDetailsSheetWithDataReport.%1}").arg(column);
    const QString sep = QStringLiteral("(Chr(28) & Chr(29))");
    const QString rest = QStringLiteral("Mid(%1, InStr(%1, %2) + 2)").arg(f, sep);
    const QString parts[3] = {
        QStringLiteral("IIF(InStr(%1, %2) > 0, Left(%1, InStr(%1, %2) - 1), %1)").arg(f, sep),
        QStringLiteral("IIF(InStr(%1, %2) > 0, IIF(InStr(%3, %2) > 0, Left(%3, InStr(%3, %2) - 1), %3), \"\")")
            .arg(f, sep, rest),
        QStringLiteral("IIF(InStr(%1, %2) > 0 And InStr(%3, %2) > 0, Mid(%3, InStr(%3, %2) + 2), \"\")")
            .arg(f, sep, rest),
    };
    const int lefts[3] = { 0, 3100, 5200 };
    const int widths[3] = { 3000, 2000, 3000 };
    for (int k = 0; k < 3; ++k)
        b.expr(s, QStringLiteral("%1_%2").arg(column).arg(k + 1), parts[k], lefts[k], top, widths[k], height, 8);
}

// The layout pass prints the address labels two points and the member details sheet three points
// smaller than the other reports; those designs are drawn that much larger, so that they print in
// the sizes of the others.
void enlargeFonts(ReportDesign& design, int points)
{
    for (ReportObject* object : design.allObjects())
        if (object->kind() == ObjectKind::Field || object->kind() == ObjectKind::Text)
            object->Font.size += points;
}

// The working tables of the report types that a design prints, in the order of the types' codes.
QStringList workingTablesOf(const char* design)
{
    QStringList tables;
    for (ReportType type : kAllReportTypes) {
        const reportcatalog::ReportTypeRow& row = reportcatalog::reportTypeRow(type);
        const QString table = row.source.sReportTable;
        if (qstrcmp(row.design, design) == 0 && !tables.contains(table))
            tables << table;
    }
    return tables;
}

} // namespace

void setLogoLoader(LogoLoader loader) { logoLoader() = std::move(loader); }

std::unique_ptr<ReportDesign> dsrGenericReport()
{
    Skeleton k(QStringLiteral("dsrGenericReport"), workingTablesOf("dsrGenericReport"));
    ReportDesign* d = &k.design();
    Builder& b = k.builder();
    k.heading(Skeleton::Heading::FirstPage);
    Section& ph = k.pageHeader(480);
    Section& details = d->addArea(AreaKind::Details, QStringLiteral("DetailsArea"))
                           .addSection(QStringLiteral("detailsSection"), 300);
    addColumns(b, ph, 60, details, 13, 200, kA4Width - 100);
    // The candidates' memorial-day mark beside the first column, room for its two stars (the
    // memorial day on the following Shabbat) on one line.
    b.formulas({ QStringLiteral("HideRedStar") }, QStringLiteral("True"));
    ReportObject& star = b.formula(details, QStringLiteral("RedStar"), 0, 30, 170, 260, 8, true);
    star.TextColor = Qt::red;
    star.suppressFormula = QStringLiteral("{@HideRedStar}");
    Section& rf = d->addArea(AreaKind::ReportFooter, QStringLiteral("ReportFooterArea"))
                      .addSection(QStringLiteral("ReportFooterSect"), 1500);
    addTotals(b, rf, 6);
    addPageFooter(b, *d);
    return k.take();
}

std::unique_ptr<ReportDesign> dsrMemberCardsReport()
{
    Skeleton k(QStringLiteral("dsrMemberCardsReport"), { QStringLiteral("MemberCardsReport") });
    ReportDesign* d = &k.design();
    Builder& b = k.builder();
    d->RecordSortFields.push_back({ QStringLiteral("{MemberCardsReport.Family}"), SortAscending });
    k.heading(Skeleton::Heading::FirstPageWithoutLogo);
    k.pageHeader(100);
    // One card per member: 33 caption and value pairs in three columns of eleven lines.
    Section& card = d->addArea(AreaKind::Details, QStringLiteral("DetailsArea"))
                        .addSection(QStringLiteral("detailsSection"), 3900);
    b.box(card, QStringLiteral("lblDetailsBox"), 0, 60, kA4Width - 100, 3780);
    b.expr(card, QStringLiteral("cardName"),
        QStringLiteral("{MemberCardsReport.Family} & \" \" & {MemberCardsReport.FirstName}"), 150, 100, 6000, 300, 11,
        true);
    const int colWidth = (kA4Width - 400) / 3;
    for (int i = 1; i <= 33; ++i) {
        const int col = (i - 1) / 11;
        const int row = (i - 1) % 11;
        const int x = 150 + col * colWidth;
        const int y = 450 + row * 300;
        b.formula(card, QStringLiteral("lblFieldTtl%1").arg(i), x, y, 1300, 260, 7, true).TextColor = kTitleText;
        b.formula(card, QStringLiteral("lblFieldData%1").arg(i), x + 1350, y, colWidth - 1450, 260, 8);
    }
    addPageFooter(b, *d);
    return k.take();
}

std::unique_ptr<ReportDesign> dsrMemberDetailsSheet()
{
    Skeleton k(QStringLiteral("dsrMemberDetailsSheet"), { QStringLiteral("MemberDetailsSheetWithDataReport") });
    ReportDesign* d = &k.design();
    Builder& b = k.builder();
    k.heading(Skeleton::Heading::EveryPage);
    // One sheet per member: 41 caption and value pairs, the family, memorial days and the group.
    Section& sheet = d->addArea(AreaKind::Details, QStringLiteral("DetailsArea"))
                         .addSection(QStringLiteral("detailsSection"), 13400);
    sheet.newPageAfter = true;
    const int half = (kA4Width - 100) / 2;
    b.formula(sheet, QStringLiteral("lblCommunity"), 0, 0, half, 300, 10, true).TextColor = kTitleText;
    for (int i = 1; i <= 41; ++i) {
        const int col = (i - 1) / 21;
        const int row = (i - 1) % 21;
        const int x = col * half;
        const int y = 340 + row * 280;
        b.formula(sheet, QStringLiteral("lblFieldTtl%1").arg(i), x, y, 1900, 260, 8, true);
        b.formula(sheet, QStringLiteral("lblFieldData%1").arg(i), x + 1950, y, half - 2050, 260, 9);
    }
    int y = 340 + 21 * 280 + 100;
    b.formula(sheet, QStringLiteral("lblFamilyHead"), 0, y, half, 280, 9, true);
    b.formula(sheet, QStringLiteral("lblSpouse"), half, y, half, 280, 9, true);
    b.formula(sheet, QStringLiteral("lblFamilyStatusMask"), 0, y + 300, half, 260, 8);
    b.formula(sheet, QStringLiteral("lblGenderMask"), half, y + 300, half, 260, 8);
    b.formula(sheet, QStringLiteral("lblShevetMask"), 0, y + 560, half, 260, 8);
    b.formula(sheet, QStringLiteral("lblYesNoMask"), half, y + 560, half, 260, 8);
    y += 900;
    b.formula(sheet, QStringLiteral("lblMemoryTable"), 0, y, half, 280, 10, true).TextColor = kTitleText;
    b.formula(sheet, QStringLiteral("lblMemName"), 0, y + 300, 3000, 260, 8, true);
    b.formula(sheet, QStringLiteral("lblMemDate"), 3100, y + 300, 2000, 260, 8, true);
    b.formula(sheet, QStringLiteral("lblMemRelation"), 5200, y + 300, 2000, 260, 8, true);
    for (int i = 1; i <= 6; ++i)
        addPackedLine(b, sheet, QStringLiteral("YorzeitStuff%1").arg(i), y + 300 + i * 260, 250);
    y += 300 + 7 * 260 + 100;
    b.formula(sheet, QStringLiteral("lblMyFamily"), 0, y, half, 280, 10, true).TextColor = kTitleText;
    b.formula(sheet, QStringLiteral("lblGrName"), 0, y + 300, 3000, 260, 8, true);
    b.formula(sheet, QStringLiteral("lblGrDate"), 3100, y + 300, 2000, 260, 8, true);
    b.formula(sheet, QStringLiteral("lblGrNumber"), 5200, y + 300, 2000, 260, 8, true);
    for (int i = 1; i <= 13; ++i)
        addPackedLine(b, sheet, QStringLiteral("GroupingStuff%1").arg(i), y + 300 + i * 230, 220);
    addPageFooter(b, *d);
    enlargeFonts(*d, 3);
    return k.take();
}

std::unique_ptr<ReportDesign> dsrStickersReport()
{
    Skeleton k(QStringLiteral("dsrStickersReport"), { QStringLiteral("StickersReport") });
    ReportDesign* d = &k.design();
    // A sheet of 3 by 8 labels of 70 by 37 mm with no page margins; the user's label offsets
    // move the sheet.
    d->leftMargin = d->rightMargin = d->topMargin = d->bottomMargin = 0;
    constexpr int labelWidth = 3969;
    constexpr int labelHeight = 2098;
    Builder& b = k.builder();
    b.formulas({ QStringLiteral("bUserTitlesRules") }, QStringLiteral("False"));
    d->RecordSortFields.push_back({ QStringLiteral("{StickersReport.Family}"), SortAscending });
    Section& ph = d->addArea(AreaKind::PageHeader, QStringLiteral("PageHeaderArea"))
                      .addSection(QStringLiteral("PageHeaderSect"), 0);
    b.marker(ph, QStringLiteral("flipperPoint"), 11906 - 100, 100);
    b.marker(ph, QStringLiteral("groupFlipperPoint"), labelWidth - 100, 100);
    Area& details = d->addArea(AreaKind::Details, QStringLiteral("DetailsArea"));
    details.columnCount = 3;
    details.columnWidth = labelWidth;
    Section& label = details.addSection(QStringLiteral("detailsSection"), labelHeight);
    // Every line keeps 400 twips (7 mm) from both sides of its label: the labels of the outer
    // columns reach the paper's edges, which a printer does not print.
    constexpr int inset = 400;
    const int w = labelWidth - 2 * inset;
    // The honorific line: one title for a couple (lblFieldTtl1) or the parts of the family
    // head's titles. While the titles rules hold (the couple's title is written there), only a
    // married member's label carries it.
    b.formula(label, QStringLiteral("lblFieldTtl1"), inset, 0, w, 260, 9).suppressFormula
        = QStringLiteral("{@bUserTitlesRules} And (IsNull({StickersReport.marrid}) Or {StickersReport.marrid} <> 1)");
    b.formula(label, QStringLiteral("lblFieldTtl11"), inset, 0, w / 2, 260, 9);
    b.formula(label, QStringLiteral("lblFieldTtl111"), inset + w / 2, 0, w / 2, 260, 9);
    // The value lines in the order of the default columns, seven lines of 220 twips under the
    // honorific: the honorific's column, the family, then the first name joined by "and" to the
    // spouse's name on one line (the joiner hidden on a label without a spouse), then the address.
    const auto line = [](int n) { return 230 + (n - 1) * 220; };
    // A field left empty prints nothing on a label, not the empty mark that the working table
    // keeps for the other reports.
    const auto blank
        = [](const QString& line) { return QStringLiteral("(Trim({@%1}) = \"\" Or Trim({@%1}) = \"-\")").arg(line); };
    const auto valueLine = [&](int n, int left, int top, int width, bool bold = false) -> ReportObject& {
        const QString name = QStringLiteral("lblFieldData%1").arg(n);
        ReportObject& o = b.formula(label, name, left, top, width, 220, 9, bold);
        o.suppressFormula = blank(name);
        return o;
    };
    valueLine(1, inset, line(1), w, true);
    valueLine(2, inset, line(2), w);
    valueLine(3, inset, line(3), 1500);
    b.formula(label, QStringLiteral("lblAnd"), inset + 1500, line(3), 300, 220, 9, false, AlignCenter).suppressFormula
        = blank(QStringLiteral("lblFieldData4"));
    valueLine(4, inset + 1800, line(3), w - 1800);
    for (int i = 5; i <= 8; ++i)
        valueLine(i, inset, line(i - 1), w);
    // The frame that one or two centred lines take, tall enough for a long name in their large
    // type to wrap onto a second line: one line fills it, two lines share it half above and half
    // below, inside the label.
    b.text(label, QStringLiteral("lblCenter"), QString(), inset, 500, w, 1000).Suppress = true;
    enlargeFonts(*d, 2);
    return k.take();
}

std::unique_ptr<ReportDesign> dsrPersonalAccountancyReport()
{
    Skeleton k(QStringLiteral("dsrPersonalAccountancyReport"), { QStringLiteral("PersonalAccountancyReport") });
    ReportDesign* d = &k.design();
    Builder& b = k.builder();
    b.formulas({ QStringLiteral("bHideSubtotals"), QStringLiteral("lblIsTimeFilterUsed") }, QStringLiteral("False"));
    d->RecordSortFields.push_back({ QStringLiteral("{PersonalAccountancyReport.MovementDate}"), SortAscending });
    k.heading(Skeleton::Heading::FirstPage);
    Section& ph = k.pageHeader(480);
    Section& details = d->addArea(AreaKind::Details, QStringLiteral("DetailsArea"))
                           .addSection(QStringLiteral("detailsSection"), 300);
    addColumns(b, ph, 60, details, 13, 100, kA4Width - 100);

    Area* gh = nullptr;
    Area* gf = nullptr;
    d->addGroup(QStringLiteral("{PersonalAccountancyReport.MemberID}"), &gh, &gf);
    const QString sub = QStringLiteral("{PersonalAccountancyReport.MemberSubTitle}");
    Section& regular = gh->addSection(QStringLiteral("GroupTtlRegular"), 400);
    b.expr(regular, QStringLiteral("groupTitleFld"), QStringLiteral("{PersonalAccountancyReport.MemberName}"), 0, 60,
         kA4Width - 100, 300, 11, true)
        .TextColor
        = kTitleText;
    // The member's name and address: "to", the name and two lines of address, each on its line; the
    // title grows with them.
    Section& full = gh->addSection(QStringLiteral("GroupTtlFullAddr"), 400);
    full.Suppress = true;
    b.expr(full, QStringLiteral("groupTitleFldFull"), sub, 0, 60, kA4Width - 100, 300, 11, true).canGrow = true;

    // The member's totals: captions, currency signs and the sums over the member's rows.
    const QString t = QStringLiteral("{PersonalAccountancyReport.%1}");
    const QString g = QStringLiteral(", {PersonalAccountancyReport.MemberID})");
    const QString money
        = QStringLiteral("IIF(%1 >= 0, CStr(Abs(%1), \"###,##0.00\"), \"-\" & CStr(Abs(%1), \"###,##0.00\"))");
    auto moneyOf = [&money](const QString& v) { return money.arg(v); };
    d->addFormula(QStringLiteral("GroupTotalDebts"), moneyOf(QStringLiteral("Sum(") + t.arg("DebtsAmount") + g));
    d->addFormula(QStringLiteral("GroupTotalDonations"), moneyOf(QStringLiteral("Sum(") + t.arg("HowDonatPaid") + g));
    d->addFormula(QStringLiteral("GroupTotalMemTaxes"),
        moneyOf(QStringLiteral("(Sum(IIF(") + t.arg("SignedAmount") + QStringLiteral(" > 0, ") + t.arg("SignedAmount")
            + QStringLiteral(", 0)") + g + QStringLiteral(" - Sum(") + t.arg("HowDonatPaid") + g
            + QStringLiteral(")")));
    d->addFormula(QStringLiteral("GroupTotalBalance"), moneyOf(QStringLiteral("Sum(") + t.arg("SignedAmount") + g));
    d->addFormula(QStringLiteral("GroupTotalBeginningBalance"),
        moneyOf(QStringLiteral("(IIF(IsNull(") + t.arg("MemberBalance") + QStringLiteral("), 0, ")
            + t.arg("MemberBalance") + QStringLiteral(") - Sum(") + t.arg("SignedAmount") + g + QStringLiteral(")")));
    Section& totals = gf->addSection(QStringLiteral("GroupTotals"), 1300);
    totals.suppressFormula = QStringLiteral("{@bHideSubtotals}");
    b.formula(totals, QStringLiteral("GroupCenteredTitle1"), 0, 40, kA4Width - 100, 260, 9, true, AlignCenter);
    struct Line
    {
        int title;
        const char* value;
    } lines[] = { { 1, "GroupTotalDebts" }, { 2, "GroupTotalMemTaxes" }, { 3, "GroupTotalDonations" },
        { 5, "GroupTotalBalance" } };
    int y = 320;
    for (const Line& l : lines) {
        b.formula(totals, QStringLiteral("GroupTotalsTitle%1").arg(l.title), 4000, y, 3000, 240, 8, true);
        b.formula(totals, QStringLiteral("lblCurrencyBefore%1").arg(l.title), 7050, y, 300, 240, 8);
        b.expr(totals, QLatin1String(l.value), QStringLiteral("{@%1}").arg(QLatin1String(l.value)), 7350, y, 1800, 240,
            8, false, AlignRight);
        b.formula(totals, QStringLiteral("lblCurrencyAfter%1").arg(l.title), 9200, y, 300, 240, 8);
        y += 240;
    }
    Section& balance = gf->addSection(QStringLiteral("GroupBalance"), 800);
    balance.suppressFormula = QStringLiteral("Not {@lblIsTimeFilterUsed}");
    b.formula(balance, QStringLiteral("GroupCenteredTitle2"), 0, 20, kA4Width - 100, 240, 9, true, AlignCenter);
    y = 280;
    for (const Line& l : { Line { 6, "GroupTotalBeginningBalance" }, Line { 4, "GroupTotalBalance" },
             Line { 7, "GroupTotalBalance" } }) {
        b.formula(balance, QStringLiteral("GroupTotalsTitle%1").arg(l.title), 4000, y, 3000, 240, 8, true);
        b.formula(balance, QStringLiteral("lblCurrencyBefore%1").arg(l.title), 7050, y, 300, 240, 8);
        b.expr(balance, QStringLiteral("%1_%2").arg(QLatin1String(l.value)).arg(l.title),
            QStringLiteral("{@%1}").arg(QLatin1String(l.value)), 7350, y, 1800, 240, 8, false, AlignRight);
        b.formula(balance, QStringLiteral("lblCurrencyAfter%1").arg(l.title), 9200, y, 300, 240, 8);
        y += 170;
    }
    Section& rf = d->addArea(AreaKind::ReportFooter, QStringLiteral("ReportFooterArea"))
                      .addSection(QStringLiteral("ReportFooterSect"), 1500);
    addTotals(b, rf, 6);
    addPageFooter(b, *d);
    return k.take();
}

std::unique_ptr<ReportDesign> dsrAccountingSummaryReport()
{
    // No record selection: the summary shows the rows that are flagged to be shown.
    Skeleton k(QStringLiteral("dsrAccountingSummaryReport"), { QStringLiteral("AccountingSummaryReport") },
        Skeleton::Selection::None);
    ReportDesign* d = &k.design();
    Builder& b = k.builder();
    b.formulas({ QStringLiteral("lblHideActivityTotals"), QStringLiteral("lblHideSynActivityTotals"),
                   QStringLiteral("lblHideKupotActivityTotals"), QStringLiteral("lblHideActActivity") },
        QStringLiteral("False"));
    d->RecordSortFields.push_back({ QStringLiteral("{AccountingSummaryReport.DisplayPriority}"), SortAscending });
    d->RecordSortFields.push_back({ QStringLiteral("{AccountingSummaryReport.ID}"), SortAscending });
    k.heading(Skeleton::Heading::FirstPage);
    Section& ph = k.pageHeader(860);
    b.formula(ph, QStringLiteral("lblTotalMemTtl"), 0, 0, kA4Width - 100, 300, 10, true, AlignCenter);
    // The three fixed columns of the summary lines (activity, type, amount), then the chosen ones.
    b.box(ph, QStringLiteral("TitlesBox1"), 0, 380, kA4Width - 100, 360, kTitleFill);
    // The activity's name takes the room of two; the chosen columns share what is left, enough
    // for an amount in the tens of thousands on one line.
    const int exLefts[4] = { 100, 2500, 3500, 4700 };
    for (int i = 1; i <= 3; ++i) {
        ReportObject& title = b.formula(ph, QStringLiteral("lblFieldTtlEx%1").arg(i), exLefts[i - 1], 440,
            exLefts[i] - exLefts[i - 1] - 60, 280, 8, true);
        title.TextColor = kTitleText;
        title.canGrow = true;
    }
    Section& details = d->addArea(AreaKind::Details, QStringLiteral("DetailsArea"))
                           .addSection(QStringLiteral("detailsSection"), 300);
    details.suppressFormula = QStringLiteral("Not {AccountingSummaryReport.ShowThisRow}");
    const QString t = QStringLiteral("{AccountingSummaryReport.%1}");
    b.expr(details, QStringLiteral("fldActivity"), t.arg("TransMemberID"), exLefts[0], 30, exLefts[1] - exLefts[0] - 60,
         260, 8)
        .canGrow
        = true;
    b.expr(details, QStringLiteral("fldType"), t.arg("TransTransactionID"), exLefts[1], 30,
         exLefts[2] - exLefts[1] - 60, 260, 8)
        .canGrow
        = true;
    b.expr(details, QStringLiteral("fldAmount"),
        QStringLiteral("IIF(%1 >= 0, CStr(Abs(%1), \"###,##0.00\"), \"(\" & CStr(Abs(%1), \"###,##0.00\") & \")\")")
            .arg(t.arg("SignedBalance")),
        exLefts[2], 30, exLefts[3] - exLefts[2] - 60, 260, 8, false, AlignRight);
    for (int i = 1; i <= 3; ++i)
        b.line(details, QStringLiteral("dividerEx%1").arg(i), exLefts[i] - 30, 0, 0, 300, 5);
    // Further chosen columns after the fixed three, as many as a report may choose.
    const int left = exLefts[3];
    const int n = 13;
    const int pitch = (kA4Width - 100 - left) / n;
    b.box(ph, QStringLiteral("TitlesBox"), left - 50, 380, kA4Width - 50 - left, 360, kTitleFill).Suppress = true;
    for (int i = 1; i <= n; ++i) {
        ReportObject& title = b.formula(
            ph, QStringLiteral("lblFieldTtl%1").arg(i), left + (i - 1) * pitch, 440, pitch - 60, 280, 8, true);
        title.TextColor = kTitleText;
        title.canGrow = true;
        b.formula(details, QStringLiteral("lblFieldData%1").arg(i), left + (i - 1) * pitch, 30, pitch - 60, 260, 8)
            .canGrow
            = true;
        b.line(details, QStringLiteral("divider%1").arg(i), left + i * pitch - 30, 0, 0, 300, 5).Suppress = true;
    }
    b.line(details, QStringLiteral("dividerHoriz"), 0, 295, kA4Width - 100, 0, 5);

    // The four totals blocks, each shown or hidden by its switch.
    Area& rf = d->addArea(AreaKind::ReportFooter, QStringLiteral("ReportFooterArea"));
    // Every total of the summary's catalog has its place: twelve, in six rows of two.
    Section& totals = rf.addSection(QStringLiteral("ActivityTotals"), 2300);
    totals.suppressFormula = QStringLiteral("{@lblHideActivityTotals}");
    addTotals(b, totals, 12);
    struct Block
    {
        const char* section;
        const char* hide;
        const char* column;
    } blocks[] = { { "SynActivityTotals", "lblHideSynActivityTotals", "HowIncome" },
        { "KupotActivityTotals", "lblHideKupotActivityTotals", "HowInvested" },
        { "ActActivity", "lblHideActActivity", "HowOutcome" } };
    // Each block names its activity (income, investments, expenses) after the period's title.
    for (const Block& bl : blocks) {
        Section& s = rf.addSection(QLatin1String(bl.section), 400);
        s.suppressFormula = QStringLiteral("{@%1}").arg(QLatin1String(bl.hide));
        const QString name = QStringLiteral("%1Name").arg(QLatin1String(bl.section));
        b.formulas({ name });
        b.expr(s, QStringLiteral("%1Title").arg(QLatin1String(bl.section)),
             QStringLiteral("{@lblTotalActTtl} & \": \" & {@%1}").arg(name), 100, 60, 5000, 280, 9, true)
            .canGrow
            = true;
        // Transfer lines left out of the report (order class 10000) are left out of its sums.
        b.expr(s, QStringLiteral("%1Sum").arg(QLatin1String(bl.section)),
            QStringLiteral("CStr(Sum(IIF(%1 = 10000, 0, %2)), \"###,##0.00\")")
                .arg(t.arg("DisplayPriority"), t.arg(QLatin1String(bl.column))),
            5200, 60, 2000, 280, 9, false, AlignRight);
    }
    b.formulas({ QStringLiteral("lblTotalActTtl") });
    addPageFooter(b, *d);
    return k.take();
}

std::unique_ptr<ReportDesign> dsrYearlyParashiot()
{
    Skeleton k(QStringLiteral("dsrYearlyParashiot"), { QStringLiteral("AliaPretendersReport") });
    ReportDesign* d = &k.design();
    Builder& b = k.builder();
    d->RecordSortFields.push_back({ QStringLiteral("{AliaPretendersReport.PriorityID}"), SortAscending });
    k.heading(Skeleton::Heading::FirstPage);
    Section& ph = k.pageHeader(420);
    b.marker(ph, QStringLiteral("groupFlipperPoint"), kA4Width - 100, 100);
    const int half = (kA4Width - 200) / 2;
    b.box(ph, QStringLiteral("TitlesBox"), 0, 40, kA4Width - 100, 340, kTitleFill);
    b.formula(ph, QStringLiteral("lblFieldTtl1"), 100, 90, half - 100, 260, 9, true).TextColor = kTitleText;
    b.formula(ph, QStringLiteral("lblFieldTtl2"), 100 + half, 90, half - 100, 260, 9, true).TextColor = kTitleText;
    Section& details = d->addArea(AreaKind::Details, QStringLiteral("DetailsArea"))
                           .addSection(QStringLiteral("detailsSection"), 280);
    b.formula(details, QStringLiteral("lblFieldData1"), 100, 20, half - 100, 250, 9);
    b.formula(details, QStringLiteral("lblFieldData2"), 100 + half, 20, half - 100, 250, 9);
    Area* gh = nullptr;
    Area* gf = nullptr;
    d->addGroup(QStringLiteral("{AliaPretendersReport.ParashaDate}"), &gh, &gf);
    Section& group = gh->addSection(QStringLiteral("groupHeader"), 420);
    b.expr(group, QStringLiteral("groupTitleFld"),
         QStringLiteral(
             "{AliaPretendersReport.TransParashaID} & \"  \" & CStr(DateValue({AliaPretendersReport.ParashaDate}))"),
         0, 80, kA4Width - 100, 300, 11, true)
        .TextColor
        = kTitleText;
    gf->addSection(QStringLiteral("groupFooter"), 120);
    addPageFooter(b, *d);
    return k.take();
}

std::unique_ptr<ReportDesign> dsrGreetingsReport()
{
    Skeleton k(QStringLiteral("dsrGreetingsReport"), { QStringLiteral("PersonalEventsReport") });
    ReportDesign* d = &k.design();
    Builder& b = k.builder();
    d->RecordSortFields.push_back({ QStringLiteral("{PersonalEventsReport.EventDate}"), SortAscending });
    k.pageHeader(100);
    // Two cards side by side: the row's card on the left, the next row's on the right; every
    // second row is printed by the row before it.
    Section& cards = d->addArea(AreaKind::Details, QStringLiteral("DetailsArea"))
                         .addSection(QStringLiteral("detailsSection"), 3900);
    cards.suppressFormula = QStringLiteral("Remainder(RecordNumber, 2) = 0");
    const int w = (kA4Width - 300) / 2;
    for (int card = 0; card < 2; ++card) {
        const int x = card * (w + 200);
        const QString n = QString::number(card + 1);
        b.picture(cards, QStringLiteral("Picture") + n, x, 100, w, 3600);
        b.box(cards, QStringLiteral("Box") + n, x, 100, w, 3600).Suppress = true;
        ReportObject& wish = b.expr(cards, QStringLiteral("lblWish") + n, QStringLiteral("{@lblFieldTtl1}"), x + 200,
            500, w - 400, 360, 14, true, AlignCenter);
        ReportObject& name = b.formula(cards, QStringLiteral("lblFieldData%1").arg(card * 4 + 1), x + 200, 950, w - 400,
            400, 16, true, AlignCenter);
        b.formula(cards, QStringLiteral("lblFieldData%1").arg(card * 4 + 2), x + 200, 1450, w - 400, 700, 12, false,
            AlignCenter);
        ReportObject& on = b.expr(cards, QStringLiteral("lblOn") + n, QStringLiteral("{@lblFieldTtl3}"), x + 200, 2300,
            w - 400, 300, 10, false, AlignCenter);
        b.formula(cards, QStringLiteral("lblFieldData%1").arg(card * 4 + 3), x + 200, 2600, w - 400, 300, 11, false,
            AlignCenter);
        b.formula(cards, QStringLiteral("lblFieldData%1").arg(card * 4 + 4), x + 200, 2900, w - 400, 300, 11, false,
            AlignCenter);
        if (card == 1) {
            // The right card exists only when there is a next row.
            const QString noNext = QStringLiteral("IsNull(Next({PersonalEventsReport.MemberID}))");
            for (ReportObject* o : { &wish, &name, &on })
                o->suppressFormula = noNext;
            for (int i = 6; i <= 8; ++i)
                d->object(QStringLiteral("lblFieldData%1").arg(i))->suppressFormula = noNext;
        }
    }
    for (int i = 1; i <= 5; ++i)
        b.line(cards, QStringLiteral("Line%1").arg(i), 200, 400 + i * 600, w - 400, 0, 5).Suppress = true;
    b.formulas({ QStringLiteral("lblFieldTtl1"), QStringLiteral("lblFieldTtl3") });
    return k.take();
}

namespace {

// One receipt: heading, number and date, payer, amount, payment means and details, signature.
void addReceipt(Builder& b, Section& s, int top, int width, const QString& suffix, bool copy)
{
    const QString n = suffix; // "1" for the original, "2" for the copy
    b.picture(s, QStringLiteral("LogoPict") + n, 0, top, 1100, 1100);
    if (!copy) {
        b.formula(s, QStringLiteral("lblOrgName"), 1300, top, width - 2600, 260, 9, true, AlignCenter);
        b.formula(s, QStringLiteral("lblSynagogue"), 1300, top + 260, width - 2600, 340, 13, true, AlignCenter);
    } else {
        b.expr(s, QStringLiteral("lblOrgName1"), QStringLiteral("{@lblOrgName}"), 1300, top, width - 2600, 260, 9, true,
            AlignCenter);
        b.expr(s, QStringLiteral("lblSynagogue1"), QStringLiteral("{@lblSynagogue}"), 1300, top + 260, width - 2600,
            340, 13, true, AlignCenter);
    }
    b.expr(s, QStringLiteral("lblSynagogueDetailsAddr") + (copy ? QStringLiteral("_2") : QString()),
        QStringLiteral("{@lblSynagogueDetailsAddrTtl} & \" \" & {@lblSynagogueDetailsAddr} & \"   \" & "
                       "{@lblSynagogueDetailsTelTtl} & \" \" & {@lblSynagogueDetailsTel}"),
        1300, top + 620, width - 2600, 240, 8, false, AlignCenter);
    b.expr(s, QStringLiteral("lblSynagogueDetailsIds") + (copy ? QStringLiteral("_2") : QString()),
        QStringLiteral("{@lblSynagogueDetailsAssTtl} & \" \" & {@lblSynagogueDetailsAssNum} & \"   \" & "
                       "{@lblSynagogueDetailsMalKarTtl} & \" \" & {@lblSynagogueDetailsMalKar}"),
        1300, top + 860, width - 2600, 240, 8, false, AlignCenter);
    // Inside the mirroring axis, like the report heading's dates: mirrored opposite the logo.
    b.expr(s, QStringLiteral("lblTodaysDate") + n, QStringLiteral("{@TodaysDate}"), width - 1400, top, 1300, 240, 8,
        false, AlignRight);
    b.expr(s, QStringLiteral("lblSubTitle") + n,
        copy ? QStringLiteral("{@lblUserSubTitle1}") : QStringLiteral("{@lblUserSubTitle}"), 0, top + 1150, width, 300,
        11, true, AlignCenter);
    ReportObject& cancelled = b.expr(s, copy ? QStringLiteral("IsCancelled1") : QStringLiteral("IsCancelled"),
        QStringLiteral("{@IsCancelled}"), 0, top + 1450, width, 360, 16, true, AlignCenter);
    cancelled.TextColor = Qt::red;
    // Eleven chosen columns: caption and value pairs in two columns. A caption's box is little
    // wider than the longest caption, and a gutter parts a value from the next column's caption:
    // a value that fills its box still stands nearer to its own caption than to the next one.
    const int half = width / 2;
    constexpr int caption = 1300, gap = 50, gutter = 900;
    const int value = half - caption - gap - gutter;
    for (int i = 1; i <= 11; ++i) {
        const int col = (i - 1) % 2;
        const int row = (i - 1) / 2;
        const int x = col * half;
        const int y = top + 1850 + row * 280;
        const QString ttl = QStringLiteral("lblFieldTtl%1").arg(i);
        const QString data = QStringLiteral("lblFieldData%1").arg(i);
        if (!copy) {
            b.formula(s, ttl, x, y, caption, 260, 8, true);
            b.formula(s, data, x + caption + gap, y, value, 260, 9);
        } else {
            // The copy repeats the original's texts, except where a copy mark differs by half.
            const QString copyTtl = QStringLiteral("lblCopyTtl%1").arg(i);
            const QString copyData = QStringLiteral("lblCopyData%1").arg(i);
            b.formulas({ copyTtl }, QStringLiteral("{@%1}").arg(ttl));
            b.formulas({ copyData }, QStringLiteral("{@%1}").arg(data));
            b.expr(s, ttl + QStringLiteral("_2"), QStringLiteral("{@%1}").arg(copyTtl), x, y, caption, 260, 8, true);
            b.expr(s, data + QStringLiteral("_2"), QStringLiteral("{@%1}").arg(copyData), x + caption + gap, y, value,
                260, 9);
        }
    }
    const int y = top + 1850 + 6 * 280 + 60;
    b.box(s, QStringLiteral("amountBox") + n, 0, y, width, 700);
    b.expr(s, QStringLiteral("lblPaymentTypeTitle") + (copy ? QStringLiteral("_2") : QString()),
        QStringLiteral("{@lblPaymentTypeTitle}"), 100, y + 60, 2000, 260, 9, true);
    b.expr(s, QStringLiteral("lblPaymentTypeData") + (copy ? QStringLiteral("_2") : QString()),
        QStringLiteral("{@lblPaymentTypeData}"), 2200, y + 60, 2500, 260, 9);
    b.expr(s, QStringLiteral("lblPaymentTypeDetails") + (copy ? QStringLiteral("_2") : QString()),
        QStringLiteral("{@lblPaymentTypeDetails}"), 100, y + 360, width - 3000, 260, 8);
    b.expr(s, QStringLiteral("lblCurrency") + n, QStringLiteral("{@lblCurrencyBefore} & {@lblCurrencyAfter}"),
        width - 2900, y + 60, 400, 300, 12, true);
    // The amount in its frame says what the amount column says: a negative amount (money paid
    // back) in parentheses, a text stored in the column (another program's) as stored.
    b.expr(s, QStringLiteral("fldAmount") + n,
        QStringLiteral("IIF(IsNumeric({Accountancy.Amount}) Or IsNull({Accountancy.Amount}), "
                       "IIF({Accountancy.Amount} < 0, \"(\" & CStr(Abs({Accountancy.Amount}), \"###,##0.00\") & \")\", "
                       "CStr(Abs({Accountancy.Amount}), \"###,##0.00\")), CStr({Accountancy.Amount}))"),
        width - 2500, y + 60, 2400, 300, 12, true, AlignRight);
    b.line(s, QStringLiteral("signLine") + n, width - 3000, y + 1100, 2800, 0, 8);
    b.expr(s, QStringLiteral("lblCopyMark") + n, copy ? QStringLiteral("\"2\"") : QStringLiteral("\"1\""), 0, y + 900,
        300, 240, 7);
}

std::unique_ptr<ReportDesign> receiptDesign(const QString& name, int paper, bool large)
{
    Skeleton k(name, { QStringLiteral("Accountancy") });
    ReportDesign* d = &k.design();
    d->PaperSize = paper;
    Builder& b = k.builder();
    b.formulas({ QStringLiteral("IsHalfPage") }, QStringLiteral("False"));
    b.formulas({ QStringLiteral("IsCancelled"), QStringLiteral("TodaysDate"), QStringLiteral("lblUserSubTitle"),
        QStringLiteral("lblUserSubTitle1"), QStringLiteral("lblOrgName"), QStringLiteral("lblSynagogue"),
        QStringLiteral("lblCurrencyBefore"), QStringLiteral("lblCurrencyAfter"), QStringLiteral("lblCompanyTitle"),
        QStringLiteral("lblCompanyLink"), QStringLiteral("lblCompanyTel"),
        QStringLiteral("lblShortProductionString") });
    k.synagogueDetails();
    // The payment captions are Basic formulas whose placeholders the program replaces with the
    // names of the payment means and the captions of their details.
    d->FormulaSyntax = BasicSyntax;
    d->addFormula(QStringLiteral("lblPaymentTypeTitle")).syntax = BasicSyntax;
    d->setFormulaText(QStringLiteral("lblPaymentTypeTitle"), QStringLiteral("formula = \"@ReplaceMe1\""));
    // The four known means by name; any other stored code as stored (2.6 too, which names none, in
    // its own digits), none (NULL) empty: a receipt never names a means the movement does not hold.
    d->addFormula(QStringLiteral("lblPaymentTypeData"));
    d->setFormulaText(QStringLiteral("lblPaymentTypeData"),
        QStringLiteral("formula = IIF(IsNull({Accountancy.PaymentTypeID}), \"\", "
                       "IIF({Accountancy.PaymentTypeID} = 0, \"@ReplaceMe0\", "
                       "IIF({Accountancy.PaymentTypeID} = 1, \"@ReplaceMe1\", "
                       "IIF({Accountancy.PaymentTypeID} = 2, \"@ReplaceMe2\", "
                       "IIF({Accountancy.PaymentTypeID} = 3, \"@ReplaceMe3\", "
                       "CStr({Accountancy.PaymentTypeID}, \"0.###############\"))))))"));
    d->addFormula(QStringLiteral("lblPaymentTypeDetails"));
    d->setFormulaText(QStringLiteral("lblPaymentTypeDetails"),
        QStringLiteral("formula = IIF({Accountancy.PaymentTypeID} = 1, \"@ReplaceMe1Title2 \" & "
                       "IIF(IsNull({Accountancy.CheckExpirationDate}), \"\", "
                       "CStr(DateValue({Accountancy.CheckExpirationDate}))) & "
                       "\"  \" & IIF(IsNull({Accountancy.CheckNumber}), \"\", CStr({Accountancy.CheckNumber})), "
                       "IIF({Accountancy.PaymentTypeID} = 3, \"@ReplaceMe3Title1 \" & "
                       "IIF(IsNull({Accountancy.CheckNumber}), \"\", CStr({Accountancy.CheckNumber})), \"\"))"));
    d->FormulaSyntax = CrystalSyntax;
    d->RecordSortFields.push_back({ QStringLiteral("{Accountancy.AccountancyID}"), SortAscending });
    const int width = d->pageWidth() - d->leftMargin - d->rightMargin;
    Section& ph = d->addArea(AreaKind::PageHeader, QStringLiteral("PageHeaderArea"))
                      .addSection(QStringLiteral("PageHeaderSect"), 0);
    b.marker(ph, QStringLiteral("flipperPoint"), width - 100, 100);
    b.marker(ph, QStringLiteral("titlesPoint"), width - 100, 100);
    Area& details = d->addArea(AreaKind::Details, QStringLiteral("DetailsArea"));
    const int receiptHeight = 1850 + 6 * 280 + 60 + 1300;
    if (!large) {
        // The original above, its copy below, one receipt a page.
        Section& s = details.addSection(QStringLiteral("detailsSection"), 2 * receiptHeight + 400);
        s.newPageAfter = true;
        addReceipt(b, s, 0, width, QStringLiteral("1"), false);
        b.line(s, QStringLiteral("cutLine"), 0, receiptHeight + 200, width, 0, 5);
        addReceipt(b, s, receiptHeight + 400, width, QStringLiteral("2"), true);
        loadLogoOnFormat(s, { QStringLiteral("1"), QStringLiteral("2") });
    } else {
        // A full page for the original; with half pages its copy shares the page.
        Section& s = details.addSection(QStringLiteral("detailsSection"), receiptHeight + 400);
        addReceipt(b, s, 0, width, QStringLiteral("1"), false);
        loadLogoOnFormat(s, { QStringLiteral("1") });
        Section& s2 = details.addSection(QStringLiteral("detailsSection2"), receiptHeight + 400);
        s2.suppressFormula = QStringLiteral("Not {@IsHalfPage}");
        addReceipt(b, s2, 200, width, QStringLiteral("2"), true);
        loadLogoOnFormat(s2, { QStringLiteral("2") });
        s2.newPageAfter = true;
        Section& spacer = details.addSection(QStringLiteral("detailsSectionEnd"), 0);
        spacer.suppressFormula = QStringLiteral("{@IsHalfPage}");
        spacer.newPageAfter = true;
    }
    Section& pf = d->addArea(AreaKind::PageFooter, QStringLiteral("PageFooterArea"))
                      .addSection(QStringLiteral("PageFooterSect"), 300);
    b.expr(pf, QStringLiteral("lblShortProductionStringFld"), QStringLiteral("{@lblShortProductionString}"), 0, 40,
        width, 220, 6, false, AlignCenter);
    return k.take();
}

} // namespace

std::unique_ptr<ReportDesign> dsrReceiptsReport()
{
    return receiptDesign(QStringLiteral("dsrReceiptsReport"), PaperLetter, false);
}

std::unique_ptr<ReportDesign> dsrReceiptsReportA4()
{
    return receiptDesign(QStringLiteral("dsrReceiptsReportA4"), PaperA4, false);
}

std::unique_ptr<ReportDesign> dsrReceiptsReportLarge()
{
    return receiptDesign(QStringLiteral("dsrReceiptsReportLarge"), PaperA4, true);
}

namespace {

// Every design of the program, each under its name: the one list that names them.
using DesignFactory = std::unique_ptr<ReportDesign> (*)();
struct RegisteredDesign
{
    const char* name;
    DesignFactory make;
};
constexpr RegisteredDesign kDesigns[] = {
    { "dsrGenericReport", dsrGenericReport },
    { "dsrMemberCardsReport", dsrMemberCardsReport },
    { "dsrMemberDetailsSheet", dsrMemberDetailsSheet },
    { "dsrStickersReport", dsrStickersReport },
    { "dsrPersonalAccountancyReport", dsrPersonalAccountancyReport },
    { "dsrAccountingSummaryReport", dsrAccountingSummaryReport },
    { "dsrYearlyParashiot", dsrYearlyParashiot },
    { "dsrGreetingsReport", dsrGreetingsReport },
    { "dsrReceiptsReport", dsrReceiptsReport },
    { "dsrReceiptsReportA4", dsrReceiptsReportA4 },
    { "dsrReceiptsReportLarge", dsrReceiptsReportLarge },
};

} // namespace

QStringList designNames()
{
    QStringList names;
    for (const RegisteredDesign& design : kDesigns)
        names << QLatin1String(design.name);
    return names;
}

std::unique_ptr<ReportDesign> createDesign(const QString& name)
{
    for (const RegisteredDesign& design : kDesigns)
        if (name == QLatin1String(design.name))
            return design.make();
    return nullptr;
}

QString designNameForReportType(ReportType reportType)
{
    return QLatin1String(reportcatalog::reportTypeRow(reportType).design);
}

} // namespace reportdesigns
