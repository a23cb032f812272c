// The festivals and the Torah portions of one Hebrew year, from the calendar alone.
#include "calendar/vemora.h"
#include "core/globals.h"
#include "core/parashot/parashot.h"
#include "core/parashot/parashotlists.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "reports/engine/engine_p.h"
#include "reports/engine/reporttranslate.h"

using namespace reportengine;
using mdlParashot::GetResString;

namespace {

// Writes one row per festival day, or one per Torah portion, of the Hebrew year the request names,
// reading the calendar and no source query. Both fills begin with beginYearFill, which gives the
// open table, the year and the next key; addRow then starts a row, and the fill sets the other
// columns and calls Update. FestivalNamer carries state from one day to the next, so its days must
// come in calendar order, each named before it is reported as written. A request without a year,
// or a cancelled progress, ends a fill with false.
QVariant displayText(const mdlReportFunctionality::FieldTranslator& translate, const char* field, const QVariant& value)
{
    return translate(QString::fromLatin1(field), value, QString());
}

// A year's working table opened for appending, its next key and the request's year.
struct YearFill
{
    db::Recordset target;
    int year = 0;
    // The key of the next row: starting at 5, addRow writes 5 and leaves 6 here.
    int recordID = 0;

    // Starts a row with its key and its year.
    void addRow()
    {
        // The row stays open after this method; the caller must set its own columns and call
        // Update to keep it.
        target.AddNew();
        target.setValue(QStringLiteral("RecordID"), recordID++);
        target.setValue(QStringLiteral("AliyaYear"), year);
        target.setValue(QStringLiteral("HebYear"), year);
    }
};

// None when the request names no year: nothing is written then.
std::optional<YearFill> beginYearFill(db::Database& reports, const QString& table, const clsReportParams& request)
{
    YearFill fill { mdlDB::OpenWorkingTableForAppend(reports, table) };
    const std::optional<int> year = request.hebrewYear();
    if (!year)
        return std::nullopt;
    fill.year = *year;
    // Numbering goes on from what the table already holds, so keys stay distinct when it is not
    // empty.
    fill.recordID = nextRecordID(reports, table);
    return fill;
}

// Names the festival days in calendar order; the multi-day and two-day festivals count their days.
class FestivalNamer
{
public:
    // Each call moves the state on, so it must be made exactly once per written day.
    QString name(int code)
    {
        if (mdlMain::IsTwoDayMoed(code) && !g_bInIsrael) {
            // Code 2 comes twice in a year. Its first two days take the pair under key 2, and the
            // second of them sets the flag; after days of other codes have passed, the next two
            // take the pair under key 31.
            const int key = code == 2 && m_pesachBegun ? 31 : code;
            const QStringList pair
                = g_oMoedDayPairNames ? g_oMoedDayPairNames->Item(key).toString().split(u',') : QStringList();
            // Without a pair of names the day falls through to the single-day naming below.
            if (pair.size() == 2) {
                if (m_firstOfPair) {
                    m_firstOfPair = false;
                    return GetResString(vb::CLng(pair[0]));
                }
                if (code == 2)
                    m_pesachBegun = true;
                return GetResString(vb::CLng(pair[1]));
            }
        }
        // A day named outside the pairs ends the pair before it, so the next two-day festival
        // starts again with its first name.
        m_firstOfPair = true;
        QString text;
        // These codes return before the counter is reset, so consecutive days get 1, 2, 3 and so
        // on.
        if (code == 19 || code == 3 || code == 24) {
            text = mdlParashot::GetMultiDayMoedName(code, m_dayCounter);
            ++m_dayCounter;
            return text;
        }
        if (code == 2 && m_pesachBegun)
            text = GetResString(vb::CLng(g_oMoedNames->Item(31)));
        else if (code == 13)
            text = mdlGUI::FillTemplate(GetResString(2313), GetResString(m_roshHashanahBegun ? 1401 : 1400), 1);
        else
            text = g_oMoedNames && g_oMoedNames->Exists(code) ? GetResString(vb::CLng(g_oMoedNames->Item(code)))
                                                              : QString();
        if (code == 2)
            m_pesachBegun = true;
        m_dayCounter = 1;
        return text;
    }
    void dayWritten(int code)
    {
        // Set only after the row is written, so that the first day of code 13 is named with text
        // 1400 and the next with 1401.
        if (code == 13)
            m_roshHashanahBegun = true;
    }

private:
    bool m_firstOfPair = true;
    int m_dayCounter = 1;
    bool m_pesachBegun = false;
    bool m_roshHashanahBegun = false;
};

// The festivals of a Hebrew year, day by day.
class FestivalsFill : public ReportFill
{
public:
    bool fill(
        FillRun& run, clsReportParams& request, const QString& table, const mdlDB::SqlCondition& source) const override;
};

// The Saturdays of a Hebrew year with their portions.
class PortionsFill : public ReportFill
{
public:
    bool fill(
        FillRun& run, clsReportParams& request, const QString& table, const mdlDB::SqlCondition& source) const override;
};

bool FestivalsFill::fill(FillRun& run, clsReportParams& request, const QString& table, const mdlDB::SqlCondition&) const
{
    std::optional<YearFill> fill = beginYearFill(run.reports, table, request);
    if (!fill)
        return false;
    Vemora calendar(g_bInIsrael);
    calendar.SetHebrewDate(1, 7, fill->year);
    FestivalNamer namer;
    // The year's number changes on the first of Tishri, the seventh month, so starting there and
    // stopping at the change covers the whole year, leap or not.
    while (calendar.HebrewYear() == fill->year) {
        const int code = calendar.Moed();
        // Days of codes 4 and 7 are left out unless the request asks for them; a day left out
        // never reaches the namer and does not alter its counts.
        if (code > 0 && ((code != 4 && code != 7) || request.m_bShowInsraelStateHolidays)) {
            const QDateTime date = calendar.civilDate().startOfDay();
            fill->addRow();
            db::Recordset& target = fill->target;
            target.setValue(QStringLiteral("MoedID"), code);
            target.setValue(QStringLiteral("TransMoedID"), namer.name(code));
            target.setValue(QStringLiteral("MoedDate"), date);
            target.setValue(QStringLiteral("TransMoedDate"), displayText(run.translator(), "MoedDate", date));
            target.setValue(QStringLiteral("TransEventWeekDay"), displayText(run.translator(), "EventWeekDay", date));
            target.setValue(QStringLiteral("Comment"), QString());
            target.Update();
            namer.dayWritten(code);
        }
        // Counted for each calendar day, not each row, so a cancel is noticed in stretches without
        // festivals too.
        if (run.progress.step())
            return false;
        calendar.IncreaseDay(1);
    }
    return true;
}

bool PortionsFill::fill(FillRun& run, clsReportParams& request, const QString& table, const mdlDB::SqlCondition&) const
{
    std::optional<YearFill> fill = beginYearFill(run.reports, table, request);
    if (!fill)
        return false;
    Vemora calendar(g_bInIsrael);
    calendar.SetHebrewDate(1, 7, fill->year);
    // The list depends on the year's type, which is read from the calendar, so the date must be
    // set first.
    const std::optional<mdlParashot::ParashaList> saturdays
        = mdlParashot::GetParashotArrayByYear(calendar.YearIndex(), -1);
    if (!saturdays)
        throw ReportError(QStringLiteral("No portions for the year type of %1").arg(fill->year));
    for (const mdlParashot::ParashaListItem& item : *saturdays) {
        const int id = vb::CInt(item[0]);
        // Moves the calendar to the portion's day; the civil date below is read from it and must
        // come after.
        calendar.GetParashaDate(fill->year, id);
        if (run.progress.step())
            return false;
        const QDateTime date = calendar.civilDate().startOfDay();
        fill->addRow();
        db::Recordset& target = fill->target;
        target.setValue(QStringLiteral("ParashaID"), id);
        target.setValue(QStringLiteral("TransParashaID"), displayText(run.translator(), "ParashaID", id));
        target.setValue(QStringLiteral("ParashaDate"), date);
        target.setValue(QStringLiteral("TransParashaDate"), displayText(run.translator(), "ParashaDate", date));
        target.setValue(QStringLiteral("Comment"), QString());
        target.Update();
    }
    return true;
}

} // namespace

const ReportFill& reportengine::festivalsFill() { return theFill<FestivalsFill>(); }

const ReportFill& reportengine::portionsFill() { return theFill<PortionsFill>(); }
