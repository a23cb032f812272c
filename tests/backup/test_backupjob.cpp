#include "fixture.h"

#include "backup/backupjob.h"
#include "platform/db/database.h"
#include "tests/support/damagedfile.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>

#include <algorithm>
#include <csignal>
#include <functional>
#include <iterator>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace backup;

namespace {

const QDateTime kNoon(QDate(2024, 3, 5), QTime(14, 30, 15));
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// The line a lock file's record holds for file: its device, its number and the name given.
QByteArray recordLine(const QString& file, const QByteArray& name)
{
    struct stat st;
    if (::lstat(QFile::encodeName(file).constData(), &st) != 0)
        return QByteArray();
    return QByteArray::number(qulonglong(st.st_dev)) + ' ' + QByteArray::number(qulonglong(st.st_ino)) + ' ' + name
        + '\n';
}

bool writeFile(const QString& file, const QByteArray& content)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

QByteArray readFile(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

QByteArray hashOf(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The warnings written to the error output while it lives.
class ToldWarnings
{
public:
    ToldWarnings()
    {
        {
            QMutexLocker lock(&mutex());
            told().clear();
        }
        m_previous = qInstallMessageHandler(&ToldWarnings::take);
    }
    ~ToldWarnings() { qInstallMessageHandler(m_previous); }
    static QStringList all()
    {
        QMutexLocker lock(&mutex());
        return told();
    }

private:
    static void take(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type != QtWarningMsg)
            return;
        QMutexLocker lock(&mutex());
        told() << text;
    }
    static QStringList& told()
    {
        static QStringList list;
        return list;
    }
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    QtMessageHandler m_previous = nullptr;
};

} // namespace

TEST(BackupNames, StampAndStemFollowTheFileNameOnly)
{
    struct Case
    {
        QString folder;
        QLocale locale;
        QString backupFile;
    } cases[] = {
        { "/opt/Tamrel", kEnglish, "/opt/Tamrel/db/info1March 05 2024, 14 30 15.tmr" },
        // A blank at the end of the folder's name is part of it.
        { "/opt/Tamrel ", kEnglish, "/opt/Tamrel /db/info1March 05 2024, 14 30 15.tmr" },
        { "/home/a.b/Tamrel.v2", kEnglish, "/home/a.b/Tamrel.v2/db/info1March 05 2024, 14 30 15.tmr" },
        { "/opt/Tamrel", QLocale(QLocale::Hebrew, QLocale::Israel),
            QString::fromUtf8("/opt/Tamrel/db/info1\u05de\u05e8\u05e5 05 2024, 14 30 15.tmr") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        const BackupNames names = backupNames(c.folder, kNoon, c.locale);
        EXPECT_EQ(names.backupFile, c.backupFile);
        EXPECT_TRUE(names.stem.endsWith("/db/info1"));
        EXPECT_EQ(names.tempCopy, names.stem + "___tmp");
        EXPECT_EQ(names.database, names.stem + ".tmr");
    }
    // Hours run 00-23.
    EXPECT_TRUE(backupNames("/x", QDateTime(QDate(2024, 11, 30), QTime(23, 5, 9)), kEnglish)
                    .backupFile.endsWith("info1November 30 2024, 23 05 09.tmr"));
}

TEST_F(BackupFixture, InstallFolderIsReadFromTheStoreTheInstallWrites)
{
    EXPECT_EQ(readInstallFolder(), m_install.path());
    // Exactly as recorded, blanks at its ends included (a value of blanks is refused by runBackup).
    recordInstallFolder(m_install.path() + " ");
    EXPECT_EQ(readInstallFolder(), m_install.path() + " ");
    recordInstallFolder("   ");
    EXPECT_EQ(readInstallFolder(), "   ");
    recordInstallFolder(QString());
    EXPECT_EQ(readInstallFolder(), QString());
}

TEST_F(BackupFixture, WithoutAnInstallFolderNothingIsTouched)
{
    const QStringList before = dbFolderFiles();
    for (const QString& folder : { QString(), QStringLiteral("  ") }) {
        const BackupResult result = runBackup(folder, kNoon, kEnglish);
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.message, "The Tamrel is not properly installed in your computer.");
    }
    EXPECT_EQ(dbFolderFiles(), before);
}

TEST_F(BackupFixture, BackupHoldsTheSameRowsAndLeavesNoTemporaryFile)
{
    const QByteArray sourceHash = hashOf(database());
    // A file under the temporary copy's name that no backup made (the user's) is passed by and stays.
    QFile stale(m_install.filePath("db/info1___tmp"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("left over");
    stale.close();

    const BackupResult result = runBackup(m_install.path(), kNoon, kEnglish);
    ASSERT_TRUE(result.saved) << result.message.toStdString();
    const QString expected = m_install.filePath("db/info1March 05 2024, 14 30 15");
    // The message names the file as it stands in the folder, with its extension, and the database
    // copied, each kept in one direction.
    EXPECT_EQ(result.message,
        QString("Database copy is saved as ") + QChar(0x2066) + expected + ".tmr" + QChar(0x2069)
            + "\r\n\r\nThe database copied: " + QChar(0x2066) + database() + QChar(0x2069));
    EXPECT_EQ(result.backupFile, expected + ".tmr");
    EXPECT_EQ(dbFolderFiles(), QStringList({ "info1.tmr", "info1March 05 2024, 14 30 15.tmr", "info1___tmp" }));
    ASSERT_TRUE(stale.open(QIODevice::ReadOnly));
    EXPECT_EQ(stale.readAll(), "left over");

    for (const char* table : { "Members", "Accountancy" })
        EXPECT_EQ(rowsOf(result.backupFile, table), rowsOf(database(), table)) << table;
    auto copy = db::Database::open(result.backupFile, db::OpenMode::ReadOnly);
    EXPECT_TRUE(copy->integrityProblems().isEmpty());
    // The AutoNumber goes on where the source's does.
    EXPECT_EQ(copy->lookup("SELECT seq FROM sqlite_sequence WHERE name='Accountancy'").value_or(0).toInt(), 9000);
    copy->close();
    EXPECT_EQ(hashOf(database()), sourceHash);
}

TEST_F(BackupFixture, ASecondBackupInTheSameSecondIsRefusedAndTheFirstKept)
{
    const BackupResult first = runBackup(m_install.path(), kNoon, kEnglish);
    ASSERT_TRUE(first.saved);
    const QByteArray firstHash = hashOf(first.backupFile);

    // The source changes, and a second backup is started within the same second.
    {
        auto db = db::Database::open(database());
        db->Execute("DELETE FROM Accountancy WHERE MemberID < 100");
        db->close();
    }
    const BackupResult second = runBackup(m_install.path(), kNoon, kEnglish);
    EXPECT_FALSE(second.saved);
    // The step's message, then why: the name is taken.
    EXPECT_EQ(second.message,
        "Error During Compacting db.\r\n\r\n" + QDir::toNativeSeparators(first.backupFile) + ": File exists");
    EXPECT_EQ(hashOf(first.backupFile), firstHash);
    EXPECT_EQ(dbFolderFiles(), QStringList({ "info1.tmr", "info1March 05 2024, 14 30 15.tmr" }));

    // A second later it is taken.
    EXPECT_TRUE(runBackup(m_install.path(), kNoon.addSecs(1), kEnglish).saved);
}

// Backups killed (kill -9) at each of their steps leave their temporary and unchecked copies, and each
// next backup removes what the one before it left; files of the user's under the tool's name forms (a
// temporary copy's name, unchecked copies' names in either language, links at them) and the backups
// that were finished stay. The last backup leaves only what stood before and its own backup.
TEST_F(BackupFixture, WhatKilledBackupsLeftIsRemovedAndNothingElse)
{
    const QString earlier = backupNames(m_install.path(), kNoon.addDays(-3), kEnglish).backupFile;
    const QString hebrew
        = backupNames(m_install.path(), kNoon.addDays(-1), QLocale(QLocale::Hebrew, QLocale::Israel)).backupFile;
    const QString elsewhere = m_install.filePath("elsewhere.txt");
    const QStringList users { earlier + ".partial", earlier + ".partial-journal", hebrew + ".partial",
        m_install.filePath("db/info1___tmp"), m_install.filePath("db/info1March 01 2024, 09 00 00.tmr"),
        m_install.filePath("db/notes.tmr.partial"), elsewhere };
    for (const QString& file : users) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
        f.write("the user's");
    }
    const QString link = backupNames(m_install.path(), kNoon.addSecs(7), kEnglish).backupFile + ".partial";
    ASSERT_TRUE(QFile::link(elsewhere, link));
    const QStringList before = dbFolderFiles();

    // The steps as they begin: 1 the names, 2 the copy, 3 its opening, 4 the compacting, 5 the check,
    // 6 the backup's name, 7 the temporary copy's removal.
    QStringList finished;
    for (int killedAt = 2; killedAt <= 7; ++killedAt) {
        SCOPED_TRACE(killedAt);
        const QDateTime at = kNoon.addSecs(killedAt);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int begun = 0;
            runBackup(m_install.path(), at, kEnglish, [&](Step) {
                if (++begun == killedAt)
                    ::raise(SIGKILL);
            });
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        if (killedAt == 7)
            finished << QFileInfo(backupNames(m_install.path(), at, kEnglish).backupFile).fileName();
    }
    ASSERT_TRUE(QFileInfo(link).isSymLink());

    const BackupResult result = runBackup(m_install.path(), kNoon.addSecs(60), kEnglish);
    ASSERT_TRUE(result.saved) << result.message.toStdString();
    QStringList expected = before + finished;
    expected << QFileInfo(result.backupFile).fileName();
    expected.sort();
    EXPECT_EQ(dbFolderFiles(), expected);
    for (const QString& file : users) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        EXPECT_EQ(f.readAll(), "the user's") << file.toStdString();
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), elsewhere);
    for (const QString& name : finished)
        EXPECT_EQ(rowsOf(m_install.filePath("db/" + name), "Accountancy"), rowsOf(database(), "Accountancy"));
}

