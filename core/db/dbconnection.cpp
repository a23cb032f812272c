/*
 * Opens and closes the one grid connection that callers share through g_oAdoConnection. The
 * connection string has the Jet form, but opening reads just its Data Source part. If that names
 * the open main database, the shared pointer refers to the main connection, and closing merely
 * lets go of it; another file gets a connection of its own, which closing ends.
 */
#include "core/db/dbconnection.h"

#include "core/db/mdldb.h"
#include "core/vberror.h"

#include <QFileInfo>

std::shared_ptr<db::Database> g_oAdoConnection;
QString g_sAdoConnectionString;

namespace DBConnection {

QString GetConnectionString()
{
    g_sAdoConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;") + QStringLiteral("Data Source=")
        + g_sMainDbPath + QStringLiteral(";Persist Security Info=False");
    return g_sAdoConnectionString;
}

namespace {

QString dataSourceOf(const QString& connectionString)
{
    // Keys match in any letter case and with spaces around them, and the path loses its outer
    // spaces: "data source = C:\a.mdb" gives "C:\a.mdb".
    for (const QString& part : connectionString.split(u';')) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq > 0 && part.left(eq).trimmed().compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1).trimmed();
    }
    return QString();
}

} // namespace

void OpenAdoConnection(const QString& connectionString)
{
    try {
        const QString source = dataSourceOf(connectionString);
        if (source.isEmpty())
            throw db::DbError(QStringLiteral("The connection string names no data source."));
        if (gdbMain && gdbMain->isOpen() && QFileInfo(source).absoluteFilePath() == gdbMain->path())
            g_oAdoConnection = gdbMain; // one connection per process
        else
            g_oAdoConnection = db::Database::open(source);
    } catch (const std::exception& e) {
        // If the opening throws, the pointer still holds what it held before, so an earlier
        // connection has to go for a failure to leave none.
        CloseAdoConnection();
        throw withContext(QStringLiteral("Number of database connections are exceeding the allowed limit!")
                + QStringLiteral("\r\n\r\n")
                + QStringLiteral("To resolve this problem please exit from Tamrel and login again")
                + QStringLiteral("\r\n\r\n"),
            e);
    }
}

void CloseAdoConnection()
{
    if (!g_oAdoConnection)
        return;
    // The main database's connection stays open for the rest of the run.
    if (g_oAdoConnection != gdbMain)
        g_oAdoConnection->close();
    g_oAdoConnection.reset();
}

void CloseAdoRecordset(db::Recordset& rows) { rows.Close(); }

} // namespace DBConnection
