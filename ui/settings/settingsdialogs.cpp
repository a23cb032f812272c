#include "settingsdialogs.h"

#include "confstores.h"
#include "frmappsettings.h"
#include "frmsettingsynaguge.h"

#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"

namespace settingsdialogs {

bool ShowAppSettings(clsAppConf& conf, QWidget* owner)
{
    if (!gdbMain)
        return false;
    ConfAppSettingsStore store(conf, *gdbMain, g_oIniFile, &mdlDB::TryOpenDatabase);
    frmAppSettings dialog(store, owner);
    dialog.exec();
    return dialog.m_bIsChanged;
}

void ShowSynagogueDetails(clsAppConf& conf, QWidget* owner)
{
    if (!gdbMain)
        return;
    ConfSynagogueStore store(conf, *gdbMain, g_sProgramFolder + QStringLiteral("/pic"));
    frmSettingSynaguge dialog(store, owner);
    dialog.exec();
}

} // namespace settingsdialogs
