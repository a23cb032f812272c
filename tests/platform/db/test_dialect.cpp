// The statements the program writes, run exactly as written against a database file.
#include "platform/db/jetdate.h"
#include "testdb.h"

using namespace db;

namespace {

// Each test gets a fresh fixture, so SetUp rebuilds and reseeds the tables every time. The
// expected counts and IDs below depend on exactly these rows, so adding or changing one here can
// shift results in several tests.
class DialectTest : public DbTest
{
protected:
    void SetUp() override
    {
        // Must run first, since the rest of the set-up already works through m_db.
        DbTest::SetUp();
        // MemberID is numbered by the database: the inserts leave it out, and the tests rely on
        // the three rows becoming 1, 2 and 3 in insert order.
        m_db->createTable({ QStringLiteral("Members"),
            { { QStringLiteral("MemberID"), FieldType::Long, 0, true },
                { QStringLiteral("Family"), FieldType::Text, 30 }, { QStringLiteral("FirstName"), FieldType::Text, 30 },
                { QStringLiteral("Gender"), FieldType::YesNo }, { QStringLiteral("FemilyHead"), FieldType::YesNo },
                { QStringLiteral("SpouseID"), FieldType::Long }, { QStringLiteral("FatherName"), FieldType::Text, 50 },
                { QStringLiteral("lng2"), FieldType::Long }, { QStringLiteral("BirthdayDate"), FieldType::Date },
                { QStringLiteral("text60_3"), FieldType::Text, 255 } },
            {} });
        m_db->createTable({ QStringLiteral("Accountancy"),
            { { QStringLiteral("AccountancyID"), FieldType::Long, 0, true },
                { QStringLiteral("MemberID"), FieldType::Long }, { QStringLiteral("MemberName"), FieldType::Text, 50 },
                { QStringLiteral("TransactionID"), FieldType::Long }, { QStringLiteral("Amount"), FieldType::Money },
                { QStringLiteral("PayDate"), FieldType::Date }, { QStringLiteral("Comment"), FieldType::Text, 50 },
                { QStringLiteral("AutoReceiptID"), FieldType::Text, 50 }, { QStringLiteral("BankID"), FieldType::Long },
                { QStringLiteral("IsDeleted"), FieldType::YesNo } },
            {} });
        // This table and Seat get no rows here; ActionStatements expects deletes on them to affect
        // 0 rows, and other tests fill them as needed.
        m_db->createTable({ QStringLiteral("___tmpKeyValueTable"),
            { { QStringLiteral("Key"), FieldType::Long }, { QStringLiteral("Value1"), FieldType::Long },
                { QStringLiteral("Value2"), FieldType::Long } },
            {} });
        m_db->createTable({ QStringLiteral("Seat"),
            { { QStringLiteral("SeatID"), FieldType::Long }, { QStringLiteral("MemID"), FieldType::Long },
                { QStringLiteral("lng2"), FieldType::Long } },
            {} });
        // Member 1: the only row with a NULL lng2, married to member 2, and with a birthday stored
        // as day number 30000.
        exec("INSERT INTO Members (Family, FirstName, Gender, FemilyHead, SpouseID, FatherName, lng2, BirthdayDate, "
             "text60_3) "
             "VALUES ('Cohen', 'Dan', -1, -1, 2, 'Avraham', NULL, 30000, '0010')");
        // Member 2: the doubled quote stores O'Brien, and Gender 0 makes this the one row that
        // Gender=True leaves out.
        exec("INSERT INTO Members (Family, FirstName, Gender, FemilyHead, SpouseID, FatherName, lng2, BirthdayDate, "
             "text60_3) "
             "VALUES ('O''Brien', 'Ruth', 0, 0, 1, 'Yosef', 1, NULL, '0000')");
        // Member 3: SpouseID, FatherName and BirthdayDate are omitted and so are NULL, while lng2
        // is 0, which a NULL test must not match.
        exec("INSERT INTO Members (Family, FirstName, Gender, FemilyHead, lng2, text60_3) "
             "VALUES ('כהן', 'משה', -1, 0, 0, '0011')");
        // Day number 40180 is 2 January 2010, counting from 30 December 1899.
        exec("INSERT INTO Accountancy (MemberID, MemberName, TransactionID, Amount, PayDate, Comment, AutoReceiptID, "
             "BankID, IsDeleted) "
             "VALUES (1, 'Cohen Dan', 3, 100, 40180, 'abc', '000000005', 0, 0)");
        // The row of NULLs: no member, date or receipt. Its comment differs from the first row's
        // only in case.
        exec("INSERT INTO Accountancy (MemberID, MemberName, TransactionID, Amount, PayDate, Comment, AutoReceiptID, "
             "BankID, IsDeleted) "
             "VALUES (NULL, NULL, 1, 50.25, NULL, 'ABC', NULL, 0, 0)");
        // Differs from the first row in being deleted and having BankID 1, so filters on either
        // column drop its amount of 7.
        exec("INSERT INTO Accountancy (MemberID, MemberName, TransactionID, Amount, PayDate, Comment, AutoReceiptID, "
             "BankID, IsDeleted) "
             "VALUES (2, 'Ruth', 3, 7, 40200, NULL, '000000041', 1, -1)");
    }
    // The literals contain Hebrew, hence the UTF-8 conversion. The affected-row count is dropped
    // here; tests that check it call Execute directly.
    void exec(const char* sql) { m_db->Execute(QString::fromUtf8(sql)); }
    // A query without rows gives the text <no row> instead of an empty value, so a text
    // expectation fails with a readable message. toInt turns that text into 0.
    QVariant one(const char* sql)
    {
        return m_db->lookup(QString::fromUtf8(sql)).value_or(QVariant(QStringLiteral("<no row>")));
    }
    int count(const char* sql) { return m_db->OpenRecordset(QString::fromUtf8(sql)).RecordCount(); }
};

} // namespace

