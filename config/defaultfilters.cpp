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
    if (id >= 0 && id <= 59)
        return GetResString(1000 + id);
    const qint32 moedType = id - 100;
    if (mdlParashot::IsMultiDayMoed(moedType)) {
        const qint32 entry = id - 99;
        const qint32 textId = entry >= 0 && entry < 29 ? g_aHagStringIDs[entry] : 0;
        return textId > 0 ? GetResString(textId) : QString();
    }
    if (g_oMoedNames && g_oMoedNames->Exists(moedType))
        return GetResString(moedType == 13 ? 3004 : g_oMoedNames->Item(moedType).toInt());
    return defaultText;
}

QString translated(const appconf::RepFieldTranslator& translator, const QString& field, const QVariant& value,
    const QString& defaultText, int displayMode)
{
    if (translator)
        return translator(field, value, defaultText, displayMode);
    bool ok = false;
    const qint32 id = value.toString().toInt(&ok);
    return ok ? portionDisplayText(id, defaultText) : defaultText;
}

QString label(int id, const QString& value) { return mdlParashot::GetResString(id) + QStringLiteral(": ") + value; }

} // namespace

mdlDB::Filter clsAppConf::GetReportDefaultFilters(
    ReportType a_eRepType, bool bReset, QDate today, const appconf::RepFieldTranslator& translate)
{
    if (!today.isValid())
        today = QDate::currentDate();
    // Each term under the key that its stored form has always had.
    using mdlDB::FilterLink;
    mdlDB::Filter filter;
    auto link = [&](FilterLink kind, const char* key) { filter.add(kind, QString::fromLatin1(key)); };
    auto add = [&](const char* key, const QString& op, const QString& value, const QString& display,
                   mdlDB::FilterValueKind kind) {
        const QString name = QString::fromLatin1(key);
        filter.add({ name.trimmed(), op, value, display, kind }, name);
    };

    // The portion and the Hebrew year are those of the coming Saturday (a week later on a Saturday).
    const QDate saturday = mdlParashot::GetShabbatOfWeek(QDateTime(today, QTime(0, 0)), true, false).date();
    auto hebrewYear = [&](Vemora& calendar) {
        const int year = calendar.HebrewYear();
        return std::pair { QString::number(year), mdlParashot::GetHebNumber(year, false) };
    };

    using reportcatalog::DefaultFilter;
    const DefaultFilter rule = reportcatalog::reportTypeRow(a_eRepType).defaultFilter;
    switch (rule) {
    case DefaultFilter::CurrentMembers: {
        link(FilterLink::And, "___And_");
        add("MembershipTypeID", QStringLiteral(" IN "), QStringLiteral("(0,1)"),
            mdlParashot::GetResString(1710) + QStringLiteral(", ") + mdlParashot::GetResString(1711),
            mdlDB::FilterValueKind::IdList);
        break;
    }
    case DefaultFilter::MemberRows:
        link(FilterLink::And, "___And_1");
        add(" MemberID", QStringLiteral("<>"), QStringLiteral("Null"), mdlParashot::GetResString(1999),
            mdlDB::FilterValueKind::NullTest);
        break;
    case DefaultFilter::CivilYear: {
        const QString from = db::shortDateText(QDate(today.year(), 1, 1));
        const QString to = db::shortDateText(QDate(today.year() + 1, 1, 1));
        const QString last = db::shortDateText(QDate(today.year(), 12, 31)); // the text names the last day
        link(FilterLink::And, "___And3");
        link(FilterLink::Open, "___BeginFilterBracket");
        link(FilterLink::Open, "___BeginFilterBracket1");
        add("TransactionDate", QStringLiteral(">="), from, label(3020, from), mdlDB::FilterValueKind::Date);
        link(FilterLink::And, "___And33");
        add("TransactionDate ", QStringLiteral("<"), to, label(3021, last), mdlDB::FilterValueKind::Date);
        link(FilterLink::Close, "___EndFilterBracket1");
        link(FilterLink::Or, "___Or");
        link(FilterLink::Open, "___BeginFilterBracket2");
        add("PayDate", QStringLiteral(">="), from, QString(), mdlDB::FilterValueKind::Date);
        link(FilterLink::And, "___And333");
        add("PayDate ", QStringLiteral("<"), to, QString(), mdlDB::FilterValueKind::Date);
        link(FilterLink::Close, "___EndFilterBracket2");
        link(FilterLink::Close, "___EndFilterBracket");
        link(FilterLink::And, "___AndTransactionID    ");
        add("TransactionID    ", QStringLiteral(" NOT IN "),
            u'(' + mdlDB::ledgerTypeList([](const mdlDB::LedgerMovement& m) { return m.transfer; }) + u')',
            mdlParashot::GetResString(3130), mdlDB::FilterValueKind::IdList);
        break;
    }
    case DefaultFilter::WeeksPortion: {
        Vemora calendar(g_bInIsrael);
        calendar.setCivilDate(saturday);
        const qint32 portion = mdlParashot::GetCurrentParashaID(calendar);
        const QString portionText = translated(
            translate, QStringLiteral("ParashaID"), QString::number(portion), mdlParashot::GetResString(2130), 0);
        const auto [year, yearText] = hebrewYear(calendar);
        link(FilterLink::And, "___And_1");
        add("ParashaID", QStringLiteral("="), QString::number(portion), label(711, portionText),
            mdlDB::FilterValueKind::Plain);
        link(FilterLink::And, "___And_2");
        add("AliyaYear", QStringLiteral("="), year, yearText, mdlDB::FilterValueKind::Plain);
        break;
    }
    case DefaultFilter::HebrewYear:
    case DefaultFilter::HebrewYearPortions: {
        Vemora calendar(g_bInIsrael);
        calendar.setCivilDate(saturday);
        const auto [year, yearText] = hebrewYear(calendar);
        link(FilterLink::And, "___And_1");
        add("AliyaYear", QStringLiteral("="), year, yearText, mdlDB::FilterValueKind::Plain);
        if (rule == DefaultFilter::HebrewYearPortions) {
            link(FilterLink::And, "___And_2");
            add(" ParashaID", QStringLiteral("<>"), QStringLiteral("Null"), QString(),
                mdlDB::FilterValueKind::NullTest);
        }
        break;
    }
    case DefaultFilter::WeeksEvents:
    case DefaultFilter::WeeksOccasions: { // from the coming Saturday (today on a Saturday)
        if (rule == DefaultFilter::WeeksOccasions) { // memorial days are no occasion for a card
            link(FilterLink::And, "___And_");
            add("EventType", QStringLiteral("<>"), QStringLiteral("2"), QString(), mdlDB::FilterValueKind::Plain);
        }
        QDateTime first;
        QDateTime last;
        mdlPublic::GetWeekBounds(first, last, QDateTime(today, QTime(0, 0)));
        const QString from = db::shortDateText(first.date());
        const QString to = db::shortDateText(last.date().addDays(1)); // "<" keeps the whole last day
        link(FilterLink::And, "___And_1");
        add("EventDate", QStringLiteral(">="), from, label(2123, from), mdlDB::FilterValueKind::Date);
        link(FilterLink::And, "___And_2");
        add("EventDate ", QStringLiteral("<"), to, label(2124, db::shortDateText(last.date())),
            mdlDB::FilterValueKind::Date);
        break;
    }
    case DefaultFilter::ReceiptsToProduce:
        link(FilterLink::And, "___And_1");
        add("IsDeleted", QStringLiteral("="), QStringLiteral("0"), QString(), mdlDB::FilterValueKind::Flag);
        link(FilterLink::And, "___And_4");
        add(" AutoReceiptID", QStringLiteral("="), QStringLiteral("Null"), QString(), mdlDB::FilterValueKind::NullTest);
        break;
    case DefaultFilter::IssuedReceipts:
        link(FilterLink::And, "___And_4");
        add(" AutoReceiptID", QStringLiteral("<>"), QStringLiteral("Null"), QString(),
            mdlDB::FilterValueKind::NullTest);
        break;
    case DefaultFilter::None:
        break;
    }
    // A reset of the candidates' filter sets the numbers in turn back too.
    if (bReset && reportcatalog::reportTypeRow(a_eRepType).candidates == reportcatalog::CandidatesList::Week)
        m_aPretendersWithoutHiuv = { 1, 1, 5, 5 };
    return filter;
}
