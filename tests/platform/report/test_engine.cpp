#include "fixture.h"

#include "platform/db/database.h"
#include "platform/report/formula.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportmeasuring.h"
#include "tests/support/guiapplication.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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
std::unique_ptr<ReportDesign> ledgerDesign(std::shared_ptr<db::Database> location, int detailHeight = 300)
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
    auto design = ledgerDesign(db.database());
    LaidOutReport out;
    QString error;
    ASSERT_TRUE(layoutReport(*design, &out, &error)) << error.toStdString();
    EXPECT_EQ(out.recordCount, 4); // the deleted row is not selected
    ASSERT_EQ(out.pages.size(), 1u);
    const QStringList expected { "Ledger", "group Cohen", "Cohen", "amt 25.5", "Cohen", "amt 50.0", "total 75.50",
        "group Levi", "Levi", "amt (30.0)", "Levi", "amt 100.0", "total 70.00", "grand 145.50 n4", "p1/1" };
    EXPECT_EQ(allTexts(out), expected);
}

// A stored date that names no day (a number millions of years away, an infinity) is shown empty, not
// as the first day of the serial count, and the rows keep their order and totals.
TEST(ReportEngine, AStoredNumberThatNamesNoDateIsShownEmpty)
{
    ReportFixtureDb db;
    db.exec("CREATE TABLE Ledger (ID INTEGER PRIMARY KEY, Member TEXT(50), Amount REAL, PayDate DATETIME, "
            "IsDeleted BIT)");
    const QStringList cols { "Member", "Amount", "PayDate", "IsDeleted" };
    const double d = dateToSerial(QDate(2026, 3, 1));
    db.insert("Ledger", cols, { "Levi", 100.0, d, false });
    db.insert("Ledger", cols, { "Cohen", 50.0, 1e12, false });
    db.insert("Ledger", cols, { "Cohen", 25.0, std::numeric_limits<double>::infinity(), false });
    auto design = ledgerDesign(db.database());
    auto& details = *design->section("detailsSection");
    auto& date = details.add(ObjectKind::Field, "date");
    date.text = "\"on \" & CStr({Ledger.PayDate}, \"dd/MM/yyyy\")";
    date.Left = 6000;
    date.Width = 3000;
    date.Height = 250;
    LaidOutReport out;
    QString error;
    ASSERT_TRUE(layoutReport(*design, &out, &error)) << error.toStdString();
    const QStringList shown = allTexts(out);
    EXPECT_TRUE(shown.filter("1899").isEmpty()) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.contains("on 01/03/2026")) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.contains("grand 175.00 n3")) << shown.join(" | ").toStdString();
}

