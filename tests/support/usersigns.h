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

} // namespace testsupport
