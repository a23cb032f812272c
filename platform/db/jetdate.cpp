#include "platform/db/jetdate.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <vector>

namespace db {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kSecondsPerDay = 86400.0;
} // namespace

double toSerial(const QDate& value) { return static_cast<double>(kEpoch.daysTo(value)); }

QDate dateOfSerial(double serial) { return kEpoch.addDays(static_cast<qint64>(std::trunc(serial))); }

double toSerial(const QDateTime& value)
{
    const double days = toSerial(value.date());
    const double seconds = value.time().isValid() ? value.time().msecsSinceStartOfDay() / 1000.0 : 0.0;
    // Before the epoch the fraction still counts forward from midnight, as the stored form has it.
    return days + (days < 0 ? -seconds : seconds) / kSecondsPerDay;
}

namespace {

QDateTime convertSerial(double serial)
{
    const double whole = std::trunc(serial);
    const double fraction = std::fabs(serial - whole);
    qint64 msecs = std::llround(fraction * kSecondsPerDay * 1000.0);
    // Round to whole seconds: the stored fraction carries no finer time.
    msecs = ((msecs + 500) / 1000) * 1000;
    QDate date = kEpoch.addDays(static_cast<qint64>(whole));
    if (msecs >= qint64(kSecondsPerDay) * 1000) {
        date = date.addDays(serial < 0 ? -1 : 1);
        msecs = 0;
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)));
}

} // namespace

QDateTime fromSerial(double serial)
{
    // A local date and time asks the C library for the time zone on every construction, which
    // reads the zone file's status each time; the rows of a large result share a few thousand
    // days, so the values last made are kept by their serial (per thread, as a value is not
    // shared between threads).
    struct Slot
    {
        quint64 bits = 0;
        bool used = false;
        QDateTime value;
    };
    static constexpr size_t kSlots = 4096;
    thread_local std::vector<Slot> made(kSlots);
    quint64 bits;
    std::memcpy(&bits, &serial, sizeof bits);
    Slot& slot = made[size_t((bits ^ (bits >> 29) ^ (bits >> 41)) * 0x9E3779B97F4A7C15ull >> 52) & (kSlots - 1)];
    if (!slot.used || slot.bits != bits) {
        slot.value = convertSerial(serial);
        slot.bits = bits;
        slot.used = true;
    }
    return slot.value;
}

namespace {
DateTextReader& installedReader()
{
    static DateTextReader reader;
    return reader;
}
} // namespace

void setDateTextReader(DateTextReader reader) { installedReader() = std::move(reader); }

QString shortDateFormat(const QLocale& locale)
{
    static const QString numeric = QStringLiteral("dd/MM/yyyy");
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // A two-digit year cannot be read back without guessing the century.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    // Day, month and year in numbers, apart by one separator each; anything else (names, quoted
    // words, marks of direction, blanks) gives the numeric form.
    static const QRegularExpression field(QStringLiteral("^(d{1,2}|M{1,2}|yyyy)$"));
    static const QRegularExpression separator(QStringLiteral("^[./-]$"));
    static const QRegularExpression parts(QStringLiteral("(d+|M+|y+|[^dMy]+)"));
    QString seen;
    int index = 0;
    for (auto it = parts.globalMatch(format); it.hasNext(); ++index) {
        const QString part = it.next().captured(1);
        if (index % 2 == 0) {
            if (!field.match(part).hasMatch() || seen.contains(part.front()))
                return numeric;
            seen += part.front();
        } else if (!separator.match(part).hasMatch()) {
            return numeric;
        }
    }
    return seen.size() == 3 && index == 5 ? format : numeric;
}

QString shortDateFormat() { return shortDateFormat(QLocale::system()); }

QString shortDateText(const QDate& value)
{
    // Latin digits whatever the locale's own digits.
    return QLocale::c().toString(value, shortDateFormat());
}

QString shortDateText(const QDateTime& value)
{
    const QString date = shortDateText(value.date());
    const QTime time = value.time();
    if (!time.isValid() || time.msecsSinceStartOfDay() == 0)
        return date;
    return date + u' ' + time.toString(QStringLiteral("HH:mm:ss"));
}

std::optional<QDateTime> parseDateText(const QString& text)
{
    if (const DateTextReader& reader = installedReader())
        return reader(text);
    static const QRegularExpression withTime(
        QStringLiteral(R"(^\s*(.*?\S)(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})$)"));
    const QRegularExpressionMatch m = withTime.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    QDate date;
    if (const auto isoMatch = iso.match(m.captured(1)); isoMatch.hasMatch())
        date = QDate(isoMatch.captured(1).toInt(), isoMatch.captured(2).toInt(), isoMatch.captured(3).toInt());
    else
        date = QLocale::c().toDate(m.captured(1), shortDateFormat());
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (m.capturedLength(2) > 0) {
        time = QTime(m.captured(2).toInt(), m.captured(3).toInt(), m.capturedLength(4) > 0 ? m.captured(4).toInt() : 0);
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(date, time);
}

} // namespace db
