/*
 * Declares a COM-style calendar object that callers reach either through typed members or by name,
 * where GetIDsOfNames turns a name into an id and Invoke acts on that id. Typed members report
 * status as the HRESULT and hand values back through pointer arguments. The date, place and zone
 * sit in one HebTime per object, so a setter affects what later getters return. Lifetime runs on a
 * reference count, while two static counters are shared by the whole library.
 */
#pragma once

#include "calendar/hebtime.h"
#include "calendar/ivemora2010.h"

#include <atomic>

namespace kadrix {

// The calendar object: one HebTime behind the IVemora2010 interface. Every member that changes
// the date, place or zone recomputes the times of day.
class Vemora2010 final : public IVemora2010, public com::ISupportErrorInfo
{
public:
    // The count starts at 1, so the creator already owns a reference and balances it with one
    // Release, without an AddRef first.
    Vemora2010();
    ~Vemora2010();

    // The two base interfaces sit at different addresses within the object, so the pointer stored
    // in object must be cast to the requested base before it becomes a void pointer.
    HRESULT QueryInterface(const com::GUID& iid, void** object) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    HRESULT InterfaceSupportsErrorInfo(const com::GUID& iid) override;

    HRESULT GetIDsOfNames(std::u16string_view name, com::DISPID* dispId) override;
    HRESULT Invoke(
        com::DISPID dispId, std::uint16_t flags, const std::vector<com::Variant>& args, com::Variant* result) override;

    HRESULT SetCivilDate(std::int32_t Day, std::int32_t Month, std::int32_t Year) override;
    HRESULT SetHebrewDate(std::int32_t Day, std::int32_t Month, std::int32_t Year) override;
    HRESULT get_Parsha(std::int16_t* value) override;
    // By COM convention the caller owns the returned BSTR and frees it.
    HRESULT get_ParshaName(BSTR* value) override;
    HRESULT get_Omer(std::int16_t* value) override;
    HRESULT get_HebrewDay(std::int16_t* value) override;
    // Changing a date part by part passes through intermediate dates: going from 31 January to 15
    // February month first pairs day 31 with month 2. SetHebrewDate and SetCivilDate take all
    // three parts in one call.
    HRESULT put_HebrewDay(std::int16_t value) override;
    HRESULT get_HebrewMonth(std::int16_t* value) override;
    HRESULT put_HebrewMonth(std::int16_t value) override;
    HRESULT get_HebrewYear(std::int16_t* value) override;
    HRESULT put_HebrewYear(std::int16_t value) override;
    HRESULT get_DaysInHebMonth(std::int16_t Month, std::int16_t* value) override;
    HRESULT get_Weekday(std::int16_t* value) override;
    HRESULT IncreaseDay(std::int32_t n) override;
    HRESULT DecreaseDay(std::int32_t n) override;
    HRESULT IncreaseMonth(std::int32_t n) override;
    HRESULT DecreaseMonth(std::int32_t n) override;
    HRESULT IncreaseYear(std::int32_t n) override;
    HRESULT DecreaseYear(std::int32_t n) override;
    HRESULT get_DaylightSavingTime(std::int32_t* value) override;
    HRESULT put_DaylightSavingTime(std::int32_t value) override;
    HRESULT get_TimeZone(std::int16_t* value) override;
    HRESULT put_TimeZone(std::int16_t value) override;
    HRESULT get_Sunrise(double* value) override;
    HRESULT get_Sunset(double* value) override;
    HRESULT get_ShaaZmanit(double* value) override;
    HRESULT get_Shema(double* value) override;
    HRESULT get_Tefillah(double* value) override;
    HRESULT get_AlotHshahar(double* value) override;
    HRESULT get_Misheyakir(double* value) override;
    HRESULT get_Midday(double* value) override;
    HRESULT get_MinchaGdola(double* value) override;
    HRESULT get_MinchaK(double* value) override;
    HRESULT get_PlagHmincha(double* value) override;
    HRESULT get_FirstStars(double* value) override;
    HRESULT get_Daylight(double* value) override;
    HRESULT get_MoedName(BSTR* value) override;
    HRESULT get_Moed(std::int16_t* value) override;
    HRESULT get_CivilDay(std::int16_t* value) override;
    HRESULT put_CivilDay(std::int16_t value) override;
    HRESULT get_CivilYear(std::int16_t* value) override;
    HRESULT put_CivilYear(std::int16_t value) override;
    HRESULT get_CivilMonth(std::int16_t* value) override;
    HRESULT put_CivilMonth(std::int16_t value) override;
    HRESULT SetLocation(std::int32_t londeg, std::int32_t lonmin, std::int32_t ew, std::int32_t latdeg,
        std::int32_t latmin, std::int32_t ns, std::int32_t tz) override;
    HRESULT get_HebYearLengthType(BSTR* value) override;
    HRESULT get_HebLeapYear(std::int32_t* value) override;
    HRESULT get_YearIndex(std::int16_t* value) override;
    HRESULT get_InIsrael(std::int32_t* value) override;
    HRESULT put_InIsrael(std::int32_t value) override;
    // The search outcome comes back through bFound, apart from the HRESULT, so a caller looks at
    // both.
    HRESULT GetParashaDate(std::int32_t Year, std::int16_t ParashaID, std::int32_t* bFound) override;
    HRESULT get_MoedParsha(std::int16_t* value) override;
    HRESULT GetMoedDate(std::int32_t Year, std::int16_t MoedID, std::int32_t* result) override;

    // Objects and server locks alive in this library.
    static std::atomic<long> s_objects;
    // COM lets a library unload only when no objects and no locks remain, so both counters matter;
    // they are atomic because objects may be created and released on different threads.
    static std::atomic<long> s_locks;

private:
    int yearIndex();
    std::atomic<std::uint32_t> m_refs { 1 };
    HebTime m_time;
};

} // namespace kadrix
