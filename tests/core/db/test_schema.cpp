/*
 * Checks the database files that the program creates: their tables and columns, the rows a new one
 * starts with, and that creating never harms what already stands in the folder. The tests open the
 * files themselves instead of using an open gdbMain. The creation tests call
 * CreateMainDatabaseFile or run the TamrelMakeDb tool, then look at both the new file and
 * everything around it.
 */
#include "datafixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace mdlDB;

namespace {
class SchemaTest : public DataTest
{
protected:
    // Set in the constructor because googletest runs it before SetUp.
    SchemaTest() { m_open = false; }
};

// Gives the column names in table order. The condition is never true, so no row is read, but the
// recordset still describes its fields. The table name goes into the SQL as it is, so pass only
// fixed names.
QStringList columnsOf(db::Database& database, const QString& table)
{
    db::Recordset rs = database.OpenSnapshot(QStringLiteral("Select * from ") + table + QStringLiteral(" where 1=2"));
    QStringList names;
    for (int i = 0; i < rs.fieldCount(); ++i)
        names << rs.fieldInfo(i).name;
    return names;
}
} // namespace

TEST_F(SchemaTest, BothDatabasesHoldEveryTable)
{
    auto main = db::Database::open(DefaultMainDbPath());
    for (const char* table : { "Members", "Accountancy", "AliyotMgmt", "Yortzite", "Seat", "SynagogueInfo", "Banks",
             "PaymentTypes", "TableR2", "TableR3", "TableR4", "Shevet" })
        EXPECT_TRUE(main->tableExists(QString::fromLatin1(table))) << table;
    EXPECT_FALSE(main->tableExists(g_sReportTmpTable)) << "the scratch table is made per report run";

    const QStringList money = columnsOf(*main, QStringLiteral("Accountancy"));
    // Stops the test on a wrong count, since first() and last() below need a list that isn't
    // empty. The positions count from 0: text1 at 24 is the 25th column. A column put in the
    // middle would shift those after it and fail here.
    ASSERT_EQ(money.size(), 58);
    EXPECT_EQ(money.first(), QStringLiteral("AccountancyID"));
    EXPECT_EQ(money.indexOf(QStringLiteral("text1")), 24);
    EXPECT_EQ(money.indexOf(QStringLiteral("lng15")), 53);
    EXPECT_EQ(money.last(), QStringLiteral("Date1"));
    EXPECT_EQ(columnsOf(*main, QStringLiteral("Members")).size(), 49);

    // The names are spelled here in another case than in the lookups below (memberID and MemberID,
    // Family and family), so this also checks that fields are found whatever the case.
    db::Recordset members
        = main->OpenRecordset(QStringLiteral("Select memberID, marrid, ID, Family, BirthdayDate from Members"));
    EXPECT_TRUE(members.Fields(QStringLiteral("MemberID")).Type() == db::FieldType::Long);
    EXPECT_EQ(members.Fields(QStringLiteral("ID")).Size(), 9);
    EXPECT_EQ(members.Fields(QStringLiteral("family")).Size(), 30);
    EXPECT_TRUE(members.Fields(QStringLiteral("BirthdayDate")).Type() == db::FieldType::Date);
    // A new main database comes with five banks and one SynagogueInfo row, while PaymentTypes
    // starts empty.
    EXPECT_EQ(main->lookup(QStringLiteral("Select Count(*) from Banks"))->toInt(), 5);
    EXPECT_EQ(main->lookup(QStringLiteral("Select Count(*) from SynagogueInfo"))->toInt(), 1);
    EXPECT_EQ(main->lookup(QStringLiteral("Select Count(*) from PaymentTypes"))->toInt(), 0);

    auto reports = db::Database::open(ReportsDbPath());
    EXPECT_EQ(reports->tableNames().size(), 13);
    const struct
    {
        const char* table;
        int columns;
    } sizes[] = { { "MembersReport", 66 }, { "MemberCardsReport", 65 }, { "AccountancyReport", 25 },
        { "PersonalAccountancyReport", 29 }, { "AccountingSummaryReport", 21 }, { "SeatReport", 16 } };
    for (const auto& s : sizes)
        EXPECT_EQ(columnsOf(*reports, QString::fromLatin1(s.table)).size(), s.columns) << s.table;
    const QStringList stickers = columnsOf(*reports, QStringLiteral("StickersReport"));
    EXPECT_EQ(stickers.indexOf(QStringLiteral("TransSpouseID")), stickers.indexOf(QStringLiteral("SpouseMobile")) + 1);
    // The spouse's name and the names of the roles held are the labels' only display twins.
    EXPECT_EQ(stickers.filter(QStringLiteral("Trans")), QStringList({ "TransSpouseID", "Transtext60_3" }));
}

