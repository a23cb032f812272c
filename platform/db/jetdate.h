#pragma once

#include <QDateTime>
#include <QLocale>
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

// The one form of every date the program shows, in dialogs, grids and pages: the locale's short
// date form (its order and separator) in numbers only, with a four-digit year. A form with month
// or weekday names, or anything else than day, month and year apart by one of "./-", becomes
// "dd/MM/yyyy". Digits joined by those separators only, the text keeps its order inside a
// right-to-left line (a blank between the numbers would let the line reorder them).
QString shortDateFormat(const QLocale& locale);
// The form of the system's locale.
QString shortDateFormat();

// The date in the system's form, in Latin digits, with " HH:mm:ss" when the value has a time of day.
QString shortDateText(const QDateTime& value);
QString shortDateText(const QDate& value);

// Reads a date text strictly: the short date format or "yyyy-M-d", optionally followed by a blank
// and "H:mm" or "H:mm:ss". Anything else (a day or month out of range, trailing text) gives none.
// DateValue() in queries reads its text through here.
std::optional<QDateTime> parseDateText(const QString& text);

// Replaces the reader of date texts (for example by the program's own conversion rules); an
// empty function restores the built-in reader.
using DateTextReader = std::function<std::optional<QDateTime>(const QString&)>;
void setDateTextReader(DateTextReader reader);

} // namespace db
