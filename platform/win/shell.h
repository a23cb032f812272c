#pragma once

#include <QString>

namespace platform::win {

// Opens a link ("mailto:", "http:") or a file with the desktop's handler; false when none took it.
bool ShellExecuteOpen(const QString& target);

// Whether the desktop names a program for a local file. The launcher that opens files starts and
// reports success even when no program takes the file, so the desktop's file associations are
// asked first (xdg-mime); true when there is nothing to ask.
bool HasProgramFor(const QString& file);

} // namespace platform::win
