/*
 * Builds the installation that the backup tests run against and gives them ways to look at the
 * result. SetUp points XDG_CONFIG_HOME into the temporary root before it records the folder, so
 * the settings store is written there and not in the user's own configuration; TearDown puts the
 * variable back. The listing and row readers turn a folder or a table into ordered text, so that a
 * test can compare states with a plain equality.
 */
#include "fixture.h"

#include "platform/db/database.h"

#include <QFile>

void BackupFixture::SetUp()
{
    ASSERT_TRUE(m_root.isValid());
    // A dot in a parent folder must not change where the copies go.
    ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("Tamrel.v2/db")));
    m_install = QDir(m_root.filePath(QStringLiteral("Tamrel.v2")));
    m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_root.filePath(QStringLiteral("config")).toUtf8());
    makeInstallation(m_install.path());
    recordInstallFolder(m_install.path());
}

void BackupFixture::makeInstallation(const QString& folder, const QString& firstName)
{
    const QDir install(folder);
    ASSERT_TRUE(install.mkpath(QStringLiteral("db")) && install.mkpath(QStringLiteral("conf")));
    for (const char* file : { "TheTamrel", "conf/Tamrel.ini" }) {
        QFile stand(install.filePath(QLatin1String(file)));
        ASSERT_TRUE(stand.open(QIODevice::WriteOnly));
        stand.write("[General]\n");
    }
    auto db = db::Database::create(install.filePath(QStringLiteral("db/info1.tmr")));
    db->Execute("CREATE TABLE Members (ID INTEGER PRIMARY KEY AUTOINCREMENT, FirstName VARCHAR(50), LastName "
                "VARCHAR(50), Notes TEXT)");
    db->Execute("CREATE TABLE Accountancy (ID INTEGER PRIMARY KEY AUTOINCREMENT, MemberID INTEGER, Amount REAL, "
                "Remark VARCHAR(100))");
    db->Execute("CREATE INDEX AccMember ON Accountancy (MemberID)");
    // One transaction holds all 12,000 inserts; without it each insert would be committed on its
    // own.
    db::WriteTransaction txn(*db);
    // About 2 MB: enough for a file-size limit to stop the copy half way.
    const QString notes = QString(400, u'x');
    for (int i = 1; i <= 3000; ++i) {
        db->Execute("INSERT INTO Members (FirstName, LastName, Notes) VALUES (?, ?, ?)",
            { firstName + QString::number(i), QStringLiteral("Last%1").arg(i % 97), notes });
        // i serves as the MemberID because AUTOINCREMENT numbers a new table from 1. Three rows
        // for each of 3000 members end the Accountancy IDs at 9000, a number the tests check.
        for (int k = 0; k < 3; ++k)
            db->Execute("INSERT INTO Accountancy (MemberID, Amount, Remark) VALUES (?, ?, ?)",
                { i, i * 1.25 + k, QStringLiteral("row %1/%2").arg(i).arg(k) });
    }
    txn.commit();
    db->close();
}

void BackupFixture::TearDown()
{
    // A null value means the variable was not set, an empty one that it was set to nothing; each
    // is restored as it was.
    if (m_oldConfigHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
}

void BackupFixture::recordInstallFolder(const QString& folder)
{
    const QString store = m_root.filePath(QStringLiteral("config/TheTamrel/machine-registry.ini"));
    QDir().mkpath(QFileInfo(store).absolutePath());
    // Removed before the null check, so that a null folder leaves no store from an earlier call.
    QFile::remove(store);
    if (folder.isNull())
        return;
    QFile file(store);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The form the per-user install writes.
    file.write(QStringLiteral("[Software/TheTamrel2010/Path]\nPath=\"%1\"\n").arg(folder).toUtf8());
}

QStringList BackupFixture::dbFolderFiles() const
{
    return QDir(m_install.filePath(QStringLiteral("db"))).entryList(QDir::Files, QDir::Name);
}

QStringList BackupFixture::rowsOf(const QString& file, const QString& table)
{
    auto db = db::Database::open(file, db::OpenMode::ReadOnly);
    QStringList rows;
    // A table name cannot be a bound parameter, so it goes into the SQL text; the table needs an
    // ID column.
    auto rs = db->OpenSnapshot(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table));
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList cells;
        for (int c = 0; c < rs.fieldCount(); ++c)
            cells << rs.value(c).toString();
        rows << cells.join(u'|');
    }
    db->close();
    return rows;
}
