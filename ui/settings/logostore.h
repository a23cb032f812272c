#pragma once

#include <QString>

// The size of SynagogueInfo.Logo: the longest logo path stored.
inline constexpr int kLogoPathLimit = 255;

// Puts a new logo picture in the program's picture folder in a way that loses nothing: the chosen
// file is first copied beside its final name and checked; the copy takes its place only on
// commit(), and only then is the previous logo deleted, and only when it lies inside the picture
// folder. Without commit() the copy is removed again and the previous logo stays.
class LogoReplacement
{
public:
    // storedPath: the logo path stored now ("" for none); chosenPath: the picture to show from now
    // on ("" to have no logo); picFolder: the program's picture folder. Throws db::DbError with UI
    // text 1967, before anything is made or copied, when the path to store is longer than
    // kLogoPathLimit; FileError when the chosen file cannot be copied whole.
    LogoReplacement(const QString& storedPath, const QString& chosenPath, const QString& picFolder);
    ~LogoReplacement();
    LogoReplacement(const LogoReplacement&) = delete;
    LogoReplacement& operator=(const LogoReplacement&) = delete;

    // The path to store: the stored one when unchanged, "" for no logo, else the new file "Logo"
    // with the chosen file's extension inside the picture folder.
    QString pathToStore() const { return m_pathToStore; }
    // Moves the checked copy to its final name and deletes the previous logo file. Throws FileError
    // when the copy cannot be put in place.
    void commit();

private:
    QString m_storedPath;
    QString m_picFolder;
    QString m_pathToStore;
    QString m_tempPath;
    bool m_unchanged = false;
    bool m_committed = false;
};

// Whether path names a file inside folder (after resolving links and "..").
bool isInsideFolder(const QString& path, const QString& folder);
