// The writer removes, of all the files in a folder, only a new file of its own that a killed writer left.
#include "platform/win/wholefd.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::win::WholeFd;

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(text), text.size());
}

uint64_t numberOf(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? uint64_t(info.st_ino) : 0;
}

QString hex(uint64_t number) { return QString::number(number, 16); }

// The names a folder holds, in order, joined by blanks.
std::string everything(const QString& folder)
{
    return QDir(folder)
        .entryList(QDir::Hidden | QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
        .join(u' ')
        .toStdString();
}

bool writeWhole(const QString& path, WholeFd::Making making, const std::string& data)
{
    WholeFd file(making);
    return file.open(QFile::encodeName(path).toStdString()) && file.write(data.data(), data.size()) && file.commit();
}

// A writer killed by the system while it writes `path` as a hidden file (as where the file system has
// no unnamed files): what it leaves in the folder.
void killHiddenWriter(const QString& path)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        WholeFd file(WholeFd::Making::Hidden);
        const std::string start = "%PDF-1.4\n";
        const bool opened = file.open(QFile::encodeName(path).toStdString()) && file.write(start.data(), start.size());
        const char told = opened ? 'y' : 'n';
        (void)!::write(ready[1], &told, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char told = 0;
    const ssize_t read = ::read(ready[0], &told, 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_EQ(read, 1);
    ASSERT_EQ(told, 'y');
}

} // namespace

// Files of the user whose names look like a writer's hidden file stay across every write of the name,
// however it is made: another program's temporary files (".rep.pdf.Ab12Cd", the form of copying and
// temporary-file tools), a name of the writer's own form whose file is another one than the number it
// tells, a second name of a user's file under the very number it tells, a link, a folder. Only the
// hidden file a killed writer of this program made goes with the next write of the name.
TEST(WholeFd, RemovesOnlyTheHiddenFileAKilledWriterMade)
{
    const struct
    {
        const char* name;
        WholeFd::Making making;
        bool standing;
    } cases[] = {
        { "a new file, unnamed while written", WholeFd::Making::Unnamed, false },
        { "over a file that stands, unnamed while written", WholeFd::Making::Unnamed, true },
        { "a new file, hidden while written", WholeFd::Making::Hidden, false },
        { "over a file that stands, hidden while written", WholeFd::Making::Hidden, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const auto at = [&dir](const QString& name) { return dir.filePath(name); };
        const QString pdf = at(QStringLiteral("rep.pdf"));
        if (c.standing)
            put(pdf, "printed before");

        // The user's files, each with its own text.
        QStringList users = { QStringLiteral(".rep.pdf.Ab12Cd"), QStringLiteral(".rep.pdf.notesX"),
            QStringLiteral(".rep.pdf.abcdef"), QStringLiteral("notes.txt") };
        for (const QString& name : users)
            put(at(name), "the user's " + name.toUtf8());
        // A user's file renamed to the writer's form under a number that is not its own.
        const QString renamedFrom = at(QStringLiteral("mine.txt"));
        put(renamedFrom, "renamed by the user");
        const QString renamed = at(QStringLiteral(".rep.pdf.%1.tamrel-new").arg(hex(numberOf(renamedFrom) + 0x100000)));
        ASSERT_EQ(::rename(QFile::encodeName(renamedFrom).constData(), QFile::encodeName(renamed).constData()), 0);
        users << renamed.section(u'/', -1);
        // A second name of the user's notes under the number it tells: the file has two names.
        const QString second
            = at(QStringLiteral(".rep.pdf.%1.tamrel-new").arg(hex(numberOf(at(QStringLiteral("notes.txt"))))));
        ASSERT_EQ(::link(QFile::encodeName(at(QStringLiteral("notes.txt"))).constData(),
                      QFile::encodeName(second).constData()),
            0);
        users << second.section(u'/', -1);
        // A link and a folder of the form, each numbered as itself.
        const QString link = at(QStringLiteral(".rep.pdf.link.tamrel-new"));
        ASSERT_EQ(::symlink("notes.txt", QFile::encodeName(link).constData()), 0);
        const QString linkNamed = at(QStringLiteral(".rep.pdf.%1.tamrel-new").arg(hex(numberOf(link))));
        ASSERT_EQ(::rename(QFile::encodeName(link).constData(), QFile::encodeName(linkNamed).constData()), 0);
        users << linkNamed.section(u'/', -1);
        const QString made = at(QStringLiteral("folder"));
        ASSERT_TRUE(QDir().mkdir(made));
        const QString folder = at(QStringLiteral(".rep.pdf.%1.tamrel-new").arg(hex(numberOf(made))));
        ASSERT_TRUE(QDir().rename(made, folder));
        users << folder.section(u'/', -1);
        std::map<QString, QByteArray> before;
        for (const QString& name : users)
            before[name] = contentOf(at(name));

        // A writer killed while it wrote the name leaves its hidden file, of the writer's form.
        killHiddenWriter(pdf);
        QStringList left = QDir(dir.path()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot);
        for (const QString& name : users)
            left.removeAll(name);
        left.removeAll(QStringLiteral("rep.pdf"));
        ASSERT_EQ(left.size(), 1) << left.join(u' ').toStdString();
        const QString leftover = left.first();
        EXPECT_EQ(leftover, QStringLiteral(".rep.pdf.%1.tamrel-new").arg(hex(numberOf(at(leftover)))));

        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(writeWhole(pdf, c.making, "%PDF new " + std::to_string(round)));
            EXPECT_EQ(contentOf(pdf), QByteArray("%PDF new ") + QByteArray::number(round));
            EXPECT_FALSE(QFile::exists(at(leftover))) << "the killed writer's file is removed";
            for (const QString& name : users)
                EXPECT_EQ(contentOf(at(name)), before[name]) << name.toStdString() << " stays as it was";
            QStringList expected = users;
            expected << QStringLiteral("rep.pdf");
            expected.sort();
            EXPECT_EQ(everything(dir.path()), expected.join(u' ').toStdString());
        }
    }
}

// A hidden file of the writer's form whose writer still lives (it holds it locked) stays across a write
// of the same name by another writer, and the living writer still puts its file in place.
TEST(WholeFd, TheHiddenFileOfALivingWriterStays)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("rep.pdf"));
    const std::string path = QFile::encodeName(pdf).toStdString();
    WholeFd living(WholeFd::Making::Hidden);
    ASSERT_TRUE(living.open(path));
    ASSERT_TRUE(living.write("living", 6));
    const std::string hidden = ".rep.pdf." + hex(living.fileNumber()).toStdString() + ".tamrel-new";
    EXPECT_EQ(everything(dir.path()), hidden);
    ASSERT_TRUE(writeWhole(pdf, WholeFd::Making::Hidden, "other"));
    EXPECT_EQ(everything(dir.path()), hidden + " rep.pdf");
    ASSERT_TRUE(living.commit());
    EXPECT_EQ(everything(dir.path()), "rep.pdf");
    EXPECT_EQ(contentOf(pdf), "living");
}
