#pragma once

#include "platform/db/database.h"

#include <QString>

// Telling a busy database file from a missing, foreign or damaged one when the program opens its
// databases. No widgets here: the start-up shows the wait and the messages.
namespace mdlDB {

// What a trial opening finds at a database path.
enum class DbFileState {
    Usable, // a database with a readable Members table
    Missing, // a blank path, or no file there
    Foreign, // a file that holds no database of the program
    Busy, // another program holds the file locked
    Damaged, // the engine finds the file damaged
    Unreadable, // any other failure (no right to read it, ...)
};
// Opens the path on a trial connection of its own, waiting at most busyWaitMs for another program's
// lock, and reads its Members table; never creates a file. *reason receives the engine's text of a
// failure.
DbFileState ProbeDatabaseFile(const QString& path, int busyWaitMs = 5000, QString* reason = nullptr);

// Which main database the start-up opens, from DbPath and the state of the file it names. A busy
// file is not a missing one: only a missing or foreign file falls back to the local database.
enum class MainDbChoice {
    Default, // DbPath blank: the local database, silently
    Configured, // the file DbPath names
    DefaultWithNotice, // DbPath names no database of the program: UI 3147, then the local database
    Wait, // the file is only locked by another program: wait for it
    Refuse, // the file is damaged or cannot be read: its failure is told, no other file is opened
};
MainDbChoice ChooseMainDatabase(const QString& configured, DbFileState state);

enum class OpenOutcome { Opened, Busy, Failed };
// Opens the main database (DbPath of "General", or the default, as ChooseMainDatabase decides) and
// attaches the reports database; both files pass the engine's quick check before anything is
// written to them. The start-up data fixes are the caller's to run (RunStartupDataFixes). Shows
// nothing: when the default is used instead of the configured file, *notice receives UI text 3147,
// why, and which file is open (shown before the outcome, with UI text 11 as title). Busy when a file
// stays locked by another program, with its path in *busyFile and in *failure the text that says
// so: the trial of the configured file waits busyWaitMs for the lock, the opening itself the
// engine's usual 5 seconds;
// Failed after any other error, with in *failure the text to show for it, naming the file and the
// reason (missing, not a database, damaged, read-only).
OpenOutcome OpenDatabasesUnlessBusy(QString* failure, QString* notice, QString* busyFile, int busyWaitMs = 5000);
} // namespace mdlDB
