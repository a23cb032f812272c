/*
 * Pins the Visual Basic rules for converting between variants, numbers, texts and dates, mostly
 * through tables of inputs and expected results. Refusal takes three forms: conversions throw a
 * VbError, whose number a small helper extracts for comparison, the Is... tests answer false, and
 * the number reader returns an empty optional. Several tests convert a value and then convert it
 * back, so a change to one direction has to be matched in the other.
 */
#include "core/vbconv.h"
#include "core/vberror.h"

#include <gtest/gtest.h>

using namespace vb;

namespace {
// Gives 0 when the call throws nothing, which no expected number equals, so a missing error fails
// the test. An exception of another type passes through and fails it as well.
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

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.5001 is no tie and gives 3.
// The last row shows that the range applies to the rounded result: 2147483647.4 lies above the
// largest 32-bit value but rounds to it.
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

// 94 stands for a null, 13 for a text that cannot be read as the type, 6 for a number out of
// range. 2147483648 and 32768 are each one past the largest value of their type.
TEST(VbConv, ConversionErrorsCarryTheirNumbers)
{
    EXPECT_EQ(errorNumberOf([] { CLng(QVariant()); }), 94);
    EXPECT_EQ(errorNumberOf([] { CLng("abc"); }), 13);
    EXPECT_EQ(errorNumberOf([] { CLng(2147483648.0); }), 6);
    EXPECT_EQ(errorNumberOf([] { CInt(32768); }), 6);
    EXPECT_EQ(errorNumberOf([] { CStr(QVariant()); }), 94);
    EXPECT_EQ(errorNumberOf([] { CDate("not a date"); }), 13);
}

// A null and a date answer false rather than raise an error, and so does a blank text; a Boolean
// counts as a number.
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
        { "12,34", false },
        { "1,2,3,4", false },
        { QVariant(), false },
        { QDateTime(QDate(2020, 1, 1), QTime(0, 0)), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNumeric(c.value), c.expected) << c.value.toString().toStdString();
}

// A number is read as written or refused: a group separator stands only between groups of three
// digits before the decimal sign, whatever the locale's signs are.
TEST(VbConv, ReadNumberAcceptsGroupsOnlyBetweenThreeDigitsBeforeTheDecimalSign)
{
    struct Case
    {
        const char* locale;
        const char* text;
        // Empty when the text must be refused as a whole, never read in part. The locale decides:
        // "1.234,5" is 1234.5 in German and refused in Hebrew, and German "12.34" is refused since
        // its "." has only two digits after it. "1e999" is refused because it exceeds the range of
        // a double.
        std::optional<double> expected;
    } cases[] = {
        // Hebrew and English: "." decimal, "," groups.
        { "he_IL", "12.34", 12.34 },
        { "he_IL", "1,234", 1234 },
        { "he_IL", "1,234,567.25", 1234567.25 },
        { "he_IL", " (1,234.5) ", -1234.5 },
        { "he_IL", "-5", -5 },
        { "he_IL", "12,34", std::nullopt },
        { "he_IL", "1,2,3,4", std::nullopt },
        { "he_IL", "1234,567", std::nullopt },
        { "he_IL", "1,2345", std::nullopt },
        { "he_IL", ",123", std::nullopt },
        { "he_IL", "1,234.5,6", std::nullopt },
        { "he_IL", "1.234,5", std::nullopt },
        { "he_IL", "1,", std::nullopt },
        { "en_US", "12,34", std::nullopt },
        { "en_US", "1,2,3,4", std::nullopt },
        { "en_US", "10,000", 10000 },
        { "en_US", "1.5", 1.5 },
        { "en_US", "1e3", 1000 },
        // German: "," decimal, "." groups.
        { "de_DE", "12,34", 12.34 },
        { "de_DE", "1.234,5", 1234.5 },
        { "de_DE", "1.234.567", 1234567 },
        { "de_DE", "12.34", std::nullopt },
        { "de_DE", "1.5", std::nullopt },
        { "de_DE", "1.2.3.4", std::nullopt },
        { "de_DE", "1,234.5", std::nullopt },
        { "de_DE", "1,2,3", std::nullopt },
        // French: "," decimal, a space groups (any space a keyboard gives).
        { "fr_FR", "12,34", 12.34 },
        { "fr_FR", "1 234,5", 1234.5 },
        { "fr_FR", "1\u00A0234", 1234 },
        { "fr_FR", "1\u202F234\u202F567", 1234567 },
        { "fr_FR", "12 34", std::nullopt },
        { "fr_FR", "12.34", std::nullopt },
        { "fr_FR", "1.5", std::nullopt },
        // Everywhere: no number at all.
        { "he_IL", "", std::nullopt },
        { "de_DE", "abc", std::nullopt },
        { "fr_FR", "1e999", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " '" + c.text + "'");
        const std::optional<double> read
            = readNumber(QString::fromUtf8(c.text), QLocale(QString::fromLatin1(c.locale)));
        // ASSERT leaves the test on a mismatch, so past this line both optionals are filled or
        // both empty, and reading *c.expected below is valid whenever read has a value.
        ASSERT_EQ(read.has_value(), c.expected.has_value());
        if (read) {
            EXPECT_DOUBLE_EQ(*read, *c.expected);
        }
    }
}

