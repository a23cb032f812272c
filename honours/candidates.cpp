/*
 * Fills the report table AliaPretendersReport with the members who have a claim to an aliya, or
 * are next in turn for one, over a span of days. GetApplicantsForAliya builds a Run, whose run()
 * loads the source rows into sorted lists and day indexes and then lets writeRows walk the days.
 * For each day the collectors look up the indexes, filter by passesCommon and pass members to
 * writeRow. The collectors share m_portionId, which must be set before they run, and m_listed,
 * which is why the members in turn come after the days. RunCalendar answers date questions from
 * one calendar object and remembers them.
 */
#include "honours/candidates.h"

#include "calendar/vemora.h"
#include "config/clsappconf.h"
#include "core/dates/hebrewdates.h"
#include "core/db/mdldb.h"
#include "core/db/schema.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "platform/db/database.h"
#include "platform/db/jetdate.h"
#include "platform/db/rawrows.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace honours {

CandidatesError::CandidatesError(const QString& description)
    : std::runtime_error(description.toStdString())
    , m_description(description)
{
}

namespace {

// Stands for "no earlier aliya" in weeks, and caps counted weeks. Being the largest value, it puts
// such a member ahead in inTurn among those with equally few aliyot.
constexpr int kNoAliya = 999999;
constexpr int kNoEvent = 4; // the event type of members in turn: none

const QString kNone = QStringLiteral("  -  "); // what a row shows for a value without a text

// The whole numbers of a stored list such as "0, 7"; other parts are passed over.
QList<int> wholeNumbers(const QString& text)
{
    QList<int> numbers;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (ok)
            numbers << n;
    }
    return numbers;
}

// Used when the caller's context brings no text function of its own. Any field other than the two
// named is treated as a flag, for which defaultText is not used.
QString defaultFieldText(const QString& field, const QVariant& value, const QString& defaultText)
{
    if (field == QLatin1String("ShevetID")) {
        if (value.isNull())
            return defaultText;
        // Tribe codes 0 to 2 select the texts 1616 to 1618; a code outside that range, or a value
        // that names no entry, gives defaultText.
        const int n = mdlDB::codeClearNull(value, -1);
        return n >= 0 && n <= 2 ? mdlParashot::GetResString(1616 + n) : defaultText;
    }
    if (field == QLatin1String("ParashaID")) {
        if (value.isNull())
            return defaultText;
        const QString name = mdlParashot::GetParashaName(mdlDB::codeClearNull(value, -1));
        return name.isEmpty() ? defaultText : name;
    }
    // Yes/No flags.
    return mdlParashot::GetResString(mdlDB::boolClearNull(value, false) ? 1942 : 1943);
}

// A text of the source rows, kept as the database holds it (UTF-8) in the run's store of texts:
// only the few rows written make strings of theirs. An offset of -1 is Null.
struct Text
{
    // An offset and not a pointer, because the store's buffer can move while it grows. An offset
    // of 0 or more with 0 bytes is an empty text, which is not the same as Null.
    int offset = -1;
    int bytes = 0;
};

// One member as the candidate queries read him.
struct Member
{
    int id = 0;
    Text family, firstName, midName, nickName, fatherName, motherName;
    bool man = false;
    // Empty for Null and for a value that names no entry, so that neither passes for tribe 0.
    std::optional<int> shevet;
    bool vip = false, koreTora = false, koreAftra = false, hazan = false, familyHead = false;
    std::optional<int> membershipType;
    std::optional<int> minyan;
    std::optional<double> birthSerial;
    std::optional<int> hebBirthDay, hebBirthMonth, hebMarriageDay, hebMarriageMonth;
    bool married = false; // Marrid 1 with a wedding date
    std::optional<QDate> marriageDate;
    std::optional<int> parasha;
    std::optional<int> spouseId;
    std::optional<int> fatherId;
    int relation = -1; // lng1
    // Where a memorial day of an ordinary year's Adar falls in a leap year: 0 lists it in both
    // months, 1 in month 12 only, 2 in month 13 only (see memorials and memorialsOfAdarInAdarI).
    int adarCustom = 2; // lng2; start-up gives a Null the value 2
};

struct Memorial
{
    int id = 0;
    int memberId = 0;
    int relation = -1;
    // The civil date serves futurePersonalEvents, while the Hebrew day and month below decide on
    // which days of the run the memorial is listed.
    std::optional<QDate> date;
    int hebDay = 0, hebMonth = 0, hebYear = 0;
    Text comment;
};

// One honour already given. weeksSinceLastAliya searches these by date within a member, so the
// order that load() gives them has to be kept.
struct Aliya
{
    int memberId = 0;
    int id = 0;
    double dateSerial = 0;
    int year = 0;
    int parashaId = 0;
};

// The source values as a record set reads them from columns of their types, taken from the
// engine's own values: the common kinds directly, any other by the record set's own rules.
std::optional<int> optInt(const db::RawValue& v)
{
    if (v.isNull())
        return std::nullopt;
    if (v.kind == db::RawValue::Kind::Integer && v.integer >= INT32_MIN && v.integer <= INT32_MAX)
        return int(v.integer);
    // A number beyond a whole number's range or not whole, a text that reads as no number and bytes
    // name no entry, where they read as 0 (a Cohen, a regular member) or the code they round to.
    return mdlDB::storedCode(db::valueAsRead(v.toVariant(), db::FieldType::Long));
}

// A plain int where optInt gives an optional. Callers choose a fallback that suits the field: -1
// for a relation, since 0 could be a code, and 0 for keys.
int wholeOr(const db::RawValue& v, int fallback)
{
    if (v.isNull())
        return fallback;
    if (v.kind == db::RawValue::Kind::Integer && v.integer >= INT32_MIN && v.integer <= INT32_MAX)
        return int(v.integer);
    // A code or key beyond a whole number's range, or held as a text that is no number, names no entry.
    return mdlDB::codeClearNull(db::valueAsRead(v.toVariant(), db::FieldType::Long), fallback);
}

bool flagOf(const db::RawValue& v)
{
    if (v.isNull())
        return false;
    // Any number but zero is a yes, so both -1 and 1 read as true.
    if (v.isNumber())
        return v.number() != 0.0;
    return mdlDB::boolClearNull(db::valueAsRead(v.toVariant(), db::FieldType::YesNo), false);
}

// A day number of an expression column (a date +0).
std::optional<double> serialOf(const db::RawValue& v)
{
    // An absent date stays empty instead of becoming day 0; passesCommon then skips the age test
    // for a member without a birth date.
    if (v.isNull())
        return std::nullopt;
    return v.isNumber() ? v.number() : v.toVariant().toDouble();
}

// The calendar of one run: one object per kind of use, and caches of what the days ask again.
class RunCalendar
{
public:
    RunCalendar(bool inIsrael, const QDate& today)
        : m_cal(inIsrael)
        , m_today(today)
    {
    }

    // The shared calendar itself, for stepping through days. Most other methods of this class move
    // it, so a position set here can be relied on only until one of them is called.
    Vemora& object() { return m_cal; }

    QDate civilOfHebrew(int day, int month, int year)
    {
        // Year, month and day take separate bits of the key, so two different Hebrew dates cannot
        // share an entry.
        return remembered(m_hebrewCivil, (qint64(year) << 16) | (month << 8) | day, [&] {
            m_cal.SetHebrewDate(day, month, year);
            return m_cal.civilDate();
        });
    }

    bool isLeapYear(int year)
    {
        return remembered(m_leap, year, [&] {
            m_cal.SetHebrewDate(1, 7, year);
            return m_cal.HebLeapYear();
        });
    }

