#include "backup/backupjob.h"

#include "core/vberror.h"
#include "platform/db/database.h"
#include "platform/win/registry.h"
#include "platform/win/regularfile.h"
#include "platform/win/textdirection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace backup {

namespace {

// A step that failed for a reason of its own, given in the tool's words.
class StepFailed : public std::runtime_error
{
public:
    explicit StepFailed(const QString& reason)
        : std::runtime_error(reason.toStdString())
    {
    }
};

// The file system's reason for the last failed call, naming the file.
StepFailed systemFailure(const QString& file)
{
    return StepFailed(
        QDir::toNativeSeparators(file) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
}

// Gives the checked file its final name without ever replacing a file of that name.
// Throws when the name is taken or the file system refuses.
void renameNoReplace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return;
    if (errno != EINVAL && errno != ENOSYS)
        throw systemFailure(to);
    // A file system without the no-replace rename: a hard link refuses an existing name as well.
    if (::link(source.constData(), target.constData()) != 0)
        throw systemFailure(to);
    ::unlink(source.constData());
}

// The format of the time stamp in a backup's name; the month name and the digits are the locale's.
const QString kStampFormat = QStringLiteral("MMMM dd yyyy, HH mm ss");

// The identity of a file the tool made: its name as the file system takes it, its device and its number
// there.
struct MadeFile
{
    QByteArray path;
    dev_t device = 0;
    ino_t number = 0;
};

// Whether the file made stands at path (the name itself looked at) as it was made: a regular file of
// the recorded device and number under this name alone. The tool's own files have one link; a file of
// more links is a file the tool did not make, or one that someone else keeps under another name too.
bool isMadeFile(const MadeFile& made)
{
    struct stat standing;
    return ::lstat(made.path.constData(), &standing) == 0 && S_ISREG(standing.st_mode) && standing.st_nlink == 1
        && standing.st_dev == made.device && standing.st_ino == made.number;
}

// Whether text is "" or "-<n>", n a number of the form the tool counts names with (1, 2, ..., no leading zero).
bool isNameCount(QStringView text)
{
    if (text.isEmpty())
        return true;
    if (text.size() < 2 || text.front() != u'-' || text[1] == u'0' || text.size() > 10)
        return false;
    for (const QChar c : text.mid(1))
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The time stamps of backups as any locale writes them: for each month name, the locales that write it
// (one of each way of writing the stamp) and the month's number.
const QHash<QString, QList<QPair<QLocale, int>>>& stampMonths()
{
    static const QHash<QString, QList<QPair<QLocale, int>>> months = [] {
        QHash<QString, QList<QPair<QLocale, int>>> found;
        QSet<QString> ways;
        for (const QLocale& locale :
            QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
            for (int month = 1; month <= 12; ++month) {
                const QDateTime sample(QDate(2024, month, 5), QTime(14, 30, 15), Qt::UTC);
                const QString stamp = locale.toString(sample, kStampFormat);
                if (ways.contains(stamp))
                    continue;
                ways.insert(stamp);
                found[locale.toString(sample.date(), QStringLiteral("MMMM"))].append({ locale, month });
            }
        }
        return found;
    }();
    return months;
}

// Whether text is a time stamp as the tool writes it into a backup's name under some locale:
// "<month name> dd yyyy, HH mm ss" of a true date and time, each part in the locale's own letters and
// digits.
bool isTimeStamp(QStringView text)
{
    // The part after the month name, one code point each: " dd yyyy, HH mm ss".
    static constexpr char kShape[] = " 00 0000, 00 00 00";
    constexpr qsizetype shapeSize = sizeof kShape - 1;
    const QList<uint> points = text.toUcs4();
    if (points.size() <= shapeSize)
        return false;
    const qsizetype start = points.size() - shapeSize;
    int numbers[5] = {};
    int field = -1;
    for (qsizetype i = 0; i < shapeSize; ++i) {
        const uint point = points[start + i];
        if (kShape[i] != '0') {
            if (point != uint(kShape[i]))
                return false;
            if (kShape[i] == ' ')
                ++field;
            continue;
        }
        const int digit = QChar::digitValue(char32_t(point));
        if (digit < 0 || field < 0)
            return false;
        numbers[field] = numbers[field] * 10 + digit;
    }
    const QString monthName = QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), start);
    const auto found = stampMonths().constFind(monthName);
    if (found == stampMonths().constEnd())
        return false;
    for (const auto& [locale, month] : *found) {
        const QDateTime written(
            QDate(numbers[1], month, numbers[0]), QTime(numbers[2], numbers[3], numbers[4]), Qt::UTC);
        if (written.isValid() && locale.toString(written, kStampFormat) == text)
            return true;
    }
    return false;
}

