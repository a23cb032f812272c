/*
 * Checks the general helpers of mdlPublic and mdlParashot: the ordered Dictionary and the
 * functions built on it, then arrays, dates, numbers and files. The tests are independent of each
 * other and need no database or application object. Many of them fix behaviour taken over from
 * Visual Basic, such as number and text keys that differ.
 */
#include "core/helpers.h"
#include "core/vberror.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mdlPublic;

namespace {
// Each key is also its own value. The keys must differ, as Add throws on one that is already
// there.
Dictionary dictOf(const QVariantList& keys)
{
    Dictionary d;
    for (const QVariant& k : keys)
        d.Add(k, k);
    return d;
}
} // namespace

TEST(Dictionary, NumberAndTextAreDifferentKeysAndOrderIsKept)
{
    Dictionary d;
    d.Add(1, "number");
    d.Add("1", "text");
    d.Add(2.0, "two");
    EXPECT_TRUE(d.Exists(2)); // 2 and 2.0 are one key
    EXPECT_EQ(d.Item(1).toString(), "number");
    EXPECT_EQ(d.Item("1").toString(), "text");
    EXPECT_THROW(d.Add(1.0, "again"), VbError);
    d.Remove(1);
    // Taking out the first key leaves the others in the order they were added.
    EXPECT_EQ(d.Keys(), QVariantList({ "1", 2.0 }));
    EXPECT_EQ(d.Item("1").toString(), "text");
    // Asking for a missing key gives an invalid value and doesn't throw.
    EXPECT_FALSE(d.Item("missing").isValid());
    d.setItem("new", 5);
    EXPECT_EQ(d.Keys().last(), "new");
}

TEST(DictionaryHelpers, SortMergeSplitJoinRemove)
{
    // Numbers sort by value, but texts character by character, so "100" comes before "9" in the
    // next check. In a mix, numbers come before texts and "B" before "b".
    EXPECT_EQ(SortDictionaryByKey(dictOf({ 10, 9, 100 })).Keys(), QVariantList({ 9, 10, 100 }));
    EXPECT_EQ(SortDictionaryByKey(dictOf({ "10", "9", "100" })).Keys(), QVariantList({ "10", "100", "9" }));
    EXPECT_EQ(SortDictionaryByKey(dictOf({ "b", 3, "B", 1 })).Keys(), QVariantList({ 1, 3, "B", "b" }));

    std::optional<Dictionary> missing;
    // A target that doesn't exist yet is created by the merge.
    mdlParashot::MergeDictionary(dictOf({ "a", "b" }), missing);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->Keys(), QVariantList({ "a", "b" }));
    std::optional<Dictionary> target = Dictionary();
    target->Add("b", "kept");
    mdlParashot::MergeDictionary(dictOf({ "a", "b", "c" }), target);
    // A key already in the target keeps both its place and its value; the new ones follow in
    // source order.
    EXPECT_EQ(target->Keys(), QVariantList({ "b", "a", "c" }));
    EXPECT_EQ(target->Item("b").toString(), "kept");

    EXPECT_EQ(SplitToDictionary("a,b,a", ",").Keys(), QVariantList({ "a", "b" }));
    // Nothing is trimmed or dropped: the empty piece is a key, and " a" differs from "a".
    EXPECT_EQ(SplitToDictionary("a,,b, a", ",").Keys(), QVariantList({ "a", "", "b", " a" }));
    EXPECT_EQ(SplitToDictionary("", ",").Count(), 0);
    EXPECT_EQ(JoinDictionaryKeys(nullptr, ","), "");
    const Dictionary numbers = dictOf({ 1, 2, 3 });
    EXPECT_EQ(JoinDictionaryKeys(&numbers, ","), "1,2,3");

    Dictionary mixed = dictOf({ 5, "5" });
    RemoveDictionaryKey(mixed, "5");
    // Removing a key that isn't there does nothing.
    RemoveDictionaryKey(mixed, "nothing");
    EXPECT_EQ(mixed.Keys(), QVariantList({ 5 }));
}

TEST(DictionaryHelpers, MaxKeyWithAndWithoutGaps)
{
    const Dictionary gap = dictOf({ 1, 2, 3, 5 });
    // With true, the count goes up from the start value and stops at the first gap: 1, 2, 3 are
    // there, 4 is not, so 3. With 4 and 5 alone, 1 is already missing and the start value 0 comes
    // back.
    EXPECT_EQ(GetMaxDictionaryKey(gap, 0, true), 3);
    EXPECT_EQ(GetMaxDictionaryKey(gap, 0, false), 5);
    EXPECT_EQ(GetMaxDictionaryKey(dictOf({ 4, 5 }), 0, true), 0);
    // Number texts count by their value, and the start value is also the least result: 7 is below
    // 10.
    EXPECT_EQ(GetMaxDictionaryKey(dictOf({ "2", "7" }), 10, false), 10);
    EXPECT_THROW(GetMaxDictionaryKey(dictOf({ "x" }), 0, false), VbError);
}

