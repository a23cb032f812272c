#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

// Conversions between values of the Variant kind, as the program expects them: Null is an invalid
// QVariant(), Booleans are -1/0 when taken as numbers, whole-number conversions round half to even, and
// texts are read and written in the user's locale. A conversion that cannot be made throws VbError
// (13 "Type mismatch", 94 "Invalid use of Null", 6 "Overflow").
namespace vb {

// Null: the invalid QVariant.
inline bool IsNull(const QVariant& v) { return !v.isValid(); }
inline QVariant Null() { return QVariant(); }

// The one reader of a number typed by a person, in the given locale's signs: blanks around; a sign in
// front or behind, or the whole in parentheses for a negative number; the locale's currency symbol;
// one decimal sign; an exponent ("1e3", "1D3"); "&H"/"&O" prefixes. A group separator may stand only
// between groups of three digits before the decimal sign ("1,234,567.5"); anywhere else the text is
// no number ("12,34", "1,2,3,4"), so that an amount is read as written or refused. Where the locale
// groups by a space, any kind of space counts as one. Nothing when the text is no finite number.
std::optional<double> readNumber(const QString& text, const QLocale& locale = QLocale::system());

// True for numbers, Booleans and texts that readNumber reads in the user's locale.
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
