/*
 * Holds the report designs to the names, positions and printed results expected of them. Most
 * tests create a design, point its tables at a database, lay the report out and examine the texts,
 * rectangles or pictures of its pages; several first set formula texts as the field composer
 * would. Tables have to be located before the layout, and app() comes first in the tests that lay
 * out or measure text. One test takes its tables from freshly created databases instead of
 * deriving or writing them here. The logo loader is set for all designs at once, so the test that
 * installs one also removes it.
 */
#include "designfixture.h"

#include "config/reportcatalog.h"
#include "platform/report/formula.h"
#include "platform/report/reportmirror.h"
#include "reports/designs/reportdesigns.h"
#include "tests/support/guiapplication.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <map>

using namespace rpt;

namespace {

// Both ends are included: numbered("divider", 1, 3) gives divider1, divider2 and divider3. The
// list is empty when to is less than from.
QStringList numbered(const QString& prefix, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << prefix + QString::number(i);
    return out;
}

// What one design must contain. The design is created by its name, then each listed object,
// formula and section is looked up in it. The lists are a minimum: a design may hold more without
// failing.
struct DesignNames
{
    QString design;
    QStringList objects;
    QStringList formulas;
    QStringList sections;
};

// Requirements of the eight designs that are not receipts. The shared lists are joined into
// several entries, so a name added to heading, totals or columnPage is at once demanded of each
// design that includes that list.
std::vector<DesignNames> requiredNames()
{
    const QStringList common { "flipperPoint" };
    const QStringList columnPage { "titlesPoint", "landscapeA4FlipperPoint", "landscapeLetterFlipperPoint", "TitlesBox",
        "bottomLine", "lblFormattedPageNumber", "lblUserBottomTitle", "lblProductionString", "LogoPict", "companyTitle",
        "companyLink", "lblReportTitle", "lblUserSubTitle", "lblSynagogue", "lblOrgName", "DividerFirst",
        "dividerHoriz" };
    const QStringList heading { "Filter", "bIsRtl", "lblCivilDate", "lblHebDate", "lblOrgName", "lblSynagogue",
        "lblReportTitle", "lblUserSubTitle", "lblCompanyTitle", "lblCompanyLink", "lblCompanyTel",
        "lblProductionString", "lblShortProductionString", "lblURL", "lblUserBottomTitle", "lblCurrencyBefore",
        "lblCurrencyAfter", "lblSynagogueDetailsAddr", "lblSynagogueDetailsTelTtl" };
    // Four families of six make 24 names, and the lblTotalsTitle without a number is a formula of
    // its own. dsrPersonalAccountancyReport adds the currency names 1 to 7 on top of these; the
    // overlap merely repeats a lookup.
    const QStringList totals = numbered("lblTotalsTitle", 1, 6) + numbered("lblTotalsData", 1, 6)
        + numbered("lblCurrencyBefore", 1, 6) + numbered("lblCurrencyAfter", 1, 6) + QStringList { "lblTotalsTitle" };
    return {
        { "dsrGenericReport",
            common + columnPage + numbered("lblFieldTtl", 1, 13) + numbered("lblFieldData", 1, 13)
                + numbered("divider", 1, 13) + numbered("dividerHorizTot", 1, 4)
                + QStringList { "totalsBox", "RedStar" },
            heading + totals + QStringList { "HideRedStar", "RedStar" }, { "Section1", "detailsSection" } },
        { "dsrMemberCardsReport", common + numbered("lblFieldTtl", 1, 33) + numbered("lblFieldData", 1, 33),
            heading + numbered("lblFieldData", 1, 33), {} },
        { "dsrMemberDetailsSheet",
            common + numbered("lblFieldData", 1, 41)
                + QStringList { "lblCommunity", "lblFamilyHead", "lblMyFamily", "lblSpouse", "lblMemoryTable",
                    "lblMemName", "lblMemDate", "lblMemRelation", "lblGrName", "lblGrDate", "lblGrNumber",
                    "lblFamilyStatusMask", "lblGenderMask", "lblShevetMask", "lblYesNoMask", "LogoPict" },
            heading, { "Section1" } },
        { "dsrStickersReport",
            common
                + QStringList { "groupFlipperPoint", "lblFieldTtl1", "lblFieldTtl11", "lblFieldTtl111", "lblAnd",
                    "lblFieldData4", "lblCenter", "lblFieldData1", "lblFieldData2" },
            { "Filter", "bIsRtl", "lblAnd", "bUserTitlesRules" }, { "PageHeaderSect", "detailsSection" } },
        { "dsrPersonalAccountancyReport",
            common + columnPage + numbered("GroupTotalsTitle", 1, 7)
                + QStringList { "GroupCenteredTitle1", "GroupCenteredTitle2", "groupTitleFld", "totalsBox" },
            heading + totals
                + QStringList { "lblIsTimeFilterUsed", "bHideSubtotals", "GroupTotalBalance",
                    "GroupTotalBeginningBalance", "GroupTotalDebts", "GroupTotalDonations", "GroupTotalMemTaxes" }
                + numbered("lblCurrencyBefore", 1, 7) + numbered("lblCurrencyAfter", 1, 7),
            { "GroupTtlRegular", "GroupTtlFullAddr", "Section1" } },
        { "dsrAccountingSummaryReport",
            common + numbered("lblFieldTtlEx", 1, 3) + numbered("dividerEx", 1, 3)
                + QStringList { "TitlesBox1", "lblTotalMemTtl", "totalsBox" },
            QStringList { "bIsRtl", "lblTotalMemTtl", "lblTotalActTtl", "lblHideActivityTotals",
                "lblHideSynActivityTotals", "lblHideKupotActivityTotals", "lblHideActActivity", "lblFieldTtlEx1" }
                + totals,
            { "Section1" } },
        { "dsrYearlyParashiot",
            common
                + QStringList { "groupFlipperPoint", "lblFieldTtl1", "lblFieldTtl2", "lblFieldData1", "lblFieldData2",
                    "groupTitleFld", "LogoPict" },
            heading, { "Section1", "groupHeader", "detailsSection" } },
        { "dsrGreetingsReport",
            common + numbered("lblFieldData", 1, 8) + numbered("Line", 1, 5)
                + QStringList { "Picture1", "Picture2", "Box1", "Box2" },
            { "Filter", "bIsRtl", "lblFieldTtl1", "lblFieldTtl3" }, {} },
    };
}

// The three receipt designs answer to the same names, so one set of lists serves them all. What
// differs between them is added after the loop.
std::vector<DesignNames> receiptNames()
{
    std::vector<DesignNames> out;
    for (const char* d : { "dsrReceiptsReport", "dsrReceiptsReportA4", "dsrReceiptsReportLarge" })
        out.push_back({ d,
            { "flipperPoint", "LogoPict1", "LogoPict2", "IsCancelled", "IsCancelled1", "fldAmount1", "fldAmount2",
                "lblFieldData5", "lblSynagogue1", "lblOrgName1", "lblSynagogue", "lblOrgName" },
            { "Filter", "bIsRtl", "lblPaymentTypeTitle", "lblPaymentTypeData", "lblPaymentTypeDetails", "TodaysDate",
                "IsHalfPage", "IsCancelled", "lblUserSubTitle", "lblUserSubTitle1", "lblFieldData1", "lblFieldData11" },
            { "detailsSection" } });
    // out.back() is dsrReceiptsReportLarge, the last name of the loop, and only that design must
    // have a second detail section. Reordering the loop would move the demand to another design.
    out.back().sections << "detailsSection2";
    return out;
}

// Fills the table that the design reads with rows of simple values.
void fillRows(ReportDesign& design, ReportFixtureDb& db, int rows)
{
    // The rows are assembled column by column. values[r] grows in step with cols, so each branch
    // has to push exactly one value, or names and values would no longer line up in the insert.
    for (const auto& t : design.tables()) {
        QStringList cols;
        std::vector<std::vector<QVariant>> values(rows);
        for (const DatabaseField& f : t->fields()) {
            cols << f.column;
            for (int r = 0; r < rows; ++r) {
                // The types tested are those fixtureColumnType hands out. Row r gets the serial
                // day 46000 + r, the number r + 1, true, or the column's name with r + 1, so the
                // second row of a column Family reads "Family 2".
                const QString type = f.declaredType.toUpper();
                if (type.startsWith("DATETIME"))
                    values[r].push_back(46000.0 + r);
                else if (type.startsWith("REAL"))
                    values[r].push_back(double(r + 1));
                else if (type.startsWith("BIT"))
                    values[r].push_back(true);
                else
                    values[r].push_back(QStringLiteral("%1 %2").arg(f.column).arg(r + 1));
            }
        }
        for (int r = 0; r < rows; ++r)
            db.insert(QStringLiteral("\"%1\"").arg(t->name()), cols, values[r]);
    }
}

// Gives the process its QGuiApplication, which Qt requires before fonts are used. The tests that
// lay out a report or measure text call it first.
QGuiApplication& app() { return *testsupport::ensureGuiApp(); }

} // namespace

