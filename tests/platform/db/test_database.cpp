#include "platform/db/filecheck.h"
#include "platform/db/jetdate.h"
#include "platform/db/readmemory.h"
#include "platform/db/snapshotmodel.h"
#include "testdb.h"
#include "tests/support/damagedfile.h"

#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <limits>

using namespace db;

namespace {

TableDef peopleTable()
{
    return { QStringLiteral("People"),
        {
            { QStringLiteral("PersonID"), FieldType::Long, 0, true },
            { QStringLiteral("Family"), FieldType::Text, 10 },
            { QStringLiteral("Gender"), FieldType::YesNo },
            { QStringLiteral("Born"), FieldType::Date },
            { QStringLiteral("Amount"), FieldType::Money },
            { QStringLiteral("Age"), FieldType::Integer },
            { QStringLiteral("Notes"), FieldType::Memo },
        },
        { { QStringLiteral("People_Family"), { QStringLiteral("Family") } } } };
}

TableDef keylessTable()
{
    return { QStringLiteral("Seats"),
        { { QStringLiteral("SeatID"), FieldType::Long }, { QStringLiteral("MemID"), FieldType::Long } }, {} };
}

// The people table in main, and a new database of seats at file attached to it as "reports".
std::shared_ptr<Database> attachSeats(Database& main, const QString& file)
{
    auto reports = Database::create(file);
    reports->createTable(keylessTable());
    reports->close();
    main.createTable(peopleTable());
    return main.attach(file, QStringLiteral("reports"));
}

} // namespace

class RecordsetTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        m_db->createTable(peopleTable());
        m_db->Execute(QStringLiteral("INSERT INTO People (Family, Gender, Amount) VALUES ('Cohen', -1, 10)"));
        m_db->Execute(QStringLiteral("INSERT INTO People (Family, Gender, Amount) VALUES ('Levi', 0, 20)"));
        m_db->Execute(QStringLiteral("INSERT INTO People (Family, Gender, Amount) VALUES ('Mizrahi', -1, 30)"));
    }
};

