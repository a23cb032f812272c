#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace db {

// Stored dates are serial days counted from 1899-12-30 with the time of day as the fraction.
double toSerial(const QDateTime& value);
double toSerial(const QDate& value);
QDateTime fromSerial(double serial);

// The short date text the program writes into query conditions ("dd/MM/yyyy", with
// " HH:mm:ss" when the value has a time of day).
QString shortDateText(const QDateTime& value);

// Reads a date text strictly: "d/M/yyyy" or "yyyy-M-d", optionally followed by a blank and
// "H:mm" or "H:mm:ss". Anything else (a day or month out of range, trailing text) gives none.
std::optional<QDateTime> parseDateText(const QString& text);

} // namespace db
