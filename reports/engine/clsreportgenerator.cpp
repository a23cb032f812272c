#include "reports/engine/clsreportgenerator.h"

#include "config/clsappconf.h"
#include "config/reportcatalog.h"
#include "core/db/ledgerrule.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/log.h"
#include "core/vbconv.h"
#include "platform/db/readmemory.h"
#include "platform/report/reportdesign.h"
#include "reports/engine/engine_p.h"
#include "reports/engine/reportlookups.h"
#include "reports/engine/reporttranslate.h"

#include <QHash>

#include <cmath>
#include <optional>

namespace reportengine {

int requiredColumn(const db::Recordset& set, const QString& name)
{
    const int index = set.fieldIndex(name);
    if (index < 0)
        throw ReportError(QStringLiteral("Item not found in this collection: ") + name);
    return index;
}

bool AppendedRows::writeAll(
    db::Database& database, const std::function<bool(bool batches)>& write, bool byRecordSet, const QString& composer)
{
    return db::AppendedRows::writeAll(database, write, byRecordSet, [&composer] {
        mdlPublic::WriteLog(QStringLiteral("clsReportGenerator::") + composer + QStringLiteral("> row by row"));
    });
}

} // namespace reportengine

using namespace reportengine;
using mdlPublic::WriteLog;

clsReportGenerator::clsReportGenerator(
    const clsAppConf& conf, std::shared_ptr<db::Database> mainDb, std::shared_ptr<db::Database> reportsDb)
    : m_conf(conf)
    , m_main(std::move(mainDb))
    , m_reports(std::move(reportsDb))
{
}

clsReportGenerator::~clsReportGenerator() = default;

QDate clsReportGenerator::today() const { return m_today ? m_today() : QDate::currentDate(); }

// ---- the pipeline ------------------------------------------------------------------------------

bool clsReportGenerator::bPrepareGenRep(clsReportParams& opRepParams, rpt::ReportDesign* opRepDesign, bool closeRs,
    const DesignSteps& steps, ReportProgress* shownProgress)
{
    // A run without a window of its own still steps a progress: the composers count on one.
    SilentProgress silent;
    ReportProgress* const progress = shownProgress ? shownProgress : &silent;
    m_progress = progress;
    m_foundNoRows = false;
    bool result = true;
    // What the translations of this run read in a way of their own is told once after the run.
    mdlReportFunctionality::TranslationNotices notices;
    const auto keepNotices = [&] {
        for (const QString& text : notices.texts())
            opRepParams.keepFailure(mdlGUI::UserText::composed(text));
    };
    try {
        progress->clearCancel();
        progress->setRange(0, 1);
        progress->setValue(0);
        progress->show();
        progress->processEvents();

        mdlDB::ClearTmpReportTables(*m_main);

        WriteLog(QStringLiteral("Generate Generic Report Rec Set"));
        GenerateGenRepRecSet(opRepParams, closeRs);
        if (progress->cancelled()) {
            result = false;
        } else {
            const reportTableConf conf = sourceEntry(opRepParams);
            const reportcatalog::ReportTypeRow& row = reportcatalog::reportTypeRow(opRepParams.CurrentReportType());
            if (opRepDesign) {
                WriteLog(QStringLiteral("Setting Paper Size"));
                opRepDesign->PaperSize = opRepParams.m_ePaperSize;
                WriteLog(QStringLiteral("Setting Paper Orientation"));
                opRepDesign->PaperOrientation = opRepParams.m_ePageOrientation;
            }
            // The design reads its rows on the run's own connection: the reports database, or the
            // main database for the types that build no working table.
            std::shared_ptr<db::Database> location = m_reports;
            WriteLog(QStringLiteral("Table Full Path ") + location->path());
            if (!conf.bBuildReportTable) {
                location = m_main;
                WriteLog(QStringLiteral("Is Direct Report, Table Full Path ") + g_sMainDbPath);
            }
            if (opRepDesign) {
                for (const auto& table : opRepDesign->tables()) {
                    WriteLog(QStringLiteral("Table Location=") + location->path());
                    table->setLocation(location);
                }
            }

            const std::shared_ptr<db::Recordset> rows = opRepParams.DataRS();
            const bool empty = !rows || (rows->Bof() && rows->Eof());
            if (empty && !row.emptyForm) {
                m_foundNoRows = true;
                result = false;
            } else {
                if (closeRs)
                    opRepParams.setDataRS(nullptr);
                if (progress->step()) {
                    result = false;
                } else {
                    if (opRepDesign) {
                        WriteLog(QStringLiteral("Init Field Composer"));
                        WriteLog(QStringLiteral("Compose by Field Composer"));
                        if (steps.compose)
                            steps.compose(opRepParams, *opRepDesign);
                        WriteLog(QStringLiteral("Fix report style"));
                        if (steps.fixStyle)
                            steps.fixStyle(opRepParams, *opRepDesign);
                    }
                    if (progress->step()) {
                        result = false;
                    } else if (!conf.bAlwaysRebuild && !(row.emptyForm && opRepParams.m_bIsEmptySheet)
                        && !conf.sReportTable.isEmpty()) {
                        m_filledTables.insert(conf.sReportTable);
                    }
                }
            }
        }
    } catch (const std::exception& e) {
        progress->close();
        m_progress = nullptr;
        keepNotices();
        throw withContext(QStringLiteral("clsReportGenerator :: bPrepareGenRep: "), e);
    }
    progress->close();
    m_progress = nullptr;
    keepNotices();
    return result;
}