    // The day number of the date stepped back thirteen Hebrew years: a member born on or before
    // it is at least thirteen on the date.
    double ageLimit(const QDate& date)
    {
        // Remembered by day because passesCommon asks it for each member with a birth date, and
        // the answer takes thirteen steps of the calendar.
        return remembered(m_ageLimit, date.toJulianDay(), [&] {
            m_cal.setCivilDate(date);
            for (int i = 0; i < 13; ++i)
                m_cal.DecreaseYear(1);
            return db::toSerial(m_cal.civilDate());
        });
    }

    // The Shabbat of a reading in a year; found false leaves the date where the search stopped.
    std::pair<bool, QDate> parashaDate(int year, int id)
    {
        return remembered(m_parasha, dateSearchKey(year, id), [&] {
            const bool found = m_cal.GetParashaDate(year, id);
            return std::pair { found, m_cal.civilDate() };
        });
    }

    std::pair<bool, QDate> moedDate(int year, int id)
    {
        return remembered(m_moed, dateSearchKey(year, id), [&] {
            const bool found = m_cal.GetMoedDate(year, id);
            return std::pair { found, m_cal.civilDate() };
        });
    }

    int currentParashaId(const QDate& date)
    {
        return remembered(m_current, date.toJulianDay(), [&] {
            m_cal.setCivilDate(date);
            return mdlParashot::GetCurrentParashaID(m_cal);
        });
    }

    struct HebDay
    {
        int day, month, year;
        bool leap;
    };
    HebDay hebrewOf(const QDate& date)
    {
        return remembered(m_hebrew, date.toJulianDay(), [&] {
            m_cal.setCivilDate(date);
            return HebDay { m_cal.HebrewDay(), m_cal.HebrewMonth(), m_cal.HebrewYear(), m_cal.HebLeapYear() };
        });
    }

    // A memorial day's own Hebrew date as the calendar reads it: (month, leap year). A year of 0
    // keeps the year of the object's fresh day, today.
    std::pair<int, bool> ownDate(int day, int month, int year)
    {
        // The calendar is put on today first, as otherwise a year of 0 would pick up whatever year
        // the last caller left in the object. The month is read back and not passed through,
        // because memorialsOfAdarInAdarI tests what the calendar made of it.
        if (year == 0) {
            m_cal.setCivilDate(m_today);
            m_cal.SetHebrewDate(day, month, 0);
            return { m_cal.HebrewMonth(), m_cal.HebLeapYear() };
        }
        m_cal.SetHebrewDate(day, month, year);
        return { m_cal.HebrewMonth(), m_cal.HebLeapYear() };
    }

    QDate oneYearLater(const QDate& date)
    {
        m_cal.setCivilDate(date);
        m_cal.IncreaseYear(1);
        return m_cal.civilDate();
    }

private:
    // What the calendar computes for a key, computed once in the run. A remembered answer leaves the
    // calendar object where it was, not where computing the answer would leave it.
    template <typename Map, typename Compute>
    static typename Map::mapped_type remembered(Map& seen, typename Map::key_type key, Compute compute)
    {
        // The result is returned by value, so a caller's copy does not depend on later insertions
        // into the map.
        const auto it = seen.find(key);
        if (it != seen.end())
            return it->second;
        return seen.emplace(key, compute()).first->second;
    }

    // A date search of the calendar, asked once per year and reading or festival.
    static qint64 dateSearchKey(int year, int id) { return (qint64(year) << 16) | (id & 0xffff); }

    Vemora m_cal;
    QDate m_today;
    std::unordered_map<qint64, QDate> m_hebrewCivil;
    std::unordered_map<int, bool> m_leap;
    std::unordered_map<qint64, double> m_ageLimit;
    std::unordered_map<qint64, std::pair<bool, QDate>> m_parasha;
    std::unordered_map<qint64, std::pair<bool, QDate>> m_moed;
    std::unordered_map<qint64, int> m_current;
    std::unordered_map<qint64, HebDay> m_hebrew;
};

// Thrown by step() to leave the nested collectors at once; writeRows catches it and reports the
// run as cancelled by returning false.
class Cancelled
{
};

// The columns of AliaPretendersReport the row writer fills, looked up once per run.
enum Column {
    cPriorityID,
    cMemberID,
    cShevetID,
    cTransShevetID,
    cFamily,
    cFirstName,
    cMidName,
    cNickName,
    cFatherName,
    cMotherName,
    cVIP,
    cKoreTora,
    cKoreAftra,
    cHazan,
    cFemilyHead,
    cTransVIP,
    cTransKoreTora,
    cTransKoreAftra,
    cTransHazan,
    cTransFemilyHead,
    cIsShabatYorzeit,
    cFullName,
    cSpouseName,
    cSpouseFatherName,
    cSpouseMidName,
    cCause,
    cAliotTillNow,
    cFutureAliot,
    cParashaID,
    cTransParashaID,
    cParashaDate,
    cHowBeforeShabatotAlia,
    cFutureAliotRest,
    cFutureTillShabat,
    cEventType,
    cAliyaYear,
    cColumnCount
};
// In the order of the enum Column: run() pairs name and column by index, so a column added to one
// must be added at the same place in the other.
const char* const kColumnNames[cColumnCount] = { "PriorityID", "MemberID", "ShevetID", "TransShevetID", "Family",
    "FirstName", "MidName", "NickName", "FatherName", "MotherName", "VIP", "KoreTora", "KoreAftra", "Hazan",
    "FemilyHead", "TransVIP", "TransKoreTora", "TransKoreAftra", "TransHazan", "TransFemilyHead", "IsShabatYorzeit",
    "FullName", "SpouseName", "SpouseFatherName", "SpouseMidName", "Cause", "AliotTillNow", "FutureAliot", "ParashaID",
    "TransParashaID", "ParashaDate", "HowBeforeShabatotAlia", "FutureAliotRest", "FutureTillShabat", "EventType",
    "AliyaYear" };

// Orders rows of memorial days or honours by member against a member's id.
struct ByMember
{
    // Both argument orders are needed because equal_range compares a row with the id and the id
    // with a row.
    template <typename Row> bool operator()(const Row& row, int memberId) const { return row.memberId < memberId; }
    template <typename Row> bool operator()(int memberId, const Row& row) const { return memberId < row.memberId; }
};

// One run: the source rows read once, the run state, and the row writer.
class Run
{
public:
    // Keeps references to the two databases and copies of the rest, so only the databases must
    // outlive the run. Without a valid day in the context, the current date counts as today.
    Run(db::Database& mainDb, db::Database& reportsDb, const CandidatesRequest& request,
        const CandidatesSettings& settings, const CandidatesContext& context)
        : m_main(mainDb)
        , m_reports(reportsDb)
        , m_request(request)
        , m_settings(settings)
        , m_context(context)
        , m_cal(settings.inIsrael, context.today.isValid() ? context.today : QDate::currentDate())
        , m_today(context.today.isValid() ? context.today : QDate::currentDate())
    {
        // An empty choice of minyanim means no filter, not that nobody matches.
        if (!request.minyanim.empty()) {
            m_minyanim = QSet<int>(request.minyanim.begin(), request.minyanim.end());
            m_minyanFilter = true;
        }
        for (int code : wholeNumbers(settings.relativesList))
            m_relations.insert(code);
        m_fieldText = context.fieldText ? context.fieldText : FieldTextFunction(defaultFieldText);
    }

    CandidatesResult run();

private:
    void load();
    // Writes the run's rows (batches: see db::AppendedRows); false when cancelled.
    bool writeRows(bool batches);
    void step()
    {
        // Reached once per day and again before rows are written, so a long day can be cancelled
        // too. Without a step function the run cannot be cancelled.
        if (m_context.step && !m_context.step())
            throw Cancelled();
    }