TEST_F(BackupFixture, ADamagedDatabaseIsRefusedWithTheDamageAsTheReason)
{
    ASSERT_TRUE(testsupport::damageMiddlePage(database()));
    ASSERT_TRUE(testsupport::integrityCheckFindsDamage(database())) << "the fixture damages the file";
    const QByteArray damagedHash = hashOf(database());
    const BackupResult result = runBackup(m_install.path(), kNoon, kEnglish);
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.message, damagedMessage(database()));
    EXPECT_TRUE(result.message.contains("damaged"));
    EXPECT_TRUE(result.message.contains(database()));
    EXPECT_EQ(dbFolderFiles(), QStringList({ "info1.tmr" })) << "nothing is copied";
    EXPECT_EQ(hashOf(database()), damagedHash);
}

TEST_F(BackupFixture, AMissingDatabaseFailsAtDuplication)
{
    ASSERT_TRUE(QFile::remove(database()));
    const BackupResult result = runBackup(m_install.path(), kNoon, kEnglish);
    EXPECT_FALSE(result.saved);
    EXPECT_TRUE(result.message.startsWith("Error During Duplication.\r\n\r\n")) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(database())) << result.message.toStdString(); // the missing file
    EXPECT_TRUE(dbFolderFiles().isEmpty());
}