// Takes each design through its required names, a check of its formulas and a layout of three
// rows. The tables are derived from the design's own texts, so whether the columns are those of
// the real schema is left to EveryDesignRendersFromFreshlyCreatedDatabases.
TEST(ReportDesigns, EveryDesignCarriesTheNamesTheProgramAddressesAndRenders)
{
    app();
    auto all = requiredNames();
    for (auto& r : receiptNames())
        all.push_back(r);
    // Eight designs and three receipts. TheWizardTypesMapToTheirDesigns expects the same 11 from
    // designNames(), so a new design needs an entry in the lists above and both counts raised.
    ASSERT_EQ(all.size(), 11u);
    for (const DesignNames& names : all) {
        SCOPED_TRACE(names.design.toStdString());
        auto d = reportdesigns::createDesign(names.design);
        ASSERT_TRUE(d);
        for (const QString& o : names.objects)
            EXPECT_TRUE(d->object(o)) << "object " << o.toStdString();
        for (const QString& f : names.formulas)
            EXPECT_TRUE(d->formula(f)) << "formula " << f.toStdString();
        for (const QString& s : names.sections)
            EXPECT_TRUE(d->section(s)) << "section " << s.toStdString();

        ReportFixtureDb db;
        createTablesFor(*d, db);
        // Checked only after the tables are created and located, since the formula texts refer to
        // the columns of those tables.
        for (const auto& f : d->formulas()) {
            QString error;
            EXPECT_TRUE(checkFormula(*d, *f, &error)) << f->name().toStdString() << ": " << error.toStdString();
        }
        fillRows(*d, db, 3);
        LaidOutReport out;
        QString error;
        ASSERT_TRUE(layoutReport(*d, &out, &error)) << error.toStdString();
        EXPECT_GE(out.pages.size(), 1u);
        // Both %1 take the same value: a report of two pages must show "2 / 2" on its last page.
        // Designs without the page number object are passed over.
        if (d->object("lblFormattedPageNumber")) {
            EXPECT_TRUE(printedTexts(out.pages.back()).contains(QStringLiteral("%1 / %1").arg(out.pages.size())));
        }
    }
}