int clsReportGenerator::progressMaximum(const clsReportParams& request, const QString& countSql) const
{
    const reportcatalog::ReportTypeRow& row = reportcatalog::reportTypeRow(request.CurrentReportType());
    if (row.candidates == reportcatalog::CandidatesList::Week) {
        // One step per candidate at most: the members in turn of the four groups, or every man
        // above the bar-mitzva age when there are fewer.
        int candidates = 0;
        for (int group = 0; group < 4; ++group)
            candidates += m_conf.PretendersWithoutHiuv(group);
        const QString men = QStringLiteral("Select Count(MemberID) from Members where Gender=True And ")
            + mdlDB::ComposeHebrewAgeLimitClause(today().startOfDay(), QStringLiteral("BirthdayDate"), true);
        return std::min(candidates, int(mdlDB::GetLongFromSql(*m_main, men))) + 10;
    }
    if (row.fill.progressSteps > 0)
        return row.fill.progressSteps;
    return (mdlDB::GetLongFromSql(*m_main, countSql) + 3) * row.fill.stepsPerRow;
}

void clsReportGenerator::GenerateGenRepRecSet(clsReportParams& request, bool closeRs)
{
    WriteLog(QStringLiteral("clsReportGenerator::GenerateGenRepRecSet>Begins"));
    const reportTableConf conf = sourceEntry(request);
    const QString table = conf.sReportTable;
    mdlDB::SqlCondition source;
    QString countSql;
    GenerateRepSourceQueries(request, source, countSql);
    ReportProgress& progress = *m_progress;

    // The rows the report reads, once the table holds them. A run that shows the report reads its
    // table itself: one row tells whether it is empty.
    auto openRows = [&]() {
        const QString select = closeRs ? QStringLiteral("Select TOP 1 * from ") : QStringLiteral("Select * from ");
        request.setDataRS(std::make_shared<db::Recordset>(m_reports->OpenSnapshot(select + table)));
    };

    if (conf.bBuildReportTable && !m_filledTables.contains(table)) {
        progress.setRange(0, progressMaximum(request, countSql));
        progress.setValue(1);
        progress.processEvents();
        if (progress.cancelled())
            return;
        bool rowsComposed = false;
        {
            // The fill reads its sources and writes the working table once, from start to end: the
            // pages of both files do not stay in memory (mapped or cached) beside the rows.
            const db::OneTimeRead sources(*m_main);
            const db::OneTimeRead written(*m_reports);
            // Spans the attached reports database; the fill writes only there as a rule, and then
            // commits that database alone.
            db::WriteTransaction fill(*m_main, db::Database::WriteLock::AtFirstWrite);
            m_reports->Execute(QStringLiteral("delete * from ") + table);
            const reportcatalog::ReportTypeRow& row = reportcatalog::reportTypeRow(request.CurrentReportType());
            if (row.hasComposer()) {
                m_lastFillWay = FillWay::Composer;
                rowsComposed = ComposeSpecialRS(request, source);
            } else {
                db::ReadTransaction burst(*m_main);
                // One statement copies the rows; the row copier does it for a value that needs it.
                // Keeping the log chooses no other way: each way logs what it did.
                const bool bySql = !m_copyRowByRow && row.fillsBySql();
                // The ledger's tables by the ledger loop, which leaves to the row copier a value it
                // does not take.
                m_lastFillWay = FillWay::Loop;
                const bool byLoop = bySql && FillLedgerByRows(request, table, source);
                if (!byLoop)
                    m_lastFillWay = FillWay::Statement;
                if (!bySql || !(byLoop || FillBySql(request, table, source))) {
                    m_lastFillWay = FillWay::RowCopier;
                    // The source rows are read as they are copied: a ledger of any size costs one row.
                    db::Recordset rows = m_main->OpenForwardOnly(source.sql, source.params);
                    db::Recordset target = openForAppend(*m_reports, table);
                    if (!(rows.Bof() && rows.Eof()))
                        TransformSourceRSToTargetRS(rows, target, request);
                }
                rowsComposed = true;
            }
            if (progress.cancelled())
                return; // the guard rolls the fill back
            fill.commit();
        }
        if (rowsComposed)
            openRows();
    } else if (conf.bBuildReportTable) {
        progress.setRange(0, 4);
        progress.setValue(1);
        progress.processEvents();
        openRows();
    } else {
        progress.setRange(0, 4);
        request.setDataRS(opComposeReceiptsRS(request));
    }
    WriteLog(QStringLiteral("clsReportGenerator::GenerateGenRepRecSet>Begins"));
}

