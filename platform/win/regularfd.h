#pragma once

// The one reader of the files that the program is named from outside (by a setting, a stored path,
// the user or the user's folders), in plain C++ so that code without Qt (the component registry,
// which component libraries link as well) reads through it too; platform/win/regularfile.h is its
// face for Qt code.
//
// Such a file is read only when it is a regular file, it is opened without waiting (a pipe with
// nobody at its other end, or a device, could hold the program up for as long as nobody comes, and
// a device such as /dev/zero never ends), and it is no larger than its kind of file may be (a huge
// file would take the program's time and memory for something that cannot be what it should be).

#include "platform/win/ownfiles.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::win {

// The kinds of files the program reads, each with the largest size it reads (largestSize).
enum class FileKind {
    Settings, // INI files, the user's settings stores, the component registry
    Layout, // a grid's saved layout
    StyleSheet, // a style sheet of the main window
    Picture, // a member's picture, the synagogue's logo
    HelpPage, // a page of the help, or a picture or a style sheet it shows
    Library, // a shared library loaded at run time (the language library, a component)
    Translation, // the toolkit's own texts in the UI language
    Database, // a database file: the engine reads it page by page, this reader only its first bytes
    Log, // the log: appended to, never read
};

// The largest size in bytes of a file of this kind that the reader opens for reading; INT64_MAX for
// the kinds that are never read whole (Database, Log).
std::int64_t largestSize(FileKind kind);

enum class OpenResult {
    Opened,
    Missing, // no such file (and, for appending, its folder is missing)
    NotAFile, // a folder, a pipe, a device or a socket: closed again at once, nothing read or written
    TooLarge, // a regular file larger than its kind may be: closed again at once, nothing read
    Refused, // a regular file that cannot be opened or read (its rights, a read-only medium, a disk error)
};

// Opens path for reading, or with append for appending (a missing file is created) as openAppendFd
// does against the program's own files (programFiles()), without waiting; only a regular file stays
// open, and for reading only one no larger than kind allows. On Opened, fd is a blocking descriptor
// that the caller closes; otherwise fd is -1 and nothing was read or written.
OpenResult openRegularFd(const char* path, FileKind kind, bool append, int& fd);

// Opens path, a file named from outside the program (the log), for appending. The links at its end are
// followed as the one writer of whole files follows them (reachLinkEnd), and the file they lead to is
// judged there against own (programFileAt) before anything is made: one of the program's own files,
// also a name not made yet in one of its folders, is Refused with judged set, and nothing is made or
// opened. The file is then opened (made when missing) without following a link that came at the name
// since and without waiting; only a regular file stays open, and only while it is still the file under
// the name and judged none of the program's own as it now stands (another name of a database put there
// meanwhile is refused as such, and nothing is written). On Opened, fd is a blocking descriptor that
// the caller closes; otherwise fd is -1.
OpenResult openAppendFd(const char* path, const ProgramFiles& own, int& fd, ProgramFile* judged = nullptr);

// Reads the first bytes (at most size) of the regular file name in folder (a folder handle, O_PATH will
// do) into head (emptied first), without following a link at name and without waiting: Opened, or
// Missing, NotAFile (a link, a folder, a pipe, a device), Refused.
OpenResult readHeadAt(int folder, const char* name, std::size_t size, std::string& head);

// Reads the whole file at path into data (emptied first) through openRegularFd. A file that grows
// past its kind's size while it is read is TooLarge too, and data is left empty.
OpenResult readRegularFile(const char* path, FileKind kind, std::string& data);

// What readRegularFile would find at path, looked up without opening it (links followed): Missing,
// NotAFile, TooLarge, or Opened for a regular file of the kind's size (which may still refuse to open).
OpenResult checkRegularFile(const char* path, FileKind kind);

// Loads the shared library at path (dlopen with flags) once it passes checkRegularFile as a Library:
// the loader itself would wait on a pipe. Null when it does not (result, when given, tells why) or
// when the loader fails (result Opened).
void* loadRegularLibrary(const char* path, int flags, OpenResult* result = nullptr);

} // namespace platform::win
