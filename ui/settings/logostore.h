#pragma once

#include <QString>
#include <QStringList>

// The size of SynagogueInfo.Logo: the longest logo path stored.
inline constexpr int kLogoPathLimit = 255;

// Puts a new logo picture in the program's picture folder in a way that loses nothing. The logo is
// named "Logo" with the chosen file's extension, or "Logo1", "Logo2" ... where anything else stands
// under that name (a picture of the user's, a link, a folder): only the stored logo's own file is ever
// replaced or removed, that is a file of such a name in the picture folder that stands as a regular
// file of one link under the stored name itself (not a link, nor the file a link leads to) and that no
// member's picture names. A copy that replaces it is first made whole beside it and takes its place
// only on commit(); a copy under a new name is made whole there at once, and no stored row names it
// before the caller's. Only on commit() is the previous logo deleted, and only when it is the logo's
// own file; any other file the row named stays. Without commit() the copy made is removed again and
// the previous logo stays.
class LogoReplacement
{
public:
    // storedPath: the logo path stored now ("" for none); chosenPath: the picture to show from now
    // on ("" to have no logo); picFolder: the program's picture folder. Throws db::DbError with UI
    // text 1967, before anything is copied, when the path to store is longer than kLogoPathLimit;
    // FileError when the picture folder cannot be made or the chosen file cannot be copied whole.
    // memberPictures: the picture paths the Members rows store, none of which is ever removed or replaced.
    LogoReplacement(const QString& storedPath, const QString& chosenPath, const QString& picFolder,
        const QStringList& memberPictures = {});
    ~LogoReplacement();
    LogoReplacement(const LogoReplacement&) = delete;
    LogoReplacement& operator=(const LogoReplacement&) = delete;

    // The path to store: the stored one when unchanged, "" for no logo, else the new logo file inside
    // the picture folder.
    QString pathToStore() const { return m_pathToStore; }
    // Moves the checked copy to its final name and deletes the previous logo file. Throws FileError
    // when the copy cannot be put in place.
    void commit();

private:
    QString m_storedPath;
    QString m_picFolder;
    QStringList m_memberPictures;
    QString m_pathToStore;
    QString m_tempPath; // the copy that waits to replace the stored logo's own file
    QString m_madePath; // the copy made under a new name
    bool m_unchanged = false;
    bool m_inPlace = false; // the copy replaces the stored logo's own file under its name
    bool m_committed = false;
};

// Whether path names a file inside folder (after resolving links and "..").
bool isInsideFolder(const QString& path, const QString& folder);
