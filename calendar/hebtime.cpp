#include "calendar/hebtime.h"

#include <cmath>
#include <ctime>

namespace {

constexpr double kToRadians = 0.01745;
constexpr double kToDegrees = 57.29578;
constexpr int kFirstDayOfMonth[13] = { 0, 1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335 };
// Beyond this latitude the sun can miss one of the zeniths on some day of the year.
constexpr double kAlwaysSolvableLatitude = 45.0;

double cosOfZenith(int degrees, int minutes)
{
    return std::cos(kToRadians * HebTime::DegreesFromDegMin(degrees, minutes));
}

// The zeniths: sunrise and sunset, dawn, misheyakir, the stars.
const double kCosSun = cosOfZenith(90, 50);
const double kCosDawn = cosOfZenith(106, 6);
const double kCosMisheyakir = cosOfZenith(101, 50);
const double kCosStars = cosOfZenith(96, 0);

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
        computeGroups(m_pending);
    longitude = DegreesFromDegMin(londeg, lonmin);
    if (ew != 0)
        longitude = -longitude;
    latitude = DegreesFromDegMin(latdeg, latmin);
    if (ns != 0)
        latitude = -latitude;
    m_sinLat = std::sin(kToRadians * latitude);
    m_cosLat = std::cos(kToRadians * latitude);
    timeZone = tz;
}

bool HebTime::alwaysSolvable() const { return std::fabs(latitude) <= kAlwaysSolvableLatitude; }

void HebTime::ComputeTimes()
{
    m_riseValid = false;
    m_setValid = false;
    if (alwaysSolvable()) {
        m_pending = kAllGroups;
    } else {
        m_pending = 0;
        computeGroups(kAllGroups);
    }
}

const HebTime::Times& HebTime::times(Group group) const
{
    if (m_pending & group)
        computeGroups(group);
    return m_times;
}

const HebTime::SunPosition& HebTime::risePosition() const
{
    if (!m_riseValid) {
        const double lngHour = longitude / 15.0;
        const double t = DayOfYear(civilDay, civilMonth, civilYear) + (6.0 + lngHour) / 24.0;
        m_rise = sunPositionAt(t);
        m_riseValid = true;
    }
    return m_rise;
}

const HebTime::SunPosition& HebTime::setPosition() const
{
    if (!m_setValid) {
        const double lngHour = longitude / 15.0;
        const double t = DayOfYear(civilDay, civilMonth, civilYear) + (18.0 + lngHour) / 24.0;
        m_set = sunPositionAt(t);
        m_setValid = true;
    }
    return m_set;
}

HebTime::SunPosition HebTime::sunPositionAt(double t)
{
    // As SunTrueLongitude and the right ascension below, with each angle's sine and cosine taken
    // together (sin 2a = 2 sin a cos a; tan = sin / cos).
    const double m = SunMeanAnomaly(t);
    double sinM, cosM;
    ::sincos(kToRadians * m, &sinM, &cosM);
    const double l = m + 1.916 * sinM + 0.02 * (2.0 * sinM * cosM) + 282.565;
    double sinL, cosL;
    ::sincos(kToRadians * l, &sinL, &cosL);
    const double ra0 = std::atan(0.91746 * (sinL / cosL)) * kToDegrees;
    double ra = ra0;
    for (int k = 0; k <= 2; ++k) {
        ra = ra0 + 180.0 * k;
        if (std::fabs(ra - (l - 360.0)) <= 90.0)
            break;
    }
    const double sinDec = 0.39782 * sinL;
    return { ra, sinDec, std::sqrt(1.0 - sinDec * sinDec) };
}

double HebTime::hourAngle(double cosZ, const SunPosition& sun, double sinLat, double cosLat)
{
    const double cosH = (cosZ - sun.sinDec * sinLat) / (sun.cosDec * cosLat);
    if (!(std::fabs(cosH) <= 1.0))
        return -1.0;
    return std::acos(cosH) * kToDegrees;
}