TEST_F(DialectTest, ActionStatements)
{
    // Only member 1 matches; the 0 in member 3 is a value, not NULL.
    EXPECT_EQ(m_db->Execute(QStringLiteral("Update Members Set [lng2] = 2 Where  [lng2] is NULL")), 1);
    EXPECT_EQ(one("Select lng2 from Members where MemberID=1").toInt(), 2);
    // True is seeded as -1, but this statement writes 1. The next check needs both forms to match
    // True: this row and the already deleted third one.
    EXPECT_EQ(m_db->Execute(QStringLiteral("Update [Accountancy] set IsDeleted=1 where AutoReceiptID='000000005'")), 1);
    EXPECT_EQ(count("Select * from Accountancy where IsDeleted=True"), 2) << "a Yes/No set to 1 reads True";
    EXPECT_EQ(m_db->Execute(QStringLiteral("Delete * from ___tmpKeyValueTable")), 0);
    EXPECT_EQ(m_db->Execute(QStringLiteral("delete * from Seat")), 0);
    // Members has no FatherID column, so the statement's text is kept and both occurrences are
    // swapped for SpouseID. Only member 2 has spouse 1.
    EXPECT_EQ(m_db->Execute(QStringLiteral("Update Members Set FatherID=Null where FatherID=1")
                                .replace(QStringLiteral("FatherID"), QStringLiteral("SpouseID"))),
        1);
}