TEST(ReportEngine, PagesBreakAndKnowTheirCount)
{
    ReportFixtureDb db;
    fillLedger(db);
    // Details so tall that two fit on a page.
    auto design = ledgerDesign(db.database(), 6000);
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
    d.addTable("Ledger").setLocation(db.database());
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
    auto design = ledgerDesign(db.database());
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
    auto design = ledgerDesign(db.database());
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

// A report reads only the columns its design names: a column named only in a suppression
// condition, or with blanks inside its braces, is still read.
TEST(ReportEngine, ColumnsNamedAnywhereInTheDesignAreRead)
{
    ReportFixtureDb db;
    fillLedger(db);
    db.exec("ALTER TABLE Ledger ADD COLUMN Hidden TEXT(10)");
    db.exec("UPDATE Ledger SET Hidden = 'x' WHERE Member = 'Levi'");
    auto design = ledgerDesign(db.database());
    design->object("amount")->suppressFormula = "{Ledger.Hidden} = \"x\"";
    design->section("groupHeader")->suppressFormula = "{ Ledger.Hidden } = \"x\"";
    LaidOutReport out;
    QString error;
    ASSERT_TRUE(layoutReport(*design, &out, &error)) << error.toStdString();
    const QStringList all = allTexts(out);
    EXPECT_FALSE(all.contains("amt 100.0"));
    EXPECT_FALSE(all.contains("group Levi"));
    EXPECT_TRUE(all.contains("amt 50.0"));
    EXPECT_TRUE(all.contains("group Cohen"));
}

TEST(ReportEngine, ErrorsAreReportedNotThrown)
{
    ReportFixtureDb db;
    fillLedger(db);
    {
        auto design = ledgerDesign(db.database());
        design->formula("Filter")->Text = "{Ledger.Nope} = 1";
        LaidOutReport out;
        QString error;
        EXPECT_FALSE(layoutReport(*design, &out, &error));
        EXPECT_TRUE(error.contains("Nope")) << error.toStdString();
    }
    {
        auto design = ledgerDesign(db.database());
        design->tables()[0]->setLocation(nullptr);
        LaidOutReport out;
        QString error;
        EXPECT_FALSE(layoutReport(*design, &out, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

// A formula that refers to itself, directly or through others, is refused as a design error that
// names it, before a row is evaluated; formulas that share a formula without a cycle still print.
TEST(ReportEngine, AFormulaThatRefersToItselfIsADesignError)
{
    ReportFixtureDb db;
    fillLedger(db);
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> formulas; // added to the ledger design
        const char* error; // "" when the layout succeeds
    };
    const Case cases[] = {
        { "itself, twice", { { "Money", "{@Money} & {@Money}" } },
            "Money: the formula refers to itself through {@Money} -> {@Money}" },
        { "through another", { { "Money", "{@B}" }, { "B", "CStr({@money})" } },
            "Money: the formula refers to itself through {@Money} -> {@B} -> {@money}" },
        { "a cycle below a formula outside it", { { "A", "{@B}" }, { "B", "{@C} & {@Money}" }, { "C", "{ @B }" } },
            "B: the formula refers to itself through {@B} -> {@C} -> {@B}" },
        { "one formula shared twice", { { "A", "{@B} & {@B}" }, { "B", "{@C} & {@C}" }, { "C", "\"x\"" } }, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto design = ledgerDesign(db.database());
        for (const auto& [name, text] : c.formulas) {
            if (FormulaField* f = design->formula(name))
                f->Text = text;
            else
                design->addFormula(name, text);
        }
        LaidOutReport out;
        QString error;
        EXPECT_EQ(layoutReport(*design, &out, &error), !*c.error);
        EXPECT_EQ(error.toStdString(), c.error);
    }
}

// A table is read on the connection its database is open on, in that database: a working table
// of an attached file is read there even when the main file holds a table of the same name.
TEST(ReportEngine, ATableIsReadOnItsDatabasesConnection)
{
    ReportFixtureDb mainFile;
    mainFile.exec("CREATE TABLE T (Name TEXT(20))");
    mainFile.insert("T", { "Name" }, { QString("in main") });
    QTemporaryDir dir;
    ReportFixtureDb reportsFile(dir.filePath("reports.tmr"));
    reportsFile.exec("CREATE TABLE T (Name TEXT(20))");
    reportsFile.insert("T", { "Name" }, { QString("in reports") });
    const std::shared_ptr<db::Database> connection = mainFile.database();
    const std::shared_ptr<db::Database> attached = connection->attach(reportsFile.path(), "reports");

    for (const auto& [where, database] : { std::pair { "main", connection }, std::pair { "reports", attached } }) {
        SCOPED_TRACE(where);
        ReportDesign d("two files");
        ASSERT_TRUE(d.addTable("T").setLocation(database));
        EXPECT_EQ(d.tables()[0]->location(), database->path());
        auto& name = d.addArea(AreaKind::Details, "D").addSection("detailsSection", 300).add(ObjectKind::Field, "n");
        name.text = "{T.Name}";
        name.Width = 3000;
        LaidOutReport out;
        QString error;
        ASSERT_TRUE(layoutReport(d, &out, &error)) << error.toStdString();
        EXPECT_EQ(allTexts(out), QStringList { QString("in ") + where });
    }
}

// A layout done a row at a time gives the same pages as one done at once, and tells the first
// page ready before the rest is laid out; a layout that cannot start is finished and stays so.
TEST(ReportEngine, StepwiseLayoutGivesTheSamePages)
{
    ReportFixtureDb db;
    fillLedger(db);
    auto design = ledgerDesign(db.database(), 6000);
    LaidOutReport whole;
    QString error;
    ASSERT_TRUE(layoutReport(*design, &whole, &error)) << error.toStdString();
    ASSERT_EQ(whole.pages.size(), 2u);

    LaidOutReport stepwise;
    LayoutJob job;
    ASSERT_TRUE(job.start(*design, &stepwise, &error)) << error.toStdString();
    EXPECT_FALSE(job.firstPageReady());
    int steps = 0;
    bool firstPageBeforeTheEnd = false;
    while (!job.advance(1)) {
        ++steps;
        firstPageBeforeTheEnd = firstPageBeforeTheEnd || job.firstPageReady();
    }
    EXPECT_TRUE(job.finished());
    EXPECT_GE(steps, 3);
    EXPECT_TRUE(firstPageBeforeTheEnd);
    EXPECT_EQ(stepwise.recordCount, whole.recordCount);
    // The pages asked for in any order, the last first, are the same.
    ASSERT_EQ(size_t(stepwise.pageCount()), whole.pages.size());
    for (int p = stepwise.pageCount() - 1; p >= 0; --p) {
        const auto page = stepwise.page(p);
        ASSERT_EQ(page->items.size(), whole.pages[size_t(p)].items.size());
        for (size_t i = 0; i < page->items.size(); ++i) {
            EXPECT_EQ(page->items[i].text, whole.pages[size_t(p)].items[i].text);
            EXPECT_EQ(page->items[i].rect, whole.pages[size_t(p)].items[i].rect);
        }
    }
    EXPECT_EQ(stepwise.page(stepwise.pageCount()), nullptr);

    design->formula("Filter")->Text = "{Ledger.Nope} = 1";
    LayoutJob failed;
    EXPECT_FALSE(failed.start(*design, &stepwise, &error));
    EXPECT_TRUE(error.contains("Nope")) << error.toStdString();
    EXPECT_TRUE(failed.finished());
    EXPECT_TRUE(failed.advance(1));
}

// The first page, shown while the rest is still laid out, waits for the count of pages in its
// "page N of M" and shows it once the last row is laid out.
TEST(ReportEngine, APageShownBeforeTheEndShowsTheCountOfPagesAtTheEnd)
{
    ReportFixtureDb db;
    fillLedger(db);
    auto design = ledgerDesign(db.database(), 6000);
    LaidOutReport out;
    QString error;
    LayoutJob job;
    ASSERT_TRUE(job.start(*design, &out, &error)) << error.toStdString();
    while (!job.firstPageReady())
        job.advance(1);
    ASSERT_FALSE(job.finished());
    const auto pageFooter = [&out] {
        QStringList shown;
        for (const DrawItem& i : out.page(0)->items)
            if (i.object == "page")
                shown << i.text;
        return shown;
    };
    EXPECT_EQ(pageFooter(), QStringList { "" });
    job.advance(1000);
    ASSERT_TRUE(job.finished());
    EXPECT_EQ(pageFooter(), QStringList { "p1/" + QString::number(out.pageCount()) });
}

// The rows are read into columns of whole numbers until a value needs more: every value shows as it
// is stored, whether its column holds whole numbers, fractions, numbers beyond 32 bits, texts or a
// mixture, before and after the value that widens its column.
TEST(ReportEngine, EveryValueOfAColumnShowsAsStored)
{
    ReportFixtureDb db;
    db.exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, N REAL, X, S TEXT(20))");
    const QStringList cols { "N", "X", "S" };
    const std::vector<std::vector<QVariant>> rows {
        { 1, 7, "a" },
        { -2, "seven", "b" },
        { 2.5, 7.25, "a" },
        { 3e10, QVariant(), "c" },
        { QVariant(), -2147483648.0, QVariant() },
        { 4, 2147483648.0, "b" },
    };
    for (const auto& row : rows)
        db.insert("T", cols, row);
    ReportDesign d("values");
    ASSERT_TRUE(d.addTable("T").setLocation(db.database()));
    d.RecordSortFields.push_back({ "{T.ID}", SortAscending });
    Section& row = d.addArea(AreaKind::Details, "D").addSection("detailsSection", 300);
    for (const char* column : { "ID", "N", "X", "S" }) {
        ReportObject& o = row.add(ObjectKind::Field, column);
        o.text = QStringLiteral("{T.%1}").arg(column);
        o.Left = int(row.objects().size()) * 2000;
        o.Width = 2000;
        o.Height = 250;
    }
    LaidOutReport out;
    QString error;
    ASSERT_TRUE(layoutReport(d, &out, &error)) << error.toStdString();
    const QStringList expected { "1", "1", "7", "a", "2", "-2", "seven", "b", "3", "2.50", "7.25", "a", "4",
        "30000000000", "", "c", "5", "", "-2147483648", "", "6", "4", "2147483648", "b" };
    EXPECT_EQ(allTexts(out), expected);
}

// A report laid out by a job holds its rows and where its pages begin, not its pages: a report of
// many pages of many items takes far less memory than its items would.
TEST(ReportEngine, ALongReportHoldsItsRowsNotItsPages)
{
#if defined(__GLIBC__)
    testsupport::ensureGuiApp(); // texts measured as the program measures them
    ReportFixtureDb db;
    db.exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT(50))");
    db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
            "INSERT INTO T (Name) SELECT 'name ' || (i % 4) FROM n");
    ReportDesign d("long");
    ASSERT_TRUE(d.addTable("T").setLocation(db.database()));
    // A row a page, forty texts a row.
    Section& row = d.addArea(AreaKind::Details, "D").addSection("detailsSection", d.pageHeight() - 1000);
    for (int i = 0; i < 40; ++i) {
        ReportObject& o = row.add(ObjectKind::Field, QStringLiteral("f%1").arg(i));
        o.text = "{T.Name}";
        o.Top = i * 300;
        o.Width = 3000;
        o.Height = 250;
    }
    const auto inUse = [] { return mallinfo2().uordblks; };
    // The second layout is measured: the first one readies the fonts, which stay for the process.
    for (int run = 1; run <= 2; ++run) {
        const size_t before = inUse();
        LaidOutReport out;
        QString error;
        LayoutJob job;
        ASSERT_TRUE(job.start(d, &out, &error)) << error.toStdString();
        job.advance(1000);
        ASSERT_EQ(out.pageCount(), 400);
        ASSERT_EQ(out.page(399)->items.size(), 40u);
        const size_t held = inUse() > before ? inUse() - before : 0;
        // 16,000 drawn items would take some megabytes.
        if (run == 2) {
            EXPECT_LT(held, size_t(400 * 1024)) << held << " bytes held";
        }
    }
#else
    GTEST_SKIP() << "reads the C library's count of memory in use";
#endif
}

// A long report keeps in memory only the columns its rows are sorted and grouped by; the values it
// shows are read back a few hundred rows at a time in the order shown, which here is not the table's.
// Every value, group total and the grand total show as stored, on pages made in the layout's order
// or asked for later in any order; and where no temporary file can be made the report shows the
// same, its rows all in memory.
TEST(ReportEngine, ALongReportShowsItsRowsInTheirOrderWhereverTheyAreHeld)
{
    ReportFixtureDb db;
    db.exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, Grp TEXT(10), Amount REAL, Name TEXT(50), Note TEXT(50))");
    const int rows = 1000;
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO T (ID, Grp, Amount, Name, Note) SELECT i, 'g' || (i % 3), i * 0.25, "
                           "'name ' || i, CASE WHEN i % 7 = 0 THEN NULL ELSE 'note ' || (i % 5) END FROM n")
                .arg(rows));
    ReportDesign d("long");
    ASSERT_TRUE(d.addTable("T").setLocation(db.database()));
    d.RecordSortFields.push_back({ "{T.ID}", SortDescending });
    Section& row = d.addArea(AreaKind::Details, "D").addSection("detailsSection", 300);
    for (const char* text : { "{T.Name}", "CStr({T.Amount}, \"0.00\")", "{T.Note}" }) {
        ReportObject& o = row.add(ObjectKind::Field, QStringLiteral("f%1").arg(row.objects().size()));
        o.text = text;
        o.Left = int(row.objects().size()) * 2500;
        o.Width = 2400;
        o.Height = 250;
    }
    Area* gh = nullptr;
    Area* gf = nullptr;
    d.addGroup("{T.Grp}", &gh, &gf);
    gh->addSection("groupHeader", 300).add(ObjectKind::Field, "groupName").text = "\"group \" & {T.Grp}";
    gf->addSection("groupFooter", 300).add(ObjectKind::Field, "groupTotal").text
        = "\"total \" & CStr(Sum({T.Amount}, {T.Grp}), \"0.00\")";
    d.addArea(AreaKind::ReportFooter, "RF").addSection("ReportFooterSect", 300).add(ObjectKind::Field, "grand").text
        = "\"grand \" & CStr(Sum({T.Amount}), \"0.00\") & \" n\" & CStr(Count({T.ID}))";
    for (ReportObject* o : d.allObjects())
        if (o->Width == 0) {
            o->Width = 5000;
            o->Height = 250;
        }

    QStringList expected;
    double grand = 0;
    for (int g = 0; g < 3; ++g) {
        expected << QStringLiteral("group g%1").arg(g);
        double total = 0;
        for (int i = rows; i >= 1; --i)
            if (i % 3 == g) {
                expected << QStringLiteral("name %1").arg(i) << QString::number(i * 0.25, 'f', 2)
                         << (i % 7 == 0 ? QString() : QStringLiteral("note %1").arg(i % 5));
                total += i * 0.25;
            }
        expected << QStringLiteral("total %1").arg(QString::number(total, 'f', 2));
        grand += total;
    }
    expected << QStringLiteral("grand %1 n%2").arg(QString::number(grand, 'f', 2)).arg(rows);

    const QByteArray temporaryFolder = qgetenv("TMPDIR");
    for (const char* folder : { "", "/no/such/folder" }) {
        SCOPED_TRACE(folder);
        if (*folder)
            qputenv("TMPDIR", folder);
        LaidOutReport whole;
        QString error;
        ASSERT_TRUE(layoutReport(d, &whole, &error)) << error.toStdString();
        EXPECT_EQ(allTexts(whole), expected);
        ASSERT_GT(whole.pages.size(), 10u);

        LaidOutReport shown;
        LayoutJob job;
        ASSERT_TRUE(job.start(d, &shown, &error)) << error.toStdString();
        job.advance(rows + 1);
        ASSERT_EQ(size_t(shown.pageCount()), whole.pages.size());
        // The last page first, then from the middle outwards.
        std::vector<int> asked { shown.pageCount() - 1 };
        for (int p = shown.pageCount() / 2, step = 0; p - step >= 0 || p + step < shown.pageCount(); ++step) {
            if (p - step >= 0)
                asked.push_back(p - step);
            if (step > 0 && p + step < shown.pageCount())
                asked.push_back(p + step);
        }
        for (int p : asked) {
            SCOPED_TRACE(p);
            EXPECT_EQ(texts(*shown.page(p)), texts(whole.pages[size_t(p)]));
        }
        if (temporaryFolder.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", temporaryFolder);
    }
}