TEST_F(BackupFixture, AWriteFailureIsReportedAndLeavesNoFile)
{
    // A file-size limit below the database's size: the copy's writes fail like a full disk.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit limited = old;
    limited.rlim_cur = 512 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const BackupResult result = runBackup(m_install.path(), kNoon, kEnglish);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(result.saved);
    // The step's message, then the cause the engine gives for the refused write.
    EXPECT_EQ(result.message, "Error During Duplication.\r\n\r\ndisk I/O error");
    EXPECT_EQ(dbFolderFiles(), QStringList({ "info1.tmr" }));
}

TEST_F(BackupFixture, AReadOnlyFolderIsReportedAndLeavesNoFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "a read-only folder does not stop the superuser";
    const QString folder = m_install.filePath("db");
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const BackupResult result = runBackup(m_install.path(), kNoon, kEnglish);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(result.saved);
    EXPECT_TRUE(result.message.startsWith("Error During Duplication.\r\n\r\n")) << result.message.toStdString();
    EXPECT_EQ(dbFolderFiles(), QStringList({ "info1.tmr" }));
}

TEST_F(BackupFixture, ACopyTakenWhileAnotherProcessWritesIsConsistent)
{
    // Another process adds a member with a money row in each transaction, as fast as it can: in a
    // consistent copy every member beyond the fixture has exactly one row.
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        int code = 0;
        try {
            auto db = db::Database::open(database());
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 1500) {
                db::WriteTransaction txn(*db);
                db->Execute("INSERT INTO Members (FirstName, LastName) VALUES ('W', 'W')");
                db->Execute("INSERT INTO Accountancy (MemberID, Amount) SELECT max(ID), 1 FROM Members");
                txn.commit();
            }
        } catch (...) {
            code = 1;
        }
        _exit(code);
    }
    usleep(200 * 1000);
    int saved = 0;
    int lastMembers = 0;
    for (int i = 0; i < 3; ++i) {
        const BackupResult result = runBackup(m_install.path(), kNoon.addSecs(i), kEnglish);
        ASSERT_TRUE(result.saved) << result.message.toStdString();
        ++saved;
        auto copy = db::Database::open(result.backupFile, db::OpenMode::ReadOnly);
        EXPECT_TRUE(copy->integrityProblems().isEmpty());
        const int members = copy->lookup("SELECT count(*) FROM Members").value_or(0).toInt();
        const int rows = copy->lookup("SELECT count(*) FROM Accountancy").value_or(0).toInt();
        EXPECT_EQ(rows - 9000, members - 3000);
        lastMembers = members;
        copy->close();
    }
    int status = 0;
    waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(saved, 3);
    // The writer was at work while the copies were taken.
    EXPECT_GT(lastMembers, 3000);
}