TEST_F(DbTest, OpeningAMissingFileFailsAndCreatesNothing)
{
    const QString missing = path("missing.tmr");
    EXPECT_THROW(Database::open(missing), DbError);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_THROW(m_db->attach(missing, QStringLiteral("reports")), DbError);
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(DbTest, OpeningAFileThatIsNoDatabaseFails)
{
    QFile junk(path("junk.tmr"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    EXPECT_THROW(Database::open(path("junk.tmr")), DbError);
    EXPECT_THROW(Database::create(path("junk.tmr")), DbError) << "create never replaces a file";
}

TEST_F(RecordsetTest, AddNewGivesTheAutoNumberBeforeUpdate)
{
    Recordset rs = m_db->OpenRecordset(QStringLiteral("Select * from People where 1=2"));
    EXPECT_TRUE(rs.Eof());
    EXPECT_TRUE(rs.Bof());
    EXPECT_EQ(rs.RecordCount(), 0);
    rs.AddNew();
    const QVariant id = rs.value(QStringLiteral("personid"));
    EXPECT_EQ(id.toInt(), 4);
    EXPECT_EQ(rs.value(QStringLiteral("Gender")), QVariant(false)) << "a new Yes/No is False";
    EXPECT_FALSE(rs.value(QStringLiteral("Family")).isValid()) << "other columns start Null";
    rs.setValue(QStringLiteral("Family"), QStringLiteral("Peretz"));
    rs.setValue(QStringLiteral("Amount"), 12.346);
    rs.setValue(QStringLiteral("Born"), QDate(2001, 5, 6));
    rs.Update();
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.value(QStringLiteral("PersonID")), id);

    Recordset back = m_db->OpenRecordset(QStringLiteral("Select * from People where PersonID=?"), { id });
    ASSERT_FALSE(back.Eof());
    EXPECT_EQ(back.value(QStringLiteral("Family")).toString(), QStringLiteral("Peretz"));
    EXPECT_DOUBLE_EQ(back.value(QStringLiteral("Amount")).toDouble(), 12.35) << "money is stored to the cent";
    EXPECT_EQ(back.value(QStringLiteral("Born")).toDateTime(), QDateTime(QDate(2001, 5, 6), QTime(0, 0)));
    EXPECT_EQ(back.Fields(QStringLiteral("Family")).Size(), 10);
    EXPECT_EQ(back.Fields(QStringLiteral("Born")).Type(), FieldType::Date);
}

TEST_F(RecordsetTest, AutoNumbersAreNeverReused)
{
    m_db->Execute(QStringLiteral("Delete * from People where PersonID=3"));
    Recordset rs = m_db->OpenRecordset(QStringLiteral("Select * from People where 1=2"));
    rs.AddNew();
    EXPECT_EQ(rs.value(0).toInt(), 4);
    rs.CancelUpdate();
    EXPECT_EQ(m_db->lookup(QStringLiteral("Select Count(*) from People"))->toInt(), 2) << "CancelUpdate stores nothing";
}

TEST_F(RecordsetTest, EditUpdateCancelAndDelete)
{
    Recordset rs = m_db->OpenRecordset(QStringLiteral("Select PersonID, Family, Amount from People Order by Family"));
    EXPECT_EQ(rs.RecordCount(), 3);
    rs.MoveNext();
    EXPECT_EQ(rs.value(1).toString(), QStringLiteral("Levi"));
    rs.Edit();
    rs.setValue(QStringLiteral("Family"), QStringLiteral("Levy"));
    rs.CancelUpdate();
    EXPECT_EQ(rs.value(1).toString(), QStringLiteral("Levi"));
    rs.Edit();
    rs.setValue(QStringLiteral("Amount"), 99.999);
    rs.Update();
    EXPECT_DOUBLE_EQ(rs.value(2).toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(m_db->lookup(QStringLiteral("Select Amount from People where Family='Levi'"))->toDouble(), 100.0);

    rs.Delete();
    EXPECT_THROW(rs.value(1), DbError) << "a deleted row is no current record";
    rs.MoveNext();
    EXPECT_EQ(rs.value(1).toString(), QStringLiteral("Mizrahi"));
    EXPECT_EQ(rs.RecordCount(), 2);
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    EXPECT_THROW(rs.MoveNext(), DbError);
    rs.MovePrevious();
    EXPECT_EQ(rs.value(1).toString(), QStringLiteral("Mizrahi"));
    rs.MovePrevious();
    EXPECT_EQ(rs.value(1).toString(), QStringLiteral("Cohen")) << "moves skip the deleted row";
    rs.MovePrevious();
    EXPECT_TRUE(rs.Bof());
    EXPECT_EQ(m_db->lookup(QStringLiteral("Select Count(*) from People"))->toInt(), 2);
}

TEST_F(RecordsetTest, WritesAreCheckedAgainstTheColumn)
{
    Recordset rs = m_db->OpenRecordset(QStringLiteral("Select * from People"));
    rs.Edit();
    EXPECT_THROW(rs.setValue(QStringLiteral("Family"), QStringLiteral("ABCDEFGHIJK")), DbError) << "longer than 10";
    EXPECT_NO_THROW(rs.setValue(QStringLiteral("Family"), QStringLiteral("אבגדהוזחטי")));
    EXPECT_THROW(rs.setValue(QStringLiteral("Age"), QStringLiteral("abc")), DbError);
    EXPECT_THROW(rs.setValue(QStringLiteral("Age"), 40000), DbError) << "Integer overflow";
    EXPECT_THROW(rs.setValue(QStringLiteral("Born"), QStringLiteral("31/02/2010")), DbError);
    rs.setValue(QStringLiteral("Age"), 2.5);
    EXPECT_EQ(rs.value(QStringLiteral("Age")).toInt(), 2) << "halves round to even";
    rs.setValue(QStringLiteral("Gender"), 1);
    EXPECT_EQ(rs.value(QStringLiteral("Gender")), QVariant(true));
    EXPECT_THROW(rs.setValue(QStringLiteral("NoSuchField"), 1), DbError);
    rs.CancelUpdate();
    EXPECT_THROW(rs.setValue(QStringLiteral("Family"), QStringLiteral("x")), DbError) << "outside Edit/AddNew";
}

// A text longer than its column that another program stored is kept by an edit that gives the field
// its own text again, as a window does with what it showed; a text changed to one that long is refused.
TEST_F(RecordsetTest, AnEditKeepsAStoredTextLongerThanItsColumnThatItLeavesAsItIs)
{
    const QString stored = QStringLiteral("Ben-Yehuda-Levinson");
    m_db->Execute(QStringLiteral("UPDATE People SET Family=? WHERE Amount=10"), { stored });
    {
        Recordset rs = m_db->OpenRecordset(QStringLiteral("Select * from People where Amount=10"));
        rs.Edit();
        EXPECT_NO_THROW(rs.setValue(QStringLiteral("Family"), stored));
        rs.setValue(QStringLiteral("Amount"), 11);
        rs.Update();
    }
    Recordset rs = m_db->OpenRecordset(QStringLiteral("Select * from People where Amount=11"));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.value(QStringLiteral("Family")).toString(), stored);
    rs.Edit();
    EXPECT_THROW(rs.setValue(QStringLiteral("Family"), stored + u'x'), DbError) << "a changed text is checked";
    rs.CancelUpdate();
    rs.AddNew();
    EXPECT_THROW(rs.setValue(QStringLiteral("Family"), stored), DbError) << "a new row holds no text yet";
    rs.CancelUpdate();
}

TEST_F(RecordsetTest, YesNoColumnsHoldMinusOneOrZero)
{
    m_db->Execute(QStringLiteral("Update People set Gender=1 where Family='Levi'"));
    m_db->Execute(QStringLiteral("INSERT INTO People (Family, Gender) VALUES ('Null', NULL)"));
    EXPECT_EQ(m_db->lookup(QStringLiteral("Select Count(*) from People where Gender=True"))->toInt(), 3);
    EXPECT_EQ(m_db->lookup(QStringLiteral("Select Gender from People where Family='Null'"))->toInt(), 0);
    sqlite3* raw = m_db->handle();
    (void)raw;
    EXPECT_EQ(m_db->lookup(QStringLiteral("Select min(Gender) from People"))->toInt(), -1);
}

TEST_F(RecordsetTest, FindFirstNoMatchAndClone)
{
    Recordset rs = m_db->OpenRecordset(QStringLiteral("Select * from People Order by Family"));
    EXPECT_TRUE(rs.FindFirst(QStringLiteral("Family='levi'")));
    EXPECT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs.value(QStringLiteral("Amount")).toDouble(), 20.0);
    EXPECT_FALSE(rs.FindFirst(QStringLiteral("Family='Nobody'")));
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_EQ(rs.value(QStringLiteral("Family")).toString(), QStringLiteral("Levi")) << "no match keeps the position";
    EXPECT_TRUE(rs.FindFirst(QStringLiteral("Gender=True")));
    EXPECT_EQ(rs.value(QStringLiteral("Family")).toString(), QStringLiteral("Cohen"));
    EXPECT_TRUE(rs.FindNext(QStringLiteral("Gender=True")));
    EXPECT_EQ(rs.value(QStringLiteral("Family")).toString(), QStringLiteral("Mizrahi"));

    Recordset copy = rs.Clone();
    EXPECT_EQ(copy.value(QStringLiteral("Family")).toString(), QStringLiteral("Cohen"));
    copy.MoveLast();
    copy.Edit();
    copy.setValue(QStringLiteral("Amount"), 31);
    copy.Update();
    EXPECT_EQ(rs.value(QStringLiteral("Amount")).toDouble(), 31.0) << "a clone shares the rows";
    EXPECT_EQ(rs.value(QStringLiteral("Family")).toString(), QStringLiteral("Mizrahi")) << "but not the position";
}

TEST_F(RecordsetTest, WhichSetsAreUpdatable)
{
    m_db->createTable(keylessTable());
    m_db->Execute(QStringLiteral("INSERT INTO Seats VALUES (7, 1)"));
    Recordset seats = m_db->OpenRecordset(QStringLiteral("Select * from Seats S"));
    ASSERT_TRUE(seats.isUpdatable()) << "a table without a key is written back by its row";
    EXPECT_EQ(seats.fieldCount(), 2);
    seats.Edit();
    seats.setValue(QStringLiteral("SeatID"), 8);
    seats.Update();
    EXPECT_EQ(m_db->lookup(QStringLiteral("Select SeatID from Seats"))->toInt(), 8);

    for (const char* sql : { "Select Count(*) from People", "Select Distinct Family from People",
             "Select P.Family, S.SeatID from People P, Seats S", "Select Family from People group by Family",
             "Select P.* from People P inner join Seats S on S.MemID=P.PersonID",
             "Select * from (Select * from People) P",
             "Select * from People where PersonID=1 union Select * from People where PersonID=2" }) {
        Recordset rs = m_db->OpenRecordset(QString::fromUtf8(sql));
        EXPECT_FALSE(rs.isUpdatable()) << sql;
        if (!rs.Eof()) {
            EXPECT_THROW(rs.Edit(), DbError) << sql;
        }
    }
    EXPECT_TRUE(m_db->OpenRecordset(QStringLiteral("Select * from People where PersonID IN (Select MemID from Seats)"))
                    .isUpdatable());
    Recordset table = m_db->OpenRecordset(QStringLiteral("People"));
    EXPECT_TRUE(table.isUpdatable()) << "a table opened by its name";
    EXPECT_EQ(table.RecordCount(), 3);
    Recordset snapshot = m_db->OpenSnapshot(QStringLiteral("Select * from People"));
    EXPECT_FALSE(snapshot.isUpdatable());
    EXPECT_THROW(snapshot.AddNew(), DbError);
}

TEST_F(RecordsetTest, BoundValuesStayData)
{
    const QString hostile = QStringLiteral("x' OR '1'='1");
    EXPECT_EQ(m_db->OpenRecordset(QStringLiteral("Select * from People where Family=?"), { hostile }).RecordCount(), 0);
    m_db->Execute(QStringLiteral("Update People set Notes=? where Family=?"), { hostile, QStringLiteral("Cohen") });
    EXPECT_EQ(m_db->lookup(QStringLiteral("Select Notes from People where Family='Cohen'"))->toString(), hostile);
    EXPECT_THROW(m_db->Execute(QStringLiteral("Select * from People")), DbError) << "Execute refuses a query";
    EXPECT_THROW(m_db->Execute(QStringLiteral("Delete from People; Delete from Seats")), DbError)
        << "one statement at a time";
    EXPECT_THROW(m_db->Execute(QStringLiteral("Update People set Age=? where 1=1")), DbError) << "missing value";
}

TEST_F(DbTest, TransactionsSpanTheAttachedDatabase)
{
    auto attached = attachSeats(*m_db, path("reports.db"));
    EXPECT_TRUE(attached->tableExists(QStringLiteral("SEATS")));
    EXPECT_FALSE(m_db->tableExists(QStringLiteral("Seats")));

    m_db->BeginTrans();
    m_db->Execute(QStringLiteral("INSERT INTO People (Family) VALUES ('A')"));
    attached->Execute(QStringLiteral("INSERT INTO Seats VALUES (1, 1)"));
    m_db->Rollback();
    EXPECT_EQ(m_db->lookup(QStringLiteral("Select Count(*) from People"))->toInt(), 0);
    EXPECT_EQ(attached->lookup(QStringLiteral("Select Count(*) from Seats"))->toInt(), 0);

    {
        WriteTransaction outer(*m_db);
        attached->Execute(QStringLiteral("INSERT INTO Seats VALUES (1, 1)"));
        {
            WriteTransaction inner(*m_db);
            m_db->Execute(QStringLiteral("INSERT INTO People (Family) VALUES ('B')"));
        } // inner rolls back alone
        outer.commit();
    }
    EXPECT_EQ(m_db->lookup(QStringLiteral("Select Count(*) from People"))->toInt(), 0);
    EXPECT_EQ(attached->lookup(QStringLiteral("Select Count(*) from Seats"))->toInt(), 1);
    EXPECT_EQ(m_db->transactionDepth(), 0);
    EXPECT_THROW(m_db->CommitTrans(), DbError);
    EXPECT_THROW(m_db->Rollback(), DbError);

    Recordset rs = attached->OpenRecordset(QStringLiteral("Select * from Seats"));
    ASSERT_TRUE(rs.isUpdatable());
    rs.AddNew();
    rs.setValue(0, 5);
    rs.Update();
    EXPECT_EQ(attached->lookup(QStringLiteral("Select Count(*) from Seats"))->toInt(), 2);
}

namespace {

// What the engine holds of the connection's page caches, in bytes.
int cacheUsed(Database& db)
{
    int used = 0, highest = 0;
    sqlite3_db_status(db.handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
    return used;
}

qint64 pragma(Database& db, const QString& text) { return db.lookup(QStringLiteral("PRAGMA ") + text)->toLongLong(); }

} // namespace

// A long fill leaves its pages in the caches; releasing them gives them back and every row still
// reads. A one-time read of the attached database keeps its cache small and its file unmapped while
// it lives, leaves an open read transaction open, and leaves each database's cache and mapping as
// they were once it ends.
TEST_F(DbTest, AReadOnceKeepsFewPagesAndLeavesTheDatabasesAsTheyWere)
{
    auto attached = attachSeats(*m_db, path("reports.db"));
    attached->Execute(QStringLiteral("CREATE TABLE [reports].[Wide] (ID INTEGER PRIMARY KEY, Body TEXT)"));
    {
        WriteTransaction fill(*m_db);
        for (int i = 0; i < 20000; ++i)
            attached->Execute(QStringLiteral("INSERT INTO [reports].[Wide] (Body) VALUES (?)"),
                { QString(200, QChar(u'a' + i % 26)) });
        fill.commit();
    }
    ASSERT_GT(cacheUsed(*m_db), 4 * 1024 * 1024); // the fill's pages
    releaseReadMemory(*m_db);
    EXPECT_LT(cacheUsed(*m_db), 512 * 1024);
    EXPECT_EQ(attached->lookup(QStringLiteral("SELECT COUNT(*) FROM [reports].[Wide]"))->toInt(), 20000);

    const qint64 mainCache = pragma(*m_db, QStringLiteral("main.cache_size"));
    const qint64 cache = pragma(*m_db, QStringLiteral("reports.cache_size"));
    const qint64 mapped = pragma(*m_db, QStringLiteral("reports.mmap_size"));
    ASSERT_GT(mapped, 0);
    {
        ReadTransaction burst(*m_db);
        EXPECT_EQ(attached->lookup(QStringLiteral("SELECT COUNT(*) FROM [reports].[Wide]"))->toInt(), 20000);
        const OneTimeRead once(*attached);
        EXPECT_EQ(pragma(*m_db, QStringLiteral("reports.mmap_size")), 0);
        EXPECT_EQ(pragma(*m_db, QStringLiteral("main.cache_size")), mainCache);
        qint64 length = 0;
        for (Recordset rs = attached->OpenForwardOnly(QStringLiteral("SELECT Body FROM [reports].[Wide]")); !rs.Eof();
             rs.MoveNext())
            length += rs.value(0).toString().size();
        EXPECT_EQ(length, 20000 * 200);
        EXPECT_LT(cacheUsed(*m_db), 3 * 1024 * 1024);
        EXPECT_EQ(sqlite3_get_autocommit(m_db->handle()), 0); // the read transaction is still open
    }
    EXPECT_EQ(pragma(*m_db, QStringLiteral("reports.cache_size")), cache);
    EXPECT_EQ(pragma(*m_db, QStringLiteral("reports.mmap_size")), mapped);
    EXPECT_EQ(pragma(*m_db, QStringLiteral("main.cache_size")), mainCache);
    EXPECT_EQ(attached->lookup(QStringLiteral("SELECT COUNT(*) FROM [reports].[Wide]"))->toInt(), 20000);
}

// A fill written once under a one-time read of the written database (and of its source) keeps few
// of its pages in memory while it writes, more pages than the cache holds, and commits every row;
// the caches and mappings are as before afterwards.
TEST_F(DbTest, AFillWrittenOnceKeepsFewPagesAndCommitsEveryRow)
{
    auto attached = attachSeats(*m_db, path("reports.db"));
    attached->Execute(QStringLiteral("CREATE TABLE [reports].[Wide] (ID INTEGER PRIMARY KEY, Body TEXT)"));
    const qint64 cache = pragma(*m_db, QStringLiteral("reports.cache_size"));
    const qint64 mapped = pragma(*m_db, QStringLiteral("main.mmap_size"));
    int highest = 0;
    {
        const OneTimeRead source(*m_db);
        const OneTimeRead written(*attached);
        WriteTransaction fill(*m_db);
        for (int i = 0; i < 40000; ++i) {
            attached->Execute(QStringLiteral("INSERT INTO [reports].[Wide] (Body) VALUES (?)"),
                { QString(200, QChar(u'a' + i % 26)) });
            if (i % 1000 == 0)
                highest = std::max(highest, cacheUsed(*m_db));
        }
        fill.commit();
    }
    EXPECT_LT(highest, 3 * 1024 * 1024); // about 8 MB written
    EXPECT_EQ(pragma(*m_db, QStringLiteral("reports.cache_size")), cache);
    EXPECT_EQ(pragma(*m_db, QStringLiteral("main.mmap_size")), mapped);
    EXPECT_EQ(attached->lookup(QStringLiteral("SELECT COUNT(*) FROM [reports].[Wide]"))->toInt(), 40000);
    EXPECT_EQ(attached->lookup(QStringLiteral("SELECT SUM(LENGTH(Body)) FROM [reports].[Wide]"))->toLongLong(),
        40000LL * 200);
}

// A file of the connection replaced (another file renamed over it) or removed while it is open: a write
// to it fails naming that file as replaced, with the engine's code, where the engine's own words say
// "attempt to write a readonly database"; reads go on.
TEST_F(DbTest, AWriteToAFileReplacedOrRemovedUnderTheConnectionNamesTheFileAsReplaced)
{
    auto attached = attachSeats(*m_db, path("reports.db"));
    const struct
    {
        const char* what;
        Database* written;
        QString file;
        QString insert;
        bool removed;
    } cases[] = {
        { "the attached file replaced", attached.get(), path("reports.db"),
            QStringLiteral("INSERT INTO Seats VALUES (1, 1)"), false },
        { "the main file removed", m_db.get(), path("main.db"),
            QStringLiteral("INSERT INTO People (Family) VALUES ('A')"), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before
            = c.written->lookup(QStringLiteral("Select Count(*) from ") + c.insert.section(u' ', 2, 2))->toInt();
        if (c.removed) {
            ASSERT_TRUE(QFile::remove(c.file));
        } else {
            QFile replacement(path("replacement.pdf"));
            ASSERT_TRUE(replacement.open(QIODevice::WriteOnly));
            replacement.write("%PDF-1.4 a report");
            replacement.close();
            ASSERT_EQ(
                ::rename(QFile::encodeName(path("replacement.pdf")).constData(), QFile::encodeName(c.file).constData()),
                0);
        }
        try {
            c.written->Execute(c.insert);
            ADD_FAILURE() << "the write went into a file no longer at its place";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.description().startsWith(
                QStringLiteral("The database file '%1' was replaced or removed while it was open: ").arg(c.file)))
                << e.description().toStdString();
            EXPECT_EQ(e.code() & 0xff, SQLITE_READONLY);
        }
        EXPECT_EQ(
            c.written->lookup(QStringLiteral("Select Count(*) from ") + c.insert.section(u' ', 2, 2))->toInt(), before)
            << "reads go on";
    }
}

TEST_F(DbTest, ATransactionLockingAtFirstWriteLeavesTheOtherDatabaseFree)
{
    auto attached = attachSeats(*m_db, path("reports.db"));
    {
        WriteTransaction fill(*m_db, Database::WriteLock::AtFirstWrite);
        attached->Execute(QStringLiteral("INSERT INTO Seats VALUES (1, 1)"));
        // Only the reports database is locked: another connection still writes the main one.
        auto other = Database::open(path("main.db"));
        other->Execute(QStringLiteral("INSERT INTO People (Family) VALUES ('Other')"));
        other->close();
        m_db->Execute(QStringLiteral("INSERT INTO People (Family) VALUES ('Ours')"));
    } // rolls back both databases' writes
    EXPECT_EQ(m_db->lookup(QStringLiteral("Select Count(*) from People"))->toInt(), 1);
    EXPECT_EQ(m_db->lookup(QStringLiteral("Select Family from People"))->toString(), QStringLiteral("Other"));
    EXPECT_EQ(attached->lookup(QStringLiteral("Select Count(*) from Seats"))->toInt(), 0);
    EXPECT_EQ(m_db->transactionDepth(), 0);
}

TEST_F(DbTest, TableDefinitions)
{
    m_db->createTable(peopleTable());
    EXPECT_TRUE(m_db->tableExists(QStringLiteral("PEOPLE")));
    EXPECT_EQ(m_db->tableNames(), QStringList { QStringLiteral("People") });
    Recordset rs = m_db->OpenRecordset(QStringLiteral("Select * from People"));
    m_db->dropTable(QStringLiteral("people"));
    EXPECT_FALSE(m_db->tableExists(QStringLiteral("People")));
    EXPECT_THROW(m_db->dropTable(QStringLiteral("People")), DbError);
    m_db->createTable(peopleTable());
    EXPECT_EQ(m_db->OpenRecordset(QStringLiteral("Select * from People")).fieldCount(), 7);
}

TEST_F(RecordsetTest, SnapshotModelShowsTheRows)
{
    m_db->Execute(QStringLiteral("Update People set Born=? where Family='Cohen'"), { QDate(2010, 2, 1) });
    SnapshotModel model(m_db->OpenSnapshot(QStringLiteral("Select Family, Born, Amount from People Order by Family")));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Born"));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), shortDateText(QDateTime(QDate(2010, 2, 1), QTime(0, 0))));
    EXPECT_EQ(model.data(model.index(0, 1), Qt::UserRole).toDateTime(), QDateTime(QDate(2010, 2, 1), QTime(0, 0)));
    EXPECT_EQ(model.value(2, 0).toString(), QStringLiteral("Mizrahi"));
    EXPECT_EQ(model.columnOf(QStringLiteral("amount")), 2);
}

TEST_F(RecordsetTest, ReadTransactionsHoldReadsAndLetEveryWriteCommitAtOnce)
{
    // A second connection on the same file sees what is committed, and only that.
    auto other = Database::open(path("main.db"));
    auto countElsewhere = [&other] { return other->lookup(QStringLiteral("Select Count(*) from People"))->toInt(); };
    {
        ReadTransaction burst(*m_db);
        EXPECT_FALSE(sqlite3_get_autocommit(m_db->handle())) << "the reads share one transaction";
        {
            ReadTransaction nested(*m_db);
            EXPECT_EQ(m_db->lookup(QStringLiteral("Select Count(*) from People"))->toInt(), 3);
        }
        EXPECT_FALSE(sqlite3_get_autocommit(m_db->handle())) << "the outer scope still holds it";

        m_db->Execute(QStringLiteral("INSERT INTO People (Family) VALUES ('Dahan')"));
        EXPECT_EQ(countElsewhere(), 4) << "an action statement commits at once";

        Recordset rs = m_db->OpenRecordset(QStringLiteral("Select * from People where 1=2"));
        rs.AddNew();
        rs.setValue(QStringLiteral("Family"), QStringLiteral("Ohana"));
        rs.Update();
        EXPECT_EQ(countElsewhere(), 5) << "a new row commits at once";

        {
            WriteTransaction work(*m_db);
            m_db->Execute(QStringLiteral("INSERT INTO People (Family) VALUES ('Katz')"));
            ReadTransaction inside(*m_db); // inside a write transaction: nothing to do
            work.commit();
        }
        EXPECT_EQ(countElsewhere(), 6);
        {
            WriteTransaction dropped(*m_db);
            m_db->Execute(QStringLiteral("INSERT INTO People (Family) VALUES ('Malka')"));
        }
        EXPECT_EQ(m_db->lookup(QStringLiteral("Select Count(*) from People"))->toInt(), 6);
        EXPECT_EQ(m_db->transactionDepth(), 0);
    }
    EXPECT_TRUE(sqlite3_get_autocommit(m_db->handle()));
    EXPECT_EQ(countElsewhere(), 6);

    // A scope that only read ends its transaction, so that another connection can write again.
    {
        ReadTransaction burst(*m_db);
        EXPECT_EQ(m_db->OpenSnapshot(QStringLiteral("Select * from People")).RecordCount(), 6);
    }
    EXPECT_TRUE(sqlite3_get_autocommit(m_db->handle()));
    other->Execute(QStringLiteral("DELETE FROM People WHERE Family='Katz'"));
    EXPECT_EQ(m_db->lookup(QStringLiteral("Select Count(*) from People"))->toInt(), 5);
}

TEST_F(DbTest, LargeResultsKeepEveryRow)
{
    // Enough cells to fill several of the row store's blocks.
    m_db->createTable(keylessTable());
    m_db->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                                 "INSERT INTO Seats (SeatID, MemID) SELECT i, i * 3 FROM n"));
    Recordset rs = m_db->OpenRecordset(QStringLiteral("Select SeatID, MemID from Seats order by SeatID"));
    ASSERT_EQ(rs.RecordCount(), 40000);
    qint64 seats = 0;
    bool pairsHold = true;
    for (; !rs.Eof(); rs.MoveNext()) {
        seats += rs.value(0).toInt();
        pairsHold = pairsHold && rs.value(1).toInt() == rs.value(0).toInt() * 3;
    }
    EXPECT_EQ(seats, qint64(40000) * 40001 / 2);
    EXPECT_TRUE(pairsHold);
    rs.MoveLast();
    EXPECT_EQ(rs.value(0).toInt(), 40000);
    rs.Edit();
    rs.setValue(1, 7);
    rs.Update();
    EXPECT_EQ(rs.value(1).toInt(), 7);
    EXPECT_EQ(m_db->lookup(QStringLiteral("Select MemID from Seats where SeatID=40000"))->toInt(), 7);
    rs.AddNew();
    rs.setValue(0, 40001);
    rs.Update();
    EXPECT_EQ(rs.RecordCount(), 40001);
    EXPECT_EQ(rs.value(0).toInt(), 40001);
}

