#include "platform/win/environment.h"

#include <QDateTime>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <ctime>
#include <optional>

namespace {
// Puts TZ back as it was when the test ends.
class KeptZoneVariable
{
public:
    KeptZoneVariable()
    {
        if (qEnvironmentVariableIsSet("TZ"))
            m_saved = qgetenv("TZ");
    }
    ~KeptZoneVariable()
    {
        if (m_saved)
            qputenv("TZ", *m_saved);
        else
            qunsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<QByteArray> m_saved;
};

qint64 offsetOn(const QDate& day) { return QDateTime(day, QTime(12, 0)).offsetFromUtc(); }
} // namespace

TEST(KeepSystemTimeZone, NamesTheSystemZoneOnlyWhenNoneIsNamedAndLocalTimesStayTheSame)
{
    if (!QFileInfo::exists(QStringLiteral("/etc/localtime")))
        GTEST_SKIP() << "this machine has no system zone file";
    KeptZoneVariable kept;

    qunsetenv("TZ");
    ::tzset();
    const QDate winter(2026, 1, 15), summer(2026, 7, 15);
    const qint64 winterOffset = offsetOn(winter), summerOffset = offsetOn(summer);
    platform::win::keepSystemTimeZone();
    EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    EXPECT_EQ(offsetOn(winter), winterOffset);
    EXPECT_EQ(offsetOn(summer), summerOffset);

    // A zone the user named is kept, and so is an empty one (which means UTC to the C library).
    for (const QByteArray& named : { QByteArray("Asia/Jerusalem"), QByteArray("") }) {
        qputenv("TZ", named);
        platform::win::keepSystemTimeZone();
        EXPECT_TRUE(qEnvironmentVariableIsSet("TZ"));
        EXPECT_EQ(qgetenv("TZ"), named);
    }
}
