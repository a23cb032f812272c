// The row copier's work as one statement: its rules (empty marks, translated twins; for the
// members reports balances, spouse contacts and nicknames) written as SQL over the source rows,
// with the program's translations and conversions as functions of the connection. The ledger's
// tables have a loop of their own (ledgerfill.cpp), which hands a value it does not take to the
// row copier.
//
// The statement has two levels: the inner one reads each source row once and computes every value
// that the rules use (the stored form of each copied column, the translations); the outer one
// combines them into the working table's columns. Each inner value is named once, and SQLite
// merges the two levels into one, which spares it the copy of every value from one level to the
// other.
#include "config/clsappconf.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/log.h"
#include "core/vbconv.h"
#include "reports/engine/engine_p.h"
#include "reports/engine/reporttranslate.h"

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>

using namespace reportengine;

namespace {

QString storeFunction(db::FieldType type)
{
    switch (type) {
    case db::FieldType::Long:
        return QStringLiteral("jet_long");
    case db::FieldType::Integer:
        return QStringLiteral("jet_integer");
    case db::FieldType::Byte:
        return QStringLiteral("jet_byte");
    case db::FieldType::Money:
        return QStringLiteral("jet_money");
    case db::FieldType::YesNo:
        return QStringLiteral("jet_yesno");
    default:
        return QStringLiteral("jet_double");
    }
}

int textSize(const db::FieldInfo& field) { return field.type == db::FieldType::Text ? field.size : 0; }

// A column or table name of our own tables in brackets, as the query dialect keeps them.
QString quoted(const QString& name) { return u'[' + name + u']'; }

// The stored form of a text as the row copier writes it: the empty mark for Null or a blank
// text, else the text as the column stores it.
QString markedText(const QString& x, int size)
{
    return QStringLiteral("jet_text_or(%1, %2, '%3')").arg(x).arg(size).arg(kEmptyMark);
}

// A date column holds serial days; a text there is the row copier's to convert.
QString storedDate(const QString& x)
{
    return QStringLiteral("CASE WHEN typeof(%1) = 'text' THEN rpt_row_copy() ELSE jet_date(%1) END").arg(x);
}

// The failure that hands the fill to the row copier.
QVariant needsRowCopy(const QVariantList&) { throw db::DbError(QStringLiteral("A value needs the row copier.")); }

// The functions of one fill, registered while it runs.
class FillFunctions
{
public:
    explicit FillFunctions(db::Database& database)
        : m_database(database)
    {
    }
    ~FillFunctions()
    {
        for (const auto& [name, argc] : m_names)
            m_database.removeFunction(name, argc);
    }
    void add(const QString& name, int argc, db::Database::SqlFunction f,
        db::Database::FunctionResults results = db::Database::FunctionResults::KeptByArguments)
    {
        m_database.registerFunction(name, argc, std::move(f), results);
        m_names.push_back({ name, argc });
    }

private:
    db::Database& m_database;
    std::vector<std::pair<QString, int>> m_names;
};

// A text value checked against a working-table column as setValue checks it.
QVariant fitting(const QString& text, int size)
{
    if (size > 0 && text.size() > size)
        throw db::DbError(QStringLiteral("A text is longer than its column."));
    return text;
}

// Named expressions in order: the inner level's values, or the working table's columns.
struct Expressions
{
    QStringList names;
    QStringList expressions;
    void set(const QString& name, const QString& expression)
    {
        const qsizetype at = names.indexOf(name);
        if (at >= 0) {
            expressions[at] = expression;
        } else {
            names << name;
            expressions << expression;
        }
    }
    QString of(const QString& name) const
    {
        const qsizetype at = names.indexOf(name);
        return at >= 0 ? expressions[at] : QStringLiteral("NULL");
    }
    QString list(bool withNames) const
    {
        QStringList out;
        for (qsizetype i = 0; i < names.size(); ++i)
            out << (withNames ? expressions[i] + QStringLiteral(" AS ") + quoted(names[i]) : quoted(names[i]));
        return out.join(QStringLiteral(", "));
    }
};

} // namespace