// Rows added one after another, setting different columns, are written and read back as set; a
// row the database refuses (a key already taken) leaves neither the table nor the set changed.
TEST_F(RecordsetTest, AddedRowsAreWrittenAsSetAndARefusedRowLeavesNoTrace)
{
    m_db->Execute(QStringLiteral("CREATE UNIQUE INDEX People_Age ON People (Age)"));
    Recordset rs = m_db->OpenRecordset(QStringLiteral("Select * from People where 1=2"));
    const auto add = [&rs](const QString& family, const QVariant& age, const QVariant& notes) {
        rs.AddNew();
        rs.setValue(QStringLiteral("Family"), family);
        if (age.isValid())
            rs.setValue(QStringLiteral("Age"), age);
        if (notes.isValid())
            rs.setValue(QStringLiteral("Notes"), notes);
        rs.Update();
    };
    add(QStringLiteral("כהן"), 1, QStringLiteral("ראשון"));
    add(QStringLiteral("Levi"), 2, QVariant());
    EXPECT_THROW(add(QStringLiteral("Dup"), 1, QStringLiteral("refused")), DbError);
    rs.CancelUpdate();
    add(QStringLiteral("Katz"), QVariant(), QStringLiteral("שלישי"));
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(m_db->lookup(QStringLiteral("Select Count(*) from People where Family='Dup'"))->toInt(), 0);
    const QStringList expected[] = { { QStringLiteral("כהן"), QStringLiteral("1"), QStringLiteral("ראשון") },
        { QStringLiteral("Levi"), QStringLiteral("2"), QString() },
        { QStringLiteral("Katz"), QString(), QStringLiteral("שלישי") } };
    rs.MoveFirst();
    for (const QStringList& row : expected) {
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs.value(QStringLiteral("Family")).toString(), row[0]);
        EXPECT_EQ(rs.value(QStringLiteral("Age")).toString(), row[1]);
        EXPECT_EQ(rs.value(QStringLiteral("Notes")).toString(), row[2]);
        EXPECT_EQ(rs.value(QStringLiteral("Gender")), QVariant(false)) << "a Yes/No column not set is False";
        rs.MoveNext();
    }
    EXPECT_TRUE(rs.Eof());
}