TEST(ReportEngine, CheckFormulaUsesTheTablesFields)
{
    ReportFixtureDb db;
    fillLedger(db);
    auto design = ledgerDesign(db.database());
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
    d.addTable("T").setLocation(db.database());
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

    // A Latin name takes the side of its direction, unless the whole report reads right to left.
    db.insert("T", { "Name", "Amount" }, { QString("Levi"), 2.0 });
    d.addFormula("bIsRtl").Text = "False";
    const auto alignOfLatin = [&] {
        LaidOutReport laid;
        EXPECT_TRUE(layoutReport(d, &laid, &error)) << error.toStdString();
        const DrawItem& latin = laid.pages[0].items[6];
        EXPECT_EQ(latin.text, "Levi");
        EXPECT_FALSE(latin.rtl);
        EXPECT_EQ(laid.pages[0].items[8].align, AlignLeft) << "an alignment the object sets stays";
        return latin.align;
    };
    EXPECT_EQ(alignOfLatin(), AlignLeft);
    d.formula("bIsRtl")->Text = "True";
    EXPECT_EQ(alignOfLatin(), AlignRight);
}

TEST(ReportEngine, PdfSinkWritesEveryPage)
{
    testsupport::ensureGuiApp();
    ReportFixtureDb db;
    fillLedger(db);
    auto design = ledgerDesign(db.database(), 6000);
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
    // The texts stay texts that a reader selects and searches.
    EXPECT_TRUE(bytes.contains("/ToUnicode"));
    EXPECT_FALSE(writePdf(out, "/nonexistent-folder/x.pdf", &error));
}

