#include "calendar/hebdate.h"

#include <array>
#include <ctime>

namespace {

constexpr int kCumulativeDays[13] = { 0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334 };

// Without branches: a random year would mispredict them.
bool isGregorianLeap(int year) { return (year % 4 == 0) & ((year % 100 != 0) | (year % 400 == 0)); }

int floorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int floorMod(int a, int b) { return a - b * floorDiv(a, b); }

constexpr bool isHebrewLeap(int year) { return (7 * year + 1) % 19 < 7; }

// Days from the Hebrew epoch to 1 Tishrei of a year (years 1 and later): the molad of Tishrei
// and the four postponement rules.
constexpr int elapsedDaysOf(int year)
{
    const int y = year - 1;
    const int months = 235 * (y / 19) + 12 * (y % 19) + (7 * (y % 19) + 1) / 19;
    const int parts = 204 + 793 * (months % 1080);
    const int hours = 5 + 12 * months + 793 * (months / 1080) + parts / 1080;
    int day = 1 + 29 * months + hours / 24;
    const int conjunctionParts = 1080 * (hours % 24) + parts % 1080;
    if (conjunctionParts >= 19440 || (day % 7 == 2 && conjunctionParts >= 9924 && !isHebrewLeap(year))
        || (day % 7 == 1 && conjunctionParts >= 16789 && isHebrewLeap(year - 1)))
        ++day;
    if (day % 7 == 0 || day % 7 == 3 || day % 7 == 5)
        ++day;
    return day;
}

// The same values, computed by the compiler, for the years every caller uses (civil years about
// -40 to 3140): conversions then need no molad arithmetic at run time.
constexpr int kFirstTabledYear = 3720;
constexpr int kLastTabledYear = 6900;
constexpr auto kElapsedDays = [] {
    std::array<int, kLastTabledYear - kFirstTabledYear + 1> table {};
    for (int y = kFirstTabledYear; y <= kLastTabledYear; ++y)
        table[y - kFirstTabledYear] = elapsedDaysOf(y);
    return table;
}();

inline int elapsedDaysFor(int year)
{
    if (year >= kFirstTabledYear && year <= kLastTabledYear)
        return kElapsedDays[year - kFirstTabledYear];
    return elapsedDaysOf(year);
}

const char* const kCivilMonthNames[13] = { "Null month", "January", "February", "March", "April", "May", "June", "July",
    "August", "September", "October", "November", "December" };
const char* const kHebrewMonthNames[14] = { "Null month", "Nissan", "Iyar", "Sivan", "Tamuz", "Av", "Elul", "Tishrei",
    "Cheshvan", "Kislev", "Teves", "Shvat", "Adar", "Adar II" };
const char* const kWeekdayNames[8]
    = { "Null Day", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday" };

} // namespace

HebDate::HebDate(int day, int month, int year) { InitCivil(month, day, year); }

void HebDate::InitCivil(int month, int day, int year)
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    civilMonth = month != 0 ? month : local.tm_mon + 1;
    civilDay = day != 0 ? day : local.tm_mday;
    civilYear = year != 0 ? year : local.tm_year + 1900;
    SetCivil(0, 0, 0);
}

void HebDate::SetCivil(int day, int month, int year)
{
    if (month != 0)
        civilMonth = month;
    if (day != 0)
        civilDay = day;
    if (year != 0)
        civilYear = year;
    if (civilMonth > 12)
        civilMonth = 12;
    const int last = LastDayOfCivilMonth(civilMonth);
    if (civilDay > last)
        civilDay = last;
    absoluteDay = AbsoluteFromCivil(civilMonth, civilDay, civilYear);
    HebrewFromAbsolute();
    setWeekdayFromAbsolute();
}

void HebDate::SetHebrew(int day, int month, int year)
{
    if (day != 0)
        hebrewDay = day;
    if (month != 0)
        hebrewMonth = month;
    if (year != 0)
        hebrewYear = year;
    // The year's length and kind once, for the clamping and the day count alike.
    const int elapsed = HebrewElapsedDays(hebrewYear);
    const int length = HebrewElapsedDays(hebrewYear + 1) - elapsed;
    const bool leap = IsHebrewLeapYear(hebrewYear);
    if (hebrewMonth < 1)
        hebrewMonth = 1;
    if (hebrewMonth > (leap ? 13 : 12))
        hebrewMonth = leap ? 13 : 12;
    const int last = monthLength(hebrewMonth, length, leap);
    if (hebrewDay > last)
        hebrewDay = last;
    absoluteDay = hebrewDay + daysBeforeMonth(hebrewMonth, length, leap) + elapsed - kHebrewEpochOffset;
    CivilFromAbsolute();
    setWeekdayFromAbsolute();
}

