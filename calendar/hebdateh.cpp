/*
 * Derives the religious side of a date from the fields HebDate holds: the festival index, the Omer
 * count and the portion of the coming Shabbat. Nothing is cached: the answers come from the
 * current Hebrew date, weekday and absoluteDay, which must agree with one another. MoedIndex and
 * ParshaIndex return numbers, and the static name functions turn these into text from one of two
 * name columns. The inIsrael flag decides whether second festival days count and, in some years,
 * which week table applies.
 */
#include "calendar/hebdateh.h"

#include <cstdint>

namespace {

// The readings of one kind of year, one entry per Shabbat from the first on or after 1 Tishrei.
// Entries are signed to hold -1.
struct WeekTable
{
    const std::int8_t* values;
    int count;
};

#include "calendar/week_tables.inc"

// Numbered like HebDate's weekday field, because that field and the weekday computed in
// ParshaIndex are both compared with these.
enum Weekday { Sunday = 1, Monday = 2, Tuesday = 3, Wednesday = 4, Thursday = 5, Friday = 6, Saturday = 7 };

// The year the Independence Day rule moved a Monday 5 Iyar to Tuesday 6 Iyar.
constexpr int kIndependenceDayMondayRuleFrom = 5764;
// The first years of Independence Day and of Jerusalem Day: none is kept before them.
constexpr int kIndependenceDayFrom = 5708;
constexpr int kJerusalemDayFrom = 5727;

} // namespace

HebDateH::HebDateH(int day, int month, int year, unsigned char nameColumn, unsigned char inIsrael)
    : HebDate(day, month, year)
    , inIsrael(inIsrael)
    , nameColumn(nameColumn)
{
}

int HebDateH::MoedIndex() const
{
    const int d = hebrewDay;
    const int w = weekday;
    const bool israel = inIsrael != 0;
    switch (hebrewMonth) {
    case 1:
        if (d == 14)
            return 1;
        if (d == 15 || d == 21 || (!israel && (d == 16 || d == 22)))
            return 2;
        if ((d >= 17 && d <= 20) || (israel && d == 16))
            return 3;
        return 0;
    case 2:
        if (hebrewYear < kIndependenceDayFrom) {
            // no Independence Day yet
        } else if (hebrewYear >= kIndependenceDayMondayRuleFrom) {
            // 5 Iyar gives way to the Thursday before when it is a Friday or Saturday, and to
            // Tuesday when it is a Monday. Thursday 3 Iyar means the 5th is a Saturday, so one day
            // matches in a year.
            if ((d == 3 && w == Thursday) || (d == 4 && w == Thursday)
                || (d == 5 && w != Friday && w != Saturday && w != Monday) || (d == 6 && w == Tuesday))
                return 4;
        } else if ((d == 3 && w == Thursday) || (d == 4 && w == Thursday) || (d == 5 && w != Friday && w != Saturday)) {
            return 4;
        }
        if (d == 14)
            return 5;
        if (d == 18)
            return 6;
        if (d == 28 && hebrewYear >= kJerusalemDayFrom)
            return 7;
        return 0;
    case 3:
        if (d == 6 || (!israel && d == 7))
            return 8;
        return 0;
    case 4:
        // A fast due on Saturday is kept on Sunday, so the 18th matches instead of the 17th. The 9
        // Av and 3 Tishrei tests work the same way.
        if ((d == 17 && w != Saturday) || (d == 18 && w == Sunday))
            return 9;
        return 0;
    case 5:
        if ((d == 9 && w != Saturday) || (d == 10 && w == Sunday))
            return 10;
        if (d == 15)
            return 11;
        return 0;
    case 6:
        return d == 29 ? 12 : 0;
    case 7:
        if (d == 1 || d == 2)
            return 13;
        if ((d == 3 && w != Saturday) || (d == 4 && w == Sunday))
            return 14;
        if (d == 9)
            return 15;
        if (d == 10)
            return 16;
        if (d == 14)
            return 17;
        if (d == 15 || (!israel && d == 16))
            return 18;
        if ((d >= 17 && d <= 20) || (israel && d == 16))
            return 19;
        if (d == 21)
            return 20;
        if (d == 22)
            return 21;
        if (d == 23 && !israel)
            return 22;
        return 0;
    case 9:
        if (d == 24)
            return 23;
        if (d >= 25)
            return 24;
        return 0;
    case 10:
        // Completes the eight days begun on 25 Kislev: a 30-day Kislev holds six and leaves two, a
        // 29-day one holds five and leaves three.
        if (d == 1 || d == 2 || (d == 3 && IsShortKislev()))
            return 24;
        if (d == 10)
            return 25;
        return 0;
    case 11:
        return d == 15 ? 26 : 0;
    case 12:
        // Month 12 of a leap year is Adar I, so the fast and Purim wait for month 13; in a common
        // year it shares that month's tests.
        if (IsHebrewLeapYear())
            return d == 14 ? 30 : 0;
        [[fallthrough]];
    case 13:
        if (((d == 11 || d == 12) && w == Thursday) || (d == 13 && w != Friday && w != Saturday))
            return 27;
        if (d == 14)
            return 28;
        if (d == 15)
            return 29;
        return 0;
    default:
        return 0;
    }
}

