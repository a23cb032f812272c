#pragma once

#include "platform/db/database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A fresh database file in a temporary folder for each test.
class DbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db = db::Database::create(path("main.db"));
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    std::shared_ptr<db::Database> m_db;
};
