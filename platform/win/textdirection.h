#pragma once

#include <QString>

namespace platform::win {

// text with every left-to-right run that holds a Latin letter ("10 Mar 2027", "C:\db\info1.tmr")
// enclosed in left-to-right marks (U+200E), so that it reads in its own order inside
// a right-to-left text. A run starts and ends at a letter or digit and stops at a right-to-left letter
// or a line break; texts that already hold such a mark and texts without a Latin letter stay as they are.
QString isolateLtrRuns(const QString& text);

} // namespace platform::win