    // The filter shared by the collectors of claims. The day is the one the claim falls on, since
    // a member may turn thirteen in the middle of the span.
    bool passesCommon(const Member& m, const QDate& day)
    {
        if (!m_settings.womenIncluded && !m.man)
            return false;
        // Members without a type or with type 2 have no claims. Other types pass here, whereas
        // inTurn accepts only type 0.
        if (!m.membershipType || *m.membershipType == 2)
            return false;
        // A later birth serial than the limit means younger than thirteen on the day; a member
        // whose birth date is not known passes.
        if (m.birthSerial && *m.birthSerial > m_cal.ageLimit(day))
            return false;
        if (m_minyanFilter && (!m.minyan || !m_minyanim.contains(*m.minyan)))
            return false;
        return true;
    }

    // The collectors of one Hebrew day.
    void marriage(int month, int day);
    void barMitzva(int month, int day);
    void birthday(int month, int day);
    // Members whose Hebrew day (day * 100 + month) falls on the day, listed with the cause text.
    void membersOfDay(
        const std::unordered_map<int, std::vector<int>>& byDay, int month, int day, int causeText, int eventType);
    void relativesBirthdays(int month, int day);
    void memorials(int month, int day, bool extraDay);
    void memorialsOfAdarInAdarI(int day, bool extraDay);
    void claimsOfMissingDay(int month, int day, bool extraDay);

    void inTurn(int group, int count, bool familyHeads, int month, int day);

    // The row writer.
    void writeRow(
        const Member& m, const QString& cause, int priority, int eventType, int shabbatMark, bool checkDuplicates);

    int countAliyotInYear(int memberId) const;
    std::optional<int> weeksSinceLastAliya(const QDate& date, int memberId);
    int futurePersonalEvents(const Member& m, const QDate& start, int& weeks);

    // What the rows of one portion share. parashaDate is the date shown, while shabbat is the day
    // from which weeks are counted; the two differ when a festival on a weekday was asked for.
    struct Reading
    {
        QVariant parashaId, parashaDate;
        QByteArray transParashaId; // UTF-8
        QDate shabbat; // D: the Shabbat of the row's portion
    };
    const Reading& reading(int portionId);

    db::Database& m_main;
    db::Database& m_reports;
    CandidatesRequest m_request;
    CandidatesSettings m_settings;
    CandidatesContext m_context;
    RunCalendar m_cal;
    QDate m_today;
    FieldTextFunction m_fieldText;

    bool m_minyanFilter = false;
    QSet<int> m_minyanim;
    QSet<int> m_relations;

    // Source rows.
    std::string m_texts; // the bytes of every Text
    Text keep(const db::RawValue& value);
    db::RawValue raw(const Text& text) const
    {
        // Points into m_texts. Nothing is appended to the store after load(), so the address holds
        // while rows are written.
        return text.offset < 0 ? db::RawValue::null() : db::RawValue::ofText(m_texts.data() + text.offset, text.bytes);
    }
    QString string(const Text& text) const
    {
        return text.offset < 0 ? QString() : QString::fromUtf8(m_texts.data() + text.offset, text.bytes);
    }
    // The indexes below and m_memberIndex hold positions in this list, and fullName derives a
    // position from an address, so the list must not be reordered or grow after load().
    std::vector<Member> m_members; // by MemberID
    std::unordered_map<int, int> m_memberIndex;
    std::vector<Memorial> m_memorials; // by MemberID, then YortziteID
    std::unordered_map<int, std::vector<int>> m_memorialsByDay; // day*100+month -> indexes
    // Members by Hebrew day*100+month of their wedding and birthday, and by bar-mitzva portion,
    // in MemberID order.
    std::unordered_map<int, std::vector<int>> m_byWedding, m_byBirthday, m_byPortion;
    std::vector<Aliya> m_aliyot; // by member, by date then id
    // The rows of a member in a list in order of member: a range of it.
    template <typename Row> static std::pair<const Row*, const Row*> rowsOf(const std::vector<Row>& list, int memberId)
    {
        // Turned into pointers by distance from the beginning, because an end iterator must not be
        // dereferenced. A member without rows gets two equal pointers.
        const auto range = std::equal_range(list.begin(), list.end(), memberId, ByMember());
        return { list.data() + (range.first - list.begin()), list.data() + (range.second - list.begin()) };
    }

    // Run state.
    QSet<int> m_listed;
    bool m_weekdayMoed = false;
    bool m_wholeYear = false;
    // Set by writeRows before the first day and again on each Saturday of the span except the
    // extra eighth day. barMitzva, inTurn and writeRow read it, so it must be current before they
    // are called.
    int m_portionId = -1; // the current portion id
    db::Recordset m_rows;
    std::array<int, cColumnCount> m_column {};
    int m_rowCount = 0;
    int m_days = 0;
    std::unique_ptr<db::AppendedRows> m_appended;
    void set(Column column, const QVariant& value) { m_appended->set(m_column[column], value); }
    void set(Column column, const Text& text) { m_appended->set(m_column[column], raw(text)); }
    // Texts that repeat from row to row, kept as they are stored (UTF-8): the translated texts of
    // the flags and tribes, asked once each, and each member's full name.
    void set(Column column, const QByteArray& text) { m_appended->set(m_column[column], db::RawValue::ofText(text)); }
    const QByteArray& flagText(int flag, bool value);
    const QByteArray& shevetText(const std::optional<int>& shevet);
    const QByteArray& fullName(const Member& m);
    std::array<std::array<std::optional<QByteArray>, 2>, 5> m_flagTexts;
    std::map<int, QByteArray> m_shevetTexts; // by tribe, INT_MIN for none
    // Sized on first use; an empty optional marks a name not built yet, as opposed to a name that
    // is an empty text.
    std::vector<std::optional<QByteArray>> m_fullNames; // by member
    std::map<int, Reading> m_readings;
    // By member and day (dayKey).
    static qint64 dayKey(int memberId, const QDate& date)
    {
        // The member id fills the upper 32 bits and the day number the lower ones, so the pairs do
        // not collide.
        return (qint64(memberId) << 32) | quint32(date.toJulianDay());
    }
    // These caches depend only on the loaded rows and the request, so they stay right when
    // writeRows runs a second time.
    std::unordered_map<qint64, std::optional<int>> m_weeksCache;
    std::unordered_map<qint64, std::pair<int, int>> m_futureCache;
    std::vector<QDate> m_counted; // futurePersonalEvents' days, its memory kept
    std::unordered_map<qint64, std::pair<bool, QDate>> m_lastAliyaShabbat;
};

Text Run::keep(const db::RawValue& value)
{
    if (value.isNull())
        return {};
    // The offset is taken before the text is appended, and the length is measured afterwards as
    // the growth of the store.
    Text text { int(m_texts.size()), 0 };
    if (value.kind == db::RawValue::Kind::Text) {
        m_texts.append(value.text, size_t(value.bytes));
    } else {
        // A number in a text column reads as its text.
        const QByteArray bytes = value.toVariant().toString().toUtf8();
        m_texts.append(bytes.constData(), size_t(bytes.size()));
    }
    text.bytes = int(m_texts.size()) - text.offset;
    return text;
}

