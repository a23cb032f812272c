// The default filter with which a new report of each type starts, computed from today's date.

#include "config/clsappconf.h"

#include "calendar/vemora.h"
#include "core/dates/hebrewdates.h"
#include "core/db/ledgerrule.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "platform/db/jetdate.h"

#include <QStringList>

namespace {

// The display text of a portion or festival-reading identifier: 0-59 a portion, 100 plus a
// festival type the festival's reading; the default text for anything else.
QString portionDisplayText(qint32 id, const QString& defaultText)
{
    using mdlParashot::GetResString;
    // Portion texts lie in one run from 1000, so identifier 5 gives text 1005 and 59 gives 1059.
    if (id >= 0 && id <= 59)
        return GetResString(1000 + id);
    const qint32 moedType = id - 100;
    if (mdlParashot::IsMultiDayMoed(moedType)) {
        // The table index is the festival type plus one: identifier 105 is type 5 and reads entry
        // 6.
        const qint32 entry = id - 99;
        // An index outside the 29 entries counts as text 0, and the result is then an empty text,
        // not the default text.
        const qint32 textId = entry >= 0 && entry < 29 ? g_aHagStringIDs[entry] : 0;
        return textId > 0 ? GetResString(textId) : QString();
    }
    // The names dictionary may not exist yet, hence the null test. Type 13 takes the fixed text
    // 3004 in place of its entry, but still has to be a key of the dictionary.
    if (g_oMoedNames && g_oMoedNames->Exists(moedType))
        return GetResString(moedType == 13 ? 3004 : g_oMoedNames->Item(moedType).toInt());
    return defaultText;
}

// Words a coded value for display. The caller's translator decides alone when there is one;
// otherwise the field name and display mode play no part, and a value that is not a whole number
// gives the default text.
QString translated(const appconf::RepFieldTranslator& translator, const QString& field, const QVariant& value,
    const QString& defaultText, ReportDisplayMode displayMode)
{
    if (translator)
        return translator(field, value, defaultText, displayMode);
    bool ok = false;
    const qint32 id = value.toString().toInt(&ok);
    return ok ? portionDisplayText(id, defaultText) : defaultText;
}

QString label(int id, const QString& value) { return mdlParashot::GetResString(id) + QStringLiteral(": ") + value; }

} // namespace

