// How the database compares the texts of its columns.
#pragma once

#include <QString>

namespace db {

// A text as the database's text columns compare it (the NOCASE collation they are declared with):
// the Latin letters A to Z as a to z, every other character as it is. Two texts are the same to the
// database when their keys are equal, and ordered as their keys are.
QString textColumnKey(const QString& text);

} // namespace db