TEST_F(SchemaTest, AnExistingFileIsNeverTouched)
{
    // The content is no database on purpose: the refusal must rest on the name being taken, not on
    // what the file holds.
    const QString path = m_dir.filePath(QStringLiteral("db/other.tmr"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database");
    file.close();
    EXPECT_FALSE(CreateMainDatabaseFile(path));
    EXPECT_FALSE(CreateMainDatabaseFile(DefaultMainDbPath()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not a database"));
    // The three are the two databases of the fixture and other.tmr.
    EXPECT_EQ(QDir(m_dir.filePath(QStringLiteral("db"))).entryList(QDir::Files).size(), 3) << "no temporary file left";
}

// What stands under the names a new database takes on its way (its temporary name, the engine's
// journal beside it, the name itself) is the user's: a file stays as it was, a link is not followed,
// and the database is made under a temporary name of its own, or not at all where its own name stands.
TEST_F(SchemaTest, NamesThatStandOnTheWayAreNeverFollowedReplacedOrRemoved)
{
    const QString folder = m_dir.filePath(QStringLiteral("db"));
    const QString path = folder + QStringLiteral("/made.tmr");
    // The name holds the process id, which the test can know in advance because the creation runs
    // in this same process. It must match the name that CreateMainDatabaseFile builds; otherwise
    // the files and links below stand where nothing passes, and the cases prove nothing.
    const QString temporary = path + QStringLiteral(".new-%1").arg(QCoreApplication::applicationPid());
    const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere.txt"));
    // Gives "(none)" for a file that can't be opened, so a missing file is told from an empty one.
    const auto read = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    };
    struct Case
    {
        const char* what;
        QString at; // the name something stands at
        QString link; // where a link there leads, else a file of the user's stands there
        bool made; // the database is made
    } cases[] = {
        { "a file at the temporary name", temporary, QString(), true },
        { "a link at the temporary name", temporary, elsewhere, true },
        { "a file at the journal's name", temporary + QStringLiteral("-journal"), QString(), true },
        { "a link at the journal's name", temporary + QStringLiteral("-journal"), elsewhere, true },
        { "a link that leads nowhere at the name itself", path, elsewhere + QStringLiteral(".missing"), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have made this database, and a name already taken would turn the
        // next creation into a refusal.
        QFile::remove(path);
        QFile::remove(elsewhere);
        {
            // The inner block closes the file, and so writes it out, before the creation starts.
            QFile file(elsewhere);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the user's");
        }
        if (!c.link.isEmpty()) {
            // The first argument is where the link leads, the second is the link's own name.
            ASSERT_TRUE(QFile::link(c.link, c.at));
        } else {
            QFile file(c.at);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the user's own");
        }
        EXPECT_EQ(CreateMainDatabaseFile(path), c.made);
        // Writing through a link would have changed this file.
        EXPECT_EQ(read(elsewhere), "the user's");
        // Opening a link that leads nowhere for writing would create its target, so the target
        // must still be missing.
        EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral(".missing")));
        const QFileInfo standing(c.at);
        if (!c.link.isEmpty()) {
            // Not only must the target be unharmed: the link itself must still stand and lead to
            // the same place.
            EXPECT_TRUE(standing.isSymLink());
            EXPECT_EQ(standing.symLinkTarget(), c.link);
        } else {
            EXPECT_EQ(read(c.at), "the user's own");
        }
        if (c.made) {
            auto made = db::Database::open(path);
            EXPECT_EQ(made->lookup(QStringLiteral("Select Count(*) from Banks"))->toInt(), 5);
            made->close();
            EXPECT_FALSE(QFileInfo(path).isSymLink());
        }
        // Nothing is left beside the user's: only what stood and what was made.
        QStringList expected { QStringLiteral("info1.tmr"), QStringLiteral("info2.tmr"), QFileInfo(c.at).fileName() };
        if (c.made && c.at != path)
            expected << QStringLiteral("made.tmr");
        expected.removeDuplicates();
        // Without QDir::System, Qt leaves links that lead nowhere out of the listing, and a
        // leftover one would go unseen.
        QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : names)
            if (!expected.contains(name))
                ADD_FAILURE() << "left: " << name.toStdString();
        // Removes the link and not its target, so that the next case finds only the two databases.
        QFile::remove(c.at);
    }
}

TEST_F(SchemaTest, TheToolCreatesOnlyMissingFiles)
{
    const QString folder = m_dir.filePath(QStringLiteral("install/db"));
    QProcess tool;
    tool.start(QStringLiteral(TAMREL_DIST_DIR "/TamrelMakeDb"), { folder });
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0);
    ASSERT_TRUE(QFile::exists(folder + QStringLiteral("/info1.tmr")));
    ASSERT_TRUE(QFile::exists(folder + QStringLiteral("/info2.tmr")));
    {
        auto main = db::Database::open(folder + QStringLiteral("/info1.tmr"));
        // This row marks the file: one made anew by the second run would have no members. The
        // block ends the connection before the tool runs again.
        main->Execute(QStringLiteral("INSERT INTO Members (Family) VALUES ('Kept')"));
    }
    tool.start(QStringLiteral(TAMREL_DIST_DIR "/TamrelMakeDb"), { folder });
    ASSERT_TRUE(tool.waitForFinished(30000));
    // Finding both files already there is a success for the tool, not an error.
    EXPECT_EQ(tool.exitCode(), 0);
    auto main = db::Database::open(folder + QStringLiteral("/info1.tmr"));
    EXPECT_EQ(main->lookup(QStringLiteral("Select Count(*) from Members"))->toInt(), 1);
}