// An append-only set writes every new row and keeps none; a refused row is reported and the
// next one is written.
TEST_F(RecordsetTest, AppendOnlySetsWriteRowsWithoutKeepingThem)
{
    m_db->Execute(QStringLiteral("CREATE UNIQUE INDEX People_Age ON People (Age)"));
    Recordset rs = m_db->OpenAppendOnly(QStringLiteral("People"));
    const auto add = [&rs](const QString& family, int age) {
        rs.AddNew();
        rs.setValue(QStringLiteral("Family"), family);
        rs.setValue(QStringLiteral("Age"), age);
        rs.setValue(QStringLiteral("Born"), QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
        EXPECT_EQ(rs.value(QStringLiteral("Family")).toString(), family) << "the new row reads back until Update";
        rs.Update();
    };
    add(QStringLiteral("שמעון"), 7);
    EXPECT_THROW(add(QStringLiteral("Dup"), 7), DbError);
    rs.CancelUpdate();
    add(QStringLiteral("Ruben"), 8);
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_TRUE(rs.Eof() && rs.Bof());
    Recordset back
        = m_db->OpenSnapshot(QStringLiteral("Select Family, Born, Gender from People where Age >= 7 order by Age"));
    ASSERT_EQ(back.RecordCount(), 2);
    EXPECT_EQ(back.value(0).toString(), QStringLiteral("שמעון"));
    EXPECT_EQ(back.value(1).toDateTime(), QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
    EXPECT_EQ(back.value(2), QVariant(false));
    back.MoveNext();
    EXPECT_EQ(back.value(0).toString(), QStringLiteral("Ruben"));
    EXPECT_THROW(m_db->OpenAppendOnly(QStringLiteral("NoSuchTable")), DbError);
}

// A set that keeps stored values (a report's working table) writes what a stored row held where its
// column cannot hold it, and reads it back as it was: a number whose whole value lies beyond a
// whole-number column's range as that whole number, a text longer than its column cut with the mark.
// A set that does not keep them refuses both, as ever ("Overflow." failed every report of a member
// whose stored number outgrew its column).
TEST_F(RecordsetTest, ASetThatKeepsStoredValuesWritesWhatItsColumnsCannotHold)
{
    const struct
    {
        QVariant given;
        QVariant kept;
    } cases[] = {
        { 1e10, qint64(10000000000) },
        { -1e10, qint64(-10000000000) },
        { qint64(5000000000), qint64(5000000000) },
        { qint64(2147483648), qint64(2147483648) },
        { qint64(-2147483649), qint64(-2147483649) },
        { qint64(9007199254740993), qint64(9007199254740993) }, // beyond a double's whole numbers
        { 32768, 32768 }, // beyond an Integer column
        { 40000.5, 40000.5 }, // not whole: kept as stored, as the column reads it
        { QStringLiteral("70000"), 70000 },
        { 1e30, 1e30 },
        { 12, 12 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.toString().toStdString());
        m_db->Execute(QStringLiteral("Delete from People"));
        Recordset refusing = m_db->OpenAppendOnly(QStringLiteral("People"));
        refusing.AddNew();
        if (c.given == QVariant(12))
            refusing.setValue(QStringLiteral("Age"), c.given);
        else
            EXPECT_THROW(refusing.setValue(QStringLiteral("Age"), c.given), DbError);
        refusing.CancelUpdate();
        Recordset rs = m_db->OpenAppendOnly(QStringLiteral("People"));
        rs.keepStoredValues();
        rs.AddNew();
        rs.setValue(QStringLiteral("Age"), c.given);
        rs.setValue(QStringLiteral("Family"), QStringLiteral("Abcdefghijklmnop"));
        rs.Update();
        Recordset back = m_db->OpenSnapshot(QStringLiteral("Select Age, Family from People"));
        ASSERT_EQ(back.RecordCount(), 1);
        EXPECT_EQ(back.value(0), c.kept);
        EXPECT_EQ(back.value(1).toString(), QStringLiteral("Abcdefghi") + QChar(fitTextMark));
    }
}

// A text that a date column cannot read (another program's, or an empty one) is refused by a record set
// that writes, and kept as it is by one that keeps stored values; a text that reads as a date is stored
// as that date by both.
TEST_F(RecordsetTest, KeepingStoredValuesKeepsATextADateColumnCannotRead)
{
    const struct
    {
        QVariant given;
        QVariant kept;
    } cases[] = {
        { QStringLiteral("garbage"), QStringLiteral("garbage") },
        { QString(""), QString("") },
        { QStringLiteral("  "), QStringLiteral("  ") },
        { QStringLiteral("01/03/2025"), QDateTime(QDate(2025, 3, 1), QTime(0, 0)) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.toString().toStdString());
        m_db->Execute(QStringLiteral("Delete from People"));
        Recordset refusing = m_db->OpenAppendOnly(QStringLiteral("People"));
        refusing.AddNew();
        if (c.kept.typeId() == QMetaType::QDateTime)
            refusing.setValue(QStringLiteral("Born"), c.given);
        else
            EXPECT_THROW(refusing.setValue(QStringLiteral("Born"), c.given), DbError);
        refusing.CancelUpdate();
        Recordset rs = m_db->OpenAppendOnly(QStringLiteral("People"));
        rs.keepStoredValues();
        rs.AddNew();
        rs.setValue(QStringLiteral("Born"), c.given);
        rs.setValue(QStringLiteral("Family"), QStringLiteral("Cohen"));
        rs.Update();
        Recordset back = m_db->OpenSnapshot(QStringLiteral("Select Born from People"));
        ASSERT_EQ(back.RecordCount(), 1);
        EXPECT_EQ(back.value(0), c.kept);
    }
}

// A text that a number or Yes/No column cannot read (another program's, or an empty one) is refused by a
// record set that writes, and kept as it is by one that keeps stored values (a Yes/No column's own
// rule then stores it as Yes); a text that reads as a number is stored as that number by both. Bytes
// (a blob) in a number, date or Yes/No column, whatever they hold, are refused by the one and left
// empty (No) by the other.
TEST_F(RecordsetTest, KeepingStoredValuesKeepsATextANumberOrYesNoColumnCannotRead)
{
    const struct
    {
        const char* column;
        QVariant given;
        QVariant kept;
        bool refused;
    } cases[] = {
        { "Amount", QStringLiteral("garbage"), QStringLiteral("garbage"), true },
        { "Amount", QString(""), QString(""), true },
        { "Amount", QStringLiteral(" 12.5 "), 12.5, false },
        { "Age", QStringLiteral("abc"), QStringLiteral("abc"), true },
        { "Age", QString(""), QString(""), true },
        { "Age", QStringLiteral("42"), 42, false },
        { "Gender", QStringLiteral("garbage"), true, true },
        { "Gender", QStringLiteral("False"), false, false },
        { "Amount", QByteArray::fromHex("00ff01"), QVariant(), true },
        { "Age", QByteArray("42"), QVariant(), true },
        { "Born", QByteArray("01/03/2025"), QVariant(), true },
        { "Gender", QByteArray("\x01"), false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "='" << c.given.toString().toStdString() << "'");
        m_db->Execute(QStringLiteral("Delete from People"));
        Recordset refusing = m_db->OpenAppendOnly(QStringLiteral("People"));
        refusing.AddNew();
        if (c.refused)
            EXPECT_THROW(refusing.setValue(QString::fromLatin1(c.column), c.given), DbError);
        else
            refusing.setValue(QString::fromLatin1(c.column), c.given);
        refusing.CancelUpdate();
        Recordset rs = m_db->OpenAppendOnly(QStringLiteral("People"));
        rs.keepStoredValues();
        rs.AddNew();
        rs.setValue(QString::fromLatin1(c.column), c.given);
        rs.setValue(QStringLiteral("Family"), QStringLiteral("Cohen"));
        rs.Update();
        Recordset back = m_db->OpenSnapshot(QStringLiteral("Select %1 from People").arg(QString::fromLatin1(c.column)));
        ASSERT_EQ(back.RecordCount(), 1);
        EXPECT_EQ(back.value(0), c.kept);
    }
}

// A window that names a stored date reads it as stored: a number that names no day as that number,
// where the date-time read is invalid; any other value as the value read.
TEST_F(RecordsetTest, AStoredDateThatNamesNoDayReadsAsTheNumberStored)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        QVariant stored;
        QVariant read;
    } cases[] = {
        { 1e12, 1e12 },
        { inf, inf },
        { -inf, -inf },
        { 45000.5, QDateTime(QDate(2023, 3, 15), QTime(12, 0)) },
        { QStringLiteral("garbage"), QStringLiteral("garbage") },
        { QVariant(), QVariant() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        m_db->Execute(QStringLiteral("Delete from People"));
        m_db->Execute(QStringLiteral("Insert into People (Family, Born) values ('Cohen', ?)"), { c.stored });
        const Recordset rs = m_db->OpenSnapshot(QStringLiteral("Select Born from People"));
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs.storedValue(0), c.read);
        EXPECT_EQ(rs.storedValue(QStringLiteral("born")), c.read);
        if (c.read.typeId() == QMetaType::Double)
            EXPECT_FALSE(rs.value(0).toDateTime().isValid());
        else
            EXPECT_EQ(rs.value(0), c.read);
    }
}

