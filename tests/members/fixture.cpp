#include "fixture.h"

#include <QStringList>

void createMembersSchema(sqlite3* db)
{
    const char* schema = R"(
CREATE TABLE Members (MemberID INTEGER PRIMARY KEY AUTOINCREMENT, Family VARCHAR(30), FirstName VARCHAR(30),
  MidName VARCHAR(50), NickName VARCHAR(30), ID VARCHAR(9), Gender INTEGER, AmotaMember INTEGER, ShevetID INTEGER,
  VIP INTEGER, MinyanIndex INTEGER, BirthdayDate REAL, HebBirthdayDay INTEGER, HebBirthdaymonth INTEGER,
  HebBirthdayYear INTEGER, Parasha INTEGER, MembershipTypeID INTEGER, KoreTora INTEGER, KoreAftra INTEGER,
  DevarTora INTEGER, Hazan INTEGER, TelHome VARCHAR(30), TelWork VARCHAR(30), MobilePhone VARCHAR(30),
  Fax VARCHAR(30), Email VARCHAR(40), Address VARCHAR(60), City VARCHAR(30), Country VARCHAR(50), Zip VARCHAR(10),
  MarriageDate REAL, HebMarriageDay INTEGER, HebMarriageMonth INTEGER, HebMarriageYear INTEGER, SpouseID INTEGER,
  FemilyHead INTEGER, FatherID INTEGER, lng1 INTEGER, lng2 INTEGER, FatherName VARCHAR(50), MotherName VARCHAR(50),
  MotherID INTEGER, Marrid INTEGER, Percent INTEGER, PicturePath VARCHAR(255), BlessedList VARCHAR(255),
  text60_1 VARCHAR(255), text60_2 VARCHAR(255), text60_3 VARCHAR(255));
CREATE TABLE Yortzite (YortziteID INTEGER PRIMARY KEY AUTOINCREMENT, MemberID INTEGER, RelationID INTEGER,
  YDate REAL, HebDay INTEGER, HebMonth INTEGER, HebYear INTEGER, Comment VARCHAR(50));
CREATE TABLE Accountancy (AccountancyID INTEGER PRIMARY KEY AUTOINCREMENT, MemberID INTEGER, Amount REAL);
CREATE TABLE AliyotMgmt (AliyotMgmtID INTEGER PRIMARY KEY AUTOINCREMENT, MemberID INTEGER);
CREATE TABLE Seat (SeatID INTEGER, MemID INTEGER, lng2 INTEGER);
)";
    char* err = nullptr;
    if (sqlite3_exec(db, schema, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string message = err ? err : "schema";
        sqlite3_free(err);
        throw members::DbError(message);
    }
}

void MembersDb::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_EQ(sqlite3_open(m_dir.filePath("info1.tmr").toUtf8().constData(), &m_db), SQLITE_OK);
    createMembersSchema(m_db);
}

void MembersDb::TearDown() { sqlite3_close(m_db); }

long long MembersDb::addMember(const QVariantMap& values)
{
    QStringList cols, marks;
    QVariantList params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        cols << it.key();
        marks << "?";
        params << it.value();
    }
    if (cols.isEmpty())
        members::execute(m_db, "INSERT INTO Members DEFAULT VALUES");
    else
        members::execute(
            m_db, QString("INSERT INTO Members (%1) VALUES (%2)").arg(cols.join(','), marks.join(',')), params);
    return sqlite3_last_insert_rowid(m_db);
}

QVariant MembersDb::cell(const QString& table, const QString& column, const QString& keyColumn, long long key)
{
    return members::scalar(m_db, QString("SELECT %1 FROM %2 WHERE %3=?").arg(column, table, keyColumn), { key });
}