void Run::load()
{
    // The sources are read as the engine holds their values: of thousands of members and memorial
    // days only the few listed need strings.
    db::ReadTransaction burst(m_main);
    // Each list takes its rows without growing again and again.
    const auto count = [&](const char* table) {
        // Only a size to reserve; a count that cannot be read becomes 0 and the lists grow as they
        // fill.
        return size_t(mdlDB::lngClearNull(
            m_main.lookup(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).value_or(0), 0));
    };
    m_members.reserve(count("Members"));
    m_memorials.reserve(count("Yortzite"));
    m_aliyot.reserve(count("AliyotMgmt"));
    {
        // The values are fetched below by their position in this list of columns, so a column put
        // in the middle shifts the numbers after it. The order by MemberID is what keeps the index
        // lists in member order.
        db::RawRows rs(m_main,
            QStringLiteral("SELECT MemberID, Family, FirstName, MidName, NickName, FatherName, MotherName, Gender, "
                           "ShevetID, VIP, KoreTora, KoreAftra, Hazan, FemilyHead, MembershipTypeID, MinyanIndex, "
                           "BirthdayDate+0, HebBirthdayDay, HebBirthdayMonth, HebMarriageDay, HebMarriageMonth, "
                           "MarriageDate+0, Marrid, Parasha, SpouseID, FatherID, lng1, lng2 FROM Members ORDER BY "
                           "MemberID"));
        while (rs.next()) {
            Member m;
            m.id = wholeOr(rs.value(0), 0);
            m.family = keep(rs.value(1));
            m.firstName = keep(rs.value(2));
            m.midName = keep(rs.value(3));
            m.nickName = keep(rs.value(4));
            m.fatherName = keep(rs.value(5));
            m.motherName = keep(rs.value(6));
            m.man = flagOf(rs.value(7));
            m.shevet = optInt(rs.value(8));
            m.vip = flagOf(rs.value(9));
            m.koreTora = flagOf(rs.value(10));
            m.koreAftra = flagOf(rs.value(11));
            m.hazan = flagOf(rs.value(12));
            m.familyHead = flagOf(rs.value(13));
            m.membershipType = optInt(rs.value(14));
            m.minyan = optInt(rs.value(15));
            m.birthSerial = serialOf(rs.value(16));
            m.hebBirthDay = optInt(rs.value(17));
            m.hebBirthMonth = optInt(rs.value(18));
            m.hebMarriageDay = optInt(rs.value(19));
            m.hebMarriageMonth = optInt(rs.value(20));
            if (const auto wedding = serialOf(rs.value(21)))
                m.marriageDate = db::dateOfSerial(*wedding);
            m.married = wholeOr(rs.value(22), -1) == 1 && m.marriageDate.has_value();
            m.parasha = optInt(rs.value(23));
            m.spouseId = optInt(rs.value(24));
            m.fatherId = optInt(rs.value(25));
            m.relation = wholeOr(rs.value(26), -1);
            m.adarCustom = wholeOr(rs.value(27), 2);
            // Entered before the push, when the size is still the position the member is about to
            // take.
            m_memberIndex.emplace(m.id, int(m_members.size()));
            m_members.push_back(m);
        }
        for (int i = 0; i < int(m_members.size()); ++i) {
            const Member& m = m_members[i];
            // The 15th of month 7 gets the key 1507. A member lacking the day or the month is left
            // out of the index and so has no such claim.
            if (m.hebMarriageDay && m.hebMarriageMonth)
                m_byWedding[*m.hebMarriageDay * 100 + *m.hebMarriageMonth].push_back(i);
            if (m.hebBirthDay && m.hebBirthMonth)
                m_byBirthday[*m.hebBirthDay * 100 + *m.hebBirthMonth].push_back(i);
            if (m.parasha)
                m_byPortion[*m.parasha].push_back(i);
        }
    }
    {
        // Read in the table's own order and put in order here: an index walk in that order would
        // seek each row in the table.
        db::RawRows rs(m_main,
            QStringLiteral(
                "SELECT YortziteID, MemberID, RelationID, YDate+0, HebDay, HebMonth, HebYear, Comment FROM Yortzite"));
        while (rs.next()) {
            Memorial y;
            y.id = wholeOr(rs.value(0), 0);
            y.memberId = wholeOr(rs.value(1), 0);
            y.relation = wholeOr(rs.value(2), -1);
            if (const auto date = serialOf(rs.value(3)))
                y.date = db::dateOfSerial(*date);
            y.hebDay = wholeOr(rs.value(4), 0);
            y.hebMonth = wholeOr(rs.value(5), 0);
            y.hebYear = wholeOr(rs.value(6), 0);
            y.comment = keep(rs.value(7));
            m_memorials.push_back(y);
        }
        // By member, then by id (a member without one first).
        std::sort(m_memorials.begin(), m_memorials.end(), [](const Memorial& a, const Memorial& b) {
            return a.memberId != b.memberId ? a.memberId < b.memberId : a.id < b.id;
        });
        for (int index = 0; index < int(m_memorials.size()); ++index) {
            const Memorial& y = m_memorials[index];
            // Keyed like the members' days. A memorial whose Hebrew day is 0 gets a key below 100,
            // which no day of the calendar asks for.
            m_memorialsByDay[y.hebDay * 100 + y.hebMonth].push_back(index);
        }
    }
    {
        // Only honours of a type below 10 are loaded, so the others count neither as aliyot of the
        // year nor as a member's last one.
        db::RawRows rs(m_main,
            QStringLiteral("SELECT AliyotMgmtID, MemberID, AliyaDate+0, AliyaYear, ParashaID FROM AliyotMgmt "
                           "WHERE AliyaTypeID<10 And MemberID Is Not Null"));
        while (rs.next()) {
            Aliya a;
            a.id = wholeOr(rs.value(0), 0);
            // An honour without a date is never the last one before a day.
            a.dateSerial = serialOf(rs.value(2)).value_or(-1e9);
            a.year = wholeOr(rs.value(3), 0);
            a.parashaId = wholeOr(rs.value(4), 0);
            a.memberId = wholeOr(rs.value(1), 0);
            m_aliyot.push_back(a);
        }
        // Each member's by date (those without one first), then by id.
        std::sort(m_aliyot.begin(), m_aliyot.end(), [](const Aliya& a, const Aliya& b) {
            if (a.memberId != b.memberId)
                return a.memberId < b.memberId;
            return a.dateSerial != b.dateSerial ? a.dateSerial < b.dateSerial : a.id < b.id;
        });
    }
}

// Counts the requested year's honours, leaving out those entered under ParashaID 99. Those still
// count in weeksSinceLastAliya, which does not look at the reading when it picks the last honour.
int Run::countAliyotInYear(int memberId) const
{
    const auto [first, last] = rowsOf(m_aliyot, memberId);
    return int(
        std::count_if(first, last, [&](const Aliya& a) { return a.year == m_request.year && a.parashaId != 99; }));
}

// Whole weeks from the Shabbat of the member's last honour to the date, or empty when there is
// none to count from. The weeks run from the Shabbat of the reading that was honoured, not from
// the date entered for it, so 21 days give 3.
std::optional<int> Run::weeksSinceLastAliya(const QDate& date, int memberId)
{
    const qint64 key = dayKey(memberId, date);
    auto cached = m_weeksCache.find(key);
    if (cached != m_weeksCache.end())
        return cached->second;
    std::optional<int> result;
    const double limit = db::toSerial(date);
    const auto [first, end] = rowsOf(m_aliyot, memberId);
    {
        // The last aliya dated before the day.
        const Aliya* after
            = std::lower_bound(first, end, limit, [](const Aliya& a, double value) { return a.dateSerial < value; });
        // lower_bound finds the first honour on or after the day, so the one before it is the
        // latest strictly earlier one. An honour dated on the day itself is not counted.
        if (after != first) {
            const Aliya& last = *(after - 1);
            // Keeps out honours without a date, which load() entered at -1e9 and which therefore
            // sort first.
            if (last.dateSerial > -1e8) {
                const qint64 readingKey = (qint64(last.year) << 16) | (last.parashaId & 0xffff);
                auto found = m_lastAliyaShabbat.find(readingKey);
                QDate shabbat;
                if (found != m_lastAliyaShabbat.end()) {
                    shabbat = found->second.second;
                } else {
                    // The stored id may belong to a weekly reading or to a festival, so it is
                    // tried as a reading first and as a festival when that finds nothing.
                    const auto [byPortion, portionDate] = m_cal.parashaDate(last.year, last.parashaId);
                    if (byPortion) {
                        shabbat = portionDate;
                    } else {
                        // A festival reading: the Saturday on or before its first day.
                        shabbat = m_cal.moedDate(last.year, last.parashaId).second;
                        while (shabbat.dayOfWeek() != Qt::Saturday)
                            shabbat = shabbat.addDays(-1);
                    }
                    m_lastAliyaShabbat.emplace(readingKey, std::make_pair(true, shabbat));
                }
                // A reading whose Shabbat lies after the date leaves the result empty, so no
                // negative number of weeks is returned.
                if (shabbat <= date)
                    result = int(std::min<qint64>(shabbat.daysTo(date) / 7, kNoAliya));
            }
        }
    }
    m_weeksCache.emplace(key, result);
    return result;
}

