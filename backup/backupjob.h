#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <functional>

// The backup of the main database: a checked, compacted copy with the date and time in its name,
// written beside the database in the installation's db folder. No widgets here.
namespace backup {

// The steps of a backup; a failed step is reported with its own message.
enum class Step { Names, Duplication, OpenTemp, Compacting, Repairing };
QString stepMessage(Step step);
// The message for a main database that the engine finds damaged: a damaged file is not copied.
QString damagedMessage(const QString& database);
// The message for a backup started while another backup of the same database is being made.
QString busyMessage();
// The message for a backup whose lock file's name is taken by something else than the tool's own lock
// file (a link, a folder, a pipe, a hard link to a file elsewhere, a file of content the tool did not
// write): it names the file; no backup runs.
QString foreignLockMessage(const QString& lockFile);
// The message shown when no installation folder is recorded.
QString notInstalledMessage();
// The message shown when the recorded folder is not an installation of the program: it names the
// folder and the part of an installation that it lacks.
QString notAnInstallationMessage(const QString& installFolder, const QString& missing);

// The part of an installation of the program that installFolder lacks, as a path inside it: the main
// program "TheTamrel" (the program's folder is the one that holds it) or its settings
// "conf/Tamrel.ini", each a regular file; empty when the folder has both.
QString missingInstallationPart(const QString& installFolder);

// The folder is taken as it is given, blanks at its ends included: a folder whose name ends in a
// blank is another folder than the one without it.
struct BackupNames
{
    QString database; // <folder>/db/info1.tmr
    QString stem; // the database path without the extension of its file name
    QString tempCopy; // the stem followed by "___tmp": the temporary copy's first name
    QString backupFile; // the stem, the time stamp and ".tmr"
};
// The file names of a backup taken at now; the month name is the locale's.
BackupNames backupNames(const QString& installFolder, const QDateTime& now, const QLocale& locale);

// The installation folder the per-user install recorded in the machine-wide settings store (read
// only), exactly as recorded; empty when none is recorded.
QString readInstallFolder();

struct BackupResult
{
    bool saved = false;
    QString message; // the text to show: the saved name and the database copied, or why it failed
    QString backupFile; // the written file when saved
};

// Backs up <installFolder>/db/info1.tmr of an installation of the program (a folder that is none
// is refused before anything is read or written; see missingInstallationPart): a consistent online copy into the
// temporary copy (also while the main program writes), compacted into the backup file, whose integrity and row counts
// are checked against the source before it takes its name. An existing backup file is never
// replaced. A source that the engine's quick check finds damaged is refused before anything is
// copied. The temporary and the unchecked copy are new files made under the first of their names
// ("<tempCopy>", "<tempCopy>-1", ... and "<backupFile>.partial", "<backupFile>.partial-1", ...) that
// nothing stands at, never through a link: a file of the user's under such a name is passed by and
// stays. On failure nothing of this run is left behind: neither the temporary copy nor a partial
// backup; what a run stopped midway (killed, a power cut) made is removed by the next run, known by the
// record it kept in its lock file (each file by its name and its number on its device; only a name of the
// temporary copy's or the unchecked copy's form with a time stamp the tool writes, judged byte for byte as
// the name removed, and only a regular file of one link), and nothing else is. One backup of a database runs at a time,
// whichever copy of the tool, user or computer starts it: a backup started while another one is under way is refused
// with busyMessage() before it touches any file (the lock is a file beside the database, "<stem>___backup.lock",
// removed again at the end when it is the tool's own; the system frees it when a tool ends midway).
// stepStarted, when given, is called as each step begins (the tool's window passes none).
BackupResult runBackup(const QString& installFolder, const QDateTime& now, const QLocale& locale = QLocale::system(),
    const std::function<void(Step)>& stepStarted = {});

} // namespace backup
