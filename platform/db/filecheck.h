#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace db {

// The quick check of the database file at path, as quickCheckProblems gives it, on a read-only
// connection of its own that the call opens and closes: it may run on any thread, beside the
// process's connection, which it does not touch (so that a window goes on turning while a large
// file is read). A file so damaged that it cannot be opened is one problem, the engine's text.
// stopped, when given, is asked now and then while the check reads the rows of the tables (the
// engine asks nothing while it walks the pages of the file): when it answers true the check stops
// and throws DbError with SQLITE_INTERRUPT (9). Any other failure (a missing or locked file) throws
// DbError.
QStringList quickCheckFileProblems(const QString& path, const std::function<bool()>& stopped = {});

} // namespace db
