#include "programwindowsfixture.h"

#include "core/fileerror.h"
#include "platform/help/htmlhelp.h"
#include "reports/wizard/frmwizard.h"
#include "tests/support/standin.h"
#include "tests/ui/screenshot.h"
#include "ui/commandids.h"
#include "ui/frmmain.h"
#include "ui/gridcontrol.h"
#include "ui/startupwindows.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {
using enum CommandID;

// A window a user asks for help from, and its page.
struct HelpWindowRow
{
    const char* name;
    const char* page; // inside the help folder
    // Opens the dialog from the list of view; the list's own view command for F1 in the list itself, a command
    // of the main window's menus for the command alone.
    CommandID command;
    CommandID view = ID_VIEW_MEMBERS;
    int reportType = -1; // the report chosen in the report wizard before its Help button
    bool f1 = false; // F1 to the dialog's focused control instead of its Help button (a dialog without one)
};

const HelpWindowRow kHelpWindows[] = {
    { "members list (F1)", "HTML/MembersMng.htm", ID_VIEW_MEMBERS },
    { "money card", "HTML/MemBalance.htm", ID_TB_ACCOUNTSTATUS },
    { "memorial days", "HTML/MemMemDays.htm", ID_TB_YAHRZEIT },
    { "member's honours", "HTML/MemAliotMng.htm", ID_TB_MNGALYANDKIB },
    { "funds and transfers", "HTML/MoveBankToBank.htm", ID_ACCOUNTANCY_BANKSMANAGEMENT, ID_VIEW_ACCOUNTANCY },
    { "report wizard, members report", "HTML/ReportMembers.htm", ID_TOOLS_REPORTWIZARD, ID_VIEW_MEMBERS, 0 },
    // The seats report has no page of its own: the page of the reports in general.
    { "report wizard, seats report", "HTML/Reporting.htm", ID_TOOLS_REPORTWIZARD, ID_VIEW_MEMBERS, 14 },
    { "seats list (F1)", "HTML/SeatsAddEdit.htm", ID_VIEW_SEATS, ID_VIEW_SEATS },
    { "honours list (F1)", "HTML/AlyiotMng.htm", ID_VIEW_ALYIAHISTORY, ID_VIEW_ALYIAHISTORY },
    { "ledger (F1)", "HTML/Accounting.htm", ID_VIEW_ACCOUNTANCY, ID_VIEW_ACCOUNTANCY },
    { "money record editor (F1)", "HTML/Accounting.htm", ID_ACCOUNTANCY_UPDATEDUTY, ID_VIEW_ACCOUNTANCY, -1, true },
};

class HelpWindowsTest : public ProgramWindowsTest
{
protected:
    void SetUp() override
    {
        ProgramWindowsTest::SetUp();
        // Rows in every list, the members listed as regular men, whom the list shows.
        addTwoRowsToEveryList();
        m_helpFile = g_sHelpFile;
        g_sHelpFile = m_dir.filePath(QStringLiteral("bin/HEB.chm"));
    }
    void TearDown() override
    {
        g_sHelpFile = m_helpFile;
        ProgramWindowsTest::TearDown();
    }

    // Asks for help where the row's user asks for it: F1 in the members list, a command of the main
    // window's Help menu, or the Help button of the dialog that the row's list opens for the row in focus
    // (then closed). Gives the message boxes the help showed, leaving out the one that asks whether to
    // close the report wizard.
    QStringList askForHelp(frmMain& main, const HelpWindowRow& row, const QString& picture)
    {
        m_prompts.clear();
        if (row.command == ID_HELP_HELP) {
            main.ExecuteCommand(row.command);
            return m_prompts;
        }
        main.ExecuteCommand(row.view);
        auto* list = main.activeListWindow()->widget()->findChild<GridControl*>();
        if (!list || list->rowCount() == 0) {
            ADD_FAILURE() << "the list shows no row";
            return {};
        }
        list->setFocusedRow(0);
        if (row.command == row.view) {
            QTableView* view = list->view();
            view->setFocus();
            QTest::keyClick(view, Qt::Key_F1);
            return m_prompts;
        }
        bool clicked = false;
        QStringList shown;
        QTimer::singleShot(0, [this, &clicked, &shown, &row, picture] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            if (auto* reports = dialog->findChild<QListWidget*>(QStringLiteral("lstReportTypes")))
                reports->setCurrentRow(row.reportType);
            if (row.f1) {
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus && focus->window() == dialog ? focus : dialog, Qt::Key_F1);
                clicked = true;
            }
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (!row.f1 && button->text() == mdlParashot::GetResString(1994) && button->isVisible()) {
                    button->click();
                    clicked = true;
                    break;
                }
            shown = m_prompts;
            if (!picture.isEmpty())
                screenshot(*dialog, picture);
            m_answers.push_back(mdlGUI::vbYes); // the report wizard asks whether to close
            static_cast<QDialog*>(dialog)->reject();
        });
        main.ExecuteCommand(row.command);
        m_answers.clear();
        EXPECT_TRUE(clicked) << "the dialog with its Help button did not open";
        return shown;
    }

    // The main window's services as the program wires them, with the report wizard; closing the window
    // keeps the process's texts for the next test.
    static MainWindowServices services()
    {
        MainWindowServices services = uistartup::defaultServices();
        services.cleanupOnExit = {};
        services.showReportWizard = [] {
            frmWizard wizard(*g_oAppConf, gdbMain, gdbReports, g_frmMainForm);
            wizard.exec();
        };
        return services;
    }

    QString m_helpFile;
};

} // namespace

