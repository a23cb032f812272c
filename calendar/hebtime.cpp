#include "calendar/hebtime.h"

#include <cmath>
#include <ctime>

namespace {

constexpr double kToRadians = 0.01745;
constexpr double kToDegrees = 57.29578;
constexpr int kFirstDayOfMonth[13] = { 0, 1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335 };
// Beyond this latitude the sun can miss one of the zeniths on some day of the year.
constexpr double kAlwaysSolvableLatitude = 45.0;

struct SunPosition
{
    double ra;
    double sinDec;
    double cosDec;
};

SunPosition sunPosition(double t)
{
    const double m = HebTime::SunMeanAnomaly(t);
    const double l = HebTime::SunTrueLongitude(m);
    const double ra0 = std::atan(0.91746 * std::tan(kToRadians * l)) * kToDegrees;
    double ra = ra0;
    for (int k = 0; k <= 2; ++k) {
        ra = ra0 + 180.0 * k;
        if (std::fabs(ra - (l - 360.0)) <= 90.0)
            break;
    }
    const double sinDec = 0.39782 * std::sin(kToRadians * l);
    return { ra, sinDec, std::sqrt(1.0 - sinDec * sinDec) };
}

// Hour angle in degrees, or a negative value when the sun does not reach the zenith.
double hourAngle(double cosZ, const SunPosition& sun, double sinLat, double cosLat)
{
    const double cosH = (cosZ - sun.sinDec * sinLat) / (sun.cosDec * cosLat);
    if (!(std::fabs(cosH) <= 1.0))
        return -1.0;
    return std::acos(cosH) * kToDegrees;
}

struct StandardZone
{
    int offsetHours;
    bool observesDaylightSaving;
};

StandardZone machineZone()
{
    ::tzset();
    // timezone: seconds west of UTC in standard time; daylight: the zone has daylight saving rules.
    return { static_cast<int>(-::timezone / 3600), ::daylight != 0 };
}

} // namespace

HebTime::HebTime()
    : HebDateH(0, 0, 0, 1, 1)
{
    const StandardZone zone = machineZone();
    SetLocation(35, 14, 1, 31, 46, 0, zone.offsetHours);
    daylightSavingTime = zone.observesDaylightSaving ? 1 : 0;
    ComputeTimes();
}

void HebTime::SetLocation(int londeg, int lonmin, int ew, int latdeg, int latmin, int ns, int tz)
{
    // Times pending for the old place must be fixed first: a later place that misses a zenith
    // keeps them.
    if (m_pending)
        computeNow();
    longitude = DegreesFromDegMin(londeg, lonmin);
    if (ew != 0)
        longitude = -longitude;
    latitude = DegreesFromDegMin(latdeg, latmin);
    if (ns != 0)
        latitude = -latitude;
    timeZone = tz;
}

bool HebTime::alwaysSolvable() const { return std::fabs(latitude) <= kAlwaysSolvableLatitude; }

void HebTime::ComputeTimes()
{
    if (alwaysSolvable())
        m_pending = true;
    else
        computeNow();
}

const HebTime::Times& HebTime::times() const
{
    if (m_pending)
        computeNow();
    return m_times;
}

int HebTime::ComputeSunEvent(
    int day, int month, int year, int zenithDegrees, int zenithMinutes, double lon, double lat, int zone)
{
    rawRise = 0;
    rawSet = 0;
    const double cosZ = std::cos(kToRadians * DegreesFromDegMin(zenithDegrees, zenithMinutes));
    const double lngHour = lon / 15.0;
    const double cosLat = std::cos(kToRadians * lat);
    const double sinLat = std::sin(kToRadians * lat);
    const int n = DayOfYear(day, month, year);
    const double tRise = n + (6.0 + lngHour) / 24.0;
    const double tSet = n + (18.0 + lngHour) / 24.0;
    const SunPosition rise = sunPosition(tRise);
    const SunPosition set = sunPosition(tSet);
    const double hRise = hourAngle(cosZ, rise, sinLat, cosLat);
    const double hSet = hourAngle(cosZ, set, sinLat, cosLat);
    int status = 0;
    if (hRise < 0)
        status |= 2;
    if (hSet < 0)
        status |= 1;
    if (status != 0)
        return status;
    rawRise = LocalMeanTimeTerm(tRise) + (360.0 - hRise) / 15.0 + rise.ra / 15.0 + lngHour + zone;
    rawSet = LocalMeanTimeTerm(tSet) + hSet / 15.0 + set.ra / 15.0 + lngHour + zone;
    return 0;
}

