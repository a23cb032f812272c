#include "fixture.h"

#include "core/errortext.h"
#include "core/fileerror.h"
#include "core/globals.h"
#include "core/texts.h"
#include "members/hebrewcalendar.h"
#include "members/memberrecord.h"
#include "members/storedvalues.h"
#include "platform/win/module.h"
#include "tests/support/standin.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>

#include <dlfcn.h>
#include <functional>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace members;

namespace {
// Called with the new name before each link() of this process: a test makes a name taken meanwhile.
std::function<void(const char*)> g_beforeLink;
} // namespace

// The system's link(), with g_beforeLink run first: the program's calls in this test process come here.
extern "C" int link(const char* from, const char* to)
{
    using Link = int (*)(const char*, const char*);
    static const Link real = reinterpret_cast<Link>(::dlsym(RTLD_NEXT, "link"));
    if (g_beforeLink)
        g_beforeLink(to);
    return real(from, to);
}

namespace {
MemberDraft basicDraft()
{
    MemberDraft d;
    d.family = "  cohen ";
    d.firstName = "david";
    return d;
}
} // namespace

class MemberRecordTest : public MembersDb
{
protected:
    long long save(const MemberDraft& d) { return saveMember(*m_db, testCalendar(), d, { m_dir.filePath("pic") }); }
};

TEST(MemberRules, ValidationRefusesInOrder)
{
    struct Case
    {
        QString family, first, discount;
        int textId; // 0: accepted
        int page;
    };
    const Case cases[] = {
        { "A", "B", "0", 0, 0 },
        { "A", "B", "100", 0, 0 },
        { " ", "B", "x", 1947, 0 },
        { "A", "  ", "x", 1948, 0 },
        { "A", "B", "100.5", 1954, 2 },
        { "A", "B", "12.5", 4790, 2 },
        { "A", "B", "99.99", 4790, 2 },
        { "A", "B", "-1", 1954, 2 },
        { "A", "B", "", 1954, 2 },
        { "A", "B", "abc", 1954, 2 },
    };
    for (const Case& c : cases) {
        MemberDraft d;
        d.family = c.family;
        d.firstName = c.first;
        d.discount = c.discount;
        const auto refusal = validateMember(d);
        SCOPED_TRACE((c.family + "|" + c.first + "|" + c.discount).toStdString());
        if (c.textId == 0) {
            EXPECT_FALSE(refusal.has_value());
        } else {
            ASSERT_TRUE(refusal.has_value());
            EXPECT_EQ(refusal->textId, c.textId);
            EXPECT_EQ(refusal->page, c.page);
        }
    }
}

TEST(MemberRules, FlagStringsHaveTheColumnSizeAndReadPositionally)
{
    const QString roles = buildFlagString({ 5 }, kFlagStringSize);
    EXPECT_EQ(roles.size(), 255);
    EXPECT_EQ(roles.indexOf('1'), 4);
    EXPECT_EQ(roles.count('1'), 1);
    EXPECT_EQ(readFlagString(QVariant("0101")), (QSet<int> { 2, 4 }));
    EXPECT_TRUE(readFlagString(QVariant()).isEmpty());
    EXPECT_FALSE(readFlagString(QVariant("01")).contains(7)); // shorter than the id: not set
}

