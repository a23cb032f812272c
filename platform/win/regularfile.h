#pragma once

#include <QFile>
#include <QString>

// Files named from outside the program (a setting, a stored path, a file the user chose) are opened
// only when they are regular files, and never with a wait: opening a pipe that nobody holds at its
// other end, or a device, could hold the program up for as long as nobody comes.
namespace platform::win {

// What a path names, looked up without opening it (links followed).
enum class PathKind {
    Missing, // nothing there, or a link to nothing
    RegularFile,
    Other, // a folder, a pipe, a device or a socket
};
PathKind pathKind(const QString& path);

enum class OpenResult {
    Opened,
    Missing, // no such file (and, for appending, its folder is missing)
    NotAFile, // a folder, a pipe, a device or a socket: closed again at once, nothing read or written
    Refused, // a regular file that cannot be opened (its rights, a read-only medium)
};

// Opens path into file with mode: QIODevice::ReadOnly, or QIODevice::WriteOnly | QIODevice::Append,
// which creates a missing file. The open never waits, and only a regular file stays open (file is
// then open, owning its handle); on any other result file is left closed.
OpenResult openRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode);

} // namespace platform::win
