#pragma once

// IVemora2010: the calendar object's dual interface. Early-bound callers use the table of
// functions below, in this order; late-bound callers use IDispatch with the dispatch ids of
// Vemora2010DispId. Every member returns S_OK. Texts are automation strings the caller frees.
// Day, month and year arguments of 0 keep the current value; out-of-range months and days are
// clamped. Main-program code normally goes through the Vemora wrapper (calendar/vemora.h).

#include "calendar/kadrix_ids.h"

#include <cstdint>

namespace kadrix {

using com::BSTR;
using com::HRESULT;

class IVemora2010 : public com::IDispatch
{
public:
    virtual HRESULT SetCivilDate(std::int32_t Day, std::int32_t Month, std::int32_t Year) = 0;
    virtual HRESULT SetHebrewDate(std::int32_t Day, std::int32_t Month, std::int32_t Year) = 0;
    virtual HRESULT get_Parsha(std::int16_t* value) = 0;
    virtual HRESULT get_ParshaName(BSTR* value) = 0;
    virtual HRESULT get_Omer(std::int16_t* value) = 0;
    virtual HRESULT get_HebrewDay(std::int16_t* value) = 0;
    virtual HRESULT put_HebrewDay(std::int16_t value) = 0;
    virtual HRESULT get_HebrewMonth(std::int16_t* value) = 0;
    virtual HRESULT put_HebrewMonth(std::int16_t value) = 0;
    virtual HRESULT get_HebrewYear(std::int16_t* value) = 0;
    virtual HRESULT put_HebrewYear(std::int16_t value) = 0;
    virtual HRESULT get_DaysInHebMonth(std::int16_t Month, std::int16_t* value) = 0;
    virtual HRESULT get_Weekday(std::int16_t* value) = 0;
    virtual HRESULT IncreaseDay(std::int32_t numberOfIncreases) = 0;
    virtual HRESULT DecreaseDay(std::int32_t numberOfDecreases) = 0;
    virtual HRESULT IncreaseMonth(std::int32_t numberOfIncreases) = 0;
    virtual HRESULT DecreaseMonth(std::int32_t numberOfDecreases) = 0;
    virtual HRESULT IncreaseYear(std::int32_t numberOfIncreases) = 0;
    virtual HRESULT DecreaseYear(std::int32_t numberOfDecreases) = 0;
    virtual HRESULT get_DaylightSavingTime(std::int32_t* value) = 0;
    virtual HRESULT put_DaylightSavingTime(std::int32_t value) = 0;
    virtual HRESULT get_TimeZone(std::int16_t* value) = 0;
    virtual HRESULT put_TimeZone(std::int16_t value) = 0;
    virtual HRESULT get_Sunrise(double* value) = 0;
    virtual HRESULT get_Sunset(double* value) = 0;
    virtual HRESULT get_ShaaZmanit(double* value) = 0;
    virtual HRESULT get_Shema(double* value) = 0;
    virtual HRESULT get_Tefillah(double* value) = 0;
    virtual HRESULT get_AlotHshahar(double* value) = 0;
    virtual HRESULT get_Misheyakir(double* value) = 0;
    virtual HRESULT get_Midday(double* value) = 0;
    virtual HRESULT get_MinchaGdola(double* value) = 0;
    virtual HRESULT get_MinchaK(double* value) = 0;
    virtual HRESULT get_PlagHmincha(double* value) = 0;
    virtual HRESULT get_FirstStars(double* value) = 0;
    virtual HRESULT get_Daylight(double* value) = 0;
    virtual HRESULT get_MoedName(BSTR* value) = 0;
    virtual HRESULT get_Moed(std::int16_t* value) = 0;
    virtual HRESULT get_CivilDay(std::int16_t* value) = 0;
    virtual HRESULT put_CivilDay(std::int16_t value) = 0;
    virtual HRESULT get_CivilYear(std::int16_t* value) = 0;
    virtual HRESULT put_CivilYear(std::int16_t value) = 0;
    virtual HRESULT get_CivilMonth(std::int16_t* value) = 0;
    virtual HRESULT put_CivilMonth(std::int16_t value) = 0;
    virtual HRESULT SetLocation(std::int32_t londeg, std::int32_t lonmin, std::int32_t ew, std::int32_t latdeg,
        std::int32_t latmin, std::int32_t ns, std::int32_t tz)
        = 0;
    virtual HRESULT get_HebYearLengthType(BSTR* value) = 0;
    virtual HRESULT get_HebLeapYear(std::int32_t* value) = 0;
    virtual HRESULT get_YearIndex(std::int16_t* value) = 0;
    virtual HRESULT get_InIsrael(std::int32_t* value) = 0;
    virtual HRESULT put_InIsrael(std::int32_t value) = 0;
    virtual HRESULT GetParashaDate(std::int32_t Year, std::int16_t ParashaID, std::int32_t* bFound) = 0;
    virtual HRESULT get_MoedParsha(std::int16_t* value) = 0;
    virtual HRESULT GetMoedDate(std::int32_t Year, std::int16_t MoedID, std::int32_t* result) = 0;

protected:
    ~IVemora2010() = default;
};

enum Vemora2010DispId : com::DISPID {
    DISPID_SetCivilDate = 1,
    DISPID_SetHebrewDate,
    DISPID_Parsha,
    DISPID_ParshaName,
    DISPID_Omer,
    DISPID_HebrewDay,
    DISPID_HebrewMonth,
    DISPID_HebrewYear,
    DISPID_DaysInHebMonth,
    DISPID_Weekday,
    DISPID_IncreaseDay,
    DISPID_DecreaseDay,
    DISPID_IncreaseMonth,
    DISPID_DecreaseMonth,
    DISPID_IncreaseYear,
    DISPID_DecreaseYear,
    DISPID_DaylightSavingTime,
    DISPID_TimeZone,
    DISPID_Sunrise,
    DISPID_Sunset,
    DISPID_ShaaZmanit,
    DISPID_Shema,
    DISPID_Tefillah,
    DISPID_AlotHshahar,
    DISPID_Misheyakir,
    DISPID_Midday,
    DISPID_MinchaGdola,
    DISPID_MinchaK,
    DISPID_PlagHmincha,
    DISPID_FirstStars,
    DISPID_Daylight,
    DISPID_MoedName,
    DISPID_Moed,
    DISPID_CivilDay,
    DISPID_CivilYear,
    DISPID_CivilMonth,
    DISPID_SetLocation,
    DISPID_HebYearLengthType,
    DISPID_HebLeapYear,
    DISPID_YearIndex,
    DISPID_InIsrael,
    DISPID_GetParashaDate,
    DISPID_MoedParsha,
    DISPID_GetMoedDate,
};

// The type library's description of one member, in interface order.
struct MemberInfo
{
    com::DISPID dispId;
    const char* name;
    std::uint16_t invokeKind; // DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT
    const char* helpText;
    int parameterCount; // not counting the result
    int optionalParameters; // trailing parameters that may be left out
};

inline constexpr std::uint16_t M = com::DISPATCH_METHOD;
inline constexpr std::uint16_t G = com::DISPATCH_PROPERTYGET;
inline constexpr std::uint16_t P = com::DISPATCH_PROPERTYPUT;

inline constexpr MemberInfo kMembers[] = {
    { 1, "SetCivilDate", M, "method SetCivilDate", 3, 0 },
    { 2, "SetHebrewDate", M, "method SetHebrewDate", 3, 0 },
    { 3, "Parsha", G, "property Parsha", 0, 0 },
    { 4, "ParshaName", G, "property ParshaName", 0, 0 },
    { 5, "Omer", G, "property Omer", 0, 0 },
    { 6, "HebrewDay", G, "property HebrewDay", 0, 0 },
    { 6, "HebrewDay", P, "property HebrewDay", 1, 0 },
    { 7, "HebrewMonth", G, "property HebrewMonth", 0, 0 },
    { 7, "HebrewMonth", P, "property HebrewMonth", 1, 0 },
    { 8, "HebrewYear", G, "property HebrewYear", 0, 0 },
    { 8, "HebrewYear", P, "property HebrewYear", 1, 0 },
    { 9, "DaysInHebMonth", G, "property DaysInHebMonth", 1, 1 },
    { 10, "Weekday", G, "property Weekday", 0, 0 },
    { 11, "IncreaseDay", M, "method IncreaseDay", 1, 1 },
    { 12, "DecreaseDay", M, "method DecreaseDay", 1, 1 },
    { 13, "IncreaseMonth", M, "method IncreaseMonth", 1, 1 },
    { 14, "DecreaseMonth", M, "method DecreaseMonth", 1, 1 },
    { 15, "IncreaseYear", M, "method IncreaseYear", 1, 1 },
    { 16, "DecreaseYear", M, "method DecreaseYear", 1, 1 },
    { 17, "DaylightSavingTime", G, "property DaylightSavingTime", 0, 0 },
    { 17, "DaylightSavingTime", P, "property DaylightSavingTime", 1, 0 },
    { 18, "TimeZone", G, "property TimeZone", 0, 0 },
    { 18, "TimeZone", P, "property TimeZone", 1, 0 },
    { 19, "Sunrise", G, "property Sunrise", 0, 0 },
    { 20, "Sunset", G, "property Sunset", 0, 0 },
    { 21, "ShaaZmanit", G, "property ShaaZmanit", 0, 0 },
    { 22, "Shema", G, "property Shema", 0, 0 },
    { 23, "Tefillah", G, "property Tefillah", 0, 0 },
    { 24, "AlotHshahar", G, "property AlotHshahar", 0, 0 },
    { 25, "Misheyakir", G, "property Misheyakir", 0, 0 },
    { 26, "Midday", G, "property Midday", 0, 0 },
    { 27, "MinchaGdola", G, "property MinchaGdola", 0, 0 },
    { 28, "MinchaK", G, "property MinchaK", 0, 0 },
    { 29, "PlagHmincha", G, "property PlagHmincha", 0, 0 },
    { 30, "FirstStars", G, "property FirstStars", 0, 0 },
    { 31, "Daylight", G, "property Daylight", 0, 0 },
    { 32, "MoedName", G, "property Moed", 0, 0 },
    { 33, "Moed", G, "property Moed", 0, 0 },
    { 34, "CivilDay", G, "property CivilDay", 0, 0 },
    { 34, "CivilDay", P, "property CivilDay", 1, 0 },
    { 35, "CivilYear", G, "property CivilYear", 0, 0 },
    { 35, "CivilYear", P, "property CivilYear", 1, 0 },
    { 36, "CivilMonth", G, "property CivilMonth", 0, 0 },
    { 36, "CivilMonth", P, "property CivilMonth", 1, 0 },
    { 37, "SetLocation", M, "method SetLocation", 7, 0 },
    { 38, "HebYearLengthType", G, "property HebYearLengthType", 0, 0 },
    { 39, "HebLeapYear", G, "property HebLeapYear", 0, 0 },
    { 40, "YearIndex", G, "property YearIndex", 0, 0 },
    { 41, "InIsrael", G, "property InIsrael", 0, 0 },
    { 41, "InIsrael", P, "property InIsrael", 1, 0 },
    { 42, "GetParashaDate", M, "method GetParashaDate", 2, 0 },
    { 43, "MoedParsha", G, "property MoedParsha", 0, 0 },
    { 44, "GetMoedDate", M, "method GetMoedDate", 2, 0 },
};

} // namespace kadrix
