// The row copier's work as one statement: its rules (empty marks, translated twins; for the
// members reports balances, spouse contacts and nicknames; for the accountancy types member names,
// padded numbers, signed amounts, movement dates, and for the personal accountancy addresses,
// running balances and member balances) written as SQL over the source rows, with the program's
// translations and conversions as functions of the connection. The ledger of a large synagogue is
// copied inside the engine instead of value by value.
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
#include <string>

using namespace reportengine;

namespace {

// The characters QString::trimmed() removes (ASCII white space and the Unicode separators), as
// the character set of SQL's trim().
const QString& trimmedCharacters()
{
    static const QString set
        = QStringLiteral("char(32, 9, 10, 11, 12, 13, 133, 160, 5760, 8192, 8193, 8194, 8195, "
                         "8196, 8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288)");
    return set;
}

// The kinds of column between which the row copier's conversion and the store-form functions agree.
int kindOf(db::FieldType type)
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

// A column or table name of our own tables in brackets, as the query dialect keeps them.
QString quoted(const QString& name) { return u'[' + name + u']'; }

// The failure that hands a row to the row copier.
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

// The select list of the fill: one expression per working-table column.
struct SelectList
{
    QStringList columns;
    QStringList expressions;
    void set(const QString& column, const QString& expression)
    {
        const qsizetype at = columns.indexOf(column, 0);
        if (at >= 0) {
            expressions[at] = expression;
        } else {
            columns << column;
            expressions << expression;
        }
    }
    QString of(const QString& column) const
    {
        const qsizetype at = columns.indexOf(column);
        return at >= 0 ? expressions[at] : QStringLiteral("NULL");
    }
};

} // namespace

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
    QString source;
    QString order;
    if (personal) {
        QString paid = kPersonalPaidCondition;
        if (conf.bFilterInSourceSql) {
            const QString filter = mdlDB::ComposeSqlWhereClauseFromDictionary(&request.Filter(), nullptr, QString());
            if (!filter.trimmed().isEmpty())
                paid += QStringLiteral(" And  (") + filter + u')';
        }
        source = QStringLiteral("Select ") + kPersonalColumns
            + QStringLiteral(", CASE WHEN TransactionID = 5 THEN TransactionDate ELSE PayDate END AS tmp_MovementDate")
            + QStringLiteral(" From ") + conf.sSourceTable + QStringLiteral(" WHERE (") + paid
            + QStringLiteral(") Or (") + kPersonalDebtCondition + u')';
        order = QStringLiteral(" ORDER BY S.MemberID, S.tmp_MovementDate, S.AccountancyID");
    } else {
        source = sourceSql;
    }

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

    // The columns both share, copied as the row copier copies them.
    SelectList select;
    const QString& blanks = trimmedCharacters();
    for (int i = 0; i < sourceShape.fieldCount(); ++i) {
        const db::FieldInfo& from = sourceShape.fieldInfo(i);
        if (from.name.contains(QLatin1String("tmp_"), Qt::CaseInsensitive))
            continue;
        const int t = target.fieldIndex(from.name);
        if (t < 0)
            continue;
        const db::FieldInfo& to = target.fieldInfo(t);
        if (kindOf(to.type) == 0 || kindOf(to.type) != kindOf(from.type))
            return false;
        const QString x = QStringLiteral("S.") + quoted(from.name);
        QString expression;
        switch (to.type) {
        case db::FieldType::Text:
        case db::FieldType::Memo:
            expression = QStringLiteral("CASE WHEN %1 IS NULL OR trim(%1, %2) = '' THEN '%3' ELSE jet_text(%1, %4) END")
                             .arg(x, blanks, kEmptyMark)
                             .arg(to.type == db::FieldType::Text ? to.size : 0);
            break;
        case db::FieldType::Date:
            // A date column holds serial days; anything else is the row copier's to convert.
            expression
                = QStringLiteral("CASE WHEN typeof(%1) = 'text' THEN rpt_row_copy() ELSE jet_date(%1) END").arg(x);
            break;
        default:
            expression = storeFunction(to.type) + u'(' + x + u')';
            break;
        }
        select.set(to.name, expression);
    }

    // The translated twins.
    if (g_oAppConf) {
        int n = 0;
        for (const auto& [index, def] : g_oAppConf->GetReportFields(type)) {
            if (!def.bTranslated)
                continue;
            const int s = sourceShape.fieldIndex(def.sFieldName);
            const int t = target.fieldIndex(QStringLiteral("Trans") + def.sFieldName);
            if (s < 0 || t < 0)
                return false;
            const QString name = QStringLiteral("rpt_translate%1").arg(n++);
            const int size = target.fieldInfo(t).type == db::FieldType::Text ? target.fieldInfo(t).size : 0;
            if (kindOf(target.fieldInfo(t).type) != 3)
                return false;
            functions.add(name, 1,
                [field = def.sFieldName, empty = def.sEmptyText, mode = def.lDisplayMode, size,
                    kind = sourceShape.fieldInfo(s).type](const QVariantList& args) {
                    // The value as the row copier reads it from the source (a date as a date).
                    const QVariant text = mdlReportFunctionality::TranslateRepFieldValue(
                        field, db::valueAsRead(args.value(0), kind), empty, mode);
                    return text.isNull() ? QVariant() : fitting(text.toString(), size);
                });
            select.set(
                target.fieldInfo(t).name, name + QStringLiteral("(S.") + quoted(sourceShape.fieldInfo(s).name) + u')');
        }
    }

    QString from = QStringLiteral(" FROM (") + source + QStringLiteral(") AS S");
    if (membersReport) {
        functions.add(
            QStringLiteral("rpt_balance"), 1, [balances = mdlDB::GetMemberBalances()](const QVariantList& args) {
                return balances.value(mdlDB::lngClearNull(args.value(0), 0), 0.0);
            });
        select.set(targetField("Balance")->name, QStringLiteral("jet_money(rpt_balance(S.MemberID))"));
        // The spouse's mobile and mail for married members of the members list and the labels.
        for (const char* contact : { "SpouseMobile", "SpouseEmail" }) {
            const db::FieldInfo* field = targetField(contact);
            QString expression = QStringLiteral("'") + kEmptyMark + u'\'';
            if (type != rtMemberCards) {
                const QString spouse
                    = QString::fromLatin1(contact == std::string("SpouseMobile") ? "SP.MobilePhone" : "SP.Email");
                expression = QStringLiteral(
                    "CASE WHEN %1 IS NOT NULL AND trim(%1, %2) <> '' THEN jet_text(%1, %3) ELSE %4 END")
                                 .arg(spouse, blanks)
                                 .arg(field->type == db::FieldType::Text ? field->size : 0)
                                 .arg(expression);
            }
            select.set(field->name, expression);
        }
        if (type != rtMemberCards) {
            from += QStringLiteral(" LEFT JOIN Members AS SP ON coalesce(jet_long(S.marrid), 0) = 1 AND SP.MemberID = "
                                   "coalesce(jet_long(S.SpouseID), -1)");
        }
        // A blank nickname shows the first name, except on labels.
        if (type != rtStickers) {
            const db::FieldInfo* nick = targetField("NickName");
            select.set(nick->name,
                QStringLiteral(
                    "CASE WHEN S.NickName IS NULL OR trim(S.NickName, %1) = '' THEN jet_text(S.FirstName, %2) "
                    "ELSE %3 END")
                    .arg(blanks)
                    .arg(nick->type == db::FieldType::Text ? nick->size : 0)
                    .arg(select.of(nick->name)));
        }
    }

    if (accounting) {
        // The computed columns.
        const QString t = QStringLiteral("coalesce(jet_long(S.TransactionID), -1)");
        const QString a = QStringLiteral("coalesce(jet_double(S.Amount), 0.0)");
        const QString dateOf
            = QStringLiteral("CASE WHEN typeof(S.%1) = 'text' THEN rpt_row_copy() ELSE jet_date(S.%1) END");
        for (const char* padded : { "ManualReceiptID", "CheckNumber" }) {
            const db::FieldInfo* field = targetField(padded);
            const QString name = QStringLiteral("rpt_pad_") + QString::fromLatin1(padded);
            functions.add(
                name, 1,
                [size = field->size](const QVariantList& args) {
                    const QString text = args.value(0).toString();
                    // Digits alone, the usual number: the same figures as the padding of their value.
                    if (text.size() <= 15 && !text.isEmpty()
                        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
                        qsizetype first = 0;
                        while (first < text.size() - 1 && text[first] == u'0')
                            ++first;
                        const QString digits = text.mid(first);
                        return fitting(
                            digits.size() >= size ? digits : QString(size - digits.size(), u'0') + digits, size);
                    }
                    return fitting(mdlPublic::FormatWithPadding(text, size, QStringLiteral("0")).toString(), size);
                },
                db::Database::FunctionResults::EveryCall);
            const QString value = select.of(field->name);
            // A number has a digit (or is a "&H" or "&O" one): other texts stay as they are.
            select.set(
                field->name, QStringLiteral("CASE WHEN %1 GLOB '*[0-9&]*' THEN %2(%1) ELSE %1 END").arg(value, name));
        }
        select.set(targetField("DebtsAmount")->name,
            QStringLiteral("CASE WHEN %1 = 5 THEN jet_money(-%2) ELSE 0.0 END").arg(t, a));
        select.set(targetField("SignedAmount")->name,
            QStringLiteral(
                "CASE WHEN %1 < 0 OR %1 = 5 THEN 0.0 WHEN %1 IN (2, 6, 8) THEN jet_money(-%2) ELSE jet_money(%2) END")
                .arg(t, a));
        select.set(targetField("MovementDate")->name,
            QStringLiteral("CASE WHEN %1 < 0 OR %1 = 5 THEN %2 ELSE %3 END")
                .arg(t, dateOf.arg(QStringLiteral("TransactionDate")), dateOf.arg(QStringLiteral("PayDate"))));
        {
            const QString amount = targetField("Amount")->name;
            select.set(amount,
                QStringLiteral("CASE WHEN %1 IN (2, 6, 8) THEN jet_money(-%2) ELSE %3 END")
                    .arg(t, a, select.of(amount)));
        }
        if (personal) {
            select.set(
                targetField("HowDonatPaid")->name, QStringLiteral("CASE WHEN %1 = 9 THEN jet_money(%2) END").arg(t, a));
            const QString m = QStringLiteral("coalesce(jet_long(S.MemberID), -1)");
            const int addressSize = targetField("MemberSubTitle")->size;
            functions.add(QStringLiteral("rpt_address"), 1, [addressSize](const QVariantList& args) {
                return fitting(mdlDB::GetMemberAddress(mdlDB::lngClearNull(args.value(0), 0)), addressSize);
            });
            select.set(targetField("MemberSubTitle")->name,
                QStringLiteral("CASE WHEN %1 > 0 THEN rpt_address(%1) END").arg(m));
            // The running balance of the member's debts and payments, in the order of the rows.
            select.set(targetField("RowBalance")->name,
                QStringLiteral(
                    "CASE WHEN %1 > 0 AND %2 IN (3, 4, 5, 9) THEN jet_money(sum(CASE WHEN %2 IN (3, 4) THEN %3 "
                    "WHEN %2 = 5 THEN -%3 ELSE 0.0 END) OVER (PARTITION BY S.MemberID ORDER BY "
                    "S.tmp_MovementDate, S.AccountancyID ROWS UNBOUNDED PRECEDING)) END")
                    .arg(m, t, a));
            const int proofSize = targetField("Proof")->size;
            functions.add(QStringLiteral("rpt_proof"), 1, [proofSize](const QVariantList& args) {
                return fitting(vb::CStr(mdlDB::GetMemberBalance(mdlDB::lngClearNull(args.value(0), 0), -1)), proofSize);
            });
            select.set(targetField("Proof")->name, QStringLiteral("rpt_proof(S.MemberID)"));
        }
        {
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
            const QString name = select.of(nameColumn);
            const QString member = select.of(memberColumn);
            const QString lookedUp
                = QStringLiteral("(%1 IS NOT NULL AND (%2 IS NULL OR %2 IN ('', '%3')))").arg(member, name, kEmptyMark);
            select.set(nameColumn,
                QStringLiteral("CASE WHEN %1 THEN coalesce(rpt_member_name(%2), %3) ELSE %3 END")
                    .arg(lookedUp, member, name));
            select.set(memberColumn,
                QStringLiteral("CASE WHEN %1 AND rpt_member_name(%2) IS NULL THEN NULL ELSE %2 END")
                    .arg(lookedUp, member));
        }
    }

    QStringList columns;
    for (const QString& c : select.columns)
        columns << quoted(c);
    const QString insert = QStringLiteral("INSERT INTO ") + gdbReports->schema() + u'.' + quoted(table)
        + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ")
        + select.expressions.join(QStringLiteral(", ")) + from + order;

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
            const int step = std::max(1, progress.maximum() / 40);
            if (progress.value() + step < progress.maximum() - 2)
                progress.setValue(progress.value() + step);
            progress.processEvents();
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
