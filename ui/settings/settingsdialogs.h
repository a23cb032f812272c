#pragma once

class clsAppConf;
class QWidget;

namespace settingsdialogs {
// The settings command: a fresh settings dialog on the configuration, the program's main database and
// INI file, shown modally; true when OK wrote the settings, so that the open list window reloads.
bool ShowAppSettings(clsAppConf& conf, QWidget* owner);
// The synagogue details command: a fresh synagogue details dialog on the configuration, shown modally.
void ShowSynagogueDetails(clsAppConf& conf, QWidget* owner);
} // namespace settingsdialogs
