#pragma once

#include <QDate>
#include <QString>

#include <optional>

class QDateTimeEdit;

namespace datectl {

// The date a user typed from the start of a date box, read in the order of the box's form (for
// example "d.M.yyyy": day, month, year). The numbers are apart by any of "/", "." and "-"; without
// a separator a day or month ends after two digits, or after one when a second would make it too
// large (a 4 starts no two-digit day), and a separator right after such an end is taken as that
// end. Fields not typed keep those of current: "20" changes the day only. A typed year has four
// digits. Nothing when the text is no such date or no valid day.
std::optional<QDate> readTypedDate(const QString& typed, const QString& format, const QDate& current);

// Lets the user type a whole date into the edit: typing that starts at the beginning of the text
// (after Ctrl+A, or on entering the box with Tab) is collected as it stands and read by
// readTypedDate when the user leaves the box, presses Enter or a key that moves in it. Typing inside
// the text edits its parts as before. A text that is no date within the box's range (typed whole,
// or edited part by part) is refused where the user leaves the box with it (a click elsewhere, Tab,
// Enter, a shortcut): the box shows its date again, a notice in the UI language names the field
// (the label that is its buddy, else the label on its row) and the text, the focus stays in the box,
// and the click, key or shortcut does nothing; Esc and a window that closes give the date back
// without a word.
void acceptWholeDates(QDateTimeEdit* edit);

} // namespace datectl