// The status covers both events of a zenith: when either has no solution, neither is set.
bool HebTime::sunEvent(double cosZ, bool rising, bool setting) const
{
    rawRise = 0;
    rawSet = 0;
    const double lngHour = longitude / 15.0;
    const int zone = timeZone + daylightSavingTime;
    const int n = DayOfYear(civilDay, civilMonth, civilYear);
    const SunPosition& rise = risePosition();
    const SunPosition& set = setPosition();
    const double hRise = hourAngle(cosZ, rise, m_sinLat, m_cosLat);
    const double hSet = hourAngle(cosZ, set, m_sinLat, m_cosLat);
    if (hRise < 0 || hSet < 0)
        return false;
    if (rising) {
        const double t = n + (6.0 + lngHour) / 24.0;
        rawRise = LocalMeanTimeTerm(t) + (360.0 - hRise) / 15.0 + rise.ra / 15.0 + lngHour + zone;
    }
    if (setting) {
        const double t = n + (18.0 + lngHour) / 24.0;
        rawSet = LocalMeanTimeTerm(t) + hSet / 15.0 + set.ra / 15.0 + lngHour + zone;
    }
    return true;
}

int HebTime::ComputeSunEvent(
    int day, int month, int year, int zenithDegrees, int zenithMinutes, double lon, double lat, int zone)
{
    rawRise = 0;
    rawSet = 0;
    const double cosZ = cosOfZenith(zenithDegrees, zenithMinutes);
    const double lngHour = lon / 15.0;
    const double sinLat = std::sin(kToRadians * lat);
    const double cosLat = std::cos(kToRadians * lat);
    const int n = DayOfYear(day, month, year);
    const double tRise = n + (6.0 + lngHour) / 24.0;
    const double tSet = n + (18.0 + lngHour) / 24.0;
    const SunPosition rise = sunPositionAt(tRise);
    const SunPosition set = sunPositionAt(tSet);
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

void HebTime::computeGroups(unsigned groups) const
{
    m_pending &= ~groups;
    Times& t = m_times;
    if (groups & kSun) {
        if (sunEvent(kCosSun, true, true)) {
            t.sunrise = NormalizeHours(rawRise);
            t.sunset = NormalizeHours(rawSet);
            // A sunset past midnight (high latitudes in summer) belongs to the same day.
            const double setAfterRise = t.sunset < t.sunrise ? t.sunset + 24.0 : t.sunset;
            t.shaaZmanit = (setAfterRise - t.sunrise) / 12.0;
        }
    }
    if ((groups & kDawn) && sunEvent(kCosDawn, true, false))
        t.alotHshahar = NormalizeHours(rawRise);
    if ((groups & kMisheyakir) && sunEvent(kCosMisheyakir, true, false))
        t.misheyakir = NormalizeHours(rawRise);
    if ((groups & kStars) && sunEvent(kCosStars, false, true))
        t.firstStars = NormalizeHours(rawSet);
    if (groups & kSun) {
        t.shema = t.sunrise + 3 * t.shaaZmanit;
        t.tefillah = t.sunrise + 4 * t.shaaZmanit;
        t.midday = t.sunrise + 6 * t.shaaZmanit;
        t.minchaGdola = t.sunrise + 6.5 * t.shaaZmanit;
        t.minchaK = t.sunrise + 9.5 * t.shaaZmanit;
        t.plagHmincha = t.sunrise + 10.75 * t.shaaZmanit;
        t.daylight = NormalizeHours(12 * t.shaaZmanit);
    }
}

double HebTime::NormalizeHours(double x)
{
    // floor() by truncation: every value here is far inside the range of a 64-bit integer.
    auto floorOf = [](double v) {
        const double t = static_cast<double>(static_cast<long long>(v));
        return t > v ? t - 1.0 : t;
    };
    if (x < 0)
        x += 24.0;
    double h = floorOf(x);
    double m = floorOf((x - h) * 60.0 + 0.5);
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