// Whether a file name (no folder), as the file system takes it, is of a form only the tool's temporary
// files take beside the database whose file name without its extension is stemName: the temporary
// copy "<stemName>___tmp[-n]", an unchecked copy "<stemName><time stamp>.tmr.partial[-n]" with a time
// stamp the tool writes, or the engine's journal of either. The database itself, a finished backup or
// any other file of the folder has none of these forms. A name is judged as the bytes that name the
// file: one holding a byte the tool never writes (a NUL, which ends the name the system is given, or
// another control character) or bytes that are no text of the system's encoding is none of them.
bool isTemporaryName(const QByteArray& name, const QString& stemName)
{
    for (const char c : name)
        if (uchar(c) < 0x20 || uchar(c) == 0x7f)
            return false;
    const QString text = QFile::decodeName(name);
    if (QFile::encodeName(text) != name)
        return false;
    if (text.contains(u'/') || text.contains(u'\\'))
        return false;
    QStringView base(text);
    if (base.endsWith(u"-journal"))
        base.chop(8);
    if (!base.startsWith(stemName))
        return false;
    const QStringView rest = base.mid(stemName.size());
    if (rest.startsWith(u"___tmp"))
        return isNameCount(rest.mid(6));
    const qsizetype partial = rest.lastIndexOf(u".tmr.partial");
    return partial > 0 && isNameCount(rest.mid(partial + 12)) && isTimeStamp(rest.left(partial));
}

// A line of the lock file as it is told: bytes that are no printable text (a NUL, a line end) shown as
// \x<hex>, so that the line told is the whole line read.
QByteArray shownLine(const QByteArray& line)
{
    QByteArray shown;
    for (const char c : line) {
        if (uchar(c) < 0x20 || uchar(c) == 0x7f || c == '\\')
            shown += "\\x" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
        else
            shown += c;
    }
    return shown;
}

// Removes the engine's journal beside a file the tool made (path + "-journal") when it is a regular
// file of one link on the made file's device: the journal's name was free when the file was made, so
// what stands there since is the engine's journal of the made file.
void removeJournalOf(const MadeFile& made)
{
    const QByteArray journal = made.path + "-journal";
    struct stat standing;
    if (::lstat(journal.constData(), &standing) == 0 && S_ISREG(standing.st_mode) && standing.st_nlink == 1
        && standing.st_dev == made.device)
        ::unlink(journal.constData());
}

// The lock that lets one backup of a database run at a time, across the copies of the tool, users and
// computers that share the database's folder: a lock file beside the database that the system frees
// when its tool ends, however it ends.
//
// The lock file is also the record of the files the backup under way makes in the folder (each by its
// name, device and number), so that the next backup removes exactly what one that was stopped midway
// (killed, a power cut) left, and nothing else: a file of the user's under a name of the tool's form
// is none of them. A lock file the tool did not write (one of other content) is no lock of the tool's:
// it stays as it is and the backup does not run.
class BackupLock
{
public:
    enum class State {
        Held,
        Busy, // another backup holds it
        // Something that is not the tool's own lock file stands at its name (a link, a folder, a pipe,
        // a device, a file with more links than this name, a file of content the tool did not write, a
        // file the tool may not open): the backup does not run, neither unlocked nor through it.
        Foreign,
        Unavailable, // no lock file can be made (a read-only folder): the backup's steps tell why they fail
    };
    BackupLock(const QString& path, const QString& stemName)
        : m_path(QFile::encodeName(path))
        , m_folder(QFile::encodeName(QFileInfo(path).absolutePath()))
        , m_stemName(stemName)
    {
        for (;;) {
            // Nothing is opened that is not a regular file of one link: opening a device or a pipe may
            // act on it, and a record written into a file of more links goes into a file elsewhere.
            struct stat standing;
            if (::lstat(m_path.constData(), &standing) == 0 && !isOwnLockFile(standing)) {
                m_state = State::Foreign;
                return;
            }
            m_fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
            if (m_fd < 0) {
                // A name that stands and cannot be opened (a link put there meanwhile, another user's
                // file) is no lock of this tool's; a folder that refuses a new file refuses the copies too.
                m_state = ::lstat(m_path.constData(), &standing) == 0 ? State::Foreign : State::Unavailable;
                return;
            }
            struct stat opened;
            if (::fstat(m_fd, &opened) != 0 || !isOwnLockFile(opened)) {
                release(false);
                m_state = State::Foreign;
                return;
            }
            int result;
            do
                result = ::flock(m_fd, LOCK_EX | LOCK_NB);
            while (result != 0 && errno == EINTR);
            if (result != 0) {
                release(false);
                m_state = errno == EWOULDBLOCK ? State::Busy : State::Unavailable;
                return;
            }
            // The backup that held it may have ended and removed the file meanwhile: the lock counts
            // only on the file that stands at the name.
            struct stat named;
            if (::lstat(m_path.constData(), &named) == 0 && named.st_dev == opened.st_dev
                && named.st_ino == opened.st_ino && isOwnLockFile(named)) {
                // A file of other content under the name is a file of someone else's that the tool did
                // not write: it is neither taken as the lock nor written.
                if (settleEarlierRun()) {
                    m_state = State::Held;
                } else {
                    release(false);
                    m_state = State::Foreign;
                }
                return;
            }
            release(false);
        }
    }
    ~BackupLock() { release(m_state == State::Held && m_recording); }
    BackupLock(const BackupLock&) = delete;
    BackupLock& operator=(const BackupLock&) = delete;
    State state() const { return m_state; }