// The recorded folder is backed up only when it is an installation of the program, the folder that
// holds the main program and its settings file: any other folder is refused before anything is read
// or written, with a message naming the folder and what it lacks.
TEST_F(BackupFixture, ARecordedFolderThatIsNoInstallationIsRefused)
{
    // What a folder beside the installation may hold: a database of the same name, no program.
    const QString other = m_root.filePath("Tamrel.v2 ");
    ASSERT_TRUE(QDir().mkpath(other + "/db") && QDir().mkpath(other + "/conf/Tamrel.ini"));
    ASSERT_TRUE(QFile::copy(database(), other + "/db/info1.tmr"));
    struct Case
    {
        const char* what;
        QString folder;
        QString missing;
    };
    const Case cases[] = {
        { "a folder that does not exist", m_root.filePath("gone"), "TheTamrel" },
        { "a folder without the program", other, "TheTamrel" },
        { "a folder whose settings file is a folder", other, "conf/Tamrel.ini" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.missing == "conf/Tamrel.ini") {
            QFile program(other + "/TheTamrel");
            ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        }
        const QStringList before = QDir(other + "/db").entryList(QDir::Files);
        const BackupResult result = runBackup(c.folder, kNoon, kEnglish);
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.message, notAnInstallationMessage(c.folder, c.missing));
        EXPECT_TRUE(result.message.startsWith(notInstalledMessage() + "\r\n\r\n"));
        EXPECT_TRUE(result.message.contains(c.folder + QChar(0x2069))) << "names the folder whole";
        EXPECT_TRUE(result.message.contains(c.missing));
        EXPECT_EQ(QDir(other + "/db").entryList(QDir::Files), before);
    }
    EXPECT_EQ(dbFolderFiles(), QStringList({ "info1.tmr" }));
}

// Two backups of one database at once, as two copies of the tool started one after the other: the
// first one is held in the middle of its work (its temporary copy made, about to be compacted) while
// the second one runs. The second is told that a backup is under way and touches nothing; the first
// finishes, with its checked copy and without a failure of its own.
TEST_F(BackupFixture, ASecondBackupWhileOneIsUnderWayIsToldAndTheFirstFinishes)
{
    int reached[2];
    int goOn[2];
    ASSERT_EQ(pipe(reached), 0);
    ASSERT_EQ(pipe(goOn), 0);
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        ::close(reached[0]);
        ::close(goOn[1]);
        bool held = false;
        const BackupResult result = runBackup(m_install.path(), kNoon, kEnglish, [&](Step step) {
            if (step != Step::Compacting || held)
                return;
            held = true;
            char c = 'r';
            if (::write(reached[1], &c, 1) != 1 || ::read(goOn[0], &c, 1) != 1)
                _exit(3);
        });
        const QByteArray message = result.message.toUtf8();
        if (::write(reached[1], message.constData(), size_t(message.size())) < 0)
            _exit(4);
        _exit(result.saved ? 0 : 1);
    }
    ::close(reached[1]);
    ::close(goOn[0]);
    char c = 0;
    ASSERT_EQ(::read(reached[0], &c, 1), 1) << "the first backup did not reach its compacting";

    const BackupResult second = runBackup(m_install.path(), kNoon.addSecs(1), kEnglish);
    EXPECT_FALSE(second.saved);
    EXPECT_EQ(second.message,
        "Another backup of this database is being made now. Please, wait until it ends, then back up the "
        "database again.");

    ASSERT_EQ(::write(goOn[1], "g", 1), 1);
    QByteArray firstMessage;
    char buffer[512];
    for (ssize_t n; (n = ::read(reached[0], buffer, sizeof buffer)) > 0;)
        firstMessage.append(buffer, int(n));
    int status = 0;
    waitpid(first, &status, 0);
    ::close(reached[0]);
    ::close(goOn[1]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << firstMessage.toStdString();
    const QString firstBackup = backupNames(m_install.path(), kNoon, kEnglish).backupFile;
    EXPECT_EQ(rowsOf(firstBackup, "Accountancy"), rowsOf(database(), "Accountancy"));
    EXPECT_EQ(dbFolderFiles(), QStringList({ "info1.tmr", "info1March 05 2024, 14 30 15.tmr" }));

    // The lock file of a tool that was ended midway holds nothing: the next backup runs.
    QFile leftOver(m_install.filePath("db/info1___backup.lock"));
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();
    EXPECT_TRUE(runBackup(m_install.path(), kNoon.addSecs(2), kEnglish).saved);
    EXPECT_FALSE(leftOver.exists());
}

