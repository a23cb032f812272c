#include "core/globals.h"
#include "core/texts.h"
#include "platform/win/module.h"

#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

namespace {

// The table as the source folder holds it, read independently of the library's generator.
QMap<int, QString> sourceTable()
{
    QFile file(QStringLiteral(TAMREL_SOURCE_DIR "/lang/HEB.tsv"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QMap<int, QString> table;
    int last = -1;
    for (QByteArray line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('\t')) {
            table[last] += QStringLiteral("\r\n") + QString::fromUtf8(line.mid(1));
            continue;
        }
        const qsizetype tab = line.indexOf('\t');
        last = line.left(tab).toInt();
        table[last] = QString::fromUtf8(line.mid(tab + 1));
    }
    return table;
}

class HebrewTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
        ASSERT_NE(g_hLangDll, nullptr);
    }
    void TearDown() override
    {
        platform::win::FreeLibrary(g_hLangDll);
        g_hLangDll = nullptr;
    }
};

} // namespace

TEST_F(HebrewTexts, EveryIdentifierGivesItsExactText)
{
    const QMap<int, QString> table = sourceTable();
    EXPECT_EQ(table.size(), 1033); // 1,016 given texts, seven of our own and ten messages of start-up and errors
    for (auto it = table.begin(); it != table.end(); ++it)
        ASSERT_EQ(mdlParashot::GetResString(it.key()), it.value()) << it.key();
}

TEST_F(HebrewTexts, TextsAreReadAgainFromALibraryLoadedLater)
{
    const QString title = mdlParashot::GetResString(11);
    ASSERT_FALSE(title.isEmpty());
    // A library without texts (the calendar's) in its place, even at the same handle, gives none.
    platform::win::FreeLibrary(g_hLangDll);
    g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/Kadrix.so"));
    ASSERT_NE(g_hLangDll, nullptr);
    EXPECT_EQ(mdlParashot::GetResString(11), QString());
    platform::win::FreeLibrary(g_hLangDll);
    g_hLangDll = nullptr;
    EXPECT_EQ(mdlParashot::GetResString(11), QString());
    g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
    EXPECT_EQ(mdlParashot::GetResString(11), title);
}

TEST_F(HebrewTexts, TextsKeepTheirBlanksQuotesSeparatorsAndLineBreaks)
{
    struct Case
    {
        int id;
        const char* text;
    } cases[] = {
        { 11, "התמרל" },
        { 1126, "חזן מנחה " },
        { 1564, " מתאריך:" },
        { 2158, "&מרחק מתצוגה   " },
        { 506, "דוא\"ל" },
        { 2306, "ל''ג בעומר" },
        { 1620, "רווק\\ה" },
        { 1058, "מטות-מסעי" },
        { 1312, "אדר/אדר ב" },
        { 2186, "קבלות שבחרת להדפיס יימחקו מבסיס הנתונים.\r\nהאם אתה  בטוח שאתה רוצה להדפיסם עכשיו?" },
        { 3210, "%%%1 \r\n%%%2\r\n%%%3 %%%4\r\n%%%5 %%%6" },
        { 3184, "Type1" },
        { 3200, "Type1" },
        { 1220, "" },
        { 0, "" },
        { 99999, "" },
        { -1, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(mdlParashot::GetResString(c.id), QString::fromUtf8(c.text)) << c.id;
}

TEST_F(HebrewTexts, TemplatesOfOurOwnHoldTheirPlaceholders)
{
    for (int id : { 3275, 3276, 3277, 3278, 3279 })
        EXPECT_FALSE(mdlParashot::GetResString(id).isEmpty()) << id;
    const QString name = mdlParashot::GetResString(3281);
    for (const char* placeholder : { "%%%1", "%%%2", "%%%3" })
        EXPECT_TRUE(name.contains(QLatin1String(placeholder)));
}

TEST(TextLookup, WithoutLibraryEveryTextIsEmpty)
{
    ASSERT_EQ(g_hLangDll, nullptr);
    EXPECT_EQ(mdlParashot::GetResString(11), QString());
    g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/NOPE.dll"));
    EXPECT_EQ(g_hLangDll, nullptr);
}