// A real stored in a whole-number column reads as the whole number it names only when it is one:
// any other (2.6, 2.5, 1e300, an infinity) reads as the real stored, by every way of reading a row,
// so that no code reads as the one it would round to; a set that keeps stored values writes it back as
// it was. 2.6 read as 3, and 1e300 was converted to a whole number with no range at all.
TEST_F(RecordsetTest, ARealInAWholeNumberColumnReadsAsStoredUnlessItIsWhole)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        QVariant stored;
        QVariant read;
    } cases[] = {
        { 2.6, 2.6 },
        { 2.5, 2.5 },
        { 3.9, 3.9 },
        { -0.5, -0.5 },
        { 1e300, 1e300 },
        { inf, inf },
        { -inf, -inf },
        { 3.0, 3 },
        { -1.0, -1 },
        { 5e9, qint64(5000000000) },
        { QVariant(), QVariant() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        m_db->Execute(QStringLiteral("Delete from People"));
        m_db->Execute(QStringLiteral("Insert into People (Family, Age) values ('Cohen', ?)"), { c.stored });
        const Recordset rs = m_db->OpenSnapshot(QStringLiteral("Select Age from People"));
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs.value(0), c.read) << "a record set";
        EXPECT_EQ(rs.storedValue(0), c.read);
        EXPECT_EQ(m_db->lookup(QStringLiteral("Select Age from People")).value_or(QVariant()), c.read) << "a lookup";
        const auto rows = m_db->readRows(QStringLiteral("Select Age from People"), {});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows.front().value(0), c.read) << "rows read at once";
        EXPECT_EQ(valueAsRead(c.stored, FieldType::Integer), c.read) << "a function's argument";
        // Written back by a set that keeps stored values, and read again as it was.
        Recordset keeping = m_db->OpenRecordset(QStringLiteral("Select Age from People"));
        keeping.keepStoredValues();
        keeping.Edit();
        keeping.setValue(0, rs.value(0));
        keeping.Update();
        const Recordset again = m_db->OpenSnapshot(QStringLiteral("Select Age from People"));
        EXPECT_EQ(again.value(0), c.read) << "kept by a set that keeps stored values";
    }
}

// Rows that set different columns, one after another, each write exactly the columns they set:
// a column left out takes its default.
TEST_F(RecordsetTest, AppendedRowsOfAlternatingColumnsWriteTheirOwnColumns)
{
    Recordset rs = m_db->OpenAppendOnly(QStringLiteral("People"));
    for (int i = 0; i < 6; ++i) {
        rs.AddNew();
        rs.setValue(QStringLiteral("Family"), QStringLiteral("F%1").arg(i));
        if (i % 2 == 0)
            rs.setValue(QStringLiteral("Age"), 100 + i);
        else
            rs.setValue(QStringLiteral("Gender"), true);
        rs.Update();
    }
    Recordset back = m_db->OpenSnapshot(
        QStringLiteral("Select Family, Age, Gender from People where Family Like 'F*' order by Family"));
    ASSERT_EQ(back.RecordCount(), 6);
    for (int i = 0; i < 6; ++i, back.MoveNext()) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.value(0).toString(), QStringLiteral("F%1").arg(i));
        EXPECT_EQ(back.value(1), i % 2 == 0 ? QVariant(100 + i) : QVariant());
        EXPECT_EQ(back.value(2), QVariant(i % 2 == 1));
    }
}

// A forward-only cursor reads the rows in order one at a time, while other queries (the same
// text among them) and writes run between its moves; it refuses to go back or be written.
TEST_F(RecordsetTest, ForwardOnlyCursorsReadEveryRowOnceInOrder)
{
    m_db->Execute(QStringLiteral("UPDATE People SET Notes=?, Born=? WHERE Family='Levi'"),
        { QStringLiteral("שלום"), QDateTime(QDate(1990, 5, 6), QTime(0, 0)) });
    const QString sql
        = QStringLiteral("Select Family, Notes, Born, Gender from People where Amount >= ? order by Amount");
    Recordset rs = m_db->OpenForwardOnly(sql, { 10 });
    EXPECT_FALSE(rs.Bof());
    rs.MoveFirst(); // still on the first row
    QStringList families;
    for (; !rs.Eof(); rs.MoveNext()) {
        families << rs.value(0).toString();
        if (families.size() == 2) {
            EXPECT_EQ(rs.value(1).toString(), QStringLiteral("שלום"));
            EXPECT_EQ(rs.value(2).toDateTime(), QDateTime(QDate(1990, 5, 6), QTime(0, 0)));
            EXPECT_EQ(rs.value(3), QVariant(false));
            EXPECT_THROW(rs.MoveFirst(), DbError);
            EXPECT_THROW(rs.MovePrevious(), DbError);
            EXPECT_THROW(rs.Clone(), DbError);
            EXPECT_THROW(rs.Edit(), DbError);
            EXPECT_EQ(m_db->OpenSnapshot(sql, { 30 }).RecordCount(), 1);
            m_db->Execute(QStringLiteral("INSERT INTO People (Family, Amount) VALUES ('Katz', 1)"));
        }
    }
    EXPECT_EQ(families, (QStringList { QStringLiteral("Cohen"), QStringLiteral("Levi"), QStringLiteral("Mizrahi") }));
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_TRUE(rs.Eof());
    EXPECT_FALSE(rs.Bof());
    EXPECT_THROW(rs.MoveNext(), DbError);
    Recordset none = m_db->OpenForwardOnly(sql, { 1000 });
    EXPECT_TRUE(none.Bof() && none.Eof());
    EXPECT_EQ(none.RecordCount(), 0);
}

