#include "platform/win/ownfiles.h"
#include "platform/win/wholefd.h"
#include "platform/win/wholefile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using platform::win::ProgramFile;

namespace {

// An installation (prog/ with its folders and files), the user's settings store and component
// registry beside it, a database the settings name elsewhere (data/), and the user's folder (out/).
class ProgramFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* folder : { "prog/conf/Styles", "prog/db", "prog/pic", "prog/bin", "config", "data", "out" })
            ASSERT_TRUE(QDir().mkpath(path(folder)));
        const struct
        {
            const char* file;
            QByteArray text;
        } files[] = {
            { "prog/conf/Tamrel.ini", "[General]\n" },
            { "prog/conf/Styles/Blue.qss", "QWidget {}" },
            { "prog/db/info1.tmr", m_database },
            { "prog/db/info2.tmr", m_database },
            { "prog/pic/0.jpg", "\xff\xd8\xff\xe0 a member's picture" },
            { "config/registry.ini", "; Component registry\n" },
            { "config/user-registry.ini", "[Settings]\n" },
            { "data/synagogue.tmr", m_database },
            { "out/backup-2026.tmr", m_database }, // a copy of a database, made by the backup tool
            { "out/old.pdf", "%PDF printed before" },
        };
        for (const auto& f : files)
            write(f.file, f.text);
        m_own.databases = { local("prog/db/info1.tmr"), local("prog/db/info2.tmr"), local("data/synagogue.tmr") };
        m_own.files = { local("prog/conf/Tamrel.ini"), local("config/registry.ini"), local("config/registry.ini.lock"),
            local("config/user-registry.ini") };
        for (const char* folder : { "prog/conf", "prog/db", "prog/pic", "prog/bin" })
            m_own.folders.push_back(local(folder));
    }
    void TearDown() override { platform::win::setProgramFiles({}); }

    QString path(const char* relative) const { return m_dir.filePath(QString::fromUtf8(relative)); }
    std::string local(const char* relative) const { return QFile::encodeName(path(relative)).toStdString(); }
    void write(const char* relative, const QByteArray& text)
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    }
    QByteArray contentOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    void symlink(const char* target, const char* link) { ASSERT_EQ(::symlink(target, local(link).c_str()), 0) << link; }
    void hardLink(const char* file, const char* link)
    {
        ASSERT_EQ(::link(local(file).c_str(), local(link).c_str()), 0) << link;
    }

    QTemporaryDir m_dir;
    const QByteArray m_database = QByteArray("SQLite format 3\0 and its pages", 31);
    platform::win::ProgramFiles m_own;
};

} // namespace

