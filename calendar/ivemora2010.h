/*
 * Fixes the binary contract between the calendar object and its callers: a pure interface and the
 * matching list of dispatch ids. Behind it stands one current date with its place and options;
 * setters and steps change that state, and getters report on it. The order of calls therefore
 * matters, and the two searches, GetParashaDate and GetMoedDate, leave the object on another date.
 * A property's get and put are two functions in the table but share one dispatch id, so positions
 * in the two lists differ.
 */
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

// Callers built against this class call by position in the table, so inserting, removing or
// reordering a function breaks them until they are rebuilt.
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
    // Months count from Nisan as 1, so the year number changes between month 6 and month 7.
    virtual HRESULT get_HebrewMonth(std::int16_t* value) = 0;
    virtual HRESULT put_HebrewMonth(std::int16_t value) = 0;
    virtual HRESULT get_HebrewYear(std::int16_t* value) = 0;
    virtual HRESULT put_HebrewYear(std::int16_t value) = 0;
    virtual HRESULT get_DaysInHebMonth(std::int16_t Month, std::int16_t* value) = 0;
    // Runs up to 7, which is Shabbat; both Shabbat searches stop on that value.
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
    // Hands out one letter: F when Cheshvan is long, L when Kislev is short, N when neither holds.
    virtual HRESULT get_HebYearLengthType(BSTR* value) = 0;
    virtual HRESULT get_HebLeapYear(std::int32_t* value) = 0;
    // A number from 1 to 14, built from the weekday of 1 Tishrei, the year's length and whether it
    // is a leap year.
    virtual HRESULT get_YearIndex(std::int16_t* value) = 0;
    virtual HRESULT get_InIsrael(std::int32_t* value) = 0;
    virtual HRESULT put_InIsrael(std::int32_t value) = 0;
    // bFound may be null. The object moves even when nothing is found.
    virtual HRESULT GetParashaDate(std::int32_t Year, std::int16_t ParashaID, std::int32_t* bFound) = 0;
    // Gives -1 when the coming Shabbat has a regular portion, otherwise the festival index of that
    // Shabbat.
    virtual HRESULT get_MoedParsha(std::int16_t* value) = 0;
    virtual HRESULT GetMoedDate(std::int32_t Year, std::int16_t MoedID, std::int32_t* result) = 0;

protected:
    // Protected and not virtual, so nobody can delete the object through this interface; its
    // lifetime ends through Release.
    ~IVemora2010() = default;
};

// Numbered without gaps from SetCivilDate = 1 to GetMoedDate = 44. The rows of kMembers repeat
// these ids as plain numbers, so an entry put in the middle would shift the later ids here but not
// there.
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

} // namespace kadrix