// Small results reuse the memory of earlier ones whose record sets are gone: a record set still
// open keeps its own rows, texts read back as written (Hebrew, empty, repeated), and a text put
// into a row by an edit is stored as typed.
TEST_F(RecordsetTest, RecordSetsKeepTheirRowsWhileLaterQueriesReuseMemory)
{
    m_db->Execute(QStringLiteral("UPDATE People SET Notes=? WHERE Family='Levi'"), { QStringLiteral("שלום עליכם") });
    m_db->Execute(QStringLiteral("UPDATE People SET Notes='' WHERE Family='Cohen'"));
    const QString byFamily = QStringLiteral("Select Family, Notes from People where Family=?");
    Recordset kept = m_db->OpenSnapshot(byFamily, { QStringLiteral("Levi") });
    for (int round = 0; round < 3; ++round) {
        for (const char* family : { "Cohen", "Mizrahi" }) {
            Recordset rs = m_db->OpenSnapshot(byFamily, { QString::fromLatin1(family) });
            ASSERT_EQ(rs.RecordCount(), 1);
            EXPECT_EQ(rs.value(0).toString(), QLatin1String(family));
        }
    }
    EXPECT_EQ(kept.value(0).toString(), QStringLiteral("Levi"));
    EXPECT_EQ(kept.value(1).toString(), QStringLiteral("שלום עליכם"));
    Recordset cohen = m_db->OpenSnapshot(byFamily, { QStringLiteral("Cohen") });
    EXPECT_TRUE(cohen.value(1).toString().isEmpty());
    EXPECT_FALSE(cohen.value(1).isNull());
    Recordset mizrahi = m_db->OpenSnapshot(byFamily, { QStringLiteral("Mizrahi") });
    EXPECT_TRUE(mizrahi.value(1).isNull());

    Recordset all = m_db->OpenSnapshot(QStringLiteral("Select Family from People order by Family"));
    QStringList families;
    for (; !all.Eof(); all.MoveNext())
        families << all.value(0).toString();
    EXPECT_EQ(families, QStringList({ "Cohen", "Levi", "Mizrahi" }));

    Recordset edit = m_db->OpenRecordset(QStringLiteral("Select * from People where Family='Mizrahi'"));
    edit.Edit();
    edit.setValue(QStringLiteral("Notes"), QStringLiteral("ר' יוסף"));
    edit.Update();
    EXPECT_EQ(edit.value(QStringLiteral("Notes")).toString(), QStringLiteral("ר' יוסף"));
    EXPECT_EQ(m_db->lookup(QStringLiteral("Select Notes from People where Family='Mizrahi'"))->toString(),
        QStringLiteral("ר' יוסף"));
}

// A text read by key is written over the memory of the same cell's text of the read before, once
// no one holds that: Hebrew texts longer and shorter than the one before, and Latin ones, read
// back as stored, and a string still held keeps its text.
TEST_F(RecordsetTest, ReadsByKeyWriteTheirTextsOverTheLastReadsOnlyWhenNoOneHoldsThem)
{
    const QString texts[] = { QStringLiteral("אברהם יצחק יעקב"), QStringLiteral("שרה"), QStringLiteral("Rivka") };
    for (int key = 1; key <= 3; ++key)
        m_db->Execute(QStringLiteral("UPDATE People SET Notes=? WHERE PersonID=?"), { texts[key - 1], key });
    const QString byKey = QStringLiteral("Select Notes from People where PersonID=?");
    ReadTransaction burst(*m_db);
    for (const int key : { 2, 1, 2, 3, 1, 1, 3, 2 }) {
        QString held = m_db->OpenSnapshot(byKey, { key }).value(0).toString();
        EXPECT_EQ(held, texts[key - 1]) << key;
        for (const int other : { 1, 2, 3 })
            EXPECT_EQ(m_db->OpenSnapshot(byKey, { other }).value(0).toString(), texts[other - 1]) << other;
        EXPECT_EQ(held, texts[key - 1]) << "held across later reads: " << key;
    }
}

// Reads by key inside one read transaction, as a loop over members makes them: each read gives its
// own key's row even when the same query ran just before with another key, a record set still held
// keeps its row, a write between reads is seen by the next read, and texts in any script read back
// as stored, every time they are read.
TEST_F(RecordsetTest, ReadsByKeyGiveTheirOwnRowAndSeeWritesBetweenThem)
{
    const QString hebrew = QStringLiteral("משה בן-עמרם הכהן");
    const QString nonBmp = QStringLiteral("\U0001F54E \U0001D11E א");
    m_db->Execute(QStringLiteral("UPDATE People SET Notes=? WHERE Family='Levi'"), { hebrew });
    m_db->Execute(QStringLiteral("UPDATE People SET Notes=? WHERE Family='Mizrahi'"), { nonBmp });
    const QString byKey = QStringLiteral("Select Family, Notes, Amount from People where PersonID=?");
    const struct
    {
        int key;
        const char* family;
        QString notes; // null for a Null column
        double amount;
    } rows[] = { { 1, "Cohen", QString(), 10 }, { 2, "Levi", hebrew, 20 }, { 3, "Mizrahi", nonBmp, 30 } };

    ReadTransaction burst(*m_db);
    Recordset held = m_db->OpenSnapshot(byKey, { 2 });
    for (int round = 0; round < 3; ++round) {
        for (const auto& row : rows) {
            Recordset rs = m_db->OpenSnapshot(byKey, { row.key });
            ASSERT_EQ(rs.RecordCount(), 1) << row.key;
            EXPECT_EQ(rs.value(0).toString(), QLatin1String(row.family));
            EXPECT_EQ(rs.value(1).isNull(), row.notes.isNull()) << row.key;
            EXPECT_EQ(rs.value(1).toString(), row.notes);
            EXPECT_EQ(rs.value(1).toString(), row.notes) << "a second read of the cell";
            EXPECT_EQ(rs.value(2).toDouble(), row.amount);
        }
        Recordset none = m_db->OpenSnapshot(byKey, { 99 });
        EXPECT_TRUE(none.Eof() && none.Bof());
    }
    EXPECT_EQ(held.value(0).toString(), QStringLiteral("Levi"));
    EXPECT_EQ(held.value(1).toString(), hebrew);

    // A text read out lives on after its record set and the reads after it.
    QString kept;
    {
        Recordset rs = m_db->OpenSnapshot(byKey, { 3 });
        kept = rs.value(1).toString();
    }
    for (const auto& row : rows)
        EXPECT_EQ(m_db->OpenSnapshot(byKey, { row.key }).value(0).toString(), QLatin1String(row.family));
    EXPECT_EQ(kept, nonBmp);
    kept.append(QStringLiteral(" ש"));
    EXPECT_EQ(kept, nonBmp + QStringLiteral(" ש"));
    EXPECT_EQ(m_db->OpenSnapshot(byKey, { 3 }).value(1).toString(), nonBmp) << "the stored row is untouched";

    m_db->Execute(
        QStringLiteral("UPDATE People SET Family=?, Amount=? WHERE PersonID=?"), { QStringLiteral("כהן"), 11.5, 1 });
    Recordset changed = m_db->OpenSnapshot(byKey, { 1 });
    EXPECT_EQ(changed.value(0).toString(), QStringLiteral("כהן"));
    EXPECT_EQ(changed.value(2).toDouble(), 11.5);
    EXPECT_EQ(m_db->lookup(QStringLiteral("Select Family from People where PersonID=?"), { 1 })->toString(),
        QStringLiteral("כהן"));
}

