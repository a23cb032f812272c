#pragma once

#include "platform/db/database.h"

#include <QString>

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
// logged and left out. Throws db::DbError when the transaction cannot be had.
void AddMissingMainIndexes(db::Database& main);
// Brings an existing reports database up to the working tables of this program: a missing table
// is created, a missing column added, and a table with a column whose type changed is made anew
// with all its rows (db::Database::rebuildTable). Throws db::DbError.
void AddMissingReportColumns(db::Database& reports);

// True when the name is a text column of a table of the main database (without regard to case).
bool IsMainTextField(const QString& name);

// Creates a database file with the given tables (and, for the main database, the first rows of
// its settings tables) under a temporary name and moves it into place. Never touches an existing
// file: returns false when the path exists. Throws db::DbError when the file cannot be made.
bool CreateMainDatabaseFile(const QString& path);
bool CreateReportsDatabaseFile(const QString& path);

} // namespace mdlDB
