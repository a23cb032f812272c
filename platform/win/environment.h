#pragma once

#include <QString>

namespace platform::win {

// The process variable name, "" when it is not set.
QString GetEnvironmentVariable(const QString& name);
// Sets the process variable for this process and its children.
bool SetEnvironmentVariable(const QString& name, const QString& value);

// Names the system's zone file as the process's time zone when none is named. Without it the C
// library checks the zone file's status again on every local date and time it makes, and a list
// of dates makes thousands. The zone the machine has when the program starts holds until it ends;
// a zone already named (TZ set) is left as it is. Call before any thread starts.
void keepSystemTimeZone();

// The separator of the entries of the PATH variable on this system.
QChar pathListSeparator();

// Keyboard layouts are recorded, not switched: the desktop owns the keyboard. The handle is the layout
// name given ("0000040D" Hebrew, "00000409" US English).
using KeyboardLayout = QString;
KeyboardLayout LoadKeyboardLayout(const QString& layoutName);

// Loads the toolkit's own texts (standard buttons, file and print dialogs) in the UI language given by
// its three-letter code ("HEB", "ENG", ...), as a desktop of that language would show them. False when
// the code names no language or no translation of the toolkit is installed for it. The names of
// the kinds of files in the file dialog ("Folder") are taken from where older translations hold
// them. The translation is read from folder (the toolkit's own translations when empty) through the
// one reader of files.
bool loadToolkitTexts(const QString& languageCode, const QString& folder = QString());

// Gives the widgets made from now on the locale of the UI language given by its three-letter code
// when it is Hebrew ("HEB"): Hebrew names of months and days, the week from Sunday, the weekend on
// Friday and Saturday, whatever the system's locale. Any other code gives them the system's locale.
// The forms of the dates and numbers the program reads and writes are not this locale's: they
// follow QLocale::system().
void useUiLocale(const QString& languageCode);

} // namespace platform::win
