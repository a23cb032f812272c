// The row copier's work as one statement: its rules (empty marks, translated twins; for the
// members reports balances, spouse contacts and nicknames; for the accountancy types member names,
// padded numbers, signed amounts, movement dates, and for the personal accountancy addresses,
// running balances and member balances) written as SQL over the source rows, with the program's
// translations and conversions as functions of the connection. The ledger of a large synagogue is
// copied inside the engine instead of value by value.
//
// The statement has two levels: the inner one reads each source row once and computes every value
// that the rules use (the stored form of each copied column, the translations, the transaction
// type and amount, the running balance); the outer one combines them into the working table's
// columns. For the accountancy types, whose outer level names an inner value in several places,
// the inner level carries an OFFSET so that SQLite keeps it apart and does not copy its expressions
// into each of them; the other types name each inner value once, and SQLite merges the two levels
// into one, which spares it the copy of every value from one level to the other.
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
    int type, const db::Recordset& source, const db::Recordset& target)
{
    std::vector<TranslatedTwin> out;
    if (!g_oAppConf)
        return out;
    for (const auto& [index, def] : g_oAppConf->GetReportFields(type)) {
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

QString reportengine::personalAccountancySource(const clsReportParams& request)
{
    const reportTableConf conf = request.reportTableConf();
    QString paid = kPersonalPaidCondition;
    if (conf.bFilterInSourceSql) {
        const QString filter = mdlDB::ComposeSqlWhereClauseFromDictionary(&request.Filter(), nullptr, QString());
        if (!filter.trimmed().isEmpty())
            paid += QStringLiteral(" And  (") + filter + u')';
    }
    return QStringLiteral("Select ") + kPersonalColumns
        + QStringLiteral(", CASE WHEN TransactionID = 5 THEN TransactionDate ELSE PayDate END AS tmp_MovementDate")
        + QStringLiteral(" From ") + conf.sSourceTable + QStringLiteral(" WHERE (") + paid + QStringLiteral(") Or (")
        + kPersonalDebtCondition + u')';
}

bool clsReportGenerator::CanFillBySql(int type)
{
    switch (type) {
    case rtMembers:
    case rtMemberCards:
    case rtStickers:
    case rtAccountancy:
    case rtPersonalAccountancy:
    case rtAliyot:
    case rtSeats:
        return true;
    default:
        return false;
    }
}

bool clsReportGenerator::FillBySql(const clsReportParams& request, const QString& table, const QString& sourceSql)
{
    const int type = request.CurrentReportType();
    const bool accounting = type == rtAccountancy || type == rtPersonalAccountancy;
    const bool personal = type == rtPersonalAccountancy;
    const bool membersReport = type == rtMembers || type == rtMemberCards || type == rtStickers;
    const reportTableConf conf = request.reportTableConf();

    // The source rows: those of the row copier's source query, in its order. The personal
    // accountancy's union of payments and debts is one query here; its order by member and date
    // goes on, as the union's does, by AccountancyID.
    const QString source = personal ? personalAccountancySource(request) : sourceSql;
    QString order;

    const db::Recordset sourceShape
        = gdbMain->OpenSnapshot(QStringLiteral("Select * from (") + source + QStringLiteral(") where 1=2"));
    const db::Recordset target = openForAppend(table);
    const auto targetField = [&](const char* name) -> const db::FieldInfo* {
        const int index = target.fieldIndex(QString::fromLatin1(name));
        return index < 0 ? nullptr : &target.fieldInfo(index);
    };
    const auto sourceHas = [&](const char* name) { return sourceShape.fieldIndex(QString::fromLatin1(name)) >= 0; };
    // A column the rules name and the tables lack is the row copier's to report.
    if (accounting) {
        for (const char* name : { "ManualReceiptID", "CheckNumber", "DebtsAmount", "SignedAmount", "MovementDate",
                 "Amount", "MemberName", "MemberID" }) {
            if (!targetField(name))
                return false;
        }
        if (personal
            && (!targetField("MemberSubTitle") || !targetField("RowBalance") || !targetField("HowDonatPaid")
                || !targetField("Proof")))
            return false;
        for (const char* name :
            { "AccountancyID", "MemberID", "TransactionID", "Amount", "TransactionDate", "PayDate" }) {
            if (!sourceHas(name))
                return false;
        }
    }
    if (membersReport) {
        if (!targetField("Balance") || !targetField("SpouseMobile") || !targetField("SpouseEmail")
            || !sourceHas("MemberID"))
            return false;
        if (type != rtMemberCards && (!sourceHas("marrid") || !sourceHas("SpouseID")))
            return false;
        if (type != rtStickers && (!targetField("NickName") || !sourceHas("NickName") || !sourceHas("FirstName")))
            return false;
    }

    db::Database& database = *gdbMain;
    FillFunctions functions(database);
    functions.add(QStringLiteral("rpt_row_copy"), 0, needsRowCopy, db::Database::FunctionResults::EveryCall);

    Expressions inner; // over the source row S0
    Expressions outer; // working-table columns over the inner row S
    const auto value = [&](const QString& name) { return QStringLiteral("S.") + quoted(name); };

    // The columns both share, copied as the row copier copies them.
    for (const auto& [s, t] : sharedColumns(sourceShape, target)) {
        const db::FieldInfo& from = sourceShape.fieldInfo(s);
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
            break;
        }
        if (computedText)
            expression = QStringLiteral("CASE WHEN typeof(%1) IN ('text', 'null') THEN %2 ELSE rpt_row_copy() END")
                             .arg(x, expression);
        const QString name = QStringLiteral("c_") + to.name;
        inner.set(name, expression);
        outer.set(to.name, value(name));
    }
    // The stored form of a copied column, by the working table's name of it.
    const auto copied = [&](const QString& column) { return outer.of(column); };

    // The translated twins.
    const std::optional<std::vector<TranslatedTwin>> twins = translatedColumns(type, sourceShape, target);
    if (!twins)
        return false;
    {
        int n = 0;
        for (const auto& [def, s, t] : *twins) {
            const QString function = QStringLiteral("rpt_translate%1").arg(n++);
            functions.add(function, 1,
                [field = def.sFieldName, empty = def.sEmptyText, mode = def.lDisplayMode,
                    size = textSize(target.fieldInfo(t)),
                    kind = sourceShape.fieldInfo(s).type](const QVariantList& args) {
                    // The value as the row copier reads it from the source (a date as a date).
                    const QVariant text = mdlReportFunctionality::TranslateRepFieldValue(
                        field, db::valueAsRead(args.value(0), kind), empty, mode);
                    return text.isNull() ? QVariant() : fitting(text.toString(), size);
                });
            const QString name = QStringLiteral("t_") + target.fieldInfo(t).name;
            inner.set(name, function + QStringLiteral("(S0.") + quoted(sourceShape.fieldInfo(s).name) + u')');
            outer.set(target.fieldInfo(t).name, value(name));
        }
    }

    QString from = QStringLiteral(" FROM (") + source + QStringLiteral(") AS S0");
    if (personal) {
        // The order and the running balances are worked out over narrow rows (the key, the
        // member, the date and the amount), which the window sorts; each wide row is then read by
        // its key in that order.
        const QString delta = QStringLiteral(
            "CASE WHEN coalesce(jet_long(S1.TransactionID), -1) IN (3, 4) THEN coalesce(jet_double(S1.Amount), 0.0) "
            "WHEN coalesce(jet_long(S1.TransactionID), -1) = 5 THEN -coalesce(jet_double(S1.Amount), 0.0) ELSE 0.0 "
            "END");
        const QString keys = QStringLiteral("SELECT S1.AccountancyID AS k_id, sum(") + delta
            + QStringLiteral(") OVER (PARTITION BY S1.MemberID ORDER BY S1.tmp_MovementDate, S1.AccountancyID ROWS "
                             "UNBOUNDED PRECEDING) AS k_running FROM (")
            + source
            + QStringLiteral(") AS S1 ORDER BY S1.MemberID, S1.tmp_MovementDate, S1.AccountancyID LIMIT -1 OFFSET 0");
        from = QStringLiteral(" FROM (") + keys + QStringLiteral(") AS K CROSS JOIN (") + source
            + QStringLiteral(") AS S0 ON S0.AccountancyID = K.k_id");
    }
    if (membersReport) {
        functions.add(
            QStringLiteral("rpt_balance"), 1, [balances = mdlDB::GetMemberBalances()](const QVariantList& args) {
                return balances.value(mdlDB::lngClearNull(args.value(0), 0), 0.0);
            });
        inner.set(QStringLiteral("r_balance"), QStringLiteral("jet_money(rpt_balance(S0.MemberID))"));
        outer.set(targetField("Balance")->name, value(QStringLiteral("r_balance")));
        // The spouse's mobile and mail for married members of the members list and the labels.
        const std::pair<const char*, const char*> contacts[]
            = { { "SpouseMobile", "MobilePhone" }, { "SpouseEmail", "Email" } };
        for (const auto& [contact, spouseColumn] : contacts) {
            const db::FieldInfo* field = targetField(contact);
            QString expression = u'\'' + kEmptyMark + u'\'';
            if (type != rtMemberCards) {
                const QString spouse = QStringLiteral("SP.") + QString::fromLatin1(spouseColumn);
                expression
                    = QStringLiteral("jet_text_or(%1, %2, %3)").arg(spouse).arg(textSize(*field)).arg(expression);
            }
            const QString name = QStringLiteral("r_") + field->name;
            inner.set(name, expression);
            outer.set(field->name, value(name));
        }
        if (type != rtMemberCards) {
            from += QStringLiteral(" LEFT JOIN Members AS SP ON coalesce(jet_long(S0.marrid), 0) = 1 AND SP.MemberID = "
                                   "coalesce(jet_long(S0.SpouseID), -1)");
        }
        // A blank nickname shows the first name, except on labels.
        if (type != rtStickers) {
            const db::FieldInfo* nick = targetField("NickName");
            // Whether the nickname is blank, and then the first name (which may be Null).
            inner.set(QStringLiteral("r_nick_blank"), QStringLiteral("CASE WHEN jet_blank(S0.NickName) THEN 1 END"));
            inner.set(QStringLiteral("r_nick"),
                QStringLiteral("CASE WHEN jet_blank(S0.NickName) THEN jet_text(S0.FirstName, %1) END")
                    .arg(textSize(*nick)));
            outer.set(nick->name,
                QStringLiteral("CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END")
                    .arg(value(QStringLiteral("r_nick_blank")), value(QStringLiteral("r_nick")), copied(nick->name)));
        }
    }

    if (accounting) {
        inner.set(QStringLiteral("r_t"), QStringLiteral("coalesce(jet_long(S0.TransactionID), -1)"));
        inner.set(QStringLiteral("r_a"), QStringLiteral("coalesce(jet_double(S0.Amount), 0.0)"));
        const QString t = value(QStringLiteral("r_t"));
        const QString a = value(QStringLiteral("r_a"));
        const auto storedOf = [&](const char* column) {
            const QString name = QStringLiteral("c_") + QString::fromLatin1(column);
            if (!inner.names.contains(name))
                inner.set(name, storedDate(QStringLiteral("S0.") + QString::fromLatin1(column)));
            return value(name);
        };

        // Numbers padded with zeros to the column's size: plain digits in SQL, any other number
        // (a sign, a fraction, "&H1F") by the program's own padding.
        for (const char* padded : { "ManualReceiptID", "CheckNumber" }) {
            const db::FieldInfo* field = targetField(padded);
            const int size = field->size;
            const QString function = QStringLiteral("rpt_pad_") + QString::fromLatin1(padded);
            functions.add(
                function, 1,
                [size](const QVariantList& args) {
                    return fitting(
                        mdlPublic::FormatWithPadding(args.value(0).toString(), size, QStringLiteral("0")).toString(),
                        size);
                },
                db::Database::FunctionResults::EveryCall);
            const QString v = copied(field->name);
            // Digits alone (at most 15, so that the value is exact): printf('%050d', n) for a column of 50.
            const QString digitsAlone = QStringLiteral("%1 <> '' AND length(%1) <= 15 AND NOT (%1 GLOB char(42, 91, "
                                                       "94, 48, 45, 57, 93, 42))")
                                            .arg(v);
            const QString zeroPadded = QStringLiteral("printf('%0") + QString::number(size)
                + QStringLiteral("d', CAST(") + v + QStringLiteral(" AS INTEGER))");
            const QString hasDigit = QStringLiteral("%1 GLOB char(42, 91, 48, 45, 57, 38, 93, 42)").arg(v);
            outer.set(field->name,
                QStringLiteral("CASE WHEN ") + digitsAlone + QStringLiteral(" THEN ") + zeroPadded
                    + QStringLiteral(" WHEN ") + hasDigit + QStringLiteral(" THEN ") + function + u'(' + v
                    + QStringLiteral(") ELSE ") + v + QStringLiteral(" END"));
        }
        outer.set(targetField("DebtsAmount")->name,
            QStringLiteral("CASE WHEN %1 = 5 THEN jet_money(-%2) ELSE 0.0 END").arg(t, a));
        outer.set(targetField("SignedAmount")->name,
            QStringLiteral("CASE WHEN %1 < 0 OR %1 = 5 THEN 0.0 WHEN %1 IN (2, 6, 8) THEN jet_money(-%2) ELSE "
                           "jet_money(%2) END")
                .arg(t, a));
        outer.set(targetField("MovementDate")->name,
            QStringLiteral("CASE WHEN %1 < 0 OR %1 = 5 THEN %2 ELSE %3 END")
                .arg(t, storedOf("TransactionDate"), storedOf("PayDate")));
        const QString amount = targetField("Amount")->name;
        outer.set(amount,
            QStringLiteral("CASE WHEN %1 IN (2, 6, 8) THEN jet_money(-%2) ELSE %3 END").arg(t, a, copied(amount)));

        if (personal) {
            inner.set(QStringLiteral("r_m"), QStringLiteral("coalesce(jet_long(S0.MemberID), -1)"));
            const QString m = value(QStringLiteral("r_m"));
            outer.set(
                targetField("HowDonatPaid")->name, QStringLiteral("CASE WHEN %1 = 9 THEN jet_money(%2) END").arg(t, a));
            const int addressSize = targetField("MemberSubTitle")->size;
            functions.add(QStringLiteral("rpt_address"), 1, [addressSize](const QVariantList& args) {
                return fitting(mdlDB::GetMemberAddress(mdlDB::lngClearNull(args.value(0), 0)), addressSize);
            });
            outer.set(targetField("MemberSubTitle")->name,
                QStringLiteral("CASE WHEN %1 > 0 THEN rpt_address(%1) END").arg(m));
            // The running balance of the member's debts and payments, in the order of the rows.
            inner.set(QStringLiteral("r_running"), QStringLiteral("K.k_running"));
            outer.set(targetField("RowBalance")->name,
                QStringLiteral("CASE WHEN %1 > 0 AND %2 IN (3, 4, 5, 9) THEN jet_money(%3) END")
                    .arg(m, t, value(QStringLiteral("r_running"))));
            const int proofSize = targetField("Proof")->size;
            functions.add(QStringLiteral("rpt_proof"), 1,
                [proofSize, balances = mdlDB::GetMemberBalances()](const QVariantList& args) {
                    return fitting(vb::CStr(balances.value(mdlDB::lngClearNull(args.value(0), 0), 0.0)), proofSize);
                });
            outer.set(targetField("Proof")->name, QStringLiteral("rpt_proof(S.r_member_raw)"));
            inner.set(QStringLiteral("r_member_raw"), QStringLiteral("S0.MemberID"));
        }

        // The member's name where the movement has none; a member without one loses the member.
        const int nameSize = targetField("MemberName")->size;
        functions.add(QStringLiteral("rpt_member_name"), 1, [nameSize](const QVariantList& args) {
            const QString name = mdlReportFunctionality::TranslateRepFieldValue(
                QStringLiteral("MemberID"), args.value(0), QString(), 0)
                                     .toString();
            return name.trimmed().isEmpty() ? QVariant() : fitting(name, nameSize);
        });
        const QString nameColumn = targetField("MemberName")->name;
        const QString memberColumn = targetField("MemberID")->name;
        const QString name = copied(nameColumn);
        const QString member = copied(memberColumn);
        const QString lookedUp
            = QStringLiteral("(%1 IS NOT NULL AND (%2 IS NULL OR %2 IN ('', '%3')))").arg(member, name, kEmptyMark);
        outer.set(nameColumn,
            QStringLiteral("CASE WHEN %1 THEN coalesce(rpt_member_name(%2), %3) ELSE %3 END")
                .arg(lookedUp, member, name));
        outer.set(memberColumn,
            QStringLiteral("CASE WHEN %1 AND rpt_member_name(%2) IS NULL THEN NULL ELSE %2 END").arg(lookedUp, member));
    }

    const QString insert = QStringLiteral("INSERT INTO ") + gdbReports->schema() + u'.' + quoted(table)
        + QStringLiteral(" (") + outer.list(false) + QStringLiteral(") SELECT ")
        + outer.expressions.join(QStringLiteral(", ")) + QStringLiteral(" FROM (SELECT ") + inner.list(true) + from
        + order + (accounting ? QStringLiteral(" LIMIT -1 OFFSET 0) AS S") : QStringLiteral(") AS S"));

    // Window events run before the statement, at its first check and then every 50 ms while it
    // works; Cancel stops it.
    ReportProgress& progress = *m_progress;
    if (progress.step())
        return true; // the pipeline rolls the fill back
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
        db::Transaction attempt(database); // a savepoint: a value for the row copier leaves nothing written
        const int rows = database.Execute(insert);
        attempt.commit();
        mdlPublic::WriteLog(QStringLiteral("clsReportGenerator::FillBySql> rows: ") + QString::number(rows));
    } catch (const db::DbError& e) {
        if (progress.cancelled())
            return true; // the pipeline rolls the fill back
        mdlPublic::WriteLog(QStringLiteral("clsReportGenerator::FillBySql> row by row: ") + e.description());
        return false;
    }
    progress.setValue(std::max(progress.value(), progress.maximum() - 2));
    progress.step();
    return true;
}