void HebDate::NextDay()
{
    if (civilDay == LastDayOfCivilMonth(civilMonth)) {
        civilDay = 1;
        if (civilMonth == 12) {
            civilMonth = 1;
            ++civilYear;
        } else {
            ++civilMonth;
        }
    } else {
        ++civilDay;
    }

    if (hebrewDay == LastDayOfHebrewMonth(hebrewMonth)) {
        hebrewDay = 1;
        if (hebrewMonth == 6) {
            hebrewMonth = 7;
            ++hebrewYear;
        } else if (hebrewMonth == MonthsInHebrewYear()) {
            hebrewMonth = 1;
        } else {
            ++hebrewMonth;
        }
    } else {
        ++hebrewDay;
    }

    weekday = weekday == 7 ? 1 : weekday + 1;
    ++absoluteDay;
}

void HebDate::PreviousDay()
{
    if (civilDay == 1) {
        if (civilMonth == 1) {
            civilMonth = 12;
            --civilYear;
        } else {
            --civilMonth;
        }
        civilDay = LastDayOfCivilMonth(civilMonth);
    } else {
        --civilDay;
    }

    if (hebrewDay == 1) {
        if (hebrewMonth == 1) {
            hebrewMonth = MonthsInHebrewYear();
        } else if (hebrewMonth == 7) {
            hebrewMonth = 6;
            --hebrewYear;
        } else {
            --hebrewMonth;
        }
        hebrewDay = LastDayOfHebrewMonth(hebrewMonth);
    } else {
        --hebrewDay;
    }

    weekday = weekday == 1 ? 7 : weekday - 1;
    --absoluteDay;
}

void HebDate::NextDays(int n)
{
    if (n <= 0)
        return;
    for (int left = n; left > 0;) {
        const int room = LastDayOfCivilMonth(civilMonth) - civilDay;
        if (left <= room) {
            civilDay += left;
            break;
        }
        left -= room + 1;
        civilDay = 1;
        if (civilMonth == 12) {
            civilMonth = 1;
            ++civilYear;
        } else {
            ++civilMonth;
        }
    }
    for (int left = n; left > 0;) {
        const int room = LastDayOfHebrewMonth(hebrewMonth) - hebrewDay;
        if (left <= room) {
            hebrewDay += left;
            break;
        }
        left -= room + 1;
        hebrewDay = 1;
        if (hebrewMonth == 6) {
            hebrewMonth = 7;
            ++hebrewYear;
        } else if (hebrewMonth == MonthsInHebrewYear()) {
            hebrewMonth = 1;
        } else {
            ++hebrewMonth;
        }
    }
    weekday = (weekday - 1 + n % 7) % 7 + 1;
    absoluteDay += n;
}

void HebDate::PreviousDays(int n)
{
    if (n <= 0)
        return;
    for (int left = n; left > 0;) {
        const int room = civilDay - 1;
        if (left <= room) {
            civilDay -= left;
            break;
        }
        left -= room + 1;
        if (civilMonth == 1) {
            civilMonth = 12;
            --civilYear;
        } else {
            --civilMonth;
        }
        civilDay = LastDayOfCivilMonth(civilMonth);
    }
    for (int left = n; left > 0;) {
        const int room = hebrewDay - 1;
        if (left <= room) {
            hebrewDay -= left;
            break;
        }
        left -= room + 1;
        if (hebrewMonth == 1) {
            hebrewMonth = MonthsInHebrewYear();
        } else if (hebrewMonth == 7) {
            hebrewMonth = 6;
            --hebrewYear;
        } else {
            --hebrewMonth;
        }
        hebrewDay = LastDayOfHebrewMonth(hebrewMonth);
    }
    weekday = (weekday - 1 + 7 - n % 7) % 7 + 1;
    absoluteDay -= n;
}