TEST_F(MemberRecordTest, NewMemberIsStoredWithTheColumnRules)
{
    MemberDraft d = basicDraft();
    d.nickName = " dudu";
    d.telHome = "";
    d.email = " a@b.c ";
    d.comment = "";
    d.fatherName = "  Avraham ";
    d.roles = { 5 };
    d.mailingLists = { 1, 3 };
    d.birth = QDateTime(QDate(2025, 3, 29), QTime(23, 0)); // after nightfall of 29 Adar
    d.parasha = 12;
    const long long id = save(d);
    ASSERT_GT(id, 0);
    EXPECT_EQ(member(id, "Family").toString(), "Cohen");
    EXPECT_EQ(member(id, "FirstName").toString(), "David");
    EXPECT_EQ(member(id, "NickName").toString(), "Dudu");
    EXPECT_EQ(member(id, "Email").toString(), " a@b.c "); // contact data as typed
    EXPECT_EQ(member(id, "TelHome").toString(), "");
    EXPECT_FALSE(member(id, "TelHome").isNull());
    EXPECT_FALSE(member(id, "text60_2").isValid()); // the empty comment is Null
    EXPECT_EQ(member(id, "FatherName").toString(), "Avraham");
    EXPECT_EQ(member(id, "text60_3").toString().indexOf('1'), 4);
    EXPECT_EQ(member(id, "text60_1").toString().left(4), "1010");
    EXPECT_EQ(member(id, "Gender").toInt(), -1);
    // A new member stores the card's defaults, never Null.
    for (const auto& [column, value] : { std::pair { "ShevetID", 2 }, { "Marrid", 0 }, { "MinyanIndex", 0 },
             { "MembershipTypeID", 0 }, { "lng2", 2 }, { "Percent", 0 } })
        EXPECT_EQ(member(id, QString("quote(%1)").arg(column)).toString(), QString::number(value)) << column;
    EXPECT_EQ(member(id, "HebBirthdayDay").toInt(), 1);
    EXPECT_EQ(member(id, "HebBirthdaymonth").toInt(), 1);
    EXPECT_EQ(member(id, "HebBirthdayYear").toInt(), 5785);
    EXPECT_EQ(dateFromVariant(member(id, "BirthdayDate")).time(), QTime(23, 0));
    EXPECT_EQ(member(id, "Parasha").toInt(), 12);
    // single, not a family head: no spouse, no wedding
    EXPECT_FALSE(member(id, "SpouseID").isValid());
    EXPECT_FALSE(member(id, "MarriageDate").isValid());
    EXPECT_FALSE(member(id, "HebMarriageDay").isValid());

    const MemberDraft back = loadMember(*m_db, id);
    EXPECT_EQ(back.roles, QSet<int> { 5 });
    EXPECT_EQ(back.birth, d.birth);
    EXPECT_EQ(back.family, "Cohen");
}

TEST_F(MemberRecordTest, BirthInAdarOfACommonYearIsMonth13AndAnEmptiedBirthClearsAll)
{
    MemberDraft d = basicDraft();
    d.birth = QDateTime(QDate(2025, 3, 14), QTime(0, 0));
    const long long id = save(d);
    EXPECT_EQ(member(id, "HebBirthdaymonth").toInt(), 13);
    MemberDraft again = loadMember(*m_db, id);
    again.birth = QDateTime();
    save(again);
    for (const char* c : { "BirthdayDate", "HebBirthdayDay", "HebBirthdaymonth", "HebBirthdayYear" })
        EXPECT_FALSE(member(id, c).isValid()) << c;
}

// Disabled honour boxes store False once the member is made a woman; a woman's stored roles stay as
// stored while her gender is left as read.
TEST_F(MemberRecordTest, DisabledHonourBoxesStoreFalse)
{
    const long long id = addMember({ { "Family", "A" }, { "FirstName", "B" }, { "Gender", -1 }, { "KoreTora", -1 } });
    MemberDraft d = loadMember(*m_db, id);
    EXPECT_TRUE(d.koreTora);
    d.man = false;
    d.honourBoxesEnabled = false; // a woman while women take no honours
    d.devarTora = true;
    save(d);
    EXPECT_EQ(member(id, "KoreTora").toInt(), 0);
    EXPECT_EQ(member(id, "DevarTora").toInt(), -1);
    const long long woman = addMember({ { "Family", "A" }, { "FirstName", "C" }, { "Gender", 0 }, { "KoreTora", -1 } });
    MemberDraft w = loadMember(*m_db, woman);
    w.honourBoxesEnabled = false;
    save(w);
    EXPECT_EQ(member(woman, "KoreTora").toInt(), -1);
}

TEST_F(MemberRecordTest, FamilyAndSpouseLinksFollowTheSave)
{
    const long long head = addMember(
        { { "Family", "H" }, { "FirstName", "Head" }, { "FemilyHead", -1 }, { "Marrid", 1 }, { "Gender", -1 } });
    const long long wife = addMember({ { "Family", "H" }, { "FirstName", "Wife" }, { "Marrid", 1 }, { "Gender", 0 } });
    const long long child
        = addMember({ { "Family", "H" }, { "FirstName", "Kid" }, { "FatherID", head }, { "lng1", 7 } });
    execute(*m_db, "UPDATE Members SET SpouseID=? WHERE MemberID=?", { wife, head });

    // The wife saved as divorced: the head no longer names her.
    MemberDraft w = loadMember(*m_db, wife);
    w.status = 2;
    save(w);
    EXPECT_FALSE(member(head, "SpouseID").isValid());

    // The head saved without the family-head mark: the child loses the link, keeps the relation.
    MemberDraft h = loadMember(*m_db, head);
    h.familyHead = false;
    save(h);
    EXPECT_FALSE(member(child, "FatherID").isValid());
    EXPECT_EQ(member(child, "lng1").toInt(), 7);
}

