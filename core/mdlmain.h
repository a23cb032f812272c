#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "platform/win/ownfiles.h"

class IniFileWrapper;
namespace platform::win {
class InstanceGuard;
}

// Start-up, the single-instance guard and shut-down of the main program.
namespace mdlMain {

// A check of the open database files that reads them beside the program's thread, so that its
// windows go on turning while a large file is read: the start-up step checkDatabases starts it, and
// the program's thread asks whether its reading has ended and then concludes it.
class DatabaseCheck
{
public:
    virtual ~DatabaseCheck() = default; // a reading that has not ended is stopped and waited for
    virtual bool readingEnded() const = 0;
    // On the program's thread, once (it waits for a reading that has not ended): lets the writes go
    // when the files are sound; throws the failure (naming the damaged file and the backup tool)
    // when one is not.
    virtual void conclude() = 0;
};
// A check that reads nothing beside the program's thread: its conclusion runs work.
std::unique_ptr<DatabaseCheck> checkConcludedBy(std::function<void()> work);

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
    // Creates, loads and shows the main window; its commands wait for the check of the database
    // files (StartDatabaseCheck), which it starts once the window has been drawn and which reads the
    // files beside the window while it goes on turning.
    std::function<void()> showMainWindow;
    // Starts the check of the open database files, before anything is written to them (see
    // DatabaseCheck); throws when it cannot start.
    std::function<std::unique_ptr<DatabaseCheck>()> checkDatabases;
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
// The installation's own files (of g_sProgramFolder and g_sIniFilePath; dbPath the DbPath setting):
// the databases, the settings file, the settings stores, the component registry and its lock, the
// programs beside the folders (the program, the backup tool, the database maker), and the folders
// conf, db, pic and bin, which no file named for output (nor the log) may be.
platform::win::ProgramFiles programFiles(const QString& dbPath);
// The entry procedure: binds the INI file and the log, tells the one writer of whole files the
// program's own files (programFiles), runs InitTamrel and shows the main window.
// g_sProgramFolder must be set before.
StartResult Main();
// The check of the database files that start-up runs once the main window has been drawn, before
// anything is written to them: true when they are sound, and the writes may go (settle is the next
// step). False when a file is damaged (or the step is not wired), with in *failure the text naming
// the file and the backup tool: the program is then to tell it (TellConnectionFailure) and end
// without writing.
bool CheckDatabasesBeforeWriting(QString* failure);
// CheckDatabasesBeforeWriting in two parts, for a window that goes on turning while the files are
// read: StartDatabaseCheck starts the check (null when it cannot start or the step is not wired, with
// *failure); ConcludeDatabaseCheck ends it once its reading has ended, as CheckDatabasesBeforeWriting
// ends.
std::unique_ptr<DatabaseCheck> StartDatabaseCheck(QString* failure);
bool ConcludeDatabaseCheck(DatabaseCheck& check, QString* failure);
// The start-up's message for databases that cannot be opened or are damaged, after "Error
// connecting to DB", titled "TheTamrel" (the program's system name, in every UI language); reason
// names the file.
void TellConnectionFailure(const QString& reason);
// The start-up initialisation; true when the main window may be created. Throws VbError(-1, reason)
// after logging "Init tamrel failed, reason: ..." when a step fails with an error.
bool InitTamrel();
// True when another copy of the program holds this installation. A copy of this session is asked to
// bring its main window to the front, and start-up stops silently; a copy of another session, user or
// machine is told (UI text 4270 naming its user, machine and process, or 4271 when it wrote none).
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
// Creates (or opens) the single-instance lock "______haTAMREL___MUTEX" of the installation, a lock file
// in its db folder; where none can be made there, the lock of this session's runtime folder. Errors are
// ignored.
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
