/*
 * Turns stored column values into the texts a report shows. FieldTranslator finds the column's
 * name in a fixed table of rules, and translate applies that rule: member names are read from the
 * database, funds, added honours and roles from the settings, and the remaining captions mainly
 * from numbered texts. A value that names nothing usually gives the caller's default text, while
 * ledger codes are shown as stored. Dates go through one shared calendar object, and festival
 * names through a global table that may be absent. Unreadable seat festivals are reported to the
 * innermost living TranslationNotices, or thrown when there is none.
 */
#include "reports/engine/reporttranslate.h"

#include "calendar/vemora.h"
#include "config/clsappconf.h"
#include "core/db/columns/members.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "core/vberror.h"

#include <QHash>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace mdlReportFunctionality {

namespace {

using mdlParashot::GetResString;

// Stands in for a Null date, so a stored value of exactly this moment also counts as no date.
const QDateTime& noDateMark()
{
    static const QDateTime mark(QDate(1000, 1, 1), QTime(0, 0));
    return mark;
}

// One calendar object serves every call: creating one per value would cost a library call per
// report cell. Its in-Israel setting is set again on every use.
Vemora& calendar()
{
    static std::unique_ptr<Vemora> object;
    if (!object)
        object = std::make_unique<Vemora>(g_bInIsrael);
    object->setInIsrael(g_bInIsrael);
    return *object;
}

enum class DateRule { HebrewDayMonth, HebrewDayMonthYear, Weekday };

QVariant dateText(const QVariant& value, const QString& defaultText, DateRule rule, bool nightfall)
{
    const QDateTime date = mdlDB::dateClearNull(value, noDateMark());
    if (date == noDateMark())
        return defaultText;
    // The calendar is shared between calls, so its date must be set here before anything is read
    // from it.
    Vemora& cal = calendar();
    cal.SetCivilDate(date.date().day(), date.date().month(), date.date().year());
    // The weekday is answered before the nightfall step, so an hour of 23 does not move it to the
    // next day.
    if (rule == DateRule::Weekday)
        return GetResString(1449 + cal.Weekday());
    // The Hebrew day begins at nightfall, and a stored hour of 23 marks an event after it. 5 March
    // 23:00 is therefore shown with the Hebrew date of 6 March; other hours keep their own day.
    // With nightfall false the time is ignored.
    if (nightfall && date.time().hour() == 23)
        cal.IncreaseDay(1);
    return mdlGUI::FormatHebrewDate(
        cal.HebrewDay(), cal.HebrewMonth(), cal.HebrewYear(), rule == DateRule::HebrewDayMonth, false);
}

QVariant inRange(qint32 n, qint32 first, qint32 last, int textBase, const QString& defaultText)
{
    // Both ends belong to the range. For the tribe (0 to 2, base 1616) code 2 gives text 1618 and
    // code 3 the default text; callers read Null as -1, which lies below their first code.
    if (n >= first && n <= last)
        return GetResString(textBase + n);
    return defaultText;
}

// A ledger code (a payment means, a movement type, a fund) as the ledger list and the receipt show
// it: its caption, any code that names none as stored (99, -1, 2.6), and a Null or blank as the
// column's empty text.
QVariant codeOrStored(
    const QVariant& value, const QString& defaultText, const std::function<std::optional<QString>(qint32)>& captionOf)
{
    const QString text = mdlDB::codeText(value, captionOf);
    return text.isEmpty() ? QVariant(defaultText) : QVariant(text);
}

// The caption of a code first..last: the text textBase + code.
std::function<std::optional<QString>(qint32)> captionsFrom(qint32 first, qint32 last, int textBase)
{
    // The limits are captured by value because the returned function outlives this call. With 1, 9
    // and 1899, code 1 gives text 1900 and code 9 text 1908, while 0 has no caption and is shown
    // as stored.
    return [=](qint32 n) -> std::optional<QString> {
        if (n < first || n > last)
            return std::nullopt;
        return GetResString(textBase + n);
    };
}

// A fund's caption with its name and account from the settings; the funds are 0-4.
std::optional<QString> fundText(const clsAppConf& names, qint32 n)
{
    if (n < 0 || n > 4)
        return std::nullopt;
    QString text = GetResString(1720 + n);
    // A fund missing from the settings keeps its bare caption. Name and account are added
    // independently, so a blank name does not suppress the account.
    if (const FundName* fund = names.m_oBanksCustomNames.find(n)) {
        if (!fund->sName.trimmed().isEmpty())
            text += QStringLiteral(", ") + fund->sName;
        if (!fund->sAccount.trimmed().isEmpty())
            text += QStringLiteral(", ") + fund->sAccount;
    }
    return text;
}

QVariant portionText(const QVariant& value, const QString& defaultText)
{
    const qint32 n = mdlDB::codeClearNull(value, -1);
    // Codes 0 to 59 are texts 1000 to 1059. Other codes are tried as festivals, whose own numbers
    // are stored with 100 added.
    if (n >= 0 && n <= 59)
        return GetResString(1000 + n);
    const qint32 t = n - 100;
    // Festivals of several days are tested first, so their table wins over g_oMoedNames. Its index
    // is one more than the festival's number: code 105 is festival 5 and reads entry 6. The bounds
    // test keeps the index inside the table, with text 0 asked for otherwise.
    if (mdlParashot::IsMultiDayMoed(t)) {
        const int entry = n - 99;
        const int id = entry >= 0 && entry < int(std::size(g_aHagStringIDs)) ? g_aHagStringIDs[entry] : 0;
        return GetResString(id);
    }
    // The table of names may not be set, in which case the default text is used.
    if (g_oMoedNames && g_oMoedNames->Exists(t)) {
        // Festival 13, stored as 113, has a fixed text here and in
        // TranslateMoedFieldValueForSeatsReport; the two must stay alike.
        if (t == 13)
            return GetResString(3004);
        return GetResString(vb::CLng(g_oMoedNames->Item(t)));
    }
    return defaultText;
}

QVariant memberRow(db::Database& database, const QVariant& value, const QString& defaultText,
    ReportDisplayMode displayMode, bool spouse)
{
    const qint32 id = mdlDB::codeClearNull(value, -1);
    // Null is read as -1, so a row without a member is answered without a query.
    if (id < 0)
        return defaultText;
    // The columns are read below by position, so the order of this select list must be kept: 0
    // Family, 1 FirstName, 2 FatherName, 3 Gender, 4 MidName.
    db::Recordset rs = database.OpenSnapshot(
        QStringLiteral("select Family, FirstName, FatherName, Gender, MidName from Members where MemberID=?"), { id });
    if (rs.Eof())
        return defaultText;
    // The names are text columns: read as texts, without a QVariant each.
    if (!spouse)
        return rs.text(0) + QLatin1Char(' ') + rs.text(1);
    const QString father = rs.text(2);
    // A spouse is shown through a template chosen by gender, whose places 1, 2 and 3 take the
    // first name, MidName and the father's name. Without a father's name, or when the mode leaves
    // it out, the first name stands alone.
    if (displayMode != ReportDisplayMode::SpouseWithoutFather && !father.trimmed().isEmpty()) {
        const bool man = mdlDB::boolClearNull(rs.value(3), false);
        QString text = GetResString(man ? 2452 : 2453);
        text = mdlGUI::FillTemplate(text, rs.text(1), 1);
        text = mdlGUI::FillTemplate(text, rs.text(4), 2);
        return mdlGUI::FillTemplate(text, father, 3);
    }
    return rs.text(1);
}

// The names of the roles a member holds, in the settings' order, from the role flags (the k-th
// character is "1" for role k); a role the settings no longer list is left out.
QVariant roleNames(const clsAppConf& settings, const QVariant& value, const QString& defaultText)
{
    const QString flags = mdlDB::strClearNull(value);
    QStringList names;
    // Role numbers start at 1 and string positions at 0: the flags "101" give roles 1 and 3. The
    // range test must come before at(), and a role beyond the end of the flags counts as not held.
    for (const auto& [id, name] : settings.m_oRolesCust)
        if (id >= 1 && id <= flags.size() && flags.at(id - 1) == u'1')
            names << name;
    return names.isEmpty() ? QVariant(defaultText) : QVariant(names.join(QStringLiteral(", ")));
}

// The ways a column's value can be shown; several columns may share one. A new entry needs its own
// case in translate, or its columns get an empty QVariant.
enum class Rule {
    Relation,
    Gender,
    Tribe,
    Hall,
    Minyan,
    Weekday,
    EventDate,
    PlainDate,
    YDate,
    DateWithYear,
    Honour,
    PaymentType,
    Transaction,
    Fund,
    HebrewYear,
    Marital,
    Portion,
    MembershipType,
    Flag,
    Spouse,
    Member,
    SeatFestival,
    Roles,
};

// Maps column names to rules and is built at first use. The lookup is case-sensitive, so the names
// must be spelled exactly as callers pass them, "marrid" and "FemilyHead" included.
const QHash<QString, Rule>& rules()
{
    static const QHash<QString, Rule> table = {
        { QStringLiteral("RelationID"), Rule::Relation },
        { QStringLiteral("Gender"), Rule::Gender },
        { QStringLiteral("ShevetID"), Rule::Tribe },
        { QStringLiteral("Hall_ID"), Rule::Hall },
        { QStringLiteral("MinyanIndex"), Rule::Minyan },
        { QStringLiteral("MinyanID"), Rule::Minyan },
        { QStringLiteral("EventWeekDay"), Rule::Weekday },
        { QStringLiteral("EventDate"), Rule::EventDate },
        { QStringLiteral("ParashaDate"), Rule::PlainDate },
        { QStringLiteral("MoedDate"), Rule::PlainDate },
        { QStringLiteral("YDate"), Rule::YDate },
        { QStringLiteral("BirthdayDate"), Rule::DateWithYear },
        { QStringLiteral("MarriageDate"), Rule::DateWithYear },
        { QStringLiteral("AliyaDate"), Rule::DateWithYear },
        { QStringLiteral("AliyaTypeID"), Rule::Honour },
        { QStringLiteral("PaymentTypeID"), Rule::PaymentType },
        { QStringLiteral("TransactionID"), Rule::Transaction },
        { QStringLiteral("BankID"), Rule::Fund },
        { QStringLiteral("AliyaYear"), Rule::HebrewYear },
        { QStringLiteral("YearID"), Rule::HebrewYear },
        { QStringLiteral("marrid"), Rule::Marital },
        { QStringLiteral("Parasha"), Rule::Portion },
        { QStringLiteral("ParashaID"), Rule::Portion },
        { QStringLiteral("MembershipTypeID"), Rule::MembershipType },
        { QStringLiteral("FemilyHead"), Rule::Flag },
        { QStringLiteral("AmotaMember"), Rule::Flag },
        { QStringLiteral("VIP"), Rule::Flag },
        { QStringLiteral("Hazan"), Rule::Flag },
        { QStringLiteral("DevarTora"), Rule::Flag },
        { QStringLiteral("KoreAftra"), Rule::Flag },
        { QStringLiteral("KoreTora"), Rule::Flag },
        { QStringLiteral("SpouseID"), Rule::Spouse },
        { QStringLiteral("MemberID"), Rule::Member },
        { QStringLiteral("HolidayID"), Rule::SeatFestival },
        { QString(Members::Roles), Rule::Roles },
    };
    return table;
}

QVariant translate(db::Database& database, const clsAppConf& names, Rule rule, const QVariant& value,
    const QString& defaultText, ReportDisplayMode displayMode)
{
    using mdlDB::boolClearNull;
    using mdlDB::codeClearNull;
    switch (rule) {
    case Rule::Relation: {
        // A Null or negative code gives an empty QVariant here, not the default text, which is the
        // same answer as for a column without a rule.
        const qint32 code = codeClearNull(value, -1);
        return code < 0 ? QVariant() : QVariant(GetResString(1200 + code));
    }
    case Rule::Gender:
        // Null reads as false and so gives text 112; there is no default text for this column.
        return GetResString(boolClearNull(value, false) ? 111 : 112);
    case Rule::Tribe:
        return inRange(codeClearNull(value, -1), 0, 2, 1616, defaultText);
    case Rule::Hall:
        return inRange(codeClearNull(value, -1), 0, 9, 3229, defaultText);
    case Rule::Minyan:
        return inRange(codeClearNull(value, -1), 0, 3, 1700, defaultText);
    case Rule::Weekday:
        return dateText(value, defaultText, DateRule::Weekday, false);
    case Rule::EventDate:
    case Rule::YDate:
        // These dates follow the nightfall step, while the PlainDate columns below ignore the
        // hour.
        return dateText(value, defaultText, DateRule::HebrewDayMonth, true);
    case Rule::PlainDate:
        return dateText(value, defaultText, DateRule::HebrewDayMonth, false);
    case Rule::DateWithYear:
        return dateText(value, defaultText, DateRule::HebrewDayMonthYear, true);
    case Rule::Honour: {
        const qint32 n = codeClearNull(value, -1);
        // Honours 0 to 38 have texts 1100 to 1138. Other codes are looked up in the settings under
        // their decimal text, so code 40 is sought as "40".
        if (n >= 0 && n <= 38)
            return GetResString(1100 + n);
        if (const QString* name = names.m_oKibuddimCust.find(QString::number(n)))
            return *name;
        return defaultText;
    }
    case Rule::PaymentType:
        return codeOrStored(value, defaultText, captionsFrom(0, 3, 1500));
    case Rule::Transaction:
        return codeOrStored(value, defaultText, captionsFrom(1, 9, 1899));
    case Rule::Fund:
        // The settings are captured by reference, which holds because the caption function is used
        // within this call.
        return codeOrStored(value, defaultText, [&names](qint32 n) { return fundText(names, n); });
    case Rule::HebrewYear: {
        const qint32 n = codeClearNull(value, -1);
        return n < 1 ? QVariant(defaultText) : QVariant(mdlParashot::GetHebNumber(n, false));
    }
    case Rule::Marital:
        return inRange(codeClearNull(value, -1), 0, 3, 1620, defaultText);
    case Rule::Portion:
        return portionText(value, defaultText);
    case Rule::MembershipType:
        return inRange(codeClearNull(value, -1), 0, 2, 1710, defaultText);
    case Rule::Flag:
        return GetResString(boolClearNull(value, false) ? 1942 : 1943);
    case Rule::Spouse:
        return memberRow(database, value, defaultText, displayMode, true);
    case Rule::Member:
        return memberRow(database, value, defaultText, displayMode, false);
    case Rule::SeatFestival:
        // The default text is not used here: this function decides for itself what an unreadable
        // value shows.
        return TranslateMoedFieldValueForSeatsReport(value);
    case Rule::Roles:
        return roleNames(names, value, defaultText);
    }
    return QVariant();
}

} // namespace

