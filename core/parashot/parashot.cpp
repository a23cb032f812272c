/*
 * Numbers the Saturdays and festivals of the Hebrew year and turns those numbers into names, dates
 * and Hebrew letters. InitParashOfYear finds a coming year for each of the fourteen year types,
 * walks its Saturdays into the arrays, then loads the holiday text ids and the three dictionaries.
 * The name lookup for holidays reads what it stored, so it has to run first. The calendars are
 * created with g_bInIsrael, so the tables hold for the value it had when they were built.
 */
#include "core/parashot/parashot.h"

#include "calendar/vemora.h"
#include "core/globals.h"
#include "core/texts.h"
#include "core/vberror.h"

#include <QHash>

qint32 g_aParashotOfYearType[15][61] = {};
qint32 g_aParashotCountOfYearType[15] = {};
qint32 g_aHagStringIDs[29] = {};
qint32 g_lHagimCount = 0;
std::unique_ptr<Dictionary> g_oMoedNames;
std::unique_ptr<Dictionary> g_oMoedDayPairNames;
std::unique_ptr<Dictionary> g_oJoinedParashot;

namespace {

constexpr int kFirstHagId = 99;
constexpr int kLastHagId = 127;
constexpr int kMaxSaturdays = 61;

// Ids 99 to 127 map to indexes 0 to 28; the caller must stay in that range.
void setHag(qint32 id, qint32 stringId) { g_aHagStringIDs[id - kFirstHagId] = stringId; }

// Keeps an existing object, so pointers to it stay valid, and empties it so that filling it again
// starts from nothing.
void resetDictionary(std::unique_ptr<Dictionary>& dict)
{
    if (!dict)
        dict = std::make_unique<Dictionary>();
    dict->RemoveAll();
}

} // namespace

