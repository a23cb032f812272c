#include "config/reportcatalog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>

// The catalog of a differential run (see
// tests/reports/wizard/test_differential.cpp): every report type's row and
// every trait of each of its columns, as text, into catalog.txt in the folder
// that TAMREL_DIFF_OUT names. Without it the test is skipped.
TEST(CatalogDifferential, WritesEveryRowAndColumn)
{
    const QString folder = qEnvironmentVariable("TAMREL_DIFF_OUT");
    if (folder.isEmpty())
        GTEST_SKIP() << "TAMREL_DIFF_OUT names no folder";
    QStringList l;
    const auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    for (ReportType type : kAllReportTypes) {
        if (type == ReportType::None)
            continue;
        const auto& row = reportcatalog::reportTypeRow(type);
        l << QStringLiteral("== type %1 title %2 design [%3] rows %4 choice %5 max "
                            "%6 key [%7] help [%8] skip %9")
                 .arg(reportTypeCode(type))
                 .arg(reportTitleText(type))
                 .arg(QString::fromLatin1(row.design))
                 .arg(int(row.rows))
                 .arg(b(row.columnChoice))
                 .arg(row.maxColumns)
                 .arg(QString::fromLatin1(row.columnsKey))
                 .arg(QString::fromLatin1(row.helpTopic))
                 .arg(b(row.skipsTitleSteps));
        l << QStringLiteral("   fixedPage %1 fixedSort %2 sheet %3 wizard %4 "
                            "filterDlg %5 optDlg %6 desc %7 deffilter %8 cand %9")
                 .arg(b(row.fixedPageOptions))
                 .arg(b(row.fixedSortOrder))
                 .arg(b(row.spreadsheet))
                 .arg(b(row.offeredByWizard))
                 .arg(int(row.filterDialog))
                 .arg(int(row.optionsDialog))
                 .arg(b(row.descendingSort))
                 .arg(int(row.defaultFilter))
                 .arg(int(row.candidates));
        l << "   key() " + reportcatalog::reportColumnsKey(type) + " hasChoice "
                + b(reportcatalog::hasColumnChoice(type)) + " help() " + reportcatalog::reportHelpTopic(type);
        for (bool women : { false, true }) {
            const reportTableConf& s = row.source;
            l << QStringLiteral("   source women=%1: [%2] [%3] [%4] [%5] [%6] "
                                "%7%8%9%10 [%11] [%12]")
                     .arg(b(women), QString(s.sSourceTable), QString(s.sReportTable), QString(s.sKeyField),
                         s.baseWhere(women), QString(s.sSelectClause), b(s.bAlwaysRebuild), b(s.bNoSelectionFormula),
                         b(s.bBuildReportTable), b(s.bFilterInSourceSql), QString(s.sJoinClause),
                         QString(s.sJoinSelectField));
        }
        // A column has no prefix, suffix, reserved mark or sort direction of its
        // own (every column sorts ascending): their places in the line hold what
        // every column held when it had them, so that runs of builds before and
        // after compare line by line.
        for (const auto& [index, c] : reportcatalog::reportColumns(type))
            l << QStringLiteral("   col %1: [%2] cap %3 tr %4 pre [%5] fmt %6 sort "
                                "%7 empty [%8] suffix [%9]")
                        .arg(index)
                        .arg(c.sFieldName)
                        .arg(c.lCaptionID)
                        .arg(b(c.bTranslated))
                        .arg(QString())
                        .arg(int(c.eFieldFormat))
                        .arg(b(c.bSortable))
                        .arg(c.sEmptyText)
                        .arg(QString())
                    + QStringLiteral(" sel %1 sum %2 [%3] disp %4 res %5 defsort %6 "
                                     "asc %7 half %8")
                          .arg(b(c.bSelectable))
                          .arg(int(c.eSummaryKind))
                          .arg(c.sSummaryExpr)
                          .arg(int(c.lDisplayMode))
                          .arg(b(false))
                          .arg(b(c.bDefaultSort))
                          .arg(b(true))
                          .arg(int(reportcatalog::receiptMarkHalf(type, index)));
    }
    // The folder may not be there yet when this test is the first of a run to write into it.
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/catalog.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(l.join('\n').toUtf8());
}
