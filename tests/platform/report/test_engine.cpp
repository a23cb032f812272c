#include "fixture.h"

#include "platform/report/formula.h"
#include "platform/report/reportengine.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace rpt;

namespace {

// A small ledger: member, amount, date, and a deleted flag.
void fillLedger(ReportFixtureDb& db)
{
    db.exec("CREATE TABLE Ledger (ID INTEGER PRIMARY KEY, Member TEXT(50), Amount REAL, PayDate DATETIME, "
            "IsDeleted BIT)");
    const QStringList cols { "Member", "Amount", "PayDate", "IsDeleted" };
    const double d = dateToSerial(QDate(2026, 3, 1));
    db.insert("Ledger", cols, { "Levi", 100.0, d, false });
    db.insert("Ledger", cols, { "Cohen", 50.0, d + 1, false });
    db.insert("Ledger", cols, { "Levi", -30.0, d + 2, false });
    db.insert("Ledger", cols, { "Cohen", 999.0, d + 3, true });
    db.insert("Ledger", cols, { "Cohen", 25.5, d + 4, false });
}

std::vector<QString> texts(const LaidOutPage& page, const QString& prefix = QString())
{
    std::vector<QString> out;
    for (const DrawItem& i : page.items)
        if (i.type == DrawItem::Text && i.text.startsWith(prefix))
            out.push_back(i.text);
    return out;
}

QStringList allTexts(const LaidOutReport& r)
{
    QStringList out;
    for (const auto& p : r.pages)
        for (const DrawItem& i : p.items)
            if (i.type == DrawItem::Text)
                out << i.text;
    return out;
}

// A grouped ledger design: member groups with their totals, a grand total, page N of M.
std::unique_ptr<ReportDesign> ledgerDesign(const QString& location, int detailHeight = 300)
{
    auto d = std::make_unique<ReportDesign>("ledger");
    d->addTable("Ledger").setLocation(location);
    d->addFormula("Filter", "{Ledger.IsDeleted} = CBool(0)");
    d->addFormula("Money",
        "IIF({Ledger.Amount}>= 0, CStr(Abs({Ledger.Amount}), \"###,##0.0#\"), \"(\" & "
        "CStr(Abs({Ledger.Amount}), \"###,##0.0#\") & \")\")");
    d->addFormula("PageNofM", "\"p\" & CStr(PageNumber) & \"/\" & CStr(TotalPageCount)");
    d->RecordSelectionFormula = "{@Filter}";
    d->RecordSortFields.push_back({ "{Ledger.PayDate}", SortDescending });
    d->addArea(AreaKind::ReportHeader, "RH").addSection("Section1", 400).add(ObjectKind::Text, "title").text = "Ledger";
    d->addArea(AreaKind::PageHeader, "PH").addSection("PageHeaderSect", 300);
    auto& details = d->addArea(AreaKind::Details, "D").addSection("detailsSection", detailHeight);
    auto& member = details.add(ObjectKind::Field, "member");
    member.text = "{Ledger.Member}";
    member.Width = 2000;
    member.Height = 250;
    auto& amount = details.add(ObjectKind::Field, "amount");
    amount.text = "\"amt \" & {@Money}";
    amount.Left = 3000;
    amount.Width = 2000;
    amount.Height = 250;
    d->addArea(AreaKind::ReportFooter, "RF").addSection("ReportFooterSect", 300).add(ObjectKind::Field, "grand").text
        = "\"grand \" & CStr(Sum({Ledger.Amount}), \"###,##0.00\") & \" n\" & CStr(Count({Ledger.ID}))";
    d->addArea(AreaKind::PageFooter, "PF").addSection("PageFooterSect", 300).add(ObjectKind::Field, "page").text
        = "{@PageNofM}";
    Area* gh = nullptr;
    Area* gf = nullptr;
    d->addGroup("{Ledger.Member}", &gh, &gf);
    gh->addSection("groupHeader", 300).add(ObjectKind::Field, "groupName").text = "\"group \" & {Ledger.Member}";
    gf->addSection("groupFooter", 300).add(ObjectKind::Field, "groupTotal").text
        = "\"total \" & CStr(Sum({Ledger.Amount}, {Ledger.Member}), \"###,##0.00\")";
    for (ReportObject* o : d->allObjects())
        if (o->Width == 0) {
            o->Width = 5000;
            o->Height = 250;
        }
    return d;
}

} // namespace