    // Makes a new empty file for the backup under the first name of wanted, "<wanted>-1", ... that
    // nothing stands at (not even the engine's journal beside it): never through a link, never over a
    // name that stands. It is recorded before it is written and removed by removeMadeFiles(). Throws
    // the system's reason when the folder refuses it.
    QString makeFile(const QString& wanted)
    {
        for (int n = 0;; ++n) {
            const QString path = n ? wanted + QStringLiteral("-%1").arg(n) : wanted;
            struct stat standing;
            if (::lstat(QFile::encodeName(path).constData(), &standing) == 0
                || ::lstat(QFile::encodeName(path + QStringLiteral("-journal")).constData(), &standing) == 0)
                continue;
            const int fd = ::open(
                QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd < 0) {
                if (errno == EEXIST)
                    continue;
                throw systemFailure(path);
            }
            struct stat made;
            const bool known = ::fstat(fd, &made) == 0;
            ::close(fd);
            if (!known) {
                const int error = errno;
                ::unlink(QFile::encodeName(path).constData());
                errno = error;
                throw systemFailure(path);
            }
            m_made.append({ QFile::encodeName(path), made.st_dev, made.st_ino });
            record(m_made.last());
            return path;
        }
    }

    // Removes the file made under path, when it still stands there; false when it stands and cannot
    // be removed.
    bool removeMadeFile(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        for (qsizetype i = 0; i < m_made.size(); ++i) {
            if (m_made[i].path != name)
                continue;
            const MadeFile made = m_made.takeAt(i);
            if (!isMadeFile(made))
                return true;
            removeJournalOf(made);
            return ::unlink(made.path.constData()) == 0;
        }
        return true;
    }

    // Removes every file this backup made that still stands under its name.
    void removeMadeFiles()
    {
        while (!m_made.isEmpty()) {
            const MadeFile made = m_made.takeLast();
            if (isMadeFile(made)) {
                removeJournalOf(made);
                ::unlink(made.path.constData());
            }
        }
    }

private:
    static constexpr char kHeader[] = "TheTamrelBackUp: the files of the backup under way\n";

    // A regular file under the lock's name alone.
    static bool isOwnLockFile(const struct stat& file) { return S_ISREG(file.st_mode) && file.st_nlink == 1; }