TEST(ReportEngine, FindTextWalksPageByPage)
{
    ReportFixtureDb db;
    fillLedger(db);
    auto design = ledgerDesign(db.database(), 6000);
    LaidOutReport out;
    QString error;
    ASSERT_TRUE(layoutReport(*design, &out, &error));
    int page = 0, item = 0;
    std::vector<int> pages;
    while (findText(out, "levi", &page, &item) == FindResult::Found) {
        pages.push_back(page);
        ++item;
    }
    EXPECT_EQ(pages.size(), 3u); // the group header and two rows
    EXPECT_TRUE(std::is_sorted(pages.begin(), pages.end()));
    EXPECT_GT(pages.back(), pages.front());
}

// The report's items keep the rectangles their sections and objects give them, in the objects'
// fonts, and the report takes as many pages as its rows need.
TEST(ReportEngine, LaidOutItemsKeepTheirRectanglesAndFonts)
{
    ReportFixtureDb db;
    fillLedger(db);
    auto design = ledgerDesign(db.database());
    ReportObject& title = *design->object("title");
    title.Font.name = "DejaVu Serif";
    title.Font.size = 14;
    title.Font.bold = true;
    title.HorAlignment = AlignCenter;
    LaidOutReport out;
    QString error;
    ASSERT_TRUE(layoutReport(*design, &out, &error)) << error.toStdString();
    EXPECT_EQ(out.pageWidth, 11906);
    EXPECT_EQ(out.pageHeight, 16838);
    ASSERT_EQ(out.pages.size(), 1u);
    // Margins of 360 twips; report header 400, page header 300, group header and rows 300 each.
    struct Expected
    {
        QString text;
        QRect rect;
    } expected[] = {
        { "Ledger", QRect(360, 360, 5000, 250) },
        { "group Cohen", QRect(360, 1060, 5000, 250) },
        { "Cohen", QRect(360, 1360, 2000, 250) },
        { "amt 25.5", QRect(3360, 1360, 2000, 250) },
        { "Cohen", QRect(360, 1660, 2000, 250) },
        { "total 75.50", QRect(360, 1960, 5000, 250) },
        { "group Levi", QRect(360, 2260, 5000, 250) },
        { "grand 145.50 n4", QRect(360, 3460, 5000, 250) },
        { "p1/1", QRect(360, 16838 - 360 - 300, 5000, 250) },
    };
    const auto& items = out.pages[0].items;
    size_t at = 0;
    for (const Expected& e : expected) {
        while (at < items.size() && items[at].text != e.text)
            ++at;
        ASSERT_LT(at, items.size()) << e.text.toStdString();
        EXPECT_EQ(items[at].rect, e.rect) << e.text.toStdString();
        ++at;
    }
    for (const DrawItem& i : items) {
        const bool isTitle = i.text == "Ledger";
        EXPECT_EQ(i.font.name, isTitle ? "DejaVu Serif" : "DejaVu Sans") << i.text.toStdString();
        EXPECT_EQ(i.font.size, isTitle ? 14 : 10) << i.text.toStdString();
        EXPECT_EQ(i.font.bold, isTitle) << i.text.toStdString();
        EXPECT_EQ(i.align, isTitle ? AlignCenter : AlignLeft) << i.text.toStdString();
    }

    // Rows of 6,000 twips: Cohen's two rows fit on the first page with the group furniture, Levi's
    // rows start the second page under its (empty) page header.
    auto tall = ledgerDesign(db.database(), 6000);
    ASSERT_TRUE(layoutReport(*tall, &out, &error)) << error.toStdString();
    ASSERT_EQ(out.pages.size(), 2u);
    ASSERT_FALSE(out.pages[1].items.empty());
    EXPECT_EQ(out.pages[1].items[0].text, "Levi");
    EXPECT_EQ(out.pages[1].items[0].rect, QRect(360, 660, 2000, 250));
}

