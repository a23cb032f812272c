/*
 * Builds the Hebrew date texts from numbered resource strings.
 */
#include "datetexts.h"

#include "core/parashot/parashot.h"
#include "core/texts.h"

namespace datectl {

QString formatHebrewDate(int day, int month, int year)
{
    // Day 1 is text 1400 and month 1 is text 1300, so day 15 of month 7 reads texts 1414 and 1306.
    return mdlParashot::GetResString(1399 + day) + QLatin1Char(' ') + mdlParashot::GetResString(1299 + month)
        + QStringLiteral(" , ") + hebrewYearText(year, true);
}

QString hebrewYearText(int year, bool hebrewLetters)
{
    // Not forced: letters only under the right-to-left UI.
    return hebrewLetters ? mdlParashot::GetHebNumber(year, false) : QString::number(year);
}

} // namespace datectl
