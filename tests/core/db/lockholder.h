#pragma once

#include "platform/db/database.h"

#include <QString>

#include <memory>

// Holds a database file the way another program in the middle of writing it does: an exclusive
// lock that every reader waits for, until release().
class LockHolder
{
public:
    explicit LockHolder(const QString& path)
        : m_db(db::Database::open(path))
    {
        m_db->lookup(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
        m_db->Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS HeldByAnother (x INTEGER)"));
        m_db->Execute(QStringLiteral("INSERT INTO HeldByAnother VALUES (1)"));
    }
    ~LockHolder() { release(); }
    void release()
    {
        if (m_db)
            m_db->close();
        m_db.reset();
    }

private:
    std::shared_ptr<db::Database> m_db;
};
