#include "personaleventsfilter.h"

#include "calendar/vemora.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/texts.h"
#include "platform/db/jetdate.h"

namespace members {

namespace {
using mdlParashot::T;
} // namespace

HebrewYears hebrewYearsOf(const QDate& today)
{
    Vemora calendar(g_bInIsrael);
    calendar.setCivilDate(today);
    HebrewYears years;
    years.current = calendar.HebrewYear();
    calendar.IncreaseYear(1);
    years.next = calendar.HebrewYear();
    return years;
}

int dateRangeRefusal(const QDate& from, const QDate& to, const QDate& today)
{
    if (from > to)
        return 1937;
    const HebrewYears allowed = hebrewYearsOf(today);
    Vemora calendar(g_bInIsrael);
    calendar.setCivilDate(from);
    const int fromYear = calendar.HebrewYear();
    calendar.setCivilDate(to);
    const int toYear = calendar.HebrewYear();
    return fromYear < allowed.current || toYear > allowed.next ? 2129 : 0;
}

std::optional<QDate> readingShabbat(int hebrewYear, int parashaId)
{
    Vemora calendar(g_bInIsrael);
    if (!calendar.GetParashaDate(hebrewYear, parashaId))
        return std::nullopt;
    return calendar.civilDate();
}

void buildPersonalEventsFilter(const PersonalEventsChoices& c, Dictionary& filter)
{
    using mdlDB::NewFilterItem;
    Dictionary d;
    if (c.memberId >= 0) {
        d.Add(QStringLiteral("___And") + QStringLiteral("Members"), NewFilterItem());
        d.Add(QStringLiteral("MemberID"),
            NewFilterItem(
                QStringLiteral("="), QString::number(c.memberId), c.memberText, mdlDB::FilterValueKind::Plain));
    }
    if (!c.eventTypes.isEmpty()) {
        QStringList codes, texts;
        for (const auto& [code, text] : c.eventTypes) {
            codes << QString::number(code);
            texts << text;
        }
        d.Add(QStringLiteral("___And") + QStringLiteral("EventType"), NewFilterItem());
        d.Add(QStringLiteral("EventType"),
            NewFilterItem(QStringLiteral(" IN "), QStringLiteral("(") + codes.join(QStringLiteral(", ")) + u')',
                texts.join(QStringLiteral(", ")), mdlDB::FilterValueKind::IdList));
    }
    const bool byReading = c.byReading;
    const QString from = db::shortDateText(c.from);
    const QString end = db::shortDateText(c.to.addDays(1)); // the day after the last day: "<" keeps the whole last day
    const QString last = db::shortDateText(c.to); // what the user chose, as the summary tells it
    d.Add(QStringLiteral("___And") + QStringLiteral("FromDate"), NewFilterItem());
    d.Add(QStringLiteral("EventDate"),
        NewFilterItem(QStringLiteral(">="), from, byReading ? c.readingFromText : T(2123) + QStringLiteral(": ") + from,
            mdlDB::FilterValueKind::Date));
    d.Add(QStringLiteral("___And") + QStringLiteral("ToDate"), NewFilterItem());
    d.Add(QStringLiteral("EventDate "),
        NewFilterItem(QStringLiteral("<"), end, byReading ? c.readingToText : T(2124) + QStringLiteral(": ") + last,
            mdlDB::FilterValueKind::Date));
    if (c.greetings) {
        d.Add(QStringLiteral("___And") + QStringLiteral("Yorzeits    "), NewFilterItem());
        d.Add(QStringLiteral("eventType    "),
            NewFilterItem(QStringLiteral(" NOT IN "),
                QStringLiteral("(") + QStringLiteral("2") + QStringLiteral(",") + QStringLiteral("3")
                    + QStringLiteral(")"),
                QString(), mdlDB::FilterValueKind::IdList));
    }
    filter = d;
}

} // namespace members
