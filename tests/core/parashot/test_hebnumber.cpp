/*
 * Checks when GetHebNumber writes Hebrew letters and when plain digits.
 */
#include "core/globals.h"
#include "core/parashot/parashot.h"

#include <gtest/gtest.h>

namespace {

TEST(HebNumber, WritesNumbersInLettersUnderAHebrewUiOrWhenForced)
{
    // Letters cover 1 to 9999; 0, negatives and 10000 give an empty text. 15 and 16 are written as
    // 9+6 and 9+7, also within 5015 and 5016.
    const struct
    {
        int n;
        const char16_t* text;
    } cases[] = {
        { 5784, u"ה'תשפ''ד" },
        { 5785, u"ה'תשפ''ה" },
        { 5000, u"ה'" },
        { 5001, u"ה'א" },
        { 5011, u"ה'י''א" },
        { 5015, u"ה'ט''ו" },
        { 5016, u"ה'ט''ז" },
        { 9999, u"ט'תתקצ''ט" },
        { 2000, u"ב'" },
        { 1000, u"א'" },
        { 999, u"תתקצ''ט" },
        { 115, u"קט''ו" },
        { 30, u"ל" },
        { 16, u"ט''ז" },
        { 15, u"ט''ו" },
        { 11, u"י''א" },
        { 10, u"י" },
        { 1, u"א" },
        { 0, u"" },
        { -3, u"" },
        { 10000, u"" },
    };
    gblnRTL = false;
    for (const auto& c : cases)
        EXPECT_EQ(mdlParashot::GetHebNumber(c.n, true), QString::fromUtf16(c.text)) << c.n;
    gblnRTL = true;
    for (const auto& c : cases)
        EXPECT_EQ(mdlParashot::GetHebNumber(c.n, false), QString::fromUtf16(c.text)) << c.n;
    // With neither the Hebrew UI nor the force flag, digits are written, even for 0 and -3.
    gblnRTL = false;
    for (int n : { 5784, 0, -3 })
        EXPECT_EQ(mdlParashot::GetHebNumber(n, false), QString::number(n));
}

} // namespace
