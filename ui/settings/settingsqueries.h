#pragma once

#include <QString>

namespace db {
class Database;
}

// Whether records of the main database use a settings entry, so that it may not be removed or
// renamed. Ids reach the queries as bound values.
namespace settingsqueries {
// An honour record of any year has the custom honour as its type.
bool honourInUse(db::Database& main, const QString& honourId);
// A member has "1" at the flag position of the role (role flags) or mailing list (list flags).
bool roleInUse(db::Database& main, int roleId);
bool mailingListInUse(db::Database& main, int listId);
// A row of the table names the entity in the field (money records marked deleted included).
// table and field come from the program's own entity settings, never from the user.
bool entityInUse(db::Database& main, const QString& table, const QString& field, int entityId);
} // namespace settingsqueries
