#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace mdlPublic {
// Appends one line to the log file named by g_sLogFile: the date and time in the general date
// format, ": ", the text, CR LF. Does nothing when g_sLogFile is empty. Never fails and never waits:
// only a regular file is written (a pipe or a device in its place is not waited on), and the first
// failed write empties g_sLogFile, which switches the log off for the rest of the run.
void WriteLog(const QString& text);

// Whether path names a file that log lines must never go into: a file that begins as an SQLite
// database does, or one of databases (the same file however it is named: links are followed, also to
// a file not made yet). Only a regular file is read, and only its first bytes.
bool isDatabaseFile(const QString& path, const QStringList& databases);

// The files that the program reads or writes for a purpose of their own, which the log never writes
// into.
struct OwnFiles
{
    QStringList databases; // the database files (see isDatabaseFile)
    QStringList files; // the settings file, the settings stores, the component registry
    // The folders of the program's own files, each with everything in it: the settings, layouts and
    // style sheets (conf), the databases (db), the pictures (pic), the libraries and help (bin).
    QStringList folders;
};

// Why path may not be the log file, which start-up tells before the first line.
enum class LogFileRefusal {
    None, // a regular file, or none yet (the first line makes it)
    DatabaseFile, // a database file (isDatabaseFile), or the journal of one beside it ("-journal", "-wal", "-shm"),
    // judged by the file that path leads to once its links are followed
    OwnFile, // another of the program's own files (OwnFiles: one of files, or inside one of folders, also
    // under another name of the same file, a hard link), or a picture (a file that begins as one), judged
    // the same way
    NotAFile, // a folder, a pipe, a device or a socket
};
LogFileRefusal logFileRefusal(const QString& path, const OwnFiles& own);

// The clock of the log lines; tests install a fixed one. Returns the previous clock.
using LogClock = std::function<QDateTime()>;
LogClock setLogClock(LogClock clock);
} // namespace mdlPublic
