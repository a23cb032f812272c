#include "backup/backupjob.h"

#include "core/vberror.h"
#include "platform/db/database.h"
#include "platform/win/registry.h"
#include "platform/win/regularfile.h"
#include "platform/win/textdirection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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

// The unchecked copies that earlier runs left when they were stopped midway: only names of the form
// this tool writes (the database's name, a time stamp "<month> dd yyyy, HH mm ss", ".tmr.partial",
// maybe "-journal"), only in the database's own folder.
void removeEarlierPartialCopies(const BackupNames& names)
{
    const QFileInfo stem(names.stem);
    const QRegularExpression own(QStringLiteral("^") + QRegularExpression::escape(stem.fileName())
        + QStringLiteral(".+ \\d{2} \\d{4}, \\d{2} \\d{2} \\d{2}\\.tmr\\.partial(-journal)?$"));
    const QDir folder = stem.dir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (own.match(name).hasMatch())
            QFile::remove(folder.filePath(name));
    }
}

// The lock that lets one backup of a database run at a time, across the copies of the tool, users and
// computers that share the database's folder: a lock file beside the database that the system frees
// when its tool ends, however it ends.
class BackupLock
{
public:
    enum class State {
        Held,
        Busy, // another backup holds it
        Unavailable, // no lock file can be made (a read-only folder): the backup's steps tell why they fail
    };
    explicit BackupLock(const QString& path)
        : m_path(QFile::encodeName(path))
    {
        for (;;) {
            m_fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
            struct stat opened;
            if (m_fd < 0 || ::fstat(m_fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
                release(false);
                m_state = State::Unavailable;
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
            if (::stat(m_path.constData(), &named) == 0 && named.st_dev == opened.st_dev
                && named.st_ino == opened.st_ino) {
                m_state = State::Held;
                return;
            }
            release(false);
        }
    }
    ~BackupLock() { release(m_state == State::Held); }
    BackupLock(const BackupLock&) = delete;
    BackupLock& operator=(const BackupLock&) = delete;
    State state() const { return m_state; }

private:
    // The file goes while it is still locked, so that no later backup waits on a file of the past.
    void release(bool removeFile)
    {
        if (removeFile)
            ::unlink(m_path.constData());
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    QByteArray m_path;
    int m_fd = -1;
    State m_state = State::Unavailable;
};

} // namespace

QString busyMessage()
{
    return QStringLiteral(
        "Another backup of this database is being made now. Please, wait until it ends, then back up the database "
        "again.");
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
    names.backupFile
        = names.stem + locale.toString(now, QStringLiteral("MMMM dd yyyy, HH mm ss")) + QStringLiteral(".tmr");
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
    const BackupLock lock(names.stem + QStringLiteral("___backup.lock"));
    if (lock.state() == BackupLock::State::Busy)
        return { false, busyMessage(), QString() };
    // The compacted copy is checked under this name and takes the backup's name only when sound.
    const QString unchecked = names.backupFile + QStringLiteral(".partial");
    const auto removeOwnFiles = [&] {
        for (const QString& file : { names.tempCopy, unchecked }) {
            QFile::remove(file);
            QFile::remove(file + QStringLiteral("-journal"));
        }
    };
    try {
        enter(Step::Duplication);
        // A temporary copy left by a failed run is replaced.
        removeOwnFiles();
        removeEarlierPartialCopies(names);
        QMap<QString, qint64> sourceCounts;
        bool damaged = false;
        {
            auto source = db::Database::open(names.database);
            // The check, the counts and the copy read one snapshot of the source.
            db::ReadTransaction snapshot(*source);
            damaged = !db::quickCheckProblems(*source).isEmpty();
            if (!damaged) {
                sourceCounts = source->rowCounts();
                source->backupTo(names.tempCopy);
            }
        }
        if (damaged)
            return { false, damagedMessage(names.database), QString() };

        enter(Step::OpenTemp);
        auto temp = db::Database::open(names.tempCopy);

        enter(Step::Compacting);
        if (QFileInfo::exists(names.backupFile))
            throw StepFailed(QDir::toNativeSeparators(names.backupFile) + QStringLiteral(": ")
                + QString::fromLocal8Bit(std::strerror(EEXIST)));
        temp->compactInto(unchecked);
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
        if (QFile tempCopy(names.tempCopy); !tempCopy.remove())
            throw StepFailed(QDir::toNativeSeparators(names.tempCopy) + QStringLiteral(": ") + tempCopy.errorString());
    } catch (const std::exception& e) {
        removeOwnFiles();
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