// Texts read back as QString::fromUtf8 makes them of the stored bytes, whatever the bytes: every
// script and plane, a byte-order mark, and bytes that are no well-formed UTF-8 (written by another
// program), which become replacement characters as they always did. Each is read twice, from a
// result of one row and from one of many rows.
TEST_F(RecordsetTest, TextsReadBackAsTheirBytesSayInEveryScript)
{
    const QByteArray cases[] = {
        "", " ", "Cohen", "\xd7\x9b\xd7\x94\xd7\x9f", // Hebrew
        "\xd7\xa9\xd6\xb8\xd7\x9c\xd7\x95\xd6\xb9\xd7\x9d", // with vowel points
        "Levi \xd7\x9c\xd7\x95\xd7\x99 100\xe2\x82\xaa", // mixed, with a shekel sign
        "\xf0\x9f\x95\x8e\xf0\x9d\x84\x9e", // outside the first plane
        "\xef\xbb\xbf\xd7\x90", "\xef\xbf\xbf\xef\xbf\xbe", "\xc3\xa9\xe0\xa4\x85", // BOM, non-characters
        "a\x80"
        "b",
        "\xd7", "\xd7\x41", "\xc0\x80", "\xe0\x80\x80", "\xed\xa0\x80", // broken sequences
        "\xf4\x90\x80\x80", "\xf5\x80\x80\x80", "\xe2\x82", "\xf0\x9f\x95", "\xff\xfe",
        "\xd7\x99\xd7\xa8\xd7\x95\xd7\xa9\xd7\x9c\xd7\x99\xd7\x9d \xd7\xa2\xd7\x99\xd7\xa8 "
        "\xd7\x94\xd7\xa7\xd7\x95\xd7\x93\xd7\xa9", // long Hebrew words
        "\xd7\x90\xd7\x91\xd7\x92\xd7\x93\xd7\x94\xd7", "\xd7\x90\xd7\x91\xd7\x92\xd7\x41\xd7\x94",
        "\xd7\x90\xd7\x91\xd6\xbc\xd7\x92\xd7\x93", // broken among Hebrew letters; a point among them
        QByteArray(600, 'x') + "\xd7\x90", // longer than a text kept converted
    };
    m_db->Execute(QStringLiteral("CREATE TABLE Raw (ID INTEGER PRIMARY KEY, T MEMO)"));
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(m_db->handle(), "INSERT INTO Raw (ID, T) VALUES (?, ?)", -1, &insert, nullptr), SQLITE_OK);
    int id = 0;
    for (const QByteArray& bytes : cases) {
        sqlite3_bind_int(insert, 1, ++id);
        sqlite3_bind_text(insert, 2, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);

    const QString byKey = QStringLiteral("Select T, ID from Raw where ID=?");
    id = 0;
    for (const QByteArray& bytes : cases) {
        const QString expected = QString::fromUtf8(bytes);
        Recordset rs = m_db->OpenSnapshot(byKey, { ++id });
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_EQ(rs.value(0).toString(), expected) << bytes.toHex().constData();
        EXPECT_EQ(rs.value(0).toString(), expected) << "read again: " << bytes.toHex().constData();
        EXPECT_EQ(rs.text(0), expected) << "as a text: " << bytes.toHex().constData();
        int size = 0;
        const char* stored = rs.textBytes(0, &size);
        EXPECT_EQ(QByteArray(stored, size), bytes) << "the bytes themselves";
    }
    const QString all = QStringLiteral("Select T from Raw order by ID");
    Recordset snapshot = m_db->OpenSnapshot(all);
    Recordset cursor = m_db->OpenForwardOnly(all);
    for (const QByteArray& bytes : cases) {
        ASSERT_FALSE(snapshot.Eof() || cursor.Eof());
        EXPECT_EQ(snapshot.value(0).toString(), QString::fromUtf8(bytes)) << bytes.toHex().constData();
        EXPECT_EQ(cursor.value(0).toString(), QString::fromUtf8(bytes)) << bytes.toHex().constData();
        EXPECT_EQ(snapshot.text(0), QString::fromUtf8(bytes)) << bytes.toHex().constData();
        EXPECT_EQ(cursor.text(0), QString::fromUtf8(bytes)) << bytes.toHex().constData();
        snapshot.MoveNext();
        cursor.MoveNext();
    }
    // Rows read whole, a single value, and a result of more texts than are kept converted.
    const auto rows = m_db->readRows(all);
    ASSERT_EQ(rows.size(), std::size(cases));
    Recordset many = m_db->OpenSnapshot(
        QStringLiteral("Select T from Raw, (Select 1 As N union all Select 2 union all Select 3) order by N, ID"));
    for (int round = 0; round < 3; ++round) {
        id = 0;
        for (const QByteArray& bytes : cases) {
            const QString expected = QString::fromUtf8(bytes);
            const QString read = many.value(0).toString();
            EXPECT_EQ(read, expected) << round << ' ' << bytes.toHex().constData();
            EXPECT_EQ(read.isNull(), expected.isNull()) << bytes.toHex().constData();
            EXPECT_EQ(many.text(0), expected) << round << ' ' << bytes.toHex().constData();
            many.MoveNext();
            if (round > 0)
                continue;
            const QString whole = rows[size_t(id)][0].toString();
            EXPECT_EQ(whole, expected) << bytes.toHex().constData();
            EXPECT_EQ(whole.isNull(), expected.isNull()) << bytes.toHex().constData();
            EXPECT_EQ(m_db->lookup(QStringLiteral("Select T from Raw where ID=?"), { ++id })->toString(), expected)
                << bytes.toHex().constData();
        }
    }
    EXPECT_TRUE(many.Eof());
}

// The strings a read hands out stay the caller's: one kept while later reads of the same query
// give other texts, one changed by the caller, a Null and a blob beside texts, more texts in one
// result than are kept converted, and a cell read, then changed by an edit, then read again.
TEST_F(RecordsetTest, TextsHandedOutStayTheCallersAcrossReads)
{
    m_db->Execute(QStringLiteral("CREATE TABLE Kept (ID INTEGER PRIMARY KEY, A TEXT, B TEXT, Data BLOB)"));
    const QByteArray blob("\x00\x01\xd7\x90\xff", 5);
    const QString names[] = { QStringLiteral("אברהם אבינו"), QStringLiteral("Yitzchak"), QStringLiteral("\U0001F54E"),
        QStringLiteral("יעקב בן יצחק בן אברהם, הנקרא ישראל") };
    for (int i = 0; i < 4; ++i)
        m_db->Execute(QStringLiteral("INSERT INTO Kept (ID, A, B, Data) VALUES (?, ?, ?, ?)"),
            { i + 1, names[i], i % 2 ? QVariant() : QVariant(names[3 - i]), QVariant(blob) });

    const QString byKey = QStringLiteral("Select A, B, Data from Kept where ID=?");
    ReadTransaction burst(*m_db);
    QStringList kept;
    QString changed;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 4; ++i) {
            Recordset rs = m_db->OpenSnapshot(byKey, { i + 1 });
            // Read as a value and as a text in turn: both hand out the same kept strings.
            const QString a = round == 1 ? rs.text(0) : rs.value(0).toString();
            EXPECT_EQ(a, names[i]);
            if (round == 0)
                kept << a;
            if (round == 1 && i == 2) {
                changed = rs.text(0);
                changed.append(u'!');
            }
            EXPECT_EQ(rs.value(1).isNull(), i % 2 == 1) << i;
            EXPECT_EQ(rs.value(1).toString(), i % 2 ? QString() : names[3 - i]);
            EXPECT_EQ(rs.text(1), i % 2 ? QString() : names[3 - i]);
            EXPECT_EQ(rs.value(2).toByteArray(), blob);
            EXPECT_EQ(rs.value(0).toString(), names[i]) << "the caller's append leaves the row alone";
            EXPECT_EQ(rs.text(0), names[i]) << "the caller's append leaves the row alone";
        }
    }
    EXPECT_EQ(kept, QStringList(std::begin(names), std::end(names)));
    EXPECT_EQ(changed, names[2] + u'!');

    // A result of many texts, each read twice in reverse order.
    Recordset many = m_db->OpenSnapshot(QStringLiteral(
        "Select A, B, A || B from Kept, (Select 1 Union Select 2 Union Select 3), "
        "(Select 1 Union Select 2 Union Select 3 Union Select 4 Union Select 5 Union Select 6) order by ID"));
    ASSERT_EQ(many.RecordCount(), 72);
    many.MoveLast();
    for (int row = 71; row >= 0; --row, many.MovePrevious()) {
        for (int pass = 0; pass < 2; ++pass)
            EXPECT_EQ(many.value(0).toString(), names[row / 18]) << row;
    }

    Recordset edit = m_db->OpenRecordset(QStringLiteral("Select * from Kept where ID=1"));
    const QString before = edit.value(QStringLiteral("A")).toString();
    edit.Edit();
    edit.setValue(QStringLiteral("A"), QStringLiteral("שרה"));
    edit.Update();
    EXPECT_EQ(edit.value(QStringLiteral("A")).toString(), QStringLiteral("שרה"));
    EXPECT_EQ(before, names[0]);
}

// A text read gives what value(i).toString() gives for every kind of value, a Null and an edited row's
// value included, and refuses what value() refuses.
TEST_F(RecordsetTest, TextReadsAsTheValueAsText)
{
    m_db->Execute(QStringLiteral("CREATE TABLE Kinds (ID INTEGER PRIMARY KEY, T VARCHAR(20), M MEMO, N LONG, "
                                 "D DOUBLE, W DATETIME, Y YESNO, B BLOB, U)"));
    m_db->Execute(QStringLiteral("INSERT INTO Kinds VALUES (1, 'שלום', 'a\nb', 7, 2.5, 45000.75, -1, x'00d790', 12)"));
    m_db->Execute(QStringLiteral("INSERT INTO Kinds VALUES (2, NULL, '', NULL, NULL, NULL, NULL, NULL, 'x')"));
    m_db->Execute(QStringLiteral("INSERT INTO Kinds VALUES (3, 123, 4.5, '8', 'text', 'no date', 0, 'bytes', 1.25)"));
    const QString sql = QStringLiteral("Select T, M, N, D, W, Y, B, U, T || N As Joined from Kinds where ID=?");
    for (int id = 1; id <= 3; ++id) {
        const Recordset rs = m_db->OpenSnapshot(sql, { id });
        for (int c = 0; c < rs.fieldCount(); ++c) {
            SCOPED_TRACE(QStringLiteral("row %1, column %2").arg(id).arg(rs.fieldInfo(c).name).toStdString());
            const QString text = rs.text(c);
            EXPECT_EQ(text, rs.value(c).toString());
            EXPECT_EQ(text.isNull(), rs.value(c).toString().isNull());
            EXPECT_EQ(rs.text(rs.fieldInfo(c).name.toLower()), text) << "by name";
        }
    }
    EXPECT_TRUE(m_db->OpenSnapshot(sql, { 2 }).text(0).isNull()) << "Null is a null string";

    Recordset rs = m_db->OpenRecordset(QStringLiteral("Select * from Kinds where ID=1"));
    rs.Edit();
    rs.setValue(QStringLiteral("T"), QStringLiteral("ערב"));
    rs.setValue(QStringLiteral("N"), 9);
    EXPECT_EQ(rs.text(QStringLiteral("T")), QStringLiteral("ערב")) << "the edit buffer's value";
    EXPECT_EQ(rs.text(QStringLiteral("N")), QStringLiteral("9"));
    rs.CancelUpdate();
    EXPECT_EQ(rs.text(QStringLiteral("T")), QStringLiteral("שלום"));

    EXPECT_THROW(rs.text(99), DbError);
    EXPECT_THROW(rs.text(-1), DbError);
    EXPECT_THROW(rs.text(QStringLiteral("Missing")), DbError);
    rs.MoveNext();
    ASSERT_TRUE(rs.Eof());
    EXPECT_THROW(rs.text(0), DbError) << "no current record";
    EXPECT_THROW(Recordset().text(0), DbError) << "a closed set";
}

