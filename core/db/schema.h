#pragma once

#include "platform/db/database.h"

#include <QString>

#include <functional>
#include <vector>

namespace mdlDB {

// Every table of the main database (info1.tmr) as a new installation has it. The scratch table
// ___tmpKeyValueTable is not among them: it is made before each report run.
std::vector<db::TableDef> MainDatabaseTables();
// The report working tables of the reports database (info2.tmr).
std::vector<db::TableDef> ReportsDatabaseTables();

// Gives an existing main database the indexes of the program's tables that it lacks (a file made by
// an earlier program), in one transaction; a name that the file uses already, and a table that it
// lacks, are left alone, and an index that cannot be made (a column the file's table lacks) is
// logged and left out. Throws db::DbError when the transaction cannot be had, and when the making
// of an index is interrupted (the connection's progress handler): the transaction is then rolled
// back, leaving the file as it was. Each line for the log goes to log (the program's log when empty),
// so that the work may run on a thread of its own.
void AddMissingMainIndexes(db::Database& main, const std::function<void(const QString&)>& log = {});
// Brings an existing reports database up to the working tables of this program: a missing table
// is created, a missing column added, and a table with a column whose type changed is made anew
// with all its rows (db::Database::rebuildTable). Throws db::DbError.
void AddMissingReportColumns(db::Database& reports);

// A record set that appends rows to a working table of the reports database: the one way every fill
// of a report (and the candidates computation) writes its rows. The rows are written and not kept, as
// a fill only adds them. A value a stored row held that the column cannot (a text longer than its
// column, stored by another program or made longer by its translation, cut with a mark; a number
// beyond a whole-number column's range; a text or bytes that a number, date or Yes/No column cannot
// read) is written as db::Recordset::keepStoredValues says: a report shows it, never fails on it.
db::Recordset OpenWorkingTableForAppend(db::Database& reports, const QString& table);

// True when the name is a text column of a table of the main database (without regard to case).
bool IsMainTextField(const QString& name);

// Creates a database file with the given tables (and, for the main database, the first rows of
// its settings tables) under a temporary name of its own, made there as a new file, and gives it the
// name only where nothing stands. Never touches an existing file: returns false when anything stands
// at the path (a link that leads nowhere too). Throws db::DbError when the file cannot be made.
bool CreateMainDatabaseFile(const QString& path);
bool CreateReportsDatabaseFile(const QString& path);

} // namespace mdlDB
