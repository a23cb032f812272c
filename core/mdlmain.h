#pragma once

#include <QString>

#include <functional>

class IniFileWrapper;
namespace platform::win {
class InstanceGuard;
}

// Start-up, the single-instance guard and shut-down of the main program.
namespace mdlMain {

// The start-up and shut-down steps that belong to later layers. The program's main fills them from
// the libraries it is built with; a step left empty behaves as that step failing (no database opener:
// "Error connecting to DB"; no portion tables, configuration or main window: start-up fails with an
// error), except the splash window, which is then simply not shown. A step reports an error by
// throwing (VbError or any std::exception).
enum class DatabasesOpened {
    Yes,
    No, // shown as "Error connecting to DB"
    UserQuit, // the user chose to quit while waiting for a busy database: start-up ends quietly
};
struct StartupSteps
{
    // Opens the main and the reports database; No on failure, or throws the failure whose text
    // (naming the file and the reason) is shown after "Error connecting to DB".
    std::function<DatabasesOpened()> openDatabases;
    std::function<void()> closeMainDatabase;
    // Registers the program's own components (the calendar library of bin/) where the component
    // registry lacks them; throws when they cannot be registered. False after it told the user why
    // the program cannot go on (a registry file that cannot be read): start-up then ends quietly.
    // Left empty: nothing to register.
    std::function<bool()> registerComponents;
    // The component registry's file, which the log never writes into; left empty: none.
    std::function<QString()> componentRegistryFile;
    std::function<void()> showSplash; // shows the splash window modeless and paints it at once
    std::function<void()> unloadSplash;
    std::function<void()> initParashOfYear; // the portion tables of the fourteen year types
    std::function<void()> initAppConf; // creates the configuration object when none exists; initialises it once
    // Creates, loads and shows the main window; its commands wait for CheckDatabasesBeforeWriting,
    // which it runs once the window has been drawn.
    std::function<void()> showMainWindow;
    // Checks the open database files before anything is written to them and then lets the writes
    // go; throws the failure (naming the damaged file and the backup tool) when a file is damaged.
    std::function<void()> checkDatabases;
    // The start-up's writes (the data fixes, the new installation's rows, the settling of picture
    // copies): run once the database files have passed checkDatabases.
    std::function<void()> settle;
};
StartupSteps& startupSteps();

enum class StartResult {
    Running, // the main window is shown: run the event loop
    Ended, // start-up ended quietly (no INI file, another copy, no database)
    Failed, // start-up failed with an error, already shown
};

// Reads the installation's texts of section "Installation" (the synagogue's identity texts, the
// provider's name, links and numbers) into their process-wide values; a missing key reads "".
void LoadInstallationTexts(IniFileWrapper& iniFile);
// The entry procedure: binds the INI file and the log, runs InitTamrel and shows the main window.
// g_sProgramFolder must be set before.
StartResult Main();
// The check of the database files that start-up runs once the main window has been drawn, before
// anything is written to them: true when they are sound, and the writes may go (settle is the next
// step). False when a file is damaged (or the step is not wired), with in *failure the text naming
// the file and the backup tool: the program is then to tell it (TellConnectionFailure) and end
// without writing.
bool CheckDatabasesBeforeWriting(QString* failure);
// The start-up's message for databases that cannot be opened or are damaged, after "Error
// connecting to DB"; reason names the file.
void TellConnectionFailure(const QString& reason);
// The start-up initialisation; true when the main window may be created. Throws VbError(-1, reason)
// after logging "Init tamrel failed, reason: ..." when a step fails with an error.
bool InitTamrel();
// True when another copy of the program is running; asks it to bring its main window to the front.
bool IsAnotherInstanceRunning();
void ReleaseInstanceMutex();
// Appends the program's bin folder to the process variable PATH.
void AddBinFolderToPath();
// The shut-down clean-up: saved grid layouts (not in a copy that was refused as a second copy), the
// language library, the main database, the help windows.
void CleanupOnExit();

// The single-instance guard of the process (nullptr before CreateInstanceMutex).
platform::win::InstanceGuard* instanceGuard();
// Forgets every start-up state of the process (guard, language library, refusal); for tests.
void resetForTests();

} // namespace mdlMain

namespace mdlGUI {
// Creates (or opens) the single-instance lock "______haTAMREL___MUTEX". Errors are ignored.
void CreateInstanceMutex();
} // namespace mdlGUI

namespace mdlDB {
// The keys of the grid layouts that the program keeps for one run in conf/ReportControlSettings, each
// in the file <key>.txt: the only files the program writes there, and the only ones it deletes.
const QStringList& layoutKeys();
// conf/ReportControlSettings of the program's folder when it is the program's own folder: judged by
// where it leads, a link at its name (to a folder of the user's) is not; empty then, and when there is
// no program folder. The folder need not exist yet.
QString ownLayoutFolder();
// Deletes the program's layout files (layoutKeys) in its own layout folder, whatever stands at their
// names, a pipe, a device node or a link (the link itself, never what it leads to) included, and
// nothing else; a layout folder that is not the program's own is left as it is. A missing folder or
// file is no error.
void DeleteReportControlSettings();
} // namespace mdlDB
