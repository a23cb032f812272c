#include "programwindowsfixture.h"

#include "core/fileerror.h"
#include "tests/support/standin.h"
#include "tests/ui/screenshot.h"
#include "ui/commandids.h"
#include "ui/frmmain.h"
#include "ui/gridcontrol.h"
#include "ui/startupwindows.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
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
    const char* page;
    CommandID command; // opens the dialog from the members list; ID_VIEW_MEMBERS for the list itself
};

const HelpWindowRow kHelpWindows[] = {
    { "members list (F1)", "MembersMng.htm", ID_VIEW_MEMBERS },
    { "money card", "MemBalance.htm", ID_TB_ACCOUNTSTATUS },
    { "memorial days", "MemMemDays.htm", ID_TB_YAHRZEIT },
    { "member's honours", "MemAliotMng.htm", ID_TB_MNGALYANDKIB },
};

class HelpWindowsTest : public ProgramWindowsTest
{
protected:
    void SetUp() override
    {
        ProgramWindowsTest::SetUp();
        // The members listed as regular men, whom the list shows.
        gdbMain->Execute(QStringLiteral("Update Members Set MembershipTypeID=0, Gender=-1"));
        m_helpFile = g_sHelpFile;
        g_sHelpFile = m_dir.filePath(QStringLiteral("bin/HEB.chm"));
    }
    void TearDown() override
    {
        g_sHelpFile = m_helpFile;
        ProgramWindowsTest::TearDown();
    }

    // Asks for help where the row's user asks for it: F1 in the members list, or the Help button of the
    // dialog that the members list opens for the member in focus (then closed).
    static void askForHelp(frmMain& main, const HelpWindowRow& row, const QString& picture)
    {
        main.ExecuteCommand(ID_VIEW_MEMBERS);
        auto* members = main.activeListWindow()->widget()->findChild<GridControl*>();
        ASSERT_NE(members, nullptr);
        ASSERT_GT(members->rowCount(), 0);
        members->setFocusedRow(0);
        if (row.command == ID_VIEW_MEMBERS) {
            QTableView* view = members->view();
            view->setFocus();
            QTest::keyClick(view, Qt::Key_F1);
            return;
        }
        bool clicked = false;
        QTimer::singleShot(0, [&clicked, picture] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text() == mdlParashot::GetResString(1994) && button->isVisible()) {
                    button->click();
                    clicked = true;
                    break;
                }
            if (!picture.isEmpty())
                screenshot(*dialog, picture);
            static_cast<QDialog*>(dialog)->reject();
        });
        main.ExecuteCommand(row.command);
        EXPECT_TRUE(clicked) << "the dialog with its Help button did not open";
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
    frmMain main(uistartup::defaultServices());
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
                pages.push_back(std::make_unique<testsupport::StandIn>(*state, html + QLatin1String(row.page)));
                ASSERT_TRUE(pages.back()->made());
            }
        } else {
            QDir(g_sHelpFile).removeRecursively();
        }
        for (const HelpWindowRow& row : kHelpWindows) {
            SCOPED_TRACE(std::string(row.name) + ", " + (state ? pages.front()->what() : "no help folder"));
            const QString page = html + QLatin1String(row.page);
            QString expected = mdlGUI::UserText(3958).pathArg(1, g_sHelpFile).text();
            if (state)
                expected = mdlGUI::UserText(4251).text() + QStringLiteral("\r\n")
                    + (*state == testsupport::StandIn::OverSize
                            ? mdlGUI::UserText(4131).pathArg(1, page).arg(2, QStringLiteral("8")).text()
                            : mdlGUI::UserText(4130).pathArg(1, page).text());
            m_prompts.clear();
            QElapsedTimer clock;
            clock.start();
            const QString picture = row.command == ID_TB_ACCOUNTSTATUS && state == testsupport::StandIn::Pipe
                ? QStringLiteral("help-refused-moneycard")
                : QString();
            askForHelp(main, row, picture);
            EXPECT_LT(clock.elapsed(), 5000);
            ASSERT_EQ(m_prompts.size(), 1) << m_prompts.join(u'|').toStdString();
            // What could not be shown and why, naming the file; the system's own words may follow.
            EXPECT_TRUE(m_prompts[0].startsWith(expected)) << m_prompts[0].toStdString();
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
