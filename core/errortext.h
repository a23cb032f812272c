#pragma once

#include "platform/win/wholefile.h"

#include <QString>

#include <exception>

class FileError;

namespace mdlDB {

// The text a window shows for a failure of the data layer or the file system. The common causes (a
// missing file, a file that is no database of the program or is damaged, a read-only file or folder,
// a locked database, a full disk, a failed read or write of the disk, a text longer than its field)
// read in the UI language and name the file or the field; the engine's own text follows after a
// blank line, for the log and for support; a cause that the data layer tells in its own words (a path
// longer than the engine opens, a path that names no regular file) reads in the UI language alone.
// Any other failure gives its own text. file names the
// file concerned when the failure does not (the main database when both are empty).
// A damaged database (DamagedDatabase) is told with what restores it, the count of its problems and
// the first of them; a database file replaced or removed under the open connection is told so, naming
// it (not as write protection, which the engine's own words blame).
QString userErrorText(const std::exception& e, const QString& file = QString());
// Whether userErrorText(e) tells e's cause in the UI language naming its file, so that a message
// need not name the file again.
bool causeNamesFile(const std::exception& e);

// The notice in the UI language that the file of e was not read and why (a folder, a pipe or a
// device; larger than its kind may be, with that size; unreadable), naming the file, without the
// engine's text: for a notice that goes on to say what the program does instead. Without the
// language library, e's own description.
QString fileReadNotice(const FileError& e);

// The text of a print that could not start or finish, with its cause: for a printer, naming it; for a
// print to a file (outputFile not empty), by the system's error number (errno) of the step that
// failed and the part of the path that refused (refusal), whether the file is, or leads to, one of the
// program's own files (never written), its folder is missing, lets no new
// file be made in it (the folder named on lines of its own, and a file that could itself be written
// told so), the file itself may not be written, or the disk is full, and the file on a line of its
// own; another cause in the system's words (systemText, or the text of the number) on a last line.
// Without a number (the print did not start) the file's folder tells the cause.
QString printFailureText(const QString& printerName, const QString& outputFile, int systemError = 0,
    const QString& systemText = QString(), const platform::win::WriteRefusal& refusal = platform::win::WriteRefusal());

} // namespace mdlDB
