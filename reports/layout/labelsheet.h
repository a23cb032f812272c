#pragma once

#include "config/labelsheetsettings.h"

#include <QString>

#include <array>

namespace rpt {
class ReportDesign;
}

namespace reportlayout {

// The label sheet as a label design lays it out, in twips: the paper and its margins, the page header
// above the first row of labels, one label (its section's height and its column's width), and the
// label's objects: where they stand inside it and the height of the smallest, one line.
struct LabelSheet
{
    int pageWidth = 0;
    int pageHeight = 0;
    int leftMargin = 0;
    int topMargin = 0;
    int bottomMargin = 0;
    int header = 0;
    int labelWidth = 0;
    int labelHeight = 0;
    int columns = 1;
    int contentLeft = 0;
    int contentRight = 0;
    int contentTop = 0;
    int lineHeight = 0;
};

// The sheet of a label design: its page header section "PageHeaderSect" and its label section
// "detailsSection", measured before the user's settings move them.
LabelSheet labelSheetOf(const rpt::ReportDesign& design);

// A numeric setting of the label sheet in section ReportCustomization of the settings file: the value
// the labels layout takes when the setting cannot be used, and the range of values that the sheet can
// hold, in twips.
struct LabelSheetSetting
{
    QString key;
    double fallback = 0;
    int minimum = 0;
    int maximum = 0;
};

// The settings by their index and key (config/labelsheetsettings.h).
using namespace labelsheet;

// The label-sheet settings, each with its fallback and its range on the sheet (see each row).
// StickRepWidth is not used by the layout and has no row.
std::array<LabelSheetSetting, kLabelSheetSettings> labelSheetSettings(const LabelSheet& sheet);

// The value the labels layout takes for a setting's stored text: the text as a number in single
// precision, or the setting's fallback when the text is blank, is no number or lies outside the
// setting's range. For the last two, notice receives the user's notice naming the setting, what it
// holds, its range and the value used; it is cleared otherwise.
double labelSheetValue(const LabelSheetSetting& setting, const QString& text, QString* notice = nullptr);

} // namespace reportlayout