// The lock file's record is written by whoever may make a file in the database's folder. A record that
// names the database, a finished backup, a file of the user's or a file outside the folder, each with
// its true device and number, removes none of them; a file of the tool's temporary forms that stands as
// recorded is removed, with the engine's journal beside it.
TEST_F(BackupFixture, TheLockRecordRemovesOnlyTheToolsTemporaryForms)
{
    const QString db = m_install.filePath("db/");
    const QString outside = m_install.filePath("elsewhere.txt");
    const QString finished = db + "info1March 01 2024, 09 00 00.tmr";
    struct Kept
    {
        QString file;
        QByteArray name; // as the record names it
    } kept[] = {
        { database(), "info1.tmr" },
        { db + "mynotes.txt", "mynotes.txt" },
        { finished, "info1March 01 2024, 09 00 00.tmr" },
        { outside, "../elsewhere.txt" },
        { db + "info1___tmpx", "info1___tmpx" },
        { db + "other___tmp", "other___tmp" },
        { db + "info1___backup.lock.old", "info1___backup.lock.old" },
    };
    for (const Kept& k : kept) {
        if (k.file != database()) {
            ASSERT_TRUE(writeFile(k.file, "the user's " + k.name));
        }
    }
    const QByteArray databaseHash = hashOf(database());
    // Left by a killed backup: its temporary copy and its unchecked copy with the engine's journal.
    const QString tempCopy = db + "info1___tmp-3";
    const QString unchecked = db + "info1March 02 2024, 10 00 00.tmr.partial-1";
    ASSERT_TRUE(writeFile(tempCopy, "made"));
    ASSERT_TRUE(writeFile(unchecked, "made"));
    ASSERT_TRUE(writeFile(unchecked + "-journal", "journal"));

    QByteArray record = "TheTamrelBackUp: the files of the backup under way\n";
    for (const Kept& k : kept)
        record += recordLine(k.file, k.name);
    record += recordLine(tempCopy, "info1___tmp-3")
        + recordLine(unchecked, QFile::encodeName(QFileInfo(unchecked).fileName()));
    ASSERT_TRUE(writeFile(db + "info1___backup.lock", record));

    const BackupResult result = runBackup(m_install.path(), kNoon, kEnglish);
    ASSERT_TRUE(result.saved) << result.message.toStdString();
    EXPECT_EQ(hashOf(database()), databaseHash);
    for (const Kept& k : kept) {
        if (k.file != database()) {
            EXPECT_EQ(readFile(k.file), "the user's " + k.name) << k.name.toStdString();
        }
    }
    for (const QString& made : { tempCopy, unchecked, unchecked + "-journal" })
        EXPECT_FALSE(QFileInfo::exists(made)) << made.toStdString();
    QStringList expected { "info1.tmr", "info1March 01 2024, 09 00 00.tmr", "info1March 05 2024, 14 30 15.tmr",
        "info1___backup.lock.old", "info1___tmpx", "mynotes.txt", "other___tmp" };
    EXPECT_EQ(dbFolderFiles(), expected);
}