// A column report shows every column the user may choose: its design has a title and a value
// for each of them.
TEST(ReportDesigns, ColumnDesignsHoldAsManyColumnsAsAReportMayChoose)
{
    // The limits come from the catalog, so raising a type's maximum there makes this test demand
    // the additional titles, values and dividers of its design.
    const OrderedMap<ReportType, int> most = reportcatalog::maxReportColumns();
    for (ReportType type : { ReportType::Members, ReportType::Accountancy, ReportType::PersonalAccountancy,
             ReportType::AccountingSummary, ReportType::AliaPretenders, ReportType::Aliyot, ReportType::PersonalEvents,
             ReportType::Parashiot, ReportType::Moadim, ReportType::Seats }) {
        SCOPED_TRACE(reportTypeCode(type));
        auto d = reportdesigns::createDesign(reportdesigns::designNameForReportType(type));
        ASSERT_TRUE(d);
        // The objects are numbered from 1: with a limit of 13 the last names looked up are
        // lblFieldTtl13, lblFieldData13 and divider13.
        for (int i = 1; i <= most.value(type); ++i)
            for (const char* prefix : { "lblFieldTtl", "lblFieldData", "divider" })
                EXPECT_TRUE(d->object(QLatin1String(prefix) + QString::number(i))) << prefix << i;
    }
}

// Types may share a design, as Members and Seats do with dsrGenericReport. ProduceReceipts gives
// an empty name because the receipts have three designs, not one, and None has no design. An
// unknown name must make createDesign return null, not fall back on some other design.
TEST(ReportDesigns, TheWizardTypesMapToTheirDesigns)
{
    const std::pair<ReportType, const char*> cases[] = { { ReportType::Members, "dsrGenericReport" },
        { ReportType::MemberCards, "dsrMemberCardsReport" }, { ReportType::MemberSheet, "dsrMemberDetailsSheet" },
        { ReportType::Stickers, "dsrStickersReport" },
        { ReportType::PersonalAccountancy, "dsrPersonalAccountancyReport" },
        { ReportType::AccountingSummary, "dsrAccountingSummaryReport" },
        { ReportType::YearlyParashiot, "dsrYearlyParashiot" }, { ReportType::GreetingCards, "dsrGreetingsReport" },
        { ReportType::Seats, "dsrGenericReport" }, { ReportType::ProduceReceipts, "" }, { ReportType::None, "" } };
    for (const auto& [type, name] : cases)
        EXPECT_EQ(reportdesigns::designNameForReportType(type), QLatin1String(name)) << reportTypeCode(type);
    EXPECT_EQ(reportdesigns::designNames().size(), 11);
    EXPECT_FALSE(reportdesigns::createDesign("dsrNothing"));
}

namespace {

// A members working table of n members; every third member has membership type 2.
void fillMembers(ReportFixtureDb& db, int n)
{
    // The families run against the order of insertion: with n = 90 the first row is Family089 and
    // the last Family000, so the list comes out in order only if the sort is applied. Up to n =
    // 100 each name begins with Family0, which the tests search for.
    db.exec("CREATE TABLE MembersReport (MemberID INTEGER, Family TEXT(50), FirstName TEXT(50), "
            "MembershipTypeID INTEGER, Balance REAL, BirthdayDate DATETIME)");
    for (int i = 1; i <= n; ++i)
        db.insert("MembersReport", { "MemberID", "Family", "FirstName", "MembershipTypeID", "Balance", "BirthdayDate" },
            { i, QStringLiteral("Family%1").arg(n - i, 3, 10, QLatin1Char('0')), QStringLiteral("First%1").arg(i),
                i % 3 == 0 ? 2 : 0, i % 2 ? 10.5 : -4.0, 30000.0 + i });
}

// What the field composer writes for a members list of three columns with a count and a sum.
void composeMembersList(ReportDesign& d)
{
    // Each text is a formula, so a plain caption carries its own quotation marks. A negative
    // balance is printed as its absolute value in parentheses: -4 becomes (4.0), while 10.5 stays
    // 10.5. The Filter text admits membership types 0 and 1 and so drops the members of type 2.
    const std::pair<const char*, const char*> formulas[] = {
        { "lblFieldTtl1", "\"Family\"" },
        { "lblFieldTtl2", "\"First\"" },
        { "lblFieldTtl3", "\"Balance\"" },
        { "lblFieldData1", "CStr({MembersReport.Family})" },
        { "lblFieldData2", "CStr({MembersReport.FirstName})" },
        { "lblFieldData3",
            "IIF({MembersReport.Balance}>= 0, CStr(Abs({MembersReport.Balance}), \"###,##0.0#\"), \"(\" & "
            "CStr(Abs({MembersReport.Balance}), \"###,##0.0#\") & \")\")" },
        { "lblTotalsTitle1", "\"Members\"" },
        { "lblTotalsData1",
            "If(IsNull(Count({MembersReport.MemberID}))) then \"0\" Else CStr(Count({MembersReport.MemberID}), "
            "\"#\")" },
        { "lblTotalsTitle2", "\"Balance\"" },
        { "lblTotalsData2",
            "IIF(Sum({MembersReport.Balance})>= 0, CStr(Abs(Sum({MembersReport.Balance})), \"###,##0.0#\"), "
            "\"(\" & CStr(Abs(Sum({MembersReport.Balance})), \"###,##0.0#\") & \")\")" },
        { "Filter", "{MembersReport.MembershipTypeID} In [0,1]" },
    };
    // A failed ASSERT leaves only this helper; the calling test carries on, without the sort field
    // added below.
    for (const auto& [name, text] : formulas)
        ASSERT_TRUE(d.setFormulaText(name, text)) << name;
    // Appended to the design's list of sort fields, so a second call on the same design would add
    // the field twice.
    d.RecordSortFields.push_back({ "{MembersReport.Family}", SortAscending });
}

} // namespace