// Every name that is, or leads by links or as another name (a hard link) to, a file of the program
// (a database or its journal, also one not made yet, the settings, the registry and its lock, a
// settings store, anything in the program's folders, any database) is judged so; the user's own files
// and new names outside the program's folders are not. The one writer of whole files refuses the
// first ones with ProgramFile and leaves every file as it was, and writes the others.
TEST_F(ProgramFilesTest, ANameThatIsOrLeadsToAFileOfTheProgramIsRefusedAndNothingIsWritten)
{
    symlink("../prog/db/info1.tmr", "out/report.pdf");
    symlink("report.pdf", "out/chain.pdf");
    hardLink("prog/db/info1.tmr", "out/hard.pdf");
    symlink("../prog/db", "out/dblink");
    symlink("../prog/db/info1.tmr-journal", "out/journal.pdf");
    symlink("../data/synagogue.tmr-wal", "out/wal.pdf");
    symlink("../prog/conf/Tamrel.ini", "out/settings.pdf");
    hardLink("config/user-registry.ini", "out/store.pdf");
    symlink("../config/registry.ini.lock", "out/lock.pdf");
    hardLink("prog/pic/0.jpg", "out/picture.pdf");
    hardLink("prog/conf/Styles/Blue.qss", "out/style.pdf");
    const struct
    {
        const char* what;
        const char* file;
        ProgramFile judged;
    } cases[] = {
        { "a link to the main database", "out/report.pdf", ProgramFile::Database },
        { "a link to that link", "out/chain.pdf", ProgramFile::Database },
        { "another name of the main database", "out/hard.pdf", ProgramFile::Database },
        { "the main database itself", "prog/db/info1.tmr", ProgramFile::Database },
        { "the database the settings name", "data/synagogue.tmr", ProgramFile::Database },
        { "a link to a journal not made yet", "out/journal.pdf", ProgramFile::Database },
        { "a link to the other database's journal", "out/wal.pdf", ProgramFile::Database },
        { "a copy of a database", "out/backup-2026.tmr", ProgramFile::Database },
        { "the journal beside a copy of a database", "out/backup-2026.tmr-journal", ProgramFile::Database },
        { "a link to the settings file", "out/settings.pdf", ProgramFile::Other },
        { "another name of a settings store", "out/store.pdf", ProgramFile::Other },
        { "a link to the registry's lock not made yet", "out/lock.pdf", ProgramFile::Other },
        { "another name of a member's picture", "out/picture.pdf", ProgramFile::Other },
        { "another name of a style sheet", "out/style.pdf", ProgramFile::Other },
        { "a new file in the database folder through a linked folder", "out/dblink/report.pdf", ProgramFile::Other },
        { "a new file in a folder inside the settings folder", "prog/conf/Styles/new.pdf", ProgramFile::Other },
        { "a new file in the libraries folder", "prog/bin/report.pdf", ProgramFile::Other },
        { "the user's file", "out/old.pdf", ProgramFile::None },
        { "a new file of the user", "out/new.pdf", ProgramFile::None },
        { "a new file in the program's folder itself", "prog/report.pdf", ProgramFile::None },
    };
    platform::win::setProgramFiles(m_own);
    const QStringList kept = { path("prog/db/info1.tmr"), path("data/synagogue.tmr"), path("prog/conf/Tamrel.ini"),
        path("config/user-registry.ini"), path("prog/pic/0.jpg"), path("out/backup-2026.tmr") };
    QList<QByteArray> before;
    for (const QString& file : kept)
        before << contentOf(file);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::win::programFileOf(local(c.file), m_own), c.judged);
        const QStringList folderBefore
            = QDir(QFileInfo(path(c.file)).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden);
        platform::win::WholeFile file;
        const bool written = file.open(path(c.file)) && file.write("%PDF new", 8) && file.commit();
        EXPECT_EQ(written, c.judged == ProgramFile::None);
        if (c.judged != ProgramFile::None) {
            EXPECT_EQ(file.refusal().by, platform::win::WriteRefusal::By::ProgramFile);
            EXPECT_EQ(file.error(), EPERM);
            EXPECT_EQ(
                QDir(QFileInfo(path(c.file)).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden), folderBefore)
                << "nothing is made or removed beside it";
        } else {
            EXPECT_EQ(contentOf(path(c.file)), "%PDF new");
        }
        for (int i = 0; i < kept.size(); ++i)
            EXPECT_EQ(contentOf(kept[i]), before[i]) << kept[i].toStdString() << " was written";
    }
    EXPECT_TRUE(QFileInfo(path("out/report.pdf")).isSymLink()) << "a refused link stays the link it was";
    EXPECT_FALSE(QFile::exists(path("prog/db/info1.tmr-journal")));
}

// The program's own writers write their files (the settings, the registry) as the program's, while a
// file named from outside that leads to one is refused; the databases are added as they are opened.
TEST_F(ProgramFilesTest, TheProgramsOwnWritersWriteItsFilesAndOpenedDatabasesAreAdded)
{
    symlink("../prog/db/info1.tmr", "out/report.pdf");
    platform::win::setProgramFiles(m_own);
    platform::win::WholeFile settings(
        platform::win::WholeFile::Making::Unnamed, platform::win::WholeFile::Owner::Program);
    ASSERT_TRUE(settings.open(path("prog/conf/Tamrel.ini")) && settings.write("[New]\n", 6) && settings.commit());
    EXPECT_EQ(contentOf(path("prog/conf/Tamrel.ini")), "[New]\n");
    EXPECT_EQ(platform::win::writeWholeFd(
                  local("config/registry.ini"), "; new\n", nullptr, platform::win::WholeFd::Owner::Program),
        0);
    EXPECT_EQ(contentOf(path("config/registry.ini")), "; new\n");
    platform::win::WriteRefusalFd refusal;
    EXPECT_EQ(platform::win::writeWholeFd(local("out/report.pdf"), "%PDF", &refusal), EPERM);
    EXPECT_EQ(refusal.by, platform::win::WriteRefusalFd::By::ProgramFile);

    // Told of the databases one by one, as the program opens them.
    platform::win::setProgramFiles({});
    platform::win::addProgramDatabase(local("data/synagogue.tmr"));
    platform::win::addProgramDatabase(local("data/synagogue.tmr"));
    EXPECT_EQ(platform::win::programFiles().databases.size(), 1u);
    symlink("../data/synagogue.tmr-journal", "out/journal.pdf");
    EXPECT_EQ(platform::win::writeWholeFd(local("out/journal.pdf"), "%PDF", &refusal), EPERM);
    EXPECT_FALSE(QFile::exists(path("data/synagogue.tmr-journal")));
}