bool clsReportGenerator::ComposeSpecialRS(clsReportParams& request, const mdlDB::SqlCondition& source)
{
    using reportcatalog::ReportRows;
    switch (reportcatalog::reportTypeRow(request.CurrentReportType()).rows) {
    case ReportRows::MemberSheet:
        return ComposeMemberDetailsSheetRS(request, source);
    case ReportRows::AccountingSummary:
        return opComposeAccSummaryRS(request, source);
    case ReportRows::Candidates:
        return ComposeAliaPretendersRS(request);
    case ReportRows::PersonalEvents:
        return ComposePersonalEventsRS(request, source);
    case ReportRows::Portions:
        return ComposeParashiotRS(request);
    case ReportRows::Festivals:
        return ComposeMoadimRS(request);
    case ReportRows::Receipts: // composed for the design from the main database, never into a working table
    case ReportRows::Copied:
    case ReportRows::None:
        return false;
    }
    return false;
}

// ---- source queries ----------------------------------------------------------------------------

void clsReportGenerator::GenerateRepSourceQueries(
    const clsReportParams& request, mdlDB::SqlCondition& source, QString& countSql)
{
    try {
        const reportTableConf conf = sourceEntry(request);
        if (conf.sReportTable.isEmpty())
            throw ReportError(
                QStringLiteral("Report type %1 has no source.").arg(reportTypeCode(request.CurrentReportType())));
        const auto blank = [](const QString& text) { return text.trimmed().isEmpty(); };
        const QString select = blank(conf.sSelectClause) ? QStringLiteral("Select * ") : conf.sSelectClause;
        QString sourceSql;
        if (!blank(conf.sJoinClause) && !blank(conf.sJoinSelectField)) {
            sourceSql = select + QStringLiteral(", ") + conf.sJoinSelectField + QStringLiteral(" from (")
                + conf.sSourceTable + u' ' + conf.sJoinClause + QStringLiteral(") ");
        } else {
            sourceSql = select + QStringLiteral(" from ") + conf.sSourceTable;
        }
        countSql = blank(conf.sJoinClause) ? QStringLiteral("Select Count(*) from ") + conf.sSourceTable
                                           : QStringLiteral("Select Count(*)  from (") + conf.sSourceTable + u' '
                + conf.sJoinClause + QStringLiteral(") ");
        mdlDB::SqlCondition condition { m_conf.reportBaseWhere(request.CurrentReportType()), {} };
        const QString countCondition = condition.sql;

        // A member's statement reads the payments and the debts, each by its own date.
        const bool personal = reportcatalog::reportTypeRow(request.CurrentReportType()).memberStatement;
        QString second;
        QString secondCondition;
        if (personal) {
            sourceSql = QStringLiteral("Select ") + kPersonalColumns + u',' + mdlDB::movementDateSql()
                + QStringLiteral(" as tmp_MovementDate From ") + conf.sSourceTable;
            condition = { personalPaidCondition(), {} };
            second = sourceSql;
            secondCondition = personalDebtCondition();
        }
        if (conf.bFilterInSourceSql) {
            const mdlDB::SqlCondition filter = mdlDB::sqlCondition(request.Filter());
            if (!filter.isBlank()) {
                // In brackets: the filter's own "Or" must not reach past the base condition (a
                // deleted movement would otherwise pass through the second half of the period).
                if (!condition.isBlank())
                    condition += QStringLiteral(" And ");
                condition += QStringLiteral(" (") + filter + QStringLiteral(")");
            }
        }
        source = { sourceSql, {} };
        if (!condition.isBlank()) {
            source += QStringLiteral(" WHERE ") + condition;
            if (personal)
                second += QStringLiteral(" WHERE ") + secondCondition;
        }
        // The count is of the base rows alone, which a source without a base condition does not narrow.
        if (!blank(countCondition))
            countSql += QStringLiteral(" WHERE ") + countCondition;
        if (personal) {
            source = QStringLiteral(" Select * from [") + source + QStringLiteral("\r\n UNION \r\n") + second
                + QStringLiteral(" ]. AS Dataset Order By MemberID, Dataset.tmp_MovementDate Asc");
        }
    } catch (const std::exception& e) {
        throw withContext(QStringLiteral("clsReportGenerator :: GenerateRepSourceQueries: "), e);
    }
}

