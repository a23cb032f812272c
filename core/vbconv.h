#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// Conversions between values of the Variant kind, as the program expects them: Null is an invalid
// QVariant(), Booleans are -1/0 when taken as numbers, whole-number conversions round half to even, and
// texts are read and written in the user's locale. A conversion that cannot be made throws VbError
// (13 "Type mismatch", 94 "Invalid use of Null", 6 "Overflow").
namespace vb {

// Null: the invalid QVariant.
inline bool IsNull(const QVariant& v) { return !v.isValid(); }
inline QVariant Null() { return QVariant(); }

// True for numbers, Booleans and texts that read as a number (blanks around, sign, group separators,
// one decimal separator, exponent, "&H"/"&O" prefixes, a negative number in parentheses).
bool IsNumeric(const QVariant& v);
// True for date values and for texts that read as a date (and optionally a time) in the user's
// locale or in ISO form.
bool IsDate(const QVariant& v);

double CDbl(const QVariant& v);
// Whole numbers, rounded half to even: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
qint32 CLng(const QVariant& v);
qint16 CInt(const QVariant& v);
bool CBool(const QVariant& v);
// Texts: a date in the general date format (date alone at midnight, time alone on day 0), a Boolean as
// "True"/"False", a number with up to 15 significant digits. Null throws 94.
QString CStr(const QVariant& v);
QDateTime CDate(const QVariant& v);

// Rounds half to even to the given number of decimals.
double Round(double value, int decimals = 0);

// The general date format: short date, a blank, long time; the date alone when the time is 00:00:00;
// the time alone when the day is the zero day (30 Dec 1899).
QString formatGeneralDate(const QDateTime& value);

// Dates as serial days counted from 30 Dec 1899 with the time of day as the fraction.
double toSerialDate(const QDateTime& value);
QDateTime fromSerialDate(double serial);

} // namespace vb
