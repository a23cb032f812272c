#pragma once

// The one writer of whole files, in plain C++ so that code without Qt (the component registry, which
// component libraries link as well) writes through it too; platform/win/wholefile.h is its face for
// Qt code, and tells what it does.

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/types.h>

namespace platform::win {

// Which part of a path refused a file that was to be written there (see WholeFile).
struct WriteRefusalFd
{
    enum class By {
        Nothing, // no refusal, or a failure of the writing itself (a full disk)
        Folder, // the folder: it is missing, or it does not let a new file be made in it
        File, // the file itself: it may not be written, or it is a folder, or a pipe nobody reads
        ProgramFile, // the file is, or leads to, one of the program's own files (ownfiles.h): never written
    };
    By by = By::Nothing;
    // The folder the file was to be written in, as the system reached it (links resolved); empty when
    // even that was not reached.
    std::string folder;
    // A file stood under the name that could itself be written.
    bool writableFileStood = false;
};

// A file written whole or not at all, where the system's links lead (WholeFile tells how).
class WholeFd
{
public:
    // Unnamed where the file system allows it (else hidden), or hidden; NewName makes the file unnamed
    // or hidden alike, but only under a name that nothing stands at (see WholeFile).
    enum class Making { Unnamed, Hidden, NewName };
    // Whose file is written: one named from outside the program (a file the user chose, a temporary
    // folder's file), which open() refuses when it is one of the program's own files (programFiles()
    // of ownfiles.h), or one of the program's own files, written only by their own writers.
    enum class Owner { Outside, Program };

    explicit WholeFd(Making making = Making::Unnamed, Owner owner = Owner::Outside);
    ~WholeFd();
    WholeFd(const WholeFd&) = delete;
    WholeFd& operator=(const WholeFd&) = delete;

    bool open(const std::string& path);
    bool write(const char* data, size_t size);
    bool writeAt(uint64_t offset, const char* data, size_t size);
    bool commit();
    void discard();

    // The system's number of the new file (its inode number in its folder's file system) once open()
    // has made it; 0 before, or for a device or pipe written in place.
    uint64_t fileNumber() const;
    // Making::NewName only, between open() and commit(): the name in the same folder that commit() gives
    // the new file instead of the one opened, on the same terms (only where nothing stands then). False,
    // with the failure kept, for another making, an empty name or one with a slash.
    bool nameAs(const std::string& name);

    int error() const { return m_error; }
    const WriteRefusalFd& refusal() const { return m_refusal; }

private:
    bool fail(int error, WriteRefusalFd::By by = WriteRefusalFd::By::Nothing);
    bool put(const char* data, size_t size, const uint64_t* offset);
    bool reachFile(const std::string& path);
    bool reachNewName(const std::string& path);
    bool makeNewFile();
    bool makeHiddenFile();
    bool nameNewFile();
    void removeLeftovers();
    std::string hiddenName() const;

    Making m_making;
    Owner m_owner;
    int m_folder = -1; // the folder the file is written in, opened as a place only
    std::string m_name; // the file's name in that folder
    int m_fd = -1;
    bool m_inPlace = false; // a device or a pipe, written as it stands
    bool m_standing = false; // a regular file stood under the name
    bool m_unnamed = false;
    std::string m_hidden; // the hidden name of the new file, while it has one
    mode_t m_mode = 0;
    int m_error = 0;
    WriteRefusalFd m_refusal;
};

// Writes data as the whole file at path through WholeFd; 0, or the system's error number of the
// failure (refusal, when given, tells which part of the path refused).
int writeWholeFd(const std::string& path, const std::string& data, WriteRefusalFd* refusal = nullptr,
    WholeFd::Owner owner = WholeFd::Owner::Outside);

} // namespace platform::win