namespace {

// A page of 6,000 by 6,000 twips with one item of every kind and every way of placing a text:
// one line left, right and centred, texts wrapped and clipped to their boxes, right-to-left texts
// on one line and wrapped, broken lines, a line, a filled box with a text on a background, a
// picture, and numbers too wide for their boxes, drawn smaller.
LaidOutReport referencePage()
{
    LaidOutReport report;
    report.pageWidth = 6000;
    report.pageHeight = 6000;
    report.pages.resize(1);
    auto& items = report.pages[0].items;
    auto text
        = [&items](const QRect& r, const QString& s, int align, double size = 10, bool bold = false) -> DrawItem& {
        DrawItem& i = items.emplace_back();
        i.type = DrawItem::Text;
        i.rect = r;
        i.text = s;
        i.align = align;
        i.font.size = size;
        i.font.bold = bold;
        i.rtl = s.front().direction() == QChar::DirR;
        return i;
    };
    text(QRect(300, 300, 3600, 300), "City 43 (80.0)", AlignLeft);
    text(QRect(300, 650, 3600, 300), "1,250.00", AlignRight);
    text(QRect(300, 1000, 5400, 450), "Centred title", AlignCenter, 14, true).color = QColor(0x1F, 0x3A, 0x60);
    text(QRect(300, 1600, 1600, 620), "FirstName 43 and a few more words", AlignLeft);
    text(QRect(2100, 1600, 1800, 620), "Family 7 Levi and more", AlignRight);
    text(QRect(4000, 1600, 1700, 900), "line one\nline two", AlignLeft, 9);
    text(QRect(300, 2400, 2600, 700), QString::fromUtf8("משפחת לוי מרחוב הרצל 12"), AlignRight);
    DrawItem& line = items.emplace_back();
    line.type = DrawItem::Line;
    line.rect = QRect(300, 3300, 5400, 0);
    line.lineThickness = 30;
    DrawItem& box = items.emplace_back();
    box.type = DrawItem::Box;
    box.rect = QRect(300, 3500, 5400, 1300);
    box.back = QColor(0xDD, 0xE6, 0xF0);
    text(QRect(600, 3800, 3000, 400), "On a background", AlignLeft, 12).back = QColor(0xFF, 0xF0, 0xC0);
    DrawItem& picture = items.emplace_back();
    picture.type = DrawItem::Picture;
    picture.rect = QRect(4300, 3700, 900, 900);
    picture.image = QImage(4, 4, QImage::Format_RGB32);
    picture.image.fill(QColor(0xC0, 0x30, 0x30));
    // Right-to-left texts on one line, and numbers too wide for their boxes.
    text(QRect(3100, 2400, 2600, 300), QString::fromUtf8("שלום 5786"), AlignRight);
    text(QRect(3100, 2750, 2600, 300), QString::fromUtf8("כהן משה"), AlignLeft);
    text(QRect(4300, 300, 900, 300), "0521234567", AlignRight);
    text(QRect(300, 5000, 1500, 600), "Centred and wrapped words", AlignCenter);
    text(QRect(2100, 5000, 800, 300), "-12,345.67", AlignRight);
    text(QRect(3200, 5000, 2400, 600), "Right and wrapped words", AlignRight);
    return report;
}

QImage painted(const LaidOutReport& report, int page)
{
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    paintPage(p, report, page, QRectF(0, 0, 400, 400));
    return image;
}

// Two images are alike when the mean grey of every 4 by 4 block of one is within 40 of 255 of the
// same block of the other, or of that block moved by one pixel: text hinted or placed a pixel
// apart passes, a missing, misplaced or resized word does not.
testing::AssertionResult alike(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size())
        return testing::AssertionFailure() << "sizes differ";
    const QImage a = actual.convertToFormat(QImage::Format_Grayscale8);
    const QImage b = expected.convertToFormat(QImage::Format_Grayscale8);
    auto blockMean = [](const QImage& image, int x, int y) {
        int sum = 0;
        for (int dy = 0; dy < 4; ++dy)
            for (int dx = 0; dx < 4; ++dx)
                sum += image.constScanLine(qBound(0, y + dy, image.height() - 1))[qBound(0, x + dx, image.width() - 1)];
        return sum / 16;
    };
    for (int y = 0; y + 4 <= a.height(); y += 4)
        for (int x = 0; x + 4 <= a.width(); x += 4) {
            const int mean = blockMean(a, x, y);
            int best = 255;
            for (int sy = -1; sy <= 1; ++sy)
                for (int sx = -1; sx <= 1; ++sx)
                    best = qMin(best, std::abs(mean - blockMean(b, x + sx, y + sy)));
            if (best > 40)
                return testing::AssertionFailure() << "the block at " << x << "," << y << " differs by " << best;
        }
    return testing::AssertionSuccess();
}

} // namespace

