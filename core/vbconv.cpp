/*
 * Converts Variant-like values to numbers, dates, Booleans and texts and back. The public
 * conversions reject Null first, take native kinds directly and hand texts to the parsers:
 * parseNumber leads to readNumber, and parseDateTime splits its text between parseTime and
 * parseDate. CDbl is the hub for numbers: CLng and CInt round its result and check the range, and
 * CBool compares it with zero. Dates meet numbers in toSerialDate and fromSerialDate, which count
 * from kZeroDay. Texts are read and written by the system locale in force at the call, so the same
 * text can convert differently on another machine.
 */
#include "vbconv.h"

#include "vberror.h"

#include "platform/db/database.h"
#include "platform/db/jetdate.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <optional>

namespace vb {

namespace {

// Serial day 0. A time without a date is placed on this day, and formatGeneralDate recognises it
// there, so parsing, formatting and serial numbers must all use the same origin.
const QDate kZeroDay(1899, 12, 30);

[[noreturn]] void typeMismatch() { throw VbError(13, QStringLiteral("Type mismatch")); }

[[noreturn]] void invalidUseOfNull() { throw VbError(94, QStringLiteral("Invalid use of Null")); }

// A number that the whole number it is converted to cannot hold, named as it was given.
[[noreturn]] void overflow(double value) { throw NumberOutOfRange(QString::number(value, 'g', 17)); }

using db::isNumberType;

bool isDateType(const QVariant& v)
{
    return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QTime;
}

std::optional<double> parseNumber(const QString& text) { return readNumber(text, QLocale::system()); }

// Checks the group separators of a number's leading digits and removes them. Groups stand only in
// the run of digits before the decimal sign, the first of one to three digits and every later one of
// three; a separator anywhere else makes the text no number.
bool removeDigitGroups(QString& text, const QString& group)
{
    if (!text.contains(group))
        return true;
    // Walks over the leading run of digits and separators; end stops at the decimal sign, the
    // exponent or any other character.
    qsizetype end = 0;
    for (;;) {
        if (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
            ++end;
        else if (QStringView(text).mid(end).startsWith(group))
            end += group.size();
        else
            break;
    }
    // A separator behind the leading run refuses the text: with a comma as separator, "1.234,5"
    // stops at the full stop and the comma is found after it.
    if (text.indexOf(group, end) >= 0)
        return false;
    const QStringList groups = text.left(end).split(group);
    // "1,234,567" splits into groups of 1, 3 and 3 digits and passes; "12,34" fails on its second
    // group. A separator at either end leaves an empty group, which fails too.
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const qsizetype digits = groups[i].size();
        if (i == 0 ? (digits < 1 || digits > 3) : digits != 3)
            return false;
    }
    text = groups.join(QString()) + text.mid(end);
    return true;
}

// The one date form of the program (numbers only, the locale's order).
QString shortDateFormat() { return db::shortDateFormat(); }

// The system's long time format without its zone letters: "HH:mm:ss t" becomes "HH:mm:ss".
QString longTimeFormat()
{
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    // The general date format carries no time zone.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    format.remove(zone);
    return format.trimmed();
}

std::optional<QTime> parseTime(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*([AaPp][Mm])?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    int hour = m.captured(1).toInt();
    const int minute = m.captured(2).toInt();
    const int second = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const QString ampm = m.captured(4).toUpper();
    if (!ampm.isEmpty()) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // The remainder turns 12 into 0 before the half day is added: 12 AM gives 0, 12 PM gives
        // 12 and 1 PM gives 13.
        hour = hour % 12 + (ampm == QStringLiteral("PM") ? 12 : 0);
    }
    // The pattern checks only the count of digits; QTime refuses values such as 24:00 or 10:75.
    const QTime t(hour, minute, second);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

// Tries the forms from the strictest to the loosest. A text that fits one of the two digit
// patterns is decided there: if its numbers make no date, it is refused and the locale's formats
// are not tried.
std::optional<QDate> parseDate(const QString& text)
{
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})$"));
    static const QRegularExpression numeric(QStringLiteral("^(\\d{1,2})[-/.](\\d{1,2})[-/.](\\d{2}|\\d{4})$"));
    if (auto m = iso.match(text); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }
    if (auto m = numeric.match(text); m.hasMatch()) {
        int a = m.captured(1).toInt();
        int b = m.captured(2).toInt();
        int year = m.captured(3).toInt();
        // Two-digit years turn at 30: 29 is read as 2029, 30 as 1930.
        if (m.captured(3).size() == 2)
            year += year < 30 ? 2000 : 1900;
        const QString format = shortDateFormat();
        const bool monthFirst = format.indexOf(u'M') < format.indexOf(u'd');
        int day = monthFirst ? b : a;
        int month = monthFirst ? a : b;
        // In a day-first locale "12/25/2020" gives day 12 and month 25, which are exchanged to 25
        // December. When both numbers are 12 or less the locale's order stands.
        if (month > 12 && day <= 12)
            std::swap(day, month); // the only reading that makes a date
        const QDate d(year, month, day);
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }
    if (const QDate own = QLocale::c().toDate(text, shortDateFormat()); own.isValid())
        return own;
    const QDate d = QLocale::system().toDate(text, QLocale::ShortFormat);
    if (d.isValid())
        return d;
    const QDate l = QLocale::system().toDate(text, QLocale::LongFormat);
    if (l.isValid())
        return l;
    return std::nullopt;
}

