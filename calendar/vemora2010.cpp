/*
 * Implements the calendar object as a thin component layer over m_time, which does the date and
 * time arithmetic. Early-bound calls land directly on the members; late-bound ones go through
 * GetIDsOfNames and Invoke, which look up a row of kMembers and end in the same members. Members
 * that change the date or place first update m_time and then call ComputeTimes, so the times of
 * day follow the new state. Searches and month steps move that same shared date, while yearIndex
 * moves it and puts it back.
 */
#include "calendar/vemora2010.h"

#include <cctype>

namespace kadrix {

// Live calendar objects, kept by the constructor and destructor. Atomic because clients on several
// threads may create and release objects at once.
std::atomic<long> Vemora2010::s_objects { 0 };
std::atomic<long> Vemora2010::s_locks { 0 };

namespace {

// Widens character by character without decoding, so it is right only for plain ASCII names.
std::u16string toU16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The new string belongs to whoever receives it and must be freed with SysFreeString.
BSTR allocText(const std::string& ascii) { return com::SysAllocString(toU16(ascii)); }

// Compares a caller's UTF-16 name with an ASCII member name, ignoring case as automation names
// require.
bool sameNameNoCase(std::u16string_view a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        // The test for non-ASCII comes first: the cast to one byte would otherwise turn a
        // character such as U+0141 into 'A' and let it match.
        if (a[i] > 127
            || std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    // Both must end together. "Moed" against "MoedName" leaves the loop at i = 4 with 'N' still to
    // come, so it does not match.
    return i == a.size() && b[i] == '\0';
}

} // namespace

Vemora2010::Vemora2010() { ++s_objects; }

Vemora2010::~Vemora2010() { --s_objects; }

HRESULT Vemora2010::QueryInterface(const com::GUID& iid, void** object)
{
    if (!object)
        return com::E_POINTER;
    // The same pointer answers for all three interfaces, which keeps the object's identity stable
    // when callers compare IUnknown pointers. The casts matter because a void pointer cannot be
    // adjusted later to the right base.
    if (iid == com::IID_IUnknown || iid == com::IID_IDispatch || iid == IID_IVemora2010) {
        *object = static_cast<IVemora2010*>(this);
    } else if (iid == com::IID_ISupportErrorInfo) {
        *object = static_cast<com::ISupportErrorInfo*>(this);
    } else {
        *object = nullptr;
        return com::E_NOINTERFACE;
    }
    // Reached only for a supported interface; a refusal adds no reference.
    AddRef();
    return com::S_OK;
}

std::uint32_t Vemora2010::AddRef() { return ++m_refs; }

std::uint32_t Vemora2010::Release()
{
    // The count is copied first because no member may be read after the delete.
    const std::uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT Vemora2010::InterfaceSupportsErrorInfo(const com::GUID& iid)
{
    // S_FALSE is a success code meaning "no", so callers must compare with S_OK instead of testing
    // for failure.
    return iid == IID_IVemora2010 ? com::S_OK : com::S_FALSE;
}

// ---- dates -------------------------------------------------------------------------------

HRESULT Vemora2010::SetCivilDate(std::int32_t Day, std::int32_t Month, std::int32_t Year)
{
    m_time.SetCivil(Day, Month, Year);
    // Must follow the date change, because the times are worked out from the date m_time holds at
    // that moment.
    m_time.ComputeTimes();
    return com::S_OK;
}

HRESULT Vemora2010::SetHebrewDate(std::int32_t Day, std::int32_t Month, std::int32_t Year)
{
    m_time.SetHebrew(Day, Month, Year);
    m_time.ComputeTimes();
    return com::S_OK;
}

HRESULT Vemora2010::get_Parsha(std::int16_t* value)
{
    *value = static_cast<std::int16_t>(m_time.ParshaIndex());
    return com::S_OK;
}

HRESULT Vemora2010::get_ParshaName(BSTR* value)
{
    *value = allocText(m_time.ParshaName());
    return com::S_OK;
}

HRESULT Vemora2010::get_Omer(std::int16_t* value)
{
    *value = static_cast<std::int16_t>(m_time.OmerDay());
    return com::S_OK;
}

HRESULT Vemora2010::get_HebrewDay(std::int16_t* value)
{
    *value = static_cast<std::int16_t>(m_time.hebrewDay);
    return com::S_OK;
}

// The zeros keep month and year, so only the day moves.
HRESULT Vemora2010::put_HebrewDay(std::int16_t value) { return SetHebrewDate(value, 0, 0); }

HRESULT Vemora2010::get_HebrewMonth(std::int16_t* value)
{
    // Callers see the one Adar of a common year as 13, like Adar II.
    int month = m_time.hebrewMonth;
    // Only the value handed out changes; m_time still holds 12, and the stepping code below
    // depends on that.
    if (month == 12 && !m_time.IsHebrewLeapYear())
        month = 13;
    *value = static_cast<std::int16_t>(month);
    return com::S_OK;
}

// The current day is passed along and relies on clamping where the new month is shorter: day 30 in
// a month of 29 days becomes 29.
HRESULT Vemora2010::put_HebrewMonth(std::int16_t value) { return SetHebrewDate(m_time.hebrewDay, value, 0); }

HRESULT Vemora2010::get_HebrewYear(std::int16_t* value)
{
    *value = static_cast<std::int16_t>(m_time.hebrewYear);
    return com::S_OK;
}

HRESULT Vemora2010::put_HebrewYear(std::int16_t value)
{
    // Month 13 of a leap year has no counterpart in a common year, so this too relies on
    // SetHebrew's clamping.
    return SetHebrewDate(m_time.hebrewDay, m_time.hebrewMonth, value);
}

HRESULT Vemora2010::get_DaysInHebMonth(std::int16_t Month, std::int16_t* value)
{
    *value = static_cast<std::int16_t>(m_time.LastDayOfHebrewMonth(Month));
    return com::S_OK;
}

HRESULT Vemora2010::get_Weekday(std::int16_t* value)
{
    *value = static_cast<std::int16_t>(m_time.weekday);
    return com::S_OK;
}

HRESULT Vemora2010::IncreaseDay(std::int32_t n)
{
    // The whole distance is handed over at once, so the times are computed once however large n
    // is.
    m_time.NextDays(n);
    m_time.ComputeTimes();
    return com::S_OK;
}

HRESULT Vemora2010::DecreaseDay(std::int32_t n)
{
    m_time.PreviousDays(n);
    m_time.ComputeTimes();
    return com::S_OK;
}

// Goes one month at a time because the number of months varies from year to year. Each step starts
// from the previous result, so a day shortened by a 29-day month stays shortened afterwards. With
// n of zero or less the date stays put.
HRESULT Vemora2010::IncreaseMonth(std::int32_t n)
{
    for (std::int32_t i = 0; i < n; ++i) {
        // The year number grows here and not after the last month: month 6 of 5784 is followed by
        // month 7 of 5785.
        if (m_time.hebrewMonth == 6) {
            m_time.SetHebrew(0, 7, m_time.hebrewYear + 1);
        } else {
            // Remembered because SetHebrew overwrites the field. In a common year, month 12 asks
            // for 13, is held at 12 and so goes on to 1; in a leap year the same happens when 13
            // asks for 14.
            const int before = m_time.hebrewMonth;
            m_time.SetHebrew(0, before + 1, 0);
            // The year's last month cannot grow: the next month is Nisan of the same year number.
            if (m_time.hebrewMonth == before)
                m_time.SetHebrew(0, 1, 0);
        }
    }
    // Once after the last step is enough, as nobody reads the times in between.
    m_time.ComputeTimes();
    return com::S_OK;
}

// Mirrors IncreaseMonth. Going back from 7 lowers the year number. Going back from 1 keeps it and
// asks for month 13, which clamping turns into 12 in a common year.
HRESULT Vemora2010::DecreaseMonth(std::int32_t n)
{
    for (std::int32_t i = 0; i < n; ++i) {
        if (m_time.hebrewMonth == 7)
            m_time.SetHebrew(0, 6, m_time.hebrewYear - 1);
        else if (m_time.hebrewMonth == 1)
            m_time.SetHebrew(0, 13, 0);
        else
            m_time.SetHebrew(0, m_time.hebrewMonth - 1, 0);
    }
    m_time.ComputeTimes();
    return com::S_OK;
}

// The zeros keep day and month. A negative n moves the other way, since it is simply added to the
// year.
HRESULT Vemora2010::IncreaseYear(std::int32_t n) { return SetHebrewDate(0, 0, m_time.hebrewYear + n); }

HRESULT Vemora2010::DecreaseYear(std::int32_t n) { return SetHebrewDate(0, 0, m_time.hebrewYear - n); }

// ---- place and times ---------------------------------------------------------------------

HRESULT Vemora2010::get_DaylightSavingTime(std::int32_t* value)
{
    *value = m_time.DaylightSavingTime();
    return com::S_OK;
}

// The offset enters the computed times, so they are refreshed at once; the same goes for the time
// zone and the location.
HRESULT Vemora2010::put_DaylightSavingTime(std::int32_t value)
{
    m_time.setDaylightSavingTime(value);
    m_time.ComputeTimes();
    return com::S_OK;
}

HRESULT Vemora2010::get_TimeZone(std::int16_t* value)
{
    *value = static_cast<std::int16_t>(m_time.TimeZone());
    return com::S_OK;
}

HRESULT Vemora2010::put_TimeZone(std::int16_t value)
{
    m_time.setTimeZone(value);
    m_time.ComputeTimes();
    return com::S_OK;
}

// Each Name must exist both as a get_ member of the interface and as a method of m_time with the
// same spelling.
#define KADRIX_TIME_GETTER(Name)                                                                                       \
    HRESULT Vemora2010::get_##Name(double* value)                                                                      \
    {                                                                                                                  \
        *value = m_time.Name();                                                                                        \
        return com::S_OK;                                                                                              \
    }

KADRIX_TIME_GETTER(Sunrise)
KADRIX_TIME_GETTER(Sunset)
KADRIX_TIME_GETTER(ShaaZmanit)
KADRIX_TIME_GETTER(Shema)
KADRIX_TIME_GETTER(Tefillah)
KADRIX_TIME_GETTER(AlotHshahar)
KADRIX_TIME_GETTER(Misheyakir)
KADRIX_TIME_GETTER(Midday)
KADRIX_TIME_GETTER(MinchaGdola)
KADRIX_TIME_GETTER(MinchaK)
KADRIX_TIME_GETTER(PlagHmincha)
KADRIX_TIME_GETTER(FirstStars)
KADRIX_TIME_GETTER(Daylight)
#undef KADRIX_TIME_GETTER

HRESULT Vemora2010::SetLocation(std::int32_t londeg, std::int32_t lonmin, std::int32_t ew, std::int32_t latdeg,
    std::int32_t latmin, std::int32_t ns, std::int32_t tz)
{
    m_time.SetLocation(londeg, lonmin, ew, latdeg, latmin, ns, tz);
    m_time.ComputeTimes();
    return com::S_OK;
}

// ---- festivals and portions --------------------------------------------------------------

HRESULT Vemora2010::get_MoedName(BSTR* value)
{
    *value = allocText(m_time.MoedName());
    return com::S_OK;
}

HRESULT Vemora2010::get_Moed(std::int16_t* value)
{
    *value = static_cast<std::int16_t>(m_time.MoedIndex());
    return com::S_OK;
}

HRESULT Vemora2010::get_CivilDay(std::int16_t* value)
{
    *value = static_cast<std::int16_t>(m_time.civilDay);
    return com::S_OK;
}

HRESULT Vemora2010::put_CivilDay(std::int16_t value) { return SetCivilDate(value, 0, 0); }

HRESULT Vemora2010::get_CivilYear(std::int16_t* value)
{
    *value = static_cast<std::int16_t>(m_time.civilYear);
    return com::S_OK;
}

HRESULT Vemora2010::put_CivilYear(std::int16_t value)
{
    // Day and month are passed explicitly, so 29 February moved to a common year relies on
    // clamping.
    return SetCivilDate(m_time.civilDay, m_time.civilMonth, value);
}

HRESULT Vemora2010::get_CivilMonth(std::int16_t* value)
{
    *value = static_cast<std::int16_t>(m_time.civilMonth);
    return com::S_OK;
}

HRESULT Vemora2010::put_CivilMonth(std::int16_t value) { return SetCivilDate(m_time.civilDay, value, 0); }

HRESULT Vemora2010::get_HebYearLengthType(BSTR* value)
{
    // A year is long in Cheshvan, short in Kislev or neither, so the order of the two tests does
    // not affect the letter.
    const char* type = m_time.IsLongCheshvan() ? "F" : m_time.IsShortKislev() ? "L" : "N";
    *value = allocText(type);
    return com::S_OK;
}

HRESULT Vemora2010::get_HebLeapYear(std::int32_t* value)
{
    *value = m_time.IsHebrewLeapYear() ? 1 : 0;
    return com::S_OK;
}

// Classifies the current Hebrew year into one of fourteen types. The weekday of 1 Tishrei, the
// length and the leap rule together fix the whole year's layout. For 5785, 1 Tishrei is a Thursday
// (w = 5), the year is common and Cheshvan is long, so the type is 2.
int Vemora2010::yearIndex()
{
    // Day and month suffice to return, because the jump to 1 Tishrei stays within the same year.
    const int day = m_time.hebrewDay;
    const int month = m_time.hebrewMonth;
    // Uses m_time directly rather than SetHebrewDate, which would recompute the times for a day
    // that is only visited.
    m_time.SetHebrew(1, 7, 0);
    const int w = m_time.weekday;
    const bool leap = m_time.IsHebrewLeapYear();
    const bool complete = m_time.IsLongCheshvan();
    const bool deficient = m_time.IsShortKislev();
    int type;
    if (!leap) {
        // The last value of each chain covers the one start day left over. 1 Tishrei falls only on
        // Monday, Tuesday, Thursday or Shabbat, so here 3 means Shabbat.
        if (complete)
            type = w == 2 ? 1 : w == 5 ? 2 : 3;
        else if (deficient)
            type = w == 2 ? 4 : 5;
        else
            type = w == 3 ? 6 : 7;
    } else {
        // 5784 began on a Shabbat and was a deficient leap year, which gives 13. A regular leap
        // year can start only on a Tuesday, hence the single type 14.
        if (complete)
            type = w == 2 ? 8 : w == 5 ? 9 : 10;
        else if (deficient)
            type = w == 2 ? 11 : w == 5 ? 12 : 13;
        else
            type = 14;
    }
    // Back to the remembered day: the date, and so the times, are unchanged.
    m_time.SetHebrew(day, month, 0);
    return type;
}

HRESULT Vemora2010::get_YearIndex(std::int16_t* value)
{
    *value = static_cast<std::int16_t>(yearIndex());
    return com::S_OK;
}

HRESULT Vemora2010::get_InIsrael(std::int32_t* value)
{
    *value = m_time.inIsrael;
    return com::S_OK;
}

HRESULT Vemora2010::put_InIsrael(std::int32_t value)
{
    // Any nonzero value is stored as 1, so get_InIsrael returns just 0 or 1. The times are not
    // recomputed here.
    m_time.inIsrael = value != 0 ? 1 : 0;
    return com::S_OK;
}

// Searches the Shabbatot of one Hebrew year and stops on the first match. Year must be the actual
// year number, because the loop compares it with the current one; 0 ends at once with nothing
// found.
HRESULT Vemora2010::GetParashaDate(std::int32_t Year, std::int16_t ParashaID, std::int32_t* bFound)
{
    std::int32_t found = 0;
    SetHebrewDate(1, 7, Year);
    // Walks to the first Shabbat, six steps at most; the bound only guarantees an end. In 5785 it
    // goes from Thursday 1 Tishrei to 3 Tishrei in two steps. A year that starts on Shabbat needs
    // none.
    for (int i = 0; i < 7 && m_time.weekday != 7; ++i)
        IncreaseDay(1);
    while (m_time.hebrewYear == Year) {
        if (m_time.ParshaIndex() == ParashaID)
            break;
        // Ids above 100 also name a Shabbat by its festival: 105 matches the first one whose
        // festival index is 5.
        if (ParashaID > 100 && m_time.MoedIndex() == ParashaID - 100)
            break;
        IncreaseDay(7);
    }
    // Still being in Year tells a match from a search that ran out. After a miss the object stands
    // on the first Shabbat of the following year.
    if (m_time.hebrewYear == Year)
        found = 1;
    if (bFound)
        *bFound = found;
    return com::S_OK;
}

// Looks at the Shabbat of the current week, which is today if today is one. A negative portion
// index there means a festival reading takes its place, and the festival's index is returned.
HRESULT Vemora2010::get_MoedParsha(std::int16_t* value)
{
    // A scratch date: the object itself does not move.
    HebDateH shabbat = m_time;
    // From a Monday (2) this takes five steps. The times are not computed, since only the two
    // indexes are read.
    for (int i = 0; i < 7 && shabbat.weekday != 7; ++i)
        shabbat.NextDay();
    *value = static_cast<std::int16_t>(shabbat.ParshaIndex() < 0 ? shabbat.MoedIndex() : -1);
    return com::S_OK;
}

HRESULT Vemora2010::GetMoedDate(std::int32_t Year, std::int16_t MoedID, std::int32_t* result)
{
    std::int32_t found = 0;
    int moed = MoedID;
    // Accepts the offset form of the ids as well as the plain one: 105 becomes 5, the same as
    // passing 5, and 99 becomes -1.
    if (moed >= 99)
        moed -= 100;
    SetHebrewDate(1, 7, Year);
    // Goes day by day from 1 Tishrei, so it stops on the first day carrying that index. Without a
    // match it ends on 1 Tishrei of the next year, and the year test below reports 0.
    while (m_time.hebrewYear == Year) {
        if (m_time.MoedIndex() == moed)
            break;
        IncreaseDay(1);
    }
    if (m_time.hebrewYear == Year)
        found = 1;
    if (result)
        *result = found;
    return com::S_OK;
}

// ---- late binding ------------------------------------------------------------------------

namespace {

// The type library's description of one member, in interface order.
struct MemberInfo
{
    // A property's get and put rows carry the same id; invokeKind tells them apart.
    com::DISPID dispId;
    const char* name;
    std::uint16_t invokeKind; // DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT
    const char* helpText;
    int parameterCount; // not counting the result
    // Taken off parameterCount to get the fewest arguments allowed: IncreaseDay, with 1 and 1,
    // accepts none or one.
    int optionalParameters; // trailing parameters that may be left out
};

constexpr std::uint16_t M = com::DISPATCH_METHOD;
constexpr std::uint16_t G = com::DISPATCH_PROPERTYGET;
constexpr std::uint16_t P = com::DISPATCH_PROPERTYPUT;

// What a late-bound call does: in holds the arguments as 32-bit integers; out receives the result
// (left empty by methods and puts).
using Handler = void (*)(Vemora2010& calendar, const std::int32_t* in, com::Variant& out);

std::int16_t s16(std::int32_t v) { return static_cast<std::int16_t>(v); }

// Makes a Handler out of a getter at compile time. T must be the getter's own type, and it also
// decides which type the Variant receives.
template <class T, HRESULT (Vemora2010::*get)(T*)>
void read(Vemora2010& calendar, const std::int32_t*, com::Variant& out)
{
    T value = 0;
    (calendar.*get)(&value);
    out = value;
}

// The text is copied into the Variant and the getter's string is freed here, so ownership never
// reaches the late-bound caller.
template <HRESULT (Vemora2010::*get)(BSTR*)> void readText(Vemora2010& calendar, const std::int32_t*, com::Variant& out)
{
    BSTR text = nullptr;
    (calendar.*get)(&text);
    if (text) {
        out = std::u16string(text, com::SysStringLen(text));
        com::SysFreeString(text);
    }
}

// Narrows the 32-bit argument to the property's type, so a 16-bit property keeps only the low 16
// bits.
template <class T, HRESULT (Vemora2010::*put)(T)>
void write(Vemora2010& calendar, const std::int32_t* in, com::Variant&)
{
    (calendar.*put)(static_cast<T>(in[0]));
}

// Invoke has already put 1 into in[0] if the caller gave no count.
template <HRESULT (Vemora2010::*step)(std::int32_t)>
void stepBy(Vemora2010& calendar, const std::int32_t* in, com::Variant&)
{
    (calendar.*step)(in[0]);
}

// One row per member: what names, counts and kinds late-bound callers see, and the call it makes,
// so that the description and the dispatch cannot part.
struct Member
{
    MemberInfo info;
    Handler call;
};

// The single source for late binding. Ids must equal those in Vemora2010DispId, and both rows of a
// property must share name and id, because a name lookup stops at the first match. The lambdas
// capture nothing, which lets them convert to plain function pointers.
constexpr Member kMembers[] = {
    { { 1, "SetCivilDate", M, "method SetCivilDate", 3, 0 },
        [](Vemora2010& c, const std::int32_t* in, com::Variant&) { c.SetCivilDate(in[0], in[1], in[2]); } },
    { { 2, "SetHebrewDate", M, "method SetHebrewDate", 3, 0 },
        [](Vemora2010& c, const std::int32_t* in, com::Variant&) { c.SetHebrewDate(in[0], in[1], in[2]); } },
    { { 3, "Parsha", G, "property Parsha", 0, 0 }, read<std::int16_t, &Vemora2010::get_Parsha> },
    { { 4, "ParshaName", G, "property ParshaName", 0, 0 }, readText<&Vemora2010::get_ParshaName> },
    { { 5, "Omer", G, "property Omer", 0, 0 }, read<std::int16_t, &Vemora2010::get_Omer> },
    { { 6, "HebrewDay", G, "property HebrewDay", 0, 0 }, read<std::int16_t, &Vemora2010::get_HebrewDay> },
    { { 6, "HebrewDay", P, "property HebrewDay", 1, 0 }, write<std::int16_t, &Vemora2010::put_HebrewDay> },
    { { 7, "HebrewMonth", G, "property HebrewMonth", 0, 0 }, read<std::int16_t, &Vemora2010::get_HebrewMonth> },
    { { 7, "HebrewMonth", P, "property HebrewMonth", 1, 0 }, write<std::int16_t, &Vemora2010::put_HebrewMonth> },
    { { 8, "HebrewYear", G, "property HebrewYear", 0, 0 }, read<std::int16_t, &Vemora2010::get_HebrewYear> },
    { { 8, "HebrewYear", P, "property HebrewYear", 1, 0 }, write<std::int16_t, &Vemora2010::put_HebrewYear> },
    { { 9, "DaysInHebMonth", G, "property DaysInHebMonth", 1, 1 },
        [](Vemora2010& c, const std::int32_t* in, com::Variant& out) {
            std::int16_t days = 0;
            // in[0] is 0 when the month was left out, which asks about the current month.
            c.get_DaysInHebMonth(s16(in[0]), &days);
            out = days;
        } },
    { { 10, "Weekday", G, "property Weekday", 0, 0 }, read<std::int16_t, &Vemora2010::get_Weekday> },
    { { 11, "IncreaseDay", M, "method IncreaseDay", 1, 1 }, stepBy<&Vemora2010::IncreaseDay> },
    { { 12, "DecreaseDay", M, "method DecreaseDay", 1, 1 }, stepBy<&Vemora2010::DecreaseDay> },
    { { 13, "IncreaseMonth", M, "method IncreaseMonth", 1, 1 }, stepBy<&Vemora2010::IncreaseMonth> },
    { { 14, "DecreaseMonth", M, "method DecreaseMonth", 1, 1 }, stepBy<&Vemora2010::DecreaseMonth> },
    { { 15, "IncreaseYear", M, "method IncreaseYear", 1, 1 }, stepBy<&Vemora2010::IncreaseYear> },
    { { 16, "DecreaseYear", M, "method DecreaseYear", 1, 1 }, stepBy<&Vemora2010::DecreaseYear> },
    { { 17, "DaylightSavingTime", G, "property DaylightSavingTime", 0, 0 },
        read<std::int32_t, &Vemora2010::get_DaylightSavingTime> },
    { { 17, "DaylightSavingTime", P, "property DaylightSavingTime", 1, 0 },
        write<std::int32_t, &Vemora2010::put_DaylightSavingTime> },
    { { 18, "TimeZone", G, "property TimeZone", 0, 0 }, read<std::int16_t, &Vemora2010::get_TimeZone> },
    { { 18, "TimeZone", P, "property TimeZone", 1, 0 }, write<std::int16_t, &Vemora2010::put_TimeZone> },
    { { 19, "Sunrise", G, "property Sunrise", 0, 0 }, read<double, &Vemora2010::get_Sunrise> },
    { { 20, "Sunset", G, "property Sunset", 0, 0 }, read<double, &Vemora2010::get_Sunset> },
    { { 21, "ShaaZmanit", G, "property ShaaZmanit", 0, 0 }, read<double, &Vemora2010::get_ShaaZmanit> },
    { { 22, "Shema", G, "property Shema", 0, 0 }, read<double, &Vemora2010::get_Shema> },
    { { 23, "Tefillah", G, "property Tefillah", 0, 0 }, read<double, &Vemora2010::get_Tefillah> },
    { { 24, "AlotHshahar", G, "property AlotHshahar", 0, 0 }, read<double, &Vemora2010::get_AlotHshahar> },
    { { 25, "Misheyakir", G, "property Misheyakir", 0, 0 }, read<double, &Vemora2010::get_Misheyakir> },
    { { 26, "Midday", G, "property Midday", 0, 0 }, read<double, &Vemora2010::get_Midday> },
    { { 27, "MinchaGdola", G, "property MinchaGdola", 0, 0 }, read<double, &Vemora2010::get_MinchaGdola> },
    { { 28, "MinchaK", G, "property MinchaK", 0, 0 }, read<double, &Vemora2010::get_MinchaK> },
    { { 29, "PlagHmincha", G, "property PlagHmincha", 0, 0 }, read<double, &Vemora2010::get_PlagHmincha> },
    { { 30, "FirstStars", G, "property FirstStars", 0, 0 }, read<double, &Vemora2010::get_FirstStars> },
    { { 31, "Daylight", G, "property Daylight", 0, 0 }, read<double, &Vemora2010::get_Daylight> },
    { { 32, "MoedName", G, "property Moed", 0, 0 }, readText<&Vemora2010::get_MoedName> },
    { { 33, "Moed", G, "property Moed", 0, 0 }, read<std::int16_t, &Vemora2010::get_Moed> },
    { { 34, "CivilDay", G, "property CivilDay", 0, 0 }, read<std::int16_t, &Vemora2010::get_CivilDay> },
    { { 34, "CivilDay", P, "property CivilDay", 1, 0 }, write<std::int16_t, &Vemora2010::put_CivilDay> },
    { { 35, "CivilYear", G, "property CivilYear", 0, 0 }, read<std::int16_t, &Vemora2010::get_CivilYear> },
    { { 35, "CivilYear", P, "property CivilYear", 1, 0 }, write<std::int16_t, &Vemora2010::put_CivilYear> },
    { { 36, "CivilMonth", G, "property CivilMonth", 0, 0 }, read<std::int16_t, &Vemora2010::get_CivilMonth> },
    { { 36, "CivilMonth", P, "property CivilMonth", 1, 0 }, write<std::int16_t, &Vemora2010::put_CivilMonth> },
    { { 37, "SetLocation", M, "method SetLocation", 7, 0 },
        [](Vemora2010& c, const std::int32_t* in, com::Variant&) {
            // The largest row: its seven parameters set the size of the array in Invoke, and a
            // longer row would need that array enlarged.
            c.SetLocation(in[0], in[1], in[2], in[3], in[4], in[5], in[6]);
        } },
    { { 38, "HebYearLengthType", G, "property HebYearLengthType", 0, 0 },
        readText<&Vemora2010::get_HebYearLengthType> },
    { { 39, "HebLeapYear", G, "property HebLeapYear", 0, 0 }, read<std::int32_t, &Vemora2010::get_HebLeapYear> },
    { { 40, "YearIndex", G, "property YearIndex", 0, 0 }, read<std::int16_t, &Vemora2010::get_YearIndex> },
    { { 41, "InIsrael", G, "property InIsrael", 0, 0 }, read<std::int32_t, &Vemora2010::get_InIsrael> },
    { { 41, "InIsrael", P, "property InIsrael", 1, 0 }, write<std::int32_t, &Vemora2010::put_InIsrael> },
    { { 42, "GetParashaDate", M, "method GetParashaDate", 2, 0 },
        [](Vemora2010& c, const std::int32_t* in, com::Variant& out) {
            // The early-bound out parameter becomes the return value for late-bound callers.
            std::int32_t found = 0;
            c.GetParashaDate(in[0], s16(in[1]), &found);
            out = found;
        } },
    { { 43, "MoedParsha", G, "property MoedParsha", 0, 0 }, read<std::int16_t, &Vemora2010::get_MoedParsha> },
    { { 44, "GetMoedDate", M, "method GetMoedDate", 2, 0 },
        [](Vemora2010& c, const std::int32_t* in, com::Variant& out) {
            std::int32_t found = 0;
            c.GetMoedDate(in[0], s16(in[1]), &found);
            out = found;
        } },
};

} // namespace

// First half of a late-bound call: turns a name into the id that Invoke expects.
HRESULT Vemora2010::GetIDsOfNames(std::u16string_view name, com::DISPID* dispId)
{
    if (!dispId)
        return com::E_POINTER;
    for (const Member& m : kMembers) {
        if (sameNameNoCase(name, m.info.name)) {
            *dispId = m.info.dispId;
            return com::S_OK;
        }
    }
    return com::DISP_E_UNKNOWNNAME;
}

// Second half of a late-bound call: picks the row, checks and converts the arguments, then runs
// the handler. Nothing touches the calendar until every argument has been converted, so a rejected
// call leaves the date unchanged.
HRESULT Vemora2010::Invoke(
    com::DISPID dispId, std::uint16_t flags, const std::vector<com::Variant>& args, com::Variant* result)
{
    // A put names the put member; anything else the get or the method (late-bound callers
    // read properties with method calls too).
    const bool wantPut = (flags & com::DISPATCH_PROPERTYPUT) != 0;
    const Member* member = nullptr;
    for (const Member& m : kMembers) {
        // Id 6 with the put flag finds the HebrewDay put and without it the get. Id 10, Weekday,
        // has no put row, so a put on it ends as member not found.
        if (m.info.dispId == dispId && (m.info.invokeKind == P) == wantPut) {
            member = &m;
            break;
        }
    }
    if (!member)
        return com::DISP_E_MEMBERNOTFOUND;
    const MemberInfo& info = member->info;
    const int count = static_cast<int>(args.size());
    // SetLocation accepts exactly seven arguments, while DaysInHebMonth accepts none or one.
    if (count > info.parameterCount || count < info.parameterCount - info.optionalParameters)
        return com::DISP_E_BADPARAMCOUNT;

    std::int32_t in[7] = { 0, 0, 0, 0, 0, 0, 0 };
    // Arguments are read in parameter order, first to last. An empty Variant counts as left out.
    for (int i = 0; i < info.parameterCount; ++i) {
        if (i >= count || args[i].isEmpty()) {
            // Left-out optional arguments: counts default to 1, a month to 0 (current).
            in[i] = dispId == DISPID_DaysInHebMonth ? 0 : 1;
            continue;
        }
        auto v = args[i].toInt32();
        if (!v)
            return com::DISP_E_TYPEMISMATCH;
        in[i] = *v;
    }
    com::Variant out;
    member->call(*this, in, out);
    // Callers that want no result may pass null; methods without a result and puts hand back an
    // empty Variant.
    if (result)
        *result = std::move(out);
    return com::S_OK;
}

} // namespace kadrix