namespace mdlParashot {

void InitParashOfYear()
{
    for (qint32 t = 1; t <= 14; ++t)
        FillParashotOfYearType(t);
    InitHagimArray();
    mdlMain::InitJoinedParashotDictionary();
    mdlMain::InitMoedNamesDictionaries();
}

void FillParashotOfYearType(qint32 yearType)
{
    // A type outside 1 to 14 comes back as -1, and the arrays are then left untouched.
    const qint32 year = GetYearOfYearIndex(yearType);
    if (year < 0)
        return;
    Vemora cal(g_bInIsrael);
    cal.SetHebrewDate(1, 7, year);
    const qint32 first = GetCurrentParashaID(cal);
    // Moves the calendar from 1 Tishrei, which can fall on a weekday, to the Saturday of the
    // year's first portion. The loop steps by seven days and must start on a Saturday to stay on
    // them.
    cal.GetParashaDate(year, first);
    qint32 w = 0;
    while (cal.HebrewYear() == year) {
        // Ordinals 0 to 60 fit the row; one more Saturday throws before the write instead of
        // running into the next row.
        if (w >= kMaxSaturdays || yearType > 14)
            throw VbError(9, QStringLiteral("Subscript out of range"));
        g_aParashotOfYearType[yearType][w] = GetCurrentParashaID(cal);
        cal.IncreaseDay(7);
        ++w;
    }
    // Stored last, so an exception in the loop leaves the previous count standing.
    g_aParashotCountOfYearType[yearType] = w;
}

void InitHagimArray()
{
    setHag(99, 2130);
    // Id 99 has a text but is not counted. Starting from zero makes a repeated call end at 9
    // again.
    g_lHagimCount = 0;
    const struct
    {
        qint32 id, text;
    } entries[] = { { 101, 1959 }, { 102, 1966 }, { 103, 1960 }, { 108, 2401 }, { 113, 1961 }, { 116, 1962 },
        { 118, 1963 }, { 119, 1964 }, { 121, 1965 } };
    for (const auto& e : entries) {
        setHag(e.id, e.text);
        ++g_lHagimCount;
    }
}

QString GetParashaName(qint32 id)
{
    if (IsHagID(id)) {
        // An id in the range without an entry holds 0 and gives an empty name: 104 reads index 5,
        // which no entry sets.
        const qint32 text = g_aHagStringIDs[id - kFirstHagId];
        return text > 0 ? GetResString(text) : QString();
    }
    return GetResString(1000 + id);
}

bool IsHagID(qint32 id) { return id >= kFirstHagId && id <= kLastHagId; }

qint32 GetCurrentParashaID(Vemora& calendar)
{
    const qint32 parsha = calendar.Parsha();
    if (parsha >= 0)
        return parsha;
    // Adding 100 keeps festival readings clear of the portion numbers: 13 becomes 113, while -1
    // would become 99.
    return calendar.MoedParsha() + 100;
}

qint32 GetYearOfYearIndex(qint32 yearType)
{
    // The search below ends only when the type is met, so a type that no year has must be turned
    // away here.
    if (yearType < 1 || yearType > 14)
        return -1;
    Vemora cal(g_bInIsrael);
    cal.setCivilDate(QDate::currentDate());
    // Every year type recurs within a few decades.
    while (cal.YearIndex() != yearType)
        cal.IncreaseYear(1);
    return cal.HebrewYear();
}

QDateTime GetShabbatOfWeek(const QDateTime& date, bool bForward, bool bSameDayCounts)
{
    QDate d = date.date();
    const int w = d.dayOfWeek() % 7 + 1; // Sunday 1 ... Saturday 7
    // Wednesday has w = 4: forward adds 3 days, backward then takes off 7 and lands 4 days before
    // the date. A Saturday stays put only when bSameDayCounts is set; otherwise it moves a whole
    // week.
    if (w != 7) {
        d = d.addDays(7 - w);
        if (!bForward)
            d = d.addDays(-7);
    } else if (!bSameDayCounts) {
        d = d.addDays(bForward ? 7 : -7);
    }
    return QDateTime(d, QTime(0, 0));
}

qint32 GetLaterParasha(qint32 hebrewYear, qint32 id1, qint32 id2)
{
    // GetParashaDate moves the calendar it is called on, so each id needs its own for the dates to
    // be compared.
    Vemora first(g_bInIsrael);
    Vemora second(g_bInIsrael);
    const bool found1 = first.GetParashaDate(hebrewYear, id1);
    const bool found2 = second.GetParashaDate(hebrewYear, id2);
    if (found1 && found2)
        return first.civilDate() > second.civilDate() ? id1 : id2;
    // With only one portion found in the year, that one wins; with neither found the result is
    // id2.
    return found1 ? id1 : id2;
}

bool IsMajorMoed(qint32 moedType)
{
    // Only the minor types are listed, so a new or unknown type, and 0 too, counts as major.
    switch (moedType) {
    case 1:
    case 4:
    case 5:
    case 6:
    case 7:
    case 11:
    case 12:
    case 15:
    case 17:
    case 23:
    case 26:
    case 30:
        return false;
    default:
        return true;
    }
}

bool IsMultiDayMoed(qint32 moedType) { return moedType == 3 || moedType == 19 || moedType == 24; }

namespace {

// Needs n from 1 to 9999, since each digit indexes a table of ten; GetHebNumber checks this. 5784
// splits into 5, 7, 8 and 4: the thousands letter with an apostrophe, then letters for 700, 80 and
// 4.
QString hebrewNumber(qint32 n)
{
    static const char16_t* const kTens[10] = { u"", u"י", u"כ", u"ל", u"מ", u"נ", u"ס", u"ע", u"פ", u"צ" };
    static const char16_t* const kHundreds[10] = { u"", u"ק", u"ר", u"ש", u"ת", u"תק", u"תר", u"תש", u"תת", u"תתק" };
    auto digit = [](int d) { return QString(QChar(char16_t(u'א' + d - 1))); };

    const qint32 whole = n;
    QString s;
    const int thousands = n / 1000;
    n -= 1000 * thousands;
    if (thousands != 0)
        s = digit(thousands) + u'\'';
    const int hundreds = n / 100;
    n -= 100 * hundreds;
    s += QString::fromUtf16(kHundreds[hundreds]);
    const int tens = n / 10;
    n -= 10 * tens;
    s += QString::fromUtf16(kTens[tens]);
    if (n != 0)
        s += digit(n);

    // Fifteen and sixteen are written 9+6 and 9+7, never as letters of the divine name.
    if (s.size() > 1) {
        // 115 arrives as the letters for 100, 10 and 5 and leaves as those for 100, 9 and 6.
        if (s.endsWith(QStringLiteral(u"יה")))
            s = s.left(s.size() - 2) + QStringLiteral(u"טו");
        if (s.endsWith(QStringLiteral(u"יו")))
            s = s.left(s.size() - 2) + QStringLiteral(u"טז");
    }
    // The mark of two apostrophes goes before the last letter. 15 gets it because it is below
    // 1000, and 5700 because it has four characters. 5001 has three, one of them the thousands
    // apostrophe, and stays bare, as does a single letter such as 5.
    const bool marked = s.size() > 3 || whole < 1000;
    if (marked && s.size() >= 2)
        return s.left(s.size() - 1) + QStringLiteral("''") + s.right(1);
    return s;
}

} // namespace

QString GetHebNumber(qint32 n, bool bForce)
{
    // Checked before the range, so plain digits come back for any number, and before the cache, so
    // a change of gblnRTL takes effect at once.
    if (!gblnRTL && !bForce)
        return QString::number(n);
    if (n < 1 || n > 9999)
        return QString();
    // Each number's letters made once: a report writes the same few years on thousands of rows.
    thread_local QHash<qint32, QString> made;
    auto found = made.constFind(n);
    if (found == made.constEnd())
        found = made.insert(n, hebrewNumber(n));
    return *found;
}

} // namespace mdlParashot

