#include "startupwindows.h"

#include "calendar/vemora.h"
#include "config/clsappconf.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/inifilewrapper.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "platform/win/registry.h"
#include "ui/controlhelpers.h"
#include "ui/frmsplash.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace uistartup {

QString hebrewDateText(const QDate& civilDate)
{
    try {
        Vemora calendar(g_bInIsrael);
        calendar.SetCivilDate(civilDate.day(), civilDate.month(), civilDate.year());
        return mdlGUI::FormatHebrewDate(
            calendar.HebrewDay(), calendar.HebrewMonth(), calendar.HebrewYear(), false, false);
    } catch (const std::exception& e) {
        mdlPublic::WriteLog(QStringLiteral("frmMain: no Hebrew date: ") + errorDescription(e));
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
    // Help that cannot be shown is told, naming the file.
    services.openHelp = [](const QString& helpPath) { mdlGUI::ShowHelp(helpPath); };
    services.aboutInfo = [] {
        AboutInfo info;
        // The installation's version, as its settings state it.
        info.versionMajor = g_sVersionMajor;
        info.versionMinor = g_sVersionMinor;
        info.supportEmail = g_sSupportEmail;
        info.contactText = mdlGUI::MakerContactText();
        info.contactLabel = mdlGUI::MakerNameText();
        return info;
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
    steps.showMainWindow = [extend, settle = &steps.settle] {
        MainWindowServices services = defaultServices();
        if (extend)
            extend(services);
        auto* main = new frmMain(std::move(services));
        main->setAttribute(Qt::WA_DeleteOnClose);
        g_frmMainForm = main;
        main->hide();
        main->Form_Load();
        main->setWindowState(Qt::WindowNoState);
        // The first screen is drawn before the database files are checked; no command can start a
        // write until the check has ended.
        main->setEnabled(false);
        main->show();
        QPointer<frmMain> window(main);
        main->runAfterFirstPaint([window, settle] {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            QString failure;
            const bool sound = mdlMain::CheckDatabasesBeforeWriting(&failure);
            QApplication::restoreOverrideCursor();
            if (!sound) {
                // The message stands alone, and the program ends with nothing written.
                if (window)
                    window->hide();
                mdlMain::TellConnectionFailure(failure);
                if (window)
                    window->close();
                QCoreApplication::exit(1);
                return;
            }
            if (window)
                window->setEnabled(true);
            if (*settle)
                (*settle)();
        });
    };
}

} // namespace uistartup
