#include "fixture.h"
#include "tests/support/application.h"

#include "platform/report/widgets/reportviewercontrol.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>

#include <gtest/gtest.h>

using namespace rpt;

namespace {
QApplication& app() { return *testsupport::ensureApp(); }

std::unique_ptr<ReportDesign> numbersDesign(std::shared_ptr<db::Database> location)
{
    auto d = std::make_unique<ReportDesign>("numbers");
    d->addTable("N").setLocation(location);
    auto& s = d->addArea(AreaKind::Details, "D").addSection("detailsSection", 3000);
    auto& o = s.add(ObjectKind::Field, "n");
    o.text = "\"row \" & CStr({N.V})";
    o.Width = 3000;
    o.Height = 300;
    return d;
}

void fill(ReportFixtureDb& db, int rows)
{
    db.exec("CREATE TABLE N (V INTEGER)");
    for (int i = 1; i <= rows; ++i)
        db.insert("N", { "V" }, { i });
}
} // namespace

TEST(ReportViewerControl, PagesZoomAndSearch)
{
    app();
    ReportFixtureDb db;
    fill(db, 12); // five rows a page
    auto design = numbersDesign(db.database());
    ReportViewerControl control;
    control.setReportSource(design.get());
    ASSERT_TRUE(control.viewReport()) << control.lastError().toStdString();
    EXPECT_EQ(control.pageCount(), 3);
    EXPECT_EQ(control.currentPage(), 1);
    control.showNextPage();
    EXPECT_EQ(control.currentPage(), 2);
    control.showLastPage();
    control.showNextPage();
    EXPECT_EQ(control.currentPage(), 3);
    control.showFirstPage();
    control.showPreviousPage();
    EXPECT_EQ(control.currentPage(), 1);
    control.setZoom(420);
    EXPECT_EQ(control.zoom(), 420);

    // "row 1" is on page 1, "row 10" on page 2, "row 11" and "row 12" on page 3.
    for (int expectedPage : { 1, 2, 3, 3 }) {
        EXPECT_TRUE(control.searchForText("row 1"));
        EXPECT_EQ(control.currentPage(), expectedPage);
        EXPECT_FALSE(control.marked().isEmpty());
    }
    EXPECT_FALSE(control.searchForText("row 1"));
    EXPECT_FALSE(control.searchForText("absent"));
}

TEST(ReportViewerControl, PrintIsReportedOnlyWhenItHappened)
{
    app();
    ReportFixtureDb db;
    fill(db, 7);
    auto design = numbersDesign(db.database());
    ReportViewerControl control;
    control.setReportSource(design.get());
    ASSERT_TRUE(control.viewReport());
    const QString pdf = db.path() + ".print.pdf";
    auto old = setPrintDialogHandler([](QPrinter&, QWidget*) { return false; });
    EXPECT_EQ(control.printReport(), PrintResult::Cancelled);
    setPrintDialogHandler([&pdf](QPrinter& p, QWidget*) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        return true;
    });
    EXPECT_EQ(control.printReport(), PrintResult::Printed);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    setPrintDialogHandler([](QPrinter& p, QWidget*) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName("/nonexistent-folder/out.pdf");
        return true;
    });
    EXPECT_EQ(control.printReport(), PrintResult::Failed);
    setPrintDialogHandler(old);
}