TEST_F(DialectTest, BooleansNullTestsAndFunctions)
{
    EXPECT_EQ(count("SELECT memberID from Members where Gender=True"), 2);
    EXPECT_EQ(count("Select * from Accountancy where IsDeleted=False"), 2);
    // The receipt numbers are text, so MAX compares them as text; the zero padding makes that
    // agree with numeric order.
    EXPECT_EQ(one("Select MAX(AutoReceiptID) As ID from Accountancy where Not ISNULL(AutoReceiptID)").toString(),
        QStringLiteral("000000041"));
    EXPECT_EQ(count("Select * from Accountancy where IsNull(PayDate)"), 1);
    // IsNull used as a selected value must yield -1 for true, not 1.
    EXPECT_EQ(one("Select IsNull(PayDate) from Accountancy where AccountancyID=2").toInt(), -1);
    EXPECT_EQ(one("Select IIF(IsNull(PayDate), 5, 6) from Accountancy where AccountancyID=1").toInt(), 6);
    // MID counts from 1: the third character is 1 in '0010' and '0011' but 0 in '0000', giving two
    // rows.
    EXPECT_EQ(count("Select * from Members where MID(text60_3,3,1) Like '1'"), 2);
    // Member 1 passes by date (30000 <= 40000), the other two through the NULL branch.
    EXPECT_EQ(count("Select * from Members where ((BirthdayDate<=40000) Or ISNULL(BirthdayDate))"), 3);
    EXPECT_EQ(one("Select IIF(MemberName Is Null, ' ', MemberName) from Accountancy where AccountancyID=2").toString(),
        QStringLiteral(" "));
    EXPECT_EQ(
        one("Select IIF(TransactionID is NULL,-1, TransactionID) from Accountancy where AccountancyID=2").toInt(), 1);
}

TEST_F(DialectTest, TextComparisonsIgnoreCaseAndQuotesAreData)
{
    EXPECT_EQ(count("Select * from Members where Family='cohen'"), 1);
    EXPECT_EQ(count("Select * from Accountancy where Comment=\"abc\""), 2) << "double quotes delimit text";
    EXPECT_EQ(count("Select * from Members where Family='O''Brien'"), 1);
    // The wildcard is an asterisk, and Like ignores case just as the equality test does.
    EXPECT_EQ(count("Select * from Members where Family Like 'co*'"), 1);
    EXPECT_EQ(count("Select * from Members where Family Like 'כה*'"), 1);
    EXPECT_EQ(count("Select * from Accountancy where AutoReceiptID='000000041'"), 1) << "digits in a text stay text";
    // If the column were compared as a number, 41 would match '000000041'.
    EXPECT_EQ(count("Select * from Accountancy where AutoReceiptID='41'"), 0);
}

TEST_F(DialectTest, DatesAsDateValueAndDayNumbers)
{
    // Conditions carry dates as short date texts inside DateValue.
    auto since = [this](const char* op, QDate date, QTime time = QTime(0, 0)) {
        // Both placeholders are filled by a single arg call, so the date text is never scanned for
        // markers.
        return m_db
            ->OpenRecordset(QStringLiteral("Select * from Accountancy where PayDate%1 DateValue('%2') ")
                                .arg(QLatin1String(op), shortDateText(QDateTime(date, time))))
            .RecordCount();
    };
    // The dated rows fall on 2 and 22 January 2010. The row with a NULL PayDate fails every
    // comparison, so it is counted by neither >= nor <.
    EXPECT_EQ(since(">=", QDate(2010, 1, 1)), 2);
    // With the time kept, the bound would be about 40180.52 and the payment on day 40180 would
    // drop out, leaving 1.
    EXPECT_EQ(since(">=", QDate(2010, 1, 2), QTime(12, 30)), 2) << "DateValue drops the time";
    EXPECT_EQ(since("<", QDate(2010, 1, 3)), 1);
    EXPECT_EQ(count("Select * from Accountancy where PayDate>= DateValue('2010-01-03') "), 1);
    // Text that is no real date must raise an error, not quietly match nothing.
    EXPECT_THROW(count("Select * from Accountancy where PayDate>= DateValue('2010-01-32') "), DbError);
    // The error must also surface when another Or branch stands beside the bad date.
    EXPECT_THROW(count("Select * from Accountancy where PayDate>= DateValue('1') or ('1') "), DbError);
    // The upper bound is inclusive: the payment of 100 lies exactly on day 40180. The other
    // payment of this type is deleted and has BankID 1.
    EXPECT_DOUBLE_EQ(one("Select Sum(Amount) from Accountancy where TransactionID=3 And IsDeleted=False And bankID=0 "
                         "And (PayDate<=40180 Or PayDate is NULL)")
                         .toDouble(),
        100.0);
    // The undated payment counts through the NULL branch alone, whatever the bound.
    EXPECT_DOUBLE_EQ(one("Select Sum(Amount) from Accountancy where TransactionID=1 And IsDeleted=False And bankID=0 "
                         "And (PayDate<=40000 Or PayDate is NULL)")
                         .toDouble(),
        50.25);
}

