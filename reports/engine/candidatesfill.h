#pragma once

// The fill of the candidates reports (the candidates for an aliya and the yearly list by portion):
// the honours subsystem's candidate computation writes their rows.

#include "config/reportcatalog.h"
#include "reports/engine/reportprogress.h"

#include <QDate>

#include <functional>
#include <optional>
#include <vector>

class clsReportParams;

namespace reportengine {

// The candidates computation of the honours subsystem, as the candidates reports call it.
struct CandidatesCall
{
    reportcatalog::CandidatesList list = reportcatalog::CandidatesList::Week; // or the yearly list by portion
    int year = 0; // Hebrew year
    int parashaId = -1; // portion or festival id; -1 the whole year
    bool festival = false;
    std::vector<int> minyanim; // empty: every minyan
};
// Adds the rows to the candidates working table inside the fill's transaction, stepping the
// progress; false when the user cancelled; throws on failure.
using CandidatesComputation = std::function<bool(const CandidatesCall&, ReportProgress&, const QDate& today)>;
// Puts run in the place of the honours subsystem's computation (none: the subsystem's again).
void setCandidatesComputation(CandidatesComputation run);
// The call a candidates request makes (types 7 and 9): the list of its type, its Hebrew year
// (none: there is nothing to compute), its reading (-1, the whole year, when it names none), a
// festival's as the request says, and its minyanim (empty: every minyan). A year, reading or
// minyan list that is no whole number is refused with honours::CandidatesError.
std::optional<CandidatesCall> candidatesCall(const clsReportParams& request);

} // namespace reportengine
