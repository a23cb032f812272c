#pragma once

#include <QString>

#include <exception>

namespace mdlDB {

// The text a window shows for a failure of the data layer or the file system. The common causes (a
// missing file, a file that is no database of the program or is damaged, a read-only file or folder,
// a locked database, a full disk, a failed read or write of the disk, a text longer than its field)
// read in the UI language and name the file or the field; the engine's own text follows after a
// blank line, for the log and for support. Any other failure gives its own text. file names the
// file concerned when the failure does not (the main database when both are empty).
QString userErrorText(const std::exception& e, const QString& file = QString());

// The text of a print that could not start or finish, with its cause: for a printer, naming it; for a
// print to a file (outputFile not empty), by the system's error number (errno) of the step that
// failed, whether its folder is missing, cannot be written or the disk is full, and the file on a
// line of its own; another cause in the system's words (systemText, or the text of the number) on a
// last line. Without a number (the print did not start) the file's folder tells the cause.
QString printFailureText(
    const QString& printerName, const QString& outputFile, int systemError = 0, const QString& systemText = QString());

} // namespace mdlDB
