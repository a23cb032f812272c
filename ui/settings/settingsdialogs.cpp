/*
 * Each command builds a store over the caller's configuration and database and runs a modal dialog
 * on it. The store is declared before the dialog, so it is destroyed after it and outlives the
 * dialog's use of it.
 */
#include "settingsdialogs.h"

#include "confstores.h"
#include "frmappsettings.h"
#include "frmsettingsynaguge.h"

#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"

namespace settingsdialogs {

bool ShowAppSettings(clsAppConf& conf, db::Database& mainDatabase, IniFileWrapper& iniFile, QWidget* owner)
{
    ConfAppSettingsStore store(conf, mainDatabase, iniFile, &mdlDB::TryOpenDatabase);
    frmAppSettings dialog(store, owner);
    dialog.exec();
    return dialog.m_bIsChanged;
}

void ShowSynagogueDetails(clsAppConf& conf, db::Database& mainDatabase, QWidget* owner)
{
    ConfSynagogueStore store(conf, mainDatabase, g_sProgramFolder + QStringLiteral("/pic"));
    frmSettingSynaguge dialog(store, owner);
    dialog.exec();
}

} // namespace settingsdialogs
