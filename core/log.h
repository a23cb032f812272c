#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "platform/win/ownfiles.h"

#include <functional>

namespace mdlPublic {
// Appends one line to the log file named by g_sLogFile: the date and time in the general date
// format, ": ", the text, CR LF. Does nothing when g_sLogFile is empty. Never fails and never waits:
// only a regular file is written (a pipe or a device in its place is not waited on), and only while it
// is none of the program's own files (judged at every line where the line opens it, before anything is
// made there: platform::win::openAppendFd against platform::win::programFiles(), then logFileRefusal);
// the first failed or refused write empties g_sLogFile, which switches the log off for the rest of the
// run. A refusal is told once, as the start tells a refused setting, when the program is back at its
// events.
void WriteLog(const QString& text);

// Why path may not be the log file, which start-up tells before the first line. The file is judged as
// every file named for output is (platform::win::programFileOf, the judgement of the one writer of
// whole files), by the file path leads to once its links are followed, and a picture besides.
enum class LogFileRefusal {
    None, // a regular file, or none yet (the first line makes it)
    DatabaseFile, // a database file or the journal of one (platform::win::ProgramFile::Database)
    OwnFile, // another of the program's own files (platform::win::ProgramFile::Other), or a picture (a
    // file that begins as one), into which a line would go as it stands
    NotAFile, // a folder, a pipe, a device or a socket
};
LogFileRefusal logFileRefusal(const QString& path, const platform::win::ProgramFiles& own);

// The clock of the log lines; tests install a fixed one. Returns the previous clock.
using LogClock = std::function<QDateTime()>;
LogClock setLogClock(LogClock clock);
} // namespace mdlPublic
