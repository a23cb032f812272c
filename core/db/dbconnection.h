#pragma once

#include "platform/db/database.h"

#include <QString>

#include <memory>

// The shared grid connection of the list windows: a window opens it when it loads its grid,
// opens its rows on it as a static copy (OpenSnapshot) and closes it when it unloads. On the
// main database file it is the main database's own connection.
extern std::shared_ptr<db::Database> g_oAdoConnection;
extern QString g_sAdoConnectionString;

namespace DBConnection {

// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<main database>;Persist Security Info=False",
// also kept in g_sAdoConnectionString.
QString GetConnectionString();
// Opens g_oAdoConnection on the data source of the connection string. On failure leaves no
// connection and throws VbError ("Number of database connections are exceeding the allowed
// limit!..." and the cause), which a window shows in an information box titled
// kConnectionFailureTitle.
void OpenAdoConnection(const QString& connectionString);
inline const QString kConnectionFailureTitle = QStringLiteral("Connection Exceeded ...");
void CloseAdoConnection(); // errors ignored
void CloseAdoRecordset(db::Recordset& rows); // errors ignored

} // namespace DBConnection
