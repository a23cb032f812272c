#include "personaleventsfilter.h"

#include "calendar/vemora.h"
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

mdlDB::Filter buildPersonalEventsFilter(const PersonalEventsChoices& c)
{
    using mdlDB::FilterLink;
    using mdlDB::FilterValueKind;
    mdlDB::Filter f;
    if (c.memberId >= 0)
        f.add(FilterLink::And,
            { QStringLiteral("MemberID"), QStringLiteral("="), QString::number(c.memberId), c.memberText,
                FilterValueKind::Plain });
    if (!c.eventTypes.isEmpty()) {
        QStringList codes, texts;
        for (const auto& [code, text] : c.eventTypes) {
            codes << QString::number(code);
            texts << text;
        }
        f.add(FilterLink::And,
            { QStringLiteral("EventType"), QStringLiteral(" IN "),
                QStringLiteral("(") + codes.join(QStringLiteral(", ")) + u')', texts.join(QStringLiteral(", ")),
                FilterValueKind::IdList });
    }
    const bool byReading = c.byReading;
    const QString from = db::shortDateText(c.from);
    const QString end = db::shortDateText(c.to.addDays(1)); // the day after the last day: "<" keeps the whole last day
    const QString last = db::shortDateText(c.to); // what the user chose, as the summary tells it
    f.add(FilterLink::And,
        { QStringLiteral("EventDate"), QStringLiteral(">="), from,
            byReading ? c.readingFromText : T(2123) + QStringLiteral(": ") + from, FilterValueKind::Date });
    f.add(FilterLink::And,
        { QStringLiteral("EventDate"), QStringLiteral("<"), end,
            byReading ? c.readingToText : T(2124) + QStringLiteral(": ") + last, FilterValueKind::Date });
    if (c.greetings) // memorial days and special events are no occasion for a card
        f.add(FilterLink::And,
            { QStringLiteral("EventType"), QStringLiteral(" NOT IN "), QStringLiteral("(2,3)"), QString(),
                FilterValueKind::IdList });
    return f;
}

} // namespace members