// Values for the "?" marks come as braces or as a list, and their number must match.
TEST_F(RecordsetTest, QueryValuesComeAsBracesOrAList)
{
    const QString sql = QStringLiteral("Select Family from People where Amount>? and Amount<? order by Amount");
    const QVariantList list { 15, 35 };
    EXPECT_EQ(m_db->OpenSnapshot(sql, list).RecordCount(), 2);
    EXPECT_EQ(m_db->OpenSnapshot(sql, { 5, 15 }).value(0).toString(), QStringLiteral("Cohen"));
    EXPECT_EQ(m_db->readRows(sql, QVariantList() << 25 << 35).size(), 1u);
    EXPECT_EQ(m_db->OpenSnapshot(QStringLiteral("Select * from People"), {}).RecordCount(), 3);
    EXPECT_THROW(m_db->OpenSnapshot(sql, { 15 }), DbError);
    EXPECT_THROW(m_db->OpenSnapshot(sql, { 1, 2, 3 }), DbError);
    EXPECT_THROW(m_db->OpenSnapshot(sql), DbError);
}

// A query whose plan reads one row by a unique key ends with that row, without a last step; every
// other shape reads to its end. Each query runs several times (its plan is read on its second
// run) and gives the same rows every time: reads by key that find a row or none, by a unique
// index, joins by key, and shapes that look alike but yield more rows.
TEST_F(RecordsetTest, QueriesOfOneRowAtMostGiveTheSameRowsAsAnyOther)
{
    m_db->createTable({ QStringLiteral("Codes"),
        { { QStringLiteral("CodeID"), FieldType::Long, 0, true }, { QStringLiteral("Code"), FieldType::Text, 10 },
            { QStringLiteral("PersonID"), FieldType::Long } },
        { { QStringLiteral("Codes_Code"), { QStringLiteral("Code") }, true } } });
    m_db->Execute(QStringLiteral("INSERT INTO Codes (Code, PersonID) VALUES ('a', 1), ('b', 2), ('c', 2)"));
    const struct
    {
        const char* sql;
        QVariantList params;
        QStringList families;
    } cases[] = {
        { "Select Family from People where PersonID=?", { 2 }, { "Levi" } },
        { "Select Family from People where PersonID=?", { 9 }, {} },
        { "Select Family, Amount*2 from People where PersonID=? and Amount>?", { 3, 5 }, { "Mizrahi" } },
        { "Select Family from People where PersonID=? and Amount>?", { 3, 50 }, {} },
        { "Select People.Family from Codes inner join People on People.PersonID=Codes.PersonID where Code=?", { "c" },
            { "Levi" } },
        { "Select Family from People where Family=?", { "levi" }, { "Levi" } },
        { "Select Family from People where PersonID in (?, ?) order by PersonID", { 1, 3 }, { "Cohen", "Mizrahi" } },
        { "Select Family from People where PersonID=? or PersonID=? order by PersonID", { 2, 3 },
            { "Levi", "Mizrahi" } },
        { "Select Family from People where PersonID=? union all Select Family from People where PersonID=?", { 1, 2 },
            { "Cohen", "Levi" } },
        { "Select People.Family from People inner join Codes on Codes.PersonID=People.PersonID where "
          "People.PersonID=?",
            { 2 }, { "Levi", "Levi" } },
        { "Select Family from People where PersonID>=? order by PersonID limit 2", { 2 }, { "Levi", "Mizrahi" } },
    };
    for (const auto& c : cases) {
        const QString sql = QString::fromLatin1(c.sql);
        for (int run = 0; run < 3; ++run) {
            QStringList families;
            for (Recordset rs = m_db->OpenSnapshot(sql, c.params); !rs.Eof(); rs.MoveNext())
                families << rs.value(0).toString();
            EXPECT_EQ(families, c.families) << c.sql << " run " << run;
        }
    }

    // An updatable set read by key writes back to its row.
    const QString byKey = QStringLiteral("Select * from People where PersonID=?");
    for (int run = 0; run < 3; ++run) {
        Recordset rs = m_db->OpenRecordset(byKey, { 2 });
        ASSERT_EQ(rs.RecordCount(), 1);
        rs.Edit();
        rs.setValue(QStringLiteral("Age"), 40 + run);
        rs.Update();
    }
    EXPECT_EQ(m_db->lookup(QStringLiteral("Select Age from People where PersonID=2"))->toInt(), 42);
}

// A read by a unique index whose index another program drops: the engine compiles the statement
// anew, and the query reads every row that the new plan yields.
TEST_F(RecordsetTest, AReadByAUniqueIndexSeesTheIndexDroppedByAnotherProgram)
{
    m_db->createTable({ QStringLiteral("Codes"),
        { { QStringLiteral("CodeID"), FieldType::Long, 0, true }, { QStringLiteral("Code"), FieldType::Text, 10 } },
        { { QStringLiteral("Codes_Code"), { QStringLiteral("Code") }, true } } });
    m_db->Execute(QStringLiteral("INSERT INTO Codes (Code) VALUES ('a'), ('b')"));
    const QString byCode = QStringLiteral("Select CodeID from Codes where Code=?");
    for (int run = 0; run < 3; ++run)
        EXPECT_EQ(m_db->OpenSnapshot(byCode, { "a" }).RecordCount(), 1);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path("main.db").toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(other, "DROP INDEX Codes_Code; INSERT INTO Codes (Code) VALUES ('a')", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(other);
    for (int run = 0; run < 3; ++run) {
        Recordset rs = m_db->OpenSnapshot(byCode, { "a" });
        EXPECT_EQ(rs.RecordCount(), 2) << run;
    }
}

// The quick check of a file on a read-only connection of its own, run on another thread while the
// process's connection reads the same file: what it finds in each kind of file, and a stop it is
// asked for.
TEST_F(DbTest, TheQuickCheckOfAFileRunsOnAnotherThreadBesideTheConnection)
{
    m_db->createTable(peopleTable());
    {
        WriteTransaction txn(*m_db);
        for (int i = 0; i < 3000; ++i)
            m_db->Execute(QStringLiteral("INSERT INTO People (Family, Notes) VALUES (?, ?)"),
                { QStringLiteral("F%1").arg(i), QString(90, QChar(u'x')) });
        txn.commit();
    }
    const QString damaged = path("damaged.db");
    ASSERT_TRUE(QFile::copy(path("main.db"), damaged));
    ASSERT_TRUE(testsupport::damageMiddlePage(damaged));
    const struct
    {
        const char* what;
        QString file;
        bool stop;
        bool problems; // false: none
        int thrown; // the engine's code thrown, 0 for none
    } cases[] = {
        { "sound file", path("main.db"), false, false, 0 },
        { "damaged file", damaged, false, true, 0 },
        { "stop asked for", path("main.db"), true, false, SQLITE_INTERRUPT },
        { "missing file", path("none.db"), false, false, -1 },
    };
    ReadTransaction reading(*m_db);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::future<QStringList> found
            = std::async(std::launch::async, [&c] { return quickCheckFileProblems(c.file, [&c] { return c.stop; }); });
        // The process's connection goes on meanwhile.
        EXPECT_EQ(m_db->lookup(QStringLiteral("SELECT count(*) FROM People"))->toInt(), 3000);
        if (c.thrown > 0) {
            try {
                found.get();
                ADD_FAILURE() << "not stopped";
            } catch (const DbError& e) {
                EXPECT_EQ(e.code() & 0xff, c.thrown) << e.what();
            }
        } else if (c.thrown < 0) {
            EXPECT_THROW(found.get(), DbError);
        } else {
            EXPECT_EQ(!found.get().isEmpty(), c.problems);
        }
    }
}

// Changes written out before the commit are in the file at once, yet the transaction is still open:
// a rollback gives back every page as it was, and a commit keeps every change.
TEST_F(DbTest, ChangesWrittenOutBeforeTheCommitAreUndoneByARollbackAndKeptByACommit)
{
    m_db->Execute(QStringLiteral("CREATE TABLE Marks (ID INTEGER PRIMARY KEY, Mark TEXT)"));
    {
        WriteTransaction fill(*m_db);
        for (int i = 0; i < 2000; ++i)
            m_db->Execute(
                QStringLiteral("INSERT INTO Marks (Mark) VALUES (?)"), { QStringLiteral("before-%1").arg(i) });
        fill.commit();
    }
    const auto fileHolds = [this](const char* text) {
        QFile file(path("main.db"));
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(text);
    };
    for (const bool commit : { false, true }) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        {
            WriteTransaction txn(*m_db);
            m_db->Execute(QStringLiteral("UPDATE Marks SET Mark = 'written-out-' || ID"));
            EXPECT_FALSE(fileHolds("written-out-2000")) << "the changes are in memory only";
            writeOutChanges(*m_db);
            syncToDisk(*m_db);
            EXPECT_TRUE(fileHolds("written-out-2000")) << "the changes are in the file";
            if (commit)
                txn.commit();
        }
        EXPECT_EQ(fileHolds("written-out-2000"), commit);
        EXPECT_EQ(m_db->lookup(QStringLiteral("SELECT COUNT(*) FROM Marks WHERE substr(Mark, 1, 12) = 'written-out-'"))
                      ->toInt(),
            commit ? 2000 : 0);
        EXPECT_EQ(m_db->lookup(QStringLiteral("SELECT Mark FROM Marks WHERE ID = 1"))->toString(),
            commit ? QStringLiteral("written-out-1") : QStringLiteral("before-0"));
        EXPECT_EQ(m_db->lookup(QStringLiteral("PRAGMA integrity_check"))->toString(), QStringLiteral("ok"));
    }
}
