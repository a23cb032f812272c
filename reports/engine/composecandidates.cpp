// The candidates for an aliya (type 7) and the yearly list by portion (type 9): the honours
// subsystem's candidate computation writes the rows.
#include "config/clsappconf.h"
#include "core/helpers.h"
#include "honours/candidates.h"
#include "reports/engine/engine_p.h"
#include "reports/engine/reporttranslate.h"

using namespace reportengine;

namespace {

// The honours subsystem's computation on the main database, writing the rows into the reports
// database, inside the fill's transaction; its progress range is its own count of days and rows.
bool runHonoursComputation(db::Database& mainDb, db::Database& reportsDb, const clsAppConf& conf,
    const clsReportGenerator::CandidatesCall& call, ReportProgress& progress, const QDate& today)
{
    honours::CandidatesRequest request;
    request.list = call.list;
    request.year = call.year;
    request.parashaId = call.parashaId;
    request.festival = call.festival;
    request.minyanim = call.minyanim;
    const honours::CandidatesSettings settings = honours::candidatesSettings(conf, call.list);
    progress.setRange(0, honours::candidatesStepCount(request, settings) + 2);
    honours::CandidatesContext context;
    context.today = today;
    context.step = [&progress] { return !progress.step(); };
    const mdlReportFunctionality::FieldTranslator translate(mainDb, conf);
    context.fieldText = [translate](const QString& field, const QVariant& value, const QString& defaultText) {
        return translate(field, value, defaultText).toString();
    };
    try {
        return !honours::GetApplicantsForAliya(mainDb, reportsDb, request, settings, context).cancelled;
    } catch (const honours::CandidatesError& e) {
        throw ReportError(e.description());
    }
}

clsReportGenerator::CandidatesComputation& computation()
{
    static clsReportGenerator::CandidatesComputation installed;
    return installed;
}

} // namespace

void clsReportGenerator::setCandidatesComputation(CandidatesComputation run) { computation() = std::move(run); }

bool clsReportGenerator::ComposeAliaPretendersRS(clsReportParams& request)
{
    // Read from a copy: the request keeps its filter, so that a second run in the same wizard window
    // still has its minyanim; the selection formula reads the filter without them.
    mdlDB::Filter filter = request.Filter();
    std::optional<honours::CandidatesRequest> taken;
    try {
        taken = honours::takeCandidatesRequest(filter, request.m_bMoedInFilterForAliyaPret,
            reportcatalog::reportTypeRow(request.CurrentReportType()).candidates);
    } catch (const honours::CandidatesError& e) {
        throw ReportError(e.description());
    }
    if (!taken)
        return false;
    CandidatesCall call;
    call.list = taken->list;
    call.festival = taken->festival;
    call.year = taken->year;
    call.parashaId = taken->parashaId;
    call.minyanim = taken->minyanim;
    const CandidatesComputation run = computation()
        ? computation()
        : CandidatesComputation([this](const CandidatesCall& c, ReportProgress& progress, const QDate& day) {
              return runHonoursComputation(*m_main, *m_reports, m_conf, c, progress, day);
          });
    if (!run(call, *m_progress, today()))
        return false; // cancelled
    // The rows get their numbers, the key that the report counts its candidates by.
    const std::optional<QVariant> last
        = m_reports->lookup(QStringLiteral("Select Max(RecordID) from AliaPretendersReport"));
    int number = last && !last->isNull() ? last->toInt() : 0;
    db::Recordset rows = m_reports->OpenRecordset(QStringLiteral("Select RecordID from AliaPretendersReport"));
    for (; !rows.Eof(); rows.MoveNext()) {
        if (!rows.value(QStringLiteral("RecordID")).isNull())
            continue;
        rows.Edit();
        rows.setValue(QStringLiteral("RecordID"), ++number);
        rows.Update();
    }
    return true;
}
