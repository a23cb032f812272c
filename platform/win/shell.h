#pragma once

#include <QString>

namespace platform::win {

// Opens a link ("mailto:", "http:") or a file with the desktop's handler; false when none took it.
bool ShellExecuteOpen(const QString& target);

} // namespace platform::win