    // Reads the record an earlier backup left (one stopped midway), removes the files it names that
    // stand as they were made, and starts the record of this backup. False, with nothing read acted on
    // and nothing written, when the file is none of the tool's: it is neither empty (a tool ended before
    // it wrote its header) nor begins with the header.
    bool settleEarlierRun()
    {
        QByteArray content;
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::pread(m_fd, buffer, sizeof buffer, off_t(content.size()));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0 || content.size() > (1 << 20))
                break;
            content.append(buffer, got);
        }
        if (!content.isEmpty() && !content.startsWith(kHeader))
            return false;
        for (const QByteArray& line : content.mid(qsizetype(sizeof kHeader) - 1).split('\n')) {
            if (line.isEmpty())
                continue;
            const QList<QByteArray> fields = line.split(' ');
            bool deviceRead = false, numberRead = false;
            MadeFile made;
            QByteArray name;
            if (fields.size() >= 3) {
                made.device = dev_t(fields[0].toULongLong(&deviceRead));
                made.number = ino_t(fields[1].toULongLong(&numberRead));
                name = line.mid(fields[0].size() + fields[1].size() + 2);
            }
            // Only a file of the tool's temporary forms, in the database's folder, is ever removed:
            // whoever may make a file in the folder may write this record, and the database, a
            // finished backup or a file of the user's named in it stays. The name judged is the name
            // removed, byte for byte.
            if (!deviceRead || !numberRead || !isTemporaryName(name, m_stemName)) {
                qWarning("TheTamrelBackUp: a line of the lock file %s that names no temporary file of the "
                         "backup is ignored: %s",
                    m_path.constData(), shownLine(line).constData());
                continue;
            }
            made.path = m_folder + '/' + name;
            if (isMadeFile(made)) {
                removeJournalOf(made);
                ::unlink(made.path.constData());
            }
        }
        m_recording = ::ftruncate(m_fd, 0) == 0 && ::pwrite(m_fd, kHeader, sizeof kHeader - 1, 0) == sizeof kHeader - 1
            && ::fsync(m_fd) == 0;
        return true;
    }

    // Adds a made file to the record, on the disk before anything is written into the file.
    void record(const MadeFile& made)
    {
        if (!m_recording)
            return;
        const QByteArray name = made.path.mid(made.path.lastIndexOf('/') + 1);
        if (name.contains('\n'))
            return;
        const QByteArray line = QByteArray::number(qulonglong(made.device)) + ' '
            + QByteArray::number(qulonglong(made.number)) + ' ' + name + '\n';
        const off_t end = ::lseek(m_fd, 0, SEEK_END);
        if (end < 0 || ::pwrite(m_fd, line.constData(), size_t(line.size()), end) != line.size() || ::fsync(m_fd) != 0)
            m_recording = false;
    }

    // The file goes while it is still locked, so that no later backup waits on a file of the past; only
    // a lock file of the tool's own goes.
    void release(bool removeFile)
    {
        if (removeFile)
            ::unlink(m_path.constData());
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    QByteArray m_path;
    QByteArray m_folder; // the database's folder, as the file system takes it
    QString m_stemName; // the database's file name without its extension
    int m_fd = -1;
    State m_state = State::Unavailable;
    bool m_recording = false; // the lock file is the tool's own and records the files made
    QList<MadeFile> m_made;
};

} // namespace

QString busyMessage()
{
    return QStringLiteral(
        "Another backup of this database is being made now. Please, wait until it ends, then back up the database "
        "again.");
}

QString foreignLockMessage(const QString& lockFile)
{
    return QStringLiteral("The lock file %1, which lets one backup of this database run at a time, cannot be taken: "
                          "something else than the backup's own lock file stands under its name (a link, a folder, a "
                          "pipe, a file linked under another name too, a file the backup did not write, or a file "
                          "this user may not open). Nothing was backed up. Remove it, then back up the database "
                          "again.")
        .arg(platform::win::leftToRightName(QDir::toNativeSeparators(lockFile)));
}

QString damagedMessage(const QString& database)
{
    return QStringLiteral("The database %1 is damaged and was not backed up. Restore it from an earlier backup copy "
                          "made by this tool.")
        .arg(QDir::toNativeSeparators(database));
}

QString stepMessage(Step step)
{
    switch (step) {
    case Step::Names:
        return QStringLiteral("The Tamrel is opened. Please, close it and than backup the database.");
    case Step::Duplication:
        return QStringLiteral("Error During Duplication.");
    case Step::OpenTemp:
        return QStringLiteral("Error During Open tmp db.");
    case Step::Compacting:
        return QStringLiteral("Error During Compacting db.");
    case Step::Repairing:
        return QStringLiteral("Error During Reparing db.");
    }
    return QString();
}

QString notInstalledMessage() { return QStringLiteral("The Tamrel is not properly installed in your computer."); }

QString notAnInstallationMessage(const QString& installFolder, const QString& missing)
{
    return notInstalledMessage() + QStringLiteral("\r\n\r\n")
        + QStringLiteral("The folder %1 recorded as its installation folder is not an installation of TheTamrel: it "
                         "holds no %2. Nothing was backed up.")
              .arg(platform::win::leftToRightName(QDir::toNativeSeparators(installFolder)),
                  platform::win::leftToRightName(QDir::toNativeSeparators(missing)));
}

QString missingInstallationPart(const QString& installFolder)
{
    for (const QString& part : { QStringLiteral("TheTamrel"), QStringLiteral("conf/Tamrel.ini") })
        if (platform::win::pathKind(QDir(installFolder).filePath(part)) != platform::win::PathKind::RegularFile)
            return part;
    return QString();
}

