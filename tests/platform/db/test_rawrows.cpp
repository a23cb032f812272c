#include "platform/db/rawrows.h"

#include "testdb.h"

using namespace db;

namespace {

// Every stored value of the table's rows in order, each as SQL quotes it.
QStringList storedRows(Database& database, const QString& table)
{
    QStringList columns;
    for (const auto& row : database.readRows(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table)))
        columns << QStringLiteral("quote([%1])").arg(row.value(0).toString());
    QStringList out;
    for (const auto& row : database.readRows(QStringLiteral("SELECT ") + columns.join(QStringLiteral(" || '|' || "))
             + QStringLiteral(" FROM ") + table + QStringLiteral(" ORDER BY rowid")))
        out << row.value(0).toString();
    return out;
}

} // namespace

class AppendedRowsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Defaults of every kind; Flag is a Yes/No column as the program declares one.
        m_db->Execute(QStringLiteral(
            "CREATE TABLE Work (RecordID INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(20), Kind INTEGER DEFAULT 7, "
            "Label VARCHAR(10) DEFAULT 'none', Price MONEY REAL DEFAULT 1.5, Flag YESNO INTEGER DEFAULT 0, "
            "Born DATETIME REAL, Note LONGTEXT)"));
    }

    // Writes rows rows by the appender: every row sets Name; every third sets Kind and Flag, and the
    // row given sets Born to value (a date that only the record set stores, when it is one).
    QStringList written(bool byRecordSet, int rows, int bornRow = -1, const QVariant& born = QVariant())
    {
        m_db->Execute(QStringLiteral("DELETE FROM Work"));
        m_db->Execute(QStringLiteral("DELETE FROM sqlite_sequence"));
        m_fellBack = false;
        WriteTransaction txn(*m_db);
        Recordset target = m_db->OpenAppendOnly(QStringLiteral("Work"));
        std::vector<int> columns;
        for (const char* name : { "Name", "Kind", "Label", "Price", "Flag", "Born", "Note" })
            columns.push_back(target.fieldIndex(QLatin1String(name)));
        const bool done = AppendedRows::writeAll(
            *m_db,
            [&](bool batches) {
                AppendedRows appended(*m_db, target, columns, batches);
                for (int i = 0; i < rows; ++i) {
                    appended.start();
                    appended.set(columns[0], QStringLiteral("שם %1").arg(i));
                    if (i % 3 == 0) {
                        appended.set(columns[1], i);
                        appended.set(columns[4], i % 2 == 0);
                    }
                    if (i == bornRow)
                        appended.set(columns[5], born);
                    appended.end();
                }
                appended.finish();
                return true;
            },
            byRecordSet, [&] { m_fellBack = true; });
        EXPECT_TRUE(done);
        txn.commit();
        return storedRows(*m_db, QStringLiteral("Work"));
    }

    bool m_fellBack = false;
};

// A row that leaves a column with a default unset stores the default, whether the rows go in
// batches (a full batch and a rest) or by the record set; the rows are the same value for value.
TEST_F(AppendedRowsTest, UnsetColumnsTakeTheirDefaultsBothWays)
{
    const QStringList byRecordSet = written(true, 70);
    ASSERT_EQ(byRecordSet.size(), 70);
    EXPECT_EQ(byRecordSet.value(1), QStringLiteral("2|'שם 1'|7|'none'|1.5|0|NULL|NULL"));
    EXPECT_EQ(byRecordSet.value(3), QStringLiteral("4|'שם 3'|3|'none'|1.5|0|NULL|NULL"));
    EXPECT_EQ(byRecordSet.value(6), QStringLiteral("7|'שם 6'|6|'none'|1.5|-1|NULL|NULL"));
    EXPECT_EQ(written(false, 70), byRecordSet);
    EXPECT_FALSE(m_fellBack);
}

// A value that only the record set stores (a date given as a QDate) rolls the batches back and
// writes every row again by the record set: the same rows as the record set alone writes.
TEST_F(AppendedRowsTest, AValueOnlyTheRecordSetStoresWritesTheRowsAgainByIt)
{
    const QVariant born(QDate(1990, 5, 6));
    const QStringList byRecordSet = written(true, 70, 66, born);
    EXPECT_FALSE(m_fellBack);
    ASSERT_EQ(byRecordSet.size(), 70);
    EXPECT_TRUE(byRecordSet.value(66).contains(QStringLiteral("|32999.0|"))) << byRecordSet.value(66).toStdString();
    EXPECT_EQ(written(false, 70, 66, born), byRecordSet);
    EXPECT_TRUE(m_fellBack);
}