// A new file under a name that nothing stands at (a picture copied into the program's folder): made
// whole where nothing stands; refused with EEXIST, leaving it as it stands, where anything does: a
// file, a folder, a link to a file, a link that leads nowhere (whose target is never made). A name
// that comes to stand between the opening and the naming is refused alike, and no new file is left.
TEST_F(ProgramFilesTest, ANewNameIsTakenOnlyWhereNothingStands)
{
    using platform::win::WholeFile;
    const QString kept = path("out/kept.txt");
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's");
    }
    ASSERT_TRUE(QDir().mkpath(path("out/folder")));
    ASSERT_TRUE(QFile::link(kept, path("out/link")));
    ASSERT_TRUE(QFile::link(path("out/nowhere"), path("out/dangling")));
    const auto make = [](const QString& at, int& error) {
        WholeFile file(WholeFile::Making::NewName, WholeFile::Owner::Program);
        const bool made = file.open(at) && file.write("new", 3) && file.commit();
        error = file.error();
        return made;
    };
    for (const char* name : { "out/kept.txt", "out/folder", "out/link", "out/dangling" }) {
        SCOPED_TRACE(name);
        int error = 0;
        EXPECT_FALSE(make(path(name), error));
        EXPECT_EQ(error, EEXIST);
    }
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "the user's");
    EXPECT_TRUE(QFileInfo(path("out/link")).isSymLink());
    EXPECT_TRUE(QFileInfo(path("out/dangling")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(path("out/nowhere")));

    int error = 0;
    EXPECT_TRUE(make(path("out/new.png"), error));
    QFile made(path("out/new.png"));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    EXPECT_EQ(made.readAll(), "new");

    // A link that comes under the name meanwhile.
    WholeFile late(WholeFile::Making::NewName, WholeFile::Owner::Program);
    ASSERT_TRUE(late.open(path("out/late.png")));
    ASSERT_TRUE(late.write("new", 3));
    ASSERT_TRUE(QFile::link(path("out/nowhere"), path("out/late.png")));
    EXPECT_FALSE(late.commit());
    EXPECT_EQ(late.error(), EEXIST);
    EXPECT_TRUE(QFileInfo(path("out/late.png")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(path("out/nowhere")));
    for (const QString& entry :
        QDir(path("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System))
        EXPECT_FALSE(entry.startsWith(u'.')) << entry.toStdString() << " was left";
}

// A new file named for its own number (a picture copy whose name tells the file it was made for): the
// number read after open() is the number of the file that commit() names, under the name given then,
// and nothing stands at the name it was opened with. The new name is taken only where nothing stands,
// made unnamed or hidden alike; a name with a slash, and another making, are refused.
TEST_F(ProgramFilesTest, ANewFileTakesTheNameGivenForItsNumber)
{
    using platform::win::WholeFile;
    WholeFile file(WholeFile::Making::NewName, WholeFile::Owner::Program);
    ASSERT_TRUE(file.open(path("out/copy.0")));
    const quint64 number = file.fileNumber();
    ASSERT_NE(number, 0u);
    ASSERT_TRUE(file.nameAs(QStringLiteral("copy.%1").arg(number)));
    ASSERT_TRUE(file.write("new", 3));
    ASSERT_TRUE(file.commit());
    struct stat made;
    ASSERT_EQ(::lstat(QFile::encodeName(path("out") + QStringLiteral("/copy.%1").arg(number)).constData(), &made), 0);
    EXPECT_EQ(quint64(made.st_ino), number);
    EXPECT_FALSE(QFileInfo::exists(path("out/copy.0")));
    // A name that stands when the file is to take it stays as it stands.
    ASSERT_TRUE(QFile::link(path("out/nowhere"), path("out/taken")));
    WholeFile taken(WholeFile::Making::NewName, WholeFile::Owner::Program);
    ASSERT_TRUE(taken.open(path("out/free")));
    ASSERT_TRUE(taken.nameAs(QStringLiteral("taken")));
    ASSERT_TRUE(taken.write("new", 3));
    EXPECT_FALSE(taken.commit());
    EXPECT_EQ(taken.error(), EEXIST);
    EXPECT_TRUE(QFileInfo(path("out/taken")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(path("out/nowhere")) || QFileInfo::exists(path("out/free")));

    WholeFile slash(WholeFile::Making::NewName, WholeFile::Owner::Program);
    ASSERT_TRUE(slash.open(path("out/slash")));
    EXPECT_FALSE(slash.nameAs(QStringLiteral("../slash")));
    WholeFile unnamed(WholeFile::Making::Unnamed, WholeFile::Owner::Program);
    ASSERT_TRUE(unnamed.open(path("out/unnamed")));
    EXPECT_FALSE(unnamed.nameAs(QStringLiteral("other")));
    for (const QString& entry :
        QDir(path("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System))
        EXPECT_FALSE(entry.startsWith(u'.')) << entry.toStdString() << " was left";
}

// The program deletes only a copy it made for a purpose in the folder of such copies (here pic): a
// regular file of one name in the real folder, none of the program's own files. Where pic is a link
// to db or conf, or a name in it is a link or a second name of a database, nothing is deleted.
TEST_F(ProgramFilesTest, OnlyACopyOfTheProgramsMakingInItsRealFolderIsDeleted)
{
    write("prog/pic/1.png", "a member's picture");
    write("out/2.png", "the user's");
    symlink("../../out/2.png", "prog/pic/link.png");
    hardLink("prog/db/info1.tmr", "prog/pic/3.png");
    write("prog/pic/4.tmr", m_database); // a database, under any name
    ASSERT_TRUE(QDir().mkpath(path("prog2")));
    for (const char* folder : { "conf", "db", "bin" })
        ASSERT_TRUE(QDir().mkpath(path("prog2/") + folder));
    write("prog2/db/info1.tmr", m_database);
    write("prog2/conf/Tamrel.ini", "[General]\n");
    symlink("db", "prog2/pic");
    platform::win::ProgramFiles linked;
    linked.databases = { local("prog2/db/info1.tmr") };
    linked.files = { local("prog2/conf/Tamrel.ini") };
    for (const char* folder : { "prog2/conf", "prog2/db", "prog2/pic", "prog2/bin" })
        linked.folders.push_back(local(folder));
    const struct
    {
        const char* file;
        const char* folder;
        bool linkedInstallation;
        bool removable;
    } cases[] = {
        { "prog/pic/1.png", "prog/pic", false, true },
        { "prog/pic/link.png", "prog/pic", false, false }, // a link, and where it leads is outside
        { "prog/pic/3.png", "prog/pic", false, false }, // a second name of the database
        { "prog/pic/4.tmr", "prog/pic", false, false }, { "out/2.png", "prog/pic", false, false }, // outside the folder
        { "prog/pic/../conf/Tamrel.ini", "prog/pic", false, false },
        { "prog2/pic/info1.tmr", "prog2/pic", true, false }, // pic is a link to db
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const platform::win::ProgramFiles& own = c.linkedInstallation ? linked : m_own;
        const QByteArray before = contentOf(path(c.file));
        EXPECT_EQ(platform::win::removableCopy(local(c.file), local(c.folder), own), c.removable);
        EXPECT_EQ(platform::win::removeCopy(local(c.file), local(c.folder), own), c.removable ? 0 : EPERM);
        if (c.removable)
            EXPECT_FALSE(QFileInfo::exists(path(c.file)));
        else
            EXPECT_EQ(contentOf(path(c.file)), before);
    }
    EXPECT_EQ(contentOf(path("prog/db/info1.tmr")), m_database);
    EXPECT_EQ(contentOf(path("out/2.png")), "the user's");
    // A layout may go as any entry of its folder that is no regular file, a link itself included.
    symlink("../../out/2.png", "prog/pic/layout.txt");
    EXPECT_FALSE(platform::win::removableCopy(local("prog/pic/layout.txt"), local("prog/pic"), m_own));
    EXPECT_EQ(platform::win::removeCopy(local("prog/pic/layout.txt"), local("prog/pic"), m_own, true), 0);
    EXPECT_FALSE(QFileInfo(path("prog/pic/layout.txt")).isSymLink());
    EXPECT_EQ(contentOf(path("out/2.png")), "the user's");
}