const char* HebDateH::moedNameOf(int moed, int column)
{
    if (moed < 0 || moed > 30)
        return "";
    return kMoedNames[moed][column ? 1 : 0];
}

const char* HebDateH::parshaNameOf(int parsha, int column)
{
    // ParshaIndex's -1 and -2 both end here and give the same text.
    if (parsha < 0 || parsha > 59)
        return "no Parsha this week";
    return kParshaNames[parsha][column ? 1 : 0];
}

std::string HebDateH::MoedName() const { return moedNameOf(MoedIndex(), nameColumn); }

int HebDateH::OmerDay() const
{
    if (hebrewMonth == 1 && hebrewDay >= 16)
        return hebrewDay - 15;
    // Nisan has 30 days and Iyar 29, so the count runs on: 30 Nisan is 15, 1 Iyar 16, 29 Iyar 44,
    // 1 Sivan 45.
    if (hebrewMonth == 2)
        return hebrewDay + 15;
    if (hebrewMonth == 3 && hebrewDay <= 5)
        return hebrewDay + 44;
    return 0;
}

std::string HebDateH::OmerText() const
{
    const int day = OmerDay();
    return day == 0 ? std::string() : "Omer " + std::to_string(day);
}

int HebDateH::ParshaIndex() const
{
    const int shabbatDay = weekday != 7 ? absoluteDay + (7 - weekday) : absoluteDay;
    // The coming Shabbat belongs to the next Hebrew year when it falls on or after its 1 Tishrei.
    int year = hebrewYear;
    if (shabbatDay >= startOfHebrewYear(year + 1))
        ++year;
    const int yearStart = startOfHebrewYear(year);
    // Day 1 is a Monday and must give 2, hence the + 1; the inner + 7 keeps the remainder from
    // going negative.
    const int w = (yearStart % 7 + 7) % 7 + 1;
    // 7 - w is the distance from 1 Tishrei to the first Shabbat. For a Thursday start (w = 5), a
    // Shabbat 9 days after 1 Tishrei is week (9 - 2) / 7 = 1.
    const int week = year != hebrewYear ? 0 : (shabbatDay - yearStart - (7 - w)) / 7;

    const int length = DaysInHebrewYear(year);
    // Years last 353 to 355 days, or 383 to 385 when leap, so the last digit alone tells the kind.
    const bool longCheshvan = length % 10 == 5;
    const bool shortKislev = length % 10 == 3;
    enum Kind { Regular, Complete, Deficient };
    const Kind kind = (longCheshvan && !shortKislev) ? Complete : (!longCheshvan && shortKislev) ? Deficient : Regular;
    const bool leap = IsHebrewLeapYear(year);
    const bool israel = inIsrael != 0;

    int table = 0;
    // Israel takes a different table in the years when a second festival day kept only abroad
    // falls on Shabbat and shifts the readings.
    if (!leap) {
        if (w == Monday && kind == Deficient)
            table = 3;
        else if (w == Monday && kind == Complete)
            table = israel ? 3 : 4;
        else if (w == Tuesday && kind == Regular)
            table = israel ? 3 : 4;
        else if (w == Thursday && kind == Regular)
            table = israel ? 6 : 5;
        else if (w == Thursday && kind == Complete)
            table = 7;
        else if (w == Saturday && kind == Deficient)
            table = 1;
        else if (w == Saturday && kind == Complete)
            table = 2;
    } else {
        if (w == Monday && kind == Deficient)
            table = israel ? 11 : 10;
        else if (w == Monday && kind == Complete)
            table = israel ? 13 : 12;
        else if (w == Tuesday && kind == Regular)
            table = israel ? 13 : 12;
        else if (w == Thursday && kind == Deficient)
            table = 14;
        else if (w == Thursday && kind == Complete)
            table = 15;
        else if (w == Saturday && kind == Deficient)
            table = 8;
        else if (w == Saturday && kind == Complete)
            table = israel ? 8 : 9;
    }
    if (table == 0)
        return -2;
    const WeekTable& t = kWeekTables[table - 1];
    if (week < 0 || week >= t.count)
        return -2;
    return t.values[week];
}

std::string HebDateH::ParshaName() const { return parshaNameOf(ParshaIndex(), nameColumn); }
