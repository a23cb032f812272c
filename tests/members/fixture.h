#pragma once

#include "members/sqlrun.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

// A fresh main database in a temporary folder with the tables the members subsystem touches.
class MembersDb : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds a member row with the given column values and returns its MemberID.
    long long addMember(const QVariantMap& values);
    QVariant cell(const QString& table, const QString& column, const QString& keyColumn, long long key);
    QVariant member(long long id, const QString& column) { return cell("Members", column, "MemberID", id); }

    QTemporaryDir m_dir;
    sqlite3* m_db = nullptr;
};

namespace members {
class HebrewCalendar;
}
// The calendar library's calendar, registered for this test process.
const members::HebrewCalendar& testCalendar();
