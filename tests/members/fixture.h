#pragma once

#include "platform/db/database.h"

#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

// A fresh main database in a temporary folder with the tables the members subsystem touches.
class MembersDb : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds a member row with the given column values and returns its MemberID.
    long long addMember(const QVariantMap& values);
    // A cell as it is stored (Yes/No as -1/0, dates as serial days), not as a record set types it.
    QVariant cell(const QString& table, const QString& column, const QString& keyColumn, long long key);
    QVariant member(long long id, const QString& column) { return cell("Members", column, "MemberID", id); }

    QTemporaryDir m_dir;
    std::shared_ptr<db::Database> m_db;
};

// Runs an action statement on the database; returns the rows it changed.
int execute(db::Database& db, const QString& sql, const QVariantList& params = {});
// Writes a file with the given content (a stand-in picture); the test fails when it cannot.
void writeFile(const QString& path, const QByteArray& content = "image");
// The first value of the query's first row, an invalid QVariant when there is none or it is Null.
QVariant scalar(db::Database& db, const QString& sql, const QVariantList& params = {});

namespace members {
class HebrewCalendar;
}
// The calendar library's calendar, registered for this test process.
const members::HebrewCalendar& testCalendar();
