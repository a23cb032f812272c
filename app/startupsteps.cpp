#include "startupsteps.h"

#include "calendar/vemora.h"
#include "config/clsappconf.h"
#include "core/db/databasefiles.h"
#include "core/db/mdldb.h"
#include "core/errortext.h"
#include "core/fileerror.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "core/msgbox.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "members/programservices.h"
#include "platform/com/registry.h"
#include "platform/com/runtime.h"
#include "platform/report/widgets/reportviewercontrol.h"
#include "reports/designs/reportdesigns.h"
#include "reports/view/frmreportview.h"
#include "reports/view/logoloader.h"
#include "reports/wizard/frmwizard.h"
#include "ui/busydatabasewait.h"
#include "ui/controlhelpers.h"
#include "ui/settings/settingsdialogs.h"
#include "ui/startupwindows.h"

#include "listwindows.h"

#include <QDir>

namespace {
// What failed, in the UI language.
constexpr int kSettingsNotKept = 4202;

// The check of both database files, read beside the program's thread.
class DatabaseFilesCheck : public mdlMain::DatabaseCheck
{
public:
    bool readingEnded() const override { return m_check.readingEnded(); }
    void conclude() override
    {
        QString failure;
        if (!m_check.conclude(&failure))
            throw VbError(-1, failure);
    }

private:
    mdlDB::DatabaseFilesCheck m_check;
};
} // namespace

// Each layer that brings a start-up step adds its include and its assignment here, and its library to
// app/CMakeLists.txt. A step that is not assigned behaves as that step failing.

void wireStartupSteps(mdlMain::StartupSteps& steps)
{
    steps.registerComponents = [] {
        // A registry file that cannot be read (a folder, a pipe or a device in its place, or a file
        // far too large) is told by its own name: nothing could be registered in it.
        using platform::win::OpenResult;
        if (const OpenResult state = com::registry::fileState();
            state != OpenResult::Opened && state != OpenResult::Missing) {
            const FileError refused = FileError::ofRead(
                QString::fromStdString(com::registry::path()), state, platform::win::FileKind::Settings);
            mdlGUI::ShowFailure(
                mdlGUI::UserText::composed(mdlDB::fileReadNotice(refused) + u' ' + mdlParashot::GetResString(4136)),
                QStringLiteral("Register components: registry file"), mdlGUI::vbCritical);
            return false;
        }
        // A registration that fails is told with its cause: a registry file that could not be written
        // names the file and why (a full disk, a folder that takes no new file).
        const QString bin = g_sProgramFolder + QStringLiteral("/bin");
        const com::HRESULT hr = ensureCalendarRegistered(bin);
        if (com::succeeded(hr))
            return true;
        const mdlGUI::UserText notRegistered = mdlGUI::UserText::composed(
            mdlGUI::FillPath(mdlParashot::GetResString(3956), bin + u'/' + QString::fromLatin1(kCalendarLibraryFile), 1)
            + u' ' + mdlParashot::GetResString(4136));
        const QString place = QStringLiteral("Register components");
        if (const int error = com::errnoOf(hr))
            mdlGUI::ShowFailure(notRegistered, FileError::ofWrite(QString::fromStdString(com::registry::path()), error),
                place, mdlGUI::vbCritical);
        else
            mdlGUI::ShowFailure(notRegistered, std::runtime_error(com::errorText(hr)), place, mdlGUI::vbCritical);
        return false;
    };
    steps.componentRegistryFile = [] { return QString::fromStdString(com::registry::path()); };
    steps.openDatabases = [] { return openDatabasesWaitingWhileBusy(); };
    steps.closeMainDatabase = [] { mdlDB::CloseMainDatabase(); };
    steps.checkDatabases
        = []() -> std::unique_ptr<mdlMain::DatabaseCheck> { return std::make_unique<DatabaseFilesCheck>(); };
    steps.settle = [] {
        if (g_oAppConf) {
            try {
                g_oAppConf->StoreNewInstallationYears();
            } catch (const std::exception& e) {
                mdlGUI::ShowFailure(
                    kSettingsNotKept, e, QStringLiteral("settle: new installation years"), mdlGUI::vbExclamation);
            }
        }
        if (gdbMain) {
            mdlDB::RunStartupDataFixes(*gdbMain);
            membersview::settleProgramPictureCopies(*gdbMain);
        }
    };
    steps.initParashOfYear = [] { mdlParashot::InitParashOfYear(); };
    steps.initAppConf = [] {
        appconf::InitAppConf(g_oIniFile, gdbMain);
        // A setting outside its range is told once, naming it, its range and the default used.
        mdlGUI::ShowFailures(appconf::programConf().takeSettingNotices(), mdlGUI::vbExclamation);
        // The logo is placed while a page is laid out: one that cannot be placed is told, and the
        // page goes on without it.
        reportdesigns::setLogoLoader(reportview::tellingLogoLoader(
            [] { return appconf::programConf().m_oSynagogueSettings.value(QStringLiteral("LogoPath")); }));
    };
    uistartup::wireWindowSteps(steps, [](MainWindowServices& services) {
        registerListWindows();
        services.showSettings = [] {
            return settingsdialogs::ShowAppSettings(
                appconf::programConf(), mdlDB::mainDatabase(), g_oIniFile, g_frmMainForm);
        };
        services.showSynagogueDetails = [] {
            settingsdialogs::ShowSynagogueDetails(appconf::programConf(), mdlDB::mainDatabase(), g_frmMainForm);
        };
        services.takeSettingsFailure = [] { return g_oIniFile.takeFailure(); };
        services.saveColumnChoice = [](ViewType view) {
            mdlGUI::KeepColumnChoice(
                appconf::programConf(), viewNumber(view), QStringLiteral("frmMain: column choice not kept"));
        };
        services.skinName = [] { return appconf::programConf().g_sUsedCJStyle; };
        frmReportView::setPositionReader(services.readPosition);
        // Where no printer is installed, every print asks for its PDF file in the user's language.
        rpt::setPdfFileDialog(mdlGUI::AskPdfFileName);
        services.showReportWizard = [] {
            frmWizard wizard(appconf::programConf(), gdbMain, gdbReports, g_frmMainForm);
            wizard.exec();
            if (g_frmMainForm)
                g_frmMainForm->activateWindow();
        };
    });
}
