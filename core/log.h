#pragma once

#include <QString>

namespace mdlPublic {
// Appends one dated line to the log file named by g_sLogFile; does nothing when it is empty.
// Never fails: the first failed write switches the log off for the rest of the run.
void WriteLog(const QString& text);
} // namespace mdlPublic