// Runs a composed list from the table to the printed page. Of the 90 members the 30 whose number
// divides by 3 are filtered out, and the other 60 must come out sorted, counted, summed and with
// the right page numbers.
TEST(ReportDesigns, GenericMembersListAppliesSelectionSortTotalsAndPaging)
{
    app();
    ReportFixtureDb db;
    fillMembers(db, 90);
    auto d = reportdesigns::dsrGenericReport();
    for (const auto& t : d->tables())
        t->setLocation(db.database());
    composeMembersList(*d);
    LaidOutReport out;
    QString error;
    ASSERT_TRUE(layoutReport(*d, &out, &error)) << error.toStdString();
    EXPECT_EQ(out.recordCount, 60); // membership type 2 is not selected
    // A single page would prove nothing about repeated column titles or the numbering of pages.
    ASSERT_GE(out.pages.size(), 2u);
    QStringList families;
    // Family0 matches the values but not the column title, which is just Family. printedTexts goes
    // page after page, so the sorted check below also covers the order across page breaks.
    for (const QString& t : printedTexts(out))
        if (t.startsWith("Family0"))
            families << t;
    ASSERT_EQ(families.size(), 60);
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
    // 60 members: 30 with 10.5 and 30 with -4 → 195.
    const QStringList last = printedTexts(out.pages.back());
    // The count uses the format "#" and the sum "###,##0.0#", which keeps at least one decimal;
    // that is why 195 is expected as 195.0.
    EXPECT_TRUE(last.contains("60"));
    EXPECT_TRUE(last.contains("195.0"));
    for (size_t p = 0; p < out.pages.size(); ++p) {
        const QStringList texts = printedTexts(out.pages[p]);
        EXPECT_TRUE(texts.contains(QStringLiteral("%1 / %2").arg(p + 1).arg(out.pages.size())));
        EXPECT_TRUE(texts.contains("Family")) << "column titles on every page";
    }
}

// Seven labels fill two rows of three and begin a third, enough to measure the step in both
// directions. Indexes 0 to 2 are the first row, 3 to 5 the second and 6 the third, so the labels
// run across before they run down.
TEST(ReportDesigns, LabelSheetLaysItsLabelsAcrossThePage)
{
    app();
    ReportFixtureDb db;
    db.exec("CREATE TABLE StickersReport (MemberID INTEGER, Family TEXT(50), marrid INTEGER)");
    for (int i = 1; i <= 7; ++i)
        db.insert("StickersReport", { "MemberID", "Family" }, { i, QStringLiteral("F%1").arg(i) });
    auto d = reportdesigns::dsrStickersReport();
    d->tables()[0]->setLocation(db.database());
    d->setFormulaText("lblFieldData1", "CStr({StickersReport.Family})");
    LaidOutReport out;
    QString error;
    ASSERT_TRUE(layoutReport(*d, &out, &error)) << error.toStdString();
    ASSERT_EQ(out.pages.size(), 1u);
    std::vector<QRect> rects;
    // The rectangles are compared by index, so the test depends on the page listing its items in
    // record order. The count of 7 below confirms that no other text starting with F was picked
    // up.
    for (const DrawItem& i : out.pages[0].items)
        if (i.text.startsWith("F"))
            rects.push_back(i.rect);
    ASSERT_EQ(rects.size(), 7u);
    // One column is 3969 wide and one row 2098 high in layout units. The third label therefore
    // starts 7938 to the right of the first, and the seventh 4196 below it.
    EXPECT_EQ(rects[1].left() - rects[0].left(), 3969);
    EXPECT_EQ(rects[2].left() - rects[0].left(), 2 * 3969);
    EXPECT_EQ(rects[1].top(), rects[0].top());
    EXPECT_EQ(rects[3].left(), rects[0].left());
    EXPECT_EQ(rects[3].top() - rects[0].top(), 2098);
    EXPECT_EQ(rects[6].top() - rects[0].top(), 2 * 2098);
}