TEST(VbConv, DatesReadAndWriteInTheGeneralFormat)
{
    const QDateTime noon(QDate(2024, 2, 29), QTime(12, 30, 15));
    const QDateTime midnight(QDate(2024, 2, 29), QTime(0, 0));
    EXPECT_TRUE(IsDate(noon));
    EXPECT_TRUE(IsDate("2024-02-29"));
    EXPECT_TRUE(IsDate("2024-02-29 23:00"));
    EXPECT_TRUE(IsDate("13:05"));
    // 2023 is no leap year, so the day does not exist, unlike the same day of 2024 above.
    EXPECT_FALSE(IsDate("2023-02-29"));
    EXPECT_FALSE(IsDate("hello"));
    EXPECT_FALSE(IsDate(42));
    EXPECT_FALSE(IsDate(QVariant()));

    // CStr of a date reads back as the same date.
    for (const QDateTime& d : { noon, midnight, QDateTime(QDate(1899, 12, 30), QTime(23, 0)) }) {
        // A midnight is written without its time and a time on 1899-12-30 without its date.
        // Reading must therefore supply midnight or that zero day again, or the comparison below
        // fails.
        const QString text = CStr(d);
        EXPECT_TRUE(IsDate(text)) << text.toStdString();
        EXPECT_EQ(CDate(text), d) << text.toStdString();
    }
    EXPECT_FALSE(CStr(midnight).contains(u':')); // the date alone
    // The time 23:00 has no 9 in it, so a 9 could only come from the year 1899.
    EXPECT_FALSE(CStr(QDateTime(QDate(1899, 12, 30), QTime(23, 0))).contains(u'9')); // the time alone
}

TEST(VbConv, SerialDatesCountFromTheZeroDay)
{
    EXPECT_EQ(toSerialDate(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    EXPECT_DOUBLE_EQ(toSerialDate(QDateTime(QDate(2000, 1, 1), QTime(18, 0))), 36526.75);
    // Before the zero day the whole part counts days backwards, but the fraction is still the time
    // of day, added by size: one day back at 6:00 is -1.25, not -0.75. Reading it back must split
    // the parts the same way, not round down to -2.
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
    // The sum is stored as slightly more than 0.3, so the text must carry fewer digits than the
    // double holds.
    EXPECT_EQ(CStr(0.1 + 0.2), "0.3");
    EXPECT_EQ(CStr(3.0), "3");
    EXPECT_TRUE(CBool("True"));
    EXPECT_FALSE(CBool("false"));
    EXPECT_TRUE(CBool("-1"));
    // Ties go to the even digit here too: 267.5 hundredths become 268, and 12.5 become 12. The
    // double nearest to 2.675 lies just below it, yet it must count as a tie.
    EXPECT_DOUBLE_EQ(Round(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(Round(0.125, 2), 0.12);
}
