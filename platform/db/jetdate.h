#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace db {

// Stored dates are serial days counted from 1899-12-30 with the time of day as the fraction.
double toSerial(const QDateTime& value);
double toSerial(const QDate& value);
QDateTime fromSerial(double serial);
// The day of a serial (its whole days; the fraction is a time of that day), without making a
// local date-time.
QDate dateOfSerial(double serial);

// The system's short date format with a four-digit year.
QString shortDateFormat();

// The date as short date text, with " HH:mm:ss" when the value has a time of day.
QString shortDateText(const QDateTime& value);

// Reads a date text strictly: the short date format or "yyyy-M-d", optionally followed by a blank
// and "H:mm" or "H:mm:ss". Anything else (a day or month out of range, trailing text) gives none.
// DateValue() in queries reads its text through here.
std::optional<QDateTime> parseDateText(const QString& text);

// Replaces the reader of date texts (for example by the program's own conversion rules); an
// empty function restores the built-in reader.
using DateTextReader = std::function<std::optional<QDateTime>(const QString&)>;
void setDateTextReader(DateTextReader reader);

} // namespace db
