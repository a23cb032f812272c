#include "reports/layout/labelsheet.h"

#include "core/texts.h"
#include "core/vbconv.h"
#include "core/vberror.h"
#include "platform/report/reportdesign.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace reportlayout {

namespace {

constexpr int kRefusedSetting = 4164;

// A stored text as the layout reads a number: single precision, as the design's twips are kept.
std::optional<double> storedNumber(const QString& text)
{
    if (!vb::IsNumeric(text))
        return std::nullopt;
    try {
        return double(float(vb::CDbl(text)));
    } catch (const VbError&) {
        return std::nullopt;
    }
}

} // namespace

LabelSheet labelSheetOf(const rpt::ReportDesign& design)
{
    LabelSheet sheet;
    sheet.pageWidth = design.pageWidth();
    sheet.pageHeight = design.pageHeight();
    sheet.leftMargin = design.leftMargin;
    sheet.topMargin = design.topMargin;
    sheet.bottomMargin = design.bottomMargin;
    if (const rpt::Section* header = design.section(QStringLiteral("PageHeaderSect")))
        sheet.header = header->Height;
    const rpt::Section* label = design.section(QStringLiteral("detailsSection"));
    if (!label)
        return sheet;
    sheet.labelHeight = label->Height;
    const rpt::Area* area = label->area();
    sheet.columns = area ? std::max(1, area->columnCount) : 1;
    sheet.labelWidth = sheet.columns > 1 ? area->columnWidth : sheet.pageWidth - design.leftMargin - design.rightMargin;
    bool first = true;
    for (const auto& object : label->objects()) {
        if (object->Height <= 0)
            continue;
        sheet.contentLeft = first ? object->Left : std::min(sheet.contentLeft, object->Left);
        sheet.contentRight = first ? object->right() : std::max(sheet.contentRight, object->right());
        sheet.contentTop = first ? object->Top : std::min(sheet.contentTop, object->Top);
        sheet.lineHeight = first ? object->Height : std::min(sheet.lineHeight, object->Height);
        first = false;
    }
    return sheet;
}

std::array<LabelSheetSetting, kLabelSheetSettings> labelSheetSettings(const LabelSheet& s)
{
    // Where the first row of labels may start below the page header, and how far a row may reach.
    const int firstRow = s.topMargin + s.header;
    const int roomForRows = s.pageHeight - s.bottomMargin - firstRow;
    const int sheetRight = s.leftMargin + (s.columns - 1) * s.labelWidth + s.contentRight;
    std::array<LabelSheetSetting, kLabelSheetSettings> rows;
    // Added to the page header: the first row of labels starts on the paper and a whole row fits
    // below it.
    rows[kTopOffset] = { {}, 301, -firstRow, roomForRows - s.labelHeight };
    // Added to the left of every object of a label: every object of the sheet's labels stays on the
    // paper, in the outer columns too.
    rows[kLeftOffset] = { {}, 120, -(s.leftMargin + s.contentLeft), s.pageWidth - sheetRight };
    // Added to the label's height (0.05 leaves the label as designed): a label keeps room for one line
    // and the page holds one label.
    rows[kVerticalPitch] = { {}, 0.05, s.lineHeight - s.labelHeight, roomForRows - s.labelHeight };
    // Added to the top of every object of a label: the label's first line stays inside its label.
    rows[kInternalTopOffset] = { {}, 100, -s.contentTop, s.labelHeight - s.lineHeight - s.contentTop };
    for (int setting = 0; setting < kLabelSheetSettings; ++setting)
        rows[setting].key = labelSheetKey(setting);
    return rows;
}

double labelSheetValue(const LabelSheetSetting& setting, const QString& text, QString* notice)
{
    if (notice)
        notice->clear();
    if (text.trimmed().isEmpty())
        return setting.fallback;
    const std::optional<double> value = storedNumber(text);
    if (value && *value >= setting.minimum && *value <= setting.maximum)
        return *value;
    if (notice) {
        const QString values[] = { setting.key, text, QString::number(setting.minimum),
            QString::number(setting.maximum), QString::number(std::lround(setting.fallback)) };
        QString told = mdlParashot::GetResString(kRefusedSetting);
        // Without the language library the notice still names the setting, for the log.
        if (told.isEmpty())
            told = QStringLiteral("ReportCustomization %%%1 = %%%2 is outside %%%3 .. %%%4; %%%5 is used");
        // Each number and the setting's name keep their own reading order (a minus before its digits).
        for (int n = 1; n <= 5; ++n)
            told = n == 2 ? mdlGUI::FillStoredValue(told, values[n - 1], n)
                          : mdlGUI::FillSubject(told, values[n - 1], n);
        *notice = told;
    }
    return setting.fallback;
}

} // namespace reportlayout
