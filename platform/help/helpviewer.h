#pragma once

namespace platform::help {
// Installs the help viewer of the desktop program: one window per page, all closed by HH_CLOSE_ALL.
void installHelpWindows();
} // namespace platform::help
