// The candidates for an aliya (type 7) and the yearly list by portion (type 9): the honours
// subsystem's candidate computation writes the rows.
#include "reports/engine/candidatesfill.h"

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
    const CandidatesCall& call, ReportProgress& progress, const QDate& today)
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

CandidatesComputation& computation()
{
    static CandidatesComputation installed;
    return installed;
}

} // namespace

void reportengine::setCandidatesComputation(CandidatesComputation run) { computation() = std::move(run); }

std::optional<CandidatesCall> reportengine::candidatesCall(const clsReportParams& request)
{
    // A value the request refuses is named as the candidates name it, in the order they read it.
    const auto read = [](const auto& answer, const char* refusal) {
        try {
            return answer();
        } catch (const clsReportParams::ValueError&) {
            throw honours::CandidatesError(QString::fromLatin1(refusal));
        }
    };
    const std::optional<int> year
        = read([&] { return request.hebrewYear(); }, "The Hebrew year of the report is not a number");
    if (!year)
        return std::nullopt;
    CandidatesCall call;
    call.list = reportcatalog::reportTypeRow(request.CurrentReportType()).candidates;
    call.festival = request.m_bMoedInFilterForAliyaPret;
    call.year = *year;
    call.parashaId = read([&] { return request.portion(); }, "The reading of the report is not a number").value_or(-1);
    call.minyanim = read([&] { return request.minyanim(); }, "The minyan condition is not a list of whole numbers")
                        .value_or(std::vector<int>());
    return call;
}

namespace {

// The candidates computation's rows, numbered.
class CandidatesFill : public ReportFill
{
public:
    int progressMaximum(const FillRun& run, const clsReportParams& request, const QString& countSql) const override;
    bool fill(
        FillRun& run, clsReportParams& request, const QString& table, const mdlDB::SqlCondition& source) const override;
};

int CandidatesFill::progressMaximum(const FillRun& run, const clsReportParams& request, const QString& countSql) const
{
    if (reportcatalog::reportTypeRow(request.CurrentReportType()).candidates != reportcatalog::CandidatesList::Week)
        return ReportFill::progressMaximum(run, request, countSql);
    // One step per candidate at most: the members in turn of the four groups, or every man above the
    // bar-mitzva age when there are fewer.
    int candidates = 0;
    for (int group = 0; group < 4; ++group)
        candidates += run.conf.PretendersWithoutHiuv(group);
    const QString men = QStringLiteral("Select Count(MemberID) from Members where Gender=True And ")
        + mdlDB::ComposeHebrewAgeLimitClause(run.today().startOfDay(), QStringLiteral("BirthdayDate"), true);
    return std::min(candidates, int(mdlDB::GetLongFromSql(run.main, men))) + 10;
}

bool CandidatesFill::fill(FillRun& run, clsReportParams& request, const QString&, const mdlDB::SqlCondition&) const
{
    std::optional<CandidatesCall> call;
    try {
        call = candidatesCall(request);
    } catch (const honours::CandidatesError& e) {
        throw ReportError(e.description());
    }
    if (!call)
        return false;
    const CandidatesComputation compute = computation()
        ? computation()
        : CandidatesComputation([&run](const CandidatesCall& c, ReportProgress& progress, const QDate& day) {
              return runHonoursComputation(run.main, run.reports, run.conf, c, progress, day);
          });
    if (!compute(*call, run.progress, run.today()))
        return false; // cancelled
    // The rows get their numbers, the key that the report counts its candidates by.
    const std::optional<QVariant> last
        = run.reports.lookup(QStringLiteral("Select Max(RecordID) from AliaPretendersReport"));
    int number = last && !last->isNull() ? last->toInt() : 0;
    db::Recordset rows = run.reports.OpenRecordset(QStringLiteral("Select RecordID from AliaPretendersReport"));
    for (; !rows.Eof(); rows.MoveNext()) {
        if (!rows.value(QStringLiteral("RecordID")).isNull())
            continue;
        rows.Edit();
        rows.setValue(QStringLiteral("RecordID"), ++number);
        rows.Update();
    }
    return true;
}

} // namespace

const ReportFill& reportengine::candidatesFill() { return theFill<CandidatesFill>(); }
