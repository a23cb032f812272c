#pragma once

class clsAppConf;
class IniFileWrapper;
class QWidget;
namespace db {
class Database;
}

namespace settingsdialogs {
// The settings command: a fresh settings dialog on the configuration, the main database and the INI
// file, shown modally; true when OK wrote the settings, so that the open list window reloads.
bool ShowAppSettings(clsAppConf& conf, db::Database& mainDatabase, IniFileWrapper& iniFile, QWidget* owner);
// The synagogue details command: a fresh synagogue details dialog on the configuration and the main
// database, shown modally.
void ShowSynagogueDetails(clsAppConf& conf, db::Database& mainDatabase, QWidget* owner);
} // namespace settingsdialogs