// Returns on how many different days after start the member has an event of his own: memorial
// days, bar-mitzva portion and wedding day. weeks receives the whole weeks to the nearest one, or
// -1 when there is nothing to measure. Both are remembered, so a cached call must fill weeks as
// well.
int Run::futurePersonalEvents(const Member& m, const QDate& start, int& weeks)
{
    const qint64 key = dayKey(m.id, start);
    auto cached = m_futureCache.find(key);
    if (cached != m_futureCache.end()) {
        weeks = cached->second.second;
        return cached->second.first;
    }
    weeks = 0;
    const int startYear = m_cal.hebrewOf(start).year;
    // The days counted: a member has a few events, looked through without a set of their own.
    std::vector<QDate>& counted = m_counted;
    counted.clear();
    int count = 0;
    std::optional<QDate> nearest;
    QDate earliest = m_today;
    bool earliestFound = false;
    // Does two jobs for each event: it counts a day after start once, even if two events share it,
    // and it keeps the earliest day before today for use when nothing lies ahead.
    auto consider = [&](const QDate& x) {
        if (x > start && std::find(counted.begin(), counted.end(), x) == counted.end()) {
            counted.push_back(x);
            ++count;
            if (!nearest || x < *nearest)
                nearest = x;
        }
        if (x < earliest) {
            earliest = x;
            earliestFound = true;
        }
    };
    const auto [firstMemorial, lastMemorial] = rowsOf(m_memorials, m.id);
    for (const Memorial* y = firstMemorial; y != lastMemorial; ++y) {
        if (!y->date)
            continue;
        // The Hebrew day and month of the civil date are set into the Hebrew year of start, which
        // gives this year's anniversary.
        const auto h = m_cal.hebrewOf(*y->date);
        consider(m_cal.civilOfHebrew(h.day, h.month, startYear));
    }
    if (m.parasha) {
        auto [found, date] = m_cal.parashaDate(m_request.year, *m.parasha);
        if (!found) {
            mdlPublic::WriteLog(QStringLiteral("Parasha ") + QString::number(*m.parasha)
                + QStringLiteral(" Not found in year ") + QString::number(m_request.year));
            const QString key = QString::number(*m.parasha);
            // A portion not found in the year may be read together with another. The mapping gives
            // either one id, used as it stands, or two, of which GetLaterParasha chooses for the
            // year.
            if (g_oJoinedParashot && g_oJoinedParashot->Exists(key)) {
                mdlPublic::WriteLog(QStringLiteral("Try to find it via mapping"));
                const QStringList parts = g_oJoinedParashot->Item(key).toString().split(QLatin1Char(','));
                int remapped = parts.value(0).trimmed().toInt();
                if (parts.size() == 2)
                    remapped = mdlParashot::GetLaterParasha(m_request.year, remapped, parts[1].trimmed().toInt());
                std::tie(found, date) = m_cal.parashaDate(m_request.year, remapped);
                if (!found)
                    mdlPublic::WriteLog(QStringLiteral("Remapped parasha ") + QString::number(*m.parasha)
                        + QStringLiteral(" not found in year ") + QString::number(m_request.year));
            }
        }
        if (found)
            consider(date);
    }
    if (m.married) {
        const auto h = m_cal.hebrewOf(*m.marriageDate);
        consider(m_cal.civilOfHebrew(h.day, h.month, startYear));
    }
    // writeRow passes the day before the Shabbat as start, and the event's date is moved back by a
    // day as well, so the difference is the days from the Shabbat to the event: 15 days give 2
    // weeks. With no event ahead, the earliest past one is taken a year later.
    qint64 days = -1;
    if (nearest)
        days = start.daysTo(nearest->addDays(-1));
    else if (earliestFound)
        days = start.daysTo(m_cal.oneYearLater(earliest).addDays(-1));
    if (nearest || earliestFound)
        weeks = int(std::min<qint64>(days / 7, kNoAliya));
    else
        weeks = -1;
    m_futureCache.emplace(key, std::make_pair(count, weeks));
    return count;
}

// Builds the values of a portion once. The reference returned stays valid because std::map does
// not move its entries when others are added.
const Run::Reading& Run::reading(int portionId)
{
    auto it = m_readings.find(portionId);
    if (it != m_readings.end())
        return it->second;
    const int year = m_request.year;
    // The date shown follows the request: the festival's own day when it falls on a weekday, the
    // row's portion in a run over the whole year, and otherwise the requested reading.
    QDate readingDate;
    if (m_weekdayMoed)
        readingDate = m_cal.moedDate(year, m_request.parashaId).second;
    else if (m_wholeYear)
        readingDate = m_cal.parashaDate(year, portionId).second;
    else
        readingDate = m_cal.parashaDate(year, m_request.parashaId).second;
    Reading r;
    // The id shown comes from the calendar on that date, not from portionId, so that the row names
    // what the calendar has for the day.
    const int id = m_cal.currentParashaId(readingDate);
    r.parashaId = id;
    r.transParashaId = m_fieldText(QStringLiteral("ParashaID"), id, QString()).toUtf8();
    r.parashaDate = QDateTime(readingDate, QTime(0, 0));
    r.shabbat = m_cal.parashaDate(year, portionId).second;
    return m_readings.emplace(portionId, r).first->second;
}

// Adds one row for a member and remembers him as listed. The collectors of claims pass
// checkDuplicates as false, so a member gets a row for each of his claims; only inTurn asks to
// leave out those who already have one.
void Run::writeRow(
    const Member& m, const QString& cause, int priority, int eventType, int shabbatMark, bool checkDuplicates)
{
    if (checkDuplicates && m_listed.contains(m.id)) {
        mdlPublic::WriteLog(QStringLiteral("member id ") + QString::number(m.id)
            + QStringLiteral(" is already existing in the turn of chiuvim"));
        return;
    }

    m_appended->start();
    set(cPriorityID, priority);
    set(cMemberID, m.id);
    set(cShevetID, m.shevet ? QVariant(*m.shevet) : QVariant());
    set(cTransShevetID, shevetText(m.shevet));
    set(cFamily, m.family);
    set(cFirstName, m.firstName);
    set(cMidName, m.midName);
    set(cNickName, m.nickName);
    set(cFatherName, m.fatherName);
    set(cMotherName, m.motherName);
    set(cVIP, m.vip);
    set(cKoreTora, m.koreTora);
    set(cKoreAftra, m.koreAftra);
    set(cHazan, m.hazan);
    set(cFemilyHead, m.familyHead);
    set(cTransVIP, flagText(0, m.vip));
    set(cTransKoreTora, flagText(1, m.koreTora));
    set(cTransKoreAftra, flagText(2, m.koreAftra));
    set(cTransHazan, flagText(3, m.hazan));
    set(cTransFemilyHead, flagText(4, m.familyHead));
    // The Shabbat mark is written for event type 2 only; the other types pass a mark that is not
    // used.
    if (eventType == 2)
        set(cIsShabatYorzeit, shabbatMark);
    set(cFullName, fullName(m));
    if (m.spouseId) {
        // The spouse's names come from the loaded members, so an id that matches none of them
        // leaves the three spouse columns unset.
        auto spouse = m_memberIndex.find(*m.spouseId);
        if (spouse != m_memberIndex.end()) {
            const Member& s = m_members[spouse->second];
            set(cSpouseName, s.firstName);
            set(cSpouseFatherName, s.fatherName);
            set(cSpouseMidName, s.midName);
        }
    }
    set(cCause, cause);
    set(cAliotTillNow, countAliyotInYear(m.id));
    const auto [firstMemorial, lastMemorial] = rowsOf(m_memorials, m.id);
    // Events in total, whether past or ahead: a married member with a portion and two memorial
    // days has 4. The ones still ahead go into FutureAliotRest.
    const int personalEvents = int(lastMemorial - firstMemorial) + (m.married ? 1 : 0) + (m.parasha ? 1 : 0);
    set(cFutureAliot, personalEvents);
    if (m_portionId >= 0) {
        const Reading& r = reading(m_portionId);
        set(cParashaID, r.parashaId);
        set(cTransParashaID, r.transParashaId);
        set(cParashaDate, r.parashaDate);
        set(cHowBeforeShabatotAlia, weeksSinceLastAliya(r.shabbat, m.id).value_or(kNoAliya));
        int weeks = 0;
        // Started one day early because futurePersonalEvents counts only days after start; this
        // way an event on the Shabbat itself is included.
        const int future = futurePersonalEvents(m, r.shabbat.addDays(-1), weeks);
        set(cFutureAliotRest, future);
        // -1 means there is no event to measure to, and the column is then left unset.
        if (weeks >= 0)
            set(cFutureTillShabat, weeks);
    }
    if (eventType != kNoEvent)
        set(cEventType, eventType);
    set(cAliyaYear, m_request.year);
    m_appended->end();
    ++m_rowCount;
    m_listed.insert(m.id);
}