// A time alone lands on the zero day, a date alone gets midnight. When the end of the text looks
// like a time but is not one, as in "1/2/2020 25:00", the whole text is refused.
std::optional<QDateTime> parseDateTime(const QString& raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (auto t = parseTime(text))
        return QDateTime(kZeroDay, *t);
    QString datePart = text;
    QTime time(0, 0);
    static const QRegularExpression split(
        QStringLiteral("^(.*\\S)(?:\\s+|T)(\\d{1,2}:\\d{1,2}(?::\\d{1,2})?(?:\\s*[AaPp][Mm])?)$"));
    if (auto m = split.match(text); m.hasMatch()) {
        auto t = parseTime(m.captured(2));
        if (!t)
            return std::nullopt;
        datePart = m.captured(1);
        time = *t;
    }
    if (auto d = parseDate(datePart))
        return QDateTime(*d, time);
    return std::nullopt;
}

QString formatNumber(double value)
{
    // Whole values go through an integer, so they show no decimal sign or exponent and negative
    // zero reads "0".
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    // Fifteen digits hide the representation error: 0.1 + 0.2 is written as 0.3.
    QString text = QString::number(value, 'g', 15);
    text.replace(u'e', u'E');
    const QString decimal = QLocale::system().decimalPoint();
    if (decimal != QStringLiteral("."))
        text.replace(u'.', decimal);
    return text;
}

} // namespace

