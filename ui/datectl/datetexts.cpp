#include "datetexts.h"

#include "core/texts.h"

namespace datectl {

QString formatHebrewDate(int day, int month, int year)
{
    return mdlParashot::GetResString(1399 + day) + QLatin1Char(' ') + mdlParashot::GetResString(1299 + month)
        + QStringLiteral(" , ") + hebrewYearText(year, true);
}

QString hebrewYearText(int year, bool hebrewLetters)
{
    Q_UNUSED(hebrewLetters);
    return QString::number(year);
}

} // namespace datectl