// With the default columns a label reads: family; first name "and" spouse's name on one line; and
// a member without a spouse has no dangling "and".
TEST(ReportDesigns, LabelJoinsFirstNameAndSpouseOnOneLine)
{
    app();
    ReportFixtureDb db;
    db.exec("CREATE TABLE StickersReport (MemberID INTEGER, Family TEXT(50), FirstName TEXT(50), Spouse TEXT(50), "
            "marrid INTEGER)");
    db.insert("StickersReport", { "MemberID", "Family", "FirstName", "Spouse" }, { 1, "Levi", "Moshe", "Sara" });
    // The spouse is an empty text here, not null; this is the row that must print no "and".
    db.insert("StickersReport", { "MemberID", "Family", "FirstName", "Spouse" }, { 2, "Cohen", "David", "" });
    auto d = reportdesigns::dsrStickersReport();
    d->tables()[0]->setLocation(db.database());
    d->setFormulaText("lblFieldData2", "CStr({StickersReport.Family})");
    d->setFormulaText("lblFieldData3", "CStr({StickersReport.FirstName})");
    d->setFormulaText("lblFieldData4", "CStr({StickersReport.Spouse})");
    d->setFormulaText("lblAnd", "\"and\"");
    LaidOutReport out;
    QString error;
    ASSERT_TRUE(layoutReport(*d, &out, &error)) << error.toStdString();
    ASSERT_EQ(out.pages.size(), 1u);
    std::map<QString, QRect> placed;
    int joiners = 0;
    for (const DrawItem& i : out.pages[0].items) {
        // Keyed by text, so a text printed twice would keep only its last rectangle. That is why
        // the joiners are counted separately.
        placed[i.text] = i.rect;
        joiners += i.text == "and";
    }
    // One joiner for two members: the comparison with Moshe below places it on the first label, so
    // the label of Cohen has none.
    EXPECT_EQ(joiners, 1);
    EXPECT_EQ(placed["Moshe"].top(), placed["and"].top());
    EXPECT_EQ(placed["Sara"].top(), placed["and"].top());
    // The family ends above the line of the two names, and the first name ends before the spouse's
    // begins, so the values do not overlap.
    EXPECT_LT(placed["Levi"].bottom(), placed["Moshe"].top());
    EXPECT_LT(placed["Moshe"].right(), placed["Sara"].left());
}

// The candidates' mark holds its two stars on one line, before the first column begins: one star
// and two stars say different things.
TEST(ReportDesigns, CandidatesMarkHoldsTwoStars)
{
    app();
    auto d = reportdesigns::dsrGenericReport();
    const ReportObject* star = d->object("RedStar");
    const ReportObject* first = d->object("lblFieldData1");
    ASSERT_TRUE(star && first);
    QImage twips(1, 1, QImage::Format_RGB32); // a device of 1,440 dots an inch measures in twips
    // 1440 dots an inch divided by 0.0254 metres an inch is about 56693 dots a metre, the unit
    // QImage takes. The font metrics are then resolved at that density, so the advance of the
    // stars can be compared directly with the object's Width.
    twips.setDotsPerMeterX(56693);
    twips.setDotsPerMeterY(56693);
    QFont font(star->Font.name);
    font.setPointSizeF(star->Font.size);
    font.setBold(star->Font.bold);
    EXPECT_LE(QFontMetricsF(font, &twips).horizontalAdvance("**"), star->Width);
    EXPECT_LE(star->Left + star->Width, first->Left);
}

// Lays out each of the three receipt designs from one table of four rows, one of them deleted. The
// deleted row stands between two valid ones, so it shows both that its name is not printed and
// that the receipt numbers run on without a gap.
TEST(ReportDesigns, ReceiptsReadTheMainDatabaseAndNumberTheirRows)
{
    app();
    ReportFixtureDb db; // stands for the main database
    // AccountancyID is left out of the inserts below, since SQLite fills an INTEGER PRIMARY KEY
    // itself.
    db.exec("CREATE TABLE Accountancy (AccountancyID INTEGER PRIMARY KEY, MemberName TEXT(100), Amount REAL, "
            "PayDate DATETIME, PaymentTypeID INTEGER, CheckNumber TEXT(20), CheckExpirationDate DATETIME, "
            "AutoReceiptID INTEGER, IsDeleted BIT)");
    const QStringList cols { "MemberName", "Amount", "PayDate", "PaymentTypeID", "CheckNumber", "CheckExpirationDate",
        "IsDeleted" };
    // Dates are serial days: 46030 is the 08/01/2026 expected for Levi below, written day first.
    // The rows use payment types 0, 1 and 3, so means2 is not among the expected texts.
    db.insert("Accountancy", cols, { "Cohen", 180.0, 46000.0, 0, QVariant(), QVariant(), false });
    db.insert("Accountancy", cols, { "Levi", 360.0, 46001.0, 1, "4411", 46030.0, false });
    db.insert("Accountancy", cols, { "Gone", 1.0, 46001.0, 0, QVariant(), QVariant(), true });
    db.insert("Accountancy", cols, { "Mizrahi", 52.0, 46002.0, 3, "1234", QVariant(), false });
    for (const char* name : { "dsrReceiptsReport", "dsrReceiptsReportA4", "dsrReceiptsReportLarge" }) {
        SCOPED_TRACE(name);
        auto d = reportdesigns::createDesign(name);
        d->tables()[0]->setLocation(db.database());
        d->setFormulaText("Filter", "{Accountancy.IsDeleted} = CBool(0)");
        // RecordNumber counts the selected records only. The second of them gives 2 - 1 + 1041 =
        // 1042, padded to nine digits as 000001042; Mizrahi, fourth in the table, is the third
        // record and gets 1043.
        d->setFormulaText("lblFieldData1", "CStr(RecordNumber - 1 + 1041, \"000000000\")");
        d->setFormulaText("lblFieldData2", "CStr({Accountancy.MemberName})");
        // The composer puts the names of the payment means into the Basic formulas.
        d->FormulaSyntax = BasicSyntax;
        // The design's own text is the starting point and only its marks @ReplaceMe0 to
        // @ReplaceMe3 are exchanged, so the logic of the formula is tested along with the names
        // put into it.
        QString data = d->formula("lblPaymentTypeData")->Text;
        for (int i = 0; i < 4; ++i)
            data.replace(QStringLiteral("@ReplaceMe%1").arg(i), QStringLiteral("means%1").arg(i));
        d->setFormulaText("lblPaymentTypeData", data);
        QString details = d->formula("lblPaymentTypeDetails")->Text;
        details.replace("@ReplaceMe1Title2", "due").replace("@ReplaceMe3Title1", "last4");
        d->setFormulaText("lblPaymentTypeDetails", details);
        // The syntax is a setting of the design and stays until it is changed, so it goes back to
        // Crystal before the next formula text is set.
        d->FormulaSyntax = CrystalSyntax;
        // With IsHalfPage set, a receipt's number is expected twice, yet three receipts still make
        // three pages: the original and its copy share one.
        d->setFormulaText("IsHalfPage", "True");
        LaidOutReport out;
        QString error;
        ASSERT_TRUE(layoutReport(*d, &out, &error)) << error.toStdString();
        EXPECT_EQ(out.recordCount, 3);
        const QStringList texts = printedTexts(out);
        for (const char* expected : { "000001041", "000001042", "000001043", "Cohen", "Levi", "Mizrahi", "means0",
                 "means1", "means3", "due 08/01/2026  4411", "last4 1234", "360.00" })
            EXPECT_TRUE(texts.contains(expected)) << expected;
        EXPECT_FALSE(texts.contains("Gone"));
        EXPECT_EQ(texts.count("000001042"), 2) << "the original and its copy";
        EXPECT_EQ(out.pages.size(), 3u) << "one receipt a page";
    }
}

