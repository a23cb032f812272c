#pragma once

#include "regularfd.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// The one reader of files named from outside the program (a setting, a stored path, a file the user
// chose, a file of the user's folders), for Qt code: each is opened only when it is a regular file,
// never with a wait, and read only when it is no larger than its kind may be (platform/win/regularfd.h
// has the kinds, their sizes and the plain C++ face).
namespace platform::win {

// What a path names, looked up without opening it (links followed).
enum class PathKind {
    Missing, // nothing there, or a link to nothing
    RegularFile,
    Other, // a folder, a pipe, a device or a socket
};
PathKind pathKind(const QString& path);

// Opens path into file with mode: QIODevice::ReadOnly, or QIODevice::WriteOnly | QIODevice::Append,
// which creates a missing file. The open never waits, and only a regular file stays open (file is
// then open, owning its handle), for reading only one no larger than kind allows; on any other result
// file is left closed.
OpenResult openRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode, FileKind kind);

// Reads the whole file at path into data (emptied first), as the plain readRegularFile does.
OpenResult readRegularFile(const QString& path, FileKind kind, QByteArray& data);

// What readRegularFile would find at path, looked up without opening it (as the plain one does).
OpenResult checkRegularFile(const QString& path, FileKind kind);

// The path that path leads to once every symbolic link on the way is followed, as an absolute path
// without "." or "..": the file a check of the path must judge. A file that does not exist yet (a
// link to a missing file included) gives the path it would be made at. Empty for an empty path or
// links that go round in a circle.
QString resolvedPath(const QString& path);

} // namespace platform::win