// Peels the text from the outside in: prefix, parentheses, currency, sign, digit groups, decimal
// sign. What is left must match a plain number pattern, so each step relies on the earlier ones
// having removed their signs.
std::optional<double> readNumber(const QString& typed, const QLocale& locale)
{
    QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // "&H1F" gives 31 and "&O17" gives 15. Any other letter after the ampersand leaves ok false
    // and refuses the text.
    if (text.startsWith(u'&') && text.size() > 2) {
        const QChar kind = text[1].toUpper();
        bool ok = false;
        qint64 n = 0;
        if (kind == u'H')
            n = text.mid(2).toLongLong(&ok, 16);
        else if (kind == u'O')
            n = text.mid(2).toLongLong(&ok, 8);
        if (!ok)
            return std::nullopt;
        return double(n);
    }
    bool negative = false;
    if (text.startsWith(u'(') && text.endsWith(u')')) {
        negative = true;
        text = text.mid(1, text.size() - 2).trimmed();
    }
    const QString currency = locale.currencySymbol();
    // Removed before the sign is looked for, so that "-$5" and "$-5" both read as -5.
    if (!currency.isEmpty())
        text.remove(currency);
    text = text.trimmed();
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        // A minus inside parentheses cancels them: "(5)" is -5, "(-5)" is 5.
        negative = negative != (text[0] == u'-');
        text = text.mid(1).trimmed();
    } else if (text.endsWith(u'-') || text.endsWith(u'+')) {
        negative = negative != text.endsWith(u'-');
        text.chop(1);
        text = text.trimmed();
    }
    const QString decimal = locale.decimalPoint();
    QString group = locale.groupSeparator();
    // A space that groups digits is typed as whichever space the keyboard gives.
    if (group.size() == 1 && group[0].isSpace()) {
        for (QChar& c : text)
            if (c.isSpace())
                c = group[0];
    }
    if (!group.isEmpty() && group != decimal && !removeDigitGroups(text, group))
        return std::nullopt;
    if (decimal != QStringLiteral(".")) {
        // A full stop that is neither the decimal sign nor a group is no part of a number here.
        if (text.contains(u'.'))
            return std::nullopt;
        text.replace(decimal, QStringLiteral("."));
    }
    static const QRegularExpression number(QStringLiteral("^([0-9]+\\.?[0-9]*|\\.[0-9]+)([eEdD][+-]?[0-9]+)?$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    text.replace(u'd', u'e').replace(u'D', u'e');
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

bool IsNumeric(const QVariant& v)
{
    if (IsNull(v))
        return false;
    if (isNumberType(v) || v.typeId() == QMetaType::Bool)
        return true;
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
        return parseNumber(v.toString()).has_value();
    return false;
}

// A number is no date here, although CDate turns one into a day by its serial.
bool IsDate(const QVariant& v)
{
    if (IsNull(v))
        return false;
    if (isDateType(v))
        return true;
    if (v.typeId() == QMetaType::QString)
        return parseDateTime(v.toString()).has_value();
    return false;
}

// The order of the tests matters: a Boolean is caught before the general number path because True
// must give -1, not 1. A kind with no text form ends as an empty text and so as a type mismatch.
double CDbl(const QVariant& v)
{
    if (IsNull(v))
        invalidUseOfNull();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    if (isNumberType(v))
        return v.toDouble();
    if (isDateType(v))
        return toSerialDate(CDate(v));
    if (auto n = parseNumber(v.toString()))
        return *n;
    typeMismatch();
}

double Round(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // Representation error must not decide the rounding of a value such as 2.675.
    const double nearest = std::nearbyint(scaled);
    // 2.675 * 100 is held as slightly less than 267.5. Within 1e-9 of a half it counts as a tie:
    // floor gives 267, which is odd, so 268 is taken and the result is 2.68. For -2.5 floor gives
    // -3, also odd, and the result is -2.
    if (std::fabs(std::fabs(scaled - std::trunc(scaled)) - 0.5) < 1e-9) {
        const double down = std::floor(scaled);
        const double even = std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
        return even / scale;
    }
    return nearest / scale;
}

qint32 CLng(const QVariant& v)
{
    const double rounded = Round(CDbl(v), 0);
    // Tested on the rounded value and before the cast, which is undefined for a double out of
    // range. In CInt 32767.4 still fits, while 32767.5 rounds to 32768 and overflows.
    if (rounded > std::numeric_limits<qint32>::max() || rounded < std::numeric_limits<qint32>::min())
        overflow(rounded);
    return qint32(rounded);
}

qint16 CInt(const QVariant& v)
{
    const double rounded = Round(CDbl(v), 0);
    if (rounded > std::numeric_limits<qint16>::max() || rounded < std::numeric_limits<qint16>::min())
        overflow(rounded);
    return qint16(rounded);
}

// The words True and False are English in any locale. Other texts must read as numbers, or CDbl
// throws a type mismatch.
bool CBool(const QVariant& v)
{
    if (IsNull(v))
        invalidUseOfNull();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString().trimmed();
        if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return CDbl(v) != 0.0;
}

QString CStr(const QVariant& v)
{
    if (IsNull(v))
        invalidUseOfNull();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (isDateType(v))
        return formatGeneralDate(CDate(v));
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return formatNumber(v.toDouble());
    return v.toString();
}

QDateTime CDate(const QVariant& v)
{
    if (IsNull(v))
        invalidUseOfNull();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return QDateTime(kZeroDay, v.toTime());
    default:
        break;
    }
    // Only a value of a number type is read as a serial day; digits held in a text have to read as
    // a date.
    if (isNumberType(v))
        return fromSerialDate(v.toDouble());
    if (auto d = parseDateTime(v.toString()))
        return *d;
    typeMismatch();
}

QString formatGeneralDate(const QDateTime& value)
{
    const QLocale locale = QLocale::system();
    const QDate date = value.date();
    const QTime time = value.time();
    const bool midnight = time == QTime(0, 0);
    // The zero day at midnight does not take this branch, so it is written as a date and the
    // result is not empty.
    if (date == kZeroDay && !midnight)
        return locale.toString(time, longTimeFormat());
    if (midnight)
        return db::shortDateText(date);
    return db::shortDateText(date) + u' ' + locale.toString(time, longTimeFormat());
}

// Before the zero day the fraction is subtracted: 29 December 1899 at 06:00 is -1.25, and
// fromSerialDate reads -1.25 back as day -1 plus a quarter of a day.
double toSerialDate(const QDateTime& value)
{
    const double days = double(kZeroDay.daysTo(value.date()));
    const double fraction = value.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the zero day the fraction still counts forward from the day's start.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime fromSerialDate(double serial)
{
    const double whole = std::trunc(serial);
    const double fraction = std::fabs(serial - whole);
    qint64 ms = qint64(std::llround(fraction * 86400000.0));
    qint64 day = qint64(whole);
    // Rounding to milliseconds can fill the whole day, which QTime cannot hold: 2.9999999999
    // becomes day 3 at midnight.
    if (ms >= 86400000) {
        ms -= 86400000;
        day += serial >= 0 ? 1 : -1;
    }
    return QDateTime(kZeroDay.addDays(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace vb
