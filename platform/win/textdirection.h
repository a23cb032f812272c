#pragma once

#include <QString>

namespace platform::win {

// text with every left-to-right run that holds a Latin letter ("10 Mar 2027", "C:\db\info1.tmr")
// enclosed in left-to-right marks (U+200E), so that it reads in its own order inside
// a right-to-left text. A run starts and ends at a letter or digit and stops at a right-to-left letter
// or a line break; a run enclosed in such marks already, what an isolate (U+2066-U+2068 ... U+2069)
// holds and texts without a Latin letter stay as they are, except a number alone in its text: digits
// with a sign, brackets or blanks ("-1", "(250)", "03 - 1234") and no letter are enclosed whole, so
// that a right-to-left cell or label shows "-1" and not "1-".
QString isolateLtrRuns(const QString& text);

// name (a file name or path) made to read left to right as one piece inside any text, in either
// direction: enclosed in a left-to-right isolate (U+2066 ... U+2069), with each run of
// right-to-left letters inside it ("info1דצמבר 15 2026") in a right-to-left isolate (U+2067 ...
// U+2069), so that the numbers after a Hebrew month keep their places.
QString leftToRightName(const QString& name);

} // namespace platform::win
