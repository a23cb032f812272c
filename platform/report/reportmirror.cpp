/*
 * Mirrors the objects of a report design from left to right, in place, and sets the font of its
 * texts and fields. The flip walks areas, sections and objects and passes all but the anchors to
 * the routine that moves one object. Flipping again is no exact undo: an object that began at Left
 * 0 then ends at the width and stays there.
 */
#include "reportmirror.h"

#include "reportdesign.h"

#include <QStringList>

namespace mdlGUI {

namespace {
bool isAnchor(const QString& name)
{
    static const QStringList anchors { QStringLiteral("flipperPoint"), QStringLiteral("titlesPoint"),
        QStringLiteral("portraitPoint"), QStringLiteral("landscapePoint"), QStringLiteral("groupFlipperPoint"),
        QStringLiteral("pctBasad"), QStringLiteral("pctBasad1") };
    return anchors.contains(name); // exact and case-sensitive: only the design's own markers
}
} // namespace

void PrepareRepControl(rpt::ReportObject& object, int w)
{
    using rpt::ObjectKind;
    switch (object.kind()) {
    // These kinds keep their place and size, whatever the width.
    case ObjectKind::Subreport:
    case ObjectKind::CrossTab:
    case ObjectKind::BlobField:
        return;
    case ObjectKind::Box:
    case ObjectKind::Line: {
        // Both edges are read before Left is overwritten, as the new Width is worked out from
        // them.
        const int l = object.Left;
        const int r = object.right();
        if (r >= w)
            return;
        // Both edges move; the width is kept by construction.
        object.Left = w - r;
        object.Width = r - l;
        return;
    }
    default:
        if (object.Left + object.Width >= w)
            return;
        // The gap on the left becomes the gap on the right: with w 10000, Left 1000 and Width
        // 2000, Left becomes 7000.
        object.Left = w - object.Left - object.Width;
        return;
    }
}

void FlipRepControls(rpt::ReportDesign& report, int scaleWidth, int groupScaleWidth)
{
    for (const auto& area : report.areas()) {
        // Details in several columns are read from the right: the first label at the top right.
        if (area->columnCount > 1)
            area->columnsFromRight = !area->columnsFromRight;
        for (const auto& section : area->sections()) {
            const bool group
                = section->name() == QLatin1String("detailsSection") || section->name() == QLatin1String("groupHeader");
            for (const auto& object : section->objects()) {
                if (isAnchor(object->name()))
                    continue;
                PrepareRepControl(*object, group ? groupScaleWidth : scaleWidth);
            }
        }
    }
}

void FixReportFonts(rpt::ReportDesign& report, const QString& fontName, int sizeDelta, int charset)
{
    for (rpt::ReportObject* object : report.allObjects()) {
        if (object->kind() != rpt::ObjectKind::Field && object->kind() != rpt::ObjectKind::Text)
            continue;
        object->Font.name = fontName;
        // The change adds to the present size, so repeated calls add up; 8 points with a delta of
        // -10 stops at 1.
        if (object->name().left(8) != QLatin1String("noresize"))
            object->Font.size = qMax(1.0, object->Font.size + sizeDelta);
        object->Font.charset = charset;
    }
}

} // namespace mdlGUI
