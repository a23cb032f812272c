#pragma once

#include <QString>

#include <vector>

class clsReportParams;

namespace rpt {
class Area;
class ReportDesign;
class ReportObject;
class Section;
struct DatabaseField;
} // namespace rpt

// Finding things in a report design by name, the logo, and the copy marks of a receipt.
namespace mdlReportFunctionality {

// What FindReportObjectByName found: exactly one member is set, or none.
struct ReportItem
{
    rpt::ReportObject* object = nullptr;
    rpt::Section* section = nullptr;
    rpt::Area* area = nullptr;
    explicit operator bool() const { return object || section || area; }
};

// Walks areas, their sections and each section's objects in order. A section whose name equals
// the given one (upper-cased, not trimmed) is returned, or its area, when either flag is set;
// otherwise objects match the name trimmed and upper-cased. First match wins. A failure throws a
// VbError whose text starts "mdlReportFunctionality :: FindReportObjectByName: ".
ReportItem FindReportObjectByName(rpt::ReportDesign* report, const QString& name, bool sectionWanted, bool areaWanted);
// The "{table.field}" field of the first table of that name; null when either is missing.
const rpt::DatabaseField* opFindReportField(
    rpt::ReportDesign* report, const QString& tableName, const QString& fieldName);
bool ReportFormulaExists(const QString& formulaName, const rpt::ReportDesign* report);
// Loads the organisation's logo (the file of the setting "LogoPath") into the picture "LogoPict" +
// suffix, keeping the place and size the design gives it; nothing changes when there is no such
// file. A file that is no regular file or is larger than a picture may be is not read: it throws
// FileError naming it, once (later reports go on without it) until it can be read again. Any other
// failure throws a VbError whose text starts "mdlReportFunctionality :: UpdateLogoPath: ".
void UpdateLogoPath(rpt::ReportDesign& report, const QString& suffix, const QString& logoPath);

// The copy marks among a receipt request's chosen columns (types 16 and 17, catalog columns 0
// and 1): for each, its number n among the chosen columns and the caption it shows on each half of
// the receipt (lblFieldTtl n on the original, lblCopyTtl n on the copy); a mark shows no value.
struct ReceiptMark
{
    int n = 0;
    QString originalTitle;
    QString copyTitle;
};
std::vector<ReceiptMark> receiptMarks(const clsReportParams& request);

} // namespace mdlReportFunctionality