TEST_F(DialectTest, TopDerivedTablesJoinsAndConcatenation)
{
    exec("INSERT INTO ___tmpKeyValueTable VALUES (1, 3, 999999)");
    exec("INSERT INTO ___tmpKeyValueTable VALUES (3, 1, 4)");
    // Members 1 and 3 both join and pass the Gender test, with Value1 of 3 and 1. Sorting has to
    // happen before TOP cuts the result, so member 3 wins.
    Recordset top = m_db->OpenRecordset(QStringLiteral("SELECT TOP 1 memberID, FemilyHead, Value1, T.Value2  FROM "
                                                       "Members, ___tmpKeyValueTable T WHERE T.Key = MemberID "
                                                       "And Gender=True Order By Value1 ASC"));
    ASSERT_EQ(top.RecordCount(), 1);
    EXPECT_EQ(top.value(QStringLiteral("MemberID")).toInt(), 3);
    // Comparing with QVariant(false) checks that a Yes/No column comes back as a bool and not as
    // the number 0.
    EXPECT_EQ(top.value(QStringLiteral("FemilyHead")), QVariant(false));

    // A derived table is written in square brackets followed by a dot, not in parentheses. The
    // sort puts member 1 first, whose spouse is member 2, daughter of Yosef; the recordset is read
    // without moving, so it must open on that first row.
    Recordset spouse = m_db->OpenRecordset(QStringLiteral(
        "Select Members.*, T.SpouseFatherName From Members LEFT JOIN [Select FatherName as SpouseFatherName,MemberID "
        "as "
        "SpouseMemberID  From Members]. AS T  ON Members.SpouseID = T.SpouseMemberID Order by Members.MemberID"));
    EXPECT_EQ(spouse.value(QStringLiteral("SpouseFatherName")).toString(), QStringLiteral("Yosef"));

    exec("INSERT INTO Seat VALUES (4, 1, 1)");
    // Here + between text values must join them, not add them as numbers.
    EXPECT_EQ(one("Select (M.Family + ' ' +  M.firstName) As MemberName From Seat LEFT JOIN [Select Family, firstName, "
                  "MemberId  From Members]. AS M  ON Seat.MemID = M.MemberID")
                  .toString(),
        QStringLiteral("Cohen Dan"));
    EXPECT_EQ(one("Select Count(*)  from (SELECT * FROM Members WHERE Gender=True) ").toInt(), 2);
    EXPECT_EQ(one("Select MAX(lng2) from Seat").toInt(), 1);
}

TEST_F(DialectTest, EmptySetInsertIdiom)
{
    // The condition is never true, so no existing rows are loaded, yet the recordset still knows
    // the columns and can take a new record.
    Recordset rs = m_db->OpenRecordset(QStringLiteral("Select * from Accountancy where 1=2"));
    rs.AddNew();
    // The new ID is readable between AddNew and Update. It is 4 because SetUp inserted three rows.
    const int id = rs.value(QStringLiteral("AccountancyID")).toInt();
    EXPECT_EQ(id, 4);
    // A Yes/No field that nobody has set reads False rather than NULL; after Update it is stored
    // as 0, so IsDeleted=False filters would find the row.
    EXPECT_EQ(rs.value(QStringLiteral("IsDeleted")), QVariant(false));
    rs.setValue(QStringLiteral("TransactionID"), 5);
    rs.setValue(QStringLiteral("Amount"), 1000000.01);
    rs.Update();
    EXPECT_DOUBLE_EQ(one("Select Sum(Amount) from Accountancy where TransactionID=5").toDouble(), 1000000.01);
    EXPECT_EQ(one("Select IsDeleted from Accountancy where AccountancyID=4").toInt(), 0);

    // Seat has no self-numbering key, so this covers AddNew without one. The table is empty until
    // now, which lets the last query do without a condition.
    Recordset names = m_db->OpenRecordset(QStringLiteral("SELECT * FROM Seat Where 1=0"));
    names.AddNew();
    names.setValue(QStringLiteral("lng2"), 3);
    names.Update();
    EXPECT_EQ(one("Select lng2 from Seat").toInt(), 3);
}

