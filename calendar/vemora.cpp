/*
 * Connects the main program to the calendar library through the component registry.
 * ensureCalendarRegistered makes sure the class can be found, the Vemora constructor then creates
 * the object, and the remaining members forward to it, turning automation types into int, bool and
 * QString. Registration has to come before the first Vemora when the registry may be empty or
 * stale. Results of the forwarded calls are not examined, because the interface's members answer
 * S_OK.
 */
#include "calendar/vemora.h"

#include "platform/com/runtime.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Takes ownership of the text: the QString is a deep copy made before the original is freed. The
// length comes from the string itself, not from a search for a terminator.
QString takeText(com::BSTR text)
{
    QString s = QString::fromUtf16(text, static_cast<qsizetype>(com::SysStringLen(text)));
    com::SysFreeString(text);
    return s;
}

} // namespace

com::HRESULT ensureCalendarRegistered(const QString& binFolder)
{
    // An entry alone is not enough, because it can outlive a library that was moved or deleted;
    // its file must exist too.
    const auto registered = com::classRegistration(kadrix::CLSID_Vemora2010);
    if (registered && QFileInfo(QString::fromStdString(registered->libraryFile)).isFile())
        return com::S_OK;
    const QString library = QDir(binFolder).absoluteFilePath(QString::fromLatin1(kCalendarLibraryFile));
    if (!QFileInfo(library).isFile())
        return com::REGDB_E_CLASSNOTREG;
    const com::HRESULT hr = com::registerServer(library.toStdString());
    // Any success code is reduced to S_OK, so callers may compare with it directly.
    return com::failed(hr) ? hr : com::S_OK;
}

// Either ends with a usable object or throws, which is why the other members use m_obj without
// testing it.
Vemora::Vemora(bool inIsrael)
{
    const com::HRESULT hr
        = com::CoCreateInstance(kadrix::CLSID_Vemora2010, nullptr, kadrix::IID_IVemora2010, m_obj.put());
    if (com::failed(hr) || !m_obj)
        throw CalendarError("The calendar object cannot be created: " + com::errorText(hr), hr);
    setInIsrael(inIsrael);
}

// Name is pasted onto get_, and Type must be exactly what that interface function writes. The
// const covers only the pointer held here: YearIndex, for one, moves the calendar's date and puts
// it back within the call.
#define VEMORA_GET(Type, Name, Result)                                                                                 \
    Result Vemora::Name() const                                                                                        \
    {                                                                                                                  \
        Type v {};                                                                                                     \
        m_obj->get_##Name(&v);                                                                                         \
        return static_cast<Result>(v);                                                                                 \
    }

VEMORA_GET(std::int16_t, Parsha, int)
VEMORA_GET(std::int16_t, Omer, int)
VEMORA_GET(std::int16_t, HebrewDay, int)
VEMORA_GET(std::int16_t, HebrewMonth, int)
VEMORA_GET(std::int16_t, HebrewYear, int)
VEMORA_GET(std::int16_t, Weekday, int)
VEMORA_GET(std::int32_t, DaylightSavingTime, int)
VEMORA_GET(std::int16_t, TimeZone, int)
VEMORA_GET(double, Sunrise, double)
VEMORA_GET(double, Sunset, double)
VEMORA_GET(double, ShaaZmanit, double)
VEMORA_GET(double, Shema, double)
VEMORA_GET(double, Tefillah, double)
VEMORA_GET(double, AlotHshahar, double)
VEMORA_GET(double, Misheyakir, double)
VEMORA_GET(double, Midday, double)
VEMORA_GET(double, MinchaGdola, double)
VEMORA_GET(double, MinchaK, double)
VEMORA_GET(double, PlagHmincha, double)
VEMORA_GET(double, FirstStars, double)
VEMORA_GET(double, Daylight, double)
VEMORA_GET(std::int16_t, Moed, int)
VEMORA_GET(std::int16_t, CivilDay, int)
VEMORA_GET(std::int16_t, CivilYear, int)
VEMORA_GET(std::int16_t, CivilMonth, int)
VEMORA_GET(std::int16_t, YearIndex, int)
VEMORA_GET(std::int16_t, MoedParsha, int)
#undef VEMORA_GET

QString Vemora::ParshaName() const
{
    com::BSTR s = nullptr;
    m_obj->get_ParshaName(&s);
    return takeText(s);
}

QString Vemora::MoedName() const
{
    com::BSTR s = nullptr;
    m_obj->get_MoedName(&s);
    return takeText(s);
}

QString Vemora::HebYearLengthType() const
{
    com::BSTR s = nullptr;
    m_obj->get_HebYearLengthType(&s);
    return takeText(s);
}

// The default month, 0, asks about the current month.
int Vemora::DaysInHebMonth(int month) const
{
    std::int16_t v = 0;
    m_obj->get_DaysInHebMonth(static_cast<std::int16_t>(month), &v);
    return v;
}

bool Vemora::HebLeapYear() const
{
    std::int32_t v = 0;
    m_obj->get_HebLeapYear(&v);
    return v != 0;
}

bool Vemora::InIsrael() const
{
    std::int32_t v = 0;
    m_obj->get_InIsrael(&v);
    return v != 0;
}

// The id is narrowed to 16 bits, as the interface takes it. Not const, since the search changes
// the current date.
bool Vemora::GetParashaDate(int year, int parashaId)
{
    std::int32_t found = 0;
    m_obj->GetParashaDate(year, static_cast<std::int16_t>(parashaId), &found);
    return found != 0;
}

bool Vemora::GetMoedDate(int year, int moedId)
{
    std::int32_t found = 0;
    m_obj->GetMoedDate(year, static_cast<std::int16_t>(moedId), &found);
    return found != 0;
}
