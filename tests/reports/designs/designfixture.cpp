/*
 * Creates database tables to fit a report design and reads back what a layout printed.
 * createTablesFor scans the design's texts for {table.column} references, lets fixtureColumnType
 * choose a type from each column's name and creates the tables. The printedTexts pair gathers the
 * non-empty texts of a page, or of a report page by page.
 */
#include "designfixture.h"

#include <QMap>
#include <QRegularExpression>

using namespace rpt;

QString fixtureColumnType(const QString& column)
{
    // Tested first: DateNumber also ends like a number, yet becomes DATETIME.
    if (column.contains(QLatin1String("Date"), Qt::CaseInsensitive))
        return QStringLiteral("DATETIME");
    static const QStringList flags { "IsDeleted", "HasReceipt", "ShowThisRow", "Gender", "VIP", "Hazan", "KoreTora",
        "KoreAftra", "DevarTora", "AmotaMember", "FemilyHead" };
    if (flags.contains(column, Qt::CaseInsensitive))
        return QStringLiteral("BIT");
    static const QRegularExpression numeric(QStringLiteral("(ID|Amount|Balance|Priority|Year|Paid|Income|Outcome|"
                                                           "Invested|Suspend|Debit|Tax|Before|Number|Index|lng\\d+)$"),
        QRegularExpression::CaseInsensitiveOption);
    // The pattern is tied to the end of the name: MemberID is REAL, IDName is text.
    if (numeric.match(column).hasMatch() && !column.startsWith(QLatin1String("Trans")))
        return QStringLiteral("REAL");
    return QStringLiteral("TEXT(255)");
}

void createTablesFor(ReportDesign& design, ReportFixtureDb& db)
{
    const QString all = design.columnNamingTexts();
    QMap<QString, QStringList> columns;
    // A first character of @ is refused, so formula references such as {@Filter} are not taken for
    // tables.
    static const QRegularExpression ref(QStringLiteral("\\{\\s*([^@}.][^}.]*)\\.([^}]*)\\}"));
    auto it = ref.globalMatch(all);
    while (it.hasNext()) {
        const auto m = it.next();
        QStringList& list = columns[m.captured(1).trimmed().toLower()];
        const QString c = m.captured(2).trimmed();
        if (!list.contains(c, Qt::CaseInsensitive))
            list << c;
    }
    for (const auto& t : design.tables()) {
        QStringList cols = columns.value(t->name().toLower());
        // CREATE TABLE needs at least one column, so a table no text refers to gets ID.
        if (cols.isEmpty())
            cols << QStringLiteral("ID");
        QStringList defs;
        for (const QString& c : cols)
            defs << QStringLiteral("\"%1\" %2").arg(c, fixtureColumnType(c));
        db.exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (%2)").arg(t->name(), defs.join(QStringLiteral(", "))));
        t->setLocation(db.database());
    }
}

QStringList printedTexts(const LaidOutPage& page)
{
    QStringList out;
    for (const DrawItem& i : page.items)
        if (i.type == DrawItem::Text && !i.text.isEmpty())
            out << i.text;
    return out;
}

QStringList printedTexts(const LaidOutReport& report)
{
    QStringList out;
    for (const auto& p : report.pages)
        out << printedTexts(p);
    return out;
}
