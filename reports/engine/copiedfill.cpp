// The fill of the report types whose rows are copied from their source query: by one statement
// (sqlfill.cpp), by the ledger loop for the ledger's tables (ledgerfill.cpp), or by the row copier
// here, one row at a time, for a value that the other two leave to it.
#include "config/clsappconf.h"
#include "config/reportcatalog.h"
#include "core/db/ledgerrule.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/log.h"
#include "core/vbconv.h"
#include "reports/engine/engine_p.h"
#include "reports/engine/reporttranslate.h"

#include <QHash>

using namespace reportengine;
using mdlPublic::WriteLog;

namespace {

// What the copier was doing, for the log and for an error message.
struct CopiedColumn
{
    int source;
    int target;
    db::FieldType type;
    QString name;
};

struct CopyTrace
{
    QString row;
    QString step = QStringLiteral("Initializing");
    const CopiedColumn* copying = nullptr; // the column being copied, named only when asked

    void set(const QString& text)
    {
        step = text;
        copying = nullptr;
    }
    QString text() const { return row + (copying ? QStringLiteral("\r\n copying field ") + copying->name : step); }
};

struct TranslatedColumn
{
    QString field;
    int source;
    int target;
    QString emptyText;
    ReportDisplayMode displayMode;
};

bool isTextType(db::FieldType type) { return type == db::FieldType::Text; }
bool isDateType(db::FieldType type) { return type == db::FieldType::Date; }

// The columns the row copier writes as they are matched once: the names do not change from row to
// row.
struct CopyPlan
{
    std::vector<CopiedColumn> copied; // the columns both sets share, but the source's working ones
    std::vector<TranslatedColumn> translated; // the coded columns the report shows as text too
};

// The match step: the shared columns by name and the report type's translated columns ("Trans"
// and the field's name); a translated column either set lacks is an error.
CopyPlan matchColumns(const db::Recordset& source, const db::Recordset& target, ReportType type, CopyTrace& trace)
{
    CopyPlan plan;
    for (int i = 0; i < source.fieldCount(); ++i) {
        const QString name = source.fieldInfo(i).name;
        if (name.contains(QLatin1String("tmp_"), Qt::CaseInsensitive))
            continue;
        const int t = target.fieldIndex(name);
        if (t >= 0)
            plan.copied.push_back({ i, t, target.fieldInfo(t).type, name });
    }
    for (const auto& [index, def] : reportcatalog::reportColumns(type)) {
        if (!def.bTranslated)
            continue;
        trace.set(QStringLiteral("\r\n translating field ") + def.sFieldName);
        const int s = source.fieldIndex(def.sFieldName);
        const int t = target.fieldIndex(QStringLiteral("Trans") + def.sFieldName);
        if (s < 0 || t < 0)
            throw ReportError(QStringLiteral("Item not found in this collection: ") + def.sFieldName);
        plan.translated.push_back({ def.sFieldName, s, t, def.sEmptyText, def.lDisplayMode });
    }
    return plan;
}

// The write step of the matched columns of one row: texts blank or Null as the empty mark, dates
// as dates, coded values translated.
void writeMatchedColumns(const mdlReportFunctionality::FieldTranslator& translate, const db::Recordset& source,
    db::Recordset& target, const CopyPlan& plan, CopyTrace& trace)
{
    for (const CopiedColumn& c : plan.copied) {
        trace.copying = &c;
        // A date column's number that names no day (millions of years away, an infinity) is read as
        // the number stored, so that it is copied as stored and shown empty, not as serial 0.
        const QVariant v = isDateType(c.type) ? source.storedValue(c.source) : source.value(c.source);
        if (isTextType(c.type)) {
            const QString text = v.isValid() && !v.isNull() ? vb::CStr(v) : kEmptyMark;
            target.setValue(c.target, text.trimmed().isEmpty() ? kEmptyMark : text);
        } else if (isDateType(c.type)) {
            // A date read from a date column is one already, and a number there names no day; only
            // other values are converted.
            const bool asRead = v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::Double;
            target.setValue(c.target, asRead ? v : mdlPublic::ToDateOrNull(v));
        } else {
            target.setValue(c.target, v);
        }
    }
    for (const TranslatedColumn& c : plan.translated) {
        trace.set(QStringLiteral("\r\n translating field ") + c.field);
        target.setValue(c.target, translate(c.field, source.value(c.source), c.emptyText, c.displayMode));
    }
}

// What the ledger rows of one fill remember from row to row: the member whose running balance is
// being summed, and the addresses, names and balances already read from the main database.
struct LedgerRun
{
    LedgerRun(db::Database& mainDb, const mdlReportFunctionality::FieldTranslator& translator, bool personalStatement)
        : database(mainDb)
        , translate(translator)
        , personal(personalStatement)
    {
    }