// Help that cannot be shown is told in Hebrew naming its file, once, in every window a user asks it
// from: F1 in the members list, and the Help buttons of the member's money card, memorial days and
// honours, each opened from the members list. The help folder is missing, or the page is a pipe (whose
// writer comes only after many seconds), a link to /dev/zero or a file far larger than a help page; the
// answer comes at once.
TEST_F(HelpWindowsTest, HelpThatCannotBeShownIsToldNamingItsFile)
{
    frmMain main(services());
    g_frmMainForm = &main;
    main.resize(1100, 700);
    main.Form_Load();
    main.show();
    const QString html = g_sHelpFile + QStringLiteral("/HTML/");
    // std::nullopt: no help folder at all.
    std::vector<std::optional<testsupport::StandIn::Kind>> states { std::nullopt };
    for (const auto kind : testsupport::StandIn::kKinds)
        states.push_back(kind);
    for (const auto& state : states) {
        std::vector<std::unique_ptr<testsupport::StandIn>> pages;
        if (state) {
            ASSERT_TRUE(QDir().mkpath(html));
            for (const HelpWindowRow& row : kHelpWindows) {
                pages.push_back(std::make_unique<testsupport::StandIn>(*state, g_sHelpFile + u'/' + row.page));
                ASSERT_TRUE(pages.back()->made());
            }
        } else {
            QDir(g_sHelpFile).removeRecursively();
        }
        for (const HelpWindowRow& row : kHelpWindows) {
            SCOPED_TRACE(std::string(row.name) + ", " + (state ? pages.front()->what() : "no help folder"));
            const QString page = g_sHelpFile + u'/' + QLatin1String(row.page);
            QString expected = mdlGUI::UserText(3958).pathArg(1, g_sHelpFile).text();
            if (state)
                expected = mdlGUI::UserText(4251).text() + QStringLiteral("\r\n")
                    + (*state == testsupport::StandIn::OverSize
                            ? mdlGUI::UserText(4131).pathArg(1, page).arg(2, QStringLiteral("8")).text()
                            : mdlGUI::UserText(4130).pathArg(1, page).text());
            QElapsedTimer clock;
            clock.start();
            const QString picture = row.command == ID_TB_ACCOUNTSTATUS && state == testsupport::StandIn::Pipe
                ? QStringLiteral("help-refused-moneycard")
                : QString();
            const QStringList prompts = askForHelp(main, row, picture);
            EXPECT_LT(clock.elapsed(), 5000);
            ASSERT_EQ(prompts.size(), 1) << prompts.join(u'|').toStdString();
            // What could not be shown and why, naming the file; the system's own words may follow.
            EXPECT_TRUE(prompts[0].startsWith(expected)) << prompts[0].toStdString();
        }
    }
    if (!qEnvironmentVariable("TAMREL_SCREENSHOTS").isEmpty()) {
        const QString page = html + QStringLiteral("MembersMng.htm");
        const testsupport::StandIn pipe(testsupport::StandIn::Pipe, page);
        screenshotMessage(
            mdlGUI::UserText(4251).text() + QStringLiteral("\r\n") + mdlGUI::UserText(4130).pathArg(1, page).text(),
            mdlGUI::MsgBoxRtlFlags(mdlGUI::vbExclamation), mdlParashot::GetResString(11),
            QStringLiteral("help-refused"));
        screenshotMessage(mdlGUI::UserText(3958).pathArg(1, g_sHelpFile).text(),
            mdlGUI::MsgBoxRtlFlags(mdlGUI::vbExclamation), mdlParashot::GetResString(11),
            QStringLiteral("help-not-installed"));
    }
    main.close();
    g_frmMainForm = nullptr;
}

// In the help that the build installs, every window a user asks for help from shows its own page at
// the anchor its topic names, with no message: F1 in the members list, the Help buttons of the money
// card, the memorial days, the member's honours, the funds and transfers dialog and the report wizard
// (for a report with a page of its own, and for the seats report, which has none), and the Help menu's
// contents.
TEST_F(HelpWindowsTest, EveryWindowShowsItsPageOfTheInstalledHelp)
{
    g_sHelpFile = QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.chm");
    QList<QUrl> shown;
    platform::help::setHelpViewer({ [&shown](const QUrl& page) {
                                       shown.append(page);
                                       return true;
                                   },
        {} });
    frmMain main(services());
    g_frmMainForm = &main;
    main.resize(1100, 700);
    main.Form_Load();
    main.show();
    std::vector<HelpWindowRow> rows(std::begin(kHelpWindows), std::end(kHelpWindows));
    rows.push_back({ "the Help menu's contents", "index.htm", ID_HELP_HELP });
    for (const HelpWindowRow& row : rows) {
        SCOPED_TRACE(row.name);
        shown.clear();
        const QStringList prompts = askForHelp(main, row, QString());
        EXPECT_TRUE(prompts.isEmpty()) << prompts.join(u'|').toStdString();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].toLocalFile().toStdString(), (g_sHelpFile + u'/' + QLatin1String(row.page)).toStdString());
        EXPECT_EQ(shown[0].fragment().toStdString(), row.command == ID_HELP_HELP ? "" : "DocHeading");
    }
    main.close();
    g_frmMainForm = nullptr;
    platform::help::setHelpViewer({});
}