// Rows written in batches inside a read burst commit at once, as every other write does: another
// connection sees them before the burst ends, and the burst reads on.
TEST_F(AppendedRowsTest, BatchesInsideAReadBurstCommitAtOnce)
{
    ReadTransaction burst(*m_db);
    EXPECT_EQ(m_db->lookup(QStringLiteral("SELECT count(*) FROM Work"))->toInt(), 0);
    {
        RawInsert insert(*m_db, QStringLiteral("Work"), { QStringLiteral("Name") });
        for (int i = 0; i < 3; ++i) {
            insert.set(0, RawValue::ofText(QByteArray("a")));
            insert.run();
        }
        insert.finish();
    }
    const auto other = Database::open(path("main.db"), OpenMode::ReadOnly);
    EXPECT_EQ(other->lookup(QStringLiteral("SELECT count(*) FROM Work"))->toInt(), 3);
    EXPECT_EQ(m_db->lookup(QStringLiteral("SELECT count(*) FROM Work WHERE Label='none'"))->toInt(), 3);
}

// Two cursors of the same query read side by side each read every row: the second one does not
// share the statement the first is stepping through.
TEST_F(AppendedRowsTest, CursorsOfOneQueryReadSideBySide)
{
    for (int i = 0; i < 3; ++i)
        m_db->Execute(QStringLiteral("INSERT INTO Work (Name) VALUES (?)"), { QStringLiteral("n%1").arg(i) });
    const QString sql = QStringLiteral("SELECT Name FROM Work WHERE Kind = ? ORDER BY RecordID");
    for (int round = 0; round < 2; ++round) {
        RawRows first(*m_db, sql, { 7 });
        ASSERT_TRUE(first.next());
        QStringList seen;
        {
            RawRows second(*m_db, sql, { 7 });
            while (second.next())
                seen << second.value(0).toVariant().toString();
        }
        do
            seen << first.value(0).toVariant().toString();
        while (first.next());
        EXPECT_EQ(seen.join(u','), QStringLiteral("n0,n1,n2,n0,n1,n2"));
    }
    EXPECT_THROW(RawRows(*m_db, sql, {}), DbError); // a value missing
    RawRows again(*m_db, sql, { 7 });
    EXPECT_TRUE(again.next());
}

// A Hebrew text read as a value keeps the memory of its letters, not of its bytes (two a letter).
TEST_F(AppendedRowsTest, TextsReadKeepTheMemoryOfTheirLetters)
{
    const QString name = QStringLiteral("אברהם יצחק יעקב שרה רבקה רחל לאה");
    m_db->Execute(QStringLiteral("INSERT INTO Work (Name) VALUES (?)"), { name.left(20) });
    const QString read = m_db->lookup(QStringLiteral("SELECT Name FROM Work"))->toString();
    EXPECT_EQ(read, name.left(20));
    EXPECT_LT(read.capacity(), 30);
    const QString listed = m_db->readRows(QStringLiteral("SELECT Name FROM Work")).at(0).value(0).toString();
    EXPECT_EQ(listed, name.left(20));
    EXPECT_LT(listed.capacity(), 30);
}

// Every declaration the program's tables use reads as its type and size, without regard to case.
TEST(FieldTypes, DeclarationsReadAsTheirTypeAndSize)
{
    const struct
    {
        const char* declared;
        FieldType type;
        int size;
    } cases[] = { { "VARCHAR(50) COLLATE NOCASE", FieldType::Text, 50 }, { "char", FieldType::Text, 255 },
        { "NVARCHAR( 8 )", FieldType::Text, 8 }, { "LONGTEXT COLLATE NOCASE", FieldType::Memo, 0 },
        { "text", FieldType::Memo, 0 }, { "TEXTUAL", FieldType::Unknown, 0 }, { "MEMO", FieldType::Memo, 0 },
        { "YESNO INTEGER DEFAULT 0", FieldType::YesNo, 1 }, { "BOOLEAN", FieldType::YesNo, 1 },
        { "DATETIME REAL", FieldType::Date, 8 }, { "MONEY REAL", FieldType::Money, 8 },
        { "DOUBLE", FieldType::Double, 8 }, { "real", FieldType::Double, 8 }, { "REALLY", FieldType::Unknown, 0 },
        { "FLOAT", FieldType::Single, 4 }, { "SINGLE", FieldType::Single, 4 }, { "SMALLINT", FieldType::Integer, 2 },
        { "TINYINT", FieldType::Byte, 1 }, { " INTEGER ", FieldType::Long, 4 }, { "LONG", FieldType::Long, 4 },
        { "BLOB", FieldType::Unknown, 0 }, { "", FieldType::Unknown, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declared);
        int size = -1;
        EXPECT_EQ(fieldTypeOf(QString::fromLatin1(c.declared), &size), c.type);
        EXPECT_EQ(size, c.size);
    }
}