// A page paints as its stored reference image shows it, and a later page that shows the same
// items (painted from what the first one measured) paints exactly the same.
TEST(ReportEngine, PaintedPageMatchesItsReferenceImage)
{
    testsupport::ensureGuiApp();
    LaidOutReport report = referencePage();
    report.pages.push_back(report.pages[0]);
    const QImage first = painted(report, 0);
    EXPECT_EQ(painted(report, 1), first);
    const QString reference = QStringLiteral(TAMREL_SOURCE_DIR "/tests/platform/report/reference/painted-page.png");
    // TAMREL_WRITE_REFERENCE=1 stores a new reference after a deliberate change of painting.
    if (qEnvironmentVariableIntValue("TAMREL_WRITE_REFERENCE") == 1) {
        ASSERT_TRUE(first.save(reference));
    }
    const QImage expected(reference);
    ASSERT_FALSE(expected.isNull()) << reference.toStdString();
    EXPECT_TRUE(alike(first, expected));
    // The check itself tells a missing word.
    LaidOutReport without = referencePage();
    without.pages[0].items[1].text.clear();
    EXPECT_FALSE(alike(painted(without, 0), expected));
}

// Texts are painted together with the other texts of their font and colour, yet what a page
// lists after a text still lies above it: a filled box, a picture and a line of another colour
// cover the text under them.
TEST(ReportEngine, WhatFollowsATextIsPaintedAboveIt)
{
    testsupport::ensureGuiApp();
    LaidOutReport report;
    report.pageWidth = 6000;
    report.pageHeight = 6000;
    report.pages.resize(1);
    auto& items = report.pages[0].items;
    for (int row = 0; row < 3; ++row) {
        DrawItem& text = items.emplace_back();
        text.type = DrawItem::Text;
        text.rect = QRect(300, 300 + row * 1000, 3000, 600);
        text.text = row == 1 ? QString::fromUtf8("שלום עליכם") : QStringLiteral("MMMM");
        text.rtl = row == 1;
        text.font.size = 24;
    }
    DrawItem& box = items.emplace_back();
    box.type = DrawItem::Box;
    box.rect = QRect(200, 200, 3200, 800);
    box.back = QColor(0x30, 0xC0, 0x30);
    box.color = box.back;
    DrawItem& picture = items.emplace_back();
    picture.type = DrawItem::Picture;
    picture.rect = QRect(200, 1200, 3200, 800);
    picture.image = QImage(4, 4, QImage::Format_RGB32);
    picture.image.fill(QColor(0xC0, 0x30, 0x30));
    DrawItem& line = items.emplace_back();
    line.type = DrawItem::Line;
    line.rect = QRect(200, 2500, 3200, 0);
    line.color = QColor(0x30, 0x30, 0xC0);
    line.lineThickness = 400;
    const QImage image = painted(report, 0);
    auto colours = [&image](const QRect& r) {
        QSet<QRgb> seen;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                seen.insert(image.pixel(x, y));
        return seen;
    };
    // Pixels of a 6,000-twip page painted on 400 pixels: 15 twips a pixel.
    EXPECT_EQ(colours(QRect(20, 20, 200, 40)), QSet<QRgb> { qRgb(0x30, 0xC0, 0x30) });
    EXPECT_EQ(colours(QRect(20, 87, 200, 40)), QSet<QRgb> { qRgb(0xC0, 0x30, 0x30) });
    EXPECT_EQ(colours(QRect(20, 155, 200, 20)), QSet<QRgb> { qRgb(0x30, 0x30, 0xC0) });
}

namespace {

// A page of 6,000 twips square, painted on 400 pixels, with one text of 24 points.
QImage paintedText(const QString& text, const QRect& box, int align, bool startWhenLong = false)
{
    LaidOutReport report;
    report.pageWidth = 6000;
    report.pageHeight = 6000;
    report.pages.resize(1);
    DrawItem& item = report.pages[0].items.emplace_back();
    item.type = DrawItem::Text;
    item.rect = box;
    item.text = text;
    item.font.size = 24;
    item.align = align;
    item.startWhenLong = startWhenLong;
    return painted(report, 0);
}

} // namespace

// In a report that reads right to left a Latin text sits on the right of its box, and one too long
// for its box shows its beginning, as an e-mail address reads from its start.
TEST(ReportEngine, ALongLatinTextOfARightToLeftReportShowsItsStart)
{
    testsupport::ensureGuiApp();
    const auto page = [](const char* text, int align, bool startWhenLong) {
        return paintedText(QString::fromLatin1(text), QRect(1500, 300, 3000, 600), align, startWhenLong);
    };
    const char* longText = "abcdefghijklmnopqrstuvwxyz.abcdefghijklmnopqrstuvwxyz";
    EXPECT_EQ(page(longText, AlignRight, true), page(longText, AlignLeft, false));
    EXPECT_NE(page(longText, AlignRight, true), page(longText, AlignRight, false));
    EXPECT_EQ(page("ab", AlignRight, true), page("ab", AlignRight, false)) << "a short text keeps to the right";
    EXPECT_NE(page("ab", AlignRight, true), page("ab", AlignLeft, false));
}