int reportengine::storeKindOf(db::FieldType type)
{
    switch (type) {
    case db::FieldType::Long:
    case db::FieldType::Integer:
    case db::FieldType::Byte:
        return 1;
    case db::FieldType::Money:
    case db::FieldType::Single:
    case db::FieldType::Double:
        return 2;
    case db::FieldType::Text:
    case db::FieldType::Memo:
        return 3;
    case db::FieldType::Date:
        return 4;
    case db::FieldType::YesNo:
        return 5;
    default:
        return 0;
    }
}

std::vector<std::pair<int, int>> reportengine::sharedColumns(const db::Recordset& source, const db::Recordset& target)
{
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < source.fieldCount(); ++i) {
        const QString& name = source.fieldInfo(i).name;
        if (name.contains(QLatin1String("tmp_"), Qt::CaseInsensitive))
            continue;
        const int t = target.fieldIndex(name);
        if (t >= 0)
            out.emplace_back(i, t);
    }
    return out;
}

std::optional<std::vector<TranslatedTwin>> reportengine::translatedColumns(
    ReportType type, const db::Recordset& source, const db::Recordset& target)
{
    std::vector<TranslatedTwin> out;
    for (const auto& [index, def] : reportcatalog::reportColumns(type)) {
        if (!def.bTranslated)
            continue;
        const int s = source.fieldIndex(def.sFieldName);
        const int t = target.fieldIndex(QStringLiteral("Trans") + def.sFieldName);
        if (s < 0 || t < 0 || storeKindOf(target.fieldInfo(t).type) != 3)
            return std::nullopt;
        out.push_back({ def, s, t });
    }
    return out;
}

void reportengine::advanceFillProgress(ReportProgress& progress)
{
    const int step = std::max(1, progress.maximum() / 40);
    if (progress.value() + step < progress.maximum() - 2)
        progress.setValue(progress.value() + step);
    progress.processEvents();
}