TEST_F(DialectTest, UnionsAndCountsOverDerivedTables)
{
    m_db->createTable({ QStringLiteral("AliyotMgmt"),
        { { QStringLiteral("AliyotMgmtID"), FieldType::Long, 0, true }, { QStringLiteral("MemberID"), FieldType::Long },
            { QStringLiteral("AliyaYear"), FieldType::Long } },
        {} });
    m_db->createTable({ QStringLiteral("AccountancyReport"),
        { { QStringLiteral("SignedAmount"), FieldType::Money }, { QStringLiteral("DebtsAmount"), FieldType::Money } },
        {} });
    // One insert carries several rows; two of the three fall in year 5785.
    exec("INSERT INTO AliyotMgmt (MemberID, AliyaYear) VALUES (1, 5784), (1, 5785), (3, 5785)");
    exec("INSERT INTO Accountancy (MemberID, TransactionID, Amount, PayDate, IsDeleted) VALUES (1, 5, 30, NULL, 0)");
    exec("INSERT INTO Accountancy (MemberID, TransactionID, Amount, PayDate, IsDeleted) VALUES (1, 7, 30, 40100, 0)");
    exec("INSERT INTO AccountancyReport VALUES (10.5, -2.25), (1, NULL)");

    // The personal accountancy source: payments dated by payment, commitments by transaction date.
    const QString columns = QStringLiteral("AccountancyID,MemberID,MemberName,TransactionID,Amount,")
        + QStringLiteral("PayDate,") + QStringLiteral("Comment,PayDate,BankID,") + QStringLiteral("IsDeleted");
    const QString first = QStringLiteral("Select ") + columns + QStringLiteral(",PayDate as tmp_MovementDate From ")
        + QStringLiteral("Accountancy") + QStringLiteral(" WHERE  IsDeleted=0 And Not TransactionID In (5, 7, 8)");
    const QString second = QStringLiteral("Select ") + columns
        + QStringLiteral(",PayDate as tmp_MovementDate From Accountancy WHERE  IsDeleted=0 And TransactionID = 5 ");
    // The first half yields the payments with TransactionID 3 and 1, the second the one with 5.
    // Type 7 is excluded by both and the deleted row by IsDeleted, leaving 3.
    Recordset dataset
        = m_db->OpenRecordset(QStringLiteral(" Select * from [") + first + QStringLiteral("\r\n UNION \r\n") + second
            + QStringLiteral(" ]. AS Dataset Order By MemberID, Dataset.tmp_MovementDate Asc"));
    EXPECT_EQ(dataset.RecordCount(), 3);
    // A union row does not map back to a single table record, so the recordset must report itself
    // read-only.
    EXPECT_FALSE(dataset.isUpdatable());

    // MemberID reaches the derived table by its alias and again from both joined tables through
    // the star, and the query must still run.
    EXPECT_EQ(
        one(" Select  Count(*)  From [Select AL.MemberID as MemberID,  *  From AliyotMgmt AL INNER JOIN Members MEM "
            "On (MEM.MemberID = AL.MemberID)]. A  Where AliyaYear=5785")
            .toInt(),
        2);
    EXPECT_EQ(count("SELECT Distinct TransactionID  FROM Accountancy  WHERE MemberID = 1 And TransactionID=3"), 1);
    // Each Sum skips NULL by itself: 11.5 + (-2.25) = 9.25. Adding per row first would lose the
    // second row and give 8.25.
    EXPECT_DOUBLE_EQ(one("Select Sum([SignedAmount]) + Sum([DebtsAmount]) from  [AccountancyReport]").toDouble(), 9.25);
    // Member 3 has no spouse and is left out by both conditions.
    EXPECT_EQ(count("Select * from Members where SpouseID IN (1,2) And Not IsNull(SpouseID)"), 2);
}