void HebTime::computeNow() const
{
    m_pending = false;
    const int zone = timeZone + daylightSavingTime;
    const double lngHour = longitude / 15.0;
    const double cosLat = std::cos(kToRadians * latitude);
    const double sinLat = std::sin(kToRadians * latitude);
    const int n = DayOfYear(civilDay, civilMonth, civilYear);
    const double tRise = n + (6.0 + lngHour) / 24.0;
    const double tSet = n + (18.0 + lngHour) / 24.0;
    // The sun's place depends on the day and the longitude only: once for all four zeniths.
    const SunPosition rise = sunPosition(tRise);
    const SunPosition set = sunPosition(tSet);
    const double riseBase = LocalMeanTimeTerm(tRise) + rise.ra / 15.0 + lngHour + zone;
    const double setBase = LocalMeanTimeTerm(tSet) + set.ra / 15.0 + lngHour + zone;

    // Returns false when the sun misses the zenith at rising or at setting.
    auto event = [&](int degrees, int minutes) {
        const double cosZ = std::cos(kToRadians * DegreesFromDegMin(degrees, minutes));
        const double hRise = hourAngle(cosZ, rise, sinLat, cosLat);
        const double hSet = hourAngle(cosZ, set, sinLat, cosLat);
        rawRise = 0;
        rawSet = 0;
        if (hRise < 0 || hSet < 0)
            return false;
        rawRise = riseBase + (360.0 - hRise) / 15.0;
        rawSet = setBase + hSet / 15.0;
        return true;
    };

    Times& t = m_times;
    if (event(90, 50)) {
        t.sunrise = NormalizeHours(rawRise);
        t.sunset = NormalizeHours(rawSet);
        // A sunset past midnight (high latitudes in summer) belongs to the next day.
        const double setAfterRise = t.sunset < t.sunrise ? t.sunset + 24.0 : t.sunset;
        t.shaaZmanit = (setAfterRise - t.sunrise) / 12.0;
    }
    if (event(106, 6))
        t.alotHshahar = NormalizeHours(rawRise);
    if (event(101, 50))
        t.misheyakir = NormalizeHours(rawRise);
    if (event(96, 0))
        t.firstStars = NormalizeHours(rawSet);
    t.shema = t.sunrise + 3 * t.shaaZmanit;
    t.tefillah = t.sunrise + 4 * t.shaaZmanit;
    t.midday = t.sunrise + 6 * t.shaaZmanit;
    t.minchaGdola = t.sunrise + 6.5 * t.shaaZmanit;
    t.minchaK = t.sunrise + 9.5 * t.shaaZmanit;
    t.plagHmincha = t.sunrise + 10.75 * t.shaaZmanit;
    t.daylight = NormalizeHours(12 * t.shaaZmanit);
}

double HebTime::NormalizeHours(double x)
{
    if (x < 0)
        x += 24.0;
    double h = std::floor(x);
    double m = std::floor((x - h) * 60.0 + 0.5);
    if (m >= 60) {
        h += 1;
        m -= 60;
    }
    if (h > 24)
        h -= 24;
    return h + m / 60.0;
}

int HebTime::DayOfYear(int day, int month, int year)
{
    if (month < 1 || month > 12)
        month = month < 1 ? 1 : 12;
    int n = day - 1 + kFirstDayOfMonth[month];
    if (month > 2 && IsCivilLeapYear(year))
        ++n;
    return n;
}

bool HebTime::IsCivilLeapYear(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

double HebTime::SunTrueLongitude(double m)
{
    return m + 1.916 * std::sin(kToRadians * m) + 0.02 * std::sin(0.0349 * m) + 282.565;
}
