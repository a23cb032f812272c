#pragma once

#include "platform/win/regularfd.h"
#include "platform/win/wholefd.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

class QFileDevice;

// A failure of the file system, with the file it concerns and its cause, so that the window that
// shows it can name both in the UI language (see mdlDB::userErrorText).
class FileError : public std::runtime_error
{
public:
    enum class Cause {
        Other,
        Missing,
        ReadOnly,
        DiskFull,
        NotAFile, // a folder, a pipe, a device or a socket where a file is to be read
        TooLarge, // a file larger than its kind may be (largestSize)
        Unreadable, // a regular file that cannot be read (its rights, a disk error)
        ProgramFile, // a file named for output that is, or leads to, one of the program's own files: not written
    };

    FileError(const QString& description, const QString& path, Cause cause = Cause::Other, qint64 largestSize = 0);
    const QString& path() const { return m_path; }
    Cause cause() const { return m_cause; }
    // For TooLarge: the largest size in bytes that a file of its kind may have.
    qint64 largestSize() const { return m_largestSize; }

    // Why writing target (a file, or a file about to be made in its folder) failed: a missing source,
    // a target or folder that cannot be written, or a disk without room for bytesNeeded more bytes.
    static Cause causeOfWrite(const QString& target, qint64 bytesNeeded = 0, const QString& source = QString());

    // The failure of reading path as kind through the one reader of files, which gave result (any
    // result but Opened).
    static FileError ofRead(const QString& path, platform::win::OpenResult result, platform::win::FileKind kind);
    // The failure of writing path through the one writer of whole files, by the system's error number
    // (errno) it gave and the part of the path that refused: one of the program's own files, a full
    // disk, a file or folder that may not be written, a missing folder, or another cause in the
    // system's words.
    static FileError ofWrite(const QString& path, int systemError,
        platform::win::WriteRefusalFd::By refusedBy = platform::win::WriteRefusalFd::By::Nothing);
    // The failure of writing settings or a file of the program at path, by its cause (causeOfWrite
    // unless given): what, followed by the path, is the text for the log. A cause without a text of
    // its own is told in the UI language as a file that could not be written.
    static FileError notWritten(const QString& what, const QString& path);
    static FileError notWritten(const QString& what, const QString& path, Cause cause);

private:
    QString m_path;
    Cause m_cause;
    qint64 m_largestSize;
};

// Reads the whole file at path as kind through the one reader of files (platform/win/regularfile.h):
// only a regular file no larger than its kind may be, never waiting. A missing file gives nullopt;
// any other failure throws FileError::ofRead.
std::optional<QByteArray> readWholeFile(const QString& path, platform::win::FileKind kind);

// Writes data as the whole file at path through the one writer of whole files
// (platform/win/wholefile.h), where the system's links lead: the file is whole, or it is left as it was
// and FileError::ofWrite is thrown. A file named from outside (owner Outside) that is one of the
// program's own files is refused (Cause::ProgramFile).
void writeWholeFile(const QString& path, const QByteArray& data,
    platform::win::WholeFd::Owner owner = platform::win::WholeFd::Owner::Outside);

// Copies the file at source, read whole as kind through the one reader, into the new file target, a file
// of the program's own that it names in its own folder. The copy is made only where nothing stands at
// target (no file, no link, not even one that leads nowhere) and takes the name only once it is whole
// where the file system allows it: what stood there is never followed, replaced or removed, and false
// says a name stood there (nothing was written). A source that cannot be read throws FileError::ofRead; a
// target that cannot be written throws a FileError naming named (the name the copy is made for) with its
// cause, and leaves no target behind.
bool copyWholeFile(const QString& source, platform::win::FileKind kind, const QString& target, const QString& named);

// As copyWholeFile, but the copy is named in folder by nameFor from the system's number of the new file
// (its inode number), so that the name tells the file it was made for: a file of that name with
// another number is not this copy. Returns the path made, or "" when the name stood (nothing was
// written); throws as copyWholeFile.
QString copyWholeFileNumbered(const QString& source, platform::win::FileKind kind, const QString& folder,
    const std::function<QString(quint64)>& nameFor, const QString& named);

// Makes folder and each folder above it that is missing, where the system's links lead (a link to a
// folder not made yet makes that folder). One that cannot be made (a read-only disk, a file in the way,
// a folder without the right to add to it) throws a FileError naming folder in the UI language with
// the system's reason below it.
void makeFolder(const QString& folder);

// Whether anything stands at path, the name itself looked at (not where a link leads): a file, a
// folder, a link, even a link that leads nowhere.
bool nameStands(const QString& path);

// Gives the file at from the name to, only where nothing stands at to (not even a link); false, both
// left as they were, otherwise or when the file system refuses.
bool renameToNewName(const QString& from, const QString& to);

// The failure of a file of the program's that was to take the name path, which something else took
// after the name was chosen (another copy of the program, a sync tool, the user): told in the UI language
// naming path; what stands there is not the program's and was left as it was.
FileError nameTakenMeanwhile(const QString& path);