// ---- the row copier ----------------------------------------------------------------------------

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
        const QVariant v = source.value(c.source);
        if (isTextType(c.type)) {
            const QString text = v.isValid() && !v.isNull() ? vb::CStr(v) : kEmptyMark;
            target.setValue(c.target, text.trimmed().isEmpty() ? kEmptyMark : text);
        } else if (isDateType(c.type)) {
            // A date read from a date column is one already; only other values are converted.
            target.setValue(c.target, v.typeId() == QMetaType::QDateTime ? v : mdlPublic::ToDateOrNull(v));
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
    const double a = mdlDB::dblClearNull(source.value(requiredColumn(source, "Amount")), 0);
    const mdlDB::LedgerMovement rule = mdlDB::ledgerMovement(transactionTypeOf(t), a);
    trace.set(QStringLiteral("\r\n Movement date"));
    target.setValue(requiredColumn(target, "MovementDate"),
        source.value(requiredColumn(source, rule.datedByPayment ? "PayDate" : "TransactionDate")));
    if (rule.debt != 0)
        target.setValue(debts, rule.debt);
    if (rule.datedByPayment) {
        trace.set(QStringLiteral("\r\n Signed Amount"));
        target.setValue(signedAmount, rule.signedAmount);
        if (rule.shownNegated)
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
            const QString m = mdlDB::strClearNull(sp.value(0), kEmptyMark);
            const QString e = mdlDB::strClearNull(sp.value(1), kEmptyMark);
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

} // namespace

void clsReportGenerator::TransformSourceRSToTargetRS(
    db::Recordset& source, db::Recordset& target, const clsReportParams& request)
{
    const ReportType type = request.CurrentReportType();
    const reportcatalog::ReportTypeRow& row = reportcatalog::reportTypeRow(type);
    const bool accounting = row.fill.ledger;
    const bool logging = !g_sLogFile.isEmpty();
    CopyTrace trace;
    LedgerRun ledger(*m_main, translator(), row.memberStatement);

    // Outside the try: the error message names the column being copied, which the plan holds.
    CopyPlan plan;
    try {
        source.MoveFirst();
        plan = matchColumns(source, target, type, trace);
        for (; !source.Eof(); source.MoveNext()) {
            trace.row.clear();
            trace.set(QStringLiteral("Start new iteration: "));
            if (m_progress->step())
                return;
            target.AddNew();
            if (accounting)
                trace.row = QStringLiteral("\r\nAccounting Record ID = ")
                    + mdlDB::strClearNull(source.value(requiredColumn(source, "AccountancyID")));
            writeMatchedColumns(translator(), source, target, plan, trace);
            if (accounting)
                writeLedgerColumns(source, target, ledger, trace);
            if (row.fill.memberColumns)
                writeMemberColumns(*m_main, source, target, row.fill, trace);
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