namespace {

// The parts of one fill statement: the inner level's values over the source row S0, the working
// table's columns over the inner row S, and the source with its joins.
struct FillStatement
{
    Expressions inner;
    Expressions outer;
    mdlDB::SqlCondition from; // with the values of the source's filter
    static QString value(const QString& name) { return QStringLiteral("S.") + quoted(name); }
    void add(const QString& innerName, const QString& expression, const QString& column)
    {
        inner.set(innerName, expression);
        outer.set(column, value(innerName));
    }
};

const db::FieldInfo* fieldNamed(const db::Recordset& rows, const char* name)
{
    const int index = rows.fieldIndex(QString::fromLatin1(name));
    return index < 0 ? nullptr : &rows.fieldInfo(index);
}

// The columns that the members reports' rules name, in both tables: a column the rules name and the
// tables lack is the row copier's to report.
bool hasMemberRuleColumns(
    const reportcatalog::ReportFillRules& rules, const db::Recordset& source, const db::Recordset& target)
{
    const auto sourceHas = [&](const char* name) { return fieldNamed(source, name) != nullptr; };
    const auto targetHas = [&](const char* name) { return fieldNamed(target, name) != nullptr; };
    if (!targetHas("Balance") || !targetHas("SpouseMobile") || !targetHas("SpouseEmail") || !sourceHas("MemberID"))
        return false;
    if (rules.spouseContacts && (!sourceHas("marrid") || !sourceHas("SpouseID")))
        return false;
    if (rules.nicknameForBlank && (!targetHas("NickName") || !sourceHas("NickName") || !sourceHas("FirstName")))
        return false;
    return true;
}

// The columns both tables share, copied as the row copier copies them; false when one needs the
// row copier's conversion.
bool addSharedColumns(const db::Recordset& source, const db::Recordset& target, FillStatement& fill)
{
    for (const auto& [s, t] : sharedColumns(source, target)) {
        const db::FieldInfo& from = source.fieldInfo(s);
        const db::FieldInfo& to = target.fieldInfo(t);
        // A computed source column (a seat holder's name) has no type of its own: a text or Null
        // is copied as a text column's, anything else by the row copier.
        const bool computedText = from.type == db::FieldType::Unknown && storeKindOf(to.type) == 3;
        if (!computedText && (storeKindOf(to.type) == 0 || storeKindOf(to.type) != storeKindOf(from.type)))
            return false;
        const QString x = QStringLiteral("S0.") + quoted(from.name);
        QString expression;
        switch (to.type) {
        case db::FieldType::Text:
        case db::FieldType::Memo:
            expression = markedText(x, textSize(to));
            break;
        case db::FieldType::Date:
            expression = storedDate(x);
            break;
        default:
            expression = storeFunction(to.type) + u'(' + x + u')';
            // A real in a whole-number column (2.6) is kept as stored by the row copier, where the
            // column's store form would round it to a code it does not name.
            if (storeKindOf(to.type) == 1)
                expression = QStringLiteral("CASE WHEN typeof(%1) = 'real' THEN rpt_row_copy() ELSE %2 END")
                                 .arg(x, expression);
            break;
        }
        if (computedText)
            expression = QStringLiteral("CASE WHEN typeof(%1) IN ('text', 'null') THEN %2 ELSE rpt_row_copy() END")
                             .arg(x, expression);
        fill.add(QStringLiteral("c_") + to.name, expression, to.name);
    }
    return true;
}

// The translated twins, each through a function of the connection that gives the translator's text;
// false when the type's twins cannot be matched.
bool addTranslatedTwins(ReportType type, const mdlReportFunctionality::FieldTranslator& translate,
    const db::Recordset& source, const db::Recordset& target, FillFunctions& functions, FillStatement& fill)
{
    const std::optional<std::vector<TranslatedTwin>> twins = translatedColumns(type, source, target);
    if (!twins)
        return false;
    int n = 0;
    for (const auto& [def, s, t] : *twins) {
        const QString function = QStringLiteral("rpt_translate%1").arg(n++);
        functions.add(function, 1,
            [translate, field = def.sFieldName, empty = def.sEmptyText, mode = def.lDisplayMode,
                size = textSize(target.fieldInfo(t)), kind = source.fieldInfo(s).type](const QVariantList& args) {
                // The value as the row copier reads it from the source (a date as a date).
                const QVariant text = translate(field, db::valueAsRead(args.value(0), kind), empty, mode);
                return text.isNull() ? QVariant() : fitting(text.toString(), size);
            });
        fill.add(QStringLiteral("t_") + target.fieldInfo(t).name,
            function + QStringLiteral("(S0.") + quoted(source.fieldInfo(s).name) + u')', target.fieldInfo(t).name);
    }
    return true;
}

// The members reports' computed columns: the balance, the spouse's mobile and mail for married
// members (not on the member cards), and the first name where the nickname is blank (not on labels).
void addMemberRuleColumns(const reportcatalog::ReportFillRules& rules, db::Database& database,
    const db::Recordset& target, FillFunctions& functions, FillStatement& fill)
{
    functions.add(
        QStringLiteral("rpt_balance"), 1, [balances = mdlDB::GetMemberBalances(database)](const QVariantList& args) {
            return balances.value(mdlDB::codeClearNull(args.value(0), 0), 0.0);
        });
    fill.add(QStringLiteral("r_balance"), QStringLiteral("jet_money(rpt_balance(S0.MemberID))"),
        fieldNamed(target, "Balance")->name);
    const std::pair<const char*, const char*> contacts[]
        = { { "SpouseMobile", "MobilePhone" }, { "SpouseEmail", "Email" } };
    for (const auto& [contact, spouseColumn] : contacts) {
        const db::FieldInfo* field = fieldNamed(target, contact);
        QString expression = u'\'' + kEmptyMark + u'\'';
        if (rules.spouseContacts) {
            const QString spouse = QStringLiteral("SP.") + QString::fromLatin1(spouseColumn);
            expression = QStringLiteral("jet_text_or(%1, %2, %3)").arg(spouse).arg(textSize(*field)).arg(expression);
        }
        fill.add(QStringLiteral("r_") + field->name, expression, field->name);
    }
    if (rules.spouseContacts) {
        fill.from
            += QStringLiteral(" LEFT JOIN Members AS SP ON coalesce(jet_long(S0.marrid), 0) = 1 AND SP.MemberID = "
                              "coalesce(jet_long(S0.SpouseID), -1)");
    }
    if (rules.nicknameForBlank) {
        const db::FieldInfo* nick = fieldNamed(target, "NickName");
        // Whether the nickname is blank, and then the first name (which may be Null).
        fill.inner.set(QStringLiteral("r_nick_blank"), QStringLiteral("CASE WHEN jet_blank(S0.NickName) THEN 1 END"));
        fill.inner.set(QStringLiteral("r_nick"),
            QStringLiteral("CASE WHEN jet_blank(S0.NickName) THEN jet_text(S0.FirstName, %1) END")
                .arg(textSize(*nick)));
        fill.outer.set(nick->name,
            QStringLiteral("CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END")
                .arg(FillStatement::value(QStringLiteral("r_nick_blank")),
                    FillStatement::value(QStringLiteral("r_nick")), fill.outer.of(nick->name)));
    }
}

mdlDB::SqlCondition insertStatement(const QString& schema, const QString& table, const FillStatement& fill)
{
    return QStringLiteral("INSERT INTO ") + schema + u'.' + quoted(table) + QStringLiteral(" (")
        + fill.outer.list(false) + QStringLiteral(") SELECT ") + fill.outer.expressions.join(QStringLiteral(", "))
        + QStringLiteral(" FROM (SELECT ") + fill.inner.list(true) + fill.from + QStringLiteral(") AS S");
}

// Runs the statement in a savepoint. Window events run before it, at its first check and then every
// 50 ms while it works; Cancel stops it. False, with nothing written, when a value needs the row
// copier; true when done or cancelled (the pipeline rolls a cancelled fill back).
bool runFill(db::Database& database, const mdlDB::SqlCondition& insert, ReportProgress& progress)
{
    if (progress.step())
        return true;
    QElapsedTimer shown;
    bool started = false;
    database.setProgressHandler(500, [&]() {
        if (!started || shown.elapsed() >= 50) {
            started = true;
            shown.start();
            advanceFillProgress(progress);
        }
        return progress.cancelled();
    });
    struct HandlerOff
    {
        db::Database& database;
        ~HandlerOff() { database.setProgressHandler(0, {}); }
    } handlerOff { database };

    try {
        db::WriteTransaction attempt(database); // a savepoint: a value for the row copier leaves nothing written
        const int rows = database.Execute(insert.sql, insert.params);
        attempt.commit();
        mdlPublic::WriteLog(QStringLiteral("clsReportGenerator::FillBySql> rows: ") + QString::number(rows));
    } catch (const db::DbError& e) {
        if (progress.cancelled())
            return true;
        mdlPublic::WriteLog(QStringLiteral("clsReportGenerator::FillBySql> row by row: ") + e.description());
        return false;
    }
    progress.setValue(std::max(progress.value(), progress.maximum() - 2));
    progress.step();
    return true;
}

} // namespace