// Under the lock file's name stands something that is not the tool's own lock file. The backup does not
// run unlocked (two of them would collide) nor writes its record through it: it is refused with a message
// naming the file, and everything stays as it stood.
TEST_F(BackupFixture, ALockNameTakenBySomethingElseRefusesTheBackup)
{
    const QString lockFile = m_install.filePath("db/info1___backup.lock");
    const QString user = m_install.filePath("user.txt");
    const QString empty = m_install.filePath("empty.txt");
    struct Case
    {
        const char* what;
        std::function<bool()> make;
    } cases[] = {
        { "a link to a user's file", [&] { return QFile::link(user, lockFile); } },
        { "a link to nowhere", [&] { return QFile::link(m_install.filePath("nowhere"), lockFile); } },
        { "a pipe", [&] { return ::mkfifo(QFile::encodeName(lockFile).constData(), 0666) == 0; } },
        { "a folder", [&] { return QDir().mkdir(lockFile); } },
        { "a hard link to a user's empty file",
            [&] {
                return ::link(QFile::encodeName(empty).constData(), QFile::encodeName(lockFile).constData()) == 0;
            } },
        // A file of content the backup does not write: taken as the lock, it would record nothing, and what
        // a killed backup left would stay for good.
        { "a user's text", [&] { return writeFile(lockFile, "my own notes, not a lock\n"); } },
        { "a binary file",
            [&] {
                return writeFile(lockFile,
                    QByteArray("\x7f"
                               "ELF\0\1\2\n",
                        8));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFile(user, "the user's"));
        ASSERT_TRUE(writeFile(empty, ""));
        ASSERT_TRUE(c.make());
        const bool regular = QFileInfo(lockFile).isFile();
        const QByteArray lockBefore = regular ? readFile(lockFile) : QByteArray();
        const BackupResult result = runBackup(m_install.path(), kNoon, kEnglish);
        if (regular) {
            EXPECT_EQ(readFile(lockFile), lockBefore) << "nothing is written into it";
        }
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.message, foreignLockMessage(lockFile));
        EXPECT_TRUE(result.message.contains(lockFile));
        EXPECT_EQ(readFile(user), "the user's");
        EXPECT_EQ(readFile(empty), "");
        EXPECT_FALSE(QFileInfo::exists(backupNames(m_install.path(), kNoon, kEnglish).backupFile));
        EXPECT_TRUE(QFileInfo(lockFile).isSymLink() || QFileInfo::exists(lockFile)) << "the name's file stays";
        if (QFileInfo(lockFile).isDir())
            ASSERT_TRUE(QDir().rmdir(lockFile));
        else
            ASSERT_TRUE(::unlink(QFile::encodeName(lockFile).constData()) == 0);
    }
    EXPECT_TRUE(runBackup(m_install.path(), kNoon, kEnglish).saved);
}

