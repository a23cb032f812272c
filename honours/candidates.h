#pragma once

// The candidates for an aliya: the members with a claim on a day of a week, a festival or a
// whole Hebrew year (wedding anniversary, bar-mitzva portion or Hebrew birthday, a relative's
// Hebrew birthday, a memorial day or private event), and for the week report the members next in
// turn in each tribe group. The rows fill the report working table AliaPretendersReport of the
// reports database, behind report types 7 (the candidates of a week or festival) and 9 (the
// yearly list by portion). No widgets: progress and cancel come in through a callback.

#include "config/reportcatalog.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <stdexcept>
#include <vector>

class clsAppConf;
namespace db {
class Database;
}

namespace honours {

// What a run is for.
struct CandidatesRequest
{
    // The candidates of a week or festival, with the members in turn, or (the yearly portions)
    // every claim of a whole year, filed by portion.
    reportcatalog::CandidatesList list = reportcatalog::CandidatesList::Week;
    int year = 0; // Hebrew year (anno mundi)
    int parashaId = -1; // 0-59 a weekly portion, 100 + festival index a festival; negative: the whole year
    bool festival = false; // parashaId is a festival, searched by its first day in the year
    std::vector<int> minyanim; // the minyanim whose members are candidates; empty: every minyan
};

// The settings a run reads.
struct CandidatesSettings
{
    bool inIsrael = true; // festivals and portions by the rules of Israel
    bool womenIncluded = false; // women take part in honours like men
    int birthdayOption = 0; // of the report type: 0 by bar-mitzva portion, 1 by Hebrew birthday, -1 neither
    QString relativesList; // relation codes joined by ", " whose Hebrew birthdays give the head a claim
    bool memorialTillSaturday = false; // a week's memorial days run to the following Saturday
    std::array<int, 4> inTurnCounts { 1, 1, 5, 5 }; // Cohen, Levi, Israel family head, other Israel
};

// The settings of a list from the configuration object and the installation settings
// (g_bInIsrael, g_bWomenIncluded).
CandidatesSettings candidatesSettings(const clsAppConf& conf, reportcatalog::CandidatesList list);

// The display text of a coded value for the "Trans" columns (ShevetID, VIP, KoreTora, KoreAftra,
// Hazan, FemilyHead, ParashaID), or the default text.
using FieldTextFunction
    = std::function<QString(const QString& fieldName, const QVariant& value, const QString& defaultText)>;

struct CandidatesContext
{
    QDate today; // the injected clock: the statistics of future events count from it
    // Called once before each day of the period and before each row written; returns false to
    // cancel the run. Empty: never cancelled.
    std::function<bool()> step;
    // Empty: the program's own texts for these fields.
    FieldTextFunction fieldText;
    // Writes each row by a record set instead of a batch of rows at a time: for tests that
    // compare the two ways.
    bool rowByRow = false;
};

struct CandidatesResult
{
    bool cancelled = false;
    int rows = 0; // rows written to AliaPretendersReport (0 after a cancel: they are rolled back)
    int days = 0; // days of the period walked (for the progress bar's maximum)
};

// A request or a stored setting that the computation refuses (a minyan text that is not a list
// of whole numbers, a year outside the calendar).
class CandidatesError : public std::runtime_error
{
public:
    explicit CandidatesError(const QString& description);
    QString description() const { return m_description; }

private:
    QString m_description;
};

// The number of progress steps a run takes at most: one per day, plus the members in turn.
int candidatesStepCount(const CandidatesRequest& request, const CandidatesSettings& settings);

// Runs the computation: reads Members, Yortzite and AliyotMgmt of the main database once and adds
// the candidate rows to AliaPretendersReport of the reports database (attached to the same
// connection); the members in turn are ranked in memory. Everything is written under one
// transaction guard (a savepoint inside the caller's transaction): a cancel rolls the run's rows
// back and returns cancelled; any failure rolls them back and throws (db::DbError,
// CandidatesError, CalendarError). The table is not emptied first: that is the caller's.
CandidatesResult GetApplicantsForAliya(db::Database& mainDb, db::Database& reportsDb, const CandidatesRequest& request,
    const CandidatesSettings& settings, const CandidatesContext& context);

} // namespace honours
