#include "startupwindows.h"

#include "calendar/vemora.h"
#include "config/clsappconf.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/texts.h"
#include "platform/help/htmlhelp.h"
#include "platform/win/registry.h"
#include "ui/controlhelpers.h"
#include "ui/frmsplash.h"

#include <QPointer>

namespace uiStartup {

QString hebrewDateText(const QDate& civilDate)
{
    try {
        Vemora calendar(g_bInIsrael);
        calendar.SetCivilDate(civilDate.day(), civilDate.month(), civilDate.year());
        return mdlGUI::FormatHebrewDate(
            calendar.HebrewDay(), calendar.HebrewMonth(), calendar.HebrewYear(), false, false);
    } catch (const std::exception& e) {
        mdlPublic::WriteLog(QStringLiteral("frmMain: no Hebrew date: ") + QString::fromUtf8(e.what()));
        return QString();
    }
}

MainWindowServices defaultServices()
{
    MainWindowServices services;
    services.hebrewToday = [] { return hebrewDateText(QDate::currentDate()); };
    services.readPosition = [](const QString& key) {
        return platform::win::RegQueryValue(platform::win::RegistryScope::CurrentUser,
            QStringLiteral("Software/VB and VBA Program Settings/TamrelMDIProject/Settings"), key);
    };
    services.openHelp = [](const QString& helpPath) {
        platform::help::HtmlHelp(nullptr, helpPath, platform::help::HH_DISPLAY_TOPIC, QString());
    };
    services.aboutInfo = [] {
        AboutInfo info;
        const QStringList version = QStringLiteral(TAMREL_VERSION).split(QLatin1Char('.'));
        info.versionMajor = version.value(0);
        info.versionMinor = version.value(1);
        info.supportEmail = g_sSupportEmail;
        info.contactText = mdlGUI::MakerContactText();
        info.contactLabel = mdlGUI::MakerNameText();
        return info;
    };
    services.saveColumnChoice = [](int viewType) {
        if (g_oAppConf)
            g_oAppConf->SaveTblColumnsSel(viewType);
    };
    services.cleanupOnExit = [] { mdlMain::CleanupOnExit(); };
    return services;
}

void wireWindowSteps(mdlMain::StartupSteps& steps, std::function<void(MainWindowServices&)> extend)
{
    static QPointer<frmSplash> splash;
    steps.showSplash = [] {
        splash = new frmSplash();
        splash->show();
        splash->Refresh();
    };
    steps.unloadSplash = [] { delete splash.data(); };
    steps.showMainWindow = [extend] {
        MainWindowServices services = defaultServices();
        if (extend)
            extend(services);
        auto* main = new frmMain(std::move(services));
        main->setAttribute(Qt::WA_DeleteOnClose);
        g_frmMainForm = main;
        main->hide();
        main->Form_Load();
        main->setWindowState(Qt::WindowNoState);
        main->show();
    };
}

} // namespace uiStartup
