#pragma once

#include "platform/win/wholefd.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include <sys/types.h>

namespace platform::win {

// Which part of a path refused a file that was to be written there.
struct WriteRefusal
{
    enum class By {
        Nothing, // no refusal, or a failure of the writing itself (a full disk)
        Folder, // the folder: it is missing, or it does not let a new file be made in it
        File, // the file itself: it may not be written, or it is a folder, or a pipe nobody reads
        ProgramFile, // the file is, or leads to, one of the program's own files: never written (see below)
    };
    By by = By::Nothing;
    // The folder the file was to be written in, as the system reached it (links resolved); empty when
    // even that was not reached.
    QString folder;
    // A file stood under the name that could itself be written: a folder that refused the new file
    // then refused what would replace it, not the file.
    bool writableFileStood = false;
};

// A file named from outside the program (a file the user chose), written whole or not at all.
//
// The name is followed as the system follows it: its folder is opened by the system and each link at
// the end is read and followed from the folder the system reached, so that a relative link inside a
// folder reached through a link leads where the system leads it. The file at the end of the links is
// the one written; the links stay links.
//
// A regular file, or a name that does not stand yet, gets a new file in that same folder, which
// takes the name only once every byte is written and synced: the named file is then whole, or left
// as it was. The new file is unnamed while it is written where the file system allows it, so that a
// program killed while writing leaves nothing; elsewhere it has a hidden name that tells its own file
// number, ".<name>.<number in hex>.tamrel-new", locked while its writer lives, and the next write of
// the same name removes what a killed writer left under such a name: a regular file of this user with
// one name, unlocked, whose number is the one its name tells, which no file but the one the writer
// made can be. Nothing else in the folder is ever removed, whatever its name. A file that stood keeps
// its permissions. A device or a pipe is written as
// it stands (a pipe without a reader is refused at once).
//
// A file named from outside the program (Owner::Outside, the default) is judged where the links led,
// before anything is made there: one of the program's own files (platform/win/ownfiles.h: a database
// or its journal, the settings, the registry, anything in the program's folders, also under another
// name of the same file) is refused (WriteRefusal::By::ProgramFile, EPERM) and nothing is written. The
// writers of the program's own files (the settings, the registry, a layout, a picture copied into the
// program's folder) write them as Owner::Program.
//
// A file made as Making::NewName is a new file under a name that nothing stands at: its folder is
// reached as the system reaches it, but the name itself is never followed, replaced or removed. Where
// anything stands under it (a file, a folder, a link, even one that leads nowhere), open() fails with
// EEXIST (WriteRefusal::By::File), and a name that comes to stand there before the new file takes it
// fails commit() alike, leaving it as it stands and no new file behind.
//
// Every call reports failure by its return value and keeps the first failure: the system's error
// number (errno) and which part of the path refused.
class WholeFile
{
public:
    // How the new file is made: unnamed where the file system allows it (else hidden), or hidden, or
    // unnamed or hidden under a name that nothing stands at (NewName).
    using Making = WholeFd::Making;
    using Owner = WholeFd::Owner;

    explicit WholeFile(Making making = Making::Unnamed, Owner owner = Owner::Outside);
    // Discards an unfinished file.
    ~WholeFile() = default;
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Readies the file that path names; false with the failure.
    bool open(const QString& path);
    // Writes every byte of data at the end of what is written; false with the failure, and every
    // later call then fails too.
    bool write(const char* data, size_t size) { return m_file.write(data, size); }
    // Writes data at offset (a part written before is filled in); not for a pipe.
    bool writeAt(uint64_t offset, const char* data, size_t size) { return m_file.writeAt(offset, data, size); }
    // Syncs the new file and gives it the name, or closes a device or pipe; false with the failure,
    // and then no new file is left.
    bool commit() { return m_file.commit(); }
    // Closes an unfinished file and removes the new one.
    void discard() { m_file.discard(); }
    // The system's number of the new file (its inode number) once open() has made it; 0 otherwise.
    uint64_t fileNumber() const { return m_file.fileNumber(); }
    // Making::NewName, between open() and commit(): the name in the same folder that the new file takes
    // at commit() instead, only where nothing stands then (see WholeFd::nameAs).
    bool nameAs(const QString& name);

    // The system's error number of the first failure; 0 while none.
    int error() const { return m_file.error(); }
    const WriteRefusal& refusal() const;

private:
    WholeFd m_file;
    mutable WriteRefusal m_refusal;
};

} // namespace platform::win
