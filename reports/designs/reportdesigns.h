#pragma once

#include "platform/report/reportdesign.h"

#include <QStringList>

enum class ReportType : int;

#include <functional>
#include <memory>

// The eleven report designs built into the program. Each call makes a fresh design object for one
// run; its tables have no location until the report pipeline points them at a database.
namespace reportdesigns {

std::unique_ptr<rpt::ReportDesign> dsrGenericReport();
std::unique_ptr<rpt::ReportDesign> dsrMemberCardsReport();
std::unique_ptr<rpt::ReportDesign> dsrMemberDetailsSheet();
std::unique_ptr<rpt::ReportDesign> dsrStickersReport();
std::unique_ptr<rpt::ReportDesign> dsrPersonalAccountancyReport();
std::unique_ptr<rpt::ReportDesign> dsrAccountingSummaryReport();
std::unique_ptr<rpt::ReportDesign> dsrYearlyParashiot();
std::unique_ptr<rpt::ReportDesign> dsrGreetingsReport();
std::unique_ptr<rpt::ReportDesign> dsrReceiptsReport();
std::unique_ptr<rpt::ReportDesign> dsrReceiptsReportA4();
std::unique_ptr<rpt::ReportDesign> dsrReceiptsReportLarge();

// Every design's name, and a new design by name (null for an unknown name).
QStringList designNames();
std::unique_ptr<rpt::ReportDesign> createDesign(const QString& name);
// The design that prints a report type 0-14 (the receipt types choose by receipt size).
QString designNameForReportType(ReportType reportType);

// The designs load the organisation's logo through this routine (report, picture name suffix: "", "1"
// or "2"), once a design: when the logo's section is first laid out. Without one the designs' own
// pictures stay.
using LogoLoader = std::function<void(rpt::ReportDesign& report, const QString& suffix)>;
void setLogoLoader(LogoLoader loader);

} // namespace reportdesigns