// The names stand in the order of the numbers 0 to 4 that writeRow passes, and the cache is
// indexed by the same numbers.
const QByteArray& Run::flagText(int flag, bool value)
{
    static const char* const names[] = { "VIP", "KoreTora", "KoreAftra", "Hazan", "FemilyHead" };
    std::optional<QByteArray>& text = m_flagTexts[size_t(flag)][value ? 1 : 0];
    if (!text)
        text = m_fieldText(QLatin1String(names[flag]), value, kNone).toUtf8();
    return *text;
}

// INT_MIN keys the text for a member without a tribe, so that it cannot be mixed up with a stored
// code.
const QByteArray& Run::shevetText(const std::optional<int>& shevet)
{
    const int key = shevet.value_or(INT_MIN);
    auto found = m_shevetTexts.find(key);
    if (found == m_shevetTexts.end())
        found
            = m_shevetTexts
                  .emplace(key,
                      m_fieldText(QStringLiteral("ShevetID"), shevet ? QVariant(*shevet) : QVariant(), kNone).toUtf8())
                  .first;
    return found->second;
}

// The position in the cache is computed from the address of m, so m must be an element of
// m_members and not a copy. Text 2121 supplies the order: family name at 1, first name at 2,
// middle name at 3.
const QByteArray& Run::fullName(const Member& m)
{
    m_fullNames.resize(m_members.size());
    std::optional<QByteArray>& name = m_fullNames[size_t(&m - m_members.data())];
    if (!name) {
        QString text = mdlGUI::FillTemplate(mdlParashot::GetResString(2121), string(m.family), 1);
        text = mdlGUI::FillTemplate(text, string(m.firstName), 2);
        name = mdlGUI::FillTemplate(text, string(m.midName), 3).toUtf8();
    }
    return *name;
}

void Run::marriage(int month, int day) { membersOfDay(m_byWedding, month, day, 1550, 0); }

// Goes by the portion, not by the Hebrew birthday, and so runs on Saturdays only. The day and
// month serve the age test.
void Run::barMitzva(int month, int day)
{
    const QDate date = m_cal.civilOfHebrew(day, month, m_request.year);
    // Starts with the current portion and adds the ids the joined-portion mapping lists for it: an
    // entry "5,6" also brings the members of portions 5 and 6.
    QSet<int> portions { m_portionId };
    const QString key = QString::number(m_portionId);
    if (g_oJoinedParashot && g_oJoinedParashot->Exists(key))
        for (const QString& part : g_oJoinedParashot->Item(key).toString().split(QLatin1Char(',')))
            portions.insert(part.trimmed().toInt());
    const QString cause = mdlParashot::GetResString(2142);
    std::vector<int> found;
    for (int portion : portions)
        if (auto it = m_byPortion.find(portion); it != m_byPortion.end())
            found.insert(found.end(), it->second.begin(), it->second.end());
    // The set yields the portions in no fixed order; sorting the positions puts the members back
    // in MemberID order.
    std::sort(found.begin(), found.end());
    for (int index : found) {
        const Member& m = m_members[index];
        if (!passesCommon(m, date))
            continue;
        step();
        writeRow(m, cause, 3, 1, 0, false);
    }
}

void Run::birthday(int month, int day) { membersOfDay(m_byBirthday, month, day, 1549, 1); }

void Run::membersOfDay(
    const std::unordered_map<int, std::vector<int>>& byDay, int month, int day, int causeText, int eventType)
{
    // The same key as in load(): the 9th of month 11 is looked up as 911.
    auto found = byDay.find(day * 100 + month);
    if (found == byDay.end())
        return;
    const QDate date = m_cal.civilOfHebrew(day, month, m_request.year);
    const QString cause = mdlParashot::GetResString(causeText);
    for (int index : found->second) {
        const Member& m = m_members[index];
        if (!passesCommon(m, date))
            continue;
        step();
        writeRow(m, cause, 3, eventType, 0, false);
    }
}

// The row goes to the family head, not to the relative whose birthday it is. The relative counts
// only if his relation code is among those chosen in the settings, and an empty choice turns the
// claim off.
void Run::relativesBirthdays(int month, int day)
{
    if (m_relations.isEmpty())
        return;
    auto born = m_byBirthday.find(day * 100 + month);
    if (born == m_byBirthday.end())
        return;
    // The pairs of a family head and his relative born on the day, by head and then relative.
    std::vector<std::pair<int, int>> pairs;
    for (int index : born->second) {
        const Member& relative = m_members[index];
        if (!relative.fatherId || !m_relations.contains(relative.relation))
            continue;
        auto head = m_memberIndex.find(*relative.fatherId);
        if (head != m_memberIndex.end())
            pairs.emplace_back(head->second, index);
    }
    // Positions follow MemberID, so this orders the rows by head and then by relative. A head with
    // two relatives born on the day gets two rows.
    std::sort(pairs.begin(), pairs.end());
    const QDate date = m_cal.civilOfHebrew(day, month, m_request.year);
    for (const auto& [headIndex, index] : pairs) {
        const Member& head = m_members[headIndex];
        const Member& relative = m_members[index];
        // Age, type and minyan are tested on the head, who would receive the honour; the relative
        // is not tested.
        if (!passesCommon(head, date))
            continue;
        step();
        writeRow(head,
            mdlGUI::FillTemplate(
                mdlParashot::GetResString(3218), mdlParashot::GetResString(1200 + relative.relation), 1),
            3, 1, 0, false);
    }
}

// Relation 20 shows the comment alone, or text 3172 if there is none, and 14 puts the comment
// behind its own text. A relation below 0 has no name, so its place in the sentence is emptied.
QString memorialCause(const Memorial& y, const QString& comment)
{
    if (y.relation == 20)
        return comment.isEmpty() ? mdlParashot::GetResString(3172) : comment;
    if (y.relation == 14)
        return mdlParashot::GetResString(1214) + QLatin1Char(' ') + comment;
    if (y.relation < 0)
        return mdlParashot::GetResString(2120).replace(QStringLiteral("%%%1"), QString());
    return mdlGUI::FillTemplate(mdlParashot::GetResString(2120), mdlParashot::GetResString(1200 + y.relation), 1);
}

