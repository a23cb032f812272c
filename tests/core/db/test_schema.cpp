#include "datafixture.h"

#include <QFile>
#include <QProcess>

using namespace mdlDB;

namespace {
class SchemaTest : public DataTest
{
protected:
    SchemaTest() { m_open = false; }
};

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
    ASSERT_EQ(money.size(), 58);
    EXPECT_EQ(money.first(), QStringLiteral("AccountancyID"));
    EXPECT_EQ(money.indexOf(QStringLiteral("text1")), 24);
    EXPECT_EQ(money.indexOf(QStringLiteral("lng15")), 53);
    EXPECT_EQ(money.last(), QStringLiteral("Date1"));
    EXPECT_EQ(columnsOf(*main, QStringLiteral("Members")).size(), 49);

    db::Recordset members
        = main->OpenRecordset(QStringLiteral("Select memberID, marrid, ID, Family, BirthdayDate from Members"));
    EXPECT_TRUE(members.Fields(QStringLiteral("MemberID")).Type() == db::FieldType::Long);
    EXPECT_EQ(members.Fields(QStringLiteral("ID")).Size(), 9);
    EXPECT_EQ(members.Fields(QStringLiteral("family")).Size(), 30);
    EXPECT_TRUE(members.Fields(QStringLiteral("BirthdayDate")).Type() == db::FieldType::Date);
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
    const QString path = m_dir.filePath(QStringLiteral("db/other.tmr"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database");
    file.close();
    EXPECT_FALSE(CreateMainDatabaseFile(path));
    EXPECT_FALSE(CreateMainDatabaseFile(DefaultMainDbPath()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not a database"));
    EXPECT_EQ(QDir(m_dir.filePath(QStringLiteral("db"))).entryList(QDir::Files).size(), 3) << "no temporary file left";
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
        main->Execute(QStringLiteral("INSERT INTO Members (Family) VALUES ('Kept')"));
    }
    tool.start(QStringLiteral(TAMREL_DIST_DIR "/TamrelMakeDb"), { folder });
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0);
    auto main = db::Database::open(folder + QStringLiteral("/info1.tmr"));
    EXPECT_EQ(main->lookup(QStringLiteral("Select Count(*) from Members"))->toInt(), 1);
}
