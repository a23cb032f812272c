/*
 * Turns the choices for a personal-events report into filter conditions and tests the civil range
 * behind them. Each function that needs Hebrew dates creates its own Vemora object under
 * g_bInIsrael, so no calendar state passes between calls. buildPersonalEventsFilter takes the
 * period as it stands; dateRangeRefusal is the separate test for it.
 */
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
    // Moves the same object, so the current year has to be read before this step.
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
    // With from no later than to, one bound for each end covers the whole range. If 5785 and 5786
    // are allowed, a range from 5784 to 5785 gives 2129.
    return fromYear < allowed.current || toYear > allowed.next ? 2129 : 0;
}

std::optional<QDate> readingShabbat(int hebrewYear, int parashaId)
{
    Vemora calendar(g_bInIsrael);
    // On success the calendar stands on the date found, which civilDate() then reads.
    if (!calendar.GetParashaDate(hebrewYear, parashaId))
        return std::nullopt;
    return calendar.civilDate();
}

mdlDB::Filter buildPersonalEventsFilter(const PersonalEventsChoices& c)
{
    using mdlDB::FilterLink;
    using mdlDB::FilterOp;
    using mdlDB::FilterValue;
    mdlDB::Filter f;
    if (c.memberId >= 0)
        f.add(FilterLink::And,
            { QStringLiteral("MemberID"), FilterOp::Equal, FilterValue::number(c.memberId), c.memberText });
    // With no type ticked no condition is added, so every type passes.
    if (!c.eventTypes.isEmpty()) {
        std::vector<qint64> codes;
        QStringList texts;
        for (const auto& [code, text] : c.eventTypes) {
            codes.push_back(code);
            texts << text;
        }
        f.add(FilterLink::And,
            { QStringLiteral("EventType"), FilterOp::In, FilterValue::numbers(codes),
                texts.join(QStringLiteral(", ")) });
    }
    const bool byReading = c.byReading;
    const QString from = db::shortDateText(c.from);
    const QString last = db::shortDateText(c.to); // what the user chose, as the summary tells it
    f.add(FilterLink::And,
        { QStringLiteral("EventDate"), FilterOp::GreaterOrEqual, FilterValue::date(c.from),
            byReading ? c.readingFromText : T(2123) + QStringLiteral(": ") + from });
    // The day after the last day: "<" keeps the whole last day.
    f.add(FilterLink::And,
        { QStringLiteral("EventDate"), FilterOp::Less, FilterValue::date(c.to.addDays(1)),
            byReading ? c.readingToText : T(2124) + QStringLiteral(": ") + last });
    // Joined by And, so codes 2 and 3 drop out even when they were ticked above.
    if (c.greetings) // memorial days and special events are no occasion for a card
        f.add(FilterLink::And,
            { QStringLiteral("EventType"), FilterOp::NotIn, FilterValue::numbers({ 2, 3 }), QString() });
    return f;
}

} // namespace members