// Two members give two groups with different movements: Cohen has a debt of 100 and a payment of
// 80, Levi an offering of 36. The texts are told apart by position, so each total is sought only
// within its own member's part.
TEST(ReportDesigns, PersonalAccountancyTotalsEachMember)
{
    app();
    ReportFixtureDb db;
    db.exec("CREATE TABLE PersonalAccountancyReport (AccountancyID INTEGER, MemberID INTEGER, MemberName TEXT(100), "
            "MemberSubTitle TEXT(255), MovementDate DATETIME, SignedAmount REAL, DebtsAmount REAL, HowDonatPaid REAL, "
            "Proof TEXT(50), MemberBalance REAL)");
    const QStringList cols { "AccountancyID", "MemberID", "MemberName", "MovementDate", "SignedAmount", "DebtsAmount",
        "HowDonatPaid", "Proof", "MemberBalance" };
    // The signed amounts add up to the stored MemberBalance, -100 + 80 = -20 for Cohen and 36 for
    // Levi, which leaves nothing over for an opening balance.
    db.insert("PersonalAccountancyReport", cols, { 1, 7, "Cohen", 46000.0, -100.0, -100.0, 0.0, "R-1", -20.0 });
    db.insert("PersonalAccountancyReport", cols, { 2, 7, "Cohen", 46001.0, 80.0, 0.0, 0.0, "R-2", -20.0 });
    db.insert("PersonalAccountancyReport", cols, { 3, 9, "Levi", 46002.0, 36.0, 0.0, 36.0, "", 36.0 });
    auto d = reportdesigns::dsrPersonalAccountancyReport();
    d->tables()[0]->setLocation(db.database());
    d->setFormulaText("lblIsTimeFilterUsed", "True");
    LaidOutReport out;
    QString error;
    ASSERT_TRUE(layoutReport(*d, &out, &error)) << error.toStdString();
    const QStringList texts = printedTexts(out);
    const int cohen = texts.indexOf("Cohen");
    const int levi = texts.indexOf("Levi");
    ASSERT_GE(cohen, 0);
    // Cohen's part is cut out as the texts from Cohen up to Levi, which needs Levi strictly after
    // Cohen.
    ASSERT_GT(levi, cohen);
    // Cohen: debts -100, paid towards commitments 80, balance -20, opening balance 0.
    const QStringList cohenTexts = texts.mid(cohen, levi - cohen);
    for (const char* expected : { "-100.00", "80.00", "-20.00", "0.00" })
        EXPECT_TRUE(cohenTexts.contains(expected)) << expected;
    // Levi: offerings 36, nothing towards commitments.
    const QStringList leviTexts = texts.mid(levi);
    EXPECT_TRUE(leviTexts.contains("36.00"));
    EXPECT_TRUE(leviTexts.contains("0.00"));
    // With the subtotals hidden the totals block disappears.
    d->setFormulaText("bHideSubtotals", "True");
    // The same design is laid out again into the same out. That -100.00 is gone also shows that
    // the pages of the first layout are not kept.
    d->setFormulaText("lblIsTimeFilterUsed", "False");
    ASSERT_TRUE(layoutReport(*d, &out, &error));
    EXPECT_FALSE(printedTexts(out).contains("-100.00"));
}

