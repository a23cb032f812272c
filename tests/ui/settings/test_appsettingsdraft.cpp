/*
 * Checks how new settings entries get their ids and that sorting goes by number, using small lists
 * built by entries().
 */
#include "ui/settings/appsettingsdraft.h"

#include <gtest/gtest.h>

namespace {
SettingList entries(std::initializer_list<int> ids)
{
    SettingList result;
    for (int id : ids)
        result.append({ QString::number(id), QStringLiteral("n%1").arg(id) });
    return result;
}
} // namespace

TEST(SettingIds, RolesAndMailingListsTakeTheFirstFreeIdAfterTheRunFromOne)
{
    struct Case
    {
        // The search starts at 2 and stops at the first gap: 1, 2, 4 gives 3, and 3, 4 gives 2.
        std::initializer_list<int> ids;
        int expected;
    } cases[] = {
        { {}, 2 }, // id 1 is never given
        { { 1 }, 2 },
        { { 1, 2, 4 }, 3 },
        { { 2, 3 }, 4 },
        { { 1, 3 }, 2 },
        { { 3, 4 }, 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextFlagId(entries(c.ids)), c.expected);
}

TEST(SettingIds, HonoursStartAfter10000AndEntitiesAfterZero)
{
    // Honours and entities take the largest id plus one, leaving gaps unfilled; honours start no
    // lower than 10001, so 12 alone gives 10001.
    EXPECT_EQ(nextHonourId({}), "10001");
    EXPECT_EQ(nextHonourId(entries({ 10001, 10005 })), "10006");
    EXPECT_EQ(nextHonourId(entries({ 12 })), "10001");
    EXPECT_THROW(nextHonourId({ { "abc", "x" } }), std::invalid_argument);
    EXPECT_EQ(nextEntityId({}), 1);
    EXPECT_EQ(nextEntityId(entries({ 4, 2 })), 5);
}

TEST(SettingIds, SortIsNumeric)
{
    // Compared as text, "10" and "100" would come before "9".
    SettingList list = entries({ 10, 9, 100 });
    sortByNumericKey(list);
    EXPECT_EQ(list, entries({ 9, 10, 100 }));
}