TEST_F(MemberRecordTest, SpouseAndWeddingAreStoredOnlyForAMarriedOrWidowedHead)
{
    const long long wife = addMember({ { "Family", "H" }, { "FirstName", "Wife" }, { "Marrid", 1 }, { "Gender", 0 } });
    struct Case
    {
        bool head;
        int status;
        bool stored;
    };
    for (const Case c :
        { Case { true, 1, true }, Case { true, 3, true }, Case { true, 2, false }, Case { false, 1, false } }) {
        MemberDraft d = basicDraft();
        d.familyHead = c.head;
        d.status = c.status;
        d.spouseId = wife;
        d.marriage = QDateTime(QDate(2009, 9, 18), QTime(23, 0));
        const long long id = save(d);
        SCOPED_TRACE(c.status);
        EXPECT_EQ(member(id, "SpouseID").isValid(), c.stored);
        EXPECT_EQ(member(id, "MarriageDate").isValid(), c.stored);
        if (c.stored)
            EXPECT_EQ(member(id, "HebMarriageYear").toInt(), 5770); // nightfall before Rosh Hashana
        else
            EXPECT_FALSE(member(id, "HebMarriageDay").isValid());
    }
}

TEST_F(MemberRecordTest, AFailedSaveStoresNothing)
{
    const long long id = addMember({ { "Family", "Old" }, { "FirstName", "B" }, { "FemilyHead", 0 } });
    addMember({ { "FatherID", id } }); // makes the unlinking step write, where the trigger refuses
    execute(
        *m_db, "CREATE TRIGGER refuse BEFORE UPDATE OF FatherID ON Members BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const QString picture = m_dir.filePath("face.jpg");
    writeFile(picture);
    MemberDraft d = loadMember(*m_db, id);
    d.family = "New";
    d.picturePath = picture;
    d.pictureChanged = true;
    EXPECT_THROW(save(d), db::DbError);
    EXPECT_EQ(member(id, "Family").toString(), "Old");
    EXPECT_TRUE(QDir(m_dir.filePath("pic")).entryList(QDir::Files).isEmpty()); // the new copy is removed again
}

TEST_F(MemberRecordTest, AMemberSavedInsideAReadBurstIsCommittedAtOnce)
{
    // Another connection on the file sees only what is committed.
    const auto other = db::Database::open(m_db->path(), db::OpenMode::ReadOnly);
    const QString count = QStringLiteral("Select Count(*) from Members where Family='Cohen'");
    db::ReadTransaction burst(*m_db);
    EXPECT_EQ(scalar(*m_db, count).toInt(), 0);
    const long long id = save(basicDraft());
    EXPECT_EQ(other->lookup(count)->toInt(), 1) << "the new member is committed while the burst goes on";
    MemberDraft d = loadMember(*m_db, id);
    d.firstName = "Moshe";
    save(d);
    EXPECT_EQ(
        other->lookup(QStringLiteral("Select FirstName from Members where MemberID=?"), { id })->toString(), "Moshe")
        << "so is a change of a member";
}

TEST_F(MemberRecordTest, PictureIsCopiedAndTheEarlierCopyRemovedAfterTheSave)
{
    const QString picFolder = m_dir.filePath("pic");
    QDir().mkpath(picFolder);
    const QString oldCopy = picFolder + "/0.jpg";
    writeFile(oldCopy);
    writeFile(picFolder + "/0.png");
    const QString chosen = m_dir.filePath("new.photo.png");
    writeFile(chosen);
    const long long id = addMember({ { "Family", "A" }, { "FirstName", "B" }, { "PicturePath", oldCopy } });

    MemberDraft d = loadMember(*m_db, id);
    d.picturePath = chosen;
    d.pictureChanged = true;
    save(d);
    const QString stored = member(id, "PicturePath").toString();
    EXPECT_EQ(QFileInfo(stored).fileName(), "1.png"); // the first free number with the extension
    EXPECT_TRUE(QFileInfo::exists(stored));
    EXPECT_FALSE(QFileInfo::exists(oldCopy));

    // Removing the picture deletes the copy and stores "".
    d = loadMember(*m_db, id);
    d.picturePath = "";
    d.pictureChanged = true;
    save(d);
    EXPECT_EQ(member(id, "PicturePath").toString(), "");
    EXPECT_FALSE(QFileInfo::exists(stored));

    // A file outside the pic folder is never deleted; a missing new file is refused.
    const long long other = addMember({ { "Family", "A" }, { "FirstName", "C" }, { "PicturePath", chosen } });
    d = loadMember(*m_db, other);
    d.picturePath = m_dir.filePath("missing.jpg");
    d.pictureChanged = true;
    EXPECT_THROW(save(d), FileError);
    d.picturePath = "";
    save(d);
    EXPECT_TRUE(QFileInfo::exists(chosen));
}

// Replacing a picture removes the earlier file only when it is the pic folder's own: never a file
// that a link inside the folder, or a stored path leading out of it, reaches elsewhere.
TEST_F(MemberRecordTest, ReplacingAPictureNeverRemovesAFileThroughALink)
{
    const QString picFolder = m_dir.filePath("pic");
    const QString elsewhere = m_dir.filePath("elsewhere");
    QDir().mkpath(picFolder + "/sub");
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(QFile::link(elsewhere, picFolder + "/lnk"));
    ASSERT_TRUE(QFile::link(picFolder + "/sub", picFolder + "/inner"));
    ASSERT_TRUE(QFile::link(elsewhere + "/linked.jpg", picFolder + "/5.jpg"));
    const QString chosen = m_dir.filePath("new.png");
    writeFile(chosen);
    struct Case
    {
        const char* stored; // under the test folder
        const char* file; // the file it reaches
        bool removed;
    };
    const Case cases[] = {
        { "pic/lnk/x.jpg", "elsewhere/x.jpg", false }, // a linked folder inside pic
        { "pic/5.jpg", "elsewhere/linked.jpg", false }, // a stored path that is itself a link
        { "pic/inner/y.jpg", "pic/sub/y.jpg", false }, // a link that stays inside pic: still a link
        { "pic/../outside.jpg", "outside.jpg", false },
        { "pic/lnk/../z.jpg", "z.jpg", false }, // ".." after a link leads wherever the link points
        { "pic/sub/w.jpg", "pic/sub/w.jpg", true },
        { "pic/7.jpg", "pic/7.jpg", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const QString file = m_dir.filePath(c.file);
        writeFile(file);
        const long long id
            = addMember({ { "Family", "A" }, { "FirstName", "B" }, { "PicturePath", m_dir.filePath(c.stored) } });
        MemberDraft d = loadMember(*m_db, id);
        d.picturePath = chosen;
        d.pictureChanged = true;
        save(d);
        EXPECT_TRUE(QFileInfo::exists(member(id, "PicturePath").toString()));
        EXPECT_EQ(QFileInfo::exists(file), !c.removed);
        d = loadMember(*m_db, id);
        d.picturePath = "";
        d.pictureChanged = true;
        save(d); // the copy just made is the folder's own, and goes
        EXPECT_TRUE(QDir(picFolder).entryList({ "*.png" }, QDir::Files).isEmpty());
    }
}

// A chosen picture that cannot be read (a pipe whose writer comes only after many seconds, a link to
// /dev/zero, a file far larger than a picture may be) fails the save at once, naming it: nothing is
// stored and no copy is left in the picture folder.
TEST_F(MemberRecordTest, AChosenPictureThatCannotBeReadFailsTheSaveAtOnce)
{
    const QString picFolder = m_dir.filePath("pic");
    const QString chosen = m_dir.filePath("chosen.png");
    const long long id = addMember({ { "Family", "A" }, { "FirstName", "B" } });
    const FileError::Cause causes[]
        = { FileError::Cause::NotAFile, FileError::Cause::NotAFile, FileError::Cause::TooLarge };
    for (const auto kind : testsupport::StandIn::kKinds) {
        const testsupport::StandIn standIn(kind, chosen);
        ASSERT_TRUE(standIn.made());
        SCOPED_TRACE(standIn.what());
        MemberDraft d = loadMember(*m_db, id);
        d.picturePath = chosen;
        d.pictureChanged = true;
        QElapsedTimer clock;
        clock.start();
        try {
            save(d);
            ADD_FAILURE() << "saved";
        } catch (const FileError& e) {
            EXPECT_EQ(e.cause(), causes[kind]);
            EXPECT_EQ(e.path(), chosen);
        }
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(member(id, "PicturePath").toString(), "");
        EXPECT_TRUE(QDir(picFolder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

// A chosen picture path longer than its field fails the save with the reason in the UI language, and
// nothing is stored.
TEST_F(MemberRecordTest, APicturePathLongerThanItsFieldIsToldInTheUiLanguage)
{
    if (!g_hLangDll)
        g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
    ASSERT_FALSE(mdlParashot::GetResString(1967).isEmpty());
    const long long id = addMember({ { "Family", "A" }, { "FirstName", "B" } });
    MemberDraft d = loadMember(*m_db, id);
    d.family = "New";
    d.picturePath = m_dir.filePath(QString(300, u'p') + ".png");
    d.pictureChanged = true;
    try {
        save(d);
        ADD_FAILURE() << "saved";
    } catch (const std::exception& e) {
        EXPECT_EQ(mdlDB::userErrorText(e).toStdString(), mdlParashot::GetResString(1967).toStdString());
    }
    EXPECT_EQ(member(id, "Family").toString(), "A");
}

TEST_F(MemberRecordTest, ASaveKilledWhileCopyingThePictureLeavesNoCopyNoMemberOwns)
{
    const QString big = m_dir.filePath("big.jpg");
    writeFile(big, QByteArray(64 << 20, 'x'));
    const QString picFolder = m_dir.filePath("pic");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            const auto db = db::Database::open(m_db->path());
            MemberDraft d = basicDraft();
            d.picturePath = big;
            d.pictureChanged = true;
            saveMember(*db, testCalendar(), d, { picFolder });
        } catch (...) {
        }
        _exit(0);
    }
    // Killed as soon as the copy has begun.
    QElapsedTimer waited;
    waited.start();
    while (!QDir(picFolder).exists() || QDir(picFolder).entryList(QDir::Files).isEmpty()) {
        if (waited.elapsed() > 10000)
            break;
        usleep(100);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    auto unowned = [&] {
        QStringList files;
        for (const QString& name : QDir(picFolder).entryList(QDir::Files))
            if (scalar(*m_db, "SELECT COUNT(*) FROM Members WHERE PicturePath=?",
                    { QDir(picFolder).absoluteFilePath(name) })
                    .toInt()
                == 0)
                files << name;
        return files;
    };
    // What the kill leaves unowned is a copy, or a copy's second name under its final name (a kill between
    // the second name and the row's commit): never a file of its own.
    auto inode = [&](const QString& name) {
        struct stat standing;
        return ::lstat(QFile::encodeName(QDir(picFolder).filePath(name)).constData(), &standing) == 0 ? standing.st_ino
                                                                                                      : ino_t(0);
    };
    QSet<ino_t> copies;
    for (const QString& name : unowned())
        if (name.endsWith(kPictureCopySuffix))
            copies << inode(name);
    for (const QString& name : unowned())
        EXPECT_TRUE(name.endsWith(kPictureCopySuffix) || copies.contains(inode(name)))
            << name.toStdString() << " looks like a stored picture";
    settlePictureCopies(*m_db, picFolder);
    EXPECT_EQ(unowned(), QStringList()) << "start-up removes what the killed save left";
}

// The start settles only the copies that killed saves of the program made: a file whose name carries
// its own file number. A file of the user's under a copy's name of another form (the suffix alone, or
// a number that is not its own, as a copy of a copy has) stays, also where a row names its final name.
TEST_F(MemberRecordTest, StartUpSettlesOnlyThePictureCopiesOfKilledSaves)
{
    const QString picFolder = m_dir.filePath("pic");
    QDir().mkpath(picFolder);
    const QString suffix = kPictureCopySuffix;
    enum class Made { Program, ProgramNamed, ProgramTaken, User, OtherNumber };
    struct Case
    {
        QString final; // the picture's final name in pic/
        Made made; // a copy the program made, a file of the user's named "<final><suffix>", or one that
                   // has the form of a program's copy with a number that is not its own
        bool referenced; // a member's PicturePath names the final name
        bool keptAsCopy; // the copy stays where it stood
        bool putInPlace; // the copy took its final name
    };
    const Case cases[] = {
        { "0.jpg", Made::Program, false, false, false }, // killed before the commit: removed
        { "1.png", Made::Program, true, false, true }, // killed between the commit and the rename: put in place
        { "3.png", Made::User, false, true, false }, // the user's file: stays
        { "4.png", Made::User, true, true, false }, // the user's file, whatever a row names: stays
        { "5.png", Made::OtherNumber, false, true, false }, // a copy of a copy: not the file made, stays
        // Killed after the copy was given its stored name as a second name: before the commit (no row
        // names it) both names go; after it the stored name stays and the copy's name goes.
        { "7.png", Made::ProgramNamed, false, false, false },
        { "8.png", Made::ProgramNamed, true, false, true },
        // Killed after the commit while a file came under the stored name: the copy takes a free name
        // and the row names it (below); the file that came stays.
        { "10.png", Made::ProgramTaken, true, false, true },
    };
    QStringList expected { "2.jpg", "notes.txt" };
    writeFile(picFolder + "/2.jpg"); // a member's picture
    addMember({ { "Family", "F" }, { "FirstName", "2" }, { "PicturePath", picFolder + "/2.jpg" } });
    writeFile(picFolder + "/notes.txt");
    const auto numberOf = [](const QString& path) {
        struct stat info;
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_ino) : quint64(0);
    };
    for (const Case& c : cases) {
        const QString written = picFolder + "/written";
        writeFile(written);
        QString name = c.final + suffix;
        if (c.made == Made::Program || c.made == Made::ProgramNamed || c.made == Made::ProgramTaken)
            name = pictureCopyName(c.final, numberOf(written));
        if (c.made == Made::ProgramTaken)
            writeFile(picFolder + "/" + c.final, "came meanwhile");
        if (c.made == Made::ProgramNamed)
            ASSERT_EQ(::link(QFile::encodeName(written).constData(),
                          QFile::encodeName(picFolder + "/" + c.final).constData()),
                0);
        else if (c.made == Made::OtherNumber)
            name = pictureCopyName(c.final, numberOf(written) + 1);
        ASSERT_TRUE(QFile::rename(written, picFolder + "/" + name));
        if (c.referenced)
            addMember({ { "Family", "F" }, { "FirstName", c.final }, { "PicturePath", picFolder + "/" + c.final } });
        if (c.keptAsCopy)
            expected << name;
        if (c.putInPlace)
            expected << c.final;
    }
    const QString outside = m_dir.filePath(pictureCopyName("6.jpg", 0));
    writeFile(outside);
    ASSERT_TRUE(QFile::rename(outside, m_dir.filePath(pictureCopyName("6.jpg", numberOf(outside)))));

    EXPECT_EQ(settlePictureCopies(*m_db, picFolder), 3);
    // The copy whose stored name was taken is under a free name of its own, and its row names it.
    const QString moved = scalar(*m_db, "SELECT PicturePath FROM Members WHERE FirstName='10.png'").toString();
    EXPECT_TRUE(moved.startsWith(picFolder + "/") && moved.endsWith(".png") && moved != picFolder + "/10.png")
        << moved.toStdString();
    QFile copy(moved);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "image");
    expected << QFileInfo(moved).fileName();
    expected.sort();
    EXPECT_EQ(QDir(picFolder).entryList(QDir::Files, QDir::Name), expected);
    EXPECT_EQ(QDir(m_dir.path()).entryList({ "*" + suffix }, QDir::Files).size(), 1)
        << "only the pic folder is looked at";
    QFile came(picFolder + "/10.png");
    ASSERT_TRUE(came.open(QIODevice::ReadOnly));
    EXPECT_EQ(came.readAll(), "came meanwhile");
}

TEST_F(MemberRecordTest, AHeadAndItsNewSpouseAreStoredTogetherOrNotAtAll)
{
    MemberDraft head = basicDraft();
    head.familyHead = true;
    head.status = 1;
    MemberDraft spouse = newSpouseDraft(headValuesOf(head));
    spouse.firstName = "Rivka";
    const FamilySave saved = saveMemberWithNewSpouse(*m_db, testCalendar(), head, spouse, { m_dir.filePath("pic") });
    EXPECT_EQ(member(saved.headId, "SpouseID").toLongLong(), saved.spouseId);
    EXPECT_EQ(member(saved.spouseId, "FirstName").toString(), "Rivka");

    execute(*m_db,
        "CREATE TRIGGER refuse BEFORE INSERT ON Members WHEN NEW.FemilyHead=-1 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(saveMemberWithNewSpouse(*m_db, testCalendar(), head, spouse, { m_dir.filePath("pic") }), db::DbError);
    EXPECT_EQ(scalar(*m_db, "SELECT COUNT(*) FROM Members").toInt(), 2) << "the second spouse went back with its head";
}

TEST_F(MemberRecordTest, DeleteIsRefusedWhileReferencedAndUnlinksTheFamily)
{
    const long long head = addMember({ { "Family", "H" }, { "FirstName", "Head" }, { "FemilyHead", -1 } });
    const long long wife = addMember({ { "Family", "H" }, { "FirstName", "Wife" } });
    const long long child
        = addMember({ { "Family", "H" }, { "FirstName", "Kid" }, { "FatherID", head }, { "lng1", 7 } });
    execute(*m_db, "UPDATE Members SET SpouseID=? WHERE MemberID=?", { wife, head });
    const long long mourner = addMember({ { "Family", "Y" }, { "FirstName", "Z" } });
    execute(*m_db, "INSERT INTO Yortzite (MemberID, RelationID) VALUES (?, 0)", { mourner });
    const long long seated = addMember({ { "Family", "S" }, { "FirstName", "Z" } });
    execute(*m_db, "INSERT INTO Seat (SeatID, MemID) VALUES (1, ?)", { seated });

    EXPECT_EQ(deleteRefusal(*m_db, -1), QString()); // refused silently
    EXPECT_TRUE(deleteRefusal(*m_db, wife).has_value());
    EXPECT_TRUE(deleteRefusal(*m_db, mourner).has_value());
    EXPECT_TRUE(deleteRefusal(*m_db, seated).has_value());
    EXPECT_FALSE(deleteRefusal(*m_db, head).has_value());

    deleteMember(*m_db, head);
    EXPECT_FALSE(member(head, "MemberID").isValid());
    EXPECT_TRUE(member(child, "MemberID").isValid());
    EXPECT_FALSE(member(child, "FatherID").isValid());
    EXPECT_THROW(deleteMember(*m_db, head), db::DbError); // already gone: reported, not silent
}

TEST_F(MemberRecordTest, SpouseCandidatesAndTheHeadCheck)
{
    const long long man = addMember(
        { { "Family", "M" }, { "FirstName", "Man" }, { "Gender", -1 }, { "FemilyHead", -1 }, { "Marrid", 1 } });
    const long long ownWife = addMember(
        { { "Family", "B" }, { "FirstName", "Own" }, { "Gender", 0 }, { "FemilyHead", 0 }, { "Marrid", 1 } });
    const long long widow = addMember(
        { { "Family", "A" }, { "FirstName", "Widow" }, { "Gender", 0 }, { "FemilyHead", 0 }, { "Marrid", 3 } });
    addMember({ { "Family", "C" }, { "FirstName", "Single" }, { "Gender", 0 }, { "FemilyHead", 0 }, { "Marrid", 0 } });
    addMember(
        { { "Family", "D" }, { "FirstName", "HeadWoman" }, { "Gender", 0 }, { "FemilyHead", -1 }, { "Marrid", 1 } });
    const long long taken = addMember(
        { { "Family", "E" }, { "FirstName", "Taken" }, { "Gender", 0 }, { "FemilyHead", 0 }, { "Marrid", 1 } });
    const long long otherHead
        = addMember({ { "Family", "O" }, { "FirstName", "Other" }, { "Gender", -1 }, { "FemilyHead", -1 } });
    execute(*m_db, "UPDATE Members SET SpouseID=? WHERE MemberID=?", { ownWife, man });
    execute(*m_db, "UPDATE Members SET SpouseID=? WHERE MemberID=?", { taken, otherHead });

    QList<long long> ids;
    for (const SpouseCandidate& c : spouseCandidates(*m_db, true, man))
        ids << c.memberId;
    EXPECT_EQ(ids, (QList<long long> { widow, ownWife })); // ordered by family name
    EXPECT_EQ(headWhoseSpouseIs(*m_db, taken), QString("O Other"));
    EXPECT_FALSE(headWhoseSpouseIs(*m_db, widow).has_value());
}

TEST_F(MemberRecordTest, ChildAndSpouseCardsCopyFromTheHead)
{
    const long long head = addMember({ { "Family", "Levi" }, { "FirstName", "Moshe" }, { "MidName", "Aharon" },
        { "Gender", -1 }, { "ShevetID", 1 }, { "City", "Haifa" } });
    MemberDraft child = newChildDraft(*m_db, loadHeadValues(*m_db, head));
    EXPECT_EQ(child.fatherName, "Moshe Aharon");
    EXPECT_EQ(child.motherName, "");
    EXPECT_EQ(child.tribe, 1);
    EXPECT_EQ(child.city, "Haifa");

    const long long wife = addMember({ { "FirstName", "Sara" } });
    execute(*m_db, "UPDATE Members SET SpouseID=? WHERE MemberID=?", { wife, head });
    child = newChildDraft(*m_db, loadHeadValues(*m_db, head));
    EXPECT_EQ(child.motherName, "Sara");

    const MemberDraft spouse = newSpouseDraft(loadHeadValues(*m_db, head));
    EXPECT_FALSE(spouse.man);
    EXPECT_EQ(spouse.status, 1);
    EXPECT_EQ(spouse.family, "Levi");
}

// A picture file is removed with a member's earlier picture only when no other row names it: another
// member's row (a database from an import or a restore can have two rows name one file) or the
// synagogue's logo keeps it, whether the picture is removed or replaced. The last row that names it
// removes it.
TEST_F(MemberRecordTest, APictureAnotherRowNamesIsNotRemoved)
{
    const QString picFolder = m_dir.filePath("pic");
    QDir().mkpath(picFolder);
    const QString shared = picFolder + "/9.png";
    const QString chosen = m_dir.filePath("new.png");
    writeFile(chosen, "new");
    enum class Other { Member, Logo, Nobody };
    struct Case
    {
        const char* what;
        Other other;
        bool replace; // a new picture chosen, else the picture removed
    } cases[] = {
        { "another member's picture, removed", Other::Member, false },
        { "another member's picture, replaced", Other::Member, true },
        { "the logo, removed", Other::Logo, false },
        { "the logo, replaced", Other::Logo, true },
        { "no other row, removed", Other::Nobody, false },
        { "no other row, replaced", Other::Nobody, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execute(*m_db, "DELETE FROM Members");
        execute(*m_db, "DELETE FROM SynagogueInfo");
        for (const QString& name : QDir(picFolder).entryList(QDir::Files))
            QFile::remove(picFolder + "/" + name);
        writeFile(shared, "shared");
        const long long id = addMember({ { "Family", "A" }, { "FirstName", "B" }, { "PicturePath", shared } });
        long long other = -1;
        if (c.other == Other::Member)
            other = addMember({ { "Family", "C" }, { "FirstName", "D" }, { "PicturePath", shared } });
        if (c.other == Other::Logo)
            execute(*m_db, "INSERT INTO SynagogueInfo (Logo) VALUES (?)", { shared });
        MemberDraft d = loadMember(*m_db, id);
        d.picturePath = c.replace ? chosen : QString();
        d.pictureChanged = true;
        save(d);
        EXPECT_NE(member(id, "PicturePath").toString(), shared);
        QFile file(shared);
        if (c.other == Other::Nobody) {
            EXPECT_FALSE(file.exists()) << "the file only this member used goes";
            continue;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "shared");
        file.close();
        if (other < 0)
            continue;
        // The last member who names it: his removal removes it.
        d = loadMember(*m_db, other);
        d.picturePath = QString();
        d.pictureChanged = true;
        save(d);
        EXPECT_FALSE(file.exists());
    }
}

// A file that comes under the picture's stored name while the card is saved (another copy of the
// program, a sync tool, the user) is not the member's picture: the save fails, told in the UI language
// naming it, before anything is committed; the row keeps its earlier picture, which stays, the file
// that came stays as it came, and no copy is left behind. The next save takes another name.
TEST_F(MemberRecordTest, ANameTakenWhileThePictureIsSavedFailsTheSaveAndKeepsTheEarlierPicture)
{
    if (!g_hLangDll)
        g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
    ASSERT_FALSE(mdlParashot::GetResString(4810).isEmpty());
    const QString picFolder = m_dir.filePath("pic");
    QDir().mkpath(picFolder);
    const QString earlier = picFolder + "/8.png";
    writeFile(earlier, "earlier");
    const QString chosen = m_dir.filePath("green.png");
    writeFile(chosen, "green");
    const long long id = addMember({ { "Family", "A" }, { "FirstName", "B" }, { "PicturePath", earlier } });
    QString taken;
    g_beforeLink = [&](const char* to) {
        taken = QFile::decodeName(to);
        QFile file(taken);
        if (file.open(QIODevice::WriteOnly))
            file.write("user file meanwhile");
    };
    MemberDraft d = loadMember(*m_db, id);
    d.family = "Changed";
    d.picturePath = chosen;
    d.pictureChanged = true;
    try {
        save(d);
        ADD_FAILURE() << "saved";
    } catch (const std::exception& e) {
        const QString told = mdlDB::userErrorText(e);
        EXPECT_TRUE(told.startsWith(mdlParashot::GetResString(4810).left(20))) << told.toStdString();
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(taken))) << told.toStdString();
    }
    g_beforeLink = nullptr;
    EXPECT_EQ(taken, picFolder + "/0.png");
    EXPECT_EQ(member(id, "PicturePath").toString(), earlier);
    EXPECT_EQ(member(id, "Family").toString(), "A");
    QStringList files = QDir(picFolder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, QStringList({ "0.png", "8.png" })) << "no copy is left";
    QFile came(taken), kept(earlier);
    ASSERT_TRUE(came.open(QIODevice::ReadOnly) && kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(came.readAll(), "user file meanwhile");
    EXPECT_EQ(kept.readAll(), "earlier");

    save(d);
    EXPECT_EQ(member(id, "PicturePath").toString(), QDir::toNativeSeparators(picFolder + "/1.png"));
    QFile stored(picFolder + "/1.png");
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), "green");
    files = QDir(picFolder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, QStringList({ "0.png", "1.png" }));
}