TEST(ReportEngine, SelectionSortGroupsAndTotals)
{
    ReportFixtureDb db;
    fillLedger(db);
    auto design = ledgerDesign(db.path());
    LaidOutReport out;
    QString error;
    ASSERT_TRUE(layoutReport(*design, &out, &error)) << error.toStdString();
    EXPECT_EQ(out.recordCount, 4); // the deleted row is not selected
    ASSERT_EQ(out.pages.size(), 1u);
    const QStringList expected { "Ledger", "group Cohen", "Cohen", "amt 25.5", "Cohen", "amt 50.0", "total 75.50",
        "group Levi", "Levi", "amt (30.0)", "Levi", "amt 100.0", "total 70.00", "grand 145.50 n4", "p1/1" };
    EXPECT_EQ(allTexts(out), expected);
}

TEST(ReportEngine, PagesBreakAndKnowTheirCount)
{
    ReportFixtureDb db;
    fillLedger(db);
    // Details so tall that two fit on a page.
    auto design = ledgerDesign(db.path(), 6000);
    LaidOutReport out;
    QString error;
    ASSERT_TRUE(layoutReport(*design, &out, &error)) << error.toStdString();
    ASSERT_GE(out.pages.size(), 2u);
    const QString n = QString::number(out.pages.size());
    for (size_t p = 0; p < out.pages.size(); ++p) {
        auto footers = texts(out.pages[p], "p");
        ASSERT_EQ(footers.size(), 1u);
        EXPECT_EQ(footers[0], "p" + QString::number(p + 1) + "/" + n);
        // Nothing but the footer is drawn into the footer band.
        for (const DrawItem& i : out.pages[p].items) {
            if (!i.text.startsWith("p")) {
                EXPECT_LE(i.rect.bottom(), design->pageHeight() - design->bottomMargin - 300);
            }
        }
    }
    // The page header is repeated on every page, the report header only on the first.
    EXPECT_EQ(allTexts(out).count("Ledger"), 1);
}

TEST(ReportEngine, MultiColumnDetailsFillAcrossThenDown)
{
    ReportFixtureDb db;
    fillLedger(db);
    ReportDesign d("labels");
    d.addTable("Ledger").setLocation(db.path());
    auto& area = d.addArea(AreaKind::Details, "D");
    area.columnCount = 3;
    area.columnWidth = 3800;
    auto& o = area.addSection("detailsSection", 1440).add(ObjectKind::Field, "who");
    o.text = "{Ledger.Member} & CStr({Ledger.ID})";
    o.Width = 3000;
    o.Height = 300;
    LaidOutReport out;
    QString error;
    ASSERT_TRUE(layoutReport(d, &out, &error)) << error.toStdString();
    ASSERT_EQ(out.pages.size(), 1u);
    const auto& items = out.pages[0].items;
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[1].rect.left() - items[0].rect.left(), 3800);
    EXPECT_EQ(items[2].rect.left() - items[0].rect.left(), 7600);
    EXPECT_EQ(items[3].rect.left(), items[0].rect.left());
    EXPECT_EQ(items[3].rect.top() - items[0].rect.top(), 1440);
    EXPECT_EQ(items[1].rect.top(), items[0].rect.top());
}

TEST(ReportEngine, NoRowsCallsTheNoDataListenersAndKeepsTheFurniture)
{
    ReportFixtureDb db;
    fillLedger(db);
    auto design = ledgerDesign(db.path());
    design->formula("Filter")->Text = "{Ledger.Amount} > 100000";
    int calls = 0;
    design->noDataListeners.push_back([&calls] { ++calls; });
    LaidOutReport out;
    QString error;
    ASSERT_TRUE(layoutReport(*design, &out, &error));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(out.recordCount, 0);
    ASSERT_EQ(out.pages.size(), 1u);
    EXPECT_TRUE(allTexts(out).contains("p1/1"));
}

TEST(ReportEngine, ConditionalSuppressionAndNewPageAfter)
{
    ReportFixtureDb db;
    fillLedger(db);
    auto design = ledgerDesign(db.path());
    design->object("amount")->suppressFormula = "{Ledger.Amount} < 0";
    design->section("groupHeader")->suppressFormula = "{Ledger.Member} = \"Levi\"";
    design->section("groupFooter")->newPageAfter = true;
    LaidOutReport out;
    QString error;
    ASSERT_TRUE(layoutReport(*design, &out, &error)) << error.toStdString();
    const QStringList all = allTexts(out);
    EXPECT_FALSE(all.contains("amt (30.0)"));
    EXPECT_FALSE(all.contains("group Levi"));
    EXPECT_TRUE(all.contains("group Cohen"));
    // Each group footer ends its page; the report footer follows on the third page.
    ASSERT_EQ(out.pages.size(), 3u);
    EXPECT_EQ(texts(out.pages[2], "grand").size(), 1u);
}

