#pragma once

// The main program's handle on one calendar object of the calendar library.
//
//   Vemora cal(g_bInIsrael);          // created by class id through the component registry
//   cal.SetCivilDate(3, 10, 2024);
//   int year = cal.HebrewYear();      // 5785
//
// The constructor throws CalendarError when the class is not registered or its library cannot be
// loaded. Members map one to one to IVemora2010 (see ivemora2010.h for the rules: 0 keeps the
// current value, months and days are clamped); texts come back as QString.

#include "calendar/ivemora2010.h"

#include <QDate>
#include <QString>

#include <stdexcept>

class CalendarError : public std::runtime_error
{
public:
    CalendarError(const std::string& what, com::HRESULT code)
        : std::runtime_error(what)
        , m_code(code)
    {
    }
    com::HRESULT code() const { return m_code; }

private:
    com::HRESULT m_code;
};

// The file name of the calendar library in an installation's bin folder.
inline constexpr const char* kCalendarLibraryFile = "Kadrix.so";

// Registers the calendar library of binFolder in the component registry when the registry has no
// registration of the calendar class whose library file exists (a copied or moved installation,
// or a user for whom the installer never ran), as the installer does. S_OK when the class is
// registered to an existing library afterwards; otherwise REGDB_E_CLASSNOTREG when binFolder holds no
// calendar library, or the registration's failure (a registry file that could not be written carries
// the system's error number, com::errnoOf).
com::HRESULT ensureCalendarRegistered(const QString& binFolder);

class Vemora
{
public:
    // Creates the object and sets its InIsrael first, as every caller must.
    explicit Vemora(bool inIsrael);

    void SetCivilDate(int day, int month, int year) { m_obj->SetCivilDate(day, month, year); }
    void SetHebrewDate(int day, int month, int year) { m_obj->SetHebrewDate(day, month, year); }
    int Parsha() const;
    QString ParshaName() const;
    int Omer() const;
    int HebrewDay() const;
    void setHebrewDay(int day) { m_obj->put_HebrewDay(static_cast<std::int16_t>(day)); }
    // The Adar of a common year reads 13.
    int HebrewMonth() const;
    void setHebrewMonth(int month) { m_obj->put_HebrewMonth(static_cast<std::int16_t>(month)); }
    int HebrewYear() const;
    void setHebrewYear(int year) { m_obj->put_HebrewYear(static_cast<std::int16_t>(year)); }
    int DaysInHebMonth(int month = 0) const;
    int Weekday() const;
    void IncreaseDay(int n = 1) { m_obj->IncreaseDay(n); }
    void DecreaseDay(int n = 1) { m_obj->DecreaseDay(n); }
    void IncreaseMonth(int n = 1) { m_obj->IncreaseMonth(n); }
    void DecreaseMonth(int n = 1) { m_obj->DecreaseMonth(n); }
    void IncreaseYear(int n = 1) { m_obj->IncreaseYear(n); }
    void DecreaseYear(int n = 1) { m_obj->DecreaseYear(n); }
    int DaylightSavingTime() const;
    void setDaylightSavingTime(int hours) { m_obj->put_DaylightSavingTime(hours); }
    int TimeZone() const;
    void setTimeZone(int hours) { m_obj->put_TimeZone(static_cast<std::int16_t>(hours)); }
    double Sunrise() const;
    double Sunset() const;
    double ShaaZmanit() const;
    double Shema() const;
    double Tefillah() const;
    double AlotHshahar() const;
    double Misheyakir() const;
    double Midday() const;
    double MinchaGdola() const;
    double MinchaK() const;
    double PlagHmincha() const;
    double FirstStars() const;
    double Daylight() const;
    QString MoedName() const;
    int Moed() const;
    int CivilDay() const;
    void setCivilDay(int day) { m_obj->put_CivilDay(static_cast<std::int16_t>(day)); }
    int CivilYear() const;
    void setCivilYear(int year) { m_obj->put_CivilYear(static_cast<std::int16_t>(year)); }
    int CivilMonth() const;
    void setCivilMonth(int month) { m_obj->put_CivilMonth(static_cast<std::int16_t>(month)); }
    void SetLocation(int londeg, int lonmin, int ew, int latdeg, int latmin, int ns, int tz)
    {
        m_obj->SetLocation(londeg, lonmin, ew, latdeg, latmin, ns, tz);
    }
    QString HebYearLengthType() const;
    bool HebLeapYear() const;
    int YearIndex() const;
    bool InIsrael() const;
    void setInIsrael(bool inIsrael) { m_obj->put_InIsrael(inIsrael ? 1 : 0); }
    // Moves to the Shabbat found (or the first of the next year); true when found in Year.
    bool GetParashaDate(int year, int parashaId);
    int MoedParsha() const;
    // Moves to the first day of the festival (or 1 Tishrei of the next year); true when found.
    bool GetMoedDate(int year, int moedId);

    // The civil date as a date value, and setting it from one.
    QDate civilDate() const { return QDate(CivilYear(), CivilMonth(), CivilDay()); }
    void setCivilDate(const QDate& date) { SetCivilDate(date.day(), date.month(), date.year()); }

    kadrix::IVemora2010* get() const { return m_obj.get(); }

private:
    com::ComPtr<kadrix::IVemora2010> m_obj;
};
