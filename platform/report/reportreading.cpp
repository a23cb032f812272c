#include "reportreading.h"

#include "platform/db/database.h"
#include "platform/db/jetdate.h"
#include "platform/db/readmemory.h"

#include <QCollator>
#include <QSet>

#include <algorithm>

namespace rpt::detail {

namespace {

enum class ColumnKind { Plain, Date, Bool };

// How a column's numbers read in formulas: as dates, as Booleans or as plain numbers. Besides the
// types of the record-set layer, report tables also declare "DATE", "TIME" and "BIT" columns.
ColumnKind kindOf(const QString& declared)
{
    int size = 0;
    switch (db::fieldTypeOf(declared, &size)) {
    case db::FieldType::Date:
        return ColumnKind::Date;
    case db::FieldType::YesNo:
        return ColumnKind::Bool;
    default:
        break;
    }
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        return ColumnKind::Date;
    if (t.contains(QLatin1String("BIT")) || t.contains(QLatin1String("BOOL")))
        return ColumnKind::Bool;
    return ColumnKind::Plain;
}

Value valueOf(const QVariant& v, ColumnKind kind)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return Value();
    case QMetaType::QString:
        return Value::string(v.toString());
    case QMetaType::QByteArray:
        return Value::string(QString::fromUtf8(v.toByteArray()));
    case QMetaType::QDateTime:
        return Value::date(db::toSerial(v.toDateTime()));
    case QMetaType::Bool:
        return Value::boolean(v.toBool());
    default: {
        const double d = v.toDouble();
        return kind == ColumnKind::Date ? Value::date(d)
            : kind == ColumnKind::Bool  ? Value::boolean(d != 0)
                                        : Value::number(d);
    }
    }
}

// The columns of the table that the design names anywhere ("{table.column}" in its selection, sort,
// groups, formulas, object texts and suppression conditions), in the table's order; empty when
// the table's columns are not known, and then every column is read. A report of a wide table
// reads only what it shows, filters, sorts or groups by.
QStringList referencedColumns(const ReportDesign& design, const DatabaseTable& table)
{
    if (table.fields().empty())
        return {};
    const QString all = design.columnNamingTexts();
    static const QRegularExpression ref(QStringLiteral("\\{\\s*([^@}.][^}.]*)\\.([^}]*)\\}"));
    QSet<QString> named;
    auto it = ref.globalMatch(all);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).trimmed().compare(table.name(), Qt::CaseInsensitive) == 0)
            named.insert(m.captured(2).trimmed().toLower());
    }
    QStringList columns;
    for (const DatabaseField& f : table.fields())
        if (named.contains(f.column.toLower()))
            columns << f.column;
    // A report that names no column of its table still counts its rows.
    if (columns.isEmpty())
        columns << table.fields().front().column;
    return columns;
}

// Compares the values of a column at two rows of the table: Null first, then numbers, dates and
// Booleans by their number, then texts by the collator.
int compareForSort(const TableData& data, int column, int a, int b, const QCollator& collator)
{
    const Value::Type ta = data.type(a, column), tb = data.type(b, column);
    if (ta == Value::Null || tb == Value::Null)
        return ta == tb ? 0 : (ta == Value::Null ? -1 : 1);
    if (ta == Value::String && tb == Value::String)
        return collator.compare(data.text(a, column), data.text(b, column));
    if (ta == Value::String || tb == Value::String)
        return ta == Value::String ? 1 : -1;
    const double na = data.number(a, column), nb = data.number(b, column);
    return na < nb ? -1 : (na > nb ? 1 : 0);
}

} // namespace

bool readTable(const ReportDesign& design, const DatabaseTable& table, TableData* out, QString* error)
{
    const std::shared_ptr<db::Database>& database = table.database();
    if (!database) {
        *error = QStringLiteral("The table %1 has no database location").arg(table.name());
        return false;
    }
    try {
        // The table and column names are the design's own and the table's; they are bracketed as
        // identifiers.
        const QStringList wanted = referencedColumns(design, table);
        if (table.name().contains(u']'))
            throw db::DbError(QStringLiteral("no such table: %1").arg(table.name()));
        QString list = QStringLiteral("*");
        if (!wanted.isEmpty()) {
            QStringList bracketed;
            for (const QString& column : wanted) {
                if (column.contains(u']'))
                    throw db::DbError(QStringLiteral("no such column: %1").arg(column));
                bracketed << QLatin1Char('[') + column + QLatin1Char(']');
            }
            list = bracketed.join(QStringLiteral(", "));
        }
        // The working table is read once, from start to end: its pages do not stay in memory
        // beside the rows read from them.
        const db::OneTimeRead once(*database);
        db::ReadTransaction burst(*database);
        // The count first, so that each column's list is made once as long as the rows.
        const int count
            = database
                  ->OpenForwardOnly(
                      QStringLiteral("SELECT COUNT(*) FROM [%1].[%2]").arg(database->schema(), table.name()))
                  .value(0)
                  .toInt();
        // The table is read in its own database, whatever else the connection has attached.
        db::Recordset rs = database->OpenForwardOnly(
            QStringLiteral("SELECT %1 FROM [%2].[%3]").arg(list, database->schema(), table.name()));
        const int n = rs.fieldCount();
        out->setColumnCount(n);
        out->reserve(count);
        std::vector<ColumnKind> kinds;
        for (int i = 0; i < n; ++i) {
            const QString column = rs.fieldInfo(i).name;
            out->columns << column;
            const DatabaseField* field = table.field(column);
            kinds.push_back(kindOf(field ? field->declaredType : QString()));
        }
        for (; !rs.Eof(); rs.MoveNext()) {
            for (int i = 0; i < n; ++i)
                out->append(i, valueOf(rs.value(i), kinds[i]));
            out->endRow();
        }
        out->endReading();
    } catch (const db::DbError& e) {
        *error = QStringLiteral("Cannot read the table %1: %2").arg(table.name(), e.description());
        return false;
    }
    return true;
}