// Lists the memorial days stored for this Hebrew day and month. Those whose member is not among
// the loaded ones are passed over.
void Run::memorials(int month, int day, bool extraDay)
{
    auto found = m_memorialsByDay.find(day * 100 + month);
    if (found == m_memorialsByDay.end())
        return;
    const QDate date = m_cal.civilOfHebrew(day, month, m_request.year);
    const bool shabbat = date.dayOfWeek() == Qt::Saturday;
    const bool adarIIOfLeapYear = month == 13 && m_cal.isLeapYear(m_request.year);
    for (int index : found->second) {
        const Memorial& y = m_memorials[index];
        auto member = m_memberIndex.find(y.memberId);
        if (member == m_memberIndex.end())
            continue;
        const Member& m = m_members[member->second];
        if (!passesCommon(m, date))
            continue;
        step();
        if (adarIIOfLeapYear) {
            // In month 13 of a leap year, a memorial from a leap year belongs here by its own
            // date. One from an ordinary year had a single Adar, so the member's custom decides: 0
            // and 2 list it here.
            const bool ownYearLeap = m_cal.ownDate(y.hebDay, y.hebMonth, y.hebYear).second;
            if (!ownYearLeap && m.adarCustom != 0 && m.adarCustom != 2)
                continue;
        }
        // 0 on a weekday, 1 on a Shabbat of the span, 2 when that Shabbat is the extra eighth day.
        const int mark = shabbat ? (extraDay ? 2 : 1) : 0;
        writeRow(m, memorialCause(y, string(y.comment)), 4, y.relation == 20 ? 3 : 2, mark, false);
    }
}

void Run::memorialsOfAdarInAdarI(int day, bool extraDay)
{
    // Searched under month 13, where a memorial from an ordinary year's Adar is stored, although
    // the day being listed is in month 12.
    auto found = m_memorialsByDay.find(day * 100 + 13);
    if (found == m_memorialsByDay.end())
        return;
    const QDate date = m_cal.civilOfHebrew(day, 12, m_request.year);
    const bool shabbat = date.dayOfWeek() == Qt::Saturday;
    for (int index : found->second) {
        const Memorial& y = m_memorials[index];
        auto member = m_memberIndex.find(y.memberId);
        if (member == m_memberIndex.end())
            continue;
        const Member& m = m_members[member->second];
        if (!passesCommon(m, date))
            continue;
        step();
        const auto [ownMonth, ownLeap] = m_cal.ownDate(y.hebDay, y.hebMonth, y.hebYear);
        // The counterpart of the test in memorials: only a date from an ordinary year's month 13,
        // and only for custom 0 or 1. A member with custom 0 is therefore listed in both months of
        // a leap year.
        if (ownLeap || ownMonth != 13 || (m.adarCustom != 0 && m.adarCustom != 1))
            continue;
        const int mark = shabbat ? (extraDay ? 2 : 1) : 0;
        writeRow(m, memorialCause(y, string(y.comment)), 4, y.relation == 20 ? 3 : 2, mark, false);
    }
}

// Gives the claims of a Hebrew day that the current year lacks to the day now being walked. The
// extra eighth day takes memorials only, as in writeRows. Bar-mitzva claims are not repeated here
// because they go by portion.
void Run::claimsOfMissingDay(int month, int day, bool extraDay)
{
    if (m_settings.birthdayOption == 1 && !extraDay)
        birthday(month, day);
    memorials(month, day, extraDay);
    if (!extraDay) {
        marriage(month, day);
        relativesBirthdays(month, day);
    }
}

// Adds up to count members of one tribe who are next in turn. familyHeads divides group 2 into
// heads and others and has no effect on groups 0 and 1.
void Run::inTurn(int group, int count, bool familyHeads, int month, int day)
{
    if (count < 1)
        return;
    const QDate date = m_cal.civilOfHebrew(day, month, m_request.year);
    const QDate reference = m_cal.parashaDate(m_request.year, m_portionId).second;
    struct Ranked
    {
        int aliyot, weeks;
        bool vip;
        int id;
        const Member* member;
    };
    std::vector<Ranked> ranked;
    const double ageLimit = m_cal.ageLimit(date);
    for (const Member& m : m_members) {
        if (!m_settings.womenIncluded && !m.man)
            continue;
        // An empty optional differs from any number, so members without a type or a tribe drop out
        // here as well.
        if (m.membershipType != 0 || m.shevet != group)
            continue;
        if (group == 2 && m.familyHead != familyHeads)
            continue;
        if (m.birthSerial && *m.birthSerial > ageLimit)
            continue;
        if (m_minyanFilter && (!m.minyan || !m_minyanim.contains(*m.minyan)))
            continue;
        ranked.push_back(
            { countAliyotInYear(m.id), weeksSinceLastAliya(reference, m.id).value_or(kNoAliya), m.vip, m.id, &m });
    }
    // Fewest aliyot, then longest since the last, then distinguished members, then the lower id.
    auto before = [](const Ranked& a, const Ranked& b) {
        if (a.aliyot != b.aliyot)
            return a.aliyot < b.aliyot;
        if (a.weeks != b.weeks)
            return a.weeks > b.weeks;
        if (a.vip != b.vip)
            return a.vip;
        // Ids settle the remaining ties, so the same data gives the same choice although
        // partial_sort does not keep the order of equals.
        return a.id < b.id;
    };
    const int take = std::min<int>(count, int(ranked.size()));
    std::partial_sort(ranked.begin(), ranked.begin() + take, ranked.end(), before);
    // Groups 0 and 1 keep their number, family heads of group 2 get 2 and the others 3, which
    // selects the texts 3005 to 3008.
    const int groupIndex = group == 2 ? (familyHeads ? 2 : 3) : group;
    const QString cause
        = mdlGUI::FillTemplate(mdlParashot::GetResString(2526), mdlParashot::GetResString(3005 + groupIndex), 1);
    for (int i = 0; i < take; ++i) {
        step();
        // Priorities are 2, 1 and 0 for groups 0, 1 and 2, below the 3 and 4 of the claims. A
        // member already listed is skipped by writeRow but still uses up one of the places taken.
        writeRow(*ranked[i].member, cause, 2 - group, kNoEvent, 0, true);
    }
}

// Carries out the run in a fixed order: check the year, load the sources, open the table, find its
// columns, write, commit. A failure or cancellation before the commit leaves the transaction
// uncommitted.
CandidatesResult Run::run()
{
    if (m_request.year < 1 || m_request.year > 9999)
        throw CandidatesError(
            QStringLiteral("The Hebrew year is outside the calendar: ") + QString::number(m_request.year));
    CandidatesResult result;
    load();
    db::WriteTransaction txn(m_main);
    // The rows are written and not kept: the run only adds them. A stored name longer than its
    // column is written cut with a mark, as every fill of a report writes one.
    m_rows = mdlDB::OpenWorkingTableForAppend(m_reports, QStringLiteral("AliaPretendersReport"));
    for (int c = 0; c < cColumnCount; ++c) {
        // Resolved before the first row, so a table lacking a column stops the run before anything
        // is written.
        m_column[c] = m_rows.fieldIndex(QLatin1String(kColumnNames[c]));
        if (m_column[c] < 0)
            throw CandidatesError(
                QStringLiteral("AliaPretendersReport has no column ") + QLatin1String(kColumnNames[c]));
    }
    // The source rows stay loaded when the rows are written again by the record set.
    const bool done = db::AppendedRows::writeAll(
        m_main, [this](bool batches) { return writeRows(batches); }, m_context.rowByRow,
        [] { mdlPublic::WriteLog(QStringLiteral("GetApplicantsForAliya> row by row")); });
    // The writer was built on m_rows, so it is let go before the record set is closed.
    m_appended.reset();
    m_rows.Close();
    result.days = m_days;
    if (!done) {
        result.cancelled = true;
        return result; // the guard rolls the run's rows back
    }
    txn.commit();
    result.rows = m_rowCount;
    return result;
}