namespace mdlMain {

void InitJoinedParashotDictionary()
{
    resetDictionary(g_oJoinedParashot);
    const struct
    {
        int joined, a, b;
    } joined[] = { { 53, 21, 22 }, { 54, 26, 27 }, { 55, 28, 29 }, { 56, 31, 32 }, { 57, 38, 39 }, { 58, 41, 42 },
        { 59, 50, 51 } };
    // Both directions share one dictionary without a clash: joined ids run from 53 to 59 and
    // single ones end at 51.
    for (const auto& j : joined) {
        const QString id = QString::number(j.joined);
        g_oJoinedParashot->Add(id, QString::number(j.a) + QStringLiteral(", ") + QString::number(j.b));
        g_oJoinedParashot->Add(QString::number(j.a), id);
        g_oJoinedParashot->Add(QString::number(j.b), id);
    }
}

void InitMoedNamesDictionaries()
{
    resetDictionary(g_oMoedNames);
    resetDictionary(g_oMoedDayPairNames);
    auto addName = [](qint32 n) { g_oMoedNames->Add(n, 2300 + n); };
    // The two loops together enter 1 to 31 once each, with 31 between 3 and 4.
    for (qint32 n : { 1, 2, 3, 31 })
        addName(n);
    for (qint32 n = 4; n <= 30; ++n)
        addName(n);
    // GetMoadimArray splits these values at the comma and needs exactly two parts. The keys are
    // the four types IsTwoDayMoed accepts, so a change to one list belongs in the other.
    g_oMoedDayPairNames->Add(2, QStringLiteral("2362,2363"));
    g_oMoedDayPairNames->Add(18, QStringLiteral("2360,2361"));
    g_oMoedDayPairNames->Add(31, QStringLiteral("2366,2367"));
    g_oMoedDayPairNames->Add(8, QStringLiteral("2364,2365"));
}

bool IsTwoDayMoed(qint32 moedType) { return moedType == 2 || moedType == 8 || moedType == 18 || moedType == 31; }

} // namespace mdlMain

namespace mdlGUI {

QString FormatHebrewDate(int day, int month, int year, bool noYear, bool html)
{
    // Day 1 is text 1400 and month 1 is text 1300, so 1 Tishrei (month 7) takes texts 1400 and
    // 1306.
    QString text = mdlParashot::GetResString(1399 + day) + QLatin1Char(' ') + mdlParashot::GetResString(1299 + month);
    if (!noYear)
        text += QStringLiteral(" , ") + mdlParashot::GetHebNumber(year, false);
    if (html)
        text = QStringLiteral("<HTML><body><span>") + text + QStringLiteral("</span></body></HTML>");
    return text;
}

} // namespace mdlGUI