TEST(ReportDesigns, HebrewReportIsMirroredAgainstItsWidth)
{
    app();
    ReportFixtureDb db;
    fillMembers(db, 5);
    auto d = reportdesigns::dsrGenericReport();
    for (const auto& t : d->tables())
        t->setLocation(db.database());
    composeMembersList(*d);
    const QString hebrewTitle
        = QString::fromUtf8("\xd7\xa8\xd7\xa9\xd7\x99\xd7\x9e\xd7\xaa \xd7\x97\xd7\x91\xd7\xa8\xd7\x99\xd7\x9d");
    // The title is set as a formula, hence the quotation marks around it. It also serves as the
    // title of the first column, and each place it is printed has to be marked as right to left.
    d->setFormulaText("lblReportTitle", "\"" + hebrewTitle + "\"");
    d->setFormulaText("lblFieldTtl1", "\"" + hebrewTitle + "\"");
    // The right edge of flipperPoint gives the width to mirror against, and it must still be there
    // after the flip.
    const int width = d->object("flipperPoint")->right();
    const ReportObject* first = d->object("lblFieldData1");
    // Read before the flip, because FlipRepControls moves the objects in place and first then
    // shows the new position. The new left is width - old left - own width: with a width of 10000,
    // an object at 500 that is 2000 wide goes to 7500.
    const int oldLeft = first->Left;
    const int oldWidth = first->Width;
    const int logoLeft = d->object("LogoPict")->Left;
    mdlGUI::FlipRepControls(*d, width, width);
    EXPECT_EQ(first->Left, width - oldLeft - oldWidth);
    EXPECT_EQ(d->object("LogoPict")->Left, width - logoLeft - d->object("LogoPict")->Width);
    EXPECT_EQ(d->object("flipperPoint")->right(), width);
    LaidOutReport out;
    QString error;
    ASSERT_TRUE(layoutReport(*d, &out, &error)) << error.toStdString();
    // Without this flag the loop would also pass when the title is not printed at all.
    bool sawTitle = false;
    for (const DrawItem& i : out.pages[0].items) {
        if (i.text == hebrewTitle) {
            sawTitle = true;
            EXPECT_TRUE(i.rtl);
        }
    }
    EXPECT_TRUE(sawTitle);
    // The first column now stands at the right: its values start right of the middle.
    for (const DrawItem& i : out.pages[0].items) {
        if (i.text.startsWith("Family0")) {
            EXPECT_GT(i.rect.left(), out.pageWidth / 2);
        }
    }
}

#include "core/db/schema.h"
#include "platform/db/database.h"

#include <QTemporaryDir>

// Checks the designs against tables made by the schema code, where the other tests write their
// tables by hand or derive them from the design. Each design is laid out twice, first over an
// emptied table and then over three rows.
TEST(ReportDesigns, EveryDesignRendersFromFreshlyCreatedDatabases)
{
    app();
    QTemporaryDir dir;
    const QString reportsDb = dir.filePath("info2.tmr");
    const QString mainDb = dir.filePath("info1.tmr");
    ASSERT_TRUE(mdlDB::CreateReportsDatabaseFile(reportsDb));
    ASSERT_TRUE(mdlDB::CreateMainDatabaseFile(mainDb));
    // One connection to both files, as the program keeps.
    const std::shared_ptr<db::Database> mainConnection = db::Database::open(mainDb);
    const std::shared_ptr<db::Database> reportsConnection = mainConnection->attach(reportsDb, "reports");
    for (const QString& name : reportdesigns::designNames()) {
        SCOPED_TRACE(name.toStdString());
        auto d = reportdesigns::createDesign(name);
        // The receipts read the main database itself; the other designs read working tables in the
        // reports database.
        const bool receipts = name.startsWith("dsrReceipts");
        for (const auto& t : d->tables())
            EXPECT_TRUE(t->setLocation(receipts ? mainConnection : reportsConnection)) << t->name().toStdString();
        // Every formula the design brings names real columns of the real tables.
        for (const auto& f : d->formulas()) {
            QString error;
            EXPECT_TRUE(checkFormula(*d, *f, &error)) << f->name().toStdString() << ": " << error.toStdString();
        }
        // A sort or group field is kept as one text holding table and column. splitFieldName parts
        // the two, so that the column can be looked up in the located table.
        for (const auto& s : d->RecordSortFields) {
            QString table, column;
            ASSERT_TRUE(splitFieldName(s.field, &table, &column));
            ASSERT_TRUE(d->table(table));
            EXPECT_TRUE(d->table(table)->field(column)) << s.field.toStdString();
        }
        for (const auto& g : d->groups()) {
            QString table, column;
            ASSERT_TRUE(splitFieldName(g.conditionField, &table, &column));
            EXPECT_TRUE(d->table(table)->field(column)) << g.conditionField.toStdString();
        }
        // Three rows in the table the design reads (the working tables are emptied first, as
        // the report engine does before it fills one).
        ReportFixtureDb file(receipts ? mainDb : reportsDb);
        // Starts with the first table and moves on to one that a formula text refers to, in upper
        // or lower case. The break leaves only the inner loop, so with several such tables the
        // last one is filled.
        auto* t = d->tables().front().get();
        for (const auto& table : d->tables())
            for (const auto& f : d->formulas())
                if (f->Text.contains("{" + table->name() + ".", Qt::CaseInsensitive)) {
                    t = table.get();
                    break;
                }
        file.exec(QStringLiteral("DELETE FROM \"%1\"").arg(t->name()));
        LaidOutReport out;
        QString error;
        // An empty table is not an error: the layout has to succeed with 0 records. The same
        // design is laid out again after the inserts, so the later count of 3 shows that the rows
        // are read anew each time.
        ASSERT_TRUE(layoutReport(*d, &out, &error)) << error.toStdString();
        EXPECT_EQ(out.recordCount, 0);
        QStringList cols;
        std::vector<std::vector<QVariant>> rows(3);
        for (const DatabaseField& f : t->fields()) {
            // The database numbers such a column itself, so it is left out of both the names and
            // the values.
            if (f.declaredType.contains("AUTOINCREMENT", Qt::CaseInsensitive))
                continue;
            cols << f.column;
            for (int r = 0; r < 3; ++r) {
                // The branches go by the type names of the created tables, so they differ from
                // those in fillRows: Yes/No fields are YESNO and get false, and a type not listed
                // here is filled with the number r + 1.
                const QString type = f.declaredType.toUpper();
                if (type.startsWith("DATETIME"))
                    rows[r].push_back(46000.0 + r);
                else if (type.startsWith("YESNO"))
                    rows[r].push_back(false);
                else if (type.startsWith("TEXT") || type.startsWith("MEMO") || type.startsWith("VARCHAR"))
                    rows[r].push_back(QStringLiteral("%1 %2").arg(f.column).arg(r + 1));
                else
                    rows[r].push_back(double(r + 1));
            }
        }
        for (const auto& row : rows)
            file.insert(QStringLiteral("\"%1\"").arg(t->name()), cols, row);
        ASSERT_TRUE(layoutReport(*d, &out, &error)) << error.toStdString();
        EXPECT_EQ(out.recordCount, 3);
        if (d->object("lblFormattedPageNumber")) {
            EXPECT_TRUE(printedTexts(out.pages.back()).contains(QStringLiteral("%1 / %1").arg(out.pages.size())));
        }
    }
}