    db::Database& database;
    mdlReportFunctionality::FieldTranslator translate;
    bool personal;
    int prevMember = -1000000;
    double runningBalance = 0;
    QHash<int, QString> addresses;
    QHash<int, QString> memberNames;
    QHash<int, double> balances;

    QString memberName(const QVariant& id)
    {
        const int key = mdlDB::codeClearNull(id, -1);
        auto found = memberNames.constFind(key);
        if (found == memberNames.constEnd()) {
            found = memberNames.insert(key, translate(QStringLiteral("MemberID"), id, QString()).toString());
        }
        return *found;
    }
};

// The rule step of a ledger row: the member's heading and running balance, the padded numbers, the
// movement date, the debt and the signed amount by the ledger's rule, and the member's name.
void writeLedgerColumns(const db::Recordset& source, db::Recordset& target, LedgerRun& run, CopyTrace& trace)
{
    bool withMember = false;
    if (run.personal) {
        const int m = mdlDB::codeClearNull(source.value(requiredColumn(source, "MemberID")), -1);
        if (m <= 0) {
            run.prevMember = -1000000;
            run.runningBalance = 0;
        } else {
            withMember = true;
            auto address = run.addresses.constFind(m);
            if (address == run.addresses.constEnd())
                address = run.addresses.insert(m, mdlDB::GetMemberAddress(run.database, m));
            target.setValue(requiredColumn(target, "MemberSubTitle"), *address);
            if (m != run.prevMember) {
                run.runningBalance = 0;
                run.prevMember = m;
            }
        }
    }
    trace.set(QStringLiteral("\r\n calculating accounting calculations.\r\n manual receipt ID"));
    for (const char* padded : { "ManualReceiptID", "CheckNumber" }) {
        const int column = requiredColumn(target, padded);
        target.setValue(column,
            mdlPublic::FormatWithPadding(target.value(column), target.fieldInfo(column).size, QStringLiteral("0")));
        trace.set(QStringLiteral("\r\n Check Number"));
    }
    const int debts = requiredColumn(target, "DebtsAmount");
    const int signedAmount = requiredColumn(target, "SignedAmount");
    target.setValue(debts, 0.0);
    target.setValue(signedAmount, 0.0);
    const int t = mdlDB::codeClearNull(source.value(requiredColumn(source, "TransactionID")), -1);
    const QVariant amount = source.value(requiredColumn(source, "Amount"));
    const double a = mdlDB::amountClearNull(amount, 0);
    const mdlDB::LedgerMovement rule = mdlDB::ledgerMovement(transactionTypeOf(t), a);
    trace.set(QStringLiteral("\r\n Movement date"));
    target.setValue(requiredColumn(target, "MovementDate"),
        source.storedValue(requiredColumn(source, rule.datedByPayment ? "PayDate" : "TransactionDate")));
    if (rule.debt != 0)
        target.setValue(debts, rule.debt);
    if (rule.datedByPayment) {
        trace.set(QStringLiteral("\r\n Signed Amount"));
        target.setValue(signedAmount, rule.signedAmount);
        // An amount that holds no number is shown as stored (a text), or empty (bytes).
        if (rule.shownNegated && !mdlDB::holdsNoNumber(amount))
            target.setValue(requiredColumn(target, "Amount"), -a);
        if (run.personal && rule.offering)
            target.setValue(requiredColumn(target, "HowDonatPaid"), a);
    }
    if (run.personal && withMember) {
        run.runningBalance += rule.memberBalanceDelta;
        if (rule.showsMemberBalance)
            target.setValue(requiredColumn(target, "RowBalance"), run.runningBalance);
    }
    const int nameColumn = requiredColumn(target, "MemberName");
    const int memberColumn = requiredColumn(target, "MemberID");
    QString s = mdlDB::strClearNull(target.value(nameColumn));
    const QVariant workingMember = target.value(memberColumn);
    if (workingMember.isValid() && !workingMember.isNull()) {
        if (s.isEmpty() || s == kEmptyMark)
            s = run.memberName(workingMember);
        if (s.trimmed().isEmpty())
            target.setValue(memberColumn, QVariant());
        else
            target.setValue(nameColumn, s);
    }
}

// The member's overall balance beside each of the personal accountancy's rows.
void writeMemberBalance(const db::Recordset& source, db::Recordset& target, LedgerRun& run)
{
    const int m = mdlDB::codeClearNull(source.value(requiredColumn(source, "MemberID")), 0);
    auto balance = run.balances.constFind(m);
    if (balance == run.balances.constEnd())
        balance = run.balances.insert(m, mdlDB::GetMemberBalance(run.database, m, -1));
    target.setValue(requiredColumn(target, "MemberBalance"), *balance);
}

// The computed columns of the members reports: the balance, the spouse's mobile and e-mail for a
// married member, and the first name where the nickname is empty.
void writeMemberColumns(db::Database& database, const db::Recordset& source, db::Recordset& target,
    const reportcatalog::ReportFillRules& rules, CopyTrace& trace)
{
    trace.set(QStringLiteral("\r\n calculating members reports calculations."));
    target.setValue(requiredColumn(target, "Balance"),
        mdlDB::GetMemberBalance(
            database, mdlDB::codeClearNull(source.value(requiredColumn(source, "MemberID")), 0), -1));
    const int mobile = requiredColumn(target, "SpouseMobile");
    const int email = requiredColumn(target, "SpouseEmail");
    target.setValue(mobile, kEmptyMark);
    target.setValue(email, kEmptyMark);
    if (rules.spouseContacts && mdlDB::codeClearNull(source.value(requiredColumn(source, "marrid")), 0) == 1) {
        const int spouse = mdlDB::codeClearNull(source.value(requiredColumn(source, "SpouseID")), -1);
        db::Recordset sp = database.OpenSnapshot(
            QStringLiteral("Select MobilePhone, Email from Members where MemberID=?"), { spouse });
        if (!sp.Eof()) {
            // A Null is an empty text here, which leaves the mark in place.
            const QString m = sp.text(0);
            const QString e = sp.text(1);
            if (!m.trimmed().isEmpty())
                target.setValue(mobile, m);
            if (!e.trimmed().isEmpty())
                target.setValue(email, e);
        }
    }
    if (rules.nicknameForBlank) {
        const int nick = requiredColumn(source, "NickName");
        if (mdlDB::strClearNull(source.value(nick)).trimmed().isEmpty())
            target.setValue(requiredColumn(target, "NickName"), source.value(requiredColumn(source, "FirstName")));
    }
}

// The row copier: each source row's shared columns converted to the working table's kinds, its coded
// columns translated and the type's rule columns computed, one row at a time.
void copyRows(FillRun& run, db::Recordset& source, db::Recordset& target, const clsReportParams& request)
{
    const ReportType type = request.CurrentReportType();
    const reportcatalog::ReportTypeRow& row = reportcatalog::reportTypeRow(type);
    const bool accounting = row.fill.ledger;
    const bool logging = !g_sLogFile.isEmpty();
    CopyTrace trace;
    LedgerRun ledger(run.main, run.translator(), row.memberStatement);

    // Outside the try: the error message names the column being copied, which the plan holds.
    CopyPlan plan;
    try {
        source.MoveFirst();
        plan = matchColumns(source, target, type, trace);
        for (; !source.Eof(); source.MoveNext()) {
            trace.row.clear();
            trace.set(QStringLiteral("Start new iteration: "));
            if (run.progress.step())
                return;
            target.AddNew();
            if (accounting)
                trace.row = QStringLiteral("\r\nAccounting Record ID = ")
                    + mdlDB::strClearNull(source.value(requiredColumn(source, "AccountancyID")));
            writeMatchedColumns(run.translator(), source, target, plan, trace);
            if (accounting)
                writeLedgerColumns(source, target, ledger, trace);
            if (row.fill.memberColumns)
                writeMemberColumns(run.main, source, target, row.fill, trace);
            if (logging)
                WriteLog(trace.text());
            if (ledger.personal)
                writeMemberBalance(source, target, ledger);
            target.Update();
            trace.step.clear();
        }
    } catch (const std::exception& e) {
        if (target.editMode() != db::Recordset::EditMode::None)
            target.CancelUpdate();
        // The row and the step go with the failure to the log; the user reads its description.
        // The whole fill is rolled back by the pipeline: a half-copied table is never shown.
        throw VbError(-1, errorDescription(e),
            QStringLiteral("clsReportGenerator :: TransformSourceRSToTargetRS: ") + trace.text()
                + QStringLiteral(", Error Message: "));
    }
}

class CopiedFill : public ReportFill
{
public:
    bool fill(
        FillRun& run, clsReportParams& request, const QString& table, const mdlDB::SqlCondition& source) const override
    {
        const reportcatalog::ReportTypeRow& row = reportcatalog::reportTypeRow(request.CurrentReportType());
        db::ReadTransaction burst(run.main);
        // One statement copies the rows; the row copier does it for a value that needs it.
        // Keeping the log chooses no other way: each way logs what it did.
        const bool bySql = !run.rowByRow && row.fillsBySql();
        // The ledger's tables by the ledger loop, which leaves to the row copier a value it
        // does not take.
        run.way = FillWay::Loop;
        const bool byLoop = bySql && fillLedgerByRows(run, request, table, source);
        if (!byLoop)
            run.way = FillWay::Statement;
        if (!bySql || !(byLoop || fillBySql(run, request, table, source))) {
            run.way = FillWay::RowCopier;
            // The source rows are read as they are copied: a ledger of any size costs one row.
            db::Recordset rows = run.main.OpenForwardOnly(source.sql, source.params);
            db::Recordset target = mdlDB::OpenWorkingTableForAppend(run.reports, table);
            if (!(rows.Bof() && rows.Eof()))
                copyRows(run, rows, target, request);
        }
        return true;
    }
};

// A member's statement: its rows copied as the ledger's are, from a source of its own that reads the
// payments and the debts, each by its own date, in the order of the members and the movement dates.
class StatementFill : public CopiedFill
{
public:
    mdlDB::SqlCondition sourceQuery(const clsAppConf& conf, const clsReportParams& request) const override
    {
        const reportTableConf entry = conf.reportSource(request.CurrentReportType());
        const QString select = QStringLiteral("Select ") + kPersonalColumns + u',' + mdlDB::movementDateSql()
            + QStringLiteral(" as tmp_MovementDate From ") + entry.sSourceTable;
        mdlDB::SqlCondition paid { personalPaidCondition(), {} };
        addSourceFilter(paid, entry, request);
        const mdlDB::SqlCondition payments = mdlDB::SqlCondition { select, {} } + QStringLiteral(" WHERE ") + paid;
        const QString debts = select + QStringLiteral(" WHERE ") + personalDebtCondition();
        return QStringLiteral(" Select * from [") + payments + QStringLiteral("\r\n UNION \r\n") + debts
            + QStringLiteral(" ]. AS Dataset Order By MemberID, Dataset.tmp_MovementDate Asc");
    }
};

} // namespace

const ReportFill& reportengine::statementFill() { return theFill<StatementFill>(); }

const ReportFill& reportengine::copiedFill() { return theFill<CopiedFill>(); }
