#pragma once

#include "calendar/hebdateh.h"

#include <array>

// A date at a place: sunrise, sunset and the halachic times of the civil day, in local clock
// hours (6.5 = 06:30), computed with the sunrise/sunset method of the Almanac for Computers.
//
// The times are a cache of date, place and zone. Between latitudes 45 S and 45 N the sun reaches
// every zenith used on every day, so the times depend on the current state alone: each zenith's
// times are computed when first read after a change. Further from the equator a zenith the sun
// does not reach keeps the time of the last computation that had one, so there every change
// computes all times at once, in order.
class HebTime : public HebDateH
{
public:
    HebTime();

    // londeg/lonmin, ew 1 = East; latdeg/latmin, ns 1 = South; tz hours east of UTC. Does not
    // recompute: the caller runs ComputeTimes.
    void SetLocation(int londeg, int lonmin, int ew, int latdeg, int latmin, int ns, int tz);
    void ComputeTimes();
    // Sets rawRise/rawSet; returns 0, or 2 = no rising, 1 = no setting, 3 = neither.
    int ComputeSunEvent(
        int day, int month, int year, int zenithDegrees, int zenithMinutes, double lon, double lat, int zone);

    static double NormalizeHours(double hours)
    {
        double x = hours < 0 ? hours + 24.0 : hours;
        if (x >= 0 && x < 1e15) {
            // Both parts are positive: truncation is floor, and the minutes are 0 ... 60.
            double h = static_cast<double>(static_cast<long long>(x));
            int m = static_cast<int>((x - h) * 60.0 + 0.5);
            if (m >= 60) {
                h += 1;
                m -= 60;
            }
            if (h > 24)
                h -= 24;
            return h + kHoursOfMinutes[m];
        }
        auto floorOf = [](double v) {
            const double t = static_cast<double>(static_cast<long long>(v));
            return t > v ? t - 1.0 : t;
        };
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
    static int DayOfYear(int day, int month, int year);
    static bool IsCivilLeapYear(int year);
    static double DegreesFromDegMin(int degrees, int minutes) { return degrees + minutes / 60.0; }
    static double SunMeanAnomaly(double t) { return 0.9856 * t - 3.251; }
    static double SunTrueLongitude(double m);
    static double LocalMeanTimeTerm(double t) { return -0.06571 * t - 6.62; }

    double Longitude() const { return longitude; }
    double Latitude() const { return latitude; }
    int TimeZone() const { return timeZone; }
    int DaylightSavingTime() const { return daylightSavingTime; }
    void setTimeZone(int hours) { timeZone = hours; }
    void setDaylightSavingTime(int hours) { daylightSavingTime = hours; }

    double RawRise() const { return rawRise; }
    double RawSet() const { return rawSet; }
    double AlotHshahar() const { return times(kDawn).alotHshahar; }
    double Misheyakir() const { return times(kMisheyakir).misheyakir; }
    double Sunrise() const { return times(kSun).sunrise; }
    double Shema() const { return times(kDerived).shema; }
    double Tefillah() const { return times(kDerived).tefillah; }
    double Midday() const { return times(kDerived).midday; }
    double MinchaGdola() const { return times(kDerived).minchaGdola; }
    double MinchaK() const { return times(kDerived).minchaK; }
    double PlagHmincha() const { return times(kDerived).plagHmincha; }
    double Sunset() const { return times(kSun).sunset; }
    double FirstStars() const { return times(kStars).firstStars; }
    double ShaaZmanit() const { return times(kDerived).shaaZmanit; }
    double Daylight() const { return times(kDerived).daylight; }

private:
    // m / 60.0 for each whole minute m: the same values, read instead of divided.
    static constexpr std::array<double, 60> kHoursOfMinutes = [] {
        std::array<double, 60> table {};
        for (int m = 0; m < 60; ++m)
            table[m] = m / 60.0;
        return table;
    }();

    struct Times
    {
        double alotHshahar = 0;
        double misheyakir = 0;
        double sunrise = 0;
        double shema = 0;
        double tefillah = 0;
        double midday = 0;
        double minchaGdola = 0;
        double minchaK = 0;
        double plagHmincha = 0;
        double sunset = 0;
        double firstStars = 0;
        double shaaZmanit = 0;
        double daylight = 0;
    };

    struct SunPosition
    {
        double ra;
        double sinDec;
        double cosDec;
    };

    // The times of one zenith each: sunrise/sunset, dawn, misheyakir, the stars; and the times
    // derived from sunrise and sunset: the proportional hour and the times counted in it.
    enum Group : unsigned { kSun = 1, kDawn = 2, kMisheyakir = 4, kStars = 8, kDerived = 16, kAllGroups = 31 };

    const Times& times(Group group) const;
    void computeGroups(unsigned groups) const;
    static SunPosition sunPositionAt(double t);
    void setHourShift(double hourOfDay, double& shiftSin, double& shiftCos);
    static double hourAngle(double cosZ, const SunPosition& sun, double sinLat, double cosLat);
    // The sun at the rising and the setting hour of the current day (m_rise, m_set).
    void sunPositions() const;
    // Hour angle of the zenith at rising and setting, or false when the sun misses it.
    bool sunEvent(double cosZ, bool rising, bool setting) const;
    bool alwaysSolvable() const;

    double longitude = 0;
    double latitude = 0;
    double m_sinLat = 0;
    double m_cosLat = 1;
    // longitude / 15, and the rising and setting hours as fractions of a day from it.
    double m_lngHour = 0;
    double m_riseFraction = 0.25;
    double m_setFraction = 0.75;
    double m_riseShiftSin = 0;
    double m_riseShiftCos = 1;
    double m_setShiftSin = 0;
    double m_setShiftCos = 1;
    int timeZone = 0;
    int daylightSavingTime = 0;
    mutable double rawRise = 0;
    mutable double rawSet = 0;
    mutable Times m_times;
    mutable unsigned m_pending = 0; // groups still to compute for the current state
    mutable SunPosition m_rise {};
    mutable SunPosition m_set {};
    // The local mean time terms of the rising and setting hours, plus the longitude's hours.
    mutable double m_riseMeanTime = 0;
    mutable double m_setMeanTime = 0;
    mutable bool m_positionsValid = false;
};