// The format events load each logo by its suffix, once a design: the logo is the same on every row
// and page, so every receipt and every page after the first shows the picture read then, in every
// layout of the report (the viewer's pages, then the print's).
TEST(ReportDesigns, FormatEventsLoadTheLogosWithTheirSuffixes)
{
    app();
    QStringList calls;
    // The lambda refers to the local calls, so the loader has to be removed before calls goes out
    // of scope; the last statement of the test does that.
    reportdesigns::setLogoLoader([&calls](ReportDesign& report, const QString& suffix) {
        // Records the design and the suffix, for example "dsrReceiptsReportA4:2". An empty suffix
        // leaves the colon at the end.
        calls << report.name() + ":" + suffix;
        // A loader puts the picture into the named object.
        if (ReportObject* logo = report.object("LogoPict" + suffix)) {
            QImage image(10, 10, QImage::Format_RGB32);
            image.fill(Qt::blue);
            logo->picture = image;
        }
    });
    // expected lists the loads for one design, pictures the number drawn in one layout. Three
    // receipts with two logos each give 3 * 2 = 6 pictures from two loads.
    struct Case
    {
        const char* design;
        QStringList expected;
        int pictures; // in each layout of three rows
    } cases[] = {
        { "dsrGenericReport", { "dsrGenericReport:" }, 1 },
        { "dsrReceiptsReportA4", { "dsrReceiptsReportA4:1", "dsrReceiptsReportA4:2" }, 6 },
        { "dsrReceiptsReportLarge", { "dsrReceiptsReportLarge:1", "dsrReceiptsReportLarge:2" }, 6 },
        { "dsrStickersReport", {}, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.design);
        // The loader writes into one list for all cases, so it is emptied before the next design
        // is created.
        calls.clear();
        auto d = reportdesigns::createDesign(c.design);
        ReportFixtureDb db;
        createTablesFor(*d, db);
        fillRows(*d, db, 3);
        d->setFormulaText("IsHalfPage", "True");
        // Both passes use the same design object. The first loads the logos and the second must
        // draw as many pictures without another load, which is why calls is compared only after
        // the loop.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass);
            LaidOutReport out;
            QString error;
            ASSERT_TRUE(layoutReport(*d, &out, &error)) << error.toStdString();
            int pictures = 0;
            for (const auto& page : out.pages)
                for (const DrawItem& i : page.items)
                    pictures += i.type == DrawItem::Picture;
            EXPECT_EQ(pictures, c.pictures);
        }
        EXPECT_EQ(calls, c.expected);
    }
    reportdesigns::setLogoLoader(nullptr);
}

// One column of this sheet packs several values, parted by character 28 followed by character 29.
// Each part must be printed as a text of its own, and a part may be empty: the second memorial day
// has no name, and the family entry ends with an empty part.
TEST(ReportDesigns, MemberDetailsSheetUnpacksMemorialDaysAndFamily)
{
    app();
    auto d = reportdesigns::dsrMemberDetailsSheet();
    ReportFixtureDb db;
    // The insert below can name these three columns only because the design's texts refer to them,
    // which is where createTablesFor takes its columns from.
    createTablesFor(*d, db);
    const QString sep = QString(QChar(28)) + QChar(29);
    db.insert("MemberDetailsSheetWithDataReport", { "YorzeitStuff1", "YorzeitStuff2", "GroupingStuff1" },
        { "Grandfather" + sep + "12/03/1990" + sep + "father", sep + "01/01/2000" + sep + "mother",
            "Cohen Dan" + sep + "05/05/2010" + sep });
    LaidOutReport out;
    QString error;
    ASSERT_TRUE(layoutReport(*d, &out, &error)) << error.toStdString();
    const QStringList texts = printedTexts(out);
    for (const char* expected :
        { "Grandfather", "12/03/1990", "father", "01/01/2000", "mother", "Cohen Dan", "05/05/2010" })
        EXPECT_TRUE(texts.contains(expected)) << expected;
    // Joined so that one search covers all texts: the pair of separators may not reach the page.
    EXPECT_FALSE(texts.join('|').contains(sep));
}
