// The dialect translator: any text is translated without harm, and a statement that SQLite's
// parser accepts before translation is still accepted after it, on a database with the
// program's tables and the layer's functions. The Like matcher takes any pattern.

#include "core/db/schema.h"
#include "fuzzcheck.h"
#include "platform/db/database.h"
#include "platform/db/jetsql.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdint>

namespace {

bool accepted(sqlite3* handle, const QByteArray& sql)
{
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &stmt, nullptr);
    sqlite3_finalize(stmt);
    return rc == SQLITE_OK;
}

sqlite3* schemaHandle()
{
    static QTemporaryDir dir;
    static std::shared_ptr<db::Database> database = [] {
        auto d = db::Database::create(dir.filePath(QStringLiteral("main.tmr")));
        for (const db::TableDef& t : mdlDB::MainDatabaseTables())
            d->createTable(t);
        return d;
    }();
    return database->handle();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray original(reinterpret_cast<const char*>(data), qsizetype(size));
    if (original.contains('\0'))
        return 0;
    const QString input = QString::fromUtf8(original);
    QString translated;
    try {
        translated = db::translateJetSql(input);
    } catch (const std::exception&) {
        return 0; // refused with a typed error: fine
    }
    // The same text as a Like pattern and a value to match, in halves: any pattern is matched in time.
    db::jetLike(input.left(input.size() / 2), input.mid(input.size() / 2));
    sqlite3* handle = schemaHandle();
    if (accepted(handle, input.toUtf8()))
        FUZZ_CHECK(accepted(handle, translated.toUtf8()), "'%s' became '%s': %s", original.constData(),
            qPrintable(translated), sqlite3_errmsg(handle));
    return 0;
}
