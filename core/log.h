#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace mdlPublic {
// Appends one line to the log file named by g_sLogFile: the date and time in the general date
// format, ": ", the text, CR LF. Does nothing when g_sLogFile is empty. Never fails: the first failed
// write empties g_sLogFile, which switches the log off for the rest of the run.
void WriteLog(const QString& text);

// The clock of the log lines; tests install a fixed one. Returns the previous clock.
using LogClock = std::function<QDateTime()>;
LogClock setLogClock(LogClock clock);
} // namespace mdlPublic
