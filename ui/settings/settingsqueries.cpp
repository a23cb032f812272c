/*
 * Tells whether rows of the main database still refer to a settings entry. The public checks each
 * build one select with the id bound as a parameter, and anyRow reports whether it returned a
 * first row.
 */
#include "settingsqueries.h"

#include "core/db/columns/members.h"
#include "platform/db/database.h"

#include <QRegularExpression>

#include <stdexcept>

namespace settingsqueries {

namespace {
bool anyRow(db::Database& main, const QString& sql, const QVariantList& params)
{
    db::Recordset rows = main.OpenRecordset(sql, params);
    const bool found = !rows.Eof();
    rows.Close();
    return found;
}

// MID counts from 1, so position 3 tests the third character of the flags text.
bool flagInUse(db::Database& main, const QString& flagsField, int position)
{
    return anyRow(main,
        QStringLiteral("Select * from Members where MID(") + flagsField + QStringLiteral(",?,1) Like '1'"),
        { position });
}

// Table and field names are the program's own; anything else is refused rather than run.
void requireIdentifier(const QString& name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        throw std::invalid_argument("not a table or field name: " + name.toStdString());
}
} // namespace

bool honourInUse(db::Database& main, const QString& honourId)
{
    // Text that parses as a whole number is bound as a number, so " 12 " looks for 12; other text
    // is bound as given, untrimmed.
    bool numeric = false;
    const qlonglong id = honourId.trimmed().toLongLong(&numeric);
    return anyRow(main, QStringLiteral("Select * from AliyotMgmt where AliyaTypeID=?"),
        { numeric ? QVariant(id) : QVariant(honourId) });
}

bool roleInUse(db::Database& main, int roleId) { return flagInUse(main, Members::Roles, roleId); }

bool mailingListInUse(db::Database& main, int listId) { return flagInUse(main, Members::MailingLists, listId); }

bool entityInUse(db::Database& main, const QString& table, const QString& field, int entityId)
{
    // Names cannot be bound as parameters, so both are checked before they are joined into the
    // SQL; "a b" throws and no query runs.
    requireIdentifier(table);
    requireIdentifier(field);
    return anyRow(main,
        QStringLiteral("Select * FROM ") + table + QStringLiteral(" where ") + field + QStringLiteral(" = ?"),
        { entityId });
}

} // namespace settingsqueries
