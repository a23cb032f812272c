#pragma once

#include <QString>

namespace mdlGUI {

// Shows the help topic at address ("<help folder>::/HTML/<page>#<anchor>"), the one way the program
// opens its help. A help folder that is missing, or a page that the one reader of files refuses (a
// missing page, a pipe, a device, a file larger than a help page may be, a page outside the help
// folder), is told once in the UI language naming the file, and logged. True when the page was shown.
bool ShowHelp(const QString& address);

} // namespace mdlGUI