// A number too wide for its box is drawn whole on one line in a smaller size, inside the box: broken
// at its comma or cut at the box it would read as another amount. Filling its box, it looks the
// same whatever its alignment (up to a pixel), where a cut number shows its start on the left and
// its end on the right.
TEST(ReportEngine, ANumberTooWideForItsBoxShrinksOntoOneLine)
{
    testsupport::ensureGuiApp();
    const auto page = [](int align) {
        // Pixels 100 to 220 across, 20 to 80 down.
        return paintedText(QStringLiteral("1,234,567.89"), QRect(1500, 300, 1800, 900), align);
    };
    const QImage image = page(AlignRight);
    EXPECT_TRUE(alike(page(AlignLeft), image));
    EXPECT_TRUE(alike(page(AlignCenter), image));
    int left = image.width(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    EXPECT_GE(left, 99);
    EXPECT_LE(right, 221);
    EXPECT_LT(bottom, 45) << "one line";
}

// The rules of a table's rows, drawn row by row, paint as the long lines they make up, and a rule
// of another pen stays apart.
TEST(ReportEngine, RowRulesPaintAsTheirColumnsLines)
{
    testsupport::ensureGuiApp();
    auto page = [](bool byRow) {
        LaidOutReport report;
        report.pageWidth = 6000;
        report.pageHeight = 6000;
        report.pages.resize(1);
        auto& items = report.pages[0].items;
        auto line = [&items](const QRect& r, int thickness, QColor color) {
            DrawItem& i = items.emplace_back();
            i.type = DrawItem::Line;
            i.rect = r;
            i.lineThickness = thickness;
            i.color = color;
        };
        if (byRow) {
            for (int row = 0; row < 10; ++row)
                for (int x : { 300, 1500, 4000 })
                    line(QRect(x, 300 + row * 400, 0, 400), 30, Qt::black);
            for (int row = 0; row < 10; ++row)
                line(QRect(300, 700 + row * 400, 3700, 0), 15, Qt::black);
        } else {
            for (int x : { 300, 1500, 4000 })
                line(QRect(x, 300, 0, 4000), 30, Qt::black);
            for (int row = 0; row < 10; ++row)
                line(QRect(300, 700 + row * 400, 3700, 0), 15, Qt::black);
        }
        line(QRect(1500, 4300, 0, 1000), 90, Qt::red);
        return painted(report, 0);
    };
    const QImage byRow = page(true);
    EXPECT_EQ(byRow, page(false));
    EXPECT_EQ(byRow.pixel(100, 310), qRgb(255, 0, 0));
}

namespace {

// The first strip of a laid-out report painted at print resolution, one pixel a twip, as a printer
// or PDF file paints it: the texts that the layout measured as it laid them out, or, without what
// it measured, as the painter lays them out itself.
QImage printedStrip(LaidOutReport report, bool asMeasured)
{
    if (!asMeasured)
        for (DrawItem& item : report.pages[0].items)
            item.shape.reset();
    report.pageWidth = 4000;
    report.pageHeight = 2400;
    QImage image(report.pageWidth, report.pageHeight, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(kPrintResolution / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter p(&image);
    paintPage(p, report, 0, printTarget(report, image));
    return image;
}

} // namespace

// A field's text is laid out once, by the layout, and printed as it was measured: the same pixels as
// the painter's own layout of the text, for texts that wrap, are set smaller for a long word, read
// right to left, are broken inside a long word, end in spaces, show their start, are cut below
// their box's first lines, or are numbers set smaller to fit their box.
TEST(ReportEngine, ATextIsPrintedAsTheLayoutMeasuredIt)
{
    testsupport::ensureGuiApp();
    ReportFixtureDb db;
    db.exec("CREATE TABLE T (Name TEXT, Mail TEXT, Note TEXT, Amount TEXT)");
    const QStringList columns { "Name", "Mail", "Note", "Amount" };
    db.insert("T", columns,
        { QString("Levinson-Goldberg Avraham Yitzchakovitz"), QString("john.doe.very.long@example-long-domain.com"),
            QString("Sara bat Yaakov, 12 Long Street, Jerusalem"), QString("1,234,567.89") });
    db.insert("T", columns,
        { QString::fromUtf8("כהן אברהם יצחק בן שלמה הלוי"), QString("a@b.co"), QString::fromUtf8("שלום עליכם   "),
            QString("12.50") });
    db.insert("T", columns, { QString::fromUtf8("Sara בת Yaakov"), QString(), QString("ab  "), QString("(30.00)") });
    // An address far too wide to be set smaller, broken inside where it reaches the box's edge.
    db.insert("T", columns,
        { QString("Dan"), QString("avraham.yitzchak.levinsohn@examplelongdomain.com"), QString("x"), QString("1") });
    // Hebrew set smaller to fit: a long word in a box that grows, words held on one line.
    db.insert("T", columns,
        { QString::fromUtf8("הסתדרותהעובד"), QString::fromUtf8("דוד"), QString::fromUtf8("שלום"),
            QString::fromUtf8("שלום רב") });
    // Values met before, in other boxes and in the same one.
    db.insert("T", columns,
        { QString("Sara bat Yaakov, 12 Long Street, Jerusalem"), QString("1,234,567.89"),
            QString("Levinson-Goldberg Avraham Yitzchakovitz"), QString("12.50") });
    ReportDesign d("measured");
    d.addTable("T").setLocation(db.database());
    d.addFormula("bIsRtl").Text = "True";
    d.topMargin = 0;
    d.leftMargin = 0;
    auto& s = d.addArea(AreaKind::Details, "D").addSection("detailsSection", 300);
    const auto field = [&s](const char* name, const char* text, int left, int width, bool grows, int align) {
        ReportObject& o = s.add(ObjectKind::Field, name);
        o.text = text;
        o.Left = left;
        o.Top = 20;
        o.Width = width;
        o.Height = 260;
        o.canGrow = grows;
        o.HorAlignment = align;
        o.Font.size = 8;
        return &o;
    };
    field("name", "{T.Name}", 0, 1000, true, AlignDefault);
    field("mail", "{T.Mail}", 1350, 900, true, AlignCenter);
    field("note", "{T.Note}", 2300, 900, false, AlignDefault)->Height = 400; // two lines, shown as one
    field("amount", "{T.Amount}", 3250, 500, false, AlignRight);
    LaidOutReport out;
    QString error;
    ASSERT_TRUE(layoutReport(d, &out, &error)) << error.toStdString();
    int shaped = 0;
    for (const DrawItem& item : out.pages[0].items)
        shaped += item.shape != nullptr;
    EXPECT_EQ(shaped, 23) << "every field text but the empty one";
    // A value is fitted to each box it is shown in: the amount, far too wide for its own box,
    // keeps its size there (painting sets a number smaller itself), and is set smaller to fit the
    // wider box of a text that may grow.
    for (const DrawItem& item : out.pages[0].items) {
        if (item.text == "1,234,567.89") {
            EXPECT_EQ(item.font.size < 8, item.object == "mail") << item.object.toStdString();
        }
        if (item.text == QString::fromUtf8("שלום רב") || item.text == QString::fromUtf8("הסתדרותהעובד")) {
            EXPECT_TRUE(item.rtl);
            EXPECT_LT(item.font.size, 8) << item.object.toStdString();
        }
    }
    EXPECT_EQ(printedStrip(out, true), printedStrip(out, false));
}

// Telephone numbers and amounts too wide for their box are set smaller, each to the size it takes
// when it is the only value of its report, and printed with the same glyphs in the same places and
// lines: also where many of one pattern of digits follow one another in the box, in two widths of
// box, in a box that grows and in one that holds one line; and in a box wide enough for them all,
// at the box's size.
TEST(ReportEngine, NumbersOfOnePatternAreFittedAsEachAlone)
{
    testsupport::ensureGuiApp();
    ReportFixtureDb db;
    const QStringList values { "050-1030767", "052-9876543", "054-1111111", "050-1030767", "09-4317133", "03-8888888",
        "02-1234567", "093029071", "123456789", "12,345.67", "98,765.43", "(1,234.50)", "(9,876.05)", "Room 12-34",
        "12-34 Room", "1-800-2020" };
    int tables = 0;
    // The items of the field laid out for the values, one row each, in a box of the width given.
    const auto layOut = [&](const QStringList& rows, int width, bool grows) {
        const QString table = QStringLiteral("T%1").arg(++tables);
        db.exec(QStringLiteral("CREATE TABLE %1 (N INTEGER, V TEXT)").arg(table));
        for (int i = 0; i < rows.size(); ++i)
            db.insert(table, { "N", "V" }, { i, rows.at(i) });
        ReportDesign d("numbers");
        d.addTable(table).setLocation(db.database());
        d.topMargin = 0;
        d.leftMargin = 0;
        auto& s = d.addArea(AreaKind::Details, "D").addSection("detailsSection", 300);
        ReportObject& o = s.add(ObjectKind::Field, "value");
        o.text = QStringLiteral("{%1.V}").arg(table);
        o.Top = 20;
        o.Width = width;
        o.Height = 260;
        o.canGrow = grows;
        o.Font.size = 8;
        LaidOutReport out;
        QString error;
        EXPECT_TRUE(layoutReport(d, &out, &error)) << error.toStdString();
        std::vector<DrawItem> items;
        for (const LaidOutPage& page : out.pages)
            for (const DrawItem& item : page.items)
                if (item.object == "value")
                    items.push_back(item);
        return items;
    };
    for (const int width : { 780, 840, 2400 }) {
        for (const bool grows : { false, true }) {
            SCOPED_TRACE(QStringLiteral("width %1, grows %2").arg(width).arg(grows).toStdString());
            const std::vector<DrawItem> together = layOut(values, width, grows);
            ASSERT_EQ(together.size(), size_t(values.size()));
            int smaller = 0;
            for (int i = 0; i < values.size(); ++i) {
                SCOPED_TRACE(values.at(i).toStdString());
                const std::vector<DrawItem> alone = layOut({ values.at(i) }, width, grows);
                ASSERT_EQ(alone.size(), 1u);
                const DrawItem& item = together[size_t(i)];
                EXPECT_EQ(item.text, values.at(i));
                EXPECT_EQ(item.font.size, alone[0].font.size);
                smaller += item.font.size < 8;
                ASSERT_TRUE(item.shape && alone[0].shape);
                EXPECT_EQ(item.shape->glyphs, alone[0].shape->glyphs);
                EXPECT_EQ(item.shape->positions, alone[0].shape->positions);
                EXPECT_EQ(item.shape->height, alone[0].shape->height);
                EXPECT_EQ(item.shape->fitsOneLine, alone[0].shape->fitsOneLine);
                ASSERT_EQ(item.shape->lines.size(), alone[0].shape->lines.size());
                for (size_t l = 0; l < item.shape->lines.size(); ++l) {
                    const TextShape::Line& line = item.shape->lines[l];
                    const TextShape::Line& lineAlone = alone[0].shape->lines[l];
                    EXPECT_EQ(line.ink, lineAlone.ink);
                    EXPECT_EQ(line.width, lineAlone.width);
                    EXPECT_EQ(line.bottom, lineAlone.bottom);
                    EXPECT_EQ(line.runs, lineAlone.runs);
                }
            }
            if (width < 2400)
                EXPECT_GE(smaller, 10) << "the numbers were set smaller";
            else
                EXPECT_EQ(smaller, 0) << "the numbers fit the box";
        }
    }
}

// A text that reads the page's number is evaluated on the page it is printed on, also when its row
// was evaluated and measured before the page that it starts was begun.
TEST(ReportEngine, ARowMovedToANewPageShowsThatPagesNumber)
{
    testsupport::ensureGuiApp();
    ReportFixtureDb db;
    fillLedger(db);
    // Rows of 6,000 twips: two to a page.
    auto d = ledgerDesign(db.database(), 6000);
    Section& details = *d->area(AreaKind::Details)->sections().front();
    ReportObject& page = details.add(ObjectKind::Field, "onPage");
    page.text = "\"on \" & CStr(PageNumber)";
    page.Width = 2000;
    page.Height = 250;
    LaidOutReport out;
    QString error;
    ASSERT_TRUE(layoutReport(*d, &out, &error)) << error.toStdString();
    ASSERT_GE(out.pages.size(), 2u);
    for (size_t p = 0; p < out.pages.size(); ++p)
        for (const QString& text : texts(out.pages[p], "on "))
            EXPECT_EQ(text, QStringLiteral("on %1").arg(p + 1));
}
