#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace mdlPublic {
// Appends one line to the log file named by g_sLogFile: the date and time in the general date
// format, ": ", the text, CR LF. Does nothing when g_sLogFile is empty. Never fails: the first failed
// write empties g_sLogFile, which switches the log off for the rest of the run.
void WriteLog(const QString& text);

// Whether path names a file that log lines must never go into: a file that begins as an SQLite
// database does, or one of databases (the same file however it is named, links included). Only a
// regular file is read, and only its first bytes.
bool isDatabaseFile(const QString& path, const QStringList& databases);

// The clock of the log lines; tests install a fixed one. Returns the previous clock.
using LogClock = std::function<QDateTime()>;
LogClock setLogClock(LogClock clock);
} // namespace mdlPublic