// A record line names a file by the bytes the file system is given. The name judged is the name removed:
// a name holding a NUL (the system's name ends there: the database, a finished backup) is ignored and
// told; of the unchecked copy's form only a time stamp the tool writes, in any locale's month names and
// digits, with a count it writes ("-1", never "-01"), is taken; and a file of the tool's forms that has
// another name too (a hard link of the database, of a file of the user's elsewhere) is no file the tool
// made. Each file recorded with its true device and number.
TEST_F(BackupFixture, TheLockRecordJudgesTheNameItRemovesByteForByte)
{
    const QString db = m_install.filePath("db/");
    const QString finished = db + "info1March 01 2024, 09 00 00.tmr";
    const QString outside = m_install.filePath("elsewhere.txt");
    const QString hebrew
        = backupNames(m_install.path(), kNoon.addDays(-2), QLocale(QLocale::Hebrew, QLocale::Israel)).backupFile
        + ".partial";
    const QString arabic
        = backupNames(m_install.path(), kNoon.addDays(-1), QLocale(QLocale::Arabic, QLocale::Egypt)).backupFile
        + ".partial-2";
    for (const QString& file : { finished, outside, db + "info1 my copy.tmr.partial",
             db + "info1March 02 2024, 10 00 00.tmr.partial-01", db + "info1___tmp-01",
             db + "info1March 32 2024, 10 00 00.tmr.partial", db + "info1Foo 02 2024, 10 00 00.tmr.partial",
             db + QString::fromUtf8("info1March 02 2024, 1\u0660 00 00.tmr.partial"), db + "info1___tmp-3",
             db + "info1March 02 2024, 10 00 00.tmr.partial-1",
             db + "info1March 02 2024, 10 00 00.tmr.partial-1-journal", hebrew, arabic })
        ASSERT_TRUE(writeFile(file, "the file " + file.toUtf8())) << file.toStdString();
    ASSERT_EQ(
        ::link(QFile::encodeName(database()).constData(), QFile::encodeName(db + "info1___tmp-8").constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(outside).constData(), QFile::encodeName(db + "info1___tmp-6").constData()), 0);

    struct Record
    {
        const char* what;
        QString file; // the file whose device and number are recorded
        QByteArray name; // the name the record gives
        bool removed;
        bool told; // the line is told as naming no temporary file
    } records[] = {
        { "the database, a NUL before a tool form's end", database(), QByteArray("info1.tmr\0.tmr.partial", 22), false,
            true },
        { "a finished backup, a NUL before a tool form's end", finished,
            QFile::encodeName(QFileInfo(finished).fileName()) + QByteArray("\0.tmr.partial", 13), false, true },
        { "a user's file of no time stamp", db + "info1 my copy.tmr.partial", "info1 my copy.tmr.partial", false,
            true },
        { "a count the tool does not write", db + "info1March 02 2024, 10 00 00.tmr.partial-01",
            "info1March 02 2024, 10 00 00.tmr.partial-01", false, true },
        { "a temporary copy's count the tool does not write", db + "info1___tmp-01", "info1___tmp-01", false, true },
        { "a day no month has", db + "info1March 32 2024, 10 00 00.tmr.partial",
            "info1March 32 2024, 10 00 00.tmr.partial", false, true },
        { "a month no locale writes", db + "info1Foo 02 2024, 10 00 00.tmr.partial",
            "info1Foo 02 2024, 10 00 00.tmr.partial", false, true },
        { "digits of two scripts", db + QString::fromUtf8("info1March 02 2024, 1\u0660 00 00.tmr.partial"),
            "info1March 02 2024, 1\xd9\xa0 00 00.tmr.partial", false, true },
        { "a hard link of the database", db + "info1___tmp-8", "info1___tmp-8", false, false },
        { "a hard link of a user's file elsewhere", db + "info1___tmp-6", "info1___tmp-6", false, false },
        { "a temporary copy", db + "info1___tmp-3", "info1___tmp-3", true, false },
        { "an unchecked copy", db + "info1March 02 2024, 10 00 00.tmr.partial-1",
            "info1March 02 2024, 10 00 00.tmr.partial-1", true, false },
        { "an unchecked copy of a run in Hebrew", hebrew, QFile::encodeName(QFileInfo(hebrew).fileName()), true,
            false },
        { "an unchecked copy of a run in Arabic", arabic, QFile::encodeName(QFileInfo(arabic).fileName()), true,
            false },
    };
    QByteArray lock = "TheTamrelBackUp: the files of the backup under way\n";
    QList<QByteArray> hashes;
    for (const Record& r : records) {
        lock += recordLine(r.file, r.name);
        hashes << hashOf(r.file);
    }
    ASSERT_TRUE(writeFile(db + "info1___backup.lock", lock));

    ToldWarnings warnings;
    const BackupResult result = runBackup(m_install.path(), kNoon, kEnglish);
    ASSERT_TRUE(result.saved) << result.message.toStdString();
    const QStringList told = ToldWarnings::all();
    for (size_t i = 0; i < std::size(records); ++i) {
        const Record& r = records[i];
        SCOPED_TRACE(r.what);
        if (r.removed) {
            EXPECT_FALSE(QFileInfo::exists(r.file));
        } else {
            EXPECT_TRUE(QFileInfo::exists(r.file));
            EXPECT_EQ(hashOf(r.file), hashes[qsizetype(i)]);
        }
        // The line told whole, a NUL shown as such.
        const QString shown = QString::fromUtf8(QByteArray(r.name).replace('\0', "\\x00"));
        const bool isTold = std::any_of(told.begin(), told.end(), [&](const QString& w) { return w.endsWith(shown); });
        EXPECT_EQ(isTold, r.told) << told.join('\n').toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(db + "info1March 02 2024, 10 00 00.tmr.partial-1-journal"));
    EXPECT_EQ(rowsOf(database(), "Accountancy"), rowsOf(result.backupFile, "Accountancy"));
    EXPECT_FALSE(QFileInfo::exists(db + "info1___backup.lock"));
}
