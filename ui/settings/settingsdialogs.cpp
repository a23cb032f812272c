#include "settingsdialogs.h"

#include "confstores.h"
#include "frmappsettings.h"
#include "frmsettingsynaguge.h"

#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"

namespace settingsdialogs {

bool ShowAppSettings(QWidget* owner)
{
    if (!g_oAppConf || !gdbMain)
        return false;
    ConfAppSettingsStore store(*g_oAppConf, *gdbMain, g_oIniFile, &mdlDB::TryOpenDatabase);
    frmAppSettings dialog(store, owner);
    dialog.exec();
    return dialog.m_bIsChanged;
}

void ShowSynagogueDetails(QWidget* owner)
{
    if (!g_oAppConf || !gdbMain)
        return;
    ConfSynagogueStore store(*g_oAppConf, *gdbMain, g_sProgramFolder + QStringLiteral("/pic"));
    frmSettingSynaguge dialog(store, owner);
    dialog.exec();
}

} // namespace settingsdialogs
