/*
 * Gives each test its own database file, built from the program's schema, and short helpers to
 * fill and read it. SetUp() must have opened m_db before addMember() or cell() is used. The
 * calendar, in contrast, is shared by the whole process.
 */
#include "fixture.h"

#include <QFile>

#include "calendar/testing/kadrix_test_registry.h"
#include "core/db/schema.h"
#include "members/vemoracalendar.h"

#include <QStringList>

void MembersDb::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    // the program's own schema, so that every statement here runs against the real columns
    ASSERT_TRUE(mdlDB::CreateMainDatabaseFile(m_dir.filePath("info1.tmr")));
    m_db = db::Database::open(m_dir.filePath("info1.tmr"));
}

void MembersDb::TearDown() { m_db->close(); }

// Column names go into the SQL text and values are bound, both in the map's key order, so each
// mark meets its value. An empty map needs DEFAULT VALUES, as SQLite takes no empty column list.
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
        execute(*m_db, "INSERT INTO Members DEFAULT VALUES");
    else
        execute(*m_db, QString("INSERT INTO Members (%1) VALUES (%2)").arg(cols.join(','), marks.join(',')), params);
    return m_db->lastInsertId();
}

QVariant MembersDb::cell(const QString& table, const QString& column, const QString& keyColumn, long long key)
{
    // The unary plus makes the column an expression: its value comes back in its stored form.
    return scalar(*m_db, QString("SELECT +%1 FROM %2 WHERE %3=?").arg(column, table, keyColumn), { key });
}

int execute(db::Database& db, const QString& sql, const QVariantList& params) { return db.Execute(sql, params); }

// Replaces what the file held. A failed ASSERT leaves only this function, so the caller runs on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(content), content.size());
}

QVariant scalar(db::Database& db, const QString& sql, const QVariantList& params)
{
    return db.lookup(sql, params).value_or(QVariant());
}

// Registration runs before the calendar is built; if it reports failure, every call throws. The
// returned reference stays valid until the process exits.
const members::HebrewCalendar& testCalendar()
{
    static const bool registered = kadrix::testing::useTestRegistry();
    if (!registered)
        throw std::runtime_error("the calendar library cannot be registered for the tests");
    static const VemoraHebrewCalendar calendar(false);
    return calendar;
}
