#pragma once

class QWidget;

namespace settingsdialogs {
// The settings command: a fresh settings dialog on the program's configuration, main database and
// INI file, shown modally; true when OK wrote the settings, so that the open list window reloads.
bool ShowAppSettings(QWidget* owner);
// The synagogue details command: a fresh synagogue details dialog, shown modally.
void ShowSynagogueDetails(QWidget* owner);
} // namespace settingsdialogs