const DatabaseTable* drivingTable(const ReportDesign& design)
{
    QString all = design.selectionSortAndFormulaTexts();
    for (ReportObject* o : design.allObjects())
        if (o->kind() == ObjectKind::Field)
            all += o->text;
    static const QRegularExpression ref(QStringLiteral("\\{\\s*([^@}.][^}.]*)\\."));
    QStringList named;
    auto it = ref.globalMatch(all);
    while (it.hasNext())
        named << it.next().captured(1).trimmed();
    for (const auto& t : design.tables())
        if (named.contains(t->name(), Qt::CaseInsensitive))
            return t.get();
    return design.tables().empty() ? nullptr : design.tables().front().get();
}

bool selectRows(ReportContext& ctx, QString* error)
{
    const TableData& data = ctx.m_data;
    ctx.m_order.resize(size_t(data.rowCount()));
    for (int i = 0; i < data.rowCount(); ++i)
        ctx.m_order[size_t(i)] = i;
    const QString& formula = ctx.m_design.RecordSelectionFormula;
    if (formula.trimmed().isEmpty())
        return true;
    QString err;
    auto selection = ctx.compile(formula, CrystalSyntax, &err);
    if (!selection) {
        if (error)
            *error = QStringLiteral("Record selection: %1").arg(err);
        return false;
    }
    std::vector<int> kept;
    for (int i = 0; i < data.rowCount(); ++i)
        if (selection->evaluate(ctx, i).truthy())
            kept.push_back(i);
    ctx.m_order = std::move(kept);
    return true;
}

void sortRows(ReportContext& ctx)
{
    const ReportDesign& design = ctx.m_design;
    const TableData& data = ctx.m_data;
    struct Key
    {
        int column;
        bool descending;
    };
    std::vector<Key> keys;
    for (const auto& g : design.groups())
        keys.push_back({ ctx.columnOf(g.conditionField), g.direction == SortDescending });
    for (const auto& s : design.RecordSortFields)
        keys.push_back({ ctx.columnOf(s.field), s.direction == SortDescending });
    keys.erase(std::remove_if(keys.begin(), keys.end(), [](const Key& k) { return k.column < 0; }), keys.end());
    if (keys.empty())
        return;
    QCollator collator { QLocale(QLocale::Hebrew, QLocale::Israel) };
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(ctx.m_order.begin(), ctx.m_order.end(), [&](int a, int b) {
        for (const Key& k : keys) {
            int c = compareForSort(data, k.column, a, b, collator);
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        return false;
    });
}

void findGroupRanges(ReportContext& ctx)
{
    const TableData& data = ctx.m_data;
    const int rows = ctx.rowCount();
    for (const auto& g : ctx.m_design.groups()) {
        const int level = int(ctx.m_groupColumns.size());
        const int column = ctx.columnOf(g.conditionField);
        ctx.m_groupColumns.push_back(column);
        std::vector<int> start(rows), end(rows);
        int begin = 0;
        for (int r = 0; r < rows; ++r) {
            bool change = r == 0;
            if (!change && level > 0 && ctx.m_groupStart[level - 1][r] == r)
                change = true;
            if (!change && column >= 0) {
                const int a = ctx.m_order[size_t(r)], b = ctx.m_order[size_t(r - 1)];
                const Value::Type ta = data.type(a, column), tb = data.type(b, column);
                change = ta != tb
                    || (ta != Value::Null
                        && (ta == Value::String ? data.text(a, column) != data.text(b, column)
                                                : data.number(a, column) != data.number(b, column)));
            }
            if (change)
                begin = r;
            start[r] = begin;
        }
        int stop = rows;
        for (int r = rows - 1; r >= 0; --r) {
            end[r] = stop;
            if (start[r] == r)
                stop = r;
        }
        ctx.m_groupStart.push_back(std::move(start));
        ctx.m_groupEnd.push_back(std::move(end));
    }
}

} // namespace rpt::detail
