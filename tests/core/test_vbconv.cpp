#include "core/vbconv.h"
#include "core/vberror.h"

#include <gtest/gtest.h>

using namespace vb;

namespace {
int errorNumberOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const VbError& e) {
        return e.number();
    }
    return 0;
}
} // namespace

TEST(VbConv, CLngRoundsHalfToEven)
{
    struct Case
    {
        QVariant value;
        qint32 expected;
    } cases[] = {
        { 0.5, 0 },
        { 1.5, 2 },
        { 2.5, 2 },
        { 3.5, 4 },
        { -2.5, -2 },
        { -3.5, -4 },
        { 2.4999, 2 },
        { 2.5001, 3 },
        { "  7.5 ", 8 },
        { "1,234", 1234 },
        { true, -1 },
        { false, 0 },
        { "&H1F", 31 },
        { "(12)", -12 },
        { 2147483647.4, 2147483647 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLng(c.value), c.expected) << c.value.toString().toStdString();
}

TEST(VbConv, ConversionErrorsCarryTheirNumbers)
{
    EXPECT_EQ(errorNumberOf([] { CLng(QVariant()); }), 94);
    EXPECT_EQ(errorNumberOf([] { CLng("abc"); }), 13);
    EXPECT_EQ(errorNumberOf([] { CLng(2147483648.0); }), 6);
    EXPECT_EQ(errorNumberOf([] { CInt(32768); }), 6);
    EXPECT_EQ(errorNumberOf([] { CStr(QVariant()); }), 94);
    EXPECT_EQ(errorNumberOf([] { CDate("not a date"); }), 13);
}

TEST(VbConv, IsNumericAcceptsNumberTextsOnly)
{
    struct Case
    {
        QVariant value;
        bool expected;
    } cases[] = {
        { 12, true },
        { 12.5, true },
        { true, true },
        { "12", true },
        { " -12.5 ", true },
        { "1e3", true },
        { "+.5", true },
        { "1,000.25", true },
        { "(3)", true },
        { "&HFF", true },
        { "", false },
        { "  ", false },
        { "12a", false },
        { "a12", false },
        { "1.2.3", false },
        { QVariant(), false },
        { QDateTime(QDate(2020, 1, 1), QTime(0, 0)), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNumeric(c.value), c.expected) << c.value.toString().toStdString();
}

TEST(VbConv, DatesReadAndWriteInTheGeneralFormat)
{
    const QDateTime noon(QDate(2024, 2, 29), QTime(12, 30, 15));
    const QDateTime midnight(QDate(2024, 2, 29), QTime(0, 0));
    EXPECT_TRUE(IsDate(noon));
    EXPECT_TRUE(IsDate("2024-02-29"));
    EXPECT_TRUE(IsDate("2024-02-29 23:00"));
    EXPECT_TRUE(IsDate("13:05"));
    EXPECT_FALSE(IsDate("2023-02-29"));
    EXPECT_FALSE(IsDate("hello"));
    EXPECT_FALSE(IsDate(42));
    EXPECT_FALSE(IsDate(QVariant()));

    // CStr of a date reads back as the same date.
    for (const QDateTime& d : { noon, midnight, QDateTime(QDate(1899, 12, 30), QTime(23, 0)) }) {
        const QString text = CStr(d);
        EXPECT_TRUE(IsDate(text)) << text.toStdString();
        EXPECT_EQ(CDate(text), d) << text.toStdString();
    }
    EXPECT_FALSE(CStr(midnight).contains(u':')); // the date alone
    EXPECT_FALSE(CStr(QDateTime(QDate(1899, 12, 30), QTime(23, 0))).contains(u'9')); // the time alone
}

TEST(VbConv, SerialDatesCountFromTheZeroDay)
{
    EXPECT_EQ(toSerialDate(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    EXPECT_DOUBLE_EQ(toSerialDate(QDateTime(QDate(2000, 1, 1), QTime(18, 0))), 36526.75);
    EXPECT_DOUBLE_EQ(toSerialDate(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    for (double serial : { 0.0, 36526.75, -1.25, 45000.0 + 23.0 / 24 })
        EXPECT_DOUBLE_EQ(toSerialDate(fromSerialDate(serial)), serial);
}

TEST(VbConv, TextsOfValues)
{
    EXPECT_EQ(CStr(true), "True");
    EXPECT_EQ(CStr(false), "False");
    EXPECT_EQ(CStr(42), "42");
    EXPECT_EQ(CStr(2.5), "2.5");
    EXPECT_EQ(CStr(0.1 + 0.2), "0.3");
    EXPECT_EQ(CStr(3.0), "3");
    EXPECT_TRUE(CBool("True"));
    EXPECT_FALSE(CBool("false"));
    EXPECT_TRUE(CBool("-1"));
    EXPECT_DOUBLE_EQ(Round(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(Round(0.125, 2), 0.12);
}