// Takes the rule from the report type's catalog row and fills a new filter in the matching switch
// branch, so types with the same rule start with the same conditions. Each condition carries both
// its test and the text shown to the user; an empty text marks one with no wording of its own.
// Dates follow from the today argument, so a given date yields the same period whatever the clock
// says.
mdlDB::Filter clsAppConf::GetReportDefaultFilters(
    ReportType a_eRepType, bool bReset, QDate today, const appconf::RepFieldTranslator& translate)
{
    // Any invalid date, not just the omitted argument, is replaced by the clock's date.
    if (!today.isValid())
        today = QDate::currentDate();
    using mdlDB::FilterLink;
    using mdlDB::FilterMeaning;
    using mdlDB::FilterOp;
    using mdlDB::FilterValue;
    mdlDB::Filter filter;
    // Each condition is joined to the rest with And.
    auto add = [&](const QString& field, FilterOp op, const FilterValue& value, const QString& display,
                   FilterMeaning meaning = FilterMeaning::None) {
        filter.add(FilterLink::And, { field, op, value, display, meaning });
    };

    // The portion and the Hebrew year are those of the coming Saturday (a week later on a Saturday).
    const QDate saturday = mdlParashot::GetShabbatOfWeek(QDateTime(today, QTime(0, 0)), true, false).date();
    // Gives the year twice, as the number to compare and as the text to show. The calendar must
    // already be set to the wanted date.
    auto hebrewYear = [&](Vemora& calendar) {
        const int year = calendar.HebrewYear();
        return std::pair { FilterValue::number(year), mdlParashot::GetHebNumber(year, false) };
    };

    using reportcatalog::DefaultFilter;
    const DefaultFilter rule = reportcatalog::reportTypeRow(a_eRepType).defaultFilter;
    switch (rule) {
    case DefaultFilter::CurrentMembers: {
        // A member of a type stored as none is taken as a permanent member.
        filter.add(FilterLink::And,
            { QStringLiteral("MembershipTypeID"), FilterOp::In, FilterValue::numbers({ 0, 1 }),
                mdlParashot::GetResString(1710) + QStringLiteral(", ") + mdlParashot::GetResString(1711),
                FilterMeaning::None, mdlDB::kMemberTypeOfNull });
        break;
    }
    case DefaultFilter::MemberRows:
        add(QStringLiteral("MemberID"), FilterOp::IsNotNull, FilterValue(), mdlParashot::GetResString(1999));
        break;
    case DefaultFilter::CivilYear: {
        // The period is half-open: for a day in 2024 it runs from 1 January 2024 up to but not
        // including 1 January 2025, so times during 31 December still count, while the label shows
        // 31 December.
        const QDate from(today.year(), 1, 1);
        const QDate to(today.year() + 1, 1, 1);
        const QString fromText = db::shortDateText(from);
        const QString last = db::shortDateText(QDate(today.year(), 12, 31)); // the text names the last day
        // A movement entered or paid in the year.
        mdlDB::Filter byEntry;
        byEntry
            .add({ QStringLiteral("TransactionDate"), FilterOp::GreaterOrEqual, FilterValue::date(from),
                label(3020, fromText), FilterMeaning::PeriodStart })
            .add(FilterLink::And,
                { QStringLiteral("TransactionDate"), FilterOp::Less, FilterValue::date(to), label(3021, last),
                    FilterMeaning::PeriodEnd });
        mdlDB::Filter byPayment;
        // The same period is tested on the payment date with empty texts, as the entry date
        // conditions already carry the wording.
        byPayment
            .add({ QStringLiteral("PayDate"), FilterOp::GreaterOrEqual, FilterValue::date(from), QString(),
                FilterMeaning::PeriodStart })
            .add(FilterLink::And,
                { QStringLiteral("PayDate"), FilterOp::Less, FilterValue::date(to), QString(),
                    FilterMeaning::PeriodEnd });
        // The outer group keeps the Or between the two periods together; without it the conditions
        // joined by And would not apply to both sides.
        filter.group(FilterLink::And, mdlDB::Filter().group(byEntry).group(FilterLink::Or, byPayment));
        // Transfers are left out by the type codes that the ledger rule marks as such, so no code
        // list is repeated here.
        add(QStringLiteral("TransactionID"), FilterOp::NotIn,
            FilterValue::numbers(mdlDB::ledgerTypeCodes([](const mdlDB::LedgerMovement& m) { return m.transfer; })),
            mdlParashot::GetResString(3130), FilterMeaning::TransactionTypes);
        break;
    }
    case DefaultFilter::WeeksPortion: {
        // The weekly portion can differ between Israel and the diaspora, so the calendar is told
        // which applies.
        Vemora calendar(g_bInIsrael);
        // The date must be set before the portion and the year are read from the calendar.
        calendar.setCivilDate(saturday);
        const qint32 portion = mdlParashot::GetCurrentParashaID(calendar);
        const QString portionText = translated(translate, QStringLiteral("ParashaID"), QString::number(portion),
            mdlParashot::GetResString(2130), ReportDisplayMode::Normal);
        // This is the Hebrew year of that Saturday, which near the new year can already be the
        // next one.
        const auto [year, yearText] = hebrewYear(calendar);
        add(QStringLiteral("ParashaID"), FilterOp::Equal, FilterValue::number(portion), label(711, portionText),
            FilterMeaning::Portion);
        add(QStringLiteral("AliyaYear"), FilterOp::Equal, year, yearText, FilterMeaning::HebrewYear);
        break;
    }
    case DefaultFilter::HebrewYear:
    case DefaultFilter::HebrewYearPortions: {
        Vemora calendar(g_bInIsrael);
        calendar.setCivilDate(saturday);
        const auto [year, yearText] = hebrewYear(calendar);
        add(QStringLiteral("AliyaYear"), FilterOp::Equal, year, yearText, FilterMeaning::HebrewYear);
        // Both rules share the year condition; this one also drops rows without a portion.
        if (rule == DefaultFilter::HebrewYearPortions) {
            add(QStringLiteral("ParashaID"), FilterOp::IsNotNull, FilterValue(), QString());
        }
        break;
    }
    case DefaultFilter::WeeksEvents:
    case DefaultFilter::WeeksOccasions: { // from the coming Saturday (today on a Saturday)
        if (rule == DefaultFilter::WeeksOccasions) { // memorial days are no occasion for a card
            add(QStringLiteral("EventType"), FilterOp::NotEqual, FilterValue::number(2), QString());
        }
        QDateTime first;
        QDateTime last;
        mdlPublic::GetWeekBounds(first, last, QDateTime(today, QTime(0, 0)));
        const QDate from = first.date();
        // If the last day is 24 May, the test is before 25 May while the label still shows 24 May.
        const QDate to = last.date().addDays(1); // "<" keeps the whole last day
        add(QStringLiteral("EventDate"), FilterOp::GreaterOrEqual, FilterValue::date(from),
            label(2123, db::shortDateText(from)));
        add(QStringLiteral("EventDate"), FilterOp::Less, FilterValue::date(to),
            label(2124, db::shortDateText(last.date())));
        break;
    }
    // A receipt is still to be produced for a row that is not deleted and has no receipt reference
    // yet.
    case DefaultFilter::ReceiptsToProduce:
        add(QStringLiteral("IsDeleted"), FilterOp::Equal, FilterValue::flag(false), QString(),
            FilterMeaning::DeletedRows);
        add(QStringLiteral("AutoReceiptID"), FilterOp::IsNull, FilterValue(), QString());
        break;
    case DefaultFilter::IssuedReceipts:
        // Only the receipt reference is tested here; this filter sets no condition on IsDeleted.
        add(QStringLiteral("AutoReceiptID"), FilterOp::IsNotNull, FilterValue(), QString());
        break;
    // The filter stays empty, so it restricts nothing.
    case DefaultFilter::None:
        break;
    }
    // A reset of the candidates' filter sets the numbers in turn back too.
    if (bReset && reportcatalog::reportTypeRow(a_eRepType).candidates == reportcatalog::CandidatesList::Week)
        m_aPretendersWithoutHiuv = { 1, 1, 5, 5 };
    // The filter is handed over by value and none of the list windows' stored filters is touched.
    // Reset counts stay in memory until SavePretendersWithoutHiuv writes them.
    return filter;
}
