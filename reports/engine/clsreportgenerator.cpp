#include "reports/engine/clsreportgenerator.h"

#include "config/clsappconf.h"
#include "config/reportcatalog.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/log.h"
#include "platform/db/readmemory.h"
#include "platform/report/reportdesign.h"
#include "reports/engine/engine_p.h"
#include "reports/engine/reporttranslate.h"

using namespace reportengine;
using mdlPublic::WriteLog;

namespace {

bool blank(const QString& text) { return text.trimmed().isEmpty(); }

} // namespace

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

reportengine::FillRun clsReportGenerator::fillRun() const
{
    return { .conf = m_conf,
        .main = *m_main,
        .reports = *m_reports,
        .progress = *m_progress,
        .today = [this] { return today(); },
        .rowByRow = m_copyRowByRow };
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
    const ReportFill& rows = reportFill(request.CurrentReportType());
    FillRun run = fillRun();

    // The rows the report reads, once the table holds them. A run that shows the report reads its
    // table itself: one row tells whether it is empty.
    auto openRows = [&]() {
        const QString select = closeRs ? QStringLiteral("Select TOP 1 * from ") : QStringLiteral("Select * from ");
        request.setDataRS(std::make_shared<db::Recordset>(m_reports->OpenSnapshot(select + table)));
    };

    if (conf.bBuildReportTable && !m_filledTables.contains(table)) {
        progress.setRange(0, rows.progressMaximum(run, request, countSql));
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
            rowsComposed = rows.fill(run, request, table, source);
            m_lastFillWay = run.way;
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
        // A run that shows the report reads its rows itself: one row tells whether it is empty, where
        // reading them all held the window for seconds at ten times the synagogue.
        request.setDataRS(opComposeReceiptsRS(request, closeRs));
    }
    WriteLog(QStringLiteral("clsReportGenerator::GenerateGenRepRecSet>Begins"));
}

std::shared_ptr<db::Recordset> clsReportGenerator::opComposeReceiptsRS(
    const clsReportParams& opRepParams, bool firstRowOnly)
{
    try {
        return reportFill(opRepParams.CurrentReportType()).directRows(m_conf, *m_main, opRepParams, firstRowOnly);
    } catch (const std::exception& e) {
        throw withContext(QStringLiteral("clsReportGenerator :: opComposeReceiptsRS: "), e);
    }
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
        countSql = blank(conf.sJoinClause) ? QStringLiteral("Select Count(*) from ") + conf.sSourceTable
                                           : QStringLiteral("Select Count(*)  from (") + conf.sSourceTable + u' '
                + conf.sJoinClause + QStringLiteral(") ");
        // The count is of the base rows alone, which a source without a base condition does not narrow.
        const QString countCondition = m_conf.reportBaseWhere(request.CurrentReportType());
        if (!blank(countCondition))
            countSql += QStringLiteral(" WHERE ") + countCondition;
        source = reportFill(request.CurrentReportType()).sourceQuery(m_conf, request);
    } catch (const std::exception& e) {
        throw withContext(QStringLiteral("clsReportGenerator :: GenerateRepSourceQueries: "), e);
    }
}