bool Run::writeRows(bool batches)
{
    // writeAll may call this again after a failed attempt, so the state that builds up with the
    // rows starts afresh here. The loaded sources and the caches are kept.
    m_listed.clear();
    m_rowCount = 0;
    m_weekdayMoed = false;
    m_wholeYear = false;
    m_appended = std::make_unique<db::AppendedRows>(
        m_reports, m_rows, std::vector<int>(m_column.begin(), m_column.end()), batches);
    Vemora& cursor = m_cal.object();
    const int year = m_request.year;
    int dayCount = 0;
    QDate first;
    // A negative reading id asks for the whole year: from the first Saturday on or after the 1st
    // of month 7 to the day before the same Saturday of the next year, so the span is made of full
    // weeks.
    if (m_request.parashaId < 0) {
        m_wholeYear = true;
        cursor.SetHebrewDate(1, 7, year);
        while (cursor.Weekday() != 7)
            cursor.IncreaseDay(1);
        first = cursor.civilDate();
        cursor.SetHebrewDate(1, 7, year + 1);
        while (cursor.Weekday() != 7)
            cursor.IncreaseDay(1);
        cursor.DecreaseDay(1);
        dayCount = int(first.daysTo(cursor.civilDate())) + 1;
        m_portionId = m_cal.currentParashaId(first);
    } else {
        if (m_request.festival)
            cursor.GetMoedDate(year, m_request.parashaId);
        else
            cursor.GetParashaDate(year, m_request.parashaId);
        first = cursor.civilDate();
        // Seven days from the reading's date; the eighth, if the setting asks for it, is the
        // following Saturday and brings memorial days only.
        dayCount = m_settings.memorialTillSaturday ? 8 : 7;
        // A festival on a weekday is listed for its own day alone. A major one that is not marked
        // as lasting several days gets a second day if the calendar shows the same festival on the
        // morrow.
        if (m_request.festival && cursor.Weekday() != 7) {
            m_weekdayMoed = true;
            dayCount = 1;
            const int moed = cursor.Moed();
            if (mdlParashot::IsMajorMoed(moed) && moed > 0 && !mdlParashot::IsMultiDayMoed(moed)) {
                cursor.IncreaseDay(1);
                if (cursor.Moed() == moed)
                    dayCount = 2;
            }
        }
        m_portionId = m_cal.currentParashaId(first);
    }
    m_days = dayCount;
    const bool birthdayMode = m_settings.birthdayOption == 1;
    QDate day = first;
    try {
        for (int i = 1; i <= dayCount; ++i, day = day.addDays(1)) {
            step();
            // Only a span of exactly eight days has an extra day; it is the last one.
            const bool extraDay = i == dayCount && dayCount == 8;
            const bool saturday = day.dayOfWeek() == Qt::Saturday;
            const RunCalendar::HebDay h = m_cal.hebrewOf(day);
            if (!extraDay) {
                // Moved on before the collectors run, since barMitzva and the row writer use it.
                // The weekdays that follow keep the portion of the Saturday before them.
                if (saturday)
                    m_portionId = m_cal.currentParashaId(day);
                // The birthday option chooses between two ways to the same kind of claim: by
                // portion on Saturdays, or by Hebrew birthday on each day.
                if (saturday && !birthdayMode)
                    barMitzva(h.month, h.day);
                if (birthdayMode)
                    birthday(h.month, h.day);
                relativesBirthdays(h.month, h.day);
            }
            // The calendar has to be set explicitly: hebrewOf may have answered from its cache,
            // and the collectors above have moved the object.
            cursor.setCivilDate(day);
            const mdlPublic::HebrewYearKind year = mdlPublic::hebrewYearKind(cursor);
            // In a year whose month 9 has 29 days, claims of its 30th are listed on the 29th; the
            // next branch does the same for month 8.
            if (h.day == 29 && h.month == 9 && year.shortKislev) {
                claimsOfMissingDay(9, 30, extraDay);
            } else if (h.day == 29 && h.month == 8 && !year.longCheshvan) {
                claimsOfMissingDay(8, 30, extraDay);
            } else if (h.month == 13 && !year.leap) {
                // An ordinary year has no month 12 in this numbering, so claims stored there fall
                // on the same day of month 13: the 15th of month 12 is listed on the 15th of month
                // 13. Month 13 has 29 days, so its last day also takes those of the 30th.
                claimsOfMissingDay(12, h.day, extraDay);
                if (h.day == 29)
                    claimsOfMissingDay(12, 30, extraDay);
            }
            memorials(h.month, h.day, extraDay);
            if (h.leap && h.month == 12)
                memorialsOfAdarInAdarI(h.day, extraDay);
            if (!extraDay)
                marriage(h.month, h.day);
        }
        // Only the weekly list adds members in turn, and only after the days, so that m_listed
        // already holds those with a claim.
        if (m_request.list == reportcatalog::CandidatesList::Week) {
            // The loop leaves day one past the end. The extra eighth day is taken off too, so that
            // ages are judged on the last regular day.
            QDate last = day.addDays(-1);
            if (dayCount == 8)
                last = last.addDays(-1);
            const RunCalendar::HebDay h = m_cal.hebrewOf(last);
            // In the order of inTurnCounts: tribes 0 and 1, then the family heads of tribe 2, then
            // its other members.
            const struct
            {
                int group;
                bool familyHeads;
            } groups[] = { { 0, false }, { 1, false }, { 2, true }, { 2, false } };
            for (int g = 0; g < 4; ++g)
                inTurn(groups[g].group, m_settings.inTurnCounts[g], groups[g].familyHeads, h.month, h.day);
        }
    } catch (const Cancelled&) {
        return false;
    }
    m_appended->finish();
    return true;
}

} // namespace

// The yearly list has its own birthday option and list of relatives; the memorial setting and the
// counts of members in turn come from the same place for both lists.
CandidatesSettings candidatesSettings(const clsAppConf& conf, reportcatalog::CandidatesList list)
{
    CandidatesSettings settings;
    settings.inIsrael = g_bInIsrael;
    settings.womenIncluded = g_bWomenIncluded;
    const bool yearly = list == reportcatalog::CandidatesList::Year;
    settings.birthdayOption = yearly ? conf.m_eYearlyParBirthdayOption : conf.m_eAliaPretBirthdayOption;
    settings.relativesList = yearly ? conf.m_sYearlyParRelativesList : conf.m_sAliaPretRelativesList;
    settings.memorialTillSaturday = conf.m_bAliaPretYorzTillSaturday;
    for (int g = 0; g < 4; ++g)
        settings.inTurnCounts[g] = conf.PretendersWithoutHiuv(g);
    return settings;
}

// An estimate of the calls of the step function: one per day and one per member in turn. Rows for
// claims add further calls, and a weekday festival covers fewer days. 385 is the length of the
// longest Hebrew year, and negative counts are taken as 0, just as inTurn adds nobody for them.
int candidatesStepCount(const CandidatesRequest& request, const CandidatesSettings& settings)
{
    int days = request.parashaId < 0 ? 385 : (settings.memorialTillSaturday ? 8 : 7);
    if (request.list == reportcatalog::CandidatesList::Week)
        for (int n : settings.inTurnCounts)
            days += std::max(n, 0);
    return days;
}

// Each call works with a Run of its own, so nothing remembered from one list reaches the next and
// changed member data is read afresh. Cancelling is reported in the result; a year out of range or
// a missing column throws CandidatesError.
CandidatesResult GetApplicantsForAliya(db::Database& mainDb, db::Database& reportsDb, const CandidatesRequest& request,
    const CandidatesSettings& settings, const CandidatesContext& context)
{
    Run run(mainDb, reportsDb, request, settings, context);
    return run.run();
}

} // namespace honours