BackupNames backupNames(const QString& installFolder, const QDateTime& now, const QLocale& locale)
{
    BackupNames names;
    names.database = QDir(installFolder).filePath(QStringLiteral("db/info1.tmr"));
    // Only the file name's extension is cut: a dot in a folder name stays.
    const QFileInfo file(names.database);
    const QString fileName = file.fileName();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    names.stem = file.dir().filePath(dot > 0 ? fileName.left(dot) : fileName);
    names.tempCopy = names.stem + QStringLiteral("___tmp");
    names.backupFile = names.stem + locale.toString(now, kStampFormat) + QStringLiteral(".tmr");
    return names;
}

QString readInstallFolder()
{
    using namespace platform::win;
    // Not trimmed: the install records the folder's name whole, and "Tamrel " is not "Tamrel".
    return RegQueryValue(
        RegistryScope::LocalMachine, QStringLiteral("Software/TheTamrel2010/Path"), QStringLiteral("Path"));
}

BackupResult runBackup(const QString& installFolder, const QDateTime& now, const QLocale& locale,
    const std::function<void(Step)>& stepStarted)
{
    if (installFolder.trimmed().isEmpty())
        return { false, notInstalledMessage(), QString() };
    if (const QString missing = missingInstallationPart(installFolder); !missing.isEmpty())
        return { false, notAnInstallationMessage(installFolder, missing), QString() };

    Step step = Step::Names;
    const auto enter = [&](Step next) {
        step = next;
        if (stepStarted)
            stepStarted(step);
    };
    enter(Step::Names);
    const BackupNames names = backupNames(installFolder, now, locale);
    // Nothing of another backup under way is touched: not its temporary copy, not its unchecked copy.
    // What one that was stopped midway left is removed as the lock is taken.
    const QString lockFile = names.stem + QStringLiteral("___backup.lock");
    BackupLock lock(lockFile, QFileInfo(names.stem).fileName());
    if (lock.state() == BackupLock::State::Busy)
        return { false, busyMessage(), QString() };
    if (lock.state() == BackupLock::State::Foreign)
        return { false, foreignLockMessage(lockFile), QString() };
    try {
        enter(Step::Duplication);
        QMap<QString, qint64> sourceCounts;
        bool damaged = false;
        QString tempCopy;
        {
            auto source = db::Database::open(names.database);
            // The check, the counts and the copy read one snapshot of the source.
            db::ReadTransaction snapshot(*source);
            damaged = !db::quickCheckProblems(*source).isEmpty();
            if (!damaged) {
                sourceCounts = source->rowCounts();
                // Under a name of its own that nothing stood at, a file of the user's there is passed by.
                tempCopy = lock.makeFile(names.tempCopy);
                source->backupTo(tempCopy, db::Database::NewFile::Given);
            }
        }
        if (damaged)
            return { false, damagedMessage(names.database), QString() };

        enter(Step::OpenTemp);
        auto temp = db::Database::open(tempCopy);

        enter(Step::Compacting);
        if (QFileInfo::exists(names.backupFile) || QFileInfo(names.backupFile).isSymLink())
            throw StepFailed(QDir::toNativeSeparators(names.backupFile) + QStringLiteral(": ")
                + QString::fromLocal8Bit(std::strerror(EEXIST)));
        // The compacted copy is checked under a name of its own and takes the backup's name only when sound.
        const QString unchecked = lock.makeFile(names.backupFile + QStringLiteral(".partial"));
        temp->compactInto(unchecked, db::Database::NewFile::Given);
        temp->close();

        enter(Step::Repairing);
        {
            auto copy = db::Database::open(unchecked, db::OpenMode::ReadOnly);
            if (!copy->integrityProblems().isEmpty() || copy->rowCounts() != sourceCounts)
                throw StepFailed(QStringLiteral("The copy does not hold what the database holds."));
            copy->close();
        }

        enter(Step::Compacting);
        renameNoReplace(unchecked, names.backupFile);

        enter(Step::Repairing);
        if (!lock.removeMadeFile(tempCopy))
            throw systemFailure(tempCopy);
        lock.removeMadeFiles();
    } catch (const std::exception& e) {
        lock.removeMadeFiles();
        // The step's message, then why it failed: the engine's or the file system's own words (a full
        // disk, a read-only folder, a missing file).
        return { false, stepMessage(step) + QStringLiteral("\r\n\r\n") + errorDescription(e), QString() };
    }
    // The name keeps its order inside the message when the month is written in a right-to-left language.
    // The database copied is named too, so that the user sees which installation was backed up.
    return { true,
        QStringLiteral("Database copy is saved as ") + platform::win::leftToRightName(names.backupFile)
            + QStringLiteral("\r\n\r\nThe database copied: ")
            + platform::win::leftToRightName(QDir::toNativeSeparators(names.database)),
        names.backupFile };
}

} // namespace backup