QVariant FieldTranslator::operator()(
    const QString& fieldName, const QVariant& value, const QString& defaultText, ReportDisplayMode displayMode) const
{
    const auto found = rules().constFind(fieldName);
    // An empty QVariant tells the caller that the column has no rule, which differs from a value
    // that was translated to the default text.
    if (found == rules().constEnd())
        return QVariant();
    try {
        return translate(m_main, m_names, *found, value, defaultText, displayMode);
    } catch (const std::exception& e) {
        // The column's name is added to the failure, since the error from below need not say which
        // column was being read.
        throw withContext(QStringLiteral("TranslateRepFieldValue() Translating field '") + fieldName
                + QStringLiteral("' Exception: "),
            e);
    }
}

QString TranslateMoedFieldValueForSeatsReport(const QVariant& value)
{
    // Read before the try block because the normal path and the handler both show it.
    const QString allYear = GetResString(3252);
    try {
        // A seat without a code cannot be read, and is told. The regular validity (-1) and a
        // festival's code print by their names; any other code names no festival and prints as
        // stored (99999, 2.6, a text), never as the regular validity.
        if (vb::IsNull(value))
            static_cast<void>(vb::CInt(value));
        return mdlDB::codeText(value, [&allYear](qint32 code) -> std::optional<QString> {
            if (code == -1)
                return allYear;
            // Festival codes carry the same offset of 100 as in portionText: 107 is festival 7.
            // Returning no caption makes codeText give the stored value.
            const qint32 t = code - 100;
            if (g_oMoedNames && g_oMoedNames->Exists(t))
                return GetResString(t == 13 ? 3004 : vb::CLng(g_oMoedNames->Item(t)));
            return std::nullopt;
        });
    } catch (const std::exception& e) {
        // Built first because it serves two ends: its description and log text go into the notice,
        // and it is itself thrown when nobody collects notices.
        const VbError failure = withContext(
            QStringLiteral("TranslateMoedFieldValueForSeatsReport() Translating moedID field  Exception: "), e);
        // A seat without a readable festival is printed as valid all year; the run says so once.
        if (!TranslationNotices::add(QStringLiteral("HolidayID"),
                mdlGUI::FillSubject(GetResString(3981), allYear, 1) + u'\n' + errorDescription(failure),
                errorLogText(failure)))
            throw failure;
        return allYear;
    }
}

