/*
 * Checks the helpers that build the texts of messages: filling numbered placeholders, isolating
 * subjects in mixed Hebrew and Latin sentences, converting quotes and line breaks, and composing
 * names, maker details and message box flags. Placeholder filling is stateless and run from tables
 * of cases. The name, maker and flag helpers read process-wide globals instead, so those tests set
 * or assert the globals before they call.
 */
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/texts.h"

#include <gtest/gtest.h>

using namespace mdlGUI;

// A placeholder is three percent signs and a number; "%%1" with two signs stays as it is. Other
// numbers stay too, so a sentence with two subjects is filled by nested calls, one for each
// number.
TEST(FillTemplate, FillsOneNumberAtATimeEveryOccurrence)
{
    struct Case
    {
        QString text;
        QString value;
        int n;
        QString expected;
    } cases[] = {
        { "%%%1 and %%%2", "a", 1, "a and %%%2" },
        { "a and %%%2", "b", 2, "a and b" },
        { "%%%1-%%%1", "x", 1, "x-x" },
        { "no placeholder", "x", 1, "no placeholder" },
        { "[%%%3]", "", 3, "[]" },
        { "%%%6 %%%5", "six", 6, "six %%%5" },
        { "%%1 %%%1", "v", 1, "%%1 v" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillTemplate(c.text, c.value, c.n).toStdString(), c.expected.toStdString());
}

// A subject put into a message keeps its own order inside the sentence: a path reads left to right
// as one piece (its first slash and its folders in their order, a Hebrew name in it in its own
// direction), any other subject in the direction of its first letter, a number left to right.
TEST(FillSubject, IsolatesEachSubjectInTheSentence)
{
    // Unicode marks: lri and rli open a left-to-right or right-to-left isolate, pdi closes it, lrm
    // is an invisible left-to-right character. A path gets lrm at both ends, another left-to-right
    // subject only in front, and an empty subject gets no marks at all.
    const QChar lri(0x2066), rli(0x2067), pdi(0x2069), lrm(0x200E);
    const struct
    {
        const char* what;
        // Filled while the table is built, so the loop below only compares.
        QString filled;
        QString expected;
    } cases[] = {
        { "a path", FillPath("הקובץ %%%1 פגום.", "/tmp/inst/db/info1.tmr", 1),
            QString("הקובץ ") + lri + lrm + "/tmp/inst/db/info1.tmr" + lrm + pdi + " פגום." },
        { "a path with a Hebrew name", FillPath("%%%1", "/home/u/דוח חברים.xlsx", 1),
            lri + QString(lrm) + "/home/u/" + rli + "דוח חברים" + pdi + ".xlsx" + lrm + pdi },
        { "a Latin word", FillSubject("ההגדרה %%%1 אינה תקינה", "StickRepHeight", 1),
            QString("ההגדרה ") + lri + lrm + "StickRepHeight" + pdi + " אינה תקינה" },
        { "a Hebrew name and a number", FillSubject(FillSubject("%%%1 (%%%2)", "כהן משה", 1), "17", 2),
            rli + QString("כהן משה") + pdi + " (" + lri + lrm + "17" + pdi + ")" },
        { "a negative number", FillSubject("הערך %%%1", "-1000000", 1),
            QString("הערך ") + lri + lrm + "-1000000" + pdi },
        { "a Hebrew name after a number", FillSubject("%%%1", "12 כהן", 1), rli + QString("12 כהן") + pdi },
        { "every occurrence", FillSubject("%%%1-%%%1", "x", 1),
            lri + QString(lrm) + "x" + pdi + "-" + lri + lrm + "x" + pdi },
        { "an empty subject", FillSubject("[%%%1]", "", 1), "[]" },
        { "an empty path", FillPath("[%%%1]", "", 1), "[]" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.filled, c.expected) << c.what;
}

TEST(TextHelpers, DoubleCharAndLineBreaks)
{
    EXPECT_EQ(DoubleChar("say \"a\"", "\""), "say \"\"a\"\"");
    EXPECT_EQ(DoubleChar("", "\""), "");
    EXPECT_EQ(ConvertLineBreaks("a\nb", false), "a\r\nb");
    // Each "\n" gains a "\r" without a look at what precedes it, so a text that already has "\r\n"
    // ends up with "\r\r\n".
    EXPECT_EQ(ConvertLineBreaks("a\r\nb", false), "a\r\r\nb");
    // The formula form closes the quoted literal, joins the two characters and opens a new
    // literal, so the input has to bring its own outer quotes.
    EXPECT_EQ(ConvertLineBreaks("\"a\nb\"", true), "\"a\" & Chr(10) & Chr(13) & \"b\"");
    for (bool formula : { false, true })
        EXPECT_EQ(ConvertLineBreaks("one line", formula), "one line");
}

TEST(TextHelpers, NameWithRelationWithoutLanguageLibrary)
{
    ASSERT_EQ(g_hLangDll, nullptr);
    // Without texts the relation template is empty, so only the name rules show.
    EXPECT_EQ(FormatNameWithRelation("Moshe", "Cohen", -1), "Cohen Moshe");
    // A null second argument still leaves its separating space, while a null first argument
    // empties the whole result.
    EXPECT_EQ(FormatNameWithRelation("Moshe", QVariant(), -1), " Moshe");
    EXPECT_EQ(FormatNameWithRelation(QVariant(), "Cohen", -1), "");
    EXPECT_EQ(FormatNameWithRelation("Moshe", "Cohen", 2), "");
}

TEST(TextHelpers, MakerTextsFollowTheUiDirection)
{
    g_sProviderNameHeb = "H";
    g_sProviderNameEng = "E";
    g_sProviderPostBoxEng = "POB 1";
    g_sProviderCityEng = "City";
    g_sProviderPostalCodeEng = "12345";
    gblnRTL = false;
    EXPECT_EQ(MakerNameText(), "E");
    EXPECT_EQ(MakerContactText(), "E ©\r\nPOB 1\r\nCity\r\n12345");
    gblnRTL = true;
    EXPECT_EQ(MakerNameText(), "H");
    // Only the first line is compared, because the test sets no Hebrew address.
    EXPECT_TRUE(MakerContactText().startsWith("H ©\r\n"));
    // MsgBoxRtlFlags reads this global too, so each test that changes it leaves it false.
    gblnRTL = false;
}

TEST(MsgBoxRtlFlags, AddsBothFlagsOnlyUnderARightToLeftUi)
{
    gblnRTL = true;
    EXPECT_EQ(MsgBoxRtlFlags(4), 4 | 0x80000 | 0x100000);
    // 0x180000 is 0x80000 and 0x100000 together; 260 is 256 + 4, so flags already present must
    // survive.
    EXPECT_EQ(MsgBoxRtlFlags(260), 260 | 0x180000);
    gblnRTL = false;
    EXPECT_EQ(MsgBoxRtlFlags(4), 4);
    EXPECT_EQ(MsgBoxRtlFlags(260), 260);
}
