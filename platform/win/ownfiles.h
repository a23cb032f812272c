#pragma once

// Whether a file named from outside the program (the file of a print, a spreadsheet, a message, the
// log) is one of the program's own files, which such a write never replaces nor writes into. Plain C++
// so that the one writer of whole files (wholefd.h) judges with it where it opens a file.

#include <string>
#include <vector>

namespace platform::win {

// The files that the program reads or writes for a purpose of its own.
struct ProgramFiles
{
    // The database files; the journals the engine keeps beside each ("-journal", "-wal", "-shm") count
    // as well.
    std::vector<std::string> databases;
    // The settings file, the settings stores, the component registry and its lock, the programs.
    std::vector<std::string> files;
    // The folders of the program's own files, each with everything in it: the settings, layouts and
    // style sheets (conf), the databases (db), the pictures (pic), the libraries and help (bin).
    std::vector<std::string> folders;
};

enum class ProgramFile {
    None,
    // One of the databases or a journal beside one (under any name: a hard link), or any file that
    // begins as an SQLite database does, or the journal beside such a file.
    Database,
    // One of the files, or a file in one of the folders or below them (also one not made yet), also under
    // another name of the same file (a hard link).
    Other,
};

// The judgement of the entry name in folder (a folder handle, O_PATH will do), where the links that led
// there are already followed: the entry is judged as it stands, never followed, and only its first bytes
// are read (a regular file only, never waiting). A symbolic link standing there is judged by the name it
// has, as the place a write through the name would replace.
ProgramFile programFileAt(int folder, const std::string& name, const ProgramFiles& own);

// The judgement of the file that path leads to once the links at its end are followed as the one writer
// follows them (reachLinkEnd), also a file not made yet. None when even its folder cannot be reached.
ProgramFile programFileOf(const std::string& path, const ProgramFiles& own);

// The program's own files but for the folders that folder is, or lies in, by the names the program
// gives them: the folder of files the program makes for a purpose (pic) holds no file of its own
// there. A folder that folder leads to (a link from pic to db) is still one of them.
ProgramFiles besides(const ProgramFiles& own, const std::string& folder);

// Whether the file at path may be deleted, or replaced by a rename, as a file the program made there
// for a purpose of its own (a member's picture copy, the logo copy, a layout) in folder, the folder of
// such files: the program deletes nothing else. The entry at path is judged as it stands, never
// followed: a regular file of one name only (another name, a hard link, may be a database's), whose
// folder as the system reaches it (the links on the way followed, folder's own too) is folder's real
// place or inside it, and that is none of the program's own files, judged as programFileAt judges
// them against besides(own, folder). With
// otherEntries, an entry that is no regular file (a link itself, never what it leads to, a pipe)
// inside folder may go as well.
bool removableCopy(
    const std::string& path, const std::string& folder, const ProgramFiles& own, bool otherEntries = false);

// Deletes the file at path when removableCopy allows it, the entry judged being the one deleted. 0,
// EPERM when it is refused, or the system's error number.
int removeCopy(const std::string& path, const std::string& folder, const ProgramFiles& own, bool otherEntries = false);

// The program's own files against which the one writer of whole files judges every file named from
// outside: set by the start-up once it knows them, added to as databases are opened, empty until then.
// Safe to call from any thread.
void setProgramFiles(ProgramFiles files);
void addProgramDatabase(const std::string& path);
ProgramFiles programFiles();

// Where the links at the end of a path lead: the folder that holds the last of them (a handle opened
// as a place only, which the caller closes) and the name in it.
struct LinkEnd
{
    int folder = -1;
    std::string name;
    // The folder as the last link (or the path) wrote it, for telling it to the user.
    std::string folderAsWritten;
    // On failure: whether a folder on the way refused (else the file or a link at its end).
    bool byFolder = false;
};

// Follows path as the system follows it: its folder is opened by the system, and each link at the end
// is read and followed from the folder the system reached. 0, or the system's error number (end.folder
// is then -1 when no folder was reached, else the last folder reached).
int reachLinkEnd(const std::string& path, LinkEnd& end);

} // namespace platform::win
