/*
 * Checks the queries that tell whether a role, mailing list, honour or other entity is still
 * referred to by stored rows. The fixture creates a fresh database with three small tables for
 * each test, and the queries run against that alone. Roles and mailing lists are looked up as
 * positions in a flag text, the others as ids in a column.
 */
#include "ui/settings/settingsqueries.h"

#include "platform/db/database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using db::FieldType;

class SettingsQueriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        main = db::Database::create(dir.filePath("info1.tmr"));
        main->createTable({ "Members",
            { { "MemberID", FieldType::Long, 0, true }, { "text60_1", FieldType::Text, 60 },
                { "text60_3", FieldType::Text, 60 } },
            {} });
        main->createTable(
            { "AliyotMgmt", { { "AliyaID", FieldType::Long, 0, true }, { "AliyaTypeID", FieldType::Long } }, {} });
        main->createTable({ "Accountancy",
            { { "AccountancyID", FieldType::Long, 0, true }, { "lng5", FieldType::Long },
                { "IsDeleted", FieldType::YesNo } },
            {} });
        // Positions count from 1: in "01" the second flag is set, which makes role 2 used, and in
        // "0010" the third, which makes mailing list 3 used.
        main->Execute("INSERT INTO Members (text60_1, text60_3) VALUES (?, ?)", { "0010", "01" });
        // A member with a null and an empty flag text must neither match nor upset the query.
        main->Execute("INSERT INTO Members (text60_1, text60_3) VALUES (?, ?)", { QVariant(), "" });
        main->Execute("INSERT INTO AliyotMgmt (AliyaTypeID) VALUES (10003)");
        main->Execute("INSERT INTO Accountancy (lng5, IsDeleted) VALUES (4, True)");
    }
    QTemporaryDir dir;
    std::shared_ptr<db::Database> main;
};

TEST_F(SettingsQueriesTest, FlagPositionsOfRolesAndMailingLists)
{
    EXPECT_FALSE(settingsqueries::roleInUse(*main, 1));
    EXPECT_TRUE(settingsqueries::roleInUse(*main, 2));
    EXPECT_FALSE(settingsqueries::roleInUse(*main, 3)) << "past the end of every flag text";
    EXPECT_TRUE(settingsqueries::mailingListInUse(*main, 3));
    EXPECT_FALSE(settingsqueries::mailingListInUse(*main, 2));
}

TEST_F(SettingsQueriesTest, HonoursAndEntitiesInUse)
{
    EXPECT_TRUE(settingsqueries::honourInUse(*main, "10003"));
    EXPECT_FALSE(settingsqueries::honourInUse(*main, "10004"));
    // Pasted into the condition as text, this would hold for every row and give true.
    EXPECT_FALSE(settingsqueries::honourInUse(*main, "1 or 1=1")) << "an id is a value, never SQL";
    EXPECT_TRUE(settingsqueries::entityInUse(*main, "Accountancy", "lng5", 4)) << "deleted rows count";
    EXPECT_FALSE(settingsqueries::entityInUse(*main, "Accountancy", "lng5", 5));
    // A table name cannot be bound as a value like an id, so a malformed one is refused with an
    // exception.
    EXPECT_THROW(settingsqueries::entityInUse(*main, "Accountancy;", "lng5", 5), std::invalid_argument);
}