// The Yes/No columns of a table made by createTable, written in batches that keep them at -1 or 0
// themselves: the trigger that does it for every other writer is left out only while the batches
// are written inside a transaction, and is back afterwards, however the writing ends.
class YesNoUpkeepTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        m_db->createTable({ QStringLiteral("Marks"),
            { { QStringLiteral("Name"), FieldType::Text, 20 }, { QStringLiteral("Flag"), FieldType::YesNo },
                { QStringLiteral("Other"), FieldType::YesNo } },
            {} });
    }

    bool triggerThere()
    {
        return m_db->lookup(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name = ?"),
                       { yesNoInsertTrigger(QStringLiteral("Marks")) })
                   ->toInt()
            == 1;
    }

    // Writes a row for every value into Flag (Other left unset) by a RawInsert of the upkeep.
    QStringList written(RawInsert::YesNoUpkeep upkeep)
    {
        m_db->Execute(QStringLiteral("DELETE FROM Marks"));
        const QByteArray texts[] = { "0", " 0 ", "0.0", "-0", "abc", "", "2", "0x0" };
        std::vector<RawValue> values = { RawValue::null(), RawValue::of(qint64(0)), RawValue::of(qint64(-1)),
            RawValue::of(qint64(5)), RawValue::of(0.0), RawValue::of(0.5), RawValue::of(-1.0) };
        for (const QByteArray& text : texts)
            values.push_back(RawValue::ofText(text));
        WriteTransaction txn(*m_db);
        RawInsert insert(*m_db, QStringLiteral("Marks"), { QStringLiteral("Name"), QStringLiteral("Flag") }, upkeep);
        EXPECT_EQ(triggerThere(), upkeep == RawInsert::YesNoUpkeep::ByTrigger);
        for (size_t i = 0; i < values.size(); ++i) {
            const QByteArray name = QByteArray::number(qulonglong(i));
            insert.set(0, RawValue::ofText(name));
            insert.set(1, values[i]);
            insert.run();
        }
        insert.finish();
        EXPECT_TRUE(triggerThere());
        txn.commit();
        return storedRows(*m_db, QStringLiteral("Marks"));
    }
};

TEST_F(YesNoUpkeepTest, TheWriterStoresWhatTheTriggerStores)
{
    const QStringList byTrigger = written(RawInsert::YesNoUpkeep::ByTrigger);
    ASSERT_EQ(byTrigger.size(), 15);
    EXPECT_EQ(byTrigger.value(0), QStringLiteral("'0'|0|0"));
    EXPECT_EQ(byTrigger.value(5), QStringLiteral("'5'|-1|0"));
    EXPECT_EQ(written(RawInsert::YesNoUpkeep::ByWriter), byTrigger);
}

TEST_F(YesNoUpkeepTest, TheTriggerIsBackForEveryOtherWriter)
{
    {
        // Outside a write transaction the trigger stays, in a read burst too (the first write ends it).
        ReadTransaction burst(*m_db);
        RawInsert insert(*m_db, QStringLiteral("Marks"), { QStringLiteral("Flag") }, RawInsert::YesNoUpkeep::ByWriter);
        EXPECT_TRUE(triggerThere());
        insert.set(0, RawValue::of(qint64(3)));
        insert.run();
        insert.finish();
    }
    {
        // A writer that ends without finishing (an error on the way) puts it back as well.
        WriteTransaction txn(*m_db);
        RawInsert insert(*m_db, QStringLiteral("Marks"), { QStringLiteral("Flag") }, RawInsert::YesNoUpkeep::ByWriter);
        insert.set(0, RawValue::of(qint64(4)));
        insert.run();
        EXPECT_FALSE(triggerThere());
    }
    EXPECT_TRUE(triggerThere());
    {
        // A rollback after the writer finished leaves it too.
        WriteTransaction txn(*m_db);
        RawInsert insert(*m_db, QStringLiteral("Marks"), { QStringLiteral("Flag") }, RawInsert::YesNoUpkeep::ByWriter);
        insert.finish();
    }
    EXPECT_TRUE(triggerThere());
    m_db->Execute(QStringLiteral("INSERT INTO Marks (Name, Flag, Other) VALUES ('statement', NULL, 7)"));
    Recordset rs = m_db->OpenRecordset(QStringLiteral("Marks"));
    rs.AddNew();
    rs.setValue(QStringLiteral("Name"), QStringLiteral("record set"));
    rs.Update();
    EXPECT_EQ(storedRows(*m_db, QStringLiteral("Marks")),
        QStringList({ "NULL|-1|0", "'statement'|0|-1", "'record set'|0|0" }));
}
