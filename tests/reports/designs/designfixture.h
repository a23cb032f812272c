#pragma once

#include "../../platform/report/fixture.h"

#include "platform/report/reportdesign.h"
#include "platform/report/reportengine.h"

#include <QStringList>

// Creates, in db, every table of the design with the columns its texts name (dates as REAL
// serial days, numbers REAL, Yes/No BIT, the rest TEXT) and points the design's tables at it.
void createTablesFor(rpt::ReportDesign& design, ReportFixtureDb& db);
// The column type the fixture gives a column name.
QString fixtureColumnType(const QString& column);
// Every printed text of a laid-out report, page after page.
QStringList printedTexts(const rpt::LaidOutReport& report);
QStringList printedTexts(const rpt::LaidOutPage& page);
