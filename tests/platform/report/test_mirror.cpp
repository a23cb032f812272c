/*
 * Checks the report mirroring helpers on small designs built in memory: one test flips objects
 * from left to right, the other changes their fonts. Both fill sections through a shared helper,
 * make one call on the whole design, then compare the changed objects with expected values.
 */
#include "platform/report/reportdesign.h"
#include "platform/report/reportmirror.h"

#include <gtest/gtest.h>

using namespace rpt;

namespace {
ReportObject& place(Section& s, ObjectKind kind, const QString& name, int left, int width)
{
    ReportObject& o = s.add(kind, name);
    o.Left = left;
    o.Width = width;
    o.Height = 200;
    // The font test counts its size change from this 10.
    o.Font.size = 10;
    return o;
}
} // namespace

TEST(ReportMirror, FlipRepControlsMirrorsByKindAndSection)
{
    ReportDesign d;
    Area& header = d.addArea(AreaKind::PageHeader, "PH");
    Section& page = header.addSection("PageHeaderSect", 500);
    Section& group = header.addSection("detailsSection", 500);
    Section& otherCase = header.addSection("DetailsSection", 500);
    // A mirrored left is the section's width minus left minus width, so "a" gives 10000 - 1000 -
    // 2000 = 7000. Objects whose right edge is already at the full width, such as 9000 + 1000,
    // stay put, as do the subreport and the names flipperPoint and pctBasad1.
    struct Row
    {
        Section* section;
        ObjectKind kind;
        QString name;
        int left, width;
        int expectedLeft, expectedWidth;
    } cases[] = {
        { &page, ObjectKind::Field, "a", 1000, 2000, 7000, 2000 },
        { &page, ObjectKind::Field, "endsAtWidth", 9000, 1000, 9000, 1000 },
        { &page, ObjectKind::Box, "box", 500, 1000, 8500, 1000 },
        { &page, ObjectKind::Box, "wideBox", 500, 9500, 500, 9500 },
        { &page, ObjectKind::Line, "line", 0, 4000, 6000, 4000 },
        { &page, ObjectKind::Text, "flipperPoint", 100, 100, 100, 100 },
        { &page, ObjectKind::Text, "FlipperPoint", 100, 100, 9800, 100 },
        { &page, ObjectKind::Box, "pctBasad1", 100, 100, 100, 100 },
        { &page, ObjectKind::Subreport, "sub", 100, 100, 100, 100 },
        { &page, ObjectKind::Picture, "LogoPict", 100, 900, 9000, 900 },
        { &group, ObjectKind::Field, "g", 1000, 2000, 3000, 2000 }, // group width 6000
        { &otherCase, ObjectKind::Field, "c", 1000, 2000, 7000, 2000 },
    };
    for (Row& c : cases)
        place(*c.section, c.kind, c.name, c.left, c.width);
    // 6000 applies to detailsSection alone; the match is case-sensitive, so DetailsSection is
    // mirrored within 10000.
    mdlGUI::FlipRepControls(d, 10000, 6000);
    for (const Row& c : cases) {
        const ReportObject* o = nullptr;
        for (const auto& obj : c.section->objects())
            if (obj->name() == c.name)
                o = obj.get();
        // Stops before a null pointer is read below.
        ASSERT_TRUE(o);
        EXPECT_EQ(o->Left, c.expectedLeft) << c.name.toStdString();
        EXPECT_EQ(o->Width, c.expectedWidth) << c.name.toStdString();
    }
}

TEST(ReportMirror, FixReportFontsSetsFaceCharsetAndDelta)
{
    ReportDesign d;
    Section& s = d.addArea(AreaKind::Details, "D").addSection("detailsSection", 500);
    auto& field = place(s, ObjectKind::Field, "lblFieldData1", 0, 10);
    auto& keep = place(s, ObjectKind::Text, "noresizeTitle", 0, 10);
    auto& otherCase = place(s, ObjectKind::Text, "NoResizeTitle", 0, 10);
    auto& box = place(s, ObjectKind::Box, "box", 0, 10);
    // A face set beforehand shows that a box's font is left alone.
    box.Font.name = "Unchanged";
    mdlGUI::FixReportFonts(d, "David CLM", -2, 177);
    EXPECT_EQ(field.Font.name, "David CLM");
    EXPECT_EQ(field.Font.size, 8);
    EXPECT_EQ(field.Font.charset, 177);
    EXPECT_EQ(keep.Font.name, "David CLM");
    // The noresize name keeps its size but still takes the new face; NoResizeTitle differs in case
    // and shrinks to 10 - 2 = 8.
    EXPECT_EQ(keep.Font.size, 10);
    EXPECT_EQ(otherCase.Font.size, 8);
    EXPECT_EQ(box.Font.name, "Unchanged");
}
