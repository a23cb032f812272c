#pragma once

#include <QString>

#include <exception>

namespace mdlDB {

// The text a window shows for a failure of the data layer or the file system. The common causes (a
// missing file, a file that is no database of the program or is damaged, a read-only file or folder,
// a locked database, a full disk, a text longer than its field) read in the UI language and name the
// file or the field; the engine's own text follows after a blank line, for the log and for support.
// Any other failure gives its own text. file names the file concerned when the failure does not
// (the main database when both are empty).
QString userErrorText(const std::exception& e, const QString& file = QString());

// The text of a print that could not start or finish, with its cause: for a printer, naming it; for a
// print to a file (outputFile not empty), whether its folder is missing or cannot be written, and
// the file on a line of its own.
QString printFailureText(const QString& printerName, const QString& outputFile);

} // namespace mdlDB