bool reportengine::fillBySql(
    FillRun& run, const clsReportParams& request, const QString& table, const mdlDB::SqlCondition& source)
{
    const ReportType type = request.CurrentReportType();
    const reportcatalog::ReportFillRules& rules = reportcatalog::reportTypeRow(type).fill;
    if (rules.ledger)
        return false; // the ledger loop's, or the row copier's for a value the loop does not take

    db::Database& database = run.main;
    // The source rows: those of the row copier's source query, in its order.
    const db::Recordset sourceShape = database.OpenSnapshot(
        QStringLiteral("Select * from (") + source.sql + QStringLiteral(") where 1=2"), source.params);
    const db::Recordset target = mdlDB::OpenWorkingTableForAppend(run.reports, table);
    if (rules.memberColumns && !hasMemberRuleColumns(rules, sourceShape, target))
        return false;

    FillFunctions functions(database);
    functions.add(QStringLiteral("rpt_row_copy"), 0, needsRowCopy, db::Database::FunctionResults::EveryCall);
    FillStatement fill;
    fill.from = QStringLiteral(" FROM (") + source + QStringLiteral(") AS S0");
    if (!addSharedColumns(sourceShape, target, fill)
        || !addTranslatedTwins(type, run.translator(), sourceShape, target, functions, fill))
        return false;
    if (rules.memberColumns)
        addMemberRuleColumns(rules, database, target, functions, fill);
    return runFill(database, insertStatement(run.reports.schema(), table, fill), run.progress);
}
