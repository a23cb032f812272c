#pragma once

#include "platform/db/database.h"

#include <QString>
#include <QStringList>

#include <memory>

// Opening a file that another program may hold locked, and the engine's quick check of a file, for
// the callers that must tell a busy, a foreign and a damaged database apart.
namespace db {

// Opens an existing file as Database::open does, but every statement of the connection (the
// opening's own reading of the schema first) waits at most busyTimeoutMs for another connection's
// or program's lock before it throws DbError with SQLITE_BUSY (5).
std::shared_ptr<Database> openWaiting(const QString& path, OpenMode mode, int busyTimeoutMs);

// The problems the engine's quick check finds in the database's file (the main file, or the
// attached one it names); empty when it is sound. It reads every page and checks the structure of
// every table and index, not whether the indexes agree with their tables, so it costs one read of
// the file. A file so damaged that the check itself stops is one problem, the engine's text; any
// other failure (a locked file) throws DbError.
QStringList quickCheckProblems(Database& database);

} // namespace db
