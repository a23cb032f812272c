#pragma once

#include <QLatin1Char>
#include <QLocale>
#include <QString>

namespace testsupport {

// A number written the English way ("1,234.5") in the signs of the user's locale, as that user types
// it: "," becomes the group separator and "." the decimal sign.
inline QString inUsersSigns(const char* english)
{
    const QLocale user = QLocale::system();
    QString text;
    for (const char* c = english; *c; ++c)
        text += *c == ',' ? user.groupSeparator() : *c == '.' ? user.decimalPoint() : QString(QLatin1Char(*c));
    return text;
}

// 15 December 2026 as every window and page of the program shows it under the locales the tests
// run in: the locale's short form in numbers, with a four-digit year (the C locale's own form names
// the month, so its date reads day/month/year).
inline QString usersDecember15()
{
    const QString name = QLocale::system().name();
    if (name == QLatin1String("en_US"))
        return QStringLiteral("12/15/2026");
    if (name == QLatin1String("he_IL") || name == QLatin1String("de_DE"))
        return QStringLiteral("15.12.2026");
    return QStringLiteral("15/12/2026"); // C, fr_FR
}

} // namespace testsupport
