// The window that runs a report from the report command: a spreadsheet of the chosen type, and a
// prepared design for the viewer.
#include "enginefixture.h"

#include "platform/report/reportdesign.h"
#include "platform/sheet/xlsxreader.h"
#include "reports/engine/frmreportrunner.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

namespace {

// Runs the report window as a user would: a type is chosen in its controls, runReport() does the
// work, and the result is caught through the window's openFile and showReport hooks. The fixture
// sees to a QApplication and a filled synagogue database first, and the tests compare the result
// with the working tables.
class ReportRunner : public EngineTest
{
protected:
    static void SetUpTestSuite()
    {
        // QApplication keeps referring to argc and argv for as long as it lives, so they are
        // static. It must exist before the first widget and there can be only one, hence the
        // check.
        static int argc = 1;
        static char name[] = "test_reports_engine_window";
        static char* argv[] = { name, nullptr };
        if (!QApplication::instance())
            new QApplication(argc, argv);
        EngineTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        EngineTest::SetUp();
        qputenv("HOME", m_dir.path().toUtf8());
        buildSynagogue();
    }
};

TEST_F(ReportRunner, FestivalsOfTheChosenYearGoToASpreadsheetThatIsOpened)
{
    frmReportRunner runner;
    QString opened;
    // Catches the path, so no outside program is started.
    runner.openFile = [&](const QString& path) { opened = path; };
    runner.cboReportType()->setCurrentIndex(rtMoadim);
    runner.txtHebrewYear()->setValue(5785);
    runner.chkOpenAsExcel()->setChecked(true);
    runner.show();
    if (!qEnvironmentVariableIsEmpty("TAMREL_SCREENSHOTS"))
        runner.grab().save(qEnvironmentVariable("TAMREL_SCREENSHOTS") + "/report-runner.png");
    ASSERT_TRUE(runner.runReport()) << m_messages.join("\n").toStdString();
    EXPECT_EQ(opened, runner.lastSpreadsheet());
    QString error;
    const QJsonObject book = readXlsx(opened, &error);
    ASSERT_FALSE(book.isEmpty()) << error.toStdString();
    EXPECT_EQ(book["rows"].toArray().size() - 1, count("MoadimReport", "AliyaYear = 5785"));
    // Guards the comparison above, which would also hold for an empty table.
    EXPECT_GT(count("MoadimReport"), 10);
}

TEST_F(ReportRunner, AMemberListIsPreparedForTheViewer)
{
    frmReportRunner runner;
    // Stays -1 if the viewer hook is never called.
    int shownType = -1;
    QString location;
    runner.showReport = [&](rpt::ReportDesign& design, int type) {
        shownType = type;
        location = design.tables().empty() ? QString() : design.tables().front()->location();
    };
    runner.cboReportType()->setCurrentIndex(rtMembers);
    ASSERT_TRUE(runner.runReport()) << m_messages.join("\n").toStdString();
    EXPECT_EQ(shownType, rtMembers);
    EXPECT_EQ(location, gdbReports->path());
    EXPECT_EQ(count("MembersReport"), 6);
}

} // namespace
