#pragma once

#include "platform/db/database.h"

#include <QString>

#include <memory>
#include <thread>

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
// attaches the reports database, with their writes held (db::Database::holdWrites): nothing can be
// written to either file until CheckDatabasesBeforeWriting has found both sound. Shows nothing:
// when the default is used instead of the configured file, *notice receives UI text 3147, why, and
// which file is open (shown before the outcome, with UI text 11 as title). Busy when a file stays
// locked by another program, with its path in *busyFile and in *failure the text that says so: the
// trial of the configured file waits busyWaitMs for the lock, the opening itself the engine's usual
// 5 seconds; Failed after any other error, with in *failure the text to show for it, naming the
// file and the reason (missing, not a database, read-only).
OpenOutcome OpenDatabasesUnlessBusy(QString* failure, QString* notice, QString* busyFile, int busyWaitMs = 5000);

// The engine's quick check of both open files (it reads each file once: the start-up runs it once
// its first screen is drawn). True when both are sound: their writes are let go and the reports
// database gets the columns that a newer program writes (the first write). False when either is
// damaged or cannot be checked, with in *failure the text to show (UI text 3970 naming the damaged
// file and the backup tool); the connection is then closed, so that nothing can write to either.
// The start-up data fixes are the caller's to run after it (RunStartupDataFixes).
bool CheckDatabasesBeforeWriting(QString* failure);

// CheckDatabasesBeforeWriting in two parts, so that a window goes on turning while large files are
// read: made on the program's thread once the files are open (their writes held), it reads each
// file with the engine's quick check on a read-only connection of its own, on a thread of its own,
// and touches nothing of the program's connection meanwhile. conclude(), on the program's thread,
// waits for the reading and ends the check as CheckDatabasesBeforeWriting does. Destroyed before
// that, it stops the reading, waits for its thread and leaves the writes held.
class DatabaseFilesCheck
{
public:
    DatabaseFilesCheck();
    ~DatabaseFilesCheck();
    DatabaseFilesCheck(const DatabaseFilesCheck&) = delete;
    DatabaseFilesCheck& operator=(const DatabaseFilesCheck&) = delete;

    bool readingEnded() const; // any thread
    // True when both files are sound: their writes are let go and the reports database gets its
    // newer columns. False when either is damaged or could not be checked, with in *failure the text
    // to show; the connection is then closed. Once only.
    bool conclude(QString* failure);

private:
    struct Reading;
    std::shared_ptr<Reading> m_reading;
    std::thread m_thread;
};

// Lets the writes of the opened files go without checking them, as CheckDatabasesBeforeWriting does
// after a sound check: only for the start-up benchmark's figure without the check.
void AllowWritesUnchecked();
} // namespace mdlDB