namespace {
// The innermost living collector, or null when there is none.
TranslationNotices* g_currentNotices = nullptr;
}

TranslationNotices::TranslationNotices()
    : m_outer(g_currentNotices)
{
    // Each collector remembers the one before it and puts it back when destroyed, so collectors
    // must end in the reverse order of their creation, as local objects do.
    g_currentNotices = this;
}

TranslationNotices::~TranslationNotices() { g_currentNotices = m_outer; }

bool TranslationNotices::add(const QString& kind, const QString& text, const QString& logged)
{
    // False means that nobody is listening, and the caller must then raise the failure itself.
    if (!g_currentNotices)
        return false;
    // The first notice of a kind is kept and logged; later ones of that kind still return true but
    // leave no trace. A thousand seats with unreadable codes thus give one notice. Kinds and texts
    // are added together, so their positions match.
    if (!g_currentNotices->m_kinds.contains(kind)) {
        g_currentNotices->m_kinds << kind;
        g_currentNotices->m_texts << text;
        mdlPublic::WriteLog(logged);
    }
    return true;
}

appconf::RepFieldTranslator repFieldTranslator(const FieldTranslator& translate)
{
    // The function keeps its own copy of the translator. As the result is made a string, a column
    // without a rule gives an empty text here and can no longer be told apart from an empty
    // translation.
    return [translate](const QString& field, const QVariant& value, const QString& defaultText,
               ReportDisplayMode mode) { return translate(field, value, defaultText, mode).toString(); };
}

} // namespace mdlReportFunctionality
