#include "platform/db/jetdate.h"

#include <QRegularExpression>

#include <cmath>

namespace db {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kSecondsPerDay = 86400.0;
} // namespace

double toSerial(const QDate& value) { return static_cast<double>(kEpoch.daysTo(value)); }

double toSerial(const QDateTime& value)
{
    const double days = toSerial(value.date());
    const double seconds = value.time().isValid() ? value.time().msecsSinceStartOfDay() / 1000.0 : 0.0;
    // Before the epoch the fraction still counts forward from midnight, as the stored form has it.
    return days + (days < 0 ? -seconds : seconds) / kSecondsPerDay;
}

QDateTime fromSerial(double serial)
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

QString shortDateText(const QDateTime& value)
{
    const QTime time = value.time();
    if (!time.isValid() || time.msecsSinceStartOfDay() == 0)
        return value.date().toString(QStringLiteral("dd/MM/yyyy"));
    return value.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

std::optional<QDateTime> parseDateText(const QString& text)
{
    static const QRegularExpression dmy(
        QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    static const QRegularExpression ymd(
        QStringLiteral(R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    int day = 0, month = 0, year = 0;
    QRegularExpressionMatch m = dmy.match(text);
    if (m.hasMatch()) {
        day = m.captured(1).toInt();
        month = m.captured(2).toInt();
        year = m.captured(3).toInt();
    } else {
        m = ymd.match(text);
        if (!m.hasMatch())
            return std::nullopt;
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (m.capturedLength(4) > 0) {
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.capturedLength(6) > 0 ? m.captured(6).toInt() : 0);
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(date, time);
}

} // namespace db
