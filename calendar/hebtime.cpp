#include "calendar/hebtime.h"

#include <array>
#include <cmath>
#include <ctime>

namespace {

constexpr double kToRadians = 0.01745;
constexpr double kToDegrees = 57.29578;
constexpr double kPi = 3.14159265358979323846;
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

// sin and cos of a·0.9856·n for each day number n of a year: the mean anomaly's part that moves
// with the day. The rest of the mean anomaly depends on the place only (HebTime::setHourShift).
constexpr int kLastDayOfYear = 366;
struct SinCos
{
    double sin;
    double cos;
};
const std::array<SinCos, kLastDayOfYear + 1> kDayAngle = [] {
    std::array<SinCos, kLastDayOfYear + 1> table {};
    for (int n = 0; n <= kLastDayOfYear; ++n)
        ::sincos(kToRadians * (0.9856 * n), &table[n].sin, &table[n].cos);
    return table;
}();

SinCos sinCosOf(double radians)
{
    SinCos r;
    ::sincos(radians, &r.sin, &r.cos);
    return r;
}

// The fixed part of the true longitude, 282.565 degrees.
const SinCos kLongitudeOffset = sinCosOf(kToRadians * 282.565);

// The angle a + b from the sine and cosine of each.
[[gnu::always_inline]] inline SinCos rotated(const SinCos& a, const SinCos& b)
{
    return { a.sin * b.cos + a.cos * b.sin, a.cos * b.cos - a.sin * b.sin };
}

// sin and cos of a small angle (|x| < 0.05) by their series, to the last bit of a double. The
// terms are summed in pairs (Estrin's scheme) to keep the chain of dependent steps short.
[[gnu::always_inline]] inline SinCos smallAngle(double x)
{
    const double x2 = x * x;
    const double x4 = x2 * x2;
    const double s = x * ((1 - x2 * (1.0 / 6)) + x4 * ((1.0 / 120) - x2 * (1.0 / 5040)));
    const double c = (1 - x2 * 0.5) + x4 * (((1.0 / 24) - x2 * (1.0 / 720)) + x4 * (1.0 / 40320));
    return { s, c };
}

// atan of a small value (|x| < 0.05) by its series, to the last bit of a double, summed as above.
[[gnu::always_inline]] inline double smallAtan(double x)
{
    const double x2 = x * x;
    const double x4 = x2 * x2;
    const double x8 = x4 * x4;
    const double low = (1 - x2 * (1.0 / 3)) + x4 * ((1.0 / 5) - x2 * (1.0 / 7));
    const double high = ((1.0 / 9) - x2 * (1.0 / 11)) + x4 * (1.0 / 13);
    return x * (low + x8 * high);
}

// The sun's right ascension and declination at time t = n + (fraction of the day), as
// HebTime::sunPositionAt computes them, with no trigonometric call: the mean anomaly's sine and
// cosine from the day's table entry turned by the place's shift (HebTime::setHourShift); the true
// longitude's from those turned by the fixed 282.565 degrees and by the small equation of centre;
// the right ascension from the true longitude and the small angle between the two. False for a
// day outside the table.
[[gnu::always_inline]] inline bool sunPositionOfDay(
    int n, double t, const SinCos& shift, double& ra, double& sinDec, double& cosDec)
{
    if (n < 0 || n > kLastDayOfYear)
        return false;
    const double m = HebTime::SunMeanAnomaly(t);
    const SinCos mean = rotated(kDayAngle[n], shift);
    const double centre = 1.916 * mean.sin + 0.02 * (2.0 * mean.sin * mean.cos);
    const double l = m + centre + 282.565;
    const double lRadians = kToRadians * l;
    const SinCos lon = rotated(rotated(mean, kLongitudeOffset), smallAngle(kToRadians * centre));
    // RA0 (radians) is the angle of (cos L, 0.91746 sin L) less j half turns, which puts it within
    // 90 degrees either side of 0: L's own angle plus the small angle from (cos L, sin L) to that
    // vector. The two angles lie on the same side of every odd multiple of 90 degrees, so j is the
    // half turns nearest to L. Then RA0 + 180 k is within 90 of L - 360 for k = j - 2.
    const double cross = (0.91746 - 1.0) * lon.sin * lon.cos;
    const double dot = lon.cos * lon.cos + 0.91746 * lon.sin * lon.sin;
    if (!(lRadians > 0))
        return false;
    const int j = static_cast<int>(lRadians * (1.0 / kPi) + 0.5);
    const int k = j - 2;
    const double ra0 = (lRadians + smallAtan(cross / dot) - kPi * j) * kToDegrees;
    ra = ra0 + 180.0 * k;
    if (k < 0 || k > 2 || !(std::fabs(ra - (l - 360.0)) <= 90.0))
        return false;
    sinDec = 0.39782 * lon.sin;
    cosDec = std::sqrt(1.0 - sinDec * sinDec);
    return true;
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
    m_lngHour = longitude / 15.0;
    m_riseFraction = (6.0 + m_lngHour) / 24.0;
    m_setFraction = (18.0 + m_lngHour) / 24.0;
    setHourShift(6.0, m_riseShiftSin, m_riseShiftCos);
    setHourShift(18.0, m_setShiftSin, m_setShiftCos);
    m_positionsValid = false;
}

bool HebTime::alwaysSolvable() const { return std::fabs(latitude) <= kAlwaysSolvableLatitude; }

void HebTime::ComputeTimes()
{
    m_positionsValid = false;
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

void HebTime::sunPositions() const
{
    if (m_positionsValid)
        return;
    const int n = DayOfYear(civilDay, civilMonth, civilYear);
    const double tRise = n + m_riseFraction;
    const double tSet = n + m_setFraction;
    m_riseMeanTime = LocalMeanTimeTerm(tRise) + m_lngHour;
    m_setMeanTime = LocalMeanTimeTerm(tSet) + m_lngHour;
    // Both inline, so that the two computations overlap.
    if (!sunPositionOfDay(n, tRise, { m_riseShiftSin, m_riseShiftCos }, m_rise.ra, m_rise.sinDec, m_rise.cosDec))
        m_rise = sunPositionAt(tRise);
    if (!sunPositionOfDay(n, tSet, { m_setShiftSin, m_setShiftCos }, m_set.ra, m_set.sinDec, m_set.cosDec))
        m_set = sunPositionAt(tSet);
    m_positionsValid = true;
}

void HebTime::setHourShift(double hourOfDay, double& shiftSin, double& shiftCos)
{
    // M = 0.9856 (n + h) - 3.251 for day n and the fraction h of the day: the part of a·M that does
    // not move with the day.
    const double h = (hourOfDay + longitude / 15.0) / 24.0;
    ::sincos(kToRadians * (0.9856 * h - 3.251), &shiftSin, &shiftCos);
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
    const int zone = timeZone + daylightSavingTime;
    sunPositions();
    const SunPosition& rise = m_rise;
    const SunPosition& set = m_set;
    const double hRise = hourAngle(cosZ, rise, m_sinLat, m_cosLat);
    const double hSet = hourAngle(cosZ, set, m_sinLat, m_cosLat);
    if (hRise < 0 || hSet < 0)
        return false;
    if (rising) {
        // The terms known early first, the right ascension's and the hour angle's last: they wait
        // for the longest computations.
        rawRise = ((m_riseMeanTime + zone) + rise.ra * (1.0 / 15)) + (360.0 - hRise) * (1.0 / 15);
    }
    if (setting) {
        rawSet = ((m_setMeanTime + zone) + set.ra * (1.0 / 15)) + hSet * (1.0 / 15);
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
    // The derived times need the current sunrise and proportional hour.
    if (groups & kDerived)
        groups |= m_pending & kSun;
    m_pending &= ~groups;
    Times& t = m_times;
    if (groups & kSun) {
        if (sunEvent(kCosSun, true, true)) {
            t.sunrise = NormalizeHours(rawRise);
            t.sunset = NormalizeHours(rawSet);
        }
    }
    if ((groups & kDawn) && sunEvent(kCosDawn, true, false))
        t.alotHshahar = NormalizeHours(rawRise);
    if ((groups & kMisheyakir) && sunEvent(kCosMisheyakir, true, false))
        t.misheyakir = NormalizeHours(rawRise);
    if ((groups & kStars) && sunEvent(kCosStars, false, true))
        t.firstStars = NormalizeHours(rawSet);
    if (groups & kDerived) {
        // Kept sunrise and sunset give the kept proportional hour again. A sunset past midnight
        // (high latitudes in summer) belongs to the same day.
        const double setAfterRise = t.sunset < t.sunrise ? t.sunset + 24.0 : t.sunset;
        t.shaaZmanit = (setAfterRise - t.sunrise) / 12.0;
        t.shema = t.sunrise + 3 * t.shaaZmanit;
        t.tefillah = t.sunrise + 4 * t.shaaZmanit;
        t.midday = t.sunrise + 6 * t.shaaZmanit;
        t.minchaGdola = t.sunrise + 6.5 * t.shaaZmanit;
        t.minchaK = t.sunrise + 9.5 * t.shaaZmanit;
        t.plagHmincha = t.sunrise + 10.75 * t.shaaZmanit;
        t.daylight = NormalizeHours(12 * t.shaaZmanit);
    }
}

int HebTime::DayOfYear(int day, int month, int year)
{
    if (month < 1 || month > 12)
        month = month < 1 ? 1 : 12;
    int n = day - 1 + kFirstDayOfMonth[month];
    return n + static_cast<int>((month > 2) & IsCivilLeapYear(year));
}

bool HebTime::IsCivilLeapYear(int year) { return (year % 4 == 0) & ((year % 100 != 0) | (year % 400 == 0)); }

double HebTime::SunTrueLongitude(double m)
{
    return m + 1.916 * std::sin(kToRadians * m) + 0.02 * std::sin(0.0349 * m) + 282.565;
}
