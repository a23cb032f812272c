/*
 * Turns table, column and index definitions into SQLite statements, returned as text for the
 * caller to run. createTableSql gives a list whose order matters: the table first, then its
 * indexes, then the triggers that normalise Yes/No columns. Names pass through ident() on their
 * way into a statement, while index expressions and conditions go in as raw SQL. The declared type
 * words are the ones fieldTypeOf later reads back into a FieldType, so the two must change
 * together.
 */
#include "platform/db/collation.h"
#include "platform/db/database.h"

namespace db {

namespace {

// Doubling inner quotes keeps a name one identifier: a"b becomes "a""b".
QString ident(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

QString declaration(const FieldDef& f)
{
    // Tested before the type, because SQLite accepts AUTOINCREMENT only on an INTEGER PRIMARY KEY.
    if (f.autoNumber)
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    switch (f.type) {
    case FieldType::Long:
        return QStringLiteral("INTEGER");
    case FieldType::Integer:
        return QStringLiteral("SMALLINT");
    case FieldType::Byte:
        return QStringLiteral("TINYINT");
    case FieldType::YesNo:
        // The first word is what fieldTypeOf recognises; the second gives the column its SQLite
        // affinity, as REAL does for dates and money.
        return QStringLiteral("YESNO INTEGER DEFAULT 0");
    case FieldType::Date:
        return QStringLiteral("DATETIME REAL");
    case FieldType::Single:
        return QStringLiteral("FLOAT");
    case FieldType::Double:
        return QStringLiteral("DOUBLE");
    case FieldType::Money:
        return QStringLiteral("MONEY REAL");
    case FieldType::Text:
        // SQLite does not enforce this length; coerceForField does, from the size read back. A
        // size of 0 declares 255.
        return QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(f.size > 0 ? f.size : 255);
    case FieldType::Memo:
        return QStringLiteral("LONGTEXT COLLATE NOCASE");
    case FieldType::Unknown:
        break;
    }
    return QString();
}

} // namespace

QString createIndexSql(const QString& table, const IndexDef& index, const QString& schema)
{
    QStringList keys;
    for (const QString& f : index.fields)
        keys << ident(f);
    keys << index.expressions;
    // SQLite wants the schema before the index name and the table unqualified.
    QString sql = QStringLiteral("CREATE %1INDEX %2.%3 ON %4 (%5)")
                      .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), ident(schema), ident(index.name),
                          ident(table), keys.join(QStringLiteral(", ")));
    if (!index.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + index.where;
    return sql;
}

QString yesNoInsertTrigger(const QString& table) { return table + QStringLiteral("_yesno_insert"); }

QString addColumnSql(const QString& table, const FieldDef& field, const QString& schema)
{
    // A Yes/No column relies on triggers that only createTableSql writes, and SQLite cannot add a
    // primary key column.
    if (field.autoNumber || field.type == FieldType::YesNo)
        throw DbError(QStringLiteral("A Yes/No or AutoNumber column cannot be added to an existing table."));
    return QStringLiteral("ALTER TABLE %1.%2 ADD COLUMN %3 %4")
        .arg(ident(schema), ident(table), ident(field.name), declaration(field));
}

QString textColumnKey(const QString& text)
{
    QString key = text;
    // Folds only A-Z, as NOCASE does; É stays as it is, so keys match exactly where the column's
    // values do.
    for (QChar& c : key)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return key;
}

QStringList createTableSql(const TableDef& def, const QString& schema)
{
    QStringList out;
    const QString table = ident(schema) + u'.' + ident(def.name);
    QStringList columns;
    QStringList yesNo;
    for (const FieldDef& f : def.fields) {
        columns << ident(f.name) + u' ' + declaration(f);
        if (f.type == FieldType::YesNo && !f.autoNumber)
            yesNo << f.name;
    }
    out << QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns.join(QStringLiteral(", ")));
    for (const IndexDef& index : def.indexes)
        out << createIndexSql(def.name, index, schema);
    if (!yesNo.isEmpty()) {
        // Yes/No columns hold -1 or 0 and never Null, whatever a statement writes into them.
        QStringList badTests;
        QStringList fixes;
        for (const QString& f : yesNo) {
            // The NULL test is needed because NULL NOT IN (0, -1) yields NULL, which would not
            // fire the trigger.
            badTests << QStringLiteral("(NEW.%1 IS NULL OR NEW.%1 NOT IN (0, -1))").arg(ident(f));
            // NULL becomes 0 and 5 becomes -1; valid values map to themselves, so all the columns
            // can be set together.
            fixes << QStringLiteral("%1 = CASE WHEN %1 IS NULL OR %1 = 0 THEN 0 ELSE -1 END").arg(ident(f));
        }
        const QString when = badTests.join(QStringLiteral(" OR "));
        const QString body = QStringLiteral("BEGIN UPDATE %1 SET %2 WHERE rowid = NEW.rowid; END")
                                 .arg(ident(def.name), fixes.join(QStringLiteral(", ")));
        out << QStringLiteral("CREATE TRIGGER %1.%2 AFTER INSERT ON %3 WHEN %4 %5")
                   .arg(ident(schema), ident(yesNoInsertTrigger(def.name)), ident(def.name), when, body);
        QStringList quotedYesNo;
        for (const QString& f : yesNo)
            quotedYesNo << ident(f);
        // Values written by the trigger body are already 0 or -1, so WHEN is false for them and
        // the correction does not repeat.
        out << QStringLiteral("CREATE TRIGGER %1.%2 AFTER UPDATE OF %3 ON %4 WHEN %5 %6")
                   .arg(ident(schema), ident(def.name + QStringLiteral("_yesno_update")),
                       quotedYesNo.join(QStringLiteral(", ")), ident(def.name), when, body);
    }
    return out;
}

} // namespace db
