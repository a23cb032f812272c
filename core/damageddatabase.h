#pragma once

#include "platform/db/database.h"

#include <QString>
#include <QStringList>

// A database file that the engine's check finds damaged (a db::DbError with the engine's code for a
// damaged file, 11): the file, whether it is the reports database (which holds only working tables
// that the program fills anew, so that it is made anew rather than restored), and the problems the
// check found, one a line. The window that tells it shows a few of them and their count (see
// mdlDB::userErrorText); the log holds them all.
class DamagedDatabase : public db::DbError
{
public:
    DamagedDatabase(const QString& path, bool reportsDatabase, const QStringList& problems)
        : db::DbError(QStringLiteral("The database file is damaged: ") + path, 11)
        , m_path(path)
        , m_reportsDatabase(reportsDatabase)
        , m_problems(problems)
    {
    }
    const QString& path() const { return m_path; }
    bool reportsDatabase() const { return m_reportsDatabase; }
    const QStringList& problems() const { return m_problems; }

private:
    QString m_path;
    bool m_reportsDatabase;
    QStringList m_problems;
};
