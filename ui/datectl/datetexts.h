#pragma once

#include <QString>

namespace datectl {
// The Hebrew date as the date controls show it: the day's text, a blank, the month's text,
// " , " and the year (Hebrew letters under the right-to-left UI, digits otherwise).
QString formatHebrewDate(int day, int month, int year);
// A Hebrew year as the year captions show it: Hebrew letters when asked and the UI is
// right-to-left, digits otherwise.
QString hebrewYearText(int year, bool hebrewLetters);
} // namespace datectl
