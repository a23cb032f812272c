#pragma once

#include <QString>

namespace rpt {
class ReportDesign;
class ReportObject;
} // namespace rpt

// Right-to-left mirroring and report fonts of a report design.
namespace mdlGUI {

// Mirrors every object of the design except the anchor objects: objects of the sections
// "detailsSection" and "groupHeader" against groupScaleWidth, all others against scaleWidth
// (twips). An object that reaches the width stays where it is.
void FlipRepControls(rpt::ReportDesign& report, int scaleWidth, int groupScaleWidth);

// Mirrors one object against w: lines and boxes by both edges, other kinds by left edge and width.
void PrepareRepControl(rpt::ReportObject& object, int w);

// Gives every field and text object the font name and character set, and grows its size by
// sizeDelta points unless its name begins with "noresize".
void FixReportFonts(rpt::ReportDesign& report, const QString& fontName, int sizeDelta, int charset);

} // namespace mdlGUI