int HebDate::LastDayOfCivilMonth(int month) const
{
    if (month == 0)
        month = civilMonth;
    // A table rather than a switch: a random month would mispredict the switch.
    static constexpr int kDays[13] = { 31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (month < 1 || month > 12)
        return 31;
    return kDays[month] + static_cast<int>((month == 2) & isGregorianLeap(civilYear));
}

bool HebDate::IsHebrewLeapYear(int year) const
{
    if (year == 0)
        year = hebrewYear;
    return floorMod(7 * year + 1, 19) < 7;
}

int HebDate::MonthsInHebrewYear() const { return IsHebrewLeapYear(hebrewYear) ? 13 : 12; }

int HebDate::HebrewElapsedDays(int year) const { return elapsedDaysFor(year); }

int HebDate::DaysInHebrewYear(int year) const
{
    if (year == 0)
        year = hebrewYear;
    return HebrewElapsedDays(year + 1) - HebrewElapsedDays(year);
}

bool HebDate::IsLongCheshvan(int year) const { return DaysInHebrewYear(year) % 10 == 5; }

bool HebDate::IsShortKislev(int year) const { return DaysInHebrewYear(year) % 10 == 3; }

int HebDate::LastDayOfHebrewMonth(int month) const
{
    if (month == 0)
        month = hebrewMonth;
    switch (month) {
    case 2:
    case 4:
    case 6:
    case 10:
    case 13:
        return 29;
    case 8:
        return IsLongCheshvan() ? 30 : 29;
    case 9:
        return IsShortKislev() ? 29 : 30;
    case 12:
        return IsHebrewLeapYear() ? 30 : 29;
    default:
        return 30;
    }
}

int HebDate::AbsoluteFromCivil(int month, int day, int year) const
{
    if (month == 0)
        month = civilMonth;
    if (day == 0)
        day = civilDay;
    if (year == 0)
        year = civilYear;
    int days = day;
    if (month >= 1 && month <= 12) {
        days += kCumulativeDays[month] + static_cast<int>((month > 2) & isGregorianLeap(year));
    } else if (month > 12) {
        days += 334 + 31 + (isGregorianLeap(year) ? 1 : 0);
    }
    const int y = year - 1;
    return days + 365 * y + y / 4 - y / 100 + y / 400;
}

void HebDate::CivilFromAbsolute()
{
    // Days since 1 March of year 0, split into 400-year eras (closed form of the stepwise search).
    const int z = absoluteDay + 305;
    const int era = floorDiv(z, 146097);
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    civilDay = doy - (153 * mp + 2) / 5 + 1;
    civilMonth = mp < 10 ? mp + 3 : mp - 9;
    civilYear = yoe + era * 400 + (civilMonth <= 2 ? 1 : 0);
}

int HebDate::AbsoluteFromHebrew(int month, int day, int year) const
{
    if (month == 0)
        month = hebrewMonth;
    if (day == 0)
        day = hebrewDay;
    if (year == 0)
        year = hebrewYear;
    const int elapsed = HebrewElapsedDays(year);
    const int length = HebrewElapsedDays(year + 1) - elapsed;
    return day + daysBeforeMonth(month, length, IsHebrewLeapYear(year)) + elapsed - kHebrewEpochOffset;
}

int HebDate::monthLength(int month, int yearLength, bool leap)
{
    switch (month) {
    case 2:
    case 4:
    case 6:
    case 10:
    case 13:
        return 29;
    case 8:
        return yearLength % 10 == 5 ? 30 : 29;
    case 9:
        return yearLength % 10 == 3 ? 29 : 30;
    case 12:
        return leap ? 30 : 29;
    default:
        return 30;
    }
}

int HebDate::daysBeforeMonth(int month, int yearLength, bool leap)
{
    // Days from 1 Tishrei to the first of each month in a regular common year (index = month).
    static constexpr int kBefore[14] = { 0, 177, 207, 236, 266, 295, 325, 0, 30, 59, 89, 118, 148, 177 };
    if (month == 7 || month < 1 || month > 13)
        return month == 7 ? 0 : 30 * (month - 7); // never asked for: callers clamp the month
    int days = kBefore[month];
    // Adar I has 30 days: Adar II and the months after it start later in a leap year.
    if (leap && (month <= 6 || month == 13))
        days += month == 13 ? 1 : 30;
    // A long Cheshvan moves every later month by a day, a short Kislev every month after it.
    const int kind = yearLength % 10;
    if (kind == 5 && month != 8)
        ++days;
    else if (kind == 3 && month != 8 && month != 9)
        --days;
    return days;
}

// Where each month of a year starts, for each of the six kinds of year (common or leap, with a
// short, regular or long length), with the months in the year's order from Tishrei.
struct HebDate::YearMonths
{
    int start[15]; // days from 1 Tishrei; the entry after the last month is the year's length
    int month[14]; // the month number at each place
};

const HebDate::YearMonths& HebDate::yearMonths(int yearLength, bool leap)
{
    auto kindOf = [](int length, bool isLeap) { return (isLeap ? 3 : 0) + length % 10 - 3; };
    static const std::array<YearMonths, 6> table = [&] {
        std::array<YearMonths, 6> t {};
        for (int isLeap = 0; isLeap <= 1; ++isLeap) {
            for (int kind = 3; kind <= 5; ++kind) {
                const int length = (isLeap ? 380 : 350) + kind;
                YearMonths& y = t[kindOf(length, isLeap)];
                const int count = isLeap ? 13 : 12;
                int month = 7;
                for (int i = 0; i < count; ++i) {
                    y.month[i] = month;
                    y.start[i + 1] = y.start[i] + monthLength(month, length, isLeap);
                    month = month == count ? 1 : month + 1;
                }
                // Past the year's end (never reached by a day of the year).
                for (int i = count; i < 14; ++i) {
                    y.month[i] = y.month[count - 1];
                    y.start[i + 1] = y.start[count] + 30 * (i + 1 - count);
                }
            }
        }
        return t;
    }();
    return table[kindOf(yearLength, leap)];
}

void HebDate::HebrewFromAbsolute()
{
    // Estimate the year from the mean year length, then settle it on the exact year starts
    // (1 Tishrei of year y is the absolute day elapsedDaysFor(y) + 1 - kHebrewEpochOffset).
    const int day = absoluteDay + kHebrewEpochOffset - 1;
    int year = static_cast<int>((static_cast<double>(day) + 1) * (1 / 365.2468)) + 1;
    // Within the table the estimate is the year or one of its neighbours: count the year starts
    // passed, without branches that a random day would mispredict.
    if (year - 1 >= kFirstTabledYear && year + 2 <= kLastTabledYear) {
        const int* starts = &kElapsedDays[year - 1 - kFirstTabledYear];
        year += static_cast<int>(day >= starts[1]) + static_cast<int>(day >= starts[2]) - 1;
    }
    int elapsed = elapsedDaysFor(year);
    int next = elapsedDaysFor(year + 1);
    while (day >= next) {
        ++year;
        elapsed = next;
        next = elapsedDaysFor(year + 1);
    }
    while (year > 1 && day < elapsed) {
        --year;
        next = elapsed;
        elapsed = elapsedDaysFor(year);
    }
    const int length = next - elapsed;
    const bool leap = length > 380; // leap years have 383 to 385 days, common ones 353 to 355
    const int offset = day - elapsed; // 0 on 1 Tishrei
    const YearMonths& months = yearMonths(length, leap);
    // No month is longer than 30 days, nor shorter than 29: offset / 30 is the month or the one
    // before it.
    int index = offset / 30;
    index += static_cast<int>(offset >= months.start[index + 1]);
    hebrewYear = year;
    hebrewMonth = months.month[index];
    hebrewDay = offset - months.start[index] + 1;
}

void HebDate::setWeekdayFromAbsolute() { weekday = floorMod(absoluteDay, 7) + 1; }

std::string HebDate::CivilDateText() const
{
    const char* month = civilMonth >= 1 && civilMonth <= 12 ? kCivilMonthNames[civilMonth] : kCivilMonthNames[0];
    return std::string(month) + " " + std::to_string(civilDay) + ", " + std::to_string(civilYear);
}

std::string HebDate::HebrewDateText() const
{
    const char* month = hebrewMonth >= 1 && hebrewMonth <= 13 ? kHebrewMonthNames[hebrewMonth] : kHebrewMonthNames[0];
    if (hebrewMonth == 12 && IsHebrewLeapYear())
        month = "Adar I";
    return std::string(month) + " " + std::to_string(hebrewDay) + ", " + std::to_string(hebrewYear);
}

std::string HebDate::WeekdayName() const
{
    return weekday >= 1 && weekday <= 7 ? kWeekdayNames[weekday] : kWeekdayNames[0];
}
