#pragma once

#include <QString>

#include <initializer_list>

class QLabel;
class QLineEdit;

namespace mdlGUI {

// Gives box size characters at most, the size of the stored column it is saved to, and tells the
// user instead of cutting a text short without a word: a pasted or dropped text longer than the
// room left in the box is refused whole (the box keeps what it held), and a message in the UI
// language names the field (fieldName, the caption the window shows beside the box) and its size;
// a key typed into a full box is refused with the same message, once until the text is shorter
// than the size again. The message is shown after the key or drop that caused it has been handled.
// A validator the box already has keeps working. size <= 0 leaves the box as it is. Calling it
// again on the same box changes the size and the name.
void LimitToColumn(QLineEdit* box, int size, const QString& fieldName);
// The same for a box whose caption changes with the window's state: the field's name is the text
// that caption shows when the message is shown.
void LimitToColumn(QLineEdit* box, int size, const QLabel* caption);

// Puts a stored text into the box whole, even one longer than the box's size (written by an older or
// another program): what the user did not edit is never cut. The box then holds no more characters
// than that text; typing may shorten it, and once it fits the size of LimitToColumn holds again.
void ShowStoredText(QLineEdit* box, const QString& text);

// Shows a text the program built for a box the user left empty (a default comment) without making it
// the user's: as long as the user has not edited the box since, TypedText reads it as empty, so that
// the next save builds its text again from its own input instead of taking this one as typed.
void ShowBuiltText(QLineEdit* box, const QString& text);
// The box's text as the user gave it: empty while the box shows the text ShowBuiltText put there.
QString TypedText(const QLineEdit* box);

// Before a save: the first of the boxes whose text is longer than its column's size (LimitToColumn)
// and is not the stored text ShowStoredText put there as it was shown (an edited stored text still
// too long) is told in the UI language, naming its field and the size, and takes the focus; true
// then, and the caller saves nothing. A stored text left as it was shown passes, to be kept whole.
bool RefuseOverlongEdits(std::initializer_list<QLineEdit*> boxes);

// The message that LimitToColumn shows for a field and its size.
QString ColumnLimitText(const QString& fieldName, int size);

} // namespace mdlGUI