TEST(ArrayHelpers, BubbleSortBothWaysAndWithinTheBound)
{
    QVariantList values { 3, 1, 2, 2, 5 };
    BubbleSortArray(values);
    EXPECT_EQ(values, QVariantList({ 1, 2, 2, 3, 5 }));
    BubbleSortArray(values, std::nullopt, true);
    EXPECT_EQ(values, QVariantList({ 5, 3, 2, 2, 1 }));
    QVariantList bounded { 3, 1, 2, 0 };
    // The bound is the last index sorted, so 2 covers three entries and the 0 at index 3 stays
    // where it is.
    BubbleSortArray(bounded, 2);
    EXPECT_EQ(bounded, QVariantList({ 1, 2, 3, 0 }));
    QVariantList same { 7, 7, 7 };
    BubbleSortArray(same, std::nullopt, true);
    EXPECT_EQ(same, QVariantList({ 7, 7, 7 }));
    QStringList texts { "a", "b" };
    // The texts are emptied, but the list keeps its length.
    ClearStringArray(texts);
    EXPECT_EQ(texts, QStringList({ "", "" }));
}

TEST(DateHelpers, TruncateAndConvert)
{
    const QDateTime afternoon(QDate(2025, 4, 1), QTime(14, 30, 15));
    // With both flags off, only the hour goes: 14:30:15 becomes 0:30:15. With both on, 23:00 goes
    // up to the next midnight.
    EXPECT_EQ(TruncateDate(afternoon, false, false), QDateTime(QDate(2025, 4, 1), QTime(0, 30, 15)));
    EXPECT_EQ(TruncateDate(QDateTime(QDate(2025, 4, 1), QTime(23, 0)), true, true),
        QDateTime(QDate(2025, 4, 2), QTime(0, 0)));
    EXPECT_FALSE(ToDateOrNull(QVariant()).isValid());
    EXPECT_FALSE(ToDateOrNull("no").isValid());
    EXPECT_EQ(ToDateOrNull("2025-04-01").toDateTime(), QDateTime(QDate(2025, 4, 1), QTime(0, 0)));
    EXPECT_TRUE(IsValidWeekDay(1));
    EXPECT_TRUE(IsValidWeekDay(7));
    EXPECT_FALSE(IsValidWeekDay(0));
    EXPECT_FALSE(IsValidWeekDay(8));
}

TEST(NumberHelpers, WholeNumbersPaddingAndCapitals)
{
    EXPECT_TRUE(IsWholeNumber("12", false));
    EXPECT_FALSE(IsWholeNumber(12.5, false));
    EXPECT_TRUE(IsWholeNumber("  ", true));
    EXPECT_FALSE(IsWholeNumber("  ", false));
    // The flag allows blank text, not null.
    EXPECT_FALSE(IsWholeNumber(QVariant(), true));
    EXPECT_TRUE(IsNonNegativeNumber("0"));
    EXPECT_FALSE(IsNonNegativeNumber(-0.5));
    EXPECT_FALSE(IsNonNegativeNumber("x"));
    EXPECT_EQ(FormatWithPadding(123, 9, "0").toString(), "000000123");
    // The sign is lost in padding: -5 gives "005". A number longer than the width isn't cut, and a
    // text that is no number comes back unchanged.
    EXPECT_EQ(FormatWithPadding(-5, 3, "0").toString(), "005");
    EXPECT_EQ(FormatWithPadding(12345, 3, "0").toString(), "12345");
    EXPECT_EQ(FormatWithPadding("12ab", 5, "0").toString(), "12ab");
    EXPECT_FALSE(FormatWithPadding(QVariant(), 5, "0").isValid());
    EXPECT_EQ(CapitalizeFirst("a"), "A");
    EXPECT_EQ(CapitalizeFirst("hello World"), "Hello World");
    EXPECT_EQ(CapitalizeFirst(""), "");
}

TEST(FileHelpers, ExistingFileNeedsANonBlankPath)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("f.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(IsExistingFile(file));
    // A folder exists too, but doesn't count as a file.
    EXPECT_FALSE(IsExistingFile(dir.path()));
    EXPECT_FALSE(IsExistingFile(dir.filePath("none")));
    EXPECT_FALSE(IsExistingFile("   "));
}