TEST(ReportEngine, ErrorsAreReportedNotThrown)
{
    ReportFixtureDb db;
    fillLedger(db);
    {
        auto design = ledgerDesign(db.path());
        design->formula("Filter")->Text = "{Ledger.Nope} = 1";
        LaidOutReport out;
        QString error;
        EXPECT_FALSE(layoutReport(*design, &out, &error));
        EXPECT_TRUE(error.contains("Nope")) << error.toStdString();
    }
    {
        auto design = ledgerDesign(db.path());
        design->tables()[0]->setLocation(db.path() + ".missing");
        LaidOutReport out;
        QString error;
        EXPECT_FALSE(layoutReport(*design, &out, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    {
        // A formula that refers to itself prints nothing instead of looping.
        auto design = ledgerDesign(db.path());
        design->formula("Money")->Text = "{@Money}";
        LaidOutReport out;
        QString error;
        EXPECT_TRUE(layoutReport(*design, &out, &error)) << error.toStdString();
        EXPECT_TRUE(allTexts(out).contains(""));
    }
}

TEST(ReportEngine, CheckFormulaUsesTheTablesFields)
{
    ReportFixtureDb db;
    fillLedger(db);
    auto design = ledgerDesign(db.path());
    QString error;
    EXPECT_TRUE(checkFormula(*design, *design->formula("Money"), &error));
    design->formula("Money")->Text = "CStr({Ledger.Amout})";
    EXPECT_FALSE(checkFormula(*design, *design->formula("Money"), &error));
    EXPECT_TRUE(error.contains("Amout"));
}

TEST(ReportEngine, RightToLeftTextIsRightAlignedAndNumbersStayLeftToRight)
{
    ReportFixtureDb db;
    db.exec("CREATE TABLE T (Name TEXT, Amount REAL)");
    db.insert("T", { "Name", "Amount" }, { QString::fromUtf8("\xd7\x9b\xd7\x94\xd7\x9f"), -250.0 });
    db.insert("T", { "Name", "Amount" }, { QString::fromUtf8("\xd7\x9b\xd7\x94\xd7\x9f 10 Mar 2027"), 1.0 });
    ReportDesign d("rtl");
    d.addTable("T").setLocation(db.path());
    auto& s = d.addArea(AreaKind::Details, "D").addSection("detailsSection", 300);
    auto& name = s.add(ObjectKind::Field, "name");
    name.text = "{T.Name}";
    auto& amount = s.add(ObjectKind::Field, "amount");
    amount.text = "CStr({T.Amount}, \"#,##0.00\")";
    auto& left = s.add(ObjectKind::Field, "left");
    left.text = "{T.Name}";
    left.HorAlignment = AlignLeft;
    LaidOutReport out;
    QString error;
    ASSERT_TRUE(layoutReport(d, &out, &error));
    const auto& items = out.pages[0].items;
    ASSERT_EQ(items.size(), 6u);
    // A date inside a right-to-left text is isolated so that it reads in its own order.
    EXPECT_EQ(
        items[3].text, QString::fromUtf8("\xd7\x9b\xd7\x94\xd7\x9f ") + QChar(0x200E) + "10 Mar 2027" + QChar(0x200E));
    EXPECT_TRUE(items[0].rtl);
    EXPECT_EQ(items[0].align, AlignRight);
    EXPECT_FALSE(items[1].rtl);
    EXPECT_EQ(items[1].text, "-250.00");
    EXPECT_EQ(items[1].align, AlignRight);
    EXPECT_EQ(items[2].align, AlignLeft);
}

TEST(ReportEngine, PdfSinkWritesEveryPage)
{
    static int argc = 1;
    static char arg0[] = "test";
    static char* argv[] = { arg0, nullptr };
    static QGuiApplication app(argc, argv);
    ReportFixtureDb db;
    fillLedger(db);
    auto design = ledgerDesign(db.path(), 6000);
    LaidOutReport out;
    QString error;
    ASSERT_TRUE(layoutReport(*design, &out, &error));
    const QString pdf = db.path() + ".pdf";
    ASSERT_TRUE(writePdf(out, pdf, &error)) << error.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "),
        qsizetype(out.pages.size()));
    EXPECT_FALSE(writePdf(out, "/nonexistent-folder/x.pdf", &error));
}

TEST(ReportEngine, FindTextWalksPageByPage)
{
    ReportFixtureDb db;
    fillLedger(db);
    auto design = ledgerDesign(db.path(), 6000);
    LaidOutReport out;
    QString error;
    ASSERT_TRUE(layoutReport(*design, &out, &error));
    int page = 0, item = 0;
    std::vector<int> pages;
    while (findText(out, "levi", &page, &item)) {
        pages.push_back(page);
        ++item;
    }
    EXPECT_EQ(pages.size(), 3u); // the group header and two rows
    EXPECT_TRUE(std::is_sorted(pages.begin(), pages.end()));
    EXPECT_GT(pages.back(), pages.front());
}

// A wrapped text is painted exactly as the painter's own wrapping text drawing paints it, on the
// first page that shows it and again on a later page that shows it once more.
TEST(ReportEngine, WrappedTextPaintsAsThePaintersOwnWrapping)
{
    static int argc = 1;
    static char arg0[] = "test";
    static char* argv[] = { arg0, nullptr };
    static QGuiApplication app(argc, argv);
    struct Case
    {
        QString text;
        int align;
    } cases[] = {
        { "FirstName 43 and a few more words", AlignLeft }, // runs over the box: clipped
        { "Family 7 Levi", AlignLeft }, // two lines that fit
        { "Family 7 Levi and more", AlignRight },
        { QString::fromUtf8("משפחת לוי מרחוב הרצל 12"), AlignRight },
    };
    for (const Case& c : cases) {
        LaidOutReport report;
        report.pageWidth = 6000; // 600 pixels at 96 dpi: a tenth of a pixel per twip
        report.pageHeight = 6000;
        DrawItem item;
        item.rect = QRect(600, 600, 1000, 420);
        item.text = c.text;
        item.align = c.align;
        item.rtl = c.text.front().direction() == QChar::DirR;
        report.pages.resize(2);
        report.pages[0].items.push_back(item);
        report.pages[1].items.push_back(item);

        auto paint = [&](int page) {
            QImage image(600, 600, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            paintPage(p, report, page, QRectF(0, 0, 600, 600));
            return image;
        };
        QImage expected(600, 600, QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            QPainter p(&expected);
            QFont f(item.font.name);
            f.setPointSizeF(item.font.size * 20 * 0.1 * 72.0 / expected.logicalDpiY());
            p.setFont(f);
            p.setPen(Qt::black);
            p.setLayoutDirection(item.rtl ? Qt::RightToLeft : Qt::LeftToRight);
            p.drawText(QRectF(60, 60, 100, 42),
                Qt::AlignTop | Qt::AlignAbsolute | Qt::TextWordWrap
                    | (c.align == AlignRight ? Qt::AlignRight : Qt::AlignLeft),
                c.text);
        }
        EXPECT_EQ(paint(0), expected) << c.text.toStdString();
        EXPECT_EQ(paint(1), expected) << c.text.toStdString();
    }
}

// A text that fits on its line is painted as the painter draws it at its baseline, on the first
// page that shows it and again on a later page.
TEST(ReportEngine, OneLineTextPaintsAsThePainterDrawsIt)
{
    static int argc = 1;
    static char arg0[] = "test";
    static char* argv[] = { arg0, nullptr };
    static QGuiApplication app(argc, argv);
    for (int align : { AlignLeft, AlignRight, AlignCenter }) {
        LaidOutReport report;
        report.pageWidth = 6000;
        report.pageHeight = 6000;
        DrawItem item;
        item.rect = QRect(600, 600, 3000, 420);
        item.text = "City 43 (80.0)";
        item.align = align;
        report.pages.resize(2);
        report.pages[0].items.push_back(item);
        report.pages[1].items.push_back(item);

        auto paint = [&](int page) {
            QImage image(600, 600, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            paintPage(p, report, page, QRectF(0, 0, 600, 600));
            return image;
        };
        QImage expected(600, 600, QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            QPainter p(&expected);
            QFont f(item.font.name);
            f.setPointSizeF(item.font.size * 20 * 0.1 * 72.0 / expected.logicalDpiY());
            p.setFont(f);
            p.setPen(Qt::black);
            const QFontMetricsF m = p.fontMetrics();
            const double advance = m.horizontalAdvance(item.text);
            const double x = align == AlignLeft ? 60 : align == AlignRight ? 360 - advance : 60 + (300 - advance) / 2;
            p.drawText(QPointF(x, 60 + m.ascent()), item.text);
        }
        EXPECT_EQ(paint(0), expected) << align;
        EXPECT_EQ(paint(1), expected) << align;
    }
}
