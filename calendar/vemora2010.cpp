#include "calendar/vemora2010.h"

#include <cctype>

namespace kadrix {

std::atomic<long> Vemora2010::s_objects { 0 };
std::atomic<long> Vemora2010::s_locks { 0 };

namespace {

std::u16string toU16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

BSTR allocText(const std::string& ascii) { return com::SysAllocString(toU16(ascii)); }

bool sameNameNoCase(std::u16string_view a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (a[i] > 127
            || std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return i == a.size() && b[i] == '\0';
}

} // namespace

Vemora2010::Vemora2010() { ++s_objects; }

Vemora2010::~Vemora2010() { --s_objects; }

HRESULT Vemora2010::QueryInterface(const com::GUID& iid, void** object)
{
    if (!object)
        return com::E_POINTER;
    if (iid == com::IID_IUnknown || iid == com::IID_IDispatch || iid == IID_IVemora2010) {
        *object = static_cast<IVemora2010*>(this);
    } else if (iid == com::IID_ISupportErrorInfo) {
        *object = static_cast<com::ISupportErrorInfo*>(this);
    } else {
        *object = nullptr;
        return com::E_NOINTERFACE;
    }
    AddRef();
    return com::S_OK;
}

std::uint32_t Vemora2010::AddRef() { return ++m_refs; }

std::uint32_t Vemora2010::Release()
{
    const std::uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT Vemora2010::InterfaceSupportsErrorInfo(const com::GUID& iid)
{
    return iid == IID_IVemora2010 ? com::S_OK : com::S_FALSE;
}

// ---- dates -------------------------------------------------------------------------------

HRESULT Vemora2010::SetCivilDate(std::int32_t Day, std::int32_t Month, std::int32_t Year)
{
    m_time.SetCivil(Day, Month, Year);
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

HRESULT Vemora2010::put_HebrewDay(std::int16_t value) { return SetHebrewDate(value, 0, 0); }

HRESULT Vemora2010::get_HebrewMonth(std::int16_t* value)
{
    // Callers see the one Adar of a common year as 13, like Adar II.
    int month = m_time.hebrewMonth;
    if (month == 12 && !m_time.IsHebrewLeapYear())
        month = 13;
    *value = static_cast<std::int16_t>(month);
    return com::S_OK;
}

HRESULT Vemora2010::put_HebrewMonth(std::int16_t value) { return SetHebrewDate(m_time.hebrewDay, value, 0); }

HRESULT Vemora2010::get_HebrewYear(std::int16_t* value)
{
    *value = static_cast<std::int16_t>(m_time.hebrewYear);
    return com::S_OK;
}

HRESULT Vemora2010::put_HebrewYear(std::int16_t value)
{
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

HRESULT Vemora2010::IncreaseMonth(std::int32_t n)
{
    for (std::int32_t i = 0; i < n; ++i) {
        if (m_time.hebrewMonth == 6) {
            m_time.SetHebrew(0, 7, m_time.hebrewYear + 1);
        } else {
            const int before = m_time.hebrewMonth;
            m_time.SetHebrew(0, before + 1, 0);
            // The year's last month cannot grow: the next month is Nisan of the same year number.
            if (m_time.hebrewMonth == before)
                m_time.SetHebrew(0, 1, 0);
        }
    }
    m_time.ComputeTimes();
    return com::S_OK;
}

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

HRESULT Vemora2010::IncreaseYear(std::int32_t n) { return SetHebrewDate(0, 0, m_time.hebrewYear + n); }

HRESULT Vemora2010::DecreaseYear(std::int32_t n) { return SetHebrewDate(0, 0, m_time.hebrewYear - n); }

// ---- place and times ---------------------------------------------------------------------

HRESULT Vemora2010::get_DaylightSavingTime(std::int32_t* value)
{
    *value = m_time.DaylightSavingTime();
    return com::S_OK;
}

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
    const char* type = m_time.IsLongCheshvan() ? "F" : m_time.IsShortKislev() ? "L" : "N";
    *value = allocText(type);
    return com::S_OK;
}

HRESULT Vemora2010::get_HebLeapYear(std::int32_t* value)
{
    *value = m_time.IsHebrewLeapYear() ? 1 : 0;
    return com::S_OK;
}

int Vemora2010::yearIndex()
{
    const int day = m_time.hebrewDay;
    const int month = m_time.hebrewMonth;
    m_time.SetHebrew(1, 7, 0);
    const int w = m_time.weekday;
    const bool leap = m_time.IsHebrewLeapYear();
    const bool complete = m_time.IsLongCheshvan();
    const bool deficient = m_time.IsShortKislev();
    int type;
    if (!leap) {
        if (complete)
            type = w == 2 ? 1 : w == 5 ? 2 : 3;
        else if (deficient)
            type = w == 2 ? 4 : 5;
        else
            type = w == 3 ? 6 : 7;
    } else {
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
    m_time.inIsrael = value != 0 ? 1 : 0;
    return com::S_OK;
}

HRESULT Vemora2010::GetParashaDate(std::int32_t Year, std::int16_t ParashaID, std::int32_t* bFound)
{
    std::int32_t found = 0;
    SetHebrewDate(1, 7, Year);
    for (int i = 0; i < 7 && m_time.weekday != 7; ++i)
        IncreaseDay(1);
    while (m_time.hebrewYear == Year) {
        if (m_time.ParshaIndex() == ParashaID)
            break;
        if (ParashaID > 100 && m_time.MoedIndex() == ParashaID - 100)
            break;
        IncreaseDay(7);
    }
    if (m_time.hebrewYear == Year)
        found = 1;
    if (bFound)
        *bFound = found;
    return com::S_OK;
}

HRESULT Vemora2010::get_MoedParsha(std::int16_t* value)
{
    // A scratch date: the object itself does not move.
    HebDateH shabbat = m_time;
    for (int i = 0; i < 7 && shabbat.weekday != 7; ++i)
        shabbat.NextDay();
    *value = static_cast<std::int16_t>(shabbat.ParshaIndex() < 0 ? shabbat.MoedIndex() : -1);
    return com::S_OK;
}

HRESULT Vemora2010::GetMoedDate(std::int32_t Year, std::int16_t MoedID, std::int32_t* result)
{
    std::int32_t found = 0;
    int moed = MoedID;
    if (moed >= 99)
        moed -= 100;
    SetHebrewDate(1, 7, Year);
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

HRESULT Vemora2010::GetIDsOfNames(std::u16string_view name, com::DISPID* dispId)
{
    if (!dispId)
        return com::E_POINTER;
    for (const MemberInfo& m : kMembers) {
        if (sameNameNoCase(name, m.name)) {
            *dispId = m.dispId;
            return com::S_OK;
        }
    }
    return com::DISP_E_UNKNOWNNAME;
}

HRESULT Vemora2010::Invoke(
    com::DISPID dispId, std::uint16_t flags, const std::vector<com::Variant>& args, com::Variant* result)
{
    // A put names the put member; anything else the get or the method (late-bound callers
    // read properties with method calls too).
    const bool wantPut = (flags & com::DISPATCH_PROPERTYPUT) != 0;
    const MemberInfo* member = nullptr;
    for (const MemberInfo& m : kMembers) {
        if (m.dispId == dispId && (m.invokeKind == com::DISPATCH_PROPERTYPUT) == wantPut) {
            member = &m;
            break;
        }
    }
    if (!member)
        return com::DISP_E_MEMBERNOTFOUND;
    const int count = static_cast<int>(args.size());
    if (count > member->parameterCount || count < member->parameterCount - member->optionalParameters)
        return com::DISP_E_BADPARAMCOUNT;

    std::int32_t in[7] = { 0, 0, 0, 0, 0, 0, 0 };
    for (int i = 0; i < member->parameterCount; ++i) {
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
    auto s16 = [](std::int32_t v) { return static_cast<std::int16_t>(v); };

    com::Variant out;
    std::int16_t sv = 0;
    std::int32_t lv = 0;
    double dv = 0;
    BSTR text = nullptr;
    const bool put = member->invokeKind == com::DISPATCH_PROPERTYPUT;

    switch (dispId) {
    case DISPID_SetCivilDate:
        SetCivilDate(in[0], in[1], in[2]);
        break;
    case DISPID_SetHebrewDate:
        SetHebrewDate(in[0], in[1], in[2]);
        break;
    case DISPID_Parsha:
        get_Parsha(&sv);
        out = sv;
        break;
    case DISPID_ParshaName:
        get_ParshaName(&text);
        break;
    case DISPID_Omer:
        get_Omer(&sv);
        out = sv;
        break;
    case DISPID_HebrewDay:
        if (put)
            put_HebrewDay(s16(in[0]));
        else
            get_HebrewDay(&sv), out = sv;
        break;
    case DISPID_HebrewMonth:
        if (put)
            put_HebrewMonth(s16(in[0]));
        else
            get_HebrewMonth(&sv), out = sv;
        break;
    case DISPID_HebrewYear:
        if (put)
            put_HebrewYear(s16(in[0]));
        else
            get_HebrewYear(&sv), out = sv;
        break;
    case DISPID_DaysInHebMonth:
        get_DaysInHebMonth(s16(in[0]), &sv);
        out = sv;
        break;
    case DISPID_Weekday:
        get_Weekday(&sv);
        out = sv;
        break;
    case DISPID_IncreaseDay:
        IncreaseDay(in[0]);
        break;
    case DISPID_DecreaseDay:
        DecreaseDay(in[0]);
        break;
    case DISPID_IncreaseMonth:
        IncreaseMonth(in[0]);
        break;
    case DISPID_DecreaseMonth:
        DecreaseMonth(in[0]);
        break;
    case DISPID_IncreaseYear:
        IncreaseYear(in[0]);
        break;
    case DISPID_DecreaseYear:
        DecreaseYear(in[0]);
        break;
    case DISPID_DaylightSavingTime:
        if (put)
            put_DaylightSavingTime(in[0]);
        else
            get_DaylightSavingTime(&lv), out = lv;
        break;
    case DISPID_TimeZone:
        if (put)
            put_TimeZone(s16(in[0]));
        else
            get_TimeZone(&sv), out = sv;
        break;
    case DISPID_Sunrise:
        get_Sunrise(&dv), out = dv;
        break;
    case DISPID_Sunset:
        get_Sunset(&dv), out = dv;
        break;
    case DISPID_ShaaZmanit:
        get_ShaaZmanit(&dv), out = dv;
        break;
    case DISPID_Shema:
        get_Shema(&dv), out = dv;
        break;
    case DISPID_Tefillah:
        get_Tefillah(&dv), out = dv;
        break;
    case DISPID_AlotHshahar:
        get_AlotHshahar(&dv), out = dv;
        break;
    case DISPID_Misheyakir:
        get_Misheyakir(&dv), out = dv;
        break;
    case DISPID_Midday:
        get_Midday(&dv), out = dv;
        break;
    case DISPID_MinchaGdola:
        get_MinchaGdola(&dv), out = dv;
        break;
    case DISPID_MinchaK:
        get_MinchaK(&dv), out = dv;
        break;
    case DISPID_PlagHmincha:
        get_PlagHmincha(&dv), out = dv;
        break;
    case DISPID_FirstStars:
        get_FirstStars(&dv), out = dv;
        break;
    case DISPID_Daylight:
        get_Daylight(&dv), out = dv;
        break;
    case DISPID_MoedName:
        get_MoedName(&text);
        break;
    case DISPID_Moed:
        get_Moed(&sv);
        out = sv;
        break;
    case DISPID_CivilDay:
        if (put)
            put_CivilDay(s16(in[0]));
        else
            get_CivilDay(&sv), out = sv;
        break;
    case DISPID_CivilYear:
        if (put)
            put_CivilYear(s16(in[0]));
        else
            get_CivilYear(&sv), out = sv;
        break;
    case DISPID_CivilMonth:
        if (put)
            put_CivilMonth(s16(in[0]));
        else
            get_CivilMonth(&sv), out = sv;
        break;
    case DISPID_SetLocation:
        SetLocation(in[0], in[1], in[2], in[3], in[4], in[5], in[6]);
        break;
    case DISPID_HebYearLengthType:
        get_HebYearLengthType(&text);
        break;
    case DISPID_HebLeapYear:
        get_HebLeapYear(&lv);
        out = lv;
        break;
    case DISPID_YearIndex:
        get_YearIndex(&sv);
        out = sv;
        break;
    case DISPID_InIsrael:
        if (put)
            put_InIsrael(in[0]);
        else
            get_InIsrael(&lv), out = lv;
        break;
    case DISPID_GetParashaDate:
        GetParashaDate(in[0], s16(in[1]), &lv);
        out = lv;
        break;
    case DISPID_MoedParsha:
        get_MoedParsha(&sv);
        out = sv;
        break;
    case DISPID_GetMoedDate:
        GetMoedDate(in[0], s16(in[1]), &lv);
        out = lv;
        break;
    default:
        return com::DISP_E_MEMBERNOTFOUND;
    }
    if (text) {
        out = std::u16string(text, com::SysStringLen(text));
        com::SysFreeString(text);
    }
    if (result)
        *result = std::move(out);
    return com::S_OK;
}

} // namespace kadrix
